#pragma once
// The test's end of the pipe at which a command-line tool holds when it has
// just created a work file, or after a frame of its capture
// (work_file_hold.h): the test learns the file's path (or "frame N") while
// the tool waits there, and sends its signal exactly then.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

namespace lumivox::test {

class THoldPipe {
public:
  // The pipe in Folder (a folder of the test's own), held at work files
  // whose names start with Named.
  THoldPipe(const std::string& Folder, std::string Named)
      : Pipe(Folder + "/hold.fifo"), Start(std::move(Named)) {
    if (::mkfifo(Pipe.c_str(), 0600) == 0) Fd = ::open(Pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  }
  ~THoldPipe() {
    if (Fd >= 0) ::close(Fd);
    ::unlink(Pipe.c_str());
  }
  THoldPipe(const THoldPipe&) = delete;
  THoldPipe& operator=(const THoldPipe&) = delete;

  bool Ready() const { return Fd >= 0; }
  // Lets a tool held after a frame go on: its end of the pipe sees no reader.
  void Release() {
    if (Fd >= 0) ::close(Fd);
    Fd = -1;
  }
  // "NAME=VALUE" entries for the tool's environment.
  std::string PipeVariable() const { return "LUMIVOX_HOLD_WORK_FILE=" + Pipe; }
  std::string NamedVariable() const { return "LUMIVOX_HOLD_WORK_FILE_NAMED=" + Start; }

  // The path of the work file the tool holds at, once it holds there; empty
  // when Running answers false first or two minutes pass.
  std::string WaitForHold(const std::function<bool()>& Running) {
    std::string Line;
    const auto Until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (std::chrono::steady_clock::now() < Until) {
      pollfd Waiting{Fd, POLLIN, 0};
      if (::poll(&Waiting, 1, 100) == 1 && (Waiting.revents & (POLLIN | POLLHUP)) != 0) {
        char Buffer[4096];
        const ssize_t Got = ::read(Fd, Buffer, sizeof Buffer);
        // The tool closed the pipe without a whole line: it holds nowhere.
        if (Got == 0) return {};
        if (Got > 0) Line.append(Buffer, static_cast<size_t>(Got));
        if (!Line.empty() && Line.back() == '\n') return Line.substr(0, Line.size() - 1);
        continue;
      }
      if (!Running()) return {};
    }
    return {};
  }

private:
  std::string Pipe;
  std::string Start;
  int Fd = -1;
};

}  // namespace lumivox::test
