// Sounds in built movies: event sounds with their starts, the background
// stream, sprites' streams, sounds without data; checked with FFmpeg and npm
// swf-parser.
#include <gtest/gtest.h>

#include <algorithm>

#include "media_test_util.h"
#include "movie/flash_movie.h"
#include "movie/flash_sound.h"
#include "movie_test_util.h"
#include "swf/errors.h"
#include "swf/media_tags.h"
#include "tests/thrown_message.h"

namespace lumivox::test {
namespace {

std::unique_ptr<TFlashMovie> NewMovie(uint8_t Version = 8, float FPS = 12.0f) {
  auto M = std::make_unique<TFlashMovie>(0, 0, 4000, 3000, FPS);
  M->SetVersion(Version);
  return M;
}

std::string SaveMovie(TFlashMovie& M) {
  std::string Path = TempFolder() + "/movie.swf";
  WriteFile(Path, BuildMovie(M));
  return Path;
}

// The report lines of one tag type ("SoundStreamBlock"), without their path.
std::vector<std::string> TagLines(const std::vector<std::string>& Report, const std::string& Type) {
  std::vector<std::string> Out;
  for (const auto& L : LinesStartingWith(Report, "tag ")) {
    size_t Space = L.find(' ', 4);
    if (L.compare(Space + 1, Type.size(), Type) == 0 &&
        (L.size() == Space + 1 + Type.size() || L[Space + 1 + Type.size()] == ' '))
      Out.push_back(L.substr(Space + 1));
  }
  return Out;
}

std::string Join(const std::vector<std::string>& Lines) {
  std::string S;
  for (const auto& L : Lines) S += L + "\n";
  return S;
}

// A WAV fixture cut after the header of its data chunk, whose size is set to 0.
std::string EmptyDataWAV() {
  TBytes File = ReadFile(FixturePath("pcm16-44k-stereo.wav"));
  size_t DataAt = 0;
  for (size_t I = 12; I + 8 <= File.size() && DataAt == 0; ++I)
    if (std::equal(File.begin() + static_cast<long>(I), File.begin() + static_cast<long>(I) + 4, "data")) DataAt = I;
  EXPECT_GT(DataAt, 0u);
  File.resize(DataAt + 8);
  std::fill(File.end() - 4, File.end(), 0);
  std::string Path = TempFolder() + "/empty.wav";
  WriteFile(Path, File);
  return Path;
}

// ---------------------------------------------------------------------------

TEST(FlashSound, EventSoundWithItsStartPlaysInFFmpegAndParses) {
  auto M = NewMovie();
  std::string Wav = FixturePath("pcm16-44k-stereo.wav");
  TFlashSound* S = M->AddSound(Wav);
  EXPECT_EQ(S->CharacterId, 1);
  EXPECT_EQ(M->SoundList().FindTyped(1), S);
  TSWFStartSound* Start = S->StartSound();
  ASSERT_NE(Start, nullptr);
  Start->SetLoopCount(3);
  Start->SyncNoMultiple = true;
  M->ExportAsset("moviesound", S->CharacterId);
  M->ShowFrame();
  std::string Path = SaveMovie(*M);

  std::vector<std::string> Report = CheckSWFFiles({Path});
  EXPECT_EQ(ErrorLines(Report), std::vector<std::string>{}) << Join(Report);
  EXPECT_EQ(TagLines(Report, "DefineSound"),
            std::vector<std::string>{"DefineSound id=1 format=1 rate=44000 size=16 type=1 samples=4410 bytes=4420"})
      << Join(Report);
  EXPECT_EQ(TagLines(Report, "StartSound"), std::vector<std::string>{"StartSound sound=1 nomultiple loops=3"});

  std::vector<int16_t> Theirs = FFmpegDecode(Path);
  std::vector<int16_t> Source = FFmpegDecode(Wav);
  ASSERT_GE(Theirs.size(), Source.size());
  EXPECT_LE(Theirs.size() - Source.size(), 6u);  // flush padding read as codes
  EXPECT_GT(SNR(Source, Theirs), 25.0);
}

TEST(FlashSound, StartSoundNeedsAMovie) {
  TFlashSound Lone(nullptr, FixturePath("pcm8-11k-mono.wav"));
  EXPECT_EQ(Lone.StartSound(), nullptr);
}

TEST(FlashSound, CompressionBitsAreClampedAndUncompressedKeepsTheBytes) {
  auto M = NewMovie();
  TFlashSound* S = M->AddSound(FixturePath("pcm8-11k-mono.wav"));
  EXPECT_EQ(S->WaveCompressBits, 4);
  S->SetWaveCompressBits(7);
  EXPECT_EQ(S->WaveCompressBits, 5);
  S->SetWaveCompressBits(1);
  EXPECT_EQ(S->WaveCompressBits, 0);
  auto Tag = S->MakeDefineSoundTag();
  EXPECT_EQ(Tag->SoundFormat, 0);
  EXPECT_FALSE(Tag->SoundSize);
  TWaveReader R(FixturePath("pcm8-11k-mono.wav"));
  EXPECT_EQ(Tag->Data, R.SoundData());
}

// The background sound: one head, then a block before every ShowFrame, each
// exactly one frame's samples; it loops past the end of its 0.1 s of data.
TEST(FlashSound, BackgroundStreamDecodesToFramesTimesSamplesPerFrame) {
  struct TCase {
    const char* File;
    int Bits;
    uint32_t Rate;  // as delivered
    int Channels;
    const char* Head;
  };
  const TCase Cases[] = {
      {"pcm16-44k-stereo.wav", 4, 44100, 2, "SoundStreamHead format=1 rate=44000 size=16 type=1 samples=3675"},
      {"pcm16-48k-mono.wav", 3, 44100, 1, "SoundStreamHead format=1 rate=44000 size=16 type=0 samples=3675"},
      {"msadpcm-22k-stereo.wav", 0, 22050, 2, "SoundStreamHead format=1 rate=22000 size=16 type=1 samples=1837"},
      {"pcm8-11k-mono.wav", 0, 11025, 1, "SoundStreamHead format=0 rate=11000 size=8 type=0 samples=918"},
  };
  constexpr uint16_t Frames = 10;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.File);
    auto M = NewMovie();
    TFlashSound& S = M->BackgroundSound();
    EXPECT_TRUE(M->HasStreamSound);
    S.LoadFromFile(FixturePath(C.File));
    S.SetWaveCompressBits(C.Bits);
    M->ShowFrame(Frames);
    std::string Path = SaveMovie(*M);
    EXPECT_EQ(S.SamplesPerFrame(), C.Rate / 12);

