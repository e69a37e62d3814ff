#pragma once
// Runs a command-line tool as a user would and keeps what it said, and a
// temporary folder for its files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace lumivox::test {

// A folder of its own under the system's temporary folder, removed with
// everything in it.
class TToolFolder {
public:
  TToolFolder() {
    std::string Pattern = (std::filesystem::temp_directory_path() / "lumivox-tools-XXXXXX").string();
    if (::mkdtemp(Pattern.data())) Root = Pattern;
  }
  ~TToolFolder() {
    std::error_code Error;
    std::filesystem::remove_all(Root, Error);
  }
  TToolFolder(const TToolFolder&) = delete;
  TToolFolder& operator=(const TToolFolder&) = delete;

  std::string Path(const std::string& Name) const { return Root + "/" + Name; }
  const std::string& Dir() const { return Root; }

private:
  std::string Root;
};

struct TToolRun {
  int Status = -1;  // the exit status, or -1 when a signal ended it
  int Signal = 0;
  std::string Out, Errors;
};

struct TRunLimits {
  // The largest file the tool may write, in bytes (0: any): a full disk,
  // with SIGXFSZ ignored so that the write fails as on one.
  rlim_t FileSize = 0;
  // Run as nobody when run as root, for whom no folder is read-only.
  bool AsNobody = false;
};

// Reads both pipes to their ends: the tool never waits on a full one.
inline void ReadUntilClosed(int OutFd, int ErrorFd, std::string& Out, std::string& Errors) {
  pollfd Fds[2] = {{OutFd, POLLIN, 0}, {ErrorFd, POLLIN, 0}};
  std::string* Texts[2] = {&Out, &Errors};
  int Open = 2;
  while (Open > 0) {
    if (::poll(Fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int I = 0; I < 2; ++I) {
      if (Fds[I].fd < 0 || Fds[I].revents == 0) continue;
      char Buffer[4096];
      const ssize_t Read = ::read(Fds[I].fd, Buffer, sizeof Buffer);
      if (Read > 0) {
        Texts[I]->append(Buffer, static_cast<size_t>(Read));
        continue;
      }
      if (Read < 0 && errno == EINTR) continue;
      ::close(Fds[I].fd);
      Fds[I].fd = -1;
      --Open;
    }
  }
}

// Runs Tool with Arguments in the folder the test is in, standard output
// and error kept through pipes (a file would fall under the size limit).
inline TToolRun RunTool(const std::string& Tool, const std::vector<std::string>& Arguments, TRunLimits Limits = {}) {
  std::vector<std::string> Words{Tool};
  Words.insert(Words.end(), Arguments.begin(), Arguments.end());
  std::vector<char*> Argv;
  for (std::string& Word : Words) Argv.push_back(Word.data());
  Argv.push_back(nullptr);
  int OutPipe[2], ErrorPipe[2];
  TToolRun Run;
  if (::pipe2(OutPipe, O_CLOEXEC) != 0 || ::pipe2(ErrorPipe, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "no pipe";
    return Run;
  }
  const pid_t Child = ::fork();
  if (Child == 0) {
    if (::dup2(OutPipe[1], 1) < 0 || ::dup2(ErrorPipe[1], 2) < 0) ::_exit(127);
    if (Limits.FileSize > 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit Limit{Limits.FileSize, Limits.FileSize};
      if (::setrlimit(RLIMIT_FSIZE, &Limit) != 0) ::_exit(127);
    }
    constexpr uid_t Nobody = 65534;
    if (Limits.AsNobody && ::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0))
      ::_exit(127);
    ::execv(Tool.c_str(), Argv.data());
    ::_exit(127);
  }
  ::close(OutPipe[1]);
  ::close(ErrorPipe[1]);
  ReadUntilClosed(OutPipe[0], ErrorPipe[0], Run.Out, Run.Errors);
  int Status = 0;
  if (Child < 0 || ::waitpid(Child, &Status, 0) != Child) {
    ADD_FAILURE() << "cannot run " << Tool;
    return Run;
  }
  if (WIFEXITED(Status)) Run.Status = WEXITSTATUS(Status);
  if (WIFSIGNALED(Status)) Run.Signal = WTERMSIG(Status);
  return Run;
}

inline std::string FileBytes(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  if (!In) return "(none)";
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& Path, const std::string& Bytes) {
  std::ofstream Out(Path, std::ios::binary);
  Out << Bytes;
  ASSERT_TRUE(Out.good()) << Path;
}

// The names in Folder (not following links), sorted, and what each is.
inline std::string Listing(const std::string& Folder) {
  std::vector<std::string> Names;
  std::error_code Error;
  for (const auto& Entry : std::filesystem::directory_iterator(Folder, Error)) {
    const std::string Name = Entry.path().filename().string();
    const auto Kind = Entry.symlink_status(Error).type();
    Names.push_back(Name + (Kind == std::filesystem::file_type::symlink     ? "@"
                            : Kind == std::filesystem::file_type::directory ? "/"
                            : Kind == std::filesystem::file_type::fifo      ? "|"
                            : Kind == std::filesystem::file_type::socket    ? "="
                                                                            : ""));
  }
  std::sort(Names.begin(), Names.end());
  std::string Text;
  for (const std::string& Name : Names) Text += Name + " ";
  return Text;
}

inline bool IsMovie(const std::string& Bytes) {
  return Bytes.size() > 8 && (Bytes.compare(0, 3, "FWS") == 0 || Bytes.compare(0, 3, "CWS") == 0);
}

}  // namespace lumivox::test
