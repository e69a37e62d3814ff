#include "compose/media_lookup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include <QString>

#include "compose/file_paths.h"
#include "swf/codepage.h"

namespace lumivox {
namespace {

namespace fs = std::filesystem;

// Opens Path for reading and closes it again: only a file that opens is
// found. Non-blocking, so that a named pipe does not wait for a writer.
TMediaFile Probe(const fs::path& Path) {
  TMediaFile File;
  File.Path = Utf8ToUtf16(Path.string());
  const int Fd = ::open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (Fd < 0) {
    const int Error = errno;
    if (Error == ENOENT || Error == ENOTDIR) return File;
    File.State = TMediaState::Unreadable;
    File.Reason = std::strerror(Error);
    return File;
  }
  struct stat Info {};
  const bool Regular = ::fstat(Fd, &Info) == 0 && S_ISREG(Info.st_mode);
  ::close(Fd);
  if (!Regular) {
    File.State = TMediaState::Unreadable;
    File.Reason = "it is not a regular file";
    return File;
  }
  File.State = Info.st_size == 0 ? TMediaState::Empty : TMediaState::Found;
  return File;
}

bool SameWithoutCase(const std::string& A, const QString& B) {
  return QString::fromUtf8(A.data(), static_cast<qsizetype>(A.size())).compare(B, Qt::CaseInsensitive) == 0;
}

// The entry of Folder whose name equals Name without regard to case, from
// one listing. Windows holds no two such names in one folder, but here two
// may stand (say "Photo.JPG" and "photo.JPG", neither of them Name): the
// first in byte order is taken, so that every composition takes the same.
std::optional<std::string> EntryWithoutCase(const fs::path& Folder, const std::string& Name) {
  const QString Wanted = QString::fromUtf8(Name.data(), static_cast<qsizetype>(Name.size()));
  std::optional<std::string> Chosen;
  std::error_code Error;
  for (fs::directory_iterator It(Folder, Error), End; !Error && It != End; It.increment(Error)) {
    std::string Entry = It->path().filename().string();
    if (!SameWithoutCase(Entry, Wanted)) continue;
    if (!Chosen || Entry < *Chosen) Chosen = std::move(Entry);
  }
  return Chosen;
}

// Path with each component that is missing as named replaced by the entry
// of its folder that differs from it only in case; nothing when one has none.
std::optional<fs::path> FindWithoutCase(const fs::path& Path) {
  fs::path Found = Path.root_path();
  for (const fs::path& Part : Path.relative_path()) {
    if (Part.empty()) continue;
    std::error_code Error;
    if (fs::exists(fs::symlink_status(Found / Part, Error))) {
      Found /= Part;
      continue;
    }
    const std::optional<std::string> Entry = EntryWithoutCase(Found.empty() ? fs::path(".") : Found, Part.string());
    if (!Entry) return std::nullopt;
    Found /= *Entry;
  }
  return Found;
}

}  // namespace

TMediaFile FindMediaFile(std::u16string_view NativePath) {
  TMediaFile File;
  File.Path = NativePath;
  if (NativePath.empty()) return File;
  const fs::path Asked = ToFileSystemPath(NativePath);
  const TMediaFile Exact = Probe(Asked);
  if (Exact.State != TMediaState::Missing) return Exact;
  const std::optional<fs::path> Other = FindWithoutCase(Asked);
  if (!Other || *Other == Asked) return File;
  const TMediaFile Found = Probe(*Other);
  return Found.State == TMediaState::Missing ? File : Found;
}

std::string MediaFileNote(std::string_view What, const TMediaFile& File, std::string_view Consequence) {
  std::string Note = "The " + std::string(What) + " \"" + Utf16ToUtf8(File.Path) + "\" ";
  switch (File.State) {
    case TMediaState::Unreadable: Note += "cannot be read (" + File.Reason + ")"; break;
    case TMediaState::Empty: Note += "is empty"; break;
    case TMediaState::Missing:
    case TMediaState::Found: Note += "is missing"; break;
  }
  return Note + ": " + std::string(Consequence) + ".";
}

std::string PictureCutShortNote(const std::string& File) {
  return "The picture file \"" + File + "\" is cut short: the banner shows what there is of it.";
}

}  // namespace lumivox
