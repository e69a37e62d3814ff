// Display-list tags: placements, removals and the clip actions of a placement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "swf/display_list_tags.h"
#include "swf/errors.h"
#include "swf/stream_reader.h"
#include "tag_test_util.h"

namespace lumivox::test {
namespace {

std::vector<uint8_t> Hex(const std::string& Text) { return HexToBytes(Text); }
std::string ToHex(const std::vector<uint8_t>& Bytes) { return BytesToHex(Bytes.data(), Bytes.size()); }

// Reads one tag body under the given SWF version through the shared test reader; Parse goes to the
// read context, so a test can run the same body through both read paths and compare the results.
TSWFObjectPtr ReadHexTag(uint16_t Id, const std::string& BodyHex, uint8_t Version, bool Parse = true) {
  return ReadTag(Id, Hex(BodyHex), ReadContext(Version, Parse));
}

// The bytes a tag writes, with any trailing bytes it kept after its fields appended, as one hex
// string, so a round trip is checked with a single comparison.
std::string BodyHex(TSWFObject& Tag) { return ToHex(Concat({TagBody(Tag), Tag.TrailingBytes})); }

// Writes the tag to XML with every data block kept inline (ExternalKinds 0) and reads it back
// under the given version. A tag that does not come back gives a marker text that no hex string
// equals, so the comparison fails visibly.
std::string ViaXML(TSWFObject& Tag, uint8_t Version, TXMLReadWriteSettings Settings = {}) {
  Settings.ExternalKinds = 0;
  TSWFReadContext C;
  C.Version = Version;
  auto Back = ThroughXML(Tag, C, Settings);
  return Back ? BodyHex(*Back) : "(not read)";
}

// ---- placement layouts

TEST(DisplayList, PlaceObject2MoveOnly) {
  TSWFPlaceObject2 P;
  P.PlaceFlagMove = true;
  P.Depth = 5;
  // The flag byte 01 holds only the move flag, then depth 5 follows as a little-endian 16-bit
  // word; no other field is written because no other flag is set.
  EXPECT_EQ(BodyHex(P), "010500");
}

TEST(DisplayList, PlaceObject2FieldOrder) {
  TSWFPlaceObject2 P;
  P.Depth = 2;
  P.GetMatrix().SetTranslate(1, 1);
  P.SetRatio(3);
  P.SetClipDepth(7);
  // Matrix: no scale, no skew, 2-bit translation 1, 1.
  EXPECT_EQ(BodyHex(P), "54" "0200" "04A0" "0300" "0700");
  P.SetName("ab");
  P.GetColorTransform().SetAddR(1);
  P.GetColorTransform().SetAddA(0);
  // Colour transform after the matrix, ratio after it, name, then clip depth.
  std::string Got = BodyHex(P);
  // Setting the name and colour transform changes the leading flag byte.
  EXPECT_EQ(Got.substr(0, 2), "7C");
  // The last 14 hex digits are ratio 3 (0300), the name ab with its zero terminator (616200) and
  // clip depth 7 (0700), so the name is checked to stand between ratio and clip depth.
  EXPECT_EQ(Got.substr(Got.size() - 14), "0300" "616200" "0700");
}

TEST(DisplayList, PlaceObject2TransformWithoutAlphaGetsNeutralAlphaTerms) {
  TSWFPlaceObject2 P;
  P.Depth = 1;
  P.GetColorTransform().HasAlpha = false;
  P.GetColorTransform().SetMultR(128);
  P.ColorTransform->HasAlpha = false;
  // The transform is written without alpha terms; reading it back fills the alpha multiply with
  // 256, the neutral value, while keeping the red multiply of 128, and leaves no unread bytes
  // behind.
  auto Back = ReadHexTag(26, BodyHex(P), 8);
  auto& Q = As<TSWFPlaceObject2>(Back);
  ASSERT_TRUE(Q.ColorTransform);
  EXPECT_EQ(Q.ColorTransform->MultR, 128);
  EXPECT_EQ(Q.ColorTransform->MultA, 256);
  EXPECT_TRUE(Q.TrailingBytes.empty());
}

TEST(DisplayList, PlaceObjectReadsTransformOnlyWhenBytesRemain) {
  // Character 1, depth 2 and one zero byte: no colour transform is read from that byte, yet the
  // body written back still ends with it.
  auto Without = ReadHexTag(4, "0100" "0200" "00", 1);
  auto& A = As<TSWFPlaceObject>(Without);
  EXPECT_EQ(A.CharacterId, 1);
  EXPECT_EQ(A.Depth, 2);
  EXPECT_FALSE(A.HasColorTransform);
  EXPECT_EQ(BodyHex(A), "0100020000");

  // A multiply term of 512 (brightening) is kept, not clamped to 256.
  TSWFPlaceObject P;
  P.CharacterId = 3;
  P.ColorTransform.HasMult = true;
  P.ColorTransform.MultR = 512;
  P.ColorTransform.MultG = 256;
  P.ColorTransform.MultB = 0;
  // The expected bytes come from writing the transform itself, so the read-back, the rewrite and
  // the XML pass must each reproduce them exactly.
  std::string Bytes = BodyHex(P);
  auto With = ReadHexTag(4, Bytes, 1);
  auto& B = As<TSWFPlaceObject>(With);
  EXPECT_TRUE(B.HasColorTransform);
  EXPECT_EQ(B.ColorTransform.MultR, 512);
  EXPECT_EQ(BodyHex(B), Bytes);
  EXPECT_EQ(ViaXML(B, 1), Bytes);
}

// ---- clip actions

TEST(DisplayList, LoadRecordWithEmptyListIn32BitForm) {
  TSWFPlaceObject2 P;
  P.SWFVersion = 6;
  P.Depth = 1;
  P.GetClipActions().AddActionRecord(ceLoad, 0);
  // The flag byte 80 marks clip actions, depth 1, a zero reserved word, the all-events flags, the
  // record's flags, a record size of 1 covering only the closing 00 action, then a zero end word.
  // Version 6 makes every flag field 32 bits wide.
  const std::string Expected = "80" "0100" "0000" "01000000" "01000000" "01000000" "00" "00000000";
  EXPECT_EQ(BodyHex(P), Expected);
  // Both read paths must give back exactly the same bytes.
  for (bool Parse : {true, false}) {
    auto Back = ReadHexTag(26, Expected, 6, Parse);
    EXPECT_EQ(BodyHex(As<TSWFPlaceObject2>(Back)), Expected) << Parse;
  }
}

TEST(DisplayList, KeyPressRecordKeepsKeyCodeParsedOrRaw) {
  // KeyPress with key 13 and the actions Stop, Play.
  const std::string Body = "80" "0100" "0000" "00000200" "00000200" "04000000" "0D" "07" "06" "00" "00000000";
  for (bool Parse : {true, false}) {
    SCOPED_TRACE(Parse);
    auto Tag = ReadHexTag(26, Body, 7, Parse);
    auto& P = As<TSWFPlaceObject2>(Tag);
    ASSERT_EQ(P.GetClipActions().Count(), 1u);
    auto* R = P.GetClipActions().GetActionRecord(0);
    EXPECT_EQ(R->EventFlags, static_cast<uint32_t>(ceKeyPress));
    EXPECT_EQ(R->KeyCode, 13);
    // Parsed, Stop and Play are two separate items; read without parsing, the record holds its
    // actions as one item. Both forms must still write the same body.
    EXPECT_EQ(R->Count(), Parse ? 2u : 1u);
    EXPECT_EQ(BodyHex(P), Body);
    EXPECT_EQ(ViaXML(P, 7), Body);
  }
}

TEST(DisplayList, Version5FileKeeps16BitEventFlags) {
  // Version 5 uses 16-bit event flags (0100 twice), a record size of 2 covering the action 07 and
  // its closing 00, and a 16-bit zero end word.
  const std::string Body = "80" "0100" "0000" "0100" "0100" "02000000" "07" "00" "0000";
  auto Tag = ReadHexTag(26, Body, 5);
  auto& P = As<TSWFPlaceObject2>(Tag);
  EXPECT_EQ(P.SWFVersion, 5);
  // A version-5 placement with clip actions keeps 5 as its lowest version rather than being
  // raised.
  EXPECT_EQ(P.MinVersion(), 5);
  EXPECT_EQ(BodyHex(P), Body);
  EXPECT_EQ(ViaXML(P, 5), Body);
}

TEST(DisplayList, RecordsWithoutEventsInTheFormAreNotWrittenAsTheEnd) {
  // In the 16-bit form a KeyPress-only record would encode as 0, the end flag,
  // and hide every record after it.
  TSWFPlaceObject2 P;
  P.SWFVersion = 5;
  P.Depth = 1;
  // A record with only key code 65 carries only the KeyPress event, which the 16-bit form has no
  // bit for.
  P.GetClipActions().AddActionRecord(0, 65);
  P.GetClipActions().AddActionRecord(ceEnterFrame, 0);
  auto Back = ReadHexTag(26, BodyHex(P), 5);
  auto& Q = As<TSWFPlaceObject2>(Back);
  // Only the EnterFrame record comes back: the key-press record is left out on write instead of
  // being written as a zero flag word.
  ASSERT_EQ(Q.GetClipActions().Count(), 1u);
  EXPECT_EQ(Q.GetClipActions().GetActionRecord(0)->EventFlags, static_cast<uint32_t>(ceEnterFrame));
  EXPECT_TRUE(Q.TrailingBytes.empty());

  // With no writable record left the placement carries no clip actions at all.
  TSWFPlaceObject2 Empty;
  Empty.SWFVersion = 5;
  Empty.Depth = 1;
  Empty.GetClipActions().AddActionRecord(0, 0);
  // Only the flag byte 00 and depth 1 remain, and the lowest version falls to 3, the same as for a
  // placement without clip actions in MinVersions.
  EXPECT_EQ(BodyHex(Empty), "000100");
  EXPECT_EQ(Empty.MinVersion(), 3);
}

TEST(DisplayList, ClipEventNamesAndFlags) {
  // Names are matched ignoring case and surrounding spaces, and a name with no event, such as
  // Sparkle, adds no flag.
  EXPECT_EQ(ClipEventNamesToFlags(" load ,EnterFrame,  dATA, Sparkle"), ceLoad | ceEnterFrame | ceData);
  EXPECT_EQ(ClipEventNamesToFlags(""), 0u);
  uint32_t Flags = ceKeyUp | ceData | ceConstruct | ceDragOut;
  // At version 5 only KeyUp and Data are named; Construct and DragOut are dropped.
  EXPECT_EQ(ClipEventFlagsToNames(Flags, 6), "KeyUp, Data, Construct, DragOut");
  EXPECT_EQ(ClipEventFlagsToNames(Flags, 5), "KeyUp, Data");
  // Every flag of the mask 0x7FFFF survives a round trip through names at version 9.
  EXPECT_EQ(ClipEventNamesToFlags(ClipEventFlagsToNames(0x7FFFF, 9)), 0x7FFFFu);
}

TEST(DisplayList, EventFlagBytesFollowTheTable) {
  struct TCase {
    uint32_t Flags;
    uint8_t Version;
    const char* Bytes;
  };
  const TCase Cases[] = {
      {ceKeyUp, 6, "80000000"},       {ceLoad, 6, "01000000"},     {ceDragOver, 6, "00800000"},
      {ceData, 6, "00010000"},        {ceConstruct, 6, "00000400"}, {ceKeyPress, 6, "00000200"},
      {ceDragOut, 6, "00000100"},     {ceLoad | ceData, 5, "0101"}, {ceDragOut, 5, "0000"},
  };
  // Each case is written, then read back. The read must equal the flags filtered for that version,
  // so an event the 16-bit form lacks, such as DragOut at version 5, writes as 0000 and reads as
  // absent.
  for (const auto& C : Cases) {
    TMemoryStream S;
    TBitsEngine BE(S);
    WriteClipEventFlags(BE, C.Flags, C.Version);
    auto Bytes = S.TakeBytes();
    EXPECT_EQ(ToHex(Bytes), C.Bytes) << C.Flags;
    TMemoryStream R(Bytes.data(), Bytes.size());
    TBitsEngine RE(R);
    EXPECT_EQ(ReadClipEventFlags(RE, C.Version), ClipEventFlagsForVersion(C.Flags, C.Version));
  }
}

TEST(DisplayList, SetKeyCodeSwitchesKeyPress) {
  TSWFClipActionRecord R;
  R.EventFlags = ceLoad;
  // A non-zero key code adds KeyPress to the record's events; a zero key code removes only
  // KeyPress and keeps Load.
  R.SetKeyCode(9);
  EXPECT_EQ(R.EventFlags, ceLoad | ceKeyPress);
  R.SetKeyCode(0);
  EXPECT_EQ(R.EventFlags, static_cast<uint32_t>(ceLoad));
  TSWFClipActions CA;
  CA.AddActionRecord(ceMouseDown, 0);
  CA.AddActionRecord(0, 32);
  // AllEventFlags is kept as the union of every record's events, including the KeyPress that the
  // key code 32 set.
  EXPECT_EQ(CA.AllEventFlags, ceMouseDown | ceKeyPress);
  EXPECT_EQ(CA.GetActionRecord(1)->EventFlags, static_cast<uint32_t>(ceKeyPress));
}

// ---- PlaceObject3

TEST(DisplayList, PlaceObject3ClassNameStandsAfterDepth) {
  // flags: HasCharacter; flags 2: HasClassName; Depth 1; "ab"; character 7.
  const std::string Body = "02" "08" "0100" "616200" "0700";
  auto Tag = ReadHexTag(70, Body, 10);
  auto& P = As<TSWFPlaceObject3>(Tag);
  EXPECT_EQ(P.ClassName, "ab");
  EXPECT_TRUE(P.PlaceFlagHasClassName);
  // The class name raises the lowest version to 9.
  EXPECT_EQ(P.MinVersion(), 9);
  EXPECT_EQ(BodyHex(P), Body);
  EXPECT_EQ(ViaXML(P, 10), Body);
  // Before SWF 9 the two flags do not exist.
  auto Old = ReadHexTag(70, "02" "08" "0100" "0700", 8);
  EXPECT_FALSE(As<TSWFPlaceObject3>(Old).PlaceFlagHasClassName);
}

TEST(DisplayList, PlaceObject3FiltersBlendModeAndCache) {
  TSWFPlaceObject3 P;
  P.Depth = 3;
  P.SetCharacterId(9);
  // AddFilter returns the base filter type, so the cast reaches the blur fields.
  auto* Blur = dynamic_cast<TSWFBlurFilter*>(P.GetFilterList().AddFilter(fidBlur));
  Blur->BlurX = 4;
  Blur->BlurY = 4;
  auto* Bevel = dynamic_cast<TSWFGradientBevelFilter*>(P.GetFilterList().AddFilter(fidGradientBevel));
  Bevel->NumColors = 3;
  Bevel->GetGradientColor(3).SetRGBA({1, 2, 3, 4});
  P.PlaceFlagHasBlendMode = true;
  P.BlendMode = bmMultiply;
  P.PlaceFlagHasCacheAsBitmap = true;
  std::string Body = BodyHex(P);
  // Only the ends of the body are checked here, the two leading flag bytes and the final byte; the
  // read-back comparison below covers the middle.
  EXPECT_EQ(Body.substr(0, 4), "0207");
  EXPECT_EQ(Body.substr(Body.size() - 2), "03");
  auto Back = ReadHexTag(70, Body, 8);
  auto& Q = As<TSWFPlaceObject3>(Back);
  ASSERT_TRUE(Q.FilterList);
  EXPECT_EQ(Q.FilterList->Count(), 2u);
  EXPECT_EQ(BodyHex(Q), Body);
  EXPECT_EQ(ViaXML(Q, 8), Body);
  // A cloned tag must carry both filters and all the placement fields, writing the same bytes as
  // the original.
  auto Copy = CloneTag(Q);
  EXPECT_EQ(BodyHex(*Copy), Body);

  // An empty list is not written, and its flag with it.
  TSWFPlaceObject3 E;
  E.Depth = 1;
  E.GetFilterList();
  // Two zero flag bytes, then depth 1: asking for the list creates it, but an empty list sets no
  // flag and writes nothing.
  EXPECT_EQ(BodyHex(E), "00000100");
  // Saved as PlaceObject2: none of the PlaceObject3 fields.
  P.SaveAsPlaceObject2 = true;
  EXPECT_EQ(BodyHex(P), "02" "0300" "0900");
}

TEST(DisplayList, PlaceObject3WithClipActionsUsesTheWideForm) {
  TSWFPlaceObject3 P;
  P.Depth = 1;
  P.SWFVersion = 5;
  P.GetClipActions().AddActionRecord(ceConstruct, 0);
  std::string Body = BodyHex(P);
  // Writing clip actions raises SWFVersion from 5 to 8, so the event flags take the 32-bit form,
  // as the four-byte flag words of the body show.
  EXPECT_EQ(P.SWFVersion, 8);
  EXPECT_EQ(Body, "80" "00" "0100" "0000" "00000400" "00000400" "01000000" "00" "00000000");
}

// ---- versions, ids and names

TEST(DisplayList, MinVersions) {
  TSWFPlaceObject2 A;
  EXPECT_EQ(A.MinVersion(), 3);
  A.GetClipActions().AddActionRecord(ceLoad, 0);
  // Clip actions raise a PlaceObject2 to version 5, and a stored SWFVersion above that raises it
  // further.
  EXPECT_EQ(A.MinVersion(), 5);
  A.SWFVersion = 7;
  EXPECT_EQ(A.MinVersion(), 7);
  TSWFPlaceObject3 B;
  // PlaceObject3 starts at 8, and the image flag raises it to 9.
  EXPECT_EQ(B.MinVersion(), 8);
  B.PlaceFlagHasImage = true;
  EXPECT_EQ(B.MinVersion(), 9);
  EXPECT_EQ(TSWFRemoveObject2().MinVersion(), 3);
  EXPECT_EQ(TSWFRemoveObject().MinVersion(), 1);
  EXPECT_EQ(TSWFPlaceObject().MinVersion(), 1);
}

TEST(DisplayList, ReferencedIdsAndNames) {
  // Records each id the visitor passes and adds 100 to it through the reference, so each check
  // also shows the visitor can rewrite an id in place.
  auto Collect = [](TSWFObject& T) {
    std::vector<uint16_t> Ids;
    T.VisitReferencedIds([&](uint16_t& Id) {
      Ids.push_back(Id);
      Id = static_cast<uint16_t>(Id + 100);
    });
    return Ids;
  };
  TSWFPlaceObject P1;
  P1.CharacterId = 3;
  EXPECT_EQ(Collect(P1), std::vector<uint16_t>{3});
  EXPECT_EQ(P1.CharacterId, 103);
  TSWFRemoveObject R;
  R.CharacterId = 4;
  EXPECT_EQ(Collect(R), std::vector<uint16_t>{4});
  TSWFPlaceObject2 Move;
  Move.CharacterId = 5;  // no HasCharacter: a move, no reference
  EXPECT_TRUE(Collect(Move).empty());
  TSWFPlaceObject3 P3;
  P3.SetCharacterId(6);
  EXPECT_EQ(Collect(P3), std::vector<uint16_t>{6});

  P3.SetName("clip");
  std::vector<uint16_t> Ids;
  // P3's character was moved to 106 by Collect; the name lookup matches case-sensitively, so only
  // "clip" adds an id and "Clip" adds nothing.
  P3.CollectNamedCharacters("clip", Ids);
  P3.CollectNamedCharacters("Clip", Ids);
  EXPECT_EQ(Ids, std::vector<uint16_t>{106});
}

TEST(DisplayList, ReaderParsesPlacementsWithTheirNames) {
  TSWFStreamReader Reader;
  // A hand-built file header; the tags are appended after it by AddTag.
  std::vector<uint8_t> File = Hex("465753" "06" "00000000" "00" "0000" "0000");
  auto AddTag = [&](uint16_t Id, const std::string& Body) {
    auto B = Hex(Body);
    // Each tag uses the long header form: the low six bits set to 63 mean a 32-bit little-endian
    // length follows the 16-bit id word, written byte by byte below.
    uint16_t Word = static_cast<uint16_t>((Id << 6) | 63);
    File.push_back(static_cast<uint8_t>(Word));
    File.push_back(static_cast<uint8_t>(Word >> 8));
    for (int I = 0; I < 4; ++I) File.push_back(static_cast<uint8_t>(B.size() >> (8 * I)));
    File.insert(File.end(), B.begin(), B.end());
  };
  AddTag(26, "22" "0100" "0300" "636C697000");  // character 3, name "clip"
  // A removal of character 3 at depth 2.
  AddTag(5, "0300" "0200");
  // The end tag, with an empty body, is counted in TagList as the third tag.
  AddTag(0, "");
  Reader.LoadFromBytes(std::move(File));
  Reader.ParseTags(true, true);
  ASSERT_EQ(Reader.TagList.size(), 3u);
  std::vector<uint16_t> Ids;
  Reader.TagList[0]->Obj->CollectNamedCharacters("clip", Ids);
  EXPECT_EQ(Ids, std::vector<uint16_t>{3});
  auto* Rm = dynamic_cast<TSWFRemoveObject*>(Reader.TagList[1]->Obj);
  ASSERT_NE(Rm, nullptr);
  EXPECT_EQ(Rm->CharacterId, 3);
  EXPECT_EQ(Rm->Depth, 2);
}

// ---- XML

TEST(DisplayList, XMLRoundTripOfEveryPlacementPart) {
  TSWFPlaceObject2 P;
  P.SWFVersion = 6;
  P.Depth = 4;
  P.SetCharacterId(12);
  P.SetName("hero");
  P.GetMatrix().SetScale(1.5f, -2);
  P.GetMatrix().SetTranslate(40, -20);
  P.GetColorTransform().SetMultA(128);
  P.SetRatio(9);
  P.SetClipDepth(11);
  P.PlaceFlagMove = true;
  // One record with two events and a Stop action, and a key-press record with a Play action, so
  // both record shapes pass through XML.
  auto* R = P.GetClipActions().AddActionRecord(ceEnterFrame | ceRollOver, 0);
  R->AddNew<TSWFActionStop>();
  P.GetClipActions().AddActionRecord(0, 32)->AddNew<TSWFActionPlay>();
  std::string Body = BodyHex(P);
  // Every field set above must come back byte for byte from the XML form.
  EXPECT_EQ(ViaXML(P, 6), Body);

  TSWFRemoveObject Rm;
  Rm.CharacterId = 2;
  Rm.Depth = 3;
  EXPECT_EQ(ViaXML(Rm, 1), "02000300");
  TSWFRemoveObject2 Rm2;
  Rm2.Depth = 7;
  EXPECT_EQ(ViaXML(Rm2, 3), "0700");
}

TEST(DisplayList, XMLAttributeNamesOfAPlacement) {
  TSWFPlaceObject2 P;
  P.SWFVersion = 6;
  P.Depth = 4;
  P.PlaceFlagMove = true;
  P.GetClipActions().AddActionRecord(ceLoad, 0);
  P.GetClipActions().AddActionRecord(0, 13);
  pugi::xml_document Doc;
  TXMLNode Node = Doc.append_child("PlaceObject2");
  TXMLReadWriteSettings Settings;
  P.WriteToXML(Node, Settings);
  // The move flag appears as RemoveDepth, and no ID attribute is written because no character was
  // set.
  EXPECT_STREQ(Node.attribute("RemoveDepth").value(), "true");
  EXPECT_FALSE(Node.attribute("ID"));
  TXMLNode First = Node.child("EventActions").first_child();
  EXPECT_STREQ(First.name(), "Actions");
  EXPECT_STREQ(First.attribute("Event").value(), "Load");
  // KeyCode is written only on the key-press record, not on the Load record.
  EXPECT_FALSE(First.attribute("KeyCode"));
  EXPECT_STREQ(First.next_sibling().attribute("Event").value(), "KeyPress");
  EXPECT_STREQ(First.next_sibling().attribute("KeyCode").value(), "13");
}

TEST(DisplayList, XMLSkipPartsAndMissingDepth) {
  pugi::xml_document Doc;
  TXMLNode Node = Doc.append_child("PlaceObject2");
  Node.append_attribute("ID") = "5";
  Node.append_attribute("Depth") = "2";
  TXMLNode Ev = Node.append_child("EventActions").append_child("Actions");
  Ev.append_attribute("Event") = "Load, Unload";
  Ev.append_child("Stop");

  TXMLReadWriteSettings Settings;
  Settings.SkipParts = 1u << 1;  // leave out the clip actions
  TSWFPlaceObject2 A;
  A.ReadFromXML(Node, Settings);
  EXPECT_EQ(A.CharacterId, 5);
  EXPECT_FALSE(A.PlaceFlagHasClipActions);

  Settings.SkipParts = 1u << 2;  // leave out the placement's own attributes
  TSWFPlaceObject2 B;
  B.ReadFromXML(Node, Settings);
  EXPECT_FALSE(B.PlaceFlagHasCharacter);
  ASSERT_TRUE(B.PlaceFlagHasClipActions);
  // With the placement's own attributes skipped, the clip actions are still read: the two event
  // names give both flags, and the Stop element becomes one action.
  EXPECT_EQ(B.GetClipActions().AllEventFlags, ceLoad | ceUnload);
  EXPECT_EQ(B.GetClipActions().GetActionRecord(0)->Count(), 1u);

  Node.remove_attribute("Depth");
  Settings.SkipParts = 0;
  TSWFPlaceObject2 C;
  // Depth is required: without it, reading throws EConvertError even with nothing skipped.
  EXPECT_THROW(C.ReadFromXML(Node, Settings), EConvertError);

  // An "EventActions" element without records leaves the flag clear.
  pugi::xml_document Doc2;
  TXMLNode N2 = Doc2.append_child("PlaceObject2");
  N2.append_attribute("Depth") = "1";
  N2.append_child("EventActions");
  TSWFPlaceObject2 D;
  D.ReadFromXML(N2, Settings);
  EXPECT_FALSE(D.PlaceFlagHasClipActions);
}

TEST(DisplayList, XMLActionsHandlerReadsEachRecord) {
  pugi::xml_document Doc;
  TXMLNode Node = Doc.append_child("PlaceObject2");
  Node.append_attribute("Depth") = "2";
  TXMLNode EA = Node.append_child("EventActions");
  EA.append_child("Actions").append_attribute("Event") = "Press";
  EA.append_child("Actions").append_attribute("Event") = "Release";
  TSWFPlaceObject2 P;
  int Calls = 0;
  // The handler runs once for each Actions element, after that element's record has been added, so
  // it fills the last record in the list.
  P.OnReadXMLActions = [&](TSWFPlaceObject2& Sender, const TXMLNode&) {
    ++Calls;
    Sender.GetClipActions().GetActionRecord(Sender.GetClipActions().Count() - 1)->AddNew<TSWFActionPlay>();
  };
  TXMLReadWriteSettings Settings;
  P.ReadFromXML(Node, Settings);
  EXPECT_EQ(Calls, 2);
  ASSERT_EQ(P.GetClipActions().Count(), 2u);
  EXPECT_EQ(P.GetClipActions().GetActionRecord(1)->Count(), 1u);
  EXPECT_EQ(P.GetClipActions().AllEventFlags, cePress | ceRelease);

  // With "File" or "CodeType" the handler gets the whole element.
  EA.append_attribute("CodeType") = "AS";
  TSWFPlaceObject2 Q;
  TXMLNode Seen;
  Q.OnReadXMLActions = [&](TSWFPlaceObject2&, const TXMLNode& N) { Seen = N; };
  Q.ReadFromXML(Node, Settings);
  // The handler receives the EventActions element itself, and the clip-actions flag is set even
  // though the handler added no record.
  EXPECT_EQ(Seen, EA);
  EXPECT_TRUE(Q.PlaceFlagHasClipActions);
}

// ---- bad input

TEST(DisplayList, MalformedPlacementsBecomeRawTags) {
  struct TCase {
    const char* What;
    uint16_t Id;
    uint8_t Version;
    std::string Body;
  };
  const TCase Cases[] = {
      {"record size past the body", 26, 6, "80" "0100" "0000" "01000000" "01000000" "FFFFFFFF" "00"},
      {"key press record without room for its key", 26, 6, "80" "0100" "0000" "00000200" "00000200" "00000000"},
      {"event flags cut off", 26, 6, "80" "0100" "0000" "010000"},
      {"name without its terminator", 26, 6, "20" "0100" "6162"},
      {"unknown filter id", 70, 8, "00" "01" "0100" "01" "09" "00000000"},
      {"sixteen gradient colours", 70, 8, "00" "01" "0100" "01" "04" "10" "00000000"},
      {"convolution larger than the body", 70, 8, "00" "01" "0100" "01" "05" "FFFF" "0000000000000000"},
      {"truncated depth", 28, 3, "01"},
      {"truncated remove", 5, 1, "010002"},
  };
  // Each malformed body must come back as a raw tag that keeps its original id, a non-empty reason
  // label and its exact bytes, so nothing is lost when the tag is written again.
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    auto Tag = ReadHexTag(C.Id, C.Body, C.Version);
    auto* Raw = dynamic_cast<TSWFByteCodeTag*>(Tag.get());
    ASSERT_NE(Raw, nullptr);
    EXPECT_EQ(Raw->OriginalTagID, C.Id);
    EXPECT_FALSE(Raw->ByteCodeLabel.empty());
    EXPECT_EQ(ToHex(Raw->Data), C.Body);
  }
}

TEST(DisplayList, MissingEndFlagEndsTheListAtTheBody) {
  // The records end with the body: nothing is read past it, and the block is
  // written back as it was, without an end flag.
  const std::string Body = "80" "0100" "0000" "01000000" "01000000" "01000000" "00";
  auto Tag = ReadHexTag(26, Body, 6);
  auto& P = As<TSWFPlaceObject2>(Tag);
  EXPECT_EQ(P.GetClipActions().Count(), 1u);
  // EndMarkerMissing records that the list ran to the end of the body, so the write leaves out the
  // end word and gives back the same bytes.
  EXPECT_TRUE(P.GetClipActions().EndMarkerMissing);
  EXPECT_EQ(BodyHex(P), Body);
  EXPECT_EQ(ViaXML(P, 6), Body);
}

// Clip-action blocks of real files that the records alone do not describe:
// they come back byte for byte, also through the XML form.
TEST(DisplayList, ClipActionBlocksAsFilesHoldThemAreKept) {
  struct TCase {
    const char* Name;
    uint8_t Version;
    std::string Body;
  };
  const TCase Cases[] = {
      {"no record and no end flag, 32-bit", 6, "80" "0100" "0000" "00000000"},
      {"no record and no end flag, 16-bit", 5, "80" "0100" "0000" "0000"},
      {"no record, with end flag", 6, "80" "0100" "0000" "00000000" "00000000"},
      {"no record, events stored", 6, "80" "0100" "0000" "01000000"},
      // The records end at a zero flag word; the stored set holds more events
      // (a record after it is kept as trailing bytes).
      {"stored events beyond the records", 5,
       "80" "0100" "0000" "0300" "0100" "02000000" "07" "00" "0000" "0200" "01000000" "00" "0000"},
  };
  // Each block is checked three ways: written directly, passed through XML and cloned.
  for (const auto& C : Cases) {
    auto Tag = ReadHexTag(26, C.Body, C.Version);
    auto& P = As<TSWFPlaceObject2>(Tag);
    EXPECT_TRUE(P.PlaceFlagHasClipActions) << C.Name;
    EXPECT_EQ(BodyHex(P), C.Body) << C.Name;
    EXPECT_EQ(ViaXML(P, C.Version), C.Body) << C.Name;
    EXPECT_EQ(BodyHex(*CloneTag(P)), C.Body) << C.Name;
  }
}

TEST(DisplayList, AssignCopiesClipActionsDeeply) {
  TSWFPlaceObject2 P;
  P.SWFVersion = 6;
  P.Depth = 1;
  P.GetClipActions().AddActionRecord(ceMouseUp, 0)->AddNew<TSWFActionStop>();
  P.GetClipActions().AddActionRecord(0, 27);
  auto Copy = CloneTag(P);
  // Clearing the original's first record must leave the copy's actions, its key code and its event
  // union untouched.
  P.GetClipActions().GetActionRecord(0)->Clear();
  auto& C = As<TSWFPlaceObject2>(Copy);
  EXPECT_EQ(C.GetClipActions().GetActionRecord(0)->Count(), 1u);
  EXPECT_EQ(C.GetClipActions().GetActionRecord(1)->KeyCode, 27);
  EXPECT_EQ(C.GetClipActions().AllEventFlags, ceMouseUp | ceKeyPress);
}

}  // namespace
}  // namespace lumivox::test
