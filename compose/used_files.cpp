#include "compose/used_files.h"

#include "compose/file_paths.h"
#include "compose/formatted_text.h"
#include "compose/media_lookup.h"
#include "compose/template_instance.h"

#include <filesystem>
#include <set>
#include <system_error>

namespace lumivox {
namespace {

class TUsedFiles {
public:
  // Found as a composition finds the file, without opening one that is there
  // as named: a name a file is written to is checked before anything is read.
  void AddMedia(const std::u16string& Stored, const char* What) {
    if (Stored.empty()) return;
    const std::u16string Asked = ResolvePath(Stored, u"");
    std::error_code Error;
    if (std::filesystem::exists(ToFileSystemPath(Asked), Error)) {
      Add(Asked, What);
      return;
    }
    const TMediaFile File = FindMediaFile(Asked);
    if (File.State != TMediaState::Missing) Add(File.Path, What);
  }

  // The composition reads a template whose file is there under Folder as a
  // regular file, and says that one that is not is not installed.
  void AddTemplate(std::u16string_view Folder, const TEffectTemplate* Template, const char* What) {
    if (!Template || Template->Template.empty()) return;
    const std::u16string Path = TemplateFilePath(Folder, *Template);
    std::error_code Error;
    if (std::filesystem::is_regular_file(ToFileSystemPath(Path), Error)) Add(Path, What);
  }

  std::vector<TUsedFile> Take() { return std::move(Files); }

private:
  // Many items share one template: each file is checked once.
  void Add(const std::u16string& Path, const char* What) {
    if (Seen.insert(Path).second) Files.push_back({Path, What});
  }

  std::vector<TUsedFile> Files;
  std::set<std::u16string> Seen;
};

const char* PictureOrSwf(const std::u16string& Stored) {
  return GetFileKind(Stored) == FileKindSwf ? "SWF file" : "picture file";
}

bool IsSwfItem(const TStageItem& Item) {
  return Item.IsImage && GetFileKind(ResolvePath(Item.ImageFile, u"")) == FileKindSwf;
}

}  // namespace

std::vector<TUsedFile> FilesTheProjectUses(const TProjectSnapshot& Snapshot) {
  TUsedFiles Used;
  Used.AddMedia(Snapshot.SoundFile, "sound file");
  for (const TBackgroundImage* Image : Snapshot.BgImages) Used.AddMedia(Image->FileName, PictureOrSwf(Image->FileName));
  for (const TEffectTemplate* Effect : Snapshot.BgEffects) {
    if (!Effect) continue;
    for (const TTemplateParam& Param : Effect->Params) {
      if (SameTextNoCase(Param.ParamType, u"imagefile")) Used.AddMedia(Param.Value, "picture file");
    }
  }
  for (const TStageItem* Item : Snapshot.Items) {
    if (Item && Item->IsImage) Used.AddMedia(Item->ImageFile, PictureOrSwf(Item->ImageFile));
  }

  if (Snapshot.Preloader) Used.AddTemplate(u"preloader", Snapshot.PreloaderTemplate, "preloader template");
  if (Snapshot.SoundController) {
    Used.AddTemplate(u"audio", Snapshot.SoundControllerTemplate, "sound controller template");
  }
  if (Snapshot.AddBgEffect) {
    for (const TEffectTemplate* Effect : Snapshot.BgEffects) {
      Used.AddTemplate(u"background", Effect, "background effect template");
    }
  }
  for (const TStageItem* Item : Snapshot.Items) {
    if (!Item || IsSwfItem(*Item)) continue;
    if (Item->IsImage) {
      Used.AddTemplate(u"image", Item->Effect.get(), "image effect template");
    } else {
      Used.AddTemplate(u"text", Item->Effect.get(), "text effect template");
    }
  }
  return Used.Take();
}

}  // namespace lumivox
