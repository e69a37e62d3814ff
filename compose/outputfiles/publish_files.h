#pragma once
// The files of one publish. Each is written to a work file of its own beside
// the file its name stands for, so two publishes to one name never share a
// file, and all of them take their names together once every one is whole:
// a publish that fails or is stopped leaves the files as they were before
// it. While they take their names no other publish puts files in those
// folders, so two publishes to one name end with one publish's whole set,
// and every name keeps standing for a whole file, the old one or the new.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

#include "compose/outputfiles/input_files.h"
#include "compose/outputfiles/publish_kind.h"

namespace lumivox {

class TFolder;
class TWorkFile;
class TWorkGroup;

// A file a publish makes: its name, and what messages call it.
struct TPublishName {
  QString File;
  QString What;  // "SWF file", "GIF file", "AVI file", "page"
};

// The file a publish of Kind writes for the name Typed: Typed when it ends
// with the kind's extension (in any case); with the kind's extension in
// place of another file a publish makes (".swf", ".gif", ".avi", ".html",
// ".htm"); else with the kind's extension added. So the file and the GIF
// and page beside it always have names of their own, and a name such as
// "banner.ini" never stands for the project it was typed for.
QString PublishFileName(TPublishKind Kind, const QString& Typed);

// The files a publish of Kind to OutFile makes, in order: the file itself,
// the GIF beside an SWF for devices without a Flash player (Mobile), the
// page beside an SWF or a GIF (Page).
std::vector<TPublishName> PublishNames(TPublishKind Kind, const QString& OutFile, bool Mobile, bool Page);

// Checks Names as TPublishFiles::Add does with Inputs kept, raising its
// refusal, and answers those that stand for an old file the publish would
// replace.
QStringList ReplacedByPublish(const std::vector<TPublishName>& Names, const std::vector<TInputFile>& Inputs = {});

class TPublishFiles {
public:
  TPublishFiles();
  // Removes the work files of a publish that did not finish.
  ~TPublishFiles();
  TPublishFiles(const TPublishFiles&) = delete;
  TPublishFiles& operator=(const TPublishFiles&) = delete;

  // Claims Target, a name the user chose. A symbolic link stands for the
  // file it points to, which is written; the link stays. Refused (raising
  // ELumivoxError "Cannot write the <What> <Target>: <reason>") are a
  // folder, a named pipe, a device or a socket (or a link to one), a name
  // whose folder takes no file, a name longer than its
  // folder allows (the message tells how long it may be) and an old file
  // that cannot be replaced (another user's in a folder where only a
  // file's owner may replace it, or one marked unchangeable). Removes the
  // work files beside it whose writers are gone, creates its own and
  // answers the name to write it by. A target claimed before as the same
  // What answers its work file again. What names the kind in messages ("AVI file", "page").
  // Refused too: a name that stands for the file another target stands
  // for (the same name, a link, a second hard link), and one that stands
  // for one of the inputs kept.
  // Mode (permission bits) is the new file's; -1 keeps the old file's, or
  // gives a new one the bits of any new file.
  QString Add(const QString& Target, const QString& What, int Mode = -1);
  // Whether the claimed Target takes the name Name in the folder Folder
  // stands for (by identity): what a caller worked out from the name before
  // is still where the file goes.
  bool ClaimedAs(const QString& Target, const TFolder& Folder, const QByteArray& Name) const;
  // Claims Name in Folder, an open folder, as the name stands: a link
  // there is replaced, never written through, and a file with other names
  // (hard links) keeps them. Replace: an old file of that name may be
  // replaced; without, the name must still be free when the set takes its
  // names. Shown is the name messages use for it. Answers the descriptor
  // to write the work file by: made in Folder, never through a link, and
  // readable by its owner only until WrittenWhole gives it Mode (-1: the
  // old file's bits, or a new file's).
  int AddInFolder(const std::shared_ptr<TFolder>& Folder, const QByteArray& Name, const QString& Shown,
                  const QString& What, int Mode, bool Replace);
  // The work file of an AddInFolder is written: it gets its mode, goes to
  // the disk and is closed, so that a set of thousands of files holds
  // only the one it writes open.
  void WrittenWhole(const QString& Shown);
  // Files the publish reads, which no target may stand for. Before Add.
  void KeepInputs(std::vector<TInputFile> Files) { Inputs = std::move(Files); }
  // Puts every work file in its target's place, in the order they were
  // added (the file that names the others last), each in one step that
  // replaces the old file (the name never stands for nothing); the names
  // taken in one folder are on the disk before a file of another folder
  // takes its name. When one cannot be put in place, the targets done
  // before it get their old files back (or go, when there were none), and
  // the reason is raised; when that fails too, the message says so and
  // where each old file is kept (a kept file is never removed as left
  // over).
  void Commit();
  // Message with every work file's name replaced by its target's: the user
  // knows the files by the names chosen.
  std::string Shown(const std::string& Message) const;

private:
  struct TEntry;

  TEntry* Find(const QString& Target) const;
  TWorkGroup& GroupIn(const std::shared_ptr<TFolder>& Folder, const QString& Shown, const QString& What);
  void SyncWritten() const;
  void MoveIn(TEntry& Entry);
  void KeepOldFile(TEntry& Entry);
  std::string Restore();

  // Before the entries: their files go before the groups that hold them.
  std::map<std::pair<dev_t, ino_t>, std::unique_ptr<TWorkGroup>> Groups;
  std::vector<std::unique_ptr<TEntry>> Entries;
  std::map<QString, TEntry*> ByTarget;
  std::map<std::pair<std::pair<dev_t, ino_t>, QByteArray>, TEntry*> ByName;  // folder and name
  std::vector<TInputFile> Inputs;
};

}  // namespace lumivox
