/*
 * Builds the program's small windows in code: the preview window that hosts the player, and modal
 * dialogs for the one-by-one notice, the update settings, the update prompt, the about box and the
 * player notice. Each window names its widgets and then hands itself to a language function, with
 * a file at construction or with a loaded document through ApplyLanguage. Placing the preview
 * window takes the most care, because the frame's size is known only once the window system
 * reports it. Until then a timer checks every 25 ms and places the window again once the frame is
 * known, unless the user has moved it meanwhile.
 */
#include "app/windows/info_windows.h"

#include "app/controls/bm_spin_edit.h"
#include "app/language/interface_texts.h"
#include "app/language/language_apply.h"
#include "app/shell/modal_runner.h"
#include "app/shell/program_settings.h"
#include "app/shell/url_opener.h"
#include "player/flash_player_control.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QPixmap>
#include <QFrame>
#include <QGuiApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace lumivox {
namespace {

// Word wrapping stays off unless asked for; the dialogs' long texts turn it on.
QLabel* NewLabel(const char* Name, QWidget* Parent, bool WordWrap = false) {
  auto* Label = new QLabel(Parent);
  Label->setObjectName(QLatin1String(Name));
  Label->setWordWrap(WordWrap);
  return Label;
}

QLabel* NewPicture(const char* Name, const QPixmap& Picture, QWidget* Parent) {
  QLabel* Label = NewLabel(Name, Parent);
  Label->setPixmap(Picture);
  // The pixmap's size is in device pixels, and dividing by its ratio sizes the label in layout
  // units, so 64×64 at ratio 2 takes 32×32.
  Label->setFixedSize(Picture.size() / Picture.devicePixelRatio());
  Label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  return Label;
}

QPixmap StandardPicture(QWidget* Window, QStyle::StandardPixmap Which, int Size) {
  // The icon comes from the current style, at Size in both directions.
  return Window->style()->standardIcon(Which, nullptr, Window).pixmap(Size, Size);
}

QFrame* NewBevel(const char* Name, QWidget* Parent) {
  auto* Bevel = new QFrame(Parent);
  Bevel->setObjectName(QLatin1String(Name));
  Bevel->setFrameShape(QFrame::HLine);
  Bevel->setFrameShadow(QFrame::Sunken);
  return Bevel;
}

// Buttons at the bottom right, as a current desktop dialog has them.
QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> Buttons) {
  auto* Row = new QHBoxLayout;
  // The stretch comes first, which pushes the buttons to the right edge.
  Row->addStretch(1);
  for (QPushButton* Button : Buttons) Row->addWidget(Button);
  return Row;
}

void FixedDialog(QDialog* Dialog, const char* Name) {
  Dialog->setObjectName(QLatin1String(Name));
  // No context-help button in the title bar, and every dialog here is modal.
  Dialog->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  Dialog->setModal(true);
}

}  // namespace

QLabel* NewLinkLabel(const QString& Name, QWidget* Parent) {
  auto* Label = new QLabel(Parent);
  Label->setObjectName(Name);
  Label->setCursor(Qt::PointingHandCursor);
  QFont Font = Label->font();
  Font.setUnderline(true);
  Label->setFont(Font);
  QPalette Palette = Label->palette();
  // The text takes the palette's link colour, so with the underline it reads as a link.
  Palette.setColor(QPalette::WindowText, Label->palette().color(QPalette::Link));
  Label->setPalette(Palette);
  return Label;
}

QPushButton* NewButton(const char* Name, QWidget* Parent) {
  auto* Button = new QPushButton(Parent);
  Button->setObjectName(QLatin1String(Name));
  // Buttons are at least 88 pixels wide, whatever the length of their caption.
  Button->setMinimumWidth(88);
  return Button;
}

// A clickable label: Qt labels have no click signal of their own.
class TClickFilter : public QObject {
public:
  // The filter is parented to the label, so it is deleted with the label and nothing else has to
  // keep it.
  TClickFilter(QLabel* Label, std::function<void()> Handler) : QObject(Label), OnClick(std::move(Handler)) {
    Label->installEventFilter(this);
  }
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    // The release of any mouse button runs the handler; the event still reaches the label because
    // the base filter does not consume it.
    if (Event->type() == QEvent::MouseButtonRelease) OnClick();
    return QObject::eventFilter(Watched, Event);
  }

