#pragma once
// A test program's runtime folder (XDG_RUNTIME_DIR) of its own, for itself
// and the programs it starts, removed at the end of the run. Without one,
// Qt and the sound library make theirs in the temporary folder and leave
// them there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace lumivox::test {

class TOwnRuntimeFolder : public ::testing::Environment {
public:
  explicit TOwnRuntimeFolder(std::string AProgram) : Program(std::move(AProgram)) {}

  // May be called early too (before an application starts); once is enough.
  void SetUp() override {
    if (!Folder.empty()) return;
    // A folder the desktop session set is the user's, and stays as it is.
    const char* Set = std::getenv("XDG_RUNTIME_DIR");
    if (Set && *Set) return;
    std::error_code Error;
    std::string Pattern = (std::filesystem::temp_directory_path(Error) / (Program + "-runtime-XXXXXX")).string();
    if (Error || !::mkdtemp(Pattern.data())) return;
    Folder = Pattern;
    ::setenv("XDG_RUNTIME_DIR", Folder.c_str(), 1);
  }
  void TearDown() override {
    if (Folder.empty()) return;
    ::unsetenv("XDG_RUNTIME_DIR");
    std::error_code Error;
    std::filesystem::remove_all(Folder, Error);
  }

private:
  std::string Program;
  std::string Folder;
};

}  // namespace lumivox::test
