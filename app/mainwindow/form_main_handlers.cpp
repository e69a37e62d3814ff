// The page handlers: each writes the model and asks for a new preview;
// the enabled states follow the check boxes and choices.
#include "app/mainwindow/form_main.h"

#include "app/controls/bm_spin_edit.h"
#include "app/controls/color_button.h"
#include "app/dialogs/form_clipart.h"
#include "app/language/interface_texts.h"
#include "app/language/note_texts.h"
#include "app/mainwindow/missing_template_marks.h"
#include "app/mainwindow/param_grid.h"
#include "app/shell/modal_runner.h"
#include "app/shell/program_settings.h"
#include "app/windows/info_windows.h"
#include "compose/file_paths.h"
#include "compose/formatted_text.h"
#include "compose/media_files.h"
#include "compose/picture.h"
#include "compose/picture_file.h"
#include "movie/media/wav_reader.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <cmath>

namespace lumivox {
namespace {

// Rounds the spin box value to the nearest whole number with std::nearbyint, which under the
// default rounding mode sends halves to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Every
// integer field of the model written from a spin box goes through here.
int Rounded(TBMSpinEdit* Spin) { return static_cast<int>(std::nearbyint(Spin->Value())); }

// Converts a Qt string to the UTF-16 standard string that the model's text and path fields hold.
std::u16string Text(const QString& Value) { return Value.toStdU16String(); }

// Sets one enabled state on every control in the list. Each pointer is dereferenced, so none may
// be null.
void EnableAll(std::initializer_list<QWidget*> Controls, bool On) {
  for (QWidget* Control : Controls) Control->setEnabled(On);
}

}  // namespace

// Sets the dirty flag only while auto preview is checked and no project is loading. Otherwise the
// flag keeps whatever value it had. Nothing here ever clears it.
void TFormMain::MarkPreviewDirty() {
  if (ChkAutoPreview->isChecked() && !FLoadingProject) FPreviewDirty = true;
}

// The shared path for every simple page edit. Enabled states are refreshed before the
// FillingControls check, so a check box set while controls are being filled still enables or
// disables its dependents. The model is written only when the user made the change, and then the
// preview is flagged.
void TFormMain::ChangeProject(const std::function<void(TBannerProject&)>& Write) {
  SetEnabledStates();
  if (FillingControls) return;
  Write(*FProject);
  MarkPreviewDirty();
}

// Derives the enabled state of every dependent control from the current check boxes, radio buttons
// and combo indexes, and from whether a background image is selected. It reads the widgets only
// and writes no model data, so it can run any number of times in any order.
void TFormMain::SetEnabledStates() {
  const bool Border = ChkBorder->isChecked();
  EnableAll({LblBorderColor, lblBorderSize, ColorBorder, EditBorder}, Border);
  // The radius applies only to the rounded stage shape.
  EnableAll({LblShapeRadius, EditShapeRadius}, CmbShape->currentIndex() == StageShapeRounded);

  const bool Sound = ChkSound->isChecked();
  EnableAll({LblSoundFile, EditSoundFile, BtnBrowseSound, ChkSoundLoop}, Sound);
  // The loop count needs both sound and sound looping turned on.
  EditSoundLoop->setEnabled(Sound && ChkSoundLoop->isChecked());
  // The sound controller group follows its own check box alone, not ChkSound.
  EnableAll({CmbSoundController, LblSCColor, ColorSC, LblSCLeft, LblSCTop, SpinEditSCLeft, SpinEditSCTop,
             ChkSoundAutoStart},
            ChkSoundController->isChecked());
  EnableAll({CmbPreLoader, LblPlColor, ColorPl, LblPlBgColor, ColorPlBg}, ChkPreloader->isChecked());
  EditLoop->setEnabled(ChkLoop->isChecked());

  // With the transparent choice neither of the solid or gradient groups below is enabled.
  const bool Solid = RdoSolidColor->isChecked();
  const bool Gradient = RdoGradientColor->isChecked();
  EnableAll({LblColorSolid, ColorBgColorSolid}, Solid);
  EnableAll({LblGradientColorStart, ColorBgGradientStart, LblGradientColorEnd, ColorBgGradientEnd,
             LblGradientColorStyle, CmbBgGradientStyle},
            Gradient);
  // Rotation is only for the linear style and the radius only for the radial style, and both need
  // the gradient choice as well.
  EnableAll({LblLinearColorDegree, SpinEditBgLinearColorRotation},
            Gradient && CmbBgGradientStyle->currentIndex() == GradientLinear);
  EnableAll({LblRadialColorRadius, SpinEditBgRadialColorRadius},
            Gradient && CmbBgGradientStyle->currentIndex() == GradientRadial);

  const bool BgImage = ChkBgImage->isChecked();
  EnableAll({lstBgImage, BtnBgImageAddClipart, BtnBgImageAdd, BtnBgImageDel, BtnBgImageUp, BtnBgImageDown,
             LblBgImagePosition},
            BgImage);
  // The position combo also needs a selected image. An empty list therefore leaves the list
  // buttons enabled but the position combo disabled.
  CmbBgImagePosition->setEnabled(BgImage && SelectedBackgroundImage());
  // The left, top, scale and rotate fields only mean something for the custom position.
  EnableAll({LblBgImageLeft, LblBgImageTop, SpinEditBgImageLeft, SpinEditBgImageTop, LblBgImageXScale,
             LblBgImageYScale, LblBgImageRotate, SpinEditBgImageXScale, SpinEditBgImageYScale, SpinEditBgImageRotate},
            BgImage && CmbBgImagePosition->currentIndex() == BgPositionCustom);

  const bool AddBgEffect = ChkAddBgEffect->isChecked();
  EnableAll({ChkBgEffectMultiple, PnlBgEffectMultiple, LblBgEffectMultipleAdjust, BtnBgEffectUp, BtnBgEffectDown,
             PnlTreeBgBtns, TreeBg, LblBgEffectParams, lstBgParams},
            AddBgEffect);

  const bool OnClose = ChkURLOnClose->isChecked();
  EnableAll({RdoURLOnClose, RdoClickTagOnClose, LblURLOnCloseTarget, CmbURLTargetOnClose}, OnClose);
  // The address edit needs both the group check box and the address choice. The clickTAG choice
  // leaves it disabled.
  EditURLOnClose->setEnabled(OnClose && RdoURLOnClose->isChecked());
  const bool OnClick = ChkURLOnClick->isChecked();
  EnableAll({RdoURLOnClick, RdoClickTAGOnClick, LblURLOnClickTarget, CmbURLTargetOnClick}, OnClick);
  EditURLOnClick->setEnabled(OnClick && RdoURLOnClick->isChecked());
  // The clickTAG object and argument fields exist only for the click action, not for the close
  // action.
  EnableAll({LblClickTAGOnClickObject, LblClickTAGOnClickArgument, CmbClickTAGOnClickObject,
             EditClickTAGOnClickArgument},
            OnClick && RdoClickTAGOnClick->isChecked());
}

// Sets each position spin's gauge from minus the movie size to twice it. For example, width 300
// gives a range of -300 to 600, so an item can sit partly or fully outside the stage. Controls are
// looked up by object name, and a name with no matching child is skipped.
void TFormMain::UpdatePositionGaugeRanges() {
  const double Width = EditMovieWidth->Value();
  const double Height = EditMovieHeight->Value();
  for (const char* Name : {"SpinEditBgImageLeft", "SpinEditHorzAdjust", "SpinEditAlignLeft"}) {
    if (auto* Spin = findChild<TBMSpinEdit*>(QLatin1String(Name))) {
      Spin->SetGaugeMinValue(-Width);
      Spin->SetGaugeMaxValue(2 * Width);
    }
  }
  for (const char* Name : {"SpinEditBgImageTop", "SpinEditVertAdjust", "SpinEditAlignTop"}) {
    if (auto* Spin = findChild<TBMSpinEdit*>(QLatin1String(Name))) {
      Spin->SetGaugeMinValue(-Height);
      Spin->SetGaugeMaxValue(2 * Height);
    }
  }
}

// The gauges are updated before ChangeProject, so they follow the size even while controls are
// being filled and the model write is skipped.
void TFormMain::MovieSizeChange() {
  UpdatePositionGaugeRanges();
  ChangeProject([this](TBannerProject& P) {
    P.Width = Rounded(EditMovieWidth);
    P.Height = Rounded(EditMovieHeight);
  });
}

// Wires every page control to its handler. Qt's connect adds a new connection on each call, so
// this must run once, or each signal would run its handler several times.
void TFormMain::ConnectHandlers() {
  connect(BtnPreview, &QPushButton::clicked, this, &TFormMain::BtnPreviewClick);
  connect(ActionPreview, &QAction::triggered, this, &TFormMain::PreviewOnRequest);
  connect(PreviewTimer, &QTimer::timeout, this, &TFormMain::PreviewTimerTimer);
  // clicked fires only on user action, not on setChecked, so loading settings does not start or
  // stop the timer here. The choice is also stored as a program setting.
  connect(ChkAutoPreview, &QCheckBox::clicked, this, [this](bool On) {
    if (On) {
      PreviewTimer->start();
    } else {
      PreviewTimer->stop();
    }
    SetAutoPreview(On);
  });
  connect(ChkRememberPreview, &QCheckBox::clicked, this, [](bool On) { SetRememberPreview(On); });
  connect(BtnExit, &QToolButton::clicked, this, &QWidget::close);
  connect(BtnPublish, &QPushButton::clicked, this, &TFormMain::BtnPublishClick);
  // Copies the publish HTML, exactly as shown in the memo, to the system clipboard.
  connect(BtnCopyHTML, &QPushButton::clicked, this,
          [this] { QApplication::clipboard()->setText(MemoPublishHTML->toPlainText()); });
  ConnectLayoutHandlers();
  ConnectBackgroundHandlers();
  ConnectBgEffectHandlers();
  ConnectURLHandlers();
  ConnectItemHandlers();
  // Passing true marks the change as a user click, which is what lets the one-by-one explanation
  // appear. clicked is never emitted by setChecked.
  connect(ChkDisplayOneByOne, &QCheckBox::clicked, this, [this] { ChkDisplayOneByOneClick(true); });
}

void TFormMain::ConnectLayoutHandlers() {
  connect(EditMovieWidth, &TBMSpinEdit::OnChange, this, &TFormMain::MovieSizeChange);
  connect(EditMovieHeight, &TBMSpinEdit::OnChange, this, &TFormMain::MovieSizeChange);
  connect(EditFrameRate, &TBMSpinEdit::OnChange, this,
          [this] { ChangeProject([this](TBannerProject& P) { P.FrameRate = Rounded(EditFrameRate); }); });
  connect(CmbShape, &QComboBox::currentIndexChanged, this,
          [this](int Index) { ChangeProject([Index](TBannerProject& P) { P.Shape = std::max(Index, 0); }); });
  connect(EditShapeRadius, &TBMSpinEdit::OnChange, this,
          [this] { ChangeProject([this](TBannerProject& P) { P.ShapeRadius = Rounded(EditShapeRadius); }); });
  // toggled also fires on setChecked, so while controls are filled ChangeProject still updates
  // enabled states but skips the write.
  connect(ChkBorder, &QCheckBox::toggled, this,
          [this](bool On) { ChangeProject([On](TBannerProject& P) { P.Border = On; }); });
  connect(ColorBorder, &TColorButton::OnColorSelected, this,
          [this](TColor Color) { ChangeProject([Color](TBannerProject& P) { P.BorderColor = Color; }); });
  connect(EditBorder, &TBMSpinEdit::OnChange, this,
          [this] { ChangeProject([this](TBannerProject& P) { P.BorderSize = Rounded(EditBorder); }); });
  connect(ChkSound, &QCheckBox::toggled, this,
          [this](bool On) { ChangeProject([On](TBannerProject& P) { P.Sound = On; }); });
  connect(EditSoundFile, &QLineEdit::textChanged, this, [this](const QString& File) {
    // Each edit of the text stores the path at once, converted by ToStoredPath.
    ChangeProject([File](TBannerProject& P) { P.SoundFile = ToStoredPath(Text(File)); });
  });
  connect(BtnBrowseSound, &QPushButton::clicked, this, &TFormMain::BtnBrowseSoundClick);
  connect(ChkSoundLoop, &QCheckBox::toggled, this,
          [this](bool On) { ChangeProject([On](TBannerProject& P) { P.SoundLoop = On; }); });
  connect(EditSoundLoop, &TBMSpinEdit::OnChange, this,
          [this] { ChangeProject([this](TBannerProject& P) { P.SoundLoopCount = Rounded(EditSoundLoop); }); });
  connect(ChkSoundController, &QCheckBox::toggled, this,
          [this](bool On) { ChangeProject([On](TBannerProject& P) { P.SoundController = On; }); });
  connect(CmbSoundController, &QComboBox::currentIndexChanged, this, [this] {
    // An installed one picked: the entry of the one not installed goes.
    DropMissingFlatChoice(CmbSoundController);
    // Loads the button colour from the newly chosen controller template before the model's
    // controller name is written.
    ShowSoundControllerColor(SelectedSoundController());
    ChangeProject([this](TBannerProject& P) { P.SoundControllerName = Text(FlatChoiceName(CmbSoundController)); });
  });
  connect(ColorSC, &TColorButton::OnColorSelected, this, [this](TColor Color) {
    // FillingSCColor is set while the colour button is being loaded, so that load is not written
    // back. With no controller selected there is no template to hold the colour.
    if (FillingSCColor || !SelectedSoundController()) return;
    // The project argument is unused: the colour goes into the selected template's Bg.Color.
    // Routing it through ChangeProject still skips it during FillingControls and flags the
    // preview.
    ChangeProject([this, Color](TBannerProject&) { SetTemplateColor(SelectedSoundController(), u"Bg.Color", Color); });
  });
  connect(SpinEditSCLeft, &TBMSpinEdit::OnChange, this,
          [this] { ChangeProject([this](TBannerProject& P) { P.SoundControllerLeft = Rounded(SpinEditSCLeft); }); });
  connect(SpinEditSCTop, &TBMSpinEdit::OnChange, this,
          [this] { ChangeProject([this](TBannerProject& P) { P.SoundControllerTop = Rounded(SpinEditSCTop); }); });
  connect(ChkSoundAutoStart, &QCheckBox::toggled, this,
          [this](bool On) { ChangeProject([On](TBannerProject& P) { P.SoundAutoStart = On; }); });
  connect(ChkCompress, &QCheckBox::toggled, this,
          [this](bool On) { ChangeProject([On](TBannerProject& P) { P.Compress = On; }); });
  connect(ChkPreloader, &QCheckBox::toggled, this,
          [this](bool On) { ChangeProject([On](TBannerProject& P) { P.Preloader = On; }); });
  connect(CmbPreLoader, &QComboBox::currentIndexChanged, this, [this] {
    DropMissingFlatChoice(CmbPreLoader);
    // Same order as the sound controller: drop the missing entry, show the template colours, then
    // store the name.
    ShowPreloaderColors(SelectedPreloader());
    ChangeProject([this](TBannerProject& P) { P.PreloaderName = Text(FlatChoiceName(CmbPreLoader)); });
  });
  connect(ColorPl, &TColorButton::OnColorSelected, this, [this](TColor Color) {
    if (FillingPreloaderColors || !SelectedPreloader()) return;
    ChangeProject([this, Color](TBannerProject&) { SetTemplateColor(SelectedPreloader(), u"Bg.Color", Color); });
  });
  connect(ColorPlBg, &TColorButton::OnColorSelected, this, [this](TColor Color) {
    if (FillingPreloaderColors || !SelectedPreloader()) return;
    // The preloader has two colours, written to Bg.Color and Bg.BgColor of the same template.
    ChangeProject([this, Color](TBannerProject&) { SetTemplateColor(SelectedPreloader(), u"Bg.BgColor", Color); });
  });
  connect(ChkLoop, &QCheckBox::toggled, this,
          [this](bool On) { ChangeProject([On](TBannerProject& P) { P.Loop = On; }); });
  connect(EditLoop, &TBMSpinEdit::OnChange, this,
          [this] { ChangeProject([this](TBannerProject& P) { P.LoopCount = Rounded(EditLoop); }); });
  connect(SpinEditJPEGQuality, &TBMSpinEdit::OnChange, this,
          [this] { ChangeProject([this](TBannerProject& P) { P.JpegQuality = Rounded(SpinEditJPEGQuality); }); });
}

void TFormMain::ConnectBackgroundHandlers() {
  // Gradient wins over solid, and neither gives transparent. For example, solid checked gives
  // BgColorSolid, while gradient checked gives BgColorGradient whatever the solid button says.
  auto ColorType = [this] {
    int Type = RdoSolidColor->isChecked() ? BgColorSolid : BgColorTransparent;
    if (RdoGradientColor->isChecked()) Type = BgColorGradient;
    ChangeProject([Type](TBannerProject& P) { P.BgColorType = Type; });
  };
  for (QRadioButton* Choice : {RdoTransparent, RdoSolidColor, RdoGradientColor}) {
    // Switching choices fires toggled on both the button turning off and the one turning on.
    // Acting only on On writes the type once per switch.
    connect(Choice, &QRadioButton::toggled, this, [ColorType](bool On) {
      if (On) ColorType();
    });
  }
  connect(ColorBgColorSolid, &TColorButton::OnColorSelected, this,
          [this](TColor Color) { ChangeProject([Color](TBannerProject& P) { P.SolidColor = Color; }); });
  connect(ColorBgGradientStart, &TColorButton::OnColorSelected, this,
          [this](TColor Color) { ChangeProject([Color](TBannerProject& P) { P.GradientStart = Color; }); });
  connect(ColorBgGradientEnd, &TColorButton::OnColorSelected, this,
          [this](TColor Color) { ChangeProject([Color](TBannerProject& P) { P.GradientEnd = Color; }); });
  connect(CmbBgGradientStyle, &QComboBox::currentIndexChanged, this, [this](int Index) {
    ChangeProject([Index](TBannerProject& P) { P.GradientStyle = std::max(Index, 0); });
  });
  connect(SpinEditBgLinearColorRotation, &TBMSpinEdit::OnChange, this, [this] {
    ChangeProject([this](TBannerProject& P) { P.LinearRotation = Rounded(SpinEditBgLinearColorRotation); });
  });
  connect(SpinEditBgRadialColorRadius, &TBMSpinEdit::OnChange, this, [this] {
    ChangeProject([this](TBannerProject& P) { P.RadialRadius = Rounded(SpinEditBgRadialColorRadius); });
  });
  connect(ChkBgImage, &QCheckBox::toggled, this,
          [this](bool On) { ChangeProject([On](TBannerProject& P) { P.BgImage = On; }); });
  // Selection changes caused by rebuilding the list are ignored. FillBgImageList shows the
  // selected image itself once it has finished.
  connect(lstBgImage, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (!FillingBgImage) ShowBackgroundImage(SelectedBackgroundImage());
  });
  connect(BtnBgImageAdd, &QPushButton::clicked, this, [this] {
    const QString File = Choices.OpenFile(
        this, QString(),
        tr("Image and SWF files (*.bmp *.jpg *.jpeg *.gif *.png *.swf);;Image files (*.bmp *.jpg *.jpeg *.gif "
           "*.png);;SWF files (*.swf);;All files (*)"));
    // An empty name, such as from a cancelled dialog, adds nothing.
    if (!File.isEmpty()) AddBackgroundImage(File);
  });
  connect(BtnBgImageAddClipart, &QPushButton::clicked, this, &TFormMain::BtnBgImageAddClipartClick);
  connect(BtnBgImageDel, &QToolButton::clicked, this, &TFormMain::BtnBgImageDelClick);
  // Up moves the selected image one place toward the front of the list, and down one place toward
  // the end.
  connect(BtnBgImageUp, &QToolButton::clicked, this, [this] { BgImageMove(-1); });
  connect(BtnBgImageDown, &QToolButton::clicked, this, [this] { BgImageMove(1); });
  connect(CmbBgImagePosition, &QComboBox::currentIndexChanged, this, &TFormMain::CmbBgImagePositionChange);
  // All five spins share one handler, which writes all five values back together.
  for (TBMSpinEdit* Spin : {SpinEditBgImageLeft, SpinEditBgImageTop, SpinEditBgImageXScale, SpinEditBgImageYScale,
                            SpinEditBgImageRotate}) {
    connect(Spin, &TBMSpinEdit::OnChange, this, &TFormMain::BgImageValueChange);
  }
}

