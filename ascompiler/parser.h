#pragma once
// The parser of one source: runs the generated LALR(1) tables over the scanner's
// tokens, and carries out the grammar's actions (building nodes, opening and
// closing scopes, declaring names, checking class headers, imports and event
// names).
#include <memory>
#include <string_view>
#include <vector>

#include "ascompiler/compile_context.h"
#include "ascompiler/declaration_nodes.h"
#include "ascompiler/expression_nodes.h"
#include "ascompiler/scanner.h"
#include "ascompiler/sem_value.h"
#include "ascompiler/statement_nodes.h"

namespace lumivox {

class TParser {
public:
  TParser(TCompileContext& AContext, TCompileUnit& AUnit);

  // Throws EActionCompileError for a syntax error, a tree too deep, or an
  // error raised by an action.
  void Run(std::string_view Source);

  // Subtrees deeper than this are refused: walking them recursively later
  // could overflow the stack.
  static constexpr int MaxTreeDepth = 2500;

  // --- called by the generated parser ---
  // Every token carries the place after it: a call's place is after its "(".
  int Lex(TSemValue& Value) {
    const int Token = Scanner.Next(Value);
    RecordPos(Value);
    return Token;
  }
  void* StackAlloc(std::size_t Size);
  void StackFree(void* Block);
  TStringTable& Strings() { return Context.Strings(); }
  TIdentTable* Scope() { return Context.CurrentScope(); }

  template <typename T, typename... TArgs>
  T* Make(TArgs&&... Args) {
    T* Node = Unit.Make<T>(std::forward<TArgs>(Args)...);
    Node->Pos = Scanner.Position();
    Check(Node);
    return Node;
  }
  // Adds to a list node, keeping the depth bound.
  template <typename TList, typename TItem>
  TList* Append(TParseTreeNode* List, TItem* Item) {
    auto* Typed = static_cast<TList*>(List);
    Typed->Add(Item);
    Check(Typed);
    return Typed;
  }
  void Check(const TParseTreeNode* Node);

  void RecordPos(TSemValue& Value);
  static TSourcePos PosOf(const TSemValue& Value) { return {Value.PosFile, Value.PosLine, Value.PosColumn}; }
  void PushProgramScope() { Context.PushScope(Unit, skProgram); }
  void SetRoot(TParseTreeNode* Root);
  void SetEmptyRoot() { Unit.Root = nullptr; }
  TParseTreeNode* EmptyProgram();

  TParseTreeNode* NewProgram(TParseTreeNode* First);
  TParseTreeNode* EventHandler(const TSemValue& Pos, TParseTreeNode* Events, TParseTreeNode* Program, int Kind);
  TParseTreeNode* KeyPressHandler(const TSemValue& Pos, TStrId Key, TParseTreeNode* Program);
  TParseTreeNode* Event(TStrId Name, TStrId Argument);

  void BeginNamedFunction(TSemValue& Start, TStrId Name);
  void BeginLambda(TSemValue& Start);
  // A function named by a word the scanner joined to "function" (get, set).
  void BeginWordFunction(TSemValue& Start, TStrId Name);
  TParseTreeNode* EndFunction(TStrId Name, const TSemValue& Start, TParseTreeNode* Params, TStrId Type,
                              TParseTreeNode* Body, int AccessorFlag);
  TParseTreeNode* EndLambda(const TSemValue& Start, TParseTreeNode* Params, TStrId Type, TParseTreeNode* Body);
  TParseTreeNode* Param(TStrId Name, TStrId Type);
  TParseTreeNode* ParamList(TParseTreeNode* First);

  TParseTreeNode* NameLvalue(TStrId Name);
  TParseTreeNode* MemberLvalue(TParseTreeNode* Object, TStrId Name);
  TParseTreeNode* IndexLvalue(TParseTreeNode* Object, TParseTreeNode* Index);
  TParseTreeNode* EvalLvalue(TParseTreeNode* Expression);
  TParseTreeNode* Call(TParseTreeNode* Object, TStrId Name, TParseTreeNode* Args, const TSemValue& Pos);
  TParseTreeNode* NewCall(TParseTreeNode* CallNode);
  TParseTreeNode* With(TParseTreeNode* Object, TParseTreeNode* Statement);
  TParseTreeNode* Delete(TParseTreeNode* Operand);
  TParseTreeNode* ValueCall(TParseTreeNode* Callee, TParseTreeNode* Args, const TSemValue& Pos);
  // The member name of a numeric object key, as the number converts to text.
  TStrId NumberName(double Number);
  TParseTreeNode* Assign(TParseTreeNode* Target, int Op, TParseTreeNode* Value);
  TParseTreeNode* CommaList(TParseTreeNode* First);
  TParseTreeNode* Field(TStrId Name, TParseTreeNode* Value);
  TParseTreeNode* AddField(TParseTreeNode* List, TParseTreeNode* Field);
  TParseTreeNode* Listing(int Index);

  TParseTreeNode* VarDecl(TStrId Name, TStrId Type, TParseTreeNode* Value);
  TParseTreeNode* ForIn(TStrId Name, TParseTreeNode* Object);
  TParseTreeNode* WaitForFrame(double Frame, TParseTreeNode* Statement);
  TParseTreeNode* Try(TParseTreeNode* Body, TParseTreeNode* Catch, const TSemValue* Finally);

  void BeginClass(TSemValue& Start, TParseTreeNode* Name, TParseTreeNode* Super, TParseTreeNode* Implements);
  TParseTreeNode* EndClass(const TSemValue& Start, TParseTreeNode* Name, TParseTreeNode* Super,
                           TParseTreeNode* Implements, TParseTreeNode* Body);
  void BeginInterface(TSemValue& Start, TParseTreeNode* Name, TParseTreeNode* Super);
  TParseTreeNode* EndInterface(const TSemValue& Start, TParseTreeNode* Name, TParseTreeNode* Super);
  TParseTreeNode* ClassBody(TParseTreeNode* First);
  TParseTreeNode* WithModifiers(int Bits, TParseTreeNode* Member);
  TParseTreeNode* Import(TParseTreeNode* Name, bool Package);

private:
  [[noreturn]] void Fail(const std::string& What);
  TClassInfo* FindHeaderClass(TCompoundName* Name, const char* Error);
  // The package parts of a class read through its package (a.b for a.b.C).
  TParseTreeNode* PackageChain(const TClassInfo* Class, TIdentTable* At);
  void EvaluateEvents(TEventListNode* Events);
  // The innermost function's variables (with Enclosing, every enclosing
  // function's too) are reached by name.
  void KeepVariablesByName(bool Enclosing);
  // The variables of the functions around At are reached by name.
  void KeepEnclosingVariablesByName(TIdentTable* At);

  TCompileContext& Context;
  TCompileUnit& Unit;
  TScanner Scanner;
  std::vector<std::unique_ptr<char[]>> StackBlocks;
};

}  // namespace lumivox
