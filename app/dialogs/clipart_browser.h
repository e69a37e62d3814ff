#pragma once
// The thumbnails of the clip-art dialog: one web page that plays every clip
// of a category in its own player, in its frame at its place. A left press
// on a clip is reported back here.
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <vector>

class QWebEngineView;

namespace lumivox {

class TClipartPage;

// One thumbnail: its frame's place in the scroll box and its clip.
struct TClipartThumb {
  QRect Panel;
  QString FileName;
  int ThumbIndex = 0;
};

class TClipartBrowser : public QWidget {
  Q_OBJECT

public:
  explicit TClipartBrowser(QWidget* Parent = nullptr);
  ~TClipartBrowser() override;

  // Replaces the thumbnails; Framed is the one that shows the red frame
  // (-1 for none).
  void ShowThumbs(const std::vector<TClipartThumb>& Thumbs, int Framed);
  void SetFramed(int ThumbIndex, bool On);

  // For tests and the window's own waiting: the page is loaded.
  bool WaitPageReady(int TimeoutMs = 120000);
  // Runs a script of the page and waits for its answer (a page busy with
  // many players may take seconds to answer).
  QVariant Evaluate(const QString& Script, int TimeoutMs = 60000);
  // How many clips reported that they play, or failed to.
  int ClipsLoaded() const { return Loaded; }
  int ClipsFailed() const { return Failed; }

  // Clips larger than this are not played (the frame stays empty).
  static constexpr qint64 MaxClipBytes = 32 * 1024 * 1024;

signals:
  void ThumbnailPressed(int ThumbIndex);

private:
  friend class TClipartPage;
  void Run(const QString& Script);
  void PageMessage(const QString& Message);

  QWebEngineView* View = nullptr;
  TClipartPage* Page = nullptr;
  bool PageReady = false;
  bool PageFailed = false;
  QStringList Waiting;  // scripts for the page once it is loaded
  int Loaded = 0;
  int Failed = 0;
};

}  // namespace lumivox
