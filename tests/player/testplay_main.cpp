// lumivox-testplay: plays SWF movies headless in step mode and prints every
// trace line, so that tests can check what a movie does.
//
//   lumivox-testplay FILE.swf... [--frames N] [--png-dir DIR] [--png-frames LIST]
//                    [--timeout SECONDS] [--print-frames] [--click X,Y@STEP]...
//                    [--flashvars VARS]
//
// Each movie plays for at most N frames (10 by default) or until it calls
// fscommand("quit"). With more than one file, "== FILE" heads each movie's
// lines. Frames go to DIR/<name>-<frame>.png (all frames, or those in the
// comma-separated LIST). With --print-frames, "frame N" follows each step: the
// main timeline's current frame, counted from 0. --click delivers a mouse
// click at the movie's pixel X,Y after step STEP (counted from 0, like the
// PNG frames; the click's scripts run then, what they start shows with the
// next step); it may be given more than once. With --print-frames,
// "click X,Y frame N" follows each click. --flashvars hands the movie
// variables as a page would ("clickTAG=http%3A%2F%2Fexample.com%2F").
// --timeout bounds each movie's load and its play (120 s by default, for a
// loaded machine; a script runs as long before the player stops it).
// A request of the movie to open a web page prints "navigate URL (TARGET)"
// (TARGET empty for the player's own window); nothing is opened.
// Exit status: 0 all movies played, 1 one failed (the reason on standard
// error), 2 wrong arguments.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMultiMap>
#include <QPoint>
#include <QSet>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "player/flash_player_control.h"
#include "player/player_errors.h"

