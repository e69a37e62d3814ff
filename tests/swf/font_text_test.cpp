// Font and text tags: hand-built fonts and texts written, read back and
// compared, in the SWF encoding and in XML; malformed bodies must end as raw tags.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include <unistd.h>

#include "corpus.h"
#include "swf/codepage.h"
#include "swf/errors.h"
#include "swf/font_text_tags.h"
#include "swf/tag_factory.h"
#include "tag_test_util.h"
#include "tests/thrown_message.h"

namespace lumivox::test {
namespace {

// A closed glyph: a move with fill style 1, Edges straight edges, a curve.
TSWFShapeRecordList MakeGlyph(int Edges, int Scale = 1) {
  // Builds Edges+3 records: the move, the straight edges, one curve and the end record. With 4
  // edges that is 7, as DefineFont2WithLayoutAndKerningRoundTrips expects. Scale changes only the
  // move and the straight edges.
  TSWFShapeRecordList R;
  auto S = std::make_unique<TSWFStyleChangeRecord>();
  S->SetFill1Id(1);
  S->StateMoveTo = true;
  S->DeltaX = 10 * Scale;
  S->DeltaY = -20 * Scale;
  R.push_back(std::move(S));
  for (int I = 0; I < Edges; ++I) {
    auto L = std::make_unique<TSWFStraightEdgeRecord>();
    // The deltas alternate in sign, and every third edge has DeltaY 0. This gives horizontal as
    // well as sloped edges, with negative values among them.
    L->DeltaX = (I % 2 ? 30 : -30) * Scale;
    L->DeltaY = (I % 3 ? 40 : 0) * Scale;
    R.push_back(std::move(L));
  }
  auto C = std::make_unique<TSWFCurvedEdgeRecord>();
  C->ControlX = 5;
  C->ControlY = -7;
  C->AnchorX = 9;
  C->AnchorY = 11;
  R.push_back(std::move(C));
  R.push_back(std::make_unique<TSWFEndShapeRecord>());
  return R;
}

// Codes start at 32 and rise by one per glyph. Without Layout it returns before the advance,
// bounds and kerning tables are filled, so those tables stay empty.
void FillFont(TSWFDefineFont2& F, size_t Glyphs, int EdgesPerGlyph, bool Layout) {
  F.FontId = 7;
  F.FontName = "Lumi Sans";
  F.SWFVersion = 8;
  F.LanguageCode = 1;
  F.FontFlagsBold = true;
  for (size_t I = 0; I < Glyphs; ++I) {
    F.GlyphShapeTable.push_back(MakeGlyph(EdgesPerGlyph));
    F.CodeTable.push_back(static_cast<uint16_t>(32 + I));
  }
  F.FontFlagsHasLayout = Layout;
  if (!Layout) return;
  F.FontAscent = 900;
  F.FontDescent = 210;
  F.FontLeading = -15;
  for (size_t I = 0; I < Glyphs; ++I) {
    // Odd glyphs get an advance of -40, so the signed 16-bit advances are exercised. Even glyphs
    // get 500+I.
    F.FontAdvanceTable.push_back(static_cast<int16_t>(I % 2 ? -40 : 500 + I));
    TSWFRect R;
    // YMax is 20+I, so each glyph's bounds differ. Glyph 2 gets 22, which
    // DefineFont2WithLayoutAndKerningRoundTrips checks.
    R.SetRect(TRect{-10, -700, 480, static_cast<int32_t>(20 + I)});
    F.FontBoundsTable.push_back(R);
  }
  // Entries are adjustment, then first code, then second code. The second entry's code 0x4E2D is
  // above 255.
  F.GetKerningTable().push_back({-25, 32, 33});
  F.GetKerningTable().push_back({12, 34, 0x4E2D});
}

// ---------------------------------------------------------------- DefineFont2 / DefineFont3

TEST(FontTags, DefineFont2WithLayoutAndKerningRoundTrips) {
  // Both tag ids create an object that can be used as a TSWFDefineFont2, so one body of checks
  // covers both.
  for (uint16_t TagID : {48, 75}) {
    SCOPED_TRACE(TagID);
    auto Font = CreateTagObject(TagID);
    auto& F = dynamic_cast<TSWFDefineFont2&>(*Font);
    FillFont(F, 3, 4, true);
    // TagBody updates the font's flag fields as it writes. FontFlagsWideCodes is only true after
    // this call.
    TBytes Body = TagBody(F);
    // A kerning code above 255 makes the codes wide.
    EXPECT_TRUE(F.FontFlagsWideCodes);
    // The flag byte follows the two-byte font id.
    EXPECT_EQ(Body[2], 0x80 | 0x04 | 0x01);  // layout, wide codes, bold

    auto Back = ReadTag(TagID, Body, ReadContext(8));
    auto& B = As<TSWFDefineFont2>(Back);
    EXPECT_EQ(B.FontName, "Lumi Sans");
    EXPECT_EQ(B.CodeTable, F.CodeTable);
    EXPECT_EQ(B.FontAdvanceTable, F.FontAdvanceTable);
    ASSERT_EQ(B.FontBoundsTable.size(), 3u);
    EXPECT_EQ(B.FontBoundsTable[2].GetRect(), (TRect{-10, -700, 480, 22}));
    EXPECT_EQ(B.FontLeading, -15);
    ASSERT_EQ(B.FontKerningTable.size(), 2u);
    EXPECT_EQ(B.KerningCount, 2);
    EXPECT_EQ(B.FontKerningTable[1].KerningCode2, 0x4E2D);
    EXPECT_EQ(B.FontKerningTable[0].KerningAdjustment, -25);
    ASSERT_EQ(B.GlyphShapeTable.size(), 3u);
    EXPECT_EQ(B.GlyphShapeTable[0].size(), 7u);
    // The read-back tag must write exactly the bytes it was read from. The XML path and CloneTag
    // are held to the same bytes below.
    EXPECT_EQ(TagBody(B), Body);

    auto FromXML = ThroughXML(F, ReadContext(8));
    EXPECT_EQ(TagBody(As<TSWFDefineFont2>(FromXML)), Body);
    auto Copy = CloneTag(F);
    EXPECT_EQ(TagBody(*Copy), Body);
  }
}

struct TOffsetCase {
  const char* Name;
  size_t Glyphs;
  int EdgesPerGlyph;
  // Whether the glyph offsets are expected to be written 32 bits wide.
  bool Wide;
};

TEST(FontTags, OffsetWidthFollowsGlyphCountAndDataSize) {
  // 128 glyphs stay narrow, while 129 glyphs turn wide even though their shape data is small. Ten
  // glyphs of 3000 edges each pass 64 KiB of data and also need wide offsets.
  const TOffsetCase Cases[] = {
      {"128 glyphs", 128, 1, false},
      {"129 glyphs", 129, 1, true},
      {"few glyphs past 64 KiB", 10, 3000, true},
      {"empty", 0, 0, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TSWFDefineFont2 F;
    FillFont(F, C.Glyphs, C.EdgesPerGlyph, false);
    TBytes Body = TagBody(F);
    EXPECT_EQ(F.FontFlagsWideOffsets, C.Wide);
    // Bit 0x08 of the flag byte records the offset width.
    EXPECT_EQ((Body[2] & 0x08) != 0, C.Wide);
    auto Back = ReadTag(48, Body, ReadContext(8));
    auto& B = As<TSWFDefineFont2>(Back);
    EXPECT_EQ(B.GlyphShapeTable.size(), C.Glyphs);
    EXPECT_EQ(TagBody(B), Body);
  }
}

// Builds a narrow-offset copy of a body the writer made wide. It clears 0x08, rewrites the 130
// offsets (129 glyphs plus one more) as 16-bit values, and appends the rest unchanged. Reading and
// writing, directly and through XML, must keep the narrow form.
TEST(FontTags, OffsetWidthOfAFileIsKept) {
  // 129 glyphs with 16-bit offsets, as some tools write them.
  TSWFDefineFont2 F;
  FillFont(F, 129, 1, false);
  TBytes Wide = TagBody(F);
  // 16 = 2 (id) + 1 (flags) + 1 (language) + 1 (name length) + 9 ("Lumi Sans") + 2 (glyph count).
  const size_t Head = 16;  // id, flags, language, name, glyph count
  TBytes Narrow(Wide.begin(), Wide.begin() + Head);
  Narrow[2] &= ~0x08;
  size_t TableSize = 130 * 4;
  for (size_t I = 0; I < 130; ++I) {
    // Only the two low bytes of each wide offset are taken. The small glyphs keep every offset
    // below 65,536.
    uint32_t O = Wide[Head + 4 * I] | Wide[Head + 1 + 4 * I] << 8;
    // The table shrinks from 520 bytes to 260, so each offset drops by 260. The first glyph's
    // offset of 520 becomes 260.
    uint32_t N = O - TableSize + 130 * 2;
    Narrow.push_back(static_cast<uint8_t>(N));
    Narrow.push_back(static_cast<uint8_t>(N >> 8));
  }
  Narrow.insert(Narrow.end(), Wide.begin() + Head + TableSize, Wide.end());
  auto Back = ReadTag(48, Narrow, ReadContext(8));
  auto& B = As<TSWFDefineFont2>(Back);
  EXPECT_EQ(TagBody(B), Narrow);
  EXPECT_EQ(TagBody(As<TSWFDefineFont2>(ThroughXML(B, ReadContext(8)))), Narrow);
}

// The layout flag that was set is not written when the font has no glyphs. Body gives the complete
// expected output.
TEST(FontTags, EmptyDefineFont2IsWrittenWithoutLayout) {
  TSWFDefineFont2 F;
  F.FontId = 3;
  F.FontName = "A";
  F.FontFlagsHasLayout = true;
  TBytes Body = TagBody(F);
  EXPECT_EQ(Body, (TBytes{3, 0, 0x10, 0, 1, 'A', 0, 0, 2, 0}));
  EXPECT_EQ(TagBody(As<TSWFDefineFont2>(ReadTag(48, Body, ReadContext(8)))), Body);
}

// The first record is changed to use fill style 0. After writing and reading, it selects fill
// style 1 with the line-style state set, so the writer puts each glyph on fill style 1.
TEST(FontTags, GlyphFirstRecordSelectsFillStyleOne) {
  TSWFDefineFont2 F;
  FillFont(F, 1, 2, false);
  auto& First = static_cast<TSWFStyleChangeRecord&>(*F.GlyphShapeTable[0][0]);
  First.SetFill1Id(0);
  First.SetFill0Id(1);
  auto Back = ReadTag(48, TagBody(F), ReadContext(8));
  auto& B = static_cast<TSWFStyleChangeRecord&>(*As<TSWFDefineFont2>(Back).GlyphShapeTable[0][0]);
  EXPECT_TRUE(B.StateFillStyle1);
  EXPECT_EQ(B.Fill1Id, 1);
  EXPECT_FALSE(B.StateFillStyle0);
  EXPECT_TRUE(B.StateLineStyle);
}

TEST(FontTags, WideCodesChosenForCodesAbove255) {
  TSWFDefineFont2 F;
  FillFont(F, 2, 1, false);
  F.CodeTable[1] = 0x4E2D;
  TBytes Body = TagBody(F);
  // A single code above 255 is enough for the wide-codes bit 0x04.
  EXPECT_TRUE(Body[2] & 0x04);
  EXPECT_EQ(As<TSWFDefineFont2>(ReadTag(48, Body, ReadContext(8))).CodeTable[1], 0x4E2D);
}

// TagBody refuses three inconsistent fonts: an advance table one entry short, a glyph table one
// shorter than the code table, and a 256-byte name that a one-byte length cannot hold.
TEST(FontTags, InconsistentTablesAreRefused) {
  TSWFDefineFont2 Short;
  FillFont(Short, 3, 1, true);
  Short.FontAdvanceTable.pop_back();
  EXPECT_TRUE(test::MessageHas(test::ThrownMessage<ELumivoxError>([&] { TagBody(Short); }), "Font advance and bounds tables must hold one entry per glyph"));
  TSWFDefineFont2 NoGlyph;
  FillFont(NoGlyph, 3, 1, false);
  NoGlyph.GlyphShapeTable.pop_back();
  EXPECT_TRUE(test::MessageHas(test::ThrownMessage<ELumivoxError>([&] { TagBody(NoGlyph); }), "Font glyph and code tables differ in length"));
  TSWFDefineFont2 LongName;
  LongName.FontName.assign(256, 'x');
  EXPECT_TRUE(test::MessageHas(test::ThrownMessage<ELumivoxError>([&] { TagBody(LongName); }), "Font name longer than 255 bytes"));
}

// ---------------------------------------------------------------- names

TEST(FontTags, NamesAreUtf8FromVersion6AndNotEncodedTwice) {
  // Windows-1252 is the code page for this scope, so Cafe is four bytes ending in E9. Tag 13 at
  // version 5 stores those bytes. At version 6, and for tag 62 even at version 5, the name is
  // stored as UTF-8. Reading gives back the original bytes, so the text is never encoded twice.
  TCodePageScope Page(TCodePage::Windows1252);
  const std::string Cafe = "Caf\xE9";
  struct TCase {
    uint16_t TagID;
    uint8_t Version;
    TBytes Stored;
  };
  const TCase Cases[] = {
      {13, 5, {4, 'C', 'a', 'f', 0xE9}},
      {13, 6, {5, 'C', 'a', 'f', 0xC3, 0xA9}},
      {62, 5, {5, 'C', 'a', 'f', 0xC3, 0xA9}},
  };
  for (const auto& C : Cases) {
    // Combines tag and version into one trace value, such as 1305.
    SCOPED_TRACE(C.TagID * 100 + C.Version);
    auto Tag = CreateTagObject(C.TagID);
    auto& Info = dynamic_cast<TSWFDefineFontInfo&>(*Tag);
    Info.FontName = Cafe;
    Info.SWFVersion = C.Version;
    TBytes Body = TagBody(Info);
    // The stored name starts after the two-byte font id, with its length byte.
    EXPECT_EQ(TBytes(Body.begin() + 2, Body.begin() + 2 + C.Stored.size()), C.Stored);
    auto Back = ReadTag(C.TagID, Body, ReadContext(C.Version));
    EXPECT_EQ(As<TSWFDefineFontInfo>(Back).FontName, Cafe);
    EXPECT_EQ(TagBody(*Back), Body);
  }
  TSWFDefineFont2 F;
  F.FontName = Cafe;
  F.SWFVersion = 6;
  auto Back = ReadTag(48, TagBody(F), ReadContext(6));
  EXPECT_EQ(As<TSWFDefineFont2>(Back).FontName, Cafe);
}

// The length byte 6 counts the zero after "Arial". Reading drops the zero from FontName but keeps
// enough to write it again, so the bytes round-trip, directly and through XML.
TEST(FontTags, ZeroTerminatedNameComesBackAsStored) {
  // FontId 1, flags, language, "Arial" with its zero byte, no glyphs.
  TBytes Body = {1, 0, 0x05, 1, 6, 'A', 'r', 'i', 'a', 'l', 0, 0, 0, 2, 0};
  auto Back = ReadTag(48, Body, ReadContext(8));
  auto& F = As<TSWFDefineFont2>(Back);
  EXPECT_EQ(F.FontName, "Arial");
  EXPECT_EQ(TagBody(F), Body);
  EXPECT_EQ(TagBody(As<TSWFDefineFont2>(ThroughXML(F, ReadContext(8)))), Body);
}

// ---------------------------------------------------------------- DefineFont / DefineFontInfo

TEST(FontTags, DefineFontRoundTrips) {
  TSWFDefineFont F;
  F.FontId = 4;
  // An empty DefineFont is written as its id and two zero bytes.
  EXPECT_EQ(TagBody(F), (TBytes{4, 0, 0, 0}));
  F.GlyphShapeTable.push_back(MakeGlyph(3));
  F.GlyphShapeTable.emplace_back();  // an empty glyph: width byte and end record
  F.GlyphShapeTable.push_back(MakeGlyph(1));
  TBytes Body = TagBody(F);
  // The first offset is 6, because the table in front of the glyphs holds three two-byte offsets.
  EXPECT_EQ(Body[2], 6);  // first offset: three glyphs
  auto Back = ReadTag(10, Body, ReadContext(8));
  EXPECT_EQ(As<TSWFDefineFont>(Back).GlyphShapeTable.size(), 3u);
  EXPECT_EQ(TagBody(*Back), Body);
  EXPECT_EQ(TagBody(*ThroughXML(F, ReadContext(8))), Body);
}

// Flags has its low bit set for wide codes, CodeBytes is the number of bytes appended after the
// flags, and Codes is the number of codes expected.
struct TCodeCountCase {
  const char* Name;
  uint8_t Flags;
  size_t CodeBytes;
  size_t Codes;
};

// The codes are counted from the bytes left in the body. Five narrow bytes give 5 codes, six wide
// bytes give 3, and five wide bytes give 2 with one byte left over. Reading a nine-glyph font
// first shows that no count carries over between tags.
TEST(FontTags, DefineFontInfoReadsTheCodesThatFollow) {
  const TCodeCountCase Cases[] = {
      {"narrow", 0x00, 5, 5},
      {"wide", 0x01, 6, 3},
      {"wide with an odd byte", 0x01, 5, 2},
      {"none", 0x01, 0, 0},
  };
  // A font read just before must not decide how many codes its info holds.
  TSWFDefineFont Font;
  for (int I = 0; I < 9; ++I) Font.GlyphShapeTable.push_back(MakeGlyph(1));
  As<TSWFDefineFont>(ReadTag(10, TagBody(Font), ReadContext(8)));
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TBytes Body = {2, 0, 1, 'F', C.Flags};
    for (size_t I = 0; I < C.CodeBytes; ++I) Body.push_back(static_cast<uint8_t>(0x41 + I));
    auto Back = ReadTag(13, Body, ReadContext(5), TReadHeader::Long);
    auto& Info = As<TSWFDefineFontInfo>(Back);
    EXPECT_EQ(Info.CodeTable.size(), C.Codes);
    // For "wide with an odd byte": 5 - 2*2 = 1 trailing byte, which is kept instead of being
    // dropped.
    EXPECT_EQ(Info.TrailingBytes.size(), C.CodeBytes - C.Codes * (C.Flags ? 2 : 1));
    TBytes All = TagBytes(*Back);  // the long header read with it is kept
    // The first 6 bytes are the long record header, 2 bytes plus a 4-byte length, which TagBytes
    // keeps as it was read.
    EXPECT_EQ(TBytes(All.begin() + 6, All.end()), Body);
  }
}

// Info2's XML form keeps the wide code 0x4E2D, the language code and the exact body. Assign copies
// the code table.
TEST(FontTags, DefineFontInfoXMLKeepsItsCodes) {
  TSWFDefineFontInfo2 Info;
  Info.FontId = 9;
  Info.FontName = "Mono";
  Info.LanguageCode = 2;
  Info.FontFlagsItalic = true;
  Info.CodeTable = {65, 0x4E2D};
  auto Back = ThroughXML(Info, ReadContext(8));
  auto& B = As<TSWFDefineFontInfo2>(Back);
  EXPECT_EQ(B.CodeTable, Info.CodeTable);
  EXPECT_EQ(B.LanguageCode, 2);
  EXPECT_EQ(TagBody(B), TagBody(Info));

  TSWFDefineFontInfo One;
  One.CodeTable = {66};
  TSWFDefineFontInfo Copy;
  Copy.Assign(One);
  EXPECT_EQ(Copy.CodeTable, std::vector<uint16_t>{66});
}

// ---------------------------------------------------------------- bad input

struct TBadCase {
  const char* Name;
  uint16_t TagID;
  // The body as read, which the raw tag must hold unchanged.
  TBytes Body;
};

// Each damaged body is read without an exception. It comes back as a TSWFByteCodeTag that keeps
// the tag id and every byte, so writing it out reproduces the input.
TEST(FontTextTags, MalformedBodiesBecomeRawTags) {
  const TBadCase Cases[] = {
      {"font2 glyph count past the body", 48, {1, 0, 0, 0, 0, 0xFF, 0xFF, 4, 0, 6, 0}},
      {"font2 glyph offset past the body", 48, {1, 0, 0, 0, 0, 1, 0, 0x40, 0, 6, 0, 0x10, 0, 'A'}},
      {"font2 kerning count past the body", 48, {1, 0, 0x80, 0, 0, 0, 0, 2, 0, 1, 0, 2, 0, 3, 0, 0xFF, 0xFF, 1, 2}},
      {"font offsets past the body", 10, {1, 0, 0xFE, 0xFF, 0x10, 0}},
      {"font info name past the body", 13, {1, 0, 50, 'a', 'b'}},
      {"text glyph field too wide", 11, {1, 0, 0, 0, 40, 8, 0x80, 0, 0}},
      {"text glyphs past the body", 11, {1, 0, 0, 0, 8, 8, 0x80, 255, 1, 2, 0}},
      {"zone data past the body", 73, {1, 0, 0x40, 200, 1, 2, 3, 4}},
      {"edit text cut short", 37, {1, 0, 0, 0x81, 0}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Obj = ReadTag(C.TagID, C.Body, ReadContext(8));
    auto* Raw = dynamic_cast<TSWFByteCodeTag*>(Obj.get());
    ASSERT_NE(Raw, nullptr);
    EXPECT_EQ(Raw->OriginalTagID, C.TagID);
    EXPECT_EQ(Raw->Data, C.Body);
  }
}

// ---------------------------------------------------------------- texts

void FillText(TSWFDefineText& T) {
  // Glyph entries are given as advance and then index. The second record has index 200 and advance
  // 500, as GlyphWidthsFromXMLAndWidenedWhenTooNarrow reads back. Only the first record sets a
  // font, height, colour and offsets.
  T.CharacterId = 5;
  T.TextBounds.SetRect(TRect{-100, -50, 2000, 300});
  T.TextMatrix.SetTranslate(40, 60);
  auto& R = T.AddTextRecord();
  R.SetFontId(7);
  R.SetTextHeight(240);
  R.GetColor().SetRGB({0x10, 0x20, 0x30});
  R.SetXOffset(-20);
  R.SetYOffset(300);
  R.GlyphEntries = {{120, 3}, {-30, 9}};
  auto& R2 = T.AddTextRecord();
  R2.GlyphEntries = {{500, 200}};
}

TEST(TextTags, NegativeOffsetsRoundTrip) {
  TSWFDefineText T;
  FillText(T);
  TBytes Body = TagBody(T);
  auto Back = ReadTag(11, Body, ReadContext(8));
  auto& B = As<TSWFDefineText>(Back);
  EXPECT_EQ(B.GetTextRecord(0).XOffset, -20);
  EXPECT_EQ(B.GetTextRecord(0).GetColor().GetRGB(), (TSWFRGBRec{0x10, 0x20, 0x30}));
  EXPECT_EQ(TagBody(B), Body);
  EXPECT_EQ(TagBody(*ThroughXML(B, ReadContext(8))), Body);
}

// From XML, index 200 needs 8 bits. Advances of -30 and 500 need 10 signed bits, because 500 needs
// 9 bits plus a sign.
TEST(TextTags, GlyphWidthsFromXMLAndWidenedWhenTooNarrow) {
  pugi::xml_document Doc;
  Doc.load_string(
      "<DefineText ID=\"1\" XMax=\"10\" YMax=\"10\"><TextRecord><Glyph Index=\"200\" Advance=\"-30\"/>"
      "<Glyph Index=\"3\" Advance=\"500\"/></TextRecord></DefineText>");
  TXMLReadWriteSettings Settings;
  auto Obj = ReadTagFromXML(Doc.first_child(), Settings, {});
  auto& T = As<TSWFDefineText>(Obj);
  EXPECT_EQ(T.GlyphBits, 8);
  EXPECT_EQ(T.AdvanceBits, 10);

  TSWFDefineText Narrow;
  FillText(Narrow);
  // Fields set too narrow are widened when writing. After TagBody, Narrow holds GlyphBits 8, and
  // index 200 and advance 500 read back intact.
  Narrow.GlyphBits = 2;
  Narrow.AdvanceBits = 3;
  auto Back = ReadTag(11, TagBody(Narrow), ReadContext(8));
  EXPECT_EQ(Narrow.GlyphBits, 8);
  EXPECT_EQ(As<TSWFDefineText>(Back).GetTextRecord(1).GlyphEntries[0].GlyphIndex, 200);
  EXPECT_EQ(As<TSWFDefineText>(Back).GetTextRecord(1).GlyphEntries[0].GlyphAdvance, 500);
}

// DefineText2 colours carry alpha through bytes and XML. A record of 256 glyphs is refused, since
// at most 255 are allowed.
TEST(TextTags, DefineText2ColoursCarryAlphaAndLongRecordsAreRefused) {
  TSWFDefineText2 T;
  auto& R = T.AddTextRecord();
  R.GetColor().SetRGBA({1, 2, 3, 0x80});
  TBytes Body = TagBody(T);
  auto Back = ReadTag(33, Body, ReadContext(8));
  EXPECT_EQ(As<TSWFDefineText2>(Back).GetTextRecord(0).TextColor->GetRGBA(), (TSWFRGBARec{1, 2, 3, 0x80}));
  EXPECT_EQ(TagBody(*ThroughXML(T, ReadContext(8))), Body);
  R.GlyphEntries.resize(256);
  EXPECT_TRUE(test::MessageHas(test::ThrownMessage<ELumivoxError>([&] { TagBody(T); }), "A text record holds more than 255 glyphs"));
}

TEST(TextTags, EditTextFontClassFollowsVersion) {
  struct TCase {
    uint32_t Version;
    const char* FontClass;
    bool Written;
  };
  // The font class is written, flagged by the high bit of Body[4], only at version 9 with a
  // non-empty class. MinVersion then becomes 9 instead of 4.
  const TCase Cases[] = {{8, "MyFont", false}, {9, "", false}, {9, "MyFont", true}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Version);
    TSWFDefineEditText E;
    E.SWFVersion = C.Version;
    E.FontClass = C.FontClass;
    TBytes Body = TagBody(E);
    EXPECT_EQ((Body[4] & 0x80) != 0, C.Written);
    EXPECT_EQ(E.MinVersion(), C.Written ? 9 : 4);
  }
}

TEST(TextTags, EditTextReadFromAFileKeepsItsFontClass) {
  TSWFDefineEditText E;
  E.SWFVersion = 9;
  E.FontClass = "Cls";
  E.HasFont = true;
  E.FontId = 3;
  E.FontHeight = 240;
  E.HasLayout = true;
  E.Leading = -2;
  E.Align = 3;
  E.VariableName = "v";
  E.HasText = true;
  E.InitialText = "Hi";
  TBytes Body = TagBody(E);
  // The read object keeps SWFVersion 0, as ReadContextGivesFontsTheFileVersion shows for edit
  // texts. The class read from the file is still written back, even through XML with a version-8
  // context.
  auto Back = ReadTag(37, Body, ReadContext(9));
  auto& B = As<TSWFDefineEditText>(Back);
  EXPECT_EQ(B.SWFVersion, 0u);
  EXPECT_EQ(B.FontClass, "Cls");
  EXPECT_EQ(B.FontHeight, 240);
  EXPECT_EQ(B.Leading, -2);
  EXPECT_EQ(TagBody(B), Body);
  EXPECT_EQ(TagBody(*ThroughXML(B, ReadContext(8))), Body);
}

TEST(TextTags, EditTextWideTextIsWrittenInUtf8) {
  TSWFDefineEditText E;
  E.HasText = true;
  E.WideInitialText = std::u16string(1, char16_t{0xE9});
  TBytes Body = TagBody(E);
  // é is written as the UTF-8 bytes C3 A9, followed by the zero terminator.
  EXPECT_EQ(TBytes(Body.end() - 3, Body.end()), (TBytes{0xC3, 0xA9, 0}));
}

TEST(TextTags, EditTextFromXMLWritesItsFields) {
  pugi::xml_document Doc;
  // MaxLength sets HasMaxLength and "center" becomes Align 2. The CDATA text keeps its '<' as
  // written. Color is given alpha first, so #80FF0000 reads back as RGBA FF 00 00 80. These fields
  // raise MinVersion to 6.
  Doc.load_string(
      "<DefineEditText ID=\"4\" XMax=\"100\" YMax=\"20\" AutoSize=\"true\" UseOutlines=\"false\" MaxLength=\"12\" "
      "FontID=\"2\" Height=\"240\" Color=\"#80FF0000\" Variable=\"name\"><Layout Align=\"center\" Leading=\"-3\"/>"
      "<Value><![CDATA[a<b]]></Value></DefineEditText>");
  TXMLReadWriteSettings Settings;
  auto Obj = ReadTagFromXML(Doc.first_child(), Settings, {});
  auto& E = As<TSWFDefineEditText>(Obj);
  EXPECT_TRUE(E.HasMaxLength);
  EXPECT_EQ(E.MaxLength, 12);
  EXPECT_EQ(E.Align, 2);
  EXPECT_EQ(E.InitialText, "a<b");
  EXPECT_EQ(E.MinVersion(), 6);
  auto Back = ReadTag(37, TagBody(E), ReadContext(8));
  auto& B = As<TSWFDefineEditText>(Back);
  EXPECT_EQ(B.MaxLength, 12);
  EXPECT_EQ(B.GetTextColor().GetRGBA(), (TSWFRGBARec{0xFF, 0, 0, 0x80}));
  EXPECT_EQ(B.InitialText, "a<b");
}

// Every cut and a run of byte flips of valid bodies: each reads into its
// class or a raw tag, and what reads writes back.
TEST(FontTextTags, DamagedBodiesNeverReadPastTheirEnd) {
  TSWFDefineFont2 Font;
  FillFont(Font, 3, 2, true);
  TSWFDefineFont Font1;
  Font1.GlyphShapeTable.push_back(MakeGlyph(2));
  TSWFDefineFontInfo2 Info;
  Info.FontName = "x";
  Info.CodeTable = {1, 2, 3};
  TSWFDefineEditText Edit;
  Edit.HasFont = Edit.HasLayout = Edit.HasText = Edit.HasMaxLength = true;
  Edit.VariableName = "v";
  Edit.InitialText = "t";
  // Called only for its effect on Edit. The returned colour is not used.
  Edit.GetTextColor();
  TSWFDefineFontAlignZones Zones;
  Zones.ZoneTable.AddZoneRecord().AddZoneData();
  TSWFDefineText2 Text;
  FillText(Text);
  for (TSWFObject* Tag : std::initializer_list<TSWFObject*>{&Font, &Font1, &Info, &Edit, &Zones, &Text}) {
    SCOPED_TRACE(Tag->TagID);
    TBytes Body = TagBody(*Tag);
    uint32_t Seed = 12345;
    // The first Body.size() steps cut the body to every shorter length. The next 300 steps each
    // flip one bit of the full body, and the fixed seed makes the run repeat exactly.
    for (size_t Step = 0; Step < Body.size() + 300; ++Step) {
      TBytes Damaged = Body;
      if (Step < Body.size()) {
        Damaged.resize(Step);
      } else {
        Seed = Seed * 1103515245u + 12345u;
        // The byte is chosen from the seed's bits above 8, and the bit position from 0 to 7 from
        // the bits above 4.
        Damaged[(Seed >> 8) % Damaged.size()] ^= static_cast<uint8_t>(1u << ((Seed >> 4) % 8));
      }
      auto Obj = ReadTag(Tag->TagID, Damaged, ReadContext(8));
      ASSERT_NE(Obj, nullptr);
      // Whatever object was read, its class or a raw tag, must be writable again without an
      // exception.
      EXPECT_NO_THROW(TagBody(*Obj)) << "step " << Step;
    }
  }
}

// ---------------------------------------------------------------- small font tags

TEST(FontTextTags, SmallTagsRoundTrip) {
  TSWFCSMTextSettings CSM;
  CSM.TextId = 5;
  CSM.UseFlashType = 1;
  // GridFit 4 needs the third bit of its field, which must survive the round trip.
  CSM.GridFit = 4;  // all three bits kept
  CSM.Thickness = 0.1f;
  CSM.Sharpness = -123.456f;
  TSWFDefineFontAlignZones Zones;
  Zones.FontId = 2;
  Zones.CSMTableHint = 1;
  auto& Z = Zones.ZoneTable.AddZoneRecord();
  Z.AddZoneData() = {0x1234, 0x5678};
  Z.AddZoneData() = {1, 2};
  Z.ZoneMaskY = true;
  Zones.ZoneTable.AddZoneRecord().ZoneMaskX = true;
  TSWFDefineFontName Name;
  Name.FontId = 2;
  Name.FontName = "Lumi";
  Name.FontCopyright = "(c) nobody";
  for (TSWFObject* Tag : std::initializer_list<TSWFObject*>{&CSM, &Zones, &Name}) {
    SCOPED_TRACE(Tag->TagID);
    TBytes Body = TagBody(*Tag);
    auto Back = ReadTag(Tag->TagID, Body, ReadContext(8));
    // Each tag must be read into its own class, not kept as raw bytes.
    EXPECT_EQ(dynamic_cast<TSWFByteCodeTag*>(Back.get()), nullptr);
    EXPECT_EQ(TagBody(*Back), Body);
    EXPECT_EQ(TagBody(*ThroughXML(*Back, ReadContext(8))), Body);
    EXPECT_EQ(TagBody(*CloneTag(*Tag)), Body);
  }
  EXPECT_EQ(As<TSWFCSMTextSettings>(ReadTag(74, TagBody(CSM), ReadContext(8))).GridFit, 4);
  EXPECT_EQ(As<TSWFDefineFontAlignZones>(ReadTag(73, TagBody(Zones), ReadContext(8))).ZoneTable.GetZoneRecord(0).NumZoneData, 2);
}

// ---------------------------------------------------------------- character ids and context

std::set<uint16_t> Ids(TSWFObject& Tag, void (TSWFObject::*Walk)(const TIdVisitor&)) {
  // Collects the ids one visitor walk reports. The member pointer lets one helper serve all three
  // walks, and the set ignores order and duplicates.
  std::set<uint16_t> S;
  (Tag.*Walk)([&](uint16_t& Id) { S.insert(Id); });
  return S;
}

TEST(FontTextTags, CharacterIdHooks) {
  TSWFDefineFont2 Font;
  Font.FontId = 1;
  TSWFDefineFontInfo Info;
  Info.FontId = 1;
  TSWFDefineFontInfo2 Info2;
  Info2.FontId = 1;
  TSWFDefineText Text;
  FillText(Text);
  TSWFDefineEditText Edit;
  Edit.CharacterId = 6;
  Edit.HasFont = true;
  Edit.FontId = 1;
  TSWFDefineFontAlignZones Zones;
  Zones.FontId = 1;
  TSWFCSMTextSettings CSM;
  CSM.TextId = 5;
  struct TCase {
    TSWFObject* Tag;
    std::set<uint16_t> Defined, Referenced, Lookup;
  };
  // Ids per tag, listed as defined, referenced, and lookup. The text refers to font 7, set by
  // FillText. Info2 reports its font id for lookup, while Info does not.
  const TCase Cases[] = {
      {&Font, {1}, {}, {1}},       {&Info, {}, {1}, {}},       {&Info2, {}, {1}, {1}},
      {&Text, {5}, {7}, {5}},      {&Edit, {6}, {1}, {6}},     {&Zones, {}, {1}, {}},
      {&CSM, {}, {5}, {}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Tag->TagID);
    EXPECT_EQ(Ids(*C.Tag, &TSWFObject::VisitDefinedIds), C.Defined);
    EXPECT_EQ(Ids(*C.Tag, &TSWFObject::VisitReferencedIds), C.Referenced);
    EXPECT_EQ(Ids(*C.Tag, &TSWFObject::VisitLookupIds), C.Lookup);
  }
}

TEST(FontTextTags, ReadContextGivesFontsTheFileVersion) {
  // Font info and DefineFont3 take version 7 from the context. The edit text keeps 0, which is why
  // EditTextReadFromAFileKeepsItsFontClass sees SWFVersion 0.
  TSWFReadContext Context{7, true, 0};
  TSWFDefineFontInfo Info;
  TSWFDefineFont3 Font3;
  TSWFDefineEditText Edit;
  Info.SetReadContext(Context);
  Font3.SetReadContext(Context);
  Edit.SetReadContext(Context);
  EXPECT_EQ(Info.SWFVersion, 7);
  EXPECT_EQ(Font3.SWFVersion, 7);
  EXPECT_EQ(Edit.SWFVersion, 0u);
}

// ---------------------------------------------------------------- external font data

TEST(FontTags, ExternalFontDataRoundTrips) {
  auto Folder = std::filesystem::temp_directory_path() / ("lumivox_font_" + std::to_string(::getpid()));
  std::filesystem::create_directories(Folder);
  TSWFDefineFont2 F;
  FillFont(F, 2, 2, true);
  TBytes Body = TagBody(F);
  for (int FileType : {0, 1}) {
    SCOPED_TRACE(FileType);
    TXMLReadWriteSettings Settings;
    // Only fonts are stored outside the XML. The written element then has no children, and its
    // FileType names the format: "AC" for 0 and "bytecode" for 1.
    Settings.ExternalKinds = 1u << dkFont;
    Settings.FontFileType = FileType;
    // DataFolder ends with a separator.
    Settings.DataFolder = Folder.string() + "/";
    Settings.BaseFolder = Folder.string();
    pugi::xml_document Doc;
    TXMLNode Root = Doc.append_child("SWF");
    TXMLNode E = WriteTagToXML(Root, F, Settings);
    EXPECT_FALSE(E.first_child());
    EXPECT_STREQ(E.attribute("FileType").value(), FileType ? "bytecode" : "AC");
    auto Back = ReadTagFromXML(E, Settings, TSWFReadContext{8, true, 0});
    // Loading from the external file must rebuild the exact original body.
    EXPECT_EQ(TagBody(As<TSWFDefineFont2>(Back)), Body);
  }
  std::filesystem::remove_all(Folder);
}

// ---------------------------------------------------------------- a real file

TEST(FontTextTags, CorpusFontAndTextsAreParsed) {
  std::string File = test::CorpusFolder() + "/trace__countdown.swf";
  // The test is skipped, not failed, when the corpus file is absent.
  if (!FileExists(File)) GTEST_SKIP() << "no " << File;
  TSWFStreamReader Reader;
  Reader.LoadFromFile(File);
  Reader.ParseTags(true, true);
  int Texts = 0;
  std::vector<TSWFDefineFont2*> Fonts;
  for (const auto& Info : Reader.TagList) {
    if (auto* F = dynamic_cast<TSWFDefineFont2*>(Info->Obj)) Fonts.push_back(F);
    if (dynamic_cast<TSWFDefineText*>(Info->Obj)) ++Texts;
  }
  // The file is expected to hold one DefineFont2 named Arial with 10 glyphs, and 10 objects that
  // cast to TSWFDefineText.
  ASSERT_EQ(Fonts.size(), 1u);
  EXPECT_EQ(Fonts[0]->FontName, "Arial");
  EXPECT_EQ(Fonts[0]->GlyphShapeTable.size(), 10u);
  EXPECT_EQ(Texts, 10);
}

}  // namespace
}  // namespace lumivox::test
