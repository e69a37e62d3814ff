#pragma once
// SIGINT, SIGTERM and SIGHUP (a closed terminal) stop a publish run from
// the command line, at any moment. A stop ends the process at once (its
// work files removed, nothing put in place), except while a capture takes
// its frames: there the capture stops at its next frame and unwinds. The
// stop is said as the first signal comes. A second signal always ends it
// at once, with the first signal's status. Where no handler is installed
// (the window program) everything here is inert.
namespace lumivox {

// Installs the handler for each stop signal that was not ignored when the
// program started: one started under nohup keeps ignoring SIGHUP, one in a
// background job SIGINT. Program heads the message ("Program: Stopped by
// signal SIGINT"). First thing in main: a signal before it ends the
// program without a word.
void CatchStopSignals(const char* Program);
// The same again, after the web engine has started: some of its versions
// put the default actions back as they start.
void CatchStopSignalsAgain();

// Some stop signal was ignored when the program started (nohup, a
// background job): the program outlives what sends it.
bool SomeStopSignalIgnoredAtStart();

// The first stop signal received, or 0.
int StopSignal();
const char* StopSignalName(int Signal);
// "Program: Stopped by signal SIGxxx" (the first signal) on standard
// error; said once, however often asked. Async-signal-safe.
void SayStopped();
// After a stop signal: says so and ends the process at once with 128 + its
// number, the work files removed. Otherwise nothing.
void EndWhenStopped();

// While one lives, a first stop signal is only noted: the capture's
// observer sees StopSignal() at the next frame and unwinds.
class TStopAtNextFrame {
public:
  TStopAtNextFrame();
  ~TStopAtNextFrame();
  TStopAtNextFrame(const TStopAtNextFrame&) = delete;
  TStopAtNextFrame& operator=(const TStopAtNextFrame&) = delete;
};

}  // namespace lumivox
