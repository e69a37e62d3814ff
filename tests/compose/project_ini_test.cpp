#include "compose/project_ini.h"

#include <gtest/gtest.h>

namespace lumivox {
namespace {

TEST(ProjectIni, ReadsTheOptionsSectionByTheFormatRules) {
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
  EXPECT_EQ(Ini.Find("I_WIDTH"), "640");
  EXPECT_EQ(Ini.Find("str_a"), "=x=y");
  EXPECT_EQ(Ini.Find("STR_EMPTY"), "");
  EXPECT_EQ(Ini.Find("KEY0"), std::nullopt);
  EXPECT_EQ(Ini.Find("STR_B"), std::nullopt);
  EXPECT_EQ(Ini.ReadString("MISSING", "dflt"), "dflt");
  EXPECT_EQ(Ini.ReadString("STR_EMPTY", "dflt"), "");
}

TEST(ProjectIni, WritesCrLfLinesAndAFinalEmptyLine) {
  TProjectIniWriter Ini;
  Ini.Write("VERSION", "4.0");
  Ini.Write("STR_X", "a\r\nb\xC3\xA9");
  EXPECT_EQ(Ini.Text(), "[OPTIONS]\r\nVERSION=4.0\r\nSTR_X=a  b\xC3\xA9\r\n\r\n");
}

TEST(ProjectIni, IntegerText) {
  struct Case {
    std::string_view Text;
    std::optional<int32_t> Value;
  };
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
  for (const Case& C : {Case{0.0f, "0"}, Case{6.0f, "6"}, Case{1.5f, "1.5"}, Case{0.1f, "0.100000001490116"},
                        Case{-2.5f, "-2.5"}, Case{1000.0f, "1000"}, Case{1e-7f, "1.0000000116861E-7"},
                        Case{1e20f, "1.00000002004088E20"}}) {
    EXPECT_EQ(FormatIniFloat(C.Value), C.Text) << C.Value;
  }
}

}  // namespace
}  // namespace lumivox
