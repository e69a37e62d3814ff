#pragma once
// Frame capture: plays a composed movie in the player host on a clock that
// moves only when told, and takes the stage picture at every capture
// interval. Frames are thus exact and come as fast as the machine allows:
// the player draws the next frame while the last one is encoded.
// It has no window: the capture window and the command-line tool drive it.
#include <QImage>
#include <QString>
#include <functional>
#include <optional>

#include "app/publish/frame_sink_thread.h"

namespace lumivox {

class TFlashPlayerControl;

// Frames taken from a banner without items on its timeline.
inline constexpr int FramesWithoutItems = 500;
// A banner whose timeline and picture stand still this long, and longer than
// its longest item shows, is over.
inline constexpr int StillSeconds = 5;
// The longest capture unless the caller sets another.
inline constexpr int DefaultMaxCaptureSeconds = 600;

struct TCaptureJob {
  QString MovieFile;
  int Width = 0;
  int Height = 0;
  // Frames taken per second of the movie's time (1..100).
  int FrameRate = 24;
  // The banner has items on its timeline, whose end is the banner's end.
  bool DynamicItems = false;
  // The longest time one of those items may hold the picture still (its
  // delay and duration): a stand-still ends the capture only after it.
  double LongestItemSeconds = 0;
  // The main-timeline label of the first frame that shows the banner; the
  // capture starts there (at frame 0 without it).
  QString StartLabel;
  int MaxSeconds = DefaultMaxCaptureSeconds;
};

enum class TCaptureEnd {
  Stopped,         // asked to stop
  FrameLimit,      // 500 frames of a banner without items on its timeline
  LastFrame,       // the timeline reached its last frame
  MaxFrames,       // the longest capture
  StandingStill,   // nothing changed for longer than any item shows
};

class TFrameCapture {
public:
  TFrameCapture(TFlashPlayerControl& Player, TCaptureJob Job);
  ~TFrameCapture();
  TFrameCapture(const TFrameCapture&) = delete;
  TFrameCapture& operator=(const TFrameCapture&) = delete;

  // Loads the movie into the player in step mode, without its stream
  // sounds. Raises EPlayerError with the reason.
  void Start();
  // Takes the next frame (exactly Width × Height, opaque: a transparent
  // stage shows white) and answers true, or answers false once the capture
  // has ended. The first frame is the movie's first frame that shows the
  // banner (StartLabel's); each next one lies one capture interval later on
  // the movie's clock.
  bool TakeFrame(QImage& Frame);
  // Start, then every frame to Sink on a thread of its own; After(count)
  // runs here after each frame and answers true to stop there. Answers the
  // frames taken once the sink has had them all. Raises what the player or
  // the sink raised.
  int Run(const TFrameSink& Sink, const std::function<bool(int Count)>& After = {});
  // Ends the capture: no frame is taken after the one being taken or the
  // last one (at least one is taken).
  void RequestStop() { StopRequested = true; }

  int FrameCount() const { return Count; }
  int MaxFrames() const;
  std::optional<TCaptureEnd> End() const { return Ended; }

private:
  QImage FirstFrame();
  std::optional<TCaptureEnd> EndTest(const QImage& Frame);
  int StillLimitFrames() const;

  TFlashPlayerControl& Player;
  TCaptureJob Job;
  double IntervalMs = 0;
  bool StopRequested = false;
  int Count = 0;
  std::optional<TCaptureEnd> Ended;
  int LastMovieFrame = -1;
  QImage LastFrame;
  int StillFrames = 0;
};

}  // namespace lumivox
