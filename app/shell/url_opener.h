#pragma once
// Every web page and local document the program opens goes through here,
// so tests can see what would be opened instead of starting a browser.
#include <QUrl>
#include <functional>

class QWidget;

namespace lumivox {

// Answers whether a program took the address.
using TUrlOpener = std::function<bool(const QUrl&)>;

// Opens Url with the desktop's handler (QDesktopServices), or hands it to the
// opener set last; false when nothing could open it (no browser or file
// manager installed).
bool OpenUrl(const QUrl& Url);
// Opens the page Url for the user; where nothing can open it, a message over
// Window says so and names the address, so that it can be opened by hand.
void OpenPage(QWidget* Window, const QUrl& Url);
// Replaces the opener; an empty one restores the desktop's. Returns the old one.
TUrlOpener SetUrlOpener(TUrlOpener Opener);

// The maker's pages, under the web-site setting.
QUrl WebSiteUrl();
QUrl ContactUrl();
// Help pages shipped beside the program (under the program folder's "help/"),
// so they open offline as Help does.
QUrl TimingHelpUrl();
QUrl FontHelpUrl();
QUrl UpdateUrl(const QString& Version);
QUrl FlashPlayerDownloadUrl();
// The help shipped beside the program ("help/index.html"), so help works offline.
QUrl LocalHelpUrl(const QString& ProgramFolder);

}  // namespace lumivox
