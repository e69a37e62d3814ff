/*
 * Builds the dialog that picks the file of a new image or SWF item and its first timing. The
 * caller runs Prepare, and BtnSelectClick asks OpenFile for a file. ShowSelectedFile then switches
 * the preview, by the file's kind, between the picture view and the player panel. A chosen file
 * must pass before OK is enabled. The player is created the first time a movie is shown. The two
 * radio buttons enable the timing fields only for a dynamic image.
 */
#include "app/dialogs/form_add_image.h"

#include "app/controls/bm_spin_edit.h"
#include "app/dialogs/image_preview.h"
#include "app/language/language_apply.h"
#include "app/shell/modal_runner.h"
#include "app/shell/url_opener.h"
#include "app/windows/info_windows.h"
#include "compose/file_paths.h"
#include "compose/media_files.h"
#include "player/flash_player_control.h"

#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lumivox {
namespace {

// The usual client size; FixDialogSize grows it where the texts need more room.
constexpr QSize DesignedSize(684, 616);
constexpr QSize PreviewSize(308, 239);

}  // namespace

const QString ImageFileFilter = QStringLiteral("Image files (*.bmp *.jpg *.jpeg *.gif *.png);;All files (*)");
const QString SWFFileFilter = QStringLiteral("SWF files (*.swf);;All files (*)");

TFormAddImage::TFormAddImage(const QString& LanguageFile, QWidget* Parent) : TCentredDialog(Parent) {
  PrepareDialog(this, "FormAddImage");
  auto* Layout = new QVBoxLayout(this);

  auto* Top = new QHBoxLayout;
  ImageEnPreview = new TImagePreview("ImageEnPreview", PreviewSize, this);
  PanelFlashPlayer = new QFrame(this);
  PanelFlashPlayer->setObjectName(QStringLiteral("PanelFlashPlayer"));
  // The player panel has the same size and place as the picture preview, and only one of the two
  // shows at a time.
  PanelFlashPlayer->setFixedSize(PreviewSize);
  PanelFlashPlayer->setFrameShape(QFrame::StyledPanel);
  PanelFlashPlayer->setFrameShadow(QFrame::Sunken);
  auto* PanelLayout = new QVBoxLayout(PanelFlashPlayer);
  PanelLayout->setContentsMargins(1, 1, 1, 1);
  PanelFlashPlayer->hide();
  Top->addWidget(ImageEnPreview, 0, Qt::AlignTop);
  Top->addWidget(PanelFlashPlayer, 0, Qt::AlignTop);
  auto* File = new QVBoxLayout;
  LblFile = NewDialogLabel("LblFile", this);
  LblSelectedFile = NewDialogLabel("LblSelectedFile", this, true);
  LblSelectedFile->setMinimumWidth(300);
  LblSelectedFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
  BtnSelect = NewButton("BtnSelect", this);
  File->addWidget(LblFile);
  File->addWidget(LblSelectedFile);
  File->addWidget(BtnSelect, 0, Qt::AlignLeft);
  File->addStretch(1);
  Top->addLayout(File, 1);
  Layout->addLayout(Top);

  GbxImageTiming = new QGroupBox(this);
  GbxImageTiming->setObjectName(QStringLiteral("GbxImageTiming"));
  auto* Timing = new QGridLayout(GbxImageTiming);
  RdoStaticImage = new QRadioButton(GbxImageTiming);
  RdoStaticImage->setObjectName(QStringLiteral("RdoStaticImage"));
  RdoDynamicImage = new QRadioButton(GbxImageTiming);
  RdoDynamicImage->setObjectName(QStringLiteral("RdoDynamicImage"));
  LblImageStageEnter = NewDialogLabel("LblImageStageEnter", GbxImageTiming);
  SpinEditImageStageEnter = NewTimingSpinEdit("SpinEditImageStageEnter", GbxImageTiming);
  LblImageStageDuration = NewDialogLabel("LblImageStageDuration", GbxImageTiming);
  SpinEditImageStageDuration = NewTimingSpinEdit("SpinEditImageStageDuration", GbxImageTiming);
  Timing->addWidget(RdoStaticImage, 0, 0, 1, 3);
  Timing->addWidget(RdoDynamicImage, 1, 0, 1, 3);
  Timing->addWidget(LblImageStageEnter, 2, 1);
  Timing->addWidget(SpinEditImageStageEnter, 2, 2);
  Timing->addWidget(LblImageStageDuration, 3, 1);
  Timing->addWidget(SpinEditImageStageDuration, 3, 2);
  Timing->setColumnMinimumWidth(0, 16);
  Timing->setColumnStretch(3, 1);
  Layout->addWidget(GbxImageTiming);

  GbxHelp = new QGroupBox(this);
  GbxHelp->setObjectName(QStringLiteral("GbxHelp"));
  auto* Help = new QVBoxLayout(GbxHelp);
  LblDescription1 = NewDialogLabel("LblDescription1", GbxHelp, true);
  LblDescription2 = NewDialogLabel("LblDescription2", GbxHelp, true);
  LblHelp = NewLinkLabel(QStringLiteral("LblHelp"), GbxHelp);
  Help->addWidget(LblDescription1);
  Help->addWidget(LblDescription2);
  Help->addWidget(LblHelp);
  Layout->addWidget(GbxHelp);
  Layout->addStretch(1);

  BtnOk = NewButton("BtnOk", this);
  BtnCancel = NewButton("BtnCancel", this);
  BtnOk->setDefault(true);
  // OK stays disabled until a chosen file has passed the checks in BtnSelectClick.
  BtnOk->setEnabled(false);
  Layout->addLayout(DialogButtonRow({BtnOk, BtnCancel}));

  connect(BtnSelect, &QPushButton::clicked, this, &TFormAddImage::BtnSelectClick);
  connect(RdoStaticImage, &QRadioButton::toggled, this, &TFormAddImage::RdoStaticImageClick);
  // Both radio buttons notify the same handler, and the handler reads the current state rather
  // than the signal's argument.
  connect(RdoDynamicImage, &QRadioButton::toggled, this, &TFormAddImage::RdoStaticImageClick);
  OnDialogLabelClick(LblHelp, [this] { LblHelpClick(); });
  connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

  // The first check fires toggled, so the timing fields start out disabled.
  RdoStaticImage->setChecked(true);
  lumivox::ApplyLanguage(*this, TLanguageWindow::AddImage, LanguageFile);
  // Runs after the language texts are set, so the size hint includes the translation.
  FixDialogSize(this, DesignedSize);
}

