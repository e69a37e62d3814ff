#pragma once
// The files a banner is made from: what a file written for the project
// must never be.
#include <string>
#include <vector>

#include "compose/project_snapshot.h"

namespace lumivox {

struct TUsedFile {
  std::u16string Path;  // native: the file found
  std::string What;     // "sound file", "picture file", "SWF file", "text effect template", ...
};

// The files Snapshot names that are there, each once, found as a
// composition finds them:
// - the media (also when empty or unreadable; one there as named is not
//   opened, one not there as named is looked up in another case): the
//   sound, the background pictures and SWF movies, the pictures the
//   background effects name, the image and SWF items;
// - the effect templates under the program folder (by the names the
//   catalogue found them under, so also those the project names in another
//   case): the preloader and the sound controller when switched on, the
//   background effects when shown, the effect of every item but an SWF item.
std::vector<TUsedFile> FilesTheProjectUses(const TProjectSnapshot& Snapshot);

}  // namespace lumivox
