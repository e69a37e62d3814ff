/*
 * Works out which file a publish target name stands for, and refuses it through RefuseTarget when
 * it may not be written. ResolvePublishTarget splits the path, opens its folder, checks the name's
 * length and looks at the name without following links: a missing name is a new file, a regular
 * file must be replaceable, and a symbolic link is read and resolved again, up to MaxLinks times.
 */
#include "compose/outputfiles/publish_target.h"

#include "compose/outputfiles/work_file.h"
#include "swf/errors.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace lumivox {
namespace {

// As the system follows links before it gives up.
constexpr int MaxLinks = 40;

// The process may replace files of other users in a folder that allows
// that to their owners only.
bool MayReplaceAnyonesFile() {
  // When the capability query itself fails, only an effective user id of 0 counts as able to
  // replace anyone's file.
  __user_cap_header_struct Header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct Data[_LINUX_CAPABILITY_U32S_3] = {};
  if (::syscall(SYS_capget, &Header, Data) != 0) return ::geteuid() == 0;
  return (Data[CAP_TO_INDEX(CAP_FOWNER)].effective & CAP_TO_MASK(CAP_FOWNER)) != 0;
}

// Why Old (a file named in Folder) cannot be replaced by another file
// renamed over it; empty when it can.
std::string WhyNotReplaceable(const TFolder& Folder, const QByteArray& Name, const struct stat& Old) {
  // In a sticky folder only the file's owner, the folder's owner or a process with CAP_FOWNER may
  // replace the file; the capability is asked for only when both owners differ.
  const bool Sticky = (Folder.Status().st_mode & S_ISVTX) != 0;
  if (Sticky && Old.st_uid != ::geteuid() && Folder.Status().st_uid != ::geteuid() && !MayReplaceAnyonesFile()) {
    return "it belongs to another user, and in its folder only a file's owner may replace it";
  }
  const int Fd = ::openat(Folder.Fd(), Name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  // A file that cannot be opened here gets no reason from this check.
  if (Fd < 0) return {};
  int Flags = 0;
  // A file system without these flags fails the ioctl, and then neither flag refuses the file.
  const bool Known = ::ioctl(Fd, FS_IOC_GETFLAGS, &Flags) == 0;
  ::close(Fd);
  if (Known && (Flags & FS_IMMUTABLE_FL) != 0) return "it is marked unchangeable";
  if (Known && (Flags & FS_APPEND_FL) != 0) return "it is marked append-only";
  return {};
}

// What a name that is no file stands for: writing "to" it would replace it
// by a file (as root, a link to /dev/null would replace the system's).
std::string NoFileKind(mode_t Mode) {
  if (S_ISFIFO(Mode)) return "a named pipe (FIFO)";
  if (S_ISCHR(Mode) || S_ISBLK(Mode)) return "a device";
  if (S_ISSOCK(Mode)) return "a socket";
  return "something else";
}

void SplitPath(const QByteArray& Path, QByteArray& Folder, QByteArray& Name) {
  const qsizetype Slash = Path.lastIndexOf('/');
  // "a/b" gives "a" and "b"; "/b" gives "/" and "b"; "b" gives an empty folder path and "b".
  Folder = Slash < 0 ? QByteArray() : Slash == 0 ? QByteArray("/") : Path.left(Slash);
  Name = Path.mid(Slash + 1);
}

}  // namespace

std::string NoFileReason(mode_t Mode) { return "it is " + NoFileKind(Mode) + ", not a regular file"; }

void RefuseTarget(const QString& What, const QString& Target, const std::string& Reason) {
  throw ELumivoxError("Cannot write the " + What.toStdString() + " " + Target.toStdString() + ": " + Reason);
}

TPublishTarget ResolvePublishTarget(const QString& Target, const QString& What) {
  QByteArray Path = QFile::encodeName(Target);
  for (int Links = 0;; ++Links) {
    QByteArray FolderPath, Name;
    SplitPath(Path, FolderPath, Name);
    // A path ending in a slash leaves an empty name, which is refused as a folder like "." and
    // "..".
    if (Name.isEmpty() || Name == "." || Name == "..") RefuseTarget(What, Target, "it is a folder");
    int Error = 0;
    std::shared_ptr<TFolder> Folder = TFolder::Open(FolderPath, Error);
    if (!Folder) RefuseTarget(What, Target, std::strerror(Error));
    const long NameMax = Folder->NameMax();
    if (Name.size() > NameMax) {
      RefuseTarget(What, Target,
                   "its name is " + std::to_string(Name.size()) + " bytes long, and a name in its folder may be at most " +
                       std::to_string(NameMax) + " bytes long");
    }
    struct stat Old {};
    if (::fstatat(Folder->Fd(), Name.constData(), &Old, AT_SYMLINK_NOFOLLOW) != 0) {
      // Only a missing name stands for a new file; any other failure to look at it is refused.
      if (errno != ENOENT) RefuseTarget(What, Target, std::strerror(errno));
      return {std::move(Folder), Name};
    }
    if (S_ISDIR(Old.st_mode)) RefuseTarget(What, Target, "it is a folder");
    if (S_ISREG(Old.st_mode)) {
      const std::string Why = WhyNotReplaceable(*Folder, Name, Old);
      if (!Why.empty()) RefuseTarget(What, Target, Why);
      return {std::move(Folder), Name, true};
    }
    // The typed name itself is neither file nor link; past a link, the message names the path
    // reached.
    if (!S_ISLNK(Old.st_mode) && Links == 0) RefuseTarget(What, Target, NoFileReason(Old.st_mode));
    if (!S_ISLNK(Old.st_mode)) {
      RefuseTarget(What, Target,
                   "it is a link to " + Path.toStdString() + ", " + NoFileKind(Old.st_mode) + ", not a regular file");
    }
    if (Links == MaxLinks) RefuseTarget(What, Target, std::strerror(ELOOP));
    // Room beyond st_size, which some file systems report as 0 for links.
    QByteArray Link(static_cast<qsizetype>(Old.st_size > 0 ? Old.st_size : 0) + 4096, '\0');
    const ssize_t Length = ::readlinkat(Folder->Fd(), Name.constData(), Link.data(), static_cast<size_t>(Link.size()));
    if (Length < 0) RefuseTarget(What, Target, std::strerror(errno));
    Link.truncate(Length);
    // A relative link target is taken from the folder the link is in.
    Path = Link.startsWith('/') ? Link : Folder->PathOf(Link);
  }
}

}  // namespace lumivox
