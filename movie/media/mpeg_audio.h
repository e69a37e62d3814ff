#pragma once
// MPEG audio analysis: frame headers, the first frame, the VBR header, ID3
// tags and the list of frames of an MP3 file.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "swf/stream.h"

namespace lumivox {

// Header field values as they stand in the bits.
inline constexpr uint8_t MPEGVersion25 = 0;
inline constexpr uint8_t MPEGVersion2 = 2;
inline constexpr uint8_t MPEGVersion1 = 3;
inline constexpr uint8_t MPEGLayer3 = 1;
inline constexpr uint8_t MPEGLayer2 = 2;
inline constexpr uint8_t MPEGLayer1 = 3;
inline constexpr uint8_t MPEGModeMono = 3;

// The window searched for the first frame, and how far into it a frame may start.
inline constexpr size_t MPEGSearchWindow = 3458;
inline constexpr size_t MPEGSearchStarts = 1730;

// True when the 4 bytes form a usable frame header.
bool IsValidMPEGHeader(const uint8_t* B);
// True when the Count (1 to 3) bytes can begin a usable frame header: the
// frame sync, and the fields they hold as a usable header has them.
bool IsMPEGHeaderStart(const uint8_t* B, size_t Count);

// The decoded fields of one 4-byte header.
struct TMPEGHeader {
  uint8_t VersionID = 1;
  uint8_t LayerID = 0;
  uint8_t BitRateID = 0;
  uint8_t SampleRateID = 3;
  uint8_t PaddingBit = 0;
  uint8_t ModeID = 4;

  static TMPEGHeader Decode(const uint8_t* B);
  uint32_t BitRate() const;     // kbit/s, 0 for an invalid header
  uint32_t SampleRate() const;  // Hz, 0 for an invalid header
  uint32_t SamplesPerFrame() const;
  // Bytes of the frame by the standard formula; 0 for an invalid header.
  uint32_t FrameLength() const;
  // Offset of the VBR header from the frame start: after the side information.
  uint32_t SideInfoEnd() const;
  uint32_t PaddingBytes() const;
  // Bytes per frame per bit/s over the sample rate: SamplesPerFrame / 8.
  uint32_t Coefficient() const;
};

struct TMPEGFrame : TMPEGHeader {
  bool Found = false;
  uint64_t Position = 0;  // from the end of the ID3v2 tag
  uint32_t Size = 0;
  bool Xing = false;      // the six bytes after the header are 0
  std::array<uint8_t, 4> Data{};
};

struct TVBRData {
  bool Found = false;
  std::string ID;
  uint32_t Frames = 0;
  uint32_t Bytes = 0;
  uint8_t Scale = 0;
  std::string VendorID;
};

struct TMP3FrameInfo {
  uint64_t Position = 0;  // in the file
  uint32_t Size = 0;
  std::array<uint8_t, 4> Header{};
  bool IsAudio = true;
};

class TID3v1 {
public:
  uint32_t Size = 0;  // 128 or 0
  bool ReadFromStream(TStream& Stream);
};

class TID3v2 {
public:
  uint64_t Size = 0;  // the whole tag with its header, 0 when absent
  bool ReadFromStream(TStream& Stream);
};

class TMPEGaudio {
public:
  uint64_t FileLength = 0;
  TMPEGFrame Frame;
  TVBRData VBR;
  std::vector<TMP3FrameInfo> Frames;
  uint32_t AudioFrameCount = 0;
  TID3v1 ID3v1;
  TID3v2 ID3v2;
  // The last frame when the sound data ends inside it: left out of Frames
  // (a player would decode it from bytes that are not there). CutFrameHeld
  // is 0 when the last frame is whole; Size is 0 when the data ends inside
  // the frame's header (its size unknown).
  TMP3FrameInfo CutFrame{0, 0, {}, false};
  uint64_t CutFrameHeld = 0;  // its bytes the file holds
  // Where the whole frames end in the stream: what follows them up to the
  // ID3v1 tag (a cut frame, bytes of no frame) is no sound.
  uint64_t WholeFramesEnd = 0;

  void Reset();
  // The full analysis; callers test Frame.Found. False when a read failed.
  bool ReadFromStream(TStream& Stream);
  // Only the first frame in the window after the ID3v2 tag (no frame list).
  bool FindFirstFrame(TStream& Stream);

  uint32_t BitRate() const;  // kbit/s
  uint32_t SampleRate() const;
  uint32_t FrameCount() const;
  // Seconds; of the frames in the list when the last one is cut.
  double Duration() const;
  uint32_t FrameLength() const { return Frame.Size; }
  // File offset of the first frame.
  uint64_t DataOffset() const { return Frame.Position + ID3v2.Size; }

private:
  bool SearchWindow(TStream& Stream, uint64_t FileOffset);
  void ReadVBRHeader(const uint8_t* FrameStart, size_t Available);
  void ReadFrames(TStream& Stream);
  void LeaveOutLastFrame(uint64_t DataEnd);
};

// The extension of FileName in upper case with its dot (".MP3"), or empty.
std::string UpperExtension(const std::string& FileName);

}  // namespace lumivox
