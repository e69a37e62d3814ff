// Loading a project into the window, the project menu, the exit question,
// and the preview.
#include "app/mainwindow/form_main.h"

#include "app/controls/bm_spin_edit.h"
#include "app/controls/color_button.h"
#include "app/dialogs/form_font_option.h"
#include "app/dialogs/form_save_project.h"
#include "app/language/interface_texts.h"
#include "app/language/main_window_language.h"
#include "app/language/note_texts.h"
#include "app/mainwindow/missing_template_marks.h"
#include "app/mainwindow/param_grid.h"
#include "app/mainwindow/status_line.h"
#include "app/shell/modal_runner.h"
#include "app/shell/program_settings.h"
#include "app/windows/info_windows.h"
#include "app/windows/publish_windows.h"
#include "compose/compose_movie.h"
#include "compose/file_paths.h"
#include "compose/project_file.h"
#include "player/flash_player_control.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>
#include <QTreeWidget>

namespace lumivox {
namespace {

const QString ProjectFilter = QStringLiteral("Project file (*.ini)");

QString Shown(const std::u16string& Text) { return QString::fromStdU16String(Text); }

void SetRadio(QRadioButton* Button, bool On) { Button->setChecked(On); }

QMessageBox::StandardButton AskSaveProject(QWidget* Parent, const QString& Question) {
  return AskQuestion(Parent, {QMessageBox::Information, Parent->windowTitle(), Question,
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel});
}

// Why File cannot be opened as a project; empty when it can be tried.
QString ProjectFileProblem(const QString& File) {
  const QFileInfo Info(File);
  if (!Info.exists()) return TFormMain::tr("The project file \"%1\" does not exist.").arg(File);
  const std::string Refusal = ProjectFileRefusal(File.toStdU16String());
  return Refusal.empty() ? QString() : QString::fromStdString(Refusal) + QLatin1Char('.');
}

}  // namespace

// Loading -------------------------------------------------------------------

bool TFormMain::LoadProject(const QString& FileName) {
  std::unique_ptr<TBannerProject> Loaded;
  try {
    Loaded = lumivox::LoadProject(FileName.toStdU16String(), FCatalogue);
  } catch (const std::exception& Error) {
    // The model is untouched: the window keeps the project it had.
    ShowMessage(this, QMessageBox::Critical, QString::fromUtf8(Error.what()));
    return false;
  }
  if (!Loaded) return false;
  FLoadingProject = true;
  FProject = std::move(Loaded);
  // The files and code of the publish page belong to the project published.
  LblPublishFileList->clear();
  MemoPublishHTML->clear();
  MirrorProject();
  FLoadingProject = false;
  MarkProjectSaved();
  return true;
}

void TFormMain::FillControlsFromProject() {
  const TBannerProject& P = *FProject;
  EditMovieWidth->SetValue(P.Width);
  EditMovieHeight->SetValue(P.Height);
  EditFrameRate->SetValue(P.FrameRate);
  UpdatePositionGaugeRanges();
  CmbShape->setCurrentIndex(P.Shape >= 0 && P.Shape < CmbShape->count() ? P.Shape : -1);
  EditShapeRadius->SetValue(P.ShapeRadius);
  ChkBorder->setChecked(P.Border);
  EditBorder->SetValue(P.BorderSize);
  ColorBorder->SetSelectedColor(P.BorderColor);

  ChkSound->setChecked(P.Sound);
  EditSoundFile->setText(Shown(ToNativePath(P.SoundFile)));
  ChkSoundLoop->setChecked(P.SoundLoop);
  EditSoundLoop->SetValue(P.SoundLoopCount);
  ChkSoundController->setChecked(P.SoundController);
  ShowFlatChoice(CmbSoundController, Shown(P.SoundControllerName));
  ChkSoundAutoStart->setChecked(P.SoundAutoStart);
  ShowSoundControllerColor(SelectedSoundController());
  SpinEditSCLeft->SetValue(P.SoundControllerLeft);
  SpinEditSCTop->SetValue(P.SoundControllerTop);
  SpinEditJPEGQuality->SetValue(P.JpegQuality);
  ChkCompress->setChecked(P.Compress);
  ChkLoop->setChecked(P.Loop);
  EditLoop->SetValue(P.LoopCount);
  ChkPreloader->setChecked(P.Preloader);
  ShowFlatChoice(CmbPreLoader, Shown(P.PreloaderName));
  ShowPreloaderColors(SelectedPreloader());

  // A colour type the window does not know leaves all three unchecked.
  for (QRadioButton* Button : {RdoTransparent, RdoSolidColor, RdoGradientColor}) Button->setAutoExclusive(false);
  SetRadio(RdoTransparent, P.BgColorType == BgColorTransparent);
  SetRadio(RdoSolidColor, P.BgColorType == BgColorSolid);
  SetRadio(RdoGradientColor, P.BgColorType == BgColorGradient);
  for (QRadioButton* Button : {RdoTransparent, RdoSolidColor, RdoGradientColor}) Button->setAutoExclusive(true);
  ColorBgColorSolid->SetSelectedColor(P.SolidColor);
  ColorBgGradientStart->SetSelectedColor(P.GradientStart);
  ColorBgGradientEnd->SetSelectedColor(P.GradientEnd);
  CmbBgGradientStyle->setCurrentIndex(P.GradientStyle >= 0 && P.GradientStyle < 2 ? P.GradientStyle : -1);
  SpinEditBgLinearColorRotation->SetValue(P.LinearRotation);
  SpinEditBgRadialColorRadius->SetValue(P.RadialRadius);

  ChkBgImage->setChecked(P.BgImage);
  FillBgImageList(static_cast<int>(P.BgImages.size()) - 1);
  FillBgEffectsFromProject();

  ChkDisplayOneByOne->setChecked(P.DisplayOneByOne);
  FillFontFormatCombo(static_cast<int>(P.FontStyles.size()) - 1);
  RefreshItemList();
  ChkURLOnClose->setChecked(P.UrlOnClose);
  SetRadio(RdoClickTagOnClose, P.UrlOnCloseKind == UrlKindClickTag);
  SetRadio(RdoURLOnClose, P.UrlOnCloseKind != UrlKindClickTag);
  EditURLOnClose->setText(Shown(P.UrlOnCloseAddress));
  CmbURLTargetOnClose->setCurrentText(Shown(P.UrlOnCloseTarget));
  ChkURLOnClick->setChecked(P.UrlOnClick);
  SetRadio(RdoClickTAGOnClick, P.UrlOnClickKind == UrlKindClickTag);
  SetRadio(RdoURLOnClick, P.UrlOnClickKind != UrlKindClickTag);
  EditURLOnClick->setText(Shown(P.UrlOnClickAddress));
  CmbURLTargetOnClick->setCurrentText(Shown(P.UrlOnClickTarget));
  CmbClickTAGOnClickObject->setCurrentText(Shown(P.ClickTagObject));
  EditClickTAGOnClickArgument->setText(Shown(P.ClickTagArgument));
}

void TFormMain::FillBgEffectsFromProject() {
  const TBannerProject& P = *FProject;
  SelectingBgEffects = true;
  ChkAddBgEffect->setChecked(P.AddBgEffect);
  ChkBgEffectMultiple->setChecked(P.BgEffectMultiple);
  PnlBgEffectMultiple->setVisible(P.BgEffectMultiple);
  TreeBg->setSelectionMode(P.BgEffectMultiple ? QAbstractItemView::ExtendedSelection
                                              : QAbstractItemView::SingleSelection);
  TreeBg->clearSelection();
  RemoveMissingNodes(TreeBg);
  QTreeWidgetItem* Last = nullptr;
  for (const TBgEffectRow& Row : P.BgEffectRows) {
    QTreeWidgetItem* Node = FindTemplateNode(TreeBg, Shown(Row.Theme), Shown(Row.Template));
    // Not installed: shown chosen all the same, marked, so the page tells
    // what the banner goes without.
    if (!Node) Node = AddMissingNode(TreeBg, Row);
    if (Node->parent()) Node->parent()->setExpanded(true);
    TreeBg->setCurrentItem(Node, 0,
                           P.BgEffectMultiple ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect);
    Last = Node;
  }
  // A project without background effects shows the first template selected
  // but keeps it out of the project: the file names none, so none is composed.
  if (P.BgEffectRows.empty()) Last = SelectFirstBgTemplate();
  SelectingBgEffects = false;
  RefreshTreeIcons(TreeBg);
  ShowTemplateParams(TTemplateKind::Background, NodeTemplate(Last));
  if (Last) LblBgEffectParams->setText(EffectParamsCaption(Last->text(0)));
  RebuildBgEffectRows();
}

// Project menu --------------------------------------------------------------

void TFormMain::ShowPreviewAfterLoad() {
  if (!Peers.Preview) return;
  if (!Peers.Preview->isVisible()) {
    Peers.Preview->MoveFrameOnScreen(DefaultPreviewPlace());
    Peers.Preview->show();
  } else if (Peers.Preview->isMinimized()) {
    Peers.Preview->showNormal();
  }
}

void TFormMain::mnuNewBlankClick() {
  if (!MayReplaceProject()) return;
  // A new project has no file of its own: saving over default.ini asks first.
  if (LoadProject(QDir(ProgramFolder).filePath(QStringLiteral("default.ini")))) ProjectFileName.clear();
  ActionPreviewExecute();
  ShowPreviewAfterLoad();
}

// A project file chosen to replace the project: refused before anything is
// asked or replaced when it cannot be one.
bool TFormMain::MayOpenProjectFile(const QString& File) {
  if (File.isEmpty()) return false;
  if (const QString Problem = ProjectFileProblem(File); !Problem.isEmpty()) {
    ShowMessage(this, QMessageBox::Critical, Problem);
    return false;
  }
  return MayReplaceProject();
}

void TFormMain::mnuNewExampleClick() {
  const QString File = Choices.OpenFile(this, QDir(ProgramFolder).filePath(QStringLiteral("examples")), ProjectFilter);
  if (!MayOpenProjectFile(File)) return;
  // Made from the example, not the example itself.
  if (LoadProject(File)) ProjectFileName.clear();
  ActionPreviewExecute();
  ShowPreviewAfterLoad();
}

void TFormMain::mnuOpenProjectClick() {
  const QString File = Choices.OpenFile(this, LastProjectFolder, ProjectFilter);
  if (!MayOpenProjectFile(File)) return;
  LastProjectFolder = QFileInfo(File).path();
  if (LoadProject(File)) ProjectFileName = QFileInfo(File).absoluteFilePath();
  ActionPreviewExecute();
  ShowPreviewAfterLoad();
}

QString TFormMain::ProjectSaveFolder() const {
  if (!LastProjectFolder.isEmpty()) return LastProjectFolder;
  const QString Documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return Documents.isEmpty() ? QDir::homePath() : Documents;
}

bool TFormMain::mnuSaveProjectClick() {
  TFormSaveProject* Dialog = Peers.SaveProject;
  if (!Dialog) return false;
  Dialog->PrepareFor(ProjectSaveFolder(), ProjectFileName);
  if (ExecModal(*Dialog) != QDialog::Accepted) return false;
  const QString File = Dialog->FileName();
  if (File.isEmpty()) return false;
  std::map<std::u16string, std::u16string> Copies;
  try {
    Copies = SaveProject(*FProject, FCatalogue, File.toStdU16String(), Dialog->SaveFiles());
  } catch (const std::exception& Error) {
    ShowMessage(this, QMessageBox::Critical, QString::fromUtf8(Error.what()));
    return false;
  }
  LastProjectFolder = QFileInfo(File).path();
  ProjectFileName = File;
  UseSavedCopies(Copies);
  MarkProjectSaved();
  return true;
}

// As the saved file does: the next save keeps a copy touched up there, and
// needs no original that has gone meanwhile.
void TFormMain::UseSavedCopies(const std::map<std::u16string, std::u16string>& Copies) {
  if (!UseSavedMedia(*FProject, FCatalogue, Copies)) return;
  FLoadingProject = true;
  MirrorProject();
  FLoadingProject = false;
}

void TFormMain::MirrorProject() {
  FillingControls = true;
  FillControlsFromProject();
  FillingControls = false;
  SetEnabledStates();
}

bool TFormMain::FormCloseQuery() {
  const QMessageBox::StandardButton Answer = AskSaveProject(this, StrSaveBeforeExit);
  if (Answer == QMessageBox::Yes) return mnuSaveProjectClick();  // a cancelled save keeps the work open
  return Answer == QMessageBox::No;
}

std::string TFormMain::ProjectText() const {
  const TProjectSnapshot Snapshot = BuildSnapshot(*FProject, FCatalogue, u"");
  return ProjectFileText(Snapshot, false, [](std::u16string_view Path) { return std::u16string(Path); });
}

void TFormMain::MarkProjectSaved() {
  try {
    SavedProjectText = ProjectText();
  } catch (const std::exception&) {
    SavedProjectText.clear();  // unknown: counts as changed, so the user is asked
  }
}

bool TFormMain::ProjectChanged() const {
  // Compared by content: every edit counts, whichever handler made it, and
  // an edit taken back does not.
  try {
    return SavedProjectText.empty() || ProjectText() != SavedProjectText;
  } catch (const std::exception&) {
    return true;
  }
}

bool TFormMain::MayReplaceProject() {
  if (!ProjectChanged()) return true;
  const QMessageBox::StandardButton Answer = AskSaveProject(this, StrSaveBeforeReplacing);
  if (Answer == QMessageBox::Yes) return mnuSaveProjectClick();  // a cancelled save keeps the project
  return Answer == QMessageBox::No;
}

void TFormMain::FormClose() {
  PreviewTimer->stop();
  const bool StorePreview = ChkRememberPreview->isChecked() && Peers.Preview;
  // The frame's place: restoring puts the frame back there.
  const QPoint Frame = StorePreview ? Peers.Preview->frameGeometry().topLeft() : QPoint();
  // The windows go first: writing the settings waits for the disk, and
  // the rest of the exit happens out of sight.
  if (Peers.Preview) Peers.Preview->hide();
  hide();
  if (!StorePreview) return;
  SetRememberPreview(true);
  SetPreviewPos(Frame.x(), Frame.y());
}

void TFormMain::closeEvent(QCloseEvent* Event) {
  // A capture runs inside this window's handler: the window stays until it
  // ends, and says why.
  if (FPublishing) {
    Event->ignore();
    ShowPublishRunningNote();
    return;
  }
  if (!FormCloseQuery()) {
    Event->ignore();
    return;
  }
  FormClose();
  Event->accept();
}

void TFormMain::ShowPublishRunningNote() {
  QString Stop = Peers.PublishImage ? Peers.PublishImage->BtnStop->text() : QStringLiteral("Stop");
  const QString Text = ShownNote(
      QStringLiteral("The publish is still running: stop it first with \"%1\" in the publish window, then close the "
                     "program.")
          .arg(Stop.remove(u'&')));
  if (FPublishRunningNote) {
    FPublishRunningNote->setText(Text);
    FPublishRunningNote->raise();
    return;
  }
  // Not modal: a modal box would hold the capture's frames until it closed.
  FPublishRunningNote = NewQuestionBox(this, {QMessageBox::Information, windowTitle(), Text, QMessageBox::Ok}).release();
  FPublishRunningNote->setAttribute(Qt::WA_DeleteOnClose);
  FPublishRunningNote->setWindowModality(Qt::NonModal);
  FPublishRunningNote->show();
}

void TFormMain::showEvent(QShowEvent* Event) {
  QWidget::showEvent(Event);
  if (FFirstActivate) QTimer::singleShot(0, this, &TFormMain::FormActivate);
}

void TFormMain::mnuAboutClick() {
  if (Peers.About) ExecModal(*Peers.About);
}

void TFormMain::BtnUpdateClick() {
  SetUpdateDate(QDate::currentDate());
  if (Peers.Update) ExecModal(*Peers.Update);
}

// Preview -------------------------------------------------------------------

QString TFormMain::PreviewFile() const {
  return QString::fromStdU16String(GetDataFolder()) + QStringLiteral("preview.swf");
}

bool TFormMain::ActionPreviewExecute() {
  FPreviewDirty = false;
  // Composition runs here on purpose; a slow one shows the busy cursor.
  const bool Busy = PreviewMs > 100;
  if (Busy) QApplication::setOverrideCursor(Qt::WaitCursor);
  QElapsedTimer Clock;
  Clock.start();
  PreviewError.clear();
  const QString File = PreviewFile();
  QStringList Messages;
  try {
    const TProjectSnapshot Snapshot = BuildSnapshot(*FProject, FCatalogue, u"");
    for (const std::string& Message : ComposeMovie(Snapshot, File.toStdU16String(), "")) {
      Messages << QString::fromStdString(Message);
    }
  } catch (const std::exception& Error) {
    PreviewError = QString::fromUtf8(Error.what());
  }
  PreviewMs = Clock.elapsed();
  ++Previews;
  if (Busy) QApplication::restoreOverrideCursor();
  if (!PreviewError.isEmpty()) {
    StatusLine->ShowText(tr("The preview could not be made: %1").arg(PreviewError));
    return false;
  }
  // What the banner leaves out (characters no installed font draws) shows
  // until the next preview.
  StatusLine->ShowNotes(Messages);
  if (!Peers.Preview) return true;
  Peers.Preview->SetClientSize(FProject->Width, FProject->Height);
  TFlashPlayerControl* Player = Peers.Preview->Player();
  Player->SetScaleMode(3);
  try {
    Player->Blank();
    Player->LoadMovie(File);
  } catch (const std::exception& Error) {
    PreviewError = QString::fromUtf8(Error.what());
    StatusLine->ShowText(tr("The preview could not be played: %1").arg(PreviewError));
    return false;
  }
  return true;
}

QPoint TFormMain::DefaultPreviewPlace() const {
  // Where it goes on the screen is the preview's to work out.
  const QRect Frame = frameGeometry();
  return {Frame.left() + Frame.width() - 240, Frame.top() - 80};
}

void TFormMain::PlacePreviewWindow() {
  if (!Peers.Preview) return;
  if (ChkRememberPreview->isChecked()) {
    int X = -1;
    int Y = -1;
    try {
      GetPreviewPos(X, Y);
    } catch (const ESettingsError& Error) {
      StatusLine->ShowText(QString::fromUtf8(Error.what()));
    }
    // Stored on another screen, or beside a window since grown: it may lie
    // off the screens there are now; so may the default place beside a main
    // window at the screen's edge.
    Peers.Preview->MoveFrameOnScreen(X < 1 || Y < 1 ? DefaultPreviewPlace() : QPoint(X, Y));
    Peers.Preview->show();
    return;
  }
  ShowPreviewWindow();
}

void TFormMain::ShowPreviewWindow() {
  if (!Peers.Preview) return;
  if (Peers.Preview->isHidden()) {
    Peers.Preview->MoveFrameOnScreen(DefaultPreviewPlace());
    Peers.Preview->show();
  } else if (Peers.Preview->isMinimized()) {
    Peers.Preview->showNormal();
  }
}

bool TFormMain::PreviewOnRequest() {
  if (ActionPreviewExecute()) return true;
  // Asked for by the user: the reason must not hide in the status line.
  ShowMessage(this, QMessageBox::Critical, LblStatus->text());
  return false;
}

void TFormMain::BtnPreviewClick() {
  PreviewOnRequest();
  ShowPreviewWindow();
  if (Peers.Preview) {
    Peers.Preview->raise();
    Peers.Preview->activateWindow();
  }
}

void TFormMain::PreviewTimerTimer() {
  if (!FPreviewDirty || !ChkAutoPreview->isChecked()) return;
  FPreviewDirty = false;
  ActionPreviewExecute();
  ShowPreviewWindow();
  // While the style editor is open, the keyboard stays with it.
  if (FFocusTarget == 1 && Peers.FontOption) {
    Peers.FontOption->activateWindow();
    return;
  }
  activateWindow();
}

void TFormMain::FormActivate() {
  if (!FFirstActivate) return;
  FFirstActivate = false;
  ActionPreviewExecute();
  PlacePreviewWindow();
  try {
    if (GetAutoUpdate() && DaysSinceUpdateCheck() >= GetUpdateDays()) {
      SetUpdateDate(QDate::currentDate());
      if (Peers.Update) ExecModal(*Peers.Update);
    }
  } catch (const ESettingsError& Error) {
    StatusLine->ShowText(QString::fromUtf8(Error.what()));
  }
}

}  // namespace lumivox
