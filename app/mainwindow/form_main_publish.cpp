// The Publish button: the options window, a file of the chosen kind, then
// the publish road with the capture window showing its frames.
#include "app/mainwindow/form_main.h"

#include "app/controls/bm_spin_edit.h"
#include "app/language/language_table.h"
#include "app/mainwindow/status_line.h"
#include "compose/outputfiles/publish_files.h"
#include "app/publish/publish_road.h"
#include "app/shell/modal_runner.h"
#include "app/shell/url_opener.h"
#include "app/windows/publish_windows.h"
#include "compose/banner_project.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>
#include <cmath>

namespace lumivox {
namespace {

QString SaveFilter(TPublishKind Kind) {
  switch (Kind) {
    case TPublishKind::Gif:
      return QStringLiteral("GIF image(*.gif)");
    case TPublishKind::Avi:
      return QStringLiteral("AVI video(*.avi)");
    case TPublishKind::Swf:
      break;
  }
  return QStringLiteral("Flash movie(*.swf)");
}

// A publish may replace the GIF beside the movie and the page as well as the
// chosen file: one question names every file it replaces, before anything
// is made (the save dialog asks none). A name that cannot be written, or
// that is the project file or one of the media files or templates it uses,
// is said at once.
// Enter answers No: replacing is chosen, never fallen into. Answers whether
// to publish.
bool MayReplace(QWidget& Window, const TPublishRequest& Request, const std::vector<TInputFile>& Inputs) {
  QStringList Replaced;
  try {
    Replaced = ReplacedByPublish(PublishNames(Request.Kind, Request.OutFile, Request.Mobile, Request.HtmlFile), Inputs);
  } catch (const std::exception& E) {
    ShowMessage(&Window, QMessageBox::Critical, QString::fromUtf8(E.what()));
    return false;
  }
  if (Replaced.isEmpty()) return true;
  for (QString& File : Replaced) File = QDir::toNativeSeparators(File);
  const char* Question = Replaced.size() == 1 ? PublishReplaceFileProperty : PublishReplaceFilesProperty;
  const QString Text = Window.property(Question).toString() + QStringLiteral("\n\n") + Replaced.join(u'\n');
  // Enter keeps the old files.
  return AskQuestion(&Window, {QMessageBox::Warning, Window.windowTitle(), Text, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No}) == QMessageBox::Yes;
}

}  // namespace

void TFormMain::BtnPublishClick() {
  TFormPublish* Options = Peers.Publish;
  TFormPublishImage* Capture = Peers.PublishImage;
  if (!Options || !Capture || FPublishing) return;
  // The capture's player loads its page while the options are chosen.
  Capture->PreparePlayer();
  const int MovieRate = static_cast<int>(std::nearbyint(EditFrameRate->Value()));
  Options->EditFrameRate->setValue(std::clamp(MovieRate, MinPublishRate, MaxPublishRate));
  if (ExecModal(*Options) != QDialog::Accepted) return;

  TPublishRequest Request;
  Request.Kind = Options->Kind();
  QString File = Choices.SaveFile(this, LastPublishFolder, SaveFilter(Request.Kind)).trimmed();
  if (File.isEmpty()) return;
  File = PublishFileName(Request.Kind, File);
  LastPublishFolder = QFileInfo(File).path();
  Request.OutFile = File;
  Request.GifRate = Options->EditFrameRate->value();
  Request.VideoRate = Options->EditVideoFrameRate->value();
  Request.HtmlFile = Options->ChkHTMLFile->isChecked();
  Request.Mobile = Options->ChkMobileDevices->isChecked();
  Request.ProjectFile = ProjectFileName;
  if (!MayReplace(*this, Request, PublishInputs(*FProject, FCatalogue, ProjectFileName))) return;

  // The capture window is not modal: while it runs the project may be
  // edited, replaced or freed (New, Open). The publish runs on its own copy
  // of the project as it is now.
  const std::unique_ptr<const TBannerProject> Published = CopyProject(*FProject);
  FPublishing = true;
  BtnPublish->setEnabled(false);
  TPublishResult Result;
  QString Error;
  try {
    Result = Publish(*Published, FCatalogue, Request, *Capture);
  } catch (const std::exception& E) {
    Error = QString::fromUtf8(E.what());
  }
  BtnPublish->setEnabled(true);
  FPublishing = false;
  // A close asked for meanwhile waited for this; its note is done.
  if (FPublishRunningNote) FPublishRunningNote->close();
  if (!Error.isEmpty()) {
    ShowMessage(this, QMessageBox::Critical, Error);
    return;
  }
  // A video has no code to embed; its file is not listed either.
  LblPublishFileList->setText(Request.Kind == TPublishKind::Avi ? QString() : Result.FileList);
  StatusLine->ShowNotes(Result.Messages);
  MemoPublishHTML->setPlainText(Result.EmbedCode);
  if (Options->ChkBrowseOutputFolder->isChecked()) BrowseOutputFolder(QFileInfo(File).absolutePath());
}

void TFormMain::BrowseOutputFolder(const QString& Folder) {
  if (OpenUrl(QUrl::fromLocalFile(Folder))) return;
  // Without a file manager the user still needs to know where the files went.
  ShowMessage(this, QMessageBox::Information,
              QStringLiteral("No file manager could be started to show the output folder. The published files are in "
                             "\"%1\".")
                  .arg(QDir::toNativeSeparators(Folder)));
}

}  // namespace lumivox