void TFormMain::ConnectURLHandlers() {
  connect(ChkURLOnClose, &QCheckBox::toggled, this,
          [this](bool On) { ChangeProject([On](TBannerProject& P) { P.UrlOnClose = On; }); });
  connect(RdoURLOnClose, &QRadioButton::toggled, this, [this](bool On) {
    // Only the address radio is connected. Its toggling off is what records the clickTAG kind.
    ChangeProject([On](TBannerProject& P) { P.UrlOnCloseKind = On ? UrlKindAddress : UrlKindClickTag; });
  });
  connect(EditURLOnClose, &QLineEdit::textChanged, this, [this](const QString& Value) {
    ChangeProject([Value](TBannerProject& P) { P.UrlOnCloseAddress = Text(Value); });
  });
  // The target is stored as the combo's text, not as its index.
  connect(CmbURLTargetOnClose, &QComboBox::currentTextChanged, this, [this](const QString& Value) {
    ChangeProject([Value](TBannerProject& P) { P.UrlOnCloseTarget = Text(Value); });
  });
  connect(ChkURLOnClick, &QCheckBox::toggled, this,
          [this](bool On) { ChangeProject([On](TBannerProject& P) { P.UrlOnClick = On; }); });
  connect(RdoURLOnClick, &QRadioButton::toggled, this, [this](bool On) {
    ChangeProject([On](TBannerProject& P) { P.UrlOnClickKind = On ? UrlKindAddress : UrlKindClickTag; });
  });
  connect(EditURLOnClick, &QLineEdit::textChanged, this, [this](const QString& Value) {
    ChangeProject([Value](TBannerProject& P) { P.UrlOnClickAddress = Text(Value); });
  });
  connect(CmbURLTargetOnClick, &QComboBox::currentTextChanged, this, [this](const QString& Value) {
    ChangeProject([Value](TBannerProject& P) { P.UrlOnClickTarget = Text(Value); });
  });
  connect(CmbClickTAGOnClickObject, &QComboBox::currentTextChanged, this, [this](const QString& Value) {
    ChangeProject([Value](TBannerProject& P) { P.ClickTagObject = Text(Value); });
  });
  connect(EditClickTAGOnClickArgument, &QLineEdit::textChanged, this, [this](const QString& Value) {
    ChangeProject([Value](TBannerProject& P) { P.ClickTagArgument = Text(Value); });
  });
}

