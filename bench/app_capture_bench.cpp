// Capturing a banner to GIF. Figures, each a ratio within the same run:
// - CaptureToGif: a 10-second 400 x 300 movie at 24 fps captured and written
//   as a GIF; PlayingTimeShare is the capture's time over the movie's
//   playing time (goal: at most 1/3).
// - OursPerFrame vs FfmpegPerFrame: quantise + dither + LZW of the same
//   frames given as PNG files, ours against FFmpeg's palettegen/paletteuse
//   (a palette per frame, Floyd-Steinberg); OursOverFfmpeg (goal: <= 1.5).
// - PeakGrowth: the process's peak memory after capturing a 1-minute movie
//   over that after a 10-second one (goal: <= 1.2; the player's renderer
//   process is not counted).
#include "app/publish/frame_capture.h"
#include "app/publish/gif_writer.h"
#include "movie/flash_movie.h"
#include "movie/flash_place_object.h"
#include "movie/flash_shape.h"
#include "player/flash_player_control.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace lumivox {
namespace {

constexpr int Width = 400;
constexpr int Height = 300;
constexpr int Rate = 24;

// A banner-like movie: a gradient stage and three shapes moving across it.
QString WriteMovie(const QTemporaryDir& Dir, int Seconds) {
  const QString Path = Dir.filePath(QStringLiteral("banner%1.swf").arg(Seconds));
  TFlashMovie Movie(0, 0, Width, Height, Rate, true);
  TFlashShape* Stage = Movie.AddRectangle(0, 0, Width, Height);
  Stage->SetSolidColor(TSWFRGBARec{30, 60, 150, 255});
  Movie.PlaceObject(Stage, 1);
  TFlashShape* Shapes[3];
  const TSWFRGBARec Colors[3] = {{220, 40, 40, 255}, {250, 200, 40, 255}, {40, 200, 120, 160}};
  for (int I = 0; I < 3; ++I) {
    Shapes[I] = Movie.AddRectangle(0, 0, 80 + 20 * I, 50 + 10 * I);
    Shapes[I]->SetSolidColor(Colors[I]);
  }
  const int Frames = Seconds * Rate;
  for (int F = 0; F < Frames; ++F) {
    for (int I = 0; I < 3; ++I) {
      const uint16_t Depth = static_cast<uint16_t>(2 + I);
      if (F > 0) Movie.RemoveObject(Depth);
      TFlashPlaceObject* Place = Movie.PlaceObject(Shapes[I], Depth);
      Place->SetTranslate((F * (3 + I)) % Width, 40 + 70 * I + (F % 30));
    }
    if (F == Frames - 1) Movie.FrameScript().Stop();
    Movie.ShowFrame();
  }
  Movie.BuildBodyStream();
  Movie.SaveToFile(Path.toStdString());
  return Path;
}

TFlashPlayerControl& Player() {
  static TFlashPlayerControl* Control = [] {
    auto* New = new TFlashPlayerControl;
    New->show();
    return New;
  }();
  return *Control;
}

int CaptureToGif(const QString& Movie, const QString& Gif, std::vector<QImage>* Kept = nullptr) {
  TCaptureJob Job;
  Job.MovieFile = Movie;
  Job.Width = Width;
  Job.Height = Height;
  Job.FrameRate = Rate;
  Job.DynamicItems = true;
  TFrameCapture Capture(Player(), Job);
  Capture.Start();
  TGifWriter Writer(Gif, Width, Height, TGifOptions{Rate});
  QImage Frame;
  while (Capture.TakeFrame(Frame)) {
    Writer.AddGifFrame(Frame);
    if (Kept && Kept->size() < 48) Kept->push_back(Frame);
  }
  Writer.Close();
  return Capture.FrameCount();
}

long PeakKilobytes() {
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  return Usage.ru_maxrss;
}

void BM_CaptureToGif(benchmark::State& State) {
  QTemporaryDir Dir;
  const QString Movie = WriteMovie(Dir, 10);
  int Frames = 0;
  double Seconds = 0;
  for (auto _ : State) {
    QElapsedTimer Clock;
    Clock.start();
    Frames = CaptureToGif(Movie, Dir.filePath(QStringLiteral("out.gif")));
    Seconds += Clock.elapsed() / 1000.0;
  }
  State.counters["Frames"] = Frames;
  State.counters["PlayingTimeShare"] = Seconds / static_cast<double>(State.iterations()) / 10.0;
}
BENCHMARK(BM_CaptureToGif)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_GifOfPngFrames(benchmark::State& State) {
  QTemporaryDir Dir;
  std::vector<QImage> Frames;
  CaptureToGif(WriteMovie(Dir, 2), Dir.filePath(QStringLiteral("first.gif")), &Frames);
  for (size_t I = 0; I < Frames.size(); ++I) Frames[I].save(Dir.filePath(QStringLiteral("f%1.png").arg(I, 3, 10, QChar('0'))));
  const int Count = static_cast<int>(Frames.size());
  double Ours = 0, Theirs = 0;
  for (auto _ : State) {
    QElapsedTimer Clock;
    Clock.start();
    TGifWriter Writer(Dir.filePath(QStringLiteral("ours.gif")), Width, Height, TGifOptions{Rate});
    for (int I = 0; I < Count; ++I) {
      Writer.AddGifFrame(QImage(Dir.filePath(QStringLiteral("f%1.png").arg(I, 3, 10, QChar('0')))));
    }
    Writer.Close();
    Ours += Clock.nsecsElapsed() / 1e6;
    Clock.restart();
    QProcess Ffmpeg;
    Ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-y", "-framerate", "24", "-i", Dir.filePath(QStringLiteral("f%03d.png")),
                  "-filter_complex",
                  "split[a][b];[a]palettegen=stats_mode=single[p];[b][p]paletteuse=new=1:dither=floyd_steinberg",
                  Dir.filePath(QStringLiteral("theirs.gif"))});
    Ffmpeg.waitForFinished(120000);
    Theirs += Clock.nsecsElapsed() / 1e6;
  }
  const double N = static_cast<double>(State.iterations()) * Count;
  State.counters["OursPerFrameMs"] = Ours / N;
  State.counters["FfmpegPerFrameMs"] = Theirs / N;
  State.counters["OursOverFfmpeg"] = Ours / Theirs;
}
BENCHMARK(BM_GifOfPngFrames)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_CapturePeakMemory(benchmark::State& State) {
  QTemporaryDir Dir;
  const QString Short = WriteMovie(Dir, 10);
  const QString Long = WriteMovie(Dir, 60);
  double Growth = 0;
  for (auto _ : State) {
    CaptureToGif(Short, Dir.filePath(QStringLiteral("short.gif")));
    const long AfterShort = PeakKilobytes();
    CaptureToGif(Long, Dir.filePath(QStringLiteral("long.gif")));
    Growth = static_cast<double>(PeakKilobytes()) / static_cast<double>(AfterShort);
  }
  State.counters["PeakGrowth"] = Growth;
  State.counters["PeakMB"] = PeakKilobytes() / 1024.0;
}
BENCHMARK(BM_CapturePeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
}  // namespace lumivox

int main(int Argc, char** Argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication App(Argc, Argv);
  benchmark::Initialize(&Argc, Argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
