#pragma once
// The Flash player control of the program: Ruffle running in a web view.
// One page stays loaded for the life of the control; movies come and go in
// it. Real-time playing serves the preview; step mode (a clock that moves
// only when told) serves frame capture and tests, so that N steps show
// exactly frame N.
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QEventLoop;
class QTimer;
class QWebEnginePage;
class QWebEngineView;

namespace lumivox {

class TPlayerPage;
class TPlayerRequestFilter;

class TFlashPlayerControl : public QWidget {
  Q_OBJECT

public:
  // Ready states as the Flash control reports them.
  static constexpr int ReadyStateLoading = 0;
  static constexpr int ReadyStateComplete = 4;

  explicit TFlashPlayerControl(QWidget* Parent = nullptr);
  ~TFlashPlayerControl() override;

  // The folder holding player.html and ruffle/: "player" beside the program.
  static QString PageFolder();

  // Waits until the page and Ruffle are ready; raises EPlayerError after
  // TimeoutMs. Loading a movie waits for it too. The waits are generous: a
  // loaded machine takes long, and only a stuck page should fail them.
  void WaitPageReady(int TimeoutMs = 120000);
  // For a control made ahead of the window that shows it, so that the page
  // loads while the program goes on with other work: runs the event loop
  // until the page's own file has been asked for (at most TimeoutMs), as
  // the web engine takes these first steps on this thread only while the
  // loop runs; the page's process then reads it on its own, and the work
  // that follows lets the rest through (LetPlayerPagesLoad). The page
  // counts as shown meanwhile: the web engine gives a hidden page's process
  // a lower priority.
  void StartPageAhead(int TimeoutMs);
  // The page's file has been asked for.
  bool PageRequested() const;

  // Hands a movie to the player. Settings (scale mode, background colour,
  // step mode) apply from the next load. Raises EPlayerError for a file that
  // cannot be read or is no SWF movie, ESWFReadError for a broken one.
  void LoadMovie(const QString& FileName);
  void LoadMovieData(std::vector<uint8_t> Bytes);
  // Removes the movie (the control's blank movie " ").
  void Blank();
  // Waits until the movie is loaded (true) or failed (false, LastError says
  // why); raises EPlayerError after TimeoutMs.
  bool WaitReady(int TimeoutMs = 120000);

  int ReadyState() const { return State; }
  QString LastError() const { return Error; }
  bool HasMovie() const { return Serial > 0; }
  int TotalFrames() const { return Frames; }
  // The frame shown, counted from 0.
  int CurrentFrame() const { return Frame; }
  QSize MovieSize() const { return QSize(MovieWidth, MovieHeight); }
  double FrameRate() const { return Rate; }
  // The main-timeline frame (counted from 0) that carries Label first, or -1.
  int LabelFrame(const QString& Label) const;
  // The main timeline has run a frame since the load (always true for a
  // movie whose frames cannot be followed).
  bool FrameShown() const { return FrameReported || !ReportsFrames; }
  // The movie called fscommand("quit").
  bool QuitRequested() const { return Quit; }

  void Play();
  // Holds the movie (Play goes on); a held real-time movie costs nothing.
  void Stop();
  bool Stopped() const { return Held; }

  // 0 show all, 1 no border, 2 exact fit, 3 no scale.
  void SetScaleMode(int Mode) { ScaleMode = Mode; }
  int GetScaleMode() const { return ScaleMode; }
  // An invalid colour leaves the movie's own background.
  void SetBackgroundColor(const QColor& Color) { Background = Color; }
  void SetMuted(bool Muted);
  // Resize the control to the movie's size on every load (headless use).
  void SetSizeToMovie(bool On) { SizeToMovie = On; }
  // Ruffle stops a script that runs longer than this.
  void SetScriptTimeLimit(int Seconds) { ScriptSeconds = Seconds; }
  // How long a call waits for the page's answer (more for large movies, and
  // a step as long again as the script time limit). Generous by default, as
  // a machine under heavy load may take tens of seconds to answer; a page
  // that never answers still fails the call.
  static constexpr int DefaultAnswerMs = 60000;
  void SetAnswerTime(int Ms) { AnswerBaseMs = Ms; }
  // The process that runs the page (0 while it starts).
  qint64 PageProcessId() const;
  // Leaves the movie's stream sounds out of what the player gets (from the
  // next load): the player would hold the timeline to its audio clock, which
  // runs in real time whatever the step clock says.
  void SetStreamSoundsOff(bool Off) { StreamSoundsOff = Off; }
  // Variables handed to the movie's main timeline, as a page's FlashVars
  // ("clickTAG=http%3A%2F%2F..."; URL-encoded pairs joined by "&"), from
  // the next load.
  void SetFlashVars(const QString& Vars) { FlashVars = Vars; }

