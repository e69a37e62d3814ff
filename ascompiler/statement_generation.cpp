// Code of the statement nodes: branches, loops, switch, with, tellTarget, try.
#include <string>

#include "ascompiler/compile_context.h"
#include "ascompiler/compile_errors.h"
#include "ascompiler/ident_table.h"
#include "ascompiler/statement_nodes.h"
#include "movie/flash_action_script.h"

namespace lumivox {

namespace {

// Turns statement nodes into SWF actions by emitting them through the compile context, with
// forward branches resolved by placing each jump's target marker once its destination is reached
// and backward jumps pointing at markers placed earlier. Loops and switches push a loop frame, so
// break, continue and return can find the enclosing constructs up to the nearest Boundary frame. A
// switch keeps its tested value on the player stack while its bodies run, and a for-in keeps its
// remaining keys there above a closing null. This is why break, continue and return first clean
// the stack of what the frames they leave still hold.
void GenerateOptional(TCompileContext& C, TParseTreeNode* Node) {
  if (Node) Node->Generate(C);
}

// The cast holds only for the branch codes Jump and If, which are the only ones passed here.
TSWFActionJump* EmitBranch(TCompileContext& C, TEmit Code) {
  return static_cast<TSWFActionJump*>(C.EmitAction(Code));
}

// A jump back to a marker already placed.
void JumpBack(TCompileContext& C, TSWFOffsetMarker* Target) {
  EmitBranch(C, TEmit::Jump)->TargetMarker.Set(Target);
}

void PlaceAll(TCompileContext& C, const std::vector<TSWFOffsetMarker*>& Markers) {
  for (TSWFOffsetMarker* M : Markers) C.PlaceMarker(M);
}

// Runs a loop body with the loop on the loop stack; returns its break markers.
template <class TBody>
std::vector<TSWFOffsetMarker*> WithLoop(TCompileContext& C, TLoopFrame::TKind Kind, TSWFOffsetMarker* Continue,
                                        TBody Body, bool Enumerates = false) {
  TLoopFrame Frame{Kind};
  Frame.ContinueTarget = Continue;
  Frame.Enumerates = Enumerates;
  C.PushLoopFrame(std::move(Frame));
  try {
    Body();
  } catch (...) {
    C.PopLoopFrame();
    throw;
  }
  return C.PopLoopFrame().Breaks;
}

// Drops the keys a for-in left on the stack, up to its closing null.
void DropEnumeration(TCompileContext& C) {
  // Pops one value per pass and loops back until the value popped equals null. For example, with
  // keys "a" and "b" still left above the null, it runs three passes. On a normal exit only the
  // null is left, so it runs once.
  TSWFOffsetMarker* Clean = C.PlaceMarker();
  C.EmitAction(TEmit::PushNull);
  C.EmitAction(TEmit::Equals2);
  C.EmitAction(TEmit::Not);
  EmitBranch(C, TEmit::If)->TargetMarker.Set(Clean);
}

}  // namespace

void TStmtListNode::Generate(TCompileContext& Context) {
  for (auto* Item : Items) GenerateOptional(Context, Item);
}

void TNullStmtNode::Generate(TCompileContext&) {}
void TListingStmtNode::Generate(TCompileContext&) {}

// If jumps when the condition is true, so the else branch is emitted first as the fall-through and
// the then branch follows the jump over it.
void TIfStmtNode::Generate(TCompileContext& Context) {
  Cond->Generate(Context);
  auto* ToThen = EmitBranch(Context, TEmit::If);
  GenerateOptional(Context, Else);
  auto* ToEnd = EmitBranch(Context, TEmit::Jump);
  Context.PlaceMarker(ToThen->GetTargetMarker());
  GenerateOptional(Context, Then);
  Context.PlaceMarker(ToEnd->GetTargetMarker());
  if (HasFlag(nfDiscarded)) Context.EmitAction(TEmit::Pop);
}

void TSwitchStmtNode::Generate(TCompileContext& Context) {
  // With no cases the expression is still evaluated for its effects, and its value is popped.
  if (!Cases || Cases->Cases.empty()) {
    Expr->Generate(Context);
    Context.EmitAction(TEmit::Pop);
    return;
  }
  TSwitchCaseNode* Default = nullptr;
  for (auto* Case : Cases->Cases) {
    if (Case->Expr) continue;
    if (Default)
      throw EActionCompileError("Duplicate \"default\" in \"switch\" in line " + std::to_string(Case->Pos.Line));
    Default = Case;
  }
  // The dispatch is emitted after the bodies, so every case test jumps backward to its body's
  // entry marker.
  auto* ToDispatch = EmitBranch(Context, TEmit::Jump);
  // Bodies stand in source order so that fall-through follows the source;
  // only the dispatch tests default last.
  std::vector<TSWFOffsetMarker*> Entries;
  auto Breaks = WithLoop(Context, TLoopFrame::Switch, nullptr, [&] {
    for (auto* Case : Cases->Cases) {
      Entries.push_back(Context.PlaceMarker());
      GenerateOptional(Context, Case->Stmts);
    }
    // The jump after the last body lets the final case skip the dispatch code that follows.
    Context.InnermostLoopFrame()->Breaks.push_back(EmitBranch(Context, TEmit::Jump)->GetTargetMarker());
  });
  Context.PlaceMarker(ToDispatch->GetTargetMarker());
  Expr->Generate(Context);
  std::size_t DefaultIndex = 0;
  // With cases [a, default, b], DefaultIndex ends as 1: the dispatch tests a and then b, and only
  // then jumps to Entries[1]. Without a default, no match falls through to the breaks and the Pop.
  for (std::size_t I = 0; I < Cases->Cases.size(); ++I) {
    auto* Case = Cases->Cases[I];
    if (!Case->Expr) {
      DefaultIndex = I;
      continue;
    }
    Context.EmitAction(TEmit::PushDuplicate);
    Case->Expr->Generate(Context);
    Context.EmitAction(TEmit::Equals2);
    EmitBranch(Context, TEmit::If)->TargetMarker.Set(Entries[I]);
  }
  if (Default) JumpBack(Context, Entries[DefaultIndex]);
  // Breaks land before the Pop, so every way out of the switch drops the tested value.
  PlaceAll(Context, Breaks);
  Context.EmitAction(TEmit::Pop);
}

void TWaitForFrameNode::Generate(TCompileContext& Context) {
  // The frame is clamped to 16 bits, so -3 becomes 0 and 70000 becomes 65535.
  Context.Script().WaitForFrame(static_cast<uint16_t>(Frame < 0 ? 0 : (Frame > 65535 ? 65535 : Frame)), 0);
  // Relies on WaitForFrame having appended its action last. The wait is recorded with a marker
  // after its statement and the source line.
  auto* Wait = static_cast<TSWFActionWaitForFrame*>(Context.Script().GetActionList().Items.back().get());
  GenerateOptional(Context, Stmt);
  Context.FrameWaits.push_back({Wait, Context.PlaceMarker(), Pos.Line});
}

void TLoopStmtNode::Generate(TCompileContext& Context) {
  const bool DoWhile = HasFlag(nfDoWhile);
  // A do-while jumps past the first test straight into the body. Later passes run the test at
  // Start like a while loop.
  TSWFActionJump* ToBody = DoWhile ? EmitBranch(Context, TEmit::Jump) : nullptr;
  TSWFOffsetMarker* Start = Context.PlaceMarker();
  Cond->Generate(Context);
  Context.EmitAction(TEmit::Not);
  TSWFOffsetMarker* Exit = EmitBranch(Context, TEmit::If)->GetTargetMarker();
  if (ToBody) Context.PlaceMarker(ToBody->GetTargetMarker());
  auto Breaks = WithLoop(Context, TLoopFrame::Loop, Start, [&] { GenerateOptional(Context, Body); });
  JumpBack(Context, Start);
  Context.PlaceMarker(Exit);
  PlaceAll(Context, Breaks);
}

void TForStmtNode::Generate(TCompileContext& Context) {
  GenerateOptional(Context, Init);
  // The first pass skips Step. Continue and the loop's back jump go to Start, so Step runs before
  // every later test.
  auto* ToTest = EmitBranch(Context, TEmit::Jump);
  TSWFOffsetMarker* Start = Context.PlaceMarker();
  GenerateOptional(Context, Step);
  Context.PlaceMarker(ToTest->GetTargetMarker());
  TSWFOffsetMarker* Exit = nullptr;
  // Without a condition there is no exit branch, and only break leaves the loop.
  if (Cond) {
    Cond->Generate(Context);
    Context.EmitAction(TEmit::Not);
    Exit = EmitBranch(Context, TEmit::If)->GetTargetMarker();
  }
  auto Breaks = WithLoop(Context, TLoopFrame::Loop, Start, [&] { GenerateOptional(Context, Body); });
  JumpBack(Context, Start);
  if (Exit) Context.PlaceMarker(Exit);
  PlaceAll(Context, Breaks);
}

void TForInStmtNode::Generate(TCompileContext& Context) {
  // The loop variable lives in a register when its entry has one. Otherwise it is defined as a
  // local by name.
  const int Register = Entry && Entry->Register > 0 ? Entry->Register : 0;
  if (!Register) {
    Context.EmitAction(TEmit::PushString, VarName);
    Context.EmitAction(TEmit::DefineLocal2);
  }
  Object->Generate(Context);
  Context.EmitAction(TEmit::Enumerate2);
  TSWFOffsetMarker* Start = Context.PlaceMarker();
  // The duplicate is compared, so on exit the null itself stays on the stack for DropEnumeration.
  Context.EmitAction(TEmit::PushDuplicate);
  Context.EmitAction(TEmit::PushNull);
  Context.EmitAction(TEmit::Equals2);
  TSWFOffsetMarker* Exit = EmitBranch(Context, TEmit::If)->GetTargetMarker();
  if (Register) {
    // The key is stored and then popped, which leaves only the remaining keys and the null below
    // the body.
    Context.EmitRegister('S', Register);
    Context.EmitAction(TEmit::Pop);
  } else {
    Context.EmitAction(TEmit::PushString, VarName);
    Context.EmitAction(TEmit::StackSwap);
    Context.EmitAction(TEmit::SetVariable);
  }
  auto Breaks = WithLoop(Context, TLoopFrame::Loop, Start, [&] { GenerateOptional(Context, Body); }, true);
  JumpBack(Context, Start);
  Context.PlaceMarker(Exit);
  PlaceAll(Context, Breaks);
  // Reached both by the normal exit, with only the null left, and by breaks, with unread keys
  // still above it.
  DropEnumeration(Context);
}

void TBreakStmtNode::Generate(TCompileContext& Context) {
  TLoopFrame* Frame = Context.InnermostLoopFrame();
  // Outside any loop or switch, or directly inside a function's boundary, break emits nothing.
  if (!Frame || Frame->Kind == TLoopFrame::Boundary) return;
  auto* ToEnd = EmitBranch(Context, TEmit::Jump);
  // The innermost frame may be a switch, so break leaves the switch and not an enclosing loop.
  Context.InnermostLoopFrame()->Breaks.push_back(ToEnd->GetTargetMarker());
}

void TContinueStmtNode::Generate(TCompileContext& Context) {
  // Leaving a switch drops its value from the stack first.
  int Switches = 0;
  TLoopFrame* Loop = nullptr;
  // Two switches nested in a loop give two Pops before the jump back. With no loop before a
  // boundary, continue emits nothing at all.
  for (int I = 0;; ++I) {
    TLoopFrame* Frame = Context.LoopFrameAt(I);
    if (!Frame || Frame->Kind == TLoopFrame::Boundary) return;
    if (Frame->Kind == TLoopFrame::Loop) {
      Loop = Frame;
      break;
    }
    ++Switches;
  }
  for (int I = 0; I < Switches; ++I) Context.EmitAction(TEmit::Pop);
  JumpBack(Context, Loop->ContinueTarget);
}

void TReturnStmtNode::Generate(TCompileContext& Context) {
  // The player keeps one stack across calls: what enclosing switches and
  // for-in loops of this function left on it would reach the caller.
  for (int I = 0;; ++I) {
    TLoopFrame* Frame = Context.LoopFrameAt(I);
    if (!Frame || Frame->Kind == TLoopFrame::Boundary) break;
    if (Frame->Kind == TLoopFrame::Switch)
      Context.EmitAction(TEmit::Pop);
    else if (Frame->Enumerates)
      DropEnumeration(Context);
  }
  if (Value)
    Value->Generate(Context);
  else
    Context.EmitAction(TEmit::PushUndefined);
  Context.EmitAction(TEmit::Return);
}

void TSetTargetNode::Generate(TCompileContext& Context) {
  Target->Generate(Context);
  Context.EmitAction(TEmit::SetTarget2);
  GenerateOptional(Context, Stmt);
  // An empty target string returns later actions to the timeline that ran the script.
  Context.EmitAction(TEmit::PushString, TStringTable::EmptyId);
  Context.EmitAction(TEmit::SetTarget2);
}

void TWithStmtNode::Generate(TCompileContext& Context) {
  Object->Generate(Context);
  auto* With = static_cast<TSWFActionWith*>(Context.EmitAction(TEmit::With));
  GenerateOptional(Context, Stmt);
  Context.PlaceMarker(With->GetBlockEndMarker());
}

void TTryStmtNode::Generate(TCompileContext& Context) {
  auto* Try = static_cast<TSWFActionTry*>(Context.EmitAction(TEmit::Try));
  GenerateOptional(Context, Body);
  Context.PlaceMarker(Try->GetTryEndMarker());
  if (Catch) {
    // The caught value is bound to a variable by name, never to a register.
    Try->CatchBlockFlag = true;
    Try->CatchInRegisterFlag = false;
    Try->CatchName = Context.Strings().GetText(Catch->VarName);
    GenerateOptional(Context, Catch->Body);
    Context.PlaceMarker(Try->GetCatchEndMarker());
  }
  // HasFinally, not Finally, decides the flag, so an empty finally block still produces a finally
  // section.
  if (HasFinally) {
    Try->FinallyBlockFlag = true;
    GenerateOptional(Context, Finally);
    Context.PlaceMarker(Try->GetFinallyEndMarker());
  }
}

void TThrowStmtNode::Generate(TCompileContext& Context) {
  Value->Generate(Context);
  Context.EmitAction(TEmit::Throw);
}

}  // namespace lumivox
