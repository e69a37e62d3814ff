#pragma once
// The stop signals (SIGINT, SIGTERM, SIGHUP) of a tool a test starts, set
// in the child between fork and exec: the tool then starts as the test's
// row needs, whatever the test program itself inherited (nohup starts it
// with SIGHUP ignored, a script's background job with SIGINT ignored, and
// an ignored signal stays ignored across exec). QProcess runs its child's
// code after vfork, in the test program's memory and on a small stack:
// only async-signal-safe calls and no locals whose address is taken (the
// sanitizer's stack bookkeeping is shared with the parent there).
#include <csignal>

namespace lumivox::test {

inline const sigset_t ChildStopSignalSet = [] {
  sigset_t Set;
  sigemptyset(&Set);
  for (const int Signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&Set, Signal);
  return Set;
}();

// Each stop signal to its default action and unblocked; Ignored (0: none)
// ignored instead, as nohup or a background job leave it. Always inlined:
// the stack QProcess gives a child after vfork is small.
[[gnu::always_inline]] inline void SetChildStopSignals(int Ignored = 0) {
  ::signal(SIGINT, Ignored == SIGINT ? SIG_IGN : SIG_DFL);
  ::signal(SIGTERM, Ignored == SIGTERM ? SIG_IGN : SIG_DFL);
  ::signal(SIGHUP, Ignored == SIGHUP ? SIG_IGN : SIG_DFL);
  ::sigprocmask(SIG_UNBLOCK, &ChildStopSignalSet, nullptr);
}

}  // namespace lumivox::test
