// Every command-line tool answers --help with its usage on standard output
// and exit status 0; an option it does not know still ends it with status 2
// and the usage on standard error.
#include "tests/tools/tool_run.h"

namespace lumivox::test {
namespace {

struct TToolName {
  const char* Name;
  const char* Program;
};

const TToolName Tools[] = {
#ifdef LUMIVOX_COMPOSE_TOOL
    {"lumivox-compose", LUMIVOX_COMPOSE_TOOL},
#endif
#ifdef LUMIVOX_PUBLISH_TOOL
    {"lumivox-publish", LUMIVOX_PUBLISH_TOOL},
#endif
#ifdef LUMIVOX_ASCOMPILE_TOOL
    {"lumivox-ascompile", LUMIVOX_ASCOMPILE_TOOL},
#endif
#ifdef LUMIVOX_MOVIE_BUILD_TOOL
    {"lumivox-movie-build", LUMIVOX_MOVIE_BUILD_TOOL},
#endif
#ifdef LUMIVOX_TEMPLATE_BUILD_TOOL
    {"lumivox-template-build", LUMIVOX_TEMPLATE_BUILD_TOOL},
#endif
};

TEST(ToolHelp, EveryToolPrintsItsUsageOnStandardOutput) {
  // Each of the five where the build makes it.
  EXPECT_EQ(std::size(Tools), 5u);
  for (const TToolName& Tool : Tools) {
    SCOPED_TRACE(Tool.Name);
    const std::string Usage = std::string("usage: ") + Tool.Name + " ";
    const TToolRun Help = RunTool(Tool.Program, {"--help"});
    EXPECT_EQ(Help.Status, 0) << Help.Errors;
    EXPECT_EQ(Help.Out.rfind(Usage, 0), 0u) << Help.Out;
    EXPECT_EQ(Help.Errors, "");
    const TToolRun Unknown = RunTool(Tool.Program, {"--no-such-option"});
    EXPECT_EQ(Unknown.Status, 2) << Unknown.Errors;
    EXPECT_EQ(Unknown.Out, "");
    EXPECT_NE(Unknown.Errors.find(Usage), std::string::npos) << Unknown.Errors;
  }
}

}  // namespace
}  // namespace lumivox::test