TFormAddImage::~TFormAddImage() = default;

void TFormAddImage::ApplyLanguage(const TTntCustomIniFile& Language) {
  lumivox::ApplyLanguage(*this, TLanguageWindow::AddImage, Language);
  // The new texts can need a different size, so the dialog is fitted again.
  FixDialogSize(this, DesignedSize);
}

void TFormAddImage::Prepare(bool ChooseSWF, bool Static) {
  SelectedFile.clear();
  AddSWF = ChooseSWF;
  ShowSelectedFile();
  BtnOk->setEnabled(false);
  (Static ? RdoStaticImage : RdoDynamicImage)->setChecked(true);
  SpinEditImageStageEnter->SetValue(0);
  SpinEditImageStageDuration->SetValue(6);
}

double TFormAddImage::StageEnter() const { return SpinEditImageStageEnter->Value(); }
double TFormAddImage::StageDuration() const { return SpinEditImageStageDuration->Value(); }
bool TFormAddImage::StaticImage() const { return RdoStaticImage->isChecked(); }

void TFormAddImage::ShowSelectedFile() {
  LblSelectedFile->setText(SelectedFile);
  // The kind is judged from the file itself by GetFileKind. An empty SelectedFile takes the
  // picture path.
  if (GetFileKind(SelectedFile.toStdU16String()) == FileKindSwf) {
    ImageEnPreview->hide();
    PanelFlashPlayer->show();
    ShowMovie(SelectedFile);
    return;
  }
  ImageEnPreview->show();
  PanelFlashPlayer->hide();
  // Clears a shown movie when going back to pictures; the player is null until the first SWF is
  // shown.
  if (ShockwaveFlashExPlayer && ShockwaveFlashExPlayer->HasMovie()) ShockwaveFlashExPlayer->Blank();
  ImageEnPreview->LoadFile(SelectedFile);
}

