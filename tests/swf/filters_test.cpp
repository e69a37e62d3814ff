// Bitmap filters: their byte layouts, the filter list, the XML form and the
// colour adjustment of the colour-matrix filter.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "swf/errors.h"
#include "swf/filters.h"
#include "tests/thrown_message.h"

namespace lumivox::test {
namespace {

// Turns a run of hex digits into bytes, so every case below can be written as readable hex text.
std::vector<uint8_t> Hex(const std::string& Text) { return HexToBytes(Text); }

std::string ToHex(const std::vector<uint8_t>& Bytes) { return BytesToHex(Bytes.data(), Bytes.size()); }

// Reads a filter list from Bytes through a bit engine over a memory stream. The check that no
// bytes remain catches a reader that stops before the end of the list.
void ReadList(TSWFFilterList& List, const std::vector<uint8_t>& Bytes) {
  TMemoryStream S(Bytes.data(), Bytes.size());
  TBitsEngine BE(S);
  List.ReadFromStream(BE);
  EXPECT_EQ(S.Remaining(), 0u) << "the list should consume exactly its bytes";
}

// Flushes the bit engine before taking the bytes, so bits still held in it reach the stream and
// the output can be compared with a full byte string.
std::vector<uint8_t> WriteList(TSWFFilterList& List) {
  TMemoryStream S;
  TBitsEngine BE(S);
  List.WriteToStream(BE);
  BE.FlushBits(true);
  return S.TakeBytes();
}

// Writes one filter on its own, with no count in front of it, so the result starts with the id
// byte and is followed by the body.
std::vector<uint8_t> WriteFilter(TSWFFilter& F) {
  TMemoryStream S;
  TBitsEngine BE(S);
  F.WriteToStream(BE);
  return S.TakeBytes();
}

// One filter as a list of one: count byte, id byte, body.
struct TFilterCase {
  // The element name the filter gets in the XML form. EveryFilterSurvivesTheXMLForm compares it
  // with the first child that WriteToXML produces.
  const char* Name;
  uint8_t Id;
  // Hex of the id byte and the body. The tests put the list count "01" in front of it.
  std::string Bytes;
};

// The nine matrix values of the 3x3 convolution case. ConvolutionThreeByThreeReadsNineSingles
// reads the last of them back as 1.0f.
const std::string NineOnes = "0000803F0000803F0000803F0000803F0000803F0000803F0000803F0000803F0000803F";

// One case per filter id from 0 to 7, in id order. ConvolutionThreeByThreeReadsNineSingles picks
// index 5, and AssignCopiesEveryFilter chains all eight entries behind a count of 08, so the order
// and the number of entries matter.
const TFilterCase FilterCases[] = {
    {"DropShadow", 0, "00" "00000080" "00000500" "00800400" "0FC90000" "00000400" "0001" "21"},
    {"Blur", 1, "01" "00000500" "00800400" "18"},
    {"Glow", 2, "02" "FF000080" "00000600" "00000600" "8001" "E2"},
    {"Bevel", 3, "03" "000000FF" "FFFFFFFF" "00000500" "00000500" "0FC90000" "00000400" "0001" "B1"},
    {"GradientGlow", 4,
     "04" "02" "FF000000" "FF0000FF" "00" "FF" "00000400" "00000400" "0FC90000" "00000400" "0001" "21"},
    {"Convolution", 5, "05" "03" "03" "00001041" "00000000" + NineOnes + "11223344" "02"},
    {"ColorMatrix", 6,
     "06" "0000803F00000000000000000000000000000000" "000000000000803F000000000000000000000000"
     "00000000000000000000803F0000000000000000" "0000000000000000000000000000803F00000000"},
    {"GradientBevel", 7,
     "07" "03" "FF000000" "FF00FF00" "800000FF" "00" "80" "FF" "00000400" "00000400" "0FC90000" "00000400"
     "0001" "1F"},
};

// Each case is read as a list of one filter. The id must match, and writing the list back must
// give exactly the bytes that were read.
TEST(Filters, EveryFilterReadsAndWritesItsBytes) {
  for (const auto& C : FilterCases) {
    SCOPED_TRACE(C.Name);
    auto Bytes = Hex("01" + C.Bytes);
    TSWFFilterList List;
    ReadList(List, Bytes);
    ASSERT_EQ(List.Count(), 1u);
    EXPECT_EQ(List.GetFilter(0)->FilterId, C.Id);
    // The bytes are compared as hex text, so a failure shows which bytes differ.
    EXPECT_EQ(ToHex(WriteList(List)), ToHex(Bytes));
  }
}

// Write the list to XML, read it back into a fresh list, then write binary. The bytes must equal
// the originals, so no field may be lost on the way through XML.
TEST(Filters, EveryFilterSurvivesTheXMLForm) {
  for (const auto& C : FilterCases) {
    SCOPED_TRACE(C.Name);
    auto Bytes = Hex("01" + C.Bytes);
    TSWFFilterList List;
    ReadList(List, Bytes);
    pugi::xml_document Doc;
    TXMLNode Node = Doc.append_child("Filters");
    List.WriteToXML(Node);
    EXPECT_STREQ(Node.first_child().name(), C.Name);
    TSWFFilterList Back;
    Back.ReadFromXML(Node);
    EXPECT_EQ(ToHex(WriteList(Back)), ToHex(Bytes));
  }
}

// The list count 08 equals the number of cases. Comparing the written hex directly with All relies
// on ToHex giving the same unseparated hex text as the literals.
TEST(Filters, AssignCopiesEveryFilter) {
  std::string All = "08";
  for (const auto& C : FilterCases) All += C.Bytes;
  TSWFFilterList List;
  ReadList(List, Hex(All));
  TSWFFilterList Copy;
  Copy.Assign(List);
  EXPECT_EQ(ToHex(WriteList(Copy)), All);
}

TEST(Filters, BlurWithThreePassesWritesPassesInTheHighBits) {
  TSWFBlurFilter F;
  F.BlurX = 5;
  F.BlurY = 2.5f;
  F.Passes = 3;
  EXPECT_EQ(ToHex(WriteFilter(F)), "01" "00000500" "00800200" "18");
}

// Gradient points are indexed from 1. Both index 0 and index 16 raise an error, and a fresh
// gradient bevel holds two points whose ratios run from 0 to 255.
TEST(Filters, DefaultsAfterConstruction) {
  TSWFDropShadowFilter D;
  EXPECT_EQ(D.FilterId, 0);
  EXPECT_EQ(D.DropShadowColor.A, 255);
  EXPECT_TRUE(D.CompositeSource);
  EXPECT_EQ(D.Passes, 1);
  TSWFGradientBevelFilter G;
  EXPECT_EQ(G.FilterId, 7);
  EXPECT_EQ(G.NumColors, 2);
  EXPECT_EQ(G.GetGradientRatio(1), 0);
  EXPECT_EQ(G.GetGradientRatio(2), 255);
  EXPECT_TRUE(G.GetGradientColor(1).HasAlpha);
  EXPECT_TRUE(test::MessageHas(test::ThrownMessage<ELumivoxError>([&] { G.GetGradientColor(16); }), "Gradient point out of range"));
  EXPECT_TRUE(test::MessageHas(test::ThrownMessage<ELumivoxError>([&] { G.GetGradientColor(0); }), "Gradient point out of range"));
  TSWFColorMatrixFilter M;
  M.SetMatrixValue(3, 2);
  M.ResetMatrix();
  // ResetMatrix undoes the earlier SetMatrixValue. In the row-major 4x5 matrix the diagonal falls
  // on indices 0, 6, 12 and 18, which are the multiples of 6 below 20.
  for (int I = 0; I < 20; ++I) EXPECT_EQ(M.GetMatrixValue(I), (I % 6 == 0 && I < 20) ? 1.0f : 0.0f) << I;
}

// A gradient filter with Count points and the fixed tail after them.
std::string GradientBytes(int Count) {
  // Builds a gradient glow body: the id, a one-byte count, Count RGBA colours, Count ratios, and a
  // fixed tail. Each colour and ratio depends on I, so points written in the wrong order would
  // show up in the byte comparison.
  std::string S = "04";
  S += BytesToHex(std::vector<uint8_t>{static_cast<uint8_t>(Count)}.data(), 1);
  for (int I = 0; I < Count; ++I) {
    uint8_t C[4] = {static_cast<uint8_t>(I), 0x10, 0x20, static_cast<uint8_t>(0xF0 + I % 16)};
    S += BytesToHex(C, 4);
  }
  for (int I = 0; I < Count; ++I) {
    // The ratio is I*17 kept in a byte. With 15 points the last ratio is 14*17 = 238. For larger
    // counts the cast wraps the value.
    uint8_t R = static_cast<uint8_t>(I * 17);
    S += BytesToHex(&R, 1);
  }
  return S + "00000400" "00000400" "00000000" "00000000" "0001" "21";
}

TEST(Filters, GradientColourCountAtAndPastTheLimit) {
  struct TCase {
    int Count;
    bool Valid;
  };
  // Counts 0, 1 and 15 read and write back. Counts 16 and 255 must raise ESWFReadError, so 15 is
  // the largest point count the reader accepts.
  const TCase Cases[] = {{0, true}, {1, true}, {15, true}, {16, false}, {255, false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Count);
    auto Bytes = Hex("01" + GradientBytes(C.Count));
    TSWFFilterList List;
    TMemoryStream S(Bytes.data(), Bytes.size());
    TBitsEngine BE(S);
    if (!C.Valid) {
      EXPECT_THROW(List.ReadFromStream(BE), ESWFReadError);
      continue;
    }
    List.ReadFromStream(BE);
    auto* G = dynamic_cast<TSWFGradientGlowFilter*>(List.GetFilter(0));
    ASSERT_NE(G, nullptr);
    EXPECT_EQ(G->NumColors, C.Count);
    // With zero points there is no ratio to ask for, because point indices start at 1.
    if (C.Count > 0) {
      // GetGradientRatio(Count) is the last point, so the expected value is (Count-1)*17, wrapped
      // to a byte as GradientBytes wrote it.
      EXPECT_EQ(G->GetGradientRatio(C.Count), static_cast<uint8_t>((C.Count - 1) * 17));
    }
    EXPECT_EQ(ToHex(WriteList(List)), ToHex(Bytes));
  }
}

// Fifteen points write fifteen child elements and read back. Appending a sixteenth Color element
// makes the XML reader raise EConvertError instead of a read error.
TEST(Filters, GradientXMLWithMoreThanFifteenPointsIsAConversionError) {
  pugi::xml_document Doc;
  TXMLNode Node = Doc.append_child("GradientGlow");
  TSWFGradientGlowFilter F;
  F.NumColors = 15;
  F.WriteToXML(Node);
  EXPECT_EQ(std::distance(Node.children().begin(), Node.children().end()), 15);
  TSWFGradientGlowFilter Back;
  Back.ReadFromXML(Node);
  EXPECT_EQ(Back.NumColors, 15);
  Node.append_child("Color").append_attribute("Ratio") = "3";
  EXPECT_THROW(Back.ReadFromXML(Node), EConvertError);
}

// Each list must raise ESWFReadError: an id past the known ones, a blur cut short, a count of two
// with only one filter present, a convolution whose matrix size needs more bytes than remain, and
// input with no count byte at all.
TEST(Filters, MalformedListsRaiseReadErrors) {
  struct TCase {
    const char* What;
    std::string Bytes;
  };
  const TCase Cases[] = {
      {"unknown filter id", "01" "08" "00000000"},
      {"truncated blur", "01" "01" "000005"},
      {"count larger than the filters present", "02" "01" "00000500" "00000500" "08"},
      {"convolution matrix larger than the bytes left", "01" "05" "FF" "FF" "00000000" "00000000" "0000803F"},
      {"empty input", ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    auto Bytes = Hex(C.Bytes);
    TMemoryStream S(Bytes.data(), Bytes.size());
    TBitsEngine BE(S);
    TSWFFilterList List;
    EXPECT_THROW(List.ReadFromStream(BE), ESWFReadError);
  }
}

TEST(Filters, ConvolutionThreeByThreeReadsNineSingles) {
  // Reuses the Convolution entry, which is index 5 of FilterCases.
  auto Bytes = Hex("01" + FilterCases[5].Bytes);
  TSWFFilterList List;
  ReadList(List, Bytes);
  auto* C = dynamic_cast<TSWFConvolutionFilter*>(List.GetFilter(0));
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(C->MatrixValueCount(), 9u);
  EXPECT_EQ(C->Divisor, 9.0f);
  EXPECT_EQ(C->GetMatrixValue(8), 1.0f);
  // Asking for index 9, past the nine values that were read, gives 0 instead of raising an error.
  EXPECT_EQ(C->GetMatrixValue(9), 0.0f);
  EXPECT_TRUE(C->Clamp);
  EXPECT_FALSE(C->PreserveAlpha);
  EXPECT_EQ(C->DefaultColor.GetRGBA(), (TSWFRGBARec{0x11, 0x22, 0x33, 0x44}));
}

// Checks how the XML form writes values. Three passes are written as "High", a strength of 1.5 as
// 150, an angle of pi/4 radians as 45 degrees, and the colour with alpha first, so RGBA FF 80 00
// 40 becomes #40FF8000.
TEST(Filters, XMLAttributeSpelling) {
  TSWFDropShadowFilter F;
  F.BlurX = 4;
  F.BlurY = 4;
  F.Passes = 3;
  F.Angle = static_cast<float>(std::numbers::pi / 4);
  F.Strength = 1.5f;
  F.DropShadowColor.SetRGBA({0xFF, 0x80, 0x00, 0x40});
  pugi::xml_document Doc;
  TXMLNode Node = Doc.append_child("DropShadow");
  F.WriteToXML(Node);
  EXPECT_STREQ(Node.attribute("Passes").value(), "High");
  EXPECT_DOUBLE_EQ(Node.attribute("Strength").as_double(), 150.0);
  EXPECT_NEAR(Node.attribute("Angle").as_double(), 45.0, 1e-5);
  EXPECT_STREQ(Node.attribute("Color").value(), "#40FF8000");
  EXPECT_STREQ(Node.attribute("CompositeSource").value(), "true");
}

TEST(Filters, XMLPassesNamesAndDefaults) {
  struct TCase {
    const char* Passes;  // null: attribute absent
    uint8_t Expected;
  };
  // Passes names are matched without regard to case: low gives 1, MEDIUM gives 2 and High gives 3.
  // An unknown name gives 0, a missing attribute gives 1, and a number is taken as it stands.
  const TCase Cases[] = {{nullptr, 1}, {"low", 1}, {"MEDIUM", 2}, {"High", 3}, {"Ultra", 0}, {"7", 7}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Passes ? C.Passes : "(absent)");
    pugi::xml_document Doc;
    TXMLNode Node = Doc.append_child("Blur");
    // A decimal comma is accepted, so "2,5" reads as 2.5.
    Node.append_attribute("BlurX") = "2,5";
    Node.append_attribute("BlurY") = "3";
    if (C.Passes) Node.append_attribute("Passes") = C.Passes;
    TSWFBlurFilter F;
    F.ReadFromXML(Node);
    EXPECT_EQ(F.Passes, C.Expected);
    EXPECT_EQ(F.BlurX, 2.5f);
  }
}

TEST(Filters, XMLMissingRequiredAttributeAndUnknownElementName) {
  pugi::xml_document Doc;
  TXMLNode List = Doc.append_child("Filters");
  TXMLNode Glow = List.append_child("Glow");
  Glow.append_attribute("BlurX") = "1";
  Glow.append_attribute("BlurY") = "1";
  TSWFFilterList L;
  // A Glow element that lacks a required attribute is refused with EConvertError.
  EXPECT_THROW(L.ReadFromXML(List), EConvertError);

  pugi::xml_document Doc2;
  TXMLNode List2 = Doc2.append_child("Filters");
  TSWFDropShadowFilter D;
  // An element with a name that no filter uses, holding the attributes DropShadow writes, is still
  // read, and it comes back as a drop shadow.
  TXMLNode Odd = List2.append_child("Sparkle");
  D.WriteToXML(Odd);
  L.ReadFromXML(List2);
  ASSERT_EQ(L.Count(), 1u);
  EXPECT_EQ(L.GetFilter(0)->FilterId, fidDropShadow);
}

TEST(Filters, ColorMatrixXMLNamesAndAdjustment) {
  TSWFColorMatrixFilter F;
  F.ResetMatrix();
  F.SetMatrixValue(4, 12.5f);
  F.SetMatrixValue(19, -3);
  pugi::xml_document Doc;
  TXMLNode Node = Doc.append_child("ColorMatrix");
  F.WriteToXML(Node);
  // Attribute names are a row letter followed by a column from 0 to 4. Index 4 is R4, index 19 is
  // A4 and index 6 is G1. Values are written in their shortest form.
  EXPECT_STREQ(Node.attribute("R4").value(), "12.5");
  EXPECT_STREQ(Node.attribute("A4").value(), "-3");
  EXPECT_STREQ(Node.attribute("G1").value(), "1");

  pugi::xml_document Doc2;
  TXMLNode Adj = Doc2.append_child("ColorMatrix");
  Adj.append_attribute("Contrast") = "50";
  Adj.append_attribute("R0") = "7";
  TSWFColorMatrixFilter G;
  G.ReadFromXML(Adj);
  // With Contrast 50 present, value 0 comes out as 2.0 and not the 7 given by R0, so the
  // adjustment attributes decide the matrix over explicit entries.
  EXPECT_FLOAT_EQ(G.GetMatrixValue(0), 2.0f);
  EXPECT_FLOAT_EQ(G.GetMatrixValue(4), -63.5f);
}

// ---- colour adjustment, checked against the steps applied one by one to colours

using TVec5 = std::array<double, 5>;

// The effect of each step on an (r, g, b, a, 1) colour.
TVec5 Rows3(const TVec5& V, const double (&R)[3][5]) {
  // Applies the three colour rows of R to all five components. Alpha and the trailing constant 1
  // pass through unchanged.
  TVec5 Out = V;
  for (int I = 0; I < 3; ++I) {
    Out[I] = 0;
    for (int J = 0; J < 5; ++J) Out[I] += R[I][J] * V[J];
  }
  return Out;
}

TVec5 HueStep(const TVec5& V, int Hue) {
  // Turns Hue degrees into a rotation matrix built on the luminance weights Lr, Lg and Lb.
  double A = Hue * std::numbers::pi / 180, C = std::cos(A), S = std::sin(A);
  const double Lr = 0.213, Lg = 0.715, Lb = 0.072;
  const double R[3][5] = {
      {Lr + C * (1 - Lr) - S * Lr, Lg - C * Lg - S * Lg, Lb - C * Lb + S * (1 - Lb), 0, 0},
      {Lr - C * Lr + 0.143 * S, Lg + C * (1 - Lg) + 0.14 * S, Lb - C * Lb - 0.283 * S, 0, 0},
      {Lr - C * Lr - S * (1 - Lr), Lg - C * Lg + S * Lg, Lb + C * (1 - Lb) + S * Lb, 0, 0}};
  return Rows3(V, R);
}

// Contrast with the few table entries the cases use.
TVec5 ContrastStep(const TVec5& V, int Contrast) {
  // Only the contrast values the cases reach have table entries: 25, 50, and 100 (which clamping
  // gives for 180). Negative contrast takes the linear branch instead, so -30 gives X = 127 - 38.1
  // = 88.9.
  double D = Contrast == 50 ? 1.0 : Contrast == 100 ? 10.0 : Contrast == 25 ? 0.34 : -1;
  // D is rounded to float precision before use. For 50: D is 1, X is 254, the colour scale is
  // X/127 = 2 and the offset is (127-254)/2 = -63.5.
  double X = Contrast < 0 ? 127 + Contrast * 1.27 : 127 + 127 * static_cast<double>(static_cast<float>(D));
  TVec5 Out = V;
  // The offset is multiplied by V[4], the constant 1, so it ends up in the matrix's fifth column.
  for (int I = 0; I < 3; ++I) Out[I] = V[I] * X / 127 + V[4] * (127 - X) / 2;
  return Out;
}

TVec5 BrightnessStep(const TVec5& V, int B) {
  TVec5 Out = V;
  // Brightness adds B times the constant component to r, g and b, so 20 raises each channel by 20.
  for (int I = 0; I < 3; ++I) Out[I] = V[I] + B * V[4];
  return Out;
}

TVec5 SaturationStep(const TVec5& V, int Sat) {
  // Positive saturation adds 0.03 per step and negative saturation 0.01 per step. So 100 gives X =
  // 4, and -100 gives X = 0, which leaves only the grey weights in each row.
  double X = Sat > 0 ? 1 + 0.03 * Sat : 1 + 0.01 * Sat;
  double Grey = (0.3086 * V[0] + 0.6094 * V[1] + 0.082 * V[2]) * (1 - X);
  TVec5 Out = V;
  for (int I = 0; I < 3; ++I) Out[I] = Grey + X * V[I];
  return Out;
}

// For each colour, the expected result is built by running saturation, brightness, contrast and
// hue in turn. Zero-valued steps are skipped because they are identities. The filter's matrix rows
// are then applied to the original colour. The unit colours check the matrix column by column.
TEST(Filters, AdjustColorMatchesTheStepsAppliedInTurn) {
  struct TCase {
    int Brightness, Contrast, Saturation, Hue;
  };
  // The matrix is Hue x Contrast x Brightness x Saturation, so a colour meets
  // saturation first and hue last. Values outside the ranges are clamped.
  const TCase Cases[] = {{0, 0, 0, 0},       {0, 50, 0, 0},     {20, 0, -50, 0},   {0, -30, 0, 90},
                         {-40, 25, 60, -120}, {10, 50, 100, 45}, {300, 180, -200, 400}};
  const TVec5 Colours[] = {{1, 0, 0, 0, 1}, {0, 1, 0, 0, 1}, {0, 0, 1, 0, 1}, {0, 0, 0, 1, 1}, {0, 0, 0, 0, 1},
                           {120, 30, 200, 255, 1}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Brightness << " " << C.Contrast << " " << C.Saturation << " " << C.Hue);
    TSWFColorMatrixFilter F;
    F.AdjustColor(C.Brightness, C.Contrast, C.Saturation, C.Hue);
    // The expected values use the clamped inputs: 300 becomes 100, 180 becomes 100, -200 becomes
    // -100 and 400 becomes 180.
    int B = std::clamp(C.Brightness, -100, 100), Ct = std::clamp(C.Contrast, -100, 100);
    int S = std::clamp(C.Saturation, -100, 100), H = std::clamp(C.Hue, -180, 180);
    for (const auto& V : Colours) {
      TVec5 E = V;
      if (S) E = SaturationStep(E, S);
      if (B) E = BrightnessStep(E, B);
      if (Ct) E = ContrastStep(E, Ct);
      if (H) E = HueStep(E, H);
      for (int Row = 0; Row < 4; ++Row) {
        double Got = 0;
        // Entry Row*5+4 multiplies the constant 1, so it acts as the row's offset.
        for (int Col = 0; Col < 5; ++Col) Got += F.GetMatrixValue(Row * 5 + Col) * V[Col];
        // The tolerance grows with the size of the value, because the mixed colour (120, 30, 200,
        // 255) gives results in the hundreds.
        EXPECT_NEAR(Got, E[Row], 1e-3 * (1 + std::abs(E[Row]))) << "row " << Row;
      }
    }
  }
}

// With all arguments zero the result is the identity. Contrast 50 puts 2 on the colour diagonal
// and -63.5 in the colour offsets, and leaves the alpha row at 1 and 0.
TEST(Filters, AdjustColorKnownValues) {
  TSWFColorMatrixFilter F;
  F.AdjustColor(0, 0, 0, 0);
  for (int I = 0; I < 20; ++I) EXPECT_EQ(F.GetMatrixValue(I), I % 6 == 0 ? 1.0f : 0.0f);
  F.AdjustColor(0, 50, 0, 0);
  for (int I : {0, 6, 12}) EXPECT_FLOAT_EQ(F.GetMatrixValue(I), 2.0f);
  for (int I : {4, 9, 14}) EXPECT_FLOAT_EQ(F.GetMatrixValue(I), -63.5f);
  EXPECT_FLOAT_EQ(F.GetMatrixValue(18), 1.0f);
  EXPECT_FLOAT_EQ(F.GetMatrixValue(19), 0.0f);
  // Saturation -100 gives the grey weights in every colour row.
  F.AdjustColor(0, 0, -100, 0);
  // These exact weights, right after the contrast call, show that each AdjustColor builds the
  // matrix afresh instead of combining it with what the filter held before.
  for (int Row = 0; Row < 3; ++Row) {
    EXPECT_NEAR(F.GetMatrixValue(Row * 5 + 0), 0.3086, 1e-6);
    EXPECT_NEAR(F.GetMatrixValue(Row * 5 + 1), 0.6094, 1e-6);
    EXPECT_NEAR(F.GetMatrixValue(Row * 5 + 2), 0.082, 1e-6);
  }
}

}  // namespace
}  // namespace lumivox::test
