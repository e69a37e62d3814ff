// Start-up of the program: from the start of a fresh process to the preview
// playing after the main window's first activation (every window created,
// 300 templates scanned into the trees, the language and "default.ini"
// applied, the first preview composed, loaded and its first frame run), with
// the program's own start-up code. Baselines, each a fresh process too: an
// empty QMainWindow shown ("x_empty_window"), and a player control whose
// page with Ruffle is ready ("x_player_page"), the floor of any start-up
// that shows a preview.
// Goal: x_player_page at most 1.1.
//
// Each iteration starts the three once, in an order that rotates from one
// iteration to the next, so that a change in the machine's load reaches all
// three alike; the figures are the medians of each. Every process gets a
// home of its own (settings, work folder, caches): each start is a first
// start.
//
// The templates are copies of the built template library (build/app),
// spread over more themes until there are 300.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "app/mainwindow/form_main.h"
#include "app/mainwindow/program_windows.h"
#include "app/shell/modal_runner.h"
#include "app/windows/info_windows.h"
#include "compose/template_catalogue.h"
#include "player/flash_player_control.h"

extern char** environ;

namespace lumivox {
namespace {

constexpr int TemplateCount = 300;
constexpr const char* LaunchVariable = "LUMIVOX_BENCH_LAUNCH_NS";

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A program folder: the languages and "default.ini" of the source tree and
// TemplateCount copies of the built templates.
struct TProgramLayout {
  QTemporaryDir Folder;
  int Templates = 0;       // background, text and image templates laid out
  int LibraryFiles = 0;    // distinct template files copied
  std::string Problem;

