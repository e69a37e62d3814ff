// Saving with media into places not made for it, with other programs at
// work meanwhile, and saves cut short: a save ends, says why it cannot, and
// never leaves a project file whose pictures are not there.
#include "compose/project_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "compose/file_paths.h"
#include "compose/media_lookup.h"
#include "compose/outputfiles/work_file.h"
#include "compose/outputfiles/work_file_registry.h"
#include "compose_test_util.h"
#include "fake_catalogue.h"
#include "project_save_fixture.h"
#include "swf/codepage.h"
#include "swf/errors.h"

namespace lumivox {
namespace {

namespace fs = std::filesystem;
using testing_support::Param;

std::u16string U(const std::string& S) { return Utf8ToUtf16(S); }

// What a child process said, or that it had to be killed.
struct TChildEnd {
  std::string Said;
  bool Hung = false;
};

// Runs Make in a child process and answers what it wrote back. A child
// still running after Seconds is killed and the answer says it hung: a save
// that never ends fails the test instead of stopping the suite.
TChildEnd InChild(const std::function<std::string()>& Make, int Seconds = 30) {
  int Pipe[2];
  if (::pipe2(Pipe, O_CLOEXEC) != 0) return {"no pipe", false};
  const pid_t Child = ::fork();
  if (Child == 0) {
    ::close(Pipe[0]);
    const std::string Said = Make();
    [[maybe_unused]] const ssize_t Written = ::write(Pipe[1], Said.data(), Said.size());
    ::_exit(0);
  }
  ::close(Pipe[1]);
  TChildEnd End;
  const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
  for (;;) {
    const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Until - std::chrono::steady_clock::now());
    pollfd Reading{Pipe[0], POLLIN, 0};
    if (Left.count() <= 0 || ::poll(&Reading, 1, static_cast<int>(Left.count())) == 0) {
      ::kill(Child, SIGKILL);
      End.Hung = true;
      break;
    }
    char Buffer[512];
    const ssize_t Got = ::read(Pipe[0], Buffer, sizeof Buffer);
    if (Got <= 0) break;
    End.Said.append(Buffer, static_cast<size_t>(Got));
  }
  ::close(Pipe[0]);
  ::waitpid(Child, nullptr, 0);
  return End;
}

// In a child: the process keeps its user but loses every capability, so
// that a folder's permission bits hold for it as they do for a user (the
// tests may run as root, whom no bits stop).
void DropCapabilities() {
  __user_cap_header_struct Header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct Data[_LINUX_CAPABILITY_U32S_3] = {};
  ::syscall(SYS_capset, &Header, Data);
}

std::vector<std::string> NamesIn(const std::string& Folder) {
  std::vector<std::string> Names;
  std::error_code Error;
  for (fs::directory_iterator It(Folder, Error), End; !Error && It != End; It.increment(Error)) {
    Names.push_back(It->path().filename().string());
  }
  std::sort(Names.begin(), Names.end());
  return Names;
}

// The work files (".part") and kept old files (".old") of a folder.
std::vector<std::string> WorkFilesIn(const std::string& Folder) {
  std::vector<std::string> Work;
  for (const std::string& Name : NamesIn(Folder)) {
    if (Name.ends_with(".part") || Name.ends_with(".old")) Work.push_back(Name);
  }
  return Work;
}

std::string Joined(const std::vector<std::string>& Names) {
  std::string Text;
  for (const std::string& Name : Names) Text += (Text.empty() ? "" : " ") + Name;
  return Text;
}

class ProjectSaveHazards : public test::TProjectSaveFixture {
protected:
  void TearDown() override {
    SetWorkFileCreatedHook(nullptr);
    SetWorkFileRenameHook(nullptr);
    // Folders a row left without permissions go with the rest.
    std::error_code Error;
    for (fs::recursive_directory_iterator It(Temp.Root(), Error), End; !Error && It != End; It.increment(Error)) {
      if (It->is_directory(Error)) fs::permissions(It->path(), fs::perms::owner_all, fs::perm_options::add, Error);
    }
  }

