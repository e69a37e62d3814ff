/*
 * Parses MPEG audio files, stepping over an ID3v2 tag at the start and an ID3v1 tag at the end.
 * The first frame is the first valid header followed by another valid header one frame length
 * later. Its Xing/Info or VBRI header is read, then ReadFrames walks the frames from there. That
 * walk lists the frames, counts the audio frames and records a final frame cut short. Bit rate,
 * frame count and duration are each derived from the frame list, the VBR header or the file size,
 * with a preference order of their own.
 */
#include "movie/media/mpeg_audio.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstring>

#include "movie/media/chunk_reader.h"
#include "swf/errors.h"

namespace lumivox {

namespace {

// kbit/s by [version is MPEG 1][layer 1..3 as 0..2][index]
constexpr uint16_t BitRates[2][3][16] = {
    {{0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},      // MPEG 2/2.5 Layer III
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},      // Layer II
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0}},  // Layer I
    {{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0}},
};

// Hz by [VersionID][index]; version 1 is reserved.
constexpr uint32_t SampleRates[4][3] = {
    {11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};

uint32_t BigEndian32(const uint8_t* P) {
  return (uint32_t{P[0]} << 24) | (uint32_t{P[1]} << 16) | (uint32_t{P[2]} << 8) | P[3];
}

// Rejects reserved version 1, layer 0, bit-rate indexes 0 and 15 and rate index 3, so the table
// lookups stay inside the real entries.
bool IsValidHeaderFields(const TMPEGHeader& H) {
  return H.VersionID != 1 && H.LayerID != 0 && H.BitRateID != 0 && H.BitRateID != 15 && H.SampleRateID != 3;
}

bool HasTagAt(const uint8_t* Frame, size_t Available, size_t Offset, const char* Tag) {
  // The bound is tested first, so no byte past Available is read.
  return Offset + 4 <= Available && std::memcmp(Frame + Offset, Tag, 4) == 0;
}

// The offset at which the VBRI header stands, whatever the mode.
constexpr size_t VBRIOffset = 36;

}  // namespace

bool IsValidMPEGHeader(const uint8_t* B) {
  // Reads 4 bytes. B[1] > 0xDF completes the 11-bit sync, B[2] from 0x10 to 0xEF keeps bit-rate
  // index 1..14, and emphasis value 2 is rejected.
  return B[0] == 0xFF && B[1] > 0xDF && ((B[1] >> 3) & 3) != 1 && ((B[1] >> 1) & 3) != 0 && B[2] >= 0x10 &&
         B[2] <= 0xEF && ((B[2] >> 2) & 3) != 3 && (B[3] & 3) != 2;
}

bool IsMPEGHeaderStart(const uint8_t* B, size_t Count) {
  // Applies the header checks to however many of the first 3 bytes exist. One byte only needs to
  // be 0xFF; no emphasis check is made.
  if (Count == 0 || B[0] != 0xFF) return false;
  if (Count >= 2 && (B[1] <= 0xDF || ((B[1] >> 3) & 3) == 1 || ((B[1] >> 1) & 3) == 0)) return false;
  return Count < 3 || (B[2] >= 0x10 && B[2] <= 0xEF && ((B[2] >> 2) & 3) != 3);
}

TMPEGHeader TMPEGHeader::Decode(const uint8_t* B) {
  // Fields are taken raw; validity is checked only by the getters.
  TMPEGHeader H;
  H.VersionID = (B[1] >> 3) & 3;
  H.LayerID = (B[1] >> 1) & 3;
  H.BitRateID = B[2] >> 4;
  H.SampleRateID = (B[2] >> 2) & 3;
  H.PaddingBit = (B[2] >> 1) & 1;
  H.ModeID = B[3] >> 6;
  return H;
}

uint32_t TMPEGHeader::BitRate() const {
  if (!IsValidHeaderFields(*this)) return 0;
  // LayerID 1 is Layer III and 3 is Layer I, so LayerID - 1 matches the table rows.
  return BitRates[VersionID == MPEGVersion1 ? 1 : 0][LayerID - 1][BitRateID];
}

uint32_t TMPEGHeader::SampleRate() const {
  if (!IsValidHeaderFields(*this)) return 0;
  return SampleRates[VersionID][SampleRateID];
}

// 384 for Layer I, 1152 for Layer II and MPEG-1 Layer III, 576 for MPEG-2/2.5 Layer III.
uint32_t TMPEGHeader::SamplesPerFrame() const {
  if (LayerID == MPEGLayer1) return 384;
  if (LayerID == MPEGLayer2 || VersionID == MPEGVersion1) return 1152;
  return 576;
}

