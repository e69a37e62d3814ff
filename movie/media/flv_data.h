#pragma once
// The index of an FLV file: where its video and audio frames lie, the
// video's codec and size, the sound's format and the onMetaData values.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "movie/media/amf0.h"
#include "swf/stream.h"

namespace lumivox {

class TChunkReader;

struct TFLVFrameEntry {
  uint32_t Size = 0;
  uint64_t Position = 0;        // in the file
  uint32_t VideoFrameIndex = 0;  // audio entries: the number of video tags before it
};

// The first audio tag's format byte and, for MP3, its first frame header.
struct TFLVSoundHeader {
  uint8_t FormatByte = 0;
  std::array<uint8_t, 4> MP3Header{};

  uint8_t SoundFormat() const { return FormatByte >> 4; }
  uint8_t SoundRate() const { return (FormatByte >> 2) & 3; }
  bool SoundSize() const { return (FormatByte >> 1) & 1; }
  bool SoundType() const { return FormatByte & 1; }
};

inline constexpr uint8_t FLVSoundADPCM = 1;  // the SWF ADPCM format, packets as stream blocks
inline constexpr uint8_t FLVSoundMP3 = 2;
inline constexpr uint8_t FLVSoundNellymoser = 6;

class TFLVData {
public:
  // Reads the index of the file; an empty name opens nothing. A file that
  // is not an FLV of version 1 leaves the index empty.
  explicit TFLVData(const std::string& FileName);
  // The same over bytes in memory.
  explicit TFLVData(std::vector<uint8_t> Bytes);

  std::string FileName;
  uint8_t Codec = 0;
  uint8_t FrameType = 0;
  uint16_t Width = 0;
  uint16_t Height = 0;
  uint16_t FrameCount = 0;  // video tags, at most 65535
  uint32_t LastTimestamp = 0;
  std::vector<TFLVFrameEntry> VideoFrames;
  std::vector<TFLVFrameEntry> AudioFrames;
  bool HasAudio = false;  // audio entries are kept (ADPCM, Nellymoser, or MP3 with a valid header)
  bool HasSoundHeader = false;
  TFLVSoundHeader SoundHeader;
  std::unique_ptr<TFLVonMetaData> MetaData;

  const TFLVFrameEntry* VideoFrame(size_t Index) const;
  // Index is taken modulo the number of audio entries; null without audio.
  const TFLVFrameEntry* AudioFrame(size_t Index) const;
  size_t AudioFrameCount() const { return HasAudio ? AudioFrames.size() : 0; }
  // The bytes of an entry (cut at the end of the file).
  std::vector<uint8_t> ReadEntry(const TFLVFrameEntry& Entry);
  TStream* Stream() { return File.get(); }

private:
  void ReadIndex();
  void ReadTags();
  void ReadAudioTag(uint64_t DataPos, uint32_t DataSize);
  void ReadVideoTag(uint64_t DataPos, uint32_t DataSize, uint32_t Timestamp);
  void ReadFirstVideoSize(uint64_t DataPos, uint32_t DataSize);
  bool ReadAt(uint64_t Pos, void* Buffer, size_t Count);
  TFLVFrameEntry EntryAfterFirstByte(uint64_t DataPos, uint32_t DataSize) const;

  std::unique_ptr<TStream> File;
  TChunkReader* Chunks = nullptr;  // while the index is read
  uint64_t FileSize = 0;
  bool AudioOff = false;
  uint32_t VideoTags = 0;
};

}  // namespace lumivox
