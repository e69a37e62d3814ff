// Movies with a stream sound play on time in both modes: in real time with
// the sound device, in step mode on the host's clock.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <cmath>
#include <fstream>
#include <string>

#include "movie/flash_movie.h"
#include "movie/flash_sound.h"
#include "swf/stream.h"
#include "tests/player/player_test_util.h"

namespace lumivox::test {
namespace {

// A mono 16-bit PCM WAV file of a 440 Hz tone.
std::string ToneWav(const QTemporaryDir& Dir, double Seconds) {
  const int Rate = 22050;
  const auto Samples = static_cast<uint32_t>(Seconds * Rate);
  const std::string File = Dir.filePath("tone.wav").toStdString();
  std::ofstream Out(File, std::ios::binary);
  const auto U32 = [&](uint32_t V) { Out.write(reinterpret_cast<const char*>(&V), 4); };
  const auto U16 = [&](uint16_t V) { Out.write(reinterpret_cast<const char*>(&V), 2); };
  Out.write("RIFF", 4);
  U32(36 + Samples * 2);
  Out.write("WAVEfmt ", 8);
  U32(16);
  U16(1);
  U16(1);
  U32(Rate);
  U32(Rate * 2);
  U16(2);
  U16(16);
  Out.write("data", 4);
  U32(Samples * 2);
  for (uint32_t I = 0; I < Samples; ++I) {
    U16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * I / Rate))));
  }
  return File;
}

// Thirty frames at 10 per second over a 3 s stream sound, each tracing its number.
std::vector<uint8_t> StreamSoundMovie(const QTemporaryDir& Dir) {
  TFlashMovie Movie(0, 0, 100 * 20, 100 * 20, 10);
  Movie.SetVersion(8);
  Movie.BackgroundSound().LoadFromFile(ToneWav(Dir, 3));
  for (int I = 0; I < 30; ++I) {
    Movie.FrameScript().Push({std::string("f") + std::to_string(I), int64_t{1}, std::string("trace")});
    Movie.FrameScript().CallFunction();
    Movie.FrameScript().Pop();
    Movie.ShowFrame();
  }
  Movie.BuildBodyStream();
  TMemoryStream Out;
  Movie.SaveToStream(Out);
  return Out.TakeBytes();
}

TEST_F(PlayerTest, AStreamSoundMoviePlaysInRealTime) {
  QTemporaryDir Dir;
  Player().SetStepMode(false);
  Load(StreamSoundMovie(Dir));
  // It moves on with its sound; a held timeline stays near its start.
  QElapsedTimer Clock;
  Clock.start();
  while (Player().CurrentFrame() < 15 && Clock.elapsed() < 120000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  EXPECT_GE(Player().CurrentFrame(), 15) << Traces.join(",").toStdString();
}

// Ruffle holds a timeline whose stream sound lags behind: in step mode the
// sound must keep the steps' time exactly, or a capture would stall.
TEST_F(PlayerTest, AStreamSoundKeepsTheStepsTimeInStepMode) {
  QTemporaryDir Dir;
  Load(StreamSoundMovie(Dir));
  std::vector<int> Shown, Expected;
  for (int Step = 0; Step < 30; ++Step) {
    Player().Step();
    Shown.push_back(Player().CurrentFrame());
    Expected.push_back(Step);
  }
  EXPECT_EQ(Shown, Expected);
}

}  // namespace
}  // namespace lumivox::test
