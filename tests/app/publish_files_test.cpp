// The files of one publish: work files beside the chosen names, all moved
// into place together or none, old files back when a move fails; names
// that never stand for nothing; sets that never mix; work files of writers
// that are gone removed, those of live writers kept; the file a link
// points to written; names as long as the folder takes.
#include "compose/outputfiles/publish_files.h"
#include "compose/outputfiles/work_file_registry.h"

#include "swf/errors.h"
#include "tests/app/file_bytes.h"
#include "tests/app/publish_projects.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <atomic>
#include <barrier>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace lumivox {
namespace {

using test::Contents;
using test::Write;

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
    Write(Work, "new " + Name.toUtf8());
  }
  // Each work file lies beside its name: the name, a dot, six letters and digits, ".part".
  const QStringList Work = QDir(Dir.path()).entryList({QStringLiteral("*.part")}, QDir::Files);
  ASSERT_EQ(Work.size(), 3) << Listing(Dir);
  for (const QString& Name : Names) {
    EXPECT_EQ(Work.filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(Name) +
                                             QStringLiteral("\\.[a-zA-Z0-9]{6}\\.part$")))
                  .size(),
              1)
        << Name.toStdString() << " in " << Listing(Dir);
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


// The names in Folder as the file system has them (Qt shows bytes that are
// not UTF-8 as a replacement character).
std::vector<QByteArray> RawNames(const QString& Folder) {
  std::vector<QByteArray> Names;
  DIR* Listing = ::opendir(QFile::encodeName(Folder).constData());
  if (!Listing) return Names;
  while (const dirent* Entry = ::readdir(Listing)) {
    if (Entry->d_name[0] != '.') Names.emplace_back(Entry->d_name);
  }
  ::closedir(Listing);
  return Names;
}

// What the link Path points to; empty when it is no link.
QByteArray ReadLink(const QString& Path) {
  char Buffer[4096];
  const ssize_t Length = ::readlink(QFile::encodeName(Path).constData(), Buffer, sizeof Buffer);
  return Length < 0 ? QByteArray() : QByteArray(Buffer, Length);
}

// Bytes into Path, plainly (any thread).
bool Put(const QString& Path, const QByteArray& Bytes) {
  QFile File(Path);
  return File.open(QIODevice::WriteOnly | QIODevice::Truncate) && File.write(Bytes) == Bytes.size() && File.flush();
}

// While publishes replace two files, a reader that opens them in a loop
// always finds them, each whole (the old file or the new, never a part):
// the old file keeps its name until the new one takes it in one step.
TEST(PublishFiles, ANameStandsForAWholeFileWhileItIsReplaced) {
  QTemporaryDir Dir;
  const QString Swf = Dir.filePath(QStringLiteral("gap.swf"));
  const QString Page = Dir.filePath(QStringLiteral("gap.html"));
  const QByteArray Body(4000, 'x');
  ASSERT_TRUE(Put(Swf, "0:" + Body));
  ASSERT_TRUE(Put(Page, "0:" + Body));
  test::TOpenWatcher Watcher({Swf, Page}, Body.size() + 2);
  Watcher.WaitForFirstOpen();
  for (int Round = 1; Round <= 200; ++Round) {
    TPublishFiles Files;
    const QByteArray Bytes = QByteArray::number(Round % 10) + ':' + Body;
    ASSERT_TRUE(Put(Files.Add(Swf, QStringLiteral("SWF file")), Bytes));
    ASSERT_TRUE(Put(Files.Add(Page, QStringLiteral("page")), Bytes));
    Files.Commit();
  }
  Watcher.Stop();
  EXPECT_EQ(Watcher.Missing(), 0) << "of " << Watcher.Opens() << " opens";
  EXPECT_EQ(Watcher.Parts(), 0) << "of " << Watcher.Opens() << " opens";
  EXPECT_EQ(Listing(Dir), "gap.html gap.swf");
}

