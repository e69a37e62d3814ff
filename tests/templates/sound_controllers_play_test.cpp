// Every built sound controller, played in the player host with clicks
// pressed and released through it. In a hand-made banner whose "moviesound"
// reports what is done to it, a click stops the sound and the next starts
// it again, "Bg.AutoStart" False stops it on the first frame, and the
// controller draws in "Bg.Color" where it is put. In a banner the program
// composes with a real sound, a click changes the controller's picture.
// One strip per controller (on, off after a click, on again) goes to the
// strip folder of the build.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <string>
#include <vector>

#include "compose/params_value.h"
#include "compose/text_helpers.h"
#include "tests/player/player_test_util.h"
#include "tests/templates/template_harness.h"

namespace lumivox::test {
namespace {

constexpr uint32_t ControllerRgb = 0xC81E5A;
const QPoint HarnessAt(100, 40);

struct TController {
  std::unique_ptr<TEffectTemplate> Effect;
  TProjectSnapshot Snapshot;
};

std::unique_ptr<TController> MakeController(const TTemplateFile& File, bool AutoStart) {
  auto C = std::make_unique<TController>();
  C->Effect = ReadDefaultEffect(File);
  for (TTemplateParam& P : C->Effect->Params) {
    if (P.Name == u"Bg.Color") P.Value = QString::fromStdString(HexColour(ControllerRgb)).toStdU16String();
  }
  C->Snapshot.SoundController = true;
  C->Snapshot.SoundControllerName = C->Effect->Template;
  C->Snapshot.SoundControllerTemplate = C->Effect.get();
  C->Snapshot.SoundAutoStart = AutoStart;
  return C;
}

// The box around every pixel of the controller's colour.
QRect ColourBox(const QImage& Frame) {
  QRect Box;
  for (int Y = 0; Y < Frame.height(); ++Y) {
    for (int X = 0; X < Frame.width(); ++X) {
      if (PixelsLike(Frame, QRect(X, Y, 1, 1), ControllerRgb, 30) > 0) Box |= QRect(X, Y, 1, 1);
    }
  }
  return Box;
}

int Differing(const QImage& A, const QImage& B, const QRect& Box) {
  int Count = 0;
  for (int Y = Box.top(); Y <= Box.bottom(); ++Y) {
    for (int X = Box.left(); X <= Box.right(); ++X) {
      if (A.pixel(X, Y) != B.pixel(X, Y)) ++Count;
    }
  }
  return Count;
}

class SoundControllerPlayTest : public PlayerTest, public testing::WithParamInterface<TTemplateFile> {
protected:
  // The hand-made banner: moviesound traces every call; the controller at
  // HarnessAt. WithSound false leaves moviesound undefined.
  void LoadHarness(bool AutoStart, bool WithSound = true) {
    const auto C = MakeController(GetParam(), AutoStart);
    const std::string Params = QString::fromStdU16String(SoundControllerParamsValue(C->Snapshot)).toStdString();
    THarnessMovie H;
    H.TemplatePath = GetParam().Path;
    H.Script = std::string(WithSound ? "moviesound = new Object();\n"
                                       "moviesound.start = function (s) { trace(\"lumivox:start \" + s); };\n"
                                       "moviesound.stop = function () { trace(\"lumivox:stop\"); };\n"
                                     : "") +
               "this.attachMovie(\"lumivoxTrial\", \"sc\", 1, {ParamsValue: " + ActionScriptString(Params) +
               ", _x: " + std::to_string(HarnessAt.x()) + ", _y: " + std::to_string(HarnessAt.y()) + "});\nstop();\n";
    Load(BuildHarnessMovie(H));
  }