  // Every media file the project in File names is there, as loading finds it.
  ::testing::AssertionResult PicturesAllThere(const std::string& Project) {
    const auto Loaded = LoadProject(U(Project), Catalogue);
    if (!Loaded) return ::testing::AssertionFailure() << "no project at " << Project;
    for (const auto& Image : Loaded->BgImages) {
      const TMediaFile Found = FindMediaFile(ToNativePath(Image->FileName));
      if (Found.State != TMediaState::Found) {
        return ::testing::AssertionFailure() << "missing: " << Utf16ToUtf8(Image->FileName);
      }
    }
    return ::testing::AssertionSuccess();
  }
};

int WorkFilesCreated = 0;
void CountWorkFile(const QByteArray&) { ++WorkFilesCreated; }

// A media folder that cannot take the copies is refused with its true
// reason before anything is copied, and the save ends: a plain file, a
// link (to a file, to itself, to a folder), a folder the user may not
// search or write, a name longer than the folder takes. Each row runs in a
// child that is killed should it hang.
TEST_F(ProjectSaveHazards, AMediaFolderThatCannotTakeTheCopiesIsRefusedAtOnce) {
  const std::string LongFile = Temp.Path(std::string(251, 'b') + ".ini");  // 255 bytes
  const std::string LongMedia = Temp.Path(std::string(251, 'b') + "_files");
  const std::string IsLink = ": it is a link, and media files are saved into a real folder only";
  struct TCase {
    const char* Row;
    std::function<void()> Make;
    std::string Project;
    std::string Said;
  };
  const TCase Cases[] = {
      {"plain file", [&] { test::WriteText(Media, "a file"); }, File,
       "Cannot write the media folder " + Media + ": it is not a folder"},
      {"link to a file", [&] { fs::create_symlink(Pictures + "/sky.jpg", Media); }, File,
       "Cannot write the media folder " + Media + IsLink},
      {"link to itself", [&] { fs::create_symlink("banner_files", Media); }, File,
       "Cannot write the media folder " + Media + IsLink},
      {"link to a folder", [&] { fs::create_directory_symlink(Pictures, Media); }, File,
       "Cannot write the media folder " + Media + IsLink},
      {"not searchable",
       [&] {
         fs::create_directory(Media);
         fs::permissions(Media, fs::perms::owner_read | fs::perms::owner_write);
       },
       File, "Cannot write the media folder " + Media + ": files cannot be made in it: Permission denied"},
      {"not writable",
       [&] {
         fs::create_directory(Media);
         fs::permissions(Media, fs::perms::owner_read | fs::perms::owner_exec);
       },
       File, "Cannot write the media folder " + Media + ": files cannot be made in it: Permission denied"},
      {"name too long", [] {}, LongFile,
       "Cannot write the media folder " + LongMedia +
           ": its name is 257 bytes long, and a name in its folder may be at most 255 bytes long"},
  };
  TBannerProject P;
  AddBgImage(P, Picture("sky.jpg", "sky"));
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Row);
    C.Make();
    const TChildEnd End = InChild([&] {
      DropCapabilities();
      WorkFilesCreated = 0;
      SetWorkFileCreatedHook(CountWorkFile);
      const std::string Said = SaveError(P, C.Project);
      return Said + "|" + std::to_string(WorkFilesCreated);
    });
    EXPECT_FALSE(End.Hung);
    EXPECT_EQ(End.Said, C.Said + "|0") << "refused before any work file";
    EXPECT_FALSE(fs::exists(C.Project));
    EXPECT_EQ(test::ReadText(Pictures + "/sky.jpg"), "sky");
    std::error_code Error;
    fs::permissions(Media, fs::perms::owner_all, Error);
    fs::remove_all(Media, Error);
  }
  EXPECT_EQ(Joined(NamesIn(Temp.Root())), "pictures");
}

// Names are exact, as loading finds them: a file of the folder is the old
// project's when its name is the one the old project gives, or, with no
// file of that very name, the first that differs from it only in case. A
// user's own file beside it is never replaced.
TEST_F(ProjectSaveHazards, TheOldProjectsFilesAreTheFilesItsNamesStandFor) {
  struct TCase {
    std::string OldName;             // what the old project names
    std::vector<std::string> There;  // files in the media folder before
    std::string Replaced;            // the one the new copy replaces, or none
    std::string CopyName;            // where the new copy goes
  };
  const TCase Cases[] = {
      {"Logo.png", {"Logo.png", "logo.png"}, "", "logo_1.png"},
      {"Logo.png", {"logo.png"}, "logo.png", "logo.png"},
      {"Logo.png", {"LOGO.png", "logo.png"}, "", "logo_1.png"},
      {"logo.png", {"Logo.png", "logo.png"}, "logo.png", "logo.png"},
  };
  TBannerProject P;
  AddBgImage(P, Picture("logo.png", "new logo"));
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.OldName + " of " + Joined(C.There));
    fs::remove_all(Media);
    fs::create_directories(Media);
    for (const std::string& Name : C.There) test::WriteText(Media + "/" + Name, "was " + Name);
    test::WriteText(File, "[OPTIONS]\r\nSAVEIMAGES=1\r\nI_BGIMAGE=1\r\nSTR_BGIMAGE0=banner_files\\" + C.OldName + "\r\n");
    ASSERT_EQ(SaveError(P, File), "saved");
    for (const std::string& Name : C.There) {
      EXPECT_EQ(test::ReadText(Media + "/" + Name), Name == C.Replaced ? "new logo" : "was " + Name) << Name;
    }
    EXPECT_EQ(test::ReadText(Media + "/" + C.CopyName), "new logo");
    EXPECT_NE(test::ReadText(File).find("STR_BGIMAGE0=banner_files\\" + C.CopyName + "\r\n"), std::string::npos);
  }
}

