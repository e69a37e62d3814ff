// Start-up of the program: from the start of a fresh process to the end of
// the main window's first activation (every window created, 300 templates
// scanned into the trees, the language and "default.ini" applied, the first
// preview composed and handed to the player), with the program's own
// start-up code. Goal: 1.5 s. Baselines of the same run, each a fresh
// process too: an empty QMainWindow shown ("x_empty_window"), and a player
// control whose page with Ruffle is ready ("x_player_page"), the floor of
// any start-up that shows a preview.
//
// The templates are copies of the built template library (build/app),
// spread over more themes until there are 300.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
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

// Runs this program as "--child MODE FOLDER"; the child reports the time
// since its launch (and the templates it scanned) into a file.
TChildResult RunChild(const std::string& Mode, const std::string& Folder) {
  QTemporaryDir Scratch;
  const std::string Report = Scratch.filePath(QStringLiteral("report.txt")).toStdString();
  const std::string Self = QCoreApplication::applicationFilePath().toStdString();
  std::vector<std::string> Env;
  for (char** E = environ; *E; ++E) {
    if (std::string(*E).rfind(LaunchVariable, 0) != 0) Env.emplace_back(*E);
  }
  Env.emplace_back("QT_QPA_PLATFORM=offscreen");
  Env.emplace_back("QTWEBENGINE_DISABLE_SANDBOX=1");
  Env.emplace_back(std::string(LaunchVariable) + "=" + std::to_string(NowNs()));
  std::vector<char*> EnvP;
  for (auto& E : Env) EnvP.push_back(E.data());
  EnvP.push_back(nullptr);
  std::string A0 = Self, A1 = "--child", A2 = Mode, A3 = Folder, A4 = Report;
  char* Args[] = {A0.data(), A1.data(), A2.data(), A3.data(), A4.data(), nullptr};
  pid_t Pid = 0;
  if (posix_spawn(&Pid, Self.c_str(), nullptr, nullptr, Args, EnvP.data()) != 0) return {};
  int Status = 0;
  waitpid(Pid, &Status, 0);
  TChildResult Result;
  std::ifstream In(Report);
  In >> Result.Ms >> Result.Templates;
  return Result;
}

double MedianMs(const std::string& Mode, int Runs) {
  std::vector<double> Ms;
  for (int I = 0; I < Runs; ++I) Ms.push_back(RunChild(Mode, Layout().Folder.path().toStdString()).Ms);
  std::sort(Ms.begin(), Ms.end());
  return Ms[Ms.size() / 2];
}

void StartUpToFirstActivation(benchmark::State& State) {
  const TProgramLayout& L = Layout();
  if (!L.Problem.empty()) {
    State.SkipWithError(L.Problem.c_str());
    return;
  }
  const double EmptyWindow = MedianMs("window", 5);
  const double PlayerPage = MedianMs("player", 5);
  double Sum = 0;
  int Runs = 0;
  for (auto _ : State) {
    const TChildResult R = RunChild("startup", L.Folder.path().toStdString());
    if (R.Ms < 0 || R.Templates != L.Templates) {
      State.SkipWithError("the program did not start or missed templates");
      return;
    }
    State.SetIterationTime(R.Ms / 1000);
    Sum += R.Ms;
    ++Runs;
  }
  const double Mean = Sum / Runs;
  State.counters["templates"] = TemplateCount;
  State.counters["library_files"] = L.LibraryFiles;
  State.counters["empty_window_ms"] = EmptyWindow;
  State.counters["player_page_ms"] = PlayerPage;
  State.counters["x_empty_window"] = Mean / EmptyWindow;
  State.counters["x_player_page"] = Mean / PlayerPage;
}
BENCHMARK(StartUpToFirstActivation)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

// --- The child side ----------------------------------------------------------

void WriteReport(const char* File, double Ms, int Templates) {
  std::ofstream(File) << Ms << " " << Templates << "\n";
}

double MsSinceLaunch() {
  const char* Launch = std::getenv(LaunchVariable);
  return Launch ? static_cast<double>(NowNs() - std::atoll(Launch)) / 1e6 : -1;
}

int RunChildMode(int Argc, char** Argv) {
  if (Argc < 5) return 2;
  const std::string Mode = Argv[2];
  const QString Folder = QString::fromLocal8Bit(Argv[3]);
  // The program's own start-up, with settings and work folder of their own.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication App(Argc, Argv);
  QStandardPaths::setTestModeEnabled(true);
  const QString Settings = Folder + QStringLiteral("/settings");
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
