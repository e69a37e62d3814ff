/*
 * Shows clip-art thumbnails as one web page whose script plays each clip, and carries the traffic
 * between that page and the Qt side. Every call into the page goes through Run. Run queues scripts
 * in Waiting until the load finishes and drops them once the load has failed. The loadFinished
 * handler sets the face colour and then sends the queue in order. The page answers only through
 * console lines that start with MessagePrefix; TClipartPage hands these to PageMessage, which
 * counts loads and failures and emits ThumbnailPressed. WaitPageReady and Evaluate spin local
 * event loops, so their callers block while other events still run.
 */
#include "app/dialogs/clipart_browser.h"

#include "player/flash_player_control.h"
#include "player/player_page.h"
#include "swf/stream.h"

#include <unistd.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QPalette>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <memory>
#include <utility>

namespace lumivox {

namespace {

// Console lines without this prefix are ignored.
const QString MessagePrefix = QStringLiteral("lumivox-clipart:");

QString PageFile() { return TFlashPlayerControl::PageFolder() + QStringLiteral("/clipart.html"); }

// The clip's bytes as base64; empty for a file that cannot be read or is
// too large to play in a thumbnail.
QString ClipData(const QString& FileName) {
  // Regular files only: the open of a named pipe would wait for a writer.
  std::string Reason;
  const int Fd = OpenRegularFile(QFile::encodeName(FileName).toStdString(), Reason);
  // A failed open gives an empty clip.
  if (Fd < 0) return QString();
  QFile File;
  // With AutoCloseHandle, File takes over the descriptor and closes it when File goes; only a
  // failed open leaves the descriptor to be closed here.
  if (!File.open(Fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(Fd);
    return QString();
  }
  // The size is checked before anything is read, and the read itself is capped at the same limit.
  if (File.size() > TClipartBrowser::MaxClipBytes) return QString();
  // Base64 uses only letters, digits, '+', '/' and '=', so it needs no escaping inside the
  // script's single quotes.
  return QString::fromLatin1(File.read(TClipartBrowser::MaxClipBytes).toBase64());
}

}  // namespace

// The page reports through console lines; everything else it says is dropped.
class TClipartPage : public TPlayerPage {
public:
  TClipartPage(QWebEngineProfile* Profile, const QUrl& Url, TClipartBrowser* Owner)
      : TPlayerPage(Profile, Url, Owner), Browser(Owner) {}

protected:
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& Message, int, const QString&) override {
    // Passes on only the text after the prefix, such as "select:3".
    if (Message.startsWith(MessagePrefix)) Browser->PageMessage(Message.mid(MessagePrefix.size()));
  }

private:
  TClipartBrowser* Browser;
};

TClipartBrowser::TClipartBrowser(QWidget* Parent) : QWidget(Parent) {
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  View = new QWebEngineView(this);
  View->setContextMenuPolicy(Qt::NoContextMenu);
  Layout->addWidget(View);
  // A profile of its own that keeps nothing on disk, and a page that may
  // read nothing but the player's files.
  auto* Profile = new QWebEngineProfile(this);
  Profile->setUrlRequestInterceptor(new TPlayerRequestFilter(TFlashPlayerControl::PageFolder(), Profile));
  const QUrl Url = QUrl::fromLocalFile(PageFile());
  Page = new TClipartPage(Profile, Url, this);
  QWebEngineSettings* Settings = Page->settings();
  Settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
  Settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
  Settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  Settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
  View->setPage(Page);
  // Later loadFinished signals are ignored; only the first outcome counts.
  connect(Page, &QWebEnginePage::loadFinished, this, [this](bool Ok) {
    if (PageReady || PageFailed) return;
    PageReady = Ok;
    PageFailed = !Ok;
    if (!Ok) return;
    const QColor Face = palette().color(QPalette::Button);
    // Face.name() gives "#rrggbb", which needs no escaping inside the quotes.
    Page->runJavaScript(QStringLiteral("clipart.setFace('%1')").arg(Face.name()));
    // Queued scripts run after setFace, in the order they were given.
    for (const QString& Script : std::exchange(Waiting, {})) Page->runJavaScript(Script);
  });
  // A missing page file marks failure at once, so Run drops scripts and WaitPageReady returns
  // false without waiting.
  if (QFileInfo::exists(PageFile())) {
    Page->load(Url);
  } else {
    PageFailed = true;
  }
}

TClipartBrowser::~TClipartBrowser() {
  // The page before its profile.
  View->setPage(nullptr);
  delete Page;
}

void TClipartBrowser::Run(const QString& Script) {
  if (PageReady) {
    Page->runJavaScript(Script);
  } else if (!PageFailed) {
    Waiting.append(Script);
  }
}

void TClipartBrowser::ShowThumbs(const std::vector<TClipartThumb>& Thumbs, int Framed) {
  // The counters restart for the new set, and scripts not yet sent for the old set are dropped
  // before clear() is queued.
  Loaded = 0;
  Failed = 0;
  Waiting.clear();
  Run(QStringLiteral("clipart.clear()"));
  for (const TClipartThumb& Thumb : Thumbs) {
    // Only the panel's left and top go to the page; its size is not passed.
    Run(QStringLiteral("clipart.add(%1, %2, %3, '%4')")
            .arg(Thumb.ThumbIndex)
            .arg(Thumb.Panel.left())
            .arg(Thumb.Panel.top())
            .arg(ClipData(Thumb.FileName)));
  }
  if (Framed >= 0) SetFramed(Framed, true);
}

void TClipartBrowser::SetFramed(int ThumbIndex, bool On) {
  Run(QStringLiteral("clipart.frame(%1, %2)").arg(ThumbIndex).arg(On ? QStringLiteral("true") : QStringLiteral("false")));
}

void TClipartBrowser::PageMessage(const QString& Message) {
  // Messages have the form "kind:number". A message with no colon, or without a whole number after
  // it, is ignored; unknown kinds do nothing.
  const int Colon = Message.indexOf(u':');
  if (Colon < 0) return;
  const QString Kind = Message.left(Colon);
  bool Number = false;
  const int Index = Message.mid(Colon + 1).toInt(&Number);
  if (!Number) return;
  if (Kind == QStringLiteral("select")) {
    emit ThumbnailPressed(Index);
  } else if (Kind == QStringLiteral("loaded")) {
    ++Loaded;
  } else if (Kind == QStringLiteral("failed")) {
    ++Failed;
  }
}

bool TClipartBrowser::WaitPageReady(int TimeoutMs) {
  QElapsedTimer Clock;
  Clock.start();
  // Polls every 5 ms in a nested loop so that loadFinished can arrive. It returns false on failure
  // or timeout.
  while (!PageReady && !PageFailed && Clock.elapsed() < TimeoutMs) {
    QEventLoop Loop;
    QTimer::singleShot(5, &Loop, &QEventLoop::quit);
    Loop.exec();
  }
  return PageReady;
}

QVariant TClipartBrowser::Evaluate(const QString& Script, int TimeoutMs) {
  if (!WaitPageReady(TimeoutMs)) return QVariant();
  struct TAnswer {
    bool Done = false;
    QVariant Value;
  };
  // The shared answer and the QPointer let the callback run after this call has returned: it
  // writes into state that is still alive and leaves the destroyed loop alone.
  auto Answer = std::make_shared<TAnswer>();
  QEventLoop Loop;
  QPointer<QEventLoop> Pending(&Loop);
  Page->runJavaScript(Script, [Answer, Pending](const QVariant& Value) {
    Answer->Value = Value;
    Answer->Done = true;
    if (Pending) Pending->quit();
  });
  QTimer::singleShot(TimeoutMs, &Loop, &QEventLoop::quit);
  // Done is checked in case the answer has already come. After a timeout the result is an empty
  // QVariant.
  if (!Answer->Done) Loop.exec();
  return Answer->Value;
}

}  // namespace lumivox