// Five publishes to one name at once, round after round: every round ends
// with one publish's whole set (its SWF, its GIF and its page), never one
// publish's SWF beside another's page.
TEST(PublishFiles, PublishesToOneNameAtOnceEndWithOnePublishsWholeSet) {
  QTemporaryDir Dir;
  const QStringList Names = {QStringLiteral("race.swf"), QStringLiteral("race.gif"), QStringLiteral("race.html")};
  constexpr int Writers = 5;
  constexpr int Rounds = 60;
  std::barrier Start(Writers + 1);
  std::barrier End(Writers + 1);
  std::atomic<int> Failures{0};
  std::vector<std::thread> Threads;
  for (int Writer = 0; Writer < Writers; ++Writer) {
    Threads.emplace_back([&, Writer] {
      for (int Round = 0; Round < Rounds; ++Round) {
        {
          TPublishFiles Files;
          try {
            for (const QString& Name : Names) {
              if (!Put(Files.Add(Dir.filePath(Name), QStringLiteral("file")), QByteArray::number(Writer))) ++Failures;
            }
            Start.arrive_and_wait();
            Files.Commit();
          } catch (const ELumivoxError&) {
            ++Failures;
          }
        }
        End.arrive_and_wait();
      }
    });
  }
  int Mixed = 0;
  std::string FirstMix;
  for (int Round = 0; Round < Rounds; ++Round) {
    Start.arrive_and_wait();
    End.arrive_and_wait();
    const QByteArray Swf = Contents(Dir.filePath(Names[0]));
    if (Contents(Dir.filePath(Names[1])) != Swf || Contents(Dir.filePath(Names[2])) != Swf) {
      if (Mixed++ == 0) {
        for (const QString& Name : Names) FirstMix += Name.toStdString() + " of " + Contents(Dir.filePath(Name)).toStdString() + "; ";
      }
    }
  }
  for (std::thread& Thread : Threads) Thread.join();
  EXPECT_EQ(Failures, 0);
  EXPECT_EQ(Mixed, 0) << "of " << Rounds << " rounds; the first: " << FirstMix;
  EXPECT_EQ(Listing(Dir), "race.gif race.html race.swf");
}

// The next publish to a name removes the work files beside it whose
// writers are gone; the work file of a publish still running stays, and so
// do files that only look alike or belong to another name.
TEST(PublishFiles, WorkFilesOfWritersThatAreGoneAreRemovedAndHeldOnesStay) {
  QTemporaryDir Dir;
  const QString Gif = Dir.filePath(QStringLiteral("left.gif"));
  TPublishFiles Running;
  ASSERT_TRUE(Put(Running.Add(Gif, QStringLiteral("GIF file")), "running"));
  ASSERT_TRUE(Put(Dir.filePath(QStringLiteral("left.gif.aB3dE9.part")), "writer gone"));
  ASSERT_TRUE(Put(Dir.filePath(QStringLiteral("left.gif.Zz0011.part")), "writer gone too"));
  ASSERT_TRUE(Put(Dir.filePath(QStringLiteral("left.gif.aB3dE9.part.kept")), "not a work file"));
  ASSERT_TRUE(Put(Dir.filePath(QStringLiteral("left.gif.aB3d.part")), "not a work file"));
  ASSERT_TRUE(Put(Dir.filePath(QStringLiteral("other.gif.aB3dE9.part")), "another name's"));
  const QStringList Before = QDir(Dir.path()).entryList({QStringLiteral("left.gif.??????.part")}, QDir::Files);
  ASSERT_EQ(Before.size(), 3) << Listing(Dir);

  TPublishFiles Next;
  ASSERT_TRUE(Put(Next.Add(Gif, QStringLiteral("GIF file")), "next"));
  QStringList Work = QDir(Dir.path()).entryList({QStringLiteral("left.gif.??????.part")}, QDir::Files);
  ASSERT_EQ(Work.size(), 2) << Listing(Dir);
  QStringList Held;
  for (const QString& Name : Work) Held << Contents(Dir.filePath(Name));
  Held.sort();
  EXPECT_EQ(Held.join(' ').toStdString(), "next running");
  EXPECT_TRUE(QFile::exists(Dir.filePath(QStringLiteral("left.gif.aB3dE9.part.kept"))));
  EXPECT_TRUE(QFile::exists(Dir.filePath(QStringLiteral("left.gif.aB3d.part"))));
  EXPECT_TRUE(QFile::exists(Dir.filePath(QStringLiteral("other.gif.aB3dE9.part"))));

  Running.Commit();
  Next.Commit();
  EXPECT_EQ(Contents(Gif), "next");
}

