// Speed of the metafile raster fall-back on a 2000 x 2000 picture: a
// metafile of XOR-ed records converted by the canvas with the fall-back
// painting every record, and the rasteriser alone on XOR-ed records (filled
// polygons, wide lines and SRCINVERT blits), beside a baseline of the same
// run: the same rectangles XOR-ed into a plain buffer by a bare loop.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "movie/metafile/flash_canvas.h"
#include "movie/flash_movie.h"
#include "movie/metafile/metafile_raster_player.h"
#include "movie/metafile/raster_canvas.h"
#include "tests/movie/emf_test_writer.h"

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
    Canvas.SetRop2(rop2::R2_XORPEN);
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

// A 2000 x 2000 metafile: white paper, then N triangles drawn in rop2::R2_XORPEN.
TEMFFile XorMetafile(int N) {
  test::TEMFWriter W(Side, Side);
  W.Select(0x80000008);  // NULL_PEN
  W.Simple(emr::SETROP2, {7});
  for (int I = 0; I < N; ++I) {
    const TBox B = BoxOf(I);
    if (I % 64 == 0) {
      W.CreateBrush(1, 0, static_cast<uint32_t>(I * 40503u) & 0xFFFFFF);
      W.Select(1);
    }
    W.Poly16(emr::POLYGON16, {{int16_t(B.X), int16_t(B.Y)},
                              {int16_t(B.X + B.W), int16_t(B.Y + B.H / 3)},
                              {int16_t(B.X + B.W / 2), int16_t(B.Y + B.H)}});
  }
  return W.File();
}

void MetafileRasterFallback(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  const TEMFFile File = XorMetafile(N);
  for (auto _ : State) {
    TFlashMovie Movie(0, 0, Side, Side, 12, true);
    TFlashCanvas Canvas(&Movie);
    Canvas.RasterFallback = std::make_unique<TMetafileRasterPlayer>();
    Canvas.DrawMetafile({0, 0, Side, Side}, File, false);
    benchmark::DoNotOptimize(Canvas.Place(1));
  }
  State.SetComplexityN(N);
}
BENCHMARK(MetafileRasterFallback)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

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
