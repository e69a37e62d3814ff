// An MP3 whose data ends inside a frame: the broken frame stays out of the
// sound (FFmpeg then decodes all of it without an error), and the reader
// says how the file falls short, as it does of a WAV; one that holds no
// whole frame of sound is refused, as a WAV without its sound is.
#include <gtest/gtest.h>

#include <memory>
#include <string>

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

TEST(MP3CutShort, TheBrokenLastFrameIsLeftOutAndSaid) {
  const TBytes Whole = test::ReadFile(test::FixturePath("cbr-44k-stereo.mp3"));
  TWaveReader Full(Whole, true);
  ASSERT_TRUE(Full.IsSupported()) << Full.Problem;
  EXPECT_EQ(Full.CutShort(), "");
  const size_t Kept = Full.MPEG->Frames.size() / 2;
  const TMP3FrameInfo Broken = Full.MPEG->Frames[Kept];
  const uint32_t Held = Broken.Size / 2;
  const TBytes Cut(Whole.begin(), Whole.begin() + static_cast<std::ptrdiff_t>(Broken.Position + Held));

  TWaveReader R(Cut, true);
  ASSERT_TRUE(R.IsSupported()) << R.Problem;
  EXPECT_EQ(R.CutShort(), "its last frame promises " + std::to_string(Broken.Size) +
                              " bytes of sound, the file holds " + std::to_string(Held));
  EXPECT_EQ(R.MPEG->Frames.size(), Kept);
  EXPECT_EQ(R.DataOffset + R.DataSize, Broken.Position);
  EXPECT_EQ(R.SampleCount, R.MPEG->AudioFrameCount * R.MP3SamplesPerFrame);

  const std::string Folder = test::TempFolder();
  const std::unique_ptr<TSWFDefineSound> Event = MakeDefineSound(R, 1, 4);
  EXPECT_EQ(Event->SoundSampleCount, R.SampleCount);
  test::WriteFile(Folder + "/event.mp3", Event->Data);
  EXPECT_EQ(FFmpegErrors(Folder + "/event.mp3"), "");

  TSoundStreamWriter Stream(R, 4, 12, false);
  TBytes Blocks;
  for (int Frame = 0; Frame < 400; ++Frame) {
    const std::unique_ptr<TSWFSoundStreamBlock> Block = Stream.NextBlock();
    ASSERT_NE(Block, nullptr);
    Blocks.insert(Blocks.end(), Block->Data.begin(), Block->Data.end());
  }
  EXPECT_EQ(Blocks.size(), Event->Data.size()) << "every whole frame once, the broken one never";
  test::WriteFile(Folder + "/stream.mp3", Blocks);
  EXPECT_EQ(FFmpegErrors(Folder + "/stream.mp3"), "");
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

}  // namespace
}  // namespace lumivox
