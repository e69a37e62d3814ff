/*
 * Parses every ".as" file in a folder of ActionScript trace-test sources and compares the set of
 * rejected files with a fixed list of expected rejections and their reasons. The folder comes from
 * LUMIVOX_AS_TESTDATA when that is set and non-empty, otherwise from a path relative to the source
 * folder. The test is skipped when the folder is missing. Each file gets a fresh context with the
 * folder as its include path, so its includes resolve there. A file rejected unexpectedly fails
 * the test, and so does a listed file that parses.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "ascompiler/compile_context.h"
#include "ascompiler/compile_errors.h"

namespace lumivox {
namespace {

namespace fs = std::filesystem;

// ActionScript trace tests written for another compiler (with a C preprocessor
// for its includes): every one goes through our parser. The ones our grammar
// rejects are listed with the construct it does not accept.
const std::map<std::string, std::string>& ExpectedRejections() {
  // The immediately invoked lambda builds the map once, on the first call, and later calls return
  // that same map.
  static const std::map<std::string, std::string> Rejected = [] {
    std::map<std::string, std::string> List = {
        {"object-watch-segv.as", "parameter named 'new' (a keyword)"},
        {"trace_properties.as", "C preprocessor '#if'"},
    };
    // Every source that includes trace_properties.as fails in it.
    for (const char* Name :
         {"accessibility-properties.as", "arguments-properties.as", "asfunction-properties.as",
          "bevel-filter-properties.as", "blur-filter-properties.as", "boolean-properties.as",
          "button-properties.as", "camera-properties.as", "color-matrix-filter-properties.as",
          "context-menu-item-properties.as", "drop-shadow-filter-properties.as", "error-properties.as",
          "external-interface-properties.as", "file-reference-constructor.as", "file-reference-properties.as",
          "function-properties.as", "global-variable-properties.as", "gradient-bevel-filter-properties.as",
          "key-properties.as", "loadobject-addrequestheader-propflags.as", "loadvars-properties.as",
          "local-connection-properties.as", "microphone-properties.as", "moviecliploader-properties.as",
          "number-construct.as", "point-properties.as", "print-job-properties.as", "propflags.as",
          "remote-lso-usage-properties.as", "selection-properties.as", "shared-object-properties.as",
          "sound-properties.as", "string-properties.as", "string-valueof.as", "stylesheet-properties.as",
          "transform-properties.as", "xml-properties2.as"})
      List.emplace(Name, "includes trace_properties.as (C preprocessor '#if')");
    return List;
  }();
  return Rejected;
}

TEST(TestdataSources, ParseExceptTheListedOnes) {
  const char* Env = std::getenv("LUMIVOX_AS_TESTDATA");
  const fs::path Folder = Env && *Env ? fs::path(Env) : fs::path(LUMIVOX_SOURCE_DIR) / ".." / "shared" / "testdata" / "as";
  // Without test data the test is reported as skipped rather than failed.
  if (!fs::is_directory(Folder)) GTEST_SKIP() << "no test data at " << Folder;
  std::vector<fs::path> Sources;
  for (const auto& Entry : fs::directory_iterator(Folder))
    if (Entry.path().extension() == ".as") Sources.push_back(Entry.path());
  // directory_iterator yields entries in no set order, and sorting makes the parse order the same
  // on every run.
  std::sort(Sources.begin(), Sources.end());
  // A folder with fewer than 190 sources fails here, so a wrong folder cannot pass by holding
  // almost nothing.
  ASSERT_GE(Sources.size(), 190u);

  std::map<std::string, std::string> Rejected;
  for (const fs::path& Path : Sources) {
    // Binary mode passes the bytes through unchanged, with no line-end translation.
    std::ifstream In(Path, std::ios::binary);
    std::stringstream Text;
    Text << In.rdbuf();
    // A fresh context for each file keeps one file's state out of the next file's parse.
    TCompileContext Context;
    Context.AddIncludePath(Folder.string());
    TCompileUnit Unit;
    try {
      Context.Parse(Unit, Text.str());
      EXPECT_NE(Unit.Root, nullptr);
    } catch (const EActionCompileError& Error) {
      // Only compile errors are collected, keyed by file name. Any other exception ends the test.
      Rejected[Path.filename().string()] = Error.what();
    }
  }
  std::cout << "ActionScript test sources: " << Sources.size() << ", accepted " << Sources.size() - Rejected.size()
            << ", rejected " << Rejected.size() << "\n";
  // The list is checked in both directions: first every rejection must be expected, then every
  // expected rejection must have happened.
  for (const auto& [Name, Message] : Rejected)
    EXPECT_TRUE(ExpectedRejections().count(Name)) << Name << " was rejected: " << Message;
  for (const auto& [Name, Reason] : ExpectedRejections())
    EXPECT_TRUE(Rejected.count(Name)) << Name << " was expected to fail (" << Reason << ") but parsed";
  // The include failures happen inside the included file, and say so.
  EXPECT_EQ(Rejected["propflags.as"], "Parse Error in file: \"trace_properties.as\" line: 1 pos: 2");
}

}  // namespace
}  // namespace lumivox
