// Action lists: branch markers on reading, offsets on writing, copies, the
// XML form, and DoAction / DoInitAction.
#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

#include "swf/action_list.h"
#include "swf/action_tags.h"
#include "swf/errors.h"
#include "tag_test_util.h"
#include "tests/thrown_message.h"

namespace lumivox::test {
namespace {

// Action codes below 0x80 are one-byte records with no length word, so each of these stands for a
// whole action in the byte tables below.
constexpr uint8_t Stop = 0x07, Play = 0x06, Pop = 0x17;

// The list as names, markers with their labels: "Jump Stop Offset(label 1)".
std::string Describe(const TSWFActionList& List) {
  // Joins the element names with single spaces and adds each marker's label in parentheses, so one
  // string checks both the order of the actions and where each marker was placed.
  std::string S;
  for (const auto& A : List.Items) {
    if (!S.empty()) S += ' ';
    S += A->XMLElementName();
    if (auto* M = dynamic_cast<const TSWFOffsetMarker*>(A.get())) S += "(" + M->Label + ")";
  }
  return S;
}

TSWFActionList& ReadXMLList(const char* Text, TSWFActionList& List) {
  pugi::xml_document Doc;
  // A malformed test string fails the test here but still reaches the reader with an empty
  // document.
  EXPECT_TRUE(Doc.load_string(Text));
  TXMLReadWriteSettings Settings;
  // Returns the list it was given so a caller can build and use it in one expression.
  ReadActionListFromXML(Doc.document_element(), List, Settings);
  return List;
}

// A built list with every kind of branch: a loop back to its start, an If
// forward, a function of each kind, a With block and a Try with catch and finally.
void BuildAllBranches(TSWFActionList& L) {
  // The loop marker is made up front with JumpBack set, because the Jump at the very end refers
  // back to it.
  TSWFOffsetMarker* Loop = L.AddNewMarker(true, "loop");
  L.AddNew<TSWFActionPlay>();
  auto* If = L.AddNew<TSWFActionIf>();
  L.AddNew<TSWFActionStop>();
  // Placing the If's marker after the Stop makes its offset 1, the size of that one-byte Stop.
  L.AddMarker(If->GetTargetMarker())->JumpBack = false;
  auto* F = L.AddNew<TSWFActionDefineFunction>();
  F->FunctionName = "f";
  F->Params = {"a", "b"};
  L.AddNew<TSWFActionPop>();
  // The body covers only the one-byte Pop, so the function's code size is written as 1, 0.
  L.AddMarker(F->GetBodyEndMarker());
  auto* F2 = L.AddNew<TSWFActionDefineFunction2>();
  F2->FunctionName = "g";
  F2->AddParam("x", 1);
  F2->RegisterCount = 2;
  F2->PreloadThis = F2->PreloadGlobal = true;
  auto* W = L.AddNew<TSWFActionWith>();
  L.AddNew<TSWFActionStop>();
  // Both end markers fall at one place. The With block holds only the Stop (size 1), while the
  // DefineFunction2 body holds the 5-byte With record and the Stop (size 6).
  L.AddMarker(W->GetBlockEndMarker());
  L.AddMarker(F2->GetBodyEndMarker());
  auto* T = L.AddNew<TSWFActionTry>();
  T->CatchBlockFlag = T->FinallyBlockFlag = true;
  T->CatchName = "e";
  L.AddNew<TSWFActionPlay>();
  // The try block is the one Play, the catch block the two Stops and the finally block the Pop:
  // sizes 1, 2 and 1.
  L.AddMarker(T->GetTryEndMarker());
  L.AddNew<TSWFActionStop>();
  L.AddNew<TSWFActionStop>();
  L.AddMarker(T->GetCatchEndMarker());
  L.AddNew<TSWFActionPop>();
  L.AddMarker(T->GetFinallyEndMarker());
  // The records before the end of this Jump add up to 63 bytes, so the offset back to the loop
  // marker at the start is -63, written as 0xC1 0xFF.
  L.AddNew<TSWFActionJump>()->TargetMarker.Set(Loop);
}

// What BuildAllBranches writes, with the offsets worked out by hand.
const TBytes AllBranchesBytes = {
    Play,
    0x9D, 2, 0, 1, 0,                                         // If +1 over the Stop
    Stop,
    0x9B, 10, 0, 'f', 0, 2, 0, 'a', 0, 'b', 0, 1, 0,          // DefineFunction, body: Pop
    Pop,
    0x8E, 12, 0, 'g', 0, 1, 0, 2, 0x01, 0x01, 1, 'x', 0, 6, 0,  // DefineFunction2, body: With block
    0x94, 2, 0, 1, 0,                                         // With over the Stop
    Stop,
    0x8F, 9, 0, 0x03, 1, 0, 2, 0, 1, 0, 'e', 0,               // Try: 1 byte try, 2 catch, 1 finally
    Play, Stop, Stop, Pop,
    0x99, 2, 0, 0xC1, 0xFF,                                   // Jump back to the start: -63
};

TEST(ActionList, ForwardJumpBecomesAMarker) {
  // The offset counts from the end of the 5-byte Jump record: 5 + 2 = 7, the start of the Play.
  // The marker therefore goes between the second Stop and the Play.
  TBytes Bytes{0x99, 2, 0, 2, 0, Stop, Stop, Play};
  TSWFActionList List;
  ReadActions(Bytes, List);
  EXPECT_EQ(Describe(List), "Jump Stop Stop Offset(label 1) Play");
  auto* Jump = dynamic_cast<TSWFActionJump*>(List.GetAction(0));
  ASSERT_NE(Jump, nullptr);
  // The marker is the fourth item, after Jump, Stop and Stop.
  EXPECT_EQ(Jump->TargetMarker.Get(), List.GetAction(3));
  // A read jump keeps the offset it was read with and does not ask its marker to compute one, so
  // writing gives back the same bytes.
  EXPECT_TRUE(Jump->StaticOffset);
  EXPECT_FALSE(Jump->TargetMarker.Get()->ComputeOffset);
  EXPECT_EQ(ActionBytes(List), Bytes);
}

TEST(ActionList, BackwardJumpPlacesItsMarkerBefore) {
  // The Jump starts at byte 2 and ends at 7, so 7 - 6 = 1 is the start of the Stop. That is where
  // the marker is inserted, flagged as a jump back.
  TBytes Bytes{Play, Stop, 0x99, 2, 0, 0xFA, 0xFF, Pop};  // -6: over itself and the Stop
  TSWFActionList List;
  ReadActions(Bytes, List);
  EXPECT_EQ(Describe(List), "Play Offset(label 1) Stop Jump Pop");
  EXPECT_TRUE(dynamic_cast<TSWFOffsetMarker*>(List.GetAction(1))->JumpBack);
  EXPECT_EQ(ActionBytes(List), Bytes);
}

TEST(ActionList, OffsetsThatFindNoPlace) {
  struct TCase {
    const char* Name;
    TBytes Bytes;
    std::string Described;
    std::string Label;
  };
  // In order: offset 0 targets the next action and makes no marker; the second case lands at 5 + 2
  // = 7, inside the GotoFrame at 5..9; the third lands at 6 - 16 = -10, before the list; the last
  // lands at 10 - 7 = 3, inside the GotoFrame at 0..4.
  const TCase Cases[] = {
      {"offset 0", {0x99, 2, 0, 0, 0, Stop}, "Jump Stop", ""},
      {"into a record", {0x99, 2, 0, 2, 0, 0x81, 2, 0, 1, 0}, "Jump GotoFrame", "Error Size offset: 2"},
      {"before the first action", {Stop, 0x99, 2, 0, 0xF0, 0xFF}, "Stop Jump", "Error Size offset: -16"},
      {"back into a record", {0x81, 2, 0, 1, 0, 0x99, 2, 0, 0xF9, 0xFF}, "GotoFrame Jump", "Error Size offset: -7"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TSWFActionList List;
    ReadActions(C.Bytes, List);
    EXPECT_EQ(Describe(List), C.Described);
    // Even with no placed marker, the Jump still writes the offset it was read with, both directly
    // and after the XML round trip.
    EXPECT_EQ(ActionBytes(List), C.Bytes);
    TSWFActionList Back;
    ActionsThroughXML(List, Back, true);
    EXPECT_EQ(ActionBytes(Back), C.Bytes);
    for (const auto& A : List.Items) {
      if (auto* J = dynamic_cast<TSWFActionJump*>(A.get())) {
        TSWFOffsetMarker* M = J->TargetMarker.Get();
        // The offset 0 case may have no marker at all, so a missing marker counts as an empty
        // label.
        EXPECT_EQ(M ? M->Label : "", C.Label);
        EXPECT_FALSE(M && M->Placed);
      }
    }
  }
}

// Every case must throw ESWFReadError rather than loop or read past the buffer.
TEST(ActionList, BadInputIsAnErrorNeverAHang) {
  struct TCase {
    const char* Name;
    TBytes Bytes;
  };
  // The last case declares a 16-byte function body (0x10, 0), but only one Stop follows.
  const TCase Cases[] = {
      {"forward offset past the last action", {0x99, 2, 0, 9, 0, Stop}},
      {"record length past the end", {Stop, 0x96, 9, 0, 0, 'a', 0}},
      {"length word cut off", {Stop, 0x96, 1}},
      {"function body past the end", {0x9B, 5, 0, 0, 0, 0, 0x10, 0, Stop}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TSWFActionList List;
    EXPECT_THROW(ReadActions(C.Bytes, List), ESWFReadError);
    // The tag keeps its bytes as a raw tag.
    TBytes Body = C.Bytes;
    // Appending the end byte makes the body a complete DoAction body, so the raw tag is checked
    // against the whole tag body.
    Body.push_back(0);
    // 12 is the SWF code of DoAction.
    TTagHeader H{12, static_cast<uint32_t>(Body.size()), false};
    TSWFObjectPtr Tag = ReadTagObject(H, Body.data(), Body.size(), TSWFReadContext{6, true, 0});
    auto* Raw = dynamic_cast<TSWFByteCodeTag*>(Tag.get());
    ASSERT_NE(Raw, nullptr);
    // When the actions cannot be parsed, the tag falls back to a byte-code tag holding the
    // unparsed body unchanged, with a label set.
    EXPECT_EQ(Raw->Data, Body);
    EXPECT_FALSE(Raw->ByteCodeLabel.empty());
  }
}

TEST(ActionList, ReadingStopsAtTheEndByteOrTheSize) {
  TBytes Bytes{Stop, 0, Play};
  TSWFActionList List;
  TMemoryStream View(Bytes.data(), Bytes.size());
  TBitsEngine BE(View);
  // Returns true because the 0 end byte was found. The stream stops just after that byte at
  // position 2, and the Play after it is never read.
  EXPECT_TRUE(ReadActionList(BE, List, Bytes.size()));
  EXPECT_EQ(View.GetPosition(), 2u);
  EXPECT_EQ(Describe(List), "Stop");
  TSWFActionList Short;
  // Without an end byte the read returns false but still keeps both actions it found.
  EXPECT_FALSE(ReadActions({Stop, Play}, Short));
  EXPECT_EQ(Short.Count(), 2u);
}

TEST(ActionList, BuiltBranchesGetTheirOffsets) {
  TSWFActionList List;
  BuildAllBranches(List);
  // These are the hand-worked offsets in AllBranchesBytes, all computed from the marker positions
  // at write time.
  EXPECT_EQ(ActionBytes(List), AllBranchesBytes);
  // A list may be written any number of times.
  EXPECT_EQ(ActionBytes(List), AllBranchesBytes);
}

TEST(ActionList, ReadBranchesWriteBackAndSurviveXMLAndCopy) {
  TSWFActionList Read;
  ReadActions(AllBranchesBytes, Read);
  EXPECT_EQ(ActionBytes(Read), AllBranchesBytes);
  // Labels are numbered in the order of the branching actions: If 1, DefineFunction 2,
  // DefineFunction2 3, With 4, Try 5 and the backward Jump 6. The three Try markers share number 5
  // with a Try, Catch or Finally prefix. Where two markers meet, the With's end stands before the
  // enclosing function's end.
  EXPECT_EQ(Describe(Read),
            "Offset(label 6) Play If Stop Offset(label 1) DefineFunction Pop Offset(label 2) DefineFunction2 With "
            "Stop Offset(label 4) Offset(label 3) Try Play Offset(Try 5) Stop Stop Offset(Catch 5) Pop "
            "Offset(Finally 5) Jump");
  TSWFActionList Built;
  BuildAllBranches(Built);
  // A list read from bytes and a list built in code must both survive the XML form (as attributes
  // and as text) and a deep copy with the same bytes.
  for (TSWFActionList* Source : {&Read, &Built}) {
    for (bool AsText : {false, true}) {
      TSWFActionList Back;
      ActionsThroughXML(*Source, Back, AsText);
      EXPECT_EQ(ActionBytes(Back), AllBranchesBytes) << AsText;
    }
    TSWFActionList Copy;
    CopyActionList(*Source, Copy);
    EXPECT_EQ(ActionBytes(Copy), AllBranchesBytes);
  }
}

TEST(ActionList, XMLBranchesComputeTheirOffsets) {
  // Insert an action into the XML form: the offsets follow the labels.
  TSWFActionList List;
  ReadXMLList(
      "<DoAction><Offset Label='top'/><Play/><If Label='End'/><Jump Label='end'/><Stop/><Stop/>"
      "<Offset Label='END'/><Jump Label='top'/><Jump Label='nowhere'/></DoAction>",
      List);
  // The labels End, end and END all meet at the Offset element, so matching ignores case. Each
  // branch gets its own marker there, spelled as that branch spelled it.
  EXPECT_EQ(Describe(List), "Offset(top) Play If Jump Stop Stop Offset(End) Offset(end) Jump Jump");
  auto* If = dynamic_cast<TSWFActionJump*>(List.GetAction(2));
  EXPECT_FALSE(If->TargetMarker.Get()->JumpBack);
  // The If ends at 6 and jumps +7 to 13, the place after the two Stops. The forward Jump ends at
  // 11 and goes +2 to 13. The Jump to top ends at 18 and goes -18 (0xEE 0xFF) to 0. The Jump to
  // nowhere finds no label and writes 0.
  TBytes Expected{Play, 0x9D, 2, 0, 7, 0,  0x99, 2, 0, 2, 0, Stop, Stop,
                  0x99, 2,    0, 0xEE, 0xFF, 0x99, 2, 0, 0, 0};
  EXPECT_EQ(ActionBytes(List), Expected);
}

TEST(ActionList, XMLFunctionAndTryBlocks) {
  TSWFActionList List;
  ReadXMLList(
      "<DoAction><DefineFunction Name='f' Label='fe'><Variable>a</Variable></DefineFunction>"
      "<Try Catch='3' TryLabel='t' CatchLabel='c'/><Stop/><Offset Label='t'/><Offset Label='c'/>"
      "<Offset Label='fe'/><Play/></DoAction>",
      List);
  // Catch='3' sets the catch-in-register flag beside the catch flag (0x05) and writes register 3
  // last. Both Try labels stand after the Stop, giving a try size of 1 and a catch size of 0, and
  // the function body is the 11-byte Try record plus the Stop, which is 12.
  TBytes Expected{0x9B, 8, 0, 'f', 0, 1, 0, 'a', 0, 12, 0,  // body: the Try and the Stop
                  0x8F, 8, 0, 0x05, 1, 0, 0, 0, 0, 0, 3, Stop, Play};
  EXPECT_EQ(ActionBytes(List), Expected);
}

TEST(ActionList, EmptyCatchBlockBeforeItsTryEnd) {
  // Markers at one place may stand in any order; an empty block has size 0.
  TSWFActionList List;
  auto* T = List.AddNew<TSWFActionTry>();
  T->CatchBlockFlag = true;
  T->CatchName = "e";
  List.AddNew<TSWFActionStop>();
  List.AddMarker(T->GetCatchEndMarker());
  List.AddMarker(T->GetTryEndMarker());
  List.AddNew<TSWFActionPlay>();
  // The catch marker stands before the try marker at the same place, yet the try size is still 1
  // (the Stop) and the catch size 0.
  EXPECT_EQ(ActionBytes(List), (TBytes{0x8F, 9, 0, 0x01, 1, 0, 0, 0, 0, 0, 'e', 0, Stop, Play}));
}

TEST(ActionList, TryWithCatchReadsBackLabelled) {
  TSWFActionList List;
  auto* T = List.AddNew<TSWFActionTry>();
  T->CatchBlockFlag = true;
  T->CatchName = "e";
  List.AddNew<TSWFActionStop>();
  List.AddNew<TSWFActionStop>();
  List.AddMarker(T->GetTryEndMarker());
  List.AddNew<TSWFActionPlay>();
  List.AddMarker(T->GetCatchEndMarker());
  TBytes Bytes = ActionBytes(List);
  // The try block is the two Stops (size 2) and the catch block the Play (size 1).
  EXPECT_EQ(Bytes, (TBytes{0x8F, 9, 0, 0x01, 2, 0, 1, 0, 0, 0, 'e', 0, Stop, Stop, Play}));
  TSWFActionList Back;
  ReadActions(Bytes, Back);
  // The markers read back at their own places, labelled with the shared number 1 and their Try or
  // Catch prefix.
  EXPECT_EQ(Describe(Back), "Try Stop Stop Offset(Try 1) Play Offset(Catch 1)");
}

TEST(ActionList, CopyRefersToTheCopiedMarkers) {
  TSWFActionList Source;
  auto* If = Source.AddNew<TSWFActionIf>();
  Source.AddNew<TSWFActionStop>();
  Source.AddMarker(If->GetTargetMarker())->JumpBack = false;
  TSWFActionList Copy;
  // Assign must rebind each copied branch to the copy's own marker. Clearing the source afterwards
  // shows the copy no longer depends on it.
  Copy.Assign(Source);
  auto* CopiedIf = dynamic_cast<TSWFActionIf*>(Copy.GetAction(0));
  ASSERT_NE(CopiedIf, nullptr);
  EXPECT_EQ(CopiedIf->TargetMarker.Get(), Copy.GetAction(2));
  EXPECT_NE(CopiedIf->TargetMarker.Get(), Source.GetAction(2));
  Source.Clear();
  EXPECT_EQ(ActionBytes(Copy), (TBytes{0x9D, 2, 0, 1, 0, Stop}));
}

TEST(ActionList, TooLongBlocksAreAnError) {
  TSWFActionList List;
  auto* F = List.AddNew<TSWFActionDefineFunction>();
  // Each Push record is 3 header bytes, a type byte, 30000 characters and a null: 30005 bytes.
  // Three of them give the 90015-byte body in the message.
  for (int I = 0; I < 3; ++I) List.AddNew<TSWFActionPush>()->AddValue(std::string(30000, 'x'));
  List.AddMarker(F->GetBodyEndMarker());
  EXPECT_TRUE(test::MessageHas(test::ThrownMessage<ELumivoxError>([&] { ActionBytes(List); }), "Branch offset 90015 does not fit its 2-byte field"));

  TSWFActionList Jumps;
  auto* J = Jumps.AddNew<TSWFActionJump>();
  // Two 20005-byte Push records give 40010. That is under 65535 but over the 32767 a signed 2-byte
  // jump offset holds, so it is still an error.
  for (int I = 0; I < 2; ++I) Jumps.AddNew<TSWFActionPush>()->AddValue(std::string(20000, 'x'));
  Jumps.AddMarker(J->GetTargetMarker());
  EXPECT_TRUE(test::MessageHas(test::ThrownMessage<ELumivoxError>([&] { ActionBytes(Jumps); }), "Branch offset 40010 does not fit its 2-byte field"));
}

TEST(ActionList, FindActionListEnd) {
  struct TCase {
    const char* Name;
    TBytes Bytes;
    uint64_t End;
  };
  // The result is the position just past the end byte: Stop at 0, GotoFrame at 1..5 and the 0 at 6
  // give 7. Any list with no end byte, with a record running past the data, or with no data at all
  // gives 0.
  const TCase Cases[] = {
      {"records then the end byte", {Stop, 0x81, 2, 0, 0, 0, 0, Play}, 7},
      {"no end byte", {Stop, Play}, 0},
      {"record past the end", {0x96, 9, 0, 0}, 0},
      {"empty", {}, 0},
  };
  for (const auto& C : Cases) {
    TMemoryStream View(C.Bytes.data(), C.Bytes.size());
    TBitsEngine BE(View);
    EXPECT_EQ(FindActionListEnd(BE), C.End) << C.Name;
    // The search only looks ahead and leaves the stream where it started.
    EXPECT_EQ(View.GetPosition(), 0u) << C.Name;
  }
}

// Blocks jumps over long stretches, then the stretch they jump over.
TBytes JumpsOverLongStretches(int Blocks) {
  TBytes Bytes;
  for (int I = 0; I < Blocks; ++I) {
    uint16_t Skip = 2000;
    Bytes.insert(Bytes.end(), {0x99, 2, 0, static_cast<uint8_t>(Skip), static_cast<uint8_t>(Skip >> 8)});
  }
  Bytes.insert(Bytes.end(), 2000, Stop);
  return Bytes;
}

// The work of placing the markers of one read of Bytes.
uint64_t PlacementWorkOf(const TBytes& Bytes, size_t ExpectedCount) {
  TSWFActionList List;
  // The counter accumulates across reads, so only its growth over this one read is taken.
  uint64_t Before = MarkerPlacementWork();
  ReadActions(Bytes, List);
  uint64_t Work = MarkerPlacementWork() - Before;
  EXPECT_EQ(List.Count(), ExpectedCount);
  // The long list must still write back to exactly the bytes it was read from.
  EXPECT_EQ(ActionBytes(List), Bytes);
  return Work;
}

TEST(ActionList, LongScriptsReadInLinearTime) {
  // Many jumps over long stretches: quadratic marker placement would crawl.
  // Four times the jumps may cost a little over four times the work (the
  // searches are logarithmic), nowhere near the sixteen of a quadratic one.
  constexpr int Blocks = 5000;
  uint64_t Small = PlacementWorkOf(JumpsOverLongStretches(Blocks), Blocks * 2 + 2000);
  uint64_t Large = PlacementWorkOf(JumpsOverLongStretches(4 * Blocks), 4 * Blocks * 2 + 2000);
  // This bound checks that the counter actually counted the placements.
  ASSERT_GT(Small, static_cast<uint64_t>(Blocks));
  EXPECT_LT(Large, 6 * Small) << Small << " then " << Large;
  // An absolute cap on the work per jump, so a slow but evenly scaling placement still fails.
  EXPECT_LT(Large, 64u * 4 * Blocks) << "more than 64 steps a jump";
}

// ---------------------------------------------------------------------------
// DoAction and DoInitAction

TEST(DoAction, EmptyListIsTheEndByte) {
  TSWFDoAction Tag;
  // An empty action list still writes the 0 end byte as its whole body.
  EXPECT_EQ(TagBody(Tag), TBytes{0});
  EXPECT_EQ(Tag.MinVersion(), 3);
}

TEST(DoAction, MinVersions) {
  TSWFDoAction Do;
  Do.Actions->AddNew<TSWFActionTry>();
  // The same Try gives version 7 under DoAction but 6 under DoInitAction.
  EXPECT_EQ(Do.MinVersion(), 7);
  TSWFDoInitAction Init;
  Init.Actions->AddNew<TSWFActionTry>();
  EXPECT_EQ(Init.MinVersion(), 6);
}

TEST(DoAction, BodiesReadAndWriteBack) {
  struct TCase {
    const char* Name;
    uint16_t Id;
    TBytes Body;
    bool Parse;
    size_t Actions;
  };
  // Id 59 is DoInitAction, whose body starts with the 2-byte sprite id 5, 0. An unparsed body is
  // held as a single action unless it is empty.
  const TCase Cases[] = {
      {"parsed", 12, {0x96, 2, 0, 0, 0, Play, 0}, true, 2},
      {"unparsed", 12, {0x96, 2, 0, 0, 0, Play, 0}, false, 1},
      {"unparsed without end byte", 12, {Play, Stop}, false, 1},
      {"unparsed empty", 12, {}, false, 0},
      {"parsed without end byte", 12, {Play, Stop}, true, 2},
      {"bytes after the end byte", 12, {Play, 0, 7, 7}, true, 1},
      {"init action", 59, {5, 0, Stop, 0}, true, 1},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TSWFObjectPtr Tag = ReadTag(C.Id, C.Body, ReadContext(6, C.Parse));
    auto* Do = dynamic_cast<TSWFDoAction*>(Tag.get());
    ASSERT_NE(Do, nullptr);
    EXPECT_EQ(Do->Actions->Count(), C.Actions);
    TBytes All = TagBytes(*Tag);
    // The first 2 bytes are the short tag header, so every case must write its body back exactly.
    // That includes a missing end byte and bytes after the end byte.
    EXPECT_EQ(TBytes(All.begin() + 2, All.end()), C.Body);

    TXMLReadWriteSettings Settings;
    // With no kinds external, the actions are written inline in the XML element.
    Settings.ExternalKinds = 0;
    pugi::xml_document Doc;
    WriteTagToXML(Doc, *Tag, Settings);
    TSWFObjectPtr Back = ReadTagFromXML(Doc.first_child(), Settings, TSWFReadContext{});
    ASSERT_NE(Back, nullptr);
    EXPECT_EQ(TagBytes(*Back), All);
  }
}

TEST(DoAction, InitActionSpriteIdIsAReference) {
  TSWFObjectPtr Tag = ReadTag(59, {5, 0, 0}, ReadContext(6, true));
  auto* Init = dynamic_cast<TSWFDoInitAction*>(Tag.get());
  ASSERT_NE(Init, nullptr);
  EXPECT_EQ(Init->SpriteId, 5);
  // The sprite id is offered as a reference, so remapping ids changes it, and a clone keeps the
  // remapped value.
  Tag->VisitReferencedIds([](uint16_t& Id) { Id = 9; });
  EXPECT_EQ(Init->SpriteId, 9);
  TSWFObjectPtr Copy = CloneTag(*Tag);
  EXPECT_EQ(dynamic_cast<TSWFDoInitAction*>(Copy.get())->SpriteId, 9);
}

TEST(DoAction, BorrowedListIsWrittenAsItStandsAtSaveTime) {
  TSWFActionList List;
  {
    // The tag borrows the list, so actions added after the tag is made are still written, and the
    // list outlives the tag with its action.
    TSWFDoAction Tag(&List);
    EXPECT_FALSE(Tag.OwnsActions());
    List.AddNew<TSWFActionStop>();
    EXPECT_EQ(TagBody(Tag), (TBytes{Stop, 0}));
  }
  EXPECT_EQ(List.Count(), 1u);
}

TEST(DoAction, XMLHandlerReplacesTheListReader) {
  TSWFDoAction Tag;
  int Calls = 0;
  Tag.OnReadXMLActions = [&](TSWFDoAction& Sender, const TXMLNode&) {
    ++Calls;
    EXPECT_EQ(&Sender, &Tag);
  };
  pugi::xml_document Doc;
  TXMLNode E = Doc.append_child("DoAction");
  E.append_child("Stop");
  TXMLReadWriteSettings Settings;
  // The handler runs once in place of the list reader, so the Stop child is never added.
  Tag.ReadFromXML(E, Settings);
  EXPECT_EQ(Calls, 1);
  EXPECT_EQ(Tag.Actions->Count(), 0u);
}

TEST(DoAction, ActionsInExternalFiles) {
  // The process id in the folder name keeps concurrent test runs apart.
  auto Folder = std::filesystem::temp_directory_path() / ("lumivox_actions_" + std::to_string(::getpid()));
  std::filesystem::create_directories(Folder);
  for (int FileType : {0, 1}) {
    SCOPED_TRACE(FileType);
    TSWFDoAction Tag;
    BuildAllBranches(*Tag.Actions);
    TXMLReadWriteSettings Settings;
    Settings.BaseFolder = Folder.string() + "/";
    Settings.DataFolder = Folder.string() + "/";
    Settings.ExternalKinds = 1u << dkActions;
    Settings.ActionsFileType = FileType;
    pugi::xml_document Doc;
    TXMLNode E = Doc.append_child("DoAction");
    Tag.WriteToXML(E, Settings);
    // With actions made external, the element keeps no children, only attributes pointing to the
    // written file.
    EXPECT_FALSE(E.first_child());
    EXPECT_STREQ(E.attribute("FileType").value(), FileType ? "bytecode" : "AC");
    TSWFDoAction Back;
    Back.ReadFromXML(E, Settings);
    // Reading the external file back must reproduce the same tag body for both file types.
    EXPECT_EQ(TagBody(Back), TagBody(Tag));
  }
  std::filesystem::remove_all(Folder);
}

}  // namespace
}  // namespace lumivox::test
