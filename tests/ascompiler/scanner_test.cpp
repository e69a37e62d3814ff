/*
 * Tests the scanner. A table gives sources and the token text Tokens prints for them, and the
 * other tests cover how escapes are encoded in the user code page, UTF-8 checks of string
 * literals, the errors for NUL bytes and unterminated comments, how long listing text can be, and
 * the reported positions. In the token text, names are "id:", numbers "num:", strings "str:",
 * compound assignments "op:N", keywords are in capitals and other characters stand for themselves.
 * TCodePageScope is held around a block to pick the code page its escapes are encoded in.
 */
#include <gtest/gtest.h>

#include "as_test_util.h"
#include "ascompiler/compile_errors.h"
#include "ascompiler/scanner.h"
#include "swf/codepage.h"

namespace lumivox::astest {
namespace {

// Source is scanned, and Tokens is the exact space-separated text expected from it.
struct TTokenCase {
  const char* Source;
  const char* Tokens;
};

// A failing case is named by its source, not by the bytes of the struct.
void PrintTo(const TTokenCase& Case, std::ostream* Out) { *Out << '"' << Case.Source << '"'; }

// Each table row becomes its own test case.
class ScannerTokens : public testing::TestWithParam<TTokenCase> {};

TEST_P(ScannerTokens, SplitsAsExpected) {
  EXPECT_EQ(Tokens(GetParam().Source), GetParam().Tokens) << "source: " << GetParam().Source;
}

// The rows are grouped by the rule they exercise, and the comments between groups name that rule.
const TTokenCase TokenCases[] = {
    {"x = 10;", "id:x = num:10 ;"},
    // Operators: longest match.
    {"a != b <> c", "id:a NE id:b NE id:c"},
    {"not a ! b", "NOT id:a NOT id:b"},
    {"=== !== == != = <= >= < >", "STRICTEQ STRICTNE EQ NE = LE GE < >"},
    {"<< >> >>> <<= >>= >>>=", "SHL SHR USHR op:10 op:11 op:12"},
    {"+= -= *= /= %= &= ^= |=", "op:2 op:3 op:4 op:5 op:6 op:7 op:8 op:9"},
    {"&& || & | ^ and or", "AND OR BITAND BITOR BITXOR AND OR"},
    {"a+++b", "id:a INC + id:b"},
    {"a---b", "id:a DEC - id:b"},
    {"add eq ne lt le gt ge instanceof", "SADD SEQ SNE SLT SLE SGT SGE INSTANCEOF"},
    {"~ ? : , . ( ) [ ] { } * / %", "~ ? : , . ( ) [ ] { } * / %"},
    // Keywords are whole words and case-sensitive.
    {"for format fortune break breaks", "FOR id:format id:fortune BREAK id:breaks"},
    {"ifFrameLoaded iframeloaded tellTarget onClipEvent instanceOf",
     "IFFRAMELOADED id:iframeloaded TELLTARGET ONCLIPEVENT INSTANCEOF"},
    // "$" is a letter of names, also first.
    {"$version a$b _$1 $", "id:$version id:a$b id:_$1 id:$"},
    // After "." every word is a member name, also across white space and comments.
    {"p.add q.and r . /* c */ or s.new add", "id:p . id:add id:q . id:and id:r . id:or id:s . id:new SADD"},
    {"null undefined true false var", "NULL UNDEFINED TRUE FALSE VAR"},
    // "function get " and "function set " are single tokens only with white space after get/set.
    {"function get width()", "FUNCTION_GET id:width ( )"},
    {"function  set\nwidth(v)", "FUNCTION_SET id:width ( id:v )"},
    {"function get()", "FUNCTION id:get ( )"},
    {"function getter()", "FUNCTION id:getter ( )"},
    {"functionget x", "id:functionget id:x"},
    // eval is a keyword only before "(".
    {"eval (x)", "EVAL ( id:x )"},
    {"eval\n\t(x)", "EVAL ( id:x )"},
    {"eval = 1;", "id:eval = num:1 ;"},
    {"evaluate(x)", "id:evaluate ( id:x )"},
    // Numbers.
    {"0x1F;", "num:31 ;"},
    {"0XfF;", "num:255 ;"},
    {"0xFFFFFFFF;", "num:4294967295 ;"},
    {"0x20000000000000;", "num:9007199254740992 ;"},
    {"0x20000000000001;", "BADNUMBER ;"},
    {"0x1Fg", "num:31 id:g"},
    {"010 ", "num:10"},
    {"010", "num:8"},
    {"0777x", "num:511 id:x"},
    {"09", "BADNUMBER"},
    {"0;", "num:0 ;"},
    {"0", "num:0"},
    {".5;", "num:0.5 ;"},
    {"1e3;", "num:1000 ;"},
    {"2.5E-1;", "num:0.25 ;"},
    {"1e;", "1 id:e ;"},
    {"1.x", "num:1 . id:x"},
    {"1abc", "1 id:abc"},
    {"12abc", "num:12 id:abc"},
    {"5", "5"},
    {"10", "num:10"},
    // Past a double's range: Infinity, or 0 when too small.
    {"1e999;", "num:inf ;"},
    {"1e309 1.5e308 0.0001e-330 1000e-326 0.00001e-320;", "num:inf num:1.5e+308 num:0 num:1e-323 num:0 ;"},
    // Strings.
    {R"("a\tb")", "str:a\tb"},
    {R"('it\'s')", "str:it's"},
    {R"("\b\n\v\f\r\q\\\"\0")", "str:\b\n\v\f\rq\\\"0"},
    {"\"line\nfeed\"", "str:line\nfeed"},
    {R"("\x41\u0042\x4")", "str:ABx4"},
    {R"("unterminated)", "\" id:unterminated"},
    {"\"bad\\\nescape\"", "\" id:bad \\ id:escape \""},
    // Comments and listings.
    {"a // comment\nb", "id:a id:b"},
    {"a // comment on the last line", "id:a"},
    {"a /* x\n* y **/ b", "id:a id:b"},
    {"//# listing line\nx", "listing://# listing line id:x"},
    {"//# last line", "listing://# last line"},
    // Include directives only at line start; otherwise plain characters.
    {"x; #include \"f.as\"", "id:x ; # id:include str:f.as"},
    {"#include\"f.as\"\n", "# id:include str:f.as"},
    {"#include \"f.as\" x\n", "# id:include str:f.as id:x"},
    // Other bytes are character tokens; a byte-order mark at the start is skipped.
    {"\xEF\xBB\xBFx @", "id:x @"},
    {"\xC8", "#200"},
};

