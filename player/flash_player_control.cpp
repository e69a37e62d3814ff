#include "player/flash_player_control.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QQuickWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <memory>
#include <utility>

#include "player/frame_reports.h"
#include "player/player_page.h"
#include "player/player_errors.h"
#include "swf/stream.h"

namespace lumivox {

namespace {

// A call gets this much longer for every million pixels of the movie: the
// player may be drawing or reading its picture, seconds for 4000 x 4000.
constexpr int PictureMsPerMegapixel = 3000;
// Beyond this size a picture that is not answered in time is blamed on its size.
constexpr qint64 LargePicturePixels = 2'000'000;
// Real-time mode fetches the page's reports at about this interval.
constexpr int PollIntervalMs = 20;

std::string Utf8(const QString& Text) { return Text.toUtf8().toStdString(); }

// Runs the event loop for Ms milliseconds without spinning.
void PumpFor(int Ms) {
  QEventLoop Loop;
  QTimer::singleShot(Ms, &Loop, &QEventLoop::quit);
  Loop.exec();
}

// Pumps events until Done() holds or TimeoutMs passes; false on timeout.
template <class TDone>
bool PumpUntil(TDone Done, int TimeoutMs) {
  QElapsedTimer Clock;
  Clock.start();
  while (!Done()) {
    if (Clock.elapsed() >= TimeoutMs) return false;
    PumpFor(5);
  }
  return true;
}

}  // namespace

TFlashPlayerControl::TFlashPlayerControl(QWidget* Parent) : QWidget(Parent) {
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  View = new QWebEngineView(this);
  View->setContextMenuPolicy(Qt::NoContextMenu);
  Layout->addWidget(View);
  PollTimer = new QTimer(this);
  PollTimer->setInterval(PollIntervalMs);
  connect(PollTimer, &QTimer::timeout, this, [this] {
    if (!PageReady || PageBroken || Stepping || Held || Serial == 0) return;
    try {
      Poll();
    } catch (const EPlayerError&) {
      // The next explicit call reports it.
    }
  });
  StartPage();
}

TFlashPlayerControl::~TFlashPlayerControl() {
  // Qt deletes the children (the view with the page, the profile) only after
  // this destructor, with the page's connections and its navigation callback
  // still in place: whatever the page reported then would reach a control
  // whose members are gone. The page goes here, while the control is whole.
  PollTimer->stop();
  ReleasePage();
}

void TFlashPlayerControl::ReleasePage() {
  if (!Page) return;
  Page->disconnect(this);
  Page->OnRefusedNavigation = nullptr;
  QWebEngineProfile* Profile = Page->profile();
  View->setPage(nullptr);
  delete std::exchange(Page, nullptr);
  Filter = nullptr;
  // The profile outlives its page, as the web engine requires.
  delete Profile;
}

QString TFlashPlayerControl::PageFolder() {
  return QCoreApplication::applicationDirPath() + "/player";
}

void TFlashPlayerControl::StartPage() {
  // A profile of its own that keeps nothing on disk: test runs in parallel
  // must not share a cache.
  auto* Profile = new QWebEngineProfile(this);
  auto* NewFilter = new TPlayerRequestFilter(PageFolder(), Profile);
  Profile->setUrlRequestInterceptor(NewFilter);
  const QUrl PageUrl = QUrl::fromLocalFile(PageFolder() + "/player.html");
  auto* NewPage = new TPlayerPage(Profile, PageUrl, View);
  NewPage->OnRefusedNavigation = [this](const QUrl& Url) {
    emit NavigationRequest(Url.toString(QUrl::FullyEncoded), QString());
  };
  QWebEngineSettings* Settings = NewPage->settings();
  Settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
  Settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
  Settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  Settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
  NewPage->setBackgroundColor(Qt::transparent);
  ReleasePage();
  Page = NewPage;
  Filter = NewFilter;
  View->setPage(Page);
  PageReady = false;
  PageBroken = false;
  RendererEnded = false;
  PageError.clear();
  // A web process that ends (killed with its terminal, crashed) answers
  // nothing more: a wait for it ends at once, and the next movie gets a new
  // page.
  connect(Page, &QWebEnginePage::renderProcessTerminated, this, [this, NewPage] {
    if (Page != NewPage) return;
    PageBroken = true;
    RendererEnded = true;
    if (PageError.isEmpty()) PageError = RendererEndedText;
    if (PendingWait) PendingWait->quit();
  });
  connect(Page, &QWebEnginePage::loadFinished, this, [this, NewPage](bool Ok) {
    // Later reports come from navigations the page refused.
    if (Page != NewPage || PageReady) return;
    PageReady = Ok;
    if (!Ok) PageError = "The player page could not be loaded from " + PageFolder();
  });
  const QString Html = PageFolder() + "/player.html";
  if (!QFileInfo::exists(Html)) {
    PageError = "The player page is missing: " + Html;
    return;
  }
  Page->load(PageUrl);
}

void TFlashPlayerControl::WaitPageReady(int TimeoutMs) {
  if (PageBroken) StartPage();
  if (!PumpUntil([this] { return PageReady || !PageError.isEmpty(); }, TimeoutMs)) {
    throw EPlayerError("The player page did not load in time");
  }
  if (!PageReady) throw EPlayerError(Utf8(PageError));
}

void TFlashPlayerControl::StartPageAhead(int TimeoutMs) {
  Page->setVisible(true);
  PumpUntil([this] { return PageRequested() || PageReady || !PageError.isEmpty(); }, TimeoutMs);
}

bool TFlashPlayerControl::PageRequested() const { return Filter->Passed() > 0; }

std::shared_ptr<TFlashPlayerControl::TAnswer> TFlashPlayerControl::SendScript(const QString& Script) {
  auto Answer = std::make_shared<TAnswer>();
  Page->runJavaScript(Script, [Answer](const QVariant& Value) {
    Answer->Value = Value;
    Answer->Done = true;
    if (Answer->Waiting) Answer->Waiting->quit();
  });
  return Answer;
}

QVariant TFlashPlayerControl::AwaitAnswer(const std::shared_ptr<TAnswer>& Answer, int TimeoutMs) {
  if (!Answer->Done && !RendererEnded) {
    QEventLoop Loop;
    Answer->Waiting = &Loop;
    const QPointer<QEventLoop> Outer = PendingWait;
    PendingWait = &Loop;
    QTimer::singleShot(TimeoutMs, &Loop, &QEventLoop::quit);
    Loop.exec();
    PendingWait = Outer;
    Answer->Waiting = nullptr;
  }
  if (Answer->Done) return Answer->Value;
  // A page that does not answer (a script that never returns, a process
  // that ended) is replaced before the next movie.
  PageBroken = true;
  State = ReadyStateLoading;
  Queued.clear();
  Error = RendererEnded ? RendererEndedText : QString("The player did not answer within %1 s").arg(TimeoutMs / 1000);
  if (static_cast<qint64>(MovieWidth) * MovieHeight > LargePicturePixels) Error = TooLarge() + ": " + Error;
  throw EPlayerError(Utf8(Error));
}

QString TFlashPlayerControl::TooLarge() const {
  return QString("The frame of %1 x %2 pixels is too large for the player").arg(MovieWidth).arg(MovieHeight);
}

QVariant TFlashPlayerControl::RunScript(const QString& Script, int TimeoutMs) {
  return AwaitAnswer(SendScript(Script), TimeoutMs);
}

qint64 TFlashPlayerControl::PageProcessId() const { return Page ? Page->renderProcessPid() : 0; }

int TFlashPlayerControl::AnswerMs() const {
  const double Megapixels = static_cast<double>(MovieWidth) * MovieHeight / 1e6;
  return AnswerBaseMs + static_cast<int>(Megapixels * PictureMsPerMegapixel);
}

void TFlashPlayerControl::LoadMovie(const QString& FileName) {
  std::vector<uint8_t> Bytes;
  try {
    Bytes = ReadWholeFile(Utf8(FileName));
  } catch (const ELumivoxError& E) {
    throw EPlayerError("Cannot read the movie " + Utf8(FileName) + ": " + E.what());
  }
  LoadMovieData(std::move(Bytes));
}

void TFlashPlayerControl::LoadMovieData(std::vector<uint8_t> Bytes) {
  TPlayableMovie Movie = InstrumentFrameReports(std::move(Bytes), StreamSoundsOff);
  WaitPageReady();
  Serial = 0;
  State = ReadyStateLoading;
  Error.clear();
  Frames = Movie.TotalFrames;
  Frame = 0;
  MovieWidth = Movie.Width;
  MovieHeight = Movie.Height;
  Rate = Movie.FrameRate;
  Quit = false;
  Held = false;
  FirstStep = true;
  FrameReported = false;
  ReportsFrames = Movie.ReportsFrames;
  FrameLabels = std::move(Movie.FrameLabels);
  Queued.clear();
  if (SizeToMovie) resize(MovieWidth, MovieHeight);
  QJsonObject Options{{"width", MovieWidth},
                      {"height", MovieHeight},
                      {"scaleMode", ScaleMode},
                      {"maxExecutionSeconds", ScriptSeconds},
                      {"muted", Muted},
                      {"frameCommand", QString::fromLatin1(FrameReportCommand.data(), FrameReportCommand.size())}};
  if (Background.isValid()) Options["background"] = Background.name(QColor::HexRgb);
  if (!FlashVars.isEmpty()) Options["flashVars"] = FlashVars;
  const QByteArray Base64 =
      QByteArray::fromRawData(reinterpret_cast<const char*>(Movie.Bytes.data()), static_cast<qsizetype>(Movie.Bytes.size()))
          .toBase64();
  const QString Script = QString("lumivox.setStepMode(%1); lumivox.load('%2', %3)")
                             .arg(Stepping ? "true" : "false", QString::fromLatin1(Base64),
                                  QString::fromUtf8(QJsonDocument(Options).toJson(QJsonDocument::Compact)));
  Serial = RunScript(Script, AnswerMs()).toInt();
  if (Serial <= 0) {
    Serial = 0;
    throw EPlayerError("Ruffle did not start in the player page (its files belong in " + Utf8(PageFolder()) + "/ruffle)");
  }
  if (!Stepping) PollTimer->start();
}

int TFlashPlayerControl::LabelFrame(const QString& Label) const {
  const std::string Name = Utf8(Label);
  for (const auto& [Text, LabelledFrame] : FrameLabels) {
    if (Text == Name) return LabelledFrame;
  }
  return -1;
}

void TFlashPlayerControl::Blank() {
  PollTimer->stop();
  Queued.clear();
  FrameLabels.clear();
  if (PageReady && !PageBroken) RunScript("lumivox.unload()", AnswerMs());
  Serial = 0;
  State = ReadyStateComplete;
  Frames = 0;
  Frame = 0;
  Quit = false;
}

bool TFlashPlayerControl::WaitReady(int TimeoutMs) {
  RequireMovie();
  QElapsedTimer Clock;
  Clock.start();
  while (State != ReadyStateComplete && Error.isEmpty()) {
    if (PageBroken) return false;
    if (Clock.elapsed() >= TimeoutMs) throw EPlayerError("The movie did not load within " + std::to_string(TimeoutMs / 1000) + " s");
    Poll();
    if (State == ReadyStateComplete || !Error.isEmpty()) break;
    PumpFor(2);
  }
  return State == ReadyStateComplete;
}

void TFlashPlayerControl::Poll() {
  if (!PageReady) return;
  if (PageBroken) throw EPlayerError(Utf8(Error));
  HandleReport(RunScript("lumivox.take()", AnswerMs()));
}

void TFlashPlayerControl::HandleReport(const QVariant& Json) {
  const QJsonObject Report = QJsonDocument::fromJson(Json.toString().toUtf8()).object();
  for (const QJsonValue& Item : Report["events"].toArray()) {
    const QJsonArray Event = Item.toArray();
    const QString Kind = Event.at(0).toString();
    if (Kind == "trace") {
      emit Trace(Event.at(1).toString());
    } else if (Kind == "frame") {
      Frame = Event.at(1).toInt();
      FrameReported = true;
      emit FrameChanged(Frame);
    } else if (Kind == "fscommand") {
      const QString Command = Event.at(1).toString();
      if (Command.compare("quit", Qt::CaseInsensitive) == 0) Quit = true;
      emit FSCommand(Command, Event.at(2).toString());
    } else if (Kind == "navigate") {
      emit NavigationRequest(Event.at(1).toString(), Event.at(2).toString());
    } else if (Kind == "loaded") {
      if (Event.at(1).toInt() != Serial) continue;
      State = ReadyStateComplete;
      emit Loaded();
    } else if (Kind == "error") {
      Error = Event.at(1).toString();
      emit LoadFailed(Error);
    } else if (Kind == "panic") {
      // Nothing more plays on this page; the next movie gets a fresh one.
      PageBroken = true;
      Error = "The player stopped with an internal error: " + Event.at(1).toString();
      emit LoadFailed(Error);
    }
  }
}

void TFlashPlayerControl::RequireMovie() const {
  if (Serial == 0) throw EPlayerError("No movie is loaded in the player");
}

void TFlashPlayerControl::Play() {
  if (Serial == 0) return;
  RunScript("lumivox.play()", AnswerMs());
  Held = false;
}

void TFlashPlayerControl::Stop() {
  if (Serial == 0) return;
  RunScript("lumivox.stop()", AnswerMs());
  Held = true;
}

void TFlashPlayerControl::SetMuted(bool On) {
  Muted = On;
  if (PageReady && !PageBroken) RunScript(QString("lumivox.setMuted(%1)").arg(On ? "true" : "false"), AnswerMs());
}

void TFlashPlayerControl::SetStepMode(bool On) {
  Stepping = On;
  if (On) PollTimer->stop();
  if (PageReady && !PageBroken) RunScript(QString("lumivox.setStepMode(%1)").arg(On ? "true" : "false"), AnswerMs());
  if (!On && Serial != 0) PollTimer->start();
}

void TFlashPlayerControl::SetFirstStepPhase(double Fraction) {
  FirstStepPhase = Fraction > 0 && Fraction < 1 ? Fraction : 0.5;
}

double TFlashPlayerControl::FrameInterval() const { return 1000.0 / (Rate > 0 ? Rate : 12.0); }

void TFlashPlayerControl::StepClock(double Ms) {
  // A script loop may hold a step until Ruffle's limit stops it; a step
  // also draws the frame.
  const int Limit = AnswerMs() + ScriptSeconds * 1000;
  HandleReport(RunScript(QString("lumivox.step(%1)").arg(Ms, 0, 'g', 17), Limit));
  if (PageBroken) throw EPlayerError(Utf8(Error));
}

void TFlashPlayerControl::Step(int Count) {
  RequireMovie();
  if (!Stepping) throw EPlayerError("The player is not in step mode");
  if (State != ReadyStateComplete) throw EPlayerError("The movie is not loaded yet");
  const double Interval = FrameInterval();
  for (int I = 0; I < Count; ++I) {
    if (FirstStep) {
      // Ruffle's first tick only takes the time; a frame then runs each
      // time a whole interval has passed. Starting part of an interval
      // (half by default) ahead keeps every later step inside a frame, so
      // that rounding of the clock never drops or doubles a frame.
      StepClock(0);
      FirstStep = false;
      StepClock(Interval * (1 + FirstStepPhase));
      WaitFirstFrame(Interval);
      continue;
    }
    StepClock(Interval);
  }
}

void TFlashPlayerControl::WaitFirstFrame(double Interval) {
  // The player reads a movie a bounded number of tags per frame it runs and
  // runs frame 0 only once all its tags are read: until then it shows the
  // bare stage. Each further interval reads on; the clock's phase within a
  // frame stays as the first step set it.
  // A frame 0 that never ends (a script the player stops) shows what it has
  // after a bound; FrameShown() then says so.
  constexpr int MaxSteps = 1000;
  QElapsedTimer Clock;
  Clock.start();
  for (int Steps = 0; !FrameReported && ReportsFrames && Steps < MaxSteps; ++Steps) {
    if (Clock.elapsed() > AnswerMs()) break;
    StepClock(Interval);
  }
}

void TFlashPlayerControl::Advance(double Ms) {
  if (FirstStep) {
    Step(1);
    return;
  }
  RequireMovie();
  if (!(Ms > 0)) return;
  if (!Stepping) throw EPlayerError("The player is not in step mode");
  const double Interval = FrameInterval();
  while (Ms > Interval) {
    StepClock(Interval);
    Ms -= Interval;
  }
  StepClock(Ms);
}

QImage TFlashPlayerControl::PaintFrame() {
  RequireMovie();
  // A view sized to the movie takes its size asynchronously: until Ruffle
  // draws at it, the canvas holds a stale picture. A tick without time
  // draws the same frame again at the new size.
  const QString Script = QString("lumivox.capture(%1)").arg(SizeToMovie ? "true" : "false");
  const int Budget = AnswerMs();
  QElapsedTimer Clock;
  Clock.start();
  QVariant Answer = RunScript(Script, Budget);
  while (Answer.typeId() == QMetaType::QString) {
    if (Clock.elapsed() > Budget) throw EPlayerError("The player did not take the movie's size in time");
    PumpFor(5);
    if (!FirstStep) StepClock(0);
    Answer = RunScript(Script, Budget);
  }
  return PictureFromAnswer(Answer);
}

QImage TFlashPlayerControl::PictureFromAnswer(const QVariant& Answer) const {
  if (Answer.typeId() == QMetaType::QString) throw EPlayerError("The player's view lost the movie's size during the capture");
  // The image reads the answer's bytes where they are.
  auto* Pixels = new QByteArray(Answer.toByteArray());
  const qsizetype Expected = static_cast<qsizetype>(MovieWidth) * MovieHeight * 4;
  if (Pixels->size() != Expected) {
    delete Pixels;
    // The browser refuses a picture it has no room for.
    if (static_cast<qint64>(Expected) / 4 > LargePicturePixels) throw EPlayerError(Utf8(TooLarge()));
    throw EPlayerError("The player has no picture to paint yet");
  }
  return QImage(
      reinterpret_cast<const uchar*>(Pixels->constData()), MovieWidth, MovieHeight, static_cast<qsizetype>(MovieWidth) * 4,
      QImage::Format_RGBA8888, [](void* Bytes) { delete static_cast<QByteArray*>(Bytes); }, Pixels);
}

void TFlashPlayerControl::QueueFrame(double Ms) {
  RequireMovie();
  if (!Stepping) throw EPlayerError("The player is not in step mode");
  if (FirstStep) throw EPlayerError("A frame is queued before the first step");
  if (PageBroken) throw EPlayerError(Utf8(Error));
  const QString Script = QString("lumivox.advance(%1, %2, %3)")
                             .arg(Ms > 0 ? Ms : 0.0, 0, 'g', 17)
                             .arg(FrameInterval(), 0, 'g', 17)
                             .arg(SizeToMovie ? "true" : "false");
  Queued.push_back(SendScript(Script));
}

QImage TFlashPlayerControl::TakeQueuedFrame() {
  if (Queued.empty()) throw EPlayerError("No frame is queued in the player");
  const std::shared_ptr<TAnswer> Answer = Queued.front();
  const QVariantList Parts = AwaitAnswer(Answer, AnswerMs() + ScriptSeconds * 1000).toList();
  Queued.pop_front();
  if (Parts.size() != 2) {
    // The page fails a picture it has no room for.
    if (static_cast<qint64>(MovieWidth) * MovieHeight > LargePicturePixels) throw EPlayerError(Utf8(TooLarge()));
    throw EPlayerError("The player gave no frame");
  }
  HandleReport(Parts[0]);
  if (PageBroken) throw EPlayerError(Utf8(Error));
  return PictureFromAnswer(Parts[1]);
}

void TFlashPlayerControl::MousePress(QPoint At) {
  RequireMovie();
  RunScript(QString("lumivox.mouse('pointerdown', %1, %2)").arg(At.x()).arg(At.y()), AnswerMs());
  if (Stepping) Poll();
}

void TFlashPlayerControl::MouseRelease(QPoint At) {
  RequireMovie();
  RunScript(QString("lumivox.mouse('pointerup', %1, %2)").arg(At.x()).arg(At.y()), AnswerMs());
  if (Stepping) Poll();
}

void TFlashPlayerControl::Click(QPoint At) {
  MousePress(At);
  MouseRelease(At);
}

void LetPlayerPagesLoad() {
  // A moment of the real event loop: the web engine leaves steps of loading
  // a page to timers, which a single processEvents() pass may keep waiting.
  constexpr int SliceMs = 2;
  QEventLoop Loop;
  QTimer::singleShot(SliceMs, Qt::PreciseTimer, &Loop, &QEventLoop::quit);
  Loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void PrepareWindowForPlayer(QWidget& Window) {
  if (Window.findChild<QQuickWidget*>(QStringLiteral("PlayerSurface"), Qt::FindDirectChildrenOnly)) return;
  // Never shown and never loaded: it only decides the window's surface.
  auto* Surface = new QQuickWidget(&Window);
  Surface->setObjectName(QStringLiteral("PlayerSurface"));
  Surface->hide();
}

}  // namespace lumivox
