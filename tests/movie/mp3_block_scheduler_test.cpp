#include "movie/media/mp3_block_scheduler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace lumivox {
namespace {

TEST(MP3BlockScheduler, TwelveFramesPerSecondOf22kHz) {
  // 22050 / 12 = 1837 samples per movie frame, 576 per MPEG-2 frame.
  TMP3BlockScheduler S(1837, 576);
  auto B0 = S.Next();
  EXPECT_EQ(B0.FrameCount, 3u);
  EXPECT_EQ(B0.SampleCount, 1728u);
  EXPECT_EQ(B0.SeekSamples, 0);
  auto B1 = S.Next();
  EXPECT_EQ(B1.FrameCount, 3u);
  EXPECT_EQ(B1.SeekSamples, 109);
}

// Over a long run the samples written never run ahead of the movie frames
// by an MP3 frame or more, nor fall behind by a movie frame, whichever rate
// is the larger: 24 fps with 11 kHz sound has fewer samples per movie
// frame than per MP3 frame.
TEST(MP3BlockScheduler, SoundKeepsPaceWithTheFrames) {
  struct {
    uint32_t PerMovieFrame, PerMP3Frame;
  } Cases[] = {{459, 576}, {1837, 576}, {44100 / 30, 1152}, {11025, 1152}, {100, 1152}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.PerMovieFrame << " / " << C.PerMP3Frame);
    TMP3BlockScheduler S(C.PerMovieFrame, C.PerMP3Frame);
    uint64_t Total = 0;
    for (uint64_t N = 0; N < 5000; ++N) {
      auto B = S.Next();
      // Seek: where this movie frame starts within what was written before it.
      ASSERT_EQ(B.SeekSamples, static_cast<int64_t>(N * C.PerMovieFrame) - static_cast<int64_t>(Total));
      Total += B.SampleCount;
      int64_t Ahead = static_cast<int64_t>(Total) - static_cast<int64_t>((N + 1) * C.PerMovieFrame);
      ASSERT_LT(Ahead, static_cast<int64_t>(C.PerMP3Frame)) << "block " << N;
      ASSERT_GT(Ahead, -static_cast<int64_t>(C.PerMP3Frame)) << "block " << N;
      ASSERT_EQ(B.SampleCount, B.FrameCount * C.PerMP3Frame);
    }
  }
}

// Rates that are no whole multiple of the frame rate: three minutes later the
// stream is still within one MP3 frame of the timeline (truncated frame
// samples left it 2160 samples behind at 44.1 kHz and 24 fps).
TEST(MP3BlockScheduler, FractionalFrameSamplesDoNotDrift) {
  struct {
    uint32_t Rate;
    float FPS;
    uint32_t PerMP3Frame;
  } Cases[] = {{44100, 24, 1152}, {22050, 24, 576}, {11025, 12, 576}, {48000, 29.97f, 1152}, {32000, 7, 1152}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Rate << " Hz at " << C.FPS << " fps");
    const TFrameSampleClock Clock(C.Rate, C.FPS);
    TMP3BlockScheduler S(Clock, C.PerMP3Frame);
    const double PerFrame = C.Rate / (std::lround(C.FPS * 256) / 256.0);
    uint64_t Total = 0;
    const uint64_t Blocks = static_cast<uint64_t>(180 * C.FPS);
    for (uint64_t N = 0; N < Blocks; ++N) {
      auto B = S.Next();
      ASSERT_EQ(B.SeekSamples, static_cast<int64_t>(std::floor(N * PerFrame)) - static_cast<int64_t>(Total));
      Total += B.SampleCount;
      const double Ahead = double(Total) - (N + 1) * PerFrame;
      ASSERT_LT(Ahead, C.PerMP3Frame) << "block " << N;
      ASSERT_GT(Ahead, -double(C.PerMP3Frame)) << "block " << N;
    }
  }
}

TEST(MP3BlockScheduler, FirstBlockCarriesAFrameAndAZeroFrameSizeCarriesNone) {
  TMP3BlockScheduler Small(459, 576);
  EXPECT_EQ(Small.Next().FrameCount, 1u);
  EXPECT_EQ(Small.Next().FrameCount, 0u);  // the first block ran ahead
  TMP3BlockScheduler None(459, 0);
  EXPECT_EQ(None.Next().FrameCount, 0u);
}

}  // namespace
}  // namespace lumivox
