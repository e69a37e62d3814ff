#include "compose/outputfiles/work_file.h"

#include "compose/outputfiles/work_file_registry.h"

#include <QFile>
#include <QRandomGenerator>
#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace lumivox {
namespace {

std::atomic<TWorkFileCreatedHook> CreatedHook{nullptr};

constexpr char TagLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

QByteArray RandomTag() {
  QByteArray Tag;
  for (int I = 0; I < WorkTagLength; ++I) Tag += TagLetters[QRandomGenerator::global()->bounded(62)];
  return Tag;
}

bool IsTagLetter(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9'); }

bool IsWorkName(const QByteArray& Name, const QByteArray& Stem, const QByteArray& Ending) {
  if (Name.size() != Stem.size() + WorkTagLength + Ending.size()) return false;
  if (!Name.startsWith(Stem) || !Name.endsWith(Ending)) return false;
  for (int I = 0; I < WorkTagLength; ++I) {
    if (!IsTagLetter(Name[Stem.size() + I])) return false;
  }
  return true;
}

// The name still stands for the file open as Fd.
bool NameIsFile(const TFolder& Folder, const QByteArray& Name, int Fd) {
  struct stat Named {}, Open {};
  return ::fstatat(Folder.Fd(), Name.constData(), &Named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(Fd, &Open) == 0 &&
         Named.st_dev == Open.st_dev && Named.st_ino == Open.st_ino;
}

// Removes the work file Name when nobody holds it.
void RemoveWhenAbandoned(const TFolder& Folder, const QByteArray& Name) {
  // Read and write: where locks are byte-range locks underneath (network
  // file systems), an exclusive one needs a file open for writing.
  int Fd = ::openat(Folder.Fd(), Name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (Fd < 0) Fd = ::openat(Folder.Fd(), Name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (Fd < 0) return;
  struct stat Info {};
  // Held by its writer, or a file system without locks: left alone.
  if (::fstat(Fd, &Info) == 0 && S_ISREG(Info.st_mode) && ::flock(Fd, LOCK_EX | LOCK_NB) == 0 &&
      NameIsFile(Folder, Name, Fd)) {
    ::unlinkat(Folder.Fd(), Name.constData(), 0);
  }
  ::close(Fd);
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

TFolder::~TFolder() { ::close(FFd); }

QByteArray TFolder::PathOf(const QByteArray& Name) const {
  if (FPath.isEmpty()) return Name;
  return FPath.endsWith('/') ? FPath + Name : FPath + '/' + Name;
}

long TFolder::NameMax() const {
  const long Max = ::fpathconf(FFd, _PC_NAME_MAX);
  return Max > 0 ? Max : 255;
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

std::unique_ptr<TWorkFile> TWorkFile::Create(std::shared_ptr<TFolder> Folder, const QByteArray& Stem,
                                             const QByteArray& Ending, int& Error) {
  // From the file's creation until the registry knows it, a stop waits:
  // ended in between, the process would leave the file behind.
  const TWholeStep Registering;
  for (int Attempt = 0; Attempt < 100; ++Attempt) {
    const QByteArray Name = Stem + RandomTag() + Ending;
    const int Fd = ::openat(Folder->Fd(), Name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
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
    return std::unique_ptr<TWorkFile>(new TWorkFile(std::move(Folder), Name, Fd));
  }
  Error = EEXIST;
  return nullptr;
}

TWorkFile::TWorkFile(std::shared_ptr<TFolder> Folder, QByteArray Name, int Fd)
    : FFolder(std::move(Folder)), FName(std::move(Name)), FFd(Fd), Slot(RegisterWorkFile(FFolder->PathOf(FName))) {}

TWorkFile::~TWorkFile() {
  if (FFd < 0) return;
  if (NameIsFile(*FFolder, FName, FFd)) ::unlinkat(FFolder->Fd(), FName.constData(), 0);
  Release();
}

void TWorkFile::Release() {
  UnregisterWorkFile(Slot);
  Slot = -1;
  ::close(FFd);
  FFd = -1;
}

QString TWorkFile::Path() const { return QFile::decodeName(FFolder->PathOf(FName)); }

QString TWorkFile::WritePath() const {
  const QByteArray Own = "/proc/self/fd/" + QByteArray::number(FFd);
  if (FFd >= 0 && ::access(Own.constData(), F_OK) == 0) return QString::fromLatin1(Own);
  return Path();
}

int TWorkFile::RenameTo(const QByteArray& Name) {
  if (::renameat(FFolder->Fd(), FName.constData(), FFolder->Fd(), Name.constData()) != 0) return errno;
  Release();
  return 0;
}

void TWorkFile::Keep() {
  if (FFd >= 0) Release();
}

void RemoveAbandonedWorkFiles(const TFolder& Folder, const QByteArray& Stem, const QByteArray& Ending) {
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
  for (const QByteArray& Name : Abandoned) RemoveWhenAbandoned(Folder, Name);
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
