#include "ascompiler/include_resolver.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "ascompiler/compile_errors.h"

namespace lumivox {

namespace fs = std::filesystem;

static std::string WithSlashes(std::string Name) {
  std::replace(Name.begin(), Name.end(), '\\', '/');
  return Name;
}

static bool HasDrive(const std::string& Name) {
  return Name.size() >= 2 && Name[1] == ':' && std::isalpha(static_cast<unsigned char>(Name[0]));
}

void TIncludeResolver::AddIncludePath(const std::string& Path) {
  std::error_code Error;
  std::string Folder = WithSlashes(Path);
  if (Folder.empty() || !fs::is_directory(Folder, Error))
    throw EActionCompileError("Include path \"" + Path + "\" not found.");
  if (Folder.back() != '/') Folder += '/';
  if (std::find(Folders.begin(), Folders.end(), Folder) == Folders.end()) Folders.push_back(Folder);
}

std::string TIncludeResolver::Resolve(const std::string& Name) const {
  std::string Relative = WithSlashes(Name);
  std::error_code Error;
  if (!Relative.empty() && (Relative[0] == '/' || HasDrive(Relative))) {
    if (fs::is_regular_file(Relative, Error)) return fs::weakly_canonical(Relative, Error).string();
  } else if (!Relative.empty()) {
    for (const std::string& Folder : Folders) {
      std::string Candidate = Folder + Relative;
      if (fs::is_regular_file(Candidate, Error)) return fs::weakly_canonical(Candidate, Error).string();
    }
  }
  throw EActionCompileError("Include file \"" + Relative + "\" not found.");
}

void TIncludeResolver::CheckSourceSize(std::size_t Before, std::size_t Size, const std::string& Place) {
  if (Size <= MaxSourceSize && Before <= MaxSourceSize - Size) return;
  throw EActionCompileError("Script too large: " + std::to_string(Before + Size) + " bytes of source" + Place +
                            ", at most " + std::to_string(MaxSourceSize) + " bytes are compiled");
}

std::string TIncludeResolver::ReadFile(const std::string& Path, const std::string& Name) {
  std::ifstream In(Path, std::ios::binary);
  std::error_code Error;
  auto Size = fs::file_size(Path, Error);
  if (!In || Error) throw EActionCompileError("Include file \"" + Name + "\" cannot be read.");
  if (Size > MaxIncludeFileSize) throw EActionCompileError("Include file \"" + Name + "\" is too large.");
  std::string Text(static_cast<std::size_t>(Size), '\0');
  In.read(Text.data(), static_cast<std::streamsize>(Size));
  Text.resize(static_cast<std::size_t>(In.gcount()));
  return Text;
}

}  // namespace lumivox
