// Embedded fonts: characters and their keys, wideness and the version raise,
// charsets, measuring, lazy glyph loading, the DefineFont2 written (read back
// by npm swf-parser and compared with fontTools), fonts copied from
// DefineFont2 tags and SWF files, and the movie's font lookup.
#include "movie/flash_font.h"

#include <gtest/gtest.h>

#include <string>

#include "font_test_util.h"
#include "movie/flash_movie.h"
#include "movie/flash_text.h"
#include "movie_test_util.h"
#include "swf/codepage.h"
#include "swf/errors.h"
#include "swf/font_tags.h"

namespace lumivox::test {
namespace {

// Builds a movie with the given SWF version. Pixels turns on pixel units, in which font sizes are
// multiplied by 20 into twips.
std::unique_ptr<TFlashMovie> NewMovie(uint8_t Version = 8, bool Pixels = false) {
  auto M = std::make_unique<TFlashMovie>(0, 0, 8000, 6000, 12.0f);
  M->SetVersion(Version);
  M->SetUsePixels(Pixels);
  return M;
}

// Lists the characters' UTF-16 codes in the order the font keeps them.
std::vector<char16_t> WideCodes(const TFlashFont& F) {
  std::vector<char16_t> Out;
  for (const auto& C : F.Chars) Out.push_back(C->WideCode);
  return Out;
}

std::vector<std::string> FontLines(const std::vector<std::string>& Dump) { return LinesStartingWith(Dump, "font "); }

// Builds a path into the shared test data, relative to the source directory.
std::string SharedSWF(const std::string& Name) {
  return std::string(LUMIVOX_SOURCE_DIR) + "/../shared/testdata/swf/" + Name;
}

TEST(FlashFont, WideCharsAreSortedOnceAndRaiseTheVersion) {
  auto M = NewMovie(5);
  TFlashFont* F = M->AddFont("DejaVu Sans", false, false, 12);
  // "BAB" adds A and B once each, sorted by code. Adding wide characters marks the font wide and
  // raises a version 5 movie to 6.
  F->AddWideChars(u"BAB");
  EXPECT_EQ(WideCodes(*F), (std::vector<char16_t>{u'A', u'B'}));
  EXPECT_TRUE(F->IsWide);
  EXPECT_EQ(M->GetVersion(), 6);
  // The second B only marked used.
  F->Chars[1]->IsUsed = false;
  // AddChar returns false for a character already present, but still sets its IsUsed flag.
  EXPECT_FALSE(F->AddChar(u'B'));
  EXPECT_TRUE(F->Chars[1]->IsUsed);
  // An empty text does nothing at all.
  TFlashFont* Plain = M->AddFont("DejaVu Sans", false, false, 12);
  Plain->AddWideChars(u"");
  EXPECT_FALSE(Plain->IsWide);
}

TEST(FlashFont, CodeAbove255MakesTheWholeFontWide) {
  auto M = NewMovie(8);
  TFlashFont* F = M->AddFont("DejaVu Sans", false, false, 12);
  // Under Windows-1252, "AB" keeps the font narrow. Code 300 does not fit a byte, so AddChar
  // returns true for the new character and the font turns wide.
  TCodePageScope Page(TCodePage::Windows1252);
  F->AddChars("AB");
  EXPECT_FALSE(F->IsWide);
  EXPECT_TRUE(F->AddChar(300));
  EXPECT_TRUE(F->IsWide);
  // With Device cleared, the font is written with its glyphs, and its code table lists all three
  // codes in ascending order.
  F->Device = false;
  auto Fonts = FontLines(DumpTexts(BuildMovie(*M)));
  ASSERT_EQ(Fonts.size(), 1u);
  EXPECT_EQ(Field(Fonts[0], "codes"), "65,66,300");
}

// Windows-1252: the euro sign is byte 0x80. The code table keeps the bytes
// in order, and the euro is the second glyph.
TEST(FlashFont, EightBitCodesAreWrittenInByteOrder) {
  TCodePageScope Page(TCodePage::Windows1252);
  auto M = NewMovie(8);
  TFlashFont* F = M->AddFont("DejaVu Sans", false, false, 12);
  // The bytes arrive in separate calls, and each one is read through the code page into a UTF-16
  // unit.
  F->AddChars("\x80");
  F->AddChars("A");
  F->AddChars("\xE9");  // é
  // Sorted by the UTF-16 unit: A, é, euro.
  EXPECT_EQ(WideCodes(*F), (std::vector<char16_t>{u'A', u'\u00E9', u'\u20AC'}));
  // A text set from the same byte must find the euro through the code page.
  TFlashText* T = M->AddBlankText();
  T->SetFont(F);
  T->SetText("\x80");
  auto Dump = DumpTexts(BuildMovie(*M));
  auto Fonts = FontLines(Dump);
  ASSERT_EQ(Fonts.size(), 1u);
  // In stored order the euro (0x20AC) comes last; in written order the code table follows the
  // bytes: 65, 128, 233.
  EXPECT_EQ(Field(Fonts[0], "codes"), "65,128,233");
  auto Records = LinesStartingWith(Dump, "record ");
  ASSERT_EQ(Records.size(), 1u);
  EXPECT_EQ(Field(Records[0], "glyphs").substr(0, 2), "1:");
}

// A character added as a byte and again as a UTF-16 unit is one character
// that a text finds both ways.
TEST(FlashFont, ByteAndWideEuroAreOneCharacter) {
  TCodePageScope Page(TCodePage::Windows1252);
  auto M = NewMovie(8);
  TFlashFont* F = M->AddFont("DejaVu Sans", false, false, 12);
  F->AddChars("\x80");
  F->AddWideChars(u"\u20AC");
  // The byte 0x80 and U+20AC share one entry, because the byte was already read as the euro
  // through the code page.
  ASSERT_EQ(F->Chars.size(), 1u);
  ASSERT_NE(F->FindChar(u'\u20AC'), nullptr);
  F->AddChars("\x80");  // now wide: the byte is read as the euro again
  EXPECT_EQ(F->Chars.size(), 1u);
  M->AddText(u"\u20AC", {0, 0, 0, 255}, F, {0, 0}, 0);
  auto Dump = DumpTexts(BuildMovie(*M));
  // Once the font is wide, the code table holds the UTF-16 value 8364 rather than the byte 128,
  // and the text's only glyph is index 0.
  EXPECT_EQ(Field(FontLines(Dump).at(0), "codes"), "8364");
  EXPECT_EQ(Field(LinesStartingWith(Dump, "record ").at(0), "glyphs").substr(0, 2), "0:");
}

TEST(FlashFont, Utf8BytesGoTheWideWay) {
  auto M = NewMovie(8);
  TFlashFont* F = M->AddFont("DejaVu Sans", false, false, 12);
  // No code page is set here, and these bytes are read as UTF-8: the two-byte é and the three-byte
  // euro give U+00E9 and U+20AC, and the font becomes wide.
  F->AddChars("\xC3\xA9\xE2\x82\xAC");  // é and euro in UTF-8
  EXPECT_EQ(WideCodes(*F), (std::vector<char16_t>{u'\u00E9', u'\u20AC'}));
  EXPECT_TRUE(F->IsWide);
}

TEST(FlashFont, DeviceFontWithoutStaticTextHasNoGlyphs) {
  auto M = NewMovie(8);
  TFlashFont* Device = M->AddFont("DejaVu Sans", false, false, 12, true);
  Device->AddChars("abc");
  TFlashFont* Embedded = M->AddFont("DejaVu Sans", false, false, 12, false);
  Embedded->AddChars("abc");
  TFlashFont* UsedByStatic = M->AddFont("DejaVu Sans", false, false, 12, true);
  M->AddText(u"ab", {0, 0, 0, 255}, UsedByStatic, {0, 0}, 0);
  auto Fonts = FontLines(DumpTexts(BuildMovie(*M)));
  ASSERT_EQ(Fonts.size(), 3u);
  // Three fonts share one face. The device font given characters but used by no static text writes
  // no glyphs, and the embedded one writes all three. The device font used by AddText writes
  // glyphs for the two characters of that text.
  EXPECT_EQ(Field(Fonts[0], "glyphs"), "0");
  EXPECT_EQ(Field(Fonts[1], "glyphs"), "3");
  EXPECT_EQ(Field(Fonts[2], "glyphs"), "2");
}

TEST(FlashFont, LogFont) {
  struct TCase {
    int32_t Weight, Height;
    uint8_t Italic;
    bool Bold;
  } Cases[] = {{700, -16, 0, true}, {600, 16, 1, false}, {400, INT32_MIN, 0, false}};
  // Each case runs in a pixel movie. A height of -16 or 16 gives a size of 16 × 20 = 320 twips,
  // and INT32_MIN clamps to 65535. Weight 700 reads as bold and 600 does not; Italic 1 sets
  // Italic.
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Weight);
    auto M = NewMovie(8, true);
    TLogFont L;
    L.FaceName = "DejaVu Serif";
    L.Weight = C.Weight;
    L.Height = C.Height;
    L.Width = 7;
    L.Escapement = 900;
    L.Italic = C.Italic;
    L.CharSet = 128;
    TFlashFont* F = M->AddLogFont(L, false);
    EXPECT_EQ(F->Bold, C.Bold);
    EXPECT_EQ(F->Italic, C.Italic != 0);
    EXPECT_EQ(F->Name, "DejaVu Serif");
    EXPECT_EQ(F->Size, C.Height == INT32_MIN ? 65535 : 16 * 20);
    // The LogFont stored on the font is rewritten to height -1024 with width and escapement 0,
    // while its weight is kept.
    EXPECT_EQ(F->LogFont.Height, -1024);
    EXPECT_EQ(F->LogFont.Width, 0);
    EXPECT_EQ(F->LogFont.Escapement, 0);
    EXPECT_EQ(F->LogFont.Weight, C.Weight);
    // Charset 128 maps to language code 2 and encoding type 1, as in the charset table.
    EXPECT_EQ(F->LanguageCode, 2);
    EXPECT_EQ(F->EncodingType, 1);
    EXPECT_FALSE(F->Device);
  }
}

