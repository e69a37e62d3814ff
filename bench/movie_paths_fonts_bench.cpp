// Speed of the path builder and the font reader, each beside a baseline of
// the same run: the bare record allocations, FreeType loading the same glyphs.
#include <benchmark/benchmark.h>

#include "freetype_baseline.h"

#include <vector>

#include "movie/flash_edges.h"
#include "movie/media/font_reader.h"

namespace {

using namespace lumivox;

// 100,000 ellipses (a move and 8 curves each) into one record list.
void Ellipses(benchmark::State& State) {
  for (auto _ : State) {
    TSWFShapeRecordList Records;
    TFlashEdges Edges(Records, 20);
    for (int I = 0; I < 100000; ++I) {
      Edges.MoveTo(I % 500, I % 300);
      Edges.MakeEllipse(40 + I % 7, 30 + I % 5);
    }
    benchmark::DoNotOptimize(Records.data());
  }
}
using lumivox::bench::FreeTypeLoadGlyphs;

BENCHMARK(Ellipses)->Unit(benchmark::kMillisecond);

// Baseline: the same number of records appended without any geometry.
void EllipseRecordsOnly(benchmark::State& State) {
  for (auto _ : State) {
    TSWFShapeRecordList Records;
    for (int I = 0; I < 100000; ++I) {
      Records.push_back(std::make_unique<TSWFStyleChangeRecord>());
      for (int K = 0; K < 8; ++K) Records.push_back(std::make_unique<TSWFCurvedEdgeRecord>());
    }
    benchmark::DoNotOptimize(Records.data());
  }
}
BENCHMARK(EllipseRecordsOnly)->Unit(benchmark::kMillisecond);

std::vector<char32_t> AllCodes(const TFontFace& Face) {
  FT_Library Lib;
  FT_Init_FreeType(&Lib);
  FT_Face F;
  std::vector<char32_t> Codes;
  if (FT_New_Face(Lib, Face.FileName.c_str(), Face.Index, &F) == 0) {
    FT_UInt Index;
    for (FT_ULong C = FT_Get_First_Char(F, &Index); Index != 0; C = FT_Get_Next_Char(F, C, &Index)) {
      Codes.push_back(static_cast<char32_t>(C));
    }
    FT_Done_Face(F);
  }
  FT_Done_FreeType(Lib);
  return Codes;
}

std::vector<char32_t> AsciiCodes() {
  std::vector<char32_t> Codes;
  for (char32_t C = 0x20; C < 0x7F; ++C) Codes.push_back(C);
  return Codes;
}

// A new reader (the face opened) and the glyphs of Codes drawn into records.
void LoadGlyphs(benchmark::State& State, const std::vector<char32_t>& Codes) {
  TFontFace Face = FindFontFace("DejaVu Sans", false, false);
  for (auto _ : State) {
    TFontReader Reader(Face);
    size_t Records = 0;
    for (char32_t C : Codes) {
      TSWFShapeRecordList R;
      TFlashEdges Edges(R);
      Reader.LoadGlyph(C, Edges);
      Records += R.size();
    }
    benchmark::DoNotOptimize(Records);
  }
  State.counters["glyphs"] = static_cast<double>(Codes.size());
}

BENCHMARK_CAPTURE(LoadGlyphs, Ascii, AsciiCodes())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FreeTypeLoadGlyphs, Ascii, AsciiCodes())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadGlyphs, AllOfDejaVuSans, AllCodes(FindFontFace("DejaVu Sans", false, false)))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FreeTypeLoadGlyphs, AllOfDejaVuSans, AllCodes(FindFontFace("DejaVu Sans", false, false)))
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
