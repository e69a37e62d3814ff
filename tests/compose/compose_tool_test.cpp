// lumivox-compose: a project file composed into a banner from the command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "compose/banner_project.h"
#include "compose/file_paths.h"
#include "compose/project_file.h"
#include "compose/template_catalogue.h"
#include "compose_test_util.h"
#include "swf/codepage.h"
#include "tests/compose/fixtures/fixture_templates.h"

namespace lumivox {
namespace {

using namespace test;

#ifdef LUMIVOX_COMPOSE_TOOL

// Runs the tool; its exit status and what it printed.
std::pair<int, std::string> RunTool(const std::string& Args, const std::string& RunIn = "") {
  const std::string Folder = RunIn.empty() ? std::string() : "cd '" + RunIn + "' && ";
  FILE* P = popen((Folder + "'" + LUMIVOX_COMPOSE_TOOL + "' " + Args + " 2>&1").c_str(), "r");
  std::string Out;
  char Buf[512];
  while (fgets(Buf, sizeof(Buf), P)) Out += Buf;
  const int Status = pclose(P);
  return {WIFEXITED(Status) ? WEXITSTATUS(Status) : -1, Out};
}

TEST(ComposeTool, ComposesASavedProjectWithItsTemplates) {
  TProgramFolder Folder;
  TFixtureTemplate Text;
  Text.Kind = TFixtureKind::Text;
  WriteFixtureTemplate(Folder.Path("text/t/fx.swf"), Text);
  TFixtureTemplate Image;
  Image.Kind = TFixtureKind::Image;
  WriteFixtureTemplate(Folder.Path("image/t/fx.swf"), Image);
  TFixtureTemplate Bg;
  WriteFixtureTemplate(Folder.Path("background/t/fx.swf"), Bg);
  TTemplateCatalogue Catalogue;
  Catalogue.Scan(Folder.Path(""));
  TBannerProject Project;
  Project.BgEffectRows = {{u"t", u"fx.swf"}};
  auto Item = NewStageItem(0, false);
  Item->FormattedText = FormattedText({u"Hello"});
  Item->Effect = CloneTemplate(Catalogue.FirstTemplate(TTemplateKind::Text));
  Project.Items.push_back(std::move(Item));
  SaveProject(Project, Catalogue, Utf8ToUtf16(Folder.Path("p.ini")), false);
  const auto [Status, Out] = RunTool("'" + Folder.Path("p.ini") + "' '" + Folder.Path("out.swf") +
                                     "' --program-folder '" + Folder.Path("") + "'");
  ASSERT_EQ(Status, 0) << Out;
  const auto Report = CheckSWFFile(Folder.Path("out.swf"));
  EXPECT_EQ(ErrorLines(Report), std::vector<std::string>{});
  EXPECT_EQ(LinesStartingWith(Report, "header"), std::vector<std::string>{"header version=8 frames=5"});
}

// A project saved with its media, opened by a path relative to the folder
// the tool runs in, still finds its pictures beside it.
TEST(ComposeTool, ARelativeProjectPathFindsTheMediaSavedBesideIt) {
  TProgramFolder Folder;
  WriteFixtureTemplate(Folder.Path("background/t/fx.swf"), TFixtureTemplate{});  // a folder with templates
  TTemplateCatalogue Catalogue;
  ASSERT_TRUE(Filled(40, 30, Qt::red).save(QString::fromStdString(Folder.Path("red.png"))));
  std::filesystem::create_directories(Folder.Path("proj/inner"));
  TBannerProject Project;
  Project.AddBgEffect = false;  // the picture is the banner's one bitmap
  Project.BgImage = true;
  auto Picture = std::make_unique<TBackgroundImage>();
  Picture->FileName = ToStoredPath(Utf8ToUtf16(Folder.Path("red.png")));
  Project.BgImages.push_back(std::move(Picture));
  SaveProject(Project, Catalogue, Utf8ToUtf16(Folder.Path("proj/a.ini")), true);
  std::filesystem::remove(Folder.Path("red.png"));  // only the copy beside the project is left
  struct Case {
    std::string RunIn, Project;
  };
  for (const Case& C : {Case{Folder.Path(""), "proj/a.ini"}, Case{Folder.Path("proj"), "a.ini"},
                        Case{Folder.Path("proj/inner"), "../a.ini"}}) {
    const auto [Status, Out] = RunTool("'" + C.Project + "' '" + Folder.Path("out.swf") + "' --program-folder '" +
                                           Folder.Path("") + "'",
                                       C.RunIn);
    ASSERT_EQ(Status, 0) << Out;
    const auto Report = CheckSWFFile(Folder.Path("out.swf"));
    EXPECT_EQ(ErrorLines(Report), std::vector<std::string>{});
    const auto Tags = LinesStartingWith(Report, "tag ");
    EXPECT_EQ(std::count_if(Tags.begin(), Tags.end(), [](const std::string& L) { return L.find("DefineBitmap") != std::string::npos; }), 1)
        << C.Project << " run in " << C.RunIn;
  }
}

// A template that is not installed leaves its item out; the tool says so
// and still makes the banner.
TEST(ComposeTool, ATemplateThatIsNotInstalledIsReportedAndTheBannerMade) {
  TProgramFolder Folder;
  TFixtureTemplate Text;
  Text.Kind = TFixtureKind::Text;
  std::filesystem::create_directories(Folder.Path("text/Basic"));
  WriteFixtureTemplate(Folder.Path("text/Basic/fx.swf"), Text);
  TTemplateCatalogue Catalogue;
  Catalogue.Scan(Folder.Path(""));
  TBannerProject Project;
  Project.AddBgEffect = false;
  for (const char16_t* Template : {u"fx.swf", u"Wave Rise.swf"}) {
    auto Item = NewStageItem(0, false);
    Item->FormattedText = FormattedText({u"Hello"});
    Item->Effect = std::make_unique<TEffectTemplate>();
    Item->Effect->Theme = u"Basic";
    Item->Effect->Template = Template;
    Project.Items.push_back(std::move(Item));
  }
  SaveProject(Project, Catalogue, Utf8ToUtf16(Folder.Path("p.ini")), false);
  const auto [Status, Out] = RunTool("'" + Folder.Path("p.ini") + "' '" + Folder.Path("out.swf") +
                                     "' --program-folder '" + Folder.Path("") + "'");
  EXPECT_EQ(Status, 0) << Out;
  EXPECT_EQ(Out, "lumivox-compose: The text effect \"Basic/Wave Rise.swf\" is not installed: text item 2 is left out.\n");
  const auto Report = CheckSWFFile(Folder.Path("out.swf"));
  EXPECT_EQ(ErrorLines(Report), std::vector<std::string>{});
}

// Without --program-folder the tool takes the built program's folder, where
// the templates are laid out; a folder without templates is refused.
TEST(ComposeTool, TheProgramFolderIsTheBuiltProgramsUnlessGivenAndMustHoldTemplates) {
  TTempFolder Temp;
  const std::string Project = SourceRoot() + "/data/examples/Summer Sale.ini";
  auto [Status, Out] = RunTool("'" + Project + "' '" + Temp.Path("default.swf") + "'");
  ASSERT_EQ(Status, 0) << Out;
  std::tie(Status, Out) =
      RunTool("'" + Project + "' '" + Temp.Path("given.swf") + "' --program-folder '" LUMIVOX_PROGRAM_FOLDER "'");
  ASSERT_EQ(Status, 0) << Out;
  EXPECT_TRUE(ReadText(Temp.Path("default.swf")) == ReadText(Temp.Path("given.swf")))
      << "the banner differs from the one composed with --program-folder " LUMIVOX_PROGRAM_FOLDER;
  // The sale's effects are in it: one imported template sprite per effect.
  const auto Tags = LinesStartingWith(CheckSWFFile(Temp.Path("default.swf")), "tag /");
  EXPECT_GE(std::count_if(Tags.begin(), Tags.end(), [](const std::string& L) { return L.find("DefineSprite") != std::string::npos; }), 3);

  std::filesystem::create_directories(Temp.Path("empty"));
  std::tie(Status, Out) =
      RunTool("'" + Project + "' '" + Temp.Path("none.swf") + "' --program-folder '" + Temp.Path("empty") + "'");
  EXPECT_EQ(Status, 1);
  EXPECT_EQ(Out, "lumivox-compose: No templates under \"" + Temp.Path("empty") +
                     "/\": give the program folder with --program-folder.\n");
  EXPECT_FALSE(std::filesystem::exists(Temp.Path("none.swf")));
}

TEST(ComposeTool, FailuresAreReportedWithTheirReason) {
  TTempFolder Temp;
  auto [Status, Out] = RunTool("'" + Temp.Path("none.ini") + "' '" + Temp.Path("out.swf") + "'");
  EXPECT_EQ(Status, 1);
  EXPECT_NE(Out.find("There is no project file \"" + Temp.Path("none.ini") + "\""), std::string::npos) << Out;
  std::tie(Status, Out) = RunTool("only-one.ini");
  EXPECT_EQ(Status, 2);
  EXPECT_NE(Out.find("usage: lumivox-compose"), std::string::npos) << Out;
}

#endif

}  // namespace
}  // namespace lumivox
