/*
 * Builds AMF0 script data byte by byte with the small writers below and feeds it to
 * ReadOnMetaData. The cases check which entries come back after skipping standard kinds, after
 * deep nesting, after truncation and after oversized lengths. One case runs the flvmeta tool on a
 * fixture and reads the result through TFLVData, matching its key-frame table against the file's
 * video tags. The last case wraps metadata in a minimal FLV file to check that width and height
 * are clamped into 16 bits.
 */
#include "movie/media/amf0.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>

#include "media_test_util.h"
#include "movie/media/flv_data.h"

namespace lumivox {
namespace {

using test::TBytes;

// AMF0 writers for the cases below.
void U16(TBytes& B, uint32_t V) { B.insert(B.end(), {static_cast<uint8_t>(V >> 8), static_cast<uint8_t>(V)}); }
// Writes the high half first, big-endian, so 2 becomes 00 00 00 02.
void U32(TBytes& B, uint32_t V) {
  U16(B, V >> 16);
  U16(B, V & 0xFFFF);
}
// Object keys carry only a 16-bit big-endian length and the bytes, with no type marker before
// them.
void Name(TBytes& B, const std::string& S) {
  U16(B, static_cast<uint32_t>(S.size()));
  B.insert(B.end(), S.begin(), S.end());
}
// Writes the marker, then the IEEE bits most significant byte first, so 1.0 becomes 3F F0 00 00 00
// 00 00 00.
void Number(TBytes& B, double V) {
  B.push_back(AMF0Number);
  auto Bits = std::bit_cast<uint64_t>(V);
  for (int I = 7; I >= 0; --I) B.push_back(static_cast<uint8_t>(Bits >> (8 * I)));
}
// The ECMA array count is written as 0 even though entries follow, so the cases depend on the
// reader walking entries until the end marker or the end of the data.
TBytes MetaStart() {
  TBytes B = {AMF0String};
  Name(B, "onMetaData");
  B.push_back(AMF0ECMAArray);
  U32(B, 0);
  return B;
}
// An empty key (two zero bytes) followed by the object-end marker closes the array.
void End(TBytes& B) { B.insert(B.end(), {0, 0, AMF0ObjectEnd}); }

TEST(AMF0, StandardKindsBeforeTheSizeAreSkippedCorrectly) {
  TBytes B = MetaStart();
  Name(B, "null");
  B.push_back(AMF0Null);
  Name(B, "undefined");
  B.push_back(AMF0Undefined);
  Name(B, "list");
  B.push_back(AMF0StrictArray);
  // The strict array holds two elements, a number and a boolean (a marker, then one byte), and the
  // reader has to step over both.
  U32(B, 2);
  Number(B, 1);
  B.push_back(AMF0Boolean);
  B.push_back(1);
  Name(B, "metadatadate");
  B.push_back(AMF0Date);
  B.insert(B.end(), 8 + 2, 0);  // milliseconds as a double, 16-bit time zone
  Name(B, "notes");
  B.push_back(AMF0LongString);
  U32(B, 3);
  B.insert(B.end(), {'a', 'b', 'c'});
  // The key "Width" has a capital W and the value has a fraction: the test expects it to be found
  // as MetaDataWidth and 640.4 to come back as 640.
  Name(B, "Width");
  Number(B, 640.4);
  Name(B, "height");
  Number(B, 480);
  End(B);
  auto Meta = ReadOnMetaData(B.data(), B.size());
  ASSERT_NE(Meta, nullptr);
  // Seven entries, in order: null, undefined, list, metadatadate, notes, Width and height, so
  // index 2 is the list, 3 the date and 4 the long string.
  ASSERT_EQ(Meta->Values.size(), 7u);
  EXPECT_EQ(Meta->FindValue(MetaDataWidth)->AsInteger(), 640);
  EXPECT_EQ(Meta->FindValue(MetaDataHeight)->AsInteger(), 480);
  EXPECT_EQ(Meta->Values[2]->Kind, AMF0StrictArray);
  EXPECT_EQ(Meta->Values[3]->Kind, AMF0Date);
  EXPECT_EQ(dynamic_cast<const TFLVDataString&>(*Meta->Values[4]).Value, "abc");
}

TEST(AMF0, MetadataWrittenByFlvmetaReadsWhole) {
  std::string Dir = test::TempFolder();
  // Rewrites the fixture's metadata with flvmeta's -U option into a temporary folder, so this case
  // needs the tool on the path.
  test::RunTool("flvmeta -U '" + test::FixturePath("flv1-mp3.flv") + "' '" + Dir + "/meta.flv'");
  TFLVData FLV(Dir + "/meta.flv");
  ASSERT_NE(FLV.MetaData, nullptr);
  EXPECT_EQ(FLV.MetaData->FindValue(MetaDataWidth)->AsInteger(), 64);
  EXPECT_EQ(FLV.MetaData->FindValue(MetaDataHeight)->AsInteger(), 48);
  // The values after the date and the null codec entries are read too,
  // up to the key-frame table at the end.
  EXPECT_NE(FLV.MetaData->FindValue(18), nullptr);  // canseektoend
  auto* Keys = dynamic_cast<const TFLVKeyFramesObjectData*>(FLV.MetaData->FindValue(19));
  ASSERT_NE(Keys, nullptr);
  ASSERT_FALSE(Keys->FilePositions.empty());
  EXPECT_EQ(Keys->FilePositions.size(), Keys->Times.size());
  // Each position is the start of a video tag of the file.
  for (double P : Keys->FilePositions) {
    bool Found = false;
    // The test expects each recorded video frame Position to lie 12 bytes past the tag start that
    // the key-frame table gives.
    for (const auto& V : FLV.VideoFrames) Found = Found || V.Position == static_cast<uint64_t>(P) + 12;
    EXPECT_TRUE(Found) << P;
  }
}

TEST(AMF0, NestingAndCutDataEndTheReadingKeepingWhatCameBefore) {
  TBytes B = MetaStart();
  Name(B, "width");
  Number(B, 320);
  for (int I = 0; I < 100000; ++I) {  // far deeper than the stack allows without a limit
    Name(B, "o");
    B.push_back(AMF0Object);
  }
  // The reader has to stop at the endless nesting and still keep the width read before it.
  auto Deep = ReadOnMetaData(B.data(), B.size());
  ASSERT_NE(Deep, nullptr);
  EXPECT_EQ(Deep->FindValue(MetaDataWidth)->AsInteger(), 320);

  TBytes Cut = MetaStart();
  Name(Cut, "width");
  Number(Cut, 320);
  Name(Cut, "height");
  Number(Cut, 240);
  // Dropping the last three bytes cuts height's double short, so width survives and height is
  // absent.
  Cut.erase(Cut.end() - 3, Cut.end());
  auto Partial = ReadOnMetaData(Cut.data(), Cut.size());
  ASSERT_NE(Partial, nullptr);
  EXPECT_NE(Partial->FindValue(MetaDataWidth), nullptr);
  EXPECT_EQ(Partial->FindValue(MetaDataHeight), nullptr);

  // A long string longer than the tag.
  TBytes Long = MetaStart();
  Name(Long, "x");
  Long.push_back(AMF0LongString);
  // A long-string length of 0xFFFFFFF0 reaches far beyond the remaining bytes: the map comes back
  // empty rather than null, with the entry "x" dropped.
  U32(Long, 0xFFFFFFF0);
  auto Refused = ReadOnMetaData(Long.data(), Long.size());
  ASSERT_NE(Refused, nullptr);
  EXPECT_TRUE(Refused->Values.empty());

  // A script tag whose first string is not onMetaData yields null.
  TBytes NotMeta = {AMF0String};
  Name(NotMeta, "onCuePoint");
  EXPECT_EQ(ReadOnMetaData(NotMeta.data(), NotMeta.size()), nullptr);
}

TEST(AMF0, VideoSizeFromMetadataIsClampedToSixteenBits) {
  struct {
    double W, H;
    uint16_t Width, Height;
  } Cases[] = {{1e9, -5, 65535, 0}, {320, 240, 320, 240}, {std::nan(""), 1e300, 0, 65535}};
  for (const auto& C : Cases) {
    TBytes Script = MetaStart();
    Name(Script, "width");
    Number(Script, C.W);
    Name(Script, "height");
    Number(Script, C.H);
    End(Script);
    // FLV header: signature, version 1, flags 1, a 32-bit header size of 9, then the four zero
    // bytes of the first previous-tag size.
    TBytes File = {'F', 'L', 'V', 1, 1, 0, 0, 0, 9, 0, 0, 0, 0};
    auto Tag = [&](uint8_t Type, const TBytes& Data) {
      auto S = static_cast<uint32_t>(Data.size());
      // Tag header: type, a 24-bit data size, then seven zero bytes of timestamp and stream id;
      // after the data comes the previous-tag size, which is the data plus the 11 header bytes.
      File.insert(File.end(), {Type, static_cast<uint8_t>(S >> 16), static_cast<uint8_t>(S >> 8),
                               static_cast<uint8_t>(S), 0, 0, 0, 0, 0, 0, 0});
      File.insert(File.end(), Data.begin(), Data.end());
      U32(File, S + 11);
    };
    Tag(18, Script);
    Tag(9, {0x14, 0, 0, 0, 0, 2, 3});  // VP6 key frame: 2 x 3 macroblocks
    TFLVData FLV(File);
    // The high nibble of 0x14 marks a key frame and the low nibble gives codec 4; the expected
    // sizes come from the metadata, not from the frame's macroblocks.
    EXPECT_EQ(FLV.Codec, 4);
    EXPECT_EQ(FLV.Width, C.Width);
    EXPECT_EQ(FLV.Height, C.Height);
  }
}

}  // namespace
}  // namespace lumivox
