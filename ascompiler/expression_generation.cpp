// Code of the expression nodes.
#include <cctype>
#include <cmath>
#include <string>

#include "as_grammar.h"
#include "ascompiler/builtin_functions.h"
#include "ascompiler/compile_context.h"
#include "ascompiler/compile_errors.h"
#include "ascompiler/expression_nodes.h"
#include "ascompiler/ident_table.h"

namespace lumivox {

namespace {

// Each byte goes through unsigned char, because std::tolower on a negative char is undefined.
std::string LowerText(std::string Text) {
  for (char& Ch : Text) Ch = static_cast<char>(std::tolower(static_cast<unsigned char>(Ch)));
  return Text;
}

void EmitString(TCompileContext& C, TStrId Id) { C.EmitAction(TEmit::PushString, Id); }

// Drops the value of an expression whose result is unused. Literals and plain names check
// nfDiscarded themselves and push nothing instead.
void PopIfDiscarded(TCompileContext& C, const TParseTreeNode& Node) {
  if (Node.HasFlag(nfDiscarded)) C.EmitAction(TEmit::Pop);
}

// Operator code shapes of the binary operators that are one or two actions.
struct TBinaryShape {
  // A grammar token or a single operator character, matched against TBinOpNode::Op.
  int Op;
  TEmit First;
  // When true, a Not follows: a >= b emits Less2 and then Not, because it is !(a < b).
  bool ThenNot;
};
// Searched linearly by TBinOpNode::Generate. An operator missing from this table, other than &&
// and ||, which are handled before the search, raises "Unknown operator".
constexpr TBinaryShape BinaryShapes[] = {
    {'*', TEmit::Multiply, false},         {'/', TEmit::Divide, false},
    {'%', TEmit::Modulo, false},           {'+', TEmit::Add2, false},
    {'-', TEmit::Subtract, false},         {'<', TEmit::Less2, false},
    {TOK_SLT, TEmit::StringLess, false},   {TOK_GE, TEmit::Less2, true},
    {TOK_SGE, TEmit::StringLess, true},    {TOK_EQ, TEmit::Equals2, false},
    {TOK_NE, TEmit::Equals2, true},        {TOK_STRICTEQ, TEmit::StrictEquals, false},
    {TOK_STRICTNE, TEmit::StrictEquals, true}, {TOK_SEQ, TEmit::StringEquals, false},
    {TOK_SNE, TEmit::StringEquals, true},  {TOK_SADD, TEmit::StringAdd, false},
    {TOK_BITAND, TEmit::BitAnd, false},    {TOK_BITOR, TEmit::BitOr, false},
    {TOK_BITXOR, TEmit::BitXor, false},    {TOK_SHL, TEmit::BitLShift, false},
    {TOK_SHR, TEmit::BitRShift, false},    {TOK_USHR, TEmit::BitURShift, false},
    {TOK_INSTANCEOF, TEmit::InstanceOf, false},
};

// Actions of the compound assignments 2 to 12.
constexpr TEmit CompoundActions[] = {TEmit::Add2,  TEmit::Subtract, TEmit::Multiply, TEmit::Divide,
                                     TEmit::Modulo, TEmit::BitAnd,  TEmit::BitXor,   TEmit::BitOr,
                                     TEmit::BitLShift, TEmit::BitRShift, TEmit::BitURShift};

}  // namespace

// A discarded literal pushes nothing, so no Pop is needed.
void TNumberNode::Generate(TCompileContext& Context) {
  if (HasFlag(nfDiscarded)) return;
  Context.EmitNumber(Value);
}

void TStrNode::Generate(TCompileContext& Context) {
  if (HasFlag(nfDiscarded)) return;
  // The four reserved ids push typed values. Any other id is pushed as its string text.
  switch (Value) {
    case Undefined: Context.EmitAction(TEmit::PushUndefined); return;
    case Null: Context.EmitAction(TEmit::PushNull); return;
    case False: Context.EmitAction(TEmit::PushBoolean, 0); return;
    case True: Context.EmitAction(TEmit::PushBoolean, 1); return;
    default: EmitString(Context, Value);
  }
}

// Returns the register that holds an unqualified name, or 0 when the value is read through a
// variable. An Entry takes precedence over the special entries, and register 0 counts as none.
int TLvalueNode::RegisterOf() const {
  if (Kind != TLvalueKind::Name || Object) return 0;
  const TIdentInfo* Found = Entry;
  if (!Found && Scope) {
    // this, super and arguments live in the scope's special entries.
    const TStrId N = Name();
    if (N == TStringTable::ThisId) Found = Scope->Special(snThis);
    if (N == TStringTable::SuperId) Found = Scope->Special(snSuper);
    if (N == TStringTable::ArgumentsId) Found = Scope->Special(snArguments);
  }
  return Found && Found->Register > 0 ? Found->Register : 0;
}

// With nfReference, only the operands a later fetch or store needs are pushed (a name, or an
// object and a member) and nothing is read. A register variable needs nothing pushed.
void TLvalueNode::Generate(TCompileContext& Context) {
  const bool Reference = HasFlag(nfReference);
  const bool Discarded = HasFlag(nfDiscarded);
  if (int R = RegisterOf()) {
    if (!Reference && !Discarded) Context.EmitRegister('E', R);
    return;
  }
  if (Kind == TLvalueKind::Name && !Object) {
    // A discarded plain name is never read, so nothing is pushed at all.
    if (Discarded && !Reference) return;
    EmitString(Context, Name());
    if (!Reference) Context.EmitAction(TEmit::GetVariable);
    return;
  }
  // The member expression yields the variable's name text, which GetVariable then reads.
  if (Kind == TLvalueKind::Eval) {
    Member->Generate(Context);
    if (Reference) return;
    Context.EmitAction(TEmit::GetVariable);
    PopIfDiscarded(Context, *this);
    return;
  }
  Object->Generate(Context);
  Member->Generate(Context);
  if (Reference) return;
  Context.EmitAction(TEmit::GetMember);
  PopIfDiscarded(Context, *this);
}

// Expects the operands pushed by Generate under nfReference. A register is read directly, with no
// operands.
void TLvalueNode::EmitFetch(TCompileContext& Context) const {
  if (int R = RegisterOf()) return Context.EmitRegister('E', R);
  Context.EmitAction(Object || Kind == TLvalueKind::Member || Kind == TLvalueKind::Index ? TEmit::GetMember
                                                                                       : TEmit::GetVariable);
}

// Expects the new value on top of the stack. StoreRegister leaves the value on the stack, so a Pop
// follows; this matches SetVariable and SetMember, which consume it.
void TLvalueNode::EmitStore(TCompileContext& Context) const {
  if (int R = RegisterOf()) {
    Context.EmitRegister('S', R);
    Context.EmitAction(TEmit::Pop);
    return;
  }
  Context.EmitAction(Object || Kind == TLvalueKind::Member || Kind == TLvalueKind::Index ? TEmit::SetMember
                                                                                       : TEmit::SetVariable);
}

// The target's reference goes first and the new value after it. When the result is used, the value
// is copied into register 0 before the store consumes it and is pushed back afterwards.
void TAssignNode::Generate(TCompileContext& Context) {
  const bool AsValue = !HasFlag(nfDiscarded);
  Target->Generate(Context);
  // The reference is pushed twice: one copy stays below for the store, and the other is consumed
  // by EmitFetch. For x++ used as a value: "x", "x", GetVariable, store the old value in r0,
  // Increment, SetVariable, push r0.
  if (Op == TOK_INC || Op == TOK_DEC) {
    const bool Postfix = HasFlag(nfPostfix);
    Target->Generate(Context);
    Target->EmitFetch(Context);
    if (AsValue && Postfix) Context.EmitRegister('S', 0);
    Context.EmitAction(Op == TOK_INC ? TEmit::Increment : TEmit::Decrement);
    if (AsValue && !Postfix) Context.EmitRegister('S', 0);
    Target->EmitStore(Context);
    if (AsValue) Context.EmitRegister('E', 0);
    return;
  }
  if (Op != aoAssign) {
    // Only operators 2 to 12 have an entry in CompoundActions.
    if (Op < 2 || Op > 12) throw EActionCompileError("Unknown assignment operator" + LineText(Pos));
    Target->Generate(Context);
    Target->EmitFetch(Context);
    Value->Generate(Context);
    // Indexed by Op - 2: 2 (+=) picks Add2 and 12 (>>>=) picks BitURShift.
    Context.EmitAction(CompoundActions[Op - 2]);
  } else {
    Value->Generate(Context);
  }
  if (AsValue) Context.EmitRegister('S', 0);
  Target->EmitStore(Context);
  if (AsValue) Context.EmitRegister('E', 0);
}

void TBinOpNode::Generate(TCompileContext& Context) {
  // The deciding operand is the result. Left is duplicated, and negated for &&, and If jumps past
  // Right with the copy still on the stack. Otherwise the copy is popped and Right's value
  // replaces it. For a && b with a false, Not gives true, the jump is taken, and a remains.
  if (Op == TOK_AND || Op == TOK_OR) {
    Left->Generate(Context);
    Context.EmitAction(TEmit::PushDuplicate);
    if (Op == TOK_AND) Context.EmitAction(TEmit::Not);
    auto* Branch = static_cast<TSWFActionJump*>(Context.EmitAction(TEmit::If));
    Context.EmitAction(TEmit::Pop);
    Right->Generate(Context);
    Context.PlaceMarker(Branch->GetTargetMarker());
    PopIfDiscarded(Context, *this);
    return;
  }
  for (const auto& Shape : BinaryShapes) {
    if (Shape.Op != Op) continue;
    Left->Generate(Context);
    Right->Generate(Context);
    // SWF 5 has no strict equality: "===" compares as "==" there.
    const bool Strict = Shape.First == TEmit::StrictEquals;
    Context.EmitAction(Strict && Context.SwfVersion < 6 ? TEmit::Equals2 : Shape.First);
    if (Shape.ThenNot) Context.EmitAction(TEmit::Not);
    PopIfDiscarded(Context, *this);
    return;
  }
  throw EActionCompileError("Unknown operator" + LineText(Pos));
}

void TUnOpNode::Generate(TCompileContext& Context) {
  switch (Op) {
    // -x is computed as 0 - x, ~x as x ^ -1, and +x through ToNumber.
    case '-':
      Context.EmitAction(TEmit::PushInteger, 0);
      Operand->Generate(Context);
      Context.EmitAction(TEmit::Subtract);
      break;
    case '~':
      Operand->Generate(Context);
      Context.EmitAction(TEmit::PushInteger, -1);
      Context.EmitAction(TEmit::BitXor);
      break;
    case '+':
      Operand->Generate(Context);
      Context.EmitAction(TEmit::ToNumber);
      break;
    case TOK_NOT:
      Operand->Generate(Context);
      Context.EmitAction(TEmit::Not);
      break;
    case TOK_TYPEOF:
      Operand->Generate(Context);
      Context.EmitAction(TEmit::TypeOf);
      break;
    case TOK_VOID:
      // The operand is evaluated only for its effects and its value is replaced by undefined.
      Operand->Generate(Context);
      Context.EmitAction(TEmit::Pop);
      Context.EmitAction(TEmit::PushUndefined);
      break;
    case TOK_DELETE: {
      auto* Target = dynamic_cast<TLvalueNode*>(Operand);
      if (Target && Target->RegisterOf()) {
        // A register variable cannot be deleted: the result is false.
        Context.EmitAction(TEmit::PushBoolean, 0);
        break;
      }
      // The reference is pushed without reading it: an object and a member for Delete, or a name
      // alone for Delete2.
      if (Target && Target->Kind != TLvalueKind::Eval) {
        Target->SetFlag(nfReference);
        Target->Generate(Context);
        const bool HasObject = Target->Object || Target->Kind != TLvalueKind::Name;
        Context.EmitAction(HasObject ? TEmit::Delete : TEmit::Delete2);
        break;
      }
      // eval targets and non-lvalues push their value, which Delete2 takes as the name to delete.
      Operand->Generate(Context);
      Context.EmitAction(TEmit::Delete2);
      break;
    }
    default: throw EActionCompileError("Unknown operator" + LineText(Pos));
  }
  PopIfDiscarded(Context, *this);
}

void TExprListNode::Generate(TCompileContext& Context) {
  const bool Discarded = HasFlag(nfDiscarded);
  // Every item but the last is discarded. The last keeps its value unless the whole list is
  // discarded.
  if (HasFlag(nfCommaList)) {
    for (std::size_t I = 0; I < Items.size(); ++I) {
      if (I + 1 < Items.size() || Discarded) Items[I]->SetFlag(nfDiscarded);
      Items[I]->Generate(Context);
    }
    return;
  }
  if (HasFlag(nfObjectLiteral)) {
    // Value and name alternate; from the last item, so each name comes before its value.
    for (std::size_t I = Items.size(); I-- > 0;) Items[I]->Generate(Context);
    // Each property takes two items, so six items make three properties.
    Context.EmitAction(TEmit::PushInteger, static_cast<std::int64_t>(Items.size() / 2));
    Context.EmitAction(TEmit::InitObject);
    PopIfDiscarded(Context, *this);
    return;
  }
  // A plain list, such as call arguments, is pushed last to first with the count on top, and its
  // consumer uses it up; only array literals pop it themselves.
  for (std::size_t I = Items.size(); I-- > 0;) Items[I]->Generate(Context);
  Context.EmitAction(TEmit::PushInteger, static_cast<std::int64_t>(Items.size()));
  if (HasFlag(nfArrayLiteral)) {
    Context.EmitAction(TEmit::InitArray);
    PopIfDiscarded(Context, *this);
  }
}

void TFuncCallNode::Generate(TCompileContext& Context) {
  const bool IsNew = HasFlag(nfNew);
  // With "new" the built-in table does not apply: new String("x") is an object.
  if (!Object && !IsNew && GenerateBuiltinCall(Context, *this)) {
    PopIfDiscarded(Context, *this);
    return;
  }
  // A call on a class name without new is a cast.
  if (!IsNew && Class) {
    GenerateCast(Context, *this);
    PopIfDiscarded(Context, *this);
    return;
  }
  // The arguments go below the callee, as the call actions expect.
  Args->Generate(Context);
  if (Object) {
    Object->Generate(Context);
    EmitString(Context, Name);
    Context.EmitAction(IsNew ? TEmit::NewMethod : TEmit::CallMethod);
    PopIfDiscarded(Context, *this);
    return;
  }
  const int Register = Entry && Entry->Register > 0 ? Entry->Register : 0;
  // super(...) calls the super object as a function, with an undefined method name. The object
  // comes from its register when it has one.
  if (Name == TStringTable::SuperId && !IsNew) {
    TIdentInfo* Super = Scope ? Scope->Special(snSuper) : nullptr;
    if (Super && Super->Register > 0) {
      Context.EmitRegister('E', Super->Register);
    } else {
      EmitString(Context, TStringTable::SuperId);
      Context.EmitAction(TEmit::GetVariable);
    }
    Context.EmitAction(TEmit::PushUndefined);
    Context.EmitAction(TEmit::CallMethod);
  } else if (IsNew && Args->Items.size() != 1 && LowerText(Context.Strings().GetText(Name)) == "array") {
    // One argument is a length: that one goes through the constructor.
    Context.EmitAction(TEmit::InitArray);
  } else if (Register) {
    // A function kept in a register is called as a value, with an undefined method name.
    Context.EmitRegister('E', Register);
    Context.EmitAction(TEmit::PushUndefined);
    Context.EmitAction(IsNew ? TEmit::NewMethod : TEmit::CallMethod);
  } else {
    // A global name is called, or constructed, by its name string.
    EmitString(Context, Name);
    Context.EmitAction(IsNew ? TEmit::NewObject : TEmit::CallFunction);
  }
  PopIfDiscarded(Context, *this);
}

void TValueCallNode::Generate(TCompileContext& Context) {
  // The arguments go first, then either the object and the member, or the callee value, for
  // CallMethod.
  Args->Generate(Context);
  auto* Target = dynamic_cast<TLvalueNode*>(Callee);
  if (Target && Target->Object && (Target->Kind == TLvalueKind::Member || Target->Kind == TLvalueKind::Index)) {
    // o[name](...) is a method call: "this" is o.
    Target->Object->Generate(Context);
    Target->Member->Generate(Context);
  } else {
    // An undefined method name makes CallMethod call the function value itself.
    Callee->Generate(Context);
    Context.EmitAction(TEmit::PushUndefined);
  }
  Context.EmitAction(TEmit::CallMethod);
  PopIfDiscarded(Context, *this);
}

}  // namespace lumivox
