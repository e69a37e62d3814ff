#pragma once
// The media files of a project saved with its media: each existing file is
// copied once into "<project>_files" beside the project file, and the
// project names it there by a path relative to the project's folder.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "compose/project_snapshot.h"

namespace lumivox {

// The stored paths of every media file a snapshot names, in the order the
// project file lists them: sound, background images, background-effect
// "imagefile" values, image and SWF items.
std::vector<std::u16string> MediaPathsOf(const TProjectSnapshot& Snapshot);

class TProjectMedia {
public:
  // ProjectFile is native. Without SaveImages nothing is copied and paths
  // are written relative to the program folder where they lie in it.
  TProjectMedia(std::u16string_view ProjectFile, bool SaveImages, const std::vector<std::u16string>& StoredPaths);

  // Creates the media folder and copies each planned file once. A file
  // already in place (a project saved again where it was) is not copied
  // onto itself. Each copy replaces an older one only once it is written
  // whole. Raises ELumivoxError naming the file that failed; a copy that
  // failed leaves the older one as it was.
  void CopyFiles() const;

  // The text written for a stored path: the media-folder path of a copied
  // file, else MakeRelativePath of it.
  std::u16string PathToWrite(std::u16string_view StoredPath) const;

  // Relative prefix of the media folder, "banner_files\".
  const std::u16string& Prefix() const { return MediaPrefix; }

private:
  struct TCopy {
    std::filesystem::path Source;
    std::u16string Name;  // file name inside the media folder
  };
  std::u16string MediaPrefix;
  std::filesystem::path MediaFolder;
  std::map<std::u16string, TCopy> Copies;  // stored path -> copy
};

}  // namespace lumivox
