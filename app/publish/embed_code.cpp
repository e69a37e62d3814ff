/*
 * Builds the HTML for a published banner. BuildEmbedCode gives a plain image element for a GIF
 * publish, or else an embed element, optionally wrapped with a fallback image block, a credit link
 * and a script that picks one of them. BuildHtmlPage puts that code into a minimal page, and
 * WriteHtmlPage saves the page. Every value placed in an attribute passes through HtmlAttribute
 * inside double quotes, and file names are first made one address segment by UrlPathSegment.
 */
#include "app/publish/embed_code.h"

#include "swf/errors.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace lumivox {
namespace {

// Ends the lines of the page and separates the blocks of the mobile embedding code.
const QString CrLf = QStringLiteral("\r\n");

// The quotes go around the escaped text, so a double quote inside it cannot end the attribute.
QString Quoted(const QString& Text) { return u'"' + HtmlAttribute(Text) + u'"'; }

// "<a href=... target=... >" when there is a link.
QString LinkOpening(const QString& Url, const QString& Target) {
  // Without a link this is empty and LinkClosing adds nothing either, so the image stands alone.
  if (Url.isEmpty()) return QString();
  QString Link = QStringLiteral("<a href=") + Quoted(Url) + u' ';
  // For example, Url "a.html" with Target "_blank" gives <a href="a.html" target="_blank" >.
  if (!Target.isEmpty()) Link += QStringLiteral("target=") + Quoted(Target) + u' ';
  return Link + u'>';
}

QString LinkClosing(const QString& Url) { return Url.isEmpty() ? QString() : QStringLiteral("</a>"); }

QString ImageElement(const QString& FileName) {
  // The name is percent-encoded as an address first and then escaped for the attribute; for
  // example, "my #1.gif" becomes src="my%20%231.gif".
  return QStringLiteral("<img src=") + Quoted(UrlPathSegment(FileName)) + QStringLiteral(" border=\"0\" />");
}

// The name with its extension (the text after its last dot) made ".gif".
QString WithGifExtension(const QString& FileName) {
  qsizetype Dot = FileName.lastIndexOf(u'.');
  // A dot counts only after the last forward or back slash, so "dir.v2/banner" becomes
  // "dir.v2/banner.gif" and "a.swf" becomes "a.gif"; with no dot at all, Dot and Folder are both
  // -1 and the whole name is kept.
  qsizetype Folder = std::max(FileName.lastIndexOf(u'/'), FileName.lastIndexOf(u'\\'));
  QString Base = Dot > Folder ? FileName.left(Dot) : FileName;
  return Base + QStringLiteral(".gif");
}

}  // namespace

QString UrlPathSegment(const QString& FileName) {
  // Sub-delimiters and "@" may stand in a segment as they are; ":" may not
  // in the first segment of a relative address, "#", "?", "%" and "/" would
  // end or change it.
  return QString::fromLatin1(QUrl::toPercentEncoding(FileName, "!$&'()*+,;=@"));
}

QString HtmlAttribute(const QString& Text) {
  QString Escaped;
  Escaped.reserve(Text.size());
  for (QChar C : Text) {
    // Single quotes are escaped too, so the result also holds inside a single-quoted attribute.
    switch (C.unicode()) {
      case u'&': Escaped += QStringLiteral("&amp;"); break;
      case u'"': Escaped += QStringLiteral("&quot;"); break;
      case u'\'': Escaped += QStringLiteral("&#39;"); break;
      case u'<': Escaped += QStringLiteral("&lt;"); break;
      case u'>': Escaped += QStringLiteral("&gt;"); break;
      default: Escaped += C;
    }
  }
  return Escaped;
}

