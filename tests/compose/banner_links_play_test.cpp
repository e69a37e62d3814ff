// Links and sound of composed banners, played in the test player (Ruffle,
// step mode): a click on the click area or on a linked stage item reaches
// the player as a request to open a page (reported, never opened), a replay
// link sends the banner back to "loopstart", and a banner with a WAV sound
// plays on time.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cmath>
#include <fstream>

#include "compose/compose_movie.h"
#include "compose_test_util.h"
#include "movie/flash_movie.h"
#include "movie/flash_shape.h"
#include "swf/codepage.h"
#include "tests/compose/fixtures/outside_checks.h"

#ifdef LUMIVOX_TESTPLAY
#include "ascompiler/movie_compile_context.h"
#endif

namespace lumivox::test {
namespace {

#ifdef LUMIVOX_TESTPLAY

struct TPlayed {
  std::vector<int> Frames;               // the main timeline's frame after each step
  std::vector<int> AfterClicks;          // the frame right after each click
  std::vector<std::string> Navigations;  // "URL (TARGET)"
  std::vector<std::string> Traces;       // everything else
};

TPlayed Parsed(const std::vector<std::string>& Lines) {
  TPlayed Out;
  for (const std::string& Line : Lines) {
    if (Line.rfind("frame ", 0) == 0) {
      Out.Frames.push_back(std::stoi(Line.substr(6)));
    } else if (Line.rfind("click ", 0) == 0) {
      Out.AfterClicks.push_back(std::stoi(Line.substr(Line.rfind(' ') + 1)));
    } else if (Line.rfind("navigate ", 0) == 0) {
      Out.Navigations.push_back(Line.substr(9));
    } else {
      Out.Traces.push_back(Line);
    }
  }
  return Out;
}

// Each file played in turn by one test player, with the same options.
std::vector<TPlayed> PlayEach(const std::vector<std::string>& Files, int Steps, std::vector<std::string> Args = {}) {
  Args.insert(Args.end(), {"--print-frames", "--frames", std::to_string(Steps)});
  std::vector<TPlayed> Out;
  for (const auto& Lines : RunTestPlayerOnEach(Files, Args)) Out.push_back(Parsed(Lines));
  return Out;
}

std::string Compose(TTestProject& P, const TTempFolder& Temp, const std::string& Name = "banner.swf") {
  const std::string Out = Temp.Path(Name);
  ComposeMovie(P.Snapshot, Utf8ToUtf16(Out), "");
  return Out;
}

// Steps (counted from 1) at which the timeline shows Frame, from step From on.
std::vector<int> StepsAt(const std::vector<int>& Frames, int Frame, int From = 1) {
  std::vector<int> Steps;
  for (size_t I = static_cast<size_t>(From - 1); I < Frames.size(); ++I) {
    if (Frames[I] == Frame) Steps.push_back(static_cast<int>(I) + 1);
  }
  return Steps;
}

std::string ClickAt(int X, int Y, int AfterStep) {
  return std::to_string(X) + "," + std::to_string(Y) + "@" + std::to_string(AfterStep - 1);
}

// A banner without items shows "loopstart" (frame 2) from its third step
// on; the click area covers the stage on a red background.
TEST(BannerLinksPlay, AClickOnTheClickAreaOpensTheClickLinkWithItsTarget) {
  struct TCase {
    int32_t Kind;
    std::u16string Address, Target, Object, Argument;
    std::string FlashVars, Expected;
  };
  const TCase Cases[] = {
      {UrlKindAddress, u"http://example.com/click", u"_blank", u"", u"", "", "http://example.com/click (_blank)"},
      {UrlKindClickTag, u"http://example.com/unused", u"_top", u"_level0", u"clickTAG",
       "clickTAG=http%3A%2F%2Ftag.example%2Fland%3Fid%3D7", "http://tag.example/land?id=7 (_top)"},
      // Without an object the variable is still the movie's, not the click
      // area's own.
      {UrlKindClickTag, u"", u"_self", u"", u"myTag", "myTag=http%3A%2F%2Ftag.example%2Fown",
       "http://tag.example/own (_self)"},
      // No target: the player's own window, which the page refuses to leave.
      {UrlKindAddress, u"http://example.com/same", u"", u"", u"", "", "http://example.com/same ()"},
  };
  // Every banner in one player, given every case's variables.
  TTempFolder Temp;
  std::vector<std::string> Files;
  std::string FlashVars;
  for (const TCase& C : Cases) {
    TTestProject P;
    P.Snapshot.DisplayOneByOne = true;
    P.Snapshot.SolidColor = MakeColor(255, 0, 0);
    P.Snapshot.UrlOnClick = true;
    P.Snapshot.UrlOnClickKind = C.Kind;
    P.Snapshot.UrlOnClickAddress = C.Address;
    P.Snapshot.UrlOnClickTarget = C.Target;
    P.Snapshot.ClickTagObject = C.Object;
    P.Snapshot.ClickTagArgument = C.Argument;
    Files.push_back(Compose(P, Temp, "case" + std::to_string(Files.size()) + ".swf"));
    if (!C.FlashVars.empty()) FlashVars += (FlashVars.empty() ? "" : "&") + C.FlashVars;
  }
  const std::vector<TPlayed> Runs = PlayEach(
      Files, 12, {"--click", ClickAt(200, 150, 5), "--png-dir", Temp.Path("png"), "--png-frames", "3", "--flashvars", FlashVars});
  for (size_t I = 0; I < std::size(Cases); ++I) {
    const TCase& C = Cases[I];
    const TPlayed& Run = Runs[I];
    SCOPED_TRACE(C.Expected);
    EXPECT_EQ(Run.Navigations, std::vector<std::string>{C.Expected});
    // The page stayed: the banner went on playing to the last step (its
    // loop end returns to "loopstart" within the step that reaches it).
    ASSERT_EQ(Run.Frames.size(), 12u);
    EXPECT_EQ(std::vector<int>(Run.Frames.begin() + 2, Run.Frames.end()), std::vector<int>(10, 2));
    // The area is invisible: the stage shows its own colour under it.
    const QImage Frame(QString::fromStdString(Temp.Path("png/case" + std::to_string(I) + "-3.png")));
    EXPECT_EQ(Frame.pixelColor(200, 150), QColor(255, 0, 0));
  }
}

// A 3-frame SWF clip of 200 x 150 pixels in blue; Script (when given) is its
// first frame's ActionScript.
void WriteClip(const std::string& File, const std::string& Script = {}) {
  TFlashMovie M(0, 0, 200 * 20, 150 * 20, 10);
  M.SetVersion(8);
  M.SetUsePixels(true);
  TFlashShape* Box = M.AddRectangle(0, 0, 200, 150);
  Box->SetSolidColor(TSWFRGBARec{0, 0, 255, 255});
  M.PlaceObject(Box, 1);
  if (!Script.empty()) {
    RegisterActionScriptCompiler();
    if (!M.FrameScript().CompileString(Script)) throw std::runtime_error("the clip's script does not compile");
  }
  for (int I = 0; I < 3; ++I) M.ShowFrame();
  M.BuildBodyStream();
  M.SaveToFile(File);
}

// One-by-one: "loopstart" is frame 2, the item waits in frame 3 (its wrapper
// shows the clip, centred, from its own fourth frame on), the loop ends in 4.
TEST(BannerLinksPlay, AClickOnALinkedSwfItemOpensItsLinkAndAReplayLinkRestartsTheLoop) {
  struct TCase {
    bool Replay, Enabled;
    int32_t Kind;
    std::vector<std::string> Expected;
  };
  const TCase Cases[] = {
      {true, false, UrlKindAddress, {}},
      {true, true, UrlKindAddress, {"http://example.com/item (_blank)"}},
      {false, true, UrlKindAddress, {"http://example.com/item (_blank)"}},
      {false, true, UrlKindClickTag, {"http://tag.example/item (_blank)"}},
      {false, false, UrlKindAddress, {}},
  };
  TProgramFolder Folder;
  WriteClip(Folder.Path("media/clip.swf"));
  TTempFolder Temp;
  std::vector<std::string> Files;
  for (const TCase& C : Cases) {
    TTestProject P;
    P.Snapshot.DisplayOneByOne = true;
    TStageItem* Item = P.AddImage(u"media\\clip.swf", nullptr);
    Item->StageDuration = 3;  // 30 frames: the item outlasts the run
    Item->UrlReplay = C.Replay;
    Item->UrlEnabled = C.Enabled;
    Item->UrlKind = C.Kind;
    Item->UrlAddress = u"http://example.com/item";
    Item->UrlTarget = u"_blank";
    Files.push_back(Compose(P, Temp, "case" + std::to_string(Files.size()) + ".swf"));
  }
  const std::vector<TPlayed> Runs =
      PlayEach(Files, 16, {"--click", ClickAt(200, 150, 10), "--flashvars", "clickTAG=http%3A%2F%2Ftag.example%2Fitem"});
  for (size_t I = 0; I < std::size(Cases); ++I) {
    const TCase& C = Cases[I];
    const TPlayed& Run = Runs[I];
    SCOPED_TRACE(std::to_string(C.Replay) + " " + std::to_string(C.Enabled) + " " + std::to_string(C.Kind));
    EXPECT_EQ(Run.Navigations, C.Expected);
    ASSERT_EQ(Run.Frames.size(), 16u);
    ASSERT_EQ(StepsAt(Run.Frames, 3).front(), 4);
    // Up to the click the banner waits for its item.
    EXPECT_EQ(StepsAt(Run.Frames, 3, 4).size() >= 7, true);
    // A replay link sends the banner to "loopstart" at once; it plays on to
    // the item's frame and waits there again.
    EXPECT_EQ(Run.AfterClicks, std::vector<int>{C.Replay ? 2 : 3});
    EXPECT_EQ(std::vector<int>(Run.Frames.begin() + 10, Run.Frames.end()), std::vector<int>(6, 3));
  }
}

// Timed mode, three clips entering 0.5 s apart.
void AddTimedClips(TTestProject& P, const std::string& ClipFile) {
  for (int I = 0; I < 3; ++I) {
    TStageItem* Item = P.AddImage(Utf8ToUtf16(ClipFile), nullptr);
    Item->StageDuration = 1;
    Item->StageEnter = 0.5f * static_cast<float>(I);
    Item->KeepText = true;
  }
}

TEST(BannerLinksPlay, ABannerWithAWavSoundPlaysOnTimeAndItsScriptsHaveTheSound) {
  TProgramFolder Folder;
  WriteToneWav(Folder.Path("media/tone.wav"), 3);
  WriteClip(Folder.Path("media/probe.swf"),
            "var s = _level0.moviesound; trace(\"sound \" + (s instanceof Sound) + \" \" + s.duration);");
  TTempFolder Temp;
  const auto Banner = [&](bool Sound, const std::string& Name) {
    TTestProject P;
    P.Snapshot.Sound = Sound;
    P.Snapshot.SoundFile = Sound ? Utf8ToUtf16(Folder.Path("media/tone.wav")) : u"";
    P.Snapshot.SoundLoop = true;
    P.Snapshot.SoundLoopCount = 2;
    AddTimedClips(P, "media\\probe.swf");
    return Compose(P, Temp, Name);
  };
  const std::vector<TPlayed> Runs = PlayEach({Banner(false, "silent.swf"), Banner(true, "sound.swf")}, 40);
  const TPlayed& Silent = Runs[0];
  const TPlayed& Sounding = Runs[1];
  // The silent banner's own course: items enter at frames 3, 8 and 13, the
  // last one's end plays the loop end, which returns to "loopstart".
  ASSERT_EQ(Silent.Frames.size(), 40u);
  ASSERT_EQ(StepsAt(Silent.Frames, 13).front(), 14);
  ASSERT_FALSE(StepsAt(Silent.Frames, 2, 15).empty());
  EXPECT_EQ(Sounding.Frames, Silent.Frames);
  // The sound is there for scripts: 3 s in the banner's Sound object.
  ASSERT_FALSE(Sounding.Traces.empty());
  EXPECT_EQ(Sounding.Traces.front(), "sound true 3000");
  EXPECT_EQ(Silent.Traces.front(), "sound false undefined");
}

#endif

}  // namespace
}  // namespace lumivox::test
