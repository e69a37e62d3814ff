#pragma once
// Guards a test that hands a named pipe to code that must not wait on it:
// should the code still be waiting after the limit, the watchdog opens the
// pipe for writing and closes it again, which lets a waiting open or read go
// on (it reads the end of the file), and remembers that it had to. The test
// then fails instead of hanging the suite.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace lumivox::test {

class TPipeWatchdog {
public:
  explicit TPipeWatchdog(std::string APipe, std::chrono::seconds Limit = std::chrono::seconds(60))
      : Pipe(std::move(APipe)), Thread([this, Limit] { Watch(Limit); }) {}

  ~TPipeWatchdog() {
    {
      std::lock_guard Guard(Lock);
      Done = true;
    }
    Wake.notify_all();
    Thread.join();
  }

  TPipeWatchdog(const TPipeWatchdog&) = delete;
  TPipeWatchdog& operator=(const TPipeWatchdog&) = delete;

  // Whether the guarded code had to be released from the pipe.
  bool Fired() const { return HasFired.load(); }

private:
  void Watch(std::chrono::seconds Limit) {
    std::unique_lock Guard(Lock);
    if (Wake.wait_for(Guard, Limit, [this] { return Done; })) return;
    HasFired = true;
    // The code may open the pipe again after each release.
    while (!Done) {
      const int Fd = ::open(Pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (Fd >= 0) ::close(Fd);
      Wake.wait_for(Guard, std::chrono::milliseconds(200), [this] { return Done; });
    }
  }

  const std::string Pipe;
  std::mutex Lock;
  std::condition_variable Wake;
  bool Done = false;
  std::atomic<bool> HasFired{false};
  std::thread Thread;
};

}  // namespace lumivox::test