  void Click(QPoint At) {
    Player().MousePress(At);
    Player().Step();
    Player().MouseRelease(At);
    Player().Step();
  }
};

TEST_P(SoundControllerPlayTest, ClicksStopAndRestartTheSound) {
  LoadHarness(true);
  Player().Step(2);
  const QImage On = Player().PaintFrame();
  const QRect Box = ColourBox(On);
  ASSERT_FALSE(Box.isEmpty()) << "nothing drawn in Bg.Color";
  // Drawn at the place the banner gives it, from its own origin on.
  EXPECT_TRUE(QRect(HarnessAt, QSize(64, 64)).contains(Box)) << Box.x() << "," << Box.y();
  EXPECT_GT(PixelsLike(On, Box, ControllerRgb, 30), 30);
  EXPECT_TRUE(Traces.isEmpty()) << Traces.join(" | ").toStdString();

  Click(Box.center());
  EXPECT_EQ(Traces, QStringList{"lumivox:stop"});
  const QImage Off = Player().PaintFrame();
  EXPECT_GT(Differing(On, Off, Box), 10) << "the picture does not show the sound is off";
  Traces.clear();
  Click(Box.center());
  EXPECT_EQ(Traces, QStringList{"lumivox:start 0"});
  // A click beside it does nothing.
  Traces.clear();
  Click(QPoint(5, 5));
  EXPECT_TRUE(Traces.isEmpty()) << Traces.join(" | ").toStdString();
}

TEST_P(SoundControllerPlayTest, WithoutAutoStartTheSoundStopsAtOnce) {
  LoadHarness(false);
  Player().Step(2);
  EXPECT_EQ(Traces, QStringList{"lumivox:stop"});
  Traces.clear();
  const QRect Box = ColourBox(Player().PaintFrame());
  ASSERT_FALSE(Box.isEmpty());
  Click(Box.center());
  EXPECT_EQ(Traces, QStringList{"lumivox:start 0"});
}

TEST_P(SoundControllerPlayTest, WithoutSoundAClickOnlyChangesThePicture) {
  LoadHarness(true, false);
  Player().Step(2);
  const QImage On = Player().PaintFrame();
  const QRect Box = ColourBox(On);
  ASSERT_FALSE(Box.isEmpty());
  Click(Box.center());
  EXPECT_GT(Differing(On, Player().PaintFrame(), Box), 10);
  EXPECT_TRUE(Traces.isEmpty()) << Traces.join(" | ").toStdString();
}

// The real road: a composed banner with a sound (an MP3 of the movie
// tests) and the controller at (12, 10) on a gradient.
TEST_P(SoundControllerPlayTest, ComposedBannerTogglesOnAClick) {
  auto C = MakeController(GetParam(), true);
  TProjectSnapshot& S = C->Snapshot;
  S.Width = 160;
  S.Height = 70;
  S.FrameRate = 12;
  S.JpegQuality = 90;
  S.BgColorType = BgColorGradient;
  S.GradientStart = MakeColor(0x20, 0x40, 0x70);
  S.GradientEnd = MakeColor(0xF0, 0xE0, 0xB0);
  S.Sound = true;
  S.SoundFile = QString(LUMIVOX_SOURCE_DIR "/tests/movie/data/mp3-32k-mono.mp3").toStdU16String();
  S.SoundLoop = true;
  S.SoundLoopCount = 0;
  S.SoundControllerLeft = 12;
  S.SoundControllerTop = 10;
  S.ClickTagObject = u"_level0";
  S.ClickTagArgument = u"clickTAG";
  Load(ComposeBanner(S));
  Player().Step(6);
  const QImage On = Player().PaintFrame();
  const QRect Box = ColourBox(On);
  ASSERT_FALSE(Box.isEmpty()) << "the controller is not drawn in Bg.Color";
  EXPECT_TRUE(QRect(12, 10, 48, 48).contains(Box));
  Click(Box.center());
  const QImage Off = Player().PaintFrame();
  EXPECT_GT(Differing(On, Off, Box), 10);
  Click(Box.center());
  Player().Step(2);
  const QImage Again = Player().PaintFrame();
  const int Scale = 3;
  std::vector<QImage> Strip;
  for (const QImage* F : {&On, &Off, &Again}) Strip.push_back(F->scaled(F->size() * Scale));
  WriteStrip(Strip, "audio", GetParam().Name);
}

std::string Name(const testing::TestParamInfo<TTemplateFile>& Info) { return TemplateTestName(Info.param); }

INSTANTIATE_TEST_SUITE_P(Built, SoundControllerPlayTest, testing::ValuesIn(BuiltTemplates("audio")), Name);

TEST(SoundControllerLibraryTest, HoldsTwoControllers) { EXPECT_GE(BuiltTemplates("audio").size(), 2u); }

}  // namespace
}  // namespace lumivox::test