// Work names add their own letters to the name; they are cut to what the
// folder takes (at a character's start), so any name the folder takes is
// written, replacing an old file as well. A longer name is refused when
// claimed, telling how long it may be.
TEST(PublishFiles, AnyNameTheFolderTakesIsWrittenAndALongerOneIsRefusedSayingHowLong) {
  QTemporaryDir Dir;
  const long Max = ::pathconf(QFile::encodeName(Dir.path()).constData(), _PC_NAME_MAX);
  ASSERT_GE(Max, 244);
  // Work names are cut to Room bytes; Across has a two-byte character across that place.
  const long Room = Max - 12;
  const QString Across = QString(Room % 2 ? 0 : 1, u'n') + QString(Room / 2 + 1, QChar(0xFC)) + QStringLiteral(".gif");
  const QString Names[] = {QString(236, u'n') + QStringLiteral(".gif"), QString(Max - 4, u'n') + QStringLiteral(".gif"),
                           QString(120, QChar(0xFC)) + QString(Max - 244, u'n') + QStringLiteral(".gif"), Across};
  for (const QString& Name : Names) {
    SCOPED_TRACE(QFile::encodeName(Name).size());
    for (const char* Bytes : {"first", "second"}) {
      TPublishFiles Files;
      ASSERT_TRUE(Put(Files.Add(Dir.filePath(Name), QStringLiteral("GIF file")), Bytes));
      for (const QByteArray& Entry : RawNames(Dir.path())) {
        EXPECT_LE(Entry.size(), Max);
        EXPECT_EQ(QString::fromUtf8(Entry).toUtf8(), Entry) << "a work name cut inside a character";
      }
      Files.Commit();
      EXPECT_EQ(Contents(Dir.filePath(Name)), Bytes);
    }
    EXPECT_EQ(Listing(Dir), Name.toStdString());
    QFile::remove(Dir.filePath(Name));
  }
  const QString Long = Dir.filePath(QString(Max - 3, u'n') + QStringLiteral(".gif"));
  TPublishFiles Files;
  try {
    Files.Add(Long, QStringLiteral("GIF file"));
    FAIL() << "no error";
  } catch (const ELumivoxError& Error) {
    EXPECT_EQ(std::string(Error.what()), "Cannot write the GIF file " + Long.toStdString() + ": its name is " +
                                             std::to_string(Max + 1) + " bytes long, and a name in its folder may be at most " +
                                             std::to_string(Max) + " bytes long");
  }
  EXPECT_EQ(Listing(Dir), "");
}

// A symbolic link as the name: the file it points to is written (also
// where there is none yet) and the link stays as it was. Links that go
// round in a circle are refused when claimed.
TEST(PublishFiles, ALinkAsTheNameWritesTheFileItPointsTo) {
  QTemporaryDir Dir;
  ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("real")));
  const QString Old = Dir.filePath(QStringLiteral("real/old.gif"));
  const QString Fresh = Dir.filePath(QStringLiteral("real/fresh.gif"));
  ASSERT_TRUE(Put(Old, "old"));
  ::chmod(QFile::encodeName(Old).constData(), 0640);
  const struct {
    const char* Name;
    QByteArray Points;
  } Links[] = {{"banner.gif", "real/old.gif"}, {"chain.gif", "banner.gif"}, {"fresh.gif", QFile::encodeName(Fresh)}};
  for (const auto& Link : Links) {
    ASSERT_EQ(::symlink(Link.Points.constData(), QFile::encodeName(Dir.filePath(QLatin1String(Link.Name))).constData()), 0);
  }
  TPublishFiles Files;
  ASSERT_TRUE(Put(Files.Add(Dir.filePath(QStringLiteral("chain.gif")), QStringLiteral("GIF file")), "new old"));
  ASSERT_TRUE(Put(Files.Add(Dir.filePath(QStringLiteral("fresh.gif")), QStringLiteral("GIF file")), "new fresh"));
  Files.Commit();
  EXPECT_EQ(Contents(Old), "new old");
  EXPECT_EQ(Mode(Old), 0640u);
  EXPECT_EQ(Contents(Fresh), "new fresh");
  for (const auto& Link : Links) EXPECT_EQ(ReadLink(Dir.filePath(QLatin1String(Link.Name))), Link.Points) << Link.Name;
  EXPECT_EQ(Listing(Dir), "banner.gif chain.gif fresh.gif real");
  EXPECT_EQ(QDir(Dir.filePath(QStringLiteral("real"))).entryList(QDir::Files).join(' ').toStdString(), "fresh.gif old.gif");

  ASSERT_EQ(::symlink("b.gif", QFile::encodeName(Dir.filePath(QStringLiteral("a.gif"))).constData()), 0);
  ASSERT_EQ(::symlink("a.gif", QFile::encodeName(Dir.filePath(QStringLiteral("b.gif"))).constData()), 0);
  TPublishFiles Circle;
  try {
    Circle.Add(Dir.filePath(QStringLiteral("a.gif")), QStringLiteral("GIF file"));
    FAIL() << "no error";
  } catch (const ELumivoxError& Error) {
    EXPECT_EQ(std::string(Error.what()),
              "Cannot write the GIF file " + Dir.filePath(QStringLiteral("a.gif")).toStdString() + ": Too many levels of symbolic links");
  }
}

