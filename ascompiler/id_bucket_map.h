#pragma once
// A map from string ids that iterates in the order of a 113-bucket chained hash
// keyed by the id: buckets by (id mod 113), newest key first within a bucket.
// Class accessors are registered in this order, which players can observe.
#include <array>
#include <utility>
#include <vector>

#include "ascompiler/string_table.h"

namespace lumivox {

template <typename V>
class TIdBucketMap {
public:
  static constexpr int BucketCount = 113;

  // The value of the key, added (value-initialised) when absent.
  V& operator[](TStrId Key) {
    auto& Bucket = Buckets[BucketOf(Key)];
    for (auto& Item : Bucket)
      if (Item.first == Key) return Item.second;
    ++Size;
    return Bucket.emplace_back(Key, V{}).second;
  }
  const V* Find(TStrId Key) const {
    for (auto& Item : Buckets[BucketOf(Key)])
      if (Item.first == Key) return &Item.second;
    return nullptr;
  }
  std::size_t Count() const { return Size; }

  // Calls F(key, value) in hash iteration order.
  template <typename F>
  void ForEach(F&& Visit) const {
    for (auto& Bucket : Buckets)
      for (auto It = Bucket.rbegin(); It != Bucket.rend(); ++It) Visit(It->first, It->second);
  }

private:
  static std::size_t BucketOf(TStrId Key) { return static_cast<std::uint32_t>(Key) % BucketCount; }
  std::array<std::vector<std::pair<TStrId, V>>, BucketCount> Buckets;
  std::size_t Size = 0;
};

}  // namespace lumivox
