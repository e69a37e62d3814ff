/*
 * Tests the path helpers of the compose code: file kinds by extension, paths made relative to the
 * program folder, paths resolved against a base or that folder, and the data folder found under
 * HOME.
 */
#include "compose/file_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "compose_test_util.h"

namespace lumivox {
namespace {

// Sets the program folder for one test and restores it afterwards.
class ProgramFolderScope {
public:
  // The old folder is saved in the member initializer, before SetProgramFolder replaces it.
  explicit ProgramFolderScope(std::u16string_view Folder) : Saved(GetProgramFolder()) { SetProgramFolder(Folder); }
  ~ProgramFolderScope() { SetProgramFolder(Saved); }

private:
  std::u16string Saved;
};

TEST(FileKind, ByExtensionWithoutCase) {
  struct Case {
    std::u16string_view Path;
    int Kind;
  };
  // Only the last path part's extension counts: a folder named dir.swf gives no kind, and neither
  // does an mp3 or an empty path.
  for (const Case& C : {Case{u"a.bmp", FileKindBmp}, Case{u"x\\PHOTO.JPEG", FileKindJpeg}, Case{u"b.Jpg", FileKindJpeg},
                        Case{u"c.gif", FileKindGif}, Case{u"d.PNG", FileKindPng}, Case{u"clip.SWF", FileKindSwf},
                        Case{u"song.mp3", FileKindUnknown}, Case{u"noext", FileKindUnknown},
                        Case{u"dir.swf\\noext", FileKindUnknown}, Case{u"", FileKindUnknown}}) {
    EXPECT_EQ(GetFileKind(C.Path), C.Kind) << std::string(C.Path.begin(), C.Path.end());
  }
}

TEST(Paths, RelativeToTheProgramFolderIgnoringCase) {
  ProgramFolderScope Scope(u"/opt/Lumivox/");
  EXPECT_EQ(MakeRelativePath(u"/opt/Lumivox/image/sun.jpg"), u"image\\sun.jpg");
  // The folder matches without case, while the rest keeps the case of the path given.
  EXPECT_EQ(MakeRelativePath(u"/OPT/lumivox/image/sun.jpg"), u"image\\sun.jpg");
  // A path outside the folder stays absolute, written with backslashes; /opt/Lumivox2 starts with
  // the folder's text but is another folder.
  EXPECT_EQ(MakeRelativePath(u"/home/u/sun.jpg"), u"\\home\\u\\sun.jpg");
  EXPECT_EQ(MakeRelativePath(u"/opt/Lumivox2/sun.jpg"), u"\\opt\\Lumivox2\\sun.jpg");
  EXPECT_EQ(MakeRelativePath(u""), u"");
}

TEST(Paths, ResolveKeepsAbsolutePathsAndPrefixesTheBase) {
  ProgramFolderScope Scope(u"/opt/Lumivox");
  // A drive-letter path counts as absolute: its backslashes become slashes and the base is
  // ignored.
  EXPECT_EQ(ResolvePath(u"c:\\pics\\a.jpg", u"/base"), u"c:/pics/a.jpg");
  EXPECT_EQ(ResolvePath(u"\\home\\u\\a.jpg", u""), u"/home/u/a.jpg");
  // With an empty base, a relative path resolves against the program folder.
  EXPECT_EQ(ResolvePath(u"image\\sun.jpg", u""), u"/opt/Lumivox/image/sun.jpg");
  EXPECT_EQ(ResolvePath(u"image\\sun.jpg", u"/home/u/p_files"), u"/home/u/p_files/image/sun.jpg");
  EXPECT_EQ(ResolvePath(u"", u"/base"), u"");
}

TEST(Paths, WorkFolderLiesUnderDocumentsAndExists) {
  const test::TTempFolder Folder;
  const std::string Home = Folder.Path("model_home");
  const char* OldHome = std::getenv("HOME");
  std::string Saved = OldHome ? OldHome : "";
  // HOME points at a temporary folder, so the data folder is made there; the old value is put back
  // right after the call.
  setenv("HOME", Home.c_str(), 1);
  std::u16string Data = GetDataFolder();
  if (OldHome) setenv("HOME", Saved.c_str(), 1);
  EXPECT_TRUE(Data.ends_with(u"/Zarn Software/Lumivox/"));
  EXPECT_TRUE(std::filesystem::is_directory(ToFileSystemPath(Data)));
}

}  // namespace
}  // namespace lumivox
