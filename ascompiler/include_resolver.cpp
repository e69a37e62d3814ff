/*
 * Finds and reads #include files. AddIncludePath keeps each folder once, with forward slashes and
 * a trailing slash. Resolve tries an absolute name directly, or a relative one in each folder in
 * the order added, and returns a weakly canonical path. ReadFile loads a regular file up to a size
 * cap, and CheckSourceSize caps the total source one parse takes.
 */
#include "ascompiler/include_resolver.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "ascompiler/compile_errors.h"
#include "swf/opened_files.h"
#include "swf/stream.h"

namespace lumivox {

namespace fs = std::filesystem;

static std::string WithSlashes(std::string Name) {
  std::replace(Name.begin(), Name.end(), '\\', '/');
  return Name;
}

static bool HasDrive(const std::string& Name) {
  // "C:..." counts as absolute on any platform, so a name with a drive is never joined to an
  // include folder.
  return Name.size() >= 2 && Name[1] == ':' && std::isalpha(static_cast<unsigned char>(Name[0]));
}

void TIncludeResolver::AddIncludePath(const std::string& Path) {
  std::error_code Error;
  std::string Folder = WithSlashes(Path);
  if (Folder.empty() || !fs::is_directory(Folder, Error))
    throw EActionCompileError("Include path \"" + Path + "\" not found.");
  // The trailing slash lets Resolve join by plain concatenation and makes "inc" and "inc/" one
  // entry.
  if (Folder.back() != '/') Folder += '/';
  if (std::find(Folders.begin(), Folders.end(), Folder) == Folders.end()) Folders.push_back(Folder);
}

std::string TIncludeResolver::Resolve(const std::string& Name) const {
  std::string Relative = WithSlashes(Name);
  std::error_code Error;
  // An empty name matches nothing and falls through to the throw.
  if (!Relative.empty() && (Relative[0] == '/' || HasDrive(Relative))) {
    if (fs::is_regular_file(Relative, Error)) return fs::weakly_canonical(Relative, Error).string();
  } else if (!Relative.empty()) {
    for (const std::string& Folder : Folders) {
      std::string Candidate = Folder + Relative;
      // Error absorbs filesystem failures, so such a folder counts as not holding the file and the
      // search goes on.
      if (fs::is_regular_file(Candidate, Error)) return fs::weakly_canonical(Candidate, Error).string();
    }
  }
  throw EActionCompileError("Include file \"" + Relative + "\" not found.");
}

void TIncludeResolver::CheckSourceSize(std::size_t Before, std::size_t Size, const std::string& Place) {
  // Size is checked first so that the subtraction cannot wrap. With the 4194304-byte limit, Before
  // 4194000 and Size 400 fail because 4194000 exceeds 4193904.
  if (Size <= MaxSourceSize && Before <= MaxSourceSize - Size) return;
  throw EActionCompileError("Script too large: " + std::to_string(Before + Size) + " bytes of source" + Place +
                            ", at most " + std::to_string(MaxSourceSize) + " bytes are compiled");
}

std::string TIncludeResolver::ReadFile(const std::string& Path, const std::string& Name, const char* What) {
  std::string Reason;
  // A regular file only, noted as a file the run reads.
  const int Fd = OpenRegularFile(Path, Reason);
  if (Fd < 0) throw EActionCompileError("Include file \"" + Name + "\" cannot be read.");
  NoteOpenedFile(Fd, Path, What);
  struct stat Status {};
  const bool Known = ::fstat(Fd, &Status) == 0;
  // The size is checked before any allocation, so an oversize file is refused unread.
  const bool TooLarge = Known && static_cast<std::uintmax_t>(Status.st_size) > MaxIncludeFileSize;
  if (!Known || TooLarge) {
    ::close(Fd);
    throw EActionCompileError("Include file \"" + Name + (TooLarge ? "\" is too large." : "\" cannot be read."));
  }
  std::string Text(static_cast<std::size_t>(Status.st_size), '\0');
  std::size_t Done = 0;
  while (Done < Text.size()) {
    const ssize_t Read = ::read(Fd, Text.data() + Done, Text.size() - Done);
    // A read interrupted by a signal is retried; end of file (0) or another error ends the loop.
    if (Read < 0 && errno == EINTR) continue;
    if (Read <= 0) break;
    Done += static_cast<std::size_t>(Read);
  }
  ::close(Fd);
  // The text is cut to the bytes actually read if the file shrank or a read failed.
  Text.resize(Done);
  return Text;
}

}  // namespace lumivox
