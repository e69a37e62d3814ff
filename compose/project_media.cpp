#include "compose/project_media.h"

#include <sys/stat.h>

#include <QFile>
#include <algorithm>
#include <climits>

#include "compose/file_paths.h"
#include "compose/media_lookup.h"
#include "compose/project_ini.h"
#include "compose/outputfiles/publish_files.h"
#include "swf/codepage.h"
#include "swf/errors.h"
#include "swf/stream.h"

namespace lumivox {
namespace {

namespace fs = std::filesystem;

std::u16string FolderKey(std::u16string_view Name) {
  std::u16string Key(Name);
  for (char16_t& C : Key) {
    if (C >= u'A' && C <= u'Z') C = static_cast<char16_t>(C + 32);
  }
  return Key;
}

std::u16string Utf16Of(const fs::path& Path) { return Utf8ToUtf16(Path.string()); }

// Bytes cut to at most Max, at a character's start.
std::string CutUtf8(std::string Text, size_t Max) {
  if (Text.size() <= Max) return Text;
  size_t End = Max;
  while (End > 0 && (static_cast<unsigned char>(Text[End]) & 0xC0) == 0x80) --End;
  Text.resize(End);
  return Text;
}

// "photo.jpg" -> "photo_1.jpg"; the stem gives way where the name would
// grow past what a folder takes.
std::u16string NumberedName(const fs::path& Name, int Number) {
  const std::string Tail = "_" + std::to_string(Number) + Name.extension().string();
  const size_t Room = Tail.size() < NAME_MAX ? NAME_MAX - Tail.size() : 0;
  return Utf8ToUtf16(CutUtf8(Name.stem().string(), Room) + Tail);
}

bool SameFile(const fs::path& A, const fs::path& B) {
  std::error_code Error;
  return fs::equivalent(A, B, Error) && !Error;
}

// Whether a copy may take the name Target in the media folder: nothing is
// there, or a file the old project names. A link is never written through.
bool MayTakeName(const fs::path& Target, const std::set<std::u16string>& OldNames) {
  struct stat Status {};
  if (::lstat(Target.c_str(), &Status) != 0) return errno == ENOENT;
  return S_ISREG(Status.st_mode) && OldNames.count(FolderKey(Utf16Of(Target.filename()))) > 0;
}

void CopyInto(const fs::path& Source, const QString& WritePath) {
  TFileStream In(Source.string(), TFileStream::TMode::Read);
  TFileStream Out(QFile::encodeName(WritePath).toStdString(), TFileStream::TMode::Create);
  std::vector<uint8_t> Buffer(size_t{1} << 16);
  for (uint64_t Left = In.GetSize(); Left > 0;) {
    const size_t Count = static_cast<size_t>(std::min<uint64_t>(Left, Buffer.size()));
    In.ReadExact(Buffer.data(), Count);
    Out.Write(Buffer.data(), Count);
    Left -= Count;
  }
  Out.Close(false);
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
    const std::u16string Value = FolderKey(Utf8ToUtf16(std::string(Text)));
    if (Value.size() <= PrefixKey.size() || Value.compare(0, PrefixKey.size(), PrefixKey) != 0) continue;
    const std::u16string Name = Value.substr(PrefixKey.size());
    if (Name.find(u'\\') == std::u16string::npos && Name.find(u'/') == std::u16string::npos) Names.insert(Name);
  }
  return Names;
}

TProjectMedia::TProjectMedia(const fs::path& AMediaFolder, std::u16string_view Prefix, bool SaveImages,
                             const std::vector<std::u16string>& StoredPaths, const std::set<std::u16string>& OldNames) {
  if (!SaveImages) return;
  MediaPrefix = Prefix;
  MediaFolder = AMediaFolder;

  // Files that already live in the media folder keep their names, so that a
  // file copied in from elsewhere never lands on one of them.
  std::map<std::u16string, fs::path> Taken;  // name without case -> source
  std::vector<std::pair<std::u16string, fs::path>> Others;
  std::set<std::u16string> Seen;
  for (const std::u16string& Stored : StoredPaths) {
    if (Stored.empty() || !Seen.insert(Stored).second) continue;
    // A file named in another case is copied under its own name; one that
    // cannot be read fails the copy, which says why.
    fs::path Source = ToFileSystemPath(FindMediaFile(ResolvePath(Stored, u"")).Path);
    std::error_code Error;
    if (!fs::is_regular_file(Source, Error)) continue;
    if (SameFile(Source.parent_path(), MediaFolder)) {
      std::u16string Name = Utf16Of(Source.filename());
      Taken.emplace(FolderKey(Name), Source);
      Copies[Stored] = {Source, Name, true};
    } else {
      Others.emplace_back(Stored, Source);
    }
  }
  for (auto& [Stored, Source] : Others) {
    const fs::path FileName = Source.filename();
    std::u16string Name = Utf16Of(FileName);
    for (int Number = 1;; ++Number) {
      auto It = Taken.find(FolderKey(Name));
      if (It != Taken.end() && SameFile(It->second, Source)) break;  // the same file named twice: one copy
      if (It == Taken.end() && MayTakeName(MediaFolder / fs::path(Utf16ToUtf8(Name)), OldNames)) break;
      Name = NumberedName(FileName, Number);
    }
    Taken.emplace(FolderKey(Name), Source);
    Copies[Stored] = {Source, Name, false};
  }
}

bool TProjectMedia::NeedsCopies() const {
  return std::any_of(Copies.begin(), Copies.end(), [](const auto& Entry) { return !Entry.second.InPlace; });
}

void TProjectMedia::WriteCopies(TPublishFiles& Files) const {
  std::set<std::u16string> Written;
  for (const auto& [Stored, Copy] : Copies) {
    if (Copy.InPlace || !Written.insert(Copy.Name).second) continue;
    const fs::path Target = MediaFolder / fs::path(Utf16ToUtf8(Copy.Name));
    struct stat Source {};
    const int Mode = ::stat(Copy.Source.c_str(), &Source) == 0 ? static_cast<int>(Source.st_mode & 07777) : -1;
    const QString WritePath = Files.Add(QFile::decodeName(QByteArray::fromStdString(Target.string())),
                                        QStringLiteral("media file"), Mode);
    try {
      CopyInto(Copy.Source, WritePath);
    } catch (const ELumivoxError& Failure) {
      throw ELumivoxError(Files.Shown("Cannot copy \"" + Copy.Source.string() + "\" to \"" + Target.string() +
                                      "\": " + Failure.what()));
    }
  }
}

std::u16string TProjectMedia::PathToWrite(std::u16string_view StoredPath) const {
  auto It = Copies.find(std::u16string(StoredPath));
  if (It != Copies.end()) return MediaPrefix + It->second.Name;
  return MakeRelativePath(StoredPath);
}

std::map<std::u16string, std::u16string> TProjectMedia::SavedPaths() const {
  std::map<std::u16string, std::u16string> Saved;
  for (const auto& [Stored, Copy] : Copies) {
    Saved[Stored] = ToStoredPath(Utf8ToUtf16((MediaFolder / fs::path(Utf16ToUtf8(Copy.Name))).string()));
  }
  return Saved;
}

}  // namespace lumivox
