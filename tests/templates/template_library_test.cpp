// Every template built beside the program, whatever its kind: its
// parameters read as the catalogue reads them, every parameter a user sees
// has a caption, export names are unique across the whole library (the
// banner holds many templates and their exports share its root), and each
// file stays small.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFileInfo>
#include <map>
#include <string>

#include "swf/control_tags.h"
#include "swf/stream_reader.h"
#include "tools/template_check.h"

namespace lumivox::test {
namespace {

std::vector<std::string> BuiltTemplates() {
  std::vector<std::string> Files;
  for (const char* Kind : {"background", "text", "image", "audio", "preloader"}) {
    QDirIterator It(QString(LUMIVOX_PROGRAM_DIR) + "/" + Kind, {"*"}, QDir::Files, QDirIterator::Subdirectories);
    while (It.hasNext()) Files.push_back(It.next().toStdString());
  }
  return Files;
}

// Export names of every ExportAssets tag of the file, sprites included.
std::vector<std::string> ExportNames(const std::string& File) {
  TSWFStreamReader Reader(File);
  Reader.ParseTags(true, false);
  std::vector<std::string> Names;
  for (const auto& Info : Reader.TagList) {
    if (const auto* Export = dynamic_cast<const TSWFExportAssets*>(Info->Obj)) {
      for (const auto& Asset : Export->Assets) Names.push_back(Asset.Name);
    }
  }
  return Names;
}

TEST(TemplateLibraryTest, HoldsTwelveTextEffectsInThreeThemes) {
  std::map<std::string, int> Themes;
  QDirIterator It(QString(LUMIVOX_PROGRAM_DIR) + "/text", {"*.swf"}, QDir::Files, QDirIterator::Subdirectories);
  while (It.hasNext()) ++Themes[QFileInfo(It.next()).dir().dirName().toStdString()];
  int Count = 0;
  for (const auto& [Theme, N] : Themes) Count += N;
  EXPECT_GE(Themes.size(), 3u);
  EXPECT_GE(Count, 12);
}

TEST(TemplateLibraryTest, EveryTemplateReadsAndIsSmall) {
  const auto Files = BuiltTemplates();
  ASSERT_FALSE(Files.empty());
  for (const std::string& File : Files) {
    SCOPED_TRACE(File);
    EXPECT_EQ(CheckTemplateFile(File), "");
    EXPECT_LE(QFileInfo(QString::fromStdString(File)).size(), 60 * 1024);
  }
}

TEST(TemplateLibraryTest, ExportNamesAreUniqueAcrossTheLibrary) {
  std::map<std::string, std::string> Owner;
  for (const std::string& File : BuiltTemplates()) {
    for (const std::string& Name : ExportNames(File)) {
      const auto [It, Added] = Owner.emplace(Name, File);
      EXPECT_TRUE(Added) << Name << " is exported by " << It->second << " and " << File;
    }
  }
}

}  // namespace
}  // namespace lumivox::test