// The dialog opens in the resources folder beside the program. A chosen file is only put into the
// edit, and that edit's textChanged handler writes the model.
void TFormMain::BtnBrowseSoundClick() {
  const QString File = Choices.OpenFile(this, QDir(ProgramFolder).filePath(QStringLiteral("resources")),
                                        tr("Sound files (*.mp3 *.wav);;All files (*)"));
  if (File.isEmpty()) return;
  // When the file cannot be opened at all, SoundFileOpenProblem returns the reason, and that
  // reason replaces the generic unsupported-format message.
  if (!IsSupportedSoundFile(File.toStdString())) {
    // A file that does not even open (a pipe, no permission) says why.
    const std::string Unopened = SoundFileOpenProblem(File.toStdString());
    ShowMessage(this, QMessageBox::Critical,
                Unopened.empty() ? StrSoundFormatNotSupported : QString::fromStdString(Unopened));
    return;
  }
  EditSoundFile->setText(File);
}

void TFormMain::ChkDisplayOneByOneClick(bool ByUser) {
  const bool On = ChkDisplayOneByOne->isChecked();
  ChangeProject([On](TBannerProject& P) { P.DisplayOneByOne = On; });
  // The item enabling rules run after the model holds the new value.
  ApplyItemEnablingRules();
  // A click that checks the box tells what one-by-one display means.
  if (ByUser && On && Peers.OneByOneAlert) ExecModal(*Peers.OneByOneAlert);
}