TEST(FlashFont, Charsets) {
  struct TCase {
    uint8_t Charset, Language, Encoding;
  } Cases[] = {{0, 9, 9}, {1, 0, 2}, {2, 0, 0}, {128, 2, 1}, {129, 3, 9}, {134, 4, 9}, {136, 5, 9}, {204, 64, 2}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(static_cast<int>(C.Charset));
    TFlashFont F;
    F.LanguageCode = 9;
    F.EncodingType = 9;
    // Both codes start at 9, so an unchanged value shows. Charset 0 leaves both at 9; 129, 134 and
    // 136 set only the language; the others set both.
    F.SetCharset(C.Charset);
    EXPECT_EQ(F.LanguageCode, C.Language);
    EXPECT_EQ(F.EncodingType, C.Encoding);
  }
}

// Sizes are 16-bit twips: larger ones are clamped.
TEST(FlashFont, SizeInTwipsClamped) {
  auto M = NewMovie(8, true);
  // This is a pixel movie, so 12 becomes 240 twips.
  EXPECT_EQ(M->AddFont("DejaVu Sans", false, false, 12)->Size, 240);
  // 4000 × 20 = 80000 exceeds 16 bits and clamps to 65535, and -5 clamps to 0.
  EXPECT_EQ(M->AddFont("DejaVu Sans", false, false, 4000)->Size, 65535);
  EXPECT_EQ(M->AddFont("DejaVu Sans", false, false, -5)->Size, 0);
  // Without a movie the size is not scaled.
  TFlashFont NoMovie(nullptr, false, "DejaVu Sans", false, false, 12);
  EXPECT_EQ(NoMovie.Size, 12);
}

