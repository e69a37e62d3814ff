#pragma once
// The media files of a project saved with its media: each file the project
// shows is copied once into "<project>_files" beside the project file, and
// the project names it there by a path relative to the project's folder.
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "compose/project_snapshot.h"

namespace lumivox {

class TFolder;
class TPublishFiles;

// The stored paths of every media file a snapshot shows, in the order the
// project file lists them: sound, background images, background-effect
// "imagefile" values, image and SWF items. A text item's picture field is
// not shown, so it is not one of them.
std::vector<std::u16string> MediaPathsOf(const TProjectSnapshot& Snapshot);

// The names in the media folder that the project file of Bytes names
// (values starting with Prefix, "banner_files\", whose case the folder's
// name may have changed since), as the file spells them. Raises
// EProjectFormat for bytes that are no project's text.
std::set<std::u16string> MediaNamesInProjectText(std::string_view Bytes, std::u16string_view Prefix);

// The media folder as a save finds it before it plans its copies.
struct TMediaFolderState {
  bool Exists = false;
  dev_t Device = 0;
  ino_t Inode = 0;
  long NameMax = 255;
  // Every name in it (bytes as on disk), and whether it is a regular file
  // (a link is not).
  std::unordered_map<std::string, bool> Names;
};

// The entries of State whose files the old project's Names stand for, as
// loading finds them: the name itself when it is there, else the first in
// byte order of those that differ from it only in case.
std::set<std::string> OldProjectFiles(const TMediaFolderState& State, const std::set<std::u16string>& Names);

// Reads the names of the open folder Folder into State; answers why it
// cannot be read ("it cannot be read: ..."), or nothing.
std::string ReadMediaFolder(const TFolder& Folder, TMediaFolderState& State);

class TProjectMedia {
public:
  // Without SaveImages nothing is copied and paths are written relative to
  // the program folder where they lie in it. MediaFolder is the native
  // "<project>_files" folder (as the system resolves it), Prefix its
  // relative form ("banner_files\"). A name in the folder is replaced only
  // when it is a regular file of OldFiles; any other name there gets a
  // free one instead, as two files of one name do. A name longer than the
  // folder takes is cut to fit, at a character's start; every search for
  // a free name ends. Raises ELumivoxError when a name cannot be found.
  TProjectMedia(const std::filesystem::path& MediaFolder, std::u16string_view Prefix, bool SaveImages,
                const std::vector<std::u16string>& StoredPaths, const TMediaFolderState& State,
                const std::set<std::string>& OldFiles);

  // Whether any file is to be copied (the folder is needed then).
  bool NeedsCopies() const;

  // Writes each planned copy into a work file of Files in Folder (the open
  // media folder), with its original's permission bits, one file open at a
  // time; they take their names with Files. A file already in place (a
  // project saved again where it was) is not copied onto itself. Raises
  // ELumivoxError naming the file that failed.
  void WriteCopies(TPublishFiles& Files, const std::shared_ptr<TFolder>& Folder) const;

  // The text written for a stored path: the media-folder path of a copied
  // file, else MakeRelativePath of it.
  std::u16string PathToWrite(std::u16string_view StoredPath) const;

  // Every stored path that the saved file names in the media folder, with
  // that stored path (native folder joined): what the project uses after
  // the save.
  std::map<std::u16string, std::u16string> SavedPaths() const;

  const std::u16string& Prefix() const { return MediaPrefix; }

private:
  struct TCopy {
    std::filesystem::path Source;
    std::string Name;      // file name inside the media folder (bytes)
    bool InPlace = false;  // the source is this very file in the folder
    bool Replace = false;  // the name stands for a file of the old project
    int Mode = -1;         // the source's permission bits
  };
  std::u16string MediaPrefix;
  std::filesystem::path MediaFolder;
  std::map<std::u16string, TCopy> Copies;  // stored path -> copy
};

}  // namespace lumivox
