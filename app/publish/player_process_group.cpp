#include "app/publish/player_process_group.h"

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

}  // namespace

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