// The composition measures without a movie: sizes are then twips as given.
TEST(FlashFont, MeasuringAgainstFontTools) {
  TFlashFont F(nullptr, false, "DejaVu Sans", false, false, 400);
  const std::u16string Text = u"Wave\u0416";
  auto Ref = FontToolsMetrics(F.Face(), {U'W', U'a', U'v', U'e', U'\u0416'});
  int Sum = 0;
  for (auto [Code, A] : Ref.Advances) Sum += A;
  TPoint Ext = F.MeasureWideText(Text);
  // With no movie, 400 is already in twips. The fontTools advances, and ascent plus descent, are
  // scaled by 400/1024 and must match the measured width within 3 twips and the height within 1.
  EXPECT_NEAR(Ext.X, Sum * 400.0 / 1024, 3);
  EXPECT_NEAR(Ext.Y, (Ref.Ascent + Ref.Descent) * 400.0 / 1024, 1);
  // UTF-8 bytes measure the same.
  EXPECT_EQ(F.MeasureText("Wave\xD0\x96"), Ext);
  // At a height, whatever the font's size.
  TPoint At = F.MeasureWideTextAt(Text, 800);
  // Measuring at 800 gives twice the width at size 400, within 1 twip.
  EXPECT_NEAR(At.X, 2 * Ext.X, 1);
  // A blank font has no size: everything measures 0.
  TFlashFont Blank;
  EXPECT_EQ(Blank.MeasureWideText(Text), (TPoint{0, 0}));
  // In a pixel movie the size is scaled.
  auto M = NewMovie(8, true);
  TFlashFont* P = M->AddFont("DejaVu Sans", false, false, 20);
  // A size of 20 in a pixel movie is 400 twips, so it measures the same as the font built directly
  // at 400.
  EXPECT_EQ(P->MeasureWideText(Text), F.MeasureWideText(Text));
}

