#include "compose/outputfiles/stop_signals.h"

#include <atomic>
#include <csignal>
#include <iterator>
#include <unistd.h>

#include "compose/outputfiles/work_file_registry.h"

namespace lumivox {
namespace {

constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int StopSignalCount = static_cast<int>(std::size(StopSignals));

const char* ProgramName = nullptr;  // set once handlers are installed
bool IgnoredAtStart[StopSignalCount] = {};
std::atomic<int> FirstSignal{0};
std::atomic<bool> AtNextFrame{false};
std::atomic<bool> Said{false};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

// Appends Text to Line (Size bytes, of which Length are used), as far as it fits.
void Append(char* Line, size_t Size, size_t& Length, const char* Text) {
  while (*Text != 0 && Length < Size) Line[Length++] = *Text++;
}

[[noreturn]] void EndNow() {
  SayStopped();
  EndProcessAtOnce(128 + FirstSignal.load());
  // A set of files is taking its names: the step's end ends the process.
  for (;;) ::pause();
}

extern "C" void OnStopSignal(int Signal) {
  int None = 0;
  const bool First = FirstSignal.compare_exchange_strong(None, Signal);
  // Said at once, also when the capture only stops at its next frame: who
  // sent the signal sees it heard.
  SayStopped();
  if (First && AtNextFrame.load()) return;
  EndProcessAtOnce(128 + FirstSignal.load());
}

void Install() {
  struct sigaction Action {};
  Action.sa_handler = OnStopSignal;
  sigemptyset(&Action.sa_mask);
  for (int Signal : StopSignals) sigaddset(&Action.sa_mask, Signal);
  struct sigaction Ignore {};
  Ignore.sa_handler = SIG_IGN;
  sigemptyset(&Ignore.sa_mask);
  for (int Index = 0; Index < StopSignalCount; ++Index) {
    sigaction(StopSignals[Index], IgnoredAtStart[Index] ? &Ignore : &Action, nullptr);
  }
}

}  // namespace

void CatchStopSignals(const char* Program) {
  for (int Index = 0; Index < StopSignalCount; ++Index) {
    struct sigaction Old {};
    sigaction(StopSignals[Index], nullptr, &Old);
    IgnoredAtStart[Index] = Old.sa_handler == SIG_IGN;
  }
  ProgramName = Program;
  Install();
}

void CatchStopSignalsAgain() {
  if (ProgramName) Install();
}

bool SomeStopSignalIgnoredAtStart() {
  for (bool Ignored : IgnoredAtStart) {
    if (Ignored) return true;
  }
  return false;
}

int StopSignal() { return FirstSignal.load(); }

const char* StopSignalName(int Signal) {
  switch (Signal) {
    case SIGINT:
      return "SIGINT";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "SIGTERM";
  }
}

void SayStopped() {
  if (Said.exchange(true)) return;
  // One write, so that the line is never cut by other output.
  char Line[160];
  size_t Length = 0;
  Append(Line, sizeof Line - 1, Length, ProgramName ? ProgramName : "lumivox");
  Append(Line, sizeof Line - 1, Length, ": Stopped by signal ");
  Append(Line, sizeof Line - 1, Length, StopSignalName(FirstSignal.load()));
  Line[Length++] = '\n';
  [[maybe_unused]] const ssize_t Written = ::write(STDERR_FILENO, Line, Length);
}

void EndWhenStopped() {
  if (FirstSignal.load() != 0) EndNow();
}

TStopAtNextFrame::TStopAtNextFrame() { AtNextFrame.store(true); }

TStopAtNextFrame::~TStopAtNextFrame() { AtNextFrame.store(false); }

}  // namespace lumivox
