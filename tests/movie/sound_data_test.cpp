#include "movie/sound_data.h"

#include <gtest/gtest.h>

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
  TBytes File = test::ReadFile(test::FixturePath("id3v1.mp3"));
  EXPECT_EQ(M->Data, TBytes(File.begin() + static_cast<long>(MP3.DataOffset), File.end() - 128));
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

// Every block holds exactly one frame's samples as a self-contained run,
// whatever the source; FFmpeg decodes the stream to frames x samples.
TEST(SoundData, ADPCMStreamBlocksHoldOneFrameEach) {
  for (const char* Name : {"msadpcm-22k-stereo.wav", "pcm16-44k-stereo.wav", "msadpcm-11k-mono.wav"}) {
    SCOPED_TRACE(Name);
    TWaveReader R(test::FixturePath(Name));
    TSoundStreamWriter W(R, 4, 12, false);
    uint32_t PerFrame = R.SamplesPerSec / 12;
    EXPECT_EQ(W.SamplesPerFrame(), PerFrame);
    TStreamMovie M = StreamMovie(W, 100);
    // The data ends inside the last block: zeros complete it.
    uint32_t Expected = (R.SampleCount + PerFrame - 1) / PerFrame;
    ASSERT_EQ(M.Frames, Expected);
    for (const auto& Block : M.Blocks) {
      EXPECT_EQ(Block->Data[0] >> 6, 2);
      std::vector<int16_t> Samples = test::DecodeSWFADPCM(Block->Data, R.Channels);
      EXPECT_GE(Samples.size(), size_t{PerFrame} * R.Channels);
      EXPECT_LE(Samples.size(), size_t{PerFrame + 1} * R.Channels);  // at most one code of padding
    }
    std::vector<int16_t> Theirs = test::FFmpegDecode(WriteMovie(M.Tags, M.Frames));
    size_t Want = size_t{M.Frames} * PerFrame * R.Channels;
    EXPECT_GE(Theirs.size(), Want);
    EXPECT_LE(Theirs.size(), Want + size_t{M.Frames} * R.Channels);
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
    ASSERT_EQ(Block->Data.size(), 1102u);
    Append(Played, Block->Data);
  }
  // 30 blocks of 1102 samples run over the 2205 samples more than 14 times.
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