TEST(FlashFont, GlyphsLoadLazilyOnlyForUsedCharacters) {
  auto M = NewMovie(8);
  TFlashFont* F = M->AddFont("DejaVu Sans", false, false, 12);
  F->AddWideChars(u"ab");
  EXPECT_FALSE(F->FindChar(u'a')->Loaded);
  F->FindChar(u'b')->IsUsed = false;
  // Adding characters loads no outlines. LoadGlyphs loads only the characters still marked used,
  // and reading the face also fills the font's Ascent.
  F->LoadGlyphs();
  EXPECT_TRUE(F->FindChar(u'a')->Loaded);
  EXPECT_GT(F->FindChar(u'a')->Advance, 0);
  EXPECT_FALSE(F->FindChar(u'b')->Loaded);
  EXPECT_GT(F->Ascent, 0);
  // A loaded outline is not read again.
  F->FindChar(u'a')->Advance = 1;
  F->LoadGlyphs();
  // A loaded character is skipped, so the advance set by hand survives.
  EXPECT_EQ(F->FindChar(u'a')->Advance, 1);
}

// The written font against fontTools: codes, advances, metrics, and glyphs
// that start by selecting fill style 1.
TEST(FlashFont, DefineFont2WithLayoutAgainstFontTools) {
  // Checked for two families, each bold, with the font marked as having layout.
  for (const char* Family : {"DejaVu Sans", "Liberation Sans"}) {
    SCOPED_TRACE(Family);
    auto M = NewMovie(8);
    TFlashFont* F = M->AddFont(Family, true, false, 12);
    const std::u16string Text = u" !AZaz09\u00E9\u00DF\u0416\u044F";
    F->AddWideChars(Text);
    F->SetHasLayout(true);
    auto Dump = DumpTexts(BuildMovie(*M));
    auto Fonts = FontLines(Dump);
    ASSERT_EQ(Fonts.size(), 1u);
    const std::string& L = Fonts[0];
    EXPECT_EQ(Field(L, "name"), "\"" + std::string(Family) + "\"");
    EXPECT_EQ(Field(L, "bold"), "1");
    std::vector<int> Codes = IntList(Field(L, "codes"));
    std::vector<int> Advances = IntList(Field(L, "advances"));
    ASSERT_EQ(Codes.size(), Text.size());
    ASSERT_EQ(Advances.size(), Text.size());
    std::vector<char32_t> Wanted;
    for (int C : Codes) Wanted.push_back(static_cast<char32_t>(C));
    auto Ref = FontToolsMetrics(F->Face(), Wanted);
    for (size_t I = 0; I < Codes.size(); ++I) {
      SCOPED_TRACE(Codes[I]);
      // Codes must come out strictly ascending.
      if (I > 0) {
        EXPECT_LT(Codes[I - 1], Codes[I]);
      }
      EXPECT_NEAR(Advances[I], Ref.Advances.at(static_cast<char32_t>(Codes[I])), 1);
    }
    EXPECT_EQ(std::stoi(Field(L, "ascent")), Ref.Ascent);
    EXPECT_EQ(std::stoi(Field(L, "descent")), Ref.Descent);
    // Leading is the amount by which ascent plus descent exceeds 1024, or 0 when it does not.
    EXPECT_EQ(std::stoi(Field(L, "leading")), std::max(0, Ref.Ascent + Ref.Descent - 1024));
    auto Glyphs = LinesStartingWith(Dump, "glyph ");
    ASSERT_EQ(Glyphs.size(), Text.size());
    // The space, first by code, has no outline.
    EXPECT_EQ(Field(Glyphs[0], "edges"), "0");  // the space
    // From the third glyph on, past the space and "!", each glyph starts by selecting fill style 1
    // and has more than two edges.
    for (size_t I = 2; I < Glyphs.size(); ++I) {
      EXPECT_EQ(Field(Glyphs[I], "fill1"), "1") << Glyphs[I];
      EXPECT_GT(std::stoi(Field(Glyphs[I], "edges")), 2) << Glyphs[I];
    }
  }
}

