#pragma once
// The folders searched for #include files, and the reading of those files.
#include <string>
#include <vector>

namespace lumivox {

class TIncludeResolver {
public:
  // The folder must exist ("Include path "%s" not found." otherwise). Case is
  // kept; a folder already listed is not added twice.
  void AddIncludePath(const std::string& Path);
  const std::vector<std::string>& Paths() const { return Folders; }

  // The file the name refers to: an absolute name as it is, a relative one in
  // the first include folder that holds it. Backslashes count as separators.
  // Throws "Include file "%s" not found.".
  std::string Resolve(const std::string& Name) const;
  // The whole file (a regular file only); bounded by MaxIncludeFileSize.
  // What says what it is to the run's record of opened files.
  static std::string ReadFile(const std::string& Path, const std::string& Name,
                              const char* What = "the included file");

  // One parse compiles at most this much source text, included files counted:
  // memory and time grow with it (about 70 bytes and 2 microseconds per byte),
  // and no script of a banner comes near it.
  static constexpr std::size_t MaxSourceSize = 4u << 20;
  static constexpr std::size_t MaxIncludeFileSize = MaxSourceSize;
  // Throws when a source of Size bytes, after Before bytes already read, is too large.
  static void CheckSourceSize(std::size_t Before, std::size_t Size, const std::string& Place);

private:
  std::vector<std::string> Folders;
};

}  // namespace lumivox
