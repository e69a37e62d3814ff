#pragma once
// Holds a command-line tool at the moment a work file has been created, so
// that a test can send a stop signal exactly then. Set by the test through
// the environment: LUMIVOX_HOLD_WORK_FILE names a pipe, and
// LUMIVOX_HOLD_WORK_FILE_NAMED the start of the work file's name to hold
// at. The tool writes the file's path and a line end into the pipe and
// waits there until a stop signal has come (a minute at most).
//
// The publish tool may be held after a frame of its capture too:
// LUMIVOX_HOLD_AFTER_FRAME gives the frame's count (from 1), and the tool
// writes "frame N" and a line end into the same pipe.
#include <QByteArray>
#include <QtGlobal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "compose/outputfiles/stop_signals.h"
#include "compose/outputfiles/work_file.h"

namespace lumivox::test {

inline void HoldAtWorkFile(const QByteArray& Path) {
  const QByteArray Named = qgetenv("LUMIVOX_HOLD_WORK_FILE_NAMED");
  const QByteArray Name = Path.mid(Path.lastIndexOf('/') + 1);
  // Without a name the pipe is for another hold.
  if (Named.isEmpty() || !Name.startsWith(Named)) return;
  const QByteArray Pipe = qgetenv("LUMIVOX_HOLD_WORK_FILE");
  const int Fd = ::open(Pipe.constData(), O_WRONLY | O_CLOEXEC);
  if (Fd < 0) return;
  const QByteArray Line = Path + '\n';
  [[maybe_unused]] const ssize_t Written = ::write(Fd, Line.constData(), static_cast<size_t>(Line.size()));
  ::close(Fd);
  for (int Waited = 0; StopSignal() == 0 && Waited < 60000; ++Waited) ::usleep(1000);
}

// After the capture's frame Count, when asked: waits until a stop signal
// has come or the test closes its end of the pipe (a minute at most).
// Answers true when a stop signal came: the capture then ends with this
// frame, so that the signal came after its last frame.
inline bool HoldAfterFrame(int Count) {
  const QByteArray At = qgetenv("LUMIVOX_HOLD_AFTER_FRAME");
  if (At.isEmpty() || At.toInt() != Count) return false;
  const int Fd = ::open(qgetenv("LUMIVOX_HOLD_WORK_FILE").constData(), O_WRONLY | O_CLOEXEC);
  if (Fd < 0) return false;
  const QByteArray Line = "frame " + At + '\n';
  [[maybe_unused]] const ssize_t Written = ::write(Fd, Line.constData(), static_cast<size_t>(Line.size()));
  for (int Waited = 0; StopSignal() == 0 && Waited < 60000; ++Waited) {
    // The reader gone: the test let the tool go on.
    pollfd Writer{Fd, 0, 0};
    if (::poll(&Writer, 1, 1) == 1 && (Writer.revents & (POLLERR | POLLHUP)) != 0) break;
  }
  ::close(Fd);
  return StopSignal() != 0;
}

inline void HoldAtWorkFilesWhenAsked() {
  if (!qEnvironmentVariableIsEmpty("LUMIVOX_HOLD_WORK_FILE")) SetWorkFileCreatedHook(HoldAtWorkFile);
}

}  // namespace lumivox::test
