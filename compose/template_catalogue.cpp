/*
 * Scans the template folders beside the program into two flat lists (sound controllers,
 * preloaders) and three lists of themes (background, text, image), each folder's entries sorted by
 * name without regard to case. Each file is read with ReadParamsDefine. A file that fails is
 * recorded in SkippedFiles under a "/"-separated path relative to the program folder, so one bad
 * file never stops a scan. Scan clears that record and then rebuilds every list; a single rescan
 * drops only its own folder's records through ForgetSkipped. FirstTemplate and FindTemplate answer
 * lookups from the lists, and OnEntry is called once for each folder entry read.
 */
#include "compose/template_catalogue.h"

#include <algorithm>
#include <exception>
#include <system_error>

#include <QString>

#include "compose/formatted_text.h"
#include "compose/params_define.h"
#include "compose/text_helpers.h"
#include "swf/codepage.h"

namespace lumivox {
namespace {

namespace fs = std::filesystem;

// The bare file name as UTF-16, taken from its UTF-8 form; this is what sorting and FitName see.
std::u16string EntryName(const fs::path& Entry) {
  const std::u8string Name = Entry.filename().u8string();
  return Utf8ToUtf16(std::string(Name.begin(), Name.end()));
}

// The whole path as UTF-8 bytes, used for ReadParamsDefine and for the shown paths.
std::string EntryText(const fs::path& Entry) {
  const std::u8string Name = Entry.u8string();
  return std::string(Name.begin(), Name.end());
}

// Without regard to case; names equal but for case keep a fixed order.
bool NameLess(const std::u16string& A, const std::u16string& B) {
  // fromRawData wraps the buffers without copying; A and B outlive QA and QB inside this call.
  const QString QA = QString::fromRawData(reinterpret_cast<const QChar*>(A.data()), static_cast<qsizetype>(A.size()));
  const QString QB = QString::fromRawData(reinterpret_cast<const QChar*>(B.data()), static_cast<qsizetype>(B.size()));
  const int Order = QA.compare(QB, Qt::CaseInsensitive);
  // Case-blind order comes first; a tie falls back to code units, so "Fade" sorts before "fade" on
  // every scan.
  return Order != 0 ? Order < 0 : A < B;
}

// Index into ThemeLists and FileCounts: 0 background, 1 text, 2 image; -1 marks the flat kinds.
int ThemedIndex(TTemplateKind Kind) {
  switch (Kind) {
    case TTemplateKind::Background:
      return 0;
    case TTemplateKind::Text:
      return 1;
    case TTemplateKind::Image:
      return 2;
    default:
      return -1;
  }
}

// Returned by reference for kinds that have no list of that shape; their static lifetime keeps
// those references valid.
const std::vector<TTemplateTheme> NoThemes;
const std::vector<std::unique_ptr<TEffectTemplate>> NoTemplates;

}  // namespace

const char* TTemplateCatalogue::FolderName(TTemplateKind Kind) {
  switch (Kind) {
    case TTemplateKind::Background:
      return "background";
    case TTemplateKind::Text:
      return "text";
    case TTemplateKind::Image:
      return "image";
    case TTemplateKind::SoundController:
      return "audio";
    case TTemplateKind::Preloader:
      return "preloader";
  }
  // Reached only for a value outside the enumerators.
  return "";
}

void TTemplateCatalogue::Tick() const {
  // OnEntry may be empty, and then the scan simply goes on.
  if (OnEntry) OnEntry();
}

std::vector<fs::path> TTemplateCatalogue::SortedEntries(const fs::path& Folder) const {
  std::vector<std::pair<std::u16string, fs::path>> Named;
  std::error_code Ec;
  // A missing folder, or a plain file taken for one, lists nothing.
  for (fs::directory_iterator It(Folder, Ec), End; !Ec && It != End; It.increment(Ec)) {
    // An error partway through the listing ends the loop; the entries read so far are still sorted
    // and returned.
    Tick();
    Named.emplace_back(EntryName(It->path()), It->path());
  }
  std::sort(Named.begin(), Named.end(), [](const auto& A, const auto& B) { return NameLess(A.first, B.first); });
  std::vector<fs::path> Entries;
  Entries.reserve(Named.size());
  for (auto& Entry : Named) Entries.push_back(std::move(Entry.second));
  return Entries;
}

std::unique_ptr<TEffectTemplate> TTemplateCatalogue::ReadTemplate(const fs::path& File, const std::string& ShownPath) {
  std::unique_ptr<TEffectTemplate> Template;
  std::error_code Ec;
  // A folder is recorded as skipped. An error from is_directory counts as "not a folder", and the
  // file is then read.
  if (fs::is_directory(File, Ec)) {
    SkippedFiles.push_back({ShownPath, "A folder, not a template file"});
    return nullptr;
  }
  try {
    // A file without a ParamsDefine block gives null but is not recorded as skipped.
    if (!ReadParamsDefine(EntryText(File), Template)) return nullptr;
  } catch (const std::exception& E) {
    // One bad file must not keep the program from starting.
    SkippedFiles.push_back({ShownPath, E.what()});
    return nullptr;
  }
  Template->Template = FitName(EntryName(File));
  return Template;
}

void TTemplateCatalogue::ForgetSkipped(const std::string& Folder) {
  // The trailing slash keeps "text" from matching "textures/a.swf". Only records under this folder
  // are removed, so rescanning one list keeps the skipped files of the others.
  const std::string Prefix = Folder + "/";
  std::erase_if(SkippedFiles, [&](const TSkippedTemplate& S) { return S.Path.compare(0, Prefix.size(), Prefix) == 0; });
}

void TTemplateCatalogue::ScanFlat(const fs::path& ProgramFolder, TTemplateKind Kind) {
  const std::string Folder = FolderName(Kind);
  // Any kind other than SoundController fills Preloaders; only the two flat kinds reach this
  // method.
  TTemplateList& List = Kind == TTemplateKind::SoundController ? SoundControllers : Preloaders;
  List.clear();
  ForgetSkipped(Folder);
  for (const fs::path& File : SortedEntries(ProgramFolder / Folder)) {
    // Shown paths are relative to the program folder, for example "audio/bar.swf".
    if (auto Template = ReadTemplate(File, Folder + "/" + EntryText(File.filename()))) List.push_back(std::move(Template));
  }
}

void TTemplateCatalogue::ScanSoundControllers(const fs::path& ProgramFolder) {
  ScanFlat(ProgramFolder, TTemplateKind::SoundController);
}

void TTemplateCatalogue::ScanPreloaders(const fs::path& ProgramFolder) { ScanFlat(ProgramFolder, TTemplateKind::Preloader); }

int TTemplateCatalogue::ScanEffectTemplates(const fs::path& ProgramFolder, TTemplateKind Kind) {
  const int Index = ThemedIndex(Kind);
  // A flat kind changes nothing and reports 0.
  if (Index < 0) return 0;
  const std::string Folder = FolderName(Kind);
  std::vector<TTemplateTheme>& Themes = ThemeLists[Index];
  Themes.clear();
  ForgetSkipped(Folder);
  int Count = 0;
  // Every entry becomes a theme. A plain file lists no entries, so it becomes an empty theme, as
  // does a folder whose files all fail.
  for (const fs::path& ThemeFolder : SortedEntries(ProgramFolder / Folder)) {
    TTemplateTheme Theme;
    Theme.Name = FitName(EntryName(ThemeFolder));
    const std::string Shown = Folder + "/" + EntryText(ThemeFolder.filename()) + "/";
    for (const fs::path& File : SortedEntries(ThemeFolder)) {
      // Counted before reading, so unreadable files and files without a block are counted too.
      ++Count;
      auto Template = ReadTemplate(File, Shown + EntryText(File.filename()));
      if (!Template) continue;
      // Each template records its theme's fitted name, which FindTemplate matches against.
      Template->Theme = Theme.Name;
      Theme.Templates.push_back(std::move(Template));
    }
    Themes.push_back(std::move(Theme));
  }
  // Kept for TemplateFileCount until this kind is scanned again.
  FileCounts[Index] = Count;
  return Count;
}

void TTemplateCatalogue::Scan(const fs::path& ProgramFolder) {
  // Clearing first makes Skipped() cover this scan only; the ForgetSkipped calls inside it then
  // find nothing to remove.
  SkippedFiles.clear();
  ScanSoundControllers(ProgramFolder);
  ScanPreloaders(ProgramFolder);
  ScanEffectTemplates(ProgramFolder, TTemplateKind::Background);
  ScanEffectTemplates(ProgramFolder, TTemplateKind::Image);
  ScanEffectTemplates(ProgramFolder, TTemplateKind::Text);
}

const std::vector<TTemplateTheme>& TTemplateCatalogue::Themes(TTemplateKind Kind) const {
  const int Index = ThemedIndex(Kind);
  return Index < 0 ? NoThemes : ThemeLists[Index];
}

int TTemplateCatalogue::TemplateFileCount(TTemplateKind Kind) const {
  const int Index = ThemedIndex(Kind);
  return Index < 0 ? 0 : FileCounts[Index];
}

const std::vector<std::unique_ptr<TEffectTemplate>>& TTemplateCatalogue::FlatTemplates(TTemplateKind Kind) const {
  if (Kind == TTemplateKind::SoundController) return SoundControllers;
  if (Kind == TTemplateKind::Preloader) return Preloaders;
  return NoTemplates;
}

bool TTemplateCatalogue::HasTemplates() const {
  // All five kinds are checked, flat and themed, through FirstTemplate.
  for (TTemplateKind Kind : {TTemplateKind::Background, TTemplateKind::Text, TTemplateKind::Image,
                             TTemplateKind::SoundController, TTemplateKind::Preloader}) {
    if (FirstTemplate(Kind)) return true;
  }
  return false;
}

TEffectTemplate* TTemplateCatalogue::FirstTemplate(TTemplateKind Kind) const {
  // For a flat kind, the first entry of its sorted list. For a themed kind, the first template of
  // the first theme that has one, so empty themes are passed over.
  if (ThemedIndex(Kind) < 0) {
    const auto& List = FlatTemplates(Kind);
    return List.empty() ? nullptr : List.front().get();
  }
  for (const TTemplateTheme& Theme : Themes(Kind)) {
    if (!Theme.Templates.empty()) return Theme.Templates.front().get();
  }
  return nullptr;
}

TEffectTemplate* TTemplateCatalogue::FindTemplate(TTemplateKind Kind, std::u16string_view Theme,
                                                  std::u16string_view Template) const {
  // For a flat kind the Theme argument is ignored.
  if (ThemedIndex(Kind) < 0) {
    for (const auto& T : FlatTemplates(Kind)) {
      if (SameTextNoCase(T->Template, Template)) return T.get();
    }
    return nullptr;
  }
  // Themes that differ only in case all match; they are searched in sorted order until one holds
  // the file.
  for (const TTemplateTheme& T : Themes(Kind)) {
    if (!SameTextNoCase(T.Name, Theme)) continue;
    for (const auto& Entry : T.Templates) {
      if (SameTextNoCase(Entry->Template, Template)) return Entry.get();
    }
  }
  return nullptr;
}

std::string TTemplateCatalogue::SkippedReport() const {
  if (SkippedFiles.empty()) return {};
  // The heading counts the files: three skipped files give "3 template files could not be read and
  // were left out:", and one file gives the singular heading.
  std::string Report = SkippedFiles.size() == 1 ? "One template file could not be read and was left out:\n"
                                                : std::to_string(SkippedFiles.size()) +
                                                      " template files could not be read and were left out:\n";
  // One line per file: path, colon, reason.
  for (const TSkippedTemplate& S : SkippedFiles) Report += S.Path + ": " + S.Reason + "\n";
  return Report;
}

}  // namespace lumivox