// Background images ---------------------------------------------------------

TBackgroundImage* TFormMain::SelectedBackgroundImage() const {
  // The item must be both current and selected, and its index must lie inside BgImages, so a list
  // out of step with the model yields null rather than an out-of-range access. The pointer is
  // owned by the project and becomes invalid once that entry is erased.
  QTreeWidgetItem* Item = lstBgImage->currentItem();
  if (!Item || !Item->isSelected()) return nullptr;
  const int Index = lstBgImage->indexOfTopLevelItem(Item);
  if (Index < 0 || Index >= static_cast<int>(FProject->BgImages.size())) return nullptr;
  return FProject->BgImages[Index].get();
}

// Rebuilds the list from BgImages and selects row Selected, clamped to the last row. For example,
// after deleting row 2 of 3, the 2 rows left make Selected 1. An empty list gives -1, so nothing
// is selected and the fields show defaults.
void TFormMain::FillBgImageList(int Selected) {
  // The flag stays set while rows are cleared and added, so their selection signals do not reach
  // ShowBackgroundImage.
  FillingBgImage = true;
  lstBgImage->clear();
  for (const auto& Image : FProject->BgImages) {
    const QFileInfo File(QString::fromStdU16String(ToNativePath(Image->FileName)));
    QString Folder = File.path();
    // A bare file name gives the folder ".", which becomes "./" and shows an empty folder column.
    if (!Folder.endsWith(u'/')) Folder += u'/';
    auto* Item = new QTreeWidgetItem({File.fileName(), Folder == QStringLiteral("./") ? QString() : Folder});
    // The tooltip shows the name exactly as stored in the model, not the native form shown in the
    // columns.
    Item->setToolTip(0, QString::fromStdU16String(Image->FileName));
    lstBgImage->addTopLevelItem(Item);
  }
  FillingBgImage = false;
  if (Selected >= lstBgImage->topLevelItemCount()) Selected = lstBgImage->topLevelItemCount() - 1;
  if (Selected >= 0) {
    lstBgImage->setCurrentItem(lstBgImage->topLevelItem(Selected));
    lstBgImage->topLevelItem(Selected)->setSelected(true);
  }
  ShowBackgroundImage(SelectedBackgroundImage());
}

