/*
 * Gives each string id a fixed slot in the unit's ConstantPool in order of first use, and keeps
 * the record's byte total within what a record can hold.
 */
#include "ascompiler/constant_pool.h"

namespace lumivox {

int TConstantPool::GetIndex(TStrId Id) {
  // A new id takes the next slot; an id already present keeps its slot.
  auto [It, Added] = Index.try_emplace(Id, static_cast<int>(Items.size()));
  if (Added) Items.push_back(Id);
  return It->second;
}

// An id already in the pool is found regardless of the limits. A new text costs its bytes plus a
// zero byte: "abc" adds 4 to RecordBytes, which starts at 2 for the count word.
int TConstantPool::IndexWithin(TStrId Id, std::size_t TextBytes) {
  if (auto It = Index.find(Id); It != Index.end()) return It->second;
  // Once either limit is reached this returns -1 for each new id, but ids already in the pool
  // still resolve.
  if (Items.size() >= 65535 || RecordBytes + TextBytes + 1 > MaxRecordBytes) return -1;
  RecordBytes += TextBytes + 1;
  return GetIndex(Id);
}

}  // namespace lumivox
