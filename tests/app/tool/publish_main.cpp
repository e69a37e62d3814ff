// lumivox-publish: publishes a project file without a window, on the same
// road as the Publish button (the player runs offscreen, nothing is asked).
//
//   lumivox-publish PROJECT.ini OUT.swf|OUT.gif|OUT.avi [--rate N] [--video-rate N]
//                   [--html] [--mobile] [--max-seconds N] [--program-folder DIR]
//
// The kind follows OUT's extension. --rate is the GIF rate (also of the GIF
// beside an SWF with --mobile), --video-rate the AVI's; both 24 unless
// given, 1 to 100. --max-seconds is the longest capture (600 unless given,
// 1 to 3600). Each is checked only where a capture uses it. The templates are those under the program folder: DIR, or
// the built program's folder, where the build lays them out; a folder without any template is refused. Prints the files made, the frames of
// every capture and the embedding code. Exit status: 0 published, 1 failed
// (the reason on standard error), 2 wrong arguments, 128 + the signal's
// number when SIGINT or SIGTERM stopped it (a second one ends it at once).
#include <QApplication>
#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/publish/publish_road.h"
#include "ascompiler/movie_compile_context.h"
#include "compose/banner_project.h"
#include "compose/file_paths.h"
#include "compose/project_file.h"
#include "compose/template_catalogue.h"
#include "player/flash_player_control.h"
#include "swf/errors.h"

namespace {

using namespace lumivox;

int Usage(const char* Message) {
  std::fprintf(stderr, "lumivox-publish: %s\n", Message);
  std::fprintf(stderr,
               "usage: lumivox-publish PROJECT.ini OUT.swf|OUT.gif|OUT.avi [--rate N] [--video-rate N] [--html] "
               "[--mobile] [--max-seconds N] [--program-folder DIR]\n");
  return 2;
}

void Print(const QString& Text) {
  const QByteArray Bytes = Text.toUtf8();
  std::fwrite(Bytes.constData(), 1, static_cast<size_t>(Bytes.size()), stdout);
  std::fputc('\n', stdout);
}

// The signal that asked to stop, or 0. A signal only sets it: the capture
// stops at its next frame and unwinds, which removes its work movie and the
// file it was writing.
volatile std::sig_atomic_t StopSignal = 0;

extern "C" void OnStopSignal(int Signal) { StopSignal = Signal; }

void CatchStopSignals() {
  struct sigaction Action {};
  Action.sa_handler = OnStopSignal;
  sigemptyset(&Action.sa_mask);
  // A second signal gets the default action: a stuck program still ends.
  Action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &Action, nullptr);
  sigaction(SIGTERM, &Action, nullptr);
}

class EStopped : public ELumivoxError {
public:
  EStopped() : ELumivoxError(std::string("Stopped by signal ") + (StopSignal == SIGINT ? "SIGINT" : "SIGTERM")) {}
};

void ThrowWhenSignalled() {
  if (StopSignal != 0) throw EStopped();
}

// Captures offscreen and tells how many frames each capture took. The
// player starts with the first capture, so a refused request starts none.
class TConsoleCapture : public TCaptureObserver {
public:
  TFlashPlayerControl& Player() override {
    if (!Control) {
      Control = std::make_unique<TFlashPlayerControl>();
      Control->SetMuted(true);
      Control->show();
    }
    return *Control;
  }
  void CaptureStarted(TPublishKind, bool ForMobile, int, int) override {
    Mobile = ForMobile;
    ThrowWhenSignalled();
  }
  bool FrameTaken(int Count) override {
    Frames = Count;
    ThrowWhenSignalled();
    return false;
  }
  void CaptureFinished() override { Print(QString("%1frames %2").arg(Mobile ? "mobile " : "").arg(Frames)); }

private:
  std::unique_ptr<TFlashPlayerControl> Control;
  bool Mobile = false;
  int Frames = 0;
};

bool ParseNumber(const QString& Text, int& Value) {
  bool Ok = false;
  Value = Text.toInt(&Ok);
  return Ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  }
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication App(argc, argv);

  QStringList Files;
  TPublishRequest Request;
  Request.HtmlFile = false;
  Request.Mobile = false;
  QString ProgramFolder;
  const QStringList Args = App.arguments();
  for (int I = 1; I < Args.size(); ++I) {
    const QString& Arg = Args[I];
    const bool HasValue = I + 1 < Args.size();
    if (Arg == "--rate" || Arg == "--video-rate" || Arg == "--max-seconds") {
      int Value = 0;
      if (!HasValue || !ParseNumber(Args[++I], Value)) return Usage(qPrintable(Arg + " needs a whole number"));
      (Arg == "--rate" ? Request.GifRate : Arg == "--video-rate" ? Request.VideoRate : Request.MaxCaptureSeconds) = Value;
    } else if (Arg == "--program-folder") {
      if (!HasValue) return Usage("the option needs a folder");
      ProgramFolder = Args[++I];
    } else if (Arg == "--html") {
      Request.HtmlFile = true;
    } else if (Arg == "--mobile") {
      Request.Mobile = true;
    } else if (Arg.startsWith("--")) {
      return Usage("unknown option");
    } else {
      Files << Arg;
    }
  }
  if (Files.size() != 2) return Usage("give one project file and one output file");
  const QString Suffix = QFileInfo(Files[1]).suffix().toLower();
  if (Suffix == "gif") {
    Request.Kind = TPublishKind::Gif;
  } else if (Suffix == "avi") {
    Request.Kind = TPublishKind::Avi;
  } else if (Suffix != "swf") {
    return Usage("the output file ends with .swf, .gif or .avi");
  }
  Request.OutFile = QFileInfo(Files[1]).absoluteFilePath();

  try {
    RegisterActionScriptCompiler();
    SetProgramFolder(ProgramFolder.isEmpty() ? std::u16string(QStringLiteral(LUMIVOX_PROGRAM_FOLDER).toStdU16String())
                                             : ProgramFolder.toStdU16String());
    TTemplateCatalogue Catalogue;
    Catalogue.Scan(ToFileSystemPath(GetProgramFolder()));
    // Without templates every effect would be left out: a banner of nothing.
    if (!Catalogue.HasTemplates()) {
      throw ELumivoxError("No templates under \"" + QString::fromStdU16String(GetProgramFolder()).toStdString() +
                          "\": give the program folder with --program-folder.");
    }
    auto Project = LoadProject(Files[0].toStdU16String(), Catalogue);
    if (!Project) throw ELumivoxError("There is no project file \"" + Files[0].toStdString() + "\"");
    TConsoleCapture Capture;
    // After the web engine has started, so that its own handlers cannot replace these.
    CatchStopSignals();
    ThrowWhenSignalled();
    const TPublishResult Result = Publish(*Project, Catalogue, Request, Capture);
    Print("files " + Result.FileList);
    for (const QString& Message : Result.Messages) Print("message " + Message);
    if (!Result.HtmlPage.isEmpty()) Print("page " + QFileInfo(Result.HtmlPage).fileName());
    if (!Result.EmbedCode.isEmpty()) Print(Result.EmbedCode);
  } catch (const std::exception& E) {
    std::fflush(stdout);
    std::fprintf(stderr, "lumivox-publish: %s\n", E.what());
    return StopSignal != 0 ? 128 + StopSignal : 1;
  }
  return 0;
}
