#pragma once
// Frame capture: plays a composed movie in the player host on a clock that
// moves only when told, and takes the stage picture at every capture
// interval. Frames are thus exact and come as fast as the machine allows.
// It has no window: the capture window and the command-line tool drive it.
#include <QImage>
#include <QString>
#include <optional>

namespace lumivox {

class TFlashPlayerControl;

// Frames taken from a banner without items on its timeline.
inline constexpr int FramesWithoutItems = 500;
// A banner whose timeline and picture stand still this long is over.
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
  int MaxSeconds = DefaultMaxCaptureSeconds;
};

enum class TCaptureEnd {
  Stopped,         // asked to stop
  FrameLimit,      // 500 frames of a banner without items on its timeline
  LastFrame,       // the timeline reached its last frame
  MaxFrames,       // the longest capture
  StandingStill,   // nothing changed for StillSeconds
};

class TFrameCapture {
public:
  TFrameCapture(TFlashPlayerControl& Player, TCaptureJob Job);

  // Loads the movie into the player in step mode, without its stream
  // sounds. Raises EPlayerError with the reason.
  void Start();
  // Takes the next frame (exactly Width × Height, opaque: a transparent
  // stage shows white) and answers true, or answers false once the capture
  // has ended. The first frame is the movie's frame 0; each next one lies
  // one capture interval later on the movie's clock.
  bool TakeFrame(QImage& Frame);
  // Ends the capture: no frame is taken after the one being taken or the
  // last one (at least one is taken).
  void RequestStop() { StopRequested = true; }

  int FrameCount() const { return Count; }
  int MaxFrames() const;
  std::optional<TCaptureEnd> End() const { return Ended; }

private:
  QImage Grab();
  std::optional<TCaptureEnd> EndTest(const QImage& Frame);

  TFlashPlayerControl& Player;
  TCaptureJob Job;
  bool StopRequested = false;
  int Count = 0;
  std::optional<TCaptureEnd> Ended;
  int LastMovieFrame = -1;
  QImage LastFrame;
  int StillFrames = 0;
};

}  // namespace lumivox