// A wide DefineFont2 keeps its UTF-16 codes (0x80 is no euro sign here) and
// the first glyph of a code that appears twice.
TEST(FlashFont, CopyFromWideDefineFont2) {
  TCodePageScope Page(TCodePage::Windows1252);
  TSWFDefineFont2 Tag;
  Tag.FontName = "Copied";
  Tag.FontFlagsWideCodes = true;
  Tag.FontFlagsHasLayout = true;
  Tag.FontFlagsBold = true;
  Tag.FontAscent = 900;
  Tag.FontDescent = 200;
  Tag.FontLeading = 76;
  // The code table holds 0x80, 0x20AC and 0x80 again, with advances 100, 200 and 300. Each glyph
  // is a closed triangle of growing width.
  Tag.CodeTable = {0x80, 0x20AC, 0x80};
  Tag.FontAdvanceTable = {100, 200, 300};
  Tag.FontBoundsTable.resize(3);
  Tag.GlyphShapeTable.resize(3);
  for (int I = 0; I < 3; ++I) {
    TFlashEdges E(Tag.GlyphShapeTable[static_cast<size_t>(I)]);
    E.MoveTo(0, 0);
    E.LineTo(10 * (I + 1), 0);
    E.LineTo(0, -10);
    E.CloseShape();
  }
  auto M = NewMovie(5);
  TFlashFont* F = M->AddBlankFont();
  F->CopyFromDefineFont2(Tag);
  EXPECT_EQ(F->Name, "Copied");
  EXPECT_TRUE(F->Bold);
  // Wide codes give encoding type 2, and, as with wide characters added directly, the version 5
  // movie is raised to 6.
  EXPECT_EQ(F->EncodingType, 2);
  EXPECT_EQ(F->Ascent, 900);
  EXPECT_EQ(F->Leading, 76);
  EXPECT_TRUE(F->IsWide);
  EXPECT_EQ(M->GetVersion(), 6);
  // The repeated 0x80 is dropped along with its advance of 300; 0x80 stays 0x80 and sorts before
  // 0x20AC.
  ASSERT_EQ(WideCodes(*F), (std::vector<char16_t>{0x80, 0x20AC}));
  EXPECT_EQ(F->Chars[0]->Advance, 100);
  EXPECT_EQ(F->Chars[1]->Advance, 200);
  // Copied characters arrive with their outlines already loaded, but are not marked used.
  EXPECT_FALSE(F->Chars[0]->IsUsed);
  EXPECT_TRUE(F->Chars[0]->Loaded);
  // A text takes the copied glyph and metrics; the installed face is not read.
  TFlashText* T = M->AddText(u"\u0080", {0, 0, 0, 255}, F, {0, 0}, 0);
  // At height 1024, the text record's advance equals the copied advance, 100.
  T->SetHeight(1024);
  auto Dump = DumpTexts(BuildMovie(*M));
  auto Font = FontLines(Dump).at(0);
  EXPECT_EQ(Field(Font, "codes"), "128");
  EXPECT_EQ(Field(Font, "advances"), "100");
  EXPECT_EQ(Field(Font, "ascent"), "900");
  auto Glyph = LinesStartingWith(Dump, "glyph ").at(0);
  // Three edges: the triangle's two lines and its closing line.
  EXPECT_EQ(Field(Glyph, "edges"), "3");
  EXPECT_EQ(Field(LinesStartingWith(Dump, "record ").at(0), "glyphs"), "0:100");
}

