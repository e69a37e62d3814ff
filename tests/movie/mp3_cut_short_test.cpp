// An MP3 whose data ends inside a frame: the broken frame stays out of the
// sound (FFmpeg then decodes all of it without an error), and the reader
// says how the file falls short, as it does of a WAV; one that holds no
// whole frame of sound is refused, as a WAV without its sound is.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "media_test_util.h"
#include "movie/media/sound_data.h"
#include "movie/media/wav_reader.h"

namespace lumivox {
namespace {

using test::TBytes;

// FFmpeg's complaints about File, decoded whole (none for a sound it plays through).
std::string FFmpegErrors(const std::string& File) {
  return test::RunTool("ffmpeg -nostdin -v error -i '" + File + "' -f null - 2>&1");
}

// The sound the banner takes from R (its event sound and its stream blocks)
// holds every whole frame once and decodes without an error.
void ExpectWholeFramesDecodeCleanly(TWaveReader& R, const std::string& What) {
  const std::string Folder = test::TempFolder();
  const std::unique_ptr<TSWFDefineSound> Event = MakeDefineSound(R, 1, 4);
  EXPECT_EQ(Event->SoundSampleCount, R.SampleCount) << What;
  test::WriteFile(Folder + "/event.mp3", Event->Data);
  EXPECT_EQ(FFmpegErrors(Folder + "/event.mp3"), "") << What;

  TSoundStreamWriter Stream(R, 4, 12, false);
  TBytes Blocks;
  for (int Frame = 0; Frame < 400; ++Frame) {
    const std::unique_ptr<TSWFSoundStreamBlock> Block = Stream.NextBlock();
    ASSERT_NE(Block, nullptr) << What;
    Blocks.insert(Blocks.end(), Block->Data.begin(), Block->Data.end());
  }
  EXPECT_EQ(Blocks.size(), Event->Data.size()) << What << ": every whole frame once, the broken one never";
  test::WriteFile(Folder + "/stream.mp3", Blocks);
  EXPECT_EQ(FFmpegErrors(Folder + "/stream.mp3"), "") << What;
}

struct TTailCase {
  std::string What;
  TBytes File;
  size_t WholeFrames;  // frames of the fixture the sound keeps
  std::string CutShort;
};

TBytes Join(const TBytes& Head, const TBytes& Tail) {
  TBytes Bytes = Head;
  Bytes.insert(Bytes.end(), Tail.begin(), Tail.end());
  return Bytes;
}

// Whatever follows the last whole frame stays out of the sound: a frame cut
// inside its data or its header is said, bytes of no frame and an ID3v1
// tag are not.
TEST(MP3CutShort, OnlyWholeFramesGoIntoTheSoundAndACutFrameIsSaid) {
  const TBytes Whole = test::ReadFile(test::FixturePath("cbr-44k-stereo.mp3"));
  TWaveReader Full(Whole, true);
  ASSERT_TRUE(Full.IsSupported()) << Full.Problem;
  EXPECT_EQ(Full.CutShort(), "");
  const std::vector<TMP3FrameInfo> Frames = Full.MPEG->Frames;
  ASSERT_EQ(Frames.back().Position + Frames.back().Size, Whole.size()) << "the fixture ends with a whole frame";
  const auto Upto = [&](uint64_t End) { return TBytes(Whole.begin(), Whole.begin() + static_cast<std::ptrdiff_t>(End)); };
  const size_t Last = Frames.size() - 1;
  const uint64_t LastStart = Frames[Last].Position;
  const std::string Promises = "its last frame promises " + std::to_string(Frames[Last].Size) + " bytes of sound, the file holds ";
  const TBytes Tag = [] {
    const TBytes V1 = test::ReadFile(test::FixturePath("id3v1.mp3"));
    return TBytes(V1.end() - 128, V1.end());
  }();

  std::vector<TTailCase> Cases = {
      {"the whole file", Whole, Frames.size(), ""},
      {"the whole file with an ID3v1 tag", Join(Whole, Tag), Frames.size(), ""},
      {"cut in the middle of a frame in the middle", Upto(Frames[Last / 2].Position + Frames[Last / 2].Size / 2),
       Last / 2,
       "its last frame promises " + std::to_string(Frames[Last / 2].Size) + " bytes of sound, the file holds " +
           std::to_string(Frames[Last / 2].Size / 2)},
      {"two bytes of a header, then an ID3v1 tag", Join(Upto(LastStart + 2), Tag), Last,
       "its last frame ends after 2 of the 4 bytes of its header"},
      {"two zero bytes after the last frame", Join(Whole, {0, 0}), Frames.size(), ""},
      {"five zero bytes after the last frame", Join(Whole, {0, 0, 0, 0, 0}), Frames.size(), ""},
      {"an 0xFF and a byte no header starts with", Join(Whole, {0xFF, 0x00}), Frames.size(), ""},
  };
  // The file cut at each of the first 8 bytes of its last frame.
  for (uint64_t Held = 0; Held < 8; ++Held) {
    const std::string Said = Held == 0  ? ""
                             : Held < 4 ? "its last frame ends after " + std::to_string(Held) + " of the 4 bytes of its header"
                                        : Promises + std::to_string(Held);
    Cases.push_back({"cut " + std::to_string(Held) + " bytes into the last frame", Upto(LastStart + Held), Last, Said});
  }

  for (const TTailCase& Case : Cases) {
    TWaveReader R(Case.File, true);
    ASSERT_TRUE(R.IsSupported()) << Case.What << ": " << R.Problem;
    EXPECT_EQ(R.CutShort(), Case.CutShort) << Case.What;
    EXPECT_EQ(R.MPEG->Frames.size(), Case.WholeFrames) << Case.What;
    const TMP3FrameInfo& Kept = Frames[Case.WholeFrames - 1];
    EXPECT_EQ(R.DataOffset + R.DataSize, Kept.Position + Kept.Size) << Case.What;
    // A cut file lasts as long as its whole frames.
    EXPECT_TRUE(Case.CutShort.empty() || R.SampleCount == R.MPEG->AudioFrameCount * R.MP3SamplesPerFrame) << Case.What;
    ExpectWholeFramesDecodeCleanly(R, Case.What);
  }
}

// After the encoder's header frame the file ends inside the first frame of
// sound: nothing of it can be played.
TEST(MP3CutShort, AFileWithoutAWholeFrameOfSoundIsRefused) {
  const TBytes Whole = test::ReadFile(test::FixturePath("mpeg2-22k-stereo.mp3"));
  TWaveReader Full(Whole, true);
  ASSERT_FALSE(Full.MPEG->Frames[0].IsAudio);
  const TMP3FrameInfo First = Full.MPEG->Frames[1];
  TWaveReader R(TBytes(Whole.begin(), Whole.begin() + static_cast<std::ptrdiff_t>(First.Position + First.Size - 1)), true);
  EXPECT_FALSE(R.IsSupported());
  EXPECT_EQ(R.Problem, "The file ends inside its first frame of sound");
}

// Two headers inside the ID3v1 tag after bytes of no frame: the first frame
// found lies past the end of the sound data, and the file holds no frame
// of sound (never a frame taken from an empty list).
TEST(MP3CutShort, AFrameFoundInsideTheID3v1TagIsNoFrameOfTheSound) {
  const TBytes Header = {0xFF, 0xFB, 0x14, 0xC0};  // MPEG-1 layer III, 32 kbit/s, 48 kHz: 96 bytes a frame
  TBytes Tag(128, 0);
  Tag[0] = 'T';
  Tag[1] = 'A';
  Tag[2] = 'G';
  std::copy(Header.begin(), Header.end(), Tag.begin() + 3);
  std::copy(Header.begin(), Header.end(), Tag.begin() + 3 + 96);
  const TBytes File = Join(TBytes(200, 0), Tag);
  TWaveReader R(File, true);
  ASSERT_NE(R.MPEG, nullptr);
  EXPECT_TRUE(R.MPEG->Frames.empty());
  EXPECT_EQ(R.MPEG->AudioFrameCount, 0u);
}

}  // namespace
}  // namespace lumivox