  void SetStepMode(bool On);
  bool StepMode() const { return Stepping; }
  // Step mode: advances the clock by Count frame intervals; the first step
  // after a load shows frame 0, drawn: while the player is still reading
  // the movie's first frame it keeps stepping until that frame has run. Raises EPlayerError without a loaded movie
  // or when the page does not answer in time.
  void Step(int Count = 1);
  // Where the first step leaves the clock within frame 0, as a fraction of
  // the frame interval (read at the first step; 0.5 unless set). A capture at
  // another rate than the movie's chooses it so that no step ends exactly on
  // a frame's start, where rounding would decide.
  void SetFirstStepPhase(double Fraction);
  // Step mode: moves the clock by Ms milliseconds, in pieces of at most one
  // frame interval, as the player runs only a few frames per tick. The first
  // call after a load is the first step (frame 0) whatever Ms is.
  void Advance(double Ms);

  // The picture the player shows, at the movie's size (RGBA). Sized to the
  // movie, the control waits until the player draws at that size.
  QImage PaintFrame();

  // Captures, step mode: Advance(Ms) and PaintFrame() in one call to the
  // page, sent at once and answered in order by TakeQueuedFrame, so that the
  // page draws the next frame while the caller works on the last one. The
  // view must already have the movie's size (a PaintFrame comes first).
  void QueueFrame(double Ms);
  // The picture of the oldest queued frame; its frame reports are delivered
  // first. Raises EPlayerError when none is queued or the page fails.
  QImage TakeQueuedFrame();
  int QueuedFrames() const { return static_cast<int>(Queued.size()); }
  // Forgets the queued frames; the page still runs their steps.
  void DropQueuedFrames() { Queued.clear(); }

  // A mouse button press and release at a point of the view (pixels): a
  // point of the movie when the view has the movie's size.
  void MousePress(QPoint At);
  void MouseRelease(QPoint At);
  // A press and a release at the same point, as a quick click: the movie's
  // press and release handlers run before this returns.
  void Click(QPoint At);

  // Delivers what the page reported since the last call (step mode does so
  // itself; real-time mode polls).
  void Poll();

signals:
  void Trace(const QString& Text);
  void FSCommand(const QString& Command, const QString& Argument);
  void FrameChanged(int Frame);
  void Loaded();
  void LoadFailed(const QString& Message);
  // The movie asked to open Url in the window Target ("" for the player's
  // own window, as getURL without a target). Nothing is opened.
  void NavigationRequest(const QString& Url, const QString& Target);

private:
  struct TAnswer {
    bool Done = false;
    QVariant Value;
    QPointer<QEventLoop> Waiting;  // quit when the answer comes
  };

  QVariant RunScript(const QString& Script, int TimeoutMs);
  std::shared_ptr<TAnswer> SendScript(const QString& Script);
  QVariant AwaitAnswer(const std::shared_ptr<TAnswer>& Answer, int TimeoutMs);
  // How long a call may take: the larger the movie, the longer the player
  // takes to draw and read its picture.
  int AnswerMs() const;
  QString TooLarge() const;
  QImage PictureFromAnswer(const QVariant& Pixels) const;
  void StepClock(double Ms);
  void WaitFirstFrame(double Interval);
  double FrameInterval() const;
  void HandleReport(const QVariant& Json);
  void StartPage();
  // Deletes the page, cut off from this control first, then its profile.
  void ReleasePage();
  void RequireMovie() const;

  QWebEngineView* View = nullptr;
  TPlayerPage* Page = nullptr;
  QTimer* PollTimer = nullptr;
  TPlayerRequestFilter* Filter = nullptr;
  bool PageReady = false;
  bool PageBroken = false;
  bool RendererEnded = false;  // the page's web process is gone
  static inline const QString RendererEndedText = QStringLiteral("The player's process ended");
  QPointer<QEventLoop> PendingWait;  // the wait for an answer under way
  QString PageError;

  int ScaleMode = 0;
  QColor Background;
  bool Muted = false;
  bool SizeToMovie = false;
  bool Stepping = false;
  bool StreamSoundsOff = false;
  int ScriptSeconds = 15;
  int AnswerBaseMs = DefaultAnswerMs;
  QString FlashVars;

  int Serial = 0;
  int State = ReadyStateLoading;
  QString Error;
  int Frames = 0;
  int Frame = 0;
  int MovieWidth = 0;
  int MovieHeight = 0;
  double Rate = 0;
  bool Quit = false;
  bool Held = false;
  bool FirstStep = true;
  double FirstStepPhase = 0.5;
  bool ReportsFrames = false;
  bool FrameReported = false;  // the main timeline reported a frame since the load
  std::vector<std::pair<std::string, int>> FrameLabels;
  std::deque<std::shared_ptr<TAnswer>> Queued;
};

// Lets the web engine take its turn on this thread for a moment: a page
// loads only while the event loop runs. Long work on this thread calls it
// between its steps, so that a player's page loads meanwhile.
void LetPlayerPagesLoad();

// Readies the top-level window Window, before it is first shown, for a
// player put into it later. A player's web view composes through OpenGL; Qt
// re-creates a raster window when the first such view arrives, which gives
// it a new native window that the window manager places anew. A hidden
// child that composes the same way makes the window OpenGL from its start.
void PrepareWindowForPlayer(QWidget& Window);

}  // namespace lumivox
