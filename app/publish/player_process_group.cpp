#include "app/publish/player_process_group.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <initializer_list>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lumivox {
namespace {

// The holder only waits in its group until it is killed, or its parent
// ends in any way: it takes no signal the tool would (its handlers remove
// the tool's work files).
[[noreturn]] void HoldTheGroup(pid_t Parent) {
  for (int Signal : {SIGINT, SIGTERM, SIGHUP}) ::signal(Signal, SIG_IGN);
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != Parent) ::_exit(0);
  ::setpgid(0, 0);
  for (;;) ::pause();
}

constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<pid_t> Worker{-1};

extern "C" void PassOnToTheWorker(int Signal) {
  const int Saved = errno;
  ::kill(Worker.load(), Signal);
  errno = Saved;
}

bool IsIgnored(int Signal) {
  struct sigaction Current {};
  sigaction(Signal, nullptr, &Current);
  return Current.sa_handler == SIG_IGN;
}

}  // namespace

int WorkInAChildWhenLeadingTheSession() {
  if (::getsid(0) != ::getpid()) return -1;
  bool SomeIgnored = false;
  for (int Signal : StopSignals) SomeIgnored = SomeIgnored || IsIgnored(Signal);
  if (!SomeIgnored) return -1;
  // Held until the signals are passed on: one that comes meanwhile reaches the child.
  sigset_t Stops, Old;
  sigemptyset(&Stops);
  for (int Signal : StopSignals) sigaddset(&Stops, Signal);
  sigprocmask(SIG_BLOCK, &Stops, &Old);
  const pid_t Child = ::fork();
  if (Child <= 0) {
    // The child, or no child: the work goes on here.
    sigprocmask(SIG_SETMASK, &Old, nullptr);
    return -1;
  }
  Worker.store(Child);
  struct sigaction PassOn {};
  PassOn.sa_handler = PassOnToTheWorker;
  sigemptyset(&PassOn.sa_mask);
  PassOn.sa_flags = SA_RESTART;
  for (int Signal : StopSignals) {
    if (!IsIgnored(Signal)) sigaction(Signal, &PassOn, nullptr);
  }
  sigprocmask(SIG_SETMASK, &Old, nullptr);
  int Status = 0;
  while (::waitpid(Child, &Status, 0) < 0) {
    if (errno != EINTR) return 1;
  }
  if (WIFSIGNALED(Status)) return 128 + WTERMSIG(Status);
  return WEXITSTATUS(Status);
}

TPlayerProcessGroup::TPlayerProcessGroup() {
  OldGroup = ::getpgrp();
  const pid_t Parent = ::getpid();
  Holder = ::fork();
  if (Holder == 0) HoldTheGroup(Parent);
  if (Holder < 0) return;
  // Both sides set the group, so it exists whichever runs first.
  ::setpgid(Holder, Holder);
  Moved = ::setpgid(0, Holder) == 0;
}

TPlayerProcessGroup::~TPlayerProcessGroup() {
  if (Moved) ::setpgid(0, OldGroup);
  if (Holder <= 0) return;
  ::kill(Holder, SIGKILL);
  ::waitpid(Holder, nullptr, 0);
}

}  // namespace lumivox
