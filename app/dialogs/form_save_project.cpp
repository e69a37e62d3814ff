/*
 * Asks where a project is saved and whether its media files go with it. PrepareFor runs first: it
 * sets the folder that relative names resolve in and the project's own file, and forgets any
 * browsed name. OK resolves the text through FileName and refuses an empty name, a folder, or
 * whatever ProjectSaveRefusal rejects. It asks before replacing an existing file that is neither
 * the own file nor Browse's answer, then writes the full path back and accepts.
 */
#include "app/dialogs/form_save_project.h"

#include "app/language/language_apply.h"
#include "app/language/language_table.h"
#include "app/shell/modal_runner.h"
#include "app/windows/info_windows.h"
#include "compose/project_file.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace lumivox {
namespace {

constexpr QSize DesignedSize(574, 187);

}  // namespace

QString ChooseProjectFileToSave(QWidget* Owner, const QString& Folder, const QString& Filter) {
  QFileDialog Dialog(Owner, QString(), Folder, Filter);
  Dialog.setAcceptMode(QFileDialog::AcceptSave);
  Dialog.setFileMode(QFileDialog::AnyFile);
  Dialog.setDefaultSuffix(QStringLiteral("ini"));
  // Loops so that a write-protected choice reopens the dialog instead of ending it; cancelling, or
  // accepting with no file selected, ends with an empty result.
  while (Dialog.exec() == QDialog::Accepted && !Dialog.selectedFiles().isEmpty()) {
    const QString File = Dialog.selectedFiles().first();
    const QFileInfo Info(File);
    // A file that does not exist yet is taken as it is; an existing one is taken only when it is
    // writable.
    if (!Info.exists() || Info.isWritable()) return File;
    ShowMessage(Owner, QMessageBox::Warning, WriteProtectedMessage.arg(QDir::toNativeSeparators(File)));
  }
  return QString();
}

TFormSaveProject::TFormSaveProject(const QString& LanguageFile, QWidget* Parent)
    : TCentredDialog(Parent), SaveFile(ChooseProjectFileToSave) {
  PrepareDialog(this, "FormSaveProject");
  auto* Grid = new QGridLayout(this);
  LblFile = NewDialogLabel("LblFile", this);
  EditFile = new QLineEdit(this);
  EditFile->setObjectName(QStringLiteral("EditFile"));
  BtnBrowse = NewButton("BtnBrowse", this);
  ChkSaveFiles = new QCheckBox(this);
  ChkSaveFiles->setObjectName(QStringLiteral("ChkSaveFiles"));
  Grid->addWidget(LblFile, 0, 0, 1, 2);
  Grid->addWidget(EditFile, 1, 0);
  Grid->addWidget(BtnBrowse, 1, 1);
  Grid->addWidget(ChkSaveFiles, 2, 0, 1, 2);
  Grid->setRowStretch(3, 1);
  BtnOk = NewButton("BtnOk", this);
  BtnCancel = NewButton("BtnCancel", this);
  BtnOk->setDefault(true);
  Grid->addLayout(DialogButtonRow({BtnOk, BtnCancel}), 4, 0, 1, 2);
  Grid->setColumnStretch(0, 1);

  connect(BtnBrowse, &QPushButton::clicked, this, &TFormSaveProject::BtnBrowseClick);
  connect(BtnOk, &QPushButton::clicked, this, &TFormSaveProject::BtnOkClick);
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  lumivox::ApplyLanguage(*this, TLanguageWindow::SaveProject, LanguageFile);
  ChkSaveFiles->setChecked(true);
  FixDialogSize(this, DesignedSize);
}

void TFormSaveProject::ApplyLanguage(const TTntCustomIniFile& Language) {
  lumivox::ApplyLanguage(*this, TLanguageWindow::SaveProject, Language);
  FixDialogSize(this, DesignedSize);
}

QString TFormSaveProject::FileName() const {
  QString Name = EditFile->text().trimmed();
  if (Name.isEmpty()) return Name;
  // Example: "song" becomes "song.ini", while "Song.INI" is kept as typed because the check
  // ignores letter case.
  if (!Name.endsWith(QStringLiteral(".ini"), Qt::CaseInsensitive)) Name += QStringLiteral(".ini");
  // Not the program's working folder, which the user neither sees nor chose.
  return QDir::cleanPath(QDir(ProjectFolder).absoluteFilePath(Name));
}

