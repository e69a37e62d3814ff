// Instantiated templates and SWF-item wrappers as npm swf-parser and
// avm1-parser read them: the inserted and generated scripts action by
// action, placeholders replaced, every id defined before use.
#include "compose/template_instance.h"

#include <gtest/gtest.h>

#include <QImage>

#include "compose/file_paths.h"
#include "compose/params_value.h"
#include "compose/picture.h"
#include "compose_test_util.h"
#include "movie/flash_image.h"
#include "swf/codepage.h"
#include "swf/media_tags.h"
#include "swf/stream_reader.h"

namespace lumivox {
namespace {

using namespace test;

// Writes the movie to "instance.swf" inside Temp and returns that path, so the file lasts only as
// long as the caller's Temp does.
std::string Saved(TFlashMovie& Movie, const TTempFolder& Temp) {
  const std::string File = Temp.Path("instance.swf");
  Movie.SaveToFile(File);
  return File;
}

// The temporary folder belongs to this call, so the saved file is gone once Report returns; only
// the checker's report lines are kept. Any error line fails the calling test, but the test still
// goes on with the lines.
std::vector<std::string> Report(TFlashMovie& Movie) {
  TTempFolder Temp;
  auto Lines = CheckSWFFile(Saved(Movie, Temp));
  EXPECT_EQ(ErrorLines(Lines), std::vector<std::string>{});
  return Lines;
}

// Wraps the UTF-8 form of S in double quotes so it matches how the action listing shows a pushed
// string. Quotes inside S are not escaped.
std::string Quoted(const std::u16string& S) { return "\"" + Utf16ToUtf8(S) + "\""; }

// The expected listing has the ParamsValue assignment alone on the first line, ahead of the other
// two action lines, and no later line carries it.
TEST(TemplateInstance, ParamsValueGoesAheadOfTheTemplatesFirstScriptOnly) {
  TProgramFolder Folder;
  WriteTemplate(Folder.Path("audio/sc.swf"), {});
  TTestProject P;
  P.Snapshot.SoundControllerTemplate = P.AddTemplate(u"", u"sc.swf", {{u"Bg.Color", u"color", u"0x00FF00"}});
  auto Movie = BuildSoundControllerMovie(P.Snapshot);
  ASSERT_TRUE(Movie);
  EXPECT_EQ(Movie->GetVersion(), 8);
  // 2000 twips at 20 twips per pixel is a frame 100 pixels wide.
  EXPECT_EQ(Movie->GetFrameRectTwips().Right, 2000);
  EXPECT_EQ(ActionLines(Report(*Movie)),
            (std::vector<std::string>{"Push(string:\"ParamsValue\",string:" + Quoted(SoundControllerParamsValue(P.Snapshot)) +
                                          ") SetVariable",
                                      "Push(string:\"own\",sint32:1) SetVariable", "Stop"}));
}

// Setting the flags is not enough: without a chosen template, each builder returns null rather
// than throwing.
TEST(TemplateInstance, NoTemplateChosenGivesNoMovie) {
  TTestProject P;
  P.Snapshot.SoundController = true;
  P.Snapshot.Preloader = true;
  EXPECT_EQ(BuildSoundControllerMovie(P.Snapshot), nullptr);
  EXPECT_EQ(BuildPreloaderMovie(P.Snapshot), nullptr);
}

// FAIL() returns from the test when no exception comes. The message must quote the template's path
// under the program folder, ending with the closing quote and the reason.
TEST(TemplateInstance, UnreadableTemplateNamesTheFile) {
  TProgramFolder Folder;
  WriteText(Folder.Path("preloader/bad.swf"), "this is no movie");
  TTestProject P;
  P.Snapshot.PreloaderTemplate = P.AddTemplate(u"", u"bad.swf");
  try {
    BuildPreloaderMovie(P.Snapshot);
    FAIL() << "no error";
  } catch (const ELumivoxError& E) {
    // The message is streamed on failure so the whole text can be seen.
    EXPECT_NE(std::string(E.what()).find("preloader/bad.swf\": not an SWF file"), std::string::npos) << E.what();
  }
}

TEST(TemplateInstance, ItemLinkScriptsFollowTheParamsValueScript) {
  TProgramFolder Folder;
  WriteTemplate(Folder.Path("text/t/x.swf"), {});
  const std::string Target = "Push(string:\"_blank\") ";
  struct Case {
    bool Replay, Enabled;
    int Kind;
    std::string Expected;
  };
  // Link kind 1 reads clickTAG from _level0 and opens it in "_blank", instead of using the item's
  // own address.
  const std::string ClickTag =
      "Push(string:\"_level0\") GetVariable Push(string:\"clickTAG\") GetMember Push(string:\"_blank\") "
      "GetUrl2(method=0,target=false,vars=false)";
  // Each link script assigns a function to this.onRelease.
  const std::string Head = "Push(string:\"this\") GetVariable Push(string:\"onRelease\") ";
  // In the expected text, end->N is the index of the first action after the function body, counted
  // from Push("this") as 0. With replay only, Push, CallMethod and Pop fill 4 to 6, so SetMember
  // is 7. Adding GetUrl moves it to 8. In the clickTAG case, six actions in 4 to 9 give end->10.
  for (const Case& C : {
           Case{true, false, 0,
                Head + "DefineFunction2(\"\",,end->7,regs=2) Push(string:\"loopstart\",sint32:1,register:1,"
                       "string:\"gotoAndPlay\") CallMethod Pop SetMember"},
           Case{true, true, 0,
                Head + "DefineFunction2(\"\",,end->8,regs=2) Push(string:\"loopstart\",sint32:1,register:1,"
                       "string:\"gotoAndPlay\") GetUrl(\"http://a.b/?x=1&y=2\",\"_blank\") CallMethod Pop SetMember"},
           Case{false, true, 0, Head + "DefineFunction(\"\",,end->5) GetUrl(\"http://a.b/?x=1&y=2\",\"_blank\") SetMember"},
           Case{false, true, 1, Head + "DefineFunction(\"\",,end->10) " + ClickTag + " SetMember"},
       }) {
    TTestProject P;
    TStageItem* Item = P.AddText(u"x", P.AddTemplate(u"t", u"x.swf"));
    Item->UrlReplay = C.Replay;
    Item->UrlEnabled = C.Enabled;
    Item->UrlKind = C.Kind;
    Item->UrlAddress = u"http://a.b/?x=1&y=2";
    Item->UrlTarget = u"_blank";
    // BuildTextEffectMovie takes item index 0, the only item here.
    auto Movie = BuildTextEffectMovie(P.Snapshot, 0, "");
    const auto Actions = ActionLines(Report(*Movie));
    // Four lines: ParamsValue, the link script at index 1, then the two lines the template had.
    ASSERT_EQ(Actions.size(), 4u);
    EXPECT_EQ(Actions[1], C.Expected) << C.Replay << C.Enabled << C.Kind;
  }
  // Without a link nothing is added.
  TTestProject P;
  P.AddText(u"x", P.AddTemplate(u"t", u"x.swf"));
  // Without a link, only ParamsValue and the two template lines remain.
  EXPECT_EQ(ActionLines(Report(*BuildTextEffectMovie(P.Snapshot, 0, ""))).size(), 3u);
}

// In UTF-8 the text is 70000 + 4 + 60000 = 130004 bytes before the XML around it. A single action
// record's length is a 16-bit field in SWF, so one Push cannot hold it.
TEST(TemplateInstance, ATextTooLongForOnePushIsJoinedFromPieces) {
  TProgramFolder Folder;
  WriteTemplate(Folder.Path("text/t/x.swf"), {});
  TTestProject P;
  std::u16string Long(70000, u'a');
  Long += u"\u00e9\u00e9";  // two-byte characters at the cut must stay whole
  Long += std::u16string(60000, u'b');
  P.AddText(Long, P.AddTemplate(u"t", u"x.swf"));
  auto Movie = BuildTextEffectMovie(P.Snapshot, 0, "");
  const auto Actions = ActionLines(Report(*Movie));
  ASSERT_FALSE(Actions.empty());
  const std::string& First = Actions[0];
  // rfind at position 0 is a starts-with test: the first piece still begins the ParamsValue XML.
  EXPECT_EQ(First.rfind("Push(string:\"ParamsValue\",string:\"<ParamsValue>", 0), 0u) << First.substr(0, 80);
  size_t Adds = 0;
  // Each Add2 joins one more piece onto the string, so n pieces give n − 1 Add2 actions.
  for (size_t At = First.find(" Add2"); At != std::string::npos; At = First.find(" Add2", At + 1)) ++Adds;
  EXPECT_EQ(Adds, 2u);  // three pieces
  // Both é characters must appear side by side in the listing. That fails if a cut split one of
  // them or fell between them.
  EXPECT_NE(First.find("\u00e9\u00e9"), std::string::npos);
  // The last 12 characters are " SetVariable": the joined pieces are assigned in one step.
  EXPECT_EQ(First.substr(First.size() - 12), " SetVariable");
}

// The DefineBitsJPEG2 tags of a movie by id, with their sizes.
std::map<uint16_t, std::pair<int, int>> Bitmaps(const std::string& File) {
  // TagList holds every parsed tag in file order.
  TSWFStreamReader R(File);
  R.ParseTags(true, false);
  std::map<uint16_t, std::pair<int, int>> Out;
  for (auto& Info : R.TagList) {
    // Tag codes 21 and 35 are DefineBitsJPEG2 and DefineBitsJPEG3; all other tags are skipped.
    if (Info->TagID != 21 && Info->TagID != 35) continue;
    auto* Tag = static_cast<TSWFDefineBitsJPEG2*>(Info->Obj);
    QImage Decoded;
    Decoded.loadFromData(Tag->Data.data(), static_cast<int>(Tag->Data.size()));
    // The map is ordered by character id, so begin() is the lowest id and rbegin() the highest.
    Out[Tag->CharacterId] = {Decoded.width(), Decoded.height()};
  }
  return Out;
}

TEST(TemplateInstance, BackgroundPicturesReplaceThePlaceholdersOfTheirOwnParameter) {
  TProgramFolder Folder;
  // A has a bitmap but no sprite; B has both.
  WriteTemplate(Folder.Path("background/t/bg.swf"),
                {{"A", "_Image", "", false, false}, {"B", "_Image", "", false, true}});
  // A red 800 x 100 picture, wider than the stage, for both parameters to name.
  Filled(800, 100, QColor(255, 0, 0)).save(QString::fromStdString(Folder.Path("media/wide.png")));
  TTestProject P;
  P.Snapshot.BgEffects.push_back(P.AddTemplate(
      u"t", u"bg.swf",
      {{u"A", u"imagefile", u"media\\wide.png"}, {u"B", u"imagefile", u"media\\wide.png"}}));
  TTempFolder Temp;
  auto Movie = BuildBackgroundEffectMovie(P.Snapshot, 0);
  const std::string File = Saved(*Movie, Temp);
  const auto Lines = CheckSWFFile(File);
  EXPECT_EQ(ErrorLines(Lines), std::vector<std::string>{});
  // A's placeholder stays (16 x 16); B's becomes the covering 400 x 300 picture.
  const auto Sizes = Bitmaps(File);
  ASSERT_EQ(Sizes.size(), 2u);
  // The lowest id is the template's own placeholder, left 16 x 16 because A has no sprite to show
  // a new picture.
  EXPECT_EQ(Sizes.begin()->second, (std::pair<int, int>{16, 16}));
  // The highest id is the added bitmap, so the new picture's id comes after those the template
  // already used.
  EXPECT_EQ(Sizes.rbegin()->second, (std::pair<int, int>{400, 300}));
  // The new bitmap comes first; the sprite keeps its id and now shows one shape.
  const auto Tags = LinesStartingWith(Lines, "tag ");
  // The first tag line defines that new bitmap, so it exists before anything that shows it.
  EXPECT_NE(Tags.front().find("DefineBitmap id=" + std::to_string(Sizes.rbegin()->first)), std::string::npos)
      << Tags.front();
}

TEST(TemplateInstance, AMissingBackgroundPictureKeepsTheTemplatesOwn) {
  TProgramFolder Folder;
  WriteTemplate(Folder.Path("background/t/bg.swf"), {{"Bg.Picture", "_Image", ""}});
  TTestProject P;
  // media\none.png is never written, so the picture file is missing.
  P.Snapshot.BgEffects.push_back(P.AddTemplate(u"t", u"bg.swf", {{u"Bg.Picture", u"imagefile", u"media\\none.png"}}));
  TTempFolder Temp;
  auto Movie = BuildBackgroundEffectMovie(P.Snapshot, 0);
  const auto Sizes = Bitmaps(Saved(*Movie, Temp));
  // No bitmap is added; only the template's 16 x 16 one remains.
  ASSERT_EQ(Sizes.size(), 1u);
  EXPECT_EQ(Sizes.begin()->second, (std::pair<int, int>{16, 16}));
}

TEST(TemplateInstance, ImageEffectExportsThePictureUnderTheItemsNames) {
  TProgramFolder Folder;
  // Runs once with the effect name "Zoom" and once with an empty name, where the exported names
  // begin with "_Image".
  for (const std::string E : {"Zoom", ""}) {
    const std::string Name = "image/t/i" + E + ".swf";
    WriteTemplate(Folder.Path(Name), {{E, "_Image", "_ImageMovie", true}});
    Filled(50, 40, QColor(0, 0, 255)).save(QString::fromStdString(Folder.Path("media/p.png")));
    TTestProject P;
    // A text item first makes the image item index 1, the index passed to BuildImageEffectMovie.
    P.AddText(u"first", nullptr);
    TStageItem* Item =
        P.AddImage(u"media\\p.png", P.AddTemplate(u"t", Utf8ToUtf16("i" + E + ".swf"),
                                                   {{u"Img.EffectName", u"const", Utf8ToUtf16(E)}}));
    // At 200 percent, the 50 x 40 picture is exported as 100 x 80.
    Item->ImageScale = 200;
    TTempFolder Temp;
    auto Movie = BuildImageEffectMovie(P.Snapshot, 1);
    ASSERT_TRUE(Movie);
    const std::string File = Saved(*Movie, Temp);
    const auto Lines = CheckSWFFile(File);
    EXPECT_EQ(ErrorLines(Lines), std::vector<std::string>{});
    std::vector<std::string> Exports;
    for (const auto& L : LinesStartingWith(Lines, "tag ")) {
      const size_t At = L.find("ExportAssets ");
      // Takes the name between "ExportAssets " (13 characters) and the following '='.
      if (At != std::string::npos) Exports.push_back(L.substr(At + 13, L.find('=', At) - At - 13));
    }
    EXPECT_EQ(Exports, (std::vector<std::string>{E + "_Image_1", E + "_ImageMovie_1"}));
    const auto Sizes = Bitmaps(File);
    ASSERT_EQ(Sizes.size(), 1u);
    EXPECT_EQ(Sizes.begin()->second, (std::pair<int, int>{100, 80}));
    // Centred on the 400 x 300 banner.
    const std::string Values = Utf16ToUtf8(ImageEffectParamsValue(P.Snapshot, 1, 150, 110));
    // (400 − 100) / 2 = 150 and (300 − 80) / 2 = 110. The first action line, the ParamsValue
    // script, carries these positions.
    EXPECT_NE(ActionLines(Lines)[0].find("<Img.PosX>150</Img.PosX><Img.PosY>110</Img.PosY>"), std::string::npos);
  }
}

TEST(TemplateInstance, AnImageItemWithoutItsFileGivesNoMovie) {
  TProgramFolder Folder;
  WriteTemplate(Folder.Path("image/t/i.swf"), {});
  TTestProject P;
  // Neither media file is created. Item 0 is an image with a template; item 1 is a SWF item
  // without one.
  P.AddImage(u"media\\gone.png", P.AddTemplate(u"t", u"i.swf"));
  P.AddImage(u"media\\gone.swf", nullptr);
  EXPECT_EQ(BuildImageEffectMovie(P.Snapshot, 0), nullptr);
  EXPECT_EQ(BuildSwfItemMovie(P.Snapshot, 1, false), nullptr);
}

TEST(SwfItemMovie, FramesCountDownDelayAndDurationThenEndOnTheParent) {
  TProgramFolder Folder;
  WriteTemplate(Folder.Path("media/clip.swf"), {});
  TTestProject P;
  TStageItem* Item = P.AddImage(u"media\\clip.swf", nullptr);
  // 0.5 s and 2 s become 5 and 20 frames in the first script below, which is ten frames per
  // second.
  Item->StageDelay = 0.5f;
  Item->StageDuration = 2;
  Item->KeepText = false;
  auto Movie = BuildSwfItemMovie(P.Snapshot, 0, false);
  ASSERT_TRUE(Movie);
  const auto Lines = Report(*Movie);
  // After decrementing the counter, while it stays above zero the script sends the playhead back
  // to the previous frame and plays. The frame's script therefore runs again until the count
  // reaches zero; If(->17) jumps past the GotoFrame2. Property 4 is _currentframe.
  const auto Count = [](const std::string& Name) {
    return "ConstantPool(\"" + Name +
           "\",\"\") Push(constant:0,constant:0) GetVariable Push(sint32:1) Subtract SetVariable Push(constant:0) "
           "GetVariable Push(float64:0) Greater Not If(->17) Push(constant:1,sint32:4) GetProperty Push(sint32:1) "
           "Subtract GotoFrame2(play=true,bias=0)";
  };
  std::vector<std::string> Main;
  for (const auto& L : LinesStartingWith(Lines, "actions /")) {
    // "actions " is 8 characters, so Path starts at its first '/'. Only paths with a single '/'
    // (the main timeline's) are kept; scripts of nested sprites are dropped.
    const std::string Path = L.substr(8, L.find(": ") - 8);
    if (std::count(Path.begin(), Path.end(), '/') == 1) Main.push_back(L.substr(L.find(": ") + 2));
  }
  // With keepText false, the fourth script's If skips the jump two frames ahead. The last script
  // stops, decrements _parent.g_effectcount, and calls _parent.play() only once the count is no
  // longer above zero.
  EXPECT_EQ(Main, (std::vector<std::string>{
                      "Push(string:\"delayFrame\",sint32:5) DefineLocal Push(string:\"durationFrame\",sint32:20) "
                      "DefineLocal Push(string:\"keepText\",boolean:false) DefineLocal",
                      Count("delayFrame"), Count("durationFrame"),
                      "Push(string:\"keepText\") GetVariable Not If(->9) Push(string:\"\",sint32:4) GetProperty "
                      "Push(sint32:2) Add2 GotoFrame2(play=true,bias=0)",
                      "ConstantPool(\"_parent\",\"g_effectcount\",\"play\") Stop Push(constant:0) GetVariable "
                      "Push(constant:1,constant:0) GetVariable Push(constant:1) GetMember Push(sint32:1) Subtract "
                      "SetMember Push(constant:0) GetVariable Push(constant:1) GetMember Push(float64:0) Greater Not "
                      "Not If(->25) Push(float64:0,constant:0) GetVariable Push(constant:2) CallMethod Pop"}));
  EXPECT_EQ(LinesStartingWith(Lines, "header"), std::vector<std::string>{"header version=8 frames=9"});
  EXPECT_EQ(LinesStartingWith(Lines, "tag /").size() > 0, true);
  int Removes = 0;
  for (const auto& L : Lines) Removes += L.find("RemoveObject") != std::string::npos;
  // The item is taken off the stage exactly once.
  EXPECT_EQ(Removes, 1);
}

TEST(SwfItemMovie, AStaticItemIsPlacedInItsFirstFrameOnly) {
  TProgramFolder Folder;
  WriteTemplate(Folder.Path("media/clip.swf"), {});
  TTestProject P;
  TStageItem* Item = P.AddImage(u"media\\clip.swf", nullptr);
  Item->ImageAlpha = 50;
  Item->UrlEnabled = true;
  Item->UrlAddress = u"http://x/";
  // The third argument set to true builds the static form: a single frame and no countdown
  // scripts.
  auto Movie = BuildSwfItemMovie(P.Snapshot, 0, true);
  const auto Lines = Report(*Movie);
  EXPECT_EQ(LinesStartingWith(Lines, "header"), std::vector<std::string>{"header version=8 frames=1"});
  std::vector<std::string> Main;
  for (const auto& L : LinesStartingWith(Lines, "actions /")) {
    const std::string Path = L.substr(8, L.find(": ") - 8);
    if (std::count(Path.begin(), Path.end(), '/') == 1) Main.push_back(L.substr(L.find(": ") + 2));
  }
  // Only the link script remains on the main timeline. With no UrlTarget set, GetUrl's target is
  // the empty string.
  EXPECT_EQ(Main, (std::vector<std::string>{"Push(string:\"this\") GetVariable Push(string:\"onRelease\") "
                                            "DefineFunction(\"\",,end->5) GetUrl(\"http://x/\",\"\") SetMember"}));
}

}  // namespace
}  // namespace lumivox