// FillingBgImage is set while the fields are loaded, so their change signals do not write back
// through BgImageValueChange or CmbBgImagePositionChange.
void TFormMain::ShowBackgroundImage(const TBackgroundImage* Image) {
  FillingBgImage = true;
  if (Image) {
    CmbBgImagePosition->setCurrentIndex(Image->Position);
    SpinEditBgImageLeft->SetValue(Image->Left);
    SpinEditBgImageTop->SetValue(Image->Top);
    SpinEditBgImageXScale->SetValue(Image->XScale);
    SpinEditBgImageYScale->SetValue(Image->YScale);
    SpinEditBgImageRotate->SetValue(Image->Rotate);
  } else {
    // With no image the fields show neutral values: index 0, no offset, 100 percent scale and no
    // rotation.
    CmbBgImagePosition->setCurrentIndex(0);
    SpinEditBgImageLeft->SetValue(0);
    SpinEditBgImageTop->SetValue(0);
    SpinEditBgImageXScale->SetValue(100);
    SpinEditBgImageYScale->SetValue(100);
    SpinEditBgImageRotate->SetValue(0);
  }
  FillingBgImage = false;
  // The position index may have changed, and that decides whether the custom fields are enabled.
  SetEnabledStates();
}

// A null dialog or a cancelled dialog adds nothing.
void TFormMain::BtnBgImageAddClipartClick() {
  TFormClipart* Dialog = Peers.Clipart;
  if (!Dialog || ExecModal(*Dialog) != QDialog::Accepted) return;
  // OK without a selected clip (an empty category, or none) adds nothing.
  const QString File = Dialog->SelectedFile();
  if (!File.isEmpty()) AddBackgroundImage(File);
}

