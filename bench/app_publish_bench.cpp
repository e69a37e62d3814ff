// GIFs of real banners: the frames of an example project as our player
// plays it (taken once, kept in the build folder), written by our GIF
// writer and by FFmpeg's palettegen/paletteuse, each read back by FFmpeg.
// Figures, each a ratio within the same run:
// - BM_GifAgainstFfmpeg/<example>: SizeOverFfmpeg (goal <= 1.5) with the
//   PSNR of each against the player's frames (ours >= FFmpeg's), and the
//   encoding time per frame, FFmpeg's without its process start (a run on
//   one frame measured in the same way); OursOverFfmpegTime.
// - BM_GifFrame vs BM_BaselineQtIndexed8Diffuse: one changing 400 x 300
//   frame through our writer against Qt's own reduction to 256 colours.
#include "app/publish/frame_capture.h"
#include "app/publish/gif_writer.h"
#include "ascompiler/movie_compile_context.h"
#include "compose/banner_project.h"
#include "compose/compose_movie.h"
#include "compose/file_paths.h"
#include "compose/project_file.h"
#include "compose/template_catalogue.h"
#include "player/flash_player_control.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <stdexcept>

namespace lumivox {
namespace {

constexpr int Rate = 24;
constexpr int Seconds = 15;
const char* const Examples[] = {"Seasons Greetings", "Photo Album", "Summer Sale"};

QString FramesFolder(const QString& Example) {
  return QDir(QStringLiteral(LUMIVOX_BENCH_DATA_DIR)).filePath(QStringLiteral("gif-frames/") + Example);
}

QString FrameFile(const QString& Folder, int Index) {
  return QDir(Folder).filePath(QStringLiteral("frame-%1.png").arg(Index, 3, 10, QChar('0')));
}

// The example composed as a capture plays it (its items once, no preloader)
// and captured at 24 frames per second for 15 seconds.
std::vector<QImage> CaptureExample(const QString& Example, const QString& Folder) {
  RegisterActionScriptCompiler();
  SetProgramFolder(QStringLiteral(LUMIVOX_PROGRAM_DIR).toStdU16String());
  TTemplateCatalogue Catalogue;
  Catalogue.Scan(ToFileSystemPath(GetProgramFolder()));
  const QString ProjectFile = QDir(QStringLiteral(LUMIVOX_PROGRAM_DIR)).filePath(QStringLiteral("examples/") + Example + ".ini");
  auto Project = LoadProject(ProjectFile.toStdU16String(), Catalogue);
  if (!Project) throw std::runtime_error("no example " + ProjectFile.toStdString());
  TProjectSnapshot Snapshot = BuildSnapshot(*Project, Catalogue, u"");
  Snapshot.Loop = true;
  Snapshot.LoopCount = 1;
  Snapshot.Preloader = false;
  Snapshot.PreloaderTemplate = nullptr;
  QTemporaryDir Work;
  const QString Movie = Work.filePath(QStringLiteral("banner.swf"));
  ComposeMovie(Snapshot, Movie.toStdU16String(), "");

  static TFlashPlayerControl* Player = [] {
    auto* New = new TFlashPlayerControl;
    New->show();
    return New;
  }();
  TCaptureJob Job;
  Job.MovieFile = Movie;
  Job.Width = Snapshot.Width;
  Job.Height = Snapshot.Height;
  Job.FrameRate = Rate;
  Job.DynamicItems = false;  // exactly Seconds × Rate frames
  Job.MaxSeconds = Seconds;
  TFrameCapture Capture(*Player, Job);
  Capture.Start();
  std::vector<QImage> Frames;
  QImage Frame;
  QDir().mkpath(Folder);
  while (Capture.TakeFrame(Frame)) {
    Frame.save(FrameFile(Folder, static_cast<int>(Frames.size())));
    Frames.push_back(Frame);
  }
  return Frames;
}

std::vector<QImage> ExampleFrames(const QString& Example) {
  const QString Folder = FramesFolder(Example);
  std::vector<QImage> Frames;
  for (int I = 0; I < Rate * Seconds; ++I) {
    QImage Frame(FrameFile(Folder, I));
    if (Frame.isNull()) return CaptureExample(Example, Folder);
    Frames.push_back(Frame.convertToFormat(QImage::Format_RGB32));
  }
  return Frames;
}

// FFmpeg's reading of a GIF: every frame as shown, RGB, one after another.
QByteArray DecodedByFfmpeg(const QString& Gif) {
  QProcess Ffmpeg;
  Ffmpeg.start(QStringLiteral("ffmpeg"), {"-nostdin", "-v", "error", "-i", Gif, "-fps_mode", "passthrough", "-f",
                                          "rawvideo", "-pix_fmt", "rgb24", "-"});
  Ffmpeg.waitForFinished(600000);
  return Ffmpeg.readAllStandardOutput();
}

// The peak signal-to-noise ratio of the decoded frames against the
// player's, over every channel of every pixel of every frame.
double Psnr(const QByteArray& Decoded, const std::vector<QImage>& Frames) {
  const int Width = Frames.front().width(), Height = Frames.front().height();
  const qsizetype FrameBytes = qsizetype(Width) * Height * 3;
  if (Decoded.size() != FrameBytes * qsizetype(Frames.size())) return 0;  // frames missing: no figure
  double Squares = 0;
  const auto* Bytes = reinterpret_cast<const uint8_t*>(Decoded.constData());
  for (size_t F = 0; F < Frames.size(); ++F) {
    for (int Y = 0; Y < Height; ++Y) {
      const auto* Row = reinterpret_cast<const QRgb*>(Frames[F].constScanLine(Y));
      const uint8_t* Got = Bytes + qsizetype(F) * FrameBytes + qsizetype(Y) * Width * 3;
      for (int X = 0; X < Width; ++X) {
        const int Want[3] = {qRed(Row[X]), qGreen(Row[X]), qBlue(Row[X])};
        for (int C = 0; C < 3; ++C) Squares += std::pow(double(Got[X * 3 + C]) - Want[C], 2);
      }
    }
  }
  const double Mean = Squares / (double(FrameBytes) * double(Frames.size()));
  return Mean == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / Mean);
}

// FFmpeg's palettegen (one palette for all frames) and paletteuse (its
// default dithering) on the first Count frames; the wall time in ms.
double FfmpegGif(const QString& Folder, int Count, const QString& Out) {
  QElapsedTimer Clock;
  Clock.start();
  QProcess Ffmpeg;
  Ffmpeg.start(QStringLiteral("ffmpeg"),
               {"-nostdin", "-v", "error", "-y", "-framerate", QString::number(Rate), "-i",
                QDir(Folder).filePath(QStringLiteral("frame-%03d.png")), "-frames:v", QString::number(Count),
                "-filter_complex", "split[a][b];[a]palettegen[p];[b][p]paletteuse", Out});
  Ffmpeg.waitForFinished(600000);
  return Clock.nsecsElapsed() / 1e6;
}

double FileMegabytes(const QString& Path) { return QFile(Path).size() / 1e6; }

void BM_GifAgainstFfmpeg(benchmark::State& State) {
  const QString Example = QString::fromUtf8(Examples[State.range(0)]);
  std::vector<QImage> Frames;
  try {
    Frames = ExampleFrames(Example);
  } catch (const std::exception& Error) {
    State.SkipWithError(Error.what());
    return;
  }
  const int Count = static_cast<int>(Frames.size());
  QTemporaryDir Dir;
  const QString Ours = Dir.filePath(QStringLiteral("ours.gif"));
  const QString Theirs = Dir.filePath(QStringLiteral("theirs.gif"));
  double OursMs = 0, TheirsMs = 0;
  for (auto _ : State) {
    QElapsedTimer Clock;
    Clock.start();
    TGifWriter Writer(Ours, Frames.front().width(), Frames.front().height(), TGifOptions{Rate});
    for (const QImage& Frame : Frames) Writer.AddGifFrame(Frame);
    Writer.Close();
    OursMs += Clock.nsecsElapsed() / 1e6;
    const double Start = FfmpegGif(FramesFolder(Example), 1, Dir.filePath(QStringLiteral("one.gif")));
    TheirsMs += FfmpegGif(FramesFolder(Example), Count, Theirs) - Start;
  }
  const double Iterations = static_cast<double>(State.iterations());
  const double OursPsnr = Psnr(DecodedByFfmpeg(Ours), Frames);
  const double TheirPsnr = Psnr(DecodedByFfmpeg(Theirs), Frames);
  State.counters["Frames"] = Count;
  State.counters["OursMB"] = FileMegabytes(Ours);
  State.counters["FfmpegMB"] = FileMegabytes(Theirs);
  State.counters["SizeOverFfmpeg"] = FileMegabytes(Ours) / FileMegabytes(Theirs);
  State.counters["OursPsnrDb"] = OursPsnr;
  State.counters["FfmpegPsnrDb"] = TheirPsnr;
  State.counters["PsnrOverFfmpegDb"] = OursPsnr - TheirPsnr;
  State.counters["OursMsPerFrame"] = OursMs / Iterations / Count;
  State.counters["FfmpegMsPerFrame"] = TheirsMs / Iterations / Count;
  State.counters["OursOverFfmpegTime"] = OursMs / TheirsMs;
  State.SetLabel(Example.toStdString());
}
BENCHMARK(BM_GifAgainstFfmpeg)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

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

void BM_GifFrame(benchmark::State& State) {
  QTemporaryDir Dir;
  TGifWriter Gif(Dir.filePath(QStringLiteral("bench.gif")), 400, 300, TGifOptions{Rate});
  int Step = 0;
  for (auto _ : State) {
    State.PauseTiming();
    QImage Frame = BannerFrame(Step++ % 50);
    State.ResumeTiming();
    Gif.AddGifFrame(Frame);
  }
}
BENCHMARK(BM_GifFrame)->Unit(benchmark::kMillisecond);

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
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication App(Argc, Argv);
  benchmark::Initialize(&Argc, Argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
