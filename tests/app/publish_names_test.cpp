// The names of a publish's files: each file its own name with its kind's
// extension, whatever the user typed; names that stand for one file (the
// same name, a link, another spelling) or for a file the publish reads are
// refused before anything is written.
#include "compose/outputfiles/publish_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>
#include <unistd.h>

#include "swf/errors.h"
#include "tests/app/file_bytes.h"
#include "tests/thrown_message.h"

namespace lumivox {
namespace {

using test::Write;

// What a name ends with for the file it stands for.
QString ExtensionOf(const TPublishName& Name) {
  if (Name.What == QStringLiteral("GIF file")) return QStringLiteral("gif");
  if (Name.What == QStringLiteral("AVI file")) return QStringLiteral("avi");
  if (Name.What == QStringLiteral("page")) return QStringLiteral("html");
  return QStringLiteral("swf");
}

// What the user typed, and the file an SWF, a GIF and an AVI publish
// writes for it.
struct TTyped {
  const char* Typed;
  const char* Swf;
  const char* Gif;
  const char* Avi;
};

const TTyped TypedNames[] = {
    {"koll", "koll.swf", "koll.gif", "koll.avi"},
    {"koll.", "koll.swf", "koll.gif", "koll.avi"},
    {"koll.swf", "koll.swf", "koll.gif", "koll.avi"},
    {"koll.gif", "koll.swf", "koll.gif", "koll.avi"},
    {"koll.avi", "koll.swf", "koll.gif", "koll.avi"},
    {"koll.html", "koll.swf", "koll.gif", "koll.avi"},
    {"koll.htm", "koll.swf", "koll.gif", "koll.avi"},
    {"koll.GIF", "koll.swf", "koll.GIF", "koll.avi"},
    {"koll.Swf", "koll.Swf", "koll.gif", "koll.avi"},
    {"Summer Sale.ini", "Summer Sale.ini.swf", "Summer Sale.ini.gif", "Summer Sale.ini.avi"},
    {"v1.2/koll", "v1.2/koll.swf", "v1.2/koll.gif", "v1.2/koll.avi"},
};

TEST(PublishNames, EveryFileOfAPublishHasANameOfItsOwnWithItsKindsExtension) {
  const QString Folder = QStringLiteral("/banners/");
  for (const TTyped& T : TypedNames) {
    for (const TPublishKind Kind : {TPublishKind::Swf, TPublishKind::Gif, TPublishKind::Avi}) {
      const QString File = PublishFileName(Kind, Folder + QString::fromUtf8(T.Typed));
      const char* Expected = Kind == TPublishKind::Swf ? T.Swf : Kind == TPublishKind::Gif ? T.Gif : T.Avi;
      EXPECT_EQ(File.toStdString(), (Folder + QString::fromUtf8(Expected)).toStdString()) << T.Typed;
      for (const bool Mobile : {false, true}) {
        for (const bool Page : {false, true}) {
          SCOPED_TRACE(std::string(T.Typed) + " kind " + std::to_string(int(Kind)) + (Mobile ? " mobile" : "") +
                       (Page ? " page" : ""));
          const std::vector<TPublishName> Names = PublishNames(Kind, File, Mobile, Page);
          const size_t Count = 1 + (Kind == TPublishKind::Swf && Mobile) + (Kind != TPublishKind::Avi && Page);
          ASSERT_EQ(Names.size(), Count);
          std::set<QString> Distinct;
          for (const TPublishName& Name : Names) {
            EXPECT_EQ(QFileInfo(Name.File).suffix().toLower().toStdString(), ExtensionOf(Name).toStdString())
                << Name.File.toStdString();
            EXPECT_EQ(QFileInfo(Name.File).path(), QFileInfo(File).path());
            Distinct.insert(Name.File.toLower());
          }
          EXPECT_EQ(Distinct.size(), Names.size()) << "two files of a publish share a name";
        }
      }
    }
  }
}

// Two names of a publish that stand for one file, or a name that stands
// for a file the publish reads: refused as the name is claimed (and as the
// window asks), naming both, and nothing is written.
TEST(PublishNames, NamesThatStandForOneFileOrForAnInputAreRefused) {
  QTemporaryDir Dir;
  const QString Swf = Dir.filePath(QStringLiteral("a.swf"));
  const QString Project = Dir.filePath(QStringLiteral("a.ini"));
  Write(Swf, "old swf");
  Write(Project, "[project]");
  ASSERT_EQ(::symlink("a.swf", QFile::encodeName(Dir.filePath(QStringLiteral("a.gif"))).constData()), 0);
  ASSERT_EQ(::link(QFile::encodeName(Project).constData(), QFile::encodeName(Dir.filePath(QStringLiteral("hard.html"))).constData()), 0);
  const std::vector<TInputFile> Inputs = {{QFile::encodeName(Project).toStdString(), "the project file"}};
  const std::string Folder = Dir.path().toStdString();
  struct {
    const char* Case;
    std::vector<TPublishName> Names;
    std::string Refusal;
  } const Cases[] = {
      {"the same name twice",
       {{Swf, "SWF file"}, {Swf, "GIF file"}},
       "Cannot write the GIF file " + Folder + "/a.swf: it is the same file as the SWF file " + Folder + "/a.swf"},
      {"another spelling",
       {{Swf, "SWF file"}, {Dir.path() + QStringLiteral("/./a.swf"), "page"}},
       "Cannot write the page " + Folder + "/./a.swf: it is the same file as the SWF file " + Folder + "/a.swf"},
      {"a link to the SWF file",
       {{Swf, "SWF file"}, {Dir.filePath(QStringLiteral("a.gif")), "GIF file"}},
       "Cannot write the GIF file " + Folder + "/a.gif: it is the same file as the SWF file " + Folder + "/a.swf"},
      {"a second hard link of the project",
       {{Swf, "SWF file"}, {Dir.filePath(QStringLiteral("hard.html")), "page"}},
       "Cannot write the page " + Folder + "/hard.html: it is the project file " + Folder + "/a.ini"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Case);
    EXPECT_EQ(test::ThrownMessage<ELumivoxError>([&] { ReplacedByPublish(C.Names, Inputs); }), C.Refusal);
    TPublishFiles Files;
    Files.KeepInputs(Inputs);
    EXPECT_EQ(test::ThrownMessage<ELumivoxError>([&] {
                for (const TPublishName& Name : C.Names) Files.Add(Name.File, Name.What);
              }),
              C.Refusal);
  }
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).join(u' ').toStdString(),
            "a.gif a.ini a.swf hard.html");
  QFile Old(Swf);
  ASSERT_TRUE(Old.open(QIODevice::ReadOnly));
  EXPECT_EQ(Old.readAll(), QByteArray("old swf"));
  // Names of their own pass, and the one that is there is to be replaced.
  EXPECT_EQ(ReplacedByPublish({{Swf, "SWF file"}, {Dir.filePath(QStringLiteral("b.gif")), "GIF file"}}, Inputs),
            QStringList{Swf});
}

}  // namespace
}  // namespace lumivox
