// Code of AS2 classes and interfaces: the actions that build the constructor,
// its package, prototype, statics and accessors at run time.
#include <string>
#include <utility>

#include "ascompiler/compile_context.h"
#include "ascompiler/declaration_nodes.h"
#include "ascompiler/id_bucket_map.h"
#include "ascompiler/ident_table.h"
#include "movie/flash_action_script.h"

namespace lumivox {

namespace {

// Register 1 is the working register of the whole definition.
constexpr int Work = 1;

void PushName(TCompileContext& C, TStrId Id) { C.EmitAction(TEmit::PushString, Id); }

// _global, then each part of the dotted name as a member.
void EmitGlobalPath(TCompileContext& C, const TCompoundName& Name) {
  PushName(C, TStringTable::GlobalId);
  C.EmitAction(TEmit::GetVariable);
  for (std::size_t I = 0; I < Name.Count(); ++I) {
    PushName(C, Name.Part(I));
    C.EmitAction(TEmit::GetMember);
  }
}

// Register 1 := the package object (made where missing); then skips to the
// returned jump's target when the class exists already.
TSWFActionJump* EmitPackageAndExistenceTest(TCompileContext& C, const TCompoundName& Name) {
  PushName(C, TStringTable::GlobalId);
  C.EmitAction(TEmit::GetVariable);
  C.EmitRegister('S', Work);
  for (std::size_t I = 0; I + 1 < Name.Count(); ++I) {
    const TStrId Part = Name.Part(I);
    PushName(C, Part);
    C.EmitAction(TEmit::GetMember);
    C.EmitAction(TEmit::Not);
    C.EmitAction(TEmit::Not);
    auto* Exists = static_cast<TSWFActionJump*>(C.EmitAction(TEmit::If));
    C.EmitRegister('E', Work);
    PushName(C, Part);
    C.EmitAction(TEmit::PushInteger, 0);
    PushName(C, TStringTable::ObjectId);
    C.EmitAction(TEmit::NewObject);
    C.EmitAction(TEmit::SetMember);
    C.PlaceMarker(Exists->GetTargetMarker());
    C.EmitRegister('E', Work);
    PushName(C, Part);
    C.EmitAction(TEmit::GetMember);
    C.EmitRegister('S', Work);
  }
  PushName(C, Name.Last());
  C.EmitAction(TEmit::GetMember);
  C.EmitAction(TEmit::Not);
  C.EmitAction(TEmit::Not);
  return static_cast<TSWFActionJump*>(C.EmitAction(TEmit::If));
}

// register1[member] = the method.
void EmitMethodMember(TCompileContext& C, TFuncDefNode& Method) {
  C.EmitRegister('E', Work);
  PushName(C, Method.MemberName(C.Strings()));
  Method.Generate(C);
  C.EmitAction(TEmit::SetMember);
}

bool IsStatic(const TFuncDefNode& Method) { return Method.Entry && (Method.Entry->Flags & ifStatic); }

// The accessor of a property as the prototype holds it, or null.
void EmitAccessor(TCompileContext& C, TStrId MemberName) {
  if (MemberName == TStringTable::EmptyId) {
    C.EmitAction(TEmit::PushNull);
    return;
  }
  C.EmitRegister('E', Work);
  PushName(C, MemberName);
  C.EmitAction(TEmit::GetMember);
}

}  // namespace

void TClassImplNode::Generate(TCompileContext& Context) {
  TCompileContext& C = Context;
  TSWFActionJump* Exists = EmitPackageAndExistenceTest(C, *Name);

  // package.Name = constructor; register 1 := the constructor.
  C.EmitRegister('E', Work);
  PushName(C, Name->Last());
  TIdentTable& Own = *Constructor->Scope;
  Own.UseSpecial(snThis);
  Own.UseSpecial(snSuper);
  Constructor->GenerateDefinition(C, 0, [&] {
    if (Super && Own.AutoSuperCall) {
      C.EmitAction(TEmit::PushInteger, 0);
      C.EmitRegister('E', Own.Special(snSuper)->Register);
      C.EmitAction(TEmit::PushUndefined);
      C.EmitAction(TEmit::CallMethod);
      C.EmitAction(TEmit::Pop);
    }
    for (TVarDeclListNode* Vars : Body->Vars)
      if (!Vars->Static) Vars->Generate(C);
  });
  C.EmitRegister('S', Work);
  C.EmitAction(TEmit::SetMember);

  if (Super) {
    C.EmitRegister('E', Work);
    EmitGlobalPath(C, *Super);
    C.EmitAction(TEmit::Extends);
  }
  if (Implements) {
    for (TCompoundName* Interface : Implements->Names) EmitGlobalPath(C, *Interface);
    C.EmitAction(TEmit::PushInteger, static_cast<std::int64_t>(Implements->Names.size()));
    C.EmitRegister('E', Work);
    C.EmitAction(TEmit::ImplementsOp);
  }

  for (TVarDeclListNode* Vars : Body->Vars)
    if (Vars->Static) Vars->Generate(C);
  for (TFuncDefNode* Method : Body->Methods)
    if (IsStatic(*Method)) EmitMethodMember(C, *Method);

  // Register 1 := the prototype.
  C.EmitRegister('E', Work);
  PushName(C, TStringTable::PrototypeId);
  C.EmitAction(TEmit::GetMember);
  C.EmitRegister('S', Work);
  C.EmitAction(TEmit::Pop);

  // Getter and setter member names by property, in the order players see
  // the properties added.
  TIdBucketMap<std::pair<TStrId, TStrId>> Accessors;
  for (TFuncDefNode* Method : Body->Methods) {
    if (IsStatic(*Method)) continue;
    EmitMethodMember(C, *Method);
    if (Method->HasFlag(nfGetter)) Accessors[Method->Name].first = Method->MemberName(C.Strings());
    if (Method->HasFlag(nfSetter)) Accessors[Method->Name].second = Method->MemberName(C.Strings());
  }
  Accessors.ForEach([&](TStrId Property, const std::pair<TStrId, TStrId>& Pair) {
    EmitAccessor(C, Pair.second);
    EmitAccessor(C, Pair.first);
    PushName(C, Property);
    C.EmitAction(TEmit::PushInteger, 3);
    C.EmitRegister('E', Work);
    C.EmitAction(TEmit::PushString, C.Strings().Intern("addProperty"));
    C.EmitAction(TEmit::CallMethod);
    C.EmitAction(TEmit::Pop);
  });
  C.PlaceMarker(Exists->GetTargetMarker());
}

void TClassIntfNode::Generate(TCompileContext& Context) {
  TCompileContext& C = Context;
  TSWFActionJump* Exists = EmitPackageAndExistenceTest(C, *Name);
  C.EmitRegister('E', Work);
  PushName(C, Name->Last());
  // An interface is a function that does nothing: instanceof can name it.
  auto* F = C.Script().DefineFunction(std::string(), {});
  C.EmitAction(TEmit::PushUndefined);
  C.EmitAction(TEmit::Return);
  C.PlaceMarker(F->GetBodyEndMarker());
  C.EmitRegister('S', Work);
  C.EmitAction(TEmit::SetMember);
  if (Super) {
    EmitGlobalPath(C, *Super);
    C.EmitAction(TEmit::PushInteger, 1);
    C.EmitRegister('E', Work);
    C.EmitAction(TEmit::ImplementsOp);
  }
  C.PlaceMarker(Exists->GetTargetMarker());
}

}  // namespace lumivox
