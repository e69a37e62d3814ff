/*
 * Declares the parse-tree node types for statements. Each is a TParseTreeNode subclass with public
 * child pointers, a Dump that writes its text form and, on most, a Generate that emits code.
 * Constructors and the Add and SetBody helpers pass every child node to Adopt as it is attached.
 * Statement lists and switch case lists keep their items in arena-backed TNodeVector storage. The
 * loop forms share TLoopStmtNode's Cond and Body, and for and for-in add their own parts.
 */
#pragma once
// Statement nodes. Loops and switches get their branch markers from code
// generation; the parse keeps only what the source says.
#include <string>
#include <vector>

#include "ascompiler/parse_tree.h"

namespace lumivox {

class TIdentInfo;

class TStmtListNode : public TParseTreeNode {
public:
  // The constructor takes the first item, so a list always holds at least one entry; later items
  // come through Add.
  TStmtListNode(TArena* Arena, TParseTreeNode* First) : Items(Arena) { Add(First); }
  void Add(TParseTreeNode* Item) {
    Items.push_back(Item);
    Adopt(Item);
  }
  void Dump(std::string& Out, const TStringTable& Strings) const override;
  void Generate(TCompileContext& Context) override;
  // Items stay in source order, which Dump follows.
  TNodeVector<TParseTreeNode*> Items;
};

class TNullStmtNode : public TParseTreeNode {
public:
  void Dump(std::string& Out, const TStringTable& Strings) const override;
  void Generate(TCompileContext& Context) override;
};

// A "//#" line: generates nothing.
class TListingStmtNode : public TParseTreeNode {
public:
  // Line is kept on the node but is not part of the dumped text.
  TListingStmtNode(int ALine, std::string AText) : Line(ALine), Text(std::move(AText)) {}
  void Dump(std::string& Out, const TStringTable& Strings) const override;
  void Generate(TCompileContext& Context) override;
  int Line;
  std::string Text;  // after the "//#"
};

// if/else, and the ?: operator (then and else are values).
class TIfStmtNode : public TParseTreeNode {
public:
  // For ?:, Then and Else are expressions rather than statements.
  TIfStmtNode(TParseTreeNode* ACond, TParseTreeNode* AThen, TParseTreeNode* AElse);
  void Dump(std::string& Out, const TStringTable& Strings) const override;
  void Generate(TCompileContext& Context) override;
  TParseTreeNode* Cond;
  TParseTreeNode* Then;
  TParseTreeNode* Else;
};

class TSwitchCaseNode : public TParseTreeNode {
public:
  // Declares no Generate override of its own.
  TSwitchCaseNode(TParseTreeNode* AExpr, TParseTreeNode* AStmts);
  void Dump(std::string& Out, const TStringTable& Strings) const override;
  TParseTreeNode* Expr;   // none for default
  TParseTreeNode* Stmts;  // may be none
};

class TSwitchCaseListNode : public TParseTreeNode {
public:
  // As with statement lists, the first case comes through the constructor and later ones through
  // Add, each adopted.
  TSwitchCaseListNode(TArena* Arena, TSwitchCaseNode* First) : Cases(Arena) { Add(First); }
  void Add(TSwitchCaseNode* Case) {
    Cases.push_back(Case);
    Adopt(Case);
  }
  void Dump(std::string& Out, const TStringTable& Strings) const override;
  // A default clause is an entry with a null Expr, kept at the position where it was written.
  TNodeVector<TSwitchCaseNode*> Cases;
};

class TSwitchStmtNode : public TParseTreeNode {
public:
  TSwitchStmtNode(TParseTreeNode* AExpr, TSwitchCaseListNode* ACases);
  void Dump(std::string& Out, const TStringTable& Strings) const override;
  void Generate(TCompileContext& Context) override;
  TParseTreeNode* Expr;
  TSwitchCaseListNode* Cases;  // none for an empty switch
};

class TWaitForFrameNode : public TParseTreeNode {
public:
  // Only Stmt is adopted; Frame is a plain integer.
  TWaitForFrameNode(TParseTreeNode* AStmt, int AFrame) : Stmt(AStmt), Frame(AFrame) { Adopt(Stmt); }
  void Dump(std::string& Out, const TStringTable& Strings) const override;
  void Generate(TCompileContext& Context) override;
  TParseTreeNode* Stmt;
  int Frame;  // integer part of the literal, as written
};

// while, and do-while (nfDoWhile).
class TLoopStmtNode : public TParseTreeNode {
public:
  TLoopStmtNode(TParseTreeNode* ACond, TParseTreeNode* ABody);
  void Dump(std::string& Out, const TStringTable& Strings) const override;
  void Generate(TCompileContext& Context) override;
  // Lets a loop node exist before its body is parsed; the for and for-in constructors pass a null
  // body and depend on this call to fill it.
  void SetBody(TParseTreeNode* ABody) {
    Body = ABody;
    Adopt(Body);
  }
  TParseTreeNode* Cond;
  TParseTreeNode* Body;
};

class TForStmtNode : public TLoopStmtNode {
public:
  // The condition goes to the base class's Cond; Body is set afterwards through SetBody.
  TForStmtNode(TParseTreeNode* AInit, TParseTreeNode* ACond, TParseTreeNode* AStep);
  void Dump(std::string& Out, const TStringTable& Strings) const override;
  void Generate(TCompileContext& Context) override;
  TParseTreeNode* Init;  // each may be none
  TParseTreeNode* Step;
};

class TForInStmtNode : public TLoopStmtNode {
public:
  TForInStmtNode(TStrId AVarName, TIdentInfo* AEntry, TParseTreeNode* AObject);
  void Dump(std::string& Out, const TStringTable& Strings) const override;
  void Generate(TCompileContext& Context) override;
  TStrId VarName;
  // Entry points to identifier information, not to a child node, and is never adopted.
  TIdentInfo* Entry;
  TParseTreeNode* Object;
};

class TBreakStmtNode : public TParseTreeNode {
public:
  void Dump(std::string& Out, const TStringTable& Strings) const override;
  void Generate(TCompileContext& Context) override;
};

class TContinueStmtNode : public TParseTreeNode {
public:
  void Dump(std::string& Out, const TStringTable& Strings) const override;
  void Generate(TCompileContext& Context) override;
};

class TReturnStmtNode : public TParseTreeNode {
public:
  // A bare return passes null, and Dump then shows an empty slot.
  explicit TReturnStmtNode(TParseTreeNode* AValue) : Value(AValue) { Adopt(Value); }
  void Dump(std::string& Out, const TStringTable& Strings) const override;
  void Generate(TCompileContext& Context) override;
  TParseTreeNode* Value;  // may be none
};

// tellTarget
class TSetTargetNode : public TParseTreeNode {
public:
  TSetTargetNode(TParseTreeNode* ATarget, TParseTreeNode* AStmt) : Target(ATarget), Stmt(AStmt) {
    Adopt(Target);
    Adopt(Stmt);
  }
  void Dump(std::string& Out, const TStringTable& Strings) const override;
  void Generate(TCompileContext& Context) override;
  TParseTreeNode* Target;
  TParseTreeNode* Stmt;
};

class TWithStmtNode : public TParseTreeNode {
public:
  TWithStmtNode(TParseTreeNode* AObject, TParseTreeNode* AStmt) : Object(AObject), Stmt(AStmt) {
    Adopt(Object);
    Adopt(Stmt);
  }
  void Dump(std::string& Out, const TStringTable& Strings) const override;
  void Generate(TCompileContext& Context) override;
  TParseTreeNode* Object;
  TParseTreeNode* Stmt;
};

class TCatchNode : public TParseTreeNode {
public:
  // Members are initialised in declaration order (VarName, Type, Body), not parameter order; none
  // depends on another, and Type is not dumped.
  TCatchNode(TStrId AVarName, TParseTreeNode* ABody, TStrId AType) : VarName(AVarName), Type(AType), Body(ABody) {
    Adopt(Body);
  }
  void Dump(std::string& Out, const TStringTable& Strings) const override;
  TStrId VarName;
  TStrId Type;  // declared, not used
  TParseTreeNode* Body;  // may be none
};

class TTryStmtNode : public TParseTreeNode {
public:
  // AHasFinally is passed separately because a null AFinally cannot tell a missing finally clause
  // from an empty one.
  TTryStmtNode(TParseTreeNode* ABody, TCatchNode* ACatch, TParseTreeNode* AFinally, bool AHasFinally);
  void Dump(std::string& Out, const TStringTable& Strings) const override;
  void Generate(TCompileContext& Context) override;
  TParseTreeNode* Body;
  TCatchNode* Catch;         // may be none
  TParseTreeNode* Finally;   // may be none
  bool HasFinally;           // a finally clause, even with an empty body
};

class TThrowStmtNode : public TParseTreeNode {
public:
  // Value is adopted and dumped as the single child of "throw".
  explicit TThrowStmtNode(TParseTreeNode* AValue) : Value(AValue) { Adopt(Value); }
  void Dump(std::string& Out, const TStringTable& Strings) const override;
  void Generate(TCompileContext& Context) override;
  TParseTreeNode* Value;
};

}  // namespace lumivox
