/*
 * Runs tests/movie/shape_check.mjs under node once for a whole batch of movies, each written to a
 * temporary folder, and splits the script's standard output into one list of lines per movie. A
 * line starting "file " opens the next movie's list; every other non-empty line joins the current
 * list. Lines before the first "file " marker are dropped.
 */
#include "shape_test_util.h"

#include <sstream>
#include <stdexcept>

#include "image_test_util.h"

namespace lumivox::test {

std::vector<std::vector<std::string>> DescribeShapes(const std::vector<TBytes>& Files) {
  TTempFolder Temp;
  const std::string Root = LUMIVOX_SOURCE_DIR;
  std::string Command = "node '" + Root + "/tests/movie/shape_check.mjs' '" + Root + "/node_modules'";
  for (size_t I = 0; I < Files.size(); ++I) {
    const std::string Path = Temp.Path("movie" + std::to_string(I) + ".swf");
    WriteFile(Path, Files[I]);
    Command += " '" + Path + "'";
  }
  std::istringstream Out(RunCommand(Command));
  std::vector<std::vector<std::string>> Movies;
  for (std::string L; std::getline(Out, L);) {
    if (L.starts_with("file ")) {
      Movies.emplace_back();
    } else if (!L.empty() && !Movies.empty()) {
      Movies.back().push_back(L);
    }
  }
  // Lists are matched to inputs by position only, so any count mismatch throws rather than pairing
  // lines with the wrong movie.
  if (Movies.size() != Files.size()) throw std::runtime_error("shape_check.mjs reported on fewer files");
  return Movies;
}

std::vector<std::string> DescribeShapes(const TBytes& File) { return DescribeShapes(std::vector<TBytes>{File}).at(0); }

std::string Joined(const std::vector<std::string>& Lines, const std::string& Prefix) {
  std::string All;
  for (const auto& L : Lines) {
    // Compares only the first Prefix.size() characters, so the default empty Prefix keeps every
    // line.
    if (L.compare(0, Prefix.size(), Prefix) != 0) continue;
    if (!All.empty()) All += "\n";
    All += L;
  }
  return All;
}

}  // namespace lumivox::test