// Takes the unchangeable mark off a file when it goes.
class TUnchangeable {
public:
  explicit TUnchangeable(const QString& Path) : Fd(::open(QFile::encodeName(Path).constData(), O_RDONLY | O_CLOEXEC)) {}
  ~TUnchangeable() {
    Set(0);
    if (Fd >= 0) ::close(Fd);
  }
  TUnchangeable(const TUnchangeable&) = delete;
  TUnchangeable& operator=(const TUnchangeable&) = delete;
  bool Set(int Flags) { return Fd >= 0 && ::ioctl(Fd, FS_IOC_SETFLAGS, &Flags) == 0; }

private:
  int Fd;
};

// An old file that cannot be replaced (marked unchangeable, which stops
// root as well) is refused when claimed, before anything is made.
TEST(PublishFiles, AnOldFileMarkedUnchangeableIsRefusedWhenClaimed) {
  QTemporaryDir Dir;
  const QString Gif = Dir.filePath(QStringLiteral("fixed.gif"));
  ASSERT_TRUE(Put(Gif, "old"));
  TUnchangeable Mark(Gif);
  if (!Mark.Set(FS_IMMUTABLE_FL)) GTEST_SKIP() << "this file system or process cannot mark a file unchangeable";
  TPublishFiles Files;
  try {
    Files.Add(Gif, QStringLiteral("GIF file"));
    FAIL() << "no error";
  } catch (const ELumivoxError& Error) {
    EXPECT_EQ(std::string(Error.what()), "Cannot write the GIF file " + Gif.toStdString() + ": it is marked unchangeable");
  }
  EXPECT_EQ(Listing(Dir), "fixed.gif");
}


