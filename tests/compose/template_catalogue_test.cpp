// The template catalogue: the folders beside the program scanned into themes
// and templates in the order the user sees them, every file counted, bad
// files skipped and reported instead of stopping the program.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "compose/banner_project.h"
#include "compose/bg_effect_rows.h"
#include "compose/template_catalogue.h"
#include "compose/template_reader.h"
#include "movie/flash_movie.h"
#include "swf/errors.h"
#include "swf/stream.h"
#include "tests/compose/fixtures/fixture_templates.h"
#include "tests/compose/fixtures/outside_checks.h"

namespace lumivox::test {
namespace {

namespace fs = std::filesystem;

// Builds a fixture template of the given kind; every other field of TFixtureTemplate keeps its
// default.
std::vector<uint8_t> Fixture(TFixtureKind Kind) {
  TFixtureTemplate F;
  F.Kind = Kind;
  return BuildFixtureTemplate(F);
}

// An SWF file with a frame script but no block.
std::vector<uint8_t> WithoutBlock() {
  // A movie that only stops on its frame and never sets ParamsDefine. As beta/noblock.swf it is
  // counted among the beta files, yet it appears neither among the templates nor in the skipped
  // list.
  TFlashMovie M(0, 0, 2000, 2000, 12);
  M.SetVersion(8);
  M.FrameScript().Stop();
  M.ShowFrame();
  M.BuildBodyStream();
  TMemoryStream Out;
  M.SaveToStream(Out);
  return Out.TakeBytes();
}

// An SWF file whose block is Xml.
std::vector<uint8_t> Declaring(const std::string& Xml, bool Compressed = false) {
  TFlashMovie M(0, 0, 2000, 2000, 12);
  M.SetVersion(8);
  M.SetCompressed(Compressed);
  // Index 0 holds the variable name and index 1 the XML. Pushing both and then calling SetVariable
  // assigns the XML to ParamsDefine, which is the block the reader looks for.
  M.FrameScript().ConstantPool({"ParamsDefine", Xml});
  M.FrameScript().PushConstants({0, 1});
  M.FrameScript().SetVariable();
  M.ShowFrame();
  M.BuildBodyStream();
  TMemoryStream Out;
  M.SaveToStream(Out);
  return Out.TakeBytes();
}

// Copies the characters without a terminating zero, so the file holds exactly S.
std::vector<uint8_t> Text(const std::string& S) { return std::vector<uint8_t>(S.begin(), S.end()); }

// The parent folders are created first, so nested paths such as background/beta/B.swf can be
// written in one call.
void Put(const TScratchFolder& Root, const std::string& Path, const std::vector<uint8_t>& Bytes) {
  fs::create_directories(fs::path(Root.Path(Path)).parent_path());
  WriteBytes(Root.Path(Path), Bytes);
}

std::vector<std::u16string> ThemeNames(const TTemplateCatalogue& C, TTemplateKind Kind) {
  std::vector<std::u16string> Names;
  for (const TTemplateTheme& T : C.Themes(Kind)) Names.push_back(T.Name);
  return Names;
}

std::vector<std::u16string> TemplateNames(const std::vector<std::unique_ptr<TEffectTemplate>>& List) {
  std::vector<std::u16string> Names;
  for (const auto& T : List) Names.push_back(T->Template);
  return Names;
}

class CatalogueScanTest : public ::testing::Test {
protected:
  void SetUp() override {
    Put(Root, "background/beta/B.swf", Fixture(TFixtureKind::Background));
    Put(Root, "background/beta/a.swf", Fixture(TFixtureKind::Background));
    Put(Root, "background/beta/README.txt", Text("Background effects of the beta theme.\n"));
    Put(Root, "background/beta/noblock.swf", WithoutBlock());
    Put(Root, "background/Alpha/x.swf", Fixture(TFixtureKind::Background));
    Put(Root, "background/plain.txt", Text("not a theme\n"));
    // An empty text folder gives a count of 0 and no first template. The empty theme image/A sorts
    // before image/b, so it checks that FirstTemplate looks past an empty theme.
    fs::create_directories(Root.Path("text"));
    fs::create_directories(Root.Path("image/A"));
    Put(Root, "image/b/zoom.swf", Fixture(TFixtureKind::Image));
    Put(Root, "audio/ctl.swf", Fixture(TFixtureKind::SoundController));
    // Compressed, claiming 1000 bytes, holding no zlib data.
    Put(Root, "audio/Broken.swf", Text(std::string("CWS\x08\xE8\x03\x00\x00", 8) + "not zlib data"));
    // The XML is cut off in the middle of an attribute, so the scan skips this file with the
    // not-well-formed reason.
    Put(Root, "audio/bad.swf", Declaring("<ParamsDefine><a default="));
    // The folder is created inside a theme after the files; the scan reports it as skipped rather
    // than descending into it.
    fs::create_directories(Root.Path("background/beta/sub"));
    Catalogue.Scan(Root.Root());
  }

