// The text of a banner as the templates receive it and the fonts carry it.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <map>
#include <sstream>

#include "compose/compose_movie.h"
#include "compose/font_format.h"
#include "compose/formatted_text.h"
#include "compose/params_define.h"
#include "compose_test_util.h"
#include "fixtures/fixture_templates.h"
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
      // Seen initial, lam-alef ligature final, meem isolated, right to left.
      {"Arabic", u"سلام", u"\uFEE1\uFEFC\uFEB3"},
      {"Latin with Hebrew", u"abc שלום def", u"abc םולש def"},
      // A number after Hebrew goes with it, also in a left-to-right line.
      {"Latin with Hebrew and digits", u"abc שלום 123", u"abc 123 םולש"},
      {"Hebrew with Latin and digits", u"שלום abc 123", u"abc 123 םולש"},
      // Ain initial, alef final, meem isolated; the number keeps its order.
      {"digits inside Arabic", u"عام 2024", u"2024 \uFEE1\uFE8E\uFECB"},
      {"emoji", u"a\U0001F600b", u"a\uE000b"},
      {"combining marks", u"e\u0301 a\u0308 q q\u0303", u"\u00E9 \u00E4 q \uE001"},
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
  EXPECT_GT(Glyphs.at(0xE001).Moves, Glyphs.at(u'q').Moves);
}

}  // namespace
}  // namespace lumivox