// Long names of several bytes a character: a name cut to make room for a
// number ends at a character's start and fits the folder.
TEST_F(ProjectSaveHazards, ALongNameCutForANumberStaysWholeCharacters) {
  std::string Long;
  for (int I = 0; I < 125; ++I) Long += "\xC3\xA9";  // é, 250 bytes
  Long += ".png";
  TBannerProject P;
  AddBgImage(P, Picture(Long, "first"));
  AddBgImage(P, Picture(Long, "second", Temp.Path("more")));
  // Into a folder that is there already, as a second save finds it.
  fs::create_directories(Media);
  ASSERT_EQ(SaveError(P, File), "saved");
  std::string Cut;
  for (int I = 0; I < 124; ++I) Cut += "\xC3\xA9";
  EXPECT_EQ(Joined(NamesIn(Media)), Cut + "_1.png " + Long);
  EXPECT_EQ(test::ReadText(Media + "/" + Cut + "_1.png"), "second");
}

// Two names of one file (hard links) that the old project both names are
// replaced one by one, save after save: replacing a name leaves the file's
// other names alone.
TEST_F(ProjectSaveHazards, TwoNamesOfOneFileAreReplacedEachByItself) {
  fs::create_directories(Media);
  test::WriteText(Media + "/logo.png", "shared");
  test::WriteText(File, "[OPTIONS]\r\nSAVEIMAGES=1\r\nI_BGIMAGE=2\r\nSTR_BGIMAGE0=banner_files\\logo.png\r\n"
                        "STR_BGIMAGE1=banner_files\\logo2.png\r\n");
  TBannerProject P;
  AddBgImage(P, Picture("logo.png", "one"));
  AddBgImage(P, Picture("logo2.png", "two"));
  // The second time the project file is the save's own.
  for (const std::string Round : {"first", "second"}) {
    SCOPED_TRACE(Round);
    fs::remove(Media + "/logo2.png");
    fs::create_hard_link(Media + "/logo.png", Media + "/logo2.png");
    test::WriteText(Pictures + "/logo.png", "one " + Round);
    EXPECT_EQ(SaveError(P, File), "saved");
    EXPECT_EQ(test::ReadText(Media + "/logo.png"), "one " + Round);
    EXPECT_EQ(test::ReadText(Media + "/logo2.png"), "two");
  }
}

// What the hook plants while the first copy's work file is written.
std::function<void()> Meanwhile;
void PlantMeanwhile(const QByteArray& Path) {
  if (Meanwhile && Path.contains("/a.png.")) std::exchange(Meanwhile, nullptr)();
}

// A link another program puts into the media folder, or a folder put in
// its place, while the save writes: nothing outside is written, and the
// save says why it did not finish.
TEST_F(ProjectSaveHazards, NothingPlantedMeanwhileIsWrittenThrough) {
  fs::create_directories(Temp.Path("outside"));
  test::WriteText(Temp.Path("outside/b.png"), "someone's");
  struct TCase {
    const char* Row;
    std::function<void()> Plant;
    std::string Said;
  };
  const TCase Cases[] = {
      {"a link at a free name",
       [&] { fs::create_symlink(Temp.Path("outside/b.png"), Media + "/b.png"); },
       "Cannot write the media file " + Media + "/b.png: a file of that name was made meanwhile"},
      {"the folder replaced by a link",
       [&] {
         fs::rename(Media, Temp.Path("moved_files"));
         fs::create_directory_symlink(Temp.Path("outside"), Media);
       },
       "Cannot write the media folder " + Media + ": it was moved or replaced while the project was saved"},
  };
  TBannerProject P;
  AddBgImage(P, Picture("a.png", "a"));
  AddBgImage(P, Picture("b.png", "b"));
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Row);
    Meanwhile = C.Plant;
    SetWorkFileCreatedHook(PlantMeanwhile);
    EXPECT_EQ(SaveError(P, File), C.Said);
    SetWorkFileCreatedHook(nullptr);
    EXPECT_FALSE(Meanwhile) << "planted";
    EXPECT_EQ(Joined(NamesIn(Temp.Path("outside"))), "b.png");
    EXPECT_EQ(test::ReadText(Temp.Path("outside/b.png")), "someone's");
    EXPECT_FALSE(fs::exists(File));
    if (fs::is_symlink(Media)) fs::remove(Media);
    fs::remove_all(Media);
    fs::remove_all(Temp.Path("moved_files"));
  }
}

