// The stage list and the item pages: adding, deleting and moving items,
// showing the selected item in its page, writing the pages back into it,
// the enabling rules and the text and image effect trees.
#include "app/mainwindow/form_main.h"

#include "app/controls/bm_spin_edit.h"
#include "app/controls/color_button.h"
#include "app/controls/control_colors.h"
#include "app/language/interface_texts.h"
#include "app/language/main_window_language.h"
#include "app/language/note_texts.h"
#include "app/mainwindow/param_grid.h"
#include "app/mainwindow/status_line.h"
#include "app/shell/modal_runner.h"
#include "app/shell/url_opener.h"
#include "app/stageitems/stage_item_list.h"
#include "compose/file_paths.h"
#include "compose/formatted_text.h"
#include "compose/media_files.h"
#include "compose/params_define.h"
#include "compose/picture.h"
#include "player/flash_player_control.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <cmath>

namespace lumivox {
namespace {

// Keeps the stage list LbxText and FProject->Items in step row for row, and moves data between the
// selected item and the item pages. Selecting a row runs ShowStageItem, which fills the text or
// image page with FillingItem set, so the signals this causes write nothing back. After that,
// every page edit reaches ItemPageChanged, which copies the whole page into the item and reapplies
// the enabling rules. Adding, deleting and moving change both lists with the list's signals
// blocked and set FLastItemIndex themselves. ConnectItemHandlers wires all of this and needs the
// pages built first.
int Rounded(TBMSpinEdit* Spin) { return static_cast<int>(std::nearbyint(Spin->Value())); }
// Spin values are doubles, while stage times are stored as float seconds, so a step of 0.1 is kept
// only to float precision.
float Seconds(TBMSpinEdit* Spin) { return static_cast<float>(Spin->Value()); }

// A disabled group box also disables its children, whatever this sets on them, so callers switch
// groups and their contents separately.
void EnableAll(std::initializer_list<QWidget*> Controls, bool On) {
  for (QWidget* Control : Controls) Control->setEnabled(On);
}

// A stored choice shown in a combo box; a value it does not list shows none.
void ShowIndex(QComboBox* Box, int Index) { Box->setCurrentIndex(Index >= 0 && Index < Box->count() ? Index : -1); }

// Converts the model's UTF-16 strings for display in Qt controls.
QString Shown(const std::u16string& Text) { return QString::fromStdU16String(Text); }

}  // namespace

// Selection ------------------------------------------------------------------

int TFormMain::SelectedItemIndex() const {
  // currentRow can name a row that is not selected, or be out of step with Items; both cases give
  // -1, which callers read as no selection.
  const int Row = LbxText->currentRow();
  if (Row < 0 || Row >= static_cast<int>(FProject->Items.size())) return -1;
  if (!LbxText->item(Row)->isSelected()) return -1;
  return Row;
}

TStageItem* TFormMain::SelectedItem() const {
  const int Index = SelectedItemIndex();
  // Null when no row is selected.
  return Index < 0 ? nullptr : FProject->Items[Index].get();
}

void TFormMain::SelectEntry(int Index) {
  // Blocked, so a selection made by code does not run LbxTextClick; each caller then shows the
  // item and sets FLastItemIndex itself.
  const QSignalBlocker Block(LbxText);
  LbxText->setCurrentRow(Index, QItemSelectionModel::ClearAndSelect);
}

void TFormMain::LbxTextClick() {
  const int Index = SelectedItemIndex();
  // The selection signal can fire for the row already shown; skipping it leaves the page and the
  // caret as the user left them. An index of -1 passes on as null and hides the pages.
  if (Index == FLastItemIndex) return;
  FLastItemIndex = Index;
  ShowStageItem(SelectedItem());
}

void TFormMain::RefreshItemList() {
  {
    const QSignalBlocker Block(LbxText);
    // Every entry is rebuilt from the items: image entries show the resolved file path, text
    // entries their formatted text.
    LbxText->clear();
    for (const auto& Item : FProject->Items) {
      auto* Entry = new QListWidgetItem;
      SetEntryText(*Entry, Item->IsImage ? ImageEntry(Shown(ResolvePath(Item->ImageFile, u"")))
                                         : TextEntry(Item->FormattedText));
      LbxText->addItem(Entry);
    }
  }
  // The last item is selected and shown, for example row 2 of three. With no items, Last is -1,
  // which is also stored in FLastItemIndex, and the pages are hidden.
  const int Last = LbxText->count() - 1;
  FLastItemIndex = Last;
  if (Last < 0) {
    HideItemPages();
    return;
  }
  SelectEntry(Last);
  ShowStageItem(FProject->Items[Last].get());
}

// Adding, deleting, moving ---------------------------------------------------

std::unique_ptr<TEffectTemplate> TFormMain::NewItemEffect(TTemplateKind Kind) const {
  // If the catalogue has no template of this kind, the new item gets no effect at all.
  const TEffectTemplate* First = FCatalogue.FirstTemplate(Kind);
  if (!First) return nullptr;
  // Read fresh, so a new item starts from the template's own defaults.
  const QString File = QDir(ProgramFolder).filePath(QString::fromLatin1(TTemplateCatalogue::FolderName(Kind)) + u'/' +
                                                    Shown(First->Theme) + u'/' + Shown(First->Template));
  std::unique_ptr<TEffectTemplate> Effect;
  try {
    // A read that returns false leaves an empty template, which gets only the theme and template
    // names set below.
    if (!ReadParamsDefine(File.toStdString(), Effect)) Effect = std::make_unique<TEffectTemplate>();
  } catch (const std::exception&) {
    // The file changed since the scan: the catalogue's copy still serves.
    Effect = CloneTemplate(First);
  }
  // The names are set on every path, however the template was made.
  Effect->Theme = First->Theme;
  Effect->Template = First->Template;
  return Effect;
}

int TFormMain::TextWidth(const QString& Text) const {
  try {
    // BtnAddTextClick keeps the largest of these widths over all lines of a new text.
    return FProject->TextWidth(Text.toStdU16String());
  } catch (const std::exception&) {
    return 0;  // a face that cannot be measured places the text from its left edge
  }
}

void TFormMain::AppendStageItem(std::unique_ptr<TStageItem> Item, const QString& Entry) {
  // The item goes into Items before its row is added, so row and index agree when the page is
  // shown.
  FProject->Items.push_back(std::move(Item));
  auto* Row = new QListWidgetItem;
  SetEntryText(*Row, Entry);
  {
    const QSignalBlocker Block(LbxText);
    LbxText->addItem(Row);
  }
  const int Last = LbxText->count() - 1;
  // The page is filled before the row is selected. SelectEntry blocks the list's signal, and
  // FLastItemIndex is set to the new row so that a later signal for it does nothing.
  ShowStageItem(FProject->Items.back().get());
  SelectEntry(Last);
  FLastItemIndex = Last;
  MarkPreviewDirty();
}

void TFormMain::BtnAddTextClick() {
  TNewTextAnswer Answer;
  // With no dialog installed, or when the user cancels, nothing is added.
  if (!Dialogs.InputText || !Dialogs.InputText(this, Answer)) return;
  std::vector<std::u16string> Lines;
  int Widest = 0;
  for (const QString& Line : Answer.Lines) {
    Lines.push_back(Line.toStdU16String());
    // Each line is measured, and the widest goes to NewStageItem; a line that cannot be measured
    // counts as 0.
    Widest = std::max(Widest, TextWidth(Line));
  }
  auto Item = NewStageItem(Widest, false);
  Item->Effect = NewItemEffect(TTemplateKind::Text);
  // The list entry is made from this formatted text, not from the dialog's plain lines.
  Item->FormattedText = PlainLinesToFormattedText(Lines);
  Item->StageEnter = static_cast<float>(Answer.StageEnter);
  Item->StageDuration = static_cast<float>(Answer.StageDuration);
  Item->StaticText = Answer.Static;
  const QString Entry = TextEntry(Item->FormattedText);
  AppendStageItem(std::move(Item), Entry);
}

void TFormMain::AddImageItem(bool AddSwf) {
  TNewImageAnswer Answer;
  // Set before the dialog, so an SWF item starts as static unless the dialog changes it.
  Answer.Static = AddSwf;
  // No dialog, a cancel or an empty file name adds nothing.
  if (!Dialogs.AddImage || !Dialogs.AddImage(this, AddSwf, Answer) || Answer.File.isEmpty()) return;
  auto Item = NewStageItem(0, true);
  Item->Effect = NewItemEffect(TTemplateKind::Image);
  // The item stores the path through ToStoredPath and MakeRelativePath, while its list entry shows
  // the path as chosen.
  Item->ImageFile = MakeRelativePath(ToStoredPath(Answer.File.toStdU16String()));
  Item->StageEnter = static_cast<float>(Answer.StageEnter);
  Item->StageDuration = static_cast<float>(Answer.StageDuration);
  Item->StaticText = Answer.Static;
  AppendStageItem(std::move(Item), ImageEntry(Answer.File));
}

void TFormMain::BtnAddImageClick() { AddImageItem(false); }

void TFormMain::BtnAddSWFClick() { AddImageItem(true); }

void TFormMain::BtnDelTextClick() {
  const int Index = SelectedItemIndex();
  if (Index < 0) return;
  // The item and its row are removed at the same index, keeping the two lists in step.
  FProject->Items.erase(FProject->Items.begin() + Index);
  {
    const QSignalBlocker Block(LbxText);
    // takeItem hands the row to the caller, so it is deleted here; blocked signals keep the
    // removal from running LbxTextClick.
    delete LbxText->takeItem(Index);
  }
  const int Count = LbxText->count();
  if (Count == 0) {
    FLastItemIndex = -1;
    HideItemPages();
  } else {
    // Shows the item that now holds the deleted index, or else the new last one. Deleting index 2
    // of three leaves two rows, and index 1 is shown.
    const int Shown = std::min(Index, Count - 1);
    SelectEntry(Shown);
    FLastItemIndex = Shown;
    ShowStageItem(FProject->Items[Shown].get());
  }
  MarkPreviewDirty();
}

void TFormMain::MoveStageItem(int Delta) {
  const int Index = SelectedItemIndex();
  const int Target = Index + Delta;
  // Without a selection, or when the move would pass either end, nothing happens: moving index 0
  // by -1 gives a target of -1.
  if (Index < 0 || Target < 0 || Target >= static_cast<int>(FProject->Items.size())) return;
  // Swapping the pointers moves the item; its list row is then taken out and put back at the
  // target.
  std::swap(FProject->Items[Index], FProject->Items[Target]);
  {
    const QSignalBlocker Block(LbxText);
    QListWidgetItem* Entry = LbxText->takeItem(Index);
    LbxText->insertItem(Target, Entry);
  }
  // The same item stays selected and shown, so its page is not refilled.
  SelectEntry(Target);
  FLastItemIndex = Target;
  MarkPreviewDirty();
}

void TFormMain::BtnUpTextClick() { MoveStageItem(-1); }

void TFormMain::BtnDownTextClick() { MoveStageItem(1); }

// Showing an item --------------------------------------------------------------

void TFormMain::HideItemPages() {
  PageTextParams->hide();
  PageImageParams->hide();
  // The player exists only once an SWF has been shown. Errors from Blank are dropped, and the
  // pages stay hidden all the same.
  if (SwfPlayer) {
    try {
      SwfPlayer->Blank();
    } catch (const std::exception&) {
    }
  }
}

void TFormMain::ShowStageItem(TStageItem* Item) {
  if (!Item) {
    HideItemPages();
    return;
  }
  // While FillingItem is set, ItemPageChanged, UpdateTextOption and the effect-tree handler return
  // at once, so the setters below do not write half-filled pages back into the item.
  FillingItem = true;
  if (Item->IsImage) {
    PageTextParams->hide();
    PageImageParams->show();
    ShowImageItem(*Item);
  } else {
    PageImageParams->hide();
    PageTextParams->show();
    ShowTextItem(*Item);
  }
  FillingItem = false;
  // Run once after filling, because the guarded handlers did not run the rules as each control
  // changed.
  ApplyItemEnablingRules();
  // The caret now stands after the first character: the style list shows its
  // style, not the one chosen last in another item.
  if (!Item->IsImage) RETextSelectionChange();
}

TFlashPlayerControl* TFormMain::SwfPreviewPlayer() {
  // Made on first use: most projects never show an SWF item.
  if (!SwfPlayer) {
    SwfPlayer = new TFlashPlayerControl(PanelFlashPlayer);
    SwfPlayer->setObjectName(QStringLiteral("ShockwaveFlashExPlayer"));
    PanelFlashPlayer->layout()->addWidget(SwfPlayer);
  }
  return SwfPlayer;
}

void TFormMain::ShowItemFile(const QString& File, bool Swf) {
  LblSelectedFile->setText(File);
  if (Swf) {
    // An SWF plays in the panel: the picture view is hidden and cleared, and the player is made if
    // needed.
    ImageEnPreview->hide();
    ImageEnPreview->clear();
    PanelFlashPlayer->show();
    TFlashPlayerControl* Player = SwfPreviewPlayer();
    try {
      Player->SetScaleMode(0);
      Player->Blank();
      Player->LoadMovie(File);
    } catch (const std::exception& Error) {
      // A failure is reported in the status line, and the panel stays shown.
      StatusLine->ShowText(tr("The SWF file could not be shown: %1").arg(QString::fromUtf8(Error.what())));
    }
    return;
  }
  // For a picture, the player is blanked so that an SWF shown earlier stops in the hidden panel.
  PanelFlashPlayer->hide();
  if (SwfPlayer) {
    try {
      SwfPlayer->Blank();
    } catch (const std::exception&) {
    }
  }
  ImageEnPreview->show();
  ImageEnPreview->clear();
  // The tooltip is cleared here; it is set only when the picture cannot be read.
  ImageEnPreview->setToolTip(QString());
  const QSize Room = ImageEnPreview->size();
  QImage Picture;
  try {
    // Read as the banner reads it: a named pipe or a device is refused, not
    // waited on, and a large photo is decoded small.
    Picture = LoadPictureToFit(File.toStdString(), Room);
  } catch (const EPictureError& Error) {
    // The reason is shown as the empty view's tooltip, not in a message box.
    ImageEnPreview->setToolTip(ShownNote(QString::fromUtf8(Error.what())));
    return;
  }
  // Large pictures shrink to fit; small ones keep their size.
  if (Picture.width() > Room.width() || Picture.height() > Room.height())
    Picture = Picture.scaled(Room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  // Example: an 880 by 440 picture in a 220 by 165 view becomes 220 by 110 with its aspect kept,
  // while a 100 by 80 picture is shown as it is.
  ImageEnPreview->setPixmap(QPixmap::fromImage(Picture));
}

void TFormMain::UpdateImageTabCaption() {
  const TStageItem* Item = SelectedItem();
  // No selection counts as a picture and gives the image caption.
  const bool Swf = Item && Item->IsSwf();
  PageImageParams->setTabText(PageImageParams->indexOf(TabImage), Swf ? QStringLiteral("SWF") : StrImage);
  // The effect tab is hidden for an SWF item and shown for a picture item.
  PageImageParams->setTabVisible(PageImageParams->indexOf(TabImageEffect), !Swf);
}

void TFormMain::ShowImageItem(TStageItem& Item) {
  const bool Swf = Item.IsSwf();
  // The stored path, which may be relative, is resolved before it is shown and loaded.
  ShowItemFile(Shown(ResolvePath(Item.ImageFile, u"")), Swf);
  PageImageParams->setTabText(PageImageParams->indexOf(TabImage), Swf ? QStringLiteral("SWF") : StrImage);
  PageImageParams->setTabVisible(PageImageParams->indexOf(TabImageEffect), !Swf);
  // A stored index outside the list shows no choice rather than a wrong one.
  ShowIndex(CmbImagePosSize, Item.ImagePosSize);
  SpinEditImageLeft->SetValue(Item.ImageLeft);
  SpinEditImageTop->SetValue(Item.ImageTop);
  SpinEditImageScale->SetValue(Item.ImageScale);
  SpinEditImageRotate->SetValue(Item.ImageRotate);
  SpinEditImageAlpha->SetValue(Item.ImageAlpha);
  SelectItemEffectNode(TreeImageEffect, Item.Effect.get());
  // The node shown now becomes the last one, so a later selection signal for the same node does
  // not replace the item's effect.
  LastImageEffectNode = TreeImageEffect->currentItem();
  ShowTemplateParams(TTemplateKind::Image, Item.Effect.get());
  LblImageEffectParams->setText(EffectParamsCaption(LastImageEffectNode ? LastImageEffectNode->text(0) : QString()));
  ChkImageURLReplay->setChecked(Item.UrlReplay);
  ChkImageURL->setChecked(Item.UrlEnabled);
  (Item.UrlKind == UrlKindClickTag ? RdoImageClickTAG : RdoImageURL)->setChecked(true);
  EditImageURL->setText(Shown(Item.UrlAddress));
  // The combo is editable, so a stored target that is not among the four listed is still shown.
  CmbImageURLTarget->setCurrentText(Shown(Item.UrlTarget));
  (Item.StaticText ? RdoStaticImage : RdoDynamicImage)->setChecked(true);
  SpinEditImageStageEnter->SetValue(Item.StageEnter);
  ChkImageRemovePreviousStages->setChecked(Item.RemovePrev);
  SpinEditImageStageAfterPrev->SetValue(Item.StageDelay);
  SpinEditImageStageDuration->SetValue(Item.StageDuration);
  ChkImageKeepTextAfterStage->setChecked(Item.KeepText);
}

void TFormMain::UpdateTextAreaBackground() {
  // White unless the option is checked and the background is solid or a gradient; a gradient uses
  // its start colour, and a transparent background also gives white.
  QColor Area = Qt::white;
  if (ChkSetTextAreaBgColor->isChecked()) {
    if (RdoSolidColor->isChecked()) Area = ColorToQColor(ColorBgColorSolid->SelectedColor(), palette());
    if (RdoGradientColor->isChecked()) Area = ColorToQColor(ColorBgGradientStart->SelectedColor(), palette());
  }
  QPalette Colors = REText->palette();
  Colors.setColor(QPalette::Base, Area);
  REText->setPalette(Colors);
}

void TFormMain::ShowTextItem(TStageItem& Item) {
  UpdateTextAreaBackground();
  SelectItemEffectNode(TreeTextEffect, Item.Effect.get());
  LastTextEffectNode = TreeTextEffect->currentItem();
  ShowTemplateParams(TTemplateKind::Text, Item.Effect.get());
  LblTextEffectParams->setText(EffectParamsCaption(LastTextEffectNode ? LastTextEffectNode->text(0) : QString()));
  XmlToRichText(Item.FormattedText);
  QTextCursor Caret = REText->textCursor();
  // The caret goes after the first character; an empty document has a character count of 1, so the
  // caret goes to position 0.
  Caret.setPosition(std::min(1, REText->document()->characterCount() - 1));
  REText->setTextCursor(Caret);

  (Item.AlignRelative ? RdoTextAlignRelative : RdoTextAlignAbsolute)->setChecked(true);
  ShowIndex(CmbHorzAlign, Item.HorzAlign);
  SpinEditHorzAdjust->SetValue(Item.HorzAdjust);
  ShowIndex(CmbVertAlign, Item.VertAlign);
  SpinEditVertAdjust->SetValue(Item.VertAdjust);
  SpinEditAlignLeft->SetValue(Item.AlignLeft);
  SpinEditAlignTop->SetValue(Item.AlignTop);
  SpinEditTextRotation->SetValue(Item.TextRotation);
  // Only the low 16 bits of the stored line space are shown.
  UpDownLineSpace->setValue(Item.LineSpace & 0xFFFF);
  ShowIndex(CmbLineAlign, Item.LineAlign);
  (Item.StaticText ? RdoStaticText : RdoDynamicText)->setChecked(true);
  SpinEditStageEnter->SetValue(Item.StageEnter);
  ChkRemovePreviousStages->setChecked(Item.RemovePrev);
  SpinEditStageAfterPrev->SetValue(Item.StageDelay);
  ChkSkipEnterAction->setChecked(Item.SkipEnterAction);
  ChkLinesSyncEnter->setChecked(Item.LinesSyncEnter);
  SpinEditStageDuration->SetValue(Item.StageDuration);
  ChkSkipLeaveAction->setChecked(Item.SkipLeaveAction);
  ChkLinesSyncLeave->setChecked(Item.LinesSyncLeave);
  ChkLeaveFromBegin->setChecked(Item.LeaveFromBegin);
  ChkKeepTextAfterStage->setChecked(Item.KeepText);
  ChkURLReplay->setChecked(Item.UrlReplay);
  ChkURL->setChecked(Item.UrlEnabled);
  (Item.UrlKind == UrlKindClickTag ? RdoTextClickTAG : RdoTextURL)->setChecked(true);
  EditTextURL->setText(Shown(Item.UrlAddress));
  CmbTextURLTarget->setCurrentText(Shown(Item.UrlTarget));
}

// Enabling and writing back ----------------------------------------------------

void TFormMain::ApplyItemEnablingRules() {
  // For dynamic items, ChkDisplayOneByOne decides whether the fixed enter time applies or the
  // remove-previous and delay options do.
  const bool OneByOne = ChkDisplayOneByOne->isChecked();

  const bool Relative = RdoTextAlignRelative->isChecked();
  const bool Absolute = RdoTextAlignAbsolute->isChecked();
  // Relative alignment enables the alignment combos and their adjustments; absolute alignment
  // enables left and top.
  EnableAll({LblHorzAlign, CmbHorzAlign, LblVertAlign, CmbVertAlign, LblHorzAdjust, SpinEditHorzAdjust, LblVertAdjust,
             SpinEditVertAdjust},
            Relative);
  EnableAll({LblAlignLeft, SpinEditAlignLeft, LblAlignTop, SpinEditAlignTop}, Absolute);
  const bool TextLink = ChkURL->isChecked();
  EnableAll({GbxTextURL, RdoTextURL, RdoTextClickTAG, LblTextURLTarget, CmbTextURLTarget}, TextLink);
  // The address edit needs both the link switched on and the address choice checked.
  EditTextURL->setEnabled(TextLink && RdoTextURL->isChecked());
  const bool DynamicText = RdoDynamicText->isChecked();
  // Static text disables the timing groups, and since a disabled group disables its children, the
  // finer rules below matter only for dynamic text.
  EnableAll({GbxTimingEnter, GbxTimingDuration, GbxTimingLeave, ChkSkipEnterAction, ChkLinesSyncEnter,
             LblStageDuration, SpinEditStageDuration, ChkKeepTextAfterStage},
            DynamicText);
  // Example: dynamic text with one-by-one on disables the enter time and enables remove-previous
  // and the delay; with one-by-one off, it is the reverse.
  EnableAll({LblStageEnter, SpinEditStageEnter}, DynamicText && !OneByOne);
  EnableAll({ChkRemovePreviousStages, LblStageDelayAfterPrev, SpinEditStageAfterPrev}, DynamicText && OneByOne);
  // Keeping the text after the stage disables the other leave options.
  EnableAll({ChkSkipLeaveAction, ChkLinesSyncLeave, ChkLeaveFromBegin},
            DynamicText && !ChkKeepTextAfterStage->isChecked());

  const bool ImageLink = ChkImageURL->isChecked();
  EnableAll({GbxImageURL, RdoImageURL, RdoImageClickTAG, LblImageURLTarget, CmbImageURLTarget}, ImageLink);
  EditImageURL->setEnabled(ImageLink && RdoImageURL->isChecked());
  const bool DynamicImage = RdoDynamicImage->isChecked();
  EnableAll({GbxImageTimingEnter, GbxImageTimingDuration, GbxImageTimingLeave, LblImageStageDuration,
             SpinEditImageStageDuration, ChkImageKeepTextAfterStage},
            DynamicImage);
  EnableAll({LblImageStageEnter, SpinEditImageStageEnter}, DynamicImage && !OneByOne);
  EnableAll({ChkImageRemovePreviousStages, LblImageStageDelayAfterPrev, SpinEditImageStageAfterPrev},
            DynamicImage && OneByOne);
  const int Position = CmbImagePosSize->currentIndex();
  // Only the custom choice uses left and top; centre and custom use scale and rotation. Any other
  // index, stretch or none, disables all four.
  EnableAll({LblImageLeft, SpinEditImageLeft, LblImageTop, SpinEditImageTop}, Position == ImagePosCustom);
  EnableAll({LblImageScale, SpinEditImageScale, LblImageRotate, SpinEditImageRotate},
            Position == ImagePosCentre || Position == ImagePosCustom);
}

void TFormMain::UpdateTextOption() {
  // While a page is being filled, its controls hold a mix of old and new values, so nothing is
  // written.
  if (FillingItem) return;
  TStageItem* Item = SelectedItem();
  if (!Item) return;
  if (Item->IsImage) {
    // A combo with no choice stores 0, the first entry.
    Item->ImagePosSize = std::max(CmbImagePosSize->currentIndex(), 0);
    Item->ImageLeft = Rounded(SpinEditImageLeft);
    Item->ImageTop = Rounded(SpinEditImageTop);
    Item->ImageScale = Rounded(SpinEditImageScale);
    Item->ImageRotate = Rounded(SpinEditImageRotate);
    Item->ImageAlpha = Rounded(SpinEditImageAlpha);
    Item->UrlReplay = ChkImageURLReplay->isChecked();
    Item->UrlEnabled = ChkImageURL->isChecked();
    Item->UrlKind = RdoImageClickTAG->isChecked() ? UrlKindClickTag : UrlKindAddress;
    // The image link's address and target are trimmed before they are stored, and the target
    // passes through FitName.
    Item->UrlAddress = EditImageURL->text().trimmed().toStdU16String();
    Item->UrlTarget = FitName(CmbImageURLTarget->currentText().trimmed().toStdU16String());
    Item->StaticText = RdoStaticImage->isChecked();
    Item->StageEnter = Seconds(SpinEditImageStageEnter);
    Item->RemovePrev = ChkImageRemovePreviousStages->isChecked();
    Item->StageDelay = Seconds(SpinEditImageStageAfterPrev);
    Item->StageDuration = Seconds(SpinEditImageStageDuration);
    Item->KeepText = ChkImageKeepTextAfterStage->isChecked();
  } else {
    Item->AlignRelative = RdoTextAlignRelative->isChecked();
    Item->HorzAlign = std::max(CmbHorzAlign->currentIndex(), 0);
    Item->HorzAdjust = Rounded(SpinEditHorzAdjust);
    Item->VertAlign = std::max(CmbVertAlign->currentIndex(), 0);
    Item->VertAdjust = Rounded(SpinEditVertAdjust);
    Item->AlignLeft = Rounded(SpinEditAlignLeft);
    Item->AlignTop = Rounded(SpinEditAlignTop);
    Item->TextRotation = Rounded(SpinEditTextRotation);
    Item->LineSpace = UpDownLineSpace->value();
    Item->LineAlign = std::max(CmbLineAlign->currentIndex(), 0);
    Item->StaticText = RdoStaticText->isChecked();
    Item->StageEnter = Seconds(SpinEditStageEnter);
    Item->RemovePrev = ChkRemovePreviousStages->isChecked();
    Item->StageDelay = Seconds(SpinEditStageAfterPrev);
    Item->SkipEnterAction = ChkSkipEnterAction->isChecked();
    Item->LinesSyncEnter = ChkLinesSyncEnter->isChecked();
    Item->StageDuration = Seconds(SpinEditStageDuration);
    Item->SkipLeaveAction = ChkSkipLeaveAction->isChecked();
    Item->LinesSyncLeave = ChkLinesSyncLeave->isChecked();
    Item->LeaveFromBegin = ChkLeaveFromBegin->isChecked();
    Item->KeepText = ChkKeepTextAfterStage->isChecked();
    Item->UrlReplay = ChkURLReplay->isChecked();
    Item->UrlEnabled = ChkURL->isChecked();
    Item->UrlKind = RdoTextClickTAG->isChecked() ? UrlKindClickTag : UrlKindAddress;
    Item->UrlAddress = EditTextURL->text().toStdU16String();
    Item->UrlTarget = FitName(CmbTextURLTarget->currentText().toStdU16String());
  }
  // Every change marks the preview dirty, even when the value written equals the one already
  // stored.
  MarkPreviewDirty();
}

void TFormMain::ItemPageChanged() {
  if (FillingItem) return;
  // The item is written first; the enabling rules then follow the changed control, as when a check
  // box is toggled.
  UpdateTextOption();
  ApplyItemEnablingRules();
}

void TFormMain::BtnSelectClick() {
  TStageItem* Item = SelectedItem();
  // Only an image or SWF item has a file to replace.
  if (!Item || !Item->IsImage) return;
  const bool Swf = Item->IsSwf();
  // The filter follows the item's current kind, and the All files entry still lets any file
  // through.
  const QString Filter = Swf ? tr("SWF files (*.swf);;All files (*)")
                             : tr("Image files (*.bmp *.jpg *.jpeg *.gif *.png);;All files (*)");
  const QString Current = Shown(ResolvePath(Item->ImageFile, u""));
  // The dialog opens in the folder of the current file.
  const QString File = Choices.OpenFile(this, QFileInfo(Current).path(), Filter);
  if (File.isEmpty()) return;
  // A file the banner cannot use is refused now, as when the item was added.
  if (const std::string Problem = MediaFileProblem(File.toStdU16String(), false); !Problem.empty()) {
    ShowMessage(this, QMessageBox::Warning, QString::fromStdString(Problem));
    return;
  }
  Item->ImageFile = MakeRelativePath(ToStoredPath(File.toStdU16String()));
  // IsSwf is asked again after the new path is stored, both for showing the file and for the tab
  // caption.
  ShowItemFile(File, Item->IsSwf());
  UpdateImageTabCaption();
  // The list row shows the chosen path as it was picked.
  SetEntryText(*LbxText->item(SelectedItemIndex()), ImageEntry(File));
  MarkPreviewDirty();
}

// Effect trees -------------------------------------------------------------------

void TFormMain::ItemEffectChange(QTreeWidget* Tree, bool ImageTree) {
  if (FillingItem) return;
  QTreeWidgetItem* Node = Tree->currentItem();
  // A node with no template changes nothing.
  TEffectTemplate* Template = NodeTemplate(Node);
  if (!Template) return;
  QTreeWidgetItem*& Last = ImageTree ? LastImageEffectNode : LastTextEffectNode;
  // Without this check, a repeated signal for the node already in use would replace the item's
  // effect with a fresh copy and lose its edited parameters.
  if (Node == Last) return;
  Last = Node;
  RefreshTreeIcons(Tree);
  TStageItem* Item = SelectedItem();
  // The other kind's item is selected: its effect is not this tree's.
  if (Item && Item->IsImage != ImageTree) return;
  TEffectTemplate* Shown = Template;
  if (Item) {
    // A matching item gets its own copy, so editing its parameters leaves the tree's template
    // untouched. With no item selected, the tree's template itself is shown and edited.
    Item->Effect = CloneTemplate(Template);
    Shown = Item->Effect.get();
  }
  // An installed effect chosen: the one not installed is no longer the item's.
  RemoveMissingNodes(Tree);
  ShowTemplateParams(ImageTree ? TTemplateKind::Image : TTemplateKind::Text, Shown);
  (ImageTree ? LblImageEffectParams : LblTextEffectParams)->setText(EffectParamsCaption(Node->text(0)));
  MarkPreviewDirty();
}

void TFormMain::TreeTextEffectChange() { ItemEffectChange(TreeTextEffect, false); }

void TFormMain::TreeImageEffectChange() { ItemEffectChange(TreeImageEffect, true); }

void TFormMain::TextParamEdited(int Row, const QString& Value) {
  // Filling the grid raises edits that are not the user's, and these are ignored.
  if (FillingTextParams) return;
  TStageItem* Item = SelectedItem();
  // A selected text item has its own effect edited, and a selected image item has nothing edited.
  // With no selection, the template in the text tree is edited.
  TEffectTemplate* Target = Item ? (Item->IsImage ? nullptr : Item->Effect.get())
                                 : NodeTemplate(TreeTextEffect->currentItem());
  // If EditParamValue rejects the value, the preview is left as it is.
  if (!Target || !EditParamValue(*Target, TTemplateKind::Text, Row, Value.toStdU16String())) return;
  MarkPreviewDirty();
}

void TFormMain::ImageParamEdited(int Row, const QString& Value) {
  if (FillingImageParams) return;
  TStageItem* Item = SelectedItem();
  // The mirror of the text rule: only an image item, or with no selection the image tree's
  // template, is edited.
  TEffectTemplate* Target = Item ? (Item->IsImage ? Item->Effect.get() : nullptr)
                                 : NodeTemplate(TreeImageEffect->currentItem());
  if (!Target || !EditParamValue(*Target, TTemplateKind::Image, Row, Value.toStdU16String())) return;
  MarkPreviewDirty();
}

// Connections --------------------------------------------------------------------

void TFormMain::ConnectItemHandlers() {
  // Must run after the pages are built, since every control pointer is used here.
  connect(BtnAddText, &QPushButton::clicked, this, &TFormMain::BtnAddTextClick);
  connect(BtnAddImage, &QPushButton::clicked, this, &TFormMain::BtnAddImageClick);
  connect(BtnAddSWF, &QPushButton::clicked, this, &TFormMain::BtnAddSWFClick);
  connect(BtnDelText, &QToolButton::clicked, this, &TFormMain::BtnDelTextClick);
  connect(BtnUpText, &QToolButton::clicked, this, &TFormMain::BtnUpTextClick);
  connect(BtnDownText, &QToolButton::clicked, this, &TFormMain::BtnDownTextClick);
  connect(LbxText, &QListWidget::itemSelectionChanged, this, &TFormMain::LbxTextClick);
  connect(BtnSelect, &QPushButton::clicked, this, &TFormMain::BtnSelectClick);

  // Every page control leads to ItemPageChanged, which copies the whole page back, so a control
  // added to a page needs its signal added here.
  for (QComboBox* Box : {CmbHorzAlign, CmbVertAlign, CmbLineAlign, CmbImagePosSize})
    connect(Box, &QComboBox::currentIndexChanged, this, &TFormMain::ItemPageChanged);
  // The target combos are editable, so currentTextChanged also catches names that are typed in.
  for (QComboBox* Box : {CmbTextURLTarget, CmbImageURLTarget})
    connect(Box, &QComboBox::currentTextChanged, this, &TFormMain::ItemPageChanged);
  for (TBMSpinEdit* Spin :
       {SpinEditHorzAdjust, SpinEditVertAdjust, SpinEditAlignLeft, SpinEditAlignTop, SpinEditTextRotation,
        SpinEditStageEnter, SpinEditStageAfterPrev, SpinEditStageDuration, SpinEditImageLeft, SpinEditImageTop,
        SpinEditImageScale, SpinEditImageRotate, SpinEditImageAlpha, SpinEditImageStageEnter,
        SpinEditImageStageAfterPrev, SpinEditImageStageDuration})
    connect(Spin, &TBMSpinEdit::OnChange, this, &TFormMain::ItemPageChanged);
  connect(UpDownLineSpace, &QSpinBox::valueChanged, this, &TFormMain::ItemPageChanged);
  for (QCheckBox* Box : {ChkRemovePreviousStages, ChkSkipEnterAction, ChkLinesSyncEnter, ChkSkipLeaveAction,
                         ChkLinesSyncLeave, ChkLeaveFromBegin, ChkKeepTextAfterStage, ChkURLReplay, ChkURL,
                         ChkImageURLReplay, ChkImageURL, ChkImageRemovePreviousStages, ChkImageKeepTextAfterStage})
    connect(Box, &QCheckBox::toggled, this, &TFormMain::ItemPageChanged);
  for (QRadioButton* Choice : {RdoTextAlignRelative, RdoTextAlignAbsolute, RdoTextURL, RdoTextClickTAG, RdoDynamicText,
                               RdoStaticText, RdoImageURL, RdoImageClickTAG, RdoDynamicImage, RdoStaticImage})
    connect(Choice, &QRadioButton::toggled, this, &TFormMain::ItemPageChanged);
  for (QLineEdit* Edit : {EditTextURL, EditImageURL})
    connect(Edit, &QLineEdit::textChanged, this, &TFormMain::ItemPageChanged);

  // The text area shows the movie's background colour when asked to.
  connect(ChkSetTextAreaBgColor, &QCheckBox::toggled, this, &TFormMain::UpdateTextAreaBackground);
  // Any change to the background choice or its colours recolours the text area.
  for (QRadioButton* Choice : {RdoTransparent, RdoSolidColor, RdoGradientColor})
    connect(Choice, &QRadioButton::toggled, this, &TFormMain::UpdateTextAreaBackground);
  for (TColorButton* Button : {ColorBgColorSolid, ColorBgGradientStart})
    connect(Button, &TColorButton::OnColorSelected, this, &TFormMain::UpdateTextAreaBackground);

  connect(TreeTextEffect, &QTreeWidget::itemSelectionChanged, this, &TFormMain::TreeTextEffectChange);
  connect(TreeImageEffect, &QTreeWidget::itemSelectionChanged, this, &TFormMain::TreeImageEffectChange);
  for (TParamGrid* Grid : {lstTextEffectParams, lstImageEffectParams})
    Grid->PickColor = [this](QWidget* Owner, TColor& Color) { return Choices.PickColor(Owner, Color); };
  connect(lstTextEffectParams, &TParamGrid::ValueEdited, this, &TFormMain::TextParamEdited);
  connect(lstImageEffectParams, &TParamGrid::ValueEdited, this, &TFormMain::ImageParamEdited);
  ConnectFontStyleHandlers();
}

}  // namespace lumivox
