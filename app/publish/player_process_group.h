#pragma once
// The web engine's helper processes (they play the player's pages) in a
// process group of their own, for a tool started under nohup (or in a
// background job that ignores SIGINT). A closed
// terminal sends SIGHUP to the job's whole group, and the helpers put
// SIGHUP back to its default action as they start: in the tool's group
// they would die with the terminal while the tool goes on without its
// player. Apart, they stay as long as the tool.
#include <sys/types.h>

namespace lumivox {

// While one lives, the process is in a new group, so that the processes it
// starts meanwhile stay there; then it goes back to its own group. Keep it
// short: meanwhile signals sent to the job's group miss the process. Where
// the process may not change its group (it leads its session) nothing
// changes.
class TPlayerProcessGroup {
public:
  TPlayerProcessGroup();
  ~TPlayerProcessGroup();
  TPlayerProcessGroup(const TPlayerProcessGroup&) = delete;
  TPlayerProcessGroup& operator=(const TPlayerProcessGroup&) = delete;

private:
  pid_t OldGroup = -1;
  pid_t Holder = -1;  // a process that opens the new group and waits in it
  bool Moved = false;
};

// A process that leads its session (started by setsid) may not leave its
// process group, so the helpers would stay in the group a hangup to the
// session reaches. When some stop signal was ignored at the start and the
// process leads its session, it forks: the child, which leads nothing,
// does the work (answers -1), while this process passes on each stop
// signal it has not ignored to the child and answers the child's exit
// status once it has ended (128 + the signal's number when a signal ended
// it). Call it right after CatchStopSignals, before any thread starts.
int WorkInAChildWhenLeadingTheSession();

}  // namespace lumivox