// The project file's link pointed elsewhere while the copies were written:
// the project would go where its copies are not, so the save stops.
TEST_F(ProjectSaveHazards, AProjectLinkPointedElsewhereMeanwhileStopsTheSave) {
  fs::create_directories(Temp.Path("a"));
  fs::create_directories(Temp.Path("b"));
  fs::create_symlink(Temp.Path("a/banner.ini"), File);
  TBannerProject P;
  AddBgImage(P, Picture("a.png", "a"));
  Meanwhile = [&] {
    fs::remove(File);
    fs::create_symlink(Temp.Path("b/banner.ini"), File);
  };
  SetWorkFileCreatedHook(PlantMeanwhile);
  EXPECT_EQ(SaveError(P, File),
            "Cannot write the project file " + File + ": a link on its way changed while the project was saved");
  SetWorkFileCreatedHook(nullptr);
  EXPECT_FALSE(Meanwhile) << "planted";
  EXPECT_EQ(Joined(NamesIn(Temp.Path("a"))), "");
  EXPECT_EQ(Joined(NamesIn(Temp.Path("b"))), "");
}

int RenamesBeforeKill = 0;
void KillAtRename(const QByteArray&) {
  if (--RenamesBeforeKill == 0) ::kill(::getpid(), SIGKILL);
}

// A save killed before each of its renames leaves a project file whose
// pictures are all there (the old one or the new one), and the next save,
// with other pictures, removes every work file it left.
TEST_F(ProjectSaveHazards, ASaveKilledBeforeAnyRenameLeavesAProjectWithAllItsPictures) {
  const int Renames = 3;  // a.png, b.png, the project file
  for (int Kill = 1; Kill <= Renames; ++Kill) {
    SCOPED_TRACE("killed before rename " + std::to_string(Kill));
    fs::remove_all(Media);
    TBannerProject Old;
    AddBgImage(Old, Picture("a.png", "old a"));
    AddBgImage(Old, Picture("c.png", "c"));
    ASSERT_EQ(SaveError(Old, File), "saved");
    TBannerProject New;
    AddBgImage(New, Picture("a.png", "new a"));
    AddBgImage(New, Picture("b.png", "b"));
    const TChildEnd End = InChild([&] {
      RenamesBeforeKill = Kill;
      SetWorkFileRenameHook(KillAtRename);
      return SaveError(New, File);
    });
    EXPECT_FALSE(End.Hung);
    EXPECT_EQ(End.Said, "") << "killed";
    EXPECT_TRUE(PicturesAllThere(File));

    // The user's own files that look like work files are no group's: they stay.
    const std::string UsersOwn[] = {"notes.backup.part", "holiday.Ab12Cd.part"};
    for (const std::string& Name : UsersOwn) test::WriteText(Media + "/" + Name, "mine");
    TBannerProject Other;
    AddBgImage(Other, Picture("d.png", "d"));
    ASSERT_EQ(SaveError(Other, File), "saved");
    for (const std::string& Name : UsersOwn) EXPECT_EQ(test::ReadText(Media + "/" + Name), "mine") << Name;
    for (const std::string& Name : UsersOwn) fs::remove(Media + "/" + Name);
    const std::vector<std::string> Left = WorkFilesIn(Media);
    for (const std::string& Name : Left) EXPECT_TRUE(Name.ends_with(".old")) << Name << " left";
    EXPECT_EQ(Joined(WorkFilesIn(Temp.Root())), "");
  }
}

// A file or folder is made read-only as the project file takes its name.
std::vector<std::string> LockAtProject;
void LockFoldersAtProject(const QByteArray& Name) {
  if (Name != "banner.ini") return;
  for (const std::string& Folder : LockAtProject) ::chmod(Folder.c_str(), 0555);
}

