#include "app/dialogs/form_save_project.h"

#include "app/language/language_apply.h"
#include "app/language/language_table.h"
#include "app/shell/modal_runner.h"
#include "app/windows/info_windows.h"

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
  while (Dialog.exec() == QDialog::Accepted && !Dialog.selectedFiles().isEmpty()) {
    const QString File = Dialog.selectedFiles().first();
    const QFileInfo Info(File);
    if (!Info.exists() || Info.isWritable()) return File;
    ShowMessage(Owner, QMessageBox::Warning,
                QStringLiteral("The file \"%1\" is write-protected.").arg(QDir::toNativeSeparators(File)));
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
  if (!Name.endsWith(QStringLiteral(".ini"), Qt::CaseInsensitive)) Name += QStringLiteral(".ini");
  // Not the program's working folder, which the user neither sees nor chose.
  return QDir::cleanPath(QDir(ProjectFolder).absoluteFilePath(Name));
}

bool TFormSaveProject::SaveFiles() const { return ChkSaveFiles->isChecked(); }

void TFormSaveProject::PrepareFor(const QString& Folder, const QString& ProjectFile) {
  ProjectFolder = Folder;
  OwnFile = ProjectFile;
  // The name kept from the last save may be another project's now.
  BrowsedFile.clear();
}

void TFormSaveProject::BtnBrowseClick() {
  const QString Current = FileName();
  const QString Folder = Current.isEmpty() ? ProjectFolder : QFileInfo(Current).path();
  const QString File = SaveFile(this, Folder, ProjectFileFilter);
  if (File.isEmpty()) return;
  EditFile->setText(File);
  BrowsedFile = FileName();
}

bool TFormSaveProject::ReplacesUnasked(const QString& File) const {
  const QFileInfo Target(File);
  if (!Target.exists() && !Target.isSymLink()) return false;
  const auto Same = [&](const QString& Other) {
    return !Other.isEmpty() && (QFileInfo(Other) == Target || QDir::cleanPath(Other) == File);
  };
  return !Same(OwnFile) && !Same(BrowsedFile);
}

void TFormSaveProject::BtnOkClick() {
  const QString File = FileName();
  // A folder is no project file either.
  if (File.isEmpty() || QFileInfo(File).isDir()) {
    ShowMessage(this, QMessageBox::Critical, NoProjectFileMessage);
    return;
  }
  if (ReplacesUnasked(File)) {
    const QString Question = property(ReplaceQuestionProperty).toString() + QStringLiteral("\n\n") +
                             QDir::toNativeSeparators(File);
    if (AskQuestion(this, {QMessageBox::Warning, windowTitle(), Question, QMessageBox::Yes | QMessageBox::No}) !=
        QMessageBox::Yes)
      return;  // the dialog stays open for another name
  }
  // The whole name, as it is saved, shows the next time.
  EditFile->setText(File);
  accept();
}

}  // namespace lumivox
