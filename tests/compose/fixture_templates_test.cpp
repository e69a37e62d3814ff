// The fixture templates keep the template contract where a player sees it:
// stage items end once, after their delay and duration, and play their
// parent; static items never end; the preloader holds its parent until it is
// loaded; the sound controller reaches the banner's sound. And they are
// written as an independent parser reads them.
#include <gtest/gtest.h>

#include <algorithm>

#include "ascompiler/movie_compile_context.h"
#include "movie/flash_external_movie.h"
#include "movie/flash_movie.h"
#include "movie/flash_sprite.h"
#include "swf/button_sprite_tags.h"
#include "swf/display_list_tags.h"
#include "swf/media_tags.h"
#include "swf/shape_tags.h"
#include "swf/sprite_tags.h"
#include "swf/stream.h"
#include "swf/stream_reader.h"
#include "tests/compose/fixtures/fixture_templates.h"
#include "tests/compose/fixtures/outside_checks.h"

namespace lumivox::test {
namespace {

const std::vector<TFixtureKind> AllKinds = {TFixtureKind::Background, TFixtureKind::Text, TFixtureKind::Image,
                                            TFixtureKind::SoundController, TFixtureKind::Preloader};

TFixtureTemplate Fixture(TFixtureKind Kind, const std::string& ParamsValue = {}) {
  TFixtureTemplate F;
  F.Kind = Kind;
  F.ParamsValue = ParamsValue;
  return F;
}

// A banner-like parent: Before (when given) runs in a frame of its own
// first; the next frame runs Script and holds the fixture as an imported
// sprite; the frame after it traces "parent plays at " + t, where t counts
// the parent's frames from 1. (The fixture's first frame script runs before
// its parent's script of the same frame.)
std::vector<uint8_t> Parent(const TFixtureTemplate& F, const std::string& Script, const std::string& Before = {}) {
  RegisterActionScriptCompiler();
  TFlashMovie M(0, 0, 200 * 20, 200 * 20, 12);
  M.SetVersion(8);
  const std::string Counter = "t = 1; this.onEnterFrame = function () { t++; };\n";
  if (!Before.empty()) {
    EXPECT_TRUE(M.FrameScript().CompileString(Counter + Before));
    M.ShowFrame();
  }
  EXPECT_TRUE(M.FrameScript().CompileString((Before.empty() ? Counter : "") + Script));
  TMemoryStream Bytes(BuildFixtureTemplate(F));
  TFlashExternalMovie* Import = M.ImportSWFStream(Bytes, 3, true);
  M.PlaceObject(Import->Sprite.get(), 1);
  M.ShowFrame();
  EXPECT_TRUE(M.FrameScript().CompileString("trace(\"parent plays at \" + t); stop();"));
  M.ShowFrame();
  M.BuildBodyStream();
  TMemoryStream Out;
  M.SaveToStream(Out);
  return Out.TakeBytes();
}

std::string ItemValues(const std::string& P, int Delay, int Duration, bool Keep) {
  return "<ParamsValue><" + P + "DelayFrame>" + std::to_string(Delay) + "</" + P + "DelayFrame><" + P +
         "DurationFrame>" + std::to_string(Duration) + "</" + P + "DurationFrame><" + P + "KeepText>" +
         (Keep ? "true" : "false") + "</" + P + "KeepText></ParamsValue>";
}

// The frame the parent was played at, from its trace line; -1 when it was not.
int PlayedAt(const std::vector<std::string>& Traces) {
  const std::string Prefix = "parent plays at ";
  for (const std::string& Line : Traces) {
    if (Line.rfind(Prefix, 0) == 0) return std::stoi(Line.substr(Prefix.size()));
  }
  return -1;
}

class FixturePlayTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!HaveTestPlayer()) GTEST_SKIP() << "the test player is not built";
  }
};

