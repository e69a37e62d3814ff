/*
 * Writes each file of a publish to its own work file beside its target, then moves them all in at
 * commit. CreateWorkFile claims an empty work file under a new name; Add records it with its
 * target; Commit moves each old target aside to a backup and each work file into place, and on any
 * failure Restore undoes the entries in reverse order. The destructor removes work files that were
 * never moved, and Shown makes error messages name targets instead of work files.
 */
#include "app/publish/publish_files.h"

#include "swf/errors.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumivox {
namespace {

// Never returns: every refusal ends the caller with an ELumivoxError.
[[noreturn]] void Refuse(const QString& What, const QString& Target, const std::string& Reason) {
  throw ELumivoxError("Cannot write the " + What.toStdString() + " " + Target.toStdString() + ": " + Reason);
}

QString RandomTag() {
  static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  QString Tag;
  // bounded(62) yields 0 to 61, the indices of the 62 letters, so the array's closing NUL is never
  // picked.
  for (int I = 0; I < 6; ++I) Tag += QLatin1Char(Letters[QRandomGenerator::global()->bounded(62)]);
  return Tag;
}

bool IsFolder(const QString& Path) {
  struct stat Info {};
  return ::stat(QFile::encodeName(Path).constData(), &Info) == 0 && S_ISDIR(Info.st_mode);
}

// Moves From to To, replacing a file of that name; answers errno or 0.
int Rename(const QString& From, const QString& To) {
  return std::rename(QFile::encodeName(From).constData(), QFile::encodeName(To).constData()) == 0 ? 0 : errno;
}

void Remove(const QString& Path) { ::unlink(QFile::encodeName(Path).constData()); }

}  // namespace

QString CreateWorkFile(const QString& Target, const QString& What) {
  if (IsFolder(Target)) Refuse(What, Target, "it is a folder");
  // O_EXCL fails with EEXIST when the name is taken, so a clash just tries a new tag, up to 100
  // times; any other error means the folder takes no file and stops at once.
  for (int Attempt = 0; Attempt < 100; ++Attempt) {
    const QString Work = Target + u'.' + RandomTag() + QStringLiteral(".part");
    // 0666 as for any new file: the umask decides, as it does for the file
    // the work file becomes.
    const int Fd = ::open(QFile::encodeName(Work).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (Fd >= 0) {
      ::close(Fd);
      return Work;
    }
    if (errno != EEXIST) Refuse(What, Target, std::strerror(errno));
  }
  Refuse(What, Target, "no free name for a work file beside it");
}

void ReplaceWithWorkFile(const QString& Work, const QString& Target, const QString& What) {
  const QByteArray TargetPath = QFile::encodeName(Target);
  struct stat Old {};
  if (::stat(TargetPath.constData(), &Old) == 0) {
    if (S_ISDIR(Old.st_mode)) {
      Remove(Work);
      Refuse(What, Target, "it is a folder");
    }
    ::chmod(QFile::encodeName(Work).constData(), Old.st_mode & 07777);
  }
  // The rename replaces Target in one step; on failure the work file is removed so no .part file
  // is left beside Target.
  if (const int Error = Rename(Work, Target)) {
    Remove(Work);
    Refuse(What, Target, std::strerror(Error));
  }
}

TPublishFiles::~TPublishFiles() {
  for (const TEntry& Entry : Entries) {
    // Work is cleared once its file has been restored or has become its target, so only work files
    // still lying about are removed here.
    if (!Entry.Moved && !Entry.Work.isEmpty()) Remove(Entry.Work);
  }
}

QString TPublishFiles::Add(const QString& Target, const QString& What) {
  TEntry Entry;
  Entry.Target = Target;
  Entry.What = What;
  Entry.Work = CreateWorkFile(Target, What);
  Entries.push_back(Entry);
  return Entries.back().Work;
}

void TPublishFiles::Commit() {
  try {
    // An entry whose move throws keeps Moved false, which tells Restore that its work file never
    // took the target's name.
    for (TEntry& Entry : Entries) MoveIn(Entry);
  } catch (...) {
    Restore();
    throw;
  }
  // Backups are removed only once every target is in place; until then Restore may still need
  // them.
  for (TEntry& Entry : Entries) {
    if (!Entry.Backup.isEmpty()) Remove(Entry.Backup);
    Entry.Backup.clear();
  }
}

void TPublishFiles::MoveIn(TEntry& Entry) {
  const QByteArray TargetPath = QFile::encodeName(Entry.Target);
  struct stat Old {};
  if (::stat(TargetPath.constData(), &Old) == 0) {
    if (S_ISDIR(Old.st_mode)) Refuse(Entry.What, Entry.Target, "it is a folder");
    ::chmod(QFile::encodeName(Entry.Work).constData(), Old.st_mode & 07777);
    // The old file stays whole under a name of its own until every file is in place.
    Entry.Backup = CreateWorkFile(Entry.Target, Entry.What);
    // The backup name already holds the empty file CreateWorkFile made; this rename replaces that
    // file with the old target.
    if (const int Error = Rename(Entry.Target, Entry.Backup)) {
      Remove(Entry.Backup);
      Entry.Backup.clear();
      // Another publish moved it meanwhile; anything else stops here.
      if (Error != ENOENT) Refuse(Entry.What, Entry.Target, std::strerror(Error));
    }
  }
  if (const int Error = Rename(Entry.Work, Entry.Target)) Refuse(Entry.What, Entry.Target, std::strerror(Error));
  Entry.Moved = true;
}

void TPublishFiles::Restore() {
  // Entries are undone in reverse order, last moved first.
  for (auto Entry = Entries.rbegin(); Entry != Entries.rend(); ++Entry) {
    if (Entry->Moved) {
      if (Entry->Backup.isEmpty()) {
        // Without a backup there was no old file, so the new one is removed.
        Remove(Entry->Target);
      } else {
        Rename(Entry->Backup, Entry->Target);
      }
      // The work file is gone: it became the target.
      Entry->Work.clear();
    } else {
      if (!Entry->Backup.isEmpty()) Rename(Entry->Backup, Entry->Target);
      Remove(Entry->Work);
      Entry->Work.clear();
    }
    Entry->Backup.clear();
  }
}

std::string TPublishFiles::Shown(const std::string& Message) const {
  std::string Text = Message;
  for (const TEntry& Entry : Entries) {
    const std::string Work = Entry.Work.toStdString();
    if (Work.empty()) continue;
    const std::string Target = Entry.Target.toStdString();
    // The search resumes after the inserted target. For example, out.swf.aB3x9Z.part becomes
    // out.swf, and the search goes on past those seven characters.
    for (size_t At = Text.find(Work); At != std::string::npos; At = Text.find(Work, At + Target.size())) {
      Text.replace(At, Work.size(), Target);
    }
  }
  return Text;
}

}  // namespace lumivox
