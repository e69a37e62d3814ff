#pragma once
// Class folders: every .as file below a class folder names a class (a/b/C.as
// is a.b.C) that scripts may import or use; the file is read only when used.
#include <string>

namespace lumivox {

class TCompileContext;

// Adds the classes of the folder and its sub-folders to the class table, and
// each folder to the include folders. Folders named FP7, FP8 and FP9 hold
// classes of those player versions: read only for the matching movie version,
// they add nothing to the package name. Throws "Class path "%s" not found."
void ScanClassPath(TCompileContext& Context, const std::string& Path, int SwfVersion);

// Whether the class is built into the player (its file only declares it).
bool IsIntrinsicClassName(const std::string& Name);

}  // namespace lumivox
