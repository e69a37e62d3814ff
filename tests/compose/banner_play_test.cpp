// Composed banners played in the test player (Ruffle, step mode): the
// frames they reach, their pixels, and the wrapper's timing protocol.
#include "compose/compose_movie.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstdio>

#include "compose/file_paths.h"
#include "compose/params_define.h"
#include "compose/params_value.h"
#include "compose_test_util.h"
#include "swf/codepage.h"
#include "tests/compose/fixtures/fixture_templates.h"
#include "tests/compose/fixtures/outside_checks.h"

namespace lumivox {
namespace {

using namespace test;

#ifdef LUMIVOX_TESTPLAY

// Plays File for Frames steps; the lines it prints ("frame N" after every step).
std::vector<std::string> Play(const std::string& File, int Frames, const std::string& Extra = "") {
  const std::string Command = std::string("QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 ") +
                              "ASAN_OPTIONS=detect_leaks=1:new_delete_type_mismatch=0 LSAN_OPTIONS=suppressions='" +
                              SourceRoot() + "/tests/player/lsan_qt.supp' '" +
                              LUMIVOX_TESTPLAY + "' '" + File + "' --print-frames --frames " + std::to_string(Frames) +
                              " --timeout " + std::to_string(TestPlayerSeconds) + " " + Extra + " 2>&1";
  FILE* P = popen(Command.c_str(), "r");
  if (!P) throw std::runtime_error("cannot run the test player");
  std::vector<std::string> Lines;
  char Buf[4096];
  while (fgets(Buf, sizeof(Buf), P)) {
    std::string L = Buf;
    if (!L.empty() && L.back() == '\n') L.pop_back();
    Lines.push_back(L);
  }
  if (pclose(P) != 0) {
    std::string All;
    for (const auto& L : Lines) All += L + "\n";
    throw std::runtime_error("the test player failed:\n" + All);
  }
  return Lines;
}

// The frame shown after each step.
std::vector<int> Frames(const std::vector<std::string>& Lines) {
  std::vector<int> Out;
  for (const auto& L : Lines) {
    if (L.rfind("frame ", 0) == 0) Out.push_back(std::stoi(L.substr(6)));
  }
  return Out;
}

// The step (counted from 1) at which Frame is first shown; 0 when never.
int FirstStepAt(const std::vector<int>& Shown, int Frame) {
  for (size_t I = 0; I < Shown.size(); ++I) {
    if (Shown[I] == Frame) return static_cast<int>(I) + 1;
  }
  return 0;
}

std::string Compose(TTestProject& P, const TTempFolder& Temp) {
  const std::string Out = Temp.Path("banner.swf");
  ComposeMovie(P.Snapshot, Utf8ToUtf16(Out), "");
  return Out;
}

TEST(BannerPlay, LoopCountThreePlaysLoopstartThreeTimesAndStops) {
  TTestProject P;
  P.Snapshot.DisplayOneByOne = true;
  P.Snapshot.Loop = true;
  P.Snapshot.LoopCount = 3;
  TTempFolder Temp;
  const auto Shown = Frames(Play(Compose(P, Temp), 12));
  // The loop end sends the timeline back at once: "loopstart" shows at three steps.
  EXPECT_EQ(Shown, (std::vector<int>{0, 1, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3}));
}

TEST(BannerPlay, CircleBannerLeavesItsCornersOutOfTheMask) {
  TTestProject P;
  P.Snapshot.DisplayOneByOne = true;
  P.Snapshot.Shape = StageShapeCircle;
  P.Snapshot.SolidColor = MakeColor(255, 0, 0);
  TTempFolder Temp;
  Play(Compose(P, Temp), 4, "--png-dir '" + Temp.Path("png") + "' --png-frames 3");
  const QImage Frame(QString::fromStdString(Temp.Path("png/banner-3.png")));
  ASSERT_EQ(Frame.size(), QSize(400, 300));
  EXPECT_EQ(Frame.pixelColor(200, 150), QColor(255, 0, 0));
  for (QPoint Corner : {QPoint(2, 2), QPoint(397, 2), QPoint(2, 297), QPoint(397, 297)}) {
    EXPECT_NE(Frame.pixelColor(Corner), QColor(255, 0, 0)) << Corner.x() << "," << Corner.y();
  }
}

// Three dynamic SWF items of 1 s at 10 fps, kept after their stage.
void AddThreeClips(TTestProject& P, const TProgramFolder& Folder) {
  WriteTemplate(Folder.Path("media/clip.swf"), {});
  for (int I = 0; I < 3; ++I) {
    TStageItem* Item = P.AddImage(u"media\\clip.swf", nullptr);
    Item->StageDuration = 1;
    Item->StageEnter = 0.5f * I;
    Item->KeepText = true;
  }
}

// The first step after From at which the timeline shows another frame than At.
int StepLeaving(const std::vector<int>& Shown, int From, int At) {
  for (size_t I = static_cast<size_t>(From); I < Shown.size(); ++I) {
    if (Shown[I] != At) return static_cast<int>(I) + 1;
  }
  return 0;
}

// A wrapper placed at step S with no delay and R duration frames ends at step
// S + 5 + R (frames 1 to 5, R turns of its count-down, keep, end) and plays
// its parent on at the next step; the loop end then sends the timeline back
// to "loopstart" within that step.
TEST(BannerPlay, TimedItemsReachTheEndOfTheLoopWhenTheLastEnds) {
  TProgramFolder Folder;
  TTestProject P;
  AddThreeClips(P, Folder);
  // An item whose file is gone is never built and must not be waited for.
  P.AddImage(u"media\\gone.swf", nullptr)->StageEnter = 0.2f;
  TTempFolder Temp;
  const auto Shown = Frames(Play(Compose(P, Temp), 50));

  // Items enter at frames 3, 8 and 13 (0.5 s apart); the Stop stands in 13, the loop end in 14.
  const int Placed = FirstStepAt(Shown, 13);
  ASSERT_EQ(Placed, 14);
  EXPECT_NEAR(StepLeaving(Shown, Placed, 13), Placed + 16, 2);
  EXPECT_EQ(Shown[static_cast<size_t>(StepLeaving(Shown, Placed, 13)) - 1], 2);
}

TEST(BannerPlay, OneByOneItemsFollowEachOtherToTheEndOfTheLoop) {
  TProgramFolder Folder;
  TTestProject P;
  P.Snapshot.DisplayOneByOne = true;
  AddThreeClips(P, Folder);
  TTempFolder Temp;
  const auto Shown = Frames(Play(Compose(P, Temp), 60));
  // Items wait in frames 3, 4 and 5; the loop end is frame 6.
  const int First = FirstStepAt(Shown, 3);
  ASSERT_EQ(First, 4);
  EXPECT_NEAR(FirstStepAt(Shown, 4), First + 16, 2);
  EXPECT_NEAR(FirstStepAt(Shown, 5), First + 2 * 16, 2);
  EXPECT_NEAR(StepLeaving(Shown, FirstStepAt(Shown, 5), 5), First + 3 * 16, 2);
  EXPECT_EQ(Shown[static_cast<size_t>(StepLeaving(Shown, FirstStepAt(Shown, 5), 5)) - 1], 2);
}

TEST(BannerPlay, BackgroundEffectShowsTheUsersPictureCoveringTheStage) {
  TProgramFolder Folder;
  WriteTemplate(Folder.Path("background/t/bg.swf"), {{"Bg.Picture", "_Image", ""}});
  // Red left half, blue right half.
  QImage Picture = Filled(200, 150, QColor(255, 0, 0));
  for (int Y = 0; Y < 150; ++Y) {
    for (int X = 100; X < 200; ++X) Picture.setPixelColor(X, Y, QColor(0, 0, 255));
  }
  Picture.save(QString::fromStdString(Folder.Path("media/halves.png")));
  TTestProject P;
  P.Snapshot.DisplayOneByOne = true;
  P.Snapshot.AddBgEffect = true;
  P.Snapshot.BgEffects.push_back(
      P.AddTemplate(u"t", u"bg.swf", {{u"Bg.Picture", u"imagefile", u"media\\halves.png"}}));
  TTempFolder Temp;
  Play(Compose(P, Temp), 4, "--png-dir '" + Temp.Path("png") + "' --png-frames 3");
  const QImage Frame(QString::fromStdString(Temp.Path("png/banner-3.png")));
  ASSERT_EQ(Frame.size(), QSize(400, 300));
  for (QPoint At : {QPoint(20, 20), QPoint(180, 280)}) {
    const QColor C = Frame.pixelColor(At);
    EXPECT_TRUE(C.red() > 200 && C.blue() < 60) << At.x() << "," << At.y() << " " << C.name().toStdString();
  }
  for (QPoint At : {QPoint(220, 20), QPoint(380, 280)}) {
    const QColor C = Frame.pixelColor(At);
    EXPECT_TRUE(C.blue() > 200 && C.red() < 60) << At.x() << "," << At.y() << " " << C.name().toStdString();
  }
}

TEST(BannerPlay, APngWithAlphaKeepsItsTransparency) {
  TProgramFolder Folder;
  // Left half transparent, right half opaque blue, centred over a red stage.
  QImage Picture = Filled(200, 100, QColor(0, 0, 255));
  for (int Y = 0; Y < 100; ++Y) {
    for (int X = 0; X < 100; ++X) Picture.setPixelColor(X, Y, QColor(0, 0, 0, 0));
  }
  Picture.save(QString::fromStdString(Folder.Path("media/alpha.png")));
  TTestProject P;
  P.Snapshot.DisplayOneByOne = true;
  P.Snapshot.SolidColor = MakeColor(255, 0, 0);
  P.AddBgImage(u"media\\alpha.png", BgPositionCentre);
  TTempFolder Temp;
  Play(Compose(P, Temp), 4, "--png-dir '" + Temp.Path("png") + "' --png-frames 3");
  const QImage Frame(QString::fromStdString(Temp.Path("png/banner-3.png")));
  const QColor Through = Frame.pixelColor(150, 150), Opaque = Frame.pixelColor(250, 150);
  EXPECT_TRUE(Through.red() > 240 && Through.blue() < 20) << Through.name().toStdString();
  EXPECT_TRUE(Opaque.blue() > 230 && Opaque.red() < 30) << Opaque.name().toStdString();
}

// The fixture templates of every kind in one banner: each receives the
// values its builder made, and the stage items end and play the banner on
// when their timing says.
TEST(BannerPlay, FixtureTemplatesReceiveTheirValuesAndEndOnTime) {
  TProgramFolder Folder;
  const auto Fixture = [&](TFixtureKind Kind, const std::string& Path, const std::string& Theme, const char* File) {
    TFixtureTemplate F;
    F.Kind = Kind;
    WriteFixtureTemplate(Folder.Path(Path), F);
    std::unique_ptr<TEffectTemplate> T;
    EXPECT_TRUE(ReadParamsDefine(Folder.Path(Path), T));
    T->Theme = Utf8ToUtf16(Theme);
    T->Template = Utf8ToUtf16(File);
    return T;
  };
  Filled(30, 20, QColor(0, 0, 255)).save(QString::fromStdString(Folder.Path("media/p.png")));
  TTestProject P;
  auto Text = Fixture(TFixtureKind::Text, "text/t/fx.swf", "t", "fx.swf");
  auto Image = Fixture(TFixtureKind::Image, "image/t/fx.swf", "t", "fx.swf");
  auto Bg = Fixture(TFixtureKind::Background, "background/t/fx.swf", "t", "fx.swf");
  auto Controller = Fixture(TFixtureKind::SoundController, "audio/fx.swf", "", "fx.swf");
  P.AddText(u"Hello & bye", Text.get())->StageDuration = 1;     // 10 frames
  P.AddImage(u"media\\p.png", Image.get())->StageDuration = 1.5f;  // 15 frames
  P.Snapshot.AddBgEffect = true;
  P.Snapshot.BgEffects.push_back(Bg.get());
  P.Snapshot.SoundController = true;
  P.Snapshot.SoundControllerTemplate = Controller.get();
  TTempFolder Temp;
  const auto Lines = Play(Compose(P, Temp), 30);
  const auto Has = [&](const std::string& Line) { return std::find(Lines.begin(), Lines.end(), Line) != Lines.end(); };
  EXPECT_TRUE(Has("text values " + Utf16ToUtf8(TextEffectParamsValue(P.Snapshot, 0, ""))));
  EXPECT_TRUE(Has("image values " + Utf16ToUtf8(ImageEffectParamsValue(P.Snapshot, 1, 185, 140))));
  EXPECT_TRUE(Has("background values " + Utf16ToUtf8(BackgroundEffectParamsValue(P.Snapshot, 0))));
  EXPECT_TRUE(Has("soundcontroller values " + Utf16ToUtf8(SoundControllerParamsValue(P.Snapshot))));
  // Both items enter with the frame after "loopstart" (frame 3, step 4); a
  // fixture ends in its played frame 3 + DurationFrame, the longer one at
  // step 4 + 17, and the banner leaves frame 3 with the next step.
  const auto Shown = Frames(Lines);
  ASSERT_EQ(FirstStepAt(Shown, 3), 4);
  EXPECT_NEAR(StepLeaving(Shown, 4, 3), 4 + 18, 2);
  const auto End = [&](const std::string& Label) {
    for (size_t I = 0, Step = 0; I < Lines.size(); ++I) {
      if (Lines[I].rfind("frame ", 0) == 0) ++Step;
      if (Lines[I] == Label + " end") return static_cast<int>(Step) + 1;  // traced during the next step
    }
    return 0;
  };
  EXPECT_NEAR(End("text"), 4 + 12, 1);
  EXPECT_NEAR(End("image"), 4 + 17, 1);
}

#endif

}  // namespace
}  // namespace lumivox
