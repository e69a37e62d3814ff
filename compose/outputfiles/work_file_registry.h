#pragma once
// The work files a process holds, known to a signal handler: a second stop
// signal ends the process at once, and even then it leaves none of them
// behind. Everything a handler calls here is async-signal-safe.
#include <QByteArray>

namespace lumivox {

// Notes Path (a work file this process created) until the slot is freed.
// Answers the slot, or -1 when every slot is taken (the file is then only
// removed the ordinary way).
int RegisterWorkFile(const QByteArray& Path);
void UnregisterWorkFile(int Slot);

// Notes a group of work files: every file of the open folder FolderFd
// whose name ends with Suffix (".<tag>.part"), however many there are,
// until the slot is freed. The descriptor must stay open meanwhile.
// Answers the slot, or -1 when every group slot is taken.
int RegisterWorkGroup(int FolderFd, const QByteArray& Suffix);
void UnregisterWorkGroup(int Slot);

// Removes every registered work file and ends the process with Status, at
// once: no destructor, no exit handler. While files take their names
// (a TWholeStep is alive) the end waits until the step is done, so a set
// of files is never left half in place. Async-signal-safe.
void EndProcessAtOnce(int Status);

// A step that must not be cut short by EndProcessAtOnce: putting a set of
// files in place, or taking them back.
class TWholeStep {
public:
  TWholeStep();
  ~TWholeStep();
  TWholeStep(const TWholeStep&) = delete;
  TWholeStep& operator=(const TWholeStep&) = delete;
};

}  // namespace lumivox
