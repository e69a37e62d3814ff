// Every built text template in a banner with one text item, played in the
// player host frame by frame: it must show its text where the item says,
// end in time, keep a static item on the stage, and follow the item's
// rotation. One strip per template (frames at 0, 25, 50, 75 and 100 % of
// its run) goes to the strip folder of the build for a person to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "tests/player/player_test_util.h"
#include "tests/templates/trial_banner.h"
#include "tools/template_check.h"

namespace lumivox::test {
namespace {

struct TTemplateFile {
  std::string Path;
  std::string Theme;
  std::string Name;
};

std::vector<TTemplateFile> TextTemplates() {
  std::vector<TTemplateFile> Files;
  const QString Root = QString(LUMIVOX_PROGRAM_DIR) + "/text";
  QDirIterator It(Root, {"*.swf"}, QDir::Files, QDirIterator::Subdirectories);
  while (It.hasNext()) {
    const QFileInfo Info(It.next());
    Files.push_back({Info.filePath().toStdString(), Info.dir().dirName().toStdString(),
                     Info.completeBaseName().toStdString()});
  }
  std::sort(Files.begin(), Files.end(), [](const auto& A, const auto& B) { return A.Path < B.Path; });
  return Files;
}

void PrintTo(const TTemplateFile& File, std::ostream* Out) { *Out << File.Theme << "/" << File.Name; }

std::string TestName(const testing::TestParamInfo<TTemplateFile>& Info) {
  std::string Name = Info.param.Theme + "_" + Info.param.Name;
  for (char& C : Name) {
    if (!std::isalnum(static_cast<unsigned char>(C))) C = '_';
  }
  return Name;
}

int DefaultInteger(const std::string& TemplateFile, const std::string& Param, int Fallback) {
  pugi::xml_document Doc;
  const auto Text = FindParamsDefineXml(TemplateFile);
  if (!Text || !Doc.load_string(Text->c_str())) return Fallback;
  const pugi::xml_node P = Doc.document_element().child(Param.c_str());
  return P ? P.attribute("default").as_int(Fallback) : Fallback;
}

bool IsInk(QRgb P) { return qRed(P) < 200 || qGreen(P) < 200 || qBlue(P) < 200; }

struct TInk {
  int Inside = 0;
  int Outside = 0;
};

TInk CountInk(const QImage& Image, const QRect& Box) {
  TInk Ink;
  for (int Y = 0; Y < Image.height(); ++Y) {
    for (int X = 0; X < Image.width(); ++X) {
      if (!IsInk(Image.pixel(X, Y))) continue;
      (Box.contains(X, Y) ? Ink.Inside : Ink.Outside) += 1;
    }
  }
  return Ink;
}

struct TPlayed {
  std::vector<QImage> Frames;  // one per step, the first showing frame 0
  std::vector<int> Timeline;   // the main timeline's frame on each step
  int EndStep = -1;            // the step that showed the banner's last frame
  std::vector<int> Counts;     // g_effectcount on each frame the banner waited
};

class TextTemplatePlayTest : public PlayerTest, public testing::WithParamInterface<TTemplateFile> {
protected:
  std::string File() const { return GetParam().Name + ".swf"; }

  // The composed banner, until its main timeline stands on its last frame.
  TPlayed Play(const TTrialBanner& Banner, int Steps) {
    TPlayed Run;
    Load(ComposeTrialBanner(Banner, GetParam().Theme, File()));
    for (int Step = 0; Step < Steps && Run.EndStep < 0; ++Step) {
      Player().Step();
      Run.Frames.push_back(Player().PaintFrame());
      Run.Timeline.push_back(Player().CurrentFrame());
      if (Player().CurrentFrame() == Player().TotalFrames() - 1) Run.EndStep = Step;
    }
    return Run;
  }

  // The hand-made banner that traces g_effectcount.
  TPlayed PlayProtocol(const TTrialBanner& Banner, int Steps) {
    TPlayed Run;
    Load(BuildProtocolBanner(Banner, GetParam().Theme, File()));
    for (int Step = 0; Step < Steps && Run.EndStep < 0; ++Step) {
      Player().Step();
      Run.Frames.push_back(Player().PaintFrame());
      for (const QString& T : Traces) {
        if (T == "lumivox:end") Run.EndStep = Step;
        if (T.startsWith("lumivox:count ")) Run.Counts.push_back(T.mid(14).toInt());
      }
      Traces.clear();
    }
    return Run;
  }

  // The frame in the middle of the item's stay.
  int StayFrame(const TTrialBanner& Banner) const {
    return 1 + DefaultInteger(GetParam().Path, "Txt.EnterTime", 0) + Banner.Item.DurationFrames / 2;
  }