TEST(FlashFont, LoadFromRealSWFByNameAndStyle) {
  struct TCase {
    const char* Name;
    bool Bold, Italic;
    size_t Chars;
  } Cases[] = {{"Arial", true, false, 10}, {"Arial", true, true, 0}, {"Arial", false, false, 0}, {"", false, true, 10}};
  // The file's font is Arial. A bold non-italic probe and an unnamed italic probe both load its 10
  // characters, while bold italic and plain Arial probes load none.
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.Name) + (C.Bold ? " bold" : "") + (C.Italic ? " italic" : ""));
    TFlashFont F(nullptr, false, C.Name, C.Bold, C.Italic, 12);
    F.LoadFromSWFFile(SharedSWF("trace__countdown.swf"));
    ASSERT_EQ(F.Chars.size(), C.Chars);
    if (C.Chars == 0) continue;
    EXPECT_EQ(F.Name, "Arial");
    EXPECT_EQ(F.Chars[0]->WideCode, u'0');
    EXPECT_TRUE(F.Chars[0]->Loaded);
    EXPECT_GT(F.Chars[0]->ShapeRecords.size(), 2u);
  }
}

TEST(FlashFont, LoadFromDefineFont2BodyAndBadBytes) {
  // A body as our writer makes it: written font, tag header dropped.
  auto M = NewMovie(8);
  // An italic font with two characters is written as embedded to a memory stream.
  TFlashFont* Src = M->AddFont("DejaVu Sans", false, true, 12);
  Src->AddWideChars(u"xy");
  Src->Device = false;
  TMemoryStream Out;
  TBitsEngine BE(Out);
  Src->WriteToStream(BE);
  std::vector<uint8_t> Tag = Out.TakeBytes();
  // The low six bits of the first header byte hold the short length. All six set (0x3F) means a
  // long header, with a 4-byte length after the 2-byte code, so 6 bytes are skipped instead of 2.
  const size_t HeaderSize = (Tag[0] & 0x3F) == 0x3F ? 6 : 2;
  TMemoryStream Body(std::vector<uint8_t>(Tag.begin() + static_cast<ptrdiff_t>(HeaderSize), Tag.end()));
  TFlashFont F;
  F.LoadFromSWFStream(Body);
  EXPECT_EQ(F.Name, "DejaVu Sans");
  EXPECT_TRUE(F.Italic);
  EXPECT_EQ(WideCodes(F), (std::vector<char16_t>{u'x', u'y'}));

  // A body cut after byte 12 of the tag must raise ESWFReadError.
  TMemoryStream Cut(std::vector<uint8_t>(Tag.begin() + static_cast<ptrdiff_t>(HeaderSize), Tag.begin() + 12));
  TFlashFont Bad;
  EXPECT_THROW(Bad.LoadFromSWFStream(Cut), ESWFReadError);
  // An SWF without fonts leaves the font as it was.
  TFlashFont None(nullptr, false, "Arial", true, false, 12);
  auto Empty = NewMovie(8);
  TMemoryStream Swf(BuildMovie(*Empty));
  // An empty movie's SWF has no font tag, so nothing is loaded and the probe keeps no characters.
  None.LoadFromSWFStream(Swf);
  EXPECT_TRUE(None.Chars.empty());
}

