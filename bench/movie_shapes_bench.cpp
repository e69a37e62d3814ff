// Speed of placed shapes built and saved by the movie, beside a baseline of
// the same run: the same shapes and placements as ready tags saved by the
// same movie, so only the builder's own work differs.
#include <benchmark/benchmark.h>

#include "movie/flash_movie.h"
#include "swf/display_list_tags.h"
#include "swf/shape_tags.h"

namespace {

using namespace lumivox;

// N filled and outlined rectangles, each placed at its own depth.
void PlacedShapes(benchmark::State& State) {
  // The range runs N at 100, 1000 and 10000, since the multiplier of 10 steps from 100 up to
  // 10000.
  const int N = static_cast<int>(State.range(0));
  for (auto _ : State) {
    // A new movie is made on every pass, so each timed pass covers creating the rectangles,
    // building the body and saving it.
    TFlashMovie Movie(0, 0, 800, 600, 24, true);
    for (int I = 0; I < N; ++I) {
      // The modulo keeps each 50 by 40 rectangle near the 800 by 600 stage; for I = 750 the
      // corners are (50, 250) and (100, 290).
      TFlashShape* S = Movie.AddRectangle(I % 700, I % 500, I % 700 + 50, I % 500 + 40);
      S->SetSolidColor(TSWFRGBARec{static_cast<uint8_t>(I), 0, 0, 255});
      S->SetLineStyle(1, TSWFRGBARec{0, 0, 255, 255});
      // Depth I + 1 gives each placement its own depth from 1 up to N, which stays within uint16_t
      // at the largest N of 10000.
      Movie.PlaceObject(S, static_cast<uint16_t>(I + 1))->SetPosition(I % 13, I % 11);
    }
    Movie.ShowFrame();
    Movie.BuildBodyStream();
    TMemoryStream Out;
    Movie.SaveToStream(Out);
    // Using the saved size keeps the build and save from being optimised away.
    benchmark::DoNotOptimize(Out.GetSize());
  }
  // With Complexity() on the registration, this lets the library fit how the time grows with N.
  State.SetComplexityN(N);
}
BENCHMARK(PlacedShapes)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMillisecond)->Complexity();

// Baseline: the same rectangles and placements as tags made by hand.
void PlacedShapeTags(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  for (auto _ : State) {
    TFlashMovie Movie(0, 0, 800, 600, 24, true);
    for (int I = 0; I < N; ++I) {
      auto Shape = std::make_unique<TSWFDefineShape2>();
      Shape->ShapeId = static_cast<uint16_t>(I + 1);
      // Coordinates are 20 units per pixel, so the 50 by 40 rectangle spans 1000 by 800; for I =
      // 750, X is 1000.
      const int32_t X = I % 700 * 20, Y = I % 500 * 20;
      // The bounds reach 10 units past each side, half the 20-unit line width, so the outline fits
      // inside them; for X = 1000 they run from 990 to 2010.
      Shape->ShapeBounds.SetRect({X - 10, Y - 10, X + 1010, Y + 810});
      auto Fill = std::make_unique<TSWFColorFill>();
      Fill->Color.SetRGBA({static_cast<uint8_t>(I), 0, 0, 255});
      Shape->FillStyles.push_back(std::move(Fill));
      auto Line = std::make_unique<TSWFLineStyle>();
      // At 20 units per pixel, a width of 20 is the one-pixel line set with SetLineStyle in the
      // benchmark above.
      Line->Width = 20;
      Line->Color.SetRGBA({0, 0, 255, 255});
      Shape->LineStyles.push_back(std::move(Line));
      auto Move = std::make_unique<TSWFStyleChangeRecord>();
      Move->StateMoveTo = true;
      Move->DeltaX = X;
      Move->DeltaY = Y;
      Move->SetFill1Id(1);
      Move->SetLineId(1);
      Shape->Edges.push_back(std::move(Move));
      // The four edges trace the rectangle and sum to zero, so the outline ends where the move
      // placed it.
      for (auto [DX, DY] : {std::pair{1000, 0}, {0, 800}, {-1000, 0}, {0, -800}}) {
        auto Edge = std::make_unique<TSWFStraightEdgeRecord>();
        Edge->DeltaX = DX;
        Edge->DeltaY = DY;
        Shape->Edges.push_back(std::move(Edge));
      }
      Shape->Edges.push_back(std::make_unique<TSWFEndShapeRecord>());
      // Each shape goes into Objects before the placement that names its id.
      Movie.Objects.push_back(std::move(Shape));
      auto Place = std::make_unique<TSWFPlaceObject2>();
      Place->CharacterId = static_cast<uint16_t>(I + 1);
      Place->PlaceFlagHasCharacter = true;
      Place->Depth = static_cast<uint16_t>(I + 1);
      Place->Matrix = std::make_unique<TSWFMatrix>();
      // This is the same offset as SetPosition(I % 13, I % 11) above, scaled by 20.
      Place->Matrix->SetTranslate(I % 13 * 20, I % 11 * 20);
      Place->PlaceFlagHasMatrix = true;
      Movie.Objects.push_back(std::move(Place));
    }
    Movie.ShowFrame();
    Movie.BuildBodyStream();
    TMemoryStream Out;
    Movie.SaveToStream(Out);
    benchmark::DoNotOptimize(Out.GetSize());
  }
  State.SetComplexityN(N);
}
BENCHMARK(PlacedShapeTags)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
