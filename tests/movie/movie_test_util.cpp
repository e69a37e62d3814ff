/*
 * Runs the movie tests' checks outside the process: it builds a movie's bytes, makes scratch
 * folders, and runs the node script swf_check.mjs over SWF files, returning its output as lines.
 * CheckSWF writes bytes into a TTempFolder and hands the path to CheckSWFFiles, which quotes paths
 * for the shell and passes file names through a list file. A global test environment is registered
 * while this file's statics are initialised, before any test runs.
 */
#include "movie_test_util.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/own_runtime_folder.h"

namespace lumivox::test {

namespace {
// gtest owns the environment once it is added; the pointer is kept only so that the call runs
// during static initialisation.
const auto* const RuntimeFolder = ::testing::AddGlobalTestEnvironment(new TOwnRuntimeFolder("movie_tests"));
}  // namespace

TBytes BuildMovie(TFlashMovie& Movie) {
  // The body stream is built before saving, so the saved bytes hold the current tags.
  Movie.BuildBodyStream();
  TMemoryStream Out;
  Movie.SaveToStream(Out);
  return Out.TakeBytes();
}

TTempFolder::TTempFolder() {
  std::string Templ = (std::filesystem::temp_directory_path() / "lumivox-movie-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place and creates a folder with a unique name; data() is
  // writable since C++17.
  if (!mkdtemp(Templ.data())) throw std::runtime_error("cannot make a temporary folder");
  Folder = Templ;
}

TTempFolder::~TTempFolder() {
  std::error_code Ec;
  std::filesystem::remove_all(Folder, Ec);
}

namespace {
std::string Quoted(const std::string& S) {
  std::string Q = "'";
  // Closes the quote, writes an escaped quote, then reopens it, so it's becomes 'it'\''s'.
  for (char C : S) Q += C == '\'' ? std::string("'\\''") : std::string(1, C);
  return Q + "'";
}
}  // namespace

// The parsers come from the node_modules folder that the set-up script fills
// in the source root from the pinned package-lock.json.
std::vector<std::string> CheckSWFFiles(const std::vector<std::string>& Files) {
  const std::string Root = LUMIVOX_SOURCE_DIR;
  std::string Command = "node " + Quoted(Root + "/tests/movie/swf_check.mjs") + " " + Quoted(Root + "/node_modules");
  // Long lists go through a file: one shell argument holds at most 128 KiB.
  std::vector<std::string> Names;
  for (const auto& F : Files) {
    // Arguments starting with -- go unquoted on the command line as options; all others are file
    // names.
    if (F.compare(0, 2, "--") == 0) {
      Command += " " + F;
    } else {
      Names.push_back(F);
    }
  }
  TTempFolder Temp;
  std::ofstream List(Temp.Path("list.txt"));
  for (const auto& F : Names) List << F << "\n";
  List.close();
  // Standard error joins standard output, so the script's messages become report lines too.
  Command += " --list " + Quoted(Temp.Path("list.txt")) + " 2>&1";
  std::vector<std::string> Lines;
  FILE* P = popen(Command.c_str(), "r");
  if (!P) throw std::runtime_error("cannot run node: " + Command.substr(0, 200));
  std::string Line;
  char Buf[4096];
  while (fgets(Buf, sizeof(Buf), P)) {
    // A line longer than the buffer arrives in pieces, which are joined until its newline.
    Line += Buf;
    if (!Line.empty() && Line.back() == '\n') {
      Line.pop_back();
      Lines.push_back(Line);
      Line.clear();
    }
  }
  // A last line without a newline is still kept.
  if (!Line.empty()) Lines.push_back(Line);
  int Rc = pclose(P);
  if (Rc != 0) {
    std::string All;
    for (const auto& L : Lines) All += L + "\n";
    throw std::runtime_error("swf_check.mjs failed (is node_modules set up?):\n" + All);
  }
  return Lines;
}

std::vector<std::string> CheckSWF(const TBytes& File) {
  TTempFolder Temp;
  std::string Path = Temp.Path("movie.swf");
  WriteFile(Path, File);
  return CheckSWFFiles({Path});
}

std::vector<std::string> LinesStartingWith(const std::vector<std::string>& Report, const std::string& Prefix) {
  std::vector<std::string> Out;
  for (const auto& L : Report) {
    // compare answers nonzero when L is shorter than Prefix, and an empty Prefix matches every
    // line.
    if (L.compare(0, Prefix.size(), Prefix) == 0) Out.push_back(L);
  }
  return Out;
}

std::vector<std::string> ErrorLines(const std::vector<std::string>& Report) { return LinesStartingWith(Report, "error:"); }

}  // namespace lumivox::test