TEST(FlashFont, FindFontByNameStyleAndSize) {
  auto M = NewMovie(8);
  TFlashFont* A = M->AddFont("DejaVu Sans", false, false, 12);
  TFlashFont* B = M->AddFont("DejaVu Sans", true, false, 12);
  TFlashFont* C = M->AddFont("DejaVu Sans", true, false, 20);
  struct TCase {
    const char* Name;
    bool Bold, Italic;
    int Size;
    bool WithSize;
    TFlashFont* Found;
  } Cases[] = {{"DejaVu Sans", false, false, 99, false, A}, {"DejaVu Sans", true, false, 20, true, C},
               {"DejaVu Sans", true, false, 5, false, B},   {"dejavu sans", false, false, 12, false, nullptr},
               {"DejaVu Sans", false, true, 12, false, nullptr}, {"DejaVu Sans", false, false, 20, true, nullptr}};
  // FindFont compares the name case-sensitively, along with the bold and italic flags. Without
  // WithSize, the first font in that style is returned whatever its size, so size 5 bold finds B,
  // not C. With WithSize the size must match too, so regular at 20 finds nothing.
  for (const auto& K : Cases) {
    TFlashFont Probe(nullptr, false, K.Name, K.Bold, K.Italic, K.Size);
    EXPECT_EQ(M->FindFont(Probe, K.WithSize), K.Found) << K.Name << K.Bold << K.Italic << K.Size;
  }
}

TEST(FlashFont, AssignCopiesCharactersAndOutlines) {
  auto M = NewMovie(8);
  TFlashFont* Src = M->AddFont("DejaVu Sans", true, false, 12, false);
  Src->AddWideChars(u"ab");
  Src->LoadGlyphs();
  Src->FindChar(u'b')->IsUsed = false;
  TFlashFont Copy;
  // Assign copies the name, style, device flag, character id, and every character with its loaded
  // outline, advance and used flag.
  Copy.Assign(*Src);
  EXPECT_EQ(Copy.Name, "DejaVu Sans");
  EXPECT_TRUE(Copy.Bold);
  EXPECT_FALSE(Copy.Device);
  EXPECT_EQ(Copy.CharacterId, Src->CharacterId);
  ASSERT_EQ(Copy.Chars.size(), 2u);
  EXPECT_TRUE(Copy.Chars[0]->Loaded);
  EXPECT_EQ(Copy.Chars[0]->Advance, Src->Chars[0]->Advance);
  EXPECT_EQ(Copy.Chars[0]->ShapeRecords.size(), Src->Chars[0]->ShapeRecords.size());
  // The shape records are new objects, not shared with the source.
  EXPECT_NE(Copy.Chars[0]->ShapeRecords[0].get(), Src->Chars[0]->ShapeRecords[0].get());
  EXPECT_FALSE(Copy.Chars[1]->IsUsed);
}

}  // namespace
}  // namespace lumivox::test
