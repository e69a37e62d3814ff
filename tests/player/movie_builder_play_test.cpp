// A movie built object by object with the action emitters, played in the
// shared player: its scripts must run and trace in the order a player runs them.
#include <QStringList>

#include <string>
#include <vector>

#include "movie/flash_action_script.h"
#include "movie/flash_movie.h"
#include "movie/flash_place_object.h"
#include "movie/flash_sprite.h"
#include "player_test_util.h"
#include "swf/actions.h"

namespace lumivox::test {
namespace {

constexpr uint8_t LoadEvent = 7;  // bit of "Load" in the clip-event set

// Pushes one value and appends a trace, which pops and prints it, so each call yields exactly one
// expected trace line.
void Trace(TFlashActionScript& S, const TPushVariant& Value) {
  S.Push({Value});
  S.GetActionList().AddNew<TSWFActionTrace>();  // no emitter of its own
}

// trace(2 + 3); trace("ab" + "cd"); for (i = 0; i < 3; i++) trace(i);
void ArithmeticStringsAndLoop(TFlashActionScript& S) {
  S.Push({int64_t{2}, int64_t{3}});
  S.Add2();
  S.GetActionList().AddNew<TSWFActionTrace>();
  S.Push({std::string("ab"), std::string("cd")});
  S.StringAdd();
  S.GetActionList().AddNew<TSWFActionTrace>();
  S.Push({std::string("i"), int64_t{0}});
  S.SetVariable();
  // The loop's start, placed after i = 0; the body runs before the first test, so it traces 0, 1
  // and 2, and once i reaches 3, Less2 pushes false and the loop falls through.
  TSWFOffsetMarker* Loop = S.PlaceMarker(nullptr, true);
  S.Push({std::string("i")});
  S.GetVariable();
  S.GetActionList().AddNew<TSWFActionTrace>();
  S.Push({std::string("i"), std::string("i")});
  S.GetVariable();
  S.Increment();
  S.SetVariable();
  S.Push({std::string("i")});
  S.GetVariable();
  S.Push({int64_t{3}});
  S.Less2();
  // The conditional branch back to the loop start is taken while i < 3.
  S.If()->TargetMarker.Set(Loop);
}

// function f(a) { return a * 2; } trace(f(21));
// try { throw "boom"; } catch (e) { trace("caught " + e); }
void FunctionAndTry(TFlashActionScript& S) {
  // Parameter 0, a, is kept in register 1, which the body reads with a register push.
  TSWFActionDefineFunction2* F = S.DefineFunction2("f", {"a"}, 2);
  F->SetParamRegister(0, 1);
  S.Push({int64_t{1}}, {pvRegister});
  S.Push({int64_t{2}});
  S.Multiply();
  S.Return();
  // This marker ends the function body, so the following actions run at frame time rather than
  // inside f.
  S.PlaceMarker(F->GetBodyEndMarker());
  // Arguments go first, then the argument count 1, then the name, so f(21) returns 42.
  S.Push({int64_t{21}, int64_t{1}, std::string("f")});
  S.CallFunction();
  S.GetActionList().AddNew<TSWFActionTrace>();

  TSWFActionTry* T = S.Try();
  T->CatchBlockFlag = true;
  T->CatchName = "e";
  S.Push({std::string("boom")});
  S.Throw();
  // The jump lets the try block's normal exit pass over the catch block; once "boom" is thrown, it
  // is never reached.
  TSWFActionJump* Skip = S.Jump();
  S.PlaceMarker(T->GetTryEndMarker());
  S.Push({std::string("caught "), std::string("e")});
  S.GetVariable();
  S.Add2();
  S.GetActionList().AddNew<TSWFActionTrace>();
  // Both the catch end and the jump target sit after the catch block, the point where the two
  // paths meet.
  S.PlaceMarker(T->GetCatchEndMarker());
  S.PlaceMarker(Skip->GetTargetMarker());
}

std::vector<uint8_t> BuildScriptedMovie() {
  TFlashMovie Movie(0, 0, 200, 150, 12.0f, true);
  Movie.SetVersion(8);

  TFlashSprite* Clip = Movie.AddSprite();
  Trace(Clip->InitScript(), std::string("init"));
  Clip->ShowFrame();
  TFlashPlaceObject* Place = Movie.PlaceObject(Clip, 1);
  TFlashActionScript OnLoad(&Movie, Place->FindClipEvent(LoadEvent, true));
  Trace(OnLoad, std::string("load"));

  TFlashActionScript& First = Movie.FrameScript();
  ArithmeticStringsAndLoop(First);
  FunctionAndTry(First);
  // Jumps past the second frame, so "skipped" must never appear in the traces.
  First.GoToLabel("end");
  First.Stop();
  Movie.ShowFrame();

  Trace(Movie.FrameScript(), std::string("skipped"));
  Movie.ShowFrame();

  // The label goes on the frame that the next ShowFrame closes, the third one.
  Movie.FrameLabel = "end";
  Trace(Movie.FrameScript(), std::string("end"));
  Movie.FrameScript().Stop();
  Movie.ShowFrame();

  Movie.BuildBodyStream();
  TMemoryStream Out;
  Movie.SaveToStream(Out);
  return std::vector<uint8_t>(Out.Memory(), Out.Memory() + Out.GetSize());
}

class BuiltMoviePlayTest : public PlayerTest {};

TEST_F(BuiltMoviePlayTest, EmittedScriptsTraceInPlayOrder) {
  const TRun Run = PlayBytes(BuildScriptedMovie(), 5);
  // The clip's init script traces before its load event, and both trace before the first frame's
  // script.
  EXPECT_EQ(Run.Traces, (QStringList{"init", "load", "5", "abcd", "0", "1", "2", "42", "caught boom", "end"}));
  EXPECT_EQ(Run.LastFrame, 2);
}

}  // namespace
}  // namespace lumivox::test
