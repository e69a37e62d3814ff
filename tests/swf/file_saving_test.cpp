// Saving replaces a file only once every byte of the new one is on disk: a
// write that fails (here: a file-size limit, as on a full disk) leaves the old
// file as it was and raises an error.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "swf/errors.h"
#include "swf/stream_reader.h"
#include "tag_test_util.h"

namespace lumivox::test {
namespace {

namespace fs = std::filesystem;

class FileSaving : public ::testing::Test {
protected:
  void SetUp() override {
    Folder = fs::temp_directory_path() / ("lumivox_saving_" + std::to_string(::getpid()));
    fs::create_directories(Folder);
    Target = (Folder / "movie.swf").string();
  }
  void TearDown() override { fs::remove_all(Folder); }

  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> Names;
    for (const auto& E : fs::directory_iterator(Folder)) Names.push_back(E.path().filename().string());
    return Names;
  }

  fs::path Folder;
  std::string Target;
};

// A movie of about Size bytes.
void FillMovie(TSWFStreamReader& W, size_t Size) {
  W.SetFrameRectTwips({0, 0, 2000, 2000});
  TBytes Body;
  for (size_t I = 0; I < Size / 2; ++I) Body.insert(Body.end(), {0x40, 0x00});
  W.GetBodyStream().Write(Body.data(), Body.size());
}

// Runs Save in a child process whose files may not grow past 1 KiB, with
// SIGXFSZ ignored so the write fails with EFBIG instead of killing it. The
// exit code: 0 when Save raised ELumivoxError naming the file, 1 when it
// returned, 2 for any other exception.
int SaveUnderFileSizeLimit(const std::function<void()>& Save, const std::string& FileName) {
  pid_t Pid = fork();
  if (Pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit Limit{1024, 1024};
    setrlimit(RLIMIT_FSIZE, &Limit);
    try {
      Save();
    } catch (const ELumivoxError& E) {
      _exit(std::string(E.what()).find("Cannot write to file \"" + FileName + "\"") == 0 ? 0 : 3);
    } catch (...) {
      _exit(2);
    }
    _exit(1);
  }
  int Status = 0;
  if (Pid < 0 || waitpid(Pid, &Status, 0) != Pid || !WIFEXITED(Status)) return -1;
  return WEXITSTATUS(Status);
}

// 2,000 bytes stay in the write buffer until the file is closed, so only the
// close sees the failure; 10,000 bytes fail while being written.
TEST_F(FileSaving, FailedWriteKeepsTheOldFileAndRaises) {
  struct TCase {
    const char* Name;
    std::function<void(const std::string&)> Save;
  };
  auto SaveMovie = [](size_t Size) {
    return [Size](const std::string& Name) {
      TSWFStreamReader W;
      FillMovie(W, Size);
      W.SaveToFile(Name);
    };
  };
  auto SaveData = [](size_t Size) {
    return [Size](const std::string& Name) {
      TBytes Data(Size, 0x5A);
      WriteWholeFile(Name, Data.data(), Data.size());
    };
  };
  const TCase Cases[] = {
      {"SaveToFile, failing at close", SaveMovie(2000)},
      {"SaveToFile, failing while writing", SaveMovie(10000)},
      {"a data file of the XML form, failing at close", SaveData(2000)},
      {"a data file of the XML form, failing while writing", SaveData(10000)},
  };
  const TBytes Old(10000, 0x11);
  for (const auto& C : Cases) {
    WriteWholeFile(Target, Old.data(), Old.size());
    EXPECT_EQ(SaveUnderFileSizeLimit([&] { C.Save(Target); }, Target), 0) << C.Name;
    EXPECT_EQ(ReadWholeFile(Target), Old) << C.Name;
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"movie.swf"}) << C.Name << ": a temporary file was left";
  }
}

TEST_F(FileSaving, SaveReplacesTheFileAndKeepsItsPermissions) {
  const TBytes Old(100, 0x11);
  WriteWholeFile(Target, Old.data(), Old.size());
  ASSERT_EQ(::chmod(Target.c_str(), 0640), 0);
  TSWFStreamReader W;
  FillMovie(W, 10000);
  W.SaveToFile(Target);
  TMemoryStream Expected;
  W.SaveToStream(Expected);
  EXPECT_EQ(ReadWholeFile(Target), StreamBytes(Expected));
  struct stat St {};
  ASSERT_EQ(::stat(Target.c_str(), &St), 0);
  EXPECT_EQ(St.st_mode & 0777, 0640u);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"movie.swf"});
}

}  // namespace
}  // namespace lumivox::test
