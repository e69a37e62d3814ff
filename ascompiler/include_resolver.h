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
  // The whole file; bounded by MaxIncludeFileSize.
  static std::string ReadFile(const std::string& Path, const std::string& Name);

  static constexpr std::size_t MaxIncludeFileSize = 64u << 20;

private:
  std::vector<std::string> Folders;
};

}  // namespace lumivox
