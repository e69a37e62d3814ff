// Speed of the metafile canvas: records converted into a movie and the movie
// built and saved, beside a baseline of the same run that only reads and
// decodes the same records. Twice the records must take about twice the time.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "movie/metafile/emf_reader.h"
#include "movie/metafile/flash_canvas.h"
#include "movie/flash_movie.h"
#include "swf/stream.h"

namespace {

using namespace lumivox;

// Builds a metafile in memory, little-endian: Header must come first, each record is bracketed by
// Begin and End, only one record may be open at a time, and Finish must come last.
class TWriter {
 public:
  std::vector<uint8_t> Bytes;
  // The number of closed records, the header and end-of-file record included.
  size_t Count = 0;
  // The offset of the record now open, used by End to patch its size.
  size_t Start = 0;

  // The size word is written as 0 here and patched by End.
  void Begin(uint32_t Type) {
    Start = Bytes.size();
    U32(Type);
    U32(0);
  }
  // Low byte first: 0x01020304 gives 04 03 02 01.
  void U32(uint32_t V) {
    for (int I = 0; I < 4; ++I) Bytes.push_back(uint8_t(V >> (8 * I)));
  }
  void U16(uint16_t V) {
    Bytes.push_back(uint8_t(V));
    Bytes.push_back(uint8_t(V >> 8));
  }
  // The record is padded to a multiple of four and its whole length, including the type and size
  // words, written into its second word: a Begin and one U16 make 10 bytes, padded to 12, stored
  // as 12.
  void End() {
    while ((Bytes.size() - Start) % 4) Bytes.push_back(0);
    const uint32_t N = uint32_t(Bytes.size() - Start);
    for (int I = 0; I < 4; ++I) Bytes[Start + 4 + I] = uint8_t(N >> (8 * I));
    ++Count;
  }
  void Header() {
    Begin(emr::HEADER);
    for (uint32_t V : {0u, 0u, 799u, 599u, 0u, 0u, 21166u, 15875u, 0x464D4520u, 0x10000u, 0u, 0u}) U32(V);
    U32(4);  // handles
    for (uint32_t V : {0u, 0u, 0u, 960u, 960u, 254u, 254u}) U32(V);
    End();
  }
  std::vector<uint8_t> Finish() {
    Begin(emr::EOF_);
    U32(0);
    U32(16);
    U32(20);
    End();
    return Bytes;
  }
};

// Records in groups of five: a brush made, selected, a triangle, the brush
// deleted, and a colour set. One shape in five records.
std::vector<uint8_t> ShapeRecords(size_t Records) {
  TWriter W;
  W.Header();
  // Groups are added only while five more stay below Records; with Records at 100,000, Count goes
  // 1, 6, …, 99,996 after 19,999 groups, and the end-of-file record brings the total to 99,997.
  for (size_t I = 0; W.Count + 5 < Records; ++I) {
    const uint16_t X = uint16_t(I % 700), Y = uint16_t(I % 500);
    W.Begin(emr::CREATEBRUSHINDIRECT);
    W.U32(1);
    W.U32(0);
    W.U32(uint32_t(I * 2654435761u) & 0xFFFFFF);
    W.U32(0);
    W.End();
    W.Begin(emr::SELECTOBJECT);
    W.U32(1);
    W.End();
    W.Begin(emr::POLYGON16);
    // Four zero words, then the point count of 3 and three 16-bit x, y pairs: a triangle 40 wide
    // and 30 high.
    for (int K = 0; K < 4; ++K) W.U32(0);
    W.U32(3);
    for (auto [PX, PY] : {std::pair{X, Y}, {uint16_t(X + 40), Y}, {X, uint16_t(Y + 30)}}) {
      W.U16(PX);
      W.U16(PY);
    }
    W.End();
    W.Begin(emr::DELETEOBJECT);
    W.U32(1);
    W.End();
    W.Begin(emr::SETTEXTCOLOR);
    W.U32(uint32_t(I));
    W.End();
  }
  return W.Finish();
}

// Text records, each a short word at its own place.
std::vector<uint8_t> TextRecords(size_t Texts) {
  TWriter W;
  W.Header();
  W.Begin(emr::EXTCREATEFONTINDIRECTW);
  W.U32(1);
  // The height of -16 is stored as its two's-complement bit pattern.
  W.U32(uint32_t(-16));
  for (int K = 0; K < 3; ++K) W.U32(0);
  W.U32(400);
  W.U32(0);
  W.U32(0);
  for (char16_t C : std::u16string(u"DejaVu Sans")) W.U16(C);
  // The 11 units of the name are padded with zeros to a field of 32 units.
  for (int K = 11; K < 32; ++K) W.U16(0);
  W.End();
  W.Begin(emr::SELECTOBJECT);
  W.U32(1);
  W.End();
  W.Begin(emr::SETBKMODE);
  W.U32(1);
  W.End();
  static const char16_t* Words[] = {u"banner", u"sale", u"today", u"click", u"here", u"more"};
  for (size_t I = 0; I < Texts; ++I) {
    const std::u16string S = Words[I % 6];
    W.Begin(emr::EXTTEXTOUTW);
    for (int K = 0; K < 4; ++K) W.U32(0);
    W.U32(1);
    W.U32(0);
    W.U32(0);
    W.U32(uint32_t(I % 700));
    W.U32(uint32_t(I % 500));
    W.U32(uint32_t(S.size()));
    // The characters start 76 bytes into the record: 8 for type and size, then 17 words of 4 bytes
    // each before them.
    W.U32(76);
    W.U32(0);
    for (int K = 0; K < 4; ++K) W.U32(0);
    W.U32(0);
    for (char16_t C : S) W.U16(C);
    W.End();
  }
  return W.Finish();
}

void ConvertAndBuild(benchmark::State& State, const std::vector<uint8_t>& Bytes) {
  const TEMFFile File = TEMFFile::FromBytes(Bytes);
  size_t Saved = 0;
  for (auto _ : State) {
    // A new movie and canvas each iteration; the file is parsed once, outside the loop, unlike the
    // baseline.
    TFlashMovie Movie(0, 0, 800, 600, 24, true);
    TFlashCanvas Canvas(&Movie);
    Canvas.DrawMetafile({0, 0, 800, 600}, File, false);
    Canvas.Place(1);
    Movie.ShowFrame();
    Movie.BuildBodyStream();
    TMemoryStream Out;
    Movie.SaveToStream(Out);
    benchmark::DoNotOptimize(Out.GetSize());
    Saved = Out.GetSize();
  }
  // Complexity is fitted against the record count, not the argument, since the generated files
  // stop a few records short of it.
  State.SetComplexityN(static_cast<int64_t>(File.RecordCount()));
  State.counters["bytes"] = static_cast<double>(Saved);
  State.counters["records"] = static_cast<double>(File.RecordCount());
}

// Baseline: the same file read and every record's fields decoded.
void ReadOnly(benchmark::State& State, const std::vector<uint8_t>& Bytes) {
  size_t Records = 0;
  for (auto _ : State) {
    // Parsing is inside the timed loop here, so the baseline includes reading the bytes.
    const TEMFFile File = TEMFFile::FromBytes(Bytes);
    size_t Sum = 0;
    for (size_t I = 0; I < File.RecordCount(); ++I) {
      const TEMFRecord R = File.Record(I);
      // Only polygons and text outputs have their fields decoded; the other records are just
      // fetched.
      if (R.Type == emr::POLYGON16) Sum += ReadPolyPoints(R, true).size();
      if (R.Type == emr::EXTTEXTOUTW) Sum += ReadExtTextOut(R).Chars.size();
    }
    benchmark::DoNotOptimize(Sum);
    Records = File.RecordCount();
  }
  State.counters["records"] = static_cast<double>(Records);
}

// The file is generated from the argument before the timed loop of each run starts.
void ShapesConverted(benchmark::State& State) { ConvertAndBuild(State, ShapeRecords(size_t(State.range(0)))); }
void ShapesReadOnly(benchmark::State& State) { ReadOnly(State, ShapeRecords(size_t(State.range(0)))); }
void TextsConverted(benchmark::State& State) { ConvertAndBuild(State, TextRecords(size_t(State.range(0)))); }
void TextsReadOnly(benchmark::State& State) { ReadOnly(State, TextRecords(size_t(State.range(0)))); }

BENCHMARK(ShapesReadOnly)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(ShapesConverted)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(TextsReadOnly)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(TextsConverted)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
