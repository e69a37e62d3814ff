#pragma once
// The one player the tests share, and helpers that play a movie in step
// mode and collect what it reports.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>
#include <vector>

#include "player/flash_player_control.h"

namespace lumivox::test {

// A version-8 movie of one frame whose script is Source, compiled with the
// class folder ClassPath when given; empty, with the compile log in Log, when
// the script does not compile.
std::vector<uint8_t> CompileFrameScriptMovie(const std::string& Source, std::string& Log,
                                             const std::string& ClassPath = {});

struct TRun {
  QStringList Traces;
  int LastFrame = 0;
};

class PlayerTest : public testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // The shared player, in step mode, muted, sized to each movie.
  static TFlashPlayerControl& Player();
  // Loads and waits until the movie is ready; clears Traces and Commands.
  void Load(const std::vector<uint8_t>& Bytes);
  // Plays at most Frames frames or until the movie asks to quit.
  TRun PlayBytes(const std::vector<uint8_t>& Bytes, int Frames);
  TRun PlayFile(const QString& FileName, int Frames);

  QStringList Traces;
  QStringList Commands;  // "name argument"

private:
  TRun PlayLoaded(int Frames);
  std::vector<QMetaObject::Connection> Connections;
};

}  // namespace lumivox::test
