// Speed of the raster fall-back's rasteriser on a 2000 x 2000 picture with
// XOR-ed records (filled polygons, wide lines and SRCINVERT blits, as a
// drawing in R2_XORPEN mode makes them), beside a baseline of the same run:
// the same rectangles XOR-ed into a plain buffer by a bare loop.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "movie/raster_canvas.h"

namespace {

using namespace lumivox;

constexpr int Side = 2000;

struct TBox {
  int X, Y, W, H;
};

TBox BoxOf(int I) { return {(I * 37) % (Side - 120), (I * 91) % (Side - 120), 40 + I % 80, 40 + (I * 7) % 80}; }

void RasterXorRecords(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  TRasterImage Source{64, 64, std::vector<uint32_t>(64 * 64)};
  for (int I = 0; I < 64 * 64; ++I) Source.Pixels[I] = static_cast<uint32_t>(I * 2654435761u) & 0xFFFFFF;
  for (auto _ : State) {
    TRasterCanvas Canvas(Side, Side, 0xFFFFFF);
    Canvas.SetRop2(R2_XORPEN);
    for (int I = 0; I < N; ++I) {
      const TBox B = BoxOf(I);
      const uint32_t Color = static_cast<uint32_t>(I * 40503u) & 0xFFFFFF;
      switch (I % 3) {
        case 0:
          Canvas.FillPolygon({{{double(B.X), double(B.Y)}, {double(B.X + B.W), double(B.Y + B.H / 3)},
                               {double(B.X + B.W / 2), double(B.Y + B.H)}}},
                             TRasterFillMode::Alternate, TRasterBrush::Solid(Color));
          break;
        case 1:
          Canvas.StrokePolyline({{double(B.X), double(B.Y)}, {double(B.X + B.W), double(B.Y + B.H)},
                                 {double(B.X), double(B.Y + B.H)}},
                                false, TRasterPen{Color, 5});
          break;
        default:
          Canvas.StretchBlt(B.X, B.Y, B.W, B.H, &Source, 0, 0, 64, 64, 0x00660046, {});
          break;
      }
    }
    benchmark::DoNotOptimize(Canvas.Pixels().data());
  }
  State.SetComplexityN(N);
}
BENCHMARK(RasterXorRecords)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

// Baseline: the bounding rectangles of the same records XOR-ed by a bare loop.
void PlainXorRectangles(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  for (auto _ : State) {
    std::vector<uint32_t> Pixels(static_cast<size_t>(Side) * Side, 0xFFFFFF);
    for (int I = 0; I < N; ++I) {
      const TBox B = BoxOf(I);
      const uint32_t Color = static_cast<uint32_t>(I * 40503u) & 0xFFFFFF;
      for (int Y = B.Y; Y < B.Y + B.H; ++Y)
        for (int X = B.X; X < B.X + B.W; ++X) Pixels[static_cast<size_t>(Y) * Side + X] ^= Color;
    }
    benchmark::DoNotOptimize(Pixels.data());
  }
  State.SetComplexityN(N);
}
BENCHMARK(PlainXorRectangles)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
