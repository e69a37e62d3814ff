/*
 * Builds the publish options dialog and the capture window that shows the movie while it is
 * recorded frame by frame. The options dialog enables its rate edits and check boxes for the
 * chosen kind each time a kind is clicked, and Kind reads that choice back. The capture window
 * follows one capture in order: CaptureStarted sizes it to the movie and pauses other playing
 * players, FrameTaken counts each frame in the caption and reports a pending stop, and
 * CaptureFinished blanks its player, closes the window and restarts the paused players.
 * StopRequested and Running are shared between these calls, the Stop button and closeEvent.
 */
#include "app/windows/publish_windows.h"

#include "app/language/language_apply.h"
#include "player/flash_player_control.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace lumivox {
namespace {

// Height of the Stop button's strip; the start size adds it to the player area's height so the
// first window holds both.
constexpr int BottomPanelHeight = 41;

// Creates a control owned by Parent and gives it the fixed object name by which the language
// tables find it.
template <class TControl>
TControl* Named(const char* Name, QWidget* Parent) {
  auto* Control = new TControl(Parent);
  Control->setObjectName(QLatin1String(Name));
  return Control;
}

// Dialog buttons are at least 88 pixels wide; CaptureStarted also relies on this minimum when it
// sizes the bottom strip.
QPushButton* DialogButton(const char* Name, QWidget* Parent) {
  auto* Button = Named<QPushButton>(Name, Parent);
  Button->setMinimumWidth(88);
  return Button;
}

QSpinBox* RateEdit(const char* Name, QWidget* Parent) {
  // A rate of 0 would divide by zero in the capture: 1 to 100 only.
  auto* Edit = Named<QSpinBox>(Name, Parent);
  Edit->setRange(MinPublishRate, MaxPublishRate);
  Edit->setValue(24);
  Edit->setFixedWidth(72);
  return Edit;
}

}  // namespace

// Publish options ---------------------------------------------------------