  TProgramLayout() {
    const QDir Source(QStringLiteral(LUMIVOX_SOURCE_DIR "/data"));
    const QDir Target(Folder.path());
    for (const char* File : {"languages/English.ini", "default.ini"}) {
      Target.mkpath(QFileInfo(Target.filePath(File)).path());
      QFile::copy(Source.filePath(File), Target.filePath(File));
    }
    const QDir Library(QStringLiteral(LUMIVOX_PROGRAM_DIR));
    QStringList Files;  // relative: kind/Theme/NAME.swf or kind/NAME.swf
    for (const char* Kind : {"background", "text", "image", "audio", "preloader"}) {
      QDirIterator It(Library.filePath(Kind), {QStringLiteral("*.swf")}, QDir::Files, QDirIterator::Subdirectories);
      while (It.hasNext()) Files << Library.relativeFilePath(It.next());
    }
    Files.sort();
    LibraryFiles = static_cast<int>(Files.size());
    if (Files.isEmpty()) {
      Problem = "no built templates in " LUMIVOX_PROGRAM_DIR;
      return;
    }
    for (int I = 0; I < TemplateCount; ++I) {
      const QString& Relative = Files[I % Files.size()];
      const int Round = I / static_cast<int>(Files.size());
      QStringList Parts = Relative.split('/');
      if (Parts.size() == 3) {
        Parts[1] += QStringLiteral(" %1").arg(Round);  // another theme
        ++Templates;
      } else {
        Parts.last().insert(Parts.last().size() - 4, QStringLiteral(" %1").arg(Round));
      }
      const QString Copy = Target.filePath(Parts.join('/'));
      Target.mkpath(QFileInfo(Copy).path());
      QFile::copy(Library.filePath(Relative), Copy);
    }
  }
};

const TProgramLayout& Layout() {
  static const TProgramLayout Instance;
  return Instance;
}

struct TChildResult {
  double Ms = -1;
  int Templates = -1;
};

// Runs this program as "--child MODE FOLDER REPORT HOME"; the child reports
// the time since its launch (and the templates it scanned) into REPORT.
TChildResult RunChild(const std::string& Mode, const std::string& Folder) {
  QTemporaryDir Scratch;
  const std::string Report = Scratch.filePath(QStringLiteral("report.txt")).toStdString();
  const std::string Home = Scratch.filePath(QStringLiteral("home")).toStdString();
  QDir().mkpath(QString::fromStdString(Home));
  const std::string Self = QCoreApplication::applicationFilePath().toStdString();
  std::vector<std::string> Env;
  for (char** E = environ; *E; ++E) {
    const std::string Entry(*E);
    const bool Own = Entry.rfind(LaunchVariable, 0) == 0 || Entry.rfind("HOME=", 0) == 0 ||
                     Entry.rfind("XDG_CONFIG_HOME=", 0) == 0 || Entry.rfind("XDG_DATA_HOME=", 0) == 0 ||
                     Entry.rfind("XDG_CACHE_HOME=", 0) == 0;
    if (!Own) Env.push_back(Entry);
  }
  Env.emplace_back("QT_QPA_PLATFORM=offscreen");
  Env.emplace_back("QTWEBENGINE_DISABLE_SANDBOX=1");
  Env.emplace_back("HOME=" + Home);
  Env.emplace_back("XDG_CONFIG_HOME=" + Home + "/.config");
  Env.emplace_back("XDG_DATA_HOME=" + Home + "/.local/share");
  Env.emplace_back("XDG_CACHE_HOME=" + Home + "/.cache");
  Env.emplace_back(std::string(LaunchVariable) + "=" + std::to_string(NowNs()));
  std::vector<char*> EnvP;
  for (auto& E : Env) EnvP.push_back(E.data());
  EnvP.push_back(nullptr);
  std::string A0 = Self, A1 = "--child", A2 = Mode, A3 = Folder, A4 = Report, A5 = Home;
  char* Args[] = {A0.data(), A1.data(), A2.data(), A3.data(), A4.data(), A5.data(), nullptr};
  pid_t Pid = 0;
  if (posix_spawn(&Pid, Self.c_str(), nullptr, nullptr, Args, EnvP.data()) != 0) return {};
  int Status = 0;
  waitpid(Pid, &Status, 0);
  TChildResult Result;
  std::ifstream In(Report);
  In >> Result.Ms >> Result.Templates;
  return Result;
}

double Median(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  const size_t Middle = Values.size() / 2;
  return Values.size() % 2 ? Values[Middle] : (Values[Middle - 1] + Values[Middle]) / 2;
}

void StartUpToFirstActivation(benchmark::State& State) {
  const TProgramLayout& L = Layout();
  if (!L.Problem.empty()) {
    State.SkipWithError(L.Problem.c_str());
    return;
  }
  const std::string Folder = L.Folder.path().toStdString();
  const char* const Modes[] = {"startup", "player", "window"};
  std::vector<double> StartUp, PlayerPage, EmptyWindow;
  int Round = 0;
  for (auto _ : State) {
    double StartUpMs = -1;
    for (int I = 0; I < 3; ++I) {
      const std::string Mode = Modes[(Round + I) % 3];
      const TChildResult R = RunChild(Mode, Folder);
      if (R.Ms < 0 || (Mode == "startup" && R.Templates != L.Templates)) {
        State.SkipWithError(("the " + Mode + " process did not start" +
                             (Mode == "startup" ? " or missed templates" : ""))
                                .c_str());
        return;
      }
      if (Mode == "startup") {
        StartUp.push_back(R.Ms);
        StartUpMs = R.Ms;
      } else {
        (Mode == "player" ? PlayerPage : EmptyWindow).push_back(R.Ms);
      }
    }
    State.SetIterationTime(StartUpMs / 1000);
    ++Round;
  }
  const double StartUpMedian = Median(StartUp);
  State.counters["templates"] = TemplateCount;
  State.counters["library_files"] = L.LibraryFiles;
  State.counters["startup_ms"] = StartUpMedian;
  State.counters["empty_window_ms"] = Median(EmptyWindow);
  State.counters["player_page_ms"] = Median(PlayerPage);
  State.counters["x_empty_window"] = StartUpMedian / Median(EmptyWindow);
  State.counters["x_player_page"] = StartUpMedian / Median(PlayerPage);
}
BENCHMARK(StartUpToFirstActivation)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

// --- The child side ----------------------------------------------------------

void WriteReport(const char* File, double Ms, int Templates) {
  std::ofstream(File) << Ms << " " << Templates << "\n";
}

double MsSinceLaunch() {
  const char* Launch = std::getenv(LaunchVariable);
  return Launch ? static_cast<double>(NowNs() - std::atoll(Launch)) / 1e6 : -1;
}

int RunChildMode(int Argc, char** Argv) {
  if (Argc < 6) return 2;
  const std::string Mode = Argv[2];
  const QString Folder = QString::fromLocal8Bit(Argv[3]);
  const QString Home = QString::fromLocal8Bit(Argv[5]);
  // The program's own start-up, with settings and work folder of this run.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication App(Argc, Argv);
  QStandardPaths::setTestModeEnabled(true);
  const QString Settings = Home + QStringLiteral("/settings");
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Settings);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, Settings);
  QApplication::setApplicationName(QStringLiteral("Lumivox"));
  QApplication::setOrganizationName(QStringLiteral("ZarnSoft"));
  QApplication::setApplicationDisplayName(QStringLiteral("Zarn Lumivox"));
  // No update question may hold the first activation.
  SetModalRunner([](QDialog&) { return 0; });
  if (Mode == "window") {
    QMainWindow Window;
    Window.resize(900, 640);
    Window.show();
    QApplication::processEvents();
    WriteReport(Argv[4], MsSinceLaunch(), 0);
    return 0;
  }
  if (Mode == "player") {
    TFlashPlayerControl Player;
    Player.show();
    Player.WaitPageReady();
    WriteReport(Argv[4], MsSinceLaunch(), 0);
    return 0;
  }
  TProgramWindows Windows(Folder);
  Windows.FormMain->show();
  // The first activation runs from the event loop and ends before control
  // comes back here.
  while (Windows.FormMain->FirstActivate()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  // Then until the preview plays: its first frame has run.
  TFlashPlayerControl* Preview = Windows.FormPreview->Player();
  if (!Preview->WaitReady()) return 3;
  QElapsedTimer Waited;
  Waited.start();
  QTimer Wake;  // the loop below waits for events; this one comes regularly
  Wake.start(20);
  while (!Preview->FrameShown() && Waited.elapsed() < 30000)
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  if (!Preview->FrameShown()) return 3;
  const double Ms = MsSinceLaunch();
  const TTemplateCatalogue& Catalogue = Windows.FormMain->Catalogue();
  const int Templates = Catalogue.TemplateFileCount(TTemplateKind::Background) +
                        Catalogue.TemplateFileCount(TTemplateKind::Text) +
                        Catalogue.TemplateFileCount(TTemplateKind::Image);
  WriteReport(Argv[4], Ms, Templates);
  return 0;
}

}  // namespace
}  // namespace lumivox

int main(int Argc, char** Argv) {
  if (Argc > 1 && std::string(Argv[1]) == "--child") return lumivox::RunChildMode(Argc, Argv);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QCoreApplication App(Argc, Argv);
  benchmark::Initialize(&Argc, Argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
