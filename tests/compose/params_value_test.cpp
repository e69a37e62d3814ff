/*
 * Checks the ParamsValue XML each effect is given, built from a project snapshot: sound
 * controller, preloader, background, text and image effects. Each test builds a TTestProject, adds
 * templates with named, typed parameters and stage items, and sets snapshot and item fields. It
 * then compares the UTF-16 result, converted to UTF-8, with the exact expected XML or a fragment
 * of it. Two more helpers are covered as well, the text position and the replay-on-loop flag.
 * Output that must be well-formed is checked by an outside parser run through python3.
 */
#include "compose/params_value.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "compose_test_util.h"
#include "swf/codepage.h"

namespace lumivox {
namespace {

using test::TTestProject;

// Converting to UTF-8 lets the expectations be plain string literals searched with
// std::string::find.
std::string U8(const std::u16string& S) { return Utf16ToUtf8(S); }

// AutoStart comes after the template's own parameters and is written True or False with a capital,
// while the text effect's bools are lower case.
TEST(ParamsValue, SoundControllerTellsAutoStartWithACapitalLetter) {
  TTestProject P;
  P.Snapshot.SoundControllerTemplate = P.AddTemplate(u"", u"sc.swf", {{u"Bg.Color", u"color", u"0xFF0000"}});
  P.Snapshot.SoundAutoStart = false;
  EXPECT_EQ(U8(SoundControllerParamsValue(P.Snapshot)),
            "<ParamsValue><Bg.Color>0xFF0000</Bg.Color><Bg.AutoStart>False</Bg.AutoStart></ParamsValue>");
  P.Snapshot.SoundAutoStart = true;
  EXPECT_NE(U8(SoundControllerParamsValue(P.Snapshot)).find("<Bg.AutoStart>True</Bg.AutoStart>"), std::string::npos);
}

// Values of user-typed parameters are XML-escaped (&, quotes, <). A const value is copied
// unchanged, so its <b> markup ends up as child elements.
TEST(ParamsValue, UserValuesAreEscapedAndConstantsKeptAsTheyStand) {
  TTestProject P;
  P.Snapshot.PreloaderTemplate = P.AddTemplate(
      u"", u"pl.swf", {{u"Bg.Text", u"string", u"Tom & \"Jerry\" <3"}, {u"Bg.Markup", u"const", u"<b>x</b>"}});
  EXPECT_EQ(U8(PreloaderParamsValue(P.Snapshot)),
            "<ParamsValue><Bg.Text>Tom &amp; &quot;Jerry&quot; &lt;3</Bg.Text><Bg.Markup><b>x</b></Bg.Markup>"
            "</ParamsValue>");
}

// An independent XML reader (Python's expat) takes the text as well-formed.
bool IsWellFormedXml(const std::u16string& Xml) {
  // Writes the text to a temporary file and asks python3's minidom to parse it. Exit status 0
  // means it parsed; stderr is discarded, so only the status counts.
  test::TTempFolder Temp;
  test::WriteText(Temp.Path("params.xml"), U8(Xml));
  const std::string Command = "/usr/bin/python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' '" +
                              Temp.Path("params.xml") + "' 2>/dev/null";
  return std::system(Command.c_str()) == 0;
}

// Control characters are dropped whether raw (U+0001, U+0003) or written as a character reference
// (&#2;). This holds for the formatted text and for string parameters of text and background
// effects alike.
TEST(ParamsValue, ControlCharactersInTextsAndValuesAreLeftOut) {
  TTestProject P;
  TStageItem* Item = P.AddText(u"x", P.AddTemplate(u"t", u"x.swf", {{u"Txt.Caption", u"string", u"A\u0001B"}}));
  // As typed into the editor, and as a hand-edited project file may hold it.
  Item->FormattedText = u"<Txt.StrFormatedText><Txt.StrLine><StrText format=\"default\">go\u0001 to\tx&#2;y"
                        u"</StrText></Txt.StrLine></Txt.StrFormatedText>";
  P.Snapshot.BgEffects.push_back(P.AddTemplate(u"t", u"bg.swf", {{u"Bg.Link", u"string", u"http://a.example/\u0003b"}}));
  const std::u16string Text = TextEffectParamsValue(P.Snapshot, 0, "");
  const std::u16string Background = BackgroundEffectParamsValue(P.Snapshot, 0);
  // The shown text leaves out every control character but the tab, which
  // shows as spaces up to its tab stop.
  EXPECT_TRUE(std::regex_search(U8(Text), std::regex(">go to +xy</StrText>"))) << U8(Text);
  EXPECT_NE(U8(Text).find("<Txt.Caption>AB</Txt.Caption>"), std::string::npos) << U8(Text);
  EXPECT_NE(U8(Background).find("<Bg.Link>http://a.example/b</Bg.Link>"), std::string::npos) << U8(Background);
  EXPECT_TRUE(IsWellFormedXml(Text)) << U8(Text);
  EXPECT_TRUE(IsWellFormedXml(Background)) << U8(Background);
}

// A background effect's values open with the movie's width, height and frame rate, 400, 300 and 10
// for the test project, and then its own parameters.
TEST(ParamsValue, BackgroundEffectStartsWithTheMovie) {
  TTestProject P;
  P.Snapshot.BgEffects.push_back(P.AddTemplate(u"t", u"bg.swf", {{u"Bg.Speed", u"integer", u"3"}}));
  EXPECT_EQ(U8(BackgroundEffectParamsValue(P.Snapshot, 0)),
            "<ParamsValue><Movie.Width>400</Movie.Width><Movie.Height>300</Movie.Height><Movie.FPS>10</Movie.FPS>"
            "<Bg.Speed>3</Bg.Speed></ParamsValue>");
}

// The format name is the prefix passed in ("F") followed by "default", and FontXml follows the
// text. PosX 180 is the centred 200 plus HorzAdjust -20, and PosY 150 is half of 300. The delay is
// 2.25 s at 10 fps, 22.5 frames, rounded to even 22; the duration of 2.5 s gives 25.
TEST(ParamsValue, TextEffectOfADynamicItemInOneByOneMode) {
  TTestProject P;
  P.Snapshot.DisplayOneByOne = true;
  P.Snapshot.FontXml = u"<Txt.Font><Txt.Format name=\"Fdefault\"></Txt.Format></Txt.Font>";
  TStageItem* Item = P.AddText(u"A&B", P.AddTemplate(u"t", u"x.swf", {{u"Txt.Speed", u"integer", u"5"}}));
  Item->StageDelay = 2.25f;     // 22.5 frames: to even
  Item->StageDuration = 2.5f;   // 25 frames
  Item->HorzAdjust = -20;
  Item->UrlEnabled = true;      // links go to the item's own script, never to the template
  EXPECT_EQ(U8(TextEffectParamsValue(P.Snapshot, 0, "F")),
            "<ParamsValue><Movie.Width>400</Movie.Width><Movie.Height>300</Movie.Height>"
            "<Txt.StrFormatedText><Txt.StrLine><StrText format=\"Fdefault\">A&amp;B</StrText></Txt.StrLine>"
            "</Txt.StrFormatedText><Txt.Font><Txt.Format name=\"Fdefault\"></Txt.Format></Txt.Font>"
            "<Txt.Speed>5</Txt.Speed><Txt.PosX>180</Txt.PosX><Txt.PosY>150</Txt.PosY><Txt.Rotation>0</Txt.Rotation>"
            "<Txt.LineSpace>0</Txt.LineSpace><Txt.LineAlign>1</Txt.LineAlign><Txt.StaticText>false</Txt.StaticText>"
            "<Txt.DelayFrame>22</Txt.DelayFrame><Txt.SkipEnter>false</Txt.SkipEnter>"
            "<Txt.LinesSyncEnter>false</Txt.LinesSyncEnter><Txt.DurationFrame>25</Txt.DurationFrame>"
            "<Txt.SkipLeave>false</Txt.SkipLeave><Txt.LinesSyncLeave>false</Txt.LinesSyncLeave>"
            "<Txt.LeaveFromBegin>true</Txt.LeaveFromBegin><Txt.KeepText>false</Txt.KeepText>"
            "<Txt.URL>false</Txt.URL><Txt.URLAddress>about:blank</Txt.URLAddress><Txt.URLTarget></Txt.URLTarget>"
            "</ParamsValue>");
}

// A static item skips entering and leaving and keeps its text: delay 0 and duration -1, whatever
// StageDelay and StageDuration hold.
TEST(ParamsValue, StaticTextIgnoresItsOwnTiming) {
  TTestProject P;
  P.Snapshot.DisplayOneByOne = true;
  TStageItem* Item = P.AddText(u"x", P.AddTemplate(u"t", u"x.swf"));
  Item->StaticText = true;
  Item->StageDelay = 3;
  Item->StageDuration = 4;
  const std::string X = U8(TextEffectParamsValue(P.Snapshot, 0, ""));
  EXPECT_NE(X.find("<Txt.DelayFrame>0</Txt.DelayFrame><Txt.SkipEnter>true</Txt.SkipEnter>"
                   "<Txt.DurationFrame>-1</Txt.DurationFrame><Txt.SkipLeave>true</Txt.SkipLeave>"
                   "<Txt.KeepText>true</Txt.KeepText><Txt.URL>"),
            std::string::npos)
      << X;
}

TEST(ParamsValue, TimedModeNeverDelays) {
  TTestProject P;
  P.Snapshot.DisplayOneByOne = false;
  TStageItem* Item = P.AddImage(u"missing.png", P.AddTemplate(u"t", u"i.swf"));
  Item->StageDelay = 3;
  Item->StageDuration = 2.25f;
  const std::string X = U8(ImageEffectParamsValue(P.Snapshot, 0, 7, 8));
  EXPECT_NE(X.find("<Img.DelayFrame>0</Img.DelayFrame><Img.DurationFrame>22</Img.DurationFrame>"
                   "<Img.KeepText>false</Img.KeepText>"),
            std::string::npos)
      << X;
}

// Alignment 0, 1 and 2 give 0, half and all of 400 x 300, and rotation then turns the point about
// the origin. At 90 degrees (200, 150) becomes (150, -200); at 180 degrees (400, 150) becomes
// (-400, -150).
TEST(ParamsValue, TextPositionByAlignmentAndRotation) {
  TTestProject P;
  TStageItem* Item = P.AddText(u"x", nullptr);
  Item->HorzAdjust = Item->VertAdjust = 0;
  struct Case {
    int HorzAlign, VertAlign, Rotation, X, Y;
  };
  for (const Case& C : {Case{1, 1, 0, 200, 150}, Case{1, 1, 90, 150, -200}, Case{0, 0, 0, 0, 0},
                        Case{2, 2, 0, 400, 300}, Case{2, 1, 180, -400, -150}}) {
    Item->HorzAlign = C.HorzAlign;
    Item->VertAlign = C.VertAlign;
    Item->TextRotation = C.Rotation;
    const TTextPosition Pos = TextEffectPosition(P.Snapshot, *Item);
    EXPECT_EQ(Pos.X, C.X) << C.HorzAlign << "/" << C.VertAlign << " at " << C.Rotation;
    EXPECT_EQ(Pos.Y, C.Y) << C.HorzAlign << "/" << C.VertAlign << " at " << C.Rotation;
  }
  // With AlignRelative off, AlignLeft and AlignTop are used as they stand.
  Item->AlignRelative = false;
  Item->AlignLeft = 12;
  Item->AlignTop = 34;
  Item->TextRotation = 0;
  EXPECT_EQ(TextEffectPosition(P.Snapshot, *Item).X, 12);
  EXPECT_EQ(TextEffectPosition(P.Snapshot, *Item).Y, 34);
}

// An export name is the effect name, then _Image_ or _ImageMovie_, then the item's stage index: 2
// and 3 here, after the two texts. The parameter is found without regard to case, and an empty
// name leaves the export names starting with the underscore.
TEST(ParamsValue, ImageEffectNamesItsExportsAfterTheEffectName) {
  TTestProject P;
  P.AddText(u"first", nullptr);
  P.AddText(u"second", nullptr);
  P.AddImage(u"a.png", P.AddTemplate(u"t", u"i.swf", {{u"img.effectname", u"const", u"Zoom"}}));
  P.AddImage(u"b.png", P.AddTemplate(u"t", u"j.swf", {{u"Img.EffectName", u"const", u""}}));
  EXPECT_NE(U8(ImageEffectParamsValue(P.Snapshot, 2, 0, 0))
                .find("<Img.ImageExport>Zoom_Image_2</Img.ImageExport>"
                      "<Img.ImageMovieExport>Zoom_ImageMovie_2</Img.ImageMovieExport>"),
            std::string::npos);
  EXPECT_NE(U8(ImageEffectParamsValue(P.Snapshot, 3, 0, 0))
                .find("<Img.ImageExport>_Image_3</Img.ImageExport><Img.ImageMovieExport>_ImageMovie_3"),
            std::string::npos);
}

// Both the name and the value are read without regard to case. A template without the parameter is
// not replayed.
TEST(ParamsValue, ReplayOnLoopIsReadWithoutRegardToCase) {
  TTestProject P;
  P.Snapshot.BgEffects = {P.AddTemplate(u"t", u"a.swf", {{u"bg.replayonloop", u"bool", u"TRUE"}}),
                          P.AddTemplate(u"t", u"b.swf", {{u"Bg.ReplayOnLoop", u"bool", u"false"}}),
                          P.AddTemplate(u"t", u"c.swf")};
  EXPECT_TRUE(IsReplayOnLoop(P.Snapshot, 0));
  EXPECT_FALSE(IsReplayOnLoop(P.Snapshot, 1));
  EXPECT_FALSE(IsReplayOnLoop(P.Snapshot, 2));
}

}  // namespace
}  // namespace lumivox
