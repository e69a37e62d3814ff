#pragma once
// Helpers of the movie tests: the bytes of a built movie, and what the
// independent parsers (npm swf-parser and avm1-parser, run through node) make
// of SWF files.
#include <cstdint>
#include <string>
#include <vector>

#include "test_files.h"

#include "movie/flash_movie.h"

namespace lumivox::test {


// BuildBodyStream and SaveToStream.
TBytes BuildMovie(TFlashMovie& Movie);

// The report of tests/movie/swf_check.mjs over the files, one line each.
std::vector<std::string> CheckSWFFiles(const std::vector<std::string>& Files);
// The report for one movie's bytes (written to a temporary file).
std::vector<std::string> CheckSWF(const TBytes& File);
// The "error:" lines of a report.
std::vector<std::string> ErrorLines(const std::vector<std::string>& Report);
// Lines starting with Prefix.
std::vector<std::string> LinesStartingWith(const std::vector<std::string>& Report, const std::string& Prefix);

// A fresh folder under the system's temporary folder, removed with the object.
class TTempFolder {
public:
  TTempFolder();
  ~TTempFolder();
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;
  std::string Path(const std::string& Name) const { return Folder + "/" + Name; }

private:
  std::string Folder;
};


}  // namespace lumivox::test