uint32_t TMPEGHeader::Coefficient() const { return SamplesPerFrame() / 8; }

uint32_t TMPEGHeader::PaddingBytes() const {
  if (!PaddingBit) return 0;
  return LayerID == MPEGLayer1 ? 4 : 1;
}

uint32_t TMPEGHeader::FrameLength() const {
  uint32_t Rate = SampleRate();
  uint32_t Bits = BitRate() * 1000;
  if (Rate == 0 || Bits == 0) return 0;
  // Layer I counts in 4-byte slots.
  if (LayerID == MPEGLayer1) return (12 * Bits / Rate + PaddingBit) * 4;
  // MPEG-1 Layer III at 128 kbit/s and 44100 Hz: 144 × 128000 / 44100 = 417 bytes, 418 when
  // padded.
  return Coefficient() * Bits / Rate + PaddingBit;
}

uint32_t TMPEGHeader::SideInfoEnd() const {
  bool Mono = ModeID == MPEGModeMono;
  // 4 header bytes plus 32 or 17 bytes of side info for MPEG-1, 17 or 9 otherwise.
  if (VersionID == MPEGVersion1) return Mono ? 21 : 36;
  return Mono ? 13 : 21;
}

bool TID3v1::ReadFromStream(TStream& Stream) {
  Size = 0;
  uint64_t Length = Stream.GetSize();
  // A file shorter than a tag has none; only a failed read returns false.
  if (Length < 128) return true;
  char Tag[3];
  Stream.SetPosition(Length - 128);
  if (Stream.Read(Tag, 3) != 3) return false;
  if (std::memcmp(Tag, "TAG", 3) == 0) Size = 128;
  return true;
}

bool TID3v2::ReadFromStream(TStream& Stream) {
  Size = 0;
  uint8_t H[10];
  Stream.SetPosition(0);
  if (Stream.Read(H, 10) != 10) return true;
  if (std::memcmp(H, "ID3", 3) != 0) return true;
  // Four 7-bit digits plus the 10-byte header: bytes 00 00 02 01 give 257 + 10 = 267.
  uint64_t TagSize = (uint64_t{H[6]} << 21) + (uint64_t{H[7]} << 14) + (uint64_t{H[8]} << 7) + H[9] + 10;
  if (H[5] & 0x10) TagSize += 10;  // a footer follows the tag
  // A size beyond the file leaves Size 0, so the search starts at byte 0.
  if (TagSize <= Stream.GetSize()) Size = TagSize;
  return true;
}

void TMPEGaudio::Reset() {
  FileLength = 0;
  Frame = TMPEGFrame();
  VBR = TVBRData();
  Frames.clear();
  AudioFrameCount = 0;
  CutFrame = TMP3FrameInfo{0, 0, {}, false};
  CutFrameHeld = 0;
  WholeFramesEnd = 0;
}

void TMPEGaudio::ReadVBRHeader(const uint8_t* FrameStart, size_t Available) {
  size_t Offset = Frame.SideInfoEnd();
  // A field beyond the available bytes reads as 0.
  auto BE32At = [&](size_t At) -> uint32_t { return At + 4 <= Available ? BigEndian32(FrameStart + At) : 0; };
  if (HasTagAt(FrameStart, Available, Offset, "Xing") || HasTagAt(FrameStart, Available, Offset, "Info")) {
    VBR.Found = true;
    VBR.ID.assign(reinterpret_cast<const char*>(FrameStart + Offset), 4);
    uint32_t Flags = BE32At(Offset + 4);
    size_t At = Offset + 8;
    if (Flags & 1) {
      VBR.Frames = BE32At(At);
      At += 4;
    }
    if (Flags & 2) {
      VBR.Bytes = BE32At(At);
      At += 4;
    }
    if (Flags & 4) At += 100;  // seek table
    if (Flags & 8) {
      // Only the low byte of the 4-byte scale field is kept.
      if (At + 4 <= Available) VBR.Scale = FrameStart[At + 3];
      At += 4;
    }
    if (At + 8 <= Available) VBR.VendorID.assign(reinterpret_cast<const char*>(FrameStart + At), 8);
    return;
  }
  if (HasTagAt(FrameStart, Available, VBRIOffset, "VBRI")) {
    VBR.Found = true;
    VBR.ID = "VBRI";
    // After the 4-byte tag come the version, delay and quality words, so the quality's low byte
    // sits at +9.
    if (VBRIOffset + 10 <= Available) VBR.Scale = FrameStart[VBRIOffset + 9];
    VBR.Bytes = BE32At(VBRIOffset + 10);
    VBR.Frames = BE32At(VBRIOffset + 14);
  }
}

