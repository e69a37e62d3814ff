#pragma once
// Holds a command-line tool at the moment a work file has been created, so
// that a test can send a stop signal exactly then. Set by the test through
// the environment: LUMIVOX_HOLD_WORK_FILE names a pipe, and
// LUMIVOX_HOLD_WORK_FILE_NAMED the start of the work file's name to hold
// at. The tool writes the file's path and a line end into the pipe and
// waits there until a stop signal has come (a minute at most).
#include <QByteArray>
#include <QtGlobal>
#include <fcntl.h>
#include <unistd.h>

#include "compose/outputfiles/stop_signals.h"
#include "compose/outputfiles/work_file.h"

namespace lumivox::test {

inline void HoldAtWorkFile(const QByteArray& Path) {
  const QByteArray Named = qgetenv("LUMIVOX_HOLD_WORK_FILE_NAMED");
  const QByteArray Name = Path.mid(Path.lastIndexOf('/') + 1);
  if (!Name.startsWith(Named)) return;
  const QByteArray Pipe = qgetenv("LUMIVOX_HOLD_WORK_FILE");
  const int Fd = ::open(Pipe.constData(), O_WRONLY | O_CLOEXEC);
  if (Fd < 0) return;
  const QByteArray Line = Path + '\n';
  [[maybe_unused]] const ssize_t Written = ::write(Fd, Line.constData(), static_cast<size_t>(Line.size()));
  ::close(Fd);
  for (int Waited = 0; StopSignal() == 0 && Waited < 60000; ++Waited) ::usleep(1000);
}

inline void HoldAtWorkFilesWhenAsked() {
  if (!qEnvironmentVariableIsEmpty("LUMIVOX_HOLD_WORK_FILE")) SetWorkFileCreatedHook(HoldAtWorkFile);
}

}  // namespace lumivox::test
