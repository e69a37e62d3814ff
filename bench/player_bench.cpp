// Frame capture speed in step mode at 400 x 300: stepping alone (the
// baseline) and stepping with a painted picture per frame.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "player/flash_player_control.h"
#include "tests/player/test_movies.h"

namespace {

using namespace lumivox;
using namespace lumivox::test;

// Two frames that loop: a gradient backdrop and a rectangle that moves.
TBytes CaptureMovie() {
  // A 400 by 300 stage at 24 frames a second, matching the capture size being measured.
  TTestMovie Movie(400, 300, 24);
  Movie.Background(0xFFFFFF);
  Movie.Rectangle(1, 0, 0, 400, 300, LinearGradientFill(0x3366CCFF, 0xFFCC00FF, 0, 0, 400, 300));
  Movie.Rectangle(2, 0, 0, 120, 80, SolidFill(0xCC2222FF));
  Movie.Place(1, 1);
  Movie.Place(2, 2);
  Movie.ShowFrame();
  // The second frame removes the small rectangle and places it again at (200, 150), so stepping
  // alternates between two different pictures.
  Movie.Remove(2);
  Movie.PlaceAt(2, 2, 200, 150);
  Movie.ShowFrame();
  return Movie.Bytes();
}

TFlashPlayerControl& Player() {
  // The player is made and loaded once, on first use, so both benchmarks step the same movie and
  // none of the setup is timed.
  static std::unique_ptr<TFlashPlayerControl> Shared = [] {
    auto P = std::make_unique<TFlashPlayerControl>();
    P->SetStepMode(true);
    P->SetMuted(true);
    P->SetSizeToMovie(true);
    P->show();
    P->LoadMovieData(CaptureMovie());
    // The player is waited on before it is returned, so the first Step works on a movie that has
    // finished loading.
    P->WaitReady();
    return P;
  }();
  return *Shared;
}

void StepOnly(benchmark::State& State) {
  TFlashPlayerControl& P = Player();
  for (auto _ : State) P.Step();
  State.SetItemsProcessed(State.iterations());
}
// Wall-clock time is reported, not the CPU time of the calling thread.
BENCHMARK(StepOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void StepAndPaint(benchmark::State& State) {
  TFlashPlayerControl& P = Player();
  for (auto _ : State) {
    P.Step();
    QImage Image = P.PaintFrame();
    benchmark::DoNotOptimize(Image.constBits());
  }
  State.SetItemsProcessed(State.iterations());
}
BENCHMARK(StepAndPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // Falls back to the offscreen platform only when QT_QPA_PLATFORM is unset, so this runs without
  // a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // The QApplication exists before any benchmark runs, so the widget created lazily in Player()
  // has an application.
  QApplication App(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
