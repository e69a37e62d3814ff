#include "ascompiler/class_member_resolution.h"

#include <vector>

#include "ascompiler/builtin_functions.h"
#include "ascompiler/compile_unit.h"
#include "ascompiler/declaration_nodes.h"
#include "ascompiler/expression_nodes.h"
#include "ascompiler/ident_table.h"

namespace lumivox {

namespace {

bool IsSpecialName(TStrId Name) {
  return Name == TStringTable::ThisId || Name == TStringTable::SuperId || Name == TStringTable::ArgumentsId;
}

// The class member a plain name means, or none. Names of the enclosing
// functions were found while parsing; a member declared later in the class
// was not, and a program-level name or a class may hide one.
TIdentInfo* FindMember(TIdentTable* Scope, TIdentInfo* Parsed, TStrId Name) {
  if (!Scope || IsSpecialName(Name)) return nullptr;
  TIdentInfo* Found = Parsed;
  if (!Found || Found->ScopeKind == skProgram) {
    TBaseIdentTable* From = Scope->Kind == skFunction ? Scope->Parent : Scope;
    if (!From) return nullptr;
    TIdentInfo* Again = From->Lookup(Name, lfParents | lfSuperclass);
    if (Again) Found = Again;
  }
  if (!Found || !Found->Table || Found->Table->Kind != skClass) return nullptr;
  // The constructor's own name stays the class.
  auto* Owner = static_cast<TIdentTable*>(Found->Table)->OwnerClass;
  if (Owner && !Owner->Parts.empty() && Found->Name == Owner->Parts.back() && (Found->Flags & ifNamedFunction))
    return nullptr;
  return Found;
}

// The object a member lives on: "this", or the class read through its package.
TParseTreeNode* MemberOwner(TCompileUnit& Unit, TIdentTable* Scope, const TIdentInfo& Member) {
  const TClassInfo* Owner = static_cast<TIdentTable*>(Member.Table)->OwnerClass;
  if (!(Member.Flags & ifStatic) || !Owner) {
    Scope->UseSpecial(snThis);
    auto* This = Unit.Make<TLvalueNode>(TLvalueKind::Name, nullptr, Unit.Make<TStrNode>(TStringTable::ThisId, true),
                                        Scope);
    This->Resolved = true;
    return This;
  }
  std::vector<TStrId> Parts = Owner->Parts;
  if (Parts.empty()) Parts.push_back(Owner->Name);
  TParseTreeNode* Chain = nullptr;
  for (TStrId Part : Parts) {
    auto* Link = Unit.Make<TLvalueNode>(Chain ? TLvalueKind::Member : TLvalueKind::Name, Chain,
                                        Unit.Make<TStrNode>(Part, true), Scope);
    Link->Resolved = true;
    Chain = Link;
  }
  return Chain;
}

}  // namespace

void ResolveClassMembers(TCompileUnit& Unit, TStringTable& Strings) {
  bool HasClass = false;
  std::vector<TLvalueNode*> Names;
  std::vector<TFuncCallNode*> Calls;
  Unit.ForEachNode([&](TParseTreeNode& Node) {
    if (dynamic_cast<TClassImplNode*>(&Node)) HasClass = true;
    if (auto* L = dynamic_cast<TLvalueNode*>(&Node)) {
      if (L->Kind == TLvalueKind::Name && !L->Object && !L->Resolved) Names.push_back(L);
    } else if (auto* F = dynamic_cast<TFuncCallNode*>(&Node)) {
      if (!F->Object && !F->Resolved) Calls.push_back(F);
    }
  });
  if (!HasClass) return;
  // New nodes are made below: the lists were taken first.
  for (TLvalueNode* L : Names) {
    L->Resolved = true;
    if (TIdentInfo* Member = FindMember(L->Scope, L->Entry, L->Name())) {
      L->Kind = TLvalueKind::Member;
      L->Entry = nullptr;
      L->SetObject(MemberOwner(Unit, L->Scope, *Member));
    }
  }
  for (TFuncCallNode* F : Calls) {
    F->Resolved = true;
    const bool IsNew = F->HasFlag(nfNew);
    // Built-in functions and casts come before members.
    if (!IsNew && (IsBuiltinFunctionName(Strings.GetText(F->Name)) || F->Class)) continue;
    if (TIdentInfo* Member = FindMember(F->Scope, F->Entry, F->Name)) {
      F->Entry = nullptr;
      F->Class = nullptr;
      F->SetObject(MemberOwner(Unit, F->Scope, *Member));
    }
  }
}

}  // namespace lumivox
