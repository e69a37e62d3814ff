/*
 * A chained hash table over two flat vectors: each bucket holds the index of its newest entry, and
 * each entry holds the index of the next one. Add therefore prepends in constant time, and ValueOf
 * walks a single chain.
 */
#include "app/wideini/tnt_string_hash.h"

#include <bit>

namespace lumivox {

// There is at least one bucket, so the modulo in Add and ValueOf never divides by zero.
TTntStringHash::TTntStringHash(int Count) : BucketCount(Count > 0 ? static_cast<size_t>(Count) : 1) {}

uint32_t TTntStringHash::HashOf(QStringView Key) {
  uint32_t Hash = 0;
  // For "AB": 0 ^ 0x41 = 0x41, then rotl(0x41, 2) = 0x104, and 0x104 ^ 0x42 = 0x146.
  for (QChar C : Key) Hash = std::rotl(Hash, 2) ^ C.unicode();
  return Hash;
}

void TTntStringHash::Add(const QString& Key, int Value) {
  if (Buckets.empty()) Buckets.assign(BucketCount, -1);
  size_t Bucket = HashOf(Key) % Buckets.size();
  Entries.push_back({Buckets[Bucket], Key, Value});
  Buckets[Bucket] = static_cast<int>(Entries.size() - 1);
}

void TTntStringHash::Clear() {
  std::fill(Buckets.begin(), Buckets.end(), -1);
  // The buckets keep their allocation; only the chains are emptied.
  Entries.clear();
}

int TTntStringHash::ValueOf(QStringView Key) const {
  if (Buckets.empty()) return -1;
  for (int I = Buckets[HashOf(Key) % Buckets.size()]; I >= 0; I = Entries[I].Next) {
    // Keys are compared exactly; TTntHashedStringList passes them already upper-cased when case
    // does not matter.
    if (Entries[I].Key == Key) return Entries[I].Value;
  }
  return -1;
}

}  // namespace lumivox
