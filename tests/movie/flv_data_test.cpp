/*
 * Tests the FLV reader's index, which TFLVData builds from bytes or from a fixture path. The tests
 * check the video and audio entries, the codec, frame type and picture size taken from the first
 * video frame, the sound header and the metadata. Fixture indexes are compared packet by packet
 * with ffprobe. Hand-made files cover bad headers, empty and truncated tags, audio that cannot be
 * streamed and the Sorenson picture size codes.
 */
#include "movie/media/flv_data.h"

#include <gtest/gtest.h>

#include "media_test_util.h"
#include "movie/media/mpeg_audio.h"

namespace lumivox {
namespace {

using test::TBytes;

TBytes FLVHeader(uint8_t Version = 1) { return {'F', 'L', 'V', Version, 5, 0, 0, 0, 9, 0, 0, 0, 0}; }

// DeclaredSize goes into the header and the previous-tag size independently of Data, so a tag can
// claim more bytes than follow it; the timestamp keeps its low 24 bits and the extended byte stays
// 0.
void AddTag(TBytes& File, uint8_t Type, const TBytes& Data, uint32_t DeclaredSize, uint32_t Timestamp = 0) {
  File.insert(File.end(), {Type, static_cast<uint8_t>(DeclaredSize >> 16), static_cast<uint8_t>(DeclaredSize >> 8),
                           static_cast<uint8_t>(DeclaredSize), static_cast<uint8_t>(Timestamp >> 16),
                           static_cast<uint8_t>(Timestamp >> 8), static_cast<uint8_t>(Timestamp), 0, 0, 0, 0});
  File.insert(File.end(), Data.begin(), Data.end());
  uint32_t Previous = 11 + DeclaredSize;
  File.insert(File.end(), {static_cast<uint8_t>(Previous >> 24), static_cast<uint8_t>(Previous >> 16),
                           static_cast<uint8_t>(Previous >> 8), static_cast<uint8_t>(Previous)});
}
void AddTag(TBytes& File, uint8_t Type, const TBytes& Data) {
  AddTag(File, Type, Data, static_cast<uint32_t>(Data.size()));
}

// A screen-video frame of 32 x 24 pixels with a few payload bytes.
const TBytes ScreenFrame = {0x13, 0x10, 0x20, 0x10, 0x18, 1, 2, 3};

void ExpectIndexMatchesFFprobe(const std::string& Name, uint16_t Width, uint16_t Height, uint8_t Codec) {
  SCOPED_TRACE(Name);
  std::string Path = test::FixturePath(Name);
  TFLVData FLV(Path);
  EXPECT_EQ(FLV.Codec, Codec);
  EXPECT_EQ(FLV.Width, Width);
  EXPECT_EQ(FLV.Height, Height);
  // ffprobe gives the tag's position and the data after the first byte.
  std::vector<std::pair<uint64_t, uint32_t>> Video, Audio;
  // Entries start after the tag's type byte, so 11 header bytes plus 1 give the 12 subtracted to
  // reach ffprobe's tag position; sizes also exclude that byte.
  for (const auto& E : FLV.VideoFrames) Video.emplace_back(E.Position - 12, E.Size);
  for (const auto& E : FLV.AudioFrames) Audio.emplace_back(E.Position - 12, E.Size);
  EXPECT_EQ(Video, test::FFprobePackets(Path, "v"));
  EXPECT_EQ(Audio, test::FFprobePackets(Path, "a"));
  // Every video entry counts as one frame.
  EXPECT_EQ(FLV.FrameCount, FLV.VideoFrames.size());
  ASSERT_TRUE(FLV.HasAudio);
  EXPECT_EQ(FLV.SoundHeader.SoundFormat(), FLVSoundMP3);
  EXPECT_TRUE(IsValidMPEGHeader(FLV.SoundHeader.MP3Header.data()));
  // FFmpeg writes the size into onMetaData too.
  ASSERT_NE(FLV.MetaData, nullptr);
  EXPECT_EQ(FLV.MetaData->FindValue(MetaDataWidth)->AsInteger(), Width);
  EXPECT_EQ(FLV.MetaData->FindValue(MetaDataHeight)->AsInteger(), Height);
}

TEST(FLVData, IndexEqualsFFprobePackets) {
  ExpectIndexMatchesFFprobe("flv1-mp3.flv", 64, 48, 2);
  ExpectIndexMatchesFFprobe("flashsv-mp3.flv", 32, 32, 3);
}

TEST(FLVData, NotAnFLVOrVersionTwoGivesAnEmptyIndex) {
  TBytes Two = FLVHeader(2);
  AddTag(Two, 9, ScreenFrame);
  TBytes NotFLV = {'F', 'W', 'S', 1, 0, 0, 0, 0, 9, 0, 0, 0, 0};
  // A version 2 header with a valid tag, an SWF signature, no bytes at all and a file cut after
  // two bytes all leave the index empty and without a sound header.
  for (const TBytes& File : {Two, NotFLV, TBytes{}, TBytes{'F', 'L'}}) {
    TFLVData FLV(File);
    EXPECT_EQ(FLV.FrameCount, 0);
    EXPECT_FALSE(FLV.HasSoundHeader);
    EXPECT_EQ(FLV.AudioFrame(3), nullptr);
  }
  // An empty path also yields an empty index.
  TFLVData Nothing(std::string{});
  EXPECT_EQ(Nothing.FrameCount, 0);
}

TEST(FLVData, EmptyTagsAreSkippedAndEntriesCutAtTheEnd) {
  TBytes File = FLVHeader();
  AddTag(File, 18, {});       // empty script tag
  AddTag(File, 9, {});        // empty video tag
  AddTag(File, 8, {});        // empty audio tag: not the sound header
  AddTag(File, 8, {0x2E, 0xFF, 0xFB, 0x90, 0x00, 7});
  AddTag(File, 9, ScreenFrame);
  AddTag(File, 9, ScreenFrame, 5000);  // claims more than the file holds
  File.resize(File.size() - 4);        // and the file ends in it
  TFLVData FLV(File);
  ASSERT_EQ(FLV.FrameCount, 2);
  EXPECT_EQ(FLV.Codec, 3);
  EXPECT_EQ(FLV.FrameType, 1);
  EXPECT_EQ(FLV.Width, 32);
  EXPECT_EQ(FLV.Height, 24);
  // The empty video tag adds no entry, so the 8-byte frame is entry 0, holding the 7 bytes after
  // its type byte.
  EXPECT_EQ(FLV.VideoFrames[0].Size, ScreenFrame.size() - 1);
  const TFLVFrameEntry& Cut = FLV.VideoFrames[1];
  // The 5000-byte claim is cut to what the file holds: 7 bytes after the type byte, ending exactly
  // at the file's end, and ReadEntry returns all 7.
  EXPECT_EQ(Cut.Position + Cut.Size, File.size());
  EXPECT_EQ(FLV.ReadEntry(Cut).size(), Cut.Size);
  ASSERT_TRUE(FLV.HasAudio);
  // The first non-empty audio tag supplies the sound header.
  EXPECT_EQ(FLV.SoundHeader.FormatByte, 0x2E);
  ASSERT_EQ(FLV.AudioFrameCount(), 1u);
  EXPECT_EQ(FLV.AudioFrames[0].Size, 5u);
  // Its entry holds the 5 bytes after the format byte and is linked to video frame 0, the frame it
  // precedes.
  EXPECT_EQ(FLV.AudioFrames[0].VideoFrameIndex, 0u);
  // AudioFrame(7) still yields the only entry.
  EXPECT_EQ(FLV.AudioFrame(7), &FLV.AudioFrames[0]);
}

TEST(FLVData, AudioThatCannotBeStreamedIsSwitchedOff) {
  // A kept MP3 header with a reserved version, and AAC audio.
  for (const TBytes& First : {TBytes{0x2E, 0xFF, 0xEB, 0x90, 0x00, 1}, TBytes{0xAF, 1, 2, 3}}) {
    TBytes File = FLVHeader();
    // The two audio tags around the video tag would give entries if the audio stayed on.
    AddTag(File, 8, First);
    AddTag(File, 9, ScreenFrame);
    AddTag(File, 8, First);
    TFLVData FLV(File);
    // The header is kept, but the audio is switched off and leaves no entries.
    EXPECT_TRUE(FLV.HasSoundHeader);
    EXPECT_FALSE(FLV.HasAudio);
    EXPECT_EQ(FLV.AudioFrameCount(), 0u);
    EXPECT_EQ(FLV.AudioFrame(0), nullptr);
    EXPECT_EQ(FLV.FrameCount, 1);
  }
}

TEST(FLVData, SorensonPictureSizes) {
  // Start code, version, temporal reference, the size code and for codes 0
  // and 1 the width and height in 8 or 16 bits.
  auto Picture = [](uint32_t Code, uint32_t W, uint32_t H, int Bits) {
    std::vector<int> B;
    auto Put = [&](uint32_t V, int N) {
      for (int I = N - 1; I >= 0; --I) B.push_back((V >> I) & 1);
    };
    Put(1, 17);
    Put(0, 5);
    Put(0, 8);
    Put(Code, 3);
    if (Bits) {
      Put(W, Bits);
      Put(H, Bits);
    }
    // Bits are packed most significant first and rounded up to whole bytes, plus 2 zero bytes:
    // size code 0 uses 17+5+8+3+8+8 = 49 bits, so 7 + 2 = 9 bytes come before the type byte.
    TBytes Out((B.size() + 7) / 8 + 2, 0);
    for (size_t I = 0; I < B.size(); ++I) Out[I / 8] |= static_cast<uint8_t>(B[I] << (7 - I % 8));
    Out.insert(Out.begin(), 0x12);  // key frame, codec 2
    return Out;
  };
  struct {
    TBytes Frame;
    uint16_t W, H;
  } Sizes[] = {{Picture(0, 200, 150, 8), 200, 150}, {Picture(1, 1000, 700, 16), 1000, 700},
               {Picture(2, 0, 0, 0), 352, 288},     {Picture(6, 0, 0, 0), 160, 120}};
  // Codes 0 and 1 read the size from the picture; codes 2 and 6 must give the fixed sizes 352 x
  // 288 and 160 x 120.
  for (const auto& S : Sizes) {
    TBytes File = FLVHeader();
    AddTag(File, 9, S.Frame);
    TFLVData FLV(File);
    EXPECT_EQ(FLV.Codec, 2);
    EXPECT_EQ(FLV.Width, S.W);
    EXPECT_EQ(FLV.Height, S.H);
  }
}

}  // namespace
}  // namespace lumivox
