/*
 * Tests the XML value helpers: colours in hex and decimal forms, rectangles and points scaled by
 * the coordinate multiplier, matrices and colour transforms, hex and escaped text, numbers and
 * booleans, data file naming and external data files, and error reports. Fixture tests use the
 * attributes of one element E in a fresh document. The coordinate tests depend on a multiplier
 * scope that sets a shared value and restores it when the scope ends.
 */
#include "swf/xml_values.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "swf/errors.h"

namespace lumivox {
namespace {

struct XmlFixture : ::testing::Test {
  pugi::xml_document Doc;
  TXMLNode Node = Doc.append_child("E");
};

TEST_F(XmlFixture, Colours) {
  WriteXMLColor(Node, 2, "C", {255, 128, 0});
  EXPECT_STREQ(Node.attribute("C").value(), "#FF8000");
  // The RGBA form puts alpha first, so alpha 0x80 leads: #80FF8000.
  WriteXMLColorRGBA(Node, {255, 128, 0, 0x80}, 2, "A");
  EXPECT_STREQ(Node.attribute("A").value(), "#80FF8000");

  struct Case {
    const char* Text;
    TSWFRGBARec Expected;
  };
  // A six-digit # form gets full alpha 255, while the number forms get alpha 0. In the number
  // forms the low byte is red: 33023 is 0x0080FF, giving red 0xFF, green 0x80 and blue 0. $0080FF
  // is the same value in $ hex, and an empty text reads as all zero.
  const Case Cases[] = {
      {"#FF8000", {255, 128, 0, 255}},
      {"33023", {255, 128, 0, 0}},
      {"#80FF8000", {255, 128, 0, 0x80}},
      {"", {0, 0, 0, 0}},
      {"$0080FF", {255, 128, 0, 0}},
  };
  for (const auto& C : Cases) {
    SetAttribute(Node, "X", C.Text);
    EXPECT_EQ(ReadXMLColorRGBA(Node, "X"), C.Expected) << C.Text;
  }
  SetAttribute(Node, "X", "#FF8000");
  EXPECT_EQ(ReadXMLColor(Node, "X"), (TSWFRGBRec{255, 128, 0}));
  SetAttribute(Node, "X", "33023");
  EXPECT_EQ(ReadXMLColor(Node, "X"), (TSWFRGBRec{255, 128, 0}));
  // GG is not hex, so the read throws EConvertError instead of returning a colour.
  SetAttribute(Node, "X", "#GG0000");
  EXPECT_THROW(ReadXMLColor(Node, "X"), EConvertError);
}

TEST_F(XmlFixture, RectWithMultiplier) {
  // With a multiplier of 20, twips are written divided by 20: 11000 becomes 550 and 25 becomes 1.
  TXMLCoordMultiplierScope Pixels(20);
  WriteXMLRect(Node, {0, 0, 11000, 25}, "");
  // Zero minimums are left out of the element.
  EXPECT_FALSE(Node.attribute("XMin"));
  EXPECT_FALSE(Node.attribute("YMin"));
  EXPECT_STREQ(Node.attribute("XMax").value(), "550");
  EXPECT_STREQ(Node.attribute("YMax").value(), "1");
  TRect R = ReadXMLRect(Node, "");
  EXPECT_EQ(R.Right, 11000);
  // Reading multiplies back by 20, so the 25 written as 1 returns as 20; the fraction is lost.
  EXPECT_EQ(R.Bottom, 20);
}

TEST(XmlMultiplier, ScopeRestoresIt) {
  {
    TXMLCoordMultiplierScope Pixels(20);
    EXPECT_EQ(GetXMLCoordMultiplier(), 20);
  }
  // Outside any scope the multiplier is back to 1.
  EXPECT_EQ(GetXMLCoordMultiplier(), 1);
}

TEST_F(XmlFixture, MissingRequiredAttributesRaise) {
  // An element with no rectangle attributes raises instead of giving an empty rectangle.
  EXPECT_THROW(ReadXMLRect(Node, ""), EConvertError);
  SetAttribute(Node, "X", "1");
  // With X set but no Y, a point still raises, because both are required.
  EXPECT_THROW(ReadXMLPoint(Node, "", ""), EConvertError);
}

TEST_F(XmlFixture, MatrixAndColorTransform) {
  TSWFMatrixRec M = MakeSWFMatrix(true, true, 98304, -65536, 1, 2, 200, -400);
  WriteXMLMatrix(Node, M, "Matrix");
  EXPECT_EQ(ReadXMLMatrix(Node, "Matrix"), M);
  // An absent matrix element reads as the default matrix instead of raising.
  EXPECT_EQ(ReadXMLMatrix(Node, "None"), TSWFMatrixRec{});

  TXMLNode C = Node.append_child("ColorTransform");
  SetAttribute(C, "AddA", "-255");
  // ReadXMLColorTransform reads the ColorTransform child of Node. An AddA attribute alone turns on
  // both the add terms and alpha, leaves multiplication off, and leaves the other add terms at
  // zero.
  TSWFColorTransformRec R = ReadXMLColorTransform(Node);
  EXPECT_TRUE(R.HasAlpha);
  EXPECT_TRUE(R.HasAdd);
  EXPECT_FALSE(R.HasMult);
  EXPECT_EQ(R.AddA, -255);
  EXPECT_EQ(R.AddR, 0);
}

TEST(XmlText, HexAndEscapes) {
  // Input digits may be any case and output is upper case. A trailing odd digit is dropped, so
  // "0aFF1" gives two bytes and "a" gives none.
  EXPECT_EQ(HexToBytes("0aFF1"), (std::vector<uint8_t>{0x0A, 0xFF}));
  EXPECT_TRUE(HexToBytes("a").empty());
  const uint8_t B[] = {0x00, 0xAB};
  EXPECT_EQ(BytesToHex(B, 2), "00AB");
  // % itself is escaped as %25, so a literal percent sign survives the round trip next to %0D for
  // a carriage return.
  EXPECT_EQ(EscapeControlChars("a%b\r"), "a%25b%0D");
  EXPECT_EQ(UnescapeControlChars("a%25b%0D"), "a%b\r");
}

TEST(XmlText, NumbersAcceptCommaAndPoint) {
  EXPECT_DOUBLE_EQ(XMLTextToFloat("1.5"), 1.5);
  // A comma is accepted as the decimal separator on input, but output always uses a point.
  EXPECT_DOUBLE_EQ(XMLTextToFloat("1,5"), 1.5);
  EXPECT_EQ(FloatToXMLText(0.25), "0.25");
  EXPECT_THROW(XMLTextToFloat("abc"), EConvertError);
  EXPECT_TRUE(XMLTextToBool("TRUE"));
  EXPECT_FALSE(XMLTextToBool("0"));
}

TEST(XmlSettings, DataFileNames) {
  TXMLReadWriteSettings S;
  // One counter serves every kind: after two images, the first sound is numbered 2.
  EXPECT_EQ(S.NextDataFileName(1), "image0.dat");
  EXPECT_EQ(S.NextDataFileName(1), "image1.dat");
  EXPECT_EQ(S.NextDataFileName(2), "sound2.dat");
}

TEST(XmlSettings, ExternalDataFileRoundTrip) {
  auto Dir = std::filesystem::temp_directory_path() / "lumivox_xml_data_test";
  std::filesystem::create_directories(Dir);
  TXMLReadWriteSettings S;
  S.BaseFolder = Dir.string();
  S.DataFolder = Dir.string();
  pugi::xml_document Doc;
  TXMLNode N = Doc.append_child("Image");
  const uint8_t Data[] = {1, 2, 3};
  // Data is written to a file in DataFolder, and the element keeps only the file name.
  WriteXMLData(N, S, dkImage, Data, 3);
  EXPECT_STREQ(N.attribute("File").value(), "image0.dat");
  EXPECT_EQ(ReadXMLData(N, S), (std::vector<uint8_t>{1, 2, 3}));
  SetAttribute(N, "File", "missing.dat");
  // A missing data file reads as empty data rather than raising.
  EXPECT_TRUE(ReadXMLData(N, S).empty());
  std::filesystem::remove_all(Dir);
}

}  // namespace
}  // namespace lumivox

