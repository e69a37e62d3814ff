/*
 * Keeps one player control alive for the whole run and lets each fixture load a movie into it,
 * step it and collect what it reports. The player is created on first use and destroyed at the end
 * of main, so every test shares one window. SetUp connects the test's own Traces and Commands
 * lists to the player's signals, and TearDown disconnects them and resets the settings tests
 * change. Load and PlayBytes wait until the movie is ready and then clear the lists, so only the
 * new movie's output is kept.
 */
#include "tests/player/player_test_util.h"

#include <QApplication>
#include <filesystem>
#include <memory>

#include "ascompiler/movie_compile_context.h"
#include "movie/flash_movie.h"
#include "swf/stream.h"
#include "tests/own_runtime_folder.h"

namespace lumivox::test {

namespace {
// Reset at the end of main, while the QApplication still exists.
std::unique_ptr<TFlashPlayerControl> SharedPlayer;
}

TFlashPlayerControl& PlayerTest::Player() {
  // Built only on the first call; later calls return the same control with whatever settings the
  // last TearDown left.
  if (!SharedPlayer) {
    SharedPlayer = std::make_unique<TFlashPlayerControl>();
    SharedPlayer->SetStepMode(true);
    SharedPlayer->SetMuted(true);
    SharedPlayer->SetSizeToMovie(true);
    SharedPlayer->show();
    SharedPlayer->WaitPageReady();
  }
  return *SharedPlayer;
}

void PlayerTest::SetUp() {
  TFlashPlayerControl& P = Player();
  // Each test connects its own lists and TearDown drops the connections, so a finished fixture's
  // lists are never written to.
  Connections.push_back(QObject::connect(&P, &TFlashPlayerControl::Trace, [this](const QString& T) { Traces << T; }));
  // Entries join command and argument with one space: command quit with an empty argument gives
  // "quit ".
  Connections.push_back(QObject::connect(&P, &TFlashPlayerControl::FSCommand, [this](const QString& C, const QString& A) {
    Commands << C + " " + A;
  }));
}

void PlayerTest::TearDown() {
  for (const auto& C : Connections) QObject::disconnect(C);
  Connections.clear();
  // Leave the shared player as the next test expects it.
  Player().SetStepMode(true);
  // These must match what the player had when first built, or a test would inherit the settings of
  // the one before it.
  Player().SetScaleMode(0);
  Player().SetSizeToMovie(true);
  Player().SetBackgroundColor(QColor());
  Player().SetScriptTimeLimit(15);
  Player().SetAnswerTime(TFlashPlayerControl::DefaultAnswerMs);
}

void PlayerTest::Load(const std::vector<uint8_t>& Bytes) {
  Player().LoadMovieData(Bytes);
  // A failed ASSERT here only returns from Load; the calling test goes on unless it checks for a
  // fatal failure.
  ASSERT_TRUE(Player().WaitReady()) << Player().LastError().toStdString();
  // Cleared after the wait, so anything reported while loading is dropped.
  Traces.clear();
  Commands.clear();
}

TRun PlayerTest::PlayLoaded(int Frames) {
  TRun Run;
  // Stops early once the movie asks to quit; LastFrame is then the frame it stopped on.
  for (int Frame = 0; Frame < Frames && !Player().QuitRequested(); ++Frame) Player().Step();
  Run.Traces = Traces;
  Run.LastFrame = Player().CurrentFrame();
  return Run;
}

TRun PlayerTest::PlayBytes(const std::vector<uint8_t>& Bytes, int Frames) {
  Player().LoadMovieData(Bytes);
  // A failed load gives an empty TRun: no traces and LastFrame 0.
  if (!Player().WaitReady()) return {};
  Traces.clear();
  Commands.clear();
  return PlayLoaded(Frames);
}

TRun PlayerTest::PlayFile(const QString& FileName, int Frames) {
  return PlayBytes(ReadWholeFile(FileName.toStdString()), Frames);
}

std::vector<uint8_t> CompileFrameScriptMovie(const std::string& Source, std::string& Log, const std::string& ClassPath) {
  RegisterActionScriptCompiler();
  // The stage is given in twips, 20 to a pixel: 200 x 150 pixels.
  TFlashMovie Movie(0, 0, 200 * 20, 150 * 20, 12);
  Movie.SetVersion(8);
  if (!ClassPath.empty()) Movie.CompileContext()->AddClassPath(ClassPath);
  if (!Movie.FrameScript().CompileString(Source)) {
    const auto& L = Movie.CompileLog();
    Log.assign(reinterpret_cast<const char*>(L.Memory()), static_cast<std::size_t>(L.GetSize()));
    return {};
  }
  // Closes the single frame that holds the compiled script.
  Movie.ShowFrame();
  Movie.BuildBodyStream();
  TMemoryStream Out;
  Movie.SaveToStream(Out);
  return std::vector<uint8_t>(Out.Memory(), Out.Memory() + Out.GetSize());
}

}  // namespace lumivox::test

int main(int argc, char** argv) {
  // Set up before the application, which looks for its runtime folder as it starts.
  auto* Runtime = new lumivox::test::TOwnRuntimeFolder(std::filesystem::path(argv[0]).filename().string());
  Runtime->SetUp();
  ::testing::AddGlobalTestEnvironment(Runtime);
  // Qt takes this attribute only before the application object is made.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication App(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  const int Status = RUN_ALL_TESTS();
  // Destroyed before App goes out of scope, because widgets must not outlive the QApplication.
  lumivox::test::SharedPlayer.reset();
  return Status;
}