// Names that stand for no file (a named pipe, a device, a socket, or a link
// to one) are refused when claimed, saying what they are: a publish would
// replace them by a file. Nothing is made and each stays as it was; the
// device is the system's /dev/null, reached only through links here, which
// the refusal alone keeps. One that turns into a named pipe after it was
// claimed is refused when the set takes its names.
TEST(PublishFiles, NamesThatStandForNoFileAreRefusedSayingWhatTheyAre) {
  QTemporaryDir Dir;
  const QByteArray Pipe = QFile::encodeName(Dir.filePath(QStringLiteral("pipe.gif")));
  ASSERT_EQ(::mkfifo(Pipe.constData(), 0644), 0);
  const QByteArray Socket = QFile::encodeName(Dir.filePath(QStringLiteral("socket.gif")));
  const int Listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un Address{};
  Address.sun_family = AF_UNIX;
  ASSERT_LT(static_cast<size_t>(Socket.size()), sizeof Address.sun_path);
  std::memcpy(Address.sun_path, Socket.constData(), static_cast<size_t>(Socket.size()));
  ASSERT_EQ(::bind(Listener, reinterpret_cast<const sockaddr*>(&Address), sizeof Address), 0);
  const struct {
    const char* Name;
    QByteArray Points;
  } Links[] = {{"to-pipe.gif", "pipe.gif"}, {"discard.gif", "/dev/null"}, {"chain.gif", "discard.gif"}};
  for (const auto& Link : Links) {
    const QByteArray Name = QFile::encodeName(Dir.filePath(QLatin1String(Link.Name)));
    ASSERT_EQ(::symlink(Link.Points.constData(), Name.constData()), 0);
  }
  struct stat Null {};
  ASSERT_EQ(::stat("/dev/null", &Null), 0);
  const std::string Before = Listing(Dir);
  const std::string Device = ", a device, not a regular file";
  const struct {
    const char* Name;
    std::string Reason;
  } Cases[] = {
      {"pipe.gif", "it is a named pipe (FIFO), not a regular file"},
      {"to-pipe.gif", "it is a link to " + Pipe.toStdString() + ", a named pipe (FIFO), not a regular file"},
      {"discard.gif", "it is a link to /dev/null" + Device},
      {"chain.gif", "it is a link to /dev/null" + Device},
      {"socket.gif", "it is a socket, not a regular file"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const QString Target = Dir.filePath(QLatin1String(C.Name));
    TPublishFiles Files;
    try {
      Files.Add(Target, QStringLiteral("GIF file"));
      ADD_FAILURE() << "no error";
    } catch (const ELumivoxError& Error) {
      EXPECT_EQ(std::string(Error.what()), "Cannot write the GIF file " + Target.toStdString() + ": " + C.Reason);
    }
  }
  ::close(Listener);
  EXPECT_EQ(Listing(Dir), Before);
  for (const auto& Link : Links) EXPECT_EQ(ReadLink(Dir.filePath(QLatin1String(Link.Name))), Link.Points) << Link.Name;
  struct stat Info {};
  EXPECT_EQ(::lstat(Pipe.constData(), &Info), 0);
  EXPECT_TRUE(S_ISFIFO(Info.st_mode));
  EXPECT_EQ(::lstat(Socket.constData(), &Info), 0);
  EXPECT_TRUE(S_ISSOCK(Info.st_mode));
  ASSERT_EQ(::lstat("/dev/null", &Info), 0);
  EXPECT_TRUE(S_ISCHR(Info.st_mode));
  EXPECT_EQ(Info.st_rdev, Null.st_rdev);
  EXPECT_EQ(Info.st_ino, Null.st_ino);
  EXPECT_EQ(QDir(QStringLiteral("/dev")).entryList({QStringLiteral("null.*")}, QDir::AllEntries | QDir::System),
            QStringList());

  const QString Late = Dir.filePath(QStringLiteral("late.gif"));
  TPublishFiles Files;
  ASSERT_TRUE(Put(Files.Add(Late, QStringLiteral("GIF file")), "new"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(Late).constData(), 0644), 0);
  try {
    Files.Commit();
    FAIL() << "no error";
  } catch (const ELumivoxError& Error) {
    EXPECT_EQ(std::string(Error.what()),
              "Cannot write the GIF file " + Late.toStdString() + ": it is a named pipe (FIFO), not a regular file");
  }
  EXPECT_EQ(::lstat(QFile::encodeName(Late).constData(), &Info), 0);
  EXPECT_TRUE(S_ISFIFO(Info.st_mode));
}

QByteArray FirstLine(const char* Path) {
  QFile File(QString::fromLatin1(Path));
  return File.open(QIODevice::ReadOnly) ? File.readLine().trimmed() : QByteArray();
}

// Where no hard link can be made, the old file is kept as a copy while the
// set takes its names. Here the old file is another user's, which the
// kernel's protected-hardlinks rule (Debian's default) keeps the publisher
// from linking: the publish runs on a thread of its own as the user nobody
// (its file-system user id). A commit that fails after the old file was
// replaced puts it back from the copy, bytes and permissions; one that
// succeeds leaves no copy behind.
TEST(PublishFiles, WhereNoLinkCanBeMadeACopyKeepsTheOldFile) {
  ASSERT_EQ(::geteuid(), 0u) << "the test makes another user's file; it runs as root";
  ASSERT_EQ(FirstLine("/proc/sys/fs/protected_hardlinks"), "1") << "the test needs fs.protected_hardlinks=1";
  const struct {
    bool PageBlocked;
    const char* Swf;  // what the movie's name holds after
    bool Fails;
  } Cases[] = {{true, "old swf", true}, {false, "new swf", false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Swf);
    QTemporaryDir Dir;
    // Nobody may make and rename files in it (not sticky) and read the old
    // file, but not write it, so not link it (the publisher keeps root's
    // groups: the file is read-only for all).
    ASSERT_EQ(::chmod(QFile::encodeName(Dir.path()).constData(), 0777), 0);
    const QString Swf = Dir.filePath(QStringLiteral("kept.swf"));
    const QString Page = Dir.filePath(QStringLiteral("kept.html"));
    ASSERT_TRUE(Put(Swf, "old swf"));
    ASSERT_EQ(::chmod(QFile::encodeName(Swf).constData(), 0444), 0);
    struct stat Old {};
    ASSERT_EQ(::stat(QFile::encodeName(Swf).constData(), &Old), 0);
    int LinkError = 0;
    uid_t Publisher = 0;
    std::string Error;
    std::thread([&] {
      ::setfsuid(65534);
      Publisher = static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1)));
      const QByteArray Probe = QFile::encodeName(Dir.filePath(QStringLiteral("probe")));
      LinkError = ::link(QFile::encodeName(Swf).constData(), Probe.constData()) == 0 ? 0 : errno;
      TPublishFiles Files;
      try {
        if (!Put(Files.Add(Swf, QStringLiteral("SWF file")), "new swf")) Error = "the movie's work file not written";
        if (!Put(Files.Add(Page, QStringLiteral("page")), "new page")) Error += "the page's work file not written";
        if (C.PageBlocked) QDir().mkdir(Page);
        Files.Commit();
      } catch (const ELumivoxError& E) {
        Error += E.what();
      }
    }).join();
    ASSERT_EQ(Publisher, 65534u);
    ASSERT_EQ(LinkError, EPERM) << "the old file could be linked";
    EXPECT_EQ(Error, C.Fails ? "Cannot write the page " + Page.toStdString() + ": it is a folder" : "");
    EXPECT_EQ(Contents(Swf), C.Swf);
    EXPECT_EQ(Mode(Swf), 0444u);
    struct stat Now {};
    ASSERT_EQ(::stat(QFile::encodeName(Swf).constData(), &Now), 0);
    EXPECT_NE(Now.st_ino, Old.st_ino) << "a copy, not the old file itself";
    EXPECT_EQ(Listing(Dir), "kept.html kept.swf");
  }
}


