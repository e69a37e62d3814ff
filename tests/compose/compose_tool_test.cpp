// lumivox-compose: a project file composed into a banner from the command line.
#include <gtest/gtest.h>

#include <cstdio>

#include "compose/banner_project.h"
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
std::pair<int, std::string> RunTool(const std::string& Args) {
  FILE* P = popen((std::string("'") + LUMIVOX_COMPOSE_TOOL + "' " + Args + " 2>&1").c_str(), "r");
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
