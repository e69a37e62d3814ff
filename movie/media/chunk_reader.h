#pragma once
// Serves the bytes of a stream by offset through one buffer that moves
// forward with the reader, so that an index of a file (MP3 frames, FLV tags)
// costs one pass over it instead of a seek and a read per entry.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "swf/stream.h"

namespace lumivox {

class TChunkReader {
public:
  TChunkReader(TStream& AStream, uint64_t ALength, size_t BufferSize = 1 << 16)
      : Stream(AStream), Length(ALength), Buffer(BufferSize) {}

  // Count bytes (at most the buffer size) at Offset, or null when the stream holds fewer.
  const uint8_t* Get(uint64_t Offset, size_t Count) {
    if (Offset > Length || Count > Length - Offset || Count > Buffer.size()) return nullptr;
    if (Offset < BufferStart || Offset + Count > BufferStart + BufferLength) Fill(Offset);
    if (Offset + Count > BufferStart + BufferLength) return nullptr;
    return Buffer.data() + (Offset - BufferStart);
  }

private:
  void Fill(uint64_t Offset) {
    Stream.SetPosition(Offset);
    BufferStart = Offset;
    BufferLength = Stream.Read(Buffer.data(), static_cast<size_t>(std::min<uint64_t>(Buffer.size(), Length - Offset)));
  }

  TStream& Stream;
  uint64_t Length;
  std::vector<uint8_t> Buffer;
  uint64_t BufferStart = 0;
  size_t BufferLength = 0;
};

}  // namespace lumivox
