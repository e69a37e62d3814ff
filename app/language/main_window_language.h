#pragma once
// The main window's language routine: its table, the seven combo boxes
// filled from the interface texts, and the captions composed of several texts.
#include "app/language/language_apply.h"

#include <QStringList>
#include <vector>

namespace lumivox {

// Applies the language file to the main window, the interface texts and
// Qt's own texts.
// The window's TFormMain.LoadLanguage calls this with its template counts.
void LoadMainWindowLanguage(QWidget& FormMain, const QString& FileName, const TTemplateCounts& Counts);
void LoadMainWindowLanguage(QWidget& FormMain, const TTntCustomIniFile& Language, const TTemplateCounts& Counts);

// A combo box whose entries are interface texts, in order.
struct TMainWindowComboTexts {
  const char* Control;
  std::vector<const QString*> Entries;
  QStringList Texts() const;
};
const std::vector<TMainWindowComboTexts>& MainWindowComboTexts();

// "Node - Parameters:" for the selected node of an effect tree, or
// "Parameters:" alone.
QString EffectParamsCaption(const QString& SelectedNodeText);

}  // namespace lumivox
