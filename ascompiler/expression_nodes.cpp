/*
 * Prints expression nodes as prefix s-expressions for dumps, and links their children. Each Dump
 * writes "(op operand ...)" with the operator spelled as in the source, recursing into children
 * through Dump or DumpNode; literals and unqualified names print bare. The constructors Adopt
 * their children, and TAssignNode marks its target nfReference so that it generates as a reference
 * for the store.
 */
#include "ascompiler/expression_nodes.h"

#include <charconv>

#include "as_grammar.h"

namespace lumivox {

namespace {

// The text of a binary or unary operator as the source spells it.
const char* OperatorText(int Op) {
  // Returns null for single-character operators such as '+', which AppendOperator then prints as
  // the character itself.
  switch (Op) {
    case TOK_EQ: return "==";
    case TOK_NE: return "!=";
    case TOK_STRICTEQ: return "===";
    case TOK_STRICTNE: return "!==";
    case TOK_GE: return ">=";
    case TOK_LE: return "<=";
    case TOK_AND: return "&&";
    case TOK_OR: return "||";
    case TOK_BITAND: return "&";
    case TOK_BITOR: return "|";
    case TOK_BITXOR: return "^";
    case TOK_SHL: return "<<";
    case TOK_SHR: return ">>";
    case TOK_USHR: return ">>>";
    case TOK_INSTANCEOF: return "instanceof";
    case TOK_SADD: return "add";
    case TOK_SEQ: return "eq";
    case TOK_SNE: return "ne";
    case TOK_SLT: return "lt";
    case TOK_SGE: return "ge";
    case TOK_NOT: return "!";
    case TOK_DELETE: return "delete";
    case TOK_TYPEOF: return "typeof";
    case TOK_VOID: return "void";
    case TOK_INC: return "++";
    case TOK_DEC: return "--";
    default: return nullptr;
  }
}

void AppendOperator(std::string& Out, int Op) {
  if (const char* Text = OperatorText(Op))
    Out += Text;
  else
    Out += static_cast<char>(Op);
}

// Indexed by the assignment operator: 1 is "=", 2 to 12 are the compound forms, and index 0 is
// empty.
const char* const CompoundText[] = {"", "=", "+=", "-=", "*=", "/=", "%=", "&=", "^=", "|=", "<<=", ">>=", ">>>="};

}  // namespace

void TNumberNode::Dump(std::string& Out, const TStringTable&) const {
  char Buffer[32];
  // No terminator is needed, because Result.ptr marks the end of the text.
  auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, Value);
  Out.append(Buffer, Result.ptr);
}

void TStrNode::Dump(std::string& Out, const TStringTable& Strings) const {
  switch (Value) {
    case Undefined: Out += "undefined"; return;
    case Null: Out += "null"; return;
    case False: Out += "false"; return;
    case True: Out += "true"; return;
    default: break;
  }
  // Names print bare and other strings print in double quotes, with no escaping.
  if (IsName) {
    Out += Strings.GetText(Value);
    return;
  }
  Out += '"';
  Out += Strings.GetText(Value);
  Out += '"';
}

TLvalueNode::TLvalueNode(TLvalueKind AKind, TParseTreeNode* AObject, TParseTreeNode* AMember, TIdentTable* AScope)
    : Kind(AKind), Object(AObject), Member(AMember), Scope(AScope) {
  Adopt(Object);
  Adopt(Member);
}

// Returns -1 for index and eval kinds, and whenever the member is not a string literal.
TStrId TLvalueNode::Name() const {
  auto* Str = dynamic_cast<const TStrNode*>(Member);
  return (Kind == TLvalueKind::Name || Kind == TLvalueKind::Member) && Str ? Str->Value : -1;
}

// An unqualified name prints bare. a.b prints as (. a b), a[i] as ([] a i), and eval(e) as (eval
// e).
void TLvalueNode::Dump(std::string& Out, const TStringTable& Strings) const {
  switch (Kind) {
    case TLvalueKind::Name:
    case TLvalueKind::Member:
      if (!Object) {
        Member->Dump(Out, Strings);
        return;
      }
      Out += "(. ";
      break;
    case TLvalueKind::Index: Out += "([] "; break;
    case TLvalueKind::Eval: Out += "(eval "; break;
  }
  if (Kind != TLvalueKind::Eval) {
    DumpNode(Out, Strings, Object);
    Out += ' ';
  }
  DumpNode(Out, Strings, Member);
  Out += ')';
}

