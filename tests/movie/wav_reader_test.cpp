/*
 * Tests TWaveReader and the free sound-file helpers against fixture files and against WAVs built
 * byte by byte in memory. Decoded output is compared with FFmpeg's decode of the same file, and
 * rates are checked against a table. Malformed, cut or unopenable files are checked for the exact
 * Problem text they report. Readers are built either from a path or, with a second argument false,
 * from a byte vector.
 */
#include "movie/media/wav_reader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "media_test_util.h"
#include "swf/errors.h"

namespace lumivox {
namespace {

using test::TBytes;

// Turns the delivered PCM into signed 16-bit samples for comparison with FFmpeg. 16-bit data is
// taken as is. 8-bit data is unsigned, so each byte is centred on 128 and scaled by 256; for
// example, 0 becomes -32768 and 255 becomes 32512.
std::vector<int16_t> Delivered(TWaveReader& R) {
  const TBytes& PCM = R.PCM();
  if (R.BitsPerSample == 16) return test::ToSamples(PCM);
  std::vector<int16_t> S;
  for (uint8_t B : PCM) S.push_back(static_cast<int16_t>((B - 128) * 256));
  return S;
}

struct TFormatCase {
  const char* File;
  TSoundSourceKind Kind;
  uint16_t Channels;
  uint32_t Rate;
  uint16_t Bits;
};

// Formats delivered at their own rate: the samples equal FFmpeg's decode.
TEST(WaveReader, DeliversTheSamplesFFmpegDecodes) {
  // Bits is what the reader delivers, not what the file stores: 24-bit, 32-bit and float sources
  // are all expected as 16-bit, and Microsoft ADPCM decodes to 16-bit.
  const TFormatCase Cases[] = {
      {"pcm16-44k-stereo.wav", TSoundSourceKind::PCM, 2, 44100, 16},
      {"pcm8-11k-mono.wav", TSoundSourceKind::PCM, 1, 11025, 8},
      {"pcm24-44k-mono.wav", TSoundSourceKind::PCM, 1, 44100, 16},     // extensible, 24-bit
      {"pcm32-44k-stereo.wav", TSoundSourceKind::PCM, 2, 44100, 16},   // extensible, 32-bit
      {"float32-22k-stereo.wav", TSoundSourceKind::PCM, 2, 22050, 16}, // extensible, float
      {"msadpcm-22k-stereo.wav", TSoundSourceKind::MSADPCM, 2, 22050, 16},
      {"msadpcm-11k-mono.wav", TSoundSourceKind::MSADPCM, 1, 11025, 16},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.File);
    std::string Path = test::FixturePath(C.File);
    TWaveReader R(Path);
    ASSERT_EQ(R.Kind, C.Kind) << R.Problem;
    EXPECT_EQ(R.Channels, C.Channels);
    EXPECT_EQ(R.SamplesPerSec, C.Rate);
    EXPECT_EQ(R.BitsPerSample, C.Bits);
    std::vector<int16_t> Ours = Delivered(R);
    std::vector<int16_t> Theirs = test::FFmpegDecode(Path);
    // SampleCount counts samples per channel, so the interleaved vector holds SampleCount times
    // Channels values.
    EXPECT_EQ(Ours.size(), size_t{R.SampleCount} * R.Channels);
    EXPECT_EQ(Ours, Theirs);
    EXPECT_DOUBLE_EQ(R.Duration, static_cast<double>(R.SampleCount) / R.SamplesPerSec);
  }
}

TEST(WaveReader, RatesWithoutAnSWFCodeAreResampledToTheNearestSWFRate) {
  struct {
    uint32_t From, To;
    int Code;
  } Cases[] = {{48000, 44100, 3}, {32000, 44100, 3}, {24000, 22050, 2}, {16000, 22050, 2}, {12000, 11025, 1},
               {8000, 11025, 1},   {96000, 44100, 3}, {44100, 44100, 3}, {22050, 22050, 2}, {11025, 11025, 1},
               {5512, 5512, 0},    {4000, 5512, 0}};
  for (const auto& C : Cases) {
    // Each source rate must map to the listed delivery rate, and that rate to its SWF code 0 to 3.
    // Rates that are already SWF rates map to themselves.
    EXPECT_EQ(SWFDeliveryRate(C.From), C.To) << C.From;
    EXPECT_EQ(SWFSoundRateCode(SWFDeliveryRate(C.From)), C.Code) << C.From;
  }

  std::string Path = test::FixturePath("pcm16-48k-mono.wav");
  TWaveReader R(Path);
  ASSERT_TRUE(R.IsSupported());
  EXPECT_EQ(R.SourceSamplesPerSec, 48000u);
  EXPECT_EQ(R.SamplesPerSec, 44100u);
  EXPECT_EQ(R.SampleCount, 4410u);  // 0.1 s
  std::vector<int16_t> Ours = Delivered(R);
  ASSERT_EQ(Ours.size(), 4410u);
  // Against FFmpeg's own resampler: the same sine, not the same filter.
  std::string Out = test::RunTool("ffmpeg -hide_banner -loglevel error -i '" + Path + "' -ar 44100 -f s16le -");
  std::vector<int16_t> Theirs = test::ToSamples(TBytes(Out.begin(), Out.end()));
  // SNR is in decibels with FFmpeg's output as the reference, because the two resamplers use
  // different filters.
  EXPECT_GT(test::SNR(Theirs, Ours), 30.0);
}

TEST(WaveReader, MoreThanTwoChannelsAndUnknownFormatsAreUnsupported) {
  TWaveReader Six(test::FixturePath("pcm16-6ch.wav"));
  EXPECT_FALSE(Six.IsSupported());
  // Problem carries text meant for the user, naming the channel count.
  EXPECT_EQ(Six.Problem, "Sounds with 6 channels are not supported");
  EXPECT_FALSE(IsSupportedSoundFile(test::FixturePath("pcm16-6ch.wav")));
}

TEST(WaveReader, MP3InWAVIsAnalysedInItsDataChunk) {
  TWaveReader R(test::FixturePath("mp3-in-wav.wav"));
  ASSERT_EQ(R.Kind, TSoundSourceKind::MP3) << R.Problem;
  EXPECT_EQ(R.FormatTag, WaveFormatMPEGLayer3);
  EXPECT_EQ(R.Channels, 1);
  EXPECT_EQ(R.SamplesPerSec, 22050u);
  EXPECT_EQ(R.MP3SamplesPerFrame, 576u);
  ASSERT_FALSE(R.MPEG->Frames.empty());
  std::vector<uint8_t> First = R.MP3Frame(0);
  ASSERT_EQ(First.size(), R.MPEG->Frames[0].Size);
  EXPECT_TRUE(IsValidMPEGHeader(First.data()));
}

// A WAV of Microsoft ADPCM with the given format fields and data.
TBytes MSADPCMWave(uint16_t Channels, uint16_t BlockAlign, uint16_t Bits, const TBytes& Data) {
  // Little-endian format chunk: format tag, channels, sample rate, a zero average byte rate, block
  // align, bits per sample, extra size, samples per block and the coefficient-pair count. The
  // coefficient pairs are appended below.
  TBytes Fmt = {2, 0, static_cast<uint8_t>(Channels), 0, 0x22, 0x56, 0, 0, 0, 0, 0, 0,
                static_cast<uint8_t>(BlockAlign), static_cast<uint8_t>(BlockAlign >> 8), static_cast<uint8_t>(Bits), 0,
                32, 0, 0xF4, 0x01, 7, 0};
  // Each coefficient is written as two little-endian bytes. The int conversion lets the shift keep
  // the sign bits of negative coefficients.
  for (auto [C1, C2] : StandardMSADPCMCoefficients()) {
    for (int V : {int{C1}, int{C2}}) {
      Fmt.push_back(static_cast<uint8_t>(V));
      Fmt.push_back(static_cast<uint8_t>(V >> 8));
    }
  }
  auto Chunk = [](const char* ID, const TBytes& D) {
    TBytes B(ID, ID + 4);
    for (int I = 0; I < 4; ++I) B.push_back(static_cast<uint8_t>(D.size() >> (8 * I)));
    B.insert(B.end(), D.begin(), D.end());
    // RIFF chunks are padded to an even length, while the size field keeps the unpadded count.
    if (D.size() % 2) B.push_back(0);
    return B;
  };
  TBytes Body = {'W', 'A', 'V', 'E'};
  for (const TBytes& C : {Chunk("fmt ", Fmt), Chunk("data", Data)}) Body.insert(Body.end(), C.begin(), C.end());
  TBytes File = {'R', 'I', 'F', 'F'};
  // The RIFF size counts everything after the size field itself, starting with "WAVE".
  for (int I = 0; I < 4; ++I) File.push_back(static_cast<uint8_t>(Body.size() >> (8 * I)));
  File.insert(File.end(), Body.begin(), Body.end());
  return File;
}

TEST(WaveReader, MSADPCMFormatFaultsAreRefusedWithAReason) {
  TBytes Block(256, 0x11);
  struct {
    uint16_t Channels, BlockAlign, Bits;
    const char* Problem;
  } Cases[] = {
      {1, 0, 4, "Microsoft ADPCM block size 0 cannot hold a block header"},
      {2, 10, 4, "Microsoft ADPCM block size 10 cannot hold a block header"},
      {1, 256, 3, "Microsoft ADPCM with 3 bits per sample is not supported"},
      {1, 256, 8, "Microsoft ADPCM with 8 bits per sample is not supported"},
  };
  for (const auto& C : Cases) {
    TWaveReader R(MSADPCMWave(C.Channels, C.BlockAlign, C.Bits, Block), false);
    EXPECT_FALSE(R.IsSupported());
    EXPECT_EQ(R.Problem, C.Problem);
  }
}

TEST(WaveReader, MSADPCMCountsOnlyWhatTheDataHolds) {
  // Less data than one block header: no samples (not a count below zero).
  TWaveReader Tiny(MSADPCMWave(1, 256, 4, TBytes(5, 0)), false);
  // Five bytes fall short of the 7-byte mono header, so the file is still supported but counts
  // zero samples.
  ASSERT_TRUE(Tiny.IsSupported()) << Tiny.Problem;
  EXPECT_EQ(Tiny.SampleCount, 0u);
  EXPECT_TRUE(Tiny.PCM().empty());
  // One whole block and a final partial one of 7 + 3 bytes.
  TWaveReader Two(MSADPCMWave(1, 256, 4, TBytes(256 + 10, 0)), false);
  // A mono header of 7 bytes yields 2 samples and each further byte 2 more. The 256-byte block
  // thus gives 2 + 249 × 2 = 500, and the 10-byte tail gives 2 + 3 × 2 = 8.
  EXPECT_EQ(Two.SampleCount, 500u + 2 + 6);
  // Delivered PCM is 16-bit mono, two bytes per sample.
  EXPECT_EQ(Two.PCM().size(), 2u * Two.SampleCount);
}

TEST(WaveReader, SupportGoesByContentAndCaseInsensitiveExtension) {
  std::string Dir = test::TempFolder();
  namespace fs = std::filesystem;
  fs::copy_file(test::FixturePath("pcm16-44k-stereo.wav"), Dir + "/a.Wav");
  fs::copy_file(test::FixturePath("cbr-44k-stereo.mp3"), Dir + "/b.mP3");
  // The .ogg copy holds valid MP3 bytes, yet it is expected to be refused, so the extension counts
  // as well as the content.
  fs::copy_file(test::FixturePath("cbr-44k-stereo.mp3"), Dir + "/c.ogg");
  test::WriteFile(Dir + "/tiny.wav", {'R', 'I', 'F', 'F', 4, 0});
  // Bytes of 0x20 never form an MPEG frame sync, so this file has no frame.
  test::WriteFile(Dir + "/noframe.mp3", TBytes(5000, 0x20));
  // The format chunk after another chunk.
  TBytes Wav = test::ReadFile(test::FixturePath("pcm8-11k-mono.wav"));
  // A padded 3-byte LIST chunk goes in right after the 12-byte RIFF/WAVE header, so the reader
  // must skip it to reach the format chunk.
  TBytes Moved(Wav.begin(), Wav.begin() + 12);
  TBytes List = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  Moved.insert(Moved.end(), List.begin(), List.end());
  Moved.insert(Moved.end(), Wav.begin() + 12, Wav.end());
  test::WriteFile(Dir + "/listfirst.wav", Moved);

  EXPECT_TRUE(IsSupportedSoundFile(Dir + "/a.Wav"));
  EXPECT_TRUE(IsSupportedSoundFile(Dir + "/b.mP3"));
  EXPECT_TRUE(IsSupportedSoundFile(Dir + "/listfirst.wav"));
  EXPECT_FALSE(IsSupportedSoundFile(Dir + "/c.ogg"));
  EXPECT_FALSE(IsSupportedSoundFile(Dir + "/tiny.wav"));
  EXPECT_FALSE(IsSupportedSoundFile(Dir + "/noframe.mp3"));
  EXPECT_FALSE(IsSupportedSoundFile(Dir + "/missing.wav"));
  TWaveReader Moved8(Dir + "/listfirst.wav");
  // The fixture's full 2205 samples show the data chunk is still found behind the inserted chunk.
  EXPECT_EQ(Moved8.SampleCount, 2205u);
}

TEST(WaveReader, MP3FileGivesTheFramesBetweenTheTags) {
  TWaveReader R(test::FixturePath("id3v1.mp3"));
  ASSERT_EQ(R.Kind, TSoundSourceKind::MP3);
  EXPECT_EQ(R.FormatTag, MP3FileFormatTag);
  // The data starts after the leading ID3v2 tag and ends 128 bytes before the file's end, which is
  // the size of an ID3v1 tag.
  EXPECT_EQ(R.DataOffset, R.MPEG->ID3v2.Size);
  EXPECT_EQ(R.DataOffset + R.DataSize, std::filesystem::file_size(test::FixturePath("id3v1.mp3")) - 128);
  // 1152 samples per frame is the MPEG-1 layer III frame size.
  EXPECT_EQ(R.MP3SamplesPerFrame, 1152u);
  EXPECT_EQ(R.Channels, 2);
}

// A 22050 Hz 16-bit mono WAV whose header promises Promised bytes of sound
// and whose file holds Held of them.
TBytes CutWav(uint32_t Promised, uint32_t Held) {
  TBytes B;
  const auto Text = [&](const char* T) { for (int I = 0; I < 4; ++I) B.push_back(static_cast<uint8_t>(T[I])); };
  const auto U32 = [&](uint32_t V) { for (int S = 0; S < 32; S += 8) B.push_back(static_cast<uint8_t>(V >> S)); };
  const auto U16 = [&](uint16_t V) { B.push_back(static_cast<uint8_t>(V)); B.push_back(static_cast<uint8_t>(V >> 8)); };
  Text("RIFF");
  // The header is 44 bytes, and the RIFF size counts the 36 after the size field plus the promised
  // data.
  U32(36 + Promised);
  Text("WAVE");
  Text("fmt ");
  U32(16);
  U16(1);
  U16(1);
  U32(22050);
  // A byte rate of 22050 × 2 and a block align of 2 follow from one 16-bit channel.
  U32(44100);
  U16(2);
  U16(16);
  Text("data");
  U32(Promised);
  // Writes Held / 2 samples of a simple ramp, so an odd Held loses its last byte.
  for (uint32_t I = 0; I < Held / 2; ++I) U16(static_cast<uint16_t>(I * 97));
  return B;
}

// A file cut short is played as far as it goes and says how far that is; one
// that holds none of its sound is no sound, not silence.
TEST(WaveReader, AFileCutShortSaysSoAndOneWithoutItsSoundIsRefused) {
  struct Case {
    const char* Name;
    uint32_t Held;
    bool Supported;
    uint32_t SampleCount;
    std::string CutShort;
    std::string Problem;
  };
  // 8820 promised bytes are 4410 two-byte samples. Holding 4000 bytes gives 2000 samples and a
  // CutShort text. Holding none makes the reader refuse the file with a Problem instead.
  const Case Cases[] = {
      {"whole", 8820, true, 4410, "", ""},
      {"cut", 4000, true, 2000, "its header promises 8820 bytes of sound, the file holds 4000", ""},
      {"nothing there", 0, false, 0, "", "The file ends before the 8820 bytes of sound its header promises"},
  };
  for (const Case& C : Cases) {
    TWaveReader R(CutWav(8820, C.Held), false);
    EXPECT_EQ(R.IsSupported(), C.Supported) << C.Name;
    EXPECT_EQ(R.Problem, C.Problem) << C.Name;
    // A refused reader is checked only for its Problem text.
    if (!C.Supported) continue;
    EXPECT_EQ(R.SampleCount, C.SampleCount) << C.Name;
    EXPECT_EQ(R.CutShort(), C.CutShort) << C.Name;
    EXPECT_EQ(R.PCM().size(), size_t{C.SampleCount} * 2) << C.Name;
  }
}

// The true reason a file does not even open, for the window to show.
TEST(WaveReader, AFileThatDoesNotOpenSaysWhy) {
  const std::string Dir = testing::TempDir() + "/sound-open-problem";
  std::filesystem::create_directories(Dir);
  const std::string Pipe = Dir + "/pipe.wav";
  // Clears any leftover file at this path, since mkfifo fails if the path already exists.
  std::filesystem::remove(Pipe);
  ASSERT_EQ(::mkfifo(Pipe.c_str(), 0644), 0);
  EXPECT_FALSE(IsSupportedSoundFile(Pipe));
  // A FIFO can be named by path but is not a regular file, and the reported reason says exactly
  // that.
  EXPECT_EQ(SoundFileOpenProblem(Pipe), "Cannot open file \"" + Pipe + "\": it is not a regular file");
  // A file that opens normally reports an empty problem string.
  EXPECT_EQ(SoundFileOpenProblem(test::FixturePath("pcm16-44k-stereo.wav")), "");
  std::filesystem::remove_all(Dir);
}

}  // namespace
}  // namespace lumivox
