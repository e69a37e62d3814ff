/*
 * Builds an index of an FLV file or byte buffer in one forward pass. The constructor opens the
 * stream, ReadIndex puts a TChunkReader in place for the pass, and ReadTags walks the tag chain,
 * handing audio, video and script tags to their readers. Video tags give frame entries, and the
 * first one also gives codec, frame type and picture size. Audio tags give entries only while the
 * first tag's sound format is kept. Each entry points past its tag's first byte, so ReadEntry
 * later reads the payload straight from the stream.
 */
#include "movie/media/flv_data.h"

#include <algorithm>
#include <cstring>

#include "movie/media/chunk_reader.h"
#include "movie/media/mpeg_audio.h"
#include "swf/errors.h"

namespace lumivox {

namespace {

// Big-endian 24-bit value from three bytes; BE32 appends a fourth, so bytes 00 00 00 09 give 9.
uint32_t BE24(const uint8_t* P) { return (uint32_t{P[0]} << 16) | (uint32_t{P[1]} << 8) | P[2]; }
uint32_t BE32(const uint8_t* P) { return (BE24(P) << 8) | P[3]; }

// Most significant bit first over a few bytes; zeros past their end.
class TSmallBitReader {
public:
  TSmallBitReader(const uint8_t* AData, size_t ASize) : Data(AData), Size(ASize) {}
  // Packs N bits (at most 32) into the low end of the result, first bit highest; past the data it
  // shifts in zeros, so a short buffer gives small fields instead of reading out of range.
  uint32_t Bits(int N) {
    uint32_t V = 0;
    for (int I = 0; I < N; ++I, ++Pos) {
      size_t Byte = Pos / 8;
      uint32_t Bit = Byte < Size ? (Data[Byte] >> (7 - Pos % 8)) & 1 : 0;
      V = (V << 1) | Bit;
    }
    return V;
  }

private:
  const uint8_t* Data;
  size_t Size;
  size_t Pos = 0;
};

constexpr uint8_t FLVTagAudio = 8;
constexpr uint8_t FLVTagVideo = 9;
constexpr uint8_t FLVTagScript = 18;
constexpr size_t FLVTagHeaderSize = 11;
// Script tags larger than this are not metadata worth reading.
constexpr uint32_t MaxScriptTag = 1 << 20;

// Metadata numbers outside the 16-bit range are pinned to its ends: -5 gives 0 and 70000 gives
// 65535.
uint16_t Clamp16(int32_t V) { return static_cast<uint16_t>(std::clamp(V, 0, 65535)); }

}  // namespace

// With an empty name File stays null, the index stays empty and ReadEntry returns no bytes.
TFLVData::TFLVData(const std::string& AFileName) : FileName(AFileName) {
  if (FileName.empty()) return;
  File = std::make_unique<TFileStream>(FileName, TFileStream::TMode::Read);
  ReadIndex();
}

TFLVData::TFLVData(std::vector<uint8_t> Bytes) {
  File = std::make_unique<TMemoryStream>(std::move(Bytes));
  ReadIndex();
}

bool TFLVData::ReadAt(uint64_t Pos, void* Buffer, size_t Count) {
  // The subtraction form rejects ranges past FileSize without computing Pos + Count, which could
  // overflow.
  if (Pos > FileSize || Count > FileSize - Pos) return false;
  if (Count == 0) return true;
  // Tag headers and first bytes come through the index buffer.
  if (Chunks && Count <= 64) {
    const uint8_t* P = Chunks->Get(Pos, Count);
    if (P) std::memcpy(Buffer, P, Count);
    return P != nullptr;
  }
  File->SetPosition(Pos);
  return File->Read(Buffer, Count) == Count;
}

// DataSize must be at least 1 or DataSize - 1 wraps; both callers check this. Example: DataPos
// 100, DataSize 50, FileSize 120 gives Position 101 and Size min(49, 19) = 19.
TFLVFrameEntry TFLVData::EntryAfterFirstByte(uint64_t DataPos, uint32_t DataSize) const {
  TFLVFrameEntry E;
  E.Position = DataPos + 1;
  // Cut at the end of the file.
  uint64_t Available = E.Position < FileSize ? FileSize - E.Position : 0;
  E.Size = static_cast<uint32_t>(std::min<uint64_t>(DataSize - 1, Available));
  return E;
}

void TFLVData::ReadIndex() {
  FileSize = File->GetSize();
  TChunkReader Reader(*File, FileSize);
  // The chunk reader lives on this stack frame, so Chunks is cleared right after ReadTags and no
  // later ReadAt can use it.
  Chunks = &Reader;
  ReadTags();
  Chunks = nullptr;
}

void TFLVData::ReadTags() {
  uint8_t Header[9];
  if (!ReadAt(0, Header, 9) || std::memcmp(Header, "FLV", 3) != 0 || Header[3] != 1) return;
  // Bytes 5 to 8 give the header length, raised to at least 9; the first 4-byte previous-tag size
  // follows it, so a length of 9 puts the first tag at 13.
  uint64_t Pos = std::max<uint32_t>(BE32(Header + 5), 9) + 4;  // the first previous-tag size
  uint8_t Tag[FLVTagHeaderSize];
  // The pass ends at the first tag whose 11-byte header does not fit in the file.
  while (ReadAt(Pos, Tag, FLVTagHeaderSize)) {
    uint32_t DataSize = BE24(Tag + 1);
    uint32_t Timestamp = BE24(Tag + 4) | (uint32_t{Tag[7]} << 24);
    uint64_t DataPos = Pos + FLVTagHeaderSize;
    // Only the low 5 bits name the tag type.
    switch (Tag[0] & 0x1F) {
      case FLVTagAudio: ReadAudioTag(DataPos, DataSize); break;
      case FLVTagVideo: ReadVideoTag(DataPos, DataSize, Timestamp); break;
      case FLVTagScript:
        // Only the first script tag within the limit is parsed; one cut at the end of the file is
        // parsed in its shortened form.
        if (!MetaData && DataSize <= MaxScriptTag) {
          std::vector<uint8_t> Body(static_cast<size_t>(std::min<uint64_t>(DataSize, FileSize - DataPos)));
          if (ReadAt(DataPos, Body.data(), Body.size())) MetaData = ReadOnMetaData(Body.data(), Body.size());
        }
        break;
      default: break;
    }
    // A DataSize that runs past the file only makes the next header read fail, which ends the
    // loop.
    Pos = DataPos + DataSize + 4;
  }
  FrameCount = static_cast<uint16_t>(std::min<uint32_t>(VideoTags, 65535));
  // For codecs 4 and 5 the metadata width and height, when both are present, replace the size read
  // from the first video tag.
  if (MetaData && (Codec == 4 || Codec == 5)) {
    const TFLVCustomData* W = MetaData->FindValue(MetaDataWidth);
    const TFLVCustomData* H = MetaData->FindValue(MetaDataHeight);
    if (W && H) {
      Width = Clamp16(W->AsInteger());
      Height = Clamp16(H->AsInteger());
    }
  }
}

void TFLVData::ReadAudioTag(uint64_t DataPos, uint32_t DataSize) {
  // An empty tag carries not even its format byte.
  if (AudioOff || DataSize == 0) return;
  // Only the first non-empty audio tag sets the format; a tag shorter than 5 bytes leaves the rest
  // of First zero.
  if (!HasSoundHeader) {
    uint8_t First[5] = {};
    if (!ReadAt(DataPos, First, std::min<uint64_t>(5, DataSize))) return;
    HasSoundHeader = true;
    SoundHeader.FormatByte = First[0];
    uint8_t Format = SoundHeader.SoundFormat();
    if (Format == FLVSoundMP3) {
      std::copy(First + 1, First + 5, SoundHeader.MP3Header.begin());
      // A header that is no MPEG frame header gives no frame size or rate.
      if (DataSize < 5 || !IsValidMPEGHeader(First + 1)) AudioOff = true;
    } else if (Format != FLVSoundNellymoser && Format != FLVSoundADPCM) {
      AudioOff = true;
    }
    if (AudioOff) {
      AudioFrames.clear();
      return;
    }
    HasAudio = true;
  }
  // A one-byte tag holds only its format byte, so it gives no entry, though as the first tag it
  // still sets the sound header.
  if (DataSize < 2) return;
  TFLVFrameEntry E = EntryAfterFirstByte(DataPos, DataSize);
  E.VideoFrameIndex = VideoTags;
  AudioFrames.push_back(E);
}

void TFLVData::ReadVideoTag(uint64_t DataPos, uint32_t DataSize, uint32_t Timestamp) {
  if (DataSize == 0) return;
  // If this read fails, the return comes before VideoTags is counted, so the next video tag is
  // tried as the first.
  if (VideoTags == 0) {
    uint8_t First = 0;
    if (!ReadAt(DataPos, &First, 1)) return;
    Codec = First & 15;
    FrameType = First >> 4;
    ReadFirstVideoSize(DataPos + 1, DataSize - 1);
  }
  ++VideoTags;
  LastTimestamp = Timestamp;
  VideoFrames.push_back(EntryAfterFirstByte(DataPos, DataSize));
}

void TFLVData::ReadFirstVideoSize(uint64_t Pos, uint32_t Size) {
  uint8_t P[16] = {};
  // At most 16 bytes, no more than the body and the rest of the file; TSmallBitReader yields zeros
  // beyond them.
  size_t Count = static_cast<size_t>(std::min<uint64_t>({16, Size, Pos < FileSize ? FileSize - Pos : 0}));
  if (!ReadAt(Pos, P, Count)) return;
  TSmallBitReader Bits(P, Count);
  switch (Codec) {
    case 2: {  // Sorenson H.263 picture header
      Bits.Bits(17 + 5 + 8);  // start code, version, temporal reference
      static constexpr uint16_t Sizes[7][2] = {{0, 0}, {0, 0}, {352, 288}, {176, 144}, {128, 96}, {320, 240}, {160, 120}};
      uint32_t Code = Bits.Bits(3);
      // Codes 0 and 1 give explicit 8- or 16-bit sizes, codes 2 to 6 come from the table, and code
      // 7 leaves the size at zero.
      if (Code == 0 || Code == 1) {
        int N = Code == 0 ? 8 : 16;
        Width = static_cast<uint16_t>(Bits.Bits(N));
        Height = static_cast<uint16_t>(Bits.Bits(N));
      } else if (Code < 7) {
        Width = Sizes[Code][0];
        Height = Sizes[Code][1];
      }
      break;
    }
    case 3:
    case 6:  // screen video: 4-bit block width, 12-bit width, 4-bit block height, 12-bit height
      Bits.Bits(4);
      Width = static_cast<uint16_t>(Bits.Bits(12));
      Bits.Bits(4);
      Height = static_cast<uint16_t>(Bits.Bits(12));
      break;
    case 4:  // VP6: macroblock rows and columns after the adjustment and frame header bytes
      if (Count >= 5) {
        // For example P[3] = 15 and P[4] = 20 give 320 by 240.
        Height = static_cast<uint16_t>(P[3] * 16);
        Width = static_cast<uint16_t>(P[4] * 16);
      }
      break;
    default: break;
  }
}

const TFLVFrameEntry* TFLVData::VideoFrame(size_t Index) const {
  return Index < VideoFrames.size() ? &VideoFrames[Index] : nullptr;
}

const TFLVFrameEntry* TFLVData::AudioFrame(size_t Index) const {
  if (AudioFrameCount() == 0) return nullptr;
  // With 10 entries, index 23 gives entry 3.
  return &AudioFrames[Index % AudioFrames.size()];
}

std::vector<uint8_t> TFLVData::ReadEntry(const TFLVFrameEntry& Entry) {
  // A missing file or a short read gives an empty vector, never a partial one.
  std::vector<uint8_t> Bytes(Entry.Size);
  if (!File || !ReadAt(Entry.Position, Bytes.data(), Bytes.size())) return {};
  return Bytes;
}

}  // namespace lumivox