namespace lumivox {
namespace {

TEST(XmlErrors, ReportShowsIndexElementAndCutsLongElements) {
  std::string Shown;
  // The reporter keeps the last message so the test can inspect it.
  SetXMLErrorReporter([&](const std::string& M) { Shown = M; });
  pugi::xml_document Doc;
  TXMLNode E = Doc.append_child("DefineBits");
  SetAttribute(E, "ID", "x");
  ReportXMLNodeError(3, E, "bad");
  // rfind at position 0 checks that the message starts with the index and the element's opening
  // tag.
  EXPECT_EQ(Shown.rfind("Error reading node: 3\r <DefineBits ID=\"x\"", 0), 0u) << Shown;
  SetNodeText(E, std::string(100000, 'A'));
  ReportXMLNodeError(0, E, "bad");
  // 100000 characters of text must be cut so the whole message stays under 3000 characters.
  EXPECT_LT(Shown.size(), 3000u);
  // The lambda holds a reference to the local Shown, so the reporter is cleared before Shown goes
  // away.
  SetXMLErrorReporter(nullptr);
}

}  // namespace
}  // namespace lumivox

namespace lumivox {
namespace {

// Values are scaled by 20 into a signed 32-bit range. 107374182 × 20 = 2147483640 fits under
// 2147483647, but 107374183 × 20 = 2147483660 does not. The same checks reject values far outside
// 64-bit ranges instead of letting them wrap.
TEST(XmlCoordinates, OutOfRangeValuesRaise) {
  pugi::xml_document Doc;
  TXMLNode E = Doc.append_child("E");
  TXMLCoordMultiplierScope Pixels(20);
  struct Case {
    const char* Value;
    bool Fits;
  };
  const Case Cases[] = {{"100", true},
                        {"-107374182", true},
                        {"107374183", false},
                        {"-7039476560217359712", false},
                        {"9223372036854775807", false}};
  for (const auto& C : Cases) {
    SetAttribute(E, "XMax", C.Value);
    SetAttribute(E, "YMax", "1");
    if (C.Fits) {
      EXPECT_NO_THROW(ReadXMLRect(E, "")) << C.Value;
    } else {
      EXPECT_THROW(ReadXMLRect(E, ""), EConvertError) << C.Value;
    }
  }
}

}  // namespace
}  // namespace lumivox
