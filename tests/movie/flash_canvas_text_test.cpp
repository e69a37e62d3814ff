// The metafile canvas: texts of the three text records, their characters,
// alignment, rotation and advances.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>

#include "emf_test_writer.h"
#include "movie/metafile/flash_canvas.h"
#include "movie/flash_font.h"
#include "movie/flash_movie.h"
#include "movie/flash_shape.h"
#include "movie/flash_text.h"
#include "movie/media/font_reader.h"
#include "movie_test_util.h"

namespace lumivox::test {
namespace {

std::vector<uint8_t> Font(uint32_t Index, int32_t Height, int32_t Escapement = 0, uint8_t CharSet = 0,
                          const std::u16string& Face = u"DejaVu Sans") {
  TEMFRecordBuilder R(emr::EXTCREATEFONTINDIRECTW);
  R.U32(Index).I32(Height).I32(0).I32(Escapement).I32(Escapement).I32(400);
  R.U8(0).U8(0).U8(0).U8(CharSet).U8(0).U8(0).U8(0).U8(0);
  // Face names are cut to 32 UTF-16 units and shorter ones are zero-filled, so the record always
  // holds exactly 64 bytes of name whatever length is passed.
  for (size_t I = 0; I < 32; ++I) R.U16(I < Face.size() ? Face[I] : 0);
  return R.Finish();
}

// Builds an EXTTEXTOUTW record with an empty bounds rectangle, graphics mode 1 and zero scales.
// OffString is 76: the 8-byte record header, 16 of bounds, 4 of mode, 8 of scales, then 8 of
// reference point, 4 of count, 4 of string offset, 4 of options, 16 of rectangle and 4 of the Dx
// offset. An empty Dx gives offset 0, meaning no advances.
std::vector<uint8_t> TextW(int32_t X, int32_t Y, const std::u16string& S, uint32_t Options = 0,
                           std::vector<int32_t> Dx = {}) {
  TEMFRecordBuilder R(emr::EXTTEXTOUTW);
  // The Dx array starts after the string rounded up to 4 bytes: for "abc" the 6 string bytes round
  // to 8, so OffDx is 84.
  const uint32_t OffString = 76, OffDx = Dx.empty() ? 0 : OffString + uint32_t((S.size() * 2 + 3) / 4 * 4);
  R.Rect(0, 0, 0, 0).U32(1).F32(0).F32(0).I32(X).I32(Y).U32(uint32_t(S.size())).U32(OffString).U32(Options);
  R.Rect(0, 0, 0, 0).U32(OffDx);
  for (char16_t C : S) R.U16(C);
  // An odd character count leaves the string 2 bytes short of a 4-byte boundary; this zero unit
  // fills it so the advances begin exactly at OffDx.
  if (S.size() % 2) R.U16(0);
  for (int32_t D : Dx) R.I32(D);
  return R.Finish();
}

// Draws a metafile into a 200 by 200 frame at the origin, fails the test if any record was
// skipped, and places the root at depth 1.
struct TTextRun {
  TFlashMovie Movie{0, 0, 400, 400, 12, true};
  TFlashCanvas Canvas{&Movie};
  TFSpriteCanvas* Root = nullptr;
  explicit TTextRun(TEMFWriter& W) {
    const TEMFFile File = W.File();
    Canvas.DrawMetafile({0, 0, 200, 200}, File, false);
    Root = Canvas.Root();
    EXPECT_EQ(Canvas.SkippedRecords(), std::vector<std::string>{});
    Canvas.Place(1);
  }
  static std::vector<TFlashPlaceObject*> Placements(TFlashSprite* S) {
    std::vector<TFlashPlaceObject*> Out;
    for (const auto& O : S->ControlTags()) {
      if (auto* P = dynamic_cast<TFlashPlaceObject*>(O.get())) Out.push_back(P);
    }
    return Out;
  }
  // The texts of the first text record, with their placements.
  std::vector<std::pair<TFlashText*, TFlashPlaceObject*>> Texts() const {
    std::vector<std::pair<TFlashText*, TFlashPlaceObject*>> Out;
    auto* Sprite = dynamic_cast<TFlashSprite*>(Placements(Root).at(0)->Visual);
    for (TFlashPlaceObject* P : Placements(Sprite)) {
      if (auto* Inner = dynamic_cast<TFlashSprite*>(P->Visual)) {
        for (TFlashPlaceObject* Q : Placements(Inner)) {
          if (auto* T = dynamic_cast<TFlashText*>(Q->Visual)) Out.push_back({T, Q});
        }
      }
      if (auto* T = dynamic_cast<TFlashText*>(P->Visual)) Out.push_back({T, P});
    }
    return Out;
  }
};

// Option 0x10 (ETO_GLYPH_INDEX) makes the record carry glyph indexes rather than characters.
// FreeType supplies the real indexes of 'A' and the euro sign in the face the canvas will find.
TEST(FlashCanvasText, GlyphIndexesGoThroughTheFontsMap) {
  // Ask FreeType where the face keeps the euro sign: that glyph must come
  // back as the euro sign, not as glyph + 29.
  FT_Library Lib;
  ASSERT_EQ(FT_Init_FreeType(&Lib), 0);
  FT_Face Face;
  const TFontFace Found = FindFontFace("DejaVu Sans", false, false);
  ASSERT_EQ(FT_New_Face(Lib, Found.FileName.c_str(), Found.Index, &Face), 0);
  const FT_UInt Euro = FT_Get_Char_Index(Face, 0x20AC), A = FT_Get_Char_Index(Face, 'A');
  FT_Done_Face(Face);
  FT_Done_FreeType(Lib);
  ASSERT_NE(Euro, 0u);
  // If the euro's glyph plus 29 happened to equal its code point, a plain offset would pass by
  // chance and the test would prove nothing.
  ASSERT_NE(Euro + 29, 0x20ACu);

  TEMFWriter W;
  W.Add(Font(1, -20)).Select(1);
  W.Add(TextW(10, 10, {char16_t(A), char16_t(Euro)}, 0x10));
  TTextRun Run(W);
  const auto Texts = Run.Texts();
  ASSERT_EQ(Texts.size(), 1u);
  EXPECT_EQ(Texts[0].first->WideText(), u"A\u20AC");
  // Height is in twips: a 20-pixel font at 20 twips a pixel gives 400.
  EXPECT_EQ(Texts[0].first->Height, 400);
  EXPECT_EQ(ErrorLines(CheckSWF(BuildMovie(Run.Movie))), std::vector<std::string>{});
}

// EXTTEXTOUTA bytes are decoded with the code page of the font's character set: 0 for
// Windows-1252, 204 for Windows-1251 and 238 for Windows-1250. In 1252, 0x80 is the euro and 0xC0
// is À; in 1251, 0xC0 is А; in 1250, 0x80 is the euro and 0xC0 is Ŕ.
TEST(FlashCanvasText, BytesTakeTheFontsCharacterSet) {
  struct Case {
    uint8_t CharSet;
    std::u16string Expected;
  };
  for (const Case& C : {Case{0, u"\u20AC\u00C0"}, Case{204, u"\u0410\u0410"}, Case{238, u"\u20AC\u0154"}}) {
    TEMFWriter W;
    W.Add(Font(1, -20, 0, C.CharSet)).Select(1);
    TEMFRecordBuilder R(emr::EXTTEXTOUTA);
    // Two bytes at offset 76 with no options and no advances.
    R.Rect(0, 0, 0, 0).U32(1).F32(0).F32(0).I32(0).I32(0).U32(2).U32(76).U32(0).Rect(0, 0, 0, 0).U32(0);
    R.U8(C.CharSet == 204 ? 0xC0 : 0x80).U8(0xC0);
    W.Add(R);
    TTextRun Run(W);
    const auto Texts = Run.Texts();
    ASSERT_EQ(Texts.size(), 1u);
    EXPECT_EQ(Texts[0].first->WideText(), C.Expected) << int(C.CharSet);
  }
}

TEST(FlashCanvasText, SmallTextOut) {
  TEMFWriter W;
  W.Add(Font(1, -20)).Select(1);
  // SMALLTEXTOUT at (3, 4) with 2 characters. Options 0x300 combine ETO_NO_RECT (no rectangle
  // follows) and ETO_SMALL_CHARS (one byte per character), so the two bytes come right after the
  // scales.
  W.Add(TEMFRecordBuilder(emr::SMALLTEXTOUT).I32(3).I32(4).U32(2).U32(0x300).U32(1).F32(0).F32(0).U8('o').U8('k'));
  TTextRun Run(W);
  const auto Texts = Run.Texts();
  ASSERT_EQ(Texts.size(), 1u);
  EXPECT_EQ(Texts[0].first->WideText(), u"ok");
  // The text's placement sits at the reference point.
  EXPECT_EQ(TTextRun::Placements(Run.Root).at(0)->PlaceTag->GetMatrix().TranslateX, 60);
}

// The alignment values are TA_TOP 0, TA_RIGHT 2, TA_CENTER 6, TA_BASELINE 24 and TA_BOTTOM 8. Each
// text's translation is read relative to its reference point in twips.
TEST(FlashCanvasText, Alignment) {
  // The text's corner from the reference point, per alignment.
  const auto Offset = [](uint32_t Align) {
    TEMFWriter W;
    W.Add(Font(1, -40)).Select(1).Simple(emr::SETTEXTALIGN, {int32_t(Align)});
    W.Add(TextW(100, 100, u"Wide text"));
    TTextRun Run(W);
    const auto Texts = Run.Texts();
    EXPECT_EQ(Texts.size(), 1u);
    const TSWFMatrix& M = Texts.at(0).second->PlaceTag->GetMatrix();
    return std::pair<int32_t, int32_t>{M.TranslateX, M.TranslateY};
  };
  const auto Top = Offset(0), Right = Offset(2), Center = Offset(6), Baseline = Offset(24), Bottom = Offset(8);
  EXPECT_EQ(Top, (std::pair<int32_t, int32_t>{0, 0}));
  // Nine characters at 40 pixels are wider than three ems, so right alignment must shift the text
  // left by more than 2,400 twips.
  EXPECT_LT(Right.first, -40 * 20 * 3);  // nine characters of a 40-pixel font
  EXPECT_NEAR(Center.first, Right.first / 2, 1);
  EXPECT_EQ(Right.second, 0);
  EXPECT_LT(Baseline.second, 0);
  EXPECT_GT(Baseline.second, -40 * 20 * 2);
  EXPECT_LT(Bottom.second, Baseline.second);
  EXPECT_EQ(Baseline.first, 0);
}

// Escapement is in tenths of a degree: 900 is a quarter turn, and the rotation is applied to the
// placement inside the text's wrapper sprite.
TEST(FlashCanvasText, EscapementRotatesCounterClockwise) {
  TEMFWriter W;
  W.Add(Font(1, -20, 900)).Select(1).Add(TextW(50, 60, u"up"));
  TTextRun Run(W);
  auto* Wrapper = dynamic_cast<TFlashSprite*>(TTextRun::Placements(Run.Root).at(0)->Visual);
  ASSERT_NE(Wrapper, nullptr);
  const auto Inner = TTextRun::Placements(Wrapper);
  ASSERT_EQ(Inner.size(), 1u);
  EXPECT_EQ(Inner[0]->Depth(), 5);
  const TSWFMatrix& M = Inner[0]->PlaceTag->GetMatrix();
  // A quarter turn up: x goes to -y on the page.
  EXPECT_NEAR(M.GetScaleX(), 0, 1e-4);
  EXPECT_NEAR(M.GetSkewY(), -1, 1e-4);
  EXPECT_NEAR(M.GetSkewX(), 1, 1e-4);
  const auto Report = CheckSWF(BuildMovie(Run.Movie));
  EXPECT_EQ(ErrorLines(Report), std::vector<std::string>{});
}

// Advances are in pixels: 30 pixels is 600 twips. In the third case the second character advances
// 0, so the second and third texts share x 1,200.
TEST(FlashCanvasText, AdvancesLayOutCharacterByCharacter) {
  struct Case {
    std::vector<int32_t> Dx;
    size_t Texts;
    std::vector<int32_t> X;
  };
  const std::vector<Case> Cases = {
      {{}, 1, {0}},                              // no advances: one text
      {{30, 30, 30}, 3, {0, 600, 1200}},         // far wider than the font: each at its advance
      {{60, 0, 10}, 3, {0, 1200, 1200}},
  };
  for (const auto& C : Cases) {
    TEMFWriter W;
    W.Add(Font(1, -20)).Select(1).Add(TextW(0, 0, u"abc", 0, C.Dx));
    TTextRun Run(W);
    const auto Texts = Run.Texts();
    ASSERT_EQ(Texts.size(), C.Texts);
    for (size_t I = 0; I < Texts.size(); ++I) {
      EXPECT_EQ(Texts[I].second->PlaceTag->GetMatrix().TranslateX, C.X[I]) << I;
    }
  }
}

// The 5,000-pixel font and the text of spaces add no placement; only the rectangle is placed.
TEST(FlashCanvasText, HugeFontsAndBlankTextsDrawNothing) {
  TEMFWriter W;
  W.Add(Font(1, -5000)).Select(1).Add(TextW(0, 0, u"big"));
  W.Add(Font(2, -20)).Select(2).Add(TextW(0, 0, u"  "));
  W.Rectangle(0, 0, 5, 5);
  TTextRun Run(W);
  EXPECT_EQ(TTextRun::Placements(Run.Root).size(), 1u);
}

TEST(FlashCanvasText, UnderlineAndOpaqueClippedRectangle) {
  TEMFWriter W;
  TEMFRecordBuilder F(emr::EXTCREATEFONTINDIRECTW);
  // The eight byte fields after weight 400 are italic, underline, strikeout and character set; the
  // second is 1, so the font is underlined.
  F.U32(1).I32(-20).I32(0).I32(0).I32(0).I32(400).U8(0).U8(1).U8(0).U8(0);
  W.Add(F).Select(1);
  TEMFRecordBuilder R(emr::EXTTEXTOUTW);
  // Options 2 | 4 are ETO_OPAQUE and ETO_CLIPPED, both using the rectangle from (0, 0) to (30,
  // 30).
  R.Rect(0, 0, 0, 0).U32(1).F32(0).F32(0).I32(10).I32(10).U32(2).U32(76).U32(2 | 4).Rect(0, 0, 30, 30).U32(0);
  R.U16('h').U16('i');
  W.Add(R);
  TTextRun Run(W);
  auto* Wrapper = dynamic_cast<TFlashSprite*>(TTextRun::Placements(Run.Root).at(0)->Visual);
  ASSERT_NE(Wrapper, nullptr);
  const auto P = TTextRun::Placements(Wrapper);
  ASSERT_EQ(P.size(), 3u);
  EXPECT_EQ(P[0]->Depth(), 3);  // opaque rectangle
  EXPECT_EQ(P[1]->Depth(), 4);  // clipping rectangle for the text sprite
  EXPECT_EQ(P[1]->PlaceTag->ClipDepth, 5);
  EXPECT_EQ(P[2]->Depth(), 5);
  // In the text sprite: the background, the text and the underline.
  auto* TextSprite = dynamic_cast<TFlashSprite*>(P[2]->Visual);
  ASSERT_NE(TextSprite, nullptr);
  EXPECT_EQ(TTextRun::Placements(TextSprite).size(), 3u);
  EXPECT_EQ(ErrorLines(CheckSWF(BuildMovie(Run.Movie))), std::vector<std::string>{});
}

// Solid shapes anywhere under a sprite: colour and bounds in the sprite's
// twips (placements only translate here).
struct TSolidArea {
  uint32_t Color;
  int32_t XMin, YMin, XMax, YMax;
  bool operator==(const TSolidArea&) const = default;
};

// Only translations are added up through nested sprites, so the result is right only where no
// placement scales or rotates. Colour is packed red-low, like a COLORREF.
void CollectSolids(TFlashSprite* S, int32_t DX, int32_t DY, std::vector<TSolidArea>& Out) {
  for (TFlashPlaceObject* P : TTextRun::Placements(S)) {
    const auto& M = P->PlaceTag->GetMatrix();
    const int32_t X = DX + M.TranslateX, Y = DY + M.TranslateY;
    if (auto* Inner = dynamic_cast<TFlashSprite*>(P->Visual)) CollectSolids(Inner, X, Y, Out);
    auto* Shape = dynamic_cast<TFlashShape*>(P->Visual);
    if (!Shape || Shape->FillStyles.empty()) continue;
    const auto* Fill = dynamic_cast<const TSWFColorFill*>(Shape->FillStyles[0].get());
    if (!Fill) continue;
    const TSWFRect& B = Shape->Bounds();
    Out.push_back({uint32_t(Fill->Color.R) | uint32_t(Fill->Color.G) << 8 | uint32_t(Fill->Color.B) << 16,
                   B.XMin + X, B.YMin + Y, B.XMax + X, B.YMax + Y});
  }
}

// ETO_OPAQUE paints its rectangle in the background colour even when there
// is nothing to write over it: no characters, or a font too large to draw.
TEST(FlashCanvasText, OpaqueRectangleWithoutCharacters) {
  // The text and Dx offsets stay 0 when there are no characters. Option 2 is ETO_OPAQUE over the
  // rectangle from (10, 10) to (40, 30), which is 200, 200, 800, 600 in twips.
  const auto Opaque = [](const std::u16string& S) {
    TEMFRecordBuilder R(emr::EXTTEXTOUTW);
    R.Rect(10, 10, 39, 29).U32(1).F32(0).F32(0).I32(10).I32(10).U32(uint32_t(S.size())).U32(S.empty() ? 0 : 76);
    R.U32(2).Rect(10, 10, 40, 30).U32(0);
    for (char16_t C : S) R.U16(C);
    return R.Finish();
  };
  struct TCase {
    const char* Name;
    int32_t Height;
    std::u16string Text;
  };
  for (const TCase& C : {TCase{"no characters", -20, u""}, TCase{"font too large", -5000, u"big"}}) {
    SCOPED_TRACE(C.Name);
    TEMFWriter W;
    W.Add(Font(1, C.Height)).Select(1).Simple(emr::SETBKCOLOR, {0x00FF00}).Add(Opaque(C.Text));
    TTextRun Run(W);
    ASSERT_NE(Run.Root, nullptr);
    std::vector<TSolidArea> Solids;
    CollectSolids(Run.Root, 0, 0, Solids);
    EXPECT_EQ(Solids, (std::vector<TSolidArea>{{0x00FF00, 200, 200, 800, 600}}));
  }
}

}  // namespace
}  // namespace lumivox::test