// Adds the file as the last image and selects it. This path writes the model directly instead of
// through ChangeProject, then flags the preview.
void TFormMain::AddBackgroundImage(const QString& FileName) {
  // A file the banner cannot use is refused now, not at the next preview.
  const std::string Problem = MediaFileProblem(Text(FileName), false);
  if (!Problem.empty()) {
    ShowMessage(this, QMessageBox::Warning, QString::fromStdString(Problem));
    return;
  }
  auto Image = std::make_unique<TBackgroundImage>();
  // The stored name is made relative by MakeRelativePath after conversion by ToStoredPath.
  Image->FileName = MakeRelativePath(ToStoredPath(Text(FileName)));
  // A raster picture larger than the movie is stretched over it.
  if (GetFileKind(Text(FileName)) != FileKindSwf) {
    QSize Size;
    try {
      // If reading fails, Size keeps its default-constructed invalid value of -1 by -1, which
      // passes neither test, so the position stays as it is.
      Size = TPictureFile(FileName.toStdString()).Size();  // never waits on a pipe put there meanwhile
    } catch (const EPictureError&) {
    }
    // For example, a 400 by 200 picture on a 300 by 250 movie is wider than the stage, so it is
    // stretched.
    if (Size.width() > FProject->Width || Size.height() > FProject->Height) Image->Position = BgPositionStretch;
  }
  FProject->BgImages.push_back(std::move(Image));
  FillBgImageList(static_cast<int>(FProject->BgImages.size()) - 1);
  MarkPreviewDirty();
}

