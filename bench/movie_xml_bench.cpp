// Speed of the XML movie description: a description of 20,000 shapes, 20,000
// placements, 5,000 frames and 1,000 sprites (Arg 1; Arg 2 twice as many)
// loaded and built, against parsing the same document alone (the baseline,
// measured in the same run). Goals: under 1 s at Arg 1, and at most 2.2 times
// the Arg 1 time at Arg 2.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "movie/flash_movie.h"

namespace {

using namespace lumivox;

// Scale multiplies every count, so Arg 2 doubles the shapes, frames and sprites; the reserve
// assumes about 200 bytes of text per shape.
std::string Description(int Scale) {
  const int Shapes = 20000 * Scale, Frames = 5000 * Scale, Sprites = 1000 * Scale;
  std::string D = R"(<Flash XMax="800" YMax="600" FPS="24" Version="8">)";
  D.reserve(static_cast<size_t>(Shapes) * 200);
  for (int I = 0; I < Shapes; ++I) {
    D += "<Shape IDStr=\"s" + std::to_string(I) + "\" Color=\"#" + (I % 2 ? "FF8000" : "0080FF") +
         "\"><Edges><Rectangle Width=\"" + std::to_string(5 + I % 40) + "\" Height=\"8\"/></Edges></Shape>";
  }
  // Sprite p{I} places shape s{I}, so the sprites reuse the first Sprites shapes.
  for (int I = 0; I < Sprites; ++I) {
    D += "<Sprite IDStr=\"p" + std::to_string(I) + "\"><Place IDStr=\"s" + std::to_string(I) +
         "\" Depth=\"1\"/><Frame/></Sprite>";
  }
  // PerFrame is 20000 / 5000 = 4 at either scale, so every frame holds four placements.
  const int PerFrame = Shapes / Frames;
  for (int F = 0, I = 0; F < Frames; ++F) {
    for (int K = 0; K < PerFrame; ++K, ++I) {
      D += "<Place IDStr=\"s" + std::to_string(I) + "\" Depth=\"" + std::to_string(I % 60000 + 1) + "\"><Matrix X=\"" +
           std::to_string(I % 800) + "\" Y=\"" + std::to_string(I % 600) + "\"/></Place>";
    }
    D += "<Frame/>";
  }
  D += "</Flash>";
  return D;
}

// The cache lets both benchmarks and both arguments share one text per scale, and it keeps
// building the text out of the timing.
const std::string& CachedDescription(int Scale) {
  static std::map<int, std::string> Cache;
  auto It = Cache.find(Scale);
  if (It == Cache.end()) It = Cache.emplace(Scale, Description(Scale)).first;
  return It->second;
}

// The baseline: the same text parsed into a document with nothing built from it.
void ParseOnly(benchmark::State& State) {
  const std::string& Text = CachedDescription(static_cast<int>(State.range(0)));
  for (auto _ : State) {
    pugi::xml_document Doc;
    benchmark::DoNotOptimize(Doc.load_buffer(Text.data(), Text.size()));
  }
  State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Text.size()));
}
BENCHMARK(ParseOnly)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void LoadAndBuild(benchmark::State& State) {
  const std::string& Text = CachedDescription(static_cast<int>(State.range(0)));
  for (auto _ : State) {
    pugi::xml_document Doc;
    // Parsing happens inside the timed loop, so this time includes the ParseOnly work, and the two
    // can be compared directly.
    Doc.load_buffer(Text.data(), Text.size());
    TFlashMovie M(0, 0, 800, 600, 24.0f, true);
    if (!M.LoadFromXML(Doc, true)) State.SkipWithError("the description does not load");
    M.BuildBodyStream();
    benchmark::DoNotOptimize(M.GetBodyStream().GetSize());
    // The counters are overwritten on each pass, so the values from the last pass are reported.
    State.counters["shapes"] = M.ShapeList().Count();
    State.counters["frames"] = M.GetFrameCount();
    State.counters["body_kb"] = static_cast<double>(M.GetBodyStream().GetSize()) / 1024;
  }
  State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Text.size()));
}
BENCHMARK(LoadAndBuild)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
