#pragma once
// The web page the player runs in. Movies are outside input and, with
// script access on (which fscommand needs), can run script in the page:
// the page may therefore only ever show the player and read the player's
// own files. Every other load and every navigation away is refused.
#include <QString>
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>

namespace lumivox {

class TPlayerRequestFilter : public QWebEngineUrlRequestInterceptor {
public:
  TPlayerRequestFilter(const QString& Folder, QObject* Parent);
  void interceptRequest(QWebEngineUrlRequestInfo& Info) override;
  // file: URLs inside the player's folder, data: and blob: URLs.
  bool Allows(const QUrl& Url) const;

private:
  QString Folder;  // canonical, ends with "/"
};

class TPlayerPage : public QWebEnginePage {
public:
  TPlayerPage(QWebEngineProfile* Profile, const QUrl& PageUrl, QObject* Parent);

protected:
  bool acceptNavigationRequest(const QUrl& Url, NavigationType Type, bool IsMainFrame) override;

private:
  QUrl PageUrl;
};

}  // namespace lumivox