void TFormMain::BtnBgImageDelClick() {
  // The index is read before the selection check but used only after it has passed.
  const int Index = lstBgImage->indexOfTopLevelItem(lstBgImage->currentItem());
  if (!SelectedBackgroundImage()) return;
  FProject->BgImages.erase(FProject->BgImages.begin() + Index);
  // Reselecting the same index selects the image that followed the deleted one, or the new last
  // image when the last one was deleted.
  FillBgImageList(Index);
  MarkPreviewDirty();
}

// Swaps the selected image with its neighbour and keeps it selected at its new place. For example,
// index 0 with Delta -1 gives Target -1, so nothing happens.
void TFormMain::BgImageMove(int Delta) {
  if (!SelectedBackgroundImage()) return;
  const int Index = lstBgImage->indexOfTopLevelItem(lstBgImage->currentItem());
  const int Target = Index + Delta;
  if (Target < 0 || Target >= static_cast<int>(FProject->BgImages.size())) return;
  std::swap(FProject->BgImages[Index], FProject->BgImages[Target]);
  FillBgImageList(Target);
  MarkPreviewDirty();
}

void TFormMain::BgImageValueChange() {
  // Skipped while a background image or the whole page is being loaded into the controls.
  if (FillingBgImage || FillingControls) return;
  TBackgroundImage* Image = SelectedBackgroundImage();
  if (!Image) return;
  // All five values are rounded and written together, whichever spin changed.
  Image->Left = Rounded(SpinEditBgImageLeft);
  Image->Top = Rounded(SpinEditBgImageTop);
  Image->XScale = Rounded(SpinEditBgImageXScale);
  Image->YScale = Rounded(SpinEditBgImageYScale);
  Image->Rotate = Rounded(SpinEditBgImageRotate);
  MarkPreviewDirty();
}

