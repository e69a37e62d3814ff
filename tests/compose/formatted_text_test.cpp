#include "compose/formatted_text.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace lumivox
