#pragma once
// Expression nodes: literals, l-values, assignments, operators, lists, calls.
#include <vector>

#include "ascompiler/parse_tree.h"

namespace lumivox {

class TIdentInfo;
class TIdentTable;
class TClassInfo;

class TNumberNode : public TParseTreeNode {
public:
  explicit TNumberNode(double AValue) : Value(AValue) {}
  void Dump(std::string& Out, const TStringTable& Strings) const override;
  void Generate(TCompileContext& Context) override;
  double Value;
};

// A string, an identifier used as a name, or one of the constant values.
class TStrNode : public TParseTreeNode {
public:
  static constexpr TStrId Undefined = -1, Null = -2, False = -3, True = -4;
  explicit TStrNode(TStrId AValue, bool AIsName = false) : Value(AValue), IsName(AIsName) {}
  void Dump(std::string& Out, const TStringTable& Strings) const override;
  void Generate(TCompileContext& Context) override;
  TStrId Value;
  bool IsName;  // an identifier (member or event name), not a string literal
};

enum class TLvalueKind { Name, Member, Index, Eval };

class TLvalueNode : public TParseTreeNode {
public:
  TLvalueNode(TLvalueKind AKind, TParseTreeNode* AObject, TParseTreeNode* AMember, TIdentTable* AScope);
  void Dump(std::string& Out, const TStringTable& Strings) const override;
  void Generate(TCompileContext& Context) override;
  // The name of a plain or member l-value.
  TStrId Name() const;
  // A plain name whose variable lives in a register: its register, else 0.
  int RegisterOf() const;
  // After the reference: fetch the value, or store the value on the stack.
  void EmitFetch(TCompileContext& Context) const;
  void EmitStore(TCompileContext& Context) const;
  void SetObject(TParseTreeNode* AObject) {
    Object = AObject;
    Adopt(Object);
  }

  TLvalueKind Kind;
  TParseTreeNode* Object;   // none for a plain name (unless it is a class read through its package)
  TParseTreeNode* Member;   // a TStrNode name, or the index or eval expression
  TIdentInfo* Entry = nullptr;  // found for a plain name
  TIdentTable* Scope;       // current at construction
  bool Resolved = false;
};

// Operator codes of an assignment besides the compound ones (2 to 12).
enum : int { aoAssign = 1 };

class TAssignNode : public TParseTreeNode {
public:
  // Op: aoAssign, a compound code 2..12, or the INC / DEC token.
  TAssignNode(TLvalueNode* ATarget, int AOp, TParseTreeNode* AValue, TIdentTable* AScope);
  void Dump(std::string& Out, const TStringTable& Strings) const override;
  void Generate(TCompileContext& Context) override;

  TLvalueNode* Target;
  int Op;
  TParseTreeNode* Value;
  TIdentTable* Scope;
};

class TBinOpNode : public TParseTreeNode {
public:
  // Op: a character code or a token number.
  TBinOpNode(int AOp, TParseTreeNode* ALeft, TParseTreeNode* ARight) : Op(AOp), Left(ALeft), Right(ARight) {
    Adopt(Left);
    Adopt(Right);
  }
  void Dump(std::string& Out, const TStringTable& Strings) const override;
  void Generate(TCompileContext& Context) override;

  int Op;
  TParseTreeNode* Left;
  TParseTreeNode* Right;
};

class TUnOpNode : public TParseTreeNode {
public:
  // Op: '-', '~', or the NOT, DELETE, TYPEOF, VOID tokens.
  TUnOpNode(int AOp, TParseTreeNode* AOperand) : Op(AOp), Operand(AOperand) { Adopt(Operand); }
  void Dump(std::string& Out, const TStringTable& Strings) const override;
  void Generate(TCompileContext& Context) override;

  int Op;
  TParseTreeNode* Operand;
};

// Comma expression (nfCommaList), argument list, array (nfArrayLiteral) or
// object literal (nfObjectLiteral: value and name alternately).
class TExprListNode : public TParseTreeNode {
public:
  explicit TExprListNode(TArena* Arena) : Items(Arena) {}
  TExprListNode(TArena* Arena, TParseTreeNode* First) : Items(Arena) { Add(First); }
  void Add(TParseTreeNode* Item) {
    Items.push_back(Item);
    Adopt(Item);
  }
  void Dump(std::string& Out, const TStringTable& Strings) const override;
  void Generate(TCompileContext& Context) override;
  void DumpItems(std::string& Out, const TStringTable& Strings) const;

  TNodeVector<TParseTreeNode*> Items;
};

class TFuncCallNode : public TParseTreeNode {
public:
  TFuncCallNode(TParseTreeNode* AObject, TStrId AName, TExprListNode* AArgs, TIdentTable* AScope);
  void Dump(std::string& Out, const TStringTable& Strings) const override;
  void Generate(TCompileContext& Context) override;
  void SetObject(TParseTreeNode* AObject) {
    Object = AObject;
    Adopt(Object);
  }

  TParseTreeNode* Object;   // none for a plain call
  TStrId Name;
  TExprListNode* Args;
  TIdentInfo* Entry = nullptr;  // found for a plain call
  TClassInfo* Class = nullptr;  // a class named by the call's dotted name
  TIdentTable* Scope;
  bool Resolved = false;
};

// A call of a computed callee: o[name](...), f()(...), (function () {})(...).
class TValueCallNode : public TParseTreeNode {
public:
  TValueCallNode(TParseTreeNode* ACallee, TExprListNode* AArgs) : Callee(ACallee), Args(AArgs) {
    Adopt(Callee);
    Adopt(Args);
  }
  void Dump(std::string& Out, const TStringTable& Strings) const override;
  void Generate(TCompileContext& Context) override;

  TParseTreeNode* Callee;
  TExprListNode* Args;
};

}  // namespace lumivox
