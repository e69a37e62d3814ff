/*
 * Tests that a movie builds SWF video from FLV bytes. Small FLV files are assembled tag by tag,
 * and MovieWithVideo defines the video in a version 8 movie and places it. The built movie is then
 * checked and turned into report lines. Fields and CountTags pick out the lines of one tag type,
 * so each test can assert on the definition, frames, placements and sound tags that were written.
 * The last test writes the SWF to a temporary folder and compares FFmpeg's decoded frames and
 * samples with those of the source fixture.
 */
#include "movie/flash_video.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "media_test_util.h"
#include "movie/flash_movie.h"
#include "movie_test_util.h"

namespace lumivox {
namespace {

using test::TBytes;

// Thirteen bytes: the signature, the version, flags 5 (audio and video), a header size of 9 and a
// first previous-tag size of 0; tests overwrite the version byte to get a file that must produce
// nothing.
TBytes FLVHeader(uint8_t Version = 1) { return {'F', 'L', 'V', Version, 5, 0, 0, 0, 9, 0, 0, 0, 0}; }

void AddTag(TBytes& File, uint8_t Type, const TBytes& Data) {
  const uint32_t Size = static_cast<uint32_t>(Data.size());
  // The tag header is eleven bytes: the type, the data size as 24 bits big-endian (only its low 24
  // bits are kept), then a zero timestamp, extended timestamp and stream id.
  File.insert(File.end(), {Type, static_cast<uint8_t>(Size >> 16), static_cast<uint8_t>(Size >> 8),
                           static_cast<uint8_t>(Size), 0, 0, 0, 0, 0, 0, 0});
  File.insert(File.end(), Data.begin(), Data.end());
  // The previous-tag size after each tag counts the header too, so 6 data bytes give 17.
  const uint32_t Previous = 11 + Size;
  File.insert(File.end(), {static_cast<uint8_t>(Previous >> 24), static_cast<uint8_t>(Previous >> 16),
                           static_cast<uint8_t>(Previous >> 8), static_cast<uint8_t>(Previous)});
}

// Screen video of 32 x 24 pixels: key frames (type 1) and inter frames (type 2) alternate.
TBytes ScreenVideoFLV(int Frames, const TBytes& AudioTag = {}) {
  TBytes File = FLVHeader();
  for (int I = 0; I < Frames; ++I) {
    if (!AudioTag.empty()) AddTag(File, 8, AudioTag);
    // Both values have low nibble 3, the codec the definition reports as codec=3; the high nibble
    // alternates 1 and 2, so even frames are key frames.
    const uint8_t Type = I % 2 == 0 ? 0x13 : 0x23;
    // The low 12 bits of 0x1020 and 0x1018 carry the reported 32 x 24 size; the sixth byte is the
    // frame number, so each video tag is 6 bytes.
    AddTag(File, 9, {Type, 0x10, 0x20, 0x10, 0x18, static_cast<uint8_t>(I)});
  }
  return File;
}

// Place is the placement PlaceVideo returned; tests set Loop and PlaySound on it before showing
// further frames.
struct TBuilt {
  std::unique_ptr<TFlashMovie> Movie;
  TFlashPlaceVideo* Place = nullptr;
};

// FramesBefore empty frames are shown before placing at depth 1, so the placement's StartFrame
// equals FramesBefore (2 in the looping test).
TBuilt MovieWithVideo(TBytes FLV, uint16_t FramesBefore = 0) {
  TBuilt B;
  B.Movie = std::make_unique<TFlashMovie>(0, 0, 100, 100, 10.0f, true);
  B.Movie->SetVersion(8);
  auto Video = std::make_unique<TFlashVideo>(B.Movie.get(), std::make_unique<TFLVData>(std::move(FLV)));
  // AddIDObject takes the unique_ptr and returns a base pointer, which is cast back so it can be
  // passed to PlaceVideo.
  auto* V = static_cast<TFlashVideo*>(B.Movie->AddIDObject(std::move(Video), true));
  if (FramesBefore) B.Movie->ShowFrame(FramesBefore);
  B.Place = B.Movie->PlaceVideo(V, 1);
  return B;
}

std::vector<std::string> Report(TFlashMovie& Movie) {
  auto R = test::CheckSWF(test::BuildMovie(Movie));
  // Any error line from the checker fails the calling test, which then reads the full report.
  EXPECT_EQ(test::ErrorLines(R), std::vector<std::string>{});
  return R;
}

// "frame=N first=B" of each VideoFrame, and the placement fields of each PlaceObject.
std::vector<std::string> Fields(const std::vector<std::string>& R, const std::string& Type) {
  std::vector<std::string> Out;
  for (const auto& L : R) {
    const auto At = L.find(" " + Type + " ");
    // Only tag lines count, and the field text starts after the type and its trailing space, so
    // "tag /<n> VideoFrame video=1 frame=0 ..." gives "video=1 frame=0 ...".
    if (L.rfind("tag /", 0) == 0 && At != std::string::npos) Out.push_back(L.substr(At + Type.size() + 2));
  }
  return Out;
}

size_t CountTags(const std::vector<std::string>& R, const std::string& Type) {
  size_t N = 0;
  for (const auto& L : R) {
    // A tag without fields, such as ShowFrame, ends its line with the type, so the type is matched
    // both mid-line and at the end; lines of tags inside a sprite also start with "tag /" and are
    // counted.
    if (L.rfind("tag /", 0) == 0 && (L.find(" " + Type + " ") != std::string::npos || L.ends_with(" " + Type))) ++N;
  }
  return N;
}

TEST(FlashVideo, LoopingVideoWrapsAndAStoppedOneEnds) {
  for (bool Loop : {true, false}) {
    SCOPED_TRACE(Loop ? "loop" : "once");
    // Ten video frames placed after 2 empty frames, then 14 more frames, give 16 ShowFrames in
    // all.
    TBuilt B = MovieWithVideo(ScreenVideoFLV(10), 2);
    EXPECT_EQ(B.Place->StartFrame, 2);
    B.Place->Loop = Loop;
    B.Movie->ShowFrame(14);
    auto R = Report(*B.Movie);
    EXPECT_EQ(Fields(R, "DefineVideoStream"), std::vector<std::string>{"id=1 frames=10 size=32x24 codec=3"});
    std::vector<std::string> Frames = Fields(R, "VideoFrame");
    // Each frame keeps its own frame-type byte: key frames 0x13, inter frames 0x23.
    std::vector<std::string> Expected;
    // Looping shows a video frame on each of the 14 frames and wraps by I % 10, so movie frame 12
    // shows video frame 0; playing once stops after 10. Because ten is even, key and inter frames
    // keep alternating across the wrap.
    for (int I = 0; I < (Loop ? 14 : 10); ++I) {
      Expected.push_back("video=1 frame=" + std::to_string(I % 10) + " bytes=6 first=" + (I % 2 ? "35" : "19"));
    }
    EXPECT_EQ(Frames, Expected);
    std::vector<std::string> Places = Fields(R, "PlaceObject");
    // Each video frame comes with one placement: the first places at ratio 0, and later ones move
    // the same depth with the frame index as the ratio.
    ASSERT_EQ(Places.size(), Frames.size());
    EXPECT_EQ(Places[0], "depth=1 id=1 ratio=0");
    EXPECT_EQ(Places[9], "depth=1 id=1 move ratio=9");
    EXPECT_EQ(CountTags(R, "ShowFrame"), 16u);
  }
}

TEST(FlashVideo, VideoInASpriteRunsOnTheSpritesFrames) {
  TFlashMovie M(0, 0, 100, 100, 10.0f, true);
  M.SetVersion(8);
  auto* V = static_cast<TFlashVideo*>(
      M.AddIDObject(std::make_unique<TFlashVideo>(&M, std::make_unique<TFLVData>(ScreenVideoFLV(3))), true));
  TFlashSprite* Clip = M.AddSprite();
  Clip->ShowFrame();
  // One sprite frame shown before placing gives StartFrame 1, counted on the sprite's own
  // timeline.
  TFlashPlaceVideo* Place = Clip->PlaceVideo(V, 2);
  EXPECT_EQ(Place->StartFrame, 1);
  EXPECT_EQ(Place->OwnerSprite, Clip);
  EXPECT_EQ(Place->GetCharacterId(), V->GetCharacterId());
  // Three sprite frames play the three video frames, while the main timeline shows a single frame
  // holding the sprite.
  Clip->ShowFrame(3);
  M.PlaceObject(Clip, 1);
  M.ShowFrame();
  auto R = Report(M);
  std::vector<std::string> Frames;
  for (const auto& L : R) {
    // Inside the sprite (tag 1): "tag /1/<index> VideoFrame ...".
    if (L.rfind("tag /1/", 0) == 0 && L.find(" VideoFrame ") != std::string::npos) Frames.push_back(L.substr(L.find("frame=")));
  }
  EXPECT_EQ(Frames, (std::vector<std::string>{"frame=0 bytes=6 first=19", "frame=1 bytes=6 first=35",
                                              "frame=2 bytes=6 first=19"}));
  // The total over all tag lines is also 3, so no frame was written outside the sprite.
  EXPECT_EQ(CountTags(R, "VideoFrame"), 3u);
}

TEST(FlashVideo, NoVideoWritesNothing) {
  TBytes NoVideoTags = FLVHeader();
  AddTag(NoVideoTags, 8, {0x2E, 0xFF, 0xFB, 0x90, 0x00});
  TBytes H264 = FLVHeader();
  AddTag(H264, 9, {0x17, 0, 0, 0, 0});
  TBytes Version2 = ScreenVideoFLV(3);
  Version2[3] = 2;
  // Each case fails a different check: a wrong signature, version 2, an audio tag with no video
  // tag, and a video tag with type byte 0x17 for H.264.
  const std::pair<const char*, TBytes> Cases[] = {
      {"not an FLV", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0}},
      {"version 2", Version2},
      {"no video tags", NoVideoTags},
      {"H.264", H264},
  };
  for (const auto& [Name, File] : Cases) {
    SCOPED_TRACE(Name);
    TBuilt B = MovieWithVideo(File);
    // PlaySound is set so that any stream sound from a rejected file would show as a head; only
    // the three ShowFrames may remain.
    B.Place->PlaySound = true;
    B.Movie->ShowFrame(3);
    auto R = Report(*B.Movie);
    EXPECT_EQ(CountTags(R, "DefineVideoStream"), 0u);
    EXPECT_EQ(CountTags(R, "VideoFrame"), 0u);
    EXPECT_EQ(CountTags(R, "PlaceObject"), 0u);
    EXPECT_EQ(CountTags(R, "SoundStreamHead"), 0u);
    EXPECT_EQ(CountTags(R, "ShowFrame"), 3u);
  }
}

TEST(FlashVideo, SoundThatCannotBeStreamedGivesNoBlocks) {
  // Neither AAC nor MP3 with a reserved layer has an SWF stream form: no head without blocks.
  const std::tuple<const char*, TBytes, size_t> Cases[] = {
      {"AAC", {0xAF, 1, 2, 3, 4}, 0},
      {"MP3 with a reserved layer", {0x2E, 0xFF, 0xF9, 0x90, 0x00, 1, 2}, 0},
  };
  for (const auto& [Name, Audio, Heads] : Cases) {
    SCOPED_TRACE(Name);
    // Each of the 4 video tags is preceded by one audio tag in the case's format.
    TBuilt B = MovieWithVideo(ScreenVideoFLV(4, Audio));
    B.Place->PlaySound = true;
    B.Movie->ShowFrame(4);
    auto R = Report(*B.Movie);
    EXPECT_EQ(CountTags(R, "SoundStreamHead"), Heads);
    EXPECT_EQ(CountTags(R, "SoundStreamBlock"), 0u);
    // The video is still written in full although its sound is dropped.
    EXPECT_EQ(CountTags(R, "VideoFrame"), 4u);
  }
}

// A stream sound whose head and block writers write nothing, so any SoundStreamHead or
// SoundStreamBlock in the report must come from the video's sound.
class TSilentStream : public TFlashStreamSound {
public:
  int MinVersion() const override { return 1; }
  uint32_t StreamStartFrame() const override { return 0; }
  void WriteStreamHead(TBitsEngine&, float) override {}
  void WriteStreamBlock(TBitsEngine&) override {}
};

TEST(FlashVideo, SoundYieldsToTheTimelinesStreamSound) {
  TBuilt B = MovieWithVideo(test::ReadFile(test::FixturePath("flv1-mp3.flv")));
  B.Place->PlaySound = true;
  // With the timeline's stream sound taken by the silent stream, the video's MP3 must write no
  // head and no blocks even though PlaySound is set.
  B.Movie->SetBackgroundSound(std::make_unique<TSilentStream>());
  B.Movie->ShowFrame(3);
  auto R = Report(*B.Movie);
  EXPECT_EQ(CountTags(R, "SoundStreamHead"), 0u);
  EXPECT_EQ(CountTags(R, "SoundStreamBlock"), 0u);
  EXPECT_EQ(CountTags(R, "VideoFrame"), 3u);
}

// Runs FFmpeg's framemd5 on the first video stream; lines starting with '#' are comments, and the
// hash is the field after the last comma, so frames are compared by decoded content.
std::vector<std::string> FrameHashes(const std::string& File) {
  std::istringstream Lines(test::RunTool("ffmpeg -hide_banner -loglevel error -i '" + File +
                                         "' -map 0:v:0 -f framemd5 -"));
  std::vector<std::string> Hashes;
  for (std::string L; std::getline(Lines, L);) {
    if (L.empty() || L[0] == '#') continue;
    Hashes.push_back(L.substr(L.rfind(',') + 1));
  }
  return Hashes;
}

// FFmpeg decodes the movie's video and stream sound like the source FLV's.
TEST(FlashVideo, MovieDecodesToTheSourceFramesAndSound) {
  struct TCase {
    const char* Name;
    float FPS;
    uint16_t MovieFrames;  // 0: the video's frame count
    uint32_t Rate;
  };
  // 24 fps with 11 kHz: a movie frame holds fewer samples than an MP3 frame.
  // ADPCM packets go with the video frame they precede in the file.
  for (const TCase& C : {TCase{"flv1-mp3.flv", 10, 0, 22050}, TCase{"flashsv-mp3.flv", 24, 9, 11025},
                         TCase{"flv1-adpcm.flv", 10, 0, 22050}}) {
    SCOPED_TRACE(C.Name);
    const std::string Source = test::FixturePath(C.Name);
    TFlashMovie Movie(0, 0, 64, 48, C.FPS, true);
    Movie.SetVersion(8);
    TFlashVideo* Video = Movie.AddVideo(Source);
    const uint16_t Frames = Video->FLV->FrameCount;
    ASSERT_GT(Frames, 0);
    // flashsv-mp3 runs 9 movie frames at 24 fps, while the other fixtures play exactly the video's
    // frame count.
    const uint16_t MovieFrames = C.MovieFrames ? C.MovieFrames : Frames;
    TFlashPlaceVideo* Place = Movie.PlaceVideo(Video, 1);
    Place->PlaySound = true;
    Movie.ShowFrame(MovieFrames);
    TBytes SWF = test::BuildMovie(Movie);
    EXPECT_EQ(test::ErrorLines(test::CheckSWF(SWF)), std::vector<std::string>{});
    test::TTempFolder Temp;
    const std::string Built = Temp.Path("video.swf");
    test::WriteFile(Built, SWF);

    std::vector<std::string> OurFrames = FrameHashes(Built);
    const std::vector<std::string> SourceFrames = FrameHashes(Source);
    // FFmpeg drops the looped frames (their frame numbers go back): compare the first run.
    ASSERT_GE(OurFrames.size(), Frames);
    // Frames beyond the first run repeat earlier ones, so only the first Frames hashes are
    // compared.
    OurFrames.resize(Frames);
    EXPECT_EQ(OurFrames, SourceFrames);

    std::vector<int16_t> Ours = test::FFmpegDecode(Built);
    std::vector<int16_t> Theirs = test::FFmpegDecode(Source);
    // Our samples must be a prefix of the source's: no more of them, and equal sample by sample.
    ASSERT_LE(Ours.size(), Theirs.size());
    EXPECT_TRUE(std::equal(Ours.begin(), Ours.end(), Theirs.begin()));
    if (std::string(C.Name).find("adpcm") != std::string::npos) {
      // All but the packets after the last video frame: 4096 samples each.
      EXPECT_EQ(test::RunTool("ffprobe -v error -show_entries stream=codec_name -of csv=p=0 '" + Built + "'"),
                "flv1\nadpcm_swf\n");
      // Fewer than 4096 source samples may be missing at the end; continue then skips the MP3
      // pacing check below.
      EXPECT_GT(Ours.size(), Theirs.size() - 4096);
      continue;
    }
    // The sound keeps pace with the frames: it ends within one MP3 frame
    // before the last frame's end, never after it (the fixtures are mono).
    const double End = double(MovieFrames) * C.Rate / C.FPS;
    // An MP3 frame holds 1152 samples at 44100 Hz and 576 at the 22050 and 11025 Hz rates used
    // here.
    const uint32_t PerMP3Frame = C.Rate == 44100 ? 1152 : 576;
    EXPECT_LE(double(Ours.size()), End);
    EXPECT_GT(double(Ours.size()), End - PerMP3Frame);
  }
}

}  // namespace
}  // namespace lumivox