TAssignNode::TAssignNode(TLvalueNode* ATarget, int AOp, TParseTreeNode* AValue, TIdentTable* AScope)
    : Target(ATarget), Op(AOp), Value(AValue), Scope(AScope) {
  // The target then generates only the operands that EmitStore needs.
  Target->SetFlag(nfReference);
  Adopt(Target);
  Adopt(Value);
}

void TAssignNode::Dump(std::string& Out, const TStringTable& Strings) const {
  Out += '(';
  // x++ prints as (post++ x) and ++x as (++ x).
  if (Op == TOK_INC || Op == TOK_DEC) {
    Out += HasFlag(nfPostfix) ? "post" : "";
    AppendOperator(Out, Op);
  } else {
    // An operator outside 1 to 12 prints as "?".
    Out += Op >= 1 && Op <= 12 ? CompoundText[Op] : "?";
  }
  Out += ' ';
  Target->Dump(Out, Strings);
  // Value is null for ++ and --.
  if (Value) {
    Out += ' ';
    Value->Dump(Out, Strings);
  }
  Out += ')';
}

void TBinOpNode::Dump(std::string& Out, const TStringTable& Strings) const {
  Out += '(';
  AppendOperator(Out, Op);
  Out += ' ';
  Left->Dump(Out, Strings);
  Out += ' ';
  Right->Dump(Out, Strings);
  Out += ')';
}

void TUnOpNode::Dump(std::string& Out, const TStringTable& Strings) const {
  Out += '(';
  AppendOperator(Out, Op);
  Out += ' ';
  Operand->Dump(Out, Strings);
  Out += ')';
}

void TExprListNode::DumpItems(std::string& Out, const TStringTable& Strings) const {
  for (std::size_t I = 0; I < Items.size(); ++I) {
    if (I) Out += ' ';
    DumpNode(Out, Strings, Items[I]);
  }
}

void TExprListNode::Dump(std::string& Out, const TStringTable& Strings) const {
  if (HasFlag(nfObjectLiteral)) {
    Out += '{';
    // Items hold the value and then the name, so Items[I + 1] is the name. An odd trailing item is
    // not printed.
    for (std::size_t I = 0; I + 1 < Items.size(); I += 2) {
      if (I) Out += ' ';
      DumpNode(Out, Strings, Items[I + 1]);
      Out += ": ";
      DumpNode(Out, Strings, Items[I]);
    }
    Out += '}';
  } else if (HasFlag(nfArrayLiteral)) {
    Out += '[';
    DumpItems(Out, Strings);
    Out += ']';
  } else if (Items.size() == 1 && HasFlag(nfCommaList)) {
    Items[0]->Dump(Out, Strings);
  } else {
    Out += "(, ";
    DumpItems(Out, Strings);
    Out += ')';
  }
}

TFuncCallNode::TFuncCallNode(TParseTreeNode* AObject, TStrId AName, TExprListNode* AArgs, TIdentTable* AScope)
    : Object(AObject), Name(AName), Args(AArgs), Scope(AScope) {
  Adopt(Object);
  Adopt(Args);
}

void TFuncCallNode::Dump(std::string& Out, const TStringTable& Strings) const {
  // For example, o.m(a) prints as (call (. o m) a) and new f() as (new f).
  Out += HasFlag(nfNew) ? "(new " : "(call ";
  if (Object) {
    Out += "(. ";
    Object->Dump(Out, Strings);
    Out += ' ';
    Out += Strings.GetText(Name);
    Out += ')';
  } else {
    Out += Strings.GetText(Name);
  }
  if (!Args->Items.empty()) {
    Out += ' ';
    Args->DumpItems(Out, Strings);
  }
  Out += ')';
}

void TValueCallNode::Dump(std::string& Out, const TStringTable& Strings) const {
  Out += "(call ";
  Callee->Dump(Out, Strings);
  if (!Args->Items.empty()) {
    Out += ' ';
    Args->DumpItems(Out, Strings);
  }
  Out += ')';
}

}  // namespace lumivox
