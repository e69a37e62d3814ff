#include "movie/media/mpeg_audio.h"

#include <gtest/gtest.h>

#include "media_test_util.h"
#include "movie/media/wav_reader.h"

namespace lumivox {
namespace {

using test::TBytes;

TBytes Header(uint8_t B1, uint8_t B2, uint8_t B3 = 0x00) { return {0xFF, B1, B2, B3}; }

// A file of Count frames with header H (zero payload), after Before bytes.
TBytes FramesFile(const TBytes& Before, const TBytes& H, int Count) {
  TBytes File = Before;
  uint32_t Length = TMPEGHeader::Decode(H.data()).FrameLength();
  for (int I = 0; I < Count; ++I) {
    File.insert(File.end(), H.begin(), H.end());
    File.resize(File.size() + Length - 4, 0);
  }
  return File;
}

TBytes ID3v2Tag(uint32_t TotalSize) {
  uint32_t S = TotalSize - 10;
  TBytes T = {'I', 'D', '3', 3, 0, 0, static_cast<uint8_t>((S >> 21) & 0x7F), static_cast<uint8_t>((S >> 14) & 0x7F),
              static_cast<uint8_t>((S >> 7) & 0x7F), static_cast<uint8_t>(S & 0x7F)};
  T.resize(TotalSize, 0);
  return T;
}

TMPEGaudio Analyse(const TBytes& File) {
  TMemoryStream S(File.data(), File.size());
  TMPEGaudio A;
  EXPECT_TRUE(A.ReadFromStream(S));
  return A;
}

struct TLengthCase {
  const char* Name;
  TBytes Bytes;
  uint32_t Length;
  uint32_t Samples;
};

TEST(MPEGHeader, FrameLengthsFollowTheStandardFormulaForEveryVersionAndLayer) {
  const TLengthCase Cases[] = {
      {"MPEG-1 III 128k 44.1k", Header(0xFB, 0x90), 417, 1152},
      {"MPEG-1 III 128k 44.1k padded", Header(0xFB, 0x92), 418, 1152},
      {"MPEG-1 II 192k 48k", Header(0xFD, 0xA4), 576, 1152},
      {"MPEG-1 I 32k 44.1k", Header(0xFF, 0x10), 32, 384},       // (12*32000/44100)*4
      {"MPEG-1 I padded", Header(0xFF, 0x12), 36, 384},          // padding is one 4-byte slot
      {"MPEG-2 III 64k 22.05k", Header(0xF3, 0x80), 208, 576},
      {"MPEG-2 II 64k 22.05k", Header(0xF5, 0x80), 417, 1152},   // 144, not 72
      {"MPEG-2 I 64k 22.05k", Header(0xF7, 0x40), 136, 384},     // (12*64000/22050)*4, not 24x
      {"MPEG-2.5 III 32k 11.025k", Header(0xE3, 0x40), 208, 576},
      {"MPEG-2.5 II 32k 8k", Header(0xE5, 0x48), 576, 1152},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    ASSERT_TRUE(IsValidMPEGHeader(C.Bytes.data()));
    TMPEGHeader H = TMPEGHeader::Decode(C.Bytes.data());
    EXPECT_EQ(H.FrameLength(), C.Length);
    EXPECT_EQ(H.SamplesPerFrame(), C.Samples);
  }
}

TEST(MPEGHeader, InvalidFieldsAreRejectedAndGiveNoFrameLength) {
  const TBytes Invalid[] = {
      Header(0xEB, 0x90),        // reserved version
      Header(0xF9, 0x90),        // reserved layer
      Header(0xFB, 0x00),        // free bit rate
      Header(0xFB, 0xF0),        // bad bit rate
      Header(0xFB, 0x9C),        // reserved sample rate
      Header(0xFB, 0x90, 0x02),  // reserved emphasis
      Header(0xDB, 0x90),        // no sync
  };
  for (const TBytes& B : Invalid) EXPECT_FALSE(IsValidMPEGHeader(B.data()));
  // Reserved version, layer, bit rate or sample rate: no length to divide by.
  for (size_t I = 0; I < 5; ++I) EXPECT_EQ(TMPEGHeader::Decode(Invalid[I].data()).FrameLength(), 0u) << I;
}

// Audio frames of our list against ffprobe's packets: the VBR/encoder
// header frame is no packet there, and is no audio frame here.
void ExpectFramesMatchFFprobe(const std::string& Name) {
  SCOPED_TRACE(Name);
  std::string Path = test::FixturePath(Name);
  TBytes File = test::ReadFile(Path);
  TMPEGaudio A = Analyse(File);
  ASSERT_TRUE(A.Frame.Found);
  std::vector<std::pair<uint64_t, uint32_t>> Ours;
  for (const auto& F : A.Frames)
    if (F.IsAudio) Ours.emplace_back(F.Position, F.Size);
  auto Theirs = test::FFprobePackets(Path, "a");
  ASSERT_FALSE(Theirs.empty());
  EXPECT_EQ(Ours, Theirs);
  EXPECT_EQ(A.AudioFrameCount, Theirs.size());
}

TEST(MPEGaudio, FrameListEqualsFFprobePackets) {
  for (const char* Name : {"cbr-44k-stereo.mp3", "vbr-44k-mono.mp3", "mpeg2-22k-stereo.mp3", "mpeg25-11k-mono.mp3",
                           "id3v1.mp3", "cover-art.mp3"})
    ExpectFramesMatchFFprobe(Name);
}

TEST(MPEGaudio, ID3TagsBoundTheSoundData) {
  TMPEGaudio Cover = Analyse(test::ReadFile(test::FixturePath("cover-art.mp3")));
  EXPECT_GT(Cover.ID3v2.Size, 1729u);  // the picture makes the tag large
  EXPECT_EQ(Cover.Frame.Position, 0u);
  EXPECT_EQ(Cover.DataOffset(), Cover.ID3v2.Size);

  TBytes V1 = test::ReadFile(test::FixturePath("id3v1.mp3"));
  TMPEGaudio A = Analyse(V1);
  EXPECT_EQ(A.ID3v1.Size, 128u);
  const TMP3FrameInfo& Last = A.Frames.back();
  EXPECT_LE(Last.Position + Last.Size, V1.size() - 128);

  // A 2000-byte tag before the frames: the search starts after it.
  TBytes File = FramesFile(ID3v2Tag(2000), Header(0xFB, 0x90), 6);
  TMPEGaudio B = Analyse(File);
  EXPECT_EQ(B.ID3v2.Size, 2000u);
  EXPECT_EQ(B.DataOffset(), 2000u);
  EXPECT_EQ(B.Frames.size(), 6u);

  // A tag with a footer is 10 bytes longer than its size field says.
  TBytes Footed = ID3v2Tag(500);
  Footed[3] = 4;
  Footed[5] = 0x10;
  Footed.resize(510, 0);
  TMPEGaudio C = Analyse(FramesFile(Footed, Header(0xFB, 0x90), 4));
  EXPECT_EQ(C.ID3v2.Size, 510u);
  EXPECT_EQ(C.Frame.Position, 0u);
  EXPECT_EQ(C.Frames.size(), 4u);
}

TEST(MPEGaudio, SecondSearchFindsFramesFarAfterTheTagAtTheirFileOffset) {
  // Junk after the tag hides the first frames from the first window; the
  // second window, in the middle of the sound data, finds a later frame.
  TBytes File = ID3v2Tag(110);
  File.resize(File.size() + 2500, 0);
  size_t FirstFrame = File.size();
  File = FramesFile(File, Header(0xFB, 0x90), 20);
  TMPEGaudio A = Analyse(File);
  ASSERT_TRUE(A.Frame.Found);
  uint64_t Offset = A.DataOffset();
  EXPECT_GT(Offset, FirstFrame);
  EXPECT_EQ((Offset - FirstFrame) % 417, 0u);  // on a frame boundary
  ASSERT_FALSE(A.Frames.empty());
  EXPECT_EQ(A.Frames.front().Position, Offset);
  EXPECT_EQ(A.Frames.back().Position + 417, File.size());
}

TEST(MPEGaudio, SearchStaysInsideShortAndCutData) {
  TBytes H = Header(0xFB, 0x90);
  // Shorter than the window, a valid header whose frame runs past the end,
  // a header in the last bytes, nothing at all.
  TBytes OneFrame = FramesFile({}, H, 1);
  TBytes CutSecond = FramesFile({}, H, 1);
  CutSecond.insert(CutSecond.end(), {0xFF, 0xFB});
  TBytes Tail(1726, 0);
  Tail.insert(Tail.end(), H.begin(), H.end());
  for (const TBytes& File : {OneFrame, CutSecond, Tail, TBytes{}, TBytes{0xFF, 0xFB, 0x90}}) {
    TMPEGaudio A = Analyse(File);
    EXPECT_FALSE(A.Frame.Found);
    EXPECT_EQ(A.Duration(), 0);
    EXPECT_EQ(A.FrameCount(), 0u);
  }
  TMPEGaudio Two = Analyse(FramesFile({}, H, 2));
  EXPECT_TRUE(Two.Frame.Found);
  EXPECT_EQ(Two.Frames.size(), 2u);
}

TEST(MPEGaudio, VBRHeaderGivesFramesAndDuration) {
  std::string Path = test::FixturePath("vbr-44k-mono.mp3");
  TMPEGaudio A = Analyse(test::ReadFile(Path));
  // MPEG-1 mono: the header stands 21 bytes after the frame start.
  ASSERT_TRUE(A.VBR.Found);
  EXPECT_EQ(A.VBR.ID, "Xing");
  EXPECT_EQ(A.VBR.Frames, A.AudioFrameCount);
  EXPECT_EQ(A.VBR.VendorID.substr(0, 4), "Lavc");  // the encoder tag after the header
  EXPECT_DOUBLE_EQ(A.Duration(), 1152.0 * A.VBR.Frames / 44100);
  EXPECT_GT(A.BitRate(), 0u);

  TMPEGaudio CBR = Analyse(test::ReadFile(test::FixturePath("cbr-44k-stereo.mp3")));
  ASSERT_TRUE(CBR.VBR.Found);
  EXPECT_EQ(CBR.VBR.ID, "Info");
  EXPECT_EQ(CBR.VBR.Frames, CBR.AudioFrameCount);
}

TEST(MPEGaudio, VBRIHeaderStandsAfterThirtyTwoBytes) {
  TBytes File = FramesFile({}, Header(0xFB, 0x90, 0xC0), 4);  // MPEG-1 mono: Xing would be at 21
  const uint8_t VBRI[] = {'V', 'B', 'R', 'I', 0, 1, 0, 0, 0, 0x50, 0, 0, 0x40, 0, 0, 0, 0, 200};
  std::copy(std::begin(VBRI), std::end(VBRI), File.begin() + 36);
  TMPEGaudio A = Analyse(File);
  ASSERT_TRUE(A.VBR.Found);
  EXPECT_EQ(A.VBR.ID, "VBRI");
  EXPECT_EQ(A.VBR.Scale, 0x50);
  EXPECT_EQ(A.VBR.Bytes, 0x4000u);
  EXPECT_EQ(A.VBR.Frames, 200u);
  EXPECT_FALSE(A.Frames[0].IsAudio);
  EXPECT_EQ(A.AudioFrameCount, 3u);
  EXPECT_DOUBLE_EQ(A.Duration(), 1152.0 * 200 / 44100);
}

}  // namespace
}  // namespace lumivox
