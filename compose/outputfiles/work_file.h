#pragma once
// Work files: a file is written under a name of its own beside the name it
// will take (Stem, six random letters and digits, Ending). Its writer holds
// a lock on it for as long as it lives, which the system lets go when the
// writer ends in any way; so a work file nobody holds is one whose writer is
// gone, and the next writer beside it removes it. A lock, unlike a recorded
// process number, cannot be taken over by an unrelated process that gets
// the same number later.
#include <QByteArray>
#include <QString>
#include <memory>
#include <sys/stat.h>

namespace lumivox {

// An open folder: files in it are created, linked, renamed and removed by
// their names in it, whatever happens to the path meanwhile.
class TFolder {
public:
  // Opens Path; answers null and sets Error (errno) when it cannot.
  static std::shared_ptr<TFolder> Open(const QByteArray& Path, int& Error);
  // Opens the folder Name in Parent, never through a link (ELOOP for one,
  // ENOTDIR for a name that is no folder): what is checked is what is used.
  static std::shared_ptr<TFolder> OpenInside(const TFolder& Parent, const QByteArray& Name, int& Error);
  ~TFolder();
  TFolder(const TFolder&) = delete;
  TFolder& operator=(const TFolder&) = delete;

  int Fd() const { return FFd; }
  const QByteArray& Path() const { return FPath; }
  QByteArray PathOf(const QByteArray& Name) const;
  // The longest name a file in it may have, in bytes.
  long NameMax() const;
  // The folder's own status.
  const struct stat& Status() const { return FStatus; }

private:
  TFolder(int Fd, QByteArray Path, const struct stat& Status) : FFd(Fd), FPath(std::move(Path)), FStatus(Status) {}

  int FFd;
  QByteArray FPath;
  struct stat FStatus;
  mutable long FNameMax = 0;  // asked once
};

// Writers of files in a folder take it one at a time while this lives:
// a set of files takes its names, or the abandoned work files are removed,
// with no other writer doing the same meanwhile. Waits for the folder.
class TFolderLock {
public:
  explicit TFolderLock(const TFolder& Folder);
  ~TFolderLock();
  TFolderLock(const TFolderLock&) = delete;
  TFolderLock& operator=(const TFolderLock&) = delete;

private:
  int Fd = -1;
};

class TWorkGroup;

class TWorkFile {
public:
  // Creates an empty work file in Folder, readable by its owner only until
  // it gets its final mode, and locks it. Answers null and sets Error
  // (errno) when it cannot.
  static std::unique_ptr<TWorkFile> Create(std::shared_ptr<TFolder> Folder, const QByteArray& Stem,
                                           const QByteArray& Ending, int& Error);
  // Removes the file unless it took its name.
  ~TWorkFile();
  TWorkFile(const TWorkFile&) = delete;
  TWorkFile& operator=(const TWorkFile&) = delete;

  const QByteArray& Name() const { return FName; }
  // Its path, for other processes (the player) and messages.
  QString Path() const;
  // The name this process writes it by: it stands for this very file
  // whatever bytes or length its path has.
  QString WritePath() const;
  int Fd() const { return FFd; }
  TFolder& Folder() const { return *FFolder; }
  // Renames the file to Name in its folder, in one step; answers errno or
  // 0. Replace: any file there is replaced; without, a name taken
  // meanwhile is left as it is (EEXIST). Once renamed it is no longer
  // removed.
  int RenameTo(const QByteArray& Name, bool Replace = true);
  // Lets go of the file without removing it (it lives on under its name).
  void Keep();
  // Closes a file of a group once it is written: its group keeps it from
  // being taken for abandoned, and a set of thousands of files holds no
  // more of them open than it writes at once. Fd() is -1 after.
  void CloseWritten();

private:
  friend class TWorkGroup;
  TWorkFile(std::shared_ptr<TFolder> Folder, QByteArray Name, int Fd, bool Grouped);
  void Release();
  bool NameIsThisFile() const;

