/*
 * Tests the text helpers, each against literal inputs. XML escaping and the removal of characters
 * XML cannot hold, whether written literally or as character references. Colours written as and
 * read from "0x" hex text. Fixed-width wide buffers and name fields.
 */
#include "compose/text_helpers.h"

#include <gtest/gtest.h>

#include "swf/codepage.h"
#include "swf/errors.h"

namespace lumivox {
namespace {

TEST(EscapeXmlText, ReplacesTheFiveMarkupCharactersOnly) {
  // The emoji is a surrogate pair in UTF-16; it passes through unchanged, like the é.
  EXPECT_EQ(EscapeXmlText(u"a<b & \"c\" 'd' >\u00e9\U0001F600"),
            u"a&lt;b &amp; &quot;c&quot; &apos;d&apos; &gt;\u00e9\U0001F600");
  EXPECT_EQ(EscapeXmlText(u""), u"");
  EXPECT_EQ(EscapeXmlText(std::string_view("x<y&z")), "x&lt;y&amp;z");
}

TEST(WithoutForbiddenXmlCharacters, DropsWhatXmlCannotHoldAndKeepsTheRest) {
  struct Case {
    std::u16string In, Out;
  };
  // Decimal and hexadecimal references of either case, with leading zeros, are removed like the
  // raw control characters they name.
  for (const Case& C : {Case{u"a\u0001b", u"ab"}, Case{u"a&#1;b&#x1F;c&#X1f;d&#0000008;e", u"abcde"},
                        Case{u"\ufffe1\uffff2", u"12"}, Case{u"tab\tlf\ncr\r", u"tab\tlf\ncr\r"},
                        Case{u"&#9;&#10;&#13;&#65;&#x20AC;", u"&#9;&#10;&#13;&#65;&#x20AC;"},
                        Case{u"&amp;#1; &#1 &#; &#x; &#1x;", u"&amp;#1; &#1 &#; &#x; &#1x;"},
                        Case{u"<a x=\"\u0002\">\u00e9\U0001F600</a>", u"<a x=\"\">\u00e9\U0001F600</a>"}}) {
    EXPECT_EQ(WithoutForbiddenXmlCharacters(C.In), C.Out) << Utf16ToUtf8(C.In);
  }
}

TEST(ColorText, WritesRedGreenBlueInUpperCase) {
  EXPECT_EQ(ColorToHex(MakeColor(255, 102, 0)), u"0xFF6600");
  EXPECT_EQ(ColorToHex(MakeColor(0, 0, 255)), u"0x0000FF");
  // 0x00ABCDEF gives 0xEFCDAB, so the low byte of a TColor is red and the third byte blue.
  EXPECT_EQ(ColorToHex(0x00ABCDEF), u"0xEFCDAB");
}

TEST(ColorText, ReadsCharactersThreeToEight) {
  struct Case {
    std::u16string_view Text;
    TColor Expected;
  };
  // The first two characters are skipped whatever they are, lowercase hex is accepted, and
  // characters after the eighth, like "99", are ignored.
  for (const Case& C : {Case{u"0x0000FF", MakeColor(0, 0, 255)}, Case{u"##ff6600", MakeColor(255, 102, 0)},
                        Case{u"0xAbCdEf99", MakeColor(0xAB, 0xCD, 0xEF)}}) {
    EXPECT_EQ(HexToColor(C.Text), C.Expected) << std::string(C.Text.begin(), C.Text.end());
  }
  EXPECT_EQ(HexToColor(std::string_view("0x123456")), MakeColor(0x12, 0x34, 0x56));
}

TEST(ColorText, ShortOrNonHexTextIsAConversionError) {
  // Fewer than eight characters, or a non-hex character among the third to eighth, throws
  // EConvertError.
  for (std::u16string_view Text : {u"", u"0x", u"0xFF00", u"0xFF00F", u"0xGG0000", u"0x00 000", u"0x0000-1"}) {
    try {
      HexToColor(Text);
      ADD_FAILURE() << "accepted " << std::string(Text.begin(), Text.end());
    } catch (const EConvertError& Error) {
      EXPECT_NE(std::string(Error.what()).find("is not a valid integer value"), std::string::npos);
    }
  }
  EXPECT_THROW(HexToColor(std::string_view("0x12")), EConvertError);
}

TEST(WideFields, CopyStopsAtZeroOrWidth) {
  EXPECT_EQ(CopyToWideBuffer(u"abcdef", 4), u"abcd");
  EXPECT_EQ(CopyToWideBuffer(std::u16string_view(u"ab\0cd", 5), 4), u"ab");
  EXPECT_EQ(CopyToWideBuffer(u"ab", 254), u"ab");
  EXPECT_EQ(WideBufferToString(std::u16string_view(u"xy\0z", 4)), u"xy");
  // A 300-character name is cut to NameFieldChars.
  EXPECT_EQ(FitName(std::u16string(300, u'n')).size(), NameFieldChars);
}

}  // namespace
}  // namespace lumivox
