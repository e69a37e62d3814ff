#pragma once
// Whether a JPEG, GIF or BMP file ends before its picture does. Their
// decoders fill what is missing and report success; the file's own
// structure tells: a JPEG ends with its end marker, a GIF's blocks each say
// their length, a BMP's header gives its rows (or its runs end with a code).
#include <string>

namespace lumivox {

// True for a JPEG that ends before its end marker, a GIF that ends inside a
// block or before its first image is whole, or a BMP that ends before the
// last row its header promises or inside its runs. False for every other file,
// and for one that cannot be opened (its reader says why).
bool PictureFileCutShort(const std::string& FileName);

}  // namespace lumivox
