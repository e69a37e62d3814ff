// The text of a banner as the templates receive it and the fonts carry it.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

#include <pugixml.hpp>

#include "compose/banner_project.h"
#include "compose/banner_text.h"
#include "compose/compose_movie.h"
#include "compose/display_text.h"
#include "compose/font_format.h"
#include "compose/formatted_text.h"
#include "compose/params_define.h"
#include "compose_test_util.h"
#include "fixtures/fixture_templates.h"
#include "movie/char_codes.h"
#include "movie/flash_font.h"
#include "movie/media/font_faces.h"
#include "movie/media/font_reader.h"
#include "swf/codepage.h"

namespace lumivox {
namespace {

using namespace test;

std::unique_ptr<TEffectTemplate> FixtureText(const TProgramFolder& Folder) {
  TFixtureTemplate F;
  F.Kind = TFixtureKind::Text;
  WriteFixtureTemplate(Folder.Path("text/t/fx.swf"), F);
  std::unique_ptr<TEffectTemplate> T;
  EXPECT_TRUE(ReadParamsDefine(Folder.Path("text/t/fx.swf"), T));
  T->Theme = u"t";
  T->Template = u"fx.swf";
  return T;
}

std::string Sha256OfFile(const std::string& File) {
  QFile F(QString::fromStdString(File));
  if (!F.open(QIODevice::ReadOnly)) return "unreadable";
  return QCryptographicHash::hash(F.readAll(), QCryptographicHash::Sha256).toHex().toStdString();
}

std::string ReadFileBytes(const std::string& File) {
  QFile F(QString::fromStdString(File));
  if (!F.open(QIODevice::ReadOnly)) return {};
  const QByteArray Bytes = F.readAll();
  return std::string(Bytes.begin(), Bytes.end());
}

// A Latin-only banner comes out byte for byte as it did before text in
// other scripts was taken care of: the hash was recorded from the
// composition of this project before that change.
TEST(BannerText, LatinProjectKeepsItsBytes) {
  TProgramFolder Folder;
  auto Text = FixtureText(Folder);
  TTestProject P;
  auto Title = NewFontFormat(u"Title");
  Title->FontName = u"Liberation Serif";
  Title->Bold = true;
  P.Snapshot.FontStyles.push_back(Title.get());
  P.Styles.push_back(std::move(Title));
  P.AddText(u"Hello, World! 1234", Text.get())->StaticText = true;
  TStageItem* Second = P.AddText(u"", Text.get());
  Second->FormattedText = u"<Txt.StrFormatedText><Txt.StrLine><StrText format=\"Title\">Caf\u00e9 &amp; "
                          u"ma\u00f1ana</StrText><StrText format=\"default\"> (tr\u00e8s) \u201cbien\u201d"
                          u"</StrText></Txt.StrLine><Txt.StrLine/><Txt.StrLine><StrText format=\"default\">"
                          u"Line 3 - x+y=z</StrText></Txt.StrLine></Txt.StrFormatedText>";
  TTempFolder Temp;
  const std::string Out = Temp.Path("latin.swf");
  ComposeMovie(P.Snapshot, Utf8ToUtf16(Out), "Font7");
  EXPECT_EQ(Sha256OfFile(Out), "274f6a249bc096499fbe4d3978e34238c6a6e60c2f3595f4bad91db217c7b11a");
}

struct TScriptCase {
  const char* Name;
  std::u16string Typed;
  std::u16string Shown;  // in display order, in the banner's codes
};

// In item order: the first character that needs a private-use code gets
// U+E000, the next U+E001.
const std::vector<TScriptCase>& ScriptCases() {
  static const std::vector<TScriptCase> Cases = {
      {"Chinese", u"中文字", u"中文字"},
      {"Japanese kana", u"ひらがなカタカナ", u"ひらがなカタカナ"},
      {"Hebrew", u"שלום עולם", u"םלוע םולש"},
      // Right to left: meem alone is its own character; the lam-alef
      // ligature and the initial seen are shapes of the font.
      {"Arabic", u"سلام", u"\u0645\uE000\uE001"},
      {"Latin with Hebrew", u"abc שלום def", u"abc םולש def"},
      // A number after Hebrew goes with it, also in a left-to-right line.
      {"Latin with Hebrew and digits", u"abc שלום 123", u"abc 123 םולש"},
      {"Hebrew with Latin and digits", u"שלום abc 123", u"abc 123 םולש"},
      // Meem alone, alef final and ain initial; the number keeps its order.
      {"digits inside Arabic", u"عام 2024", u"2024 \u0645\uE002\uE003"},
      {"emoji", u"a\U0001F600b", u"a\uE004b"},
      {"combining marks", u"e\u0301 a\u0308 q q\u0303", u"\u00E9 \u00E4 q \uE005"},
      {"a character no face has", u"x\U0001FAE8y", u"xy"},
  };
  return Cases;
}

// The JSON string literal that starts at Text[Pos] (at its quotation mark).
std::u16string JsonString(const std::string& Text, size_t Pos) {
  std::string Utf8;
  for (size_t I = Pos + 1; I < Text.size() && Text[I] != '"'; ++I) {
    if (Text[I] != '\\') {
      Utf8 += Text[I];
      continue;
    }
    const char E = Text[++I];
    if (E == 'n') Utf8 += '\n';
    else if (E == 't') Utf8 += '\t';
    else if (E == 'u') {
      const unsigned Code = static_cast<unsigned>(std::stoul(Text.substr(I + 1, 4), nullptr, 16));
      Utf8 += Utf16ToUtf8(std::u16string(1, static_cast<char16_t>(Code)));
      I += 4;
    } else Utf8 += E;
  }
  return Utf8ToUtf16(Utf8);
}

// Every ParamsValue text the banner's scripts set, in file order.
std::vector<std::u16string> ParamsValues(const std::vector<std::string>& Report) {
  const std::string Key = "string:\"ParamsValue\",string:";
  std::vector<std::u16string> Out;
  for (const std::string& L : ActionLines(Report)) {
    for (size_t At = L.find(Key); At != std::string::npos; At = L.find(Key, At + 1)) {
      Out.push_back(JsonString(L, At + Key.size()));
    }
  }
  return Out;
}

// The first line's text of the formatted text inside a ParamsValue.
std::u16string FirstLineText(const std::u16string& ParamsValue) {
  const size_t From = ParamsValue.find(u"<Txt.StrFormatedText>");
  const size_t To = ParamsValue.find(u"</Txt.StrFormatedText>");
  if (From == std::u16string::npos || To == std::u16string::npos) return u"(no formatted text)";
  const auto Lines = ParseFormattedText(ParamsValue.substr(From, To + 22 - From));
  std::u16string Text;
  if (!Lines.empty()) {
    for (const auto& Run : Lines.front().Runs) Text += Run.Text;
  }
  return Text;
}

std::string Hex(std::u16string_view Text) {
  std::ostringstream Out;
  for (char16_t C : Text) Out << std::hex << std::uppercase << static_cast<unsigned>(C) << ' ';
  return Out.str();
}

struct TFontGlyph {
  int Moves = 0;
  int Edges = 0;
};

// The glyphs of the font named Name, by code, as swf-parser reads them.
std::map<unsigned, TFontGlyph> FontGlyphs(const std::vector<std::string>& Dump, const std::string& Name) {
  std::map<unsigned, TFontGlyph> Out;
  std::vector<unsigned> Codes;
  std::string Id;
  for (const std::string& L : Dump) {
    if (L.rfind("font ", 0) == 0 && L.find("name=\"" + Name + "\"") != std::string::npos) {
      Id = L.substr(8, L.find(' ', 8) - 8);
      std::istringstream List(L.substr(L.find("codes=") + 6, L.find(' ', L.find("codes=")) - L.find("codes=") - 6));
      for (std::string C; std::getline(List, C, ',');) Codes.push_back(static_cast<unsigned>(std::stoul(C)));
    } else if (!Id.empty() && L.rfind("glyph id=" + Id + " ", 0) == 0) {
      unsigned Index = 0;
      TFontGlyph G;
      std::sscanf(L.c_str(), "glyph id=%*u index=%u moves=%d edges=%d", &Index, &G.Moves, &G.Edges);
      if (Index < Codes.size()) Out[Codes[Index]] = G;
    }
  }
  return Out;
}

// Text in other scripts through the whole composition, read back by npm
// swf-parser and avm1-parser: each template receives its line in display
// order in the banner's codes, the embedded font has a drawn glyph for
// every character shown and no surrogate code, and a character no
// installed font draws is left out with a message.
TEST(BannerText, ScriptsReachTemplatesInDisplayOrderWithGlyphsInTheFont) {
  TProgramFolder Folder;
  auto Text = FixtureText(Folder);
  TTestProject P;
  P.Styles.front()->FontName = u"DejaVu Sans";
  for (const auto& Case : ScriptCases()) P.AddText(Case.Typed, Text.get())->StaticText = true;
  TTempFolder Temp;
  const std::string Out = Temp.Path("scripts.swf");
  const std::vector<std::string> Messages = ComposeMovie(P.Snapshot, Utf8ToUtf16(Out), "");
  EXPECT_EQ(Messages, std::vector<std::string>{"Text item 11: U+1FAE8 is in no installed font with outlines; "
                                               "it is left out."});

  const auto Report = CheckSWFFile(Out);
  EXPECT_EQ(ErrorLines(Report), std::vector<std::string>{});
  const auto Values = ParamsValues(Report);
  ASSERT_EQ(Values.size(), ScriptCases().size());
  const auto Glyphs = FontGlyphs(RunSWFScript("swf_text_dump.mjs", Out), "DejaVu Sans");
  ASSERT_FALSE(Glyphs.empty());
  for (const auto& [Code, Glyph] : Glyphs) {
    EXPECT_FALSE(Code >= 0xD800 && Code <= 0xDFFF) << "a surrogate code in the font: " << std::hex << Code;
  }
  for (size_t I = 0; I < ScriptCases().size(); ++I) {
    const TScriptCase& Case = ScriptCases()[I];
    SCOPED_TRACE(Case.Name);
    const std::u16string Shown = FirstLineText(Values[I]);
    EXPECT_EQ(Hex(Shown), Hex(Case.Shown));
    for (char16_t C : Case.Shown) {
      if (C == u' ') continue;
      auto It = Glyphs.find(C);
      ASSERT_NE(It, Glyphs.end()) << "no glyph for " << std::hex << static_cast<unsigned>(C);
      EXPECT_GT(It->second.Edges, 0) << "an empty glyph for " << std::hex << static_cast<unsigned>(C);
    }
  }
  // The mark is drawn with its base: more contours than the base alone.
  EXPECT_GT(Glyphs.at(0xE005).Moves, Glyphs.at(u'q').Moves);
}

// The first line of item Index as its template receives it, with the codes
// it was given in.
std::vector<TTextRun> ShownRuns(const TTestProject& P, TCharCodes& Codes, int Index = 0) {
  const TBannerText Shown(P.Snapshot, Codes);
  const auto Lines = ParseFormattedText(Shown.ItemXml(Index));
  return Lines.empty() ? std::vector<TTextRun>{} : Lines.front().Runs;
}

// What a code stands for: the characters of a cluster, or itself.
std::u32string CharsOf(const TCharCodes& Codes, char16_t Code) {
  const std::u32string_view Cluster = Codes.ClusterOf(Code);
  return Cluster.empty() ? std::u32string(1, Code) : std::u32string(Cluster);
}

struct TClusterCase {
  const char* Name;
  std::u16string Font;
  std::u16string Typed;
  // Each code's characters in display order; "*" after a cluster's
  // characters when it must be a shaped cluster, not its own character.
  std::vector<std::u32string> Shown;
};

TEST(BannerText, EveryClusterIsOneCodeInDisplayOrder) {
  const TClusterCase Cases[] = {
      // The vowel sign i is typed after its consonant and drawn before it;
      // n with virama takes its half form before d with the vowel sign ii.
      {"Devanagari",
       u"FreeSans",
       u"\u0939\u093F\u0928\u094D\u0926\u0940",
       {U"\u0939\u093F*", U"\u0928\u094D*", U"\u0926\u0940*"}},
      {"Thai marks above", u"FreeSerif", u"\u0E17\u0E35\u0E48\u0E19", {U"\u0E17\u0E35\u0E48*", U"\u0E19"}},
      // Right to left: the plain letter tav comes first.
      {"Hebrew dagesh", u"DejaVu Sans", u"\u05D1\u05BC\u05EA", {U"\u05EA", U"\u05D1\u05BC*"}},
      // Kaf initial, teh medial, alef final take the font's joined forms;
      // beh after alef stands alone as its own character.
      {"Arabic", u"DejaVu Sans", u"\u0643\u062A\u0627\u0628", {U"\u0628", U"\u0627*", U"\u062A*", U"\u0643*"}},
      {"stacked marks", u"DejaVu Sans", u"q\u0301\u0323\u0308", {U"q\u0323\u0301\u0308*"}},
      {"Latin", u"DejaVu Sans", u"Wave", {U"W", U"a", U"v", U"e"}},
      // The templates lay letters out one by one: no ligature joins them.
      {"Latin ligatures stay letters", u"FreeSerif", u"office", {U"o", U"f", U"f", U"i", U"c", U"e"}},
  };
  for (const TClusterCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TTestProject P;
    P.Styles.front()->FontName = Case.Font;
    P.AddText(Case.Typed, nullptr);
    TCharCodes Codes;
    const auto Runs = ShownRuns(P, Codes);
    ASSERT_EQ(Runs.size(), 1u);
    std::vector<std::u32string> Shown;
    for (char16_t Code : Runs.front().Text) {
      Shown.push_back(CharsOf(Codes, Code) + (Codes.ShapeOf(Code) ? U"*" : U""));
    }
    EXPECT_EQ(Shown, Case.Shown);
  }
}

// The vowel sign i, typed after its consonant, is drawn left of it.
TEST(BannerText, TheVowelSignIComesBeforeItsConsonant) {
  TTestProject P;
  P.Styles.front()->FontName = u"FreeSans";
  P.AddText(u"\u0915\u093F", nullptr);
  TCharCodes Codes;
  const auto Runs = ShownRuns(P, Codes);
  ASSERT_EQ(Runs.size(), 1u);
  ASSERT_EQ(Runs.front().Text.size(), 1u);
  const auto& Shape = Codes.ShapeOf(Runs.front().Text.front());
  ASSERT_TRUE(Shape);
  ASSERT_EQ(Shape->Glyphs.size(), 2u);
  TFontReader Reader(Shape->Face);
  EXPECT_NE(Shape->Glyphs.front().Index, Reader.GlyphIndex(0x0915));
  EXPECT_EQ(Shape->Glyphs.back().Index, Reader.GlyphIndex(0x0915));
  EXPECT_GT(Shape->Glyphs.back().X, Shape->Glyphs.front().X);
}

// The key of a shaped cluster is its shape: one Arabic letter in its
// final, medial and initial forms is three codes, and the same word again
// reuses them.
TEST(BannerText, OneLetterInThreeJoinedFormsIsThreeCodes) {
  TTestProject P;
  P.Styles.front()->FontName = u"DejaVu Sans";
  P.AddText(u"\u0628\u0628\u0628 \u0628\u0628\u0628", nullptr);
  TCharCodes Codes;
  const auto Runs = ShownRuns(P, Codes);
  ASSERT_EQ(Runs.size(), 1u);
  const std::u16string& Text = Runs.front().Text;
  ASSERT_EQ(Text.size(), 7u);
  EXPECT_EQ(std::set<char16_t>(Text.begin(), Text.begin() + 3).size(), 3u);
  EXPECT_EQ(Text.substr(0, 3), Text.substr(4, 3));
  EXPECT_EQ(Codes.Given(), 3u);
}

// The dagesh sits inside the bet, where the font puts it, not over it.
TEST(BannerText, TheFontPlacesTheDageshInsideItsLetter) {
  TTestProject P;
  P.Styles.front()->FontName = u"DejaVu Sans";
  P.AddText(u"\u05D1\u05BC", nullptr);
  TCharCodes Codes;
  const auto Runs = ShownRuns(P, Codes);
  ASSERT_EQ(Runs.size(), 1u);
  ASSERT_EQ(Runs.front().Text.size(), 1u);
  const auto& Shape = Codes.ShapeOf(Runs.front().Text.front());
  ASSERT_TRUE(Shape);
  ASSERT_EQ(Shape->Glyphs.size(), 2u);
  TFontReader Reader(Shape->Face);
  const TShapedGlyph Bet = Shape->Glyphs[0].Index == Reader.GlyphIndex(0x05D1) ? Shape->Glyphs[0] : Shape->Glyphs[1];
  const TShapedGlyph Dagesh = Shape->Glyphs[0].Index == Reader.GlyphIndex(0x05D1) ? Shape->Glyphs[1] : Shape->Glyphs[0];
  EXPECT_EQ(Bet.Index, Reader.GlyphIndex(0x05D1));
  auto BetOutline = Reader.ReadGlyphByIndex(Bet.Index);
  auto DageshOutline = Reader.ReadGlyphByIndex(Dagesh.Index);
  ASSERT_TRUE(BetOutline && DageshOutline);
  BetOutline->Offset(Bet.X, Bet.Y);
  DageshOutline->Offset(Dagesh.X, Dagesh.Y);
  EXPECT_GT(DageshOutline->XMin, BetOutline->XMin);
  EXPECT_LT(DageshOutline->XMax, BetOutline->XMax);
  EXPECT_GT(DageshOutline->YMin, BetOutline->YMin);
  EXPECT_LT(DageshOutline->YMax, BetOutline->YMax);
  EXPECT_EQ(Shape->Advance, Reader.Advance(0x05D1));
}

// A right-to-left line in two styles: after ordering and shaping, the run
// of style b holds exactly the clusters of its word, in display order, and
// its font draws them.
TEST(BannerText, EachStyleKeepsItsOwnWordsInRightToLeftText) {
  TTestProject P;
  P.Styles.front()->FontName = u"DejaVu Sans";
  auto B = NewFontFormat(u"b");
  B->FontName = u"DejaVu Sans";
  B->Size = 40;
  P.Snapshot.FontStyles.push_back(B.get());
  P.Styles.push_back(std::move(B));
  TStageItem* Item = P.AddText(u"", nullptr);
  // Shalom (with points) in default, then olam in b.
  Item->FormattedText = u"<Txt.StrFormatedText><Txt.StrLine><StrText format=\"default\">\u05E9\u05C1\u05B8\u05DC"
                        u"\u05D5\u05B9\u05DD </StrText><StrText format=\"b\">\u05E2\u05D5\u05B9\u05DC\u05B8\u05DD"
                        u"</StrText></Txt.StrLine></Txt.StrFormatedText>";
  TCharCodes Codes;
  const TBannerText Shown(P.Snapshot, Codes);
  const auto Lines = ParseFormattedText(Shown.ItemXml(0));
  ASSERT_EQ(Lines.size(), 1u);
  std::vector<std::vector<std::u32string>> Runs;
  std::u16string BCodes;
  for (const TTextRun& Run : Lines.front().Runs) {
    Runs.push_back({});
    for (char16_t Code : Run.Text) Runs.back().push_back(CharsOf(Codes, Code));
    if (Run.Format == u"b") BCodes += Run.Text;
  }
  // Display order: olam (b) on the left, read from its last letter.
  const std::vector<std::vector<std::u32string>> Expected = {
      {U"\u05DD", U"\u05DC\u05B8", U"\u05D5\u05B9", U"\u05E2"},
      {U" ", U"\u05DD", U"\u05D5\u05B9", U"\u05DC", U"\u05E9\u05B8\u05C1"},
  };
  EXPECT_EQ(Runs, Expected);
  EXPECT_EQ(Lines.front().Runs.front().Format, u"b");
  const std::vector<char16_t> Font = Shown.StyleCodes(u"b");
  EXPECT_EQ(std::u16string(Font.begin(), Font.end()), BCodes);
}

// Every point of Drawn within Tolerance of Expected's, step for step.
void ExpectSameOutline(const TGlyphOutline& Drawn, const TGlyphOutline& Expected, int32_t Tolerance) {
  ASSERT_EQ(Drawn.Steps.size(), Expected.Steps.size());
  int Far = 0;
  for (size_t I = 0; I < Drawn.Steps.size(); ++I) {
    const TOutlineStep &D = Drawn.Steps[I], &E = Expected.Steps[I];
    ASSERT_EQ(D.Kind, E.Kind) << "step " << I;
    for (int K = 0; K < StepPoints(D.Kind); ++K) {
      const bool Near = std::abs(D.P[K].X - E.P[K].X) <= Tolerance && std::abs(D.P[K].Y - E.P[K].Y) <= Tolerance;
      if (!Near && Far++ < 3) {
        ADD_FAILURE() << "step " << I << ": drawn " << D.P[K].X << "," << D.P[K].Y << ", expected " << E.P[K].X
                      << "," << E.P[K].Y;
      }
    }
  }
  EXPECT_EQ(Far, 0);
}

// Outline sheared by the synthetic slant about the baseline.
void Shear(TGlyphOutline& G) {
  for (TOutlineStep& Step : G.Steps) {
    for (int K = 0; K < StepPoints(Step.Kind); ++K) {
      Step.P[K].X += static_cast<int32_t>(std::lround(Step.P[K].Y * (TFontReader::SyntheticSlant / 65536.0)));
    }
  }
}

// An italic style whose face lacks a script draws it from a fall-back face
// that the reader slants. The whole line leans alike: a shaped cluster of
// that face (joined Arabic letters, a letter with marks above and below)
// is its glyphs' upright outlines placed where the shaper put them and
// sheared about the baseline as one, just as a plain glyph of that face.
TEST(BannerText, ClustersOfASlantedFallBackFaceLeanAsItsPlainGlyphsDo) {
  TFontFaces Faces("DejaVu Sans", false, true, FindFontFace("DejaVu Sans", false, true));
  ASSERT_FALSE(Faces.Own().HasChar(U'\u0643')) << "the italic face has Arabic: choose another";
  TTextLine Line;
  Line.Runs.push_back({u"default", u"Abc \u0643\u062A\u0627\u0628 lll \u0627\u0627\u0627 "
                                   u"\u0628\u0650\u0633\u0652\u0645\u0650"});
  int Shaped = 0, Plain = 0, Marked = 0;
  for (const TDisplayRun& Run : DisplayLine(Line, [&](std::u16string_view) { return &Faces; })) {
    for (const TDisplayCluster& Cluster : Run.Clusters) {
      TFontReader* Reader = Faces.ReaderFor(Cluster.Chars.front());
      ASSERT_NE(Reader, nullptr);
      if (Reader == &Faces.Own()) continue;
      SCOPED_TRACE(CodePointNames(Cluster.Chars));
      ASSERT_TRUE(Reader->Face().SyntheticItalic);
      TFontFace Face = Reader->Face();
      Face.SyntheticItalic = false;
      TFontReader Upright(Face);
      TGlyphOutline Expected;
      if (!Cluster.Shape) {
        ++Plain;
        Expected = *Upright.ReadGlyph(Cluster.Chars.front());
        Shear(Expected);
        ExpectSameOutline(*Reader->ReadGlyph(Cluster.Chars.front()), Expected, 1);
        continue;
      }
      ++Shaped;
      for (const TShapedGlyph& G : Cluster.Shape->Glyphs) {
        std::optional<TGlyphOutline> Part = Upright.ReadGlyphByIndex(G.Index);
        ASSERT_TRUE(Part);
        Part->Offset(G.X, G.Y);
        Expected.Steps.insert(Expected.Steps.end(), Part->Steps.begin(), Part->Steps.end());
        if (G.Y != 0) ++Marked;
      }
      Shear(Expected);
      ExpectSameOutline(Faces.ShapedOutline(*Cluster.Shape), Expected, 2);
    }
  }
  EXPECT_GE(Plain, 3);   // the alefs alone
  EXPECT_GE(Shaped, 5);  // the joined letters
  EXPECT_GE(Marked, 2);  // kasra below, sukun above
}

// Synthetic bold widens each glyph that advances, as it widens a plain
// letter: a letter with marks (which advance nothing) grows once.
TEST(BannerText, SyntheticBoldWidensALetterWithMarksOnce) {
  TFontFace Face = FindFontFace("DejaVu Sans", false, false);
  Face.SyntheticBold = true;
  TFontFaces Faces("DejaVu Sans", true, false, Face);
  TTextLine Line;
  Line.Runs.push_back({u"default", u"q\u0301\u0323\u0308 \u05D1\u05BC"});
  int Shaped = 0;
  for (const TDisplayRun& Run : DisplayLine(Line, [&](std::u16string_view) { return &Faces; })) {
    for (const TDisplayCluster& Cluster : Run.Clusters) {
      if (!Cluster.Shape) continue;
      SCOPED_TRACE(CodePointNames(Cluster.Chars));
      ++Shaped;
      ASSERT_TRUE(Cluster.Shape->Face.SyntheticBold);
      EXPECT_NEAR(Cluster.Advance, Faces.ReaderOf(Cluster.Shape->Face).Advance(Cluster.Chars.front()), 1);
    }
  }
  EXPECT_EQ(Shaped, 2);
}

// An italic and an upright style of one face without italics draw the same
// Arabic word each in its own slant: their clusters never share a code.
TEST(BannerText, AnItalicAndAnUprightStyleOfOneFaceKeepTheirOwnClusters) {
  TTestProject P;
  P.Styles.front()->FontName = u"DejaVu Sans";
  auto Italic = NewFontFormat(u"it");
  Italic->FontName = u"DejaVu Sans";
  Italic->Italic = true;
  P.Snapshot.FontStyles.push_back(Italic.get());
  P.Styles.push_back(std::move(Italic));
  P.AddText(u"", nullptr)->FormattedText =
      u"<Txt.StrFormatedText><Txt.StrLine><StrText format=\"default\">\u0643\u062A\u0627\u0628 </StrText>"
      u"<StrText format=\"it\">\u0643\u062A\u0627\u0628</StrText></Txt.StrLine></Txt.StrFormatedText>";
  TCharCodes Codes;
  const TBannerText Shown(P.Snapshot, Codes);
  const std::vector<char16_t> Upright = Shown.StyleCodes(u"default"), Slanted = Shown.StyleCodes(u"it");
  int Shaped = 0;
  for (char16_t Code : Slanted) {
    const auto& Shape = Codes.ShapeOf(Code);
    if (!Shape) continue;
    ++Shaped;
    EXPECT_TRUE(Shape->Face.SyntheticItalic);
    EXPECT_EQ(std::find(Upright.begin(), Upright.end(), Code), Upright.end()) << std::hex << unsigned(Code);
  }
  EXPECT_EQ(Shaped, 3);
}

// A letter or a mark that the style's face lacks (Hausa hooked b, a macron
// below) is drawn by the face fontconfig falls back to, never as the
// style's missing-glyph box.
TEST(BannerText, LettersAndMarksTheFaceLacksComeFromTheFallBackFace) {
  TFontFaces Faces("Liberation Sans", false, false, FindFontFace("Liberation Sans", false, false));
  ASSERT_FALSE(Faces.Own().HasChar(U'\u0253'));
  ASSERT_FALSE(Faces.Own().HasChar(U'\u0331'));
  TTextLine Line;
  Line.Runs.push_back({u"default", u"Hausa \u0253a\u0253\u0253a a\u0331"});
  std::u32string Drawn;
  for (const TDisplayRun& Run : DisplayLine(Line, [&](std::u16string_view) { return &Faces; })) {
    for (const TDisplayCluster& Cluster : Run.Clusters) {
      SCOPED_TRACE(CodePointNames(Cluster.Chars));
      Drawn += Cluster.Chars;
      if (!Cluster.Shape) {
        EXPECT_NE(Faces.ReaderFor(Cluster.Chars.front()), nullptr);
        continue;
      }
      for (const TShapedGlyph& G : Cluster.Shape->Glyphs) EXPECT_NE(G.Index, 0u) << "a missing-glyph box";
    }
  }
  EXPECT_EQ(Drawn, U"Hausa \u0253a\u0253\u0253a a\u0331");
}

// The line's direction is found on the text as typed: a left-to-right
// letter that no installed face draws (Tibetan) still makes the line left
// to right before it is left out.
TEST(BannerText, ALetterLeftOutStillSetsTheLinesDirection) {
  TTestProject P;
  P.Styles.front()->FontName = u"DejaVu Sans";
  P.AddText(u"\u0F40 \u05E9\u05DC\u05D5\u05DD abc", nullptr);
  TCharCodes Codes;
  const TBannerText Shown(P.Snapshot, Codes);
  EXPECT_EQ(Shown.Messages(),
            std::vector<std::string>{"Text item 1: U+0F40 is in no installed font with outlines; it is left out."});
  const auto Lines = ParseFormattedText(Shown.ItemXml(0));
  ASSERT_EQ(Lines.size(), 1u);
  ASSERT_EQ(Lines.front().Runs.size(), 1u);
  EXPECT_EQ(Hex(Lines.front().Runs.front().Text), Hex(u" \u05DD\u05D5\u05DC\u05E9 abc"));
}

// A character left out between a left-to-right run and a right-to-left
// one: the Hebrew letters keep the levels and places the whole line gave
// them, so they neither take its place in typed order nor move.
TEST(BannerText, ALetterLeftOutBetweenDirectionsKeepsTheRightToLeftOrder) {
  TTestProject P;
  P.Styles.front()->FontName = u"DejaVu Sans";
  P.AddText(u"", nullptr)->FormattedText =
      u"<Txt.StrFormatedText><Txt.StrLine><StrText format=\"default\">abc</StrText>"
      u"<StrText format=\"default\">\u0F40</StrText><StrText format=\"default\">\u05E9\u05DC\u05D5\u05DD</StrText>"
      u"<StrText format=\"default\"> def</StrText></Txt.StrLine></Txt.StrFormatedText>";
  TCharCodes Codes;
  const TBannerText Shown(P.Snapshot, Codes);
  EXPECT_EQ(Shown.Messages(),
            std::vector<std::string>{"Text item 1: U+0F40 is in no installed font with outlines; it is left out."});
  const auto Lines = ParseFormattedText(Shown.ItemXml(0));
  ASSERT_EQ(Lines.size(), 1u);
  std::u16string Text;
  for (const TTextRun& Run : Lines.front().Runs) Text += Run.Text;
  EXPECT_EQ(Hex(Text), Hex(u"abc\u05DD\u05D5\u05DC\u05E9 def"));
}

// A character left out of a right-to-left line: the letters after it keep
// the display places the whole line gave them, so the Latin piece stays
// between the two Hebrew ones.
TEST(BannerText, ALetterLeftOutOfARightToLeftLineKeepsTheOthersInTheirPlaces) {
  TTestProject P;
  P.Styles.front()->FontName = u"DejaVu Sans";
  P.AddText(u"\u05D0\u05D1\u0F40cd\u05D2\u05D3", nullptr);
  TCharCodes Codes;
  const TBannerText Shown(P.Snapshot, Codes);
  EXPECT_EQ(Shown.Messages(),
            std::vector<std::string>{"Text item 1: U+0F40 is in no installed font with outlines; it is left out."});
  const auto Lines = ParseFormattedText(Shown.ItemXml(0));
  ASSERT_EQ(Lines.size(), 1u);
  std::u16string Text;
  for (const TTextRun& Run : Lines.front().Runs) Text += Run.Text;
  EXPECT_EQ(Hex(Text), Hex(u"\u05D3\u05D2cd\u05D1\u05D0"));
}

// A Tab shows as white space up to the next tab stop (every 80 pixels from
// the line's start), in spaces of its style, as the editor shows a gap;
// nothing is left out and the project keeps the Tab.
TEST(BannerText, ATabShowsAsSpacesToTheNextTabStop) {
  TTestProject P;
  P.Styles.front()->FontName = u"DejaVu Sans";
  P.Styles.front()->Size = 20;
  P.Styles.front()->WidthScale = 100;
  TFontFaces Faces("DejaVu Sans", false, false, FindFontFace("DejaVu Sans", false, false));
  const auto Pixels = [&](std::u16string_view Text) { return DisplayWidth(Text, Faces) * 20 / 1024.0; };
  struct TCase {
    std::u16string Before, After;
  };
  // A stop ahead of a short word; a tab at the line's start; a word past the first stop.
  const TCase Cases[] = {{u"one", u"two"}, {u"", u"x"}, {u"wwwwwwwwww", u"y"}};
  for (const TCase& Case : Cases) P.AddText(Case.Before + u"\t" + Case.After, nullptr);
  TCharCodes Codes;
  const TBannerText Shown(P.Snapshot, Codes);
  EXPECT_EQ(Shown.Messages(), std::vector<std::string>{});
  for (size_t I = 0; I < std::size(Cases); ++I) {
    const TCase& Case = Cases[I];
    SCOPED_TRACE(Utf16ToUtf8(Case.Before));
    EXPECT_NE(P.Items[I]->FormattedText.find(u'\t'), std::u16string::npos);
    const auto Lines = ParseFormattedText(Shown.ItemXml(static_cast<int>(I)));
    ASSERT_EQ(Lines.size(), 1u);
    ASSERT_EQ(Lines.front().Runs.size(), 1u);
    const std::u16string& Text = Lines.front().Runs.front().Text;
    ASSERT_TRUE(Text.starts_with(Case.Before) && Text.ends_with(Case.After)) << Hex(Text);
    const std::u16string Gap = Text.substr(Case.Before.size(), Text.size() - Case.Before.size() - Case.After.size());
    ASSERT_FALSE(Gap.empty());
    EXPECT_EQ(Gap.find_first_not_of(u' '), std::u16string::npos) << Hex(Gap);
    const double Stop = (std::floor(Pixels(Case.Before) / 80) + 1) * 80;
    const double Pen = Pixels(Case.Before + Gap);
    EXPECT_GE(Pen, Stop - 0.01);
    EXPECT_LT(Pixels(Case.Before + Gap.substr(1)), Stop);
  }
  const std::vector<char16_t> Font = Shown.StyleCodes(u"default");
  EXPECT_NE(std::find(Font.begin(), Font.end(), u' '), Font.end());
}

// A line's Tabs as the banner's templates receive them: the "tabs" attribute
// of the line element ("first,spaces,stop" per Tab in display order) and
// "dir" for a right-to-left line, with the line's text.
struct TShownTabs {
  std::u16string Text;
  std::vector<std::array<int, 3>> Tabs;
  bool RightToLeft = false;
};

std::vector<TShownTabs> ShownTabs(const std::u16string& Xml) {
  std::vector<TShownTabs> Out;
  const std::vector<TTextLine> Lines = ParseFormattedText(Xml);
  pugi::xml_document Doc;
  const std::string Utf8 = Utf16ToUtf8(Xml);
  if (!Doc.load_buffer(Utf8.data(), Utf8.size())) return Out;
  size_t I = 0;
  for (pugi::xml_node Line : Doc.document_element().children()) {
    TShownTabs& Shown = Out.emplace_back();
    if (I < Lines.size()) {
      for (const TTextRun& Run : Lines[I].Runs) Shown.Text += Run.Text;
    }
    ++I;
    std::istringstream Tabs(Line.attribute("tabs").value());
    for (std::string Tab; Tabs >> Tab;) {
      std::array<int, 3> Values{};
      std::sscanf(Tab.c_str(), "%d,%d,%d", &Values[0], &Values[1], &Values[2]);
      Shown.Tabs.push_back(Values);
    }
    Shown.RightToLeft = std::string(Line.attribute("dir").value()) == "rtl";
  }
  return Out;
}

// The text after a Tab starts on the next stop past the text before it,
// every 80 pixels from the line's start, measured in the style as the
// banner lays it out (letter spacing and width scale included) and on
// every line afresh; in a right-to-left line the stops count from its
// right edge, where the text as typed starts. The templates are told each
// stop, and where the spaces of the Tab's gap are.
TEST(BannerText, TheTextAfterATabStartsOnTheNextStopFromTheLinesStart) {
  struct TCase {
    const char* Name;
    std::vector<std::u16string> Lines;
    int TextSpace = 0, WidthScale = 100;
    size_t Line = 0;           // the line checked
    std::u16string Shown;      // in display order, without the gaps
    std::vector<int> Stops;    // in display order
    bool RightToLeft = false;
  };
  // DejaVu Sans at 20 pixels: "Name" 57, "Price" 52, ten "w" 164 pixels,
  // a Hebrew letter about 13, "\u05D0" 12.
  const TCase Cases[] = {
      {"columns", {u"Name\tPrice\tQty"}, 0, 100, 0, u"NamePriceQty", {80, 160}},
      {"a Tab first", {u"\tx\ty"}, 0, 100, 0, u"xy", {80, 160}},
      {"past two stops", {u"wwwwwwwwww\ty"}, 0, 100, 0, u"wwwwwwwwwwy", {240}},
      {"a second line after a long first", {u"wwwwwwwwww\tx", u"a\tb"}, 0, 100, 1, u"ab", {80}},
      {"letter spacing", {u"Name\tQty"}, 10, 100, 0, u"NameQty", {160}},
      {"width scale", {u"Name\tQty"}, 0, 150, 0, u"NameQty", {160}},
      {"right to left", {u"\u05D0\u05D1\t\u05D2\u05D3"}, 0, 100, 0, u"\u05D3\u05D2\u05D1\u05D0", {80}, true},
      // Counted from the left, the short piece would put the stop at 80.
      {"right to left, a long first piece",
       {u"\u05D0\u05D1\u05D2\u05D3\u05D4\u05D5\u05D6\u05D7\u05D8\u05D9\t\u05D0"},
       0, 100, 0, u"\u05D0\u05D9\u05D8\u05D7\u05D6\u05D5\u05D4\u05D3\u05D2\u05D1\u05D0", {160}, true},
      {"right to left, two Tabs",
       {u"\u05D0\t\u05D1\u05D1\u05D1\u05D1\u05D1\u05D1\u05D1\u05D1\t\u05D2"},
       0, 100, 0, u"\u05D2\u05D1\u05D1\u05D1\u05D1\u05D1\u05D1\u05D1\u05D1\u05D0", {240, 80}, true},
      // "|" ends a run: the gaps of Tabs in later runs.
      {"runs of their own", {u"Na|me|\tPrice\t|Qty"}, 0, 100, 0, u"NamePriceQty", {80, 160}},
      // Four letters of 12 and 12 of spacing: 96 pixels, past the first stop
      // (48 without the spacing).
      {"right to left, letter spacing", {u"\u05D0\u05D0\u05D0\u05D0\t\u05D1"}, 12, 100, 0,
       u"\u05D1\u05D0\u05D0\u05D0\u05D0", {160}, true},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TTestProject P;
    P.Styles.front()->FontName = u"DejaVu Sans";
    P.Styles.front()->Size = 20;
    P.Styles.front()->TextSpace = Case.TextSpace;
    P.Styles.front()->WidthScale = Case.WidthScale;
    std::vector<TTextLine> Typed;
    for (const std::u16string& Line : Case.Lines) {
      TTextLine& Runs = Typed.emplace_back();
      for (size_t From = 0, To = 0; From <= Line.size(); From = To + 1) {
        To = std::min(Line.find(u'|', From), Line.size());
        Runs.Runs.push_back({u"default", Line.substr(From, To - From)});
      }
    }
    P.AddText(u"", nullptr)->FormattedText = WriteFormattedText(Typed);
    TCharCodes Codes;
    const TBannerText Shown(P.Snapshot, Codes);
    EXPECT_EQ(Shown.Messages(), std::vector<std::string>{});
    const std::vector<TShownTabs> Lines = ShownTabs(Shown.ItemXml(0));
    ASSERT_EQ(Lines.size(), Case.Lines.size());
    const TShownTabs& Line = Lines[Case.Line];
    EXPECT_EQ(Line.RightToLeft, Case.RightToLeft);
    std::vector<int> Stops;
    std::u16string Text = Line.Text;
    size_t Removed = 0;
    for (const auto& [First, Spaces, Stop] : Line.Tabs) {
      Stops.push_back(Stop);
      ASSERT_GE(Spaces, 1);
      ASSERT_LE(static_cast<size_t>(First) - Removed + static_cast<size_t>(Spaces), Text.size());
      const std::u16string Gap = Text.substr(static_cast<size_t>(First) - Removed, static_cast<size_t>(Spaces));
      EXPECT_EQ(Gap, std::u16string(static_cast<size_t>(Spaces), u' '));
      Text.erase(static_cast<size_t>(First) - Removed, static_cast<size_t>(Spaces));
      Removed += static_cast<size_t>(Spaces);
    }
    EXPECT_EQ(Stops, Case.Stops);
    EXPECT_EQ(Hex(Text), Hex(Case.Shown));
  }
}

// A Tab alone in a run of another style keeps its run: its gap is spaces of
// that style (which the style's font carries), between the runs around it.
TEST(BannerText, ATabInARunOfItsOwnStyleKeepsItsRun) {
  TTestProject P;
  P.Styles.front()->FontName = u"DejaVu Sans";
  P.Styles.front()->Size = 20;
  auto Wide = NewFontFormat(u"wide");
  Wide->FontName = u"DejaVu Sans";
  Wide->Size = 40;
  P.Snapshot.FontStyles.push_back(Wide.get());
  P.Styles.push_back(std::move(Wide));
  P.AddText(u"", nullptr)->FormattedText = WriteFormattedText(
      {TTextLine{{{u"default", u"Name"}, {u"wide", u"\t"}, {u"default", u"Qty"}}}});
  TCharCodes Codes;
  const TBannerText Shown(P.Snapshot, Codes);
  EXPECT_EQ(Shown.Messages(), std::vector<std::string>{});
  const std::u16string Xml = Shown.ItemXml(0);
  const std::vector<TTextLine> Lines = ParseFormattedText(Xml);
  ASSERT_EQ(Lines.size(), 1u);
  const std::vector<TTextRun>& Runs = Lines.front().Runs;
  ASSERT_EQ(Runs.size(), 3u) << Utf16ToUtf8(Xml);
  EXPECT_EQ(Utf16ToUtf8(Runs[0].Format + u"|" + Runs[1].Format + u"|" + Runs[2].Format), "default|wide|default");
  EXPECT_EQ(Runs[0].Text, u"Name");
  EXPECT_EQ(Runs[2].Text, u"Qty");
  const std::vector<TShownTabs> Tabs = ShownTabs(Xml);
  ASSERT_EQ(Tabs.size(), 1u);
  ASSERT_EQ(Tabs.front().Tabs.size(), 1u);
  const auto [First, Spaces, Stop] = Tabs.front().Tabs.front();
  EXPECT_EQ(First, 4);
  EXPECT_EQ(Stop, 80);
  // "Name" is 57 pixels, a space of 40 pixels about 13: two of them reach the stop.
  EXPECT_EQ(Spaces, 2);
  EXPECT_EQ(Runs[1].Text, std::u16string(static_cast<size_t>(Spaces), u' '));
  const std::vector<char16_t> Font = Shown.StyleCodes(u"wide");
  EXPECT_EQ(Font, std::vector<char16_t>{u' '});
}

// A run naming its style in other capitals: the editor and the banner find
// the same style (full case folding, exact spelling first), the template
// receives the style's own name, and its font holds the run's letters.
TEST(BannerText, ARunFindsItsStyleAsTheEditorDoesAndNamesItExactly) {
  struct TCase {
    std::u16string Style, Run;
    bool Same;
  };
  const TCase Cases[] = {
      {u"\u03C4\u03AD\u03BB\u03BF\u03C2", u"\u03A4\u0388\u039B\u039F\u03A3", true},  // final sigma
      {u"\u017Ftyle", u"STYLE", true},
      {u"Stra\u00DFe", u"STRASSE", true},
      {u"\u0130stanbul", u"istanbul", false},  // no Turkish rules
      {u"\u0130stanbul", u"i\u0307stanbul", true},
      {u"caf\u00E9", u"CAFE\u0301", true},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Utf16ToUtf8(Case.Run));
    TBannerProject Editor;
    Editor.FontStyles.front()->FontName = u"Liberation Sans";
    Editor.FontStyles.push_back(NewFontFormat(Case.Style));
    Editor.FontStyles.back()->FontName = u"DejaVu Serif";
    TTestProject P;
    P.Snapshot.FontStyles.clear();
    for (const auto& Style : Editor.FontStyles) P.Snapshot.FontStyles.push_back(Style.get());
    P.AddText(u"", nullptr)->FormattedText = u"<Txt.StrFormatedText><Txt.StrLine><StrText format=\"" + Case.Run +
                                             u"\">Hello world</StrText></Txt.StrLine></Txt.StrFormatedText>";
    const int Number = Editor.FontFormatIndex(Case.Run);
    EXPECT_EQ(Number, Case.Same ? 1 : 0);
    TCharCodes Codes;
    const TBannerText Shown(P.Snapshot, Codes);
    const auto Lines = ParseFormattedText(Shown.ItemXml(0));
    ASSERT_EQ(Lines.size(), 1u);
    ASSERT_EQ(Lines.front().Runs.size(), 1u);
    const std::u16string& Named = Lines.front().Runs.front().Format;
    EXPECT_EQ(Utf16ToUtf8(Named), Utf16ToUtf8(Editor.FontStyles[static_cast<size_t>(Number)]->Name));
    const std::vector<char16_t> Font = Shown.StyleCodes(Named);
    EXPECT_EQ(std::set<char16_t>(Font.begin(), Font.end()), std::set<char16_t>({u'H', u'e', u'l', u'o', u' ', u'w', u'r', u'd'}));
  }
}

// "&#0;" in a run: the banner leaves the NUL out and says so, and keeps the
// rest of the run; the text as typed keeps it.
TEST(BannerText, ANulInARunIsLeftOutWithANoteAndTheRestKept) {
  TTestProject P;
  P.Styles.front()->FontName = u"DejaVu Sans";
  P.AddText(u"", nullptr)->FormattedText = u"<Txt.StrFormatedText><Txt.StrLine><StrText format=\"default\">"
                                           u"ab&#0;cd</StrText></Txt.StrLine></Txt.StrFormatedText>";
  const std::vector<TTextLine> Typed = ParseFormattedText(P.Items.front()->FormattedText);
  ASSERT_EQ(Typed.size(), 1u);
  ASSERT_EQ(Typed.front().Runs.size(), 1u);
  EXPECT_EQ(Typed.front().Runs.front().Text, std::u16string(u"ab\0cd", 5));
  EXPECT_EQ(ParseFormattedText(WriteFormattedText(Typed)), Typed);
  TCharCodes Codes;
  const TBannerText Shown(P.Snapshot, Codes);
  EXPECT_EQ(Shown.Messages(), std::vector<std::string>{"Text item 1: U+0000 is a control character; it is left out."});
  const auto Lines = ParseFormattedText(Shown.ItemXml(0));
  ASSERT_EQ(Lines.size(), 1u);
  ASSERT_EQ(Lines.front().Runs.size(), 1u);
  EXPECT_EQ(Lines.front().Runs.front().Text, u"abcd");
  const std::vector<char16_t> Font = Shown.StyleCodes(u"default");
  EXPECT_EQ(std::u16string(Font.begin(), Font.end()), u"abcd");
}

// A line longer than the player's depths can place is no text a banner can
// show: the item is left out with a note, before any of it is shaped, and
// the other items are kept.
TEST(BannerText, ALineLongerThanABannerCanShowLeavesItsItemOutWithANote) {
  TTestProject P;
  P.Styles.front()->FontName = u"DejaVu Sans";
  const std::u16string Long(1048576, u'a');
  P.AddText(u"", nullptr)->FormattedText = u"<Txt.StrFormatedText><Txt.StrLine><StrText format=\"default\">" + Long +
                                           u"</StrText></Txt.StrLine></Txt.StrFormatedText>";
  P.AddText(u"", nullptr)->FormattedText = u"<Txt.StrFormatedText><Txt.StrLine><StrText format=\"default\">"
                                           u"kept</StrText></Txt.StrLine></Txt.StrFormatedText>";
  TCharCodes Codes;
  const TBannerText Shown(P.Snapshot, Codes);
  EXPECT_EQ(Shown.Messages(), std::vector<std::string>{"Text item 1 is left out: a line of 1048576 characters is longer "
                                                       "than a banner can show (1048575 at most)."});
  EXPECT_TRUE(Shown.LeftOut(0));
  EXPECT_FALSE(Shown.LeftOut(1));
  const std::vector<char16_t> Font = Shown.StyleCodes(u"default");
  EXPECT_EQ(std::u16string(Font.begin(), Font.end()), u"kept");
}

// A line of exactly as many characters as a banner can show is kept, with
// no note.
TEST(BannerText, ALineAsLongAsABannerCanShowIsKept) {
  TTestProject P;
  P.Styles.front()->FontName = u"DejaVu Sans";
  P.AddText(u"", nullptr)->FormattedText = u"<Txt.StrFormatedText><Txt.StrLine><StrText format=\"default\">" +
                                           std::u16string(1048575, u'a') +
                                           u"</StrText></Txt.StrLine></Txt.StrFormatedText>";
  TCharCodes Codes;
  const TBannerText Shown(P.Snapshot, Codes);
  EXPECT_EQ(Shown.Messages(), std::vector<std::string>{});
  EXPECT_FALSE(Shown.LeftOut(0));
  const std::vector<char16_t> Font = Shown.StyleCodes(u"default");
  EXPECT_EQ(std::u16string(Font.begin(), Font.end()), u"a");
}

// An item left out for a line too long is not in the banner at all: the
// movie is byte for byte the one composed without the item.
TEST(BannerText, AnItemLeftOutForALongLineLeavesTheMovieAsWithoutIt) {
  TProgramFolder Folder;
  auto Text = FixtureText(Folder);
  TTestProject P;
  P.Styles.front()->FontName = u"DejaVu Sans";
  P.AddText(u"kept", Text.get());
  // Entering with the kept item, so that no frames wait for it.
  P.AddText(u"", Text.get())->FormattedText = u"<Txt.StrFormatedText><Txt.StrLine><StrText format=\"default\">" +
                                              std::u16string(1048576, u'b') +
                                              u"</StrText></Txt.StrLine></Txt.StrFormatedText>";
  TTempFolder Temp;
  const std::string With = Temp.Path("with.swf"), Without = Temp.Path("without.swf");
  EXPECT_EQ(ComposeMovie(P.Snapshot, Utf8ToUtf16(With), ""),
            std::vector<std::string>{"Text item 2 is left out: a line of 1048576 characters is longer than a banner "
                                     "can show (1048575 at most)."});
  P.Snapshot.Items.pop_back();
  EXPECT_EQ(ComposeMovie(P.Snapshot, Utf8ToUtf16(Without), ""), std::vector<std::string>{});
  const std::string WithBytes = ReadFileBytes(With), WithoutBytes = ReadFileBytes(Without);
  ASSERT_GT(WithoutBytes.size(), 100u);
  EXPECT_EQ(WithBytes.size(), WithoutBytes.size());
  EXPECT_TRUE(WithBytes == WithoutBytes);
}

// The runs of the first line of the formatted text inside a ParamsValue.
std::vector<TTextRun> FirstLineRuns(const std::u16string& ParamsValue) {
  const size_t From = ParamsValue.find(u"<Txt.StrFormatedText>");
  const size_t To = ParamsValue.find(u"</Txt.StrFormatedText>");
  if (From == std::u16string::npos || To == std::u16string::npos) return {};
  const auto Lines = ParseFormattedText(ParamsValue.substr(From, To + 22 - From));
  return Lines.empty() ? std::vector<TTextRun>{} : Lines.front().Runs;
}

// Runs naming a style the list no longer has (deleted, or a hand-edited
// file) are drawn as the editor shows them, in the first style; a name in
// other capitals is its style. Either way the font the template draws the
// run with holds every character of it: nothing vanishes.
TEST(BannerText, RunsOfAStyleThatIsGoneAreDrawnInTheFirstStyle) {
  TProgramFolder Folder;
  auto Text = FixtureText(Folder);
  TTestProject P;
  P.Styles.front()->FontName = u"Liberation Sans";
  auto Title = NewFontFormat(u"Title");
  Title->FontName = u"DejaVu Serif";
  P.Snapshot.FontStyles.push_back(Title.get());
  P.Styles.push_back(std::move(Title));
  struct TCase {
    const char* Name;
    std::u16string Runs;
  };
  // Each row's letters are its own, so that no other run puts them into
  // the font it needs.
  const TCase Cases[] = {
      {"an unknown name alone", u"<StrText format=\"gone\">second</StrText>"},
      {"after a known run", u"<StrText format=\"default\">ab</StrText><StrText format=\"gone\">vwx</StrText>"},
      {"a script the first style's face lacks", u"<StrText format=\"gone\">\u0643\u062A\u0627\u0628</StrText>"},
      {"a name in other capitals", u"<StrText format=\"tITLE\">hjk</StrText>"},
  };
  for (const TCase& Case : Cases) {
    P.AddText(u"", Text.get())->FormattedText =
        u"<Txt.StrFormatedText><Txt.StrLine>" + Case.Runs + u"</Txt.StrLine></Txt.StrFormatedText>";
  }
  TTempFolder Temp;
  const std::string Out = Temp.Path("gone.swf");
  EXPECT_EQ(ComposeMovie(P.Snapshot, Utf8ToUtf16(Out), ""), std::vector<std::string>{});
  const auto Values = ParamsValues(CheckSWFFile(Out));
  ASSERT_EQ(Values.size(), std::size(Cases));
  const std::vector<std::string> Dump = RunSWFScript("swf_text_dump.mjs", Out);
  for (size_t I = 0; I < std::size(Cases); ++I) {
    SCOPED_TRACE(Cases[I].Name);
    const std::vector<TTextRun> Runs = FirstLineRuns(Values[I]);
    ASSERT_FALSE(Runs.empty());
    for (const TTextRun& Run : Runs) {
      const bool Titled = SameTextNoCase(Run.Format, u"Title");
      const auto Glyphs = FontGlyphs(Dump, Titled ? "DejaVu Serif" : "Liberation Sans");
      for (char16_t C : Run.Text) {
        auto It = Glyphs.find(C);
        if (It == Glyphs.end()) {
          ADD_FAILURE() << "no glyph for " << std::hex << static_cast<unsigned>(C);
          continue;
        }
        EXPECT_GT(It->second.Edges, 0) << "an empty glyph for " << std::hex << static_cast<unsigned>(C);
      }
    }
  }
}

// The width of a new item's text is the width the banner draws: the
// conjunct n-virama-d is narrower than its two letters apart.
TEST(BannerText, TextWidthMeasuresShapedClusters) {
  TBannerProject P;
  P.FontStyles.front()->FontName = u"FreeSans";
  P.FontStyles.front()->Size = 100;
  const int32_t Conjunct = P.TextWidth(u"\u0928\u094D\u0926");
  const int32_t Apart = P.TextWidth(u"\u0928") + P.TextWidth(u"\u0926");
  EXPECT_GT(Conjunct, 0);
  EXPECT_LT(Conjunct, Apart - 10);
}

// Players clip a text field to its font's ascent and descent: the kasra
// under a final meem reaches below the face's descent, so the font grows.
TEST(BannerText, AFontGrowsToHoldTheMarksItsClustersCarry) {
  TTestProject P;
  P.Styles.front()->FontName = u"DejaVu Sans";
  P.AddText(u"\u0628\u0650\u0633\u0652\u0645\u0650", nullptr);
  TFlashFont Font(nullptr, false, "DejaVu Sans", false, false, 32);
  const TBannerText Shown(P.Snapshot, Font.CharCodes());
  for (char16_t Code : Shown.StyleCodes(u"default")) Font.AddCode(Code);
  Font.LoadGlyphs();
  const TFontMetrics Face = TFontReader(FindFontFace("DejaVu Sans", false, false)).Metrics();
  EXPECT_GT(Font.Descent, Face.Descent + 100);
  EXPECT_EQ(Font.Ascent, Face.Ascent);
  EXPECT_EQ(Font.Leading, Font.Ascent + Font.Descent - 1024);
}

}  // namespace
}  // namespace lumivox
