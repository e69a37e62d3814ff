// Closing the program: from the main window's close (the exit question
// answered "No") to the end of the process, with the shipped templates and
// the first preview playing, as a user leaves the program. Each run is a
// fresh process that starts the program's windows as the program does,
// waits until the preview plays, then closes.
//
// Baseline of the same run, a fresh process too: a bare window holding one
// player control that plays the same preview movie, closed the same way
// ("x_player_window"): the floor of any exit that has shown a preview.
// Also reported: the time from the close to the windows being hidden
// ("hidden_ms", what the user sees) and the program's closing steps as the
// parent sees them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QMainWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "app/mainwindow/form_main.h"
#include "app/mainwindow/program_windows.h"
#include "app/shell/modal_runner.h"
#include "app/windows/info_windows.h"
#include "ascompiler/movie_compile_context.h"
#include "compose/file_paths.h"
#include "player/flash_player_control.h"

extern char** environ;

namespace lumivox {
namespace {

// How long the preview plays before the close: long enough for its sound
// and renderer to be running, as after any real use.
constexpr int PlayMs = 1500;

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

struct TCloseTimes {
  double ExitMs = -1;    // close() to the end of the process, seen by the parent
  double HiddenMs = -1;  // close() to every window hidden, seen by the child
};

// Runs this program as "--child MODE PROGRAM_FOLDER REPORT" with HOME in
// Home (the work folder and settings live there). The child writes the
// steady-clock time of its close and how long hiding took.
TCloseTimes RunChild(const std::string& Mode, const QString& Home) {
  QTemporaryDir Scratch;
  const std::string Report = Scratch.filePath(QStringLiteral("report.txt")).toStdString();
  const std::string Self = QCoreApplication::applicationFilePath().toStdString();
  std::vector<std::string> Env;
  for (char** E = environ; *E; ++E) {
    if (std::string(*E).rfind("HOME=", 0) != 0) Env.emplace_back(*E);
  }
  Env.emplace_back("HOME=" + Home.toStdString());
  Env.emplace_back("QT_QPA_PLATFORM=offscreen");
  Env.emplace_back("QTWEBENGINE_DISABLE_SANDBOX=1");
  std::vector<char*> EnvP;
  for (auto& E : Env) EnvP.push_back(E.data());
  EnvP.push_back(nullptr);
  std::string A0 = Self, A1 = "--child", A2 = Mode, A3 = LUMIVOX_PROGRAM_DIR, A4 = Report;
  char* Args[] = {A0.data(), A1.data(), A2.data(), A3.data(), A4.data(), nullptr};
  pid_t Pid = 0;
  if (posix_spawn(&Pid, Self.c_str(), nullptr, nullptr, Args, EnvP.data()) != 0) return {};
  int Status = 0;
  waitpid(Pid, &Status, 0);
  const int64_t End = NowNs();
  if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0) return {};
  int64_t Closed = 0;
  double Hidden = -1;
  std::ifstream In(Report);
  if (!(In >> Closed >> Hidden)) return {};
  return {static_cast<double>(End - Closed) / 1e6, Hidden};
}

struct TMedians {
  double ExitMs = -1;
  double HiddenMs = -1;
};

TMedians Median(const std::string& Mode, const QString& Home, int Runs) {
  std::vector<double> Exit;
  std::vector<double> Hidden;
  for (int I = 0; I < Runs; ++I) {
    const TCloseTimes T = RunChild(Mode, Home);
    if (T.ExitMs < 0) return {};
    Exit.push_back(T.ExitMs);
    Hidden.push_back(T.HiddenMs);
  }
  std::sort(Exit.begin(), Exit.end());
  std::sort(Hidden.begin(), Hidden.end());
  return {Exit[Exit.size() / 2], Hidden[Hidden.size() / 2]};
}

void CloseAfterNo(benchmark::State& State) {
  QTemporaryDir Home;
  // A first run composes the preview the baseline plays.
  if (RunChild("program", Home.path()).ExitMs < 0) {
    State.SkipWithError("the program did not start and close (its templates and player beside " LUMIVOX_PROGRAM_DIR
                        "?)");
    return;
  }
  const TMedians Baseline = Median("window", Home.path(), 5);
  if (Baseline.ExitMs < 0) {
    State.SkipWithError("the baseline window did not play the preview");
    return;
  }
  std::vector<double> Hidden;
  double Sum = 0;
  int Runs = 0;
  for (auto _ : State) {
    const TCloseTimes T = RunChild("program", Home.path());
    if (T.ExitMs < 0) {
      State.SkipWithError("the program did not start and close");
      return;
    }
    State.SetIterationTime(T.ExitMs / 1000);
    Sum += T.ExitMs;
    Hidden.push_back(T.HiddenMs);
    ++Runs;
  }
  std::sort(Hidden.begin(), Hidden.end());
  const double Mean = Sum / Runs;
  State.counters["hidden_ms"] = Hidden[Hidden.size() / 2];
  State.counters["player_window_ms"] = Baseline.ExitMs;
  State.counters["player_window_hidden_ms"] = Baseline.HiddenMs;
  State.counters["x_player_window"] = Mean / Baseline.ExitMs;
}
BENCHMARK(CloseAfterNo)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

// --- The child side ----------------------------------------------------------

// Pumps events until Done() holds; false after TimeoutMs.
bool PumpUntil(const std::function<bool()>& Done, int TimeoutMs) {
  const int64_t Start = NowNs();
  while (!Done()) {
    if (NowNs() - Start > int64_t{TimeoutMs} * 1000000) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

void PumpFor(int Ms) {
  const int64_t Start = NowNs();
  PumpUntil([&] { return NowNs() - Start > int64_t{Ms} * 1000000; }, Ms + 1000);
}

// Notes when each watched window is hidden.
class THideClock : public QObject {
public:
  explicit THideClock(std::initializer_list<QWidget*> Windows) {
    for (QWidget* Window : Windows) Window->installEventFilter(this);
    Left = static_cast<int>(Windows.size());
  }
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::Hide && static_cast<QWidget*>(Watched)->isWindow() && Left > 0 && --Left == 0) {
      AllHidden = NowNs();
    }
    return QObject::eventFilter(Watched, Event);
  }
  int64_t AllHidden = 0;

private:
  int Left = 0;
};

// Closes Window from the event loop, as a click on its close button does,
// and notes when the close began and how long until every window of Hidden
// was hidden; returns the event loop's result.
int CloseFromEventLoop(QApplication& App, QWidget& Window, const THideClock& Hidden, const char* Report) {
  int64_t Closed = 0;
  QTimer::singleShot(0, &Window, [&] {
    Closed = NowNs();
    Window.close();
  });
  const int Result = App.exec();
  const double HiddenMs = Hidden.AllHidden ? static_cast<double>(Hidden.AllHidden - Closed) / 1e6 : -1;
  std::ofstream(Report) << Closed << " " << HiddenMs << "\n";
  return Result;
}

int RunChildMode(int Argc, char** Argv) {
  if (Argc < 5) return 2;
  const std::string Mode = Argv[2];
  const QString Folder = QString::fromLocal8Bit(Argv[3]);
  const char* Report = Argv[4];
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication App(Argc, Argv);
  QStandardPaths::setTestModeEnabled(true);
  QApplication::setApplicationName(QStringLiteral("Lumivox"));
  QApplication::setOrganizationName(QStringLiteral("ZarnSoft"));
  QApplication::setApplicationDisplayName(QStringLiteral("Zarn Lumivox"));
  QSettings().setValue(QStringLiteral("AutoUpdate"), false);
  QObject::connect(&App, &QApplication::lastWindowClosed, &App, &QApplication::quit);
  if (Mode == "window") {
    const QString Movie = QString::fromStdU16String(GetDataFolder()) + QStringLiteral("preview.swf");
    if (!QFile::exists(Movie)) return 3;
    auto Window = std::make_unique<QMainWindow>();
    auto* Player = new TFlashPlayerControl(Window.get());
    Window->setCentralWidget(Player);
    Window->resize(400, 300);
    Window->show();
    Player->SetScaleMode(3);
    Player->LoadMovie(Movie);
    if (!Player->WaitReady()) return 4;
    PumpFor(PlayMs);
    const THideClock Hidden({Window.get()});
    return CloseFromEventLoop(App, *Window, Hidden, Report);
  }
  RegisterActionScriptCompiler();
  SetQuestionRunner([](const TQuestion&) { return QMessageBox::No; });
  SetModalRunner([](QDialog&) { return 0; });
  int Result = 0;
  {
    TProgramWindows Windows(Folder);
    Windows.FormMain->show();
    TFlashPlayerControl& Player = *Windows.FormPreview->Player();
    if (!PumpUntil([&] { return !Windows.FormMain->FirstActivate() && Player.ReadyState() == 4; }, 60000)) return 4;
    PumpFor(PlayMs);
    const THideClock Hidden({Windows.FormMain.get(), Windows.FormPreview.get()});
    Result = CloseFromEventLoop(App, *Windows.FormMain, Hidden, Report);
  }
  return Result;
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