// Looks for the first frame in the window at FileOffset: a valid header
// whose frame is followed by another valid header inside the window.
bool TMPEGaudio::SearchWindow(TStream& Stream, uint64_t FileOffset) {
  if (FileOffset >= FileLength) return false;
  std::vector<uint8_t> Buffer(static_cast<size_t>(std::min<uint64_t>(MPEGSearchWindow, FileLength - FileOffset)));
  Stream.SetPosition(FileOffset);
  size_t Got = Stream.Read(Buffer.data(), Buffer.size());
  if (Got < 4) return false;
  // Caps the starting positions at MPEGSearchStarts and at the last position where 4 header bytes
  // fit.
  size_t LastStart = std::min(MPEGSearchStarts, Got - 4 + 1);
  for (size_t Pos = 0; Pos < LastStart; ++Pos) {
    const uint8_t* P = Buffer.data() + Pos;
    if (!IsValidMPEGHeader(P)) continue;
    TMPEGHeader H = TMPEGHeader::Decode(P);
    uint32_t Length = H.FrameLength();
    // The next header must lie inside the bytes read, so a file with a single frame is not found
    // here.
    if (Pos + Length + 4 > Got || !IsValidMPEGHeader(P + Length)) continue;
    static_cast<TMPEGHeader&>(Frame) = H;
    Frame.Found = true;
    // Position is relative to the end of the ID3v2 tag.
    Frame.Position = FileOffset - ID3v2.Size + Pos;
    Frame.Size = Length;
    // Xing is set when the 6 bytes after the header are all zero.
    Frame.Xing = Pos + 10 <= Got && std::all_of(P + 4, P + 10, [](uint8_t B) { return B == 0; });
    std::copy(P, P + 4, Frame.Data.begin());
    ReadVBRHeader(P, Got - Pos);
    return true;
  }
  return false;
}

bool TMPEGaudio::FindFirstFrame(TStream& Stream) {
  Reset();
  // The tags are read first because the search starts after the ID3v2 tag. A missing frame still
  // returns true; callers check Frame.Found.
  if (!ID3v1.ReadFromStream(Stream) || !ID3v2.ReadFromStream(Stream)) return false;
  FileLength = Stream.GetSize();
  SearchWindow(Stream, ID3v2.Size);
  return true;
}

bool TMPEGaudio::ReadFromStream(TStream& Stream) {
  try {
    if (!FindFirstFrame(Stream)) return false;
    // A second try in the middle of the sound data.
    if (!Frame.Found) SearchWindow(Stream, ID3v2.Size + (FileLength - ID3v2.Size) / 2);
    if (!Frame.Found) {
      Reset();
      // A file without frames counts as read, with no frame.
      return true;
    }
    ReadFrames(Stream);
    return true;
  } catch (const ELumivoxError&) {
    Reset();
    return false;
  }
}

void TMPEGaudio::ReadFrames(TStream& Stream) {
  Frames.clear();
  AudioFrameCount = 0;
  TChunkReader Reader(Stream, FileLength);
  const uint64_t DataEnd = FileLength - ID3v1.Size;
  uint64_t Pos = DataOffset();
  // The walk stops at the first invalid header or at the start of the ID3v1 tag.
  while (Pos + 4 <= DataEnd) {
    const uint8_t* P = Reader.Get(Pos, 4);
    if (!P || !IsValidMPEGHeader(P)) break;
    TMPEGHeader H = TMPEGHeader::Decode(P);
    TMP3FrameInfo Info;
    Info.Position = Pos;
    Info.Size = H.FrameLength();
    std::copy(P, P + 4, Info.Header.begin());
    // Only the first frame can be a VBR/encoder header frame; later frames
    // often hold the encoder's 'U' padding at any offset.
    if (Frames.empty()) {
      // Up to 64 bytes of the first frame are examined. Offset 36 covers tags at a fixed place and
      // Side covers the mode-dependent Xing/Info place.
      size_t Look = std::min<size_t>(Info.Size, 64);
      const uint8_t* F = Reader.Get(Pos, Look);
      if (F) {
        size_t Side = H.SideInfoEnd();
        Info.IsAudio = !(HasTagAt(F, Look, 36, "Info") || HasTagAt(F, Look, 36, "Xing") ||
                         HasTagAt(F, Look, 36, "LAME") || HasTagAt(F, Look, VBRIOffset, "VBRI") ||
                         HasTagAt(F, Look, Side, "Xing") || HasTagAt(F, Look, Side, "Info"));
      }
    }
    if (Info.IsAudio) ++AudioFrameCount;
    Frames.push_back(Info);
    // A valid header always gives a nonzero length, so Pos moves on.
    Pos += Info.Size;
  }
  // Without a frame in the list the data is taken as it is.
  WholeFramesEnd = Frames.empty() ? DataEnd : std::min(Pos, DataEnd);
  // A first frame found inside the ID3v1 tag leaves no frame to leave out.
  if (Pos > DataEnd) {
    // The last frame runs past the data end, so it is cut short and moved out of the list.
    if (!Frames.empty()) LeaveOutLastFrame(DataEnd);
    return;
  }
  // Fewer bytes than a header after the last frame: a frame cut inside its
  // header when they begin as one does.
  const uint64_t Rest = DataEnd - Pos;
  // Only 1 to 3 trailing bytes can be the start of a cut header.
  if (Frames.empty() || Rest == 0 || Rest >= 4) return;
  const uint8_t* P = Reader.Get(Pos, static_cast<size_t>(Rest));
  if (!P || !IsMPEGHeaderStart(P, static_cast<size_t>(Rest))) return;
  // The size stays 0 because only part of the header exists.
  CutFrame = TMP3FrameInfo{Pos, 0, {}, true};
  CutFrameHeld = Rest;
}