// A second stop signal ends the process at once (EndProcessAtOnce, as the
// tool's handler calls it): the registered work files go first; while a
// set of files takes its names (a whole step) the end waits until the step
// is done. Each row runs in a child process that ends that way.
TEST(WorkFileRegistry, EndingAtOnceRemovesTheWorkFilesAndWaitsForAWholeStep) {
  for (const bool InStep : {false, true}) {
    SCOPED_TRACE(InStep ? "in a whole step" : "no step");
    QTemporaryDir Dir;
    const QByteArray Work = QFile::encodeName(Dir.filePath(QStringLiteral("a.gif.abcdef.part")));
    const QByteArray Kept = QFile::encodeName(Dir.filePath(QStringLiteral("b.gif.abcdef.part")));
    const QByteArray StepDone = QFile::encodeName(Dir.filePath(QStringLiteral("step done")));
    ASSERT_TRUE(Put(QFile::decodeName(Work), "work"));
    ASSERT_TRUE(Put(QFile::decodeName(Kept), "unregistered"));
    const pid_t Child = ::fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
      RegisterWorkFile(Work);
      UnregisterWorkFile(RegisterWorkFile(Kept));
      if (InStep) {
        const TWholeStep Step;
        EndProcessAtOnce(131);
        ::close(::open(StepDone.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
      } else {
        EndProcessAtOnce(130);
      }
      ::_exit(0);
    }
    int Status = 0;
    ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
    ASSERT_TRUE(WIFEXITED(Status));
    EXPECT_EQ(WEXITSTATUS(Status), InStep ? 131 : 130);
    EXPECT_FALSE(QFile::exists(QFile::decodeName(Work)));
    EXPECT_TRUE(QFile::exists(QFile::decodeName(Kept)));
    EXPECT_EQ(QFile::exists(QFile::decodeName(StepDone)), InStep);
  }
}

}  // namespace
}  // namespace lumivox
