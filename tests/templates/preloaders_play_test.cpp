// Every built preloader, played in the player host. A banner the program
// composes with the preloader, loaded from a local file, is past the
// preloader's frame by its third frame, and that frame shows the preloader
// in "Bg.Color" on "Bg.BgColor". In a hand-made banner whose parent clip
// reports a load that grows by a tenth every frame, the preloader stops the
// parent at once and plays it exactly when everything is loaded, not
// before. One strip per preloader (the load at 0, 30, 60 and 90 %) goes to
// the strip folder of the build.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <fstream>
#include <string>
#include <vector>

#include "compose/params_value.h"
#include "compose/text_helpers.h"
#include "tests/player/player_test_util.h"
#include "tests/templates/template_harness.h"

namespace lumivox::test {
namespace {

constexpr uint32_t BarRgb = 0x10A050;
constexpr uint32_t BackingRgb = 0x302040;

struct TPreloader {
  std::unique_ptr<TEffectTemplate> Effect;
  TProjectSnapshot Snapshot;
};

std::unique_ptr<TPreloader> MakePreloader(const TTemplateFile& File) {
  auto P = std::make_unique<TPreloader>();
  P->Effect = ReadDefaultEffect(File);
  for (TTemplateParam& Param : P->Effect->Params) {
    if (Param.Name == u"Bg.Color") Param.Value = QString::fromStdString(HexColour(BarRgb)).toStdU16String();
    if (Param.Name == u"Bg.BgColor") Param.Value = QString::fromStdString(HexColour(BackingRgb)).toStdU16String();
  }
  TProjectSnapshot& S = P->Snapshot;
  S.Preloader = true;
  S.PreloaderName = P->Effect->Template;
  S.PreloaderTemplate = P->Effect.get();
  S.Width = 300;
  S.Height = 150;
  S.FrameRate = 12;
  S.JpegQuality = 90;
  S.BgColorType = BgColorSolid;
  S.SolidColor = MakeColor(0xFF, 0xFF, 0xFF);
  S.ClickTagObject = u"_level0";
  S.ClickTagArgument = u"clickTAG";
  return P;
}

class PreloaderPlayTest : public PlayerTest, public testing::WithParamInterface<TTemplateFile> {};

TEST_P(PreloaderPlayTest, LocalBannerLeavesByItsThirdFrame) {
  const auto P = MakePreloader(GetParam());
  const std::vector<uint8_t> Bytes = ComposeBanner(P->Snapshot);
  QTemporaryDir Folder;
  const std::string File = Folder.filePath("banner.swf").toStdString();
  std::ofstream(File, std::ios::binary).write(reinterpret_cast<const char*>(Bytes.data()),
                                               static_cast<std::streamsize>(Bytes.size()));
  Player().LoadMovie(QString::fromStdString(File));
  ASSERT_TRUE(Player().WaitReady()) << Player().LastError().toStdString();
  Player().Step(2);
  // Frame 1 is the preloader's: the backing and the preloader on it.
  ASSERT_EQ(Player().CurrentFrame(), 1);
  const QImage Shown = Player().PaintFrame();
  EXPECT_GT(PixelsLike(Shown, Shown.rect(), BackingRgb, 12), 300 * 150 / 2);
  EXPECT_GT(PixelsLike(Shown, Shown.rect(), BarRgb, 30), 20);
  Player().Step();
  EXPECT_GE(Player().CurrentFrame(), 2);
  // Gone with its backing: the white stage.
  Player().Step();
  const QImage After = Player().PaintFrame();
  EXPECT_EQ(PixelsUnlike(After, After.rect(), 0xFFFFFF, 8), 0);
}

TEST_P(PreloaderPlayTest, HoldsItsParentUntilLoaded) {
  const auto P = MakePreloader(GetParam());
  const std::string Params = QString::fromStdU16String(PreloaderParamsValue(P->Snapshot)).toStdString();
  THarnessMovie H;
  H.TemplatePath = GetParam().Path;
  H.Width = 240;
  H.Height = 120;
  H.Script = "var back = this.createEmptyMovieClip(\"back\", 1);\n"
             "back.beginFill(" + HexColour(BackingRgb) + ", 100);\n"
             "back.moveTo(0, 0); back.lineTo(240, 0); back.lineTo(240, 120); back.lineTo(0, 120); back.lineTo(0, 0);\n"
             "back.endFill();\n"
             "var host = this.createEmptyMovieClip(\"host\", 2);\n"
             "host._x = 20; host._y = 20;\n"
             "host.loaded = 0;\n"
             "host.getBytesTotal = function () { return 1000; };\n"
             "host.getBytesLoaded = function () { return this.loaded; };\n"
             "host.stop = function () { trace(\"lumivox:stop \" + this.loaded); };\n"
             "host.play = function () { trace(\"lumivox:play \" + this.loaded); };\n"
             "host.attachMovie(\"lumivoxTrial\", \"pl\", 1, {ParamsValue: " + ActionScriptString(Params) + "});\n"
             "this.onEnterFrame = function () { host.loaded = Math.min(1000, host.loaded + 100); };\n"
             "stop();\n";
  Load(BuildHarnessMovie(H));
  std::vector<QImage> Strip;
  QStringList All;
  for (int Step = 0; Step < 16; ++Step) {
    Player().Step();
    if (Step == 0 || Step == 3 || Step == 6 || Step == 9) Strip.push_back(Player().PaintFrame());
    All += Traces;
    Traces.clear();
  }
  WriteStrip(Strip, "preloader", GetParam().Name);
  ASSERT_FALSE(All.isEmpty());
  EXPECT_EQ(All.front(), "lumivox:stop 0");
  EXPECT_EQ(All.filter("lumivox:play").size(), 1) << All.join(" | ").toStdString();
  EXPECT_EQ(All.filter("lumivox:play").value(0), "lumivox:play 1000") << All.join(" | ").toStdString();
  // The preloader shows the load going on, in its colour.
  EXPECT_GT(PixelsLike(Strip.at(2), Strip.at(2).rect(), BarRgb, 30), 20);
}

std::string Name(const testing::TestParamInfo<TTemplateFile>& Info) { return TemplateTestName(Info.param); }

INSTANTIATE_TEST_SUITE_P(Built, PreloaderPlayTest, testing::ValuesIn(BuiltTemplates("preloader")), Name);

TEST(PreloaderLibraryTest, HoldsTwoPreloaders) { EXPECT_GE(BuiltTemplates("preloader").size(), 2u); }

}  // namespace
}  // namespace lumivox::test