    std::vector<std::string> Report = CheckSWFFiles({Path});
    EXPECT_EQ(ErrorLines(Report), std::vector<std::string>{}) << Join(Report);
    EXPECT_EQ(TagLines(Report, "SoundStreamHead"), std::vector<std::string>{C.Head});
    EXPECT_EQ(TagLines(Report, "SoundStreamBlock").size(), Frames);

    // Frames of n and n + 1 samples: as many as the frames last, to the sample for
    // PCM, within a few samples for ADPCM blocks (whose counts avoid pad codes).
    std::vector<int16_t> Theirs = FFmpegDecode(Path);
    const double Want = double{Frames} * C.Rate / 12;
    const bool ADPCM = C.Bits != 0 || C.File[0] == 'm';
    EXPECT_NEAR(double(Theirs.size() / C.Channels), std::floor(Want), ADPCM ? 4 : 0);
  }
}

// Three minutes' sound at 24 fps, neither rate a multiple of the other: the
// stream keeps to the timeline (no drift from truncated frame samples), and
// every ADPCM block decodes to exactly the samples it was given, whatever
// the code size, so FFmpeg's decode matches the source throughout.
TEST(FlashSound, StreamsOfFractionalFrameSamplesStayOnTheTimeline) {
  struct TCase {
    int Bits, Channels, Seconds;
    uint32_t Rate;
    double MinSNR;
  } Cases[] = {{4, 1, 180, 22050, 20}, {0, 2, 180, 44100, 90}, {2, 1, 5, 22050, 5},  {3, 1, 5, 11025, 10},
               {5, 1, 5, 22050, 20},   {2, 2, 5, 22050, 5},     {3, 2, 5, 11025, 10}, {5, 2, 5, 44100, 20}};
  TTempFolder Temp;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Bits << " bits, " << C.Channels << " channels, " << C.Rate << " Hz");
    const std::string Wav = Temp.Path("source.wav");
    RunTool("ffmpeg -hide_banner -loglevel error -y -f lavfi -i sine=frequency=440:sample_rate=" +
            std::to_string(C.Rate) + ":duration=" + std::to_string(C.Seconds) + " -ac " + std::to_string(C.Channels) +
            " -c:a pcm_s16le '" + Wav + "'");
    auto M = NewMovie(8, 24.0f);
    TFlashSound& S = M->BackgroundSound();
    S.Loop = false;
    S.LoadFromFile(Wav);
    S.SetWaveCompressBits(C.Bits);
    const uint32_t Frames = static_cast<uint32_t>(C.Seconds * 24);
    M->ShowFrame(static_cast<uint16_t>(Frames));
    const std::string Movie = Temp.Path("movie.swf");
    WriteFile(Movie, BuildMovie(*M));
    std::vector<int16_t> Theirs = FFmpegDecode(Movie);
    std::vector<int16_t> Source = FFmpegDecode(Wav);
    const size_t Want = size_t{C.Rate} * C.Seconds;
    EXPECT_NEAR(double(Theirs.size() / C.Channels), double(Want), C.Bits == 0 ? 0 : 4);
    Theirs.resize(std::min(Theirs.size(), Source.size()));
    Source.resize(Theirs.size());
    EXPECT_GT(SNR(Source, Theirs), C.MinSNR);
  }
}

