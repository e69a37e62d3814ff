// The files of one publish: work files beside the chosen names, all moved
// into place together or none, old files back when a move fails.
#include "app/publish/publish_files.h"

#include "swf/errors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace lumivox {
namespace {

void Write(const QString& Path, const QByteArray& Bytes) {
  QFile File(Path);
  ASSERT_TRUE(File.open(QIODevice::WriteOnly)) << Path.toStdString();
  File.write(Bytes);
}

QByteArray Contents(const QString& Path) {
  QFile File(Path);
  return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("(none)");
}

mode_t Mode(const QString& Path) {
  struct stat Info {};
  return ::stat(QFile::encodeName(Path).constData(), &Info) == 0 ? Info.st_mode & 07777 : 0;
}

std::string Listing(const QTemporaryDir& Dir) {
  return QDir(Dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' ').toStdString();
}

// Sets the umask while it lives.
class TUmask {
public:
  explicit TUmask(mode_t Mask) : Saved(::umask(Mask)) {}
  ~TUmask() { ::umask(Saved); }
  TUmask(const TUmask&) = delete;
  TUmask& operator=(const TUmask&) = delete;

private:
  mode_t Saved;
};

// Three targets, "a.swf" with an old file readable by its group alone: after
// the commit each holds its new bytes, the old one keeps its permissions,
// the new ones get those of any new file, and no work file is left.
TEST(PublishFiles, CommitMovesEveryFileInPlace) {
  const TUmask Mask(022);
  QTemporaryDir Dir;
  const QString Swf = Dir.filePath(QStringLiteral("a.swf"));
  Write(Swf, "old swf");
  ::chmod(QFile::encodeName(Swf).constData(), 0640);
  TPublishFiles Files;
  const QStringList Names = {QStringLiteral("a.swf"), QStringLiteral("a.gif"), QStringLiteral("a.html")};
  for (const QString& Name : Names) {
    const QString Work = Files.Add(Dir.filePath(Name), QStringLiteral("file"));
    EXPECT_TRUE(Work.startsWith(Dir.filePath(Name) + u'.') && Work.endsWith(QStringLiteral(".part"))) << Work.toStdString();
    Write(Work, "new " + Name.toUtf8());
  }
  Files.Commit();
  for (const QString& Name : Names) EXPECT_EQ(Contents(Dir.filePath(Name)), "new " + Name.toUtf8());
  EXPECT_EQ(Mode(Swf), 0640u);
  EXPECT_EQ(Mode(Dir.filePath(QStringLiteral("a.gif"))), 0644u);
  EXPECT_EQ(Listing(Dir), "a.gif a.html a.swf");
}

// Not committed (a step failed or the publish was stopped): the old files
// as they were, no new ones, no work files.
TEST(PublishFiles, WithoutACommitTheOldFilesStay) {
  QTemporaryDir Dir;
  Write(Dir.filePath("b.swf"), "old swf");
  {
    TPublishFiles Files;
    Write(Files.Add(Dir.filePath("b.swf"), QStringLiteral("file")), "new swf");
    Write(Files.Add(Dir.filePath(QStringLiteral("b.gif")), QStringLiteral("file")), "new gif");
  }
  EXPECT_EQ(Contents(Dir.filePath("b.swf")), "old swf");
  EXPECT_EQ(Listing(Dir), "b.swf");
}

// The last target turned into a folder after it was claimed: its move
// fails, and the files moved before it get back what they held (the old
// file, or nothing where there was none).
TEST(PublishFiles, AFailedMovePutsTheFilesMovedBeforeItBack) {
  QTemporaryDir Dir;
  const QString Swf = Dir.filePath(QStringLiteral("c.swf"));
  const QString Page = Dir.filePath(QStringLiteral("c.html"));
  Write(Swf, "old swf");
  TPublishFiles Files;
  Write(Files.Add(Swf, QStringLiteral("SWF file")), "new swf");
  Write(Files.Add(Dir.filePath(QStringLiteral("c.gif")), QStringLiteral("GIF file")), "new gif");
  Write(Files.Add(Page, QStringLiteral("page")), "new page");
  ASSERT_TRUE(QDir().mkdir(Page));
  try {
    Files.Commit();
    FAIL() << "no error";
  } catch (const ELumivoxError& Error) {
    EXPECT_EQ(std::string(Error.what()), "Cannot write the page " + Page.toStdString() + ": it is a folder");
  }
  EXPECT_EQ(Contents(Swf), "old swf");
  EXPECT_EQ(Listing(Dir), "c.html c.swf");
}

// Names that cannot be written are refused when claimed, naming the file;
// nothing is created.
TEST(PublishFiles, NamesThatCannotBeWrittenAreRefusedWhenClaimed) {
  QTemporaryDir Dir;
  ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("folder.avi")));
  Write(Dir.filePath(QStringLiteral("plain")), "a file");
  const struct {
    const char* Name;
    const char* Reason;
  } Cases[] = {
      {"missing/x.avi", "No such file or directory"},
      {"folder.avi", "it is a folder"},
      {"plain/x.avi", "Not a directory"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const QString Target = Dir.filePath(QLatin1String(C.Name));
    TPublishFiles Files;
    try {
      Files.Add(Target, QStringLiteral("AVI file"));
      FAIL() << "no error";
    } catch (const ELumivoxError& Error) {
      EXPECT_EQ(std::string(Error.what()), "Cannot write the AVI file " + Target.toStdString() + ": " + C.Reason);
    }
  }
  EXPECT_EQ(Listing(Dir), "folder.avi plain");
  EXPECT_TRUE(QDir(Dir.filePath(QStringLiteral("folder.avi"))).isEmpty());
}

// A message about a work file names the file the user chose.
TEST(PublishFiles, MessagesNameTheChosenFile) {
  QTemporaryDir Dir;
  TPublishFiles Files;
  const QString Target = Dir.filePath(QStringLiteral("d.gif"));
  const QString Work = Files.Add(Target, QStringLiteral("GIF file"));
  EXPECT_EQ(Files.Shown("Cannot write the GIF file " + Work.toStdString() + ": Disk full"),
            "Cannot write the GIF file " + Target.toStdString() + ": Disk full");
}

}  // namespace
}  // namespace lumivox
