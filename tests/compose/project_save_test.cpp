// Saving a project with its media: the project file and the copies are one
// set, written only into the project's own places.
#include "compose/project_file.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "compose/file_paths.h"
#include "compose/outputfiles/work_file.h"
#include "compose_test_util.h"
#include "fake_catalogue.h"
#include "project_save_fixture.h"
#include "swf/codepage.h"
#include "swf/errors.h"

namespace lumivox {
namespace {

namespace fs = std::filesystem;

std::u16string U(const std::string& S) { return Utf8ToUtf16(S); }

size_t EntriesIn(const std::string& Folder) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(Folder), fs::directory_iterator()));
}

class ProjectSaveTest : public test::TProjectSaveFixture {};

// Runs Save in a child whose files may not grow past 1 KiB: the disk is
// full. Answers the message it failed with, or "saved".
std::string SaveOnAFullDisk(const std::function<void()>& Save) {
  return test::MessageFromChild([&Save] {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit Limit{1024, 1024};
    ::setrlimit(RLIMIT_FSIZE, &Limit);
    std::string Message = "saved";
    try {
      Save();
    } catch (const ELumivoxError& Error) {
      Message = Error.what();
    }
    return Message;
  });
}

// The work file of a copy named here is taken away as it is created and a
// folder put in the copy's place: the set cannot take its names.
std::string BlockedCopy;
void BlockTheCopy(const QByteArray& Path) {
  if (!BlockedCopy.empty() && Path.toStdString().find(BlockedCopy + ".") != std::string::npos) {
    fs::create_directory(BlockedCopy);
  }
}

// A save that fails leaves the project saved before, its copies and its
// folder as they were, and no new media folder.
TEST_F(ProjectSaveTest, AFailedSaveLeavesTheOldProjectAndItsMediaAsTheyWere) {
  enum class TFault { FullDiskNewFolder, FullDiskOldFolder, RefusedRename };
  for (const TFault Fault : {TFault::FullDiskNewFolder, TFault::FullDiskOldFolder, TFault::RefusedRename}) {
    SCOPED_TRACE(static_cast<int>(Fault));
    fs::remove_all(Media);
    fs::remove(File);
    TBannerProject P;
    AddBgImage(P, Picture("sky.jpg", "old sky"));
    std::string OldProject = "not a project yet";
    if (Fault == TFault::FullDiskNewFolder) {
      test::WriteText(File, OldProject);
    } else {
      SaveProject(P, Catalogue, U(File), true);
      OldProject = test::ReadText(File);
    }
    // The picture changes, a large one is added.
    test::WriteText(Pictures + "/sky.jpg", "new sky");
    AddBgImage(P, Picture("sea.png", std::string(4096, 's')));
    std::string Message;
    if (Fault == TFault::RefusedRename) {
      BlockedCopy = Media + "/sea.png";
      SetWorkFileCreatedHook(BlockTheCopy);
      Message = SaveError(P, File);
      SetWorkFileCreatedHook(nullptr);
      fs::remove(BlockedCopy);
      BlockedCopy.clear();
    } else {
      Message = SaveOnAFullDisk([&] { SaveProject(P, Catalogue, U(File), true); });
    }
    EXPECT_NE(Message, "saved");
    const std::string Named = Fault == TFault::RefusedRename ? Media + "/sea.png" : "sea.png";
    EXPECT_NE(Message.find(Named), std::string::npos) << Message;
    EXPECT_EQ(test::ReadText(File), OldProject);
    // The pictures, the project and the folder saved before: nothing else.
    EXPECT_EQ(EntriesIn(Temp.Root()), Fault == TFault::FullDiskNewFolder ? 2u : 3u);
    if (Fault == TFault::FullDiskNewFolder) {
      EXPECT_FALSE(fs::exists(Media));
    } else {
      EXPECT_EQ(test::ReadText(Media + "/sky.jpg"), "old sky");
      EXPECT_EQ(EntriesIn(Media), 1u);
    }
  }
}