// 8-bit samples FFmpeg widens exactly: the stream runs over the data again and again.
TEST(FlashSound, BackgroundStreamLoopsOverItsData) {
  auto M = NewMovie();
  TFlashSound& S = M->BackgroundSound();
  S.LoadFromFile(FixturePath("pcm8-11k-mono.wav"));
  S.SetWaveCompressBits(0);
  M->ShowFrame(8);
  std::vector<int16_t> Theirs = FFmpegDecode(SaveMovie(*M));
  TWaveReader R(FixturePath("pcm8-11k-mono.wav"));
  const TBytes& PCM = R.PCM();
  ASSERT_EQ(Theirs.size(), 7350u);  // 8 x 918.75; 2205 source samples, played more than three times
  for (size_t I = 0; I < Theirs.size(); ++I) ASSERT_EQ(Theirs[I], (PCM[I % PCM.size()] - 128) * 256) << I;
}

// Made while frame 2 is built, the background sound writes its first block there.
TEST(FlashSound, StreamStartsAtItsStartFrame) {
  auto M = NewMovie();
  M->ShowFrame(2);
  TFlashSound& S = M->BackgroundSound();
  EXPECT_EQ(S.StartFrame, 2u);
  S.LoadFromFile(FixturePath("pcm16-44k-stereo.wav"));
  M->ShowFrame(3);
  std::vector<std::string> Report = CheckSWF(BuildMovie(*M));
  std::vector<std::string> Kinds;
  for (const auto& L : LinesStartingWith(Report, "tag ")) {
    if (L.find(" ShowFrame") != std::string::npos) Kinds.push_back("F");
    if (L.find(" SoundStreamBlock") != std::string::npos) Kinds.push_back("B");
    if (L.find(" SoundStreamHead") != std::string::npos) Kinds.push_back("H");
  }
  EXPECT_EQ(Kinds, (std::vector<std::string>{"H", "F", "F", "B", "F", "B", "F", "B", "F"})) << Join(Report);
}

// Building again writes the stream from its start: the same bytes.
TEST(FlashSound, RebuildingWritesTheSameMovie) {
  auto M = NewMovie();
  M->BackgroundSound().LoadFromFile(FixturePath("cbr-44k-stereo.mp3"));
  M->AddSound(FixturePath("msadpcm-11k-mono.wav"));
  M->ShowFrame(7);
  TBytes First = BuildMovie(*M);
  EXPECT_EQ(BuildMovie(*M), First);
}

// An MP3 stream needs version 4; a sprite's stream stops at the end of its
// data (empty blocks follow for MP3), and a copy of the sprite streams alike.
TEST(FlashSound, SpriteStreamsAndTheirCopies) {
  auto M = NewMovie(3);
  TFlashSprite* Sprite = M->AddSprite();
  TFlashSound& S = Sprite->StreamSound();
  EXPECT_TRUE(Sprite->HasStreamSound);
  EXPECT_FALSE(S.Loop);
  S.LoadFromFile(FixturePath("mpeg2-22k-stereo.mp3"));
  Sprite->ShowFrame(10);
  TFlashSprite* Copy = M->AddSprite();
  uint16_t CopyId = Copy->CharacterId;
  Copy->Assign(*Sprite);
  Copy->SetCharacterId(CopyId);
  ASSERT_TRUE(Copy->HasStreamSound);
  EXPECT_EQ(Copy->StreamSound().FileName, S.FileName);
  M->PlaceObject(Sprite, 1);
  M->PlaceObject(Copy, 2);
  M->ShowFrame();
  TBytes File = BuildMovie(*M);
  EXPECT_EQ(M->GetVersion(), 4);

  std::vector<std::string> Report = CheckSWF(File);
  EXPECT_EQ(ErrorLines(Report), std::vector<std::string>{}) << Join(Report);
  std::vector<std::string> Heads = TagLines(Report, "SoundStreamHead");
  ASSERT_EQ(Heads.size(), 2u) << Join(Report);
  EXPECT_EQ(Heads[0], "SoundStreamHead format=2 rate=22000 size=16 type=1 samples=1837");
  EXPECT_EQ(Heads[1], Heads[0]);
  std::vector<std::string> Blocks = TagLines(Report, "SoundStreamBlock");
  ASSERT_EQ(Blocks.size(), 20u);
  // 0.57 s of sound at 12 fps: frames 0 to 6 carry MP3 frames, the rest of
  // each sprite only its 4-byte sample count and seek.
  EXPECT_EQ(std::count(Blocks.begin(), Blocks.end(), "SoundStreamBlock bytes=4"), 6) << Join(Blocks);
}

