#include "compose/formatted_text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "swf/codepage.h"

namespace lumivox {
namespace {

TEST(FormattedText, RoundTripKeepsTheText) {
  const std::u16string_view Cases[] = {
      u"<Txt.StrFormatedText><Txt.StrLine><StrText format=\"default\">Hello</StrText></Txt.StrLine>"
      u"</Txt.StrFormatedText>",
      u"<Txt.StrFormatedText><Txt.StrLine><StrText format=\"default\">a &lt; b</StrText></Txt.StrLine>"
      u"<Txt.StrLine></Txt.StrLine><Txt.StrLine><StrText format=\"default\">x</StrText>"
      u"<StrText format=\"big\">y</StrText></Txt.StrLine></Txt.StrFormatedText>",
      u"<Txt.StrFormatedText><Txt.StrLine><StrText format=\"a&amp;b\">&quot;q&quot; &apos;s&apos; &amp; &gt;"
      u"</StrText><StrText format=\"default\"> </StrText><StrText format=\"x&lt;y\">\u00e9\u4e2d\U0001F600"
      u"</StrText></Txt.StrLine></Txt.StrFormatedText>",
      u"<Txt.StrFormatedText></Txt.StrFormatedText>",
  };
  for (std::u16string_view Xml : Cases) {
    EXPECT_EQ(WriteFormattedText(ParseFormattedText(Xml)), Xml) << Utf16ToUtf8(std::u16string(Xml));
  }
}

TEST(FormattedText, KeepsSurrogatePairsAndMarkupCharactersInRuns) {
  std::vector<TTextLine> Lines{{{{u"s<1>", u"\U0001F600 <&> \"'"}, {u"c\tr\n", u"a\rb\n\tc"}}}};
  std::vector<TTextLine> Back = ParseFormattedText(WriteFormattedText(Lines));
  EXPECT_EQ(Back, Lines);
  EXPECT_EQ(Back.at(0).Runs.at(0).Text.size(), 9u);  // the astral character is two code units
}

TEST(FormattedText, ReadsByPositionAndSkipsEmptyRuns) {
  auto Lines = ParseFormattedText(
      u"<txt.strformatedtext>\n <L><R format='b'>one</R><R format='c'></R><R format='d'><i>t</i>wo</R></L>\n"
      u" <L/></txt.strformatedtext>");
  ASSERT_EQ(Lines.size(), 2u);
  EXPECT_EQ(Lines[0].Runs, (std::vector<TTextRun>{{u"b", u"one"}, {u"d", u"two"}}));
  EXPECT_TRUE(Lines[1].Runs.empty());
}

TEST(FormattedText, OtherDocumentsGiveNoLines) {
  for (std::u16string_view Xml : {u"", u"<Other><Txt.StrLine/></Other>", u"<Txt.StrFormatedText><a>", u"plain"}) {
    EXPECT_TRUE(ParseFormattedText(Xml).empty()) << Utf16ToUtf8(std::u16string(Xml));
  }
}

TEST(FormattedText, PlainLinesMakeOneDefaultRunPerNonEmptyLine) {
  EXPECT_EQ(PlainLinesToFormattedText({u"1 < 2", u""}),
            u"<Txt.StrFormatedText><Txt.StrLine><StrText format=\"default\">1 &lt; 2</StrText></Txt.StrLine>"
            u"<Txt.StrLine></Txt.StrLine></Txt.StrFormatedText>");
  EXPECT_EQ(FormattedTextPlainLines(PlainLinesToFormattedText({u"ab", u"", u"c&d"})),
            (std::vector<std::u16string>{u"ab", u"", u"c&d"}));
}

TEST(FormattedText, PrefixFormatNamesPrefixesEveryRunWithText) {
  std::u16string Xml = u"<Txt.StrFormatedText><Txt.StrLine><StrText format=\"default\">a&amp;b</StrText>"
                       u"<StrText format=\"x\"></StrText><StrText format=\"Big\">c</StrText></Txt.StrLine>"
                       u"</Txt.StrFormatedText>";
  auto Lines = ParseFormattedText(PrefixFormatNames(Xml, u"f_"));
  ASSERT_EQ(Lines.size(), 1u);
  EXPECT_EQ(Lines[0].Runs, (std::vector<TTextRun>{{u"f_default", u"a&b"}, {u"f_Big", u"c"}}));
  EXPECT_NE(PrefixFormatNames(Xml, u"f_").find(u"format=\"x\""), std::u16string::npos);  // empty run untouched
  EXPECT_EQ(PrefixFormatNames(u"<Other a=\"1\"/>", u"f_"), u"<Other a=\"1\"/>");
  EXPECT_EQ(PrefixFormatNames(u"<broken", u"f_"), u"");
}

TEST(FormattedText, CollectsTheTextOfOneStyleWithoutCase) {
  std::u16string Chars;
  std::u16string Xml = u"<Txt.StrFormatedText><Txt.StrLine><StrText format=\"Big\">ab</StrText>"
                       u"<StrText format=\"default\">cd</StrText></Txt.StrLine><Txt.StrLine>"
                       u"<StrText format=\"big\">ab</StrText></Txt.StrLine></Txt.StrFormatedText>";
  AppendFormatText(Xml, u"BIG", Chars);
  EXPECT_EQ(Chars, u"abab");
}

TEST(FormattedText, RenamingRunsKeepsOtherDocumentsAsTheyAre) {
  std::u16string Xml = u"<Txt.StrFormatedText><Txt.StrLine><StrText format=\"old\">a</StrText>"
                       u"<StrText format=\"keep\">b</StrText></Txt.StrLine></Txt.StrFormatedText>";
  auto Renamed = RenameRunFormats(Xml, [](std::u16string_view F) {
    return F == u"old" ? std::u16string(u"new") : std::u16string(F);
  });
  EXPECT_EQ(ParseFormattedText(Renamed)[0].Runs, (std::vector<TTextRun>{{u"new", u"a"}, {u"keep", u"b"}}));
  EXPECT_EQ(RenameRunFormats(u"<x/>", [](std::u16string_view) { return std::u16string(u"z"); }), u"<x/>");
}

// Elements nested as deep as a project file of a few megabytes allows: every
// reader walks them without running out of stack.
TEST(FormattedText, DeeplyNestedElementsAreReadWithoutRecursion) {
  constexpr size_t Depth = 400000;
  std::u16string Nested;
  Nested.reserve(Depth * 7 + 200);
  for (size_t I = 0; I < Depth; ++I) Nested += u"<i>";
  Nested += u"deep";
  for (size_t I = 0; I < Depth; ++I) Nested += u"</i>";
  const std::u16string Xml = u"<Txt.StrFormatedText><Txt.StrLine><StrText format=\"Big\">a" + Nested +
                             u"b</StrText></Txt.StrLine></Txt.StrFormatedText>";

  const std::vector<TTextLine> Expected{{{{u"Big", u"adeepb"}}}};
  EXPECT_EQ(ParseFormattedText(Xml), Expected);
  EXPECT_EQ(FormattedTextPlainLines(Xml), std::vector<std::u16string>{u"adeepb"});
  std::u16string Chars;
  AppendFormatText(Xml, u"big", Chars);
  EXPECT_EQ(Chars, u"adeepb");
  EXPECT_EQ(ParseFormattedText(PrefixFormatNames(Xml, u"f_")), (std::vector<TTextLine>{{{{u"f_Big", u"adeepb"}}}}));
  EXPECT_EQ(ParseFormattedText(RenameRunFormats(Xml, [](std::u16string_view) { return std::u16string(u"n"); })),
            (std::vector<TTextLine>{{{{u"n", u"adeepb"}}}}));
  // Another document element is written back as it parsed, nesting and all.
  const std::u16string Other = u"<Other>" + Nested + u"</Other>";
  EXPECT_EQ(PrefixFormatNames(Other, u"f_").size(), Other.size());
}

std::u16string RunText(std::u16string_view Inner) {
  const auto Lines = ParseFormattedText(u"<Txt.StrFormatedText><Txt.StrLine><StrText format=\"a&#x26;b\">" +
                                        std::u16string(Inner) + u"</StrText></Txt.StrLine></Txt.StrFormatedText>");
  if (Lines.size() != 1 || Lines.front().Runs.size() != 1) return u"(no run)";
  EXPECT_EQ(Lines.front().Runs.front().Format, u"a&b");
  return Lines.front().Runs.front().Text;
}

// Character references in a run as the reader decodes them: numbers beyond
// Unicode and halves of surrogate pairs are replaced (never joined into
// another character), what names no character stays as typed, and CDATA is
// text as it stands.
TEST(FormattedText, CharacterReferencesInARun) {
  struct TCase {
    std::u16string_view Xml;
    std::u16string Text;
  };
  const TCase Cases[] = {
      {u"&#65;&#0065;", u"AA"},
      {u"&#x4a;&#x4A;&#x0004a;", u"JJJ"},
      {u"&#X4A;", u"&#X4A;"},  // XML spells a hexadecimal reference with a small x
      {u"&#x1F600;", u"\U0001F600"},
      {u"&#x10FFFF;", u"\U0010FFFF"},
      {u"&amp;&lt;&gt;&quot;&apos;", u"&<>\"'"},
      {u"&nbsp;&AMP;&#;&#x;&#12a;&#-1;", u"&nbsp;&AMP;&#;&#x;&#12a;&#-1;"},
      {u"&#x110000;&#1114112;&#99999999999999;", u"\uFFFD\uFFFD\uFFFD"},
      {u"&#xD83D;&#xDE00;&#55357;", u"\uFFFD\uFFFD\uFFFD"},
      {u"&#x000000000041;", u"A"},
      {u"a & b; c", u"a & b; c"},
      {u"&#x0000000000000041;", u"&#x0000000000000041;"},  // longer than any reference read
      {u"x<![CDATA[&amp;<b>]]>y", u"x&amp;<b>y"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Utf16ToUtf8(std::u16string(Case.Xml)));
    EXPECT_EQ(Utf16ToUtf8(RunText(Case.Xml)), Utf16ToUtf8(Case.Text));
  }
}

// An ampersand looks for its semicolon a few characters ahead only: a run of
// two million ampersands (4 MB) reads in linear time. The bound is generous:
// read in linear time this takes well under a second even under the
// sanitizers; a search to the end of the text from every ampersand (2e12
// steps) takes hours and trips it.
TEST(FormattedText, ManyAmpersandsReadInLinearTime) {
  const std::u16string Ampersands(2000000, u'&');
  auto Xml = std::make_shared<std::u16string>(u"<Txt.StrFormatedText><Txt.StrLine><StrText format=\"d\">" + Ampersands +
                                              u"</StrText></Txt.StrLine></Txt.StrFormatedText>");
  auto Read = std::make_shared<std::promise<std::vector<TTextLine>>>();
  std::future<std::vector<TTextLine>> Lines = Read->get_future();
  // Detached: a reader that never ends must not keep the test from failing.
  std::thread([Xml, Read] { Read->set_value(ParseFormattedText(*Xml)); }).detach();
  ASSERT_EQ(Lines.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "reading took over a minute";
  const std::vector<TTextLine> Got = Lines.get();
  ASSERT_EQ(Got.size(), 1u);
  ASSERT_EQ(Got.front().Runs.size(), 1u);
  EXPECT_TRUE(Got.front().Runs.front().Text == Ampersands);
}

// The one rule by which a run's style name finds its style.
TEST(FormattedText, StyleNamesMatchExactlyFirstThenByFullCaseFolding) {
  struct TCase {
    std::vector<std::u16string_view> Names;
    std::u16string_view Format;
    std::optional<size_t> Found;
  };
  const TCase Cases[] = {
      {{u"default", u"title", u"Title"}, u"Title", 2},  // the exact spelling first
      {{u"default", u"title", u"Title"}, u"TITLE", 1},  // else the first without regard to case
      {{u"default", u"\u03C4\u03AD\u03BB\u03BF\u03C2"}, u"\u03A4\u0388\u039B\u039F\u03A3", 1},
      {{u"default", u"\u017Ftyle"}, u"STYLE", 1},
      {{u"default", u"Stra\u00DFe"}, u"STRASSE", 1},
      {{u"default", u"\u0130stanbul"}, u"istanbul", std::nullopt},
      {{u"default", u"\u0130stanbul"}, u"I\u0307STANBUL", 1},
      {{u"default", u"caf\u00E9"}, u"CAFE\u0301", 1},
      {{u"default", u"Title"}, u"Titles", std::nullopt},
      {{}, u"default", std::nullopt},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Utf16ToUtf8(std::u16string(Case.Format)));
    EXPECT_EQ(MatchStyleName(Case.Names, Case.Format), Case.Found);
  }
  EXPECT_TRUE(SameStyleName(u"\u017F", u"S"));
  EXPECT_FALSE(SameStyleName(u"\u0130", u"i"));
}

}  // namespace
}  // namespace lumivox
