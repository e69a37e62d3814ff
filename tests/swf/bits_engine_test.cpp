/*
 * Checks how TBitsEngine reads and writes SWF bit fields and records over a TMemoryStream, and the
 * errors it raises when input ends too soon or a value is too wide for its field. Round trips
 * write with one engine, rewind with SetPosition(0) and read back with a fresh engine. Bits from
 * WriteBits wait inside the engine: WriteByte and WriteWord pass through those pending bits, while
 * WriteRGB does not.
 */
#include "swf/bits_engine.h"

#include <gtest/gtest.h>

#include "swf/errors.h"
#include "tag_test_util.h"
#include "tests/thrown_message.h"

namespace lumivox::test {
namespace {

// A zero-width write stores nothing whatever the value. A zero-width read on a stream with no data
// returns 0 instead of raising.
TEST(BitsEngine, ZeroBitsTouchNothing) {
  TMemoryStream S;
  TBitsEngine BE(S);
  BE.WriteBits(0xFFFF, 0);
  BE.FlushBits(true);
  EXPECT_EQ(S.GetSize(), 0u);
  TMemoryStream R(nullptr, 0);
  TBitsEngine RE(R);
  EXPECT_EQ(RE.ReadBits(0), 0u);
}

TEST(BitsEngine, ByteAfterPendingBitsGoesThroughTheBuffer) {
  TMemoryStream S;
  TBitsEngine BE(S);
  BE.WriteBits(0b101, 3);
  BE.WriteByte(0xFF);
  // 101 11111, with 111 still pending
  EXPECT_EQ(StreamBytes(S), (std::vector<uint8_t>{0xBF}));
  // WriteWord first pads the pending 111 with zeros into 0xE0, then writes 0x1234 low byte first.
  BE.WriteWord(0x1234);
  EXPECT_EQ(StreamBytes(S), (std::vector<uint8_t>{0xBF, 0xE0, 0x34, 0x12}));
}

// The RGB bytes land first. The earlier pending bits reach the stream only at the flush, padded to
// 0xE0.
TEST(BitsEngine, RGBGoesStraightToTheStreamBeforePendingBits) {
  TMemoryStream S;
  TBitsEngine BE(S);
  BE.WriteBits(0b111, 3);
  BE.WriteRGB({1, 2, 3});
  BE.FlushBits(true);
  EXPECT_EQ(StreamBytes(S), (std::vector<uint8_t>{1, 2, 3, 0xE0}));
}

TEST(BitsEngine, RectEncoding) {
  TMemoryStream Zero;
  TBitsEngine Z(Zero);
  Z.WriteRect(0, 0, 0, 0);
  EXPECT_EQ(StreamBytes(Zero), (std::vector<uint8_t>{0x00}));

  TMemoryStream S;
  TBitsEngine BE(S);
  // 11000 needs 15 signed bits, so the 5-bit width field holds 15 and the record takes 5 + 4 * 15
  // = 65 bits, padded to 9 bytes.
  BE.WriteRect(0, 11000, 0, 8000);
  ASSERT_EQ(S.GetSize(), 9u);
  EXPECT_EQ(S.Memory()[0] >> 3, 15);
  S.SetPosition(0);
  TBitsEngine RE(S);
  TRect R = RE.ReadRect();
  EXPECT_EQ(R, (TRect{0, 0, 11000, 8000}));
}

// Each byte holds seven value bits, lowest group first, with the top bit set while more bytes
// follow. So 128 is 0x80 then 0x01, and 0xFFFFFFFF ends with its last four bits in 0x0F.
TEST(BitsEngine, EncodedU32) {
  struct Case {
    uint32_t Value;
    std::vector<uint8_t> Encoded;
  };
  const Case Cases[] = {
      {0, {0x00}},
      {127, {0x7F}},
      {128, {0x80, 0x01}},
      {0xFFFFFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
  };
  for (const auto& C : Cases) {
    TMemoryStream S;
    TBitsEngine BE(S);
    BE.WriteEncodedU32(C.Value);
    EXPECT_EQ(StreamBytes(S), C.Encoded) << C.Value;
    S.SetPosition(0);
    TBitsEngine RE(S);
    EXPECT_EQ(RE.ReadEncodedU32(), C.Value);
  }
}

// Every byte has its top bit set, yet the reader stops after the fifth.
TEST(BitsEngine, EncodedU32StopsAfterFiveBytes) {
  const uint8_t Data[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01};
  TMemoryStream S(Data, sizeof(Data));
  TBitsEngine BE(S);
  BE.ReadEncodedU32();
  EXPECT_EQ(S.GetPosition(), 5u);
}

// All four add terms share one width. -255 needs 9 signed bits, so the width field holds 9, and R,
// G and B come out as 0 before A.
TEST(BitsEngine, ColorTransformWithOnlyAddA) {
  TSWFColorTransformRec C;
  C.HasAdd = true;
  C.HasAlpha = true;
  C.AddA = -255;
  TMemoryStream S;
  TBitsEngine BE(S);
  BE.WriteColorTransform(C);
  S.SetPosition(0);
  TBitsEngine RE(S);
  EXPECT_TRUE(RE.ReadBit());   // HasAdd
  EXPECT_FALSE(RE.ReadBit());  // HasMult
  EXPECT_EQ(RE.ReadBits(4), 9u);
  EXPECT_EQ(RE.ReadSignedBits(9), 0);
  EXPECT_EQ(RE.ReadSignedBits(9), 0);
  EXPECT_EQ(RE.ReadSignedBits(9), 0);
  EXPECT_EQ(RE.ReadSignedBits(9), -255);
}

TEST(BitsEngine, MatrixRoundTripKeepsSkewOrder) {
  TSWFMatrixRec M = MakeSWFMatrix(true, true, 65536, -32768, 100, -200, -20, 4000);
  TMemoryStream S;
  TBitsEngine BE(S);
  BE.WriteMatrix(M);
  S.SetPosition(0);
  TBitsEngine RE(S);
  EXPECT_EQ(RE.ReadMatrix(), M);
}

// The length is read high byte first: 0x01, 0x2C is 300.
TEST(BitsEngine, LengthStrings) {
  // A length of 300 keeps zero bytes; a length of 5 ends at the first zero.
  std::vector<uint8_t> Long = {0x01, 0x2C};
  for (int I = 0; I < 300; ++I) Long.push_back(I == 10 ? 0 : 'a');
  TMemoryStream L(Long.data(), Long.size());
  TBitsEngine LE(L);
  std::string S;
  LE.ReadLengthString(false, S);
  EXPECT_EQ(S.size(), 300u);
  EXPECT_EQ(S[10], '\0');

  const uint8_t Short[] = {0x00, 0x05, 'a', 'b', 0, 'c', 'd'};
  TMemoryStream M(Short, sizeof(Short));
  TBitsEngine ME(M);
  ME.ReadLengthString(false, S);
  EXPECT_EQ(S, "ab");
  EXPECT_EQ(M.GetPosition(), 7u);
}

TEST(BitsEngine, ReadUIntOfThreeBytes) {
  const uint8_t Data[] = {0x46, 0x4C, 0x56};
  TMemoryStream S(Data, sizeof(Data));
  TBitsEngine BE(S);
  EXPECT_EQ(BE.ReadUInt(3), 0x564C46u);
}

// Three bytes are too few for each reader. For the rectangle, the first five bits of 0xF8 give
// width 31, so it needs 5 + 4 * 31 = 129 bits.
TEST(BitsEngine, ReadingPastTheEndThrows) {
  const uint8_t Data[] = {0xF8, 0x02, 0x03};
  struct Case {
    const char* Name;
    void (*Read)(TBitsEngine&);
  };
  const Case Cases[] = {
      {"DWord", [](TBitsEngine& BE) { BE.ReadDWord(); }},
      {"Double", [](TBitsEngine& BE) { BE.ReadDouble(); }},
      {"Bits", [](TBitsEngine& BE) { BE.ReadBits(32); }},
      {"String", [](TBitsEngine& BE) { BE.ReadNullTerminatedString(); }},
      {"Rect", [](TBitsEngine& BE) { BE.ReadRect(); }},
  };
  for (const auto& C : Cases) {
    TMemoryStream S(Data, sizeof(Data));
    TBitsEngine BE(S);
    EXPECT_THROW(C.Read(BE), ESWFReadError) << C.Name;
  }
}

}  // namespace
}  // namespace lumivox::test

namespace lumivox::test {
namespace {

TEST(BitsEngine, ValuesTooWideForTheirFieldRaise) {
  TMemoryStream S;
  TBitsEngine BE(S);
  EXPECT_TRUE(test::MessageHas(test::ThrownMessage<ELumivoxError>([&] { BE.WriteRect(0, 1 << 30, 0, 0); }), "A value is too large for its SWF bit field"));
  EXPECT_TRUE(test::MessageHas(test::ThrownMessage<ELumivoxError>([&] { BE.WriteMatrix(MakeSWFMatrix(false, false, 0, 0, 0, 0, INT32_MIN, 0)); }), "A value is too large for its SWF bit field"));
  TSWFColorTransformRec C;
  C.HasAdd = true;
  // A 4-bit width count allows at most 15 signed bits, and -32768 needs 16.
  C.AddR = -32768;
  EXPECT_TRUE(test::MessageHas(test::ThrownMessage<ELumivoxError>([&] { BE.WriteColorTransform(C); }), "A value is too large for its SWF bit field"));
  // (1 << 30) - 1 needs 31 signed bits, the most a 5-bit width count allows.
  EXPECT_NO_THROW(BE.WriteRect(0, (1 << 30) - 1, 0, 0));
}

}  // namespace
}  // namespace lumivox::test
