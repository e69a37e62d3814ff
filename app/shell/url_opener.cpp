/*
 * Opens web and local pages through OpenUrl, which hands each address to a replaceable function
 * held in a function-local static, or else to QDesktopServices. Site pages join the web-site
 * setting with a path; help pages are local files under the program folder's help folder. OpenPage
 * falls back to a message naming the address.
 */
#include "app/shell/url_opener.h"

#include "app/shell/modal_runner.h"
#include "app/shell/program_settings.h"
#include "compose/file_paths.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrlQuery>

namespace lumivox {
namespace {

TUrlOpener& CurrentOpener() {
  static TUrlOpener Opener;
  return Opener;
}

QUrl SitePage(const QString& Path) { return QUrl(GetWebSite() + Path); }

// A page of the help shipped beside the program.
QUrl HelpPage(const QString& Page) {
  const QString Folder = QString::fromStdU16String(GetProgramFolder());
  return QUrl::fromLocalFile(QDir(Folder).filePath(QStringLiteral("help/") + Page));
}

}  // namespace

bool OpenUrl(const QUrl& Url) {
  // An empty function tests false, so after SetUrlOpener with an empty one, the desktop opens
  // addresses again.
  if (CurrentOpener()) return CurrentOpener()(Url);
  return QDesktopServices::openUrl(Url);
}

void OpenPage(QWidget* Window, const QUrl& Url) {
  if (OpenUrl(Url)) return;
  // A local file is named with the platform's separators, so it can be pasted into a file manager.
  const QString Address = Url.isLocalFile() ? QDir::toNativeSeparators(Url.toLocalFile()) : Url.toString();
  ShowMessage(Window, QMessageBox::Information,
              QStringLiteral("No web browser could be started to open the page \"%1\".").arg(Address));
}

TUrlOpener SetUrlOpener(TUrlOpener Opener) {
  TUrlOpener Old = std::move(CurrentOpener());
  CurrentOpener() = std::move(Opener);
  return Old;
}

QUrl WebSiteUrl() { return SitePage(QStringLiteral("/")); }
QUrl ContactUrl() { return SitePage(QStringLiteral("/contact.html")); }
QUrl TimingHelpUrl() { return HelpPage(QStringLiteral("timing.html")); }
QUrl FontHelpUrl() { return HelpPage(QStringLiteral("font-styles.html")); }

QUrl UpdateUrl(const QString& Version) {
  QUrl Url = SitePage(QStringLiteral("/update/update.php"));
  QUrlQuery Query;
  Query.addQueryItem(QStringLiteral("productid"), QStringLiteral("1"));
  // QUrlQuery encodes the characters of Version that a query needs encoded.
  Query.addQueryItem(QStringLiteral("version"), Version);
  Url.setQuery(Query);
  return Url;
}

QUrl FlashPlayerDownloadUrl() { return QUrl(QStringLiteral("https://ruffle.rs/downloads")); }

QUrl LocalHelpUrl(const QString& ProgramFolder) {
  return QUrl::fromLocalFile(QDir(ProgramFolder).filePath(QStringLiteral("help/index.html")));
}

}  // namespace lumivox