// A save killed outright leaves its work files; the next save to that
// place removes them.
TEST_F(ProjectSaveTest, TheNextSaveRemovesTheWorkFilesOfAKilledOne) {
  fs::create_directories(Media);
  test::WriteText(Temp.Path("banner.ini.Ab3dE9.part"), "half a project");
  // A killed save's copies are a group's: their holder stays beside them.
  test::WriteText(Media + "/sky.jpg.Zz09aB.part", "half a picture");
  test::WriteText(Media + "/.Zz09aB.part", "");
  test::WriteText(Temp.Path("banner.ini.keep.part"), "not a work name");
  TBannerProject P;
  AddBgImage(P, Picture("sky.jpg", "sky"));
  SaveProject(P, Catalogue, U(File), true);
  EXPECT_FALSE(fs::exists(Temp.Path("banner.ini.Ab3dE9.part")));
  EXPECT_FALSE(fs::exists(Media + "/sky.jpg.Zz09aB.part"));
  EXPECT_FALSE(fs::exists(Media + "/.Zz09aB.part"));
  EXPECT_TRUE(fs::exists(Temp.Path("banner.ini.keep.part")));
  EXPECT_EQ(EntriesIn(Media), 1u);
}

// Nothing is written through a media folder that is a link, and a file in
// the media folder that the project being replaced does not name is not
// this project's: the copy takes a free name.
TEST_F(ProjectSaveTest, CopiesGoIntoARealFolderAndReplaceOnlyTheOldProjectsFiles) {
  fs::create_directories(Temp.Path("elsewhere"));
  test::WriteText(Temp.Path("elsewhere/notes.png"), "someone's notes");
  fs::create_directory_symlink(Temp.Path("elsewhere"), Media);
  TBannerProject P;
  AddBgImage(P, Picture("notes.png", "the project's notes"));
  const std::string Message = SaveError(P, File);
  EXPECT_EQ(Message, "Cannot write the media folder " + Media +
                         ": it is a link, and media files are saved into a real folder only");
  EXPECT_EQ(test::ReadText(Temp.Path("elsewhere/notes.png")), "someone's notes");
  EXPECT_FALSE(fs::exists(File));

  // A folder a browser saved a page into: its picture stays.
  fs::remove(Media);
  fs::create_directories(Media);
  test::WriteText(Media + "/notes.png", "the page's picture");
  SaveProject(P, Catalogue, U(File), true);
  EXPECT_EQ(test::ReadText(Media + "/notes.png"), "the page's picture");
  EXPECT_EQ(test::ReadText(Media + "/notes_1.png"), "the project's notes");
  EXPECT_NE(test::ReadText(File).find("STR_BGIMAGE0=banner_files\\notes_1.png\r\n"), std::string::npos);

  // Saved again over itself with a changed picture: the project's own copy
  // is replaced, the page's picture still left alone.
  test::WriteText(Pictures + "/notes.png", "changed notes");
  SaveProject(P, Catalogue, U(File), true);
  EXPECT_EQ(test::ReadText(Media + "/notes.png"), "the page's picture");
  EXPECT_EQ(test::ReadText(Media + "/notes_1.png"), "changed notes");
  EXPECT_EQ(EntriesIn(Media), 2u);
}

// A link in the media folder is never written through either.
TEST_F(ProjectSaveTest, ALinkInTheMediaFolderIsNotWrittenThrough) {
  test::WriteText(Temp.Path("secret"), "secret");
  fs::create_directories(Media);
  fs::create_symlink(Temp.Path("secret"), Media + "/logo.png");
  test::WriteText(File, "[OPTIONS]\r\nSTR_BGIMAGE0=banner_files\\logo.png\r\n");  // even one the old project names
  TBannerProject P;
  AddBgImage(P, Picture("logo.png", "logo"));
  SaveProject(P, Catalogue, U(File), true);
  EXPECT_EQ(test::ReadText(Temp.Path("secret")), "secret");
  EXPECT_EQ(test::ReadText(Media + "/logo_1.png"), "logo");
}

// A project file that is a link: its target is saved, with its media
// beside it, and the link stays; loaded through the link, the project
// finds them.
TEST_F(ProjectSaveTest, AProjectFileThatIsALinkSavesItsTarget) {
  fs::create_directories(Temp.Path("real"));
  test::WriteText(Temp.Path("real/v3.ini"), "old");
  fs::create_symlink("real/v3.ini", File);
  TBannerProject P;
  P.Width = 123;
  AddBgImage(P, Picture("sky.jpg", "sky"));
  SaveProject(P, Catalogue, U(File), true);
  EXPECT_TRUE(fs::is_symlink(File));
  EXPECT_NE(test::ReadText(Temp.Path("real/v3.ini")).find("\r\nI_WIDTH=123\r\n"), std::string::npos);
  EXPECT_EQ(test::ReadText(Temp.Path("real/v3_files/sky.jpg")), "sky");
  const auto Loaded = LoadProject(U(File), Catalogue);
  ASSERT_TRUE(Loaded);
  ASSERT_EQ(Loaded->BgImages.size(), 1u);
  EXPECT_EQ(Loaded->BgImages[0]->FileName, ToStoredPath(U(Temp.Path("real/v3_files/sky.jpg"))));
}

