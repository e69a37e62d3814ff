// The whole program folder as the program reads it: the catalogue scans
// every template with none skipped, the background effects cover what a
// user expects, and the clip art is small, animated in part, and written as
// a parser nobody here wrote reads it.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <map>
#include <set>
#include <string>

#include "compose/template_catalogue.h"
#include "swf/stream_reader.h"

namespace lumivox::test {
namespace {

std::filesystem::path ProgramFolder() { return std::filesystem::path(LUMIVOX_PROGRAM_DIR); }

QStringList FilesUnder(const QString& Folder, const QString& Pattern) {
  QStringList Files;
  QDirIterator It(QString(LUMIVOX_PROGRAM_DIR) + "/" + Folder, {Pattern}, QDir::Files, QDirIterator::Subdirectories);
  while (It.hasNext()) Files << It.next();
  Files.sort();
  return Files;
}

bool HasParamOfType(const TEffectTemplate& T, std::u16string_view Type) {
  for (const TTemplateParam& P : T.Params) {
    if (P.ParamType == Type) return true;
  }
  return false;
}

std::u16string ParamDefault(const TEffectTemplate& T, std::u16string_view Name) {
  for (const TTemplateParam& P : T.Params) {
    if (P.Name == Name) return P.DefaultValue;
  }
  return {};
}

TEST(DataTreeTest, TheCatalogueReadsEveryTemplateFile) {
  TTemplateCatalogue Catalogue;
  Catalogue.Scan(ProgramFolder());
  EXPECT_EQ(Catalogue.SkippedReport(), "");
  for (TTemplateKind Kind : {TTemplateKind::Background, TTemplateKind::Text, TTemplateKind::Image}) {
    SCOPED_TRACE(TTemplateCatalogue::FolderName(Kind));
    int Listed = 0;
    for (const TTemplateTheme& Theme : Catalogue.Themes(Kind)) Listed += static_cast<int>(Theme.Templates.size());
    // Every file of a theme folder has a block: none left out.
    EXPECT_EQ(Listed, Catalogue.TemplateFileCount(Kind));
  }
}

TEST(DataTreeTest, BackgroundEffectsCoverThemesPicturesAndReplays) {
  TTemplateCatalogue Catalogue;
  Catalogue.Scan(ProgramFolder());
  const auto& Themes = Catalogue.Themes(TTemplateKind::Background);
  int Count = 0, WithPicture = 0, Replaying = 0, ThemesWithTemplates = 0;
  for (const TTemplateTheme& Theme : Themes) {
    ThemesWithTemplates += !Theme.Templates.empty();
    for (const auto& T : Theme.Templates) {
      ++Count;
      WithPicture += HasParamOfType(*T, u"imagefile");
      Replaying += ParamDefault(*T, u"Bg.ReplayOnLoop") == u"true";
    }
  }
  EXPECT_GE(Count, 10);
  EXPECT_GE(ThemesWithTemplates, 3);
  EXPECT_GE(WithPicture, 2);
  EXPECT_GE(Replaying, 2);
}

TEST(DataTreeTest, ClipArtIsSmallReadableAndPartlyAnimated) {
  const QStringList Clips = FilesUnder("resources", "*");
  std::set<QString> Categories;
  int Animated = 0;
  for (const QString& Clip : Clips) {
    SCOPED_TRACE(Clip.toStdString());
    const QFileInfo Info(Clip);
    Categories.insert(Info.dir().dirName());
    EXPECT_EQ(Info.suffix(), "swf");
    EXPECT_LE(Info.size(), 16 * 1024);
    TSWFStreamReader Reader(Clip.toStdString());
    Reader.ParseTags(true, false);
    EXPECT_EQ(Reader.GetFrameRectTwips().Right, 100 * 20);
    EXPECT_EQ(Reader.GetFrameRectTwips().Bottom, 100 * 20);
    Animated += Reader.GetFrameCount() > 1;
  }
  EXPECT_GE(Clips.size(), 15);
  EXPECT_GE(Categories.size(), 3u);
  EXPECT_GE(Animated, 4);

  // npm swf-parser reads every clip whole: no tag it cannot parse, every
  // character defined once and before use, frame counts as written.
  QProcess Node;
  Node.start("node", QStringList{QString(LUMIVOX_SOURCE_DIR) + "/tests/movie/swf_check.mjs",
                                 QString(LUMIVOX_SOURCE_DIR) + "/node_modules", "--summary"} +
                         Clips);
  ASSERT_TRUE(Node.waitForFinished(120000));
  const QStringList Lines = QString::fromUtf8(Node.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(Lines.size(), Clips.size()) << Node.readAllStandardError().toStdString();
  for (const QString& Line : Lines) {
    EXPECT_TRUE(Line.endsWith("parsed=1 raw=0 undefined=0 twice=0 frames=0")) << Line.toStdString();
  }
}

}  // namespace
}  // namespace lumivox::test