private:
  std::function<void()> OnClick;
};

// The filter owns the handler and lives as long as the label.
void OnLabelClick(QLabel* Label, std::function<void()> Handler) { new TClickFilter(Label, std::move(Handler)); }

// Preview window ---------------------------------------------------------

TFormPreview::TFormPreview(const QString& LanguageFile, QWidget* Parent)
    : TFormPreview(LanguageFile, nullptr, Parent) {}

TFormPreview::TFormPreview(const QString& LanguageFile, TFlashPlayerControl* StartedPlayer, QWidget* Parent)
    : QWidget(Parent, Qt::Window) {
  setObjectName(QStringLiteral("FormPreview"));
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  auto* PanelFlashPlayer = new QFrame(this);
  PanelFlashPlayer->setObjectName(QStringLiteral("PanelFlashPlayer"));
  auto* PanelLayout = new QVBoxLayout(PanelFlashPlayer);
  PanelLayout->setContentsMargins(0, 0, 0, 0);
  // A player that is already running is reused, otherwise a new one is made; either way it is
  // reparented into the panel and owned by this window.
  ShockwaveFlashExPlayer = StartedPlayer ? StartedPlayer : new TFlashPlayerControl;
  ShockwaveFlashExPlayer->setParent(PanelFlashPlayer);
  ShockwaveFlashExPlayer->setObjectName(QStringLiteral("ShockwaveFlashExPlayer"));
  PanelLayout->addWidget(ShockwaveFlashExPlayer);
  Layout->addWidget(PanelFlashPlayer);
  resize(317, 255);
  // The language texts are applied once every child exists, before the player is set up.
  lumivox::ApplyLanguage(*this, TLanguageWindow::Preview, LanguageFile);
  ShockwaveFlashExPlayer->SetScaleMode(3);
  ShockwaveFlashExPlayer->Blank();
}

void TFormPreview::ApplyLanguage(const TTntCustomIniFile& Language) {
  lumivox::ApplyLanguage(*this, TLanguageWindow::Preview, Language);
}

void TFormPreview::SetClientSize(int Width, int Height) { resize(Width, Height); }

namespace {

bool FrameKnown(const QWidget& Window) {
  // Frame margins stay null until the window system has reported the frame around the window.
  return Window.windowHandle() && !Window.windowHandle()->frameMargins().isNull();
}

// Squared distance from Point to Area; 0 inside.
qint64 DistanceSquared(const QRect& Area, const QPoint& Point) {
  // On each axis, the distance past the nearer edge, or 0 within it. Example: the area (0,0) to
  // (99,99) and the point (110,50) give Dx 11, Dy 0 and 121.
  const qint64 Dx = std::max({Area.left() - Point.x(), Point.x() - Area.right(), 0});
  const qint64 Dy = std::max({Area.top() - Point.y(), Point.y() - Area.bottom(), 0});
  return Dx * Dx + Dy * Dy;
}

// The screen that holds the most of Box, or the one nearest to it.
const QScreen* NearestScreen(const QRect& Box) {
  const QScreen* Best = nullptr;
  qint64 BestShared = 0;
  qint64 BestDistance = 0;
  for (const QScreen* Screen : QGuiApplication::screens()) {
    const QRect Shared = Screen->geometry().intersected(Box);
    // An empty intersection counts as no shared area.
    const qint64 SharedArea = Shared.isEmpty() ? 0 : qint64(Shared.width()) * Shared.height();
    const qint64 Distance = DistanceSquared(Screen->geometry(), Box.center());
    // More shared area wins. Equal area, which includes a box that lies off every screen, goes to
    // the screen closest to the box's centre.
    const bool Better = SharedArea > BestShared || (SharedArea == BestShared && Distance < BestDistance);
    // The first screen is always taken, so the result is null only when there are no screens.
    if (Best && !Better) continue;
    Best = Screen;
    BestShared = SharedArea;
    BestDistance = Distance;
  }
  return Best;
}

}  // namespace

