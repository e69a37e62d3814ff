/*
 * Keeps the player page to the player's own files. TPlayerRequestFilter blocks every load unless
 * its URL is data:, blob:, or a file: URL whose resolved path lies inside the folder given at
 * construction, and counts the loads it lets through. TPlayerPage accepts exactly one main-frame
 * navigation, to its own page URL, and refuses all others, reporting refused main-frame ones
 * through OnRefusedNavigation.
 */
#include "player/player_page.h"

#include <QDir>
#include <QFileInfo>
#include <QWebEngineUrlRequestInfo>

namespace lumivox {

TPlayerRequestFilter::TPlayerRequestFilter(const QString& AFolder, QObject* Parent)
    : QWebEngineUrlRequestInterceptor(Parent), Folder(QFileInfo(AFolder).canonicalFilePath() + "/") {}

bool TPlayerRequestFilter::Allows(const QUrl& Url) const {
  const QString Scheme = Url.scheme();
  if (Scheme == "data" || Scheme == "blob") return true;
  // Folder is just "/" when the given folder did not resolve, because canonicalFilePath gives an
  // empty string then; every file: URL is refused in that case instead of the whole disk being
  // allowed.
  if (Scheme != "file" || Folder == "/") return false;
  // Resolve links and "..": only what really lies in the folder is the player's.
  const QString Path = QFileInfo(Url.toLocalFile()).canonicalFilePath();
  return !Path.isEmpty() && Path.startsWith(Folder);
}

void TPlayerRequestFilter::interceptRequest(QWebEngineUrlRequestInfo& Info) {
  if (!Allows(Info.requestUrl())) {
    Info.block(true);
    return;
  }
  ++PassedCount;
}

TPlayerPage::TPlayerPage(QWebEngineProfile* Profile, const QUrl& APageUrl, QObject* Parent)
    : QWebEnginePage(Profile, Parent), PageUrl(APageUrl) {}

bool TPlayerPage::acceptNavigationRequest(const QUrl& Url, NavigationType, bool IsMainFrame) {
  if (IsMainFrame && Url == PageUrl && !PageRequested) {
    PageRequested = true;
    return true;
  }
  if (IsMainFrame && OnRefusedNavigation) OnRefusedNavigation(Url);
  return false;
}

}  // namespace lumivox
