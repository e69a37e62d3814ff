// A file chosen as the background that is no regular file is refused at once
// with the message any unreadable file gets: a named pipe must not keep the
// program waiting for a writer.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "compose/media_files.h"
#include "swf/codepage.h"
#include "tests/compose/compose_test_util.h"
#include "tests/pipe_watchdog.h"

namespace lumivox::test {
namespace {

TEST(MediaFiles, ANamedPipeIsRefusedWithoutWaitingForAWriter) {
  TTempFolder Temp;
  struct Case {
    const char* Name;
    bool AsSwf;
    std::string Expected;  // after the quoted name
  };
  const Case Cases[] = {
      {"pipe.swf", false, "Cannot open \"" + Temp.Path("pipe.swf") + "\": it is not a regular file"},
      {"pipe.dat", true, "Cannot open \"" + Temp.Path("pipe.dat") + "\": it is not a regular file"},
      {"pipe.png", false, "Cannot read the picture \"" + Temp.Path("pipe.png") + "\": it is not a regular file"},
  };
  for (const Case& C : Cases) {
    const std::string Pipe = Temp.Path(C.Name);
    ASSERT_EQ(::mkfifo(Pipe.c_str(), 0600), 0);
    std::string Problem;
    bool Released = false;
    {
      TPipeWatchdog Watchdog(Pipe);
      Problem = MediaFileProblem(Utf8ToUtf16(Pipe), C.AsSwf);
      Released = Watchdog.Fired();
    }
    EXPECT_FALSE(Released) << C.Name << " waited for a writer";
    EXPECT_EQ(Problem, C.Expected);
  }
  // A folder is no file either, and a missing file says why.
  EXPECT_EQ(MediaFileProblem(Utf8ToUtf16(Temp.Root()), true),
            "Cannot open \"" + Temp.Root() + "\": it is not a regular file");
  EXPECT_EQ(MediaFileProblem(Utf8ToUtf16(Temp.Path("gone.swf")), false),
            "Cannot open \"" + Temp.Path("gone.swf") + "\": No such file or directory");
}

// A picture that is there but cannot be opened says why, as the system puts
// it (the image reader would say "File not found" of it). A link to itself
// cannot be opened even by root, whom no file mode stops.
TEST(MediaFiles, APictureThatCannotBeOpenedSaysTheTrueReason) {
  TTempFolder Temp;
  std::filesystem::create_symlink("loop.png", Temp.Path("loop.png"));
  EXPECT_EQ(MediaFileProblem(Utf8ToUtf16(Temp.Path("loop.png")), false),
            "Cannot read the picture \"" + Temp.Path("loop.png") + "\": Too many levels of symbolic links");
  EXPECT_EQ(MediaFileProblem(Utf8ToUtf16(Temp.Path("gone.png")), false),
            "Cannot read the picture \"" + Temp.Path("gone.png") + "\": No such file or directory");
}

}  // namespace
}  // namespace lumivox::test
