// Capturing a banner: a 15-second 300 x 250 movie at 24 fps (gradient
// backdrop, semi-transparent shapes moving over it), in a player whose page
// is loaded before the clock runs. Figures, each a ratio within the same run:
// - BM_Capture: GifShare and AviShare are the capture's time, encoding
//   included, over the movie's playing time (goal: at most 1/3; at least
//   below 1); PlayerShare is the same for a capture that encodes nothing.
//   The playing time is measured in the same run: the player plays the
//   movie in real time from its first to its last frame (PlayingSeconds).
//   FFmpeg's own time to make a GIF of the same frames (a palette per frame,
//   Floyd-Steinberg; its process start left out: its -benchmark "rtime") is
//   the anchor: GifOverFfmpeg, and OursOverFfmpeg for our encoding of those
//   frames alone.
// - BM_WindowOverTool: the same GIF captured in the capture window against
//   the offscreen player of lumivox-publish, in turns (goal: at most 1).
// - BM_CapturePeakMemory: the process's peak memory after capturing a
//   1-minute movie over that after a 10-second one (goal: <= 1.2; the
//   player's renderer process is not counted).
#include "app/publish/avi_writer.h"
#include "app/publish/frame_capture.h"
#include "app/publish/gif_writer.h"
#include "app/publish/publish_road.h"
#include "app/windows/publish_windows.h"
#include "movie/flash_movie.h"
#include "movie/flash_place_object.h"
#include "movie/flash_shape.h"
#include "player/flash_player_control.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace lumivox {
namespace {

constexpr int Width = 300;
constexpr int Height = 250;
constexpr int Rate = 24;
constexpr int BannerSeconds = 15;

// A banner-like movie: a gradient stage, three translucent bands drifting
// across it like waves and a disc rising; it stops on its last frame.
QString WriteMovie(const QTemporaryDir& Dir, int Seconds) {
  const QString Path = Dir.filePath(QStringLiteral("banner%1.swf").arg(Seconds));
  TFlashMovie Movie(0, 0, Width, Height, Rate, true);
  TFlashShape* Stage = Movie.AddRectangle(0, 0, Width, Height);
  Stage->SetLinearGradient(TSWFRGBARec{60, 30, 120, 255}, TSWFRGBARec{250, 150, 80, 255}, 90);
  Movie.PlaceObject(Stage, 1);
  TFlashShape* Disc = Movie.AddEllipse(0, 0, 60, 60);
  Disc->SetRadialGradient(TSWFRGBARec{255, 240, 160, 255}, TSWFRGBARec{255, 180, 90, 0}, 128, 128);
  TFlashShape* Bands[3];
  const TSWFRGBARec Colors[3] = {{70, 120, 200, 140}, {40, 90, 180, 170}, {30, 70, 160, 200}};
  for (int I = 0; I < 3; ++I) {
    Bands[I] = Movie.AddEllipse(0, 0, 2 * Width, 70 + 10 * I);
    Bands[I]->SetSolidColor(Colors[I]);
  }
  const int Frames = Seconds * Rate;
  for (int F = 0; F < Frames; ++F) {
    if (F > 0) Movie.RemoveObject(2);
    Movie.PlaceObject(Disc, 2)->SetTranslate(Width / 2 - 30, Height - 60 - (F % (Rate * 5)));
    for (int I = 0; I < 3; ++I) {
      const uint16_t Depth = static_cast<uint16_t>(3 + I);
      if (F > 0) Movie.RemoveObject(Depth);
      TFlashPlaceObject* Place = Movie.PlaceObject(Bands[I], Depth);
      Place->SetTranslate(-((F * (2 + I)) % Width), 140 + 30 * I + (F / 3 + 7 * I) % 12);
    }
    if (F == Frames - 1) Movie.FrameScript().Stop();
    Movie.ShowFrame();
  }
  Movie.BuildBodyStream();
  Movie.SaveToFile(Path.toStdString());
  return Path;
}

TCaptureJob Job(const QString& Movie) {
  TCaptureJob J;
  J.MovieFile = Movie;
  J.Width = Width;
  J.Height = Height;
  J.FrameRate = Rate;
  J.DynamicItems = true;
  return J;
}

// The offscreen player of lumivox-publish.
class TToolCapture : public TCaptureObserver {
public:
  TToolCapture() {
    Control.SetMuted(true);
    Control.show();
  }
  TFlashPlayerControl& Player() override { return Control; }
  void CaptureStarted(TPublishKind, bool, int, int) override {}
  bool FrameTaken(int) override { return false; }
  void CaptureFinished() override {}

private:
  TFlashPlayerControl Control;
};

TToolCapture& Tool() {
  static auto* Shared = new TToolCapture;
  return *Shared;
}

TFormPublishImage& Window() {
  static auto* Shared = new TFormPublishImage(QStringLiteral(LUMIVOX_SOURCE_DIR "/data/languages/English.ini"));
  return *Shared;
}

// The movie played in real time in the tool's player, from its first frame
// to its last; 0 when it does not get there within a minute.
double PlayingSeconds(const QString& Movie) {
  TFlashPlayerControl& Player = Tool().Player();
  Player.SetStepMode(false);
  Player.SetStreamSoundsOff(false);
  Player.LoadMovie(Movie);
  if (!Player.WaitReady(60000)) return 0;
  QElapsedTimer Clock;
  Clock.start();
  while (Player.CurrentFrame() < Player.TotalFrames() - 1) {
    if (Clock.elapsed() > 60000) return 0;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
  const double Seconds = static_cast<double>(Clock.nsecsElapsed()) / 1e9;
  Player.Blank();
  return Seconds;
}

double SecondsOf(const std::function<void()>& Work) {
  QElapsedTimer Clock;
  Clock.start();
  Work();
  return static_cast<double>(Clock.nsecsElapsed()) / 1e9;
}

int CaptureGif(TCaptureObserver& Observer, const QString& Movie, const QString& Gif) {
  TGifWriter Writer(Gif, Width, Height, TGifOptions{Rate});
  const int Frames = CaptureToSink(Job(Movie), TPublishKind::Gif, false, Observer, [&Writer](const QImage& Frame, int) {
    Writer.AddGifFrame(Frame);
  });
  Writer.Close();
  return Frames;
}

int CaptureAvi(TCaptureObserver& Observer, const QString& Movie, const QString& Avi) {
  TAviWriter Writer(Avi, Width, Height, Rate);
  const int Frames = CaptureToSink(Job(Movie), TPublishKind::Avi, false, Observer,
                                   [&Writer](const QImage& Frame, int) { Writer.AddFrame(Frame); });
  Writer.Close();
  return Frames;
}

std::vector<QImage> CaptureFrames(const QString& Movie) {
  std::vector<QImage> Frames;
  CaptureToSink(Job(Movie), TPublishKind::Gif, false, Tool(),
                [&Frames](const QImage& Frame, int) { Frames.push_back(Frame); });
  return Frames;
}

// FFmpeg's own time for a GIF of the raw frames in Raw (its -benchmark
// rtime: the work, not the start of its process); 0 when it fails.
double FfmpegGifSeconds(const QString& Raw, const QString& Gif) {
  QProcess Ffmpeg;
  Ffmpeg.start(QStringLiteral("ffmpeg"),
               {"-hide_banner", "-benchmark", "-y", "-f", "rawvideo", "-pix_fmt", "bgra", "-s",
                QStringLiteral("%1x%2").arg(Width).arg(Height), "-r", QString::number(Rate), "-i", Raw,
                "-filter_complex",
                "split[a][b];[a]palettegen=stats_mode=single[p];[b][p]paletteuse=new=1:dither=floyd_steinberg", Gif});
  if (!Ffmpeg.waitForFinished(300000) || Ffmpeg.exitCode() != 0) return 0;
  const QRegularExpressionMatch Match =
      QRegularExpression(QStringLiteral("rtime=([0-9.]+)s")).match(QString::fromUtf8(Ffmpeg.readAllStandardError()));
  return Match.hasMatch() ? Match.captured(1).toDouble() : 0;
}

QString WriteRawFrames(const QTemporaryDir& Dir, const std::vector<QImage>& Frames) {
  const QString Path = Dir.filePath(QStringLiteral("frames.raw"));
  QFile Out(Path);
  if (!Out.open(QIODevice::WriteOnly)) return QString();
  for (const QImage& Frame : Frames) {
    const QImage Bgra = Frame.convertToFormat(QImage::Format_ARGB32);
    for (int Y = 0; Y < Bgra.height(); ++Y) {
      Out.write(reinterpret_cast<const char*>(Bgra.constScanLine(Y)), static_cast<qint64>(Width) * 4);
    }
  }
  return Path;
}

void BM_Capture(benchmark::State& State) {
  QTemporaryDir Dir;
  const QString Movie = WriteMovie(Dir, BannerSeconds);
  const std::vector<QImage> Frames = CaptureFrames(Movie);  // also loads the page
  const QString Raw = WriteRawFrames(Dir, Frames);
  const double Playing = PlayingSeconds(Movie);
  if (Playing <= 0) {
    State.SkipWithError("the player did not play the movie to its end");
    return;
  }
  double Gif = 0, Avi = 0, PlayerOnly = 0, Ffmpeg = 0, Ours = 0;
  for (auto _ : State) {
    Ffmpeg += FfmpegGifSeconds(Raw, Dir.filePath(QStringLiteral("ffmpeg.gif")));
    Gif += SecondsOf([&] { CaptureGif(Tool(), Movie, Dir.filePath(QStringLiteral("out.gif"))); });
    Avi += SecondsOf([&] { CaptureAvi(Tool(), Movie, Dir.filePath(QStringLiteral("out.avi"))); });
    PlayerOnly += SecondsOf([&] {
      CaptureToSink(Job(Movie), TPublishKind::Gif, false, Tool(), [](const QImage&, int) {});
    });
    Ours += SecondsOf([&] {
      TGifWriter Writer(Dir.filePath(QStringLiteral("ours.gif")), Width, Height, TGifOptions{Rate});
      for (const QImage& Frame : Frames) Writer.AddGifFrame(Frame);
      Writer.Close();
    });
  }
  const double N = static_cast<double>(State.iterations());
  State.counters["Frames"] = static_cast<double>(Frames.size());
  State.counters["PlayingSeconds"] = Playing;
  State.counters["GifShare"] = Gif / N / Playing;
  State.counters["AviShare"] = Avi / N / Playing;
  State.counters["PlayerShare"] = PlayerOnly / N / Playing;
  State.counters["FfmpegSeconds"] = Ffmpeg / N;
  State.counters["GifOverFfmpeg"] = Ffmpeg > 0 ? Gif / Ffmpeg : 0;
  State.counters["OursOverFfmpeg"] = Ffmpeg > 0 ? Ours / Ffmpeg : 0;
}
BENCHMARK(BM_Capture)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_WindowOverTool(benchmark::State& State) {
  QTemporaryDir Dir;
  const QString Movie = WriteMovie(Dir, 6);
  const QString Gif = Dir.filePath(QStringLiteral("out.gif"));
  // Both pages loaded before the clock runs.
  CaptureGif(Window(), Movie, Gif);
  CaptureGif(Tool(), Movie, Gif);
  double InWindow = 0, InTool = 0;
  for (auto _ : State) {
    InWindow += SecondsOf([&] { CaptureGif(Window(), Movie, Gif); });
    InTool += SecondsOf([&] { CaptureGif(Tool(), Movie, Gif); });
  }
  State.counters["WindowSeconds"] = InWindow / static_cast<double>(State.iterations());
  State.counters["ToolSeconds"] = InTool / static_cast<double>(State.iterations());
  State.counters["WindowOverTool"] = InWindow / InTool;
}
BENCHMARK(BM_WindowOverTool)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

long PeakKilobytes() {
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  return Usage.ru_maxrss;
}

void BM_CapturePeakMemory(benchmark::State& State) {
  QTemporaryDir Dir;
  const QString Short = WriteMovie(Dir, 10);
  const QString Long = WriteMovie(Dir, 60);
  double Growth = 0;
  for (auto _ : State) {
    CaptureGif(Tool(), Short, Dir.filePath(QStringLiteral("short.gif")));
    const long AfterShort = PeakKilobytes();
    CaptureGif(Tool(), Long, Dir.filePath(QStringLiteral("long.gif")));
    Growth = static_cast<double>(PeakKilobytes()) / static_cast<double>(AfterShort);
  }
  State.counters["PeakGrowth"] = Growth;
  State.counters["PeakMB"] = static_cast<double>(PeakKilobytes()) / 1024.0;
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