TEST_F(FixturePlayTest, StageItemsEndOnceAfterDelayAndDurationAndPlayTheirParent) {
  struct TCase {
    TFixtureKind Kind;
    const char* Prefix;
  };
  const TCase Cases[] = {{TFixtureKind::Text, "Txt."}, {TFixtureKind::Image, "Img."}};
  // Each kind quick (no delay, no stay) and slow, all in one player.
  std::vector<std::vector<uint8_t>> Movies;
  for (const TCase& Case : Cases) {
    Movies.push_back(Parent(Fixture(Case.Kind, ItemValues(Case.Prefix, 0, 0, false)), "g_effectcount = 1; stop();"));
    Movies.push_back(Parent(Fixture(Case.Kind, ItemValues(Case.Prefix, 2, 3, true)), "g_effectcount = 1; stop();"));
  }
  const auto Played = PlayTracesOfEach(Movies, 14);
  for (size_t I = 0; I < std::size(Cases); ++I) {
    const TCase& Case = Cases[I];
    const std::string Label = FixtureKindName(Case.Kind);
    const std::string Values = ItemValues(Case.Prefix, 0, 0, false);
    const auto& Quick = Played[2 * I];
    const std::vector<std::string> Expected = {Label + " values " + Values, Label + " end",
                                               "parent plays at " + std::to_string(PlayedAt(Quick))};
    EXPECT_EQ(Quick, Expected) << Label;
    // Ending at the clip's frame 3 at the earliest: never in the frame that
    // placed it, where the parent sets the count.
    EXPECT_GE(PlayedAt(Quick), 3) << Label;
    const auto& Slow = Played[2 * I + 1];
    EXPECT_EQ(PlayedAt(Slow), PlayedAt(Quick) + 5) << Label;
  }
}

TEST_F(FixturePlayTest, AnItemWaitsForTheOthersBeforePlayingItsParent) {
  const auto Traces =
      PlayTraces(Parent(Fixture(TFixtureKind::Text, ItemValues("Txt.", 0, 0, false)), "g_effectcount = 2; stop();"), 10);
  EXPECT_EQ(PlayedAt(Traces), -1);
  EXPECT_EQ(std::count(Traces.begin(), Traces.end(), "text end"), 1);
}

TEST_F(FixturePlayTest, AStaticItemNeverEnds) {
  const auto Traces =
      PlayTraces(Parent(Fixture(TFixtureKind::Text, ItemValues("Txt.", 0, -1, true)), "g_effectcount = 1; stop();"), 10);
  ASSERT_EQ(Traces.size(), 1u);
  EXPECT_EQ(Traces[0].rfind("text values ", 0), 0u);
}

TEST_F(FixturePlayTest, ThePreloaderHoldsItsParentUntilLoaded) {
  const auto Traces = PlayTraces(Parent(Fixture(TFixtureKind::Preloader), ""), 10);
  ASSERT_EQ(Traces.size(), 3u);
  EXPECT_EQ(Traces[1], "preloader loaded");
  // Without the preloader's stop the parent would play on at frame 2.
  EXPECT_GE(PlayedAt(Traces), 3);
}

TEST_F(FixturePlayTest, TheSoundControllerStopsTheBannersSoundWhenNotAutoStarted) {
  const std::string Sound =
      "moviesound = new Object(); moviesound.stop = function () { trace(\"sound stopped\"); };\n";
  const std::string Off = "<ParamsValue><Bg.AutoStart>False</Bg.AutoStart></ParamsValue>";
  const std::string On = "<ParamsValue><Bg.AutoStart>True</Bg.AutoStart></ParamsValue>";
  // Not started, started, and (no sound in the banner) nothing breaks.
  const auto Played = PlayTracesOfEach({Parent(Fixture(TFixtureKind::SoundController, Off), "stop();", Sound),
                                        Parent(Fixture(TFixtureKind::SoundController, On), "stop();", Sound),
                                        Parent(Fixture(TFixtureKind::SoundController, Off), "stop();")},
                                       3);
  EXPECT_EQ(Played[0], (std::vector<std::string>{"soundcontroller values " + Off, "sound stopped",
                                                  "soundcontroller sound off"}));
  EXPECT_EQ(Played[1], (std::vector<std::string>{"soundcontroller values " + On, "soundcontroller sound on"}));
  ASSERT_FALSE(Played[2].empty());
  EXPECT_EQ(Played[2].back(), "soundcontroller sound off");
}

