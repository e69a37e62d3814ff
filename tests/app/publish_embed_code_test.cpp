// The embedding code and the HTML page of a published banner.
#include "app/publish/embed_code.h"

#include "swf/errors.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lumivox {
namespace {

// The embed element both SWF cases expect: the plain case gets it alone, the mobile case inside
// its movie div; its width and height are the 468 by 60 that IsExactly passes to every case.
const QString Embed = QStringLiteral(
    "<embed src=\"banner.swf\" quality=\"high\" type=\"application/x-shockwave-flash\" wmode=\"transparent\" "
    "width=\"468\" height=\"60\" pluginspage=\"https://www.adobe.com/go/getflashplayer\" "
    "allowScriptAccess=\"always\"></embed>");

// One row of the IsExactly table: Name becomes the test's name through the lambda at the
// instantiation, and the other fields are the arguments BuildEmbedCode takes besides the file name
// and size.
struct TEmbedCase {
  const char* Name;
  // Kind also picks the file name in IsExactly: Gif gives banner.gif, any other kind banner.swf.
  TPublishKind Kind;
  bool Mobile;
  // An empty Url leaves the img without a link around it, even with a target set, as GifAlone
  // shows.
  const char* Url;
  // An empty Target gives the link no target attribute, as GifLinkWithoutTarget shows.
  const char* Target;
  QString Expected;
};

class EmbedCode : public testing::TestWithParam<TEmbedCase> {};

// Each result is compared whole, so a change to spacing, attribute order or the CRLF breaks of the
// mobile code fails the case.
TEST_P(EmbedCode, IsExactly) {
  const TEmbedCase& Case = GetParam();
  QString FileName = Case.Kind == TPublishKind::Gif ? QStringLiteral("banner.gif") : QStringLiteral("banner.swf");
  EXPECT_EQ(BuildEmbedCode(FileName, true, 468, 60, Case.Mobile, Case.Kind, QString::fromUtf8(Case.Url),
                           QString::fromUtf8(Case.Target)),
            Case.Expected);
}

// In SwfWithMobile the GIF div starts hidden and the movie div shown; the script shows the GIF and
// hides the movie when it finds no Flash plugin, and hides the credit div either way.
INSTANTIATE_TEST_SUITE_P(
    Cases, EmbedCode,
    testing::Values(
        TEmbedCase{"GifAlone", TPublishKind::Gif, false, "", "_blank",
                   QStringLiteral("<img src=\"banner.gif\" border=\"0\" />")},
        TEmbedCase{"GifLinkWithoutTarget", TPublishKind::Gif, true, "http://example.com/", "",
                   QStringLiteral("<a href=\"http://example.com/\" ><img src=\"banner.gif\" border=\"0\" /></a>")},
        TEmbedCase{"GifLinkWithTarget", TPublishKind::Gif, false, "http://example.com/", "_blank",
                   QStringLiteral("<a href=\"http://example.com/\" target=\"_blank\" ><img src=\"banner.gif\" "
                                  "border=\"0\" /></a>")},
        TEmbedCase{"SwfWithoutMobile", TPublishKind::Swf, false, "http://example.com/", "_blank", Embed},
        TEmbedCase{"SwfWithMobile", TPublishKind::Swf, true, "http://example.com/", "_top",
                   QStringLiteral("<div class=\"zarnflash-gif\" style=\"display:none;\"><a "
                                  "href=\"http://example.com/\" target=\"_top\" ><img src=\"banner.gif\" "
                                  "border=\"0\" /></a></div>\r\n<div class=\"zarnflash-swf\" "
                                  "style=\"display:block;\">") +
                       Embed +
                       QStringLiteral(
                           "</div>\r\n<div class=\"zarnflash\"><a href=\"https://www.zarnsoft.com/lumivox/\">Created "
                           "by Zarn Lumivox</a></div>\r\n<script language=\"JavaScript\">var hasFlash=false;if(window."
                           "ActiveXObject){ try { if (new ActiveXObject(\"ShockwaveFlash.ShockwaveFlash\")) "
                           "hasFlash=true;} catch(e){}} else { if(navigator.plugins[\"Shockwave "
                           "Flash\"]){hasFlash=true;}}var elems=document.getElementsByTagName(\"div\"); for(var i in "
                           "elems){if(!hasFlash && elems[i].className==\"zarnflash-gif\") "
                           "elems[i].style.display=\"block\"; else if ((!hasFlash && "
                           "elems[i].className==\"zarnflash-swf\") || elems[i].className==\"zarnflash\") "
                           "elems[i].style.display=\"none\";}</script>")}),
    [](const testing::TestParamInfo<TEmbedCase>& Info) { return std::string(Info.param.Name); });

// The link and target are escaped as attribute text (&quot;, &#39;), while the file name is first
// percent-encoded as a path segment and only then escaped, so the blank becomes %20 and the
// ampersand &amp;.
TEST(EmbedCodeEscaping, QuotesAndMarkupInNamesAndLinksStayInsideTheirValues) {
  QString Code = BuildEmbedCode(QStringLiteral("my \"best\" <banner>&.gif"), false, 10, 10, false, TPublishKind::Gif,
                                QStringLiteral("http://x/\" onclick=\"alert(1)"), QStringLiteral("_blank' x='"));
  EXPECT_EQ(Code, QStringLiteral("<a href=\"http://x/&quot; onclick=&quot;alert(1)\" target=\"_blank&#39; x=&#39;\" >"
                                 "<img src=\"my%20%22best%22%20%3Cbanner%3E&amp;.gif\" border=\"0\" /></a>"));
  // The GIF beside a movie takes the movie's name with the extension changed.
  QString Mobile = BuildEmbedCode(QStringLiteral("v1.2/banner"), false, 1, 1, true, TPublishKind::Swf, {}, {});
  // The dot in v1.2 is not taken as an extension: .gif is added to the whole name, and the slash
  // becomes %2F because the name is a single segment.
  EXPECT_TRUE(Mobile.contains(QStringLiteral("<img src=\"v1.2%2Fbanner.gif\""))) << Mobile.toStdString();
}

struct TNameCase {
  const char* Name;
  QString FileName;
  // Src is the name after both steps, percent-encoding and then attribute escaping.
  QString Src;  // as the attribute holds it
};

class FileNameInThePage : public testing::TestWithParam<TNameCase> {};

// A file name is one segment of a relative address: "#" would start a
// fragment, "?" a query, "%" an escape, ":" a scheme, "/" a folder, and
// blanks and letters beyond ASCII are not allowed as they are; the encoded
// name is then escaped for the attribute. The same holds for the movie and
// its GIF.
TEST_P(FileNameInThePage, IsEncodedAsAPathSegmentThenEscaped) {
  const TNameCase& Case = GetParam();
  EXPECT_EQ(BuildEmbedCode(Case.FileName, true, 1, 1, false, TPublishKind::Gif, {}, {}),
            QStringLiteral("<img src=\"") + Case.Src + QStringLiteral("\" border=\"0\" />"));
  // The movie half reuses each case by turning .gif into .swf in both the name and Src, which
  // holds because every name ends in .gif and has no other .gif in it.
  QString Movie = Case.FileName;
  Movie.replace(QStringLiteral(".gif"), QStringLiteral(".swf"));
  QString MovieSrc = Case.Src;
  MovieSrc.replace(QStringLiteral(".gif"), QStringLiteral(".swf"));
  // With the mobile code on, the output holds both the GIF's img and the movie's embed, so each is
  // looked for with contains rather than compared whole.
  const QString Code = BuildEmbedCode(Movie, true, 1, 1, true, TPublishKind::Swf, {}, {});
  EXPECT_TRUE(Code.contains(QStringLiteral("<img src=\"") + Case.Src + u'"')) << Code.toStdString();
  EXPECT_TRUE(Code.contains(QStringLiteral("<embed src=\"") + MovieSrc + u'"')) << Code.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Names, FileNameInThePage,
    testing::Values(TNameCase{"Plain", QStringLiteral("banner-2_b.gif"), QStringLiteral("banner-2_b.gif")},
                    TNameCase{"HashQuestionPercent", QStringLiteral("a #1? 50%.gif"), QStringLiteral("a%20%231%3F%2050%25.gif")},
                    TNameCase{"ColonAndSlash", QStringLiteral("c:d/e.gif"), QStringLiteral("c%3Ad%2Fe.gif")},
                    TNameCase{"SubDelimiters", QStringLiteral("it's & (1)+=@.gif"), QStringLiteral("it&#39;s%20&amp;%20(1)+=@.gif")},
                    TNameCase{"NonAscii", QStringLiteral(u"Grüße.gif"), QStringLiteral("Gr%C3%BC%C3%9Fe.gif")}),
    [](const testing::TestParamInfo<TNameCase>& Info) { return std::string(Info.param.Name); });

TEST(HtmlPage, LinesAndWritingOverAnOldPage) {
  // The page wraps the code in fixed lines ending in CRLF, with a blank line on each side of the
  // code.
  EXPECT_EQ(BuildHtmlPage(QStringLiteral("CODE")),
            QStringLiteral("<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>Zarn Lumivox</title>\r\n</head>\r\n"
                           "<body>\r\n<div align=\"center\">\r\n\r\nCODE\r\n\r\n</div>\r\n</body>\r\n</html>"));
  QTemporaryDir Dir;
  const QString Path = Dir.filePath(QStringLiteral("banner.html"));
  QFile Old(Path);
  ASSERT_TRUE(Old.open(QIODevice::WriteOnly));
  // The old file is longer than the new page, so the exact match below holds only if the write
  // cuts the file to the new length.
  Old.write("an older and much longer page than the new one will be, with text that must not survive");
  Old.close();
  // The non-ASCII letter, read back as UTF-8 and matched, shows the page is written in UTF-8, as
  // its meta charset says.
  WriteHtmlPage(Path, QStringLiteral(u"<img src=\"Grüße.gif\" border=\"0\" />"));
  QFile Page(Path);
  ASSERT_TRUE(Page.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(Page.readAll()), BuildHtmlPage(QStringLiteral(u"<img src=\"Grüße.gif\" border=\"0\" />")));
}

TEST(HtmlPage, AFolderThatCannotTakeThePageIsReported) {
  QTemporaryDir Dir;
  try {
    WriteHtmlPage(Dir.filePath(QStringLiteral("missing/banner.html")), QStringLiteral("x"));
    FAIL() << "no error";
  } catch (const ELumivoxError& Error) {
    // Only the phrase is checked, not the path or the system's reason that follow it.
    EXPECT_NE(std::string(Error.what()).find("Cannot write the page"), std::string::npos) << Error.what();
  }
}

}  // namespace
}  // namespace lumivox
