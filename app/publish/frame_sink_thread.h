#pragma once
// Hands captured frames to their encoder on a thread of its own, in order,
// so that encoding one frame overlaps the player drawing the next. Only a
// few frames wait: a slower encoder holds the capture back instead of
// filling memory.
#include <QImage>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace lumivox {

// Receives frame Index (counted from 0) of a capture, once, in order; it may
// keep or skip it.
using TFrameSink = std::function<void(const QImage& Frame, int Index)>;

class TFrameSinkThread {
public:
  explicit TFrameSinkThread(TFrameSink Sink, int MaxWaiting = 2);
  // Without Finish (the capture failed): frames still waiting are dropped;
  // the frame being encoded is finished first.
  ~TFrameSinkThread();
  TFrameSinkThread(const TFrameSinkThread&) = delete;
  TFrameSinkThread& operator=(const TFrameSinkThread&) = delete;

  // Queues the next frame, waiting while MaxWaiting frames wait. Raises what
  // the sink raised for an earlier frame.
  void Push(QImage Frame);
  // Waits until the sink has had every frame; raises what it raised.
  void Finish();

private:
  void Run();
  void RaiseSinkError();

  TFrameSink Sink;
  const size_t MaxWaiting;
  std::mutex Lock;
  std::condition_variable Changed;
  std::deque<QImage> Waiting;
  int Delivered = 0;
  bool Busy = false;
  bool Closing = false;
  std::exception_ptr SinkError;
  std::thread Worker;
};

}  // namespace lumivox
