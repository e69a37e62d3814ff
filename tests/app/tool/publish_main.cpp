// lumivox-publish: publishes a project file without a window, on the same
// road as the Publish button (the player runs offscreen, nothing is asked).
//
//   lumivox-publish PROJECT.ini OUT.swf|OUT.gif|OUT.avi [--rate N] [--video-rate N]
//                   [--html] [--mobile] [--max-seconds N] [--program-folder DIR]
//
// The kind follows OUT's extension; so the GIF (.gif) and the page (.html)
// beside an SWF, and the page beside a GIF, have names of their own. No
// file it writes may be the project file or a file the project uses, a
// media file or an effect template (by identity, also through a link);
// that is refused before anything is made. --rate is the GIF rate (also of the GIF
// beside an SWF with --mobile), --video-rate the AVI's; both 24 unless
// given, 1 to 100. --max-seconds is the longest capture (600 unless given,
// 1 to 3600). Each is checked only where a capture uses it. The templates are those under the program folder: DIR, or
// the built program's folder, where the build lays them out; a folder without any template is refused. Prints the files made, the frames of
// every capture and the embedding code. A file name whose bytes are not
// UTF-8 is refused: it would come out as another name. Exit status: 0 published, 1 failed
// (the reason on standard error), 2 wrong arguments, 128 + the signal's
// number when SIGINT, SIGTERM or SIGHUP stopped it, at any moment (see
// stop_signals.h); a signal ignored when it started stays ignored. Tests
// may hold it where a work file has just been created or after a frame of
// its capture (work_file_hold.h).
#include <QApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QFileInfo>
#include <QWebEngineProfile>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "compose/outputfiles/file_name_bytes.h"
#include "compose/outputfiles/stop_signals.h"
#include "app/publish/player_process_group.h"
#include "app/publish/publish_road.h"
#include "ascompiler/movie_compile_context.h"
#include "compose/banner_project.h"
#include "compose/file_paths.h"
#include "compose/project_file.h"
#include "compose/template_catalogue.h"
#include "player/flash_player_control.h"
#include "swf/errors.h"
#include "tests/work_file_hold.h"

namespace {

using namespace lumivox;

constexpr const char* UsageText =
    "usage: lumivox-publish PROJECT.ini OUT.swf|OUT.gif|OUT.avi [--rate N] [--video-rate N] [--html] "
    "[--mobile] [--max-seconds N] [--program-folder DIR]\n";

int Usage(const char* Message) {
  std::fprintf(stderr, "lumivox-publish: %s\n", Message);
  std::fputs(UsageText, stderr);
  return 2;
}

// --help anywhere among the arguments: the usage, before the player starts.
bool HelpAsked(int argc, char** argv) {
  for (int I = 1; I < argc; ++I) {
    if (std::strcmp(argv[I], "--help") == 0) return true;
  }
  return false;
}

// Lines the web engine writes as it starts, in Qt's general category:
// that it runs without a sandbox and without a GPU, as this tool runs it.
// They are not the tool's, and say nothing of its work.
constexpr const char* WebEngineStartLines[] = {
    "Sandboxing disabled by user.",
    "WebEngineContext used before QtWebEngineCore::initialize() or OpenGL context creation failed.",
    "No suitable graphics backend found",
};

QtMessageHandler QtsOwnHandler = nullptr;

// Every other message of Qt's goes on as before.
void WithoutWebEngineStartLines(QtMsgType Type, const QMessageLogContext& Context, const QString& Message) {
  const bool StartLine = Type == QtInfoMsg || Type == QtWarningMsg;
  for (const char* Line : WebEngineStartLines) {
    if (StartLine && Message.trimmed() == QLatin1String(Line)) return;
  }
  QtsOwnHandler(Type, Context, Message);
}

void Print(const QString& Text) {
  const QByteArray Bytes = Text.toUtf8();
  std::fwrite(Bytes.constData(), 1, static_cast<size_t>(Bytes.size()), stdout);
  std::fputc('\n', stdout);
}

class EStopped : public ELumivoxError {
public:
  EStopped() : ELumivoxError(std::string("Stopped by signal ") + StopSignalName(StopSignal())) {}
};

// Captures offscreen and tells how many frames each capture took. The
// player starts with the first capture, so a refused request starts none.
class TConsoleCapture : public TCaptureObserver {
public:
  TFlashPlayerControl& Player() override {
    if (!Control) {
      // Under nohup (or in a background job that ignores SIGINT) the web
      // engine's helpers, started with its first profile, must outlive
      // the signals sent to the job as the tool does.
      if (SomeStopSignalIgnoredAtStart()) {
        const TPlayerProcessGroup Apart;
        QWebEngineProfile::defaultProfile();
      }
      Control = std::make_unique<TFlashPlayerControl>();
      Control->SetMuted(true);
      Control->show();
      // Some web engine versions put the default actions back as they start.
      CatchStopSignalsAgain();
    }
    return *Control;
  }
  void CaptureStarted(TPublishKind, bool ForMobile, int, int) override { Mobile = ForMobile; }
  // A stop signal during the capture ends it here, and the publish unwinds.
  bool FrameTaken(int Count) override {
    Frames = Count;
    if (StopSignal() != 0) throw EStopped();
    // Tests may hold the capture here: a stop signal meanwhile comes after
    // its last frame.
    return test::HoldAfterFrame(Count);
  }
  // Only a capture that ran to its end tells its frames: one that a stop or
  // a failure cut short made no file.
  void CaptureFinished() override {
    if (std::uncaught_exceptions() == 0) Print(QString("%1frames %2").arg(Mobile ? "mobile " : "").arg(Frames));
  }

private:
  std::unique_ptr<TFlashPlayerControl> Control;
  bool Mobile = false;
  int Frames = 0;
};

const char* KindName(TPublishKind Kind) {
  return Kind == TPublishKind::Gif ? "GIF file" : Kind == TPublishKind::Avi ? "AVI file" : "SWF file";
}

bool ParseNumber(const QString& Text, int& Value) {
  bool Ok = false;
  Value = Text.toInt(&Ok);
  return Ok;
}

}  // namespace

