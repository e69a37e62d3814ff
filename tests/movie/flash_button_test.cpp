/*
 * Tests how a button's advance flag chooses between the DefineButton and DefineButton2 tags, and
 * how condition actions are found or created by transition number. They also cover how transition
 * sounds are written and how event scripts compile into condition actions. Most tests build a
 * small movie, place the button on frame 1, run test::CheckSWF over the built bytes and compare
 * the parsed tag lines. Compiler tests swap a fake compile context in through TRegisteredFake,
 * whose destructor restores the previous factory.
 */
#include "movie/flash_button.h"

#include <gtest/gtest.h>

#include "movie/flash_movie.h"
#include "movie_test_util.h"
#include "swf/actions.h"
#include "swf/errors.h"

namespace lumivox {
namespace {

using test::TBytes;

// Keeps only the "tag /" lines of a CheckSWF report, dropping everything up to and including the
// first space at or after index 5, so the path after the prefix goes and the tag description
// stays.
std::vector<std::string> Tags(const std::vector<std::string>& Report) {
  std::vector<std::string> Out;
  for (const auto& L : Report) {
    if (L.rfind("tag /", 0) != 0) continue;
    // With no such space, find gives npos and npos + 1 wraps to 0, so the whole line is kept.
    const auto Type = L.find(' ', 5);
    Out.push_back(L.substr(Type + 1));
  }
  return Out;
}

std::string LogText(TFlashMovie& M) {
  // The log accumulates: each failed compile appends its message with no separator, as the last
  // test's expected text shows.
  TMemoryStream& Log = M.CompileLog();
  return std::string(reinterpret_cast<const char*>(Log.Memory()), static_cast<size_t>(Log.GetSize()));
}

// The tag code of the first tag a button writes.
uint16_t WrittenTagId(TFlashButton& B) {
  TMemoryStream S;
  TBitsEngine BE(S);
  B.WriteToStream(BE);
  BE.FlushBits(true);
  TBytes Bytes = S.TakeBytes();
  // An SWF record header is a little-endian 16-bit word whose upper 10 bits are the tag code; for
  // DefineButton2 the word is 34 << 6 = 2176 plus the short length, and shifting right by 6 leaves
  // 34.
  return static_cast<uint16_t>((Bytes.at(0) | (Bytes.at(1) << 8)) >> 6);
}

TEST(FlashButton, AdvanceChoosesTheTagAndVersion) {
  struct TCase {
    bool Advance;
    int Version;
    uint16_t TagId;
    const char* Written;
  };
  // swf-parser reads a DefineButton's action list as one condition-less record.
  for (const TCase& C : {TCase{false, 1, 7, "DefineButton id=2 menu=false records=1@1:Up+Over+Down+HitTest conds=1"},
                         TCase{true, 3, 34, "DefineButton id=2 menu=true records=1@1:Up+Over+Down+HitTest conds=0"}}) {
    SCOPED_TRACE(C.Advance);
    TFlashMovie M(0, 0, 100, 100, 12.0f, true);
    M.SetVersion(6);
    TFlashSprite* Face = M.AddSprite();
    // The first argument is true in both cases, yet only the advancing button's tag reports
    // menu=true.
    TFlashButton* B = M.AddButton(true, C.Advance);
    EXPECT_EQ(M.ButtonList().Get(0), B);
    B->AddRecord(Face, bsUp | bsOver | bsDown | bsHitTest, 1);
    M.PlaceObject(B, 1);
    M.ShowFrame();
    // The advancing button writes tag 34 and needs version 3; the plain one writes tag 7 and needs
    // only version 1.
    EXPECT_EQ(B->MinVersion(), C.Version);
    EXPECT_EQ(WrittenTagId(*B), C.TagId);
    auto Report = test::CheckSWF(test::BuildMovie(M));
    EXPECT_EQ(test::ErrorLines(Report), std::vector<std::string>{});
    auto T = Tags(Report);
    EXPECT_NE(std::find(T.begin(), T.end(), C.Written), T.end()) << ::testing::PrintToString(T);
    // No transition sound: no DefineButtonSound.
    EXPECT_EQ(std::count_if(T.begin(), T.end(), [](auto& L) { return L.rfind("DefineButtonSound", 0) == 0; }), 0);
  }
}

TEST(FlashButton, CondActionsKeepOnlyTransitions) {
  TFlashMovie M(0, 0, 100, 100, 12.0f);
  TFlashButton* B = M.AddButton(false, true);
  // Bits above the condition flags are dropped, so 1 | (1 << 12) is stored as 1. Transition 0 maps
  // to that flag, and with create false the missing transition 2 gives nullptr.
  TSWFButtonCondAction* First = B->AddCondAction(1 | (1 << 12));
  EXPECT_EQ(First->CondFlags, 1);
  EXPECT_EQ(B->FindCondAction(0, false), First);
  EXPECT_EQ(B->FindCondAction(2, false), nullptr);
  // Numbers above 8 are no transition: nothing is found or added, however often asked.
  for (uint8_t Event : {9, 12, 15, 16, 200}) {
    EXPECT_EQ(B->FindCondAction(Event, true), nullptr);
    EXPECT_EQ(B->FindCondAction(Event, true), nullptr);
  }
  // Actions belong to the DefineButton2 tag, which only an advancing button has.
  auto& Conds = static_cast<TSWFDefineButton2&>(*B->ButtonTag).Actions;
  EXPECT_EQ(Conds.size(), 1u);
  TSWFButtonCondAction* Press = B->FindCondAction(2, true);
  EXPECT_EQ(Press->CondFlags, bcOverUpToOverDown);
  // Asking again for an existing transition returns the same entry, so the list grows from 1 to 2
  // only once.
  EXPECT_EQ(B->FindCondAction(2, true), Press);
  EXPECT_EQ(Conds.size(), 2u);
  // Version: at least what the actions need.
  EXPECT_EQ(B->MinVersion(), 3);
  Press->AddNew<TSWFActionStrictEquals>();
  // StrictEquals is an SWF 6 action, so it raises the button's minimum above its own 3.
  EXPECT_EQ(B->MinVersion(), 6);
}

TEST(FlashButton, PlainButtonHasNoCondActions) {
  TFlashMovie M(0, 0, 100, 100, 12.0f);
  TFlashButton* B = M.AddButton(false, false);
  EXPECT_EQ(B->FindCondAction(0, false), nullptr);
  try {
    // Asking to create on a non-advancing button throws, naming the button by its character id, 1
    // here.
    B->FindCondAction(0, true);
    FAIL() << "no error";
  } catch (const ELumivoxError& E) {
    EXPECT_STREQ(E.what(), "Button 1 has no condition actions: it does not advance");
  }
}

TEST(FlashButton, TransitionSoundsFollowTheButton) {
  TFlashMovie M(0, 0, 100, 100, 12.0f, true);
  M.SetVersion(6);
  auto Sound = std::make_unique<TSWFDefineSound>();
  // Ids are handed out in order: sound 1, sprite 2, button 3, hence sound id 1 below and the
  // "DefineButton id=3" search.
  Sound->SoundId = M.NextCharacterId++;
  Sound->SoundFormat = 3;
  Sound->SoundRate = 1;
  Sound->SoundSize = true;
  Sound->SoundSampleCount = 4;
  Sound->Data = TBytes(8, 0);
  M.Add(std::move(Sound));
  TFlashSprite* Face = M.AddSprite();
  TFlashButton* B = M.AddButton();
  B->AddRecord(Face, bsUp, 1);
  B->SoundIdleToOverUp().SoundId = 1;
  B->SoundOverUpToOverDown().SoundId = 1;
  M.PlaceObject(B, 1);
  M.ShowFrame();
  auto Report = test::CheckSWF(test::BuildMovie(M));
  EXPECT_EQ(test::ErrorLines(Report), std::vector<std::string>{});
  auto T = Tags(Report);
  auto Button = std::find_if(T.begin(), T.end(), [](auto& L) { return L.rfind("DefineButton id=3", 0) == 0; });
  ASSERT_NE(Button, T.end()) << ::testing::PrintToString(T);
  ASSERT_NE(Button + 1, T.end());
  // The DefineButtonSound must follow its DefineButton directly, listing just the two transitions
  // that were set.
  EXPECT_EQ(*(Button + 1), "DefineButtonSound button=3 idleToOverUp=1 overUpToOverDown=1");
}

class TFakeContext : public TBaseCompileContext {
public:
  using TBaseCompileContext::TBaseCompileContext;
  void AddClassPath(const std::string&) override {}
  void AddIncludePath(const std::string&) override {}
  void CompileScript(TStream&, TFlashActionScript&) override {}
  void CompileClipEventScript(TStream&, TFlashPlaceObject&) override {}
  // "on (press) stop" in a form the fake understands.
  void CompileButtonScript(TStream& Source, TFlashButton& Button) override {
    // Reads from the current position to the end; any text but "press:stop" throws the message the
    // test later finds in the log.
    std::string Text(static_cast<size_t>(Source.GetSize() - Source.GetPosition()), '\0');
    Source.Read(Text.data(), Text.size());
    if (Text != "press:stop") throw ELumivoxError("line: 1 pos: 1 syntax error");
    // Stop goes into the press transition (2), and the action list is set back to nullptr once it
    // is added.
    Button.Script().SetActionList(Button.FindCondAction(2, true));
    Button.Script().Stop();
    Button.Script().SetActionList(nullptr);
  }
};

class TRegisteredFake {
public:
  TRegisteredFake() {
    Previous = RegisterCompileContextFactory(
        [](TFlashMovie& M) -> std::unique_ptr<TBaseCompileContext> { return std::make_unique<TFakeContext>(M); });
  }
  // Restores the earlier factory, so the no-compiler test still finds CompilerAvailable() false.
  ~TRegisteredFake() { RegisterCompileContextFactory(std::move(Previous)); }

private:
  TCompileContextFactory Previous;
};

TEST(FlashButton, CompileWithoutACompilerAnswersFalse) {
  TFlashMovie M(0, 0, 100, 100, 12.0f);
  ASSERT_FALSE(CompilerAvailable());
  EXPECT_FALSE(M.AddButton()->CompileEventsString("on (press) { stop(); }"));
  EXPECT_EQ(LogText(M), CompilerNotAvailableMessage);
}

TEST(FlashButton, CompiledEventsBecomeCondActions) {
  TRegisteredFake Fake;
  TFlashMovie M(0, 0, 100, 100, 12.0f, true);
  M.SetVersion(6);
  TFlashSprite* Face = M.AddSprite();
  TFlashButton* B = M.AddButton();
  B->AddRecord(Face, bsUp | bsHitTest, 1);
  // A failed compile returns false and writes the thrown message into the compile log.
  EXPECT_FALSE(B->CompileEventsString("nonsense"));
  EXPECT_EQ(LogText(M), "line: 1 pos: 1 syntax error");
  EXPECT_TRUE(B->CompileEventsString("press:stop"));
  M.PlaceObject(B, 1);
  M.ShowFrame();
  auto Report = test::CheckSWF(test::BuildMovie(M));
  EXPECT_EQ(test::ErrorLines(Report), std::vector<std::string>{});
  EXPECT_EQ(test::LinesStartingWith(Report, "cond "), std::vector<std::string>{"cond /1/0 overUpToOverDown"});
  EXPECT_EQ(test::LinesStartingWith(Report, "actions /1/cond0"), std::vector<std::string>{"actions /1/cond0: Stop"});

  // A button without condition actions: the compile fails and says why.
  TFlashButton* Plain = M.AddButton(false, false);
  EXPECT_FALSE(Plain->CompileEventsString("press:stop"));
  // The fake's FindCondAction(2, true) throws for this non-advancing button, id 3 after sprite 1
  // and button 2; the message is appended after the earlier syntax error.
  EXPECT_EQ(LogText(M), "line: 1 pos: 1 syntax errorButton 3 has no condition actions: it does not advance");
}

}  // namespace
}  // namespace lumivox
