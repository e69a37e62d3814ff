/*
 * Tests a RIFF chunk walker on WAVE files built byte by byte, with little-endian sizes, chunks
 * padded to even length, and declared sizes the tests choose freely. Each test reads the bytes
 * through a memory stream and checks the chunks the reader lists, their data offsets and contents,
 * and how it bounds sizes or refuses a header.
 */
#include "movie/media/riff_reader.h"

#include <gtest/gtest.h>

#include "media_test_util.h"

namespace lumivox {
namespace {

using test::TBytes;

void PutLE32(TBytes& B, uint32_t V) {
  for (int I = 0; I < 4; ++I) B.push_back(static_cast<uint8_t>(V >> (8 * I)));
}

// The size field takes DeclaredSize as given rather than Data.size(), so a test can make a chunk
// claim more bytes than it holds.
TBytes Chunk(const char* ID, const TBytes& Data, uint32_t DeclaredSize) {
  TBytes B(ID, ID + 4);
  PutLE32(B, DeclaredSize);
  B.insert(B.end(), Data.begin(), Data.end());
  if (Data.size() % 2) B.push_back(0);  // pad byte
  return B;
}

TBytes Riff(const TBytes& Chunks, uint32_t DeclaredSize) {
  TBytes B = {'R', 'I', 'F', 'F'};
  PutLE32(B, DeclaredSize);
  B.insert(B.end(), {'W', 'A', 'V', 'E'});
  B.insert(B.end(), Chunks.begin(), Chunks.end());
  return B;
}

std::vector<std::string> Ids(const TRIFFReader& R) {
  std::vector<std::string> V;
  for (const auto& C : R.Chunks()) V.push_back(C.ID);
  return V;
}

TEST(RIFFReader, WalksChunksInAnyOrderOverPadBytes) {
  TBytes Chunks = Chunk("data", {1, 2, 3}, 3);  // odd: one pad byte follows
  TBytes List = Chunk("LIST", {9, 9, 9, 9, 9}, 5);
  TBytes Fmt = Chunk("fmt ", TBytes(16, 7), 16);
  Chunks.insert(Chunks.end(), List.begin(), List.end());
  Chunks.insert(Chunks.end(), Fmt.begin(), Fmt.end());
  TBytes File = Riff(Chunks, static_cast<uint32_t>(4 + Chunks.size()));
  TMemoryStream S(File.data(), File.size());
  TRIFFReader R(S, "WAVE");
  ASSERT_TRUE(R.Found());
  EXPECT_EQ(Ids(R), (std::vector<std::string>{"data", "LIST", "fmt "}));
  const TRIFFChunk* F = R.Find("fmt ");
  ASSERT_NE(F, nullptr);
  // 12 header bytes, then data takes 8+3+1 pad = 12, LIST takes 8+5+1 = 14, and fmt's own 8-byte
  // header ends at 46.
  EXPECT_EQ(F->DataOffset, 12u + 12 + 14 + 8);
  EXPECT_EQ(R.ReadData(*F, 256), TBytes(16, 7));
  EXPECT_EQ(R.ReadData(*R.Find("data"), 256), (TBytes{1, 2, 3}));
}

TEST(RIFFReader, SizesAreBoundedByTheFile) {
  // RIFF size 0 (streamed) and a data chunk claiming 4 GB.
  TBytes Chunks = Chunk("fmt ", TBytes(16, 0), 16);
  // Only 4 data bytes follow this claim, so the reader is expected to cut Size to 4 while
  // DeclaredSize keeps the claim.
  TBytes Data = Chunk("data", {5, 6, 7, 8}, 0xFFFFFFFF);
  Chunks.insert(Chunks.end(), Data.begin(), Data.end());
  TBytes File = Riff(Chunks, 0);
  TMemoryStream S(File.data(), File.size());
  TRIFFReader R(S, "WAVE");
  const TRIFFChunk* D = R.Find("data");
  ASSERT_NE(D, nullptr);
  EXPECT_EQ(D->Size, 4u);
  EXPECT_EQ(D->DeclaredSize, 0xFFFFFFFFu);
  EXPECT_EQ(R.Chunks().size(), 2u);
}

TEST(RIFFReader, OtherFormsAndCutHeadersAreNotWalked) {
  // An AVI form, a header cut right after "RIFF", and a WAVE holding a 5-byte chunk header each
  // yield no chunks.
  for (const TBytes& File : {TBytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}, TBytes{'R', 'I', 'F', 'F'},
                             Riff(TBytes{'f', 'm', 't', ' ', 16}, 100)}) {
    TMemoryStream S(File.data(), File.size());
    TRIFFReader R(S, "WAVE");
    EXPECT_TRUE(R.Chunks().empty());
  }
}

}  // namespace
}  // namespace lumivox
