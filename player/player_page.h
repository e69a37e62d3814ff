#pragma once
// The web page the player runs in. Movies are outside input and, with
// script access on (which fscommand needs), can run script in the page:
// the page may therefore only ever show the player and read the player's
// own files. Every other load and every navigation away is refused.
#include <QString>
#include <atomic>
#include <functional>
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>

namespace lumivox {

class TPlayerRequestFilter : public QWebEngineUrlRequestInterceptor {
public:
  TPlayerRequestFilter(const QString& Folder, QObject* Parent);
  void interceptRequest(QWebEngineUrlRequestInfo& Info) override;
  // file: URLs inside the player's folder, data: and blob: URLs.
  bool Allows(const QUrl& Url) const;
  // Requests let through so far.
  int Passed() const { return PassedCount.load(); }

private:
  QString Folder;  // canonical, ends with "/"
  std::atomic<int> PassedCount{0};
};

class TPlayerPage : public QWebEnginePage {
public:
  TPlayerPage(QWebEngineProfile* Profile, const QUrl& PageUrl, QObject* Parent);

  // Called with the address of every navigation of the page that was
  // refused: a movie's request to open a page in the player's own window.
  std::function<void(const QUrl&)> OnRefusedNavigation;

protected:
  bool acceptNavigationRequest(const QUrl& Url, NavigationType Type, bool IsMainFrame) override;

private:
  QUrl PageUrl;
  // The page is loaded once; a movie asking for the page again would reload
  // it and lose the player.
  bool PageRequested = false;
};

}  // namespace lumivox
