// Speed of the movie builder, each against a baseline measured in the same run:
// - importing every file of the SWF corpus as kind 3 and building, against the
//   SWF layer reading and writing the same files;
// - building and saving a movie of N placed sprites, for N and 2N;
// - a million emitter calls (half of them pushes that merge) and writing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "movie/flash_movie.h"
#include "corpus_files.h"
#include "swf/stream_reader.h"

namespace {

using namespace lumivox;

using lumivox::bench::CorpusBytes;
using lumivox::bench::CorpusFiles;

// Baseline: the layer reads each file into tags (actions unparsed, as an
// import does), rebuilds the body and saves.
void LayerReadWrite(benchmark::State& State) {
  for (auto _ : State) {
    for (const auto& F : CorpusFiles()) {
      TSWFStreamReader Reader;
      Reader.LoadFromBytes(std::vector<uint8_t>(F));
      Reader.ParseTags(true, false);
      Reader.BuildBodyStream();
      TMemoryStream Out;
      Reader.SaveToStream(Out);
      benchmark::DoNotOptimize(Out.GetSize());
    }
  }
  State.SetBytesProcessed(State.iterations() * CorpusBytes());
}
BENCHMARK(LayerReadWrite)->Unit(benchmark::kMillisecond);

void ImportKind3AndBuild(benchmark::State& State) {
  for (auto _ : State) {
    for (const auto& F : CorpusFiles()) {
      TFlashMovie M(0, 0, 11000, 8000, 12.0f);
      M.SetVersion(8);
      M.SetCompressed(F.size() > 3 && F[0] == 'C');
      TMemoryStream In;
      In.Write(F.data(), F.size());
      TFlashExternalMovie* Ext = M.ImportSWFStream(In, 3, true);
      if (!Ext->Reader->TagList.empty()) M.PlaceObject(Ext->Sprite.get(), 1);
      M.ShowFrame();
      M.BuildBodyStream();
      TMemoryStream Out;
      M.SaveToStream(Out);
      benchmark::DoNotOptimize(Out.GetSize());
    }
  }
  State.SetBytesProcessed(State.iterations() * CorpusBytes());
}
BENCHMARK(ImportKind3AndBuild)->Unit(benchmark::kMillisecond);

// N sprites, each placed on the main timeline and holding a placement of its
// own; built and saved.
void PlacedSprites(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  for (auto _ : State) {
    TFlashMovie M(0, 0, 11000, 8000, 12.0f);
    M.SetVersion(8);
    TFlashSprite* Previous = nullptr;
    for (int I = 0; I < N; ++I) {
      TFlashSprite* S = M.AddSprite(Previous);
      S->ShowFrame();
      M.PlaceObject(S, static_cast<uint16_t>(I % 60000 + 1))->SetPosition(I % 500, I % 300);
      Previous = S;
    }
    M.ShowFrame();
    M.BuildBodyStream();
    TMemoryStream Out;
    M.SaveToStream(Out);
    benchmark::DoNotOptimize(Out.GetSize());
  }
  State.SetComplexityN(N);
}
BENCHMARK(PlacedSprites)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void MillionEmitterCalls(benchmark::State& State) {
  for (auto _ : State) {
    TFlashActionScript S(nullptr);
    for (int I = 0; I < 250000; ++I) {
      S.Push({int64_t{I}});
      S.Push({std::string("v")});  // merges into the Push before
      S.GetVariable();
      S.Add2();
    }
    TMemoryStream Out;
    TBitsEngine BE(Out);
    S.WriteToStream(BE);
    benchmark::DoNotOptimize(Out.GetSize());
  }
}
BENCHMARK(MillionEmitterCalls)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
