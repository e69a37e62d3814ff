#include "compose/project_media.h"

#include <algorithm>
#include <set>
#include <system_error>

#include "compose/file_paths.h"
#include "compose/media_lookup.h"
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

// "photo.jpg" -> "photo_1.jpg".
std::u16string NumberedName(const fs::path& Name, int Number) {
  return Utf16Of(Name.stem()) + u"_" + Utf8ToUtf16(std::to_string(Number)) + Utf16Of(Name.extension());
}

bool SameFile(const fs::path& A, const fs::path& B) {
  std::error_code Error;
  return fs::equivalent(A, B, Error) && !Error;
}

// The copy is written under a temporary name and renamed over Target only
// once it is whole: a disk that fills up leaves the old copy as it was.
void CopyReplacing(const fs::path& Source, const fs::path& Target) {
  TFileStream In(Source.string(), TFileStream::TMode::Read);
  WriteFileReplacing(Target.string(), [&](TStream& Out) {
    std::vector<uint8_t> Buffer(size_t{1} << 16);
    for (uint64_t Left = In.GetSize(); Left > 0;) {
      const size_t Count = static_cast<size_t>(std::min<uint64_t>(Left, Buffer.size()));
      In.ReadExact(Buffer.data(), Count);
      Out.Write(Buffer.data(), Count);
      Left -= Count;
    }
  });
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
  for (const TStageItem* Item : S.Items) Paths.push_back(Item->ImageFile);
  return Paths;
}

TProjectMedia::TProjectMedia(std::u16string_view ProjectFile, bool SaveImages,
                             const std::vector<std::u16string>& StoredPaths) {
  if (!SaveImages) return;
  fs::path Project = ToFileSystemPath(ProjectFile);
  MediaPrefix = Utf16Of(Project.stem()) + u"_files\\";
  MediaFolder = Project.parent_path() / (Project.stem().string() + "_files");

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
      Copies[Stored] = {Source, Name};
    } else {
      Others.emplace_back(Stored, Source);
    }
  }
  for (auto& [Stored, Source] : Others) {
    fs::path FileName = Source.filename();
    std::u16string Name = Utf16Of(FileName);
    for (int Number = 1;; ++Number) {
      auto It = Taken.find(FolderKey(Name));
      if (It == Taken.end()) break;
      if (SameFile(It->second, Source)) break;  // the same file named twice: one copy
      Name = NumberedName(FileName, Number);
    }
    Taken.emplace(FolderKey(Name), Source);
    Copies[Stored] = {Source, Name};
  }
}

void TProjectMedia::CopyFiles() const {
  if (MediaPrefix.empty()) return;
  std::error_code Error;
  fs::create_directories(MediaFolder, Error);
  if (Error)
    throw ELumivoxError("Cannot create the media folder \"" + MediaFolder.string() + "\": " + Error.message());
  for (const auto& [Stored, Copy] : Copies) {
    fs::path Target = MediaFolder / fs::path(Utf16ToUtf8(Copy.Name));
    if (SameFile(Copy.Source, Target)) continue;
    try {
      CopyReplacing(Copy.Source, Target);
    } catch (const ELumivoxError& Failure) {
      throw ELumivoxError("Cannot copy \"" + Copy.Source.string() + "\" to \"" + Target.string() + "\": " +
                          Failure.what());
    }
  }
}

std::u16string TProjectMedia::PathToWrite(std::u16string_view StoredPath) const {
  auto It = Copies.find(std::u16string(StoredPath));
  if (It != Copies.end()) return MediaPrefix + It->second.Name;
  return MakeRelativePath(StoredPath);
}

}  // namespace lumivox
