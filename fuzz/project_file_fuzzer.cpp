// Feeds arbitrary bytes to the project-file reader and loads them into a
// project against a small catalogue: a project or the project's error,
// never a read outside the input, an allocation from a hostile count or a
// hang. So are the media names a save reads from the file it replaces. The
// item texts are read as the stage list and the fonts read them. A loaded
// project saves to text that loads again.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "compose/formatted_text.h"
#include "compose/project_file.h"
#include "compose/project_media.h"
#include "swf/errors.h"

namespace {

using namespace lumivox;

class TSmallCatalogue : public TTemplateLookup {
public:
  TSmallCatalogue() {
    Add(TTemplateKind::Background, u"Nature", u"rain.swf", {u"Bg.Count", u"Bg.Picture"});
    Add(TTemplateKind::Text, u"Basic", u"fade.swf", {u"Txt.Speed"});
    Add(TTemplateKind::Image, u"Photo", u"slide.swf", {u"Img.Dir"});
    Add(TTemplateKind::SoundController, u"", u"speaker.swf", {u"SC.Color"});
    Add(TTemplateKind::Preloader, u"", u"bar.swf", {u"PL.Color"});
  }
  TEffectTemplate* FindTemplate(TTemplateKind Kind, std::u16string_view Theme,
                                std::u16string_view Template) const override {
    for (const auto& [EntryKind, T] : Entries) {
      bool Flat = Kind == TTemplateKind::SoundController || Kind == TTemplateKind::Preloader;
      if (EntryKind == Kind && SameTextNoCase(T->Template, Template) && (Flat || SameTextNoCase(T->Theme, Theme)))
        return T.get();
    }
    return nullptr;
  }
  TEffectTemplate* FirstTemplate(TTemplateKind Kind) const override {
    for (const auto& [EntryKind, T] : Entries) {
      if (EntryKind == Kind) return T.get();
    }
    return nullptr;
  }

private:
  void Add(TTemplateKind Kind, std::u16string Theme, std::u16string File, std::vector<std::u16string> Names) {
    auto T = std::make_unique<TEffectTemplate>();
    T->Theme = std::move(Theme);
    T->Template = std::move(File);
    for (auto& Name : Names) T->Params.push_back({std::move(Name), u"1", u"integer", u"c", u"1", u"", u"", u""});
    Entries.emplace_back(Kind, std::move(T));
  }
  std::vector<std::pair<TTemplateKind, std::unique_ptr<TEffectTemplate>>> Entries;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static TSmallCatalogue Catalogue;
  std::string_view Text(reinterpret_cast<const char*>(Data), Size);
  // The media names an old project file gives, as a save over it reads them.
  try {
    MediaNamesInProjectText(Text, u"banner_files\\");
  } catch (const ELumivoxError&) {
  }
  try {
    std::unique_ptr<TBannerProject> Project = LoadProjectText(Text, u"/tmp/fuzz", Catalogue);
    TProjectSnapshot Snapshot = BuildSnapshot(*Project, Catalogue, u"");
    // The item texts as the stage list shows them and as fonts collect them.
    for (const auto& Item : Project->Items) {
      if (!Item->IsImage) FormattedTextPlainLines(Item->FormattedText);
    }
    Project->CollectFormatText(u"default");
    std::string Saved = ProjectFileText(Snapshot, false, [](std::u16string_view Path) { return std::u16string(Path); });
    LoadProjectText(Saved, u"", Catalogue);
  } catch (const ELumivoxError&) {
    return 0;
  }
  return 0;
}