TFormPublish::TFormPublish(const QString& LanguageFile, QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("FormPublish"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setModal(true);
  auto* Layout = new QVBoxLayout(this);

  auto* Type = Named<QGroupBox>("GbxPublishType", this);
  auto* TypeLayout = new QVBoxLayout(Type);
  RdoPublishSWF = Named<QRadioButton>("RdoPublishSWF", Type);
  RdoPublishGIF = Named<QRadioButton>("RdoPublishGIF", Type);
  RdoPublishAVI = Named<QRadioButton>("RdoPublishAVI", Type);
  // All three kinds share one handler, which rereads every radio button, so the same connection
  // serves whichever button is clicked.
  for (QRadioButton* Radio : {RdoPublishSWF, RdoPublishGIF, RdoPublishAVI}) {
    TypeLayout->addWidget(Radio);
    connect(Radio, &QRadioButton::clicked, this, &TFormPublish::RdoPublishSWFClick);
  }
  RdoPublishSWF->setChecked(true);
  Layout->addWidget(Type);

  auto* Options = Named<QGroupBox>("GbxPublishOptions", this);
  auto* Grid = new QGridLayout(Options);
  LblFrameRate = Named<QLabel>("LblFrameRate", Options);
  EditFrameRate = RateEdit("EditFrameRate", Options);
  LblVideoFrameRate = Named<QLabel>("LblVideoFrameRate", Options);
  EditVideoFrameRate = RateEdit("EditVideoFrameRate", Options);
  ChkHTMLFile = Named<QCheckBox>("ChkHTMLFile", Options);
  ChkMobileDevices = Named<QCheckBox>("ChkMobileDevices", Options);
  ChkHTMLFile->setChecked(true);
  ChkMobileDevices->setChecked(true);
  Grid->addWidget(LblFrameRate, 0, 0);
  Grid->addWidget(EditFrameRate, 0, 1);
  Grid->addWidget(LblVideoFrameRate, 1, 0);
  Grid->addWidget(EditVideoFrameRate, 1, 1);
  // The empty third column takes the spare width, so labels and spin boxes keep their natural
  // sizes on the left; the check boxes span all three columns.
  Grid->setColumnStretch(2, 1);
  Grid->addWidget(ChkHTMLFile, 2, 0, 1, 3);
  Grid->addWidget(ChkMobileDevices, 3, 0, 1, 3);
  Layout->addWidget(Options);

  ChkBrowseOutputFolder = Named<QCheckBox>("ChkBrowseOutputFolder", this);
  ChkBrowseOutputFolder->setChecked(true);
  Layout->addWidget(ChkBrowseOutputFolder);

  BtnOk = DialogButton("BtnOk", this);
  BtnCancel = DialogButton("BtnCancel", this);
  BtnOk->setDefault(true);
  connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch(1);
  Buttons->addWidget(BtnOk);
  Buttons->addWidget(BtnCancel);
  Layout->addLayout(Buttons);

  // Captions come from the language file first; the enabling call after it then matches the
  // controls to the default SWF choice.
  lumivox::ApplyLanguage(*this, TLanguageWindow::Publish, LanguageFile);
  RdoPublishSWFClick();
  setMinimumWidth(380);
}

void TFormPublish::ApplyLanguage(const TTntCustomIniFile& Language) {
  lumivox::ApplyLanguage(*this, TLanguageWindow::Publish, Language);
}

// Example: with GIF chosen, the frame rate and HTML file controls are on and the mobile option and
// video rate are off; with AVI only the video rate label and edit are on.
void TFormPublish::RdoPublishSWFClick() {
  const bool Swf = RdoPublishSWF->isChecked();
  const bool Gif = RdoPublishGIF->isChecked();
  const bool Avi = RdoPublishAVI->isChecked();
  ChkHTMLFile->setEnabled(Swf || Gif);
  LblFrameRate->setEnabled(Swf || Gif);
  EditFrameRate->setEnabled(Swf || Gif);
  ChkMobileDevices->setEnabled(Swf);
  LblVideoFrameRate->setEnabled(Avi);
  EditVideoFrameRate->setEnabled(Avi);
}

// SWF is also the answer when neither GIF nor AVI is checked.
TPublishKind TFormPublish::Kind() const {
  if (RdoPublishGIF->isChecked()) return TPublishKind::Gif;
  if (RdoPublishAVI->isChecked()) return TPublishKind::Avi;
  return TPublishKind::Swf;
}

// Capture window ------------------------------------------------------------

TFormPublishImage::TFormPublishImage(const QString& LanguageFile, QWidget* Parent)
    : QWidget(Parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("FormPublishImage"));
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);
  // The player sits at the panel's origin at the movie's size: the capture
  // reads exactly the movie's pixels.
  PanelPlayer = Named<QFrame>("PanelPlayer", this);
  Layout->addWidget(PanelPlayer);
  PanelBottom = Named<QWidget>("PanelBottom", this);
  PanelBottom->setFixedHeight(BottomPanelHeight);
  auto* BottomLayout = new QHBoxLayout(PanelBottom);
  BtnStop = DialogButton("BtnStop", PanelBottom);
  BottomLayout->addStretch(1);
  BottomLayout->addWidget(BtnStop);
  BottomLayout->addStretch(1);
  Layout->addWidget(PanelBottom);
  connect(BtnStop, &QPushButton::clicked, this, &TFormPublishImage::BtnStopClick);
  lumivox::ApplyLanguage(*this, TLanguageWindow::PublishImage, LanguageFile);
  // Start size: a 240 by 120 player area plus the bottom strip; CaptureStarted later fixes the
  // real size.
  resize(240, 120 + BottomPanelHeight);
}

TFormPublishImage::~TFormPublishImage() = default;

void TFormPublishImage::ApplyLanguage(const TTntCustomIniFile& Language) {
  lumivox::ApplyLanguage(*this, TLanguageWindow::PublishImage, Language);
}

// Creates the player inside PanelPlayer on first use only, so PreparePlayer and every capture
// reuse one instance.
TFlashPlayerControl& TFormPublishImage::Player() {
  if (!FlashPlayerImage) {
    FlashPlayerImage = new TFlashPlayerControl(PanelPlayer);
    FlashPlayerImage->setObjectName(QStringLiteral("FlashPlayerImage"));
    FlashPlayerImage->SetScaleMode(3);
    FlashPlayerImage->move(0, 0);
  }
  return *FlashPlayerImage;
}

