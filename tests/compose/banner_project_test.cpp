/*
 * Tests of the banner project: its defaults, font styles that are added, renamed and deleted by
 * name without regard to case, text width, and BuildSnapshot, which turns a project and a template
 * catalogue into the snapshot a composition reads. The helpers build stage items from formatted
 * text lines or image files and turn a thrown ELumivoxError into its message, so that a test can
 * compare the exact text. The fixture gives each snapshot test a fresh catalogue and project.
 */
#include "compose/banner_project.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <fstream>

#include "compose/file_paths.h"
#include "compose/formatted_text.h"
#include "compose_test_util.h"
#include "fake_catalogue.h"
#include "swf/codepage.h"
#include "swf/errors.h"

namespace lumivox {
namespace {

using testing_support::Param;
using testing_support::TFakeCatalogue;

// A text item whose formatted text is written from Lines; in the nested braces each line is a list
// of runs, each run a {style name, text} pair.
std::unique_ptr<TStageItem> TextItem(std::vector<TTextLine> Lines) {
  auto Item = NewStageItem(0, false);
  Item->FormattedText = WriteFormattedText(Lines);
  return Item;
}

// The second argument true makes the item an image, as NewStageItemDefaults checks.
std::unique_ptr<TStageItem> ImageItem(std::u16string File) {
  auto Item = NewStageItem(0, true);
  Item->ImageFile = std::move(File);
  return Item;
}

// Returns the message of an ELumivoxError thrown by Call, or "no error" when Call returns; any
// other exception leaves the test.
template <typename Fn>
std::string ErrorOf(Fn&& Call) {
  try {
    Call();
  } catch (const ELumivoxError& Error) {
    return Error.what();
  }
  return "no error";
}

TEST(BannerProject, StartsWithTheWindowDefaultsAndTheDefaultStyle) {
  TBannerProject P;
  EXPECT_EQ(P.Width, 400);
  EXPECT_EQ(P.Height, 300);
  EXPECT_EQ(P.FrameRate, 24);
  EXPECT_EQ(P.JpegQuality, 100);
  EXPECT_EQ(P.BgColorType, BgColorGradient);
  EXPECT_EQ(P.ClickTagArgument, u"clickTAG");
  // One style only, the default at index 0; the style tests below count from it.
  ASSERT_EQ(P.FontStyles.size(), 1u);
  const TFontFormat& D = *P.FontStyles[0];
  EXPECT_EQ(D.Name, u"default");
  EXPECT_EQ(D.FontName, u"Tahoma");
  EXPECT_EQ(D.Size, 20);
  EXPECT_EQ(D.FillBegin, MakeColor(0xFF, 0x99, 0x00));
  EXPECT_EQ(D.FillEnd, MakeColor(0x66, 0x33, 0x00));
  EXPECT_EQ(D.BorderColor, MakeColor(0xFF, 0x00, 0x00));
}

TEST(BannerProject, NewStageItemDefaults) {
  auto Item = NewStageItem(120, false);
  EXPECT_EQ(Item->HorzAdjust, -60);
  // Both 120 and 121 give -60: the width is halved and the remainder dropped.
  EXPECT_EQ(NewStageItem(121, false)->HorzAdjust, -60);
  EXPECT_TRUE(Item->AlignRelative);
  EXPECT_EQ(Item->HorzAlign, HorzAlignCentre);
  EXPECT_EQ(Item->VertAlign, VertAlignMiddle);
  EXPECT_EQ(Item->LineAlign, 1);
  EXPECT_EQ(Item->ImageScale, 100);
  EXPECT_EQ(Item->ImageAlpha, 100);
  EXPECT_FLOAT_EQ(Item->StageDuration, 1.0f);
  EXPECT_TRUE(Item->LeaveFromBegin);
  EXPECT_FALSE(Item->IsImage);
  EXPECT_TRUE(NewStageItem(0, true)->IsImage);
}

TEST(BannerProject, StyleNamesAreUniqueWithoutCase) {
  TBannerProject P;
  P.AddFontFormat(u"Title");
  // Names are trimmed and compared without case; the message quotes the stored spelling ("Title",
  // "default"), not the one typed.
  EXPECT_EQ(ErrorOf([&] { P.AddFontFormat(u" TITLE "); }), "A font style named \"Title\" exists already.");
  EXPECT_EQ(ErrorOf([&] { P.AddFontFormat(u"Default"); }), "A font style named \"default\" exists already.");
  EXPECT_EQ(ErrorOf([&] { P.AddFontFormat(u"  "); }), "A font style needs a name.");
  P.AddFontFormat(u"Body");
  // Index 2 is "Body"; the failed rename leaves three styles.
  EXPECT_EQ(ErrorOf([&] { P.RenameFontFormat(2, u"title"); }), "A font style named \"Title\" exists already.");
  EXPECT_EQ(P.FontStyles.size(), 3u);
  EXPECT_EQ(P.FontFormatIndex(u"BODY"), 2);
  // An unknown name maps to index 0 and an index out of range to the default's name, so callers
  // always get a style.
  EXPECT_EQ(P.FontFormatIndex(u"none"), 0);
  EXPECT_EQ(P.FontFormatNameAt(7), u"default");
}

TEST(BannerProject, DeletingAStyleMovesItsRunsToDefaultInEveryItem) {
  TBannerProject P;
  P.AddFontFormat(u"One");
  P.AddFontFormat(u"Two");
  // Item 0 holds one line with runs in "one" and "Two"; the image item has no text and must be
  // passed over.
  P.Items.push_back(TextItem({{{{u"one", u"a"}, {u"Two", u"b"}}}}));
  P.Items.push_back(ImageItem(u"x.jpg"));
  P.Items.push_back(TextItem({{{{u"ONE", u"c"}}}}));
  // Deleting index 1 ("One") moves runs naming it in any capitals ("one", "ONE") to "default" and
  // leaves "Two" alone.
  P.DeleteFontFormat(1);
  ASSERT_EQ(P.FontStyles.size(), 2u);
  EXPECT_EQ(P.FontStyles[1]->Name, u"Two");
  EXPECT_EQ(ParseFormattedText(P.Items[0]->FormattedText)[0].Runs,
            (std::vector<TTextRun>{{u"default", u"a"}, {u"Two", u"b"}}));
  EXPECT_EQ(ParseFormattedText(P.Items[2]->FormattedText)[0].Runs, (std::vector<TTextRun>{{u"default", u"c"}}));
  // Collects the text of every run in the style across all items in item order: "a" from item 0,
  // then "c" from item 2.
  EXPECT_EQ(P.CollectFormatText(u"default"), u"ac");
}

TEST(BannerProject, TheDefaultStyleCannotBeDeletedOrRenamed) {
  TBannerProject P;
  P.AddFontFormat(u"One");
  // Both calls throw and leave the list as it was.
  EXPECT_EQ(ErrorOf([&] { P.DeleteFontFormat(0); }), "You can not delete the default font style!");
  EXPECT_EQ(ErrorOf([&] { P.RenameFontFormat(0, u"main"); }), "The default font style keeps its name.");
  EXPECT_EQ(P.FontStyles.size(), 2u);
  EXPECT_EQ(P.FontStyles[0]->Name, u"default");
}

TEST(BannerProject, RenamingAStyleRenamesItsRuns) {
  TBannerProject P;
  P.AddFontFormat(u"One");
  P.Items.push_back(TextItem({{{{u"one", u"a"}, {u"default", u"b"}}}}));
  // Runs naming the old style without case ("one") take the new name in its exact spelling; "&" is
  // kept through the formatted text.
  P.RenameFontFormat(1, u"Head&Line");
  EXPECT_EQ(ParseFormattedText(P.Items[0]->FormattedText)[0].Runs,
            (std::vector<TTextRun>{{u"Head&Line", u"a"}, {u"default", u"b"}}));
  EXPECT_EQ(P.CollectFormatText(u"head&line"), u"a");
}

TEST(BannerProject, TextWidthGrowsWithTheText) {
  TBannerProject P;
  int32_t One = P.TextWidth(u"W");
  EXPECT_GT(One, 0);
  // Four letters measure four times one, and doubling the style size doubles the width; the
  // tolerance of 2 allows for rounding.
  EXPECT_NEAR(P.TextWidth(u"WWWW"), 4 * One, 2);
  P.FontStyles[0]->Size = 40;
  EXPECT_NEAR(P.TextWidth(u"W"), 2 * One, 2);
}

class SnapshotTest : public ::testing::Test {
protected:
  TFakeCatalogue Catalogue;
  TBannerProject Project;
};

TEST_F(SnapshotTest, ListsEverythingInOrder) {
  TEffectTemplate& Rain = Catalogue.Add(TTemplateKind::Background, u"Nature", u"rain.swf", {Param(u"Bg.Count", u"5")});
  TEffectTemplate& Snow = Catalogue.Add(TTemplateKind::Background, u"Nature", u"snow.swf");
  // A rain.swf of another theme, which must not be chosen for the "nature" row.
  Catalogue.Add(TTemplateKind::Background, u"Other", u"rain.swf");
  TEffectTemplate& Controller = Catalogue.Add(TTemplateKind::SoundController, u"", u"play.swf");
  for (const char16_t* Name : {u"a.jpg", u"b.png", u"c.swf"}) {
    auto Image = std::make_unique<TBackgroundImage>();
    Image->FileName = Name;
    Project.BgImages.push_back(std::move(Image));
  }
  // Theme and file are matched without case; the snapshot keeps the rows' order, so Snow comes
  // before Rain.
  Project.BgEffectRows = {{u"NATURE", u"Snow.swf"}, {u"nature", u"rain.swf"}};
  Project.AddFontFormat(u"a&b");
  Project.AddFontFormat(u"x<y");
  Project.Items.push_back(TextItem({{{{u"a&b", u"Hi"}}}}));
  Project.Items.push_back(ImageItem(u"pic.jpg"));
  Project.Items.push_back(ImageItem(u"clip.swf"));
  Project.Items.push_back(TextItem({{{{u"default", u"S"}}}}));
  Project.Items.back()->StaticText = true;
  Project.Items.push_back(TextItem({{{{u"x<y", u"D"}}}}));
  // The controller is found without case, and the snapshot takes the catalogue's spelling.
  Project.SoundControllerName = u"PLAY.SWF";
  // A blank click tag argument falls back to "clickTAG"; the address below is trimmed.
  Project.ClickTagArgument = u"  ";
  Project.UrlOnClickAddress = u"  http://example.com/  ";

  // The third argument prefixes each style name in FontXml, in the attribute and in FontFormatName
  // alike ("fdefault").
  TProjectSnapshot S = BuildSnapshot(Project, Catalogue, u"f");
  ASSERT_EQ(S.BgImageCount(), 3);
  for (int I = 0; I < 3; ++I) EXPECT_EQ(S.BgImages[I], Project.BgImages[I].get());
  EXPECT_EQ(S.BgEffects, (std::vector<const TEffectTemplate*>{&Snow, &Rain}));
  ASSERT_EQ(S.ItemCount(), 5);
  for (int I = 0; I < 5; ++I) EXPECT_EQ(S.Items[I], Project.Items[I].get());
  EXPECT_TRUE(S.Items[2]->IsSwf());
  EXPECT_EQ(S.FontStyleCount(), 3);
  EXPECT_EQ(S.SoundControllerTemplate, &Controller);
  EXPECT_EQ(S.SoundControllerName, u"play.swf");
  EXPECT_EQ(S.PreloaderTemplate, nullptr);
  EXPECT_EQ(S.ClickTagArgument, u"clickTAG");
  EXPECT_EQ(S.ClickTagObject, u"_level0");
  EXPECT_EQ(S.UrlOnClickAddress, u"http://example.com/");

  pugi::xml_document Doc;
  std::string Xml = Utf16ToUtf8(S.FontXml);
  ASSERT_TRUE(Doc.load_string(Xml.c_str())) << Xml;
  std::vector<std::string> Names;
  for (pugi::xml_node Format : Doc.child("Txt.Font").children("Txt.Format")) {
    Names.push_back(Format.attribute("name").value());
    EXPECT_EQ(Names.back(), Format.child_value("FontFormatName"));
  }
  // "a&b" and "x<y" come back whole from the parser, so FontXml escapes them.
  EXPECT_EQ(Names, (std::vector<std::string>{"fdefault", "fa&b", "fx<y"}));
}

TEST_F(SnapshotTest, FontXmlListsTheFieldsInOrder) {
  TFontFormat& Style = *Project.FontStyles[0];
  // Fill style 7 is written as "solid", and colours as 0xRRGGBB.
  Style.FillStyle = 7;
  Style.BorderSize = 2;
  Style.BorderShadow = true;
  TProjectSnapshot S = BuildSnapshot(Project, Catalogue, u"");
  EXPECT_EQ(S.FontXml,
            u"<Txt.Font><Txt.Format name=\"default\"><FontFormatName>default</FontFormatName><FontSize>20</FontSize>"
            u"<FontUnderline>false</FontUnderline><FontXScale>100</FontXScale><FontYScale>100</FontYScale>"
            u"<Alpha>100</Alpha><TextSpace>0</TextSpace><FillStyle>solid</FillStyle>"
            u"<FontBeginColor>0xFF9900</FontBeginColor><FontEndColor>0x663300</FontEndColor><Border>true</Border>"
            u"<BorderColor>0xFF0000</BorderColor><BorderSize>2</BorderSize><BorderShadow>true</BorderShadow>"
            u"<CharRotation>0</CharRotation></Txt.Format></Txt.Font>");
  // A project with no images or items gives empty lists.
  EXPECT_TRUE(S.BgImages.empty());
  EXPECT_TRUE(S.Items.empty());
}

// A sound file away for a moment (an unplugged disk) must not cost the
// project its sound: the choice and the path stay for the save, and the
// composition leaves out what is not there.
TEST_F(SnapshotTest, TheSoundChoiceAndPathStayWhenTheFileIsMissing) {
  const test::TTempFolder Folder;
  const std::string Existing = Folder.Path("model_sound.mp3");
  std::ofstream(Existing) << "x";
  Project.Sound = true;
  // An existing file's path is stored trimmed of its spaces.
  Project.SoundFile = u"  " + ToStoredPath(Utf8ToUtf16(Existing)) + u" ";
  TProjectSnapshot S = BuildSnapshot(Project, Catalogue, u"");
  EXPECT_TRUE(S.Sound);
  EXPECT_EQ(S.SoundFile, ToStoredPath(Utf8ToUtf16(Existing)));
  // A path to no file is kept as given, and Sound stays on.
  Project.SoundFile = u"\\nowhere\\missing.mp3";
  S = BuildSnapshot(Project, Catalogue, u"");
  EXPECT_TRUE(S.Sound);
  EXPECT_EQ(S.SoundFile, u"\\nowhere\\missing.mp3");
  Project.Sound = false;
  // With Sound off, the path is still carried for the save.
  EXPECT_EQ(BuildSnapshot(Project, Catalogue, u"").SoundFile, u"\\nowhere\\missing.mp3");
}

}  // namespace
}  // namespace lumivox
