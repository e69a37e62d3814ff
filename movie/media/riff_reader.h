#pragma once
// A RIFF chunk walker: the chunks of one RIFF form, in any order, with pad
// bytes, every size bounded by the file.
#include <cstdint>
#include <string>
#include <vector>

#include "swf/stream.h"

namespace lumivox {

struct TRIFFChunk {
  std::string ID;           // four characters
  uint64_t DataOffset = 0;  // in the file
  uint32_t Size = 0;        // as much of the declared size as the file holds
  uint32_t DeclaredSize = 0;
};

class TRIFFReader {
public:
  // Walks the top-level chunks of the RIFF form Form ("WAVE"); Found() is
  // false when the stream does not start with such a form.
  TRIFFReader(TStream& Stream, const char* Form);

  bool Found() const { return IsForm; }
  const std::vector<TRIFFChunk>& Chunks() const { return List; }
  // The first chunk with this id, or null.
  const TRIFFChunk* Find(const char* ID) const;
  // The chunk's data, at most MaxBytes of it.
  std::vector<uint8_t> ReadData(const TRIFFChunk& Chunk, uint32_t MaxBytes) const;

private:
  TStream& Stream;
  bool IsForm = false;
  std::vector<TRIFFChunk> List;
};

}  // namespace lumivox
