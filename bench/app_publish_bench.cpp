// One GIF frame of a 400 × 300 banner: our octree quantiser, Floyd–Steinberg
// and giflib's LZW. Baseline in the same run: Qt's own reduction to 256
// colours with error diffusion on the same picture.
#include "app/publish/gif_writer.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace lumivox {
namespace {

QImage BannerFrame(int Step) {
  QImage Image(400, 300, QImage::Format_RGB32);
  QPainter Painter(&Image);
  QLinearGradient Gradient(0, 0, 400, 300);
  Gradient.setColorAt(0, QColor(20, 40, 160));
  Gradient.setColorAt(1, QColor(240, 180, 40));
  Painter.fillRect(Image.rect(), Gradient);
  Painter.setRenderHint(QPainter::Antialiasing);
  Painter.setBrush(QColor(200, 30, 40));
  Painter.drawEllipse(QPointF(100 + Step * 3, 150), 60, 40);
  return Image;
}

void BM_GifFrameQuantiseDitherLzw(benchmark::State& State) {
  QTemporaryDir Dir;
  TGifWriter Gif(Dir.filePath(QStringLiteral("bench.gif")), 400, 300);
  int Step = 0;
  for (auto _ : State) {
    State.PauseTiming();
    QImage Frame = BannerFrame(Step++ % 50);
    State.ResumeTiming();
    AddGifFrame(Gif, Frame, std::nullopt, -1, 41);
  }
}
BENCHMARK(BM_GifFrameQuantiseDitherLzw)->Unit(benchmark::kMillisecond);

void BM_BaselineQtIndexed8Diffuse(benchmark::State& State) {
  int Step = 0;
  for (auto _ : State) {
    State.PauseTiming();
    QImage Frame = BannerFrame(Step++ % 50);
    State.ResumeTiming();
    benchmark::DoNotOptimize(Frame.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither));
  }
}
BENCHMARK(BM_BaselineQtIndexed8Diffuse)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumivox

int main(int Argc, char** Argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication App(Argc, Argv);
  benchmark::Initialize(&Argc, Argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
