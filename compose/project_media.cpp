#include "compose/project_media.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "compose/file_paths.h"
#include "compose/media_lookup.h"
#include "compose/outputfiles/publish_files.h"
#include "compose/outputfiles/work_file.h"
#include "compose/project_ini.h"
#include "swf/codepage.h"
#include "swf/errors.h"

namespace lumivox {
namespace {

namespace fs = std::filesystem;

// Names of this save's copies compare without regard to ASCII case, so
// that the folder holds no two a Windows folder could not.
std::u16string FolderKey(std::u16string_view Name) {
  std::u16string Key(Name);
  for (char16_t& C : Key) {
    if (C >= u'A' && C <= u'Z') C = static_cast<char16_t>(C + 32);
  }
  return Key;
}

std::string KeyOf(const std::string& Name) { return Utf16ToUtf8(FolderKey(Utf8ToUtf16(Name))); }

// Bytes cut to at most Max, at a character's start.
std::string CutUtf8(std::string Text, size_t Max) {
  if (Text.size() <= Max) return Text;
  size_t End = Max;
  while (End > 0 && (static_cast<unsigned char>(Text[End]) & 0xC0) == 0x80) --End;
  Text.resize(End);
  return Text;
}

// Name with the number (0: none) before its extension, "photo_1.jpg"; the
// stem gives way where the name would grow past Max bytes. Empty when not
// even the number and the extension fit.
std::string NameToTry(const std::string& Name, long Max, int Number) {
  const fs::path Path(Name);
  const std::string Tail = (Number > 0 ? "_" + std::to_string(Number) : std::string()) + Path.extension().string();
  if (Number == 0 && static_cast<long>(Name.size()) <= Max) return Name;
  if (static_cast<long>(Tail.size()) >= Max) return {};
  return CutUtf8(Path.stem().string(), static_cast<size_t>(Max) - Tail.size()) + Tail;
}

struct TFileId {
  dev_t Device = 0;
  ino_t Inode = 0;
  bool operator==(const TFileId& Other) const { return Device == Other.Device && Inode == Other.Inode; }
};

// An open descriptor, closed with its scope.
class TOpenFile {
public:
  explicit TOpenFile(int AFd) : Fd(AFd) {}
  ~TOpenFile() {
    if (Fd >= 0) ::close(Fd);
  }
  TOpenFile(const TOpenFile&) = delete;
  TOpenFile& operator=(const TOpenFile&) = delete;
  const int Fd;
};

void WriteAll(int Out, const char* Data, size_t Count) {
  while (Count > 0) {
    const ssize_t Written = ::write(Out, Data, Count);
    if (Written < 0 && errno == EINTR) continue;
    if (Written <= 0) throw ELumivoxError(std::strerror(Written < 0 ? errno : EIO));
    Data += Written;
    Count -= static_cast<size_t>(Written);
  }
}

// Copies Source into the work file Out: in the kernel where it can, else
// through a buffer. Only the source is opened here, and closed again.
void CopyInto(const fs::path& Source, int Out) {
  // Not blocking: a named pipe put in a picture's place does not wait.
  const TOpenFile In(::open(Source.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (In.Fd < 0) throw ELumivoxError(std::strerror(errno));
  struct stat Status {};
  if (::fstat(In.Fd, &Status) != 0) throw ELumivoxError(std::strerror(errno));
  if (!S_ISREG(Status.st_mode)) throw ELumivoxError("it is not a regular file");
  for (;;) {
    const ssize_t Copied = ::copy_file_range(In.Fd, nullptr, Out, nullptr, size_t{1} << 30, 0);
    if (Copied == 0) return;
    if (Copied > 0) continue;
    if (errno == EINTR) continue;
    // Another file system, or none that copies: through a buffer, on from
    // where the kernel stopped.
    if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) {
      throw ELumivoxError(std::strerror(errno));
    }
    break;
  }
  std::vector<char> Buffer(size_t{1} << 16);
  for (;;) {
    const ssize_t Read = ::read(In.Fd, Buffer.data(), Buffer.size());
    if (Read < 0 && errno == EINTR) continue;
    if (Read < 0) throw ELumivoxError(std::strerror(errno));
    if (Read == 0) return;
    WriteAll(Out, Buffer.data(), static_cast<size_t>(Read));
  }
}

}  // namespace

std::vector<std::u16string> MediaPathsOf(const TProjectSnapshot& S) {
  std::vector<std::u16string> Paths;
  Paths.push_back(S.SoundFile);
  for (const TBackgroundImage* Image : S.BgImages) Paths.push_back(Image->FileName);
  for (const TEffectTemplate* Effect : S.BgEffects) {
    for (const TTemplateParam& P : Effect->Params) {
      std::u16string Type = FolderKey(P.ParamType);
      if (Type == u"imagefile") Paths.push_back(P.Value);
    }
  }
  for (const TStageItem* Item : S.Items) {
    if (Item->IsImage) Paths.push_back(Item->ImageFile);
  }
  return Paths;
}

std::set<std::u16string> MediaNamesInProjectText(std::string_view Bytes, std::u16string_view Prefix) {
  const std::u16string PrefixKey = FolderKey(Prefix);
  const TProjectIniReader Reader(ProjectTextAsUtf8(Bytes));
  std::set<std::u16string> Names;
  for (const std::string_view Text : Reader.AllValues()) {
    const std::u16string Value = Utf8ToUtf16(std::string(Text));
    if (Value.size() <= PrefixKey.size() || FolderKey(Value.substr(0, PrefixKey.size())) != PrefixKey) continue;
    const std::u16string Name = Value.substr(PrefixKey.size());
    if (Name.find(u'\\') == std::u16string::npos && Name.find(u'/') == std::u16string::npos) Names.insert(Name);
  }
  return Names;
}

std::set<std::string> OldProjectFiles(const TMediaFolderState& State, const std::set<std::u16string>& Names) {
  std::set<std::string> Files;
  std::vector<QString> Missing;
  for (const std::u16string& Name : Names) {
    const std::string Bytes = Utf16ToUtf8(Name);
    if (State.Names.count(Bytes) > 0) {
      Files.insert(Bytes);
    } else {
      Missing.push_back(QString::fromStdU16String(Name));
    }
  }
  if (Missing.empty()) return Files;
  // One pass over the folder: for each name without case, the first entry
  // in byte order, as loading takes it.
  std::map<QString, std::string> WithoutCase;
  for (const auto& Entry : State.Names) {
    const QString Folded = QString::fromUtf8(Entry.first.data(), static_cast<qsizetype>(Entry.first.size())).toCaseFolded();
    auto [It, Added] = WithoutCase.emplace(Folded, Entry.first);
    if (!Added && Entry.first < It->second) It->second = Entry.first;
  }
  for (const QString& Name : Missing) {
    const auto It = WithoutCase.find(Name.toCaseFolded());
    if (It == WithoutCase.end()) continue;
    const QString Found = QString::fromUtf8(It->second.data(), static_cast<qsizetype>(It->second.size()));
    if (Found.compare(Name, Qt::CaseInsensitive) == 0) Files.insert(It->second);
  }
  return Files;
}

std::string ReadMediaFolder(const TFolder& Folder, TMediaFolderState& State) {
  const int Fd = ::openat(Folder.Fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Fd < 0) return std::string("it cannot be read: ") + std::strerror(errno);
  DIR* Listing = ::fdopendir(Fd);
  if (!Listing) {
    const int Error = errno;
    ::close(Fd);
    return std::string("it cannot be read: ") + std::strerror(Error);
  }
  State.Names.clear();
  for (;;) {
    errno = 0;
    const dirent* Entry = ::readdir(Listing);
    if (!Entry) break;
    const std::string Entered(Entry->d_name);
    if (Entered == "." || Entered == "..") continue;
    bool Regular = Entry->d_type == DT_REG;
    if (Entry->d_type == DT_UNKNOWN) {
      struct stat Status {};
      Regular = ::fstatat(Folder.Fd(), Entry->d_name, &Status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(Status.st_mode);
    }
    State.Names.emplace(Entered, Regular);
  }
  // A folder that cannot be read to its end is an error, never "every
  // name is taken".
  const int Error = errno;
  ::closedir(Listing);
  return Error == 0 ? std::string() : std::string("it cannot be read: ") + std::strerror(Error);
}

TProjectMedia::TProjectMedia(const fs::path& AMediaFolder, std::u16string_view Prefix, bool SaveImages,
                             const std::vector<std::u16string>& StoredPaths, const TMediaFolderState& State,
                             const std::set<std::string>& OldFiles) {
  if (!SaveImages) return;
  MediaPrefix = Prefix;
  MediaFolder = AMediaFolder;

  // Files that already live in the media folder keep their names, so that a
  // file copied in from elsewhere never lands on one of them.
  struct TTaken {
    TFileId Id;
    bool Replace;
    bool InPlace;
  };
  std::map<std::string, TTaken> Taken;  // name without case -> source
  struct TOther {
    std::u16string Stored;
    fs::path Source;
    TFileId Id;
    int Mode;
  };
  std::vector<TOther> Others;
  std::set<std::u16string> Seen;
  // Whether a folder is the media folder, asked once a folder.
  std::map<fs::path, bool> IsMediaFolder;
  const auto InMediaFolder = [&](const fs::path& Folder) {
    const auto [It, Added] = IsMediaFolder.emplace(Folder, false);
    struct stat Status {};
    if (Added) {
      It->second = State.Exists && ::stat(Folder.c_str(), &Status) == 0 && Status.st_dev == State.Device &&
                   Status.st_ino == State.Inode;
    }
    return It->second;
  };
  for (const std::u16string& Stored : StoredPaths) {
    if (Stored.empty() || !Seen.insert(Stored).second) continue;
    // A file named in another case is copied under its own name; one that
    // cannot be read fails the copy, which says why.
    const fs::path Source = ToFileSystemPath(FindMediaFile(ResolvePath(Stored, u"")).Path);
    struct stat Status {};
    if (::stat(Source.c_str(), &Status) != 0 || !S_ISREG(Status.st_mode)) continue;
    const TFileId Id{Status.st_dev, Status.st_ino};
    const int Mode = static_cast<int>(Status.st_mode & 07777);
    if (InMediaFolder(Source.parent_path())) {
      const std::string Name = Source.filename().string();
      Taken.emplace(KeyOf(Name), TTaken{Id, false, true});
      Copies[Stored] = {Source, Name, true, false, Mode};
    } else {
      Others.push_back({Stored, Source, Id, Mode});
    }
  }
  // Each search ends: the names there and the copies are counted, and a
  // name is tried once. A name's next number is remembered, so that many
  // files of one name are not searched again from the start.
  const size_t Limit = 2 * (State.Names.size() + Others.size()) + 16;
  std::map<std::string, int> NextNumber;
  for (const TOther& Other : Others) {
    const std::string Wanted = Other.Source.filename().string();
    int& Number = NextNumber[Wanted];
    bool Found = false;
    TCopy Copy{Other.Source, {}, false, false, Other.Mode};
    for (size_t Tries = 0; !Found && Tries < Limit; ++Tries, ++Number) {
      const std::string Name = NameToTry(Wanted, State.NameMax, Number);
      if (Name.empty()) {
        throw ELumivoxError("Cannot copy \"" + Other.Source.string() + "\" into the media folder " +
                            MediaFolder.string() + ": its name cannot be cut to the " + std::to_string(State.NameMax) +
                            " bytes a name there may have");
      }
      Copy.Name = Name;
      const auto It = Taken.find(KeyOf(Name));
      if (It != Taken.end()) {
        // The same file named twice: one copy (or none, for one in place).
        Found = It->second.Id == Other.Id;
        Copy.Replace = It->second.Replace;
        Copy.InPlace = It->second.InPlace;
        continue;
      }
      const auto There = State.Names.find(Name);
      Copy.Replace = There != State.Names.end();
      Found = !Copy.Replace || (There->second && OldFiles.count(Name) > 0);
    }
    if (!Found) {
      throw ELumivoxError("Cannot copy \"" + Other.Source.string() + "\" into the media folder " +
                          MediaFolder.string() + ": no free name was found for it");
    }
    --Number;  // the name found is tried again by the next file of this name
    Taken.emplace(KeyOf(Copy.Name), TTaken{Other.Id, Copy.Replace, Copy.InPlace});
    Copies[Other.Stored] = Copy;
  }
}

bool TProjectMedia::NeedsCopies() const {
  return std::any_of(Copies.begin(), Copies.end(), [](const auto& Entry) { return !Entry.second.InPlace; });
}

void TProjectMedia::WriteCopies(TPublishFiles& Files, const std::shared_ptr<TFolder>& Folder) const {
  std::set<std::string> Written;
  for (const auto& [Stored, Copy] : Copies) {
    if (Copy.InPlace || !Written.insert(Copy.Name).second) continue;
    const fs::path Target = MediaFolder / Copy.Name;
    const QString Shown = QFile::decodeName(QByteArray::fromStdString(Target.string()));
    const int Out = Files.AddInFolder(Folder, QByteArray::fromStdString(Copy.Name), Shown,
                                      QStringLiteral("media file"), Copy.Mode, Copy.Replace);
    try {
      CopyInto(Copy.Source, Out);
    } catch (const ELumivoxError& Failure) {
      throw ELumivoxError(Files.Shown("Cannot copy \"" + Copy.Source.string() + "\" to \"" + Target.string() +
                                      "\": " + Failure.what()));
    }
    Files.WrittenWhole(Shown);
  }
}

std::u16string TProjectMedia::PathToWrite(std::u16string_view StoredPath) const {
  auto It = Copies.find(std::u16string(StoredPath));
  if (It != Copies.end()) return MediaPrefix + Utf8ToUtf16(It->second.Name);
  return MakeRelativePath(StoredPath);
}

std::map<std::u16string, std::u16string> TProjectMedia::SavedPaths() const {
  std::map<std::u16string, std::u16string> Saved;
  for (const auto& [Stored, Copy] : Copies) {
    Saved[Stored] = ToStoredPath(Utf8ToUtf16((MediaFolder / Copy.Name).string()));
  }
  return Saved;
}

}  // namespace lumivox
