/*
 * Applies a language document to the main window. The window's table goes first, then Qt's own
 * translations from the same file. After that come the combo boxes whose entries are interface
 * texts, and finally the labels composed of several texts. The combo boxes and composed labels
 * read the interface strings (Str...) only after the table, which holds the Shared entries, has
 * been applied.
 */
#include "app/language/main_window_language.h"

#include "app/language/interface_texts.h"
#include "app/language/qt_translations.h"

#include <QComboBox>
#include <QTreeWidget>
#include <QVariant>
#include <QWidget>

namespace lumivox {
namespace {

// findChild searches all descendants by object name and gives nullptr when none matches, so every
// caller here skips missing controls.
template <typename T>
T* Find(QWidget& Window, const char* Name) {
  return Window.findChild<T*>(QString::fromLatin1(Name));
}

// Goes through the "text" property, so labels, buttons and actions are all handled alike. On an
// object without that property, Qt adds a dynamic one instead.
void SetText(QWidget& Window, const char* Name, const QString& Text) {
  if (QObject* Control = Find<QObject>(Window, Name)) Control->setProperty("text", Text);
}

// Column 0 of the current item; empty when the tree is missing or nothing is selected.
QString SelectedNodeText(QWidget& Window, const char* TreeName) {
  auto* Tree = Find<QTreeWidget>(Window, TreeName);
  QTreeWidgetItem* Node = Tree ? Tree->currentItem() : nullptr;
  return Node ? Node->text(0) : QString();
}

}  // namespace

// The pointers are read at each call, so the list always reflects the language applied last.
QStringList TMainWindowComboTexts::Texts() const {
  QStringList List;
  for (const QString* Text : Entries) List.append(*Text);
  return List;
}

const std::vector<TMainWindowComboTexts>& MainWindowComboTexts() {
  // Built once and holds pointers to the global interface strings, not copies. Each control's list
  // order must match the index meaning the window gives its entries.
  static const std::vector<TMainWindowComboTexts> Combos = {
      {"CmbShape", {&StrRectangle, &StrRoundedCornersRectangle, &StrCircle}},
      {"CmbBgGradientStyle", {&StrLinear, &StrRadial}},
      {"CmbBgImagePosition", {&StrCenter, &StrCustom, &StrStretch, &StrTile}},
      {"CmbImagePosSize", {&StrCenter, &StrCustom, &StrStretch}},
      {"CmbHorzAlign", {&StrLeft, &StrCenter, &StrRight}},
      {"CmbVertAlign", {&StrTop, &StrMiddle, &StrBottom}},
      {"CmbLineAlign", {&StrTop, &StrMiddle, &StrBottom}},
  };
  return Combos;
}

// For example, with StrParameters "Parameters:" and the node "Blur", the result is "Blur -
// Parameters:".
QString EffectParamsCaption(const QString& SelectedNodeText) {
  return SelectedNodeText.isEmpty() ? StrParameters : SelectedNodeText + QStringLiteral(" - ") + StrParameters;
}

void LoadMainWindowLanguage(QWidget& FormMain, const QString& FileName, const TTemplateCounts& Counts) {
  // The opened document lives until the call returns. An unreadable file gives an empty document,
  // so every text falls back to English.
  LoadMainWindowLanguage(FormMain, *OpenLanguageFile(FileName), Counts);
}

void LoadMainWindowLanguage(QWidget& FormMain, const TTntCustomIniFile& Language, const TTemplateCounts& Counts) {
  ApplyLanguageEntries(FormMain, WindowTexts(TLanguageWindow::Main).Entries, Language, Counts);
  UseQtTranslations(Language.FileName());

  for (const TMainWindowComboTexts& Combo : MainWindowComboTexts()) {
    if (auto* Box = Find<QComboBox>(FormMain, Combo.Control)) RefillComboBox(*Box, Combo.Texts());
  }

  // Composed here, because the table cannot join two translated texts with a space.
  SetText(FormMain, "LblVersionInfo", StrVersion + u' ' + StrProgramVersion);
  SetText(FormMain, "LblBgEffectParams", EffectParamsCaption(SelectedNodeText(FormMain, "TreeBg")));
  SetText(FormMain, "LblTextEffectParams", EffectParamsCaption(SelectedNodeText(FormMain, "TreeTextEffect")));
  SetText(FormMain, "LblImageEffectParams", EffectParamsCaption(SelectedNodeText(FormMain, "TreeImageEffect")));
  // The publish page's file list names files already made: it stays.
}

}  // namespace lumivox
