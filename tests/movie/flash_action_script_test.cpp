// The action-list builder: emitters, Push merging, markers, and the compile
// entry with and without a registered compiler.
#include <gtest/gtest.h>

#include <functional>

#include "movie/flash_movie.h"
#include "movie_test_util.h"
#include "swf/action_tags.h"
#include "swf/errors.h"
#include "tests/thrown_message.h"

namespace lumivox::test {
namespace {

// FlushBits(true) pads any partial byte, so the returned bytes end on a byte boundary.
TBytes ListBytes(TSWFActionList& List) {
  TMemoryStream M;
  TBitsEngine BE(M);
  WriteActionList(BE, List, false);
  BE.FlushBits(true);
  return M.TakeBytes();
}

std::string LogText(TFlashMovie& M) {
  TMemoryStream& L = M.CompileLog();
  // The compile log is raw bytes, read here in full as one string.
  return std::string(reinterpret_cast<const char*>(L.Memory()), static_cast<size_t>(L.GetSize()));
}

TEST(FlashActionScript, EmittersWithoutArgumentsAppendTheirAction) {
  using TEmit = void (TFlashActionScript::*)();
  struct TCase {
    TEmit Emit;
    uint8_t Code;
  };
  const TCase Cases[] = {
      {&TFlashActionScript::Add, 0x0A},          {&TFlashActionScript::Add2, 0x47},
      {&TFlashActionScript::And, 0x10},          {&TFlashActionScript::AsciiToChar, 0x33},
      {&TFlashActionScript::BitAnd, 0x60},       {&TFlashActionScript::BitLShift, 0x63},
      {&TFlashActionScript::BitOr, 0x61},        {&TFlashActionScript::BitRShift, 0x64},
      {&TFlashActionScript::BitURShift, 0x65},   {&TFlashActionScript::BitXor, 0x62},
      {&TFlashActionScript::Call, 0x9E},         {&TFlashActionScript::CallFunction, 0x3D},
      {&TFlashActionScript::CallMethod, 0x52},   {&TFlashActionScript::CastOp, 0x2B},
      {&TFlashActionScript::CharToAscii, 0x32},  {&TFlashActionScript::CloneSprite, 0x24},
      {&TFlashActionScript::Decrement, 0x51},    {&TFlashActionScript::DefineLocal, 0x3C},
      {&TFlashActionScript::DefineLocal2, 0x41}, {&TFlashActionScript::Delete, 0x3A},
      {&TFlashActionScript::Delete2, 0x3B},      {&TFlashActionScript::Divide, 0x0D},
      {&TFlashActionScript::EndDrag, 0x28},      {&TFlashActionScript::Enumerate2, 0x55},
      {&TFlashActionScript::Equals, 0x0E},       {&TFlashActionScript::Equals2, 0x49},
      {&TFlashActionScript::Extends, 0x69},      {&TFlashActionScript::GetMember, 0x4E},
      {&TFlashActionScript::GetProperty, 0x22},  {&TFlashActionScript::GetTime, 0x34},
      {&TFlashActionScript::GetVariable, 0x1C},  {&TFlashActionScript::Greater, 0x67},
      {&TFlashActionScript::ImplementsOp, 0x2C}, {&TFlashActionScript::Increment, 0x50},
      {&TFlashActionScript::InitArray, 0x42},    {&TFlashActionScript::InitObject, 0x43},
      {&TFlashActionScript::InstanceOf, 0x54},   {&TFlashActionScript::Less, 0x0F},
      {&TFlashActionScript::Less2, 0x48},        {&TFlashActionScript::MBAsciiToChar, 0x37},
      {&TFlashActionScript::MBCharToAscii, 0x36}, {&TFlashActionScript::MBStringLength, 0x31},
      {&TFlashActionScript::Modulo, 0x3F},       {&TFlashActionScript::Multiply, 0x0C},
      {&TFlashActionScript::NewMethod, 0x53},    {&TFlashActionScript::NewObject, 0x40},
      {&TFlashActionScript::NextFrame, 0x04},    {&TFlashActionScript::Not, 0x12},
      {&TFlashActionScript::Or, 0x11},           {&TFlashActionScript::Play, 0x06},
      {&TFlashActionScript::Pop, 0x17},          {&TFlashActionScript::PreviousFrame, 0x05},
      {&TFlashActionScript::PushDuplicate, 0x4C}, {&TFlashActionScript::RandomNumber, 0x30},
      {&TFlashActionScript::RemoveSprite, 0x25}, {&TFlashActionScript::Return, 0x3E},
      {&TFlashActionScript::SetMember, 0x4F},    {&TFlashActionScript::SetProperty, 0x23},
      {&TFlashActionScript::SetTarget2, 0x20},   {&TFlashActionScript::SetVariable, 0x1D},
      {&TFlashActionScript::StackSwap, 0x4D},    {&TFlashActionScript::StartDrag, 0x27},
      {&TFlashActionScript::Stop, 0x07},         {&TFlashActionScript::StopSounds, 0x09},
      {&TFlashActionScript::StrictEquals, 0x66}, {&TFlashActionScript::StringAdd, 0x21},
      {&TFlashActionScript::StringEquals, 0x13}, {&TFlashActionScript::StringExtract, 0x15},
      {&TFlashActionScript::StringLength, 0x14}, {&TFlashActionScript::StringLess, 0x29},
      {&TFlashActionScript::Subtract, 0x0B},     {&TFlashActionScript::Throw, 0x2A},
      {&TFlashActionScript::ToInteger, 0x18},    {&TFlashActionScript::ToNumber, 0x4A},
      {&TFlashActionScript::ToString, 0x4B},     {&TFlashActionScript::TypeOf, 0x44},
  };
  // A builder without a movie is enough for emitters that only append to the list.
  TFlashActionScript S(nullptr);
  for (const auto& C : Cases) (S.*C.Emit)();
  ASSERT_EQ(S.GetActionList().Count(), std::size(Cases));
  for (size_t I = 0; I < std::size(Cases); ++I) EXPECT_EQ(S.GetAction(I)->ActionCode, Cases[I].Code) << I;
}

TEST(FlashActionScript, EmittersWithArguments) {
  TFlashActionScript S(nullptr);
  S.GotoFrame(4);
  S.GotoFrame2(true, 0);
  S.GotoFrame2(false, 3);
  S.GoToLabel("L");
  S.GetURL("u", "_blank");
  S.FSCommand("quit", "");
  S.GetURL2(true, false, 2);
  S.StoreRegister(1);
  S.WaitForFrame(7, 2);
  S.ConstantPool({"a", "b"});
  S.ByteCode(std::string("\x07", 1));
  // In order: GotoFrame 0x81 with frame 4; GotoFrame2 0x9F with the play flag; GotoFrame2 with the
  // bias flag and bias 3; GoToLabel; GetURL with url and target; FSCommand as a GetURL to
  // "FSCommand:quit" with an empty target; GetURL2 flags 0x42; StoreRegister; WaitForFrame 7
  // skipping 2; ConstantPool of two strings; and the raw byte 0x07, copied without a header.
  EXPECT_EQ(ListBytes(S.GetActionList()),
            (TBytes{0x81, 2, 0, 4, 0, 0x9F, 1, 0, 0x01, 0x9F, 3, 0, 0x02, 3, 0, 0x8C, 2, 0, 'L', 0,
                    0x83, 9, 0, 'u', 0, '_', 'b', 'l', 'a', 'n', 'k', 0,
                    0x83, 16, 0, 'F', 'S', 'C', 'o', 'm', 'm', 'a', 'n', 'd', ':', 'q', 'u', 'i', 't', 0, 0,
                    0x9A, 1, 0, 0x42, 0x87, 1, 0, 1, 0x8A, 3, 0, 7, 0, 2, 0x88, 6, 0, 2, 0, 'a', 0, 'b', 0, 0x07}));
  try {
    // Method 3 is rejected when the action is emitted, not later when it is written.
    S.GetURL2(false, false, 3);
    FAIL() << "no error";
  } catch (const ELumivoxError& E) {
    EXPECT_STREQ(E.what(), "GetURL2: send-vars method 3 is not one of 0 (none), 1 (GET), 2 (POST)");
  }
}

TEST(FlashActionScript, PushGathersValuesUntilAnotherActionOrMarker) {
  struct TCase {
    const char* Name;
    std::function<void(TFlashActionScript&)> Build;
    std::vector<size_t> PushSizes;  // value counts of the Push actions in order
  };
  const TCase Cases[] = {
      {"two then one", [](TFlashActionScript& S) { S.Push({int64_t{1}, int64_t{2}}); S.Push({std::string("x")}); }, {3}},
      {"a marker between",
       [](TFlashActionScript& S) {
         S.Push({int64_t{1}});
         S.PlaceMarker();
         S.Push({int64_t{2}});
       },
       {1, 1}},
      {"another action between",
       [](TFlashActionScript& S) {
         S.Push({int64_t{1}});
         S.Add();
         S.Push({int64_t{2}});
       },
       {1, 1}},
      {"constants join a Push", [](TFlashActionScript& S) { S.Push({true}); S.PushConstants({5, 300}); }, {3}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TFlashActionScript S(nullptr);
    C.Build(S);
    std::vector<size_t> Sizes;
    for (const auto& A : S.GetActionList().Items) {
      if (auto* P = dynamic_cast<TSWFActionPush*>(A.get())) Sizes.push_back(P->GetValueCount());
    }
    EXPECT_EQ(Sizes, C.PushSizes);
  }
}

TEST(FlashActionScript, PushTypes) {
  TFlashActionScript S(nullptr);
  // 10 keeps the derived type; another code replaces it; missing entries keep it.
  TSWFActionPush* P = S.Push({int64_t{3}, int64_t{4}, std::string("s"), 2.5}, {10, pvRegister});
  // 5 fits an 8-bit constant index, and 300 needs the 16-bit form.
  S.PushConstants({5, 300});
  ASSERT_EQ(P->GetValueCount(), 6u);
  const uint8_t Types[] = {pvInteger, pvRegister, pvString, pvDouble, pvConstant8, pvConstant16};
  for (size_t I = 0; I < 6; ++I) EXPECT_EQ(P->GetValueInfo(I).ValueType, Types[I]) << I;
  // A later single constant still joins P, at value index 6.
  S.PushConstant(7);
  EXPECT_EQ(P->GetValueInfo(6).ValueType, pvConstant8);
}

// Merging into one Push stops where the record would outgrow its 16-bit length.
TEST(FlashActionScript, PushStartsAnotherRecordBeforeItOutgrowsTheLength) {
  TFlashActionScript S(nullptr);
  const std::string Big(40000, 'a');
  S.Push({Big});
  // Each 40000-character string costs 1 type byte + 40000 + a terminator = 40002 bytes. Two would
  // exceed 65535, so a second record starts, and "tail" joins that second one.
  S.Push({Big});
  S.Push({std::string("tail")});
  ASSERT_EQ(S.GetActionList().Count(), 2u);
  TBytes Bytes = ListBytes(S.GetActionList());
  // Two 3-byte action headers, two 40002-byte strings, and 6 bytes for "tail": 1 type byte + 4
  // characters + a terminator.
  EXPECT_EQ(Bytes.size(), 3u + 40002 + 3 + 40002 + 6);
  // Constants count too: 0xFFFF bytes fill one record exactly.
  TFlashActionScript C(nullptr);
  C.Push({std::string(65533 - 3, 'b')});  // 65532 bytes
  C.PushConstants({300});                 // +3 = 65535
  // Another 8-bit constant would take 2 more bytes past 0xFFFF, so it opens a second record.
  C.PushConstants({1});
  EXPECT_EQ(C.GetActionList().Count(), 2u);
}

TEST(FlashActionScript, MarkersAndBranchesThroughTheIndependentDecoder) {
  auto M = std::make_unique<TFlashMovie>(0, 0, 2000, 2000, 12.0f);
  M->SetVersion(8);
  TFlashActionScript& S = M->FrameScript();
  // i = 0; do { i = i + 1; } while (i < 3); function f(a) { return a * 2 } f(i);
  S.Push({std::string("i"), int64_t{0}});
  S.SetVariable();
  // Loop is placed before the next action, so the decoder reports the If as jumping to action 2,
  // the Push that starts the loop body.
  TSWFOffsetMarker* Loop = S.PlaceMarker();
  S.Push({std::string("i"), std::string("i")});
  S.GetVariable();
  S.Push({int64_t{1}});
  S.Add2();
  S.SetVariable();
  S.Push({std::string("i")});
  S.GetVariable();
  S.Push({int64_t{3}});
  S.Less2();
  S.If()->TargetMarker.Set(Loop);
  TSWFActionDefineFunction2* F = S.DefineFunction2("f", {"a"}, 2);
  F->SetParamRegister(0, 1);
  // Register 1 is where SetParamRegister put parameter a, so the function body reads a from it.
  S.Push({int64_t{1}}, {pvRegister});
  S.Push({int64_t{2}});
  S.Multiply();
  S.Return();
  // The body's end marker is placed after Return, so the decoder shows the function ending at
  // action 16, the Try.
  S.PlaceMarker(F->GetBodyEndMarker());
  TSWFActionTry* T = S.Try();
  T->CatchBlockFlag = true;
  T->CatchName = "e";
  S.Push({std::string("i")});
  S.GetVariable();
  S.Push({int64_t{1}, std::string("f")});
  S.CallFunction();
  S.Pop();
  TSWFActionJump* Skip = S.Jump();
  S.PlaceMarker(T->GetTryEndMarker());
  S.Push({std::string("failed")});
  // Trace has no emitter, so it is appended to the list directly and still counts between the
  // markers.
  S.GetActionList().AddNew<TSWFActionTrace>();  // no emitter of its own
  S.PlaceMarker(T->GetCatchEndMarker());
  // Two markers placed at one point both resolve to the same action, Stop at index 25.
  S.PlaceMarker(Skip->GetTargetMarker());
  S.Stop();
  M->ShowFrame();
  auto Report = CheckSWF(BuildMovie(*M));
  ASSERT_EQ(ErrorLines(Report), std::vector<std::string>{});
  EXPECT_EQ(LinesStartingWith(Report, "actions "),
            (std::vector<std::string>{
                "actions /0: Push(string:\"i\",sint32:0) SetVariable Push(string:\"i\",string:\"i\") GetVariable "
                "Push(sint32:1) Add2 SetVariable Push(string:\"i\") GetVariable Push(sint32:3) Less2 If(->2) "
                "DefineFunction2(\"f\",a,end->16,regs=2) Push(register:1,sint32:2) Multiply Return "
                "Try(try->23,catch->25) Push(string:\"i\") GetVariable Push(sint32:1,string:\"f\") CallFunction Pop "
                "Jump(->25) Push(string:\"failed\") Trace Stop"}));
}

TEST(FlashActionScript, MarkerNeverPlacedRaisesWhenWritten) {
  TFlashMovie M(0, 0, 2000, 2000, 12.0f);
  // The If's target marker is never set, and writing the list must report that with the action's
  // index.
  M.FrameScript().If();
  M.FrameScript().Stop();
  M.ShowFrame();
  try {
    M.BuildBodyStream();
    FAIL() << "no error";
  } catch (const ELumivoxError& E) {
    EXPECT_STREQ(E.what(), "The If at index 0 leads to a marker that is not placed in its action list");
  }
}

TEST(FlashActionScript, EmptyBuilderIsAnEmptyDoAction) {
  TFlashActionScript S(nullptr);
  EXPECT_EQ(S.MinVersion(), 1);
  TMemoryStream M;
  TBitsEngine BE(M);
  S.WriteToStream(BE);
  // Tag code 12 in the short header with length 1 is 0x0301, little-endian; the one body byte is
  // the end action.
  EXPECT_EQ(M.TakeBytes(), (TBytes{0x01, 0x03, 0x00}));  // DoAction, 1 byte: the end byte
  S.Try();
  // A Try requires version 7, so the builder's minimum version rises from 1.
  EXPECT_EQ(S.MinVersion(), 7);
}

TEST(FlashActionScript, AssignAppendsCopiesAndAnOwnListOrAGivenOne) {
  TFlashActionScript Source(nullptr);
  TSWFOffsetMarker* Back = Source.PlaceMarker();
  Source.Play();
  // A backward jump to before Play: the Jump's 5 bytes plus Play's 1 give an offset of -6, 0xFFFA.
  Source.Jump()->TargetMarker.Set(Back);
  TSWFActionList Given;
  TFlashActionScript Target(nullptr, &Given);
  // Given an outside list, the builder writes into it and does not own it.
  EXPECT_FALSE(Target.OwnsList());
  Target.Stop();
  Target.Assign(Source);
  // The target keeps its own Stop and appends a copy of the source's actions; the jump offset
  // still resolves to -6 in the copy.
  EXPECT_EQ(ListBytes(Given), (TBytes{0x07, 0x06, 0x99, 2, 0, 0xFA, 0xFF}));
  // The source list is left as it was.
  EXPECT_EQ(ListBytes(Source.GetActionList()), (TBytes{0x06, 0x99, 2, 0, 0xFA, 0xFF}));
}

// ---------------------------------------------------------------------------
// Compiling

// A stand-in compiler: "ok" emits Stop, anything else fails like a parse error.
class TFakeContext : public TBaseCompileContext {
public:
  using TBaseCompileContext::TBaseCompileContext;
  std::vector<std::string> Includes;
  void AddClassPath(const std::string&) override {}
  void AddIncludePath(const std::string& Path) override { Includes.push_back(Path); }
  void CompileScript(TStream& Source, TFlashActionScript& Script) override {
    std::string Text = Read(Source);
    // Play is emitted before the text is checked, so a failed compile leaves it in the list.
    Script.Play();
    // A runtime_error is not an ELumivoxError, and it lets the test check that other exceptions
    // pass through CompileString.
    if (Text == "boom") throw std::runtime_error("not a compile error");
    if (Text != "ok") throw ELumivoxError("line: 1 pos: 1 syntax error");
    Script.Stop();
  }
  void CompileButtonScript(TStream&, TFlashButton&) override {}
  void CompileClipEventScript(TStream& Source, TFlashPlaceObject& Place) override {
    if (Read(Source) != "ok") throw ELumivoxError("in line 2 bad event");
    Place.AddClipEvent(ceLoad)->AddNew<TSWFActionStop>();
  }

private:
  // Reads from the stream's current position to its end.
  static std::string Read(TStream& S) {
    std::string T(static_cast<size_t>(S.GetSize() - S.GetPosition()), '\0');
    S.Read(T.data(), T.size());
    return T;
  }
};

class TRegisteredFake {
public:
  TRegisteredFake() {
    // Registration returns the factory it replaces, which the destructor puts back, so tests that
    // expect no compiler are not affected by this one.
    Previous = RegisterCompileContextFactory(
        [](TFlashMovie& M) -> std::unique_ptr<TBaseCompileContext> { return std::make_unique<TFakeContext>(M); });
  }
  ~TRegisteredFake() { RegisterCompileContextFactory(std::move(Previous)); }

private:
  TCompileContextFactory Previous;
};

TEST(FlashActionScript, CompileWithoutACompilerAnswersFalseAndSaysSo) {
  TFlashMovie M(0, 0, 2000, 2000, 12.0f);
  // Asserted because the rest of this test depends on no factory being registered.
  ASSERT_FALSE(CompilerAvailable());
  EXPECT_FALSE(M.FrameScript().CompileString("stop();"));
  EXPECT_EQ(LogText(M), "The ActionScript compiler is not available");
  EXPECT_EQ(M.CompileContext(), nullptr);
}

TEST(FlashActionScript, CompileThroughTheRegisteredContext) {
  TRegisteredFake Fake;
  TFlashMovie M(0, 0, 2000, 2000, 12.0f);
  M.XMLSettings.BaseFolder = "base/";
  TFlashActionScript& S = M.FrameScript();
  EXPECT_TRUE(S.CompileString("ok"));
  EXPECT_EQ(LogText(M), "");
  auto* Context = dynamic_cast<TFakeContext*>(M.CompileContext());
  ASSERT_NE(Context, nullptr);
  // The movie's base folder is handed to the context as an include path.
  EXPECT_EQ(Context->Includes, (std::vector<std::string>{"base/"}));
  // A compile error: false, the message in the log, the actions so far kept.
  EXPECT_FALSE(S.CompileString("bad"));
  EXPECT_FALSE(S.CompileString("bad"));
  // Each failure appends its message to the log with no separator.
  EXPECT_EQ(LogText(M), "line: 1 pos: 1 syntax errorline: 1 pos: 1 syntax error");
  // "ok" gave Play and Stop, and each "bad" left the Play it emitted before failing.
  EXPECT_EQ(ListBytes(S.GetActionList()), (TBytes{0x06, 0x07, 0x06, 0x06}));
  // Other errors pass through.
  EXPECT_THROW(S.CompileString("boom"), std::runtime_error);
  EXPECT_TRUE(test::MessageHas(test::ThrownMessage<ELumivoxError>([&] { S.CompileFile("/nonexistent/file.as"); }), "Cannot open file \"/nonexistent/file.as\""));
}

TEST(FlashActionScript, ClipEventsCompileIntoThePlacement) {
  TRegisteredFake Fake;
  TFlashMovie M(0, 0, 2000, 2000, 12.0f);
  TFlashPlaceObject* P = M.PlaceObject(M.AddSprite(), 1);
  EXPECT_FALSE(P->CompileEventString("bad"));
  // A failed event compile must not set the clip-actions flag on the placement.
  EXPECT_FALSE(P->PlaceTag->PlaceFlagHasClipActions);
  EXPECT_EQ(LogText(M), "in line 2 bad event");
  EXPECT_TRUE(P->CompileEventString("ok"));
  EXPECT_TRUE(P->PlaceTag->PlaceFlagHasClipActions);
  ASSERT_NE(P->FindClipEvent(7, false), nullptr);
}

}  // namespace
}  // namespace lumivox::test
