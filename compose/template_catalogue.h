#pragma once
// The effect-template catalogue: the template folders beside the program
// scanned once at start-up into themes and templates, each entry holding the
// template's parameters (the values edited for background effects, sound
// controllers and preloaders live here until the program ends).
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "compose/effect_template.h"
#include "compose/template_lookup.h"

namespace lumivox {

struct TTemplateTheme {
  std::u16string Name;
  // Files with a "ParamsDefine" block, in sorted order.
  std::vector<std::unique_ptr<TEffectTemplate>> Templates;
};

// A template file the scan could not read and left out.
struct TSkippedTemplate {
  std::string Path;  // relative to the program folder, "/" separated
  std::string Reason;
};

class TTemplateCatalogue : public TTemplateLookup {
public:
  using TEntryHandler = std::function<void()>;

  // The folders "background", "text", "image", "audio" and "preloader".
  static const char* FolderName(TTemplateKind Kind);

  // Called once per folder entry while scanning, so a window can stay responsive.
  TEntryHandler OnEntry;

  // Scans every folder under ProgramFolder: sound controllers, preloaders,
  // then background, image and text themes. Never raises for a template
  // file: an unreadable one is skipped and listed in Skipped().
  void Scan(const std::filesystem::path& ProgramFolder);
  // Rebuild one list; the themed kinds return their number of template files.
  void ScanSoundControllers(const std::filesystem::path& ProgramFolder);
  void ScanPreloaders(const std::filesystem::path& ProgramFolder);
  int ScanEffectTemplates(const std::filesystem::path& ProgramFolder, TTemplateKind Kind);

  // Themes of a themed kind, sorted without regard to case; every entry of
  // the kind's folder is a theme (a plain file is one without templates).
  const std::vector<TTemplateTheme>& Themes(TTemplateKind Kind) const;
  // Every entry of the theme folders, whatever it is, with or without a block.
  int TemplateFileCount(TTemplateKind Kind) const;
  // The templates of a flat folder ("audio", "preloader"), sorted.
  const std::vector<std::unique_ptr<TEffectTemplate>>& FlatTemplates(TTemplateKind Kind) const;

  // What the scan selects and new stage items get: the first template in
  // tree order (themes without templates passed over), or of a flat folder;
  // null for an empty catalogue, where callers disable what needs one.
  TEffectTemplate* FirstTemplate(TTemplateKind Kind) const override;
  // The template of theme Theme and file Template (both without regard to
  // case) of a themed kind, or the file Template of a flat kind; null when
  // the catalogue lacks it. Background-effect rows find theirs this way.
  TEffectTemplate* FindTemplate(TTemplateKind Kind, std::u16string_view Theme,
                                std::u16string_view Template) const override;

  // Whether the scans found a template of any kind.
  bool HasTemplates() const;

  // Files skipped by the scans since the last Scan, in scan order.
  const std::vector<TSkippedTemplate>& Skipped() const { return SkippedFiles; }
  // One report of them for the user ("" when none): a line per file, name
  // and reason.
  std::string SkippedReport() const;

private:
  using TTemplateList = std::vector<std::unique_ptr<TEffectTemplate>>;

  void Tick() const;
  // The folder's entry names (not "." and ".."), sorted without regard to case.
  std::vector<std::filesystem::path> SortedEntries(const std::filesystem::path& Folder) const;
  // The template of one file, or null (no block, or skipped).
  std::unique_ptr<TEffectTemplate> ReadTemplate(const std::filesystem::path& File, const std::string& ShownPath);
  void ScanFlat(const std::filesystem::path& ProgramFolder, TTemplateKind Kind);
  void ForgetSkipped(const std::string& Folder);

  std::vector<TTemplateTheme> ThemeLists[3];
  int FileCounts[3] = {0, 0, 0};
  TTemplateList SoundControllers;
  TTemplateList Preloaders;
  std::vector<TSkippedTemplate> SkippedFiles;
};

}  // namespace lumivox
