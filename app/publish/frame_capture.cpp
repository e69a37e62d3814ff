#include "app/publish/frame_capture.h"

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

// The stage as a frame: what it leaves transparent shows white, the colour a
// GIF of a transparent banner makes transparent. The stage's rows are RGBA,
// not premultiplied.
QImage OnWhite(const QImage& Stage) {
  QImage Frame(Stage.size(), QImage::Format_RGB32);
  const int Width = Stage.width();
  for (int Y = 0; Y < Stage.height(); ++Y) {
    const uchar* In = Stage.constScanLine(Y);
    auto* Out = reinterpret_cast<QRgb*>(Frame.scanLine(Y));
    for (int X = 0; X < Width; ++X, In += 4) {
      const unsigned A = In[3];
      if (A == 255) {
        Out[X] = qRgb(In[0], In[1], In[2]);
        continue;
      }
      const unsigned White = 255 * (255 - A) + 127;
      Out[X] = qRgb(static_cast<int>((In[0] * A + White) / 255), static_cast<int>((In[1] * A + White) / 255),
                    static_cast<int>((In[2] * A + White) / 255));
    }
  }
  return Frame;
}

}  // namespace

TFrameCapture::TFrameCapture(TFlashPlayerControl& APlayer, TCaptureJob AJob) : Player(APlayer), Job(std::move(AJob)) {
  Job.FrameRate = std::clamp(Job.FrameRate, 1, 100);
  Job.MaxSeconds = std::max(Job.MaxSeconds, 1);
  IntervalMs = 1000.0 / Job.FrameRate;
}

TFrameCapture::~TFrameCapture() { Player.DropQueuedFrames(); }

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

QImage TFrameCapture::FirstFrame() {
  Player.Advance(IntervalMs);
  if (!Player.FrameShown()) throw EPlayerError("The movie to capture did not start playing");
  // The frames before the banner's first draw nothing. Whole movie frames
  // later the clock keeps its phase, so every frame after the first is still
  // the movie frame due at its moment.
  const int StartFrame = Job.StartLabel.isEmpty() ? -1 : Player.LabelFrame(Job.StartLabel);
  for (int Steps = 0; Player.CurrentFrame() < StartFrame && Steps < StartFrame; ++Steps) Player.Step(1);
  return Player.PaintFrame();
}

bool TFrameCapture::TakeFrame(QImage& Frame) {
  if (StopRequested && Count > 0) Ended = TCaptureEnd::Stopped;
  if (Ended) {
    Player.DropQueuedFrames();
    return false;
  }
  QImage Stage;
  if (Count == 0) {
    Stage = FirstFrame();
  } else {
    if (Player.QueuedFrames() == 0) Player.QueueFrame(IntervalMs);
    Stage = Player.TakeQueuedFrame();
  }
  // The player draws the next frame while this one is handled; a frame after
  // the end is never taken.
  Player.QueueFrame(IntervalMs);
  Frame = OnWhite(Stage);
  ++Count;
  Ended = EndTest(Frame);
  if (Ended) Player.DropQueuedFrames();
  return true;
}

int TFrameCapture::Run(const TFrameSink& Sink, const std::function<bool(int Count)>& After) {
  Start();
  TFrameSinkThread Encoder(Sink);
  QImage Frame;
  while (TakeFrame(Frame)) {
    Encoder.Push(Frame);
    if (After && After(Count)) RequestStop();
  }
  Encoder.Finish();
  return Count;
}

int TFrameCapture::StillLimitFrames() const {
  // An item may hold the picture still for as long as it shows.
  const double Seconds = std::max<double>(StillSeconds, Job.LongestItemSeconds + 1);
  return static_cast<int>(std::ceil(Seconds * Job.FrameRate));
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
  // until the longest capture; one that shows nothing new for longer than
  // any item shows is over.
  const bool Still = MovieFrame == LastMovieFrame && Frame == LastFrame;
  StillFrames = Still ? StillFrames + 1 : 0;
  LastMovieFrame = MovieFrame;
  LastFrame = Frame;
  if (StillFrames >= StillLimitFrames()) return TCaptureEnd::StandingStill;
  return std::nullopt;
}

}  // namespace lumivox