QPoint TFormPreview::OnScreen(const QPoint& Place) const {
  // The frame's margins, as far as they are known.
  QMargins Margins = windowHandle() ? windowHandle()->frameMargins() : QMargins();
  // Not framed yet: the style's title bar stands in for the one to come.
  if (!FrameKnown(*this)) Margins.setTop(style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this));
  // The size of the whole frame: the window plus its margins.
  const QSize Frame(width() + Margins.left() + Margins.right(), height() + Margins.top() + Margins.bottom());
  // With no screen found, the place is returned unchanged.
  const QScreen* Screen = NearestScreen(QRect(Place, Frame));
  if (!Screen) return Place;
  const QRect Area = Screen->availableGeometry();
  // The whole frame where it fits. Larger than the screen, its top left
  // corner stays, with the window's name and menu in the title bar: the
  // upper bound gives way to the lower one.
  const int X = std::max(std::min(Place.x(), Area.right() + 1 - Frame.width()), Area.left());
  const int Y = std::max(std::min(Place.y(), Area.bottom() + 1 - Frame.height()), Area.top());
  return {X, Y};
}

void TFormPreview::MoveFrameOnScreen(const QPoint& Place) {
  // MoveFrameTo clears KeepOnScreen, so the flag and the wanted place are set after it.
  MoveFrameTo(OnScreen(Place));
  // Until the frame is known its size is a guess: placed again from Place
  // once it is.
  if (FrameKnown(*this)) return;
  KeepOnScreen = true;
  OnScreenWanted = Place;
  // Restarts the checks with a fresh count, even if MoveFrameTo has already started them.
  WatchFrame();
}

void TFormPreview::MoveFrameTo(const QPoint& Place) {
  KeepOnScreen = false;
  move(Place);
  // Kept so that SettleFrame can tell a move by the user from its own move.
  WantedFrame = Place;
  // Not yet created, Qt itself places the frame when the window appears.
  if (!testAttribute(Qt::WA_WState_Created) || FrameKnown(*this)) return;
  WatchFrame();
}

void TFormPreview::WatchFrame() {
  // Every watch gets the full number of checks.
  FrameChecks = 0;
  if (!FrameCheck) {
    // The timer is made on first use and owned by the window, with 25 ms between checks.
    FrameCheck = new QTimer(this);
    FrameCheck->setInterval(25);
    connect(FrameCheck, &QTimer::timeout, this, &TFormPreview::SettleFrame);
  }
  FrameCheck->start();
}

void TFormPreview::SettleFrame() {
  // A window system that draws no frame never reports one: give up after 2 s.
  if (++FrameChecks > 80) FrameCheck->stop();
  if (!isVisible() || !FrameKnown(*this)) return;
  // One report of the frame is enough, so the timer stops before the window is moved.
  FrameCheck->stop();
  // Moved by the user meanwhile: that place wins. (Qt puts the frame of a
  // window created after the move at the place itself.)
  if (geometry().topLeft() != WantedFrame && frameGeometry().topLeft() != WantedFrame) return;
  // Either the clamped place, worked out again with the real frame, or the plain place that was
  // asked for.
  move(KeepOnScreen ? OnScreen(OnScreenWanted) : WantedFrame);
}

// One-by-one notice ------------------------------------------------------