  TScratchFolder Root;
  TTemplateCatalogue Catalogue;
};

TEST_F(CatalogueScanTest, ThemesAndTemplatesInOrderWithEveryFileCounted) {
  // Names are sorted without regard to case, as a.swf before B.swf shows. plain.txt, a file
  // directly under background, still becomes a theme, one with no templates.
  EXPECT_EQ(ThemeNames(Catalogue, TTemplateKind::Background),
            (std::vector<std::u16string>{u"Alpha", u"beta", u"plain.txt"}));
  const auto& Beta = Catalogue.Themes(TTemplateKind::Background)[1];
  EXPECT_EQ(TemplateNames(Beta.Templates), (std::vector<std::u16string>{u"a.swf", u"B.swf"}));
  EXPECT_TRUE(Catalogue.Themes(TTemplateKind::Background)[2].Templates.empty());
  // Only entries inside theme folders are counted: beta's B.swf, a.swf, README.txt, noblock.swf
  // and sub, plus Alpha's x.swf, make 6. plain.txt is not counted.
  EXPECT_EQ(Catalogue.TemplateFileCount(TTemplateKind::Background), 6);
  EXPECT_EQ(Catalogue.TemplateFileCount(TTemplateKind::Image), 1);
  EXPECT_EQ(Catalogue.TemplateFileCount(TTemplateKind::Text), 0);
  EXPECT_EQ(TemplateNames(Catalogue.FlatTemplates(TTemplateKind::SoundController)),
            std::vector<std::u16string>{u"ctl.swf"});
  EXPECT_TRUE(Catalogue.FlatTemplates(TTemplateKind::Preloader).empty());

  const TEffectTemplate& A = *Beta.Templates[0];
  EXPECT_EQ(A.Theme, u"beta");
  EXPECT_EQ(A.ParamCount(), 7);
  // Sound controllers lie directly in the audio folder, so their theme is the empty string.
  EXPECT_EQ(Catalogue.FlatTemplates(TTemplateKind::SoundController)[0]->Theme, u"");
}

TEST_F(CatalogueScanTest, UnreadableFilesAreSkippedAndReportedOnce) {
  const std::vector<std::string> Paths = {"audio/bad.swf", "audio/Broken.swf", "background/beta/README.txt",
                                           "background/beta/sub"};
  // Skipped entries are ordered by path without regard to case: bad.swf comes before Broken.swf,
  // although 'B' sorts before 'b' in ASCII.
  ASSERT_EQ(Catalogue.Skipped().size(), Paths.size());
  for (size_t I = 0; I < Paths.size(); ++I) EXPECT_EQ(Catalogue.Skipped()[I].Path, Paths[I]);
  // rfind with position 0 tests whether the string starts with the text; the rest of the XML
  // reason may vary.
  EXPECT_EQ(Catalogue.Skipped()[0].Reason.rfind("The ParamsDefine block is not well-formed XML", 0), 0u);
  EXPECT_EQ(Catalogue.Skipped()[1].Reason, "Decompression error: the compressed data is corrupt");
  EXPECT_EQ(Catalogue.Skipped()[2].Reason, "Not an SWF file (it does not start with \"FWS\" or \"CWS\")");
  EXPECT_EQ(Catalogue.Skipped()[3].Reason, "A folder, not a template file");
  for (const TSkippedTemplate& S : Catalogue.Skipped()) EXPECT_FALSE(S.Reason.empty()) << S.Path;
  const std::string Report = Catalogue.SkippedReport();
  // The report opens with the count and then gives one "path: reason" line per skipped file, in
  // the same order as Skipped().
  EXPECT_EQ(Report.rfind("4 template files could not be read and were left out:\naudio/bad.swf: The ParamsDefine", 0),
            0u)
      << Report;
  EXPECT_NE(Report.find("\nbackground/beta/README.txt: Not an SWF file"), std::string::npos) << Report;
  // A second scan starts a new report.
  Catalogue.Scan(Root.Root());
  // Still 4, not 8: the second scan replaces the list instead of adding to it.
  EXPECT_EQ(Catalogue.Skipped().size(), Paths.size());
}

// A template composition would refuse is left out at the scan with the same
// reason, and an entry that is no regular file does not keep it waiting.
TEST(CatalogueScan, TemplatesCompositionRefusesAreLeftOutAndNothingBlocks) {
  TScratchFolder Root;
  Put(Root, "background/T/good.swf", Fixture(TFixtureKind::Background));
  // Both whole files with a block, but with headers that claim 4 GB.
  auto ClaimingFourGB = [](std::vector<uint8_t> File) {
    // Bytes 4 to 7 of an SWF header are the little-endian uncompressed length; setting all four to
    // 0xFF makes it 4294967295.
    for (int I = 4; I < 8; ++I) File[static_cast<size_t>(I)] = 0xFF;
    return File;
  };
  // Kept in a variable because its real size appears in the expected message.
  const std::vector<uint8_t> Short = ClaimingFourGB(Declaring("<ParamsDefine/>"));
  Put(Root, "background/T/short.swf", Short);
  // The compressed file is refused as too large. The uncompressed one with the same claim is
  // reported as cut short instead.
  Put(Root, "background/T/huge.swf", ClaimingFourGB(Declaring("<ParamsDefine/>", true)));
  // Opening a FIFO for reading waits for a writer, so reading it as a file would stall the scan;
  // the expected reason shows it is refused as not a regular file.
  ASSERT_EQ(::mkfifo(Root.Path("background/T/pipe.swf").c_str(), 0600), 0);
  struct TCase {
    const char* Name;
    std::string Reason;
  };
  // The cases are listed in the same sorted order as Skipped(), so both are walked with one index.
  const TCase Cases[] = {
      {"huge.swf", "The SWF file is too large: its header gives 4294967295 bytes uncompressed"},
      {"pipe.swf", "Cannot open file \"" + Root.Path("background/T/pipe.swf") + "\": it is not a regular file"},
      {"short.swf", "the file is cut short (" + std::to_string(Short.size()) + " of 4294967295 bytes)"},
  };

  TTemplateCatalogue Catalogue;
  Catalogue.Scan(Root.Root());
  ASSERT_EQ(Catalogue.Themes(TTemplateKind::Background).size(), 1u);
  EXPECT_EQ(TemplateNames(Catalogue.Themes(TTemplateKind::Background)[0].Templates),
            std::vector<std::u16string>{u"good.swf"});
  ASSERT_EQ(Catalogue.Skipped().size(), std::size(Cases));
  for (size_t I = 0; I < std::size(Cases); ++I) {
    const TCase& C = Cases[I];
    EXPECT_EQ(Catalogue.Skipped()[I].Path, std::string("background/T/") + C.Name);
    // The catalogue's reason must start with the text, while the composition error need only
    // contain it, since it may carry more before it.
    EXPECT_EQ(Catalogue.Skipped()[I].Reason.rfind(C.Reason, 0), 0u) << Catalogue.Skipped()[I].Reason;
    try {
      ReadTemplateFile(Root.Path(std::string("background/T/") + C.Name));
      // Reached only if ReadTemplateFile returns instead of throwing, which means composition
      // would accept the file.
      ADD_FAILURE() << C.Name << " is read for composition";
    } catch (const ELumivoxError& Error) {
      EXPECT_NE(std::string(Error.what()).find(C.Reason), std::string::npos) << Error.what();
    }
  }
}

TEST_F(CatalogueScanTest, EmptyFoldersSelectNothing) {
  EXPECT_EQ(Catalogue.FirstTemplate(TTemplateKind::Text), nullptr);
  EXPECT_EQ(Catalogue.FirstTemplate(TTemplateKind::Preloader), nullptr);
  // The first theme of the image folder is empty: the first template of the
  // tree is the one new items get.
  ASSERT_NE(Catalogue.FirstTemplate(TTemplateKind::Image), nullptr);
  EXPECT_EQ(Catalogue.FirstTemplate(TTemplateKind::Image)->Template, u"zoom.swf");
  // Alpha sorts before beta, so its x.swf is the first background template.
  EXPECT_EQ(Catalogue.FirstTemplate(TTemplateKind::Background)->Template, u"x.swf");
  TTemplateCatalogue Empty;
  TScratchFolder Nothing;
  Empty.Scan(Nothing.Root());
  for (TTemplateKind Kind : {TTemplateKind::Background, TTemplateKind::Text, TTemplateKind::Image,
                             TTemplateKind::SoundController, TTemplateKind::Preloader}) {
    EXPECT_EQ(Empty.FirstTemplate(Kind), nullptr);
  }
  // With nothing skipped, the report is an empty string rather than a header with a zero count.
  EXPECT_TRUE(Empty.SkippedReport().empty());
}

TEST_F(CatalogueScanTest, FindsTemplatesByThemeAndFileWithoutRegardToCase) {
  // Both the theme and the file name are matched without regard to case.
  const TEffectTemplate* B = Catalogue.FindTemplate(TTemplateKind::Background, u"BETA", u"b.SWF");
  ASSERT_NE(B, nullptr);
  EXPECT_EQ(B->Template, u"B.swf");
  // B.swf exists only under beta, so the lookup does not search other themes.
  EXPECT_EQ(Catalogue.FindTemplate(TTemplateKind::Background, u"Alpha", u"B.swf"), nullptr);
  EXPECT_EQ(Catalogue.FindTemplate(TTemplateKind::SoundController, u"", u"CTL.swf")->Template, u"ctl.swf");
}

TEST_F(CatalogueScanTest, BackgroundRowsKeepTheirOrderInTheSnapshot) {
  const auto& Themes = Catalogue.Themes(TTemplateKind::Background);
  const TEffectTemplate* X = Themes[0].Templates[0].get();
  const TEffectTemplate* A = Themes[1].Templates[0].get();
  const TEffectTemplate* B = Themes[1].Templates[1].get();
  TBannerProject Project;
  // The null entry is dropped, so four inputs give three rows: X, A, B.
  Project.BgEffectRows = BgEffectRowsOf({X, nullptr, A, B});
  ASSERT_EQ(Project.BgEffectRows.size(), 3u);
  EXPECT_EQ(Project.BgEffectRows[2], (TBgEffectRow{u"beta", u"B.swf"}));
  // MoveBgEffectRow answers the row's new index. A move past either end leaves the row where it
  // is, and an index outside the list (5) is returned unchanged. Only the third call moves a row,
  // giving X, B, A.
  EXPECT_EQ(MoveBgEffectRow(Project.BgEffectRows, 0, -1), 0);
  EXPECT_EQ(MoveBgEffectRow(Project.BgEffectRows, 2, 1), 2);
  EXPECT_EQ(MoveBgEffectRow(Project.BgEffectRows, 2, -1), 1);
  EXPECT_EQ(MoveBgEffectRow(Project.BgEffectRows, 5, -1), 5);
  // The snapshot follows the rows' order, B before A, not the catalogue's order.
  EXPECT_EQ(BuildSnapshot(Project, Catalogue, u"").BgEffects, (std::vector<const TEffectTemplate*>{X, B, A}));
}

}  // namespace
}  // namespace lumivox::test
