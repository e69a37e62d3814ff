#pragma once
// The HTML that puts a published banner on a web page: the embedding code
// shown to the user and the page written beside the movie.
#include <QString>

#include "compose/outputfiles/publish_kind.h"

namespace lumivox {

// Escapes a text for a double-quoted HTML attribute value.
QString HtmlAttribute(const QString& Text);

// A file name as one segment of a relative address: every character that
// is not plain in a path segment percent-encoded (UTF-8 for non-ASCII), so
// a name with "#", "?", "%", ":" or a blank names the file.
QString UrlPathSegment(const QString& FileName);

// FileName is the published file's name without its folder; it goes into
// the page as an address (UrlPathSegment). NoBackground is kept for callers
// and not used. Url and Target are the click link, empty for none; every
// value placed in an attribute is escaped.
QString BuildEmbedCode(const QString& FileName, bool NoBackground, int Width, int Height, bool Mobile,
                       TPublishKind Kind, const QString& Url, const QString& Target);

// The page around the embedding code, lines ended by CR LF except the last.
QString BuildHtmlPage(const QString& EmbedCode);

// Writes the page as UTF-8 into Path, in place of what it held: the publish
// road hands it a work file that takes the page's name once all files of
// the publish are whole. Throws ELumivoxError with the reason when it
// cannot.
void WriteHtmlPage(const QString& Path, const QString& EmbedCode);

// The addresses the embedding code names.
inline const QString FlashPlayerDownloadPage = QStringLiteral("https://www.adobe.com/go/getflashplayer");
inline const QString ProductPage = QStringLiteral("https://www.zarnsoft.com/lumivox/");

}  // namespace lumivox