TFormOneByOneAlert::TFormOneByOneAlert(const QString& LanguageFile, QWidget* Parent) : QDialog(Parent) {
  FixedDialog(this, "FormOneByOneAlert");
  auto* Grid = new QGridLayout(this);
  // The gap between the picture column and the text column.
  Grid->setHorizontalSpacing(16);
  // The icon spans the text row and the link row and keeps to the top.
  Grid->addWidget(NewPicture("ImageAlert", StandardPicture(this, QStyle::SP_MessageBoxInformation, 32), this), 0, 0,
                  2, 1, Qt::AlignTop);
  QLabel* Description = NewLabel("LblDescription1", this, true);
  // With word wrap on, a minimum width keeps the text from wrapping into a tall, narrow column.
  Description->setMinimumWidth(340);
  Grid->addWidget(Description, 0, 1);
  QLabel* Help = NewLinkLabel(QStringLiteral("LblHelp"), this);
  // The link opens the timing help page, with this window passed to OpenPage.
  OnLabelClick(Help, [this] { OpenPage(this, TimingHelpUrl()); });
  Grid->addWidget(Help, 1, 1);
  QPushButton* Ok = NewButton("BtnOk", this);
  Ok->setDefault(true);
  connect(Ok, &QPushButton::clicked, this, &QDialog::accept);
  // The button row lies under both columns.
  Grid->addLayout(ButtonRow({Ok}), 2, 0, 1, 2);
  lumivox::ApplyLanguage(*this, TLanguageWindow::OneByOneAlert, LanguageFile);
  // The minimum size is set after the language texts are in.
  setMinimumSize(413, 127);
}

void TFormOneByOneAlert::ApplyLanguage(const TTntCustomIniFile& Language) {
  lumivox::ApplyLanguage(*this, TLanguageWindow::OneByOneAlert, Language);
}

// Update settings ----------------------------------------------------------

