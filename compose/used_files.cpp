#include "compose/used_files.h"

#include "compose/file_paths.h"
#include "compose/formatted_text.h"
#include "compose/media_lookup.h"

#include <filesystem>
#include <system_error>

namespace lumivox {
namespace {

// Found as a composition finds the file, without opening one that is there
// as named: a name a file is written to is checked before anything is read.
void AddUsed(std::vector<TUsedFile>& Files, const std::u16string& Stored, const char* What) {
  if (Stored.empty()) return;
  const std::u16string Asked = ResolvePath(Stored, u"");
  std::error_code Error;
  if (std::filesystem::exists(ToFileSystemPath(Asked), Error)) {
    Files.push_back({Asked, What});
    return;
  }
  const TMediaFile File = FindMediaFile(Asked);
  if (File.State != TMediaState::Missing) Files.push_back({File.Path, What});
}

const char* PictureOrSwf(const std::u16string& Stored) {
  return GetFileKind(Stored) == FileKindSwf ? "SWF file" : "picture file";
}

}  // namespace

std::vector<TUsedFile> FilesTheProjectUses(const TProjectSnapshot& Snapshot) {
  std::vector<TUsedFile> Files;
  AddUsed(Files, Snapshot.SoundFile, "sound file");
  for (const TBackgroundImage* Image : Snapshot.BgImages) AddUsed(Files, Image->FileName, PictureOrSwf(Image->FileName));
  for (const TEffectTemplate* Effect : Snapshot.BgEffects) {
    for (const TTemplateParam& Param : Effect->Params) {
      if (SameTextNoCase(Param.ParamType, u"imagefile")) AddUsed(Files, Param.Value, "picture file");
    }
  }
  for (const TStageItem* Item : Snapshot.Items) {
    if (Item->IsImage) AddUsed(Files, Item->ImageFile, PictureOrSwf(Item->ImageFile));
  }
  return Files;
}

}  // namespace lumivox
