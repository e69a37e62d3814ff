// Reading a file opens regular files only and never waits: a named pipe in a
// folder the program scans would otherwise block the open for ever.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "swf/errors.h"
#include "swf/stream_reader.h"
#include "tag_test_util.h"

namespace lumivox::test {
namespace {

namespace fs = std::filesystem;

TEST(FileReading, OnlyRegularFilesAreOpenedAndNothingWaits) {
  const fs::path Folder = fs::temp_directory_path() / ("lumivox_reading_" + std::to_string(::getpid()));
  fs::create_directories(Folder);
  const std::string Pipe = (Folder / "pipe.swf").string();
  ASSERT_EQ(::mkfifo(Pipe.c_str(), 0600), 0);
  const std::string Regular = (Folder / "movie.swf").string();
  WriteWholeFile(Regular, reinterpret_cast<const uint8_t*>("FWS"), 3);

  for (const std::string& Name : {Pipe, Folder.string(), std::string("/dev/zero")}) {
    const std::string Expected = "Cannot open file \"" + Name + "\": it is not a regular file";
    try {
      ReadWholeFile(Name);
      ADD_FAILURE() << Name;
    } catch (const ELumivoxError& Error) {
      EXPECT_EQ(std::string(Error.what()), Expected);
    }
    // The SWF reader, as the template scan uses it.
    try {
      TSWFStreamReader Reader(Name);
      ADD_FAILURE() << Name;
    } catch (const ELumivoxError& Error) {
      EXPECT_EQ(std::string(Error.what()), Expected);
    }
  }
  EXPECT_EQ(ReadWholeFile(Regular), (TBytes{'F', 'W', 'S'}));
  fs::remove_all(Folder);
}

}  // namespace
}  // namespace lumivox::test