int main(int argc, char** argv) {
  CatchStopSignals("lumivox-publish");
  if (HelpAsked(argc, argv)) {
    std::fputs(UsageText, stdout);
    return 0;
  }
  // A damaged picture is said once, in the tool's own note: the decoders'
  // own complaints would add lines of their own wording (libpng's: see
  // tool_png_errors.cpp). Nor does the web engine's report of how it starts
  // stand among the tool's lines.
  QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio*=false\nqt.webenginecontext.info=false"));
  QtsOwnHandler = qInstallMessageHandler(WithoutWebEngineStartLines);
  // Under setsid and nohup the player's helpers can only be kept from the
  // session's hangup by a worker that does not lead the session.
  if (const int Status = WorkInAChildWhenLeadingTheSession(); Status >= 0) return Status;
  test::HoldAtWorkFilesWhenAsked();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  }
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication App(argc, argv);

  QStringList Files;
  std::vector<QByteArray> FileBytes;
  TPublishRequest Request;
  Request.HtmlFile = false;
  Request.Mobile = false;
  QString ProgramFolder;
  // The arguments as bytes too: a name passes through the program as text,
  // and bytes that are not UTF-8 would come out as another name.
  QStringList Args;
  for (int I = 0; I < argc; ++I) Args << QFile::decodeName(argv[I]);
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
      FileBytes.emplace_back(argv[I]);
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
  Request.ProjectFile = QFileInfo(Files[0]).absoluteFilePath();
  if (!IsUtf8Name(FileBytes[0]) || !IsUtf8Name(FileBytes[1])) {
    const bool Out = !IsUtf8Name(FileBytes[1]);
    std::fprintf(stderr, "lumivox-publish: Cannot %s %s: its name is not UTF-8; give it a name in UTF-8\n",
                 Out ? (std::string("write the ") + KindName(Request.Kind)).c_str() : "read the project file",
                 ShownNameBytes(FileBytes[Out ? 1 : 0]).c_str());
    return 1;
  }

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
    const TPublishResult Result = Publish(*Project, Catalogue, Request, Capture);
    Print("files " + Result.FileList);
    for (const QString& Message : Result.Messages) Print("message " + Message);
    if (!Result.HtmlPage.isEmpty()) Print("page " + QFileInfo(Result.HtmlPage).fileName());
    if (!Result.EmbedCode.isEmpty()) Print(Result.EmbedCode);
  } catch (const std::exception& E) {
    std::fflush(stdout);
    // A stop signal may end the capture through another failure (a closed
    // terminal takes the player's process along): the signal is the reason.
    if (StopSignal() != 0) {
      SayStopped();
      return 128 + StopSignal();
    }
    std::fprintf(stderr, "lumivox-publish: %s\n", E.what());
    return 1;
  }
  return 0;
}
