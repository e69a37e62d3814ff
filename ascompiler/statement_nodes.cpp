/*
 * Renders statement nodes as parenthesised prefix text, and attaches each node's children through
 * Adopt in the constructors. Many Dump methods hand their children to DumpForm, which writes a
 * head word and then each child through DumpNode. Lists, switches, frame waits, for-in, catch and
 * try build their text by hand, because they print ids or integers or have optional parts. A whole
 * tree's text is all these calls appending to one shared output string.
 */
#include "ascompiler/statement_nodes.h"

namespace lumivox {

namespace {

// "(Head child child ...)" with "-" for absent children.
void DumpForm(std::string& Out, const TStringTable& Strings, const char* Head,
              std::initializer_list<const TParseTreeNode*> Children) {
  Out += '(';
  Out += Head;
  // Children follow the head in the order given, each after one space, so an if gives "(if c t
  // e)".
  for (const TParseTreeNode* Child : Children) {
    Out += ' ';
    DumpNode(Out, Strings, Child);
  }
  Out += ')';
}

}  // namespace

void TStmtListNode::Dump(std::string& Out, const TStringTable& Strings) const {
  Out += "{";
  // Items are separated by single spaces, with none after the last, so two items give "{a b}".
  for (std::size_t I = 0; I < Items.size(); ++I) {
    if (I) Out += ' ';
    DumpNode(Out, Strings, Items[I]);
  }
  Out += "}";
}

void TNullStmtNode::Dump(std::string& Out, const TStringTable&) const { Out += ";"; }

// Line does not appear in the dump; only the stored text, inside quotes.
void TListingStmtNode::Dump(std::string& Out, const TStringTable&) const { Out += "(listing \"" + Text + "\")"; }

TIfStmtNode::TIfStmtNode(TParseTreeNode* ACond, TParseTreeNode* AThen, TParseTreeNode* AElse)
    : Cond(ACond), Then(AThen), Else(AElse) {
  // All three are passed to Adopt in source order, whether or not Else is set.
  Adopt(Cond);
  Adopt(Then);
  Adopt(Else);
}

void TIfStmtNode::Dump(std::string& Out, const TStringTable& Strings) const {
  DumpForm(Out, Strings, "if", {Cond, Then, Else});
}

TSwitchCaseNode::TSwitchCaseNode(TParseTreeNode* AExpr, TParseTreeNode* AStmts) : Expr(AExpr), Stmts(AStmts) {
  Adopt(Expr);
  Adopt(Stmts);
}

void TSwitchCaseNode::Dump(std::string& Out, const TStringTable& Strings) const {
  // A case without an expression is the default clause, so it prints only its statements.
  if (Expr)
    DumpForm(Out, Strings, "case", {Expr, Stmts});
  else
    DumpForm(Out, Strings, "default", {Stmts});
}

void TSwitchCaseListNode::Dump(std::string& Out, const TStringTable& Strings) const {
  // This list has no parentheses of its own; the enclosing switch supplies them.
  for (std::size_t I = 0; I < Cases.size(); ++I) {
    if (I) Out += ' ';
    // Dump is called directly, not through DumpNode, so every entry must be non-null; Add is the
    // only way entries arrive.
    Cases[I]->Dump(Out, Strings);
  }
}

TSwitchStmtNode::TSwitchStmtNode(TParseTreeNode* AExpr, TSwitchCaseListNode* ACases) : Expr(AExpr), Cases(ACases) {
  Adopt(Expr);
  Adopt(Cases);
}

void TSwitchStmtNode::Dump(std::string& Out, const TStringTable& Strings) const {
  Out += "(switch ";
  // Expr is dumped directly, so it must be set; an empty switch (null Cases) writes just "(switch
  // x)", with no placeholder.
  Expr->Dump(Out, Strings);
  if (Cases) {
    Out += ' ';
    Cases->Dump(Out, Strings);
  }
  Out += ')';
}

void TWaitForFrameNode::Dump(std::string& Out, const TStringTable& Strings) const {
  // Frame is printed in decimal: frame 5 gives "(ifFrameLoaded 5 ...)".
  Out += "(ifFrameLoaded " + std::to_string(Frame) + ' ';
  DumpNode(Out, Strings, Stmt);
  Out += ')';
}

TLoopStmtNode::TLoopStmtNode(TParseTreeNode* ACond, TParseTreeNode* ABody) : Cond(ACond), Body(ABody) {
  Adopt(Cond);
  Adopt(Body);
}

void TLoopStmtNode::Dump(std::string& Out, const TStringTable& Strings) const {
  // Both loop kinds list Cond before Body, so only the head tells them apart: do { b } while (c)
  // dumps as "(do c b)".
  DumpForm(Out, Strings, HasFlag(nfDoWhile) ? "do" : "while", {Cond, Body});
}

TForStmtNode::TForStmtNode(TParseTreeNode* AInit, TParseTreeNode* ACond, TParseTreeNode* AStep)
    : TLoopStmtNode(ACond, nullptr), Init(AInit), Step(AStep) {
  Adopt(Init);
  Adopt(Step);
}

void TForStmtNode::Dump(std::string& Out, const TStringTable& Strings) const {
  // All four slots are always written, so an absent init, condition or step keeps its position in
  // the text.
  DumpForm(Out, Strings, "for", {Init, Cond, Step, Body});
}

TForInStmtNode::TForInStmtNode(TStrId AVarName, TIdentInfo* AEntry, TParseTreeNode* AObject)
    : TLoopStmtNode(nullptr, nullptr), VarName(AVarName), Entry(AEntry), Object(AObject) {
  Adopt(Object);
}

void TForInStmtNode::Dump(std::string& Out, const TStringTable& Strings) const {
  // GetText throws EActionCompileError when VarName is not an id of Strings.
  Out += "(for-in " + Strings.GetText(VarName) + ' ';
  DumpNode(Out, Strings, Object);
  Out += ' ';
  DumpNode(Out, Strings, Body);
  Out += ')';
}

void TBreakStmtNode::Dump(std::string& Out, const TStringTable&) const { Out += "(break)"; }
void TContinueStmtNode::Dump(std::string& Out, const TStringTable&) const { Out += "(continue)"; }

void TReturnStmtNode::Dump(std::string& Out, const TStringTable& Strings) const {
  DumpForm(Out, Strings, "return", {Value});
}

void TSetTargetNode::Dump(std::string& Out, const TStringTable& Strings) const {
  DumpForm(Out, Strings, "tellTarget", {Target, Stmt});
}

void TWithStmtNode::Dump(std::string& Out, const TStringTable& Strings) const {
  DumpForm(Out, Strings, "with", {Object, Stmt});
}

void TCatchNode::Dump(std::string& Out, const TStringTable& Strings) const {
  Out += "(catch " + Strings.GetText(VarName) + ' ';
  DumpNode(Out, Strings, Body);
  Out += ')';
}

TTryStmtNode::TTryStmtNode(TParseTreeNode* ABody, TCatchNode* ACatch, TParseTreeNode* AFinally, bool AHasFinally)
    : Body(ABody), Catch(ACatch), Finally(AFinally), HasFinally(AHasFinally) {
  Adopt(Body);
  Adopt(Catch);
  Adopt(Finally);
}

void TTryStmtNode::Dump(std::string& Out, const TStringTable& Strings) const {
  Out += "(try ";
  DumpNode(Out, Strings, Body);
  Out += ' ';
  // The catch goes through DumpNode, so a try without a catch still takes a slot here.
  DumpNode(Out, Strings, Catch);
  // The finally part depends on HasFinally, not on Finally: "finally {}" with a null Finally still
  // prints, and a Finally without the flag is not printed.
  if (HasFinally) {
    Out += " (finally ";
    DumpNode(Out, Strings, Finally);
    Out += ')';
  }
  Out += ')';
}

void TThrowStmtNode::Dump(std::string& Out, const TStringTable& Strings) const {
  DumpForm(Out, Strings, "throw", {Value});
}

}  // namespace lumivox
