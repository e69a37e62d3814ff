// Every example project beside the program composed by lumivox-compose and
// played in the player host to its end: the last pass of its loops, or the
// first pass of a banner that loops for ever. Its first (the first that
// shows anything), middle and last frames go to the example-frame folder of
// the build for a person to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <string>
#include <vector>

#include "tests/player/player_test_util.h"

namespace lumivox::test {
namespace {

struct TExampleFile {
  std::string Path;
  std::string Name;
};

std::vector<TExampleFile> Examples() {
  std::vector<TExampleFile> Files;
  QDirIterator It(QString(LUMIVOX_PROGRAM_DIR) + "/examples", {"*.ini"}, QDir::Files);
  while (It.hasNext()) {
    const QFileInfo Info(It.next());
    Files.push_back({Info.filePath().toStdString(), Info.completeBaseName().toStdString()});
  }
  std::sort(Files.begin(), Files.end(), [](const auto& A, const auto& B) { return A.Path < B.Path; });
  return Files;
}

void PrintTo(const TExampleFile& File, std::ostream* Out) { *Out << File.Name; }

std::string TestName(const testing::TestParamInfo<TExampleFile>& Info) {
  std::string Name = Info.param.Name;
  for (char& C : Name) {
    if (!std::isalnum(static_cast<unsigned char>(C))) C = '_';
  }
  return Name;
}

// The value of KEY in the project file's text, or Fallback.
int IniInteger(const QByteArray& Text, const QByteArray& Key, int Fallback) {
  for (const QByteArray& Line : Text.split('\n')) {
    const QByteArray L = Line.trimmed();
    if (L.startsWith(Key + "=")) return L.mid(Key.size() + 1).toInt();
  }
  return Fallback;
}

int Colours(const QImage& Image) {
  QSet<QRgb> Seen;
  for (int Y = 0; Y < Image.height(); Y += 3) {
    for (int X = 0; X < Image.width(); X += 3) Seen.insert(Image.pixel(X, Y));
  }
  return Seen.size();
}

class ExampleProjectPlayTest : public PlayerTest, public testing::WithParamInterface<TExampleFile> {};

TEST_P(ExampleProjectPlayTest, ComposesAndPlaysToItsEnd) {
  QTemporaryDir Folder;
  const QString Swf = Folder.filePath("example.swf");
  QProcess Compose;
  Compose.start(LUMIVOX_COMPOSE_TOOL, {QString::fromStdString(GetParam().Path), Swf, "--program-folder",
                                       LUMIVOX_PROGRAM_DIR});
  ASSERT_TRUE(Compose.waitForFinished(300000));
  ASSERT_EQ(Compose.exitCode(), 0) << Compose.readAllStandardError().toStdString();

  QFile Project(QString::fromStdString(GetParam().Path));
  ASSERT_TRUE(Project.open(QIODevice::ReadOnly));
  const QByteArray Text = Project.readAll();
  const bool LoopsForEver = IniInteger(Text, "B_LOOP", 0) == 0;
  const int Rate = IniInteger(Text, "I_FRAMERATE", 24);

  QFile In(Swf);
  ASSERT_TRUE(In.open(QIODevice::ReadOnly));
  const QByteArray Bytes = In.readAll();
  Load(std::vector<uint8_t>(Bytes.begin(), Bytes.end()));
  // The end: the first jump back to "loopstart" (a banner that loops for
  // ever; the step before it showed the end of the first pass), or the last
  // frame kept for a while (the last loop has stopped there).
  const int Last = Player().TotalFrames() - 1;
  std::vector<QImage> Frames;
  int EndStep = -1;
  int StillAtLast = 0;
  int Previous = 0;
  const int Bound = 60 * Rate;
  for (int Step = 0; Step < Bound && EndStep < 0; ++Step) {
    Player().Step();
    const int Frame = Player().CurrentFrame();
    if (LoopsForEver && Frame < Previous) {
      EndStep = Step - 1;
      break;
    }
    Previous = Frame;
    Frames.push_back(Player().PaintFrame());
    StillAtLast = Frame == Last ? StillAtLast + 1 : 0;
    if (!LoopsForEver && StillAtLast >= 3) EndStep = Step;
  }
  ASSERT_GE(EndStep, 0) << "the banner did not reach its end within " << Bound << " frames";
  // Our templates never trace: a line here is a script that went wrong.
  EXPECT_TRUE(Traces.isEmpty()) << Traces.join("\n").toStdString();

  const QString Out = QString(LUMIVOX_EXAMPLE_FRAME_DIR);
  QDir().mkpath(Out);
  const QString Base = Out + "/" + QString::fromStdString(GetParam().Name);
  // The first frame that shows anything (the banner's first frames hold only
  // its mask and scripts).
  const auto Shown = std::find_if(Frames.begin(), Frames.end(), [](const QImage& F) { return Colours(F) > 1; });
  ASSERT_NE(Shown, Frames.end());
  Shown->save(Base + " - first.png");
  Frames.at(static_cast<size_t>(EndStep / 2)).save(Base + " - middle.png");
  Frames.at(static_cast<size_t>(EndStep)).save(Base + " - last.png");
  EXPECT_GT(Colours(Frames.at(static_cast<size_t>(EndStep / 2))), 20) << "the banner shows next to nothing";
}

INSTANTIATE_TEST_SUITE_P(Shipped, ExampleProjectPlayTest, testing::ValuesIn(Examples()), TestName);

}  // namespace
}  // namespace lumivox::test
