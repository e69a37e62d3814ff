// Code of variable declarations, functions and programs.
#include <string>

#include "ascompiler/compile_context.h"
#include "ascompiler/compile_errors.h"
#include "ascompiler/declaration_nodes.h"
#include "ascompiler/event_handler_generation.h"
#include "ascompiler/ident_table.h"
#include "movie/flash_action_script.h"

namespace lumivox {

namespace {

// Register numbers run from 1 up to this value. Register 0 is left out because DefineFunction2
// treats a parameter register of 0 as a named variable.
constexpr int LastRegister = 254;

// Registers of a function scope: this, arguments, super, then the
// declarations in order; a name declared twice shares its register.
int AllocateRegisters(TIdentTable& Scope) {
  // If this and arguments are used, they take registers 1 and 2. Locals a, b, a then take 3, 4 and
  // 3 again, and the function returns 5 as the register count.
  int Next = 1;
  for (TSpecialName Which : {snThis, snArguments, snSuper}) {
    if (Scope.IsSpecialUsed(Which) && Scope.Special(Which)) Scope.Special(Which)->Register = Next++;
  }
  // A scope that is reached by name keeps its locals as named variables, so only the special names
  // get registers.
  if (Scope.ReachedByName) {
    Scope.NextRegister = Next;
    return Next;
  }
  std::unordered_map<TStrId, int> ByName;
  for (const auto& Entry : Scope.Entries()) {
    // Registers assigned earlier are recorded first, so a later declaration with the same name
    // reuses them.
    if (Entry->Register > 0) ByName.try_emplace(Entry->Name, Entry->Register);
  }
  for (const auto& Entry : Scope.Entries()) {
    if (Entry->Register != NoRegisterYet) continue;
    if (auto It = ByName.find(Entry->Name); It != ByName.end()) {
      Entry->Register = It->second;
      continue;
    }
    // When the registers run out, this and every later entry keep NoRegisterYet and are not given
    // a register.
    if (Next > LastRegister) break;
    Entry->Register = Next++;
    ByName.emplace(Entry->Name, Entry->Register);
  }
  Scope.NextRegister = Next;
  return Next;
}

}  // namespace

// A class member writes itself onto the object in register 1. A local with a register stores into
// that register. Any other local is declared by name.
void TVarDeclNode::Generate(TCompileContext& Context) {
  if (HasFlag(nfClassMember)) {
    // Register 1 holds the object the member goes on: "this" in the
    // constructor, the constructor itself for statics.
    if (!Value) return;
    Context.EmitRegister('E', 1);
    Context.EmitAction(TEmit::PushString, Entry->Name);
    Value->Generate(Context);
    Context.EmitAction(TEmit::SetMember);
    return;
  }
  if (Entry->Register > 0) {
    if (!Value) return;
    Value->Generate(Context);
    // StoreRegister leaves the value on the stack, so the Pop keeps the stack balanced.
    Context.EmitRegister('S', Entry->Register);
    Context.EmitAction(TEmit::Pop);
    return;
  }
  Context.EmitAction(TEmit::PushString, Entry->Name);
  if (Value) {
    Value->Generate(Context);
    Context.EmitAction(TEmit::DefineLocal);
  } else {
    // A declaration with no value uses DefineLocal2, which declares the name without assigning it.
    Context.EmitAction(TEmit::DefineLocal2);
  }
}

void TVarDeclListNode::Generate(TCompileContext& Context) {
  for (auto* Decl : Items) Decl->Generate(Context);
}

void TFuncDefNode::Generate(TCompileContext& Context) {
  if (HasFlag(nfClassMember)) {
    // Methods are anonymous: the class pattern stores them as members.
    Scope->UseSpecial(snThis);
    GenerateDefinition(Context, 0, {});
    return;
  }
  GenerateDefinition(Context, Name, {});
  // An anonymous function whose value is unused is popped, so its pushed value does not stay on
  // the stack.
  if (Name == 0 && HasFlag(nfDiscarded)) Context.EmitAction(TEmit::Pop);
}

void TFuncDefNode::GenerateDefinition(TCompileContext& Context, TStrId EmittedName,
                                      const std::function<void()>& Prologue) {
  // The class pattern needs registers and SWF 7 whatever the movie's version.
  if (!Context.HasFunctionRegisters() && !HasFlag(nfClassMember)) {
    // For SWF before 7, only parameter names are passed to DefineFunction, and every local stays a
    // named variable.
    std::vector<std::string> Names;
    if (Params) {
      for (auto* P : Params->Items) Names.push_back(Context.Strings().GetText(P->Entry->Name));
    }
    auto* F = Context.Script().DefineFunction(EmittedName > 0 ? Context.Strings().GetText(EmittedName) : "", Names);
    GenerateBody(Context, Prologue);
    Context.PlaceMarker(F->GetBodyEndMarker());
    return;
  }
  // Registers must be allocated before the header is emitted, because EmitFunction reads each
  // parameter's register and the count.
  const int RegisterCount = AllocateRegisters(*Scope);
  std::vector<std::pair<TStrId, int>> Parameters;
  if (Params) {
    for (auto* P : Params->Items) Parameters.emplace_back(P->Entry->Name, P->Entry->Register);
  }
  auto* F = Context.EmitFunction(EmittedName, Parameters, RegisterCount);
  // Each of this, arguments and super is preloaded when the scope uses it and suppressed
  // otherwise.
  F->PreloadThis = Scope->IsSpecialUsed(snThis);
  F->SuppressThis = !F->PreloadThis;
  F->PreloadArguments = Scope->IsSpecialUsed(snArguments);
  F->SuppressArguments = !F->PreloadArguments;
  F->PreloadSuper = Scope->IsSpecialUsed(snSuper);
  F->SuppressSuper = !F->PreloadSuper;
  GenerateBody(Context, Prologue);
  Context.PlaceMarker(F->GetBodyEndMarker());
}

void TFuncDefNode::GenerateBody(TCompileContext& Context, const std::function<void()>& Prologue) {
  // break and continue do not reach loops outside the function.
  Context.PushLoopFrame(TLoopFrame{TLoopFrame::Boundary});
  try {
    if (Prologue) Prologue();
    if (Body) Body->Generate(Context);
  } catch (...) {
    // If generation throws, the frame is popped before the exception goes on, which keeps the loop
    // stack balanced.
    Context.PopLoopFrame();
    throw;
  }
  Context.PopLoopFrame();
}

TStrId TFuncDefNode::MemberName(TStringTable& Strings) const {
  // Getters and setters are stored under prefixed names: a getter x becomes "__get__x".
  if (HasFlag(nfGetter)) return Strings.Intern("__get__" + Strings.GetText(Name));
  if (HasFlag(nfSetter)) return Strings.Intern("__set__" + Strings.GetText(Name));
  return Name;
}

void TProgramNode::Generate(TCompileContext& Context) {
  // A handler program such as on or onClipEvent is generated by GenerateEventHandler. A plain
  // program generates its items in order and skips null ones.
  if (Events) {
    GenerateEventHandler(*this, Context);
    return;
  }
  for (auto* Item : Items) {
    if (Item) Item->Generate(Context);
  }
}

}  // namespace lumivox
