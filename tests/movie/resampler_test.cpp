// WAVs at rates SWF does not carry are converted to the nearest SWF rate;
// FFmpeg's own resampler (swr) on the same file is the yardstick.
#include "movie/media/resampler.h"

#include <gtest/gtest.h>

#include <cmath>

#include "media_test_util.h"
#include "movie/media/wav_reader.h"

namespace lumivox {
namespace {

// A mono 16-bit WAV of a sine made by FFmpeg.
std::string SineWAV(const std::string& Dir, int Frequency, int Rate) {
  std::string Path = Dir + "/sine-" + std::to_string(Frequency) + "-" + std::to_string(Rate) + ".wav";
  test::RunTool("ffmpeg -hide_banner -loglevel error -y -f lavfi -i sine=frequency=" + std::to_string(Frequency) +
                ":sample_rate=" + std::to_string(Rate) + ":duration=0.5 -c:a pcm_s16le '" + Path + "'");
  return Path;
}

std::vector<int16_t> Ours(const std::string& Path, uint32_t ExpectedRate) {
  TWaveReader R(Path);
  EXPECT_EQ(R.SamplesPerSec, ExpectedRate);
  return test::ToSamples(R.PCM());
}

std::vector<int16_t> FFmpegs(const std::string& Path, uint32_t Rate) {
  std::string Out =
      test::RunTool("ffmpeg -hide_banner -loglevel error -i '" + Path + "' -ar " + std::to_string(Rate) + " -f s16le -");
  return test::ToSamples(test::TBytes(Out.begin(), Out.end()));
}

// Level in dB (against full scale) of the middle of a signal, away from its edges.
double LevelDB(const std::vector<int16_t>& S) {
  double Sum = 0;
  size_t N = 0;
  for (size_t I = 200; I + 200 < S.size(); ++I, ++N) Sum += double(S[I]) * S[I];
  return 10 * std::log10(std::max(Sum / N, 1e-9) / (32768.0 * 32768.0));
}

// A tone above the new rate's Nyquist frequency must be filtered out, not
// folded back: 30 kHz at 96 kHz would come out as a 14.1 kHz tone at 44.1 kHz.
TEST(Resampler, ToneAboveTheNewNyquistFrequencyIsRemoved) {
  std::string Dir = test::TempFolder();
  for (int Frequency : {30000, 40000}) {
    SCOPED_TRACE(Frequency);
    std::string Path = SineWAV(Dir, Frequency, 96000);
    std::vector<int16_t> Source = test::FFmpegDecode(Path);
    std::vector<int16_t> Converted = Ours(Path, 44100);
    ASSERT_EQ(Converted.size(), 22050u);
    double Loss = LevelDB(Converted) - LevelDB(Source);
    RecordProperty("AliasDB" + std::to_string(Frequency), std::to_string(Loss));
    EXPECT_LT(Loss, -60.0);
  }
}

// Tones inside the band come through as cleanly as through FFmpeg's resampler.
TEST(Resampler, InBandTonesAreWithin3dBOfFFmpegsSNR) {
  struct TCase {
    int Frequency, From, To;
  } Cases[] = {{440, 8000, 11025}, {3000, 8000, 11025}, {1000, 48000, 44100}, {15000, 48000, 44100},
               {5000, 16000, 22050}, {6000, 96000, 44100}};
  std::string Dir = test::TempFolder();
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Frequency << " Hz, " << C.From << " to " << C.To);
    std::string Path = SineWAV(Dir, C.Frequency, C.From);
    double OurSNR = test::SineSNR(Ours(Path, C.To), C.Frequency, C.To);
    double TheirSNR = test::SineSNR(FFmpegs(Path, C.To), C.Frequency, C.To);
    RecordProperty("SNR" + std::to_string(C.Frequency) + "_" + std::to_string(C.From),
                   std::to_string(OurSNR) + " (FFmpeg " + std::to_string(TheirSNR) + ")");
    EXPECT_GT(OurSNR, TheirSNR - 3.0) << "ours " << OurSNR << " dB, FFmpeg's " << TheirSNR << " dB";
  }
}

TEST(Resampler, FrameCountsAndEdges) {
  EXPECT_EQ(ResampledFrames(48000, 48000, 44100), 44100u);
  EXPECT_EQ(ResampledFrames(1, 96000, 5512), 1u);
  EXPECT_EQ(ResampledFrames(0, 96000, 44100), 0u);
  // A constant level stays constant up to the edges' ramp, and stereo channels stay apart.
  std::vector<int16_t> In;
  for (int I = 0; I < 1000; ++I) In.insert(In.end(), {1000, -2000});
  std::vector<int16_t> Out = ResampleAudio(In, 2, 8000, 11025);
  ASSERT_EQ(Out.size(), 2u * 1378);
  for (size_t J = 100; J < 1278; ++J) {
    EXPECT_NEAR(Out[2 * J], 1000, 1) << J;
    EXPECT_NEAR(Out[2 * J + 1], -2000, 1) << J;
  }
  // Rates whose ratio has a large denominator blend neighbouring phases.
  std::vector<int16_t> Odd = ResampleAudio(In, 2, 44101, 44100);
  ASSERT_EQ(Odd.size(), 2u * 1000);
  EXPECT_NEAR(Odd[1000], 1000, 1);
}

}  // namespace
}  // namespace lumivox