  void WriteStrip(const TPlayed& Run, const std::string& Suffix = "") const {
    const int Last = Run.EndStep > 0 ? Run.EndStep : static_cast<int>(Run.Frames.size()) - 1;
    const QImage& First = Run.Frames.front();
    const int Gap = 4;
    QImage Strip(5 * First.width() + 4 * Gap, First.height(), QImage::Format_RGB32);
    Strip.fill(QColor(90, 90, 90));
    QPainter Painter(&Strip);
    for (int I = 0; I < 5; ++I) {
      Painter.drawImage(I * (First.width() + Gap), 0, Run.Frames.at(static_cast<size_t>(Last * I / 4)));
    }
    Painter.end();
    const QString Folder = QString(LUMIVOX_STRIP_DIR) + "/text";
    QDir().mkpath(Folder);
    Strip.save(Folder + "/" + QString::fromStdString(GetParam().Theme + " - " + GetParam().Name + Suffix) + ".png");
  }
};

// The item waits out its delay (one-by-one mode), enters, stays and leaves,
// and the banner ends neither before nor long after.
TEST_P(TextTemplatePlayTest, ShowsTheItemAfterItsDelayAndEndsInTime) {
  TTrialBanner Banner = StandardTrialBanner();
  Banner.OneByOne = true;
  Banner.Item.DelayFrames = 18;
  const int Delay = Banner.Item.DelayFrames, Duration = Banner.Item.DurationFrames;
  const int Bound = Delay + Duration + 4 * Banner.FrameRate;
  const TPlayed Run = Play(Banner, Bound + 6);
  ASSERT_GE(Run.EndStep, 0) << "the banner did not reach its last frame within " << Bound << " frames";
  WriteStrip(Run);
  // The item's frame: the one after "loopstart" (mask, start, "loopstart").
  const int Placed = int(std::find_if(Run.Timeline.begin(), Run.Timeline.end(), [](int F) { return F >= 3; }) -
                         Run.Timeline.begin());
  ASSERT_LT(Placed, Run.EndStep);
  EXPECT_GT(Run.EndStep - Placed, Delay + Duration);
  EXPECT_LE(Run.EndStep - Placed, Bound);
  // The text block: two lines from (X, Y), as wide as the stage allows.
  const QRect Box(Banner.Item.X - 8, Banner.Item.Y - 8, Banner.Width, 2 * 42 + 16);
  int FirstInk = Placed;
  while (FirstInk < Run.EndStep && CountInk(Run.Frames.at(static_cast<size_t>(FirstInk)), Box).Inside == 0) ++FirstInk;
  EXPECT_GE(FirstInk - Placed, Delay - 1) << "the text shows before its delay has passed";
  const TInk Ink = CountInk(Run.Frames.at(static_cast<size_t>(Placed + Delay + StayFrame(Banner))), Box);
  EXPECT_GT(Ink.Inside, 1500);
  EXPECT_LT(Ink.Outside, Ink.Inside / 50 + 10);
  // Nothing of the item is left once it has left.
  EXPECT_EQ(CountInk(Run.Frames.at(static_cast<size_t>(Run.EndStep)), Box).Inside, 0);
}

TEST_P(TextTemplatePlayTest, EndsOnceAndPlaysItsParent) {
  const TTrialBanner Banner = StandardTrialBanner();
  const TPlayed Run = PlayProtocol(Banner, Banner.Item.DurationFrames + 4 * Banner.FrameRate);
  ASSERT_GE(Run.EndStep, 1);
  ASSERT_FALSE(Run.Counts.empty());
  // The count goes down once, when the item ends: 1 on every frame before,
  // 0 on the frame or two the banner still traces while it moves on.
  std::string Counts;
  for (int C : Run.Counts) Counts += std::to_string(C) + " ";
  const auto FirstZero = std::find(Run.Counts.begin(), Run.Counts.end(), 0);
  EXPECT_TRUE(std::all_of(Run.Counts.begin(), FirstZero, [](int C) { return C == 1; })) << Counts;
  EXPECT_TRUE(std::all_of(FirstZero, Run.Counts.end(), [](int C) { return C == 0; })) << Counts;
  EXPECT_LE(Run.Counts.end() - FirstZero, 2) << Counts;
}

TEST_P(TextTemplatePlayTest, StaticItemEntersAndStays) {
  TTrialBanner Banner = StandardTrialBanner();
  Banner.Item.Static = true;
  const TPlayed Run = PlayProtocol(Banner, 40);
  EXPECT_LT(Run.EndStep, 0);
  ASSERT_FALSE(Run.Counts.empty());
  EXPECT_TRUE(std::all_of(Run.Counts.begin(), Run.Counts.end(), [](int C) { return C == 1; }));
  const QRect Box(Banner.Item.X - 8, Banner.Item.Y - 8, Banner.Width, 2 * 42 + 16);
  EXPECT_GT(CountInk(Run.Frames.at(1), Box).Inside, 1500);
  EXPECT_GT(CountInk(Run.Frames.back(), Box).Inside, 1500);
}

// The left edges of the pieces of ink of each line (bands of rows with ink
// separated by blank rows; pieces separated by 6 blank columns or more).
std::vector<std::vector<int>> PieceLefts(const QImage& Image) {
  std::vector<std::vector<int>> Lines;
  bool InBand = false;
  std::vector<bool> Columns;
  const auto EndBand = [&] {
    std::vector<int>& Lefts = Lines.emplace_back();
    int LastInk = -1000;
    for (int X = 0; X < static_cast<int>(Columns.size()); ++X) {
      if (!Columns[static_cast<size_t>(X)]) continue;
      if (X - LastInk > 6) Lefts.push_back(X);
      LastInk = X;
    }
  };
  for (int Y = 0; Y < Image.height(); ++Y) {
    std::vector<bool> Row(static_cast<size_t>(Image.width()), false);
    bool Inked = false;
    for (int X = 0; X < Image.width(); ++X) {
      Row[static_cast<size_t>(X)] = IsInk(Image.pixel(X, Y));
      Inked = Inked || Row[static_cast<size_t>(X)];
    }
    if (!Inked) {
      if (InBand) EndBand();
      InBand = false;
      continue;
    }
    if (!InBand) Columns.assign(Row.size(), false);
    for (size_t X = 0; X < Row.size(); ++X) Columns[X] = Columns[X] || Row[X];
    InBand = true;
  }
  if (InBand) EndBand();
  return Lines;
}

// Tabs as columns: while the item stays, the text after each Tab starts on
// its stop, 80 pixels apart from the line's left edge, on every line.
TEST_P(TextTemplatePlayTest, TabbedColumnsLineUpWhileTheItemStays) {
  TTrialBanner Banner = StandardTrialBanner();
  TTrialStyle Plain;
  Plain.Name = "default";
  Plain.Size = 20;
  Banner.Styles = {Plain};
  Banner.Item.Lines = {{{"default", u"Name\tName\tName"}}, {{"default", u"\tName\tName"}}};
  const TPlayed Run = Play(Banner, Banner.Item.DurationFrames + 4 * Banner.FrameRate + 6);
  ASSERT_GE(Run.EndStep, 0);
  WriteStrip(Run, " - tabs");
  const int Placed = int(std::find_if(Run.Timeline.begin(), Run.Timeline.end(), [](int F) { return F >= 3; }) -
                         Run.Timeline.begin());
  const QImage& Stay = Run.Frames.at(static_cast<size_t>(Placed + StayFrame(Banner)));
  const std::vector<std::vector<int>> Lines = PieceLefts(Stay);
  ASSERT_EQ(Lines.size(), 2u);
  ASSERT_EQ(Lines[0].size(), 3u);
  ASSERT_EQ(Lines[1].size(), 2u);
  EXPECT_NEAR(Lines[0][1] - Lines[0][0], 80, 1);
  EXPECT_NEAR(Lines[0][2] - Lines[0][0], 160, 1);
  EXPECT_NEAR(Lines[1][0], Lines[0][1], 1);
  EXPECT_NEAR(Lines[1][1], Lines[0][2], 1);
}

TEST_P(TextTemplatePlayTest, RotatedItemTurnsAboutItsPosition) {
  TTrialBanner Banner = StandardTrialBanner();
  Banner.Height = 400;
  Banner.Item.X = 200;
  Banner.Item.Y = 10;
  Banner.Item.Rotation = 90;
  const TPlayed Run = Play(Banner, StayFrame(Banner) + 1);
  // Turned a quarter clockwise about (200, 10): the lines run downwards and
  // stack to the left of x 200.
  const QRect Box(200 - 2 * 42 - 16, 2, 2 * 42 + 24, Banner.Height);
  const TInk Ink = CountInk(Run.Frames.at(static_cast<size_t>(StayFrame(Banner))), Box);
  EXPECT_GT(Ink.Inside, 1500);
  EXPECT_LT(Ink.Outside, Ink.Inside / 50 + 10);
}

INSTANTIATE_TEST_SUITE_P(Built, TextTemplatePlayTest, testing::ValuesIn(TextTemplates()), TestName);

}  // namespace
}  // namespace lumivox::test
