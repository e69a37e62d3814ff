#include "ascompiler/action_post_pass.h"

#include <unordered_map>
#include <vector>

#include "swf/action_list.h"

namespace lumivox {

namespace {

TSWFOffsetMarker* BodyEndOf(TSWFAction& Action, const std::string** Name) {
  if (auto* F2 = dynamic_cast<TSWFActionDefineFunction2*>(&Action)) {
    *Name = &F2->FunctionName;
    return F2->BodyEndMarker.Get();
  }
  if (auto* F = dynamic_cast<TSWFActionDefineFunction*>(&Action)) {
    *Name = &F->FunctionName;
    return F->BodyEndMarker.Get();
  }
  return nullptr;
}

}  // namespace

void HoistFunctions(TSWFActionList& List) {
  auto& Items = List.Items;
  if (Items.size() < 2) return;
  // One stable partition: the pool, the named top-level definitions with
  // their bodies, then everything else.
  std::vector<TSWFActionPtr> Front, Rest;
  std::size_t I = 0;
  if (Items[0]->ActionCode == 0x88) Front.push_back(std::move(Items[I++]));
  while (I < Items.size()) {
    const std::string* Name = nullptr;
    TSWFOffsetMarker* End = BodyEndOf(*Items[I], &Name);
    if (!End) {
      Rest.push_back(std::move(Items[I++]));
      continue;
    }
    // The whole definition, up to its body-end marker, moves or stays as one.
    std::size_t Last = I;
    while (Last < Items.size() && Items[Last].get() != End) ++Last;
    if (Last == Items.size()) Last = I;  // no placed end: only the definition itself
    auto& Target = Name->empty() ? Rest : Front;
    for (std::size_t J = I; J <= Last; ++J) Target.push_back(std::move(Items[J]));
    I = Last + 1;
  }
  Items = std::move(Front);
  for (auto& A : Rest) Items.push_back(std::move(A));
}

void RemovePushPop(TSWFActionList& List) {
  auto& Items = List.Items;
  if (Items.size() < 2) return;
  std::vector<TSWFActionPtr> Out;
  Out.reserve(Items.size());
  for (std::size_t I = 0; I < Items.size(); ++I) {
    auto& A = Items[I];
    if (I > 0 && A->ActionCode == 0x17 && !Out.empty() && Out.back()->ActionCode == 0x96 &&
        static_cast<TSWFActionPush*>(Out.back().get())->GetValueCount() == 1) {
      Out.pop_back();
      continue;
    }
    Out.push_back(std::move(A));
  }
  Items = std::move(Out);
}

}  // namespace lumivox
