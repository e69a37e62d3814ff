// Texts: static texts (records, bounds, glyph indexes and advances read back
// by npm swf-parser), long texts, fonts set after the text, edit fields with
// their flags, HTML and wide initial text.
#include "movie/flash_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "font_test_util.h"
#include "movie/flash_font.h"
#include "movie/flash_movie.h"
#include "movie_test_util.h"
#include "swf/codepage.h"
#include "swf/errors.h"

namespace lumivox::test {
namespace {

// With Pixels false, coordinates are taken as twips; Setters passes true and sees them multiplied
// by 20.
std::unique_ptr<TFlashMovie> NewMovie(uint8_t Version = 8, bool Pixels = false) {
  auto M = std::make_unique<TFlashMovie>(0, 0, 8000, 6000, 12.0f);
  M->SetVersion(Version);
  M->SetUsePixels(Pixels);
  return M;
}

constexpr TSWFRGBARec Black{0, 0, 0, 255};

// Scales a font value in units of 1024 to the em to a height, rounding to nearest: 512 at height
// 480 gives 240.
int AtHeight(int V, int Height) { return static_cast<int>(std::nearbyint(V / 1024.0 * Height)); }

// Glyph indexes and advances of a record's "glyphs=i:a,..." field.
std::vector<std::pair<int, int>> Entries(const std::string& Record) {
  std::vector<std::pair<int, int>> Out;
  std::string Value = Field(Record, "glyphs");
  size_t P = 0;
  while (P < Value.size()) {
    // The last entry has no comma, so its end is the end of the value; an empty field yields no
    // entries.
    size_t Colon = Value.find(':', P), Comma = Value.find(',', P);
    if (Comma == std::string::npos) Comma = Value.size();
    Out.push_back({std::stoi(Value.substr(P, Colon - P)), std::stoi(Value.substr(Colon + 1, Comma - Colon - 1))});
    P = Comma + 1;
  }
  return Out;
}

// Each record's glyph indexes lead, through the font's code table, back to
// the characters of the text; advances are fontTools' at the text's height.
TEST(FlashText, StaticTextAgainstSwfParserAndFontTools) {
  auto M = NewMovie(8);
  TFlashFont* F = M->AddFont("DejaVu Sans", false, false, 240);
  const std::u16string Text = u"Hi, W\u00F6rld \u0416";
  TFlashText* T = M->AddText(Text, {10, 20, 30, 255}, F, {100, 50}, 0);
  // The text's height, 480, differs from the font's 240 so that the checks show which one is used.
  T->SetHeight(480);
  T->SetCharSpacing(7);
  auto Dump = DumpTexts(BuildMovie(*M));
  auto Font = LinesStartingWith(Dump, "font ").at(0);
  std::vector<int> Codes = IntList(Field(Font, "codes"));
  auto Records = LinesStartingWith(Dump, "record ");
  ASSERT_EQ(Records.size(), 1u);
  EXPECT_EQ(Field(Records[0], "font"), std::to_string(F->CharacterId));
  EXPECT_EQ(Field(Records[0], "color"), "10,20,30,255");
  EXPECT_EQ(Field(Records[0], "size"), "480");
  EXPECT_EQ(Field(Records[0], "x"), "100");
  std::vector<char32_t> Wanted(Text.begin(), Text.end());
  auto Ref = FontToolsMetrics(F->Face(), Wanted);
  // The record's y is the baseline: the ascent at height 480 below the anchor at y = 50.
  EXPECT_EQ(Field(Records[0], "y"), std::to_string(AtHeight(Ref.Ascent, 480) + 50));
  auto E = Entries(Records[0]);
  // One entry per UTF-16 unit; this text needs no surrogate pairs.
  ASSERT_EQ(E.size(), Text.size());
  int Width = 0;
  for (size_t I = 0; I < Text.size(); ++I) {
    SCOPED_TRACE(I);
    ASSERT_LT(E[I].first, static_cast<int>(Codes.size()));
    EXPECT_EQ(Codes[static_cast<size_t>(E[I].first)], Text[I]);
    // Each advance is fontTools' advance at height 480 plus the 7-twip character spacing, within 1
    // for rounding.
    EXPECT_NEAR(E[I].second, AtHeight(Ref.Advances.at(Text[I]), 480) + 7, 1);
    Width += Ref.Advances.at(Text[I]);
  }
  // Anchored at (100, 50) and measured at the text's height, not the font's.
  std::vector<int> B = IntList(Field(LinesStartingWith(Dump, "text ").at(0), "bounds"));
  ASSERT_EQ(B.size(), 4u);
  EXPECT_EQ(B[0], 100);
  EXPECT_EQ(B[1], 50);
  // Width sums the unscaled advances and scales once, so it can differ by a twip or two from the
  // rounded glyph advances; the bounds leave out the spacing.
  EXPECT_NEAR(B[2], 100 + AtHeight(Width, 480), 2);
  EXPECT_NEAR(B[3], 50 + AtHeight(Ref.Ascent + Ref.Descent, 480), 1);
}

// Right and centred texts move left by the width (half of it, toward zero);
// 8-bit and wide text are measured alike, at the text's height.
TEST(FlashText, AnchoredBoundsByAlignment) {
  auto M = NewMovie(8);
  TFlashFont* F = M->AddFont("DejaVu Sans", false, false, 0);  // no size: the text's height counts
  std::vector<int> Lefts, Widths;
  for (int Align : {0, 1, 2, 3}) {
    for (bool Wide : {true, false}) {
      TFlashText* T = M->AddBlankText();
      T->SetFont(F);
      if (Wide) {
        T->SetWideText(u"Mix");
      } else {
        T->SetText("Mix");
      }
      T->PositionOnly = true;
      T->SetPosition({100, 50});
      T->SetAlign(static_cast<uint8_t>(Align));
      T->SetHeight(300);
      // Loads the glyphs before FindChar so the advances read below exist.
      F->LoadGlyphs();
      int Sum = 0;
      for (char16_t C : std::u16string(u"Mix")) Sum += F->FindChar(C)->Advance;
      const int W = AtHeight(Sum, 300);
      ASSERT_GT(W, 0);
      Widths.push_back(W);
      // Align 1 moves left by the whole width, 2 and 3 by half of it, with integer division: a
      // width of 301 moves 150.
      Lefts.push_back(Align == 0 ? 100 : Align == 1 ? 100 - W : 100 - W / 2);
    }
  }
  auto Texts = LinesStartingWith(DumpTexts(BuildMovie(*M)), "text ");
  ASSERT_EQ(Texts.size(), Lefts.size());
  for (size_t I = 0; I < Texts.size(); ++I) {
    SCOPED_TRACE(Texts[I]);
    std::vector<int> B = IntList(Field(Texts[I], "bounds"));
    EXPECT_EQ(B[0], Lefts[I]);
    EXPECT_EQ(B[2], Lefts[I] + Widths[I]);
  }
}

// One record holds at most 255 glyphs: later records continue at the pen.
TEST(FlashText, LongStaticTextIsSplitIntoRecords) {
  auto M = NewMovie(8);
  TFlashFont* F = M->AddFont("DejaVu Sans", false, false, 200);
  std::u16string Text;
  // 600 letters cycling through the alphabet: 255, 255 and 90 glyphs.
  for (int I = 0; I < 600; ++I) Text += static_cast<char16_t>(u'a' + I % 26);
  M->AddText(Text, Black, F, {0, 0}, 0);
  auto Dump = DumpTexts(BuildMovie(*M));
  ASSERT_TRUE(ErrorLines(Dump).empty()) << ErrorLines(Dump)[0];
  auto Records = LinesStartingWith(Dump, "record ");
  ASSERT_EQ(Records.size(), 3u);
  EXPECT_EQ(Entries(Records[0]).size(), 255u);
  EXPECT_EQ(Entries(Records[1]).size(), 255u);
  EXPECT_EQ(Entries(Records[2]).size(), 90u);
  // No new position or style: the pen goes on.
  for (size_t R = 1; R < 3; ++R) {
    EXPECT_EQ(Field(Records[R], "font"), "none");
    EXPECT_EQ(Field(Records[R], "x"), "0");
  }
  std::vector<int> Codes = IntList(Field(LinesStartingWith(Dump, "font ").at(0), "codes"));
  auto Last = Entries(Records[2]);
  // The last glyph index leads through the code table to the last letter, so the records together
  // cover the whole text in order.
  EXPECT_EQ(Codes.at(static_cast<size_t>(Last.back().first)), Text.back());
}

TEST(FlashText, TranslucentTextIsDefineText2) {
  auto M = NewMovie(8);
  TFlashFont* F = M->AddFont("DejaVu Sans", false, false, 200);
  M->AddText(u"a", {1, 2, 3, 128}, F, {0, 0}, 0);
  auto Dump = DumpTexts(BuildMovie(*M));
  // DefineText has no alpha: only a DefineText2 reads back 128.
  EXPECT_EQ(Field(LinesStartingWith(Dump, "record ").at(0), "color"), "1,2,3,128");
}

// The font set after the text gets the text's characters.
TEST(FlashText, FontSetAfterTheText) {
  auto M = NewMovie(8);
  TFlashText* T = M->AddBlankText();
  T->SetWideText(u"qz");
  TFlashFont* F = M->AddFont("DejaVu Sans", false, false, 200);
  T->SetFont(F);
  // SetFont adds the text's characters to the font and marks it as used by a static text.
  EXPECT_NE(F->FindChar(u'q'), nullptr);
  EXPECT_NE(F->FindChar(u'z'), nullptr);
  EXPECT_TRUE(F->UsedByStaticText);
  auto Dump = DumpTexts(BuildMovie(*M));
  EXPECT_EQ(Entries(LinesStartingWith(Dump, "record ").at(0)).size(), 2u);
}

TEST(FlashText, StaticTextWithoutFontRaisesWithItsId) {
  auto M = NewMovie(8);
  M->AddBlankFont();
  TFlashText* T = M->AddBlankText();
  T->SetWideText(u"x");
  try {
    BuildMovie(*M);
    FAIL() << "no error";
  } catch (const ELumivoxError& E) {
    // The blank font takes id 1, so the text is 2.
    EXPECT_STREQ(E.what(), "The static text 2 has no font");
  }
  // Nothing to write: no error.
  auto Empty = NewMovie(8);
  Empty->AddBlankText();
  // A blank text holds no characters, so it builds without a font.
  EXPECT_NO_THROW(BuildMovie(*Empty));
}

TEST(FlashText, CharacterTheFontLacksRaises) {
  auto M = NewMovie(8);
  TFlashFont* F = M->AddFont("DejaVu Sans", false, false, 200);
  TFlashText* T = M->AddText(u"ab", Black, F, {0, 0}, 0);
  // Removing the font's first character, 'a' as the message shows, makes the build raise.
  F->Chars.erase(F->Chars.begin());
  try {
    BuildMovie(*M);
    FAIL() << "no error";
  } catch (const ELumivoxError& E) {
    EXPECT_EQ(std::string(E.what()),
              "The static text " + std::to_string(T->CharacterId) + " holds the character U+0061, which its font lacks");
  }
}

// Only the wide text adds characters; its 8-bit copy ('?' for what the code
// page lacks) adds none.
TEST(FlashText, EightBitCopyAddsNoCharacters) {
  for (TCodePage Page : {TCodePage::Windows1252, TCodePage::Utf8}) {
    TCodePageScope Scope(Page);
    auto M = NewMovie(8);
    TFlashFont* F = M->AddFont("DejaVu Sans", false, false, 200);
    TFlashText* T = M->AddText(u"\u0416\u044F", Black, F, {0, 0}, 0);
    EXPECT_EQ(F->Chars.size(), 2u);
    EXPECT_EQ(F->FindChar(u'?'), nullptr);
    // Under UTF-8 the 8-bit copy holds the characters' bytes; under Windows-1252 each becomes '?',
    // which the font still lacks.
    EXPECT_EQ(T->Text(), Page == TCodePage::Utf8 ? "\xD0\x96\xD1\x8F" : "??");
  }
}

TEST(FlashText, Setters) {
  auto M = NewMovie(8, true);
  TFlashFont* F = M->AddFont("DejaVu Sans", false, false, 10, true);
  TFlashText* T = M->AddTextRect(u"a", Black, F, {1, 2, 30, 40});
  // Pixel movie: the rectangle {1, 2, 30, 40} and the font size 10 become twips, times 20.
  EXPECT_EQ(T->Bounds.GetRect(), (TRect{20, 40, 600, 800}));
  EXPECT_EQ(T->Height, 200);
  EXPECT_FALSE(T->UseOutlines);
  T->ReadOnly = true;
  T->NoSelect = true;
  T->SetHTML(true);
  EXPECT_TRUE(T->Dynamic());
  // Switching HTML on makes the text dynamic and clears ReadOnly and NoSelect.
  EXPECT_FALSE(T->ReadOnly);
  EXPECT_FALSE(T->NoSelect);
  EXPECT_FALSE(F->HasLayout);
  T->SetIndent(3);
  // Indent 3 in pixels is 60 twips; setting it switches layout on for the text and its font.
  EXPECT_EQ(T->Indent, 60);
  EXPECT_TRUE(T->HasLayout());
  EXPECT_TRUE(F->HasLayout);
  EXPECT_GT(F->Ascent, 0);  // switching layout on read the metrics
  T->SetHeight(5000);
  // 5000 pixels would be 100000 twips; the height stops at 65535.
  EXPECT_EQ(T->Height, 65535);
  // Switching outlines off leaves a device font a device font.
  T->SetUseOutlines(false);
  EXPECT_TRUE(F->Device);
  T->SetUseOutlines(true);
  EXPECT_FALSE(F->Device);
}

// The edit field as swf-parser reads it.
TEST(FlashText, EditFieldFlags) {
  auto M = NewMovie(8);
  TFlashFont* F = M->AddFont("DejaVu Sans", false, false, 240, true);
  TFlashText* T = M->AddDynamicText("score", u"12", {255, 0, 0, 200}, F, {10, 20, 1010, 420});
  T->Multiline = true;
  T->WordWrap = true;
  T->Password = true;
  T->Border = true;
  T->SetMaxLength(8);
  T->SetAlign(2);
  T->SetLeftMargin(3);
  T->SetRightMargin(4);
  T->SetLeading(-2);
  EXPECT_TRUE(F->UsedByEditText);
  auto Dump = DumpTexts(BuildMovie(*M));
  auto Edit = LinesStartingWith(Dump, "edit ").at(0);
  // In a twip movie the margins, leading and bounds pass through unchanged; the negative leading
  // is kept.
  EXPECT_EQ(Edit, "edit id=" + std::to_string(T->CharacterId) + " bounds=10,20,1010,420 html=0 font=" +
                      std::to_string(F->CharacterId) +
                      " size=240 color=255,0,0,200 outlines=0 autosize=1 multiline=1 wrap=1 readonly=0 noselect=0 "
                      "password=1 border=1 maxlength=8 align=2 margins=3,4 indent=0 leading=-2 var=\"score\" "
                      "text=\"12\"");
  // The font used by an edit field carries its layout.
  EXPECT_NE(Field(LinesStartingWith(Dump, "font ").at(0), "ascent"), "");
}

TEST(FlashText, AnchoredEditFieldHasAPointBounds) {
  auto M = NewMovie(8);
  TFlashFont* F = M->AddFont("DejaVu Sans", false, false, 240, false);
  TFlashText* T = M->AddText(u"x", Black, F, {300, 400}, 0);
  T->SetDynamic(true);
  auto Edit = LinesStartingWith(DumpTexts(BuildMovie(*M)), "edit ").at(0);
  // A text anchored at a point gives an edit field bounds of zero size at that point.
  EXPECT_EQ(Field(Edit, "bounds"), "300,400,300,400");
  // The font was added with false as its last argument, and the field uses outlines.
  EXPECT_EQ(Field(Edit, "outlines"), "1");
}

TEST(FlashText, HTMLWrapper) {
  struct TCase {
    bool Bold, Italic, Wide;
    const char* Text;
  } Cases[] = {
      {true, true, true, "\"<font face=\\\"DejaVu Sans\\\"><b><i>Жx</i></b></font>\""},
      {false, false, true, "\"<font face=\\\"DejaVu Sans\\\">Жx</font>\""},
      {true, false, false, "\"<font face=\\\"DejaVu Sans\\\"><b>ab</b></font>\""},
      {false, true, false, "\"<font face=\\\"DejaVu Sans\\\"><i>ab</i></font>\""},
  };
  auto M = NewMovie(8);
  for (const auto& C : Cases) {
    TFlashFont* F = M->AddFont("DejaVu Sans", C.Bold, C.Italic, 240, true);
    TFlashText* T = M->AddBlankText();
    T->SetHTML(true);
    T->SetFont(F);
    if (C.Wide) {
      T->SetWideText(u"\u0416x");
    } else {
      // The code page applies only to this 8-bit SetText.
      TCodePageScope Page(TCodePage::Windows1252);
      T->SetText("ab");
    }
  }
  auto Edits = LinesStartingWith(DumpTexts(BuildMovie(*M)), "edit ");
  ASSERT_EQ(Edits.size(), std::size(Cases));
  for (size_t I = 0; I < Edits.size(); ++I) {
    EXPECT_EQ(Field(Edits[I], "html"), "1");
    EXPECT_EQ(Field(Edits[I], "text"), Cases[I].Text);
  }
}

// The wide text goes in whole when the font has wide codes.
TEST(FlashText, WideInitialText) {
  auto M = NewMovie(8);
  TFlashFont* F = M->AddFont("DejaVu Sans", false, false, 240, false);
  M->AddDynamicText("v", u"\u041F\u0440\u0438\u0432\u0435\u0442 \u20AC", Black, F, {0, 0, 100, 100});
  auto Edit = LinesStartingWith(DumpTexts(BuildMovie(*M)), "edit ").at(0);
  // The whole wide text is written, Cyrillic and the euro sign alike.
  EXPECT_EQ(Field(Edit, "text"), "\"Привет €\"");
  EXPECT_EQ(Field(Edit, "outlines"), "1");
}

TEST(FlashText, AssignWithinAMovieAddsToTheFont) {
  auto M = NewMovie(8, true);
  TFlashFont* F = M->AddFont("DejaVu Sans", false, false, 10);
  TFlashText* Src = M->AddText(u"ab", {1, 2, 3, 255}, F, {5, 6}, 1);
  Src->SetCharSpacing(2);
  TFlashFont* Other = M->AddFont("DejaVu Sans", false, false, 10);
  TFlashText* Copy = M->AddBlankText();
  Copy->SetFont(Other);
  Copy->Assign(*Src);
  // Within one movie the copy takes the source's font, replacing the font it had.
  EXPECT_EQ(Copy->Font(), F);
  EXPECT_EQ(Copy->WideText(), u"ab");
  EXPECT_EQ(Copy->X, 100);  // twips, not scaled again
  // Two pixels of spacing were stored as 40 twips and are copied as such.
  EXPECT_EQ(Copy->CharSpacing, 40);
  EXPECT_EQ(Copy->Align(), 1);
  EXPECT_EQ(Copy->Color().GetRGBA(), (TSWFRGBARec{1, 2, 3, 255}));
  // Another movie's text keeps its own font.
  auto Other2 = NewMovie(8, true);
  TFlashText* Outside = Other2->AddBlankText();
  Outside->Assign(*Src);
  // A text in another movie gets no font but keeps the text.
  EXPECT_EQ(Outside->Font(), nullptr);
  EXPECT_EQ(Outside->WideText(), u"ab");
}

TEST(FlashText, Versions) {
  auto M = NewMovie(3);
  TFlashFont* F = M->AddFont("DejaVu Sans", false, false, 10);
  TFlashText* T = M->AddTextRect(u"a", Black, F, {0, 0, 10, 10});
  EXPECT_EQ(T->MinVersion(), 3);
  T->SetDynamic(true);
  T->AutoSize = false;
  // A dynamic field without AutoSize needs version 4; AutoSize raises it to 6.
  EXPECT_EQ(T->MinVersion(), 4);
  T->AutoSize = true;
  EXPECT_EQ(T->MinVersion(), 6);
}

}  // namespace
}  // namespace lumivox::test
