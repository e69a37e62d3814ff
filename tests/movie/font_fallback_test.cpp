// Characters a font's face lacks, characters outside 16 bits and bases with
// marks: the character codes a movie shares between its fonts and texts,
// the fall-back faces fontconfig offers, and the glyphs drawn from them.
#include <gtest/gtest.h>

#include <string>

#include "movie/char_codes.h"
#include "movie/flash_font.h"
#include "movie/flash_movie.h"
#include "movie/flash_text.h"
#include "movie/media/font_faces.h"
#include "swf/bits_engine.h"
#include "swf/stream.h"

namespace lumivox::test {
namespace {

TEST(CharCodes, GiveEachClusterOneCodeTheFontCanCarry) {
  struct TCase {
    const char* Name;
    std::u32string Cluster;
    char16_t Code;
  };
  TCharCodes Codes;
  const TCase Cases[] = {
      {"a 16-bit character is itself", U"\u05D0", 0x05D0},
      {"a character outside 16 bits gets the first private-use code", U"\U0001F600", 0xE000},
      {"the same character keeps its code", U"\U0001F600", 0xE000},
      {"a base with a mark gets the next", U"q\u0303", 0xE001},
      {"a private-use character no cluster has is itself", U"\uE005", 0xE005},
      {"a private-use character given to a cluster gets a code of its own", U"\uE000", 0xE002},
      {"codes the text uses as themselves are passed over", U"x\u0301", 0xE004},
      {"again", U"x\u0302", 0xE006},
      {"a lone surrogate is no character", U"\xD800", 0},
      {"nor is an empty cluster", U"", 0},
  };
  Codes.CodeOf(U"\uE003");
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(Codes.CodeOf(Case.Cluster), Case.Code);
    if (Case.Code >= 0xE000 && Case.Cluster.size() > 1) {
      EXPECT_EQ(Codes.ClusterOf(Case.Code), Case.Cluster);
    }
  }
  EXPECT_EQ(Codes.ClusterOf(0xE005), U"");
  EXPECT_EQ(Codes.MapText(u"a\U0001F600\xDC00" u"b\uE000"), u"a\uE000b\uE002");
}

// Private-use characters typed as themselves keep their codes: a shaped
// cluster after two of them in a row takes the next free code.
TEST(CharCodes, AShapedClusterPassesOverPrivateUseCharactersTypedInARow) {
  TCharCodes Codes;
  EXPECT_EQ(Codes.CodeOf(U"\uE000"), 0xE000);
  EXPECT_EQ(Codes.CodeOf(U"\uE001"), 0xE001);
  TShapedCluster Shape;
  Shape.Chars = U"q\u0303";
  Shape.Glyphs = {{84, 0, 0}, {600, 20, 0}};
  Shape.Advance = 635;
  EXPECT_EQ(Codes.CodeOfShape(Shape), 0xE002);
  EXPECT_EQ(Codes.CodeOf(U"\uE000"), 0xE000);
  EXPECT_EQ(Codes.ClusterOf(0xE002), U"q\u0303");
}

TEST(CharCodes, RunOutOfPrivateUseCodesWithoutReusingOne) {
  TCharCodes Codes;
  for (char32_t C = 0x10000; C < 0x10000 + 6400; ++C) ASSERT_NE(Codes.CodeOf(std::u32string(1, C)), 0);
  EXPECT_EQ(Codes.CodeOf(U"\U00020000"), 0);
  EXPECT_EQ(Codes.CodeOf(U"\U00010000"), 0xE000);
}

// The glyph a face draws for Code, as shape records of a font of its own.
size_t RecordsOf(const TFontFace& Face, char32_t Code) {
  TFontReader Reader(Face);
  TSWFShapeRecordList Records;
  TFlashEdges Edges(Records);
  Reader.LoadGlyph(Code, Edges);
  return Records.size();
}

TEST(FontFallback, ACharacterTheFaceLacksIsDrawnByFontconfigsFallBack) {
  const TFontFace Own = FindFontFace("DejaVu Sans", false, false);
  const auto Han = FindFallbackFace("DejaVu Sans", false, false, U'中', Own);
  ASSERT_TRUE(Han.has_value());
  EXPECT_NE(Han->FileName, Own.FileName);
  EXPECT_TRUE(TFontReader(*Han).HasChar(U'中'));
  // A colour emoji face has no outlines: it is never the fall-back.
  EXPECT_FALSE(FindFallbackFace("DejaVu Sans", false, false, U'\U0001FAE8', Own).has_value());

  TFlashMovie M(0, 0, 8000, 6000, 12);
  M.SetVersion(8);
  TFlashFont* F = M.AddFont("DejaVu Sans", false, false, 24);
  F->AddWideChars(u"A中");
  F->LoadGlyphs();
  ASSERT_EQ(F->Chars.size(), 2u);
  const TFlashChar& C = *F->Chars[1];
  EXPECT_EQ(C.WideCode, u'中');
  EXPECT_EQ(C.ShapeRecords.size(), RecordsOf(*Han, U'中'));
  EXPECT_NE(C.ShapeRecords.size(), RecordsOf(Own, U'中'));  // not the own face's .notdef
  // Measured with the glyph the font draws.
  TFontReader HanReader(*Han);
  EXPECT_EQ(F->MeasureWideText(u"中").X, F->Scale(HanReader.Advance(U'中')));
}

TEST(FontFallback, ACharacterOutside16BitsIsOneGlyphUnderAPrivateUseCode) {
  TFlashMovie M(0, 0, 8000, 6000, 12);
  M.SetVersion(8);
  TFlashFont* F = M.AddFont("DejaVu Sans", false, false, 24);
  TFlashText* T = M.AddText(u"a\U0001F600", TSWFRGBARec{0, 0, 0, 255}, F, TPoint{0, 0});
  F->LoadGlyphs();
  ASSERT_EQ(F->Chars.size(), 2u);
  for (const auto& C : F->Chars) EXPECT_FALSE(C->WideCode >= 0xD800 && C->WideCode <= 0xDFFF);
  const TFlashChar& Emoji = *F->Chars[1];
  EXPECT_EQ(Emoji.WideCode, M.CharCodes().CodeOf(U"\U0001F600"));
  EXPECT_EQ(Emoji.Cluster, U"\U0001F600");
  EXPECT_FALSE(Emoji.ShapeRecords.empty());
  EXPECT_EQ(F->MeasureWideText(u"\U0001F600").X, F->MeasureWideText(std::u16string(1, Emoji.WideCode)).X);
  // The static text writes one glyph for it.
  TMemoryStream Out;
  TBitsEngine BE(Out);
  EXPECT_NO_THROW(T->WriteToStream(BE));
}

TEST(FontFallback, AMarkIsDrawnOverItsBaseWithTheBasesAdvance) {
  TFontFaces Faces("DejaVu Sans", false, false, FindFontFace("DejaVu Sans", false, false));
  TSWFShapeRecordList Base, Cluster;
  TFlashEdges BaseEdges(Base), ClusterEdges(Cluster);
  const int32_t BaseAdvance = Faces.LoadGlyph(U"q", BaseEdges);
  EXPECT_EQ(Faces.LoadGlyph(U"q\u0303", ClusterEdges), BaseAdvance);
  EXPECT_EQ(Faces.Advance(U"q\u0303"), BaseAdvance);
  const std::optional<TGlyphOutline> Q = Faces.Own().ReadGlyph(U'q');
  const std::optional<TGlyphOutline> Tilde = Faces.Own().ReadGlyph(U'\u0303');
  ASSERT_TRUE(Q && Tilde);
  // Y is down in shapes: the tilde's ink lies above the q's and over it.
  TSWFRect Bounds;
  ClusterEdges.GetBounds(Bounds);
  EXPECT_LT(Bounds.YMin, -Q->YMax);
  EXPECT_GT(Cluster.size(), Base.size());
  EXPECT_GE(Bounds.XMin, Q->XMin - 2);
  EXPECT_LE(Bounds.XMax, Q->XMax + 2);
}

// Players clip a text to its font's ascent and descent: a letter the face
// lacks, drawn alone by the fall-back face (DejaVu's U with diaeresis and
// macron reaches above Liberation Sans's ascent), grows the font as well.
TEST(FontFallback, APlainLetterOfTheFallBackFaceGrowsTheFontToItsInk) {
  TFlashFont Font(nullptr, false, "Liberation Sans", false, false, 32);
  TFontFaces& Faces = Font.Faces();
  TFontReader* Other = Faces.ReaderFor(U'\u01D5');
  ASSERT_NE(Other, nullptr);
  ASSERT_NE(Other, &Faces.Own());
  const std::optional<TGlyphOutline> Glyph = Other->ReadGlyph(U'\u01D5');
  ASSERT_TRUE(Glyph);
  const TFontMetrics Own = Faces.Own().Metrics();
  ASSERT_GT(Glyph->YMax, Own.Ascent + 20);
  Font.AddWideChars(u"U\u01D5");
  ASSERT_EQ(Font.CharCodes().ShapeOf(u'\u01D5'), nullptr);  // drawn as a plain letter
  Font.LoadGlyphs();
  EXPECT_EQ(Font.Ascent, Glyph->YMax);
  EXPECT_EQ(Font.Descent, Own.Descent);
}

}  // namespace
}  // namespace lumivox::test