// Returning before SetEnabledStates is fine here, because ShowBackgroundImage refreshes the
// enabled states once loading ends. During FillingControls the enabled states are still refreshed
// but the model is not written.
void TFormMain::CmbBgImagePositionChange() {
  if (FillingBgImage) return;
  SetEnabledStates();
  TBackgroundImage* Image = SelectedBackgroundImage();
  if (!Image || FillingControls) return;
  // A cleared combo's -1 is stored as 0.
  Image->Position = std::max(CmbBgImagePosition->currentIndex(), 0);
  MarkPreviewDirty();
}

void TFormMain::UpdateAddItemButtons() {
  // An item needs a template of its kind; an empty catalogue cannot give one.
  const bool HasText = FCatalogue.FirstTemplate(TTemplateKind::Text) != nullptr;
  const bool HasImage = FCatalogue.FirstTemplate(TTemplateKind::Image) != nullptr;
  BtnAddText->setEnabled(HasText);
  BtnAddImage->setEnabled(HasImage);
  BtnAddSWF->setEnabled(HasImage);
  const QString NoText = ShownNote(QStringLiteral("No text effect templates were found beside the program."));
  const QString NoImage = ShownNote(QStringLiteral("No image effect templates were found beside the program."));
  // The property holds the note only when templates are missing, and an empty string otherwise.
  BtnAddText->setProperty("missingTemplates", HasText ? QString() : NoText);
  BtnAddImage->setProperty("missingTemplates", HasImage ? QString() : NoImage);
  BtnAddSWF->setProperty("missingTemplates", HasImage ? QString() : NoImage);
  for (QPushButton* Button : {BtnAddText, BtnAddImage, BtnAddSWF}) {
    const QString Why = Button->property("missingTemplates").toString();
    // The tooltip is set only when the note is non-empty.
    if (!Why.isEmpty()) Button->setToolTip(Why);
  }
}

}  // namespace lumivox
