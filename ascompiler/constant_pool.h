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
  const std::vector<TStrId>& Ids() const { return Items; }
  bool IsEmpty() const { return Items.empty(); }

private:
  std::vector<TStrId> Items;
  std::unordered_map<TStrId, int> Index;
};

}  // namespace lumivox