TFormCheckUpdate::TFormCheckUpdate(const QString& LanguageFile, QWidget* Parent) : QDialog(Parent) {
  FixedDialog(this, "FormCheckUpdate");
  auto* Layout = new QVBoxLayout(this);
  auto* Group = new QGroupBox(this);
  Group->setObjectName(QStringLiteral("GbxCheckUpdate"));
  auto* GroupLayout = new QGridLayout(Group);
  RdoCheckAuto = new QRadioButton(Group);
  RdoCheckAuto->setObjectName(QStringLiteral("RdoCheckAuto"));
  SpinEditUpdateDays = new TBMSpinEdit(Group);
  SpinEditUpdateDays->setObjectName(QStringLiteral("SpinEditUpdateDays"));
  // Whole days from 1 to 1000, showing 1 until BtnSettingClick sets the stored value.
  SpinEditUpdateDays->SetMinValue(1);
  SpinEditUpdateDays->SetMaxValue(1000);
  SpinEditUpdateDays->SetIncrement(1);
  SpinEditUpdateDays->SetPrecision(0);
  SpinEditUpdateDays->SetValue(1);
  SpinEditUpdateDays->SetEditorEnabled(false);
  SpinEditUpdateDays->SetTrackBarEnabled(false);
  SpinEditUpdateDays->setFixedWidth(90);
  RdoCheckManually = new QRadioButton(Group);
  RdoCheckManually->setObjectName(QStringLiteral("RdoCheckManually"));
  GroupLayout->addWidget(RdoCheckAuto, 0, 0);
  GroupLayout->addWidget(SpinEditUpdateDays, 0, 1);
  GroupLayout->addWidget(NewLabel("LblDays", Group), 0, 2);
  // An empty fourth column that stretches keeps the three controls packed to the left.
  GroupLayout->setColumnStretch(3, 1);
  // The manual choice spans the three columns of the row above.
  GroupLayout->addWidget(RdoCheckManually, 1, 0, 1, 3);
  Layout->addWidget(Group);
  QPushButton* Ok = NewButton("BtnOk", this);
  QPushButton* Cancel = NewButton("BtnCancel", this);
  Ok->setDefault(true);
  connect(Ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
  // OK and Cancel close the dialog as accepted or rejected; the caller reads the choices
  // afterwards.
  Layout->addLayout(ButtonRow({Ok, Cancel}));
  lumivox::ApplyLanguage(*this, TLanguageWindow::CheckUpdate, LanguageFile);
  setMinimumSize(319, 143);
}

void TFormCheckUpdate::ApplyLanguage(const TTntCustomIniFile& Language) {
  lumivox::ApplyLanguage(*this, TLanguageWindow::CheckUpdate, Language);
}

// Update prompt ------------------------------------------------------------

TFormUpdate::TFormUpdate(const QString& LanguageFile, TFormCheckUpdate* Settings, QWidget* Parent)
    : QDialog(Parent), FormCheckUpdate(Settings) {
  // Settings is stored but not owned, and BtnSettingClick uses it, so it must be non-null and
  // outlive this dialog.
  FixedDialog(this, "FormUpdate");
  auto* Grid = new QGridLayout(this);
  Grid->setHorizontalSpacing(16);
  Grid->addWidget(NewPicture("ImgApp", ProgramPicture(32), this), 0, 0, 2, 1, Qt::AlignTop);
  Grid->addWidget(NewLabel("LblUpdateInfo", this, true), 0, 1);
  Grid->addWidget(NewLabel("LblUpdateQuery", this, true), 1, 1);
  QPushButton* Yes = NewButton("BtnYes", this);
  QPushButton* No = NewButton("BtnNo", this);
  QPushButton* Setting = NewButton("BtnSetting", this);
  Yes->setDefault(true);
  connect(Yes, &QPushButton::clicked, this, &TFormUpdate::BtnYesClick);
  connect(No, &QPushButton::clicked, this, &QDialog::reject);
  connect(Setting, &QPushButton::clicked, this, &TFormUpdate::BtnSettingClick);
  // The settings button sits at the left, Yes and No at the right.
  auto* Row = new QHBoxLayout;
  Row->addWidget(Setting);
  Row->addStretch(1);
  Row->addWidget(Yes);
  Row->addWidget(No);
  Grid->addLayout(Row, 2, 0, 1, 2);
  // Only the text column grows with the window.
  Grid->setColumnStretch(1, 1);
  // A stored date that does not read counts as today; the main window reports
  // it when it checks for updates.
  ApplyUpdateWindowLanguage(*this, LanguageFile, DaysSinceUpdateCheckOrNone());
  setMinimumSize(418, 117);
}

void TFormUpdate::ApplyLanguage(const TTntCustomIniFile& Language) {
  ApplyUpdateWindowLanguage(*this, Language, DaysSinceUpdateCheckOrNone());
}

void TFormUpdate::BtnYesClick() {
  // Opens the update page for this program's version, then closes the prompt as accepted.
  OpenPage(this, UpdateUrl(StrProgramVersion));
  accept();
}

void TFormUpdate::BtnSettingClick() {
  // Stored values that do not read show as their defaults; OK stores good ones.
  bool AutoUpdate = DefaultAutoUpdate;
  int Days = DefaultUpdateDays;
  // Each setting is read on its own, so one unreadable value does not discard the other.
  try {
    AutoUpdate = GetAutoUpdate();
  } catch (const ESettingsError&) {
  }
  try {
    Days = GetUpdateDays();
  } catch (const ESettingsError&) {
  }
  // Both radio buttons are set, one on and one off.
  FormCheckUpdate->CheckAuto()->setChecked(AutoUpdate);
  FormCheckUpdate->CheckManually()->setChecked(!AutoUpdate);
  FormCheckUpdate->UpdateDays()->SetValue(Days);
  // Cancel leaves the stored settings as they were.
  if (ExecModal(*FormCheckUpdate) != QDialog::Accepted) return;
  SetAutoUpdate(FormCheckUpdate->CheckAuto()->isChecked());
  // The spin value is a double; nearbyint rounds it to the nearest whole day, so 7.0 gives 7.
  SetUpdateDays(static_cast<int>(std::nearbyint(FormCheckUpdate->UpdateDays()->Value())));
}

// About window -------------------------------------------------------------

TFormAbout::TFormAbout(const QString& LanguageFile, QWidget* Parent) : QDialog(Parent) {
  FixedDialog(this, "FormAbout");
  auto* Layout = new QVBoxLayout(this);
  auto* Head = new QHBoxLayout;
  Head->setSpacing(16);
  Head->addWidget(NewPicture("ImageTitle", ProgramPicture(64), this), 0, Qt::AlignTop);
  auto* Names = new QVBoxLayout;
  QLabel* Title = NewLabel("LblTitle", this);
  QFont TitleFont = Title->font();
  // The title is half again as large as the dialog's font, and bold.
  TitleFont.setPointSizeF(TitleFont.pointSizeF() * 1.5);
  TitleFont.setBold(true);
  Title->setFont(TitleFont);
  Names->addWidget(Title);
  Names->addWidget(NewLabel("LblVersion", this));
  // The stretch keeps the title and version at the top beside the picture.
  Names->addStretch(1);
  Head->addLayout(Names, 1);
  Layout->addLayout(Head);
  Layout->addWidget(NewBevel("Bevel1", this));
  auto* Links = new QGridLayout;
  Links->addWidget(NewLabel("LblWebsite", this), 0, 0);
  QLabel* Site = NewLinkLabel(QStringLiteral("LblWebsiteURL"), this);
  Site->setText(WebSiteUrl().toString());
  // The address is read from the label at click time, so the page opened is whatever the label
  // shows then.
  OnLabelClick(Site, [this, Site] { OpenPage(this, QUrl(Site->text())); });
  Links->addWidget(Site, 0, 1);
  Links->addWidget(NewLabel("LblContactUs", this), 1, 0);
  QLabel* Contact = NewLinkLabel(QStringLiteral("LblContactUsURL"), this);
  Contact->setText(ContactUrl().toString());
  OnLabelClick(Contact, [this, Contact] { OpenPage(this, QUrl(Contact->text())); });
  Links->addWidget(Contact, 1, 1);
  Links->setColumnStretch(1, 1);
  Layout->addLayout(Links);
  Layout->addWidget(NewBevel("Bevel2", this));
  QLabel* Notice1 = NewLabel("LblNotice1", this, true);
  // Fixed texts, set before the language function runs.
  Notice1->setText(QStringLiteral("Copyright \u00A9 ZarnSoft. All rights reserved."));
  QLabel* Notice2 = NewLabel("LblNotice2", this, true);
  Notice2->setText(QStringLiteral("Banners play in the Ruffle Flash Player emulator."));
  Layout->addWidget(Notice1);
  Layout->addWidget(Notice2);
  QPushButton* Ok = NewButton("BtnOk", this);
  Ok->setDefault(true);
  connect(Ok, &QPushButton::clicked, this, &QDialog::accept);
  Layout->addLayout(ButtonRow({Ok}));
  ApplyAboutWindowLanguage(*this, LanguageFile);
  setMinimumSize(398, 244);
}

void TFormAbout::ApplyLanguage(const TTntCustomIniFile& Language) { ApplyAboutWindowLanguage(*this, Language); }

// Player notice ------------------------------------------------------------

TFormFlashCheck::TFormFlashCheck(const QString& LanguageFile, QWidget* Parent) : QDialog(Parent) {
  FixedDialog(this, "FormFlashCheck");
  auto* Grid = new QGridLayout(this);
  Grid->setHorizontalSpacing(16);
  // The error icon at 64 pixels, spanning the message row and the link row.
  Grid->addWidget(NewPicture("ImageError", StandardPicture(this, QStyle::SP_MessageBoxCritical, 64), this), 0, 0, 2,
                  1, Qt::AlignTop);
  QLabel* Error = NewLabel("LblError", this, true);
  Error->setMinimumWidth(440);
  Grid->addWidget(Error, 0, 1);
  QLabel* Download = NewLinkLabel(QStringLiteral("LblAdobe"), this);
  // The label shows the download address, and a click opens that address directly rather than the
  // label's text.
  Download->setText(FlashPlayerDownloadUrl().toString());
  OnLabelClick(Download, [this] { OpenPage(this, FlashPlayerDownloadUrl()); });
  Grid->addWidget(Download, 1, 1);
  QPushButton* Ok = NewButton("BtnOk", this);
  Ok->setDefault(true);
  connect(Ok, &QPushButton::clicked, this, &QDialog::accept);
  Grid->addLayout(ButtonRow({Ok}), 2, 0, 1, 2);
  lumivox::ApplyLanguage(*this, TLanguageWindow::FlashCheck, LanguageFile);
  setMinimumSize(563, 254);
}

}  // namespace lumivox
