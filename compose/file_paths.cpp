/*
 * Converts paths between the stored form, which uses backslashes, and the native form, which uses
 * forward slashes. Relative stored paths resolve against a base folder or the program folder. The
 * program folder is found once from the running executable, can be replaced with SetProgramFolder,
 * and is read and written under a mutex. The documents and data folders are created on every
 * request and throw ELumivoxError when creation fails.
 */
#include "compose/file_paths.h"

#include <QStandardPaths>
#include <QString>

#include <mutex>
#include <system_error>

#include "swf/codepage.h"
#include "swf/errors.h"

namespace lumivox {
namespace {

// Only ASCII letters are folded; other characters must match exactly.
char16_t LowerAscii(char16_t C) { return (C >= u'A' && C <= u'Z') ? static_cast<char16_t>(C + 32) : C; }

bool StartsWithNoCase(std::u16string_view S, std::u16string_view Prefix) {
  if (S.size() < Prefix.size()) return false;
  for (size_t I = 0; I < Prefix.size(); ++I) {
    if (LowerAscii(S[I]) != LowerAscii(Prefix[I])) return false;
  }
  return true;
}

bool HasDriveLetter(std::u16string_view Path) {
  if (Path.size() < 2 || Path[1] != u':') return false;
  char16_t Letter = LowerAscii(Path[0]);
  return Letter >= u'a' && Letter <= u'z';
}

// An empty folder stays empty instead of becoming a bare slash.
std::u16string WithTrailingSlash(std::u16string Folder, char16_t Slash) {
  if (!Folder.empty() && Folder.back() != u'/' && Folder.back() != u'\\') Folder.push_back(Slash);
  return Folder;
}

std::u16string ExecutableFolder() {
  std::error_code Error;
  // When /proc/self/exe cannot be read, the folder falls back to "./", the working directory.
  std::filesystem::path Exe = std::filesystem::read_symlink("/proc/self/exe", Error);
  if (Error) return u"./";
  return WithTrailingSlash(Utf8ToUtf16(Exe.parent_path().string()), u'/');
}

std::mutex ProgramFolderLock;
// The static is initialised once, on first use; later reads and writes go through
// ProgramFolderLock.
std::u16string& ProgramFolderSlot() {
  static std::u16string Folder = ExecutableFolder();
  return Folder;
}

std::u16string CreatedFolder(const std::u16string& Folder) {
  std::error_code Error;
  // Creating a folder that already exists is not an error here.
  std::filesystem::create_directories(ToFileSystemPath(Folder), Error);
  if (Error) throw ELumivoxError("Cannot create the folder \"" + Utf16ToUtf8(Folder) + "\": " + Error.message());
  return Folder;
}

}  // namespace

int GetFileKind(std::u16string_view Path) {
  size_t Dot = Path.find_last_of(u'.');
  size_t Slash = Path.find_last_of(u"/\\");
  // A dot before the last slash belongs to a folder, so "a.b/c" is unknown; "Photo.JPEG" gives
  // FileKindJpeg.
  if (Dot == std::u16string_view::npos || (Slash != std::u16string_view::npos && Dot < Slash)) return FileKindUnknown;
  std::u16string Ext;
  for (char16_t C : Path.substr(Dot)) Ext.push_back(LowerAscii(C));
  if (Ext == u".bmp") return FileKindBmp;
  if (Ext == u".jpg" || Ext == u".jpeg") return FileKindJpeg;
  if (Ext == u".gif") return FileKindGif;
  if (Ext == u".png") return FileKindPng;
  if (Ext == u".swf") return FileKindSwf;
  return FileKindUnknown;
}

std::u16string GetProgramFolder() {
  std::lock_guard Guard(ProgramFolderLock);
  return ProgramFolderSlot();
}

void SetProgramFolder(std::u16string_view Folder) {
  std::lock_guard Guard(ProgramFolderLock);
  // The stored folder always ends in '/' unless it is empty, so prefix matching in
  // MakeRelativePath stops at a folder boundary.
  ProgramFolderSlot() = WithTrailingSlash(ToNativePath(Folder), u'/');
}

std::u16string ToStoredPath(std::u16string_view Path) {
  std::u16string Result(Path);
  for (char16_t& C : Result) {
    if (C == u'/') C = u'\\';
  }
  return Result;
}

std::u16string ToNativePath(std::u16string_view Path) {
  std::u16string Result(Path);
  for (char16_t& C : Result) {
    if (C == u'\\') C = u'/';
  }
  return Result;
}

std::filesystem::path ToFileSystemPath(std::u16string_view Path) {
  return std::filesystem::path(Utf16ToUtf8(ToNativePath(Path)));
}

bool IsAbsoluteStoredPath(std::u16string_view Path) {
  if (Path.empty()) return false;
  // A leading slash or backslash, as in "\\server", counts as absolute, and so does a drive letter
  // such as "c:".
  return Path[0] == u'/' || Path[0] == u'\\' || HasDriveLetter(Path);
}

std::u16string MakeRelativePath(std::u16string_view Path) {
  std::u16string Stored = ToStoredPath(Path);
  std::u16string Program = ToStoredPath(GetProgramFolder());
  // With program folder "/opt/app/", the path "/opt/app/pics/a.png" becomes "pics\a.png"; paths
  // outside the folder stay absolute, in stored form.
  if (!Stored.empty() && StartsWithNoCase(Stored, Program)) return Stored.substr(Program.size());
  return Stored;
}

std::u16string ResolvePath(std::u16string_view Path, std::u16string_view BaseFolder) {
  if (Path.empty()) return {};
  if (IsAbsoluteStoredPath(Path)) return ToNativePath(Path);
  std::u16string Base = BaseFolder.empty() ? GetProgramFolder() : std::u16string(BaseFolder);
  // For example, "pics\a.png" with base "/home/u/proj" becomes "/home/u/proj/pics/a.png".
  return ToNativePath(WithTrailingSlash(Base, u'/')) + ToNativePath(Path);
}

std::u16string GetDocumentsFolder() {
  QString Documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (Documents.isEmpty()) {
    QString Home = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    // When the platform reports no documents location, "Documents" under the home folder is used.
    Documents = Home + QStringLiteral("/Documents");
  }
  return CreatedFolder(WithTrailingSlash(Documents.toStdU16String(), u'/'));
}

// Creating this fixed subfolder also creates the documents folder above it.
std::u16string GetDataFolder() { return CreatedFolder(GetDocumentsFolder() + u"Zarn Software/Lumivox/"); }

}  // namespace lumivox
