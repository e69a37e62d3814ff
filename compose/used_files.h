#pragma once
// The files a banner is made from: what a file written for the project
// must never be.
#include <string>
#include <vector>

#include "compose/project_snapshot.h"

namespace lumivox {

struct TUsedFile {
  std::u16string Path;  // native: the file found
  std::string What;     // "sound file", "picture file", "SWF file"
};

// The media files Snapshot names that are there (found as a composition
// finds them, also when empty or unreadable; one there as named is not
// opened): the sound, the background
// pictures and SWF movies, the pictures the background effects name, the
// image and SWF items.
std::vector<TUsedFile> FilesTheProjectUses(const TProjectSnapshot& Snapshot);

}  // namespace lumivox
