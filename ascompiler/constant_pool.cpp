#include "ascompiler/constant_pool.h"

namespace lumivox {

int TConstantPool::GetIndex(TStrId Id) {
  auto [It, Added] = Index.try_emplace(Id, static_cast<int>(Items.size()));
  if (Added) Items.push_back(Id);
  return It->second;
}

}  // namespace lumivox