void TFormPublishImage::CaptureStarted(TPublishKind Kind, bool ForMobile, int Width, int Height) {
  // AVI takes precedence over ForMobile; the prefix is read from the window's dynamic property
  // with the chosen name.
  const char* Caption = Kind == TPublishKind::Avi ? AviCaptionProperty
                        : ForMobile                ? GifMobileCaptionProperty
                                                   : GifCaptionProperty;
  CaptionPrefix = property(Caption).toString();
  // Reset here so a stop asked for in an earlier run does not end this capture at its first frame.
  StopRequested = false;
  Running = true;
  // Ensures the player exists, since the lines below use FlashPlayerImage directly.
  Player();
  HoldOtherPlayers();
  PanelPlayer->setFixedSize(Width, Height);
  FlashPlayerImage->setFixedSize(Width, Height);
  // The strip is at least the Stop button's minimum width plus 16: a 60-pixel movie with an
  // 88-pixel button gives a 104-pixel strip, a 400-pixel movie gives 400.
  PanelBottom->setFixedWidth(Width < BtnStop->minimumWidth() + 16 ? BtnStop->minimumWidth() + 16 : Width);
  // Until FrameTaken runs, the caption shows a count of 0 followed by the closing parenthesis.
  setWindowTitle(CaptionPrefix + QStringLiteral("0)"));
  // Shrinks the window to the fixed sizes just set before it is shown.
  adjustSize();
  show();
  raise();
}

bool TFormPublishImage::FrameTaken(int Count) {
  setWindowTitle(CaptionPrefix + QString::number(Count) + QStringLiteral(")"));
  emit FrameCaptured(Count);
  // The Stop button and the main window answer between frames.
  QApplication::processEvents();
  // True once the Stop button or a close has asked to end; the capture then stops after this
  // frame.
  return StopRequested;
}

void TFormPublishImage::closeEvent(QCloseEvent* Event) {
  // Outside a capture the close proceeds normally; CaptureFinished relies on this, clearing
  // Running before it calls close().
  if (!Running) {
    QWidget::closeEvent(Event);
    return;
  }
  // Stays until the capture ends at its next frame, keeping what it took.
  StopRequested = true;
  Event->ignore();
}

void TFormPublishImage::CaptureFinished() {
  Running = false;
  try {
    if (FlashPlayerImage) FlashPlayerImage->Blank();
  } catch (const std::exception&) {
    // A player that does not answer gets a fresh page with the next movie.
  }
  close();
  // Paused players restart only once the capture window has closed.
  ResumeOtherPlayers();
}

// A preview playing in real time would take its share of the machine and of
// this thread (it is asked for its reports every 20 ms) from the capture.
void TFormPublishImage::HoldOtherPlayers() {
  HeldPlayers.clear();
  for (QWidget* Window : QApplication::topLevelWidgets()) {
    QList<TFlashPlayerControl*> Players = Window->findChildren<TFlashPlayerControl*>();
    // A top-level window may itself be a player, and findChildren does not return the window it is
    // called on.
    if (auto* Own = qobject_cast<TFlashPlayerControl*>(Window)) Players << Own;
    for (TFlashPlayerControl* Other : Players) {
      // Only players that this call actually stopped are recorded, so a resume never starts one
      // that was already stopped, in step mode or empty.
      if (Other == FlashPlayerImage || Other->StepMode() || Other->Stopped() || !Other->HasMovie()) continue;
      try {
        Other->Stop();
        HeldPlayers.emplace_back(Other);
      } catch (const std::exception&) {
        // A player that does not answer does not play either.
      }
    }
  }
}

void TFormPublishImage::ResumeOtherPlayers() {
  // The QPointer is null once a held player has been destroyed, so that entry is skipped; a player
  // that is no longer stopped is left as it is.
  for (const QPointer<TFlashPlayerControl>& Other : HeldPlayers) {
    try {
      if (Other && Other->Stopped()) Other->Play();
    } catch (const std::exception&) {
      // Its next movie plays again.
    }
  }
  HeldPlayers.clear();
}

}  // namespace lumivox