// The PrintTo overload above makes a failing case print its source instead of raw struct bytes.
INSTANTIATE_TEST_SUITE_P(Table, ScannerTokens, testing::ValuesIn(TokenCases));

TEST(Scanner, EscapesAreEncodedInTheUserCodePage) {
  {
    TCodePageScope Utf8(TCodePage::Utf8);
    EXPECT_EQ(Tokens(R"("\u00e9\xE9")"), "str:\xC3\xA9\xC3\xA9");
  }
  // Windows-1252 encodes U+00E9 as E9 and U+20AC as the single byte 80.
  TCodePageScope Latin(TCodePage::Windows1252);
  EXPECT_EQ(Tokens(R"("\u00e9\u20AC")"), "str:\xE9\x80");
}

TEST(Scanner, EscapedSurrogatePairIsOneCharacter) {
  TCodePageScope Utf8(TCodePage::Utf8);
  // The escaped high and low surrogates combine into U+1D11E, written as one four-byte sequence,
  // not as two encoded surrogates.
  EXPECT_EQ(Tokens(R"("\uD834\uDD1E")"), "str:\xF0\x9D\x84\x9E");
}

// Literal goes into the source unchanged, so backslash escapes in it are scanned as escapes. Valid
// tells whether a UTF-8 movie accepts it.
struct TUtf8Case {
  const char* Literal;  // between the quotes
  bool Valid;
};

// PrintToString escapes non-ASCII bytes, so a failing case's name stays readable.
void PrintTo(const TUtf8Case& Case, std::ostream* Out) { *Out << testing::PrintToString(std::string(Case.Literal)); }

