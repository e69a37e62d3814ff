#include "compose/outputfiles/publish_files.h"

#include "compose/outputfiles/publish_target.h"
#include "compose/outputfiles/work_file.h"
#include "compose/outputfiles/work_file_registry.h"
#include "swf/errors.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace lumivox {

namespace {

// A name a publish writes: what it was given as and what it stands for.
struct TClaim {
  QString Target;
  QString What;
  TPublishTarget File;
  bool InFolder = false;  // the name as it stands, replaced and never written through
};

}  // namespace

struct TPublishFiles::TEntry : TClaim {
  std::unique_ptr<TWorkFile> Work;
  QString WritePath;  // the name the work file is written by
  QString WorkPath;   // its path
  QByteArray Backup;  // the old file's second name while the set takes its names
  int Mode = -1;       // the permission bits asked for, or -1
  bool Replace = true;  // an old file of the name may be replaced
  bool Moved = false;
};

namespace {

const QByteArray WorkEnding = ".part";

const QByteArray KeptEnding = BackupEnding;

// The name, a dot, six letters and digits, Ending: the name is cut where
// the folder's longest name needs it, so any name the folder takes can be
// published.
QByteArray WorkStem(const TPublishTarget& File, const QByteArray& Ending = WorkEnding) {
  const long Room = File.Folder->NameMax() - 1 - WorkTagLength - Ending.size();
  return CutName(File.Name, Room) + '.';
}

// The bits a file gets as it takes its name: those asked for, else the old
// file's, else a new file's.
mode_t FinalMode(int Asked, const TPublishTarget& File) {
  if (Asked >= 0) return static_cast<mode_t>(Asked) & 07777;
  struct stat Old {};
  if (::fstatat(File.Folder->Fd(), File.Name.constData(), &Old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(Old.st_mode)) {
    return Old.st_mode & 07777;
  }
  return NewFileMode();
}

bool CopyBytes(int From, int To) {
  char Buffer[65536];
  for (;;) {
    const ssize_t Read = ::read(From, Buffer, sizeof Buffer);
    if (Read < 0 && errno == EINTR) continue;
    if (Read <= 0) return Read == 0;
    for (ssize_t Done = 0; Done < Read;) {
      const ssize_t Written = ::write(To, Buffer + Done, static_cast<size_t>(Read - Done));
      if (Written < 0 && errno == EINTR) continue;
      if (Written <= 0) return false;
      Done += Written;
    }
  }
}

// Replaces From in Text where it is not the start of a longer number
// ("/proc/self/fd/7" is not a part of "/proc/self/fd/71").
void ReplaceWhole(std::string& Text, const std::string& From, const std::string& To) {
  if (From.empty()) return;
  for (size_t At = Text.find(From); At != std::string::npos; At = Text.find(From, At)) {
    const size_t End = At + From.size();
    if (End < Text.size() && std::isdigit(static_cast<unsigned char>(Text[End]))) {
      At = End;
      continue;
    }
    Text.replace(At, From.size(), To);
    At += To.size();
  }
}

bool SameFolder(const TFolder* A, const TFolder* B) {
  return A->Status().st_dev == B->Status().st_dev && A->Status().st_ino == B->Status().st_ino;
}

bool FolderBefore(const TFolder* A, const TFolder* B) {
  if (A->Status().st_dev != B->Status().st_dev) return A->Status().st_dev < B->Status().st_dev;
  return A->Status().st_ino < B->Status().st_ino;
}

QString WithSuffix(const QString& File, const QString& Suffix) {
  const QFileInfo Info(File);
  return Info.dir().filePath(Info.completeBaseName() + Suffix);
}

// What messages call the file of each kind, and its extension.
struct TKindNames {
  TPublishKind Kind;
  const char* What;
  const char* Extension;
};
constexpr TKindNames KindNames[] = {
    {TPublishKind::Swf, "SWF file", "swf"},
    {TPublishKind::Gif, "GIF file", "gif"},
    {TPublishKind::Avi, "AVI file", "avi"},
};

const TKindNames& NamesOf(TPublishKind Kind) {
  for (const TKindNames& Names : KindNames) {
    if (Names.Kind == Kind) return Names;
  }
  return KindNames[0];
}

QString KindName(TPublishKind Kind) { return QString::fromLatin1(NamesOf(Kind).What); }

QString KindExtension(TPublishKind Kind) { return QString::fromLatin1(NamesOf(Kind).Extension); }

// The status of the file an existing target is.
bool ExistingFile(const TPublishTarget& File, struct stat& Status) {
  return File.Exists && ::fstatat(File.Folder->Fd(), File.Name.constData(), &Status, 0) == 0;
}

// A and B stand for one file: the same name in the same folder, or two
// names of one existing file that is written into (a name taken as it
// stands is replaced: its file's other names keep it).
bool SameFile(const TClaim& A, const TClaim& B) {
  if (SameFolder(A.File.Folder.get(), B.File.Folder.get()) && A.File.Name == B.File.Name) return true;
  if (A.InFolder || B.InFolder) return false;
  struct stat OfA {}, OfB {};
  return ExistingFile(A.File, OfA) && ExistingFile(B.File, OfB) && OfA.st_dev == OfB.st_dev && OfA.st_ino == OfB.st_ino;
}

// A publish writes every file once and reads none of them: File is refused
// when it is the file of an earlier claim or one of Inputs.
void RefuseSharedFile(const TClaim& Claim, const std::vector<const TClaim*>& Earlier,
                      const std::vector<TInputFile>& Inputs) {
  for (const TClaim* Other : Earlier) {
    if (SameFile(*Other, Claim)) {
      RefuseTarget(Claim.What, Claim.Target,
                   "it is the same file as the " + Other->What.toStdString() + " " + Other->Target.toStdString());
    }
  }
  struct stat Status {};
  if (!ExistingFile(Claim.File, Status)) return;
  const std::string Reason = InputReason(Status.st_dev, Status.st_ino, Inputs);
  if (!Reason.empty()) RefuseTarget(Claim.What, Claim.Target, Reason);
}

}  // namespace

QString PublishFileName(TPublishKind Kind, const QString& Typed) {
  const QString Extension = KindExtension(Kind);
  const QFileInfo Info(Typed);
  const QString Suffix = Info.suffix().toLower();
  if (Suffix == Extension) return Typed;
  static const QStringList PublishExtensions = {QStringLiteral("swf"), QStringLiteral("gif"), QStringLiteral("avi"),
                                                QStringLiteral("html"), QStringLiteral("htm")};
  if (PublishExtensions.contains(Suffix)) return Typed.left(Typed.size() - Suffix.size()) + Extension;
  // "koll." takes the extension after its dot.
  return Typed.endsWith(u'.') ? Typed + Extension : Typed + u'.' + Extension;
}

std::vector<TPublishName> PublishNames(TPublishKind Kind, const QString& OutFile, bool Mobile, bool Page) {
  std::vector<TPublishName> Names = {{OutFile, KindName(Kind)}};
  if (Kind == TPublishKind::Swf && Mobile) {
    Names.push_back({WithSuffix(OutFile, QStringLiteral(".gif")), KindName(TPublishKind::Gif)});
  }
  if (Kind != TPublishKind::Avi && Page) {
    Names.push_back({WithSuffix(OutFile, QStringLiteral(".html")), QStringLiteral("page")});
  }
  return Names;
}

QStringList ReplacedByPublish(const std::vector<TPublishName>& Names, const std::vector<TInputFile>& Inputs) {
  std::vector<TClaim> Claims;
  Claims.reserve(Names.size());
  std::vector<const TClaim*> Earlier;
  QStringList Replaced;
  for (const TPublishName& Name : Names) {
    Claims.push_back({Name.File, Name.What, ResolvePublishTarget(Name.File, Name.What)});
    RefuseSharedFile(Claims.back(), Earlier, Inputs);
    Earlier.push_back(&Claims.back());
    if (Claims.back().File.Exists) Replaced << Name.File;
  }
  return Replaced;
}

TPublishFiles::TPublishFiles() = default;

// Each entry's work file removes itself unless it took its name.
TPublishFiles::~TPublishFiles() = default;

TPublishFiles::TEntry* TPublishFiles::Find(const QString& Target) const {
  const auto It = ByTarget.find(Target);
  return It == ByTarget.end() ? nullptr : It->second;
}

QString TPublishFiles::Add(const QString& Target, const QString& What, int Mode) {
  if (const TEntry* Claimed = Find(Target)) {
    // The same file again (a writer claiming the name the publish claimed
    // for it), or a second file of the publish given its name.
    if (Claimed->What == What) return Claimed->WritePath;
    RefuseTarget(What, Target, "it is the same file as the " + Claimed->What.toStdString() + " " + Target.toStdString());
  }
  auto Entry = std::make_unique<TEntry>();
  Entry->Target = Target;
  Entry->What = What;
  Entry->Mode = Mode;
  Entry->File = ResolvePublishTarget(Target, What);
  std::vector<const TClaim*> Earlier;
  for (const std::unique_ptr<TEntry>& Claimed : Entries) Earlier.push_back(Claimed.get());
  RefuseSharedFile(*Entry, Earlier, Inputs);
  int Error = 0;
  Entry->Work = NewWorkFile(Entry->File.Folder, WorkStem(Entry->File), WorkEnding, Error);
  if (!Entry->Work) RefuseTarget(What, Target, std::strerror(Error));
  Entry->WritePath = Entry->Work->WritePath();
  Entry->WorkPath = Entry->Work->Path();
  {
    // Its old files kept by a set that was stopped, where they have their
    // own names still.
    const TFolderLock Lock(*Entry->File.Folder);
    RemoveRedundantBackups(*Entry->File.Folder, WorkStem(Entry->File, KeptEnding));
  }
  ByTarget[Target] = Entry.get();
  ByName[{{Entry->File.Folder->Status().st_dev, Entry->File.Folder->Status().st_ino}, Entry->File.Name}] = Entry.get();
  Entries.push_back(std::move(Entry));
  return Entries.back()->WritePath;
}

bool TPublishFiles::ClaimedAs(const QString& Target, const TFolder& Folder, const QByteArray& Name) const {
  const TEntry* Entry = Find(Target);
  return Entry && SameFolder(Entry->File.Folder.get(), &Folder) && Entry->File.Name == Name;
}

TWorkGroup& TPublishFiles::GroupIn(const std::shared_ptr<TFolder>& Folder, const QString& Shown, const QString& What) {
  std::unique_ptr<TWorkGroup>& Group = Groups[{Folder->Status().st_dev, Folder->Status().st_ino}];
  if (Group) return *Group;
  int Error = 0;
  Group = TWorkGroup::Create(Folder, WorkEnding, Error);
  if (!Group) RefuseTarget(What, Shown, std::strerror(Error));
  return *Group;
}

int TPublishFiles::AddInFolder(const std::shared_ptr<TFolder>& Folder, const QByteArray& Name, const QString& Shown,
                               const QString& What, int Mode, bool Replace) {
  const std::pair<std::pair<dev_t, ino_t>, QByteArray> Key{{Folder->Status().st_dev, Folder->Status().st_ino}, Name};
  const TEntry* Claimed = Find(Shown);
  if (const auto It = ByName.find(Key); !Claimed && It != ByName.end()) Claimed = It->second;
  if (Claimed) {
    RefuseTarget(What, Shown, "it is the same file as the " + Claimed->What.toStdString() + " " +
                                  Claimed->Target.toStdString());
  }
  if (Name.size() > Folder->NameMax()) {
    RefuseTarget(What, Shown,
                 "its name is " + std::to_string(Name.size()) + " bytes long, and a name in its folder may be at most " +
                     std::to_string(Folder->NameMax()) + " bytes long");
  }
  auto Entry = std::make_unique<TEntry>();
  Entry->Target = Shown;
  Entry->What = What;
  Entry->Mode = Mode;
  Entry->Replace = Replace;
  Entry->InFolder = true;
  struct stat Old {};
  Entry->File = {Folder, Name, ::fstatat(Folder->Fd(), Name.constData(), &Old, AT_SYMLINK_NOFOLLOW) == 0};
  int Error = 0;
  Entry->Work = GroupIn(Folder, Shown, What).NewFile(Name, Error);
  if (!Entry->Work) RefuseTarget(What, Shown, std::strerror(Error));
  Entry->WorkPath = Entry->Work->Path();
  Entry->WritePath = Entry->WorkPath;
  ByTarget[Shown] = Entry.get();
  ByName[Key] = Entry.get();
  Entries.push_back(std::move(Entry));
  return Entries.back()->Work->Fd();
}

void TPublishFiles::WrittenWhole(const QString& Shown) {
  TEntry* Entry = Find(Shown);
  if (!Entry || !Entry->Work || Entry->Work->Fd() < 0) return;
  const int Fd = Entry->Work->Fd();
  if (::fchmod(Fd, FinalMode(Entry->Mode, Entry->File)) != 0) RefuseTarget(Entry->What, Shown, std::strerror(errno));
  // The set waits for the disk once, for all of them, before it takes its
  // names: thousands of small files are written out together.
  Entry->Work->CloseWritten();
}

// Whole on the disk before they take their names: a file still open by
// itself, those closed once written by their file system, once each.
void TPublishFiles::SyncWritten() const {
  std::set<dev_t> Synced;
  for (const std::unique_ptr<TEntry>& Entry : Entries) {
    if (Entry->Work->Fd() >= 0) {
      if (::fsync(Entry->Work->Fd()) != 0) RefuseTarget(Entry->What, Entry->Target, std::strerror(errno));
      continue;
    }
    if (!Synced.insert(Entry->File.Folder->Status().st_dev).second) continue;
    if (::syncfs(Entry->File.Folder->Fd()) != 0) RefuseTarget(Entry->What, Entry->Target, std::strerror(errno));
  }
}

void TPublishFiles::Commit() {
  SyncWritten();
  // Every folder in one order, so two publishes never wait for each other.
  std::vector<const TFolder*> Folders;
  for (const std::unique_ptr<TEntry>& Entry : Entries) Folders.push_back(Entry->File.Folder.get());
  std::sort(Folders.begin(), Folders.end(), FolderBefore);
  Folders.erase(std::unique(Folders.begin(), Folders.end(), SameFolder), Folders.end());
  std::vector<std::unique_ptr<TFolderLock>> Locks;
  for (const TFolder* Folder : Folders) Locks.push_back(std::make_unique<TFolderLock>(*Folder));

  const TWholeStep Whole;
  try {
    const TFolder* Previous = nullptr;
    for (const std::unique_ptr<TEntry>& Entry : Entries) {
      const TFolder* Folder = Entry->File.Folder.get();
      // The names taken in one folder are on the disk before a file of
      // another folder, which may name them, takes its own.
      if (Previous && !SameFolder(Previous, Folder) && ::fsync(Previous->Fd()) != 0 && errno != EINVAL) {
        RefuseTarget(Entry->What, Entry->Target, std::strerror(errno));
      }
      MoveIn(*Entry);
      Previous = Folder;
    }
    if (Previous) ::fsync(Previous->Fd());
  } catch (const ELumivoxError& Error) {
    const std::string NotBack = Restore();
    if (NotBack.empty()) throw;
    throw ELumivoxError(std::string(Error.what()) + "; " + NotBack);
  } catch (...) {
    Restore();
    throw;
  }
  for (const std::unique_ptr<TEntry>& Entry : Entries) {
    if (!Entry->Backup.isEmpty()) ::unlinkat(Entry->File.Folder->Fd(), Entry->Backup.constData(), 0);
    Entry->Backup.clear();
  }
}

void TPublishFiles::MoveIn(TEntry& Entry) {
  const TFolder& Folder = *Entry.File.Folder;
  const std::string MadeMeanwhile = "a file of that name was made meanwhile";
  struct stat Old {};
  if (::fstatat(Folder.Fd(), Entry.File.Name.constData(), &Old, AT_SYMLINK_NOFOLLOW) == 0) {
    if (!Entry.Replace) RefuseTarget(Entry.What, Entry.Target, MadeMeanwhile);
    if (S_ISDIR(Old.st_mode)) RefuseTarget(Entry.What, Entry.Target, "it is a folder");
    // Made since it was claimed: never replaced by a file.
    if (!S_ISREG(Old.st_mode) && !S_ISLNK(Old.st_mode)) {
      RefuseTarget(Entry.What, Entry.Target, NoFileReason(Old.st_mode));
    }
    KeepOldFile(Entry);
  }
  // Set only now on a file still written by name: bits without write
  // permission would refuse its writer. Until now it was its owner's only.
  const int Fd = Entry.Work->Fd();
  if (Fd >= 0 && ::fchmod(Fd, FinalMode(Entry.Mode, Entry.File)) != 0) {
    RefuseTarget(Entry.What, Entry.Target, std::strerror(errno));
  }
  if (const int Error = Entry.Work->RenameTo(Entry.File.Name, Entry.Replace)) {
    RefuseTarget(Entry.What, Entry.Target, Error == EEXIST && !Entry.Replace ? MadeMeanwhile : std::strerror(Error));
  }
  Entry.Moved = true;
}

// The old file gets a second name for as long as the set takes its names,
// so a failure can put it back; its own name keeps standing for it until
// the new file replaces it in one step. A link where the file system has
// them, a copy where it has not.
void TPublishFiles::KeepOldFile(TEntry& Entry) {
  const TFolder& Folder = *Entry.File.Folder;
  const QByteArray Stem = WorkStem(Entry.File, KeptEnding);
  if (LinkAsWorkFile(Folder, Entry.File.Name, Stem, KeptEnding, Entry.Backup) == 0) return;
  int Error = 0;
  // Created as is: the folder is locked already, nothing is swept meanwhile.
  std::unique_ptr<TWorkFile> Copy = TWorkFile::Create(Entry.File.Folder, Stem, KeptEnding, Error);
  const int Old = ::openat(Folder.Fd(), Entry.File.Name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  // With its permissions: put back, it is the old file as it was.
  struct stat Status {};
  const bool Copied = Copy && Old >= 0 && CopyBytes(Old, Copy->Fd()) && ::fstat(Old, &Status) == 0 &&
                      ::fchmod(Copy->Fd(), Status.st_mode & 07777) == 0;
  if (!Copied && Error == 0) Error = errno;
  if (Old >= 0) ::close(Old);
  if (!Copied) RefuseTarget(Entry.What, Entry.Target, std::string("its old file cannot be kept meanwhile: ") + std::strerror(Error));
  Entry.Backup = Copy->Name();
  Copy->Keep();
}

// Answers what could not be put back, and where each old file is kept
// then (a name the next set leaves alone: the file has no other).
std::string TPublishFiles::Restore() {
  std::string NotBack;
  for (auto Entry = Entries.rbegin(); Entry != Entries.rend(); ++Entry) {
    const TFolder& Folder = *(*Entry)->File.Folder;
    const QByteArray& Backup = (*Entry)->Backup;
    const QByteArray& Name = (*Entry)->File.Name;
    const std::string Which = (*Entry)->What.toStdString() + " " + (*Entry)->Target.toStdString();
    std::string Failed;
    if ((*Entry)->Moved && !Backup.isEmpty()) {
      if (::renameat(Folder.Fd(), Backup.constData(), Folder.Fd(), Name.constData()) != 0) {
        Failed = "the old " + Which + " is kept as " + Folder.PathOf(Backup).toStdString() + " (" +
                 std::strerror(errno) + ")";
      }
    } else if ((*Entry)->Moved) {
      if (::unlinkat(Folder.Fd(), Name.constData(), 0) != 0 && errno != ENOENT) {
        Failed = "the new " + Which + " stays (" + std::string(std::strerror(errno)) + ")";
      }
    } else if (!Backup.isEmpty()) {
      // A second name of a file that has its own still: one left here is
      // removed by the next set.
      ::unlinkat(Folder.Fd(), Backup.constData(), 0);
    }
    if (!Failed.empty()) NotBack += (NotBack.empty() ? "" : "; ") + Failed;
    (*Entry)->Backup.clear();
    (*Entry)->Moved = false;
    (*Entry)->Work.reset();
  }
  return NotBack.empty() ? NotBack : "the old files could not be put back: " + NotBack;
}

std::string TPublishFiles::Shown(const std::string& Message) const {
  std::string Text = Message;
  for (const std::unique_ptr<TEntry>& Entry : Entries) {
    const std::string Target = Entry->Target.toStdString();
    ReplaceWhole(Text, Entry->WritePath.toStdString(), Target);
    ReplaceWhole(Text, Entry->WorkPath.toStdString(), Target);
  }
  return Text;
}

}  // namespace lumivox