void TFormAddImage::ShowMovie(const QString& FileName) {
  if (!ShockwaveFlashExPlayer) {
    ShockwaveFlashExPlayer = new TFlashPlayerControl(PanelFlashPlayer);
    ShockwaveFlashExPlayer->setObjectName(QStringLiteral("ShockwaveFlashExPlayer"));
    ShockwaveFlashExPlayer->SetMuted(true);
    PanelFlashPlayer->layout()->addWidget(ShockwaveFlashExPlayer);
  }
  ShockwaveFlashExPlayer->SetScaleMode(0);
  // Errors thrown by Blank or LoadMovie are caught and ignored.
  try {
    ShockwaveFlashExPlayer->Blank();
    ShockwaveFlashExPlayer->LoadMovie(FileName);
  } catch (const std::exception&) {
    // A file the player cannot show leaves the panel empty, as a picture
    // that cannot be read leaves the view blank.
  }
}

void TFormAddImage::BtnSelectClick() {
  // Opens in the folder of the previous choice; with no choice yet, the file dialog picks its own
  // start.
  const QString Folder = SelectedFile.isEmpty() ? QString() : QFileInfo(SelectedFile).path();
  const QString File = OpenFile(this, Folder, AddSWF ? SWFFileFilter : ImageFileFilter);
  if (File.isEmpty()) return;
  // A file the banner cannot use is refused now, not at the next preview.
  // The banner takes a file by its name, as an SWF movie or as a picture.
  const bool Swf = GetFileKind(File.toStdU16String()) == FileKindSwf;
  if (Swf) {
    // An SWF file is checked before any preview, and a file with a problem leaves the earlier
    // choice in place.
    const std::string Problem = SwfFileProblem(File.toStdU16String());
    if (!Problem.empty()) {
      ShowMessage(this, QMessageBox::Warning, QString::fromStdString(Problem));
      return;
    }
  }
  // The earlier choice is kept so it can be restored if the new file shows no picture.
  const QString Previous = SelectedFile;
  SelectedFile = File;
  ShowSelectedFile();
  // A file that is not an SWF and leaves the preview blank is refused: the warning is shown, the
  // earlier file comes back, and OK stays as it was.
  if (!Swf && ImageEnPreview->IsBlank()) {
    // Choosing a movie, say why the file is none rather than no picture.
    const std::string NoMovie = AddSWF ? SwfFileProblem(File.toStdU16String()) : std::string();
    ShowMessage(this, QMessageBox::Warning, NoMovie.empty() ? ImageEnPreview->Error() : QString::fromStdString(NoMovie));
    SelectedFile = Previous;
    ShowSelectedFile();
    return;
  }
  // Reached only for an accepted file. OK then stays enabled until the next Prepare.
  BtnOk->setEnabled(true);
}

void TFormAddImage::RdoStaticImageClick() {
  const bool Dynamic = RdoDynamicImage->isChecked();
  for (QWidget* Control :
       {static_cast<QWidget*>(LblImageStageEnter), static_cast<QWidget*>(SpinEditImageStageEnter),
        static_cast<QWidget*>(LblImageStageDuration), static_cast<QWidget*>(SpinEditImageStageDuration)}) {
    // Enter time and duration matter only for a dynamic image.
    Control->setEnabled(Dynamic);
  }
}

void TFormAddImage::LblHelpClick() { OpenPage(this, TimingHelpUrl()); }

}  // namespace lumivox