class StringLiteralUtf8 : public testing::TestWithParam<TUtf8Case> {};

// SWF 6 and later movies read every string as UTF-8.
TEST_P(StringLiteralUtf8, IsCheckedForSwf6AndLater) {
  TCodePageScope Utf8(TCodePage::Utf8);
  const std::string Source = "x = 1;\n  y = \"" + std::string(GetParam().Literal) + "\";";
  TCompileContext Context;
  EXPECT_EQ(ErrorOf(Source, &Context),
            GetParam().Valid ? "(accepted)" : "String literal is not valid UTF-8 in line: 2 pos: 7");
  // For version 5 the same bytes are accepted, whatever they are. ErrorOf gives "(accepted)" when
  // nothing is thrown.
  Context.SwfVersion = 5;
  EXPECT_EQ(ErrorOf(Source, &Context), "(accepted)");
}

const TUtf8Case Utf8Cases[] = {
    {"plain", true},
    {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9D\x84\x9E", true},
    {"\\u00e9\\uD834\\uDD1E", true},
    {"caf\xE9", false},          // a Windows-1252 byte
    {"\x80", false},             // a stray continuation byte
    {"\xC0\x80", false},        // overlong
    {"\xE0\x9F\xBF", false},    // overlong
    {"\xED\xA0\x80", false},    // a surrogate
    {"\\uD800", false},          // a lone surrogate escape
    {"\xF4\x90\x80\x80", false},  // above U+10FFFF
    {"\xE2\x82", false},         // cut short
    {"\xF5\x80\x80\x80", false},
};

INSTANTIATE_TEST_SUITE_P(Table, StringLiteralUtf8, testing::ValuesIn(Utf8Cases));

TEST(Scanner, NulByteIsAnInvalidCharacter) {
  TStringTable Strings;
  TScanner Scanner(Strings, nullptr);
  try {
    // The explicit length of 12 keeps the NUL and everything after it. A string_view made from the
    // literal alone would stop at the NUL.
    Scanner.Start(std::string_view("x = 1;\n  \0y;", 12));
    FAIL() << "no error";
  } catch (const EActionCompileError& Error) {
    EXPECT_STREQ(Error.what(), "Invalid character (code 0) in line: 2 pos: 4");
  }
}

TEST(Scanner, UnterminatedCommentIsAnErrorAtItsStart) {
  EXPECT_EQ(ErrorOf("a = 1;\n  /* never closed\n b = 2;"), "Unterminated comment in line: 2 pos: 3");
  EXPECT_EQ(ErrorOf("a = 1; /*/"), "Unterminated comment in line: 1 pos: 8");
}

TEST(Scanner, ListingTextIsCutAt255Characters) {
  std::string Long = "//#" + std::string(300, 'a');
  // The 255 characters count the leading "//#".
  EXPECT_EQ(Tokens(Long + "\nx"), "listing:" + Long.substr(0, 255) + " id:x");
}

TEST(Scanner, PositionCountsLinesAndCharacters) {
  TStringTable Strings;
  TScanner Scanner(Strings, nullptr);
  // Position gives the column of the token just read: "a" at 1:1, "bc" ending at 2:3 after the
  // tab, and "d" at 3:7 after a comment that spans lines. Next returns 0 at the end of the input.
  Scanner.Start("a\n\tbc /* x\n y */ d");
  TSemValue Value{};
  Scanner.Next(Value);
  EXPECT_EQ(Scanner.Position().Line, 1);
  EXPECT_EQ(Scanner.Position().Column, 1);
  Scanner.Next(Value);
  EXPECT_EQ(Scanner.Position().Line, 2);
  EXPECT_EQ(Scanner.Position().Column, 3);
  Scanner.Next(Value);
  EXPECT_EQ(Scanner.Position().Line, 3);
  EXPECT_EQ(Scanner.Position().Column, 7);
  EXPECT_EQ(Scanner.Next(Value), 0);
}

}  // namespace
}  // namespace lumivox::astest
