#pragma once
// Paths of media and templates. The project keeps paths in the stored form
// that project files hold: backslash separators, relative to the program
// folder (or to a base folder) unless absolute. A leading "/" or "\" or a
// drive letter with a colon is absolute. Native paths (forward slashes,
// UTF-16 here, UTF-8 on disk) are made only at the file-system boundary.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace lumivox {

enum : int {
  FileKindBmp = 0,
  FileKindJpeg = 1,
  FileKindGif = 2,
  FileKindPng = 3,
  FileKindSwf = 4,
  FileKindUnknown = 255,
};

// By the extension, without regard to case.
int GetFileKind(std::u16string_view Path);

// The folder of the program (native, trailing "/"): the executable's folder
// unless a caller (a test, the program at start-up) sets another.
std::u16string GetProgramFolder();
void SetProgramFolder(std::u16string_view Folder);

// Backslash form <-> native form.
std::u16string ToStoredPath(std::u16string_view Path);
std::u16string ToNativePath(std::u16string_view Path);
std::filesystem::path ToFileSystemPath(std::u16string_view Path);  // native, UTF-8 bytes
bool IsAbsoluteStoredPath(std::u16string_view Path);

// The stored form of Path, relative to the program folder when it lies
// inside it (folder compared without regard to case); empty stays empty.
std::u16string MakeRelativePath(std::u16string_view Path);

// The native path a stored path names: empty stays empty; an absolute path
// is kept; otherwise BaseFolder (or the program folder when BaseFolder is
// empty) in front.
std::u16string ResolvePath(std::u16string_view Path, std::u16string_view BaseFolder);

// The user's Documents folder (native, trailing "/"), or a "Documents"
// folder under the home folder when the system names none; created with its
// parents when missing.
std::u16string GetDocumentsFolder();

// The work folder "Zarn Software/Lumivox/" under the Documents folder,
// created with its parents; "preview.swf" is written there.
std::u16string GetDataFolder();

}  // namespace lumivox
