// What the movie builder and the compiler stand on: sprites holding built
// objects, action lists that own their markers, action constructors, header
// setters that cannot be bypassed, and tags taken out of a reader.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <type_traits>

#include "swf/action_list.h"
#include "swf/control_tags.h"
#include "swf/display_list_tags.h"
#include "swf/errors.h"
#include "swf/sprite_tags.h"
#include "swf/stream_reader.h"
#include "tag_test_util.h"
#include "tests/thrown_message.h"

namespace lumivox::test {
namespace {

// A stand-in for a builder object: writes a ShowFrame tag and counts copies.
class TBuiltObject : public TBasedSWFObject {
public:
  // Counts the Clone steps behind this object; each clone holds one more than its source.
  int Copies = 0;
  void Assign(const TBasedSWFObject&) override {}
  int ObjectKind() const override { return 1; }
  int MinVersion() const override { return 7; }
  void WriteToStream(TBitsEngine& BE) override { BE.WriteWord(0x0040); }
  std::unique_ptr<TBasedSWFObject> Clone() const override {
    auto C = std::make_unique<TBuiltObject>();
    C->Copies = Copies + 1;
    return C;
  }
};

// ---------------------------------------------------------------------------
// Sprites

TEST(BuilderApi, SpriteHoldsBuiltObjectsBesideTags) {
  // The expected body is id 3 and frame count 1, then the PlaceObject2's bytes, then the built
  // object's 0x40, 0x00, then the End tag the sprite appends.
  TSWFDefineSprite Sprite;
  Sprite.SpriteId = 3;
  Sprite.FrameCount = 1;
  auto Place = std::make_unique<TSWFPlaceObject2>();
  Place->Depth = 1;
  Place->SetCharacterId(9);
  Sprite.ControlTags.push_back(std::move(Place));
  Sprite.ControlTags.push_back(std::make_unique<TBuiltObject>());
  // The built object writes itself between the tags; the sprite adds the End.
  EXPECT_EQ(TagBody(Sprite), Concat({{3, 0, 1, 0}, TagBytes(*Sprite.ChildTag(0)), {0x40, 0, 0, 0}}));
  // ChildTag gives null for an entry that is a built object rather than a tag.
  EXPECT_EQ(Sprite.ChildTag(1), nullptr);
  // Id walks see the tags only.
  std::vector<uint16_t> Ids;
  Sprite.VisitReferencedIds([&](uint16_t& Id) { Ids.push_back(Id); });
  EXPECT_EQ(Ids, (std::vector<uint16_t>{9}));
  // A copy of the sprite copies the built object through its own Clone.
  TSWFDefineSprite Copy;
  Copy.Assign(Sprite);
  ASSERT_EQ(Copy.ControlTags.size(), 2u);
  auto* Built = dynamic_cast<TBuiltObject*>(Copy.GetControlTag(1));
  ASSERT_NE(Built, nullptr);
  // A count of 1 shows that Assign made the copy through TBuiltObject::Clone.
  EXPECT_EQ(Built->Copies, 1);
}

TEST(BuilderApi, SpriteWithABuiltObjectHasNoXMLFormYet) {
  TSWFDefineSprite Sprite;
  Sprite.SpriteId = 4;
  Sprite.ControlTags.push_back(std::make_unique<TBuiltObject>());
  pugi::xml_document Doc;
  TXMLNode Root = Doc.append_child("SWF");
  TXMLReadWriteSettings Settings;
  try {
    WriteTagToXML(Root, Sprite, Settings);
    FAIL() << "no error";
  } catch (const ELumivoxError& E) {
    EXPECT_STREQ(E.what(), "Sprite 4 holds a built object that has no XML form");
  }
}

// ---------------------------------------------------------------------------
// Markers

TEST(BuilderApi, RemovingAMarkerABranchTargetsIsRefused) {
  // The list is If, Stop, the If's marker, Play. Deleting or replacing index 2 is refused, and
  // Before shows that the refused calls changed nothing. After Delete(0) the marker moves to index
  // 1, so Delete(1) removes it, leaving Stop and Play.
  TSWFActionList List;
  auto* If = List.AddNew<TSWFActionIf>();
  List.AddNew<TSWFActionStop>();
  TSWFOffsetMarker* M = List.AddMarker(If->GetTargetMarker());
  M->Label = "after";
  List.AddNew<TSWFActionPlay>();
  const TBytes Before = ActionBytes(List);
  // Freeing the marker left the If pointing at freed memory.
  try {
    List.Delete(2);
    FAIL() << "no error";
  } catch (const ELumivoxError& E) {
    EXPECT_STREQ(E.what(), "The marker \"after\" cannot be removed: a branch still leads to it");
  }
  EXPECT_TRUE(test::MessageHas(test::ThrownMessage<ELumivoxError>([&] { List.SetAction(2, std::make_unique<TSWFActionStop>()); }), "The marker \"after\" cannot be removed: a branch still leads to it"));
  EXPECT_EQ(ActionBytes(List), Before);
  // Once the branch is gone the marker may go.
  List.Delete(0);
  List.Delete(1);
  EXPECT_EQ(ActionBytes(List), (TBytes{0x07, 0x06}));
}

TEST(BuilderApi, MarkerOfADeletedBranchStaysWithTheList) {
  // Two branches to one forward target made by the first; the first is deleted
  // before the target is placed.
  TSWFActionList List;
  auto* First = List.AddNew<TSWFActionJump>();
  auto* Second = List.AddNew<TSWFActionIf>();
  // The marker is made by the first branch and shared with the second. Deleting the first branch
  // leaves the marker with the list, so the If's offset 1 skips the one-byte Stop.
  TSWFOffsetMarker* Target = First->GetTargetMarker();
  Second->TargetMarker.Set(Target);
  List.Delete(0);
  List.AddNew<TSWFActionStop>();
  List.AddMarker(Target);
  EXPECT_EQ(ActionBytes(List), (TBytes{0x9D, 2, 0, 1, 0, 0x07}));
}

TEST(BuilderApi, BranchWhoseMarkerWasFreedRaisesOnWrite) {
  TSWFActionList Main;
  auto* Jump = Main.AddNew<TSWFActionJump>();
  {
    // The marker belongs to Other, which is destroyed at the end of the block. That leaves the
    // Jump detached, and writing Main names the Jump and its index.
    TSWFActionList Other;
    Jump->TargetMarker.Set(Other.AddNewMarker(true, "elsewhere"));
  }
  EXPECT_TRUE(Jump->TargetMarker.Detached());
  try {
    ActionBytes(Main);
    FAIL() << "no error";
  } catch (const ELumivoxError& E) {
    EXPECT_STREQ(E.what(), "The Jump at index 0 lost its target marker");
  }
}

// Each case leaves a branch target outside the list being written. The DefineFunction2 sits at
// index 1 because the Stop comes first, and its unplaced marker is its body end.
TEST(BuilderApi, BranchToAMarkerNotWrittenInThePassRaises) {
  struct TCase {
    const char* Name;
    std::function<void(TSWFActionList&, TSWFActionList&)> Build;
    const char* Message;
  };
  const TCase Cases[] = {
      {"If never placed", [](TSWFActionList& L, TSWFActionList&) { L.AddNew<TSWFActionIf>(); },
       "The If at index 0 leads to a marker that is not placed in its action list"},
      {"function body end never placed",
       [](TSWFActionList& L, TSWFActionList&) {
         L.AddNew<TSWFActionStop>();
         L.AddNew<TSWFActionDefineFunction2>();
       },
       "The DefineFunction2 at index 1 leads to a marker that is not placed in its action list"},
      {"target in another list",
       [](TSWFActionList& L, TSWFActionList& Other) {
         L.AddNew<TSWFActionJump>()->TargetMarker.Set(Other.AddNewMarker(true));
       },
       "The Jump at index 0 leads to a marker that is not placed in its action list"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TSWFActionList List, Other;
    C.Build(List, Other);
    try {
      ActionBytes(List);
      ADD_FAILURE() << "no error";
    } catch (const ELumivoxError& E) {
      EXPECT_STREQ(E.what(), C.Message);
    }
  }
  // A stored offset needs no marker.
  TSWFActionList Static;
  Static.AddNew<TSWFActionJump>()->SetBranchOffset(-5);
  // A stored offset is written as it is: -5 goes out as 0xFB, 0xFF, low byte first.
  EXPECT_EQ(ActionBytes(Static), (TBytes{0x99, 2, 0, 0xFB, 0xFF}));
}

// Loop marks byte 0, before Play (1 byte), the If (5 bytes) and the Jump (5 bytes). The If's
// offset 5 skips the Jump. The Jump's 0xFFF5 is -11, from its end at byte 11 back to byte 0. Equal
// bytes after move construction and move assignment show the branches still reach their markers.
TEST(BuilderApi, ActionListsMoveWithTheirMarkers) {
  TSWFActionList List;
  TSWFOffsetMarker* Loop = List.AddNewMarker(true);
  List.AddNew<TSWFActionPlay>();
  auto* If = List.AddNew<TSWFActionIf>();
  List.AddNew<TSWFActionJump>()->TargetMarker.Set(Loop);
  List.AddMarker(If->GetTargetMarker());
  const TBytes Bytes = ActionBytes(List);
  TSWFActionList Moved(std::move(List));
  EXPECT_EQ(ActionBytes(Moved), Bytes);
  TSWFActionList Again;
  Again = std::move(Moved);
  EXPECT_EQ(ActionBytes(Again), Bytes);
  EXPECT_EQ(Bytes, (TBytes{0x06, 0x9D, 2, 0, 5, 0, 0x99, 2, 0, 0xF5, 0xFF}));
}

// ---------------------------------------------------------------------------
// Action constructors

TEST(BuilderApi, ActionsAreBuiltFromTheirFields) {
  // These actions have no default constructor, so each one is built from its fields.
  static_assert(!std::is_default_constructible_v<TSWFActionStoreRegister>);
  static_assert(!std::is_default_constructible_v<TSWFActionGotoFrame>);
  static_assert(!std::is_default_constructible_v<TSWFActionGetUrl>);
  TSWFActionList List;
  List.AddNew<TSWFActionGotoFrame>(uint16_t{5});
  List.AddNew<TSWFActionGetUrl>("u", "t");
  List.AddNew<TSWFActionStoreRegister>(uint8_t{2});
  List.AddNew<TSWFActionGoToLabel>("L");
  List.AddNew<TSWFActionPush>(std::initializer_list<TPushVariant>{int64_t{1}, std::string("a")});
  // The 8-byte Push body holds a type byte 7 with 1 in four bytes, low byte first, then a type
  // byte 0 with "a" and its zero byte.
  EXPECT_EQ(ActionBytes(List), (TBytes{0x81, 2, 0, 5, 0, 0x83, 4, 0, 'u', 0, 't', 0, 0x87, 1, 0, 2,
                                       0x8C, 2, 0, 'L', 0, 0x96, 8, 0, 7, 1, 0, 0, 0, 0, 'a', 0}));
}

// Integers outside the signed 32-bit range go out as doubles, even when the value type is forced
// to pvInteger. 2147483648 is one past the largest integer.
TEST(BuilderApi, PushIntegersBeyond32BitsGoOutAsDoubles) {
  struct TCase {
    int64_t Value;
    bool ForceInteger;  // the caller insists on the integer type
  };
  const TCase Cases[] = {{int64_t{1} << 40, false}, {int64_t{1} << 40, true}, {-(int64_t{1} << 33), true},
                         {int64_t{2147483648}, false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Value);
    TSWFActionList List;
    auto* Push = List.AddNew<TSWFActionPush>();
    Push->AddValue(C.Value);
    if (C.ForceInteger) Push->GetValueInfo(0).ValueType = pvInteger;
    TSWFActionList Back;
    ReadActions(ActionBytes(List), Back);
    auto* Read = dynamic_cast<TSWFActionPush*>(Back.GetAction(0));
    ASSERT_NE(Read, nullptr);
    EXPECT_EQ(Read->GetValueInfo(0).ValueType, pvDouble);
    EXPECT_EQ(Read->GetValue(0), TPushVariant(static_cast<double>(C.Value)));
  }
  // The edges of the integer range stay integers.
  TSWFActionPush Edge{int64_t{2147483647}, int64_t{-2147483647 - 1}};
  EXPECT_EQ(Edge.GetValueInfo(0).ValueType, pvInteger);
  EXPECT_EQ(Edge.GetValueInfo(1).ValueType, pvInteger);
}

// ---------------------------------------------------------------------------
// Header setters

template <class T>
concept CanAssignVersion = requires(T& S) { S.Version = 1; };
template <class T>
concept CanAssignFrameCount = requires(T& S) { S.FrameCount = 1; };

class THookedStream : public TSWFStreamReader {
public:
  std::vector<int> VersionsSeen;
  // Records the version at each header change.
  void HeaderChanged() override { VersionsSeen.push_back(GetVersion()); }
};

TEST(BuilderApi, EveryHeaderChangeGoesThroughTheHook) {
  static_assert(!CanAssignVersion<TBasedSWFStream>);
  static_assert(!CanAssignFrameCount<TBasedSWFStream>);
  THookedStream S;
  S.SetVersion(5);
  S.SetCompressed(true);  // raises the version to 6
  S.SetFrameRectTwips({0, 0, 200, 200});
  S.SetFrameRateFixed(0x0C00);
  S.SetFrameCount(2);
  // Five setter calls give five hook calls, and each call after SetCompressed sees version 6.
  EXPECT_EQ(S.VersionsSeen, (std::vector<int>{5, 6, 6, 6, 6}));
  // A compressed version-5 file read back and saved: the raise to 6 goes
  // through the setter too.
  TSWFStreamReader W;
  W.SetCompressed(true);
  W.SetFrameRectTwips({0, 0, 200, 200});
  TMemoryStream File;
  W.SaveToStream(File);
  std::vector<uint8_t> Bytes = File.TakeBytes();
  // Byte 3 of the saved file holds the version; it is set back to 5 here.
  Bytes[3] = 5;
  THookedStream R;
  R.LoadFromBytes(std::move(Bytes));
  ASSERT_EQ(R.GetVersion(), 5);
  ASSERT_TRUE(R.GetCompressed());
  // Cleared so that only the save is counted; the save raises 5 to 6 through one setter call.
  R.VersionsSeen.clear();
  TMemoryStream Out;
  R.SaveToStream(Out);
  EXPECT_EQ(R.VersionsSeen, (std::vector<int>{6}));
}

// ---------------------------------------------------------------------------
// Taking tags out of a reader

TEST(BuilderApi, ParsedTagIsTakenOutOfTheReader) {
  TSWFSetBackgroundColor Color;
  Color.Color.R = 1;
  Color.Color.B = 3;
  TSWFDefineSprite Sprite;
  Sprite.SpriteId = 1;
  Sprite.ControlTags.push_back(std::make_unique<TSWFShowFrame>());
  // The body is the colour tag, the sprite tag and an End tag: three top-level tags.
  const TBytes Body = Concat({TagBytes(Color), TagBytes(Sprite), {0, 0}});
  TSWFStreamReader R;
  R.LoadFromBytes(MakeSWFFile(Body));
  R.ParseTags(true, true);
  ASSERT_EQ(R.TagList.size(), 3u);
  // A sprite's inner tag belongs to the sprite.
  ASSERT_EQ(R.TagList[1]->Children.size(), 2u);  // ShowFrame and End
  EXPECT_TRUE(test::MessageHas(test::ThrownMessage<ELumivoxError>([&] { R.TagList[1]->Children[0]->TakeObject(); }), "A tag inside a sprite belongs to its sprite and cannot be taken out"));
  // TakeObject hands ownership to the caller, so the entry keeps no object and owns none. Taking
  // the sprite also empties its Children.
  TSWFObjectPtr Taken = R.TagList[0]->TakeObject();
  ASSERT_NE(dynamic_cast<TSWFSetBackgroundColor*>(Taken.get()), nullptr);
  EXPECT_EQ(R.TagList[0]->Obj, nullptr);
  EXPECT_FALSE(R.TagList[0]->OwnsObject());
  TSWFObjectPtr TakenSprite = R.TagList[1]->TakeObject();
  EXPECT_TRUE(R.TagList[1]->Children.empty());
  // The reader still writes both tags, from their bytes.
  R.BuildBodyStream();
  EXPECT_EQ(StreamBytes(R.GetBodyStream()), Body);
}

}  // namespace
}  // namespace lumivox::test
