// Media files found as Windows finds them: a name that differs only in case
// is the file; what is there but cannot be read says why; a file of 0 bytes
// is empty.
#include "compose/media_lookup.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "swf/codepage.h"
#include "tests/compose/compose_test_util.h"
#include "tests/pipe_watchdog.h"

namespace lumivox::test {
namespace {

namespace fs = std::filesystem;

TEST(MediaLookup, ANameThatDiffersOnlyInCaseIsTheFileAndOneThatCannotBeReadSaysWhy) {
  TTempFolder Temp;
  for (const char* File : {"Pictures/Sunset.JPG", "Pictures/Caf\u00e9.png", "twins/photo.JPG", "twins/Photo.JPG",
                           "exact/a.jpg", "exact/A.jpg", "Deep/Er/Clip.SWF"}) {
    fs::create_directories(fs::path(Temp.Path(File)).parent_path());
    WriteText(Temp.Path(File), File);
  }
  fs::create_symlink("loop.jpg", Temp.Path("loop.jpg"));  // opens with "too many levels", even for root
  fs::create_directories(Temp.Path("folder.jpg"));
  ASSERT_EQ(::mkfifo(Temp.Path("pipe.jpg").c_str(), 0600), 0);
  WriteText(Temp.Path("Pictures/Empty.jpg"), "");  // a failed copy

  struct Case {
    const char* Asked;
    TMediaState State;
    const char* Path;  // the file found, or the one asked for
    const char* Reason;
  };
  const Case Cases[] = {
      {"Pictures/Sunset.JPG", TMediaState::Found, "Pictures/Sunset.JPG", ""},
      {"pictures/sunset.jpg", TMediaState::Found, "Pictures/Sunset.JPG", ""},
      {"PICTURES/CAF\u00c9.PNG", TMediaState::Found, "Pictures/Caf\u00e9.png", ""},
      {"deep/er/clip.swf", TMediaState::Found, "Deep/Er/Clip.SWF", ""},
      // Two names that differ only in case, neither the one asked for: the
      // first in byte order, every time.
      {"twins/PHOTO.jpg", TMediaState::Found, "twins/Photo.JPG", ""},
      // The exact name wins over its variants.
      {"exact/a.jpg", TMediaState::Found, "exact/a.jpg", ""},
      {"exact/A.jpg", TMediaState::Found, "exact/A.jpg", ""},
      {"pictures/gone.jpg", TMediaState::Missing, "pictures/gone.jpg", ""},
      {"nowhere/sunset.jpg", TMediaState::Missing, "nowhere/sunset.jpg", ""},
      {"Pictures/Sunset.JPG/inside.jpg", TMediaState::Missing, "Pictures/Sunset.JPG/inside.jpg", ""},
      {"loop.jpg", TMediaState::Unreadable, "loop.jpg", "Too many levels of symbolic links"},
      {"LOOP.JPG", TMediaState::Unreadable, "loop.jpg", "Too many levels of symbolic links"},
      {"folder.jpg", TMediaState::Unreadable, "folder.jpg", "it is not a regular file"},
      {"pipe.jpg", TMediaState::Unreadable, "pipe.jpg", "it is not a regular file"},
      // As good as missing, also when named in another case.
      {"Pictures/Empty.jpg", TMediaState::Empty, "Pictures/Empty.jpg", ""},
      {"pictures/EMPTY.JPG", TMediaState::Empty, "Pictures/Empty.jpg", ""},
  };
  for (const Case& C : Cases) {
    TMediaFile File;
    bool Released = false;
    {
      TPipeWatchdog Watchdog(Temp.Path("pipe.jpg"));
      File = FindMediaFile(Utf8ToUtf16(Temp.Path(C.Asked)));
      Released = Watchdog.Fired();
    }
    EXPECT_FALSE(Released) << C.Asked << " waited for a writer";
    EXPECT_EQ(File.State, C.State) << C.Asked;
    EXPECT_EQ(Utf16ToUtf8(File.Path), Temp.Path(C.Path)) << C.Asked;
    EXPECT_EQ(File.Reason, C.Reason) << C.Asked;
  }
}

TEST(MediaLookup, TheNoteNamesTheFileAndWhatTheBannerGoesWithout) {
  TMediaFile File;
  File.Path = u"/m/sunset.jpg";
  EXPECT_EQ(MediaFileNote("picture file", File, "image item 3 is left out"),
            "The picture file \"/m/sunset.jpg\" is missing: image item 3 is left out.");
  File.State = TMediaState::Unreadable;
  File.Reason = "Permission denied";
  EXPECT_EQ(MediaFileNote("SWF file", File, "SWF item 1 is left out"),
            "The SWF file \"/m/sunset.jpg\" cannot be read (Permission denied): SWF item 1 is left out.");
  File.State = TMediaState::Empty;
  File.Reason.clear();
  EXPECT_EQ(MediaFileNote("picture file", File, "image item 3 is left out"),
            "The picture file \"/m/sunset.jpg\" is empty: image item 3 is left out.");
}

}  // namespace
}  // namespace lumivox::test