// Nothing to play: a missing file gives an empty DefineSound, and a looping
// background sound over an empty data chunk writes neither head nor blocks.
TEST(FlashSound, SoundsWithoutDataBuildWithoutStream) {
  auto M = NewMovie();
  TFlashSound* Missing = M->AddSound(TempFolder() + "/missing.wav");
  EXPECT_FALSE(Missing->HasData());
  EXPECT_EQ(M->NextCharacterId, 2);
  M->BackgroundSound().LoadFromFile(EmptyDataWAV());
  EXPECT_TRUE(M->BackgroundSound().Loop);
  EXPECT_FALSE(M->BackgroundSound().HasData());
  M->ShowFrame(5);
  std::vector<std::string> Report = CheckSWF(BuildMovie(*M));
  EXPECT_EQ(ErrorLines(Report), std::vector<std::string>{}) << Join(Report);
  EXPECT_EQ(TagLines(Report, "DefineSound"),
            std::vector<std::string>{"DefineSound id=1 format=1 rate=5500 size=16 type=0 samples=0 bytes=0"});
  EXPECT_EQ(TagLines(Report, "SoundStreamHead"), std::vector<std::string>{});
  EXPECT_EQ(TagLines(Report, "SoundStreamBlock"), std::vector<std::string>{});
  EXPECT_EQ(M->GetFrameCount(), 5);
}

TEST(FlashSound, AFileThatCannotBeReadLeavesTheSoundAsItWas) {
  auto M = NewMovie();
  TFlashSound* S = M->AddSound(FixturePath("pcm8-11k-mono.wav"));
  EXPECT_TRUE(test::MessageHas(test::ThrownMessage<ELumivoxError>([&] { S->LoadFromFile(TempFolder() + "/missing.wav"); }), "missing.wav"));
  EXPECT_EQ(S->SampleCount, 2205u);
  EXPECT_TRUE(S->HasData());
}

// Files FFmpeg reads but no SWF sound can be made of: the load names the kind
// instead of building a silent sound.
TEST(FlashSound, UnsupportedWAVsRaiseAnErrorNamingTheirFormat) {
  struct TCase {
    const char* File;
    const char* FFprobeCodec;
    std::string Problem;
  } Cases[] = {
      {"mulaw-8k-mono.wav", "pcm_mulaw", "The WAVE format 7 (\u00B5-law) is not supported"},
      {"rf64-8k-mono.wav", "pcm_s16le", "RF64 (64-bit WAVE) files are not supported"},
      {"pcm16-6ch.wav", "pcm_s16le", "Sounds with 6 channels are not supported"},
  };
  for (const TCase& C : Cases) {
    const std::string Path = FixturePath(C.File);
    EXPECT_EQ(RunTool("ffprobe -v error -show_entries stream=codec_name -of csv=p=0 '" + Path + "'"),
              std::string(C.FFprobeCodec) + "\n");
    auto M = NewMovie();
    TFlashSound* S = M->AddSound(FixturePath("pcm8-11k-mono.wav"));
    try {
      S->LoadFromFile(Path);
      ADD_FAILURE() << C.File << ": no error";
    } catch (const ELumivoxError& E) {
      EXPECT_EQ(E.what(), "The sound file \"" + Path + "\" cannot be used: " + C.Problem);
    }
    EXPECT_EQ(S->SampleCount, 2205u) << C.File;
    try {
      M->AddSound(Path);
      ADD_FAILURE() << C.File << ": no error";
    } catch (const ELumivoxError& E) {
      EXPECT_NE(std::string(E.what()).find(C.Problem), std::string::npos) << E.what();
    }
  }
}

TEST(FlashSound, SoundsMoveWithTheResources) {
  auto M = NewMovie();
  M->ShowFrame(2);
  TFlashSound* S1 = M->AddSound(FixturePath("pcm8-11k-mono.wav"));
  TFlashSound* S2 = M->AddSound(FixturePath("id3v1.mp3"));
  M->ShowFrame();
  M->MoveResourcesToFrame(1, 2, -1);
  // Right after the first ShowFrame, in their order.
  EXPECT_EQ(M->Objects[1].get(), S1);
  EXPECT_EQ(M->Objects[2].get(), S2);
}

}  // namespace
}  // namespace lumivox::test
