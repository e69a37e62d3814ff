#include "compose/outputfiles/work_file.h"

#include "compose/outputfiles/work_file_registry.h"

#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace lumivox {
namespace {

std::atomic<TWorkFileCreatedHook> CreatedHook{nullptr};
std::atomic<TWorkFileRenameHook> RenameHook{nullptr};

// Owner-only until the file gets its final mode: a private picture's copy
// is never readable by others, also when the save is killed.
constexpr mode_t WorkFileMode = 0600;

constexpr char TagLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

QByteArray RandomTag() {
  QByteArray Tag;
  for (int I = 0; I < WorkTagLength; ++I) Tag += TagLetters[QRandomGenerator::global()->bounded(62)];
  return Tag;
}

bool IsTagLetter(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9'); }

// Stem + tag + Ending; an empty Stem stands for any stem ending with a dot
// (or none: a group's holder).
bool IsWorkName(const QByteArray& Name, const QByteArray& Stem, const QByteArray& Ending) {
  if (!Name.endsWith(Ending)) return false;
  const qsizetype TagAt = Name.size() - Ending.size() - WorkTagLength;
  if (Stem.isEmpty() ? TagAt < 1 || Name[TagAt - 1] != '.' : TagAt != Stem.size() || !Name.startsWith(Stem)) {
    return false;
  }
  for (int I = 0; I < WorkTagLength; ++I) {
    if (!IsTagLetter(Name[TagAt + I])) return false;
  }
  return true;
}

QByteArray TagOf(const QByteArray& Name, const QByteArray& Ending) {
  return Name.mid(Name.size() - Ending.size() - WorkTagLength, WorkTagLength);
}

// The name still stands for the file open as Fd.
bool NameIsFile(const TFolder& Folder, const QByteArray& Name, int Fd) {
  struct stat Named {}, Open {};
  return ::fstatat(Folder.Fd(), Name.constData(), &Named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(Fd, &Open) == 0 &&
         Named.st_dev == Open.st_dev && Named.st_ino == Open.st_ino;
}

int OpenToLock(const TFolder& Folder, const QByteArray& Name) {
  // Read and write: where locks are byte-range locks underneath (network
  // file systems), an exclusive one needs a file open for writing.
  int Fd = ::openat(Folder.Fd(), Name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (Fd < 0) Fd = ::openat(Folder.Fd(), Name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  return Fd;
}

enum class THolder { None, Held, Free };

bool IsHolderName(const QByteArray& Name, const QByteArray& Ending) {
  return Name.size() == 1 + WorkTagLength + Ending.size() && Name.startsWith('.') && IsWorkName(Name, {}, Ending);
}

// The holder of the group whose tag Name carries: missing, locked by its
// group, or left by a group whose writer is gone.
THolder HolderOf(const TFolder& Folder, const QByteArray& Name, const QByteArray& Ending) {
  const QByteArray Holder = "." + TagOf(Name, Ending) + Ending;
  if (Holder == Name) return THolder::None;
  const int Fd = OpenToLock(Folder, Holder);
  if (Fd < 0) return THolder::None;
  const bool Held = ::flock(Fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(Fd);
  return Held ? THolder::Held : THolder::Free;
}

// Removes the work file Name when nobody holds it: neither its writer nor
// its group. A backup goes only while its file has another name still. In
// a sweep of any stem (AnyStem) a name is a work file only as a member of
// a group whose holder is there: a user's own "notes.backup.part" is not.
void RemoveWhenAbandoned(const TFolder& Folder, const QByteArray& Name, const QByteArray& Ending, bool Backup,
                         bool AnyStem) {
  struct stat Named {};
  // Only regular files are opened: a device of such a name is left as it is.
  if (::fstatat(Folder.Fd(), Name.constData(), &Named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(Named.st_mode)) return;
  const int Fd = OpenToLock(Folder, Name);
  if (Fd < 0) return;
  struct stat Info {};
  // Held by its writer, or a file system without locks: left alone.
  const bool Free = ::fstat(Fd, &Info) == 0 && S_ISREG(Info.st_mode) && ::flock(Fd, LOCK_EX | LOCK_NB) == 0;
  bool Abandoned = false;
  if (Free && Backup) {
    Abandoned = Info.st_nlink > 1;
  } else if (Free && AnyStem) {
    Abandoned = IsHolderName(Name, Ending) || HolderOf(Folder, Name, Ending) == THolder::Free;
  } else if (Free) {
    Abandoned = HolderOf(Folder, Name, Ending) != THolder::Held;
  }
  if (Abandoned && NameIsFile(Folder, Name, Fd)) ::unlinkat(Folder.Fd(), Name.constData(), 0);
  ::close(Fd);
}

void RemoveWorkNames(const TFolder& Folder, const QByteArray& Stem, const QByteArray& Ending, bool Backup) {
  const int Fd = ::openat(Folder.Fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Fd < 0) return;
  DIR* Listing = ::fdopendir(Fd);
  if (!Listing) {
    ::close(Fd);
    return;
  }
  std::vector<QByteArray> Abandoned;
  while (const dirent* Entry = ::readdir(Listing)) {
    const QByteArray Name(Entry->d_name);
    if (IsWorkName(Name, Stem, Ending)) Abandoned.push_back(Name);
  }
  ::closedir(Listing);
  // The members of a group before its holder, which tells them apart.
  std::stable_partition(Abandoned.begin(), Abandoned.end(),
                        [&](const QByteArray& Name) { return !IsHolderName(Name, Ending); });
  for (const QByteArray& Name : Abandoned) RemoveWhenAbandoned(Folder, Name, Ending, Backup, Stem.isEmpty());
}

}  // namespace

std::shared_ptr<TFolder> TFolder::Open(const QByteArray& Path, int& Error) {
  const char* Name = Path.isEmpty() ? "." : Path.constData();
  int Fd = ::open(Name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that may be written but not read still takes files.
  if (Fd < 0 && errno == EACCES) Fd = ::open(Name, O_PATH | O_DIRECTORY | O_CLOEXEC);
  struct stat Status {};
  if (Fd < 0 || ::fstat(Fd, &Status) != 0) {
    Error = errno;
    if (Fd >= 0) ::close(Fd);
    return nullptr;
  }
  return std::shared_ptr<TFolder>(new TFolder(Fd, Path, Status));
}

std::shared_ptr<TFolder> TFolder::OpenInside(const TFolder& Parent, const QByteArray& Name, int& Error) {
  const int Fd = ::openat(Parent.Fd(), Name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat Status {};
  if (Fd < 0 || ::fstat(Fd, &Status) != 0) {
    Error = errno;
    if (Fd >= 0) ::close(Fd);
    return nullptr;
  }
  return std::shared_ptr<TFolder>(new TFolder(Fd, Parent.PathOf(Name), Status));
}

TFolder::~TFolder() { ::close(FFd); }

QByteArray TFolder::PathOf(const QByteArray& Name) const {
  if (FPath.isEmpty()) return Name;
  return FPath.endsWith('/') ? FPath + Name : FPath + '/' + Name;
}

long TFolder::NameMax() const {
  if (FNameMax == 0) {
    const long Max = ::fpathconf(FFd, _PC_NAME_MAX);
    FNameMax = Max > 0 ? Max : 255;
  }
  return FNameMax;
}

// The folder opened anew: two locks of one folder in one process exclude
// each other as well. A folder that cannot be read is not locked (nothing
// in it can be listed either).
TFolderLock::TFolderLock(const TFolder& Folder)
    : Fd(::openat(Folder.Fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  while (Fd >= 0 && ::flock(Fd, LOCK_EX) != 0 && errno == EINTR) {
  }
}

TFolderLock::~TFolderLock() {
  if (Fd >= 0) ::close(Fd);
}

void SetWorkFileCreatedHook(TWorkFileCreatedHook Hook) { CreatedHook.store(Hook); }

void SetWorkFileRenameHook(TWorkFileRenameHook Hook) { RenameHook.store(Hook); }

mode_t NewFileMode() {
  // Read, not set: setting the umask to learn it would change it for
  // every thread meanwhile.
  mode_t Mask = 022;
  if (FILE* Status = std::fopen("/proc/self/status", "re")) {
    char Line[256];
    while (std::fgets(Line, sizeof Line, Status)) {
      unsigned Value = 0;
      if (std::sscanf(Line, "Umask: %o", &Value) == 1) {
        Mask = static_cast<mode_t>(Value);
        break;
      }
    }
    std::fclose(Status);
  }
  return 0666 & ~Mask;
}

std::unique_ptr<TWorkFile> TWorkFile::Create(std::shared_ptr<TFolder> Folder, const QByteArray& Stem,
                                             const QByteArray& Ending, int& Error) {
  // From the file's creation until the registry knows it, a stop waits:
  // ended in between, the process would leave the file behind.
  const TWholeStep Registering;
  for (int Attempt = 0; Attempt < 100; ++Attempt) {
    const QByteArray Name = Stem + RandomTag() + Ending;
    const int Fd =
        ::openat(Folder->Fd(), Name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, WorkFileMode);
    if (Fd < 0) {
      if (errno == EEXIST) continue;
      Error = errno;
      return nullptr;
    }
    if (const TWorkFileCreatedHook Hook = CreatedHook.load()) Hook(Folder->PathOf(Name));
    // Between its creation and the lock the file looks abandoned; one
    // removed in that moment is given up for another.
    const bool Taken = ::flock(Fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (Taken || !NameIsFile(*Folder, Name, Fd)) {
      ::close(Fd);
      continue;
    }
    return std::unique_ptr<TWorkFile>(new TWorkFile(std::move(Folder), Name, Fd, false));
  }
  Error = EEXIST;
  return nullptr;
}

TWorkFile::TWorkFile(std::shared_ptr<TFolder> Folder, QByteArray Name, int Fd, bool AGrouped)
    : FFolder(std::move(Folder)), FName(std::move(Name)), FFd(Fd), Grouped(AGrouped) {
  struct stat Status {};
  if (::fstat(FFd, &Status) == 0) {
    Device = Status.st_dev;
    Inode = Status.st_ino;
  }
  // A group's files are known to the registry by their group.
  if (!Grouped) Slot = RegisterWorkFile(FFolder->PathOf(FName));
}

TWorkFile::~TWorkFile() {
  if (Done) return;
  if (NameIsThisFile()) ::unlinkat(FFolder->Fd(), FName.constData(), 0);
  Release();
}

bool TWorkFile::NameIsThisFile() const {
  struct stat Named {};
  return ::fstatat(FFolder->Fd(), FName.constData(), &Named, AT_SYMLINK_NOFOLLOW) == 0 && Named.st_dev == Device &&
         Named.st_ino == Inode;
}

void TWorkFile::Release() {
  UnregisterWorkFile(Slot);
  Slot = -1;
  if (FFd >= 0) ::close(FFd);
  FFd = -1;
}

void TWorkFile::CloseWritten() {
  if (Grouped && FFd >= 0) {
    ::close(FFd);
    FFd = -1;
  }
}

QString TWorkFile::Path() const { return QFile::decodeName(FFolder->PathOf(FName)); }

QString TWorkFile::WritePath() const {
  const QByteArray Own = "/proc/self/fd/" + QByteArray::number(FFd);
  if (FFd >= 0 && ::access(Own.constData(), F_OK) == 0) return QString::fromLatin1(Own);
  return Path();
}

namespace {

// Without replacing: one step where the system has it, else a second name
// (which never replaces either) and the work name removed.
int RenameNoReplace(int Folder, const QByteArray& From, const QByteArray& To) {
  if (::renameat2(Folder, From.constData(), Folder, To.constData(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (::linkat(Folder, From.constData(), Folder, To.constData(), 0) != 0) return errno;
  ::unlinkat(Folder, From.constData(), 0);
  return 0;
}

}  // namespace

int TWorkFile::RenameTo(const QByteArray& Name, bool Replace) {
  if (const TWorkFileRenameHook Hook = RenameHook.load()) Hook(Name);
  if (Replace) {
    if (::renameat(FFolder->Fd(), FName.constData(), FFolder->Fd(), Name.constData()) != 0) return errno;
  } else if (const int Error = RenameNoReplace(FFolder->Fd(), FName, Name)) {
    return Error;
  }
  Done = true;
  Release();
  return 0;
}

void TWorkFile::Keep() {
  if (Done) return;
  Done = true;
  Release();
}

std::unique_ptr<TWorkGroup> TWorkGroup::Create(std::shared_ptr<TFolder> Folder, const QByteArray& Ending, int& Error) {
  // From the holder's creation until the registry knows the group, a stop
  // waits: ended in between, the process would leave the holder behind.
  const TWholeStep Registering;
  for (int Attempt = 0; Attempt < 100; ++Attempt) {
    const QByteArray Tag = RandomTag();
    const QByteArray Holder = "." + Tag + Ending;
    const int Fd =
        ::openat(Folder->Fd(), Holder.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, WorkFileMode);
    if (Fd < 0) {
      if (errno == EEXIST) continue;
      Error = errno;
      return nullptr;
    }
    // Removed as abandoned before it was locked: given up for another.
    const bool Taken = ::flock(Fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (Taken || !NameIsFile(*Folder, Holder, Fd)) {
      ::close(Fd);
      continue;
    }
    return std::unique_ptr<TWorkGroup>(new TWorkGroup(std::move(Folder), Tag, Ending, Fd));
  }
  Error = EEXIST;
  return nullptr;
}

TWorkGroup::TWorkGroup(std::shared_ptr<TFolder> Folder, QByteArray Tag, QByteArray Ending, int Fd)
    : FFolder(std::move(Folder)),
      FTag(std::move(Tag)),
      FEnding(std::move(Ending)),
      Holder("." + FTag + FEnding),
      HolderFd(Fd),
      Slot(RegisterWorkGroup(FFolder->Fd(), "." + FTag + FEnding)) {}

TWorkGroup::~TWorkGroup() {
  if (NameIsFile(*FFolder, Holder, HolderFd)) ::unlinkat(FFolder->Fd(), Holder.constData(), 0);
  UnregisterWorkGroup(Slot);
  ::close(HolderFd);
}

std::unique_ptr<TWorkFile> TWorkGroup::NewFile(const QByteArray& Target, int& Error) {
  const long Room = FFolder->NameMax() - 1 - WorkTagLength - FEnding.size();
  // Two long names cut to one stem: the later one is cut shorter.
  for (long Cut = 0; Cut < 100 && Cut < Room; ++Cut) {
    const QByteArray Name = CutName(Target, Room - Cut) + '.' + FTag + FEnding;
    const int Fd =
        ::openat(FFolder->Fd(), Name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, WorkFileMode);
    if (Fd < 0 && errno == EEXIST) continue;
    if (Fd < 0) {
      Error = errno;
      return nullptr;
    }
    if (const TWorkFileCreatedHook Hook = CreatedHook.load()) Hook(FFolder->PathOf(Name));
    return std::unique_ptr<TWorkFile>(new TWorkFile(FFolder, Name, Fd, true));
  }
  Error = EEXIST;
  return nullptr;
}

void RemoveAbandonedWorkFiles(const TFolder& Folder, const QByteArray& Stem, const QByteArray& Ending) {
  RemoveWorkNames(Folder, Stem, Ending, false);
}

void RemoveRedundantBackups(const TFolder& Folder, const QByteArray& Stem) {
  RemoveWorkNames(Folder, Stem, BackupEnding, true);
}

std::unique_ptr<TWorkFile> NewWorkFile(const std::shared_ptr<TFolder>& Folder, const QByteArray& Stem,
                                       const QByteArray& Ending, int& Error) {
  {
    const TFolderLock Lock(*Folder);
    RemoveAbandonedWorkFiles(*Folder, Stem, Ending);
  }
  return TWorkFile::Create(Folder, Stem, Ending, Error);
}

int LinkAsWorkFile(const TFolder& Folder, const QByteArray& Name, const QByteArray& Stem, const QByteArray& Ending,
                   QByteArray& WorkName) {
  for (int Attempt = 0; Attempt < 100; ++Attempt) {
    WorkName = Stem + RandomTag() + Ending;
    if (::linkat(Folder.Fd(), Name.constData(), Folder.Fd(), WorkName.constData(), 0) == 0) return 0;
    if (errno != EEXIST) break;
  }
  const int Error = errno;
  WorkName.clear();
  return Error;
}

QByteArray CutName(const QByteArray& Stem, long Bytes) {
  if (Stem.size() <= Bytes) return Stem;
  qsizetype End = Bytes < 0 ? 0 : static_cast<qsizetype>(Bytes);
  // Back to the start of a character: never half of one.
  while (End > 0 && (static_cast<unsigned char>(Stem[End]) & 0xC0) == 0x80) --End;
  return Stem.left(End);
}

}  // namespace lumivox
