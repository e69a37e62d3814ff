#include "movie/media/riff_reader.h"

#include <algorithm>
#include <cstring>

namespace lumivox {

namespace {

uint32_t LittleEndian32(const uint8_t* P) {
  return uint32_t{P[0]} | (uint32_t{P[1]} << 8) | (uint32_t{P[2]} << 16) | (uint32_t{P[3]} << 24);
}

// Chunks beyond this count are not listed: a hostile file of empty chunks
// must not grow the list without bound.
constexpr size_t MaxChunks = 4096;

}  // namespace

TRIFFReader::TRIFFReader(TStream& AStream, const char* Form) : Stream(AStream) {
  uint64_t FileSize = Stream.GetSize();
  uint8_t Header[12];
  Stream.SetPosition(0);
  if (Stream.Read(Header, 12) != 12) return;
  if (std::memcmp(Header, "RIFF", 4) != 0 || std::memcmp(Header + 8, Form, 4) != 0) return;
  IsForm = true;
  // Writers that stream often leave the RIFF size 0 or too large: the file decides.
  uint64_t End = std::min<uint64_t>(FileSize, 8 + uint64_t{LittleEndian32(Header + 4)});
  if (End < 12) End = FileSize;
  uint64_t Pos = 12;
  while (Pos + 8 <= End && List.size() < MaxChunks) {
    uint8_t ChunkHeader[8];
    Stream.SetPosition(Pos);
    if (Stream.Read(ChunkHeader, 8) != 8) break;
    TRIFFChunk Chunk;
    Chunk.ID.assign(reinterpret_cast<const char*>(ChunkHeader), 4);
    Chunk.DeclaredSize = LittleEndian32(ChunkHeader + 4);
    Chunk.DataOffset = Pos + 8;
    // The data chunk of a cut or streamed file runs to the end of the file.
    uint64_t Available = FileSize - Chunk.DataOffset;
    Chunk.Size = static_cast<uint32_t>(std::min<uint64_t>(Chunk.DeclaredSize, Available));
    List.push_back(Chunk);
    Pos = Chunk.DataOffset + uint64_t{Chunk.DeclaredSize} + (Chunk.DeclaredSize & 1);
  }
}

const TRIFFChunk* TRIFFReader::Find(const char* ID) const {
  for (const TRIFFChunk& C : List)
    if (C.ID.compare(0, 4, ID, 4) == 0) return &C;
  return nullptr;
}

std::vector<uint8_t> TRIFFReader::ReadData(const TRIFFChunk& Chunk, uint32_t MaxBytes) const {
  std::vector<uint8_t> Data(std::min(Chunk.Size, MaxBytes));
  Stream.SetPosition(Chunk.DataOffset);
  Data.resize(Stream.Read(Data.data(), Data.size()));
  return Data;
}

}  // namespace lumivox