QString BuildEmbedCode(const QString& FileName, bool /*NoBackground*/, int Width, int Height, bool Mobile,
                       TPublishKind Kind, const QString& Url, const QString& Target) {
  // A GIF publish is only the image, linked when Url is set; Width, Height and Mobile play no part
  // in it.
  if (Kind == TPublishKind::Gif) return LinkOpening(Url, Target) + ImageElement(FileName) + LinkClosing(Url);

  QString Code;
  // Mobile puts a hidden block before the embed, showing the GIF of the same base name, so a
  // browser without the plugin can be switched to the image.
  if (Mobile) {
    Code += QStringLiteral("<div class=\"zarnflash-gif\" style=\"display:none;\">") + LinkOpening(Url, Target) +
            ImageElement(WithGifExtension(FileName)) + LinkClosing(Url) + QStringLiteral("</div>") + CrLf +
            QStringLiteral("<div class=\"zarnflash-swf\" style=\"display:block;\">");
  }
  Code += QStringLiteral("<embed src=") + Quoted(UrlPathSegment(FileName)) + QStringLiteral(" quality=\"high\"") +
          QStringLiteral(" type=\"application/x-shockwave-flash\"") + QStringLiteral(" wmode=\"transparent\"") +
          QStringLiteral(" width=\"") + QString::number(Width) + u'"' + QStringLiteral(" height=\"") +
          QString::number(Height) + u'"' + QStringLiteral(" pluginspage=") + Quoted(FlashPlayerDownloadPage) +
          QStringLiteral(" allowScriptAccess=\"always\"></embed>");
  if (Mobile) {
    // The script runs where the code stands. Without the plugin, it shows the image block and
    // hides the embed block. The credit block is hidden in every case, so the credit shows only
    // where scripts do not run.
    Code += QStringLiteral("</div>") + CrLf + QStringLiteral("<div class=\"zarnflash\"><a href=") + Quoted(ProductPage) +
            QStringLiteral(">Created by Zarn Lumivox</a></div>") + CrLf +
            QStringLiteral("<script language=\"JavaScript\">") +
            QStringLiteral("var hasFlash=false;if(window.ActiveXObject){ try { if (new "
                           "ActiveXObject(\"ShockwaveFlash.ShockwaveFlash\")) hasFlash=true;} catch(e){}} else { "
                           "if(navigator.plugins[\"Shockwave Flash\"]){hasFlash=true;}}") +
            QStringLiteral("var elems=document.getElementsByTagName(\"div\"); for(var i in elems){if(!hasFlash && "
                           "elems[i].className==\"zarnflash-gif\") elems[i].style.display=\"block\";") +
            QStringLiteral(" else if ((!hasFlash && elems[i].className==\"zarnflash-swf\")") +
            QStringLiteral(" || elems[i].className==\"zarnflash\") elems[i].style.display=\"none\";}") +
            QStringLiteral("</script>");
  }
  return Code;
}

QString BuildHtmlPage(const QString& EmbedCode) {
  // The empty strings become blank lines around the embedding code once the lines are joined.
  const QStringList Lines = {QStringLiteral("<html>"),
                             QStringLiteral("<head>"),
                             QStringLiteral("<meta charset=\"utf-8\">"),
                             QStringLiteral("<title>Zarn Lumivox</title>"),
                             QStringLiteral("</head>"),
                             QStringLiteral("<body>"),
                             QStringLiteral("<div align=\"center\">"),
                             QString(),
                             EmbedCode,
                             QString(),
                             QStringLiteral("</div>"),
                             QStringLiteral("</body>"),
                             QStringLiteral("</html>")};
  // join puts CR LF only between lines, so the page ends right after </html>.
  return Lines.join(CrLf);
}

void WriteHtmlPage(const QString& Path, const QString& EmbedCode) {
  QByteArray Bytes = BuildHtmlPage(EmbedCode).toUtf8();
  QFile File(Path);
  // Truncate drops any longer earlier content. A short write or a failed flush fails just as a
  // failed open does.
  if (!File.open(QIODevice::WriteOnly | QIODevice::Truncate) || File.write(Bytes) != Bytes.size() || !File.flush()) {
    throw ELumivoxError("Cannot write the page " + Path.toStdString() + ": " + File.errorString().toStdString());
  }
}

}  // namespace lumivox
