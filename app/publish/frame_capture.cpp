#include "app/publish/frame_capture.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "player/flash_player_control.h"
#include "player/player_errors.h"

namespace lumivox {

namespace {

// Captured frame k stands at k × (movie rate / capture rate) frames; those
// positions fall on multiples of 1 / Q of a frame. Starting half of that past
// frame 0's start keeps every step inside a frame: frame k shows the movie
// frame due at its moment, never one that rounding picked.
double StepPhase(double MovieRate, int CaptureRate) {
  const auto Fixed = static_cast<int64_t>(std::llround(MovieRate * 256));  // as the header holds it
  const int64_t Denominator = int64_t{256} * CaptureRate;
  if (Fixed <= 0) return 0.5;
  const int64_t Q = Denominator / std::gcd(Fixed, Denominator);
  return 0.5 / static_cast<double>(Q);
}

}  // namespace

TFrameCapture::TFrameCapture(TFlashPlayerControl& APlayer, TCaptureJob AJob) : Player(APlayer), Job(std::move(AJob)) {
  Job.FrameRate = std::clamp(Job.FrameRate, 1, 100);
  Job.MaxSeconds = std::max(Job.MaxSeconds, 1);
}

int TFrameCapture::MaxFrames() const { return Job.MaxSeconds * Job.FrameRate; }

void TFrameCapture::Start() {
  Player.SetStepMode(true);
  Player.SetMuted(true);
  Player.SetStreamSoundsOff(true);
  Player.SetScaleMode(3);
  Player.SetSizeToMovie(true);
  // The phase needs the movie's rate: read from the file's header first.
  Player.SetFirstStepPhase(0.5);
  Player.LoadMovie(Job.MovieFile);
  Player.SetFirstStepPhase(StepPhase(Player.FrameRate(), Job.FrameRate));
  if (!Player.WaitReady()) throw EPlayerError(Player.LastError().toStdString());
  if (Player.MovieSize() != QSize(Job.Width, Job.Height)) {
    throw EPlayerError("The movie to capture is " + std::to_string(Player.MovieSize().width()) + " x " +
                       std::to_string(Player.MovieSize().height()) + " pixels, not " + std::to_string(Job.Width) +
                       " x " + std::to_string(Job.Height));
  }
}

QImage TFrameCapture::Grab() {
  const QImage Stage = Player.PaintFrame();
  // What the stage leaves transparent shows white, the colour a GIF of a
  // transparent banner makes transparent.
  QImage Frame(Stage.size(), QImage::Format_RGB32);
  Frame.fill(Qt::white);
  QPainter Painter(&Frame);
  Painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  Painter.drawImage(0, 0, Stage);
  return Frame;
}

bool TFrameCapture::TakeFrame(QImage& Frame) {
  if (StopRequested && Count > 0) Ended = TCaptureEnd::Stopped;
  if (Ended) return false;
  Player.Advance(1000.0 / Job.FrameRate);
  if (Count == 0 && !Player.FrameShown()) throw EPlayerError("The movie to capture did not start playing");
  Frame = Grab();
  ++Count;
  Ended = EndTest(Frame);
  return true;
}

std::optional<TCaptureEnd> TFrameCapture::EndTest(const QImage& Frame) {
  if (StopRequested) return TCaptureEnd::Stopped;
  if (Count >= MaxFrames()) return TCaptureEnd::MaxFrames;
  if (!Job.DynamicItems) {
    if (Count >= FramesWithoutItems) return TCaptureEnd::FrameLimit;
    return std::nullopt;
  }
  const int MovieFrame = Player.CurrentFrame();
  if (MovieFrame >= Player.TotalFrames() - 1) return TCaptureEnd::LastFrame;
  // An item that never tells the timeline it has ended would hold the banner
  // forever; a banner that shows nothing new any more is over.
  const bool Still = MovieFrame == LastMovieFrame && Frame == LastFrame;
  StillFrames = Still ? StillFrames + 1 : 0;
  LastMovieFrame = MovieFrame;
  LastFrame = Frame;
  if (StillFrames >= StillSeconds * Job.FrameRate) return TCaptureEnd::StandingStill;
  return std::nullopt;
}

}  // namespace lumivox
