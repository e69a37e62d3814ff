#pragma once
// Applies a language file to a window through the window's text table: every
// control named in the table is a descendant of the window (a widget, an
// action or a menu) whose object name is the control's design name.
#include "app/language/language_table.h"
#include "app/wideini/tnt_mem_ini_file.h"

#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QObject;
class QWidget;

namespace lumivox {

inline const QString LanguageSection = QStringLiteral("INTERFACE");

// Template counts shown in some main-window captions, by TTemplateCountSlot.
using TTemplateCounts = std::array<int, 3>;

// A language file as a document; one that cannot be read gives an empty
// document, so every text stays English.
std::unique_ptr<TTntMemIniFile> OpenLanguageFile(const QString& FileName);

// The text an entry shows: the translation (or the English default), then
// the untranslated suffix, through the 8-bit code page where marked.
QString LanguageText(const TTntCustomIniFile& Language, const TLanguageEntry& Entry,
                     const TTemplateCounts& Counts = {});

void ApplyLanguageEntries(QWidget& Window, std::span<const TLanguageEntry> Entries,
                          const TTntCustomIniFile& Language, const TTemplateCounts& Counts = {});

// The language routine of a window whose texts need nothing beyond its table.
// Each routine comes twice: opening the file itself (when a window is
// created), and over a document already open, so that a change of language
// parses the file once for all windows.
void ApplyLanguage(QWidget& Window, TLanguageWindow Which, const QString& FileName);
void ApplyLanguage(QWidget& Window, TLanguageWindow Which, const TTntCustomIniFile& Language);

// The about window: its table, then the version line.
void ApplyAboutWindowLanguage(QWidget& Window, const QString& FileName);
void ApplyAboutWindowLanguage(QWidget& Window, const TTntCustomIniFile& Language);
// The update prompt: its table, then the information line with the number of
// whole days since the last check, worked out now.
void ApplyUpdateWindowLanguage(QWidget& Window, const QString& FileName, int DaysSinceLastCheck);
void ApplyUpdateWindowLanguage(QWidget& Window, const TTntCustomIniFile& Language, int DaysSinceLastCheck);

// Replaces a combo box's entries, selecting the same index as before.
void RefillComboBox(QComboBox& Box, const QStringList& Texts);

// The text a control shows for an entry; nothing when the control is
// missing. Shared entries give the interface text.
std::optional<QString> ShownLanguageText(QWidget& Window, const TLanguageEntry& Entry);

struct TLanguageMismatch {
  QString Control;
  QString Key;
  QString Expected;
  QString Shown;
  bool Missing = false;  // the window has no such control
};

// Every entry of the window's table whose control does not show what the
// language file gives it, and for the main window every combo box entry
// that differs from its interface text (for window tests).
std::vector<TLanguageMismatch> CheckLanguageTexts(QWidget& Window, TLanguageWindow Which,
                                                  const TTntCustomIniFile& Language,
                                                  const TTemplateCounts& Counts = {});

}  // namespace lumivox
