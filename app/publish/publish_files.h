#pragma once
// The files of one publish. Each is written to a work file of its own beside
// the name chosen, so two publishes to one name never share a file, and all
// of them take their names together once every one is whole: a publish that
// fails or is stopped leaves the files as they were before it.
#include <QString>
#include <string>
#include <vector>

namespace lumivox {

// Creates an empty file beside Target under a name no other file has
// (Target, a dot, six random characters, ".part"), with the permissions a
// new file gets; answers its name. Raises ELumivoxError "Cannot write the
// <What> <Target>: <reason>" when Target's folder takes no file.
QString CreateWorkFile(const QString& Target, const QString& What);

// Puts Work in Target's place in one step (a reader sees the old file or the
// new one, never a part), with the permissions of the file it replaces.
// Raises ELumivoxError naming Target when it cannot; Work is then removed.
void ReplaceWithWorkFile(const QString& Work, const QString& Target, const QString& What);

class TPublishFiles {
public:
  TPublishFiles() = default;
  // Removes the work files of a publish that did not finish.
  ~TPublishFiles();
  TPublishFiles(const TPublishFiles&) = delete;
  TPublishFiles& operator=(const TPublishFiles&) = delete;

  // Claims Target: refuses a folder or a name whose folder takes no file,
  // and creates its work file, whose name it answers. What names the kind in
  // messages ("AVI file", "page").
  QString Add(const QString& Target, const QString& What);
  // Moves every work file to its target. When one cannot be moved, the
  // targets moved before it get their old files back (or go, when there
  // were none), and the reason is raised.
  void Commit();
  // Message with every work file's name replaced by its target's: the user
  // knows the files by the names chosen.
  std::string Shown(const std::string& Message) const;

private:
  struct TEntry {
    QString Target;
    QString Work;
    QString What;
    QString Backup;  // the old file, moved aside while the commit runs
    bool Moved = false;
  };

  void MoveIn(TEntry& Entry);
  void Restore();

  std::vector<TEntry> Entries;
};

}  // namespace lumivox
