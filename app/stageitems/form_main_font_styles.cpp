// The text item's rich-text editor and the font styles: the editor filled
// from and written to the item's formatted text, the style combo following
// the selection, and adding, editing and deleting styles.
#include "app/mainwindow/form_main.h"

#include "app/language/interface_texts.h"
#include "app/richtext/rich_text.h"
#include "app/shell/modal_runner.h"
#include "app/stageitems/stage_item_list.h"
#include "compose/formatted_text.h"

#include <QComboBox>
#include <algorithm>
#include <QListWidget>
#include <QTextEdit>
#include <QToolButton>

namespace lumivox {

void TFormMain::XmlToRichText(const std::u16string& Xml) {
  const bool Was = FillingRichText;
  FillingRichText = true;
  lumivox::XmlToRichText(*REText, Xml, *FProject);
  FillingRichText = Was;
}

std::u16string TFormMain::RichTextToXml() const {
  // The caret stays where it was: the walk reads the document, not the cursor.
  return lumivox::RichTextToXml(*REText, *FProject);
}

void TFormMain::StoreEditorText() {
  const std::u16string Xml = RichTextToXml();
  const int Index = SelectedItemIndex();
  if (Index < 0 || FProject->Items[Index]->IsImage) return;
  FProject->Items[Index]->FormattedText = Xml;
  SetEntryText(*LbxText->item(Index), TextEntry(Xml));
}

void TFormMain::RETextChange() {
  if (FillingItem || FillingRichText) return;
  StoreEditorText();
  MarkPreviewDirty();
}

void TFormMain::RETextSelectionChange() {
  if (FillingItem || FillingRichText) return;
  const QString Name = QString::fromStdU16String(FProject->FontFormatNameAt(SelectionStyleNumber(*REText)));
  const int Found = CmbFontFormat->findText(Name, Qt::MatchFixedString);
  const QSignalBlocker Block(CmbFontFormat);
  CmbFontFormat->setCurrentIndex(Found >= 0 ? Found : 0);
}

void TFormMain::CmbFontFormatChange() {
  if (FillingItem) return;
  const int Index = CmbFontFormat->currentIndex();
  if (Index < 0 || Index >= static_cast<int>(FProject->FontStyles.size())) return;
  FillingRichText = true;
  const bool Applied = ApplyStyleToSelection(*REText, *FProject->FontStyles[Index], Index);
  FillingRichText = false;
  if (!Applied) return;
  StoreEditorText();
  MarkPreviewDirty();
}

void TFormMain::FillFontFormatCombo(int Selected) {
  const QSignalBlocker Block(CmbFontFormat);
  CmbFontFormat->clear();
  for (const auto& Style : FProject->FontStyles) CmbFontFormat->addItem(QString::fromStdU16String(Style->Name));
  CmbFontFormat->setCurrentIndex(std::clamp(Selected, 0, CmbFontFormat->count() - 1));
}

void TFormMain::PreviewFontStyle() {
  if (const TStageItem* Item = SelectedItem(); Item && !Item->IsImage) XmlToRichText(Item->FormattedText);
  MarkPreviewDirty();
}

void TFormMain::BtnAddFontFormatClick() {
  if (!Dialogs.InputStyleName) return;
  QString Name;
  for (;;) {
    if (!Dialogs.InputStyleName(this, Name)) return;
    try {
      FProject->AddFontFormat(Name.trimmed().toStdU16String());
      break;
    } catch (const std::exception& Error) {
      // An empty name or one a style has already: nothing is added, and the
      // box opens again with the typed name for the user to change.
      ShowMessage(this, QMessageBox::Critical, QString::fromUtf8(Error.what()));
    }
  }
  FillFontFormatCombo(static_cast<int>(FProject->FontStyles.size()) - 1);
  MarkPreviewDirty();
  BtnEditFontFormatClick();
}

void TFormMain::BtnEditFontFormatClick() {
  const int Index = CmbFontFormat->currentIndex();
  if (Index < 0 || Index >= static_cast<int>(FProject->FontStyles.size()) || !Dialogs.EditFontStyle) return;
  TFontFormat& Style = *FProject->FontStyles[Index];
  const TFontFormat Saved = Style;
  FFocusTarget = 1;
  const bool Accepted = Dialogs.EditFontStyle(this, Style, [this] { PreviewFontStyle(); });
  if (!Accepted) Style = Saved;
  FFocusTarget = 0;
  PreviewFontStyle();
}

void TFormMain::BtnDelFontFormatClick() {
  const int Index = CmbFontFormat->currentIndex();
  if (Index < 0 || Index >= static_cast<int>(FProject->FontStyles.size())) return;
  if (Index == 0 || SameTextNoCase(FProject->FontStyles[Index]->Name, DefaultFontFormatName)) {
    ShowMessage(this, QMessageBox::Critical, StrCannotDeleteDefaultStyle);
    return;
  }
  const QMessageBox::StandardButton Answer = AskQuestion(
      this, {QMessageBox::Information, QString(), StrConfirmDeleteFontStyle,
             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel});
  if (Answer != QMessageBox::Yes) return;

  FillingRichText = true;
  const int Caret = REText->textCursor().position();
  RenumberAfterDeletedStyle(*REText, Index);
  // The model names "default" in every other item's runs of the deleted
  // style, which is what the editor shows them as.
  FProject->DeleteFontFormat(Index);
  const std::u16string Xml = RichTextToXml();
  XmlToRichText(Xml);
  if (TStageItem* Item = SelectedItem(); Item && !Item->IsImage) Item->FormattedText = Xml;
  for (int Row = 0; Row < LbxText->count(); ++Row) {
    const TStageItem& Item = *FProject->Items[Row];
    if (!Item.IsImage) SetEntryText(*LbxText->item(Row), TextEntry(Item.FormattedText));
  }
  QTextCursor Restored = REText->textCursor();
  Restored.setPosition(std::min(Caret, REText->document()->characterCount() - 1));
  REText->setTextCursor(Restored);
  FillFontFormatCombo(0);
  FillingRichText = false;
  MarkPreviewDirty();
}

void TFormMain::ConnectFontStyleHandlers() {
  connect(REText, &QTextEdit::textChanged, this, &TFormMain::RETextChange);
  connect(REText, &QTextEdit::selectionChanged, this, &TFormMain::RETextSelectionChange);
  connect(REText, &QTextEdit::cursorPositionChanged, this, &TFormMain::RETextSelectionChange);
  // Only a choice of the user restyles the selection; following the
  // selection moves the combo without one.
  connect(CmbFontFormat, &QComboBox::activated, this, &TFormMain::CmbFontFormatChange);
  connect(BtnAddFontFormat, &QToolButton::clicked, this, &TFormMain::BtnAddFontFormatClick);
  connect(BtnEditFontFormat, &QToolButton::clicked, this, &TFormMain::BtnEditFontFormatClick);
  connect(BtnDelFontFormat, &QToolButton::clicked, this, &TFormMain::BtnDelFontFormatClick);
}

}  // namespace lumivox