TEST_F(FixturePlayTest, TheBackgroundReportsItsValues) {
  const std::string Values = "<ParamsValue><Movie.Width>200</Movie.Width></ParamsValue>";
  const auto Traces = PlayTraces(Parent(Fixture(TFixtureKind::Background, Values), "stop();"), 3);
  EXPECT_EQ(Traces, std::vector<std::string>{"background values " + Values});
}

// The placeholder pair: a DefineBitsJPEG2 found by BitmapName and a sprite
// found by SpriteName whose first control tag places a shape filled with it.
void ExpectPlaceholders(const std::vector<uint8_t>& Bytes, const std::string& BitmapName,
                        const std::string& SpriteName) {
  TSWFStreamReader Reader;
  Reader.LoadFromBytes(std::vector<uint8_t>(Bytes));
  Reader.ParseTags(true, true);
  TSWFObject* Bitmap = Reader.FindObjectByName(BitmapName);
  ASSERT_NE(Bitmap, nullptr) << BitmapName;
  EXPECT_EQ(Bitmap->TagID, 21);
  auto* Sprite = dynamic_cast<TSWFDefineSprite*>(Reader.FindObjectByName(SpriteName));
  ASSERT_NE(Sprite, nullptr) << SpriteName;
  ASSERT_FALSE(Sprite->ControlTags.empty());
  auto* Place = dynamic_cast<TSWFPlaceObject2*>(Sprite->ControlTags.front().get());
  ASSERT_NE(Place, nullptr);
  auto* Shape = dynamic_cast<TSWFDefineShape*>(Reader.FindObjectById(Place->CharacterId));
  ASSERT_NE(Shape, nullptr);
  std::vector<uint16_t> Used;
  Shape->VisitReferencedIds([&](uint16_t& Id) { Used.push_back(Id); });
  EXPECT_NE(std::find(Used.begin(), Used.end(), dynamic_cast<TSWFDefineBitsJPEG2*>(Bitmap)->CharacterId), Used.end());
}

TEST(FixtureTemplates, HoldThePlaceholdersOfTheirKind) {
  TFixtureTemplate Background = Fixture(TFixtureKind::Background);
  Background.ImageParam = "Bg.Photo";
  ExpectPlaceholders(BuildFixtureTemplate(Background), "Bg.Photo_Image", "Bg.Photo");
  TFixtureTemplate Image = Fixture(TFixtureKind::Image);
  Image.EffectName = "Zoom";
  ExpectPlaceholders(BuildFixtureTemplate(Image), "Zoom_Image", "Zoom_ImageMovie");
}

TEST(FixtureTemplates, IndependentParserReadsThemWithoutErrors) {
  for (TFixtureKind Kind : AllKinds) {
    const auto Report = CheckSWFBytes(BuildFixtureTemplate(Fixture(Kind, "<ParamsValue/>")));
    bool Declares = false;
    for (const std::string& Line : Report) {
      // swf-parser refuses the 0xFFD9FFD8 prefix that the builder writes ahead
      // of JPEG data in version 8 files (the players take it), and then misses
      // that bitmap (id 1) where it is exported.
      const bool JpegPrefix = Line.find("raw tag (21)") != std::string::npos ||
                              Line.find("uses id 1 before it is defined") != std::string::npos;
      EXPECT_TRUE(Line.rfind("error:", 0) != 0 || JpegPrefix) << FixtureKindName(Kind) << ": " << Line;
      Declares = Declares || (Line.find("ConstantPool(\"ParamsDefine\",\"<ParamsDefine>") != std::string::npos &&
                              Line.find(") Push(constant:0,constant:1) SetVariable ") != std::string::npos);
    }
    EXPECT_TRUE(Declares) << FixtureKindName(Kind);
  }
}

}  // namespace
}  // namespace lumivox::test