// The project file cannot take its name, and the copy done before it
// cannot get its old file back either: the message says so and where the
// old file is kept, and no later save removes it as left over.
TEST_F(ProjectSaveHazards, AFailedRollbackIsSaidAndWhatItKeptStays) {
  TBannerProject P;
  AddBgImage(P, Picture("a.png", "old a"));
  ASSERT_EQ(SaveError(P, File), "saved");
  const std::string OldProject = test::ReadText(File);
  test::WriteText(Pictures + "/a.png", "new a");
  const TChildEnd End = InChild([&] {
    DropCapabilities();
    LockAtProject = {Temp.Root(), Media};
    SetWorkFileRenameHook(LockFoldersAtProject);
    return SaveError(P, File);
  });
  fs::permissions(Temp.Root(), fs::perms::owner_all);
  fs::permissions(Media, fs::perms::owner_all);
  ASSERT_FALSE(End.Hung);
  const std::string Start = "Cannot write the project file " + File +
                            ": Permission denied; the old files could not be put back: the old media file " + Media +
                            "/a.png is kept as ";
  ASSERT_EQ(End.Said.substr(0, Start.size()), Start);
  const std::string Kept = End.Said.substr(Start.size(), End.Said.find(" (", Start.size()) - Start.size());
  EXPECT_EQ(End.Said.substr(Start.size() + Kept.size()), " (Permission denied)");
  EXPECT_EQ(test::ReadText(Kept), "old a");
  EXPECT_EQ(test::ReadText(File), OldProject);
  EXPECT_TRUE(PicturesAllThere(File));

  ASSERT_EQ(SaveError(P, File), "saved");
  EXPECT_EQ(test::ReadText(Kept), "old a") << "kept by the next save";
}

// A project file that is a link with ".." in its target, reached through
// a linked folder: the media go beside the file written, where the system
// finds it, and the project opened through the link finds them.
TEST_F(ProjectSaveHazards, MediaGoBesideTheFileALinkStandsFor) {
  fs::create_directories(Temp.Path("deep/inner"));
  fs::create_directories(Temp.Path("deep/real"));
  fs::create_directories(Temp.Path("real"));  // where ".." taken as text leads
  test::WriteText(Temp.Path("deep/real/v3.ini"), "old");
  fs::create_symlink("../real/v3.ini", Temp.Path("deep/inner/banner.ini"));
  fs::create_directory_symlink(Temp.Path("deep/inner"), Temp.Path("linked"));
  const std::string Through = Temp.Path("linked/banner.ini");
  TBannerProject P;
  AddBgImage(P, Picture("sky.jpg", "sky"));
  const auto Saved = SaveProject(P, Catalogue, U(Through), true);
  EXPECT_EQ(test::ReadText(Temp.Path("deep/real/v3_files/sky.jpg")), "sky");
  EXPECT_FALSE(fs::exists(Temp.Path("real/v3_files")));
  EXPECT_EQ(Saved.at(P.BgImages[0]->FileName), ToStoredPath(U(Temp.Path("deep/real/v3_files/sky.jpg"))));
  EXPECT_TRUE(PicturesAllThere(Through));
}

// Kills the save as the project's work file is made, once every copy is
// written: the work files are left as the save had them.
void KillAtProjectWorkFile(const QByteArray& Path) {
  if (Path.contains("/banner.ini.")) ::kill(::getpid(), SIGKILL);
}