void TMPEGaudio::LeaveOutLastFrame(uint64_t DataEnd) {
  // Example: a frame at 10000 with DataEnd 10200 keeps CutFrameHeld 200 and WholeFramesEnd 10000.
  // Its audio count is dropped, so Duration counts whole frames only.
  CutFrame = Frames.back();
  CutFrameHeld = DataEnd - CutFrame.Position;
  WholeFramesEnd = CutFrame.Position;
  if (CutFrame.IsAudio) --AudioFrameCount;
  Frames.pop_back();
}

uint32_t TMPEGaudio::SampleRate() const { return Frame.Found ? Frame.SampleRate() : 0; }

uint32_t TMPEGaudio::BitRate() const {
  if (!Frame.Found) return 0;
  if (VBR.Found && VBR.Frames > 0) {
    // Bytes 4,180,000 over 10,000 frames give 418; minus 1 for a padded first frame gives 417; ×
    // 44100 / 144 / 1000 = 127.7, rounded to 128.
    double PerFrame = static_cast<double>(VBR.Bytes) / VBR.Frames - Frame.PaddingBytes();
    double Rate = std::nearbyint(PerFrame * Frame.SampleRate() / Frame.Coefficient() / 1000.0);
    // A zero or absurd average falls back to the first header's rate.
    if (Rate > 0 && Rate < 100000) return static_cast<uint32_t>(Rate);
  }
  return Frame.BitRate();
}

uint32_t TMPEGaudio::FrameCount() const {
  if (!Frames.empty()) return static_cast<uint32_t>(Frames.size());
  if (VBR.Found) return VBR.Frames;
  if (!Frame.Found || Frame.Size == 0) return 0;
  // Position is relative to the ID3v2 end, so the tag size is added back.
  uint64_t Start = ID3v2.Size + Frame.Position;
  if (Start >= FileLength) return 0;
  return static_cast<uint32_t>(std::min<uint64_t>((FileLength - Start) / Frame.Size, UINT32_MAX));
}

double TMPEGaudio::Duration() const {
  if (!Frame.Found) return 0;
  uint32_t Rate = Frame.SampleRate();
  // With a cut frame, 1000 audio frames of 1152 samples at 44100 Hz give 26.1 s.
  if (CutFrameHeld > 0) return static_cast<double>(Frame.SamplesPerFrame()) * AudioFrameCount / Rate;
  if (VBR.Found && VBR.Frames > 0) return static_cast<double>(Frame.SamplesPerFrame()) * VBR.Frames / Rate;
  uint32_t Bits = BitRate();
  uint64_t Start = ID3v2.Size + Frame.Position;
  if (Bits == 0 || Start >= FileLength) return 0;
  // Bytes × 8 / (kbit/s × 1000): 4,000,000 bytes at 128 give 250 s.
  return static_cast<double>(FileLength - Start) * 8 / Bits / 1000;
}

std::string UpperExtension(const std::string& FileName) {
  size_t Dot = FileName.find_last_of('.');
  size_t Slash = FileName.find_last_of("/\\");
  // Returns the extension with its dot, upper-cased: "a/b.mp3" gives ".MP3". A dot inside a
  // directory part, as in "dir.x/file", gives an empty string.
  if (Dot == std::string::npos || (Slash != std::string::npos && Dot < Slash)) return {};
  std::string Ext = FileName.substr(Dot);
  for (char& C : Ext) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  return Ext;
}

}  // namespace lumivox
