/*
 * Runs a frame sink on a worker thread, fed through a bounded queue under one mutex and one
 * condition variable. Push blocks while the queue is full, and the worker delivers frames in order
 * with indices 0, 1, 2 and so on. Finish waits until the queue is empty and no frame is in the
 * sink. An exception from the sink stops the worker and drops the waiting frames; the next Push or
 * Finish rethrows it.
 */
#include "app/publish/frame_sink_thread.h"

#include <algorithm>

namespace lumivox {

TFrameSinkThread::TFrameSinkThread(TFrameSink ASink, int AMaxWaiting)
    : Sink(std::move(ASink)), MaxWaiting(static_cast<size_t>(std::max(AMaxWaiting, 1))), Worker([this] { Run(); }) {}

TFrameSinkThread::~TFrameSinkThread() {
  {
    std::lock_guard<std::mutex> Guard(Lock);
    Closing = true;
    Waiting.clear();
  }
  Changed.notify_all();
  Worker.join();
}

void TFrameSinkThread::RaiseSinkError() {
  if (SinkError) std::rethrow_exception(SinkError);
}

void TFrameSinkThread::Push(QImage Frame) {
  std::unique_lock<std::mutex> Guard(Lock);
  Changed.wait(Guard, [this] { return Waiting.size() < MaxWaiting || SinkError; });
  RaiseSinkError();
  Waiting.push_back(std::move(Frame));
  Changed.notify_all();
}

void TFrameSinkThread::Finish() {
  std::unique_lock<std::mutex> Guard(Lock);
  Changed.wait(Guard, [this] { return (Waiting.empty() && !Busy) || SinkError; });
  RaiseSinkError();
}

void TFrameSinkThread::Run() {
  for (;;) {
    QImage Frame;
    int Index = 0;
    {
      std::unique_lock<std::mutex> Guard(Lock);
      Changed.wait(Guard, [this] { return !Waiting.empty() || Closing; });
      if (Waiting.empty()) return;
      Frame = std::move(Waiting.front());
      Waiting.pop_front();
      Index = Delivered++;
      Busy = true;
    }
    std::exception_ptr Error;
    // The sink runs outside the lock, so Push can queue the next frame meanwhile.
    try {
      Sink(Frame, Index);
    } catch (...) {
      Error = std::current_exception();
    }
    std::lock_guard<std::mutex> Guard(Lock);
    Busy = false;
    if (Error) {
      // No frame after a failed one: the file would have a gap.
      SinkError = Error;
      Waiting.clear();
    }
    Changed.notify_all();
    if (Error) return;
  }
}

}  // namespace lumivox
