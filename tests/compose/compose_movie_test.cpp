// The banner's frames, depths and scripts as npm swf-parser and avm1-parser
// read them.
#include "compose/compose_movie.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>

#include "compose/file_paths.h"
#include "compose/font_format.h"
#include "compose/picture_file.h"
#include "compose/template_catalogue.h"
#include "compose_test_util.h"
#include "damaged_files.h"
#include "swf/codepage.h"
#include "swf/display_list_tags.h"
#include "swf/media_tags.h"
#include "swf/stream_reader.h"

namespace lumivox {
namespace {

using namespace test;

std::vector<std::string> Compose(TTestProject& P, const TTempFolder& Temp, const std::string& Prefix = "") {
  const std::string Out = Temp.Path("banner.swf");
  ComposeMovie(P.Snapshot, Utf8ToUtf16(Out), Prefix);
  return CheckSWFFile(Out);
}

// The main timeline's tags without their paths, sprites' inner tags left out.
std::vector<std::string> MainTags(const std::vector<std::string>& Report) {
  std::vector<std::string> Out;
  for (const auto& L : LinesStartingWith(Report, "tag /")) {
    const size_t Space = L.find(' ', 4);
    const std::string Path = L.substr(4, Space - 4);
    if (std::count(Path.begin(), Path.end(), '/') != 1) continue;
    Out.push_back(L.substr(Space + 1));
  }
  return Out;
}

// The main timeline's frame scripts, in order.
std::vector<std::string> MainScripts(const std::vector<std::string>& Report) {
  std::vector<std::string> Out;
  for (const auto& L : LinesStartingWith(Report, "actions /")) {
    const size_t Colon = L.find(": ");
    const std::string Path = L.substr(8, Colon - 8);
    if (std::count(Path.begin(), Path.end(), '/') != 1) continue;
    Out.push_back(L.substr(Colon + 2));
  }
  return Out;
}

int CountOf(const std::vector<std::string>& Lines, const std::string& Text) {
  return static_cast<int>(std::count(Lines.begin(), Lines.end(), Text));
}

TEST(ComposeMovie, MinimalProjectHasMaskStartLoopstartAndEndFrames) {
  TTestProject P;
  P.Snapshot.DisplayOneByOne = true;  // no timed-mode Stop frame
  TTempFolder Temp;
  const auto Report = Compose(P, Temp);
  ASSERT_EQ(ErrorLines(Report), std::vector<std::string>{});
  EXPECT_EQ(LinesStartingWith(Report, "header"), std::vector<std::string>{"header version=8 frames=4"});
  EXPECT_EQ(MainScripts(Report),
            (std::vector<std::string>{
                "Push(string:\"movieShapeMaskMC\") GetVariable Push(sint32:1,string:\"this\") GetVariable "
                "Push(string:\"setMask\") CallMethod Pop",
                "Play", "Play", "GotoLabel(\"loopstart\") Play"}));
  const auto Tags = MainTags(Report);
  EXPECT_EQ(CountOf(Tags, "ShowFrame"), 4);
  EXPECT_EQ(CountOf(Tags, "FrameLabel \"loopstart\""), 1);
}


TEST(ComposeMovie, TimedModeStopsBeforeTheEndFrame) {
  TTestProject P;
  TTempFolder Temp;
  const auto Report = Compose(P, Temp);
  EXPECT_EQ(LinesStartingWith(Report, "header"), std::vector<std::string>{"header version=8 frames=5"});
  const auto Scripts = MainScripts(Report);
  ASSERT_EQ(Scripts.size(), 5u);
  EXPECT_EQ(Scripts[3], "Stop");
  EXPECT_EQ(Scripts[4], "GotoLabel(\"loopstart\") Play");
}

TEST(ComposeMovie, PreloaderOrControllerWithoutTemplateIsLeftOut) {
  TTestProject P;
  P.Snapshot.DisplayOneByOne = true;
  P.Snapshot.Preloader = true;
  P.Snapshot.SoundController = true;
  TTempFolder Temp;
  const auto Report = Compose(P, Temp);
  EXPECT_EQ(LinesStartingWith(Report, "header"), std::vector<std::string>{"header version=8 frames=4"});
}

// "depth=N id=I" of the main timeline's placements, with "frame" for every ShowFrame.
std::vector<std::string> Layout(const std::vector<std::string>& Report) {
  std::vector<std::string> Out;
  for (const auto& T : MainTags(Report)) {
    if (T == "ShowFrame") Out.push_back("frame");
    if (T.rfind("PlaceObject ", 0) == 0) Out.push_back(T.substr(12, T.find(' ', 12 + 6) - 12));
    if (T.rfind("RemoveObject", 0) == 0) Out.push_back(T);
  }
  return Out;
}

// The "durationFrame" each item sprite of the main timeline sets, by "id=N":
// the report lists a sprite's inner tags (paths "/i/...") before the sprite
// ("tag /i DefineSprite id=N ...").
std::map<std::string, std::string> DurationFrameOfSprites(const std::vector<std::string>& Report) {
  std::map<std::string, std::string> ByTag;  // "/i" -> frames
  std::map<std::string, std::string> ById;
  const std::string Key = "Push(string:\"durationFrame\",sint32:";
  for (const auto& L : Report) {
    if (L.rfind("actions /", 0) == 0 && L.find(Key) != std::string::npos) {
      const size_t Start = L.find(Key) + Key.size();
      ByTag[L.substr(8, L.find('/', 9) - 8)] = L.substr(Start, L.find(')', Start) - Start);
    } else if (L.rfind("tag /", 0) == 0 && L.find(" DefineSprite id=") != std::string::npos) {
      const std::string Path = L.substr(4, L.find(' ', 4) - 4);
      const size_t Id = L.find("id=");
      if (ByTag.count(Path)) ById[L.substr(Id, L.find(' ', Id) - Id)] = ByTag[Path];
    }
  }
  return ById;
}

TEST(ComposeMovie, TimedItemsEnterInOrderOfTimeAfterRoundedFrameCounts) {
  TProgramFolder Folder;
  WriteTemplate(Folder.Path("media/clip.swf"), {});
  TTestProject P;
  // Entry times 2.5, 0, 2.25, 0 and 0.7 s at 10 fps; each item stays a
  // time of its own (1 to 5 s), which tells them apart in the movie. One
  // more item's file is gone.
  float Stay = 1;
  for (float Enter : {2.5f, 0.0f, 2.25f, 0.0f, 0.7f}) {
    TStageItem* Item = P.AddImage(u"media\\clip.swf", nullptr);
    Item->StageEnter = Enter;
    Item->StageDuration = Stay++;
  }
  P.AddImage(u"media\\gone.swf", nullptr)->StageEnter = 1;
  TTempFolder Temp;
  const auto Report = Compose(P, Temp);
  ASSERT_EQ(ErrorLines(Report), std::vector<std::string>{});
  const auto Durations = DurationFrameOfSprites(Report);
  // Frames 1-3 precede "loopstart"; the items come in the frame after it.
  std::vector<std::string> Frames;
  int Frame = 1;
  for (const auto& T : MainTags(Report)) {
    if (T == "ShowFrame") ++Frame;
    if (T.rfind("PlaceObject ", 0) != 0 || Frame < 4) continue;
    // "PlaceObject depth=N id=I ..."
    const std::string Depth = T.substr(12, T.find(' ', 12) - 12);
    const size_t IdAt = T.find("id=");
    const std::string Id = T.substr(IdAt, T.find(' ', IdAt) - IdAt);
    Frames.push_back(std::to_string(Frame - 4) + ":" + Depth + ":" + (Durations.count(Id) ? Durations.at(Id) : "?"));
  }
  // Content depths: mask 1, background 2; items from 3 in entry order: the
  // two at 0 s in list order (1, 3), then 4 (0.7 s rounds to frame 7),
  // 2 (22.5 rounds to the even 22) and 0.
  EXPECT_EQ(Frames, (std::vector<std::string>{"0:depth=3:20", "0:depth=4:40", "7:depth=5:50", "22:depth=6:30",
                                              "25:depth=7:10"}));
  const auto Scripts = MainScripts(Report);
  // Only the five clips that exist count down.
  EXPECT_NE(std::find(Scripts.begin(), Scripts.end(), "Push(string:\"g_effectcount\",sint32:5) SetVariable"),
            Scripts.end());
}

TEST(ComposeMovie, PreloaderIsCentredWhenSmallerAndScaledWhenLarger) {
  TProgramFolder Folder;
  WriteTemplate(Folder.Path("preloader/pl.swf"), {}, 200, 200);
  for (int Width : {400, 100}) {
    TTestProject P;
    P.Snapshot.Width = Width;
    P.Snapshot.Height = 200;
    P.Snapshot.Preloader = true;
    P.Snapshot.PreloaderTemplate = P.AddTemplate(u"", u"pl.swf", {{u"Bg.BgColor", u"color", u"0x123456"}});
    TTempFolder Temp;
    const auto Report = Compose(P, Temp);
    ASSERT_EQ(ErrorLines(Report), std::vector<std::string>{});
    const auto L = Layout(Report);
    // Frame 2: the backing rectangle at depth 2 and the preloader at 3, removed in frame 3.
    ASSERT_GE(L.size(), 7u);
    EXPECT_EQ(L[2].substr(0, 7), "depth=2");
    EXPECT_EQ(L[3].substr(0, 7), "depth=3");
    EXPECT_EQ(L[4], "frame");
    EXPECT_EQ(L[5].substr(0, 12), "RemoveObject");
    TSWFStreamReader R(Temp.Path("banner.swf"));
    R.ParseTags(true, false);
    const TSWFPlaceObject2* Place = nullptr;
    for (auto& Info : R.TagList) {
      auto* Tag = dynamic_cast<TSWFPlaceObject2*>(Info->Obj);
      if (Tag && Tag->Depth == 3 && Tag->PlaceFlagHasCharacter) Place = Tag;
    }
    ASSERT_NE(Place, nullptr);
    ASSERT_TRUE(Place->Matrix);
    if (Width == 400) {
      EXPECT_EQ(Place->Matrix->TranslateX, 100 * 20);
      EXPECT_FLOAT_EQ(Place->Matrix->GetScaleX(), 1.0f);
    } else {
      EXPECT_EQ(Place->Matrix->TranslateX, 0);
      EXPECT_FLOAT_EQ(Place->Matrix->GetScaleX(), 0.5f);
    }
    EXPECT_FLOAT_EQ(Place->Matrix->GetScaleY(), 1.0f);
  }
}

TEST(ComposeMovie, RemovePrevFadesTheShownItemsOverTwentyFramesThenRemovesThem) {
  TProgramFolder Folder;
  WriteTemplate(Folder.Path("media/clip.swf"), {});
  TTestProject P;
  P.Snapshot.DisplayOneByOne = true;
  for (int I = 0; I < 3; ++I) P.AddImage(u"media\\clip.swf", nullptr);
  P.Items[2]->RemovePrev = true;
  TTempFolder Temp;
  const auto Report = Compose(P, Temp);
  ASSERT_EQ(ErrorLines(Report), std::vector<std::string>{});
  const auto Scripts = MainScripts(Report);
  const auto Fade = [](int Alpha) {
    std::string S;
    for (const char* Name : {"dynamictext0", "dynamictext1"}) {
      S += std::string(S.empty() ? "" : " ") + "Push(string:\"this\") GetVariable Push(string:\"" + Name +
           "\") GetMember Push(string:\"_alpha\",sint32:" + std::to_string(Alpha) + ") SetMember";
    }
    return S;
  };
  const std::string Wait = "Stop Push(string:\"g_effectcount\",sint32:1) SetVariable";
  std::vector<std::string> Expected = {Wait, Wait};
  for (int I = 0; I < 20; ++I) Expected.push_back(Fade(100 - 5 * I));
  Expected.push_back(Wait);
  Expected.push_back("GotoLabel(\"loopstart\") Play");
  EXPECT_EQ(std::vector<std::string>(Scripts.begin() + 3, Scripts.end()), Expected);
  int Removed = 0;
  for (const auto& L : Layout(Report)) Removed += L.rfind("RemoveObject", 0) == 0;
  EXPECT_EQ(Removed, 2);
  std::vector<std::string> Names;
  for (const auto& T : MainTags(Report)) {
    const size_t At = T.find(" name=");
    if (At != std::string::npos) Names.push_back(T.substr(At + 6, T.find(' ', At + 6) - At - 6));
  }
  EXPECT_EQ(Names, (std::vector<std::string>{"movieShapeMaskMC", "dynamictext0", "dynamictext1", "dynamictext2"}));
}

TEST(ComposeMovie, LoopCountAndCloseLink) {
  TTestProject P;
  P.Snapshot.DisplayOneByOne = true;
  P.Snapshot.Loop = true;
  P.Snapshot.LoopCount = 3;
  P.Snapshot.UrlOnClose = true;
  P.Snapshot.UrlOnCloseKind = UrlKindClickTag;
  P.Snapshot.UrlOnCloseTarget = u"_top";
  TTempFolder Temp;
  const auto Scripts = MainScripts(Compose(P, Temp));
  ASSERT_EQ(Scripts.size(), 4u);
  EXPECT_EQ(Scripts[1], "Push(string:\"g_loopcount\",sint32:3) SetVariable Play");
  EXPECT_EQ(Scripts[3],
            "ConstantPool(\"g_loopcount\") Push(constant:0,constant:0) GetVariable Push(sint32:1) Subtract "
            "SetVariable Push(constant:0) GetVariable Push(float64:0) Greater Not If(->15) "
            "GotoLabel(\"loopstart\") Play Jump(->22) Stop Push(string:\"_level0\") GetVariable "
            "Push(string:\"clickTAG\") GetMember Push(string:\"_top\") GetUrl2(method=0,target=false,vars=false)");
}

TEST(ComposeMovie, ClickAreaIsAnInvisibleSpriteWithAReleaseScript) {
  TTestProject P;
  P.Snapshot.DisplayOneByOne = true;
  P.Snapshot.UrlOnClick = true;
  P.Snapshot.UrlOnClickAddress = u"http://example.com/";
  P.Snapshot.UrlOnClickTarget = u"_blank";
  TTempFolder Temp;
  const auto Report = Compose(P, Temp);
  ASSERT_EQ(ErrorLines(Report), std::vector<std::string>{});
  std::vector<std::string> Clip;
  for (const auto& L : LinesStartingWith(Report, "actions /")) {
    if (L.find("/clip0: ") != std::string::npos) Clip.push_back(L.substr(L.find(": ") + 2));
  }
  EXPECT_EQ(Clip, std::vector<std::string>{"GetUrl(\"http://example.com/\",\"_blank\")"});
}

TEST(ComposeMovie, ContentReachingTheOverlayDepthsIsRefused) {
  TProgramFolder Folder;
  Filled(4, 4, QColor(1, 2, 3)).save(QString::fromStdString(Folder.Path("media/dot.png")));
  TTestProject P;
  // Mask, background and 331 pictures take depths 1 to 333; the effects then triple that past 999.
  for (int I = 0; I < 331; ++I) P.AddBgImage(u"media\\dot.png", BgPositionCentre);
  P.Snapshot.AddBgEffect = true;
  P.Snapshot.UrlOnClick = true;
  TTempFolder Temp;
  WriteText(Temp.Path("banner.swf"), "old");
  try {
    ComposeMovie(P.Snapshot, Utf8ToUtf16(Temp.Path("banner.swf")), "");
    FAIL() << "no error";
  } catch (const ECompositionError& E) {
    EXPECT_NE(std::string(E.what()).find("depth 1002 would reach the sound controller and border from 999"),
              std::string::npos)
        << E.what();
  }
  EXPECT_EQ(ReadText(Temp.Path("banner.swf")), "old");
}

// A file named .swf that is no SWF movie was once imported as an empty clip
// (a white box in the preview, a banner "made" without complaint); now it
// costs its item, with a note.
TEST(ComposeMovie, AFileThatIsNoSwfMovieIsLeftOutNamingIt) {
  TTempFolder Temp;
  struct Case {
    const char* Name;
    std::string Bytes;
    const char* Reason;
  };
  for (const Case& C : {Case{"notes.swf", "root:x:0:0:root:/root:/bin/bash\n", "is not an SWF movie"},
                        Case{"cut.swf", "FWS", "is not an SWF movie"},
                        Case{"lzma.swf", std::string("ZWS\x0d\x40\0\0\0\0\0\0", 11), "compressed with LZMA"}}) {
    const std::string File = Temp.Path(C.Name);
    WriteText(File, C.Bytes);
    for (const bool AsItem : {false, true}) {
      TTestProject P;
      if (AsItem) {
        P.AddImage(ToStoredPath(Utf8ToUtf16(File)), nullptr);
      } else {
        P.AddBgImage(ToStoredPath(Utf8ToUtf16(File)), BgPositionCentre);
      }
      // Left out as a missing file is, with the file and the reason named.
      const TCompositionNotes Notes = ComposeMovie(P.Snapshot, Utf8ToUtf16(Temp.Path("banner.swf")), "");
      ASSERT_EQ(Notes.size(), 1u) << C.Name << (AsItem ? " as an item" : " as the background");
      const std::string& Message = Notes[0];
      EXPECT_NE(Message.find("\"" + File + "\" cannot be read ("), std::string::npos) << Message;
      EXPECT_NE(Message.find(C.Reason), std::string::npos) << Message;
    }
  }
}

TEST(ComposeMovie, AMissingSoundFileIsLeftOutAndSaidSo) {
  TTestProject P;
  TTempFolder Temp;
  P.Snapshot.Sound = true;
  P.Snapshot.SoundFile = ToStoredPath(Utf8ToUtf16(Temp.Path("gone.wav")));
  const TCompositionNotes Notes = ComposeMovie(P.Snapshot, Utf8ToUtf16(Temp.Path("banner.swf")), "");
  ASSERT_EQ(Notes.size(), 1u);
  EXPECT_EQ(Notes[0], "The sound file \"" + Temp.Path("gone.wav") + "\" is missing: the banner has no sound.");
  const auto Report = CheckSWFFile(Temp.Path("banner.swf"));
  EXPECT_EQ(ErrorLines(Report), std::vector<std::string>{});
  for (const std::string& Line : Report) EXPECT_EQ(Line.find("Sound"), std::string::npos) << Line;
  // Sound switched on without a file chosen is nothing to report.
  P.Snapshot.SoundFile.clear();
  EXPECT_EQ(ComposeMovie(P.Snapshot, Utf8ToUtf16(Temp.Path("banner.swf")), ""), TCompositionNotes{});
}

#ifdef LUMIVOX_PROGRAM_FOLDER
// The shipped picture effects leave their pictures empty until the user
// chooses one: an empty picture is none chosen, not a missing file. One
// that is named and missing is still said.
TEST(ComposeMovie, AnEmptyPictureOfABackgroundEffectIsNoMissingFile) {
  TProgramFolder Folder;
  TTempFolder Temp;
  const std::filesystem::path Shipped = std::filesystem::path(LUMIVOX_PROGRAM_FOLDER) / "background/Pictures";
  std::filesystem::create_directories(Folder.Path("background/Pictures"));
  for (const char* File : {"Slideshow.swf", "Snowy Picture.swf", "Pan and Zoom.swf"}) {
    std::filesystem::copy_file(Shipped / File, Folder.Path(std::string("background/Pictures/") + File));
  }
  TTemplateCatalogue Catalogue;
  Catalogue.Scan(Folder.Path(""));
  for (const char16_t* File : {u"Slideshow.swf", u"Snowy Picture.swf", u"Pan and Zoom.swf"}) {
    const std::string Name = Utf16ToUtf8(File);
    const TEffectTemplate* Installed = Catalogue.FindTemplate(TTemplateKind::Background, u"Pictures", File);
    ASSERT_NE(Installed, nullptr) << Name;
    TTestProject P;
    P.Templates.push_back(CloneTemplate(Installed));
    TEffectTemplate& Effect = *P.Templates.back();
    P.Snapshot.AddBgEffect = true;
    P.Snapshot.BgEffects = {&Effect};
    TTemplateParam* Picture = nullptr;
    for (TTemplateParam& Param : Effect.Params) {
      if (Param.ParamType != u"imagefile") continue;
      EXPECT_EQ(Param.Value, u"") << Name << ": shipped with a picture";
      if (!Picture) Picture = &Param;
    }
    ASSERT_NE(Picture, nullptr) << Name;
    EXPECT_EQ(ComposeMovie(P.Snapshot, Utf8ToUtf16(Temp.Path("banner.swf")), ""), TCompositionNotes{}) << Name;

    Picture->Value = u"media\\gone.png";
    EXPECT_EQ(ComposeMovie(P.Snapshot, Utf8ToUtf16(Temp.Path("banner.swf")), ""),
              TCompositionNotes{"The picture file \"" + Folder.Path("media/gone.png") +
                                "\" is missing: background effect 1 shows its own picture."})
        << Name;
  }
}
#endif

// A template the project names that is not installed leaves its part out of
// the banner and says so; everything else is composed as before.
TEST(ComposeMovie, ATemplateThatIsNotInstalledIsLeftOutAndSaidSo) {
  TProgramFolder Folder;
  for (const char* File : {"text/Basic/fade.swf", "image/Photo/slide.swf", "background/Nature/rain.swf",
                           "audio/speaker.swf", "preloader/bar.swf"}) {
    std::filesystem::create_directories(std::filesystem::path(Folder.Path(File)).parent_path());
    WriteTemplate(Folder.Path(File), {});
  }
  ASSERT_TRUE(Filled(20, 20, Qt::red).save(QString::fromStdString(Folder.Path("media/pic.png"))));
  // Every kind installed, but the one named Missing.
  const auto Project = [&](TTestProject& P, const std::string& Missing) {
    const auto Named = [&](const std::u16string& Installed, const char* Kind) {
      return Missing == Kind ? std::u16string(u"gone.swf") : Installed;
    };
    P.AddText(u"First", P.AddTemplate(u"Basic", Named(u"fade.swf", "text")));
    P.AddImage(ToStoredPath(Utf8ToUtf16(Folder.Path("media/pic.png"))), P.AddTemplate(u"Photo", Named(u"slide.swf", "image")));
    P.AddText(u"Third", P.AddTemplate(u"Basic", u"fade.swf"));
    P.Snapshot.AddBgEffect = true;
    P.Snapshot.BgEffects = {P.AddTemplate(u"Nature", Named(u"rain.swf", "background"))};
    P.Snapshot.SoundController = true;
    P.Snapshot.SoundControllerTemplate = P.AddTemplate(u"", Named(u"speaker.swf", "sound controller"));
    P.Snapshot.Preloader = true;
    P.Snapshot.PreloaderTemplate = P.AddTemplate(u"", Named(u"bar.swf", "preloader"));
  };
  // The templates placed: each copy carries the fixture's own script.
  const auto Placed = [](const std::vector<std::string>& Report) {
    const auto Scripts = LinesStartingWith(Report, "actions ");
    return std::count_if(Scripts.begin(), Scripts.end(),
                         [](const std::string& L) { return L.find("\"own\"") != std::string::npos; });
  };
  TTempFolder Temp;
  const std::string Out = Temp.Path("banner.swf");
  TTestProject Whole;
  Project(Whole, "");
  ASSERT_EQ(ComposeMovie(Whole.Snapshot, Utf8ToUtf16(Out), ""), TCompositionNotes{});
  const long Everything = Placed(CheckSWFFile(Out));
  ASSERT_EQ(Everything, 6);

  struct Case {
    const char* Kind;
    std::string Note;
  };
  const Case Cases[] = {
      {"text", "The text effect \"Basic/gone.swf\" is not installed: text item 1 is left out."},
      {"image", "The image effect \"Photo/gone.swf\" is not installed: image item 2 is left out."},
      {"background", "The background effect \"Nature/gone.swf\" is not installed: background effect 1 is left out."},
      {"preloader", "The preloader \"gone.swf\" is not installed: the banner has no preloader."},
      {"sound controller", "The sound controller \"gone.swf\" is not installed: the banner has no sound controller."},
  };
  for (const Case& C : Cases) {
    TTestProject P;
    Project(P, C.Kind);
    EXPECT_EQ(ComposeMovie(P.Snapshot, Utf8ToUtf16(Out), ""), TCompositionNotes{C.Note}) << C.Kind;
    const auto Report = CheckSWFFile(Out);
    EXPECT_EQ(ErrorLines(Report), std::vector<std::string>{}) << C.Kind;
    EXPECT_EQ(Placed(Report), Everything - 1) << C.Kind;
  }
}

// An SWF item uses no effect: one whose effect is not installed is composed
// all the same, as one whose effect is.
TEST(ComposeMovie, AnSwfItemIsComposedWhetherOrNotItsUnusedEffectIsInstalled) {
  TProgramFolder Folder;
  WriteTemplate(Folder.Path("image/t/slide.swf"), {});
  WriteTemplate(Folder.Path("media/clip.swf"), {});
  TTempFolder Temp;
  const auto Banner = [&](const std::u16string& Effect, const std::string& Name) {
    TTestProject P;
    P.Snapshot.DisplayOneByOne = true;
    P.AddImage(u"media\\clip.swf", P.AddTemplate(u"t", Effect));
    P.AddImage(u"media\\clip.swf", P.AddTemplate(u"t", Effect))->StaticText = true;
    EXPECT_EQ(ComposeMovie(P.Snapshot, Utf8ToUtf16(Temp.Path(Name)), ""), TCompositionNotes{}) << Name;
    return ReadText(Temp.Path(Name));
  };
  const std::string Installed = Banner(u"slide.swf", "installed.swf");
  const std::string NotInstalled = Banner(u"gone.swf", "not-installed.swf");
  EXPECT_TRUE(Installed == NotInstalled) << "the banner differs when the SWF item's effect is not installed";
  // Both clips are there: two wrappers, each importing the clip.
  const auto Report = CheckSWFFile(Temp.Path("not-installed.swf"));
  EXPECT_EQ(ErrorLines(Report), std::vector<std::string>{});
  const auto Tags = MainTags(Report);
  EXPECT_EQ(std::count_if(Tags.begin(), Tags.end(), [](const std::string& T) { return T.rfind("PlaceObject", 0) == 0; }),
            2 + 2);  // the mask, the background and the two items
}

// Where the parts that name a media file live in a test project.
struct TMediaPart {
  const char* Name;
  const char* Extension;
  // Adds the part naming Stored; without WithFile, the project as it is
  // without the part's file.
  std::function<void(TTestProject&, const std::u16string& Stored, bool WithFile)> Add;
  const char* What;         // "picture file"
  const char* Consequence;  // "image item 1 is left out"
  // The stored path itself goes into the banner (a template's value).
  bool NamedInBanner = false;
};

// The JPEG data of every bitmap of a banner, in file order.
std::string BitmapData(const std::string& File) {
  TSWFStreamReader R(File);
  R.ParseTags(true, false);
  std::string Data;
  for (auto& Info : R.TagList) {
    if (Info->TagID != 21 && Info->TagID != 35) continue;
    const auto* Tag = static_cast<TSWFDefineBitsJPEG2*>(Info->Obj);
    Data.append(reinterpret_cast<const char*>(Tag->Data.data()), Tag->Data.size());
  }
  return Data;
}

std::vector<TMediaPart> MediaParts() {
  const auto BgImage = [](TTestProject& P, const std::u16string& Stored, bool WithFile) {
    P.Snapshot.BgImage = true;
    if (WithFile) P.AddBgImage(Stored, BgPositionCentre);
  };
  return {
      {"background picture", ".png", BgImage, "picture file", "background image 1 is left out"},
      {"background SWF", ".swf", BgImage, "SWF file", "background image 1 is left out"},
      {"image item", ".png",
       [](TTestProject& P, const std::u16string& Stored, bool WithFile) {
         if (WithFile) P.AddImage(Stored, P.AddTemplate(u"t", u"i.swf", {{u"Img.EffectName", u"const", u""}}));
       },
       "picture file", "image item 1 is left out"},
      {"SWF item", ".swf",
       [](TTestProject& P, const std::u16string& Stored, bool WithFile) {
         if (WithFile) P.AddImage(Stored, nullptr);
       },
       "SWF file", "SWF item 1 is left out"},
      // Without the file the template keeps its own picture, with the same values.
      {"picture of a background effect", ".png",
       [](TTestProject& P, const std::u16string& Stored, bool WithFile) {
         P.Snapshot.AddBgEffect = true;
         P.Snapshot.BgEffects = {
             P.AddTemplate(u"t", u"bg.swf", {{u"Bg.Picture", WithFile ? u"imagefile" : u"text", Stored}})};
       },
       "picture file", "background effect 1 shows its own picture", true},
      {"sound", ".wav",
       [](TTestProject& P, const std::u16string& Stored, bool WithFile) {
         P.Snapshot.Sound = true;
         if (WithFile) P.Snapshot.SoundFile = Stored;
       },
       "sound file", "the banner has no sound"},
  };
}

// A program folder with the templates and media files the parts use:
// media/file<ext> of each kind.
void WriteMediaProgram(const TProgramFolder& Folder) {
  WriteTemplate(Folder.Path("image/t/i.swf"), {{"", "_Image", "_ImageMovie", true}});
  WriteTemplate(Folder.Path("background/t/bg.swf"), {{"Bg.Picture", "_Image", ""}});
  ASSERT_TRUE(Filled(30, 20, Qt::red).save(QString::fromStdString(Folder.Path("media/file.png"))));
  WriteTemplate(Folder.Path("media/file.swf"), {});
  WriteToneWav(Folder.Path("media/file.wav"), 0.5);
}

std::string ComposedBytes(TTestProject& P, const std::string& Out, TCompositionNotes& Notes,
                          const TComposeOptions& Options = {}) {
  Notes = ComposeMovie(P.Snapshot, Utf8ToUtf16(Out), "", Options);
  return ReadText(Out);
}

// A media file that is missing, empty (a failed copy or download) or cannot
// be read is left out and named: the banner is the one made without that
// file, and one note says which file, why, and what the banner goes without.
TEST(ComposeMovie, AMediaFileThatIsMissingEmptyOrCannotBeReadIsLeftOutAndNamed) {
  TProgramFolder Folder;
  WriteMediaProgram(Folder);
  for (const char* Ext : {".png", ".swf", ".wav"}) {
    const std::string Loop = Folder.Path(std::string("media/loop") + Ext);
    std::filesystem::create_symlink(std::filesystem::path(Loop).filename(), Loop);  // no one can open it, root neither
    std::filesystem::create_directories(Folder.Path(std::string("media/folder") + Ext));
    WriteText(Folder.Path(std::string("media/empty") + Ext), "");
  }
  struct TState {
    const char* File;
    std::string Why;
  };
  const TState States[] = {
      {"gone", "is missing"},
      {"loop", "cannot be read (Too many levels of symbolic links)"},
      {"folder", "cannot be read (it is not a regular file)"},
      {"empty", "is empty"},
  };
  TTempFolder Temp;
  for (const TMediaPart& Part : MediaParts()) {
    for (const TState& State : States) {
      const std::string Name = std::string(State.File) + Part.Extension;
      const std::u16string Stored = u"media\\" + Utf8ToUtf16(Name);
      TTestProject Without;
      Without.Snapshot.DisplayOneByOne = true;  // an item left out leaves no trace
      Part.Add(Without, Stored, false);
      TCompositionNotes Notes;
      const std::string Expected = ComposedBytes(Without, Temp.Path("without.swf"), Notes);
      ASSERT_EQ(Notes, TCompositionNotes{}) << Part.Name;
      TTestProject P;
      P.Snapshot.DisplayOneByOne = true;
      Part.Add(P, Stored, true);
      const std::string Made = ComposedBytes(P, Temp.Path("banner.swf"), Notes);
      EXPECT_EQ(Notes, TCompositionNotes{"The " + std::string(Part.What) + " \"" + Folder.Path("media/" + Name) + "\" " +
                                         State.Why + ": " + Part.Consequence + "."})
          << Part.Name << ", " << State.File;
      EXPECT_TRUE(Made == Expected) << Part.Name << ", " << State.File << ": the banner is not the one without it";
    }
  }
}

// Text as a pattern that matches only itself.
std::string Literally(const std::string& Text) {
  std::string Out;
  for (char C : Text) {
    if (!std::isalnum(static_cast<unsigned char>(C))) Out += '\\';
    Out += C;
  }
  return Out;
}

// A file of the banner that is there but damaged, cut short or empty.
struct TDamagedCase {
  std::string What;
  std::string File;  // in the program folder
  QByteArray Bytes;
  std::function<void(TTestProject&)> Use;
  // The note as a pattern; "@" stands for the file's path.
  std::string Note;
  // Left out as a missing file is; else the banner keeps what the file holds.
  bool LeftOut = true;
};

// Pictures that no decoder makes anything of, or that would take more memory
// than a picture may, each where a picture goes: left out as a missing one is.
std::vector<TDamagedCase> UndecodablePictureCases() {
  struct TBadPicture {
    const char* What;
    const char* Name;
    QByteArray Bytes;
    std::string Reason;
  };
  const TBadPicture Pictures[] = {
      {"a JPEG cut in its header", "header.jpg", CutInHeader(JpegBytes({120, 90}, false)), "Unable to read image data"},
      {"garbage named .jpg", "garbage.jpg", GarbageBytes(), "Unsupported image format"},
      {"garbage named .png", "garbage.png", GarbageBytes(), "Unsupported image format"},
      {"a PNG of 60000 x 60000 pixels", "huge.png", HugePngHeader(60000),
       "it has 60000 x 60000 pixels and needs up to 13733 MB to be read, more than the " +
           std::to_string(PictureMemoryLimit() >> 20) + " MB a picture may take"}};
  struct TPlace {
    const char* What;
    std::function<void(TTestProject&, const std::u16string& Stored)> Use;
    const char* Consequence;
  };
  const TPlace Places[] = {
      {"as an image item",
       [](TTestProject& P, const std::u16string& Stored) {
         P.AddImage(Stored, P.AddTemplate(u"t", u"i.swf", {{u"Img.EffectName", u"const", u""}}));
       },
       "image item 1 is left out"},
      {"as a background image",
       [](TTestProject& P, const std::u16string& Stored) { P.AddBgImage(Stored, BgPositionCentre); },
       "background image 1 is left out"},
      {"as a background effect's picture",
       [](TTestProject& P, const std::u16string& Stored) {
         P.Snapshot.AddBgEffect = true;
         P.Snapshot.BgEffects = {P.AddTemplate(u"t", u"bg.swf", {{u"Bg.Picture", u"imagefile", Stored}})};
       },
       "background effect 1 shows its own picture"},
  };
  std::vector<TDamagedCase> Cases;
  for (const TBadPicture& Picture : Pictures) {
    for (const TPlace& Place : Places) {
      const std::u16string Stored = u"media\\" + Utf8ToUtf16(Picture.Name);
      const auto Use = Place.Use;
      Cases.push_back({std::string(Picture.What) + " " + Place.What, std::string("media/") + Picture.Name, Picture.Bytes,
                       [Use, Stored](TTestProject& P) { Use(P, Stored); },
                       Literally("The picture file \"") + "@" +
                           Literally("\" cannot be read (" + Picture.Reason + "): " + Place.Consequence + ".")});
    }
  }
  return Cases;
}

std::vector<TDamagedCase> DamagedCases() {
  const QByteArray Compressed = FirstHalf(ClipBytes(true));
  const QByteArray Plain = ClipBytes(false);
  const std::string PlainCut = std::to_string(Plain.size() / 2) + " of " + std::to_string(Plain.size()) + " bytes";
  const std::string ShorterThanItsHeader =
      Literally("Decompression error: the file is shorter than its header says (") + "\\d+ of \\d+ bytes\\)";
  const std::string CutPicture = Literally("The picture file \"") + "@" +
                                 Literally("\" is cut short: the banner shows what there is of it.");
  const auto SwfNote = [](const std::string& Reason, const std::string& Consequence) {
    return Literally("The SWF file \"") + "@" + Literally("\" cannot be read (") + Reason + Literally("): " + Consequence + ".");
  };
  const auto TemplateNote = [](const std::string& Note) { return Literally(Note); };
  return {
      {"a compressed SWF item cut in half", "media/cut.swf", Compressed,
       [](TTestProject& P) { P.AddImage(u"media\\cut.swf", nullptr); },
       SwfNote(ShorterThanItsHeader, "SWF item 1 is left out")},
      {"an uncompressed SWF item cut in half", "media/cut.swf", FirstHalf(Plain),
       [](TTestProject& P) { P.AddImage(u"media\\cut.swf", nullptr); },
       SwfNote(Literally("the file is cut short (" + PlainCut + ")"), "SWF item 1 is left out")},
      {"a compressed background SWF cut in half", "media/cut.swf", Compressed,
       [](TTestProject& P) { P.AddBgImage(u"media\\cut.swf", BgPositionCentre); },
       SwfNote(ShorterThanItsHeader, "background image 1 is left out")},
      {"a JPEG item cut in half", "media/cut.jpg", FirstHalf(JpegBytes({120, 90}, false)),
       [](TTestProject& P) {
         P.AddImage(u"media\\cut.jpg", P.AddTemplate(u"t", u"i.swf", {{u"Img.EffectName", u"const", u""}}));
       },
       CutPicture, false},
      {"a GIF background cut in half", "media/cut.gif", FirstHalf(GifBytes({64, 48})),
       [](TTestProject& P) { P.AddBgImage(u"media\\cut.gif", BgPositionCentre); }, CutPicture, false},
      {"a progressive JPEG of a background effect cut in half", "media/cut.jpg", FirstHalf(JpegBytes({120, 90}, true)),
       [](TTestProject& P) {
         P.Snapshot.AddBgEffect = true;
         P.Snapshot.BgEffects = {P.AddTemplate(u"t", u"bg.swf", {{u"Bg.Picture", u"imagefile", u"media\\cut.jpg"}})};
       },
       CutPicture, false},
      {"a text effect that is no SWF file", "text/t/broken.swf", "not a template",
       [](TTestProject& P) { P.AddText(u"Hi", P.AddTemplate(u"t", u"broken.swf")); },
       TemplateNote("The text effect \"t/broken.swf\" cannot be read (not an SWF file): text item 1 is left out.")},
      {"an empty image effect", "image/t/empty.swf", "",
       [](TTestProject& P) {
         P.AddImage(u"media\\file.png", P.AddTemplate(u"t", u"empty.swf", {{u"Img.EffectName", u"const", u""}}));
       },
       TemplateNote("The image effect \"t/empty.swf\" cannot be read (the file is empty): image item 1 is left out.")},
      {"a background effect cut in half", "background/t/cut.swf", FirstHalf(Plain),
       [](TTestProject& P) {
         P.Snapshot.AddBgEffect = true;
         P.Snapshot.BgEffects = {P.AddTemplate(u"t", u"cut.swf")};
       },
       TemplateNote("The background effect \"t/cut.swf\" cannot be read (the file is cut short (" + PlainCut +
                    ")): background effect 1 is left out.")},
      {"an empty sound controller", "audio/empty.swf", "",
       [](TTestProject& P) {
         P.Snapshot.SoundController = true;
         P.Snapshot.SoundControllerTemplate = P.AddTemplate(u"", u"empty.swf");
       },
       TemplateNote("The sound controller \"empty.swf\" cannot be read (the file is empty): the banner has no sound "
                    "controller.")},
      {"a preloader that is no SWF file", "preloader/broken.swf", "not a template",
       [](TTestProject& P) {
         P.Snapshot.Preloader = true;
         P.Snapshot.PreloaderTemplate = P.AddTemplate(u"", u"broken.swf");
       },
       TemplateNote("The preloader \"broken.swf\" cannot be read (not an SWF file): the banner has no preloader.")},
  };
}

// A damaged file costs what it would make, as a missing one does: one note
// names it and says why, and the banner is the one made without the file
// (a picture no decoder reads, or too large to read, included). A picture
// cut short keeps what is drawn of it, and says so.
TEST(ComposeMovie, ADamagedOrEmptyFileCostsItsPartAsAMissingOneDoes) {
  TProgramFolder Folder;
  WriteMediaProgram(Folder);
  TTempFolder Temp;
  std::vector<TDamagedCase> Cases = DamagedCases();
  for (TDamagedCase& Case : UndecodablePictureCases()) Cases.push_back(std::move(Case));
  // One row at a time: a row that fails ends only itself.
  const auto Check = [&](const TDamagedCase& Case) {
    const std::string File = Folder.Path(Case.File);
    WriteBytes(File, Case.Bytes);
    TTestProject P;
    P.Snapshot.DisplayOneByOne = true;  // an item left out leaves no trace
    Case.Use(P);
    TCompositionNotes Notes;
    std::string Made;
    ASSERT_NO_THROW(Made = ComposedBytes(P, Temp.Path("banner.swf"), Notes)) << Case.What;
    std::string Pattern = Case.Note;
    if (const size_t At = Pattern.find('@'); At != std::string::npos) Pattern.replace(At, 1, Literally(File));
    ASSERT_EQ(Notes.size(), 1u) << Case.What;
    EXPECT_TRUE(std::regex_match(Notes[0], std::regex(Pattern))) << Case.What << ": " << Notes[0];
    EXPECT_EQ(ErrorLines(CheckSWFFile(Temp.Path("banner.swf"))), std::vector<std::string>{}) << Case.What;
    std::filesystem::remove(File);
    const std::string Missing = ComposedBytes(P, Temp.Path("missing.swf"), Notes);
    if (Case.LeftOut) {
      EXPECT_TRUE(Made == Missing) << Case.What << ": the banner is not the one without the file";
    } else {
      EXPECT_FALSE(Made == Missing) << Case.What << ": the picture is not in the banner";
    }
  };
  for (const TDamagedCase& Case : Cases) Check(Case);
}

// The same pictures whole compose without a note.
TEST(ComposeMovie, AWholePictureComposesWithoutANote) {
  TProgramFolder Folder;
  WriteMediaProgram(Folder);
  TTempFolder Temp;
  WriteBytes(Folder.Path("media/whole.jpg"), JpegBytes({120, 90}, true));
  WriteBytes(Folder.Path("media/whole.gif"), GifBytes({64, 48}));
  TTestProject P;
  P.AddImage(u"media\\whole.jpg", P.AddTemplate(u"t", u"i.swf", {{u"Img.EffectName", u"const", u""}}));
  P.AddBgImage(u"media\\whole.gif", BgPositionCentre);
  TCompositionNotes Notes;
  ComposedBytes(P, Temp.Path("banner.swf"), Notes);
  EXPECT_EQ(Notes, TCompositionNotes{});
}

// A project written on Windows names its files in whatever case the user
// typed: a file whose folder and name differ only in case is the file.
TEST(ComposeMovie, AMediaFileNamedInAnotherCaseIsFound) {
  TProgramFolder Folder;
  WriteMediaProgram(Folder);
  TTempFolder Temp;
  for (const TMediaPart& Part : MediaParts()) {
    const std::u16string Typed = u"MEDIA\\File" + Utf8ToUtf16(Part.Extension);
    std::u16string Upper;
    for (char16_t C : Typed) Upper.push_back(C >= u'a' && C <= u'z' ? static_cast<char16_t>(C - 32) : C);
    TTestProject Exact, AsTyped, Shouted;
    for (TTestProject* P : {&Exact, &AsTyped, &Shouted}) P->Snapshot.DisplayOneByOne = true;
    Part.Add(Exact, u"media\\file" + Utf8ToUtf16(Part.Extension), true);
    Part.Add(AsTyped, Typed, true);
    Part.Add(Shouted, Upper, true);
    // A template's value holds the name as typed: there the pictures are compared.
    const auto Essence = [&](const std::string& File) { return Part.NamedInBanner ? BitmapData(File) : ReadText(File); };
    TCompositionNotes Notes;
    ComposedBytes(Exact, Temp.Path("exact.swf"), Notes);
    const std::string Expected = Essence(Temp.Path("exact.swf"));
    ASSERT_EQ(Notes, TCompositionNotes{}) << Part.Name;
    for (TTestProject* P : {&AsTyped, &Shouted}) {
      ComposedBytes(*P, Temp.Path("typed.swf"), Notes);
      EXPECT_EQ(Notes, TCompositionNotes{}) << Part.Name;
      EXPECT_TRUE(Essence(Temp.Path("typed.swf")) == Expected) << Part.Name << ": the banner is not the one of the file's own name";
    }
  }
}

// A capture (GIF, AVI) carries no sound: its banner never reads the sound,
// so a sound the banner could not take does not stop it, while a sound file
// that is missing or cannot be read is still named.
TEST(ComposeMovie, ACaptureLooksForTheSoundButNeverReadsIt) {
  TProgramFolder Folder;
  WriteText(Folder.Path("media/noise.wav"), "RIFF but no sound at all");
  std::filesystem::create_symlink("loop.wav", Folder.Path("media/loop.wav"));
  TTempFolder Temp;
  const TComposeOptions Capture{.WithSound = false};
  TTestProject Silent;
  Silent.Snapshot.Sound = true;
  TCompositionNotes Notes;
  const std::string Expected = ComposedBytes(Silent, Temp.Path("silent.swf"), Notes, Capture);

  TTestProject Noise;
  Noise.Snapshot.Sound = true;
  Noise.Snapshot.SoundFile = u"media\\noise.wav";
  try {
    ComposeMovie(Noise.Snapshot, Utf8ToUtf16(Temp.Path("banner.swf")), "");
    ADD_FAILURE() << "a banner with sound took a file that is no sound";
  } catch (const ELumivoxError& Error) {
    EXPECT_NE(std::string(Error.what()).find("The sound file \"" + Folder.Path("media/noise.wav") + "\" cannot be used"),
              std::string::npos)
        << Error.what();
  }
  EXPECT_TRUE(ComposedBytes(Noise, Temp.Path("capture.swf"), Notes, Capture) == Expected);
  EXPECT_EQ(Notes, TCompositionNotes{});

  TTestProject Unreadable;
  Unreadable.Snapshot.Sound = true;
  Unreadable.Snapshot.SoundFile = u"media\\loop.wav";
  EXPECT_TRUE(ComposedBytes(Unreadable, Temp.Path("capture.swf"), Notes, Capture) == Expected);
  EXPECT_EQ(Notes, TCompositionNotes{"The sound file \"" + Folder.Path("media/loop.wav") +
                                     "\" cannot be read (Too many levels of symbolic links): the banner has no sound."});
}

// A WAV cut short is played as far as it goes and named; one that holds
// none of the sound its header promises stops the banner with the reason.
TEST(ComposeMovie, ASoundFileCutShortIsNamed) {
  TProgramFolder Folder;
  WriteToneWav(Folder.Path("media/cut.wav"), 0.5);  // 22050 bytes of sound after a 44-byte header
  std::filesystem::resize_file(Folder.Path("media/cut.wav"), 44 + 4000);
  WriteToneWav(Folder.Path("media/empty.wav"), 0.5);
  std::filesystem::resize_file(Folder.Path("media/empty.wav"), 44);
  TTempFolder Temp;
  TTestProject Cut;
  Cut.Snapshot.Sound = true;
  Cut.Snapshot.SoundFile = u"media\\cut.wav";
  TCompositionNotes Notes;
  ComposedBytes(Cut, Temp.Path("cut.swf"), Notes);
  EXPECT_EQ(Notes, TCompositionNotes{"The sound file \"" + Folder.Path("media/cut.wav") +
                                     "\" is cut short (its header promises 22050 bytes of sound, the file holds 4000): "
                                     "the banner plays what there is."});
  TTestProject Empty;
  Empty.Snapshot.Sound = true;
  Empty.Snapshot.SoundFile = u"media\\empty.wav";
  try {
    ComposeMovie(Empty.Snapshot, Utf8ToUtf16(Temp.Path("empty.swf")), "");
    ADD_FAILURE() << "a banner took a sound file that holds no sound";
  } catch (const ELumivoxError& Error) {
    EXPECT_EQ(std::string(Error.what()), "The sound file \"" + Folder.Path("media/empty.wav") +
                                             "\" cannot be used: The file ends before the 22050 bytes of sound its "
                                             "header promises");
  }
}

// A template that cannot be read is left out as a missing one is (see the
// damaged files above); an output folder that is not there stops the banner.
TEST(ComposeMovie, ABadTemplateIsLeftOutAndABadOutputFolderNamesTheFileAndKeepsTheOldOutput) {
  TProgramFolder Folder;
  WriteText(Folder.Path("audio/broken.swf"), "FWS\x08\xff\xff\xff\x7f");  // claims 2 GB
  TTestProject P;
  P.Snapshot.SoundController = true;
  P.Snapshot.SoundControllerTemplate = P.AddTemplate(u"", u"broken.swf");
  TTempFolder Temp;
  WriteText(Temp.Path("banner.swf"), "old");
  EXPECT_EQ(ComposeMovie(P.Snapshot, Utf8ToUtf16(Temp.Path("banner.swf")), ""),
            TCompositionNotes{"The sound controller \"broken.swf\" cannot be read (The SWF header is cut off): the "
                              "banner has no sound controller."});
  EXPECT_NE(ReadText(Temp.Path("banner.swf")), "old");
  P.Snapshot.SoundController = false;
  try {
    ComposeMovie(P.Snapshot, Utf8ToUtf16(Temp.Path("no/such/folder/banner.swf")), "");
    FAIL() << "no error";
  } catch (const ELumivoxError& E) {
    EXPECT_NE(std::string(E.what()).find("no/such/folder/banner.swf"), std::string::npos) << E.what();
  }
}

// A compressed SWF file whose header claims 4 GB is refused before anything
// is inflated, on each road a banner reads SWF files by.
TEST(ComposeMovie, ACompressedSwfClaimingFourGBIsRefusedOnEveryRoad) {
  TProgramFolder Folder;
  // "CWS", version 8, 4 GB, then a zlib stream of nothing.
  const std::string Claiming("CWS\x08\xFF\xFF\xFF\xFF\x78\x9C\x03\x00\x00\x00\x00\x01", 16);
  WriteText(Folder.Path("audio/huge.swf"), Claiming);
  WriteText(Folder.Path("media/huge.swf"), Claiming);
  struct TCase {
    const char* Road;
    void (*Use)(TTestProject&);
  };
  const TCase Cases[] = {
      {"template", [](TTestProject& P) {
         P.Snapshot.SoundController = true;
         P.Snapshot.SoundControllerTemplate = P.AddTemplate(u"", u"huge.swf");
       }},
      {"SWF item", [](TTestProject& P) { P.AddImage(u"media\\huge.swf", nullptr); }},
      {"SWF background", [](TTestProject& P) { P.AddBgImage(u"media\\huge.swf", BgPositionStretch); }},
  };
  // Each leaves out what the file would make and says why.
  for (const TCase& C : Cases) {
    TTestProject P;
    C.Use(P);
    TTempFolder Temp;
    const TCompositionNotes Notes = ComposeMovie(P.Snapshot, Utf8ToUtf16(Temp.Path("banner.swf")), "");
    ASSERT_EQ(Notes.size(), 1u) << C.Road;
    EXPECT_NE(Notes[0].find("cannot be read (The SWF file is too large: its header gives 4294967295 bytes uncompressed"),
              std::string::npos)
        << C.Road << ": " << Notes[0];
  }
}

TEST(ComposeMovie, FontsAreExportedUnderThePrefixWithTheCharactersTheirRunsUse) {
  TTestProject P;
  P.Snapshot.DisplayOneByOne = true;
  auto Title = NewFontFormat(u"Title");
  P.Snapshot.FontStyles.push_back(Title.get());
  P.Styles.push_back(std::move(Title));
  TStageItem* Item = P.AddText(u"ab", nullptr);
  Item->FormattedText = u"<Txt.StrFormatedText><Txt.StrLine><StrText format=\"title\">xy</StrText>"
                        u"<StrText format=\"default\">ab</StrText></Txt.StrLine></Txt.StrFormatedText>";
  Item->StaticText = false;
  EXPECT_EQ(CollectFormatText(P.Snapshot, u"TITLE"), u"xy");
  EXPECT_EQ(CollectFormatText(P.Snapshot, u"default"), u"ab");
}

}  // namespace
}  // namespace lumivox
