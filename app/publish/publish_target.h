#pragma once
// The file a name chosen for publishing stands for, and whether it can be
// written, worked out before anything is composed or captured.
#include <QByteArray>
#include <QString>
#include <memory>
#include <string>

namespace lumivox {

class TFolder;

struct TPublishTarget {
  std::shared_ptr<TFolder> Folder;
  QByteArray Name;  // the file's name in Folder
};

// Raises ELumivoxError "Cannot write the <What> <Target>: <Reason>".
[[noreturn]] void RefuseTarget(const QString& What, const QString& Target, const std::string& Reason);

// The file Target stands for: Target itself, or the file a symbolic link
// there points to (link after link). Refused with the reason: a folder, a
// folder that is missing or not one, a name longer than the folder takes
// (telling how long it may be), an old file this process cannot replace
// (another user's in a folder where only a file's owner may replace it, or
// one marked unchangeable or append-only).
TPublishTarget ResolvePublishTarget(const QString& Target, const QString& What);

}  // namespace lumivox