namespace {

struct TOptions {
  QStringList Files;
  int Frames = 10;
  QString PngDir;
  QSet<int> PngFrames;  // empty: all
  // Generous, so that a loaded machine does not fail a test; a stuck movie
  // still ends the run.
  int TimeoutSeconds = 120;
  bool PrintFrames = false;
  QMultiMap<int, QPoint> Clicks;  // by the step after which they come
  QString FlashVars;
};

int Usage(const char* Message) {
  std::fprintf(stderr, "lumivox-testplay: %s\n", Message);
  std::fprintf(stderr,
               "usage: lumivox-testplay FILE.swf... [--frames N] [--png-dir DIR] [--png-frames LIST] "
               "[--timeout SECONDS] [--print-frames] [--click X,Y@STEP]... [--flashvars VARS]\n");
  return 2;
}

bool ParsePositive(const QString& Text, int& Value) {
  bool Ok = false;
  Value = Text.toInt(&Ok);
  return Ok && Value > 0;
}

// "X,Y@STEP", all three whole numbers not below 0.
bool ParseClick(const QString& Text, TOptions& Options) {
  const QStringList PointAndStep = Text.split('@');
  if (PointAndStep.size() != 2) return false;
  const QStringList XY = PointAndStep[0].split(',');
  if (XY.size() != 2) return false;
  bool OkX = false, OkY = false, OkStep = false;
  const int X = XY[0].toInt(&OkX), Y = XY[1].toInt(&OkY), Step = PointAndStep[1].toInt(&OkStep);
  if (!OkX || !OkY || !OkStep || X < 0 || Y < 0 || Step < 0) return false;
  Options.Clicks.insert(Step, QPoint(X, Y));
  return true;
}

bool ParseOptions(const QStringList& Args, TOptions& Options, const char*& Error) {
  for (int I = 1; I < Args.size(); ++I) {
    const QString& Arg = Args[I];
    const bool HasValue = I + 1 < Args.size();
    if (Arg == "--frames" || Arg == "--timeout") {
      int Value = 0;
      if (!HasValue || !ParsePositive(Args[++I], Value)) {
        Error = "--frames and --timeout take a positive number";
        return false;
      }
      (Arg == "--frames" ? Options.Frames : Options.TimeoutSeconds) = Value;
    } else if (Arg == "--png-dir") {
      if (!HasValue) {
        Error = "--png-dir takes a folder";
        return false;
      }
      Options.PngDir = Args[++I];
    } else if (Arg == "--png-frames") {
      if (!HasValue) {
        Error = "--png-frames takes a list of frame numbers";
        return false;
      }
      for (const QString& Item : Args[++I].split(',', Qt::SkipEmptyParts)) {
        bool Ok = false;
        const int Frame = Item.toInt(&Ok);
        if (!Ok || Frame < 0) {
          Error = "--png-frames takes frame numbers counted from 0";
          return false;
        }
        Options.PngFrames.insert(Frame);
      }
    } else if (Arg == "--print-frames") {
      Options.PrintFrames = true;
    } else if (Arg == "--click") {
      if (!HasValue || !ParseClick(Args[++I], Options)) {
        Error = "--click takes X,Y@STEP (pixels of the movie, the step counted from 0)";
        return false;
      }
    } else if (Arg == "--flashvars") {
      if (!HasValue) {
        Error = "--flashvars takes the variables as name=value pairs joined by &";
        return false;
      }
      Options.FlashVars = Args[++I];
    } else if (Arg.startsWith("--")) {
      Error = "unknown option";
      return false;
    } else {
      Options.Files << Arg;
    }
  }
  if (Options.Files.isEmpty()) {
    Error = "no movie given";
    return false;
  }
  return true;
}

void PrintLine(const QString& Text) {
  const QByteArray Bytes = Text.toUtf8();
  std::fwrite(Bytes.constData(), 1, static_cast<size_t>(Bytes.size()), stdout);
  std::fputc('\n', stdout);
}

// Plays one movie; raises EPlayerError (or another project error) on failure.
void PlayMovie(lumivox::TFlashPlayerControl& Player, const QString& File, const TOptions& Options) {
  const int Ms = Options.TimeoutSeconds * 1000;
  Player.LoadMovie(File);
  if (!Player.WaitReady(Ms)) throw lumivox::EPlayerError(Player.LastError().toStdString());
  const QString Base = QFileInfo(File).completeBaseName();
  QElapsedTimer Clock;
  Clock.start();
  for (int Frame = 0; Frame < Options.Frames && !Player.QuitRequested(); ++Frame) {
    if (Clock.elapsed() > Ms) {
      throw lumivox::EPlayerError("stopped after " + std::to_string(Options.TimeoutSeconds) + " s at frame " +
                                  std::to_string(Frame));
    }
    Player.Step();
    if (Options.PrintFrames) PrintLine(QString("frame %1").arg(Player.CurrentFrame()));
    if (!Options.PngDir.isEmpty() && (Options.PngFrames.isEmpty() || Options.PngFrames.contains(Frame))) {
      const QString Png = QDir(Options.PngDir).filePath(QString("%1-%2.png").arg(Base).arg(Frame));
      if (!Player.PaintFrame().save(Png)) throw lumivox::EPlayerError("Cannot write " + Png.toStdString());
    }
    // Earliest given first.
    QList<QPoint> Points = Options.Clicks.values(Frame);
    std::reverse(Points.begin(), Points.end());
    for (const QPoint& At : Points) {
      Player.Click(At);
      // A click's script may move the timeline before the next step.
      if (Options.PrintFrames) PrintLine(QString("click %1,%2 frame %3").arg(At.x()).arg(At.y()).arg(Player.CurrentFrame()));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // A headless tool: no display needed, and Chromium's sandbox cannot run as root.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  }
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication App(argc, argv);

  TOptions Options;
  const char* Error = nullptr;
  if (!ParseOptions(App.arguments(), Options, Error)) return Usage(Error);
  if (!Options.PngDir.isEmpty() && !QDir().mkpath(Options.PngDir)) return Usage("cannot create the PNG folder");

  lumivox::TFlashPlayerControl Player;
  Player.SetStepMode(true);
  Player.SetSizeToMovie(true);
  Player.SetMuted(true);
  Player.SetScriptTimeLimit(Options.TimeoutSeconds);
  Player.SetFlashVars(Options.FlashVars);
  Player.show();
  QObject::connect(&Player, &lumivox::TFlashPlayerControl::Trace, [](const QString& Text) { PrintLine(Text); });
  QObject::connect(&Player, &lumivox::TFlashPlayerControl::NavigationRequest,
                   [](const QString& Url, const QString& Target) { PrintLine("navigate " + Url + " (" + Target + ")"); });

  int Status = 0;
  for (const QString& File : Options.Files) {
    if (Options.Files.size() > 1) PrintLine("== " + File);
    try {
      PlayMovie(Player, File, Options);
    } catch (const std::exception& E) {
      std::fflush(stdout);
      std::fprintf(stderr, "%s: %s\n", File.toUtf8().constData(), E.what());
      Status = 1;
    }
    std::fflush(stdout);
  }
  return Status;
}
