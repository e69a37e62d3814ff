#pragma once
// The strings of one compile unit's ActionConstantPool, in order of first use.
#include <unordered_map>
#include <vector>

#include "ascompiler/string_table.h"

namespace lumivox {

class TConstantPool {
public:
  // Index of the id in the pool; a new id is appended.
  int GetIndex(TStrId Id);
  // The index of the id, added when the pool's record still has room for a
  // text of TextBytes bytes; -1 when it has not (the string is then pushed as
  // text).
  int IndexWithin(TStrId Id, std::size_t TextBytes);
  const std::vector<TStrId>& Ids() const { return Items; }
  // A ConstantPool record holds a count word and each text with its zero byte.
  static constexpr std::size_t MaxRecordBytes = 65535;
  bool IsEmpty() const { return Items.empty(); }

private:
  std::vector<TStrId> Items;
  std::unordered_map<TStrId, int> Index;
  std::size_t RecordBytes = 2;
};

}  // namespace lumivox