// A private picture's copy and a private project file are never readable
// by others: not while the save runs, not after it was killed, not after
// it is done.
TEST_F(ProjectSaveHazards, PrivateFilesStayPrivateThroughoutTheSave) {
  TBannerProject P;
  AddBgImage(P, Picture("secret.png", "secret"));
  fs::permissions(Pictures + "/secret.png", fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(SaveError(P, File), "saved");
  fs::permissions(File, fs::perms::owner_read | fs::perms::owner_write);
  AddBgImage(P, Picture("hidden.png", "hidden"));
  fs::permissions(Pictures + "/hidden.png", fs::perms::owner_read | fs::perms::owner_write);
  test::WriteText(Pictures + "/secret.png", "changed");

  const TChildEnd End = InChild([&] {
    SetWorkFileCreatedHook(KillAtProjectWorkFile);
    SaveError(P, File);
    return std::string("not killed");
  });
  EXPECT_EQ(End.Said, "");
  // The copies, the group's holder and the project's file.
  EXPECT_EQ(WorkFilesIn(Media).size() + WorkFilesIn(Temp.Root()).size(), 4u);
  for (const std::string& Folder : {Temp.Root(), Media}) {
    for (const std::string& Name : WorkFilesIn(Folder)) {
      EXPECT_EQ(fs::status(Folder + "/" + Name).permissions() & fs::perms::all,
                fs::perms::owner_read | fs::perms::owner_write)
          << Name << " left";
    }
  }
  ASSERT_TRUE(PicturesAllThere(File));
  ASSERT_EQ(SaveError(P, File), "saved");
  for (const std::string& Saved : {File, Media + "/secret.png", Media + "/hidden.png"}) {
    EXPECT_EQ(fs::status(Saved).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
        << Saved;
  }
}

// A project of 2,000 pictures saves where a process may hold 1,024 files
// open, and a stop as its project file is written removes every one of its
// work files, however many.
TEST_F(ProjectSaveHazards, ThousandsOfPicturesSaveUnderTheUsualOpenFileLimitAndAStopLeavesNone) {
  const int Count = 2000;
  TBannerProject P;
  for (int I = 0; I < Count; ++I) AddBgImage(P, Picture("p" + std::to_string(I) + ".png", std::to_string(I)));
  for (const bool Stop : {true, false}) {
    SCOPED_TRACE(Stop ? "stopped" : "saved");
    const TChildEnd End = InChild(
        [&] {
          rlimit Limit{1024, 1024};
          ::setrlimit(RLIMIT_NOFILE, &Limit);
          if (Stop) {
            SetWorkFileCreatedHook([](const QByteArray& Path) {
              if (Path.contains("/banner.ini.")) EndProcessAtOnce(130);
            });
          }
          return SaveError(P, File);
        },
        300);
    ASSERT_FALSE(End.Hung);
    EXPECT_EQ(End.Said, Stop ? "" : "saved");
    EXPECT_EQ(Joined(WorkFilesIn(Media)), "");
    EXPECT_EQ(Joined(WorkFilesIn(Temp.Root())), "");
    if (Stop) {
      EXPECT_FALSE(fs::exists(File));
      // The folder is left, empty: the save made it.
      EXPECT_EQ(NamesIn(Media).size(), 0u);
    } else {
      EXPECT_EQ(NamesIn(Media).size(), static_cast<size_t>(Count));
      EXPECT_EQ(test::ReadText(Media + "/p1999.png"), "1999");
    }
  }
}

// After a save with its media the project uses the copies: its sound, its
// background pictures and a background effect's pictures. The originals
// gone, it saves and opens again with all of them.
TEST_F(ProjectSaveHazards, AfterASaveTheSoundAndTheEffectsPicturesUseTheCopies) {
  Catalogue.Add(TTemplateKind::Background, u"Nature", u"snow.swf",
                {Param(u"Bg.Speed", u"3"), Param(u"Bg.Flake", Picture("flake.png", "flake"), u"imagefile")});
  TBannerProject P;
  P.Sound = true;
  P.SoundFile = Picture("tune.mp3", "tune");
  P.AddBgEffect = true;
  P.BgEffectRows.push_back({u"Nature", u"snow.swf"});
  AddBgImage(P, Picture("sky.jpg", "sky"));
  EXPECT_TRUE(UseSavedMedia(P, Catalogue, SaveProject(P, Catalogue, U(File), true)));
  EXPECT_EQ(P.SoundFile, ToStoredPath(U(Media + "/tune.mp3")));
  EXPECT_EQ(Catalogue.FindTemplate(TTemplateKind::Background, u"Nature", u"snow.swf")->Params[1].Value,
            ToStoredPath(U(Media + "/flake.png")));
  fs::remove_all(Pictures);
  SaveProject(P, Catalogue, U(File), true);
  const auto Loaded = LoadProject(U(File), Catalogue);
  ASSERT_TRUE(Loaded);
  EXPECT_EQ(Loaded->SoundFile, ToStoredPath(U(Media + "/tune.mp3")));
  EXPECT_EQ(test::ReadText(Media + "/tune.mp3"), "tune");
  const std::string Text = test::ReadText(File);
  EXPECT_NE(Text.find("\r\nSTR_SOUNDFILE=banner_files\\tune.mp3\r\n"), std::string::npos);
  EXPECT_NE(Text.find("\r\nBGMOVIE_PARAM_STR_VALUE0_1=banner_files\\flake.png\r\n"), std::string::npos);
}

}  // namespace
}  // namespace lumivox