// Only what the project shows is copied (a text item's picture field shows
// nothing), and a copy keeps its original's permission bits.
TEST_F(ProjectSaveTest, OnlyShownFilesAreCopiedWithTheirPermissions) {
  TBannerProject P;
  AddItem(P, Picture("key.pem", "private key"), false);
  AddItem(P, Picture("photo.jpg", "photo"), true);
  fs::permissions(Pictures + "/photo.jpg", fs::perms::owner_read | fs::perms::owner_write);
  SaveProject(P, Catalogue, U(File), true);
  EXPECT_FALSE(fs::exists(Media + "/key.pem"));
  EXPECT_EQ(fs::status(Media + "/photo.jpg").permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(EntriesIn(Media), 1u);
}

// Names as long as a folder takes: the work files have short names.
TEST_F(ProjectSaveTest, LongNamesThatTheFolderTakesAreSaved) {
  const std::string Long = std::string(251, 'p') + ".png";                // 255 bytes
  const std::string Project = Temp.Path(std::string(240, 'b') + ".ini");  // its folder: 246 bytes
  TBannerProject P;
  AddBgImage(P, Picture(Long, "long"));
  // A second of that name, from elsewhere: its numbered name still fits.
  fs::create_directories(Temp.Path("more"));
  test::WriteText(Temp.Path("more/" + Long), "another");
  AddBgImage(P, ToStoredPath(U(Temp.Path("more/" + Long))));
  EXPECT_EQ(SaveError(P, Project), "saved");
  const std::string LongMedia = Temp.Path(std::string(240, 'b') + "_files/");
  EXPECT_EQ(test::ReadText(LongMedia + Long), "long");
  EXPECT_EQ(test::ReadText(LongMedia + std::string(249, 'p') + "_1.png"), "another");
}

// What is no project file to replace is refused, and nothing is written.
TEST_F(ProjectSaveTest, NamesThatStandForNoWritableFileAreRefused) {
  fs::create_directories(Temp.Path("folder.ini"));
  ASSERT_EQ(::mkfifo(Temp.Path("pipe.ini").c_str(), 0644), 0);
  test::WriteText(Temp.Path("locked.ini"), "locked");
  fs::permissions(Temp.Path("locked.ini"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  struct TCase {
    std::string Name;
    std::string Reason;
  };
  const TCase Cases[] = {{Temp.Path("folder.ini"), "it is a folder"},
                         {Temp.Path("pipe.ini"), "it is a named pipe (FIFO), not a regular file"},
                         {Temp.Path("locked.ini"), "it is write-protected"}};
  TBannerProject P;
  for (const TCase& C : Cases) {
    const std::string Expected = "Cannot write the project file " + C.Name + ": " + C.Reason;
    EXPECT_EQ(ProjectSaveRefusal(U(C.Name)), Expected);
    EXPECT_EQ(SaveError(P, C.Name), Expected);
  }
  EXPECT_EQ(test::ReadText(Temp.Path("locked.ini")), "locked");
  EXPECT_EQ(ProjectSaveRefusal(U(Temp.Path("new.ini"))), "");
  EXPECT_EQ(EntriesIn(Temp.Root()), 4u);
}

// After a save with its media the project uses the copies, as the saved
// file does: saved again, it copies nothing and keeps a copy touched up.
TEST_F(ProjectSaveTest, AfterASaveTheProjectUsesTheCopies) {
  TBannerProject P;
  AddBgImage(P, Picture("sky.jpg", "sky"));
  AddItem(P, Picture("photo.jpg", "photo"), true);
  EXPECT_TRUE(UseSavedMedia(P, Catalogue, SaveProject(P, Catalogue, U(File), true)));
  EXPECT_EQ(P.BgImages[0]->FileName, ToStoredPath(U(Media + "/sky.jpg")));
  EXPECT_EQ(P.Items[0]->ImageFile, ToStoredPath(U(Media + "/photo.jpg")));
  const std::string Saved = test::ReadText(File);
  fs::remove_all(Pictures);
  test::WriteText(Media + "/sky.jpg", "touched up");
  EXPECT_FALSE(UseSavedMedia(P, Catalogue, SaveProject(P, Catalogue, U(File), true)));
  EXPECT_EQ(test::ReadText(File), Saved);
  EXPECT_EQ(test::ReadText(Media + "/sky.jpg"), "touched up");
}

}  // namespace
}  // namespace lumivox
