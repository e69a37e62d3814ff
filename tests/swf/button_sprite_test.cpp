// Button, sprite and scene/frame-label tags: their bytes, their XML form and
// how they cope with damaged input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "swf/action_factory.h"
#include "swf/button_sprite_tags.h"
#include "swf/errors.h"
#include "swf/tag_factory.h"
#include "tag_test_util.h"

namespace lumivox::test {
namespace {

// Returns null unless the read fell back to a raw TSWFByteCodeTag; the tests below use this to see
// that damaged input was kept as bytes.
const TSWFByteCodeTag* AsRaw(const TSWFObjectPtr& Obj) { return dynamic_cast<const TSWFByteCodeTag*>(Obj.get()); }

// ---------------------------------------------------------------------------
// A tag class only these tests use: it records the context it was read with
// and hands its first body byte on as the stream-sound compression, like a
// sound stream head; its second byte is a character it refers to.
constexpr uint16_t ProbeTagID = 1000;

class TProbeTag : public TSWFObject {
public:
  // Holds the last context SetReadContext passed in, which the sprite tests check.
  TSWFReadContext Seen;
  uint8_t Compression = 0;
  uint16_t RefId = 0;

  TProbeTag() { TagID = ProbeTagID; }
  void SetReadContext(const TSWFReadContext& Context) override { Seen = Context; }
  // Putting the first body byte into the context is what lets a later tag in the same sprite see
  // it, as the stream-sound test checks.
  void UpdateReadContext(TSWFReadContext& Context) const override { Context.StreamSoundCompression = Compression; }
  void ReadFromStream(TBitsEngine& BE) override {
    Compression = BE.ReadByte();
    RefId = BE.ReadByte();
  }
  void WriteTagBody(TBitsEngine& BE) override {
    BE.WriteByte(Compression);
    BE.WriteByte(static_cast<uint8_t>(RefId));
  }
  void Assign(const TBasedSWFObject& Source) override {
    TSWFObject::Assign(Source);
    if (auto* Src = dynamic_cast<const TProbeTag*>(&Source)) {
      Compression = Src->Compression;
      RefId = Src->RefId;
    }
  }
  // RefId goes by reference, so a visitor that changes the id changes what is written.
  void VisitReferencedIds(const TIdVisitor& Visit) override { Visit(RefId); }
  // Only the name "probe" yields the id.
  void CollectNamedCharacters(const std::string& Name, std::vector<uint16_t>& Ids) const override {
    if (Name == "probe") Ids.push_back(RefId);
  }
};

// The probe class for the life of one test; the factory is restored after it.
struct TProbeRegistration {
  TTagClassScope Scope{ProbeTagID, &MakeTag<TProbeTag>};
};

// Header word of the probe tag with a two-byte body: 1000 * 64 + 2 = 0xFA02.
const TBytes ProbeHeader = {0x02, 0xFA};

// ---------------------------------------------------------------------------
// DefineSprite

// Sprite 5, stored FrameCount 2 (the file has one ShowFrame only), a raw tag
// of id 99 with a three-byte body, ShowFrame and End.
const TBytes SpriteBody = {0x05, 0x00, 0x02, 0x00, 0xC3, 0x18, 0xAA, 0xBB, 0xCC, 0x40, 0x00, 0x00, 0x00};

// Tag code 39 is read as a TSWFDefineSprite. Its three children are the raw tag 99, ShowFrame and
// the End tag that was read.
TEST(DefineSprite, ReadsInnerTagsAndWritesThemBackUnchanged) {
  auto Obj = ReadTag(39, SpriteBody, ReadContext(8));
  auto& Sprite = As<TSWFDefineSprite>(Obj);
  EXPECT_EQ(Sprite.SpriteId, 5);
  EXPECT_EQ(Sprite.FrameCount, 2);  // as stored, not counted
  ASSERT_EQ(Sprite.ChildTagCount(), 3u);
  auto* Raw = dynamic_cast<TSWFByteCodeTag*>(Sprite.ChildTag(0));
  ASSERT_NE(Raw, nullptr);
  EXPECT_EQ(Raw->OriginalTagID, 99);
  EXPECT_EQ(Raw->Data, (TBytes{0xAA, 0xBB, 0xCC}));
  // Writing repeats the End tag that was read instead of adding a second one.
  EXPECT_EQ(TagBody(Sprite), SpriteBody);
  EXPECT_TRUE(Sprite.TrailingBytes.empty());
}

// An End tag is appended when the list lacks one, and is not doubled when one is already last, so
// both bodies are id 3, count 1, ShowFrame, End. An empty sprite writes id 0, count 0 and End: six
// zero bytes.
TEST(DefineSprite, WritingAddsExactlyOneEndTag) {
  TSWFDefineSprite Sprite;
  Sprite.SpriteId = 3;
  Sprite.FrameCount = 1;
  Sprite.ControlTags.push_back(CreateTagObject(1));
  EXPECT_EQ(TagBody(Sprite), (TBytes{0x03, 0x00, 0x01, 0x00, 0x40, 0x00, 0x00, 0x00}));
  Sprite.ControlTags.push_back(CreateTagObject(0));
  EXPECT_EQ(TagBody(Sprite), (TBytes{0x03, 0x00, 0x01, 0x00, 0x40, 0x00, 0x00, 0x00}));
  TSWFDefineSprite Empty;
  EXPECT_EQ(TagBody(Empty), (TBytes{0, 0, 0, 0, 0, 0}));
}

TEST(DefineSprite, BytesAfterTheEndTagAreKept) {
  TBytes Body = SpriteBody;
  Body.push_back(0x77);
  auto Obj = ReadTag(39, Body, ReadContext(8));
  auto& Sprite = As<TSWFDefineSprite>(Obj);
  EXPECT_EQ(Sprite.TrailingBytes, TBytes{0x77});
  // The header word 0x09CE is 39 * 64 + 14: tag 39 with a 14-byte body, the 13 bytes of SpriteBody
  // plus the kept 0x77.
  EXPECT_EQ(TagBytes(Sprite), (TBytes{0xCE, 0x09, 0x05, 0x00, 0x02, 0x00, 0xC3, 0x18, 0xAA, 0xBB, 0xCC, 0x40, 0x00,
                                      0x00, 0x00, 0x77}));
}

// Real files hold sprites whose body ends without an End tag: the inner tags
// are read (so lookup and renumbering see them) and no End tag is added.
TEST(DefineSprite, WithoutAnEndTagItsTagsAreReadAndNoEndTagIsAdded) {
  // In the last case the lone 0x40 is less than a tag header, so it is kept as a trailing byte.
  // Each body must survive writing, cloning and a pass through XML, where the flag is written as
  // EndTagMissing.
  struct TCase {
    const char* Name;
    TBytes Body;
    size_t Tags;
    TBytes Trailing;
  };
  const TCase Cases[] = {
      {"ShowFrame, no End tag", {0x02, 0x00, 0x01, 0x00, 0x40, 0x00}, 1, {}},
      {"nothing after the header", {0x02, 0x00, 0x01, 0x00}, 0, {}},
      {"half a tag header", {0x02, 0x00, 0x01, 0x00, 0x40}, 0, {0x40}},
  };
  for (const auto& C : Cases) {
    auto Obj = ReadTag(39, C.Body, ReadContext(8));
    auto& Sprite = As<TSWFDefineSprite>(Obj);
    EXPECT_TRUE(Sprite.EndTagMissing) << C.Name;
    EXPECT_EQ(Sprite.ChildTagCount(), C.Tags) << C.Name;
    EXPECT_EQ(Sprite.TrailingBytes, C.Trailing) << C.Name;
    EXPECT_EQ(TagBodyInFile(Sprite), C.Body) << C.Name;
    EXPECT_EQ(TagBodyInFile(*CloneTag(Sprite)), C.Body) << C.Name;
    pugi::xml_document Doc;
    EXPECT_EQ(TagBodyInFile(*ThroughXML(Sprite, Doc, ReadContext(8), InlineDataSettings())), C.Body) << C.Name;
    EXPECT_STREQ(Doc.child("SWF").first_child().attribute("EndTagMissing").value(), "true") << C.Name;
  }
  // With its End tag the flag stays off.
  auto Obj = ReadTag(39, SpriteBody, ReadContext(8));
  EXPECT_FALSE(As<TSWFDefineSprite>(Obj).EndTagMissing);
}

// The inner header 0xC3, 0x18 says tag 99 with 3 bytes, but only 2 remain. In 0xFF, 0x18 the short
// length is 63, so a four-byte length follows, and 0x7FFFFFFF runs far past the body; the third
// case holds only one of those four bytes. Messages are matched as substrings, and each raw tag
// keeps code 39 and the whole body.
TEST(DefineSprite, DamagedBodiesBecomeRawTags) {
  struct TCase {
    const char* Name;
    TBytes Body;
    const char* Message;
  };
  const TCase Cases[] = {
      {"inner tag longer than the sprite", {0x02, 0x00, 0x01, 0x00, 0xC3, 0x18, 0xAA, 0x00}, "runs past"},
      {"long inner header past the sprite", {0x02, 0x00, 0x01, 0x00, 0xFF, 0x18, 0xFF, 0xFF, 0xFF, 0x7F, 0x00}, "runs past"},
      {"cut-off long header", {0x02, 0x00, 0x01, 0x00, 0xFF, 0x18, 0x01}, "nexpected end"},
      {"sprite id cut off", {0x02}, "nexpected end"},
  };
  for (const auto& C : Cases) {
    auto Obj = ReadTag(39, C.Body, ReadContext(8));
    auto* Raw = AsRaw(Obj);
    ASSERT_NE(Raw, nullptr) << C.Name;
    EXPECT_EQ(Raw->OriginalTagID, 39) << C.Name;
    EXPECT_NE(Raw->ByteCodeLabel.find(C.Message), std::string::npos) << C.Name << ": " << Raw->ByteCodeLabel;
    EXPECT_EQ(Raw->Data, C.Body) << C.Name;
  }
}

// The innermost body is sprite 1 with one frame and an End tag. Each of the 40 wraps puts it in
// another sprite: id 1, count 1, the header 0x09FF (tag 39 with the long-length mark 63), the
// four-byte length written low byte first, the body, then an End tag.
TEST(DefineSprite, DeepNestingStopsWithARawTagInsteadOfExhaustingTheStack) {
  TBytes Body = {0x01, 0x00, 0x01, 0x00, 0x00, 0x00};
  for (int Level = 0; Level < 40; ++Level) {
    TBytes Outer = {0x01, 0x00, 0x01, 0x00, 0xFF, 0x09};
    for (int I = 0; I < 4; ++I) Outer.push_back(static_cast<uint8_t>(Body.size() >> (8 * I)));
    Outer.insert(Outer.end(), Body.begin(), Body.end());
    Outer.insert(Outer.end(), {0x00, 0x00});
    Body = std::move(Outer);
  }
  auto Obj = ReadTag(39, Body, ReadContext(8));
  const TSWFObject* Tag = Obj.get();
  int Depth = 0;
  while (dynamic_cast<const TSWFDefineSprite*>(Tag)) {
    Tag = Tag->ChildTag(0);
    ++Depth;
  }
  auto* Raw = dynamic_cast<const TSWFByteCodeTag*>(Tag);
  ASSERT_NE(Raw, nullptr);
  EXPECT_NE(Raw->ByteCodeLabel.find("nested too deeply"), std::string::npos);
  // Reading stops after 32 nested sprites, and the next level becomes a raw tag labelled "nested
  // too deeply". That raw tag still holds its bytes, so both writing and the XML pass give back
  // the full body.
  EXPECT_EQ(Depth, 32);
  EXPECT_EQ(TagBody(*Obj), Body);
  pugi::xml_document Doc;
  EXPECT_EQ(TagBody(*ThroughXML(*Obj, Doc, ReadContext(8), InlineDataSettings())), Body);
}

// The body is sprite 1 with frame count 0, then three probes with compression 2, 5 and 0, each
// referring to 9, then End. The outer context is version 7, actions parsed, compression 4.
TEST(DefineSprite, InnerTagsGetTheSpritesContextAndHandOnStreamCompression) {
  TProbeRegistration ProbeClass;
  // Probe (compression 2), probe (compression 5), probe, End.
  TBytes Body = {0x01, 0x00, 0x00, 0x00};
  for (uint8_t C : {2, 5, 0}) {
    Body.insert(Body.end(), ProbeHeader.begin(), ProbeHeader.end());
    Body.insert(Body.end(), {C, 9});
  }
  Body.insert(Body.end(), {0x00, 0x00});
  auto Obj = ReadTag(39, Body, {7, true, 4});
  auto& Sprite = As<TSWFDefineSprite>(Obj);
  EXPECT_EQ(Sprite.SWFVersion, 7);
  EXPECT_TRUE(Sprite.ParseActions);
  const uint8_t Expected[] = {0, 2, 5};  // the file's compression does not reach into the sprite
  // Each probe sees the compression left by the one before it, so the values lag by one: 0, 2, 5.
  for (size_t I = 0; I < 3; ++I) {
    auto* Probe = dynamic_cast<TProbeTag*>(Sprite.ChildTag(I));
    ASSERT_NE(Probe, nullptr);
    EXPECT_EQ(Probe->Seen.Version, 7);
    EXPECT_TRUE(Probe->Seen.ParseActions);
    EXPECT_EQ(Probe->Seen.StreamSoundCompression, Expected[I]) << I;
  }
  // When parsing is off in the outer context, the inner tags get it off too.
  auto Unparsed = ReadTag(39, Body, {6, false, 0});
  EXPECT_FALSE(dynamic_cast<TProbeTag*>(As<TSWFDefineSprite>(Unparsed).ChildTag(0))->Seen.ParseActions);
}

// Sprite 4 holds two probes that refer to 11 and 12. The visitor adds 100 to each id in place, so
// the names then give 111 and 112. Byte 7 of the written body, after the four sprite bytes, the
// probe header and the compression byte, is 111.
TEST(DefineSprite, IdWalksAndNamesReachTheInnerTags) {
  TProbeRegistration ProbeClass;
  TBytes Body = {0x04, 0x00, 0x01, 0x00};
  for (uint8_t Ref : {11, 12}) {
    Body.insert(Body.end(), ProbeHeader.begin(), ProbeHeader.end());
    Body.insert(Body.end(), {0, Ref});
  }
  Body.insert(Body.end(), {0x00, 0x00});
  auto Obj = ReadTag(39, Body, ReadContext(8));
  auto& Sprite = As<TSWFDefineSprite>(Obj);
  std::vector<uint16_t> Defined, Referenced, Named;
  Sprite.VisitDefinedIds([&](uint16_t& Id) { Defined.push_back(Id); });
  Sprite.VisitReferencedIds([&](uint16_t& Id) {
    Referenced.push_back(Id);
    Id = static_cast<uint16_t>(Id + 100);
  });
  Sprite.CollectNamedCharacters("probe", Named);
  EXPECT_EQ(Defined, std::vector<uint16_t>{4});
  EXPECT_EQ(Referenced, (std::vector<uint16_t>{11, 12}));
  EXPECT_EQ(Named, (std::vector<uint16_t>{111, 112}));
  EXPECT_EQ(TagBody(Sprite)[7], 111);
}

TEST(DefineSprite, AssignMakesAnIndependentDeepCopy) {
  TProbeRegistration ProbeClass;
  // Sprite 4, frame count 3, one probe with compression 1 referring to 11, then End.
  TBytes Body = {0x04, 0x00, 0x03, 0x00, 0x02, 0xFA, 0x01, 0x0B, 0x00, 0x00};
  auto Obj = ReadTag(39, Body, {9, true, 0});
  auto Copy = CloneTag(*Obj);
  auto& Sprite = As<TSWFDefineSprite>(Copy);
  EXPECT_EQ(Sprite.SWFVersion, 9);
  EXPECT_EQ(TagBody(Sprite), Body);
  // Changing the original's probe afterwards leaves the copy's bytes alone, so Assign copied the
  // inner tags rather than sharing them.
  dynamic_cast<TProbeTag*>(As<TSWFDefineSprite>(Obj).ChildTag(0))->RefId = 77;
  EXPECT_EQ(TagBody(Sprite), Body);
}

TEST(DefineSprite, XMLKeepsInnerTagsAndTheStoredFrameCount) {
  auto Obj = ReadTag(39, SpriteBody, ReadContext(8));
  pugi::xml_document Doc;
  auto Back = ThroughXML(*Obj, Doc, ReadContext(8), InlineDataSettings());
  TXMLNode E = Doc.child("SWF").first_child();
  EXPECT_STREQ(E.name(), "DefineSprite");
  EXPECT_STREQ(E.attribute("ID").value(), "5");
  // The stored count of 2 is written because it differs from the single ShowFrame. The raw inner
  // tag becomes an element named after its code.
  EXPECT_STREQ(E.attribute("FrameCount").value(), "2");
  EXPECT_STREQ(E.first_child().name(), "tag99");
  EXPECT_EQ(TagBody(*Back), SpriteBody);
}

// Without a FrameCount attribute the count comes from the two ShowFrame elements; NoSuchTag is
// dropped, and an End tag is added on write. Written back to XML, the count then matches the
// ShowFrames, so the attribute is left out.
TEST(DefineSprite, XMLCountsShowFramesAndSkipsUnknownElements) {
  pugi::xml_document Doc;
  Doc.load_string("<DefineSprite ID=\"12\"><ShowFrame/><NoSuchTag/><ShowFrame/></DefineSprite>");
  TXMLReadWriteSettings Settings;
  auto Obj = ReadTagFromXML(Doc.first_child(), Settings, {6, true, 0});
  auto& Sprite = As<TSWFDefineSprite>(Obj);
  EXPECT_EQ(Sprite.SWFVersion, 6);
  EXPECT_EQ(Sprite.FrameCount, 2);
  EXPECT_EQ(TagBody(Sprite), (TBytes{0x0C, 0x00, 0x02, 0x00, 0x40, 0x00, 0x40, 0x00, 0x00, 0x00}));

  pugi::xml_document Out;
  TXMLNode Root = Out.append_child("SWF");
  WriteTagToXML(Root, Sprite, Settings);
  EXPECT_FALSE(Root.first_child().attribute("FrameCount"));  // only written when it differs
}

// A DefineSprite element without ID raises EConvertError.
TEST(DefineSprite, XMLWithoutIdIsAConversionError) {
  pugi::xml_document Doc;
  Doc.load_string("<DefineSprite><ShowFrame/></DefineSprite>");
  TXMLReadWriteSettings Settings;
  EXPECT_THROW(ReadTagFromXML(Doc.first_child(), Settings, {}), EConvertError);
}

// ---------------------------------------------------------------------------
// DefineSceneAndFrameLabelData

// Two scenes (offsets 0 and 200, the second as a two-byte encoded number),
// one frame label at frame 3.
const TBytes SceneBody = {0x02, 0x00, 'A', 0x00, 0xC8, 0x01, 'B', 'c', 0x00, 0x01, 0x03, 'g', 'o', 0x00};

// The body holds two scenes: "A" at offset 0, then 200 as 0xC8, 0x01 (72 with the continue bit,
// plus 1 * 128) for "Bc". It then holds one label, "go", at frame 3. The tag needs SWF 9.
TEST(DefineSceneAndFrameLabelData, KeepsFrameOffsetsAndLabels) {
  auto Obj = ReadTag(86, SceneBody, ReadContext(8));
  auto& Tag = As<TSWFDefineSceneAndFrameLabelData>(Obj);
  EXPECT_EQ(Tag.Scenes, (std::vector<TSWFFrameLabelItem>{{"A", 0}, {"Bc", 200}}));
  EXPECT_EQ(Tag.FrameLabels, (std::vector<TSWFFrameLabelItem>{{"go", 3}}));
  EXPECT_EQ(Tag.MinVersion(), 9);
  EXPECT_EQ(TagBody(Tag), SceneBody);
}

TEST(DefineSceneAndFrameLabelData, XMLKeepsSceneOffsets) {
  auto Obj = ReadTag(86, SceneBody, ReadContext(8));
  pugi::xml_document Doc;
  auto Back = ThroughXML(*Obj, Doc, ReadContext(8), InlineDataSettings());
  TXMLNode E = Doc.child("SWF").first_child();
  EXPECT_STREQ(E.child("Scene").attribute("Name").value(), "A");
  EXPECT_STREQ(E.child("Frame").attribute("FrameNum").value(), "3");
  EXPECT_STREQ(E.child("Frame").attribute("Label").value(), "go");
  EXPECT_EQ(TagBody(*Back), SceneBody);
}

// Each body ends before what its counts promise, and the raw tag keeps it byte for byte.
TEST(DefineSceneAndFrameLabelData, CountsBeyondTheBodyBecomeRawTags) {
  const TBytes Bodies[] = {
      {0xFF, 0xFF, 0xFF, 0xFF, 0x0F},  // four billion scenes in five bytes
      {0x01, 0x00, 'A'},               // name without its zero byte
      {0x00},                          // no label count
  };
  for (const auto& Body : Bodies) {
    auto Obj = ReadTag(86, Body, ReadContext(8));
    ASSERT_NE(AsRaw(Obj), nullptr);
    EXPECT_EQ(AsRaw(Obj)->Data, Body);
  }
}

// ---------------------------------------------------------------------------
// State and condition bits

TEST(ButtonBits, StatesInMemoryAgainstTheFlagByte) {
  // The file bits are Up 1, Over 2, Down 4, HitTest 8. The names come in the order Up, Down, Over,
  // HitTest. No states give 0 and an empty name list.
  struct TCase {
    uint8_t States;
    uint8_t FileBits;
    const char* Names;
  };
  const TCase Cases[] = {
      {bsUp, 0x01, "Up"},
      {bsDown, 0x04, "Down"},
      {bsOver, 0x02, "Over"},
      {bsHitTest, 0x08, "HitTest"},
      {bsUp | bsOver, 0x03, "Up, Over"},
      {bsDown | bsHitTest, 0x0C, "Down, HitTest"},
      {bsUp | bsDown | bsOver | bsHitTest, 0x0F, "Up, Down, Over, HitTest"},
      {0, 0x00, ""},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(ButtonStatesToFileBits(C.States), C.FileBits) << C.Names;
    EXPECT_EQ(ButtonStatesFromFileBits(C.FileBits), C.States) << C.Names;
    EXPECT_EQ(ButtonStatesToNames(C.States), C.Names);
    EXPECT_EQ(ButtonStatesFromNames(C.Names), C.States) << C.Names;
  }
  // Names are matched regardless of case and spaces; empty and unknown names are skipped.
  EXPECT_EQ(ButtonStatesFromNames(" over ,UP,, nothing"), bsUp | bsOver);
}

// The first byte holds eight transitions, from IdleToOverUp at 0x01 to IdleToOverDown at 0x80. In
// the second byte, OverDownToIdle is bit 0 and the key code fills the seven bits above it: key 13
// gives 13 * 2 + 1 = 0x1B, and key 127 alone gives 0xFE. The names list OutDownToOverDown before
// OverDownToOutDown, though its bit is higher.
TEST(ButtonBits, ConditionFlagsAgainstTheConditionBytes) {
  struct TCase {
    uint16_t Flags;
    uint8_t KeyCode;
    uint8_t First, Second;
    const char* Names;
  };
  const TCase Cases[] = {
      {bcIdleToOverUp, 0, 0x01, 0x00, "IdleToOverUp"},
      {bcOverUpToIdle, 0, 0x02, 0x00, "OverUpToIdle"},
      {bcOverDownToOverUp, 0, 0x08, 0x00, "OverDownToOverUp"},
      {bcOutDownToOverDown, 0, 0x20, 0x00, "OutDownToOverDown"},
      {bcOverDownToOutDown, 0, 0x10, 0x00, "OverDownToOutDown"},
      {bcIdleToOverDown, 0, 0x80, 0x00, "IdleToOverDown"},
      {bcOverDownToIdle, 13, 0x00, 0x1B, "OverDownToIdle"},
      {0, 127, 0x00, 0xFE, ""},
      {0x1FF, 1, 0xFF, 0x03,
       "IdleToOverUp, OverUpToIdle, OverUpToOverDown, OverDownToOverUp, OutDownToOverDown, OverDownToOutDown, "
       "OutDownToIdle, IdleToOverDown, OverDownToIdle"},
  };
  for (const auto& C : Cases) {
    const uint16_t Bytes = ButtonCondFlagsToBytes(C.Flags, C.KeyCode);
    EXPECT_EQ(Bytes & 0xFF, C.First) << C.Names;
    EXPECT_EQ(Bytes >> 8, C.Second) << C.Names;
    uint16_t Flags = 0;
    uint8_t Key = 0;
    ButtonCondFlagsFromBytes(Bytes, Flags, Key);
    EXPECT_EQ(Flags, C.Flags) << C.Names;
    EXPECT_EQ(Key, C.KeyCode) << C.Names;
    EXPECT_EQ(ButtonCondFlagsToNames(C.Flags), C.Names);
    EXPECT_EQ(ButtonCondNamesToFlags(C.Names), C.Flags) << C.Names;
  }
  // Condition names also ignore case and spaces.
  EXPECT_EQ(ButtonCondNamesToFlags("idletooverup , OVERDOWNTOIDLE"), bcIdleToOverUp | bcOverDownToIdle);
}

// ---------------------------------------------------------------------------
// DefineButton2

// Button 1, one record (Up and Over, character 2, depth 1, empty matrix and
// transform), then two condition actions: IdleToOverUp with Play (size 6)
// and OverDownToIdle on key 13 with Stop (size 0, the last).
const TBytes Button2Body = {0x01, 0x00, 0x00, 0x0A, 0x00, 0x03, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,
                            0x06, 0x00, 0x01, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x1B, 0x07, 0x00};

// The action offset 10 at byte 3 points to byte 13, where the first condition action starts. Each
// condition action is a size word, two condition bytes, its actions and an end byte. With parsing
// off, the first list holds one action with code 0xFE instead of Play's 0x06, and the body still
// writes back unchanged.
TEST(DefineButton2, ReadsRecordsAndConditionActions) {
  for (bool Parse : {true, false}) {
    auto Obj = ReadTag(34, Button2Body, {8, Parse, 0});
    auto& Button = As<TSWFDefineButton2>(Obj);
    EXPECT_EQ(Button.ButtonId, 1);
    ASSERT_EQ(Button.ButtonRecords.size(), 1u);
    const TSWFButtonRecord& R = *Button.GetButtonRecord(0);
    EXPECT_EQ(R.ButtonStates, bsUp | bsOver);
    EXPECT_EQ(R.CharacterId, 2);
    EXPECT_EQ(R.PlaceDepth, 1);
    // A DefineButton2 record carries a colour transform, here one with no terms, so
    // HasColorTransform is set.
    EXPECT_TRUE(R.HasColorTransform);
    ASSERT_EQ(Button.Actions.size(), 2u);
    EXPECT_EQ(Button.GetCondAction(0)->CondFlags, bcIdleToOverUp);
    EXPECT_EQ(Button.GetCondAction(1)->CondFlags, bcOverDownToIdle);
    EXPECT_EQ(Button.GetCondAction(1)->KeyCode, 13);
    ASSERT_EQ(Button.GetCondAction(0)->Count(), 1u);
    EXPECT_EQ(Button.GetCondAction(0)->GetAction(0)->ActionCode, Parse ? 0x06 : 0xFE);
    EXPECT_EQ(TagBody(Button), Button2Body) << "parse " << Parse;
  }
}

TEST(DefineButton2, ActionOffsetAndConditionSizes) {
  TSWFDefineButton2 Button;
  Button.ButtonId = 1;
  TSWFButtonRecord* R = Button.AddButtonRecord(2);
  R->ButtonStates = bsUp | bsOver;
  R->PlaceDepth = 1;
  // Without condition actions the offset stays 0.
  EXPECT_EQ(TagBody(Button), (TBytes{0x01, 0x00, 0x00, 0x00, 0x00, 0x03, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}));
  TSWFButtonCondAction* First = Button.AddCondAction();
  First->CondFlags = bcIdleToOverUp;
  First->Add(internal::CreateActionObject(0x06));
  TSWFButtonCondAction* Last = Button.AddCondAction();
  Last->CondFlags = bcOverDownToIdle;
  Last->KeyCode = 13;
  Last->Add(internal::CreateActionObject(0x07));
  EXPECT_EQ(TagBody(Button), Button2Body);
  EXPECT_EQ(Button.MinVersion(), 3);
}

TEST(DefineButton2, ConditionActionSizeCountsItsOwnBytes) {
  struct TCase {
    std::vector<int> Codes;
    uint16_t Size;
  };
  // Size word, two condition bytes, the actions and the end byte.
  const TCase Cases[] = {
      {{}, 5},
      {{0x06}, 6},
      {{0x06, 0x07}, 7},
      {{0x81}, 10},  // GotoFrame: code, length word and a two-byte frame
  };
  // With no actions the size is 2 + 2 + 0 + 1 = 5; GotoFrame's 5 bytes make it 10.
  for (const auto& C : Cases) {
    TSWFDefineButton2 Button;
    Button.AddButtonRecord(1)->ButtonStates = bsUp;
    TSWFButtonCondAction* First = Button.AddCondAction();
    for (int Code : C.Codes) First->Add(internal::CreateActionObject(Code));
    Button.AddCondAction()->Add(internal::CreateActionObject(0x07));
    const TBytes Body = TagBody(Button);
    const size_t At = 13;  // after id, flags, offset, one record and its end byte
    EXPECT_EQ(Body[3], 10);
    EXPECT_EQ(Body[At] | (Body[At + 1] << 8), C.Size) << C.Codes.size();
    EXPECT_EQ(Body[At + C.Size], 0);  // the last one's size is 0
    EXPECT_EQ(Body[At + C.Size + 1], 0);
    // The last entry follows the first: size 0, two condition bytes, Stop and the end byte, hence
    // the total At + Size + 6.
    EXPECT_EQ(Body.size(), At + C.Size + 6);
    EXPECT_EQ(TagBody(*ReadTag(34, Body, ReadContext(8))), Body);
  }
}

// After the record's flags, id and depth, the bytes 0x10, 0x03, 0xFE hold no scale, no rotate and
// the translate width 8, then 1 and -1 in eight bits each. 0x04 is a transform with no add or
// multiply terms and width 1.
TEST(DefineButton2, WideFieldsOfARecordComeBackUnchanged) {
  // Matrix translation in 8 bits where 2 would do, and a colour transform
  // without terms whose width field says 1.
  const TBytes Body = {0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x00, 0x01, 0x00, 0x10, 0x03, 0xFE, 0x04, 0x00};
  auto Obj = ReadTag(34, Body, ReadContext(8));
  auto& Button = As<TSWFDefineButton2>(Obj);
  EXPECT_EQ(Button.GetButtonRecord(0)->GetMatrix().TranslateX, 1);
  EXPECT_EQ(Button.GetButtonRecord(0)->GetMatrix().TranslateY, -1);
  EXPECT_EQ(TagBody(Button), Body);
  pugi::xml_document Doc;
  auto Back = ThroughXML(Button, Doc, ReadContext(8), InlineDataSettings());
  TXMLNode Rec = Doc.child("SWF").child("DefineButton2").child("ButtonRecord");
  // The XML keeps both widths, so the pass through it gives the same bytes.
  EXPECT_STREQ(Rec.child("Matrix").attribute("TranslateBits").value(), "8");
  EXPECT_STREQ(Rec.child("ColorTransform").attribute("Bits").value(), "1");
  EXPECT_EQ(TagBody(*Back), Body);
  // A value that no longer fits takes the width it needs.
  Button.GetButtonRecord(0)->GetMatrix().SetTranslate(1000, 0);
  auto Grown = ReadTag(34, TagBody(Button), ReadContext(8));
  EXPECT_EQ(As<TSWFDefineButton2>(Grown).GetButtonRecord(0)->GetMatrix().TranslateX, 1000);
}

// Head is Button2Body's first 13 bytes, with offset 10. The tails' first sizes are: 6 with no
// later entry of size 0; 2, less than the four bytes of size and conditions; 0x20, past the end of
// the tag; 7 where the actions and end byte fill only 6; and 5, which leaves the end byte outside
// the entry.
TEST(DefineButton2, DamagedBodiesBecomeRawTags) {
  const TBytes Head = {0x01, 0x00, 0x00, 0x0A, 0x00, 0x03, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00};
  struct TCase {
    const char* Name;
    TBytes Tail;
    const char* Message;
  };
  const TCase Cases[] = {
      {"no condition action of size 0", {0x06, 0x00, 0x01, 0x00, 0x06, 0x00}, "without a last entry"},
      {"size smaller than its fields", {0x02, 0x00, 0x01, 0x00, 0x06, 0x00}, "too small"},
      {"size past the tag", {0x20, 0x00, 0x01, 0x00, 0x06, 0x00, 0x00, 0x00}, "runs past"},
      {"size longer than its actions",
       {0x07, 0x00, 0x01, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x01, 0x07, 0x00},
       "not as long"},
      {"actions without end byte", {0x00, 0x00, 0x00, 0x1B, 0x07}, "no end byte"},
      {"actions end past their size", {0x05, 0x00, 0x01, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00}, "no end byte"},
  };
  // Each damaged body becomes raw whether or not actions are parsed.
  for (bool Parse : {true, false}) {
    for (const auto& C : Cases) {
      TBytes Body = Head;
      Body.insert(Body.end(), C.Tail.begin(), C.Tail.end());
      auto Obj = ReadTag(34, Body, {8, Parse, 0});
      auto* Raw = AsRaw(Obj);
      ASSERT_NE(Raw, nullptr) << C.Name << " parse " << Parse;
      EXPECT_NE(Raw->ByteCodeLabel.find(C.Message), std::string::npos) << C.Name << ": " << Raw->ByteCodeLabel;
      EXPECT_EQ(Raw->Data, Body) << C.Name;
    }
  }
  // An offset of 11 lands on byte 14, the second byte of the first size word, instead of its
  // start.
  TBytes WrongOffset = Button2Body;
  WrongOffset[3] = 0x0B;
  EXPECT_NE(AsRaw(ReadTag(34, WrongOffset, ReadContext(8)))->ByteCodeLabel.find("does not point"), std::string::npos);
  // A record list with no end byte also falls back to a raw tag.
  const TBytes Unended = {0x01, 0x00, 0x00, 0x00, 0x00, 0x03, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00};
  EXPECT_NE(AsRaw(ReadTag(34, Unended, ReadContext(8))), nullptr);
}

// Flags 0x01 set TrackAsMenu, and the offset 0 means no condition actions, so the 0xEE after the
// record end is kept as trailing bytes. The written tag is the body plus a two-byte header.
TEST(DefineButton2, NoConditionActionsWhenTheOffsetIsZero) {
  TBytes Body = {0x01, 0x00, 0x01, 0x00, 0x00, 0x03, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0xEE};
  auto Obj = ReadTag(34, Body, ReadContext(8));
  auto& Button = As<TSWFDefineButton2>(Obj);
  EXPECT_TRUE(Button.TrackAsMenu);
  EXPECT_TRUE(Button.Actions.empty());
  EXPECT_EQ(Button.TrailingBytes, TBytes{0xEE});
  EXPECT_EQ(TagBytes(Button).size(), Body.size() + 2);
}

TEST(DefineButton2, RecordExtrasAndTheirXML) {
  TSWFDefineButton2 Button;
  Button.ButtonId = 4;
  Button.TrackAsMenu = true;
  TSWFButtonRecord* R = Button.AddButtonRecord(9);
  R->ButtonStates = bsDown | bsHitTest;
  R->PlaceDepth = 2;
  R->GetMatrix().SetTranslate(20, -40);
  R->GetColorTransform().SetAddR(10);
  R->GetColorTransform().SetAddA(-20);
  R->ButtonHasBlendMode = true;
  R->BlendMode = bmMultiply;
  R->GetFilterList().AddFilter(fidBlur);
  const TBytes Bytes = TagBody(Button);
  EXPECT_EQ(Bytes[5], 0x3C);  // blend mode, filters, HitTest, Down

  auto Read = ReadTag(34, Bytes, ReadContext(8));
  auto& Back = As<TSWFDefineButton2>(Read);
  const TSWFButtonRecord& B = *Back.GetButtonRecord(0);
  EXPECT_EQ(B.ButtonStates, bsDown | bsHitTest);
  EXPECT_EQ(B.BlendMode, bmMultiply);
  EXPECT_TRUE(B.ButtonHasFilterList);
  EXPECT_EQ(TagBody(Back), Bytes);

  pugi::xml_document Doc;
  auto FromXML = ThroughXML(Back, Doc, ReadContext(8), InlineDataSettings());
  TXMLNode E = Doc.child("SWF").child("DefineButton2");
  TXMLNode Rec = E.child("ButtonRecord");
  // XML writes the states by name but the blend mode as its number.
  EXPECT_STREQ(Rec.attribute("State").value(), "Down, HitTest");
  EXPECT_STREQ(Rec.attribute("BlendMode").value(), "3");
  EXPECT_TRUE(Rec.child("Matrix"));
  EXPECT_TRUE(Rec.child("ColorTransform"));
  EXPECT_TRUE(Rec.child("Filters"));
  EXPECT_STREQ(E.attribute("TrackAsMenu").value(), "true");
  EXPECT_EQ(TagBody(*FromXML), Bytes);
}

// With only the red multiplier set, the transform read back has alpha on, green multiplied by 0
// and alpha by 256.
TEST(DefineButton2, ColourTransformWithoutAlphaTermsKeepsTheButtonOpaque) {
  TSWFDefineButton2 Button;
  TSWFButtonRecord* R = Button.AddButtonRecord(1);
  R->ButtonStates = bsUp;
  R->GetColorTransform().SetMultR(128);  // no alpha terms set
  auto Read = ReadTag(34, TagBody(Button), ReadContext(8));
  const TSWFColorTransform& T = As<TSWFDefineButton2>(Read).GetButtonRecord(0)->GetColorTransform();
  EXPECT_TRUE(T.HasAlpha);
  EXPECT_EQ(T.MultR, 128);
  EXPECT_EQ(T.MultG, 0);
  EXPECT_EQ(T.MultA, 256);
}

// A record without states would start with a zero byte, the same as the end of the record list, so
// it is left out on write. The read then finds one record and no trailing bytes.
TEST(DefineButton2, RecordsWithoutStatesAreLeftOutRatherThanEndingTheList) {
  TSWFDefineButton2 Button;
  Button.AddButtonRecord(1);  // no states
  Button.AddButtonRecord(2)->ButtonStates = bsUp;
  auto Read = ReadTag(34, TagBody(Button), ReadContext(8));
  auto& Back = As<TSWFDefineButton2>(Read);
  ASSERT_EQ(Back.ButtonRecords.size(), 1u);
  EXPECT_EQ(Back.GetButtonRecord(0)->CharacterId, 2);
  EXPECT_TRUE(Back.TrailingBytes.empty());
}

TEST(DefineButton2, XMLOfConditionActions) {
  auto Obj = ReadTag(34, Button2Body, ReadContext(8));
  pugi::xml_document Doc;
  auto Back = ThroughXML(*Obj, Doc, ReadContext(8), InlineDataSettings());
  TXMLNode Events = Doc.child("SWF").child("DefineButton2").child("EventActions");
  TXMLNode First = Events.child("Actions");
  TXMLNode Second = First.next_sibling("Actions");
  EXPECT_STREQ(First.attribute("Event").value(), "IdleToOverUp");
  // KeyCode is written only for a non-zero key.
  EXPECT_FALSE(First.attribute("KeyCode"));
  EXPECT_STREQ(Second.attribute("Event").value(), "OverDownToIdle");
  EXPECT_STREQ(Second.attribute("KeyCode").value(), "13");
  EXPECT_TRUE(Second.child("Stop"));
  EXPECT_EQ(TagBody(*Back), Button2Body);
}

TEST(DefineButton2, XMLActionsHandlerReadsEachConditionAction) {
  pugi::xml_document Doc;
  Doc.load_string(
      "<DefineButton2 ID=\"3\"><ButtonRecord Depth=\"1\" State=\"up\"/>"
      "<EventActions><Actions Event=\"IdleToOverUp, overdowntoidle\" KeyCode=\"13\"><Play/></Actions>"
      "<Other/><Actions Event=\"\"/></EventActions></DefineButton2>");
  TSWFDefineButton2 Button;
  std::vector<std::string> Seen;
  // The handler runs after each Actions element's condition action is appended, so Actions.size()
  // is 1 and then 2, and back() is the entry just read. Other is skipped, both event names combine
  // into one flag set, and the empty Event gives 0.
  Button.OnReadXMLActions = [&](TSWFBasedButton& Sender, const TXMLNode& Node) {
    auto& B = dynamic_cast<TSWFDefineButton2&>(Sender);
    Seen.push_back(Node.name() + std::to_string(B.Actions.size()));
    B.Actions.back()->Add(internal::CreateActionObject(0x07));
  };
  TXMLReadWriteSettings Settings;
  Button.ReadFromXML(Doc.first_child(), Settings);
  EXPECT_EQ(Seen, (std::vector<std::string>{"Actions1", "Actions2"}));
  ASSERT_EQ(Button.Actions.size(), 2u);
  EXPECT_EQ(Button.GetCondAction(0)->CondFlags, bcIdleToOverUp | bcOverDownToIdle);
  EXPECT_EQ(Button.GetCondAction(0)->KeyCode, 13);
  EXPECT_EQ(Button.GetCondAction(0)->GetAction(0)->ActionCode, 0x07);
  EXPECT_EQ(Button.GetCondAction(1)->CondFlags, 0);

  // An "EventActions" element that names a file goes to the handler whole.
  pugi::xml_document Doc2;
  Doc2.load_string("<DefineButton2 ID=\"3\"><EventActions File=\"a.dat\"/></DefineButton2>");
  Seen.clear();
  Button.OnReadXMLActions = [&](TSWFBasedButton&, const TXMLNode& Node) { Seen.push_back(Node.name()); };
  Button.ReadFromXML(Doc2.first_child(), Settings);
  EXPECT_EQ(Seen, std::vector<std::string>{"EventActions"});
}

// The copy keeps its bytes after the original's first action list is cleared and its record
// changed. The button id is the one defined id, and the record's character is the one referenced.
TEST(DefineButton2, AssignCopiesRecordsAndConditionActions) {
  auto Obj = ReadTag(34, Button2Body, ReadContext(8));
  auto Copy = CloneTag(*Obj);
  As<TSWFDefineButton2>(Obj).GetCondAction(0)->Clear();
  As<TSWFDefineButton2>(Obj).GetButtonRecord(0)->CharacterId = 99;
  EXPECT_EQ(TagBody(*Copy), Button2Body);
  std::vector<uint16_t> Defined, Referenced;
  Copy->VisitDefinedIds([&](uint16_t& Id) { Defined.push_back(Id); });
  Copy->VisitReferencedIds([&](uint16_t& Id) { Referenced.push_back(Id); });
  EXPECT_EQ(Defined, std::vector<uint16_t>{1});
  EXPECT_EQ(Referenced, std::vector<uint16_t>{2});
}

// ---------------------------------------------------------------------------
// DefineButton

// Button 1, one Up record for character 2 at depth 1, actions Add and Play.
const TBytes ButtonBody = {0x01, 0x00, 0x01, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x0A, 0x06, 0x00};

// DefineButton records carry no colour transform. With parsing off, the two actions are held as
// one entry, yet the bytes and the XML pass are unchanged.
TEST(DefineButton, ReadsAndWritesRecordsAndActions) {
  for (bool Parse : {true, false}) {
    auto Obj = ReadTag(7, ButtonBody, {5, Parse, 0});
    auto& Button = As<TSWFDefineButton>(Obj);
    ASSERT_EQ(Button.ButtonRecords.size(), 1u);
    EXPECT_EQ(Button.GetButtonRecord(0)->ButtonStates, bsUp);
    EXPECT_FALSE(Button.GetButtonRecord(0)->HasColorTransform);
    EXPECT_EQ(Button.Actions.Count(), Parse ? 2u : 1u);
    EXPECT_EQ(Button.MinVersion(), 4);  // Add needs SWF 4
    EXPECT_EQ(TagBody(Button), ButtonBody);

    pugi::xml_document Doc;
    auto Back = ThroughXML(Button, Doc, ReadContext(8), InlineDataSettings());
    EXPECT_TRUE(Doc.child("SWF").child("DefineButton").child("EventActions"));
    EXPECT_EQ(TagBody(*Back), ButtonBody);
  }
}

// The colour transform, filters and blend mode are all dropped. The body is the id, a 6-byte
// record, the record end and the end byte of an empty action list, and MinVersion stays 3.
TEST(DefineButton, WritesNoButton2PartsInItsRecords) {
  TSWFDefineButton Button;
  Button.ButtonId = 1;
  TSWFButtonRecord* R = Button.AddButtonRecord(2);
  R->ButtonStates = bsUp;
  R->PlaceDepth = 1;
  R->GetColorTransform().SetAddR(5);
  R->GetFilterList().AddFilter(fidBlur);
  R->ButtonHasBlendMode = true;
  R->BlendMode = bmAdd;
  EXPECT_EQ(TagBody(Button), (TBytes{0x01, 0x00, 0x01, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}));
  EXPECT_EQ(Button.MinVersion(), 3);
}

TEST(DefineButton, DamagedBodiesBecomeRawTags) {
  // The three bodies are: no end byte after the actions; records that run to the end without their
  // end byte; and a Push whose length 5 passes the tag's end.
  const TBytes Bodies[] = {
      {0x01, 0x00, 0x01, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x0A, 0x06},  // no end byte
      {0x01, 0x00, 0x01, 0x02, 0x00, 0x01, 0x00, 0x00},                    // records not ended
      {0x01, 0x00, 0x00, 0x96, 0x05, 0x00, 0x00},                          // Push longer than the tag
  };
  for (bool Parse : {true, false}) {
    for (const auto& Body : Bodies) {
      auto Obj = ReadTag(7, Body, {5, Parse, 0});
      ASSERT_NE(AsRaw(Obj), nullptr) << "parse " << Parse;
      EXPECT_EQ(AsRaw(Obj)->Data, Body);
    }
  }
}

// ---------------------------------------------------------------------------
// DefineButtonSound and DefineButtonCxform

TEST(DefineButtonSound, OnlyTheTransitionsWithASound) {
  // The body is button 5, then four sound slots: a zero id, sound 10 with its info byte 0x04 and
  // loop count 3, then two more zero ids. GetOverDownToOverUp sets the flag but leaves the id at
  // 0, which writes the same as no sound, so it reads back unset.
  TSWFDefineButtonSound Tag;
  Tag.ButtonId = 5;
  Tag.GetIdleToOverUp().SoundId = 10;
  Tag.GetIdleToOverUp().SetLoopCount(3);
  Tag.GetOverDownToOverUp();  // flag set, but no sound id
  const TBytes Body = {0x05, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x04, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(TagBody(Tag), Body);

  auto Obj = ReadTag(17, Body, ReadContext(8));
  auto& Back = As<TSWFDefineButtonSound>(Obj);
  EXPECT_TRUE(Back.HasIdleToOverUp);
  EXPECT_FALSE(Back.HasOverUpToIdle || Back.HasOverUpToOverDown || Back.HasOverDownToOverUp);
  EXPECT_EQ(Back.GetIdleToOverUp().LoopCount, 3);
  EXPECT_EQ(TagBody(Back), Body);

  pugi::xml_document Doc;
  auto FromXML = ThroughXML(Back, Doc, ReadContext(8), InlineDataSettings());
  TXMLNode E = Doc.child("SWF").child("DefineButtonSound");
  EXPECT_STREQ(E.child("IdleToOverUp").attribute("ID").value(), "10");
  EXPECT_FALSE(E.child("OverUpToIdle"));
  EXPECT_EQ(TagBody(*FromXML), Body);

  std::vector<uint16_t> Referenced;
  Back.VisitReferencedIds([&](uint16_t& Id) { Referenced.push_back(Id); });
  // The button id 5 counts as a referenced id, beside the sound.
  EXPECT_EQ(Referenced, (std::vector<uint16_t>{5, 10}));
  EXPECT_EQ(TagBody(*CloneTag(Back)), Body);
}

// DefineButtonCxform stores its transform without alpha. AddA 100 is therefore dropped on write
// and reads back 0 with HasAlpha off, while AddR -255 survives.
TEST(DefineButtonCxform, KeepsItsTransformWithoutAlpha) {
  TSWFDefineButtonCxform Tag;
  Tag.ButtonId = 2;
  Tag.ButtonColorTransform.SetAddR(-255);
  Tag.ButtonColorTransform.SetAddA(100);  // alpha terms have no place here
  const TBytes Body = TagBody(Tag);
  auto Obj = ReadTag(23, Body, ReadContext(8));
  auto& Back = As<TSWFDefineButtonCxform>(Obj);
  EXPECT_EQ(Back.ButtonId, 2);
  EXPECT_EQ(Back.ButtonColorTransform.AddR, -255);
  EXPECT_FALSE(Back.ButtonColorTransform.HasAlpha);
  EXPECT_EQ(Back.ButtonColorTransform.AddA, 0);
  pugi::xml_document Doc;
  EXPECT_EQ(TagBody(*ThroughXML(Back, Doc, ReadContext(8), InlineDataSettings())), Body);
  EXPECT_EQ(TagBody(*CloneTag(Back)), Body);
}

}  // namespace
}  // namespace lumivox::test
