// Compiles a frame script against include files and class files made from
// the input: class-path scanning, #include resolution and class loading.
// Input: one byte for the movie's version, the main script, then any number
// of files, each after a line "@@ relative/path". Compile errors are fine;
// crashes, hangs and escaping exceptions are not.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "ascompiler/movie_compile_context.h"
#include "movie/flash_movie.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t MaxFiles = 32;
constexpr std::size_t MaxPathParts = 4;

const fs::path& Root() {
  static const fs::path Folder = [] {
    fs::path P = fs::temp_directory_path() / ("lumivox_sources_fuzzer_" + std::to_string(::getpid()));
    return P;
  }();
  return Folder;
}

// A relative path of plain names (letters, digits, "_", "-", "."), never
// "." or "..", so that every file stays inside the root.
bool SafePath(std::string_view Text, fs::path& Out) {
  Out.clear();
  std::size_t Parts = 0;
  while (!Text.empty()) {
    const std::size_t Slash = Text.find('/');
    const std::string_view Part = Text.substr(0, Slash);
    if (Part.empty() || Part == "." || Part == ".." || Part.size() > 64 || ++Parts > MaxPathParts) return false;
    for (char C : Part) {
      const bool Plain = (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_' ||
                         C == '-' || C == '.';
      if (!Plain) return false;
    }
    Out /= std::string(Part);
    Text = Slash == std::string_view::npos ? std::string_view() : Text.substr(Slash + 1);
  }
  return Parts > 0;
}

void WriteFile(const fs::path& Path, std::string_view Text) {
  std::error_code Error;
  fs::create_directories(Path.parent_path(), Error);
  if (Error || fs::is_directory(Path)) return;
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  Out.write(Text.data(), static_cast<std::streamsize>(Text.size()));
}

// Writes the files and returns the main script.
std::string_view LayOutFiles(std::string_view Input) {
  constexpr std::string_view Marker = "\n@@ ";
  std::size_t End = Input.find(Marker);
  const std::string_view Main = Input.substr(0, End);
  for (std::size_t Files = 0; End != std::string_view::npos && Files < MaxFiles; ++Files) {
    const std::size_t NameStart = End + Marker.size();
    const std::size_t NameEnd = Input.find('\n', NameStart);
    if (NameEnd == std::string_view::npos) break;
    End = Input.find(Marker, NameEnd);
    const std::string_view Text = Input.substr(NameEnd + 1, End == std::string_view::npos ? End : End - NameEnd - 1);
    fs::path Relative;
    if (SafePath(Input.substr(NameStart, NameEnd - NameStart), Relative)) WriteFile(Root() / Relative, Text);
  }
  return Main;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace lumivox;
  static const bool Registered = (RegisterActionScriptCompiler(), true);
  (void)Registered;
  if (Size < 1) return 0;
  std::error_code Error;
  fs::remove_all(Root(), Error);
  fs::create_directories(Root(), Error);
  if (Error) return 0;
  const std::string_view Main = LayOutFiles(std::string_view(reinterpret_cast<const char*>(Data) + 1, Size - 1));
  TFlashMovie Movie(0, 0, 2000, 2000, 12);
  Movie.SetVersion(static_cast<uint8_t>(5 + Data[0] % 5));
  Movie.CompileContext()->AddIncludePath(Root().string());
  Movie.CompileContext()->AddClassPath(Root().string());
  Movie.FrameScript().CompileString(std::string(Main));
  // libFuzzer may end the process without running exit handlers.
  fs::remove_all(Root(), Error);
  return 0;
}
