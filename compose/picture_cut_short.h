#pragma once
// Whether a JPEG or GIF file ends before its picture does. Their decoders
// fill what is missing and report success; the file's own structure tells:
// a JPEG ends with its end marker, and a GIF's blocks each say their length.
#include <string>

namespace lumivox {

// True for a JPEG that ends before its end marker, or a GIF that ends inside
// a block or before its first image is whole. False for every other file,
// and for one that cannot be opened (its reader says why).
bool PictureFileCutShort(const std::string& FileName);

}  // namespace lumivox
