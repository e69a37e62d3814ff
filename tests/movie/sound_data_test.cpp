#include "movie/media/sound_data.h"

#include <gtest/gtest.h>

#include <cmath>

#include "media_test_util.h"

namespace lumivox {
namespace {

using test::TBytes;

TBytes TagBytes(TSWFObject& Tag) {
  TMemoryStream S;
  TBitsEngine BE(S);
  Tag.WriteToStream(BE);
  return S.TakeBytes();
}

void Append(TBytes& To, const TBytes& From) { To.insert(To.end(), From.begin(), From.end()); }

const TBytes ShowFrame = {0x40, 0x00};

// A movie of one frame per block after the head.
struct TStreamMovie {
  TBytes Tags;
  uint16_t Frames = 0;
  std::vector<std::unique_ptr<TSWFSoundStreamBlock>> Blocks;
};

TStreamMovie StreamMovie(TSoundStreamWriter& W, int MaxFrames) {
  TStreamMovie M;
  auto Head = W.MakeHead();
  EXPECT_NE(Head, nullptr);
  if (!Head) return M;
  Append(M.Tags, TagBytes(*Head));
  while (M.Frames < MaxFrames) {
    auto Block = W.NextBlock();
    if (!Block) break;
    Append(M.Tags, TagBytes(*Block));
    Append(M.Tags, ShowFrame);
    M.Blocks.push_back(std::move(Block));
    ++M.Frames;
  }
  return M;
}

std::string WriteMovie(const TBytes& Tags, uint16_t Frames) {
  std::string Path = test::TempFolder() + "/movie.swf";
  test::WriteFile(Path, test::SWFFileWithFrames(Tags, Frames));
  return Path;
}

TEST(SoundData, WaveCompressBitsAreClamped) {
  EXPECT_EQ(ClampWaveCompressBits(7), 5);
  EXPECT_EQ(ClampWaveCompressBits(1), 0);
  EXPECT_EQ(ClampWaveCompressBits(3), 3);
  EXPECT_EQ(ClampWaveCompressBits(0), 0);
  EXPECT_EQ(ClampWaveCompressBits(-3), 0);  // never reaches the encoder, which refuses it
}

TEST(SoundData, EventSoundFromPCMIsSWFADPCMThatFFmpegPlays) {
  std::string Wav = test::FixturePath("pcm16-44k-stereo.wav");
  TWaveReader R(Wav);
  auto Tag = MakeDefineSound(R, 1, 4);
  EXPECT_EQ(Tag->SoundFormat, 1);
  EXPECT_EQ(Tag->SoundRate, 3);
  EXPECT_TRUE(Tag->SoundSize);
  EXPECT_TRUE(Tag->SoundType);
  EXPECT_EQ(Tag->SoundSampleCount, 4410u);
  ASSERT_FALSE(Tag->Data.empty());
  EXPECT_EQ(Tag->Data[0] >> 6, 2);  // code size: 4 bits
  std::vector<int16_t> Theirs = test::FFmpegDecode(WriteMovie(TagBytes(*Tag), 1));
  std::vector<int16_t> Source = test::FFmpegDecode(Wav);
  ASSERT_GE(Theirs.size(), Source.size());
  EXPECT_LE(Theirs.size() - Source.size(), 6u);
  EXPECT_GT(test::SNR(Source, Theirs), 25.0);
}

TEST(SoundData, UncompressedEightBitKeepsItsBytes) {
  TWaveReader R(test::FixturePath("pcm8-11k-mono.wav"));
  auto Tag = MakeDefineSound(R, 2, 0);
  EXPECT_EQ(Tag->SoundFormat, 0);
  EXPECT_EQ(Tag->SoundRate, 1);
  EXPECT_FALSE(Tag->SoundSize);
  EXPECT_FALSE(Tag->SoundType);
  EXPECT_EQ(Tag->Data, R.SoundData());
}

TEST(SoundData, EventSoundFromMSADPCMAndMP3) {
  std::string Wav = test::FixturePath("msadpcm-22k-stereo.wav");
  TWaveReader ADPCM(Wav);
  auto A = MakeDefineSound(ADPCM, 3, 0);  // a Microsoft ADPCM source is never stored raw
  EXPECT_EQ(A->SoundFormat, 1);
  EXPECT_EQ(A->Data[0] >> 6, 2);
  std::vector<int16_t> Theirs = test::FFmpegDecode(WriteMovie(TagBytes(*A), 1));
  EXPECT_GT(test::SNR(test::FFmpegDecode(Wav), Theirs), 25.0);

  TWaveReader MP3(test::FixturePath("id3v1.mp3"));
  auto M = MakeDefineSound(MP3, 4, 4);
  EXPECT_EQ(M->SoundFormat, 2);
  EXPECT_EQ(M->SoundRate, 3);
  // The audio frames FFprobe lists: neither the ID3 tags nor the encoder's Info
  // frame, which would decode as 26 ms of silence before the sound.
  TBytes File = test::ReadFile(test::FixturePath("id3v1.mp3"));
  TBytes Frames;
  for (auto [Position, Size] : test::FFprobePackets(test::FixturePath("id3v1.mp3"), "a"))
    Frames.insert(Frames.end(), File.begin() + static_cast<long>(Position),
                  File.begin() + static_cast<long>(Position + Size));
  ASSERT_FALSE(MP3.MPEG->Frames[0].IsAudio);
  EXPECT_EQ(M->Data, Frames);
}

// MP3 at 48, 32 or 16 kHz has no SWF rate code (the label would say 5.5 or
// 22 kHz and the sound would play at the wrong speed): it is encoded again
// at the nearest SWF rate, and FFmpeg hears the same 1 kHz tone in the movie.
TEST(SoundData, MP3AtRatesSWFCannotLabelIsEncodedAgain) {
  struct TCase {
    const char* File;
    uint32_t FileRate, Rate;
    uint8_t Code;
    bool Stereo;
  } Cases[] = {{"mp3-48k-stereo.mp3", 48000, 44100, 3, true},
               {"mp3-32k-mono.mp3", 32000, 44100, 3, false},
               {"mp3-16k-mono.mp3", 16000, 22050, 2, false}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.File);
    const std::string Path = test::FixturePath(C.File);
    EXPECT_EQ(test::RunTool("ffprobe -v error -show_entries stream=sample_rate -of csv=p=0 '" + Path + "'"),
              std::to_string(C.FileRate) + "\n");
    TWaveReader R(Path);
    ASSERT_EQ(R.Kind, TSoundSourceKind::MP3) << R.Problem;
    EXPECT_EQ(R.SourceSamplesPerSec, C.FileRate);
    EXPECT_EQ(R.SamplesPerSec, C.Rate);
    // Half a second, give or take the encoder's delay and padding.
    EXPECT_NEAR(double(R.SampleCount), C.Rate / 2.0, 3 * 1152.0);
    auto Tag = MakeDefineSound(R, 1, 4);
    EXPECT_EQ(Tag->SoundFormat, 2);
    EXPECT_EQ(Tag->SoundRate, C.Code);
    EXPECT_EQ(Tag->SoundType, C.Stereo);
    ASSERT_GE(Tag->Data.size(), 4u);
    ASSERT_TRUE(IsValidMPEGHeader(Tag->Data.data()));
    EXPECT_EQ(TMPEGHeader::Decode(Tag->Data.data()).SampleRate(), C.Rate);
    std::vector<int16_t> Heard = test::FFmpegDecode(WriteMovie(TagBytes(*Tag), 1));
    if (C.Stereo) {
      std::vector<int16_t> Left;
      for (size_t I = 0; I < Heard.size(); I += 2) Left.push_back(Heard[I]);
      Heard = std::move(Left);
    }
    // Skip the encoder's delay at the start; the tone is 1 kHz at the labelled rate.
    ASSERT_GT(Heard.size(), 4000u);
    Heard.erase(Heard.begin(), Heard.begin() + 2000);
    Heard.resize(Heard.size() - 2000);
    EXPECT_GT(test::SineSNR(Heard, 1000, C.Rate), 20.0);
  }
}

TEST(SoundData, SoundsWithoutDataWriteEmptyTagsAndNoStream) {
  std::string Dir = test::TempFolder();
  test::WriteFile(Dir + "/noframe.mp3", TBytes(3000, 0x41));
  TBytes EmptyData = test::ReadFile(test::FixturePath("pcm16-44k-stereo.wav"));
  // Cut the file at the end of the data chunk's header, its size set to 0.
  size_t DataAt = 0;
  for (size_t I = 12; I + 8 <= EmptyData.size(); ++I)
    if (std::equal(EmptyData.begin() + static_cast<long>(I), EmptyData.begin() + static_cast<long>(I) + 4, "data"))
      DataAt = I;
  ASSERT_GT(DataAt, 0u);
  EmptyData.resize(DataAt + 8);
  std::fill(EmptyData.end() - 4, EmptyData.end(), 0);
  test::WriteFile(Dir + "/empty.wav", EmptyData);
  for (const char* Name : {"/noframe.mp3", "/empty.wav"}) {
    SCOPED_TRACE(Name);
    TWaveReader R(Dir + Name);
    auto Tag = MakeDefineSound(R, 1, 4);
    EXPECT_TRUE(Tag->Data.empty());
    EXPECT_EQ(Tag->SoundSampleCount, 0u);
    TSoundStreamWriter W(R, 4, 12, true);  // looping over nothing
    EXPECT_EQ(W.MakeHead(), nullptr);
    EXPECT_EQ(W.NextBlock(), nullptr);
  }
}

// Every block holds one frame's samples (n or n + 1 of them as the frames
// go, a few more or fewer where a count would leave a pad code) as a
// self-contained run; FFmpeg decodes the stream to the frames' samples.
TEST(SoundData, ADPCMStreamBlocksHoldOneFrameEach) {
  for (const char* Name : {"msadpcm-22k-stereo.wav", "pcm16-44k-stereo.wav", "msadpcm-11k-mono.wav"}) {
    SCOPED_TRACE(Name);
    TWaveReader R(test::FixturePath(Name));
    TSoundStreamWriter W(R, 4, 12, false);
    const double PerFrame = R.SamplesPerSec / 12.0;
    EXPECT_EQ(W.SamplesPerFrame(), R.SamplesPerSec / 12);
    TStreamMovie M = StreamMovie(W, 100);
    // The data ends inside the last block: zeros complete it.
    ASSERT_EQ(M.Frames, static_cast<uint16_t>(std::ceil(R.SampleCount / PerFrame)));
    size_t Decoded = 0;
    for (const auto& Block : M.Blocks) {
      EXPECT_EQ(Block->Data[0] >> 6, 2);
      const size_t Samples = test::DecodeSWFADPCM(Block->Data, R.Channels).size() / R.Channels;
      EXPECT_GE(double(Samples), std::floor(PerFrame) - 4);
      EXPECT_LE(double(Samples), std::ceil(PerFrame) + 4);
      Decoded += Samples;
    }
    std::vector<int16_t> Theirs = test::FFmpegDecode(WriteMovie(M.Tags, M.Frames));
    EXPECT_EQ(Theirs.size(), Decoded * R.Channels);
    EXPECT_NEAR(double(Decoded), std::floor(M.Frames * PerFrame), 4);
  }
}

TEST(SoundData, LoopingPCMStreamStartsAgain) {
  TWaveReader R(test::FixturePath("pcm8-11k-mono.wav"));
  TSoundStreamWriter W(R, 0, 10, true);
  const TBytes& PCM = R.PCM();
  TBytes Played;
  for (int I = 0; I < 30; ++I) {
    auto Block = W.NextBlock();
    ASSERT_NE(Block, nullptr);
    ASSERT_EQ(Block->Data.size(), I % 2 == 0 ? 1102u : 1103u);  // 1102.5 samples a frame
    Append(Played, Block->Data);
  }
  // 30 blocks of 1102.5 samples run over the 2205 samples 15 times.
  for (size_t I = 0; I < Played.size(); ++I) ASSERT_EQ(Played[I], PCM[I % PCM.size()]) << I;
}

TEST(SoundData, MP3StreamFollowsTheSchedulerAndEnds) {
  std::string Path = test::FixturePath("mpeg2-22k-stereo.mp3");
  TWaveReader R(Path);
  TSoundStreamWriter W(R, 4, 12, false);
  auto Head = W.MakeHead();
  ASSERT_NE(Head, nullptr);
  EXPECT_EQ(Head->StreamSoundCompression, 2);
  EXPECT_EQ(Head->StreamSoundSampleCount, 1837);
  EXPECT_EQ(Head->LatencySeek, 0);
  auto B0 = W.NextBlock();
  EXPECT_EQ(B0->SampleCount, 1728);
  EXPECT_EQ(B0->SeekSamples, 0);
  auto B1 = W.NextBlock();
  EXPECT_EQ(B1->SampleCount, 1728);
  EXPECT_EQ(B1->SeekSamples, 109);
  // The first block starts with the first audio frame, not the VBR header frame.
  ASSERT_FALSE(R.MPEG->Frames[0].IsAudio);
  TBytes First = R.MP3Frame(1);
  ASSERT_GE(B0->Data.size(), First.size());
  EXPECT_TRUE(std::equal(First.begin(), First.end(), B0->Data.begin()));
  uint32_t Audio = R.MPEG->AudioFrameCount, Sent = 6;
  int Empty = 0;
  for (int I = 0; I < 40; ++I) {
    auto B = W.NextBlock();
    ASSERT_NE(B, nullptr);
    Sent += B->SampleCount / 576;
    if (B->Data.empty() && Sent == Audio) ++Empty;
  }
  EXPECT_EQ(Sent, Audio);  // every frame once, then empty blocks
  EXPECT_GT(Empty, 10);
}

TEST(SoundData, FFmpegDecodesOurMP3BlocksToTheSourcePCM) {
  std::string Path = test::FixturePath("mpeg2-22k-stereo.mp3");
  TWaveReader R(Path);
  TSoundStreamWriter W(R, 0, 12, false);
  TStreamMovie M = StreamMovie(W, 20);
  std::vector<int16_t> Ours = test::FFmpegDecode(WriteMovie(M.Tags, M.Frames));
  // The MP3 reader drops the encoder delay; find where its output starts in ours.
  std::vector<int16_t> Source = test::FFmpegDecode(Path);
  ASSERT_GT(Source.size(), 4000u);
  ptrdiff_t Found = -1;
  for (size_t D = 0; D + 2000 < Ours.size() && D < 6000 && Found < 0; ++D)
    if (std::equal(Source.begin() + 1000, Source.begin() + 3000, Ours.begin() + static_cast<long>(D) + 1000))
      Found = static_cast<ptrdiff_t>(D);
  ASSERT_GE(Found, 0);
  size_t Common = std::min(Source.size(), Ours.size() - static_cast<size_t>(Found));
  EXPECT_GT(Common, Source.size() - 2 * 576);
  EXPECT_TRUE(std::equal(Source.begin(), Source.begin() + static_cast<long>(Common), Ours.begin() + Found));
}

}  // namespace
}  // namespace lumivox