  std::shared_ptr<TFolder> FFolder;
  QByteArray FName;
  int FFd;
  int Slot = -1;
  dev_t Device = 0;
  ino_t Inode = 0;
  bool Grouped = false;
  bool Done = false;  // renamed or kept
};

// The work files of one set of files in one folder. They share one tag
// (Stem + tag + Ending each); a holder file "." + tag + Ending is locked
// while the group lives, so that files of the group closed once written
// are not taken for abandoned, and a stop removes every file of the tag
// from one registry entry however many there are.
class TWorkGroup {
public:
  // Answers null and sets Error (errno) when the holder cannot be made.
  static std::unique_ptr<TWorkGroup> Create(std::shared_ptr<TFolder> Folder, const QByteArray& Ending, int& Error);
  // Removes the holder; the group's files must be gone or renamed first.
  ~TWorkGroup();
  TWorkGroup(const TWorkGroup&) = delete;
  TWorkGroup& operator=(const TWorkGroup&) = delete;

  // A new work file for the name Target in the folder: Target cut to fit,
  // a dot, the tag and the ending; owner-only, open for writing.
  std::unique_ptr<TWorkFile> NewFile(const QByteArray& Target, int& Error);
  const QByteArray& Tag() const { return FTag; }

private:
  TWorkGroup(std::shared_ptr<TFolder> Folder, QByteArray Tag, QByteArray Ending, int HolderFd);

  std::shared_ptr<TFolder> FFolder;
  QByteArray FTag;
  QByteArray FEnding;
  QByteArray Holder;
  int HolderFd;
  int Slot;
};

// The ending of the second name an old file has while a set of files takes
// its names (Stem + tag + BackupEnding).
inline constexpr char BackupEnding[] = ".old";

// Removes the work files in Folder named Stem + six letters and digits +
// Ending whose writers are gone; work files still held, by their writer or
// their group, are left alone. An empty Stem stands for every stem ending
// with a dot (every work file of a folder the program owns). Call it under
// the folder's lock: a set of files taking its names keeps its old files
// under work names meanwhile.
void RemoveAbandonedWorkFiles(const TFolder& Folder, const QByteArray& Stem, const QByteArray& Ending);

// Removes the second names old files kept from a set that was stopped
// while it took its names (Stem + tag + BackupEnding; empty Stem: every
// stem) where the file has another name still: one that is the only name
// of an old file is kept, as the message of a set that could not put it
// back said. Under the folder's lock.
void RemoveRedundantBackups(const TFolder& Folder, const QByteArray& Stem);

// Removes the work files of Stem and Ending in Folder whose writers are
// gone (under the folder's lock), then creates a new one (TWorkFile::Create).
std::unique_ptr<TWorkFile> NewWorkFile(const std::shared_ptr<TFolder>& Folder, const QByteArray& Stem,
                                       const QByteArray& Ending, int& Error);

// Gives the file Name in Folder a second name, a work name (Stem, six
// letters and digits, Ending), answered in WorkName; answers errno or 0.
// The file keeps its first name.
int LinkAsWorkFile(const TFolder& Folder, const QByteArray& Name, const QByteArray& Stem, const QByteArray& Ending,
                   QByteArray& WorkName);

// Tests hold the program here: right after a work file is created, before
// the lock on it is taken and before the registry knows it. Path is the
// file's path.
using TWorkFileCreatedHook = void (*)(const QByteArray& Path);
void SetWorkFileCreatedHook(TWorkFileCreatedHook Hook);

// Tests hold the program here too: right before a work file takes its name
// Name (in its folder).
using TWorkFileRenameHook = void (*)(const QByteArray& Name);
void SetWorkFileRenameHook(TWorkFileRenameHook Hook);

// The permission bits of a new file: 0666 less the umask.
mode_t NewFileMode();

// Stem cut to at most Bytes bytes, at a character's start.
QByteArray CutName(const QByteArray& Stem, long Bytes);

// The number of bytes a work name adds to its Stem (the six random ones).
inline constexpr int WorkTagLength = 6;

}  // namespace lumivox
