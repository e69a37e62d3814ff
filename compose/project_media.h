#pragma once
// The media files of a project saved with its media: each file the project
// shows is copied once into "<project>_files" beside the project file, and
// the project names it there by a path relative to the project's folder.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "compose/project_snapshot.h"

namespace lumivox {

class TPublishFiles;

// The stored paths of every media file a snapshot shows, in the order the
// project file lists them: sound, background images, background-effect
// "imagefile" values, image and SWF items. A text item's picture field is
// not shown, so it is not one of them.
std::vector<std::u16string> MediaPathsOf(const TProjectSnapshot& Snapshot);

// The names of files in the media folder that the project file of Bytes
// names (values starting with Prefix, "banner_files\"), without regard to
// case: those are the old project's own, which a save may replace. Raises
// EProjectFormat for bytes that are no project's text.
std::set<std::u16string> MediaNamesInProjectText(std::string_view Bytes, std::u16string_view Prefix);

class TProjectMedia {
public:
  // Without SaveImages nothing is copied and paths are written relative to
  // the program folder where they lie in it. MediaFolder is the native
  // "<project>_files" folder, Prefix its relative form ("banner_files\").
  // A name in the folder is replaced only when it is a file the old project
  // names (OldNames); any other name there, or a link, gets a free name
  // instead, as two files of one name do.
  TProjectMedia(const std::filesystem::path& MediaFolder, std::u16string_view Prefix, bool SaveImages,
                const std::vector<std::u16string>& StoredPaths, const std::set<std::u16string>& OldNames);

  // Whether any file is to be copied (the folder is needed then).
  bool NeedsCopies() const;

  // Writes each planned copy into a work file of Files (with its
  // original's permission bits); they take their names with Files. A file
  // already in place (a project saved again where it was) is not copied
  // onto itself. Raises ELumivoxError naming the file that failed.
  void WriteCopies(TPublishFiles& Files) const;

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
    std::u16string Name;  // file name inside the media folder
    bool InPlace = false;  // the source is this very file in the folder
  };
  std::u16string MediaPrefix;
  std::filesystem::path MediaFolder;
  std::map<std::u16string, TCopy> Copies;  // stored path -> copy
};

}  // namespace lumivox