bool TFormSaveProject::SaveFiles() const { return ChkSaveFiles->isChecked(); }

void TFormSaveProject::PrepareFor(const QString& Folder, const QString& ProjectFile) {
  ProjectFolder = Folder;
  OwnFile = ProjectFile;
  // The file of the project in the window, never the last save's, which
  // may be another project's now; a new project has none.
  EditFile->setText(QDir::toNativeSeparators(ProjectFile));
  // A name browsed for an earlier save must not let this save skip the replace question.
  BrowsedFile.clear();
}

void TFormSaveProject::BtnBrowseClick() {
  const QString Current = FileName();
  // Browse opens where the current name points, or in ProjectFolder when nothing is typed; "sub/x"
  // resolves to ProjectFolder/sub/x.ini and so opens in ProjectFolder/sub.
  const QString Folder = Current.isEmpty() ? ProjectFolder : QFileInfo(Current).path();
  const QString File = SaveFile(this, Folder, ProjectFileFilter);
  if (File.isEmpty()) return;
  EditFile->setText(File);
  // Stored in resolved form, as FileName gives it, so ReplacesUnasked can compare it with the path
  // OK saves to.
  BrowsedFile = FileName();
}

bool TFormSaveProject::ReplacesUnasked(const QString& File) const {
  const QFileInfo Target(File);
  // A broken symbolic link also counts as a file that would be replaced.
  if (!Target.exists() && !Target.isSymLink()) return false;
  const auto Same = [&](const QString& Other) {
    // Matches by file identity or by cleaned path. An empty name never matches, so a new project
    // with no own file and nothing browsed asks about every existing target.
    return !Other.isEmpty() && (QFileInfo(Other) == Target || QDir::cleanPath(Other) == File);
  };
  return !Same(OwnFile) && !Same(BrowsedFile);
}

// Why File cannot be saved to, as Browse would refuse it; empty when it can.
QString TFormSaveProject::Refusal(const QString& Typed, const QString& File) const {
  if (Typed.isEmpty()) return NoProjectFileMessage;
  // "name/" is a folder's name: never saved as "name/.ini".
  if (Typed.endsWith(u'/')) {
    const QString Folder = QDir::cleanPath(QDir(ProjectFolder).absoluteFilePath(Typed));
    return FolderNotProjectMessage.arg(QDir::toNativeSeparators(Folder));
  }
  // Catches an existing folder whose name already ends in ".ini", which FileName leaves unchanged.
  if (QFileInfo(File).isDir()) return FolderNotProjectMessage.arg(QDir::toNativeSeparators(File));
  // All remaining checks belong to ProjectSaveRefusal; its empty answer lets the save go on.
  return QString::fromStdString(ProjectSaveRefusal(File.toStdU16String()));
}

void TFormSaveProject::BtnOkClick() {
  const QString Typed = EditFile->text().trimmed();
  const QString File = FileName();
  if (const QString Why = Refusal(Typed, File); !Why.isEmpty()) {
    ShowMessage(this, QMessageBox::Critical, Why);
    return;  // the dialog stays open for another name
  }
  // Asked here because a typed name never passes through the browse dialog's own overwrite
  // question.
  if (ReplacesUnasked(File)) {
    // The question text is read from a window property, followed by a blank line and the full
    // native path.
    const QString Question = property(ReplaceQuestionProperty).toString() + QStringLiteral("\n\n") +
                             QDir::toNativeSeparators(File);
    // Enter keeps the other file: replacing it takes a deliberate Yes.
    if (AskQuestion(this, {QMessageBox::Warning, windowTitle(), Question, QMessageBox::Yes | QMessageBox::No,
                           QMessageBox::No}) != QMessageBox::Yes)
      return;
  }
  // The whole name, as it is saved, shows the next time.
  EditFile->setText(File);
  accept();
}

}  // namespace lumivox
