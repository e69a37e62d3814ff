// Switching the language: parsing a 2,000-line language file and applying it
// to every window, as the program does (each window's routine opens the
// file). Baseline in the same run: Qt's own INI reader on the same file.
#include "app/language/language_apply.h"
#include "app/language/main_window_language.h"
#include "language_stand_in.h"

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace lumivox {
namespace {

constexpr int LanguageFileLines = 2000;

// The German file padded with further keys to 2,000 lines.
QString MakeLanguageFile(const QTemporaryDir& Dir) {
  QFile German(QStringLiteral(LUMIVOX_SOURCE_DIR "/data/languages/Deutsch.ini"));
  German.open(QIODevice::ReadOnly);
  QByteArray Bytes = German.readAll();
  int Lines = static_cast<int>(Bytes.count('\n')) + 1;
  if (!Bytes.endsWith('\n')) Bytes += "\r\n";
  for (int I = Lines; I < LanguageFileLines; ++I) {
    Bytes += "Further text number " + QByteArray::number(I) + " of the window=Weiterer Text Nummer " +
             QByteArray::number(I) + " des Fensters\r\n";
  }
  const QString Path = Dir.filePath(QStringLiteral("Long.ini"));
  QFile File(Path);
  File.open(QIODevice::WriteOnly);
  File.write(Bytes);
  return Path;
}

template <typename TLanguage>
void ApplyToWindow(TLanguageWindow Which, QWidget& Window, const TLanguage& File) {
  switch (Which) {
    case TLanguageWindow::Main:
      LoadMainWindowLanguage(Window, File, {10, 20, 30});
      break;
    case TLanguageWindow::About:
      ApplyAboutWindowLanguage(Window, File);
      break;
    case TLanguageWindow::Update:
      ApplyUpdateWindowLanguage(Window, File, 3);
      break;
    default:
      ApplyLanguage(Window, Which, File);
  }
}

// The goal (20 ms): one parse, then every window.
void BM_SwitchLanguageInEveryWindow(benchmark::State& State) {
  QTemporaryDir Dir;
  const QString File = MakeLanguageFile(Dir);
  std::vector<std::unique_ptr<QWidget>> Windows;
  for (const TWindowTexts& Texts : AllWindowTexts()) Windows.push_back(BuildStandInWindow(Texts.Window));
  for (auto _ : State) {
    auto Language = OpenLanguageFile(File);
    for (size_t I = 0; I < Windows.size(); ++I) ApplyToWindow(AllWindowTexts()[I].Window, *Windows[I], *Language);
  }
}
BENCHMARK(BM_SwitchLanguageInEveryWindow)->Unit(benchmark::kMillisecond);

// Each window opening the file itself, as when the windows are created.
void BM_EveryWindowOpensTheFile(benchmark::State& State) {
  QTemporaryDir Dir;
  const QString File = MakeLanguageFile(Dir);
  std::vector<std::unique_ptr<QWidget>> Windows;
  for (const TWindowTexts& Texts : AllWindowTexts()) Windows.push_back(BuildStandInWindow(Texts.Window));
  for (auto _ : State) {
    for (size_t I = 0; I < Windows.size(); ++I) ApplyToWindow(AllWindowTexts()[I].Window, *Windows[I], File);
  }
}
BENCHMARK(BM_EveryWindowOpensTheFile)->Unit(benchmark::kMillisecond);

void BM_ParseLanguageFileOnce(benchmark::State& State) {
  QTemporaryDir Dir;
  const QString File = MakeLanguageFile(Dir);
  for (auto _ : State) {
    TTntMemIniFile Language(File);
    benchmark::DoNotOptimize(Language.ReadString(LanguageSection, QStringLiteral("Exit"), QString()));
  }
}
BENCHMARK(BM_ParseLanguageFileOnce)->Unit(benchmark::kMillisecond);

// Baseline: Qt's INI reader parsing the same file once.
void BM_BaselineQSettingsParse(benchmark::State& State) {
  QTemporaryDir Dir;
  const QString File = MakeLanguageFile(Dir);
  for (auto _ : State) {
    QSettings Settings(File, QSettings::IniFormat);
    benchmark::DoNotOptimize(Settings.value(QStringLiteral("INTERFACE/Exit")));
  }
}
BENCHMARK(BM_BaselineQSettingsParse)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumivox

int main(int Argc, char** Argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(Argc, Argv);
  benchmark::Initialize(&Argc, Argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
