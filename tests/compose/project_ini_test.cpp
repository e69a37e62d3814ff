/*
 * Tests the project INI text format: how the reader picks keys out of the options section, how the
 * writer lays out lines, how file bytes become UTF-8 line by line, and how integers and floats are
 * parsed and floats formatted. Each test feeds literal text or values to one function and compares
 * the result with a fixed expectation.
 */
#include "compose/project_ini.h"

#include <gtest/gtest.h>

namespace lumivox {
namespace {

TEST(ProjectIni, ReadsTheOptionsSectionByTheFormatRules) {
  // Traced through the reader: KEY0 comes before any section and STR_B after a later header, so
  // neither is found. The Options header still matches with spaces around it and in another case.
  // The ';' line and the blank line are skipped, and the line without '=' adds nothing.
  TProjectIniReader Ini(
      "KEY0=before any section\r\n"
      "[other]\nI_WIDTH=1\n"
      "  [Options]  \r\n"
      "; I_WIDTH=2\n"
      "\n"
      "  i_width  =  640  \r\n"
      "I_WIDTH=800\n"
      "STR_A==x=y \n"
      "STR_EMPTY=\n"
      "no equals sign\n"
      "[second]\nSTR_B=late\n");
  // The first I_WIDTH inside the section wins, trimmed: 640, not the later 800 and not the 1 from
  // [other].
  EXPECT_EQ(Ini.Find("I_WIDTH"), "640");
  // The key matches in lower case, and the line is split at its first '=' only, so "==x=y " gives
  // "=x=y" once the trailing space is trimmed.
  EXPECT_EQ(Ini.Find("str_a"), "=x=y");
  EXPECT_EQ(Ini.Find("STR_EMPTY"), "");
  EXPECT_EQ(Ini.Find("KEY0"), std::nullopt);
  EXPECT_EQ(Ini.Find("STR_B"), std::nullopt);
  // ReadString falls back to its default only when the key is absent; an empty value counts as
  // present and is returned as empty.
  EXPECT_EQ(Ini.ReadString("MISSING", "dflt"), "dflt");
  EXPECT_EQ(Ini.ReadString("STR_EMPTY", "dflt"), "");
}

TEST(ProjectIni, WritesCrLfLinesAndAFinalEmptyLine) {
  TProjectIniWriter Ini;
  Ini.Write("VERSION", "4.0");
  Ini.Write("STR_X", "a\r\nb\xC3\xA9");
  // Output starts with an upper-case section header, ends every line with CR LF and adds one empty
  // line. A CR LF inside a value becomes two spaces, keeping it on one line, while the other bytes
  // pass unchanged.
  EXPECT_EQ(Ini.Text(), "[OPTIONS]\r\nVERSION=4.0\r\nSTR_X=a  b\xC3\xA9\r\n\r\n");
}

// Each line of a file without byte-order mark, or with the UTF-8 one, is
// UTF-8 when it is valid UTF-8 and Windows-1252 otherwise. Windows-1252 text whose bytes only look
// like UTF-8 (an overlong form, a surrogate, a code point beyond U+10FFFF, a
// sequence cut short) is Windows-1252.
TEST(ProjectIni, EachLineIsUtf8WhenItIsValidUtf8AndWindows1252Otherwise) {
  struct Case {
    const char* Name;
    std::string Bytes;
    std::string Utf8;
  };
  // In the invalid rows every byte of the line is converted on its own, so each input byte becomes
  // one to three output bytes. A UTF-8 mark is dropped from the output, and LF-only endings stay
  // LF.
  const Case Cases[] = {
      {"a Windows comment line in a UTF-8 file", "[OPTIONS]\r\n; caf\xE9\r\nSTR_A=Caf\xC3\xA9\r\n",
       "[OPTIONS]\r\n; caf\xC3\xA9\r\nSTR_A=Caf\xC3\xA9\r\n"},
      {"Windows lines between UTF-8 lines, LF only", "STR_A=\xC3\xA4\nSTR_B=\xE4\n\nSTR_C=\xE2\x82\xAC\n",
       "STR_A=\xC3\xA4\nSTR_B=\xC3\xA4\n\nSTR_C=\xE2\x82\xAC\n"},
      {"UTF-8 ending in a two-byte character", "STR_A=Caf\xC3\xA9", "STR_A=Caf\xC3\xA9"},
      {"UTF-8 ending in a four-byte character", "STR_A=\xF0\x9F\x98\x80", "STR_A=\xF0\x9F\x98\x80"},
      {"overlong two-byte form", "STR_A=\xC0\x80", "STR_A=\xC3\x80\xE2\x82\xAC"},
      {"overlong two-byte form from C1", "STR_A=\xC1\xBF", "STR_A=\xC3\x81\xC2\xBF"},
      {"overlong three-byte form", "STR_A=\xE0\x80\x80", "STR_A=\xC3\xA0\xE2\x82\xAC\xE2\x82\xAC"},
      {"overlong four-byte form", "STR_A=\xF0\x80\x80\x80", "STR_A=\xC3\xB0\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"},
      {"a surrogate", "STR_A=\xED\xA0\x80", "STR_A=\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
      {"beyond U+10FFFF", "STR_A=\xF4\x90\x80\x80", "STR_A=\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"},
      {"cut before a letter", "STR_A=\xE2\x82x", "STR_A=\xC3\xA2\xE2\x80\x9Ax"},
      {"cut at the line's end", "STR_A=\xE2\x82\r\nSTR_B=\xE2\x82\xAC\r\n",
       "STR_A=\xC3\xA2\xE2\x80\x9A\r\nSTR_B=\xE2\x82\xAC\r\n"},
      {"cut at the file's end", "STR_A=\xC3", "STR_A=\xC3\x83"},
      {"a lead byte before a letter", "STR_A=\xE9t\xE9", "STR_A=\xC3\xA9t\xC3\xA9"},
      {"UTF-8 mark, UTF-8 lines", "\xEF\xBB\xBF[OPTIONS]\r\nSTR_A=Caf\xC3\xA9\r\n", "[OPTIONS]\r\nSTR_A=Caf\xC3\xA9\r\n"},
      {"UTF-8 mark, then a Windows line", "\xEF\xBB\xBF[OPTIONS]\r\nSTR_A=Caf\xE9\r\nSTR_B=\xE2\x82\xAC\r\n",
       "[OPTIONS]\r\nSTR_A=Caf\xC3\xA9\r\nSTR_B=\xE2\x82\xAC\r\n"},
  };
  // The row name is streamed so a failure shows which case broke.
  for (const Case& C : Cases) EXPECT_EQ(ProjectTextAsUtf8(C.Bytes), C.Utf8) << C.Name;
}

TEST(ProjectIni, IntegerText) {
  struct Case {
    std::string_view Text;
    std::optional<int32_t> Value;
  };
  // Traced rules: surrounding spaces are allowed, and 0x or 0X starts hex. Hex wraps into 32
  // signed bits, so 0xFFFFFFFF gives -1, but 0x100000000 is rejected. Decimal outside the int32
  // range (2147483648) is rejected. Empty text, a lone "-", "0x" without digits and fractions give
  // no value.
  for (const Case& C : {Case{"42", 42}, Case{"-7", -7}, Case{" 3 ", 3}, Case{"0x1F", 31}, Case{"0XFF", 255},
                        Case{"0xFFFFFFFF", -1}, Case{"0x", std::nullopt}, Case{"0x1G", std::nullopt},
                        Case{"", std::nullopt}, Case{"1.5", std::nullopt}, Case{"abc", std::nullopt},
                        Case{"2147483647", 2147483647}, Case{"2147483648", std::nullopt},
                        Case{"-2147483648", INT32_MIN}, Case{"99999999999999999999", std::nullopt},
                        Case{"0x100000000", std::nullopt}, Case{"-", std::nullopt}}) {
    EXPECT_EQ(ParseIniInteger(C.Text), C.Value) << C.Text;
  }
}

TEST(ProjectIni, FloatTextWithEitherSeparator) {
  // A comma works as the decimal separator too. Trailing units, inf, nan, an overflowing exponent
  // and a doubled sign are all rejected.
  EXPECT_EQ(ParseIniFloat("1.5"), 1.5);
  EXPECT_EQ(ParseIniFloat("1,5"), 1.5);
  EXPECT_EQ(ParseIniFloat(" -0.25 "), -0.25);
  EXPECT_EQ(ParseIniFloat("6"), 6.0);
  for (std::string_view Bad : {"", "abc", "1.5s", "inf", "nan", "1e999", "--1"})
    EXPECT_EQ(ParseIniFloat(Bad), std::nullopt) << Bad;
}

TEST(ProjectIni, FloatWrittenWithFifteenDigitsInGeneralFormat) {
  struct Case {
    float Value;
    std::string_view Text;
  };
  // The float is printed with 15 significant digits in general format, so 0.1f shows its binary
  // error as 0.100000001490116. Trailing zeros are dropped, as in 1.0000000116861E-7, and the
  // exponent is written with an upper-case E, no plus sign and no leading zeros.
  for (const Case& C : {Case{0.0f, "0"}, Case{6.0f, "6"}, Case{1.5f, "1.5"}, Case{0.1f, "0.100000001490116"},
                        Case{-2.5f, "-2.5"}, Case{1000.0f, "1000"}, Case{1e-7f, "1.0000000116861E-7"},
                        Case{1e20f, "1.00000002004088E20"}}) {
    EXPECT_EQ(FormatIniFloat(C.Value), C.Text) << C.Value;
  }
}

}  // namespace
}  // namespace lumivox
