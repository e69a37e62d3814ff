#pragma once
// The file a name chosen for publishing stands for, and whether it can be
// written, worked out before anything is composed or captured.
#include <QByteArray>
#include <QString>
#include <memory>
#include <string>
#include <sys/types.h>

namespace lumivox {

class TFolder;

struct TPublishTarget {
  std::shared_ptr<TFolder> Folder;
  QByteArray Name;  // the file's name in Folder
  bool Exists = false;  // an old file is there, which the publish replaces
};

// Raises ELumivoxError "Cannot write the <What> <Target>: <Reason>".
[[noreturn]] void RefuseTarget(const QString& What, const QString& Target, const std::string& Reason);

// "it is a named pipe (FIFO), not a regular file" and the like, for a name
// that stands for Mode, which is neither a file, a folder nor a link.
std::string NoFileReason(mode_t Mode);

// The file Target stands for: Target itself, or the file a symbolic link
// there points to (link after link). Refused with the reason: a folder, a
// name that stands for no file (a named pipe, a device or a socket, or a
// link to one: saying what it is), a folder that is missing or not one, a name longer than the folder takes
// (telling how long it may be), an old file this process cannot replace
// (another user's in a folder where only a file's owner may replace it, or
// one marked unchangeable or append-only).
TPublishTarget ResolvePublishTarget(const QString& Target, const QString& What);

}  // namespace lumivox
