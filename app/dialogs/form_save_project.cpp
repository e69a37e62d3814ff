#include "app/dialogs/form_save_project.h"

#include "app/language/language_apply.h"
#include "app/shell/modal_runner.h"
#include "app/windows/info_windows.h"

#include <QCheckBox>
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
    ShowMessage(Owner, QMessageBox::Warning, QFileDialog::tr("%1 is write-protected.").arg(Info.fileName()));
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

QString TFormSaveProject::FileName() const { return EditFile->text().trimmed(); }
bool TFormSaveProject::SaveFiles() const { return ChkSaveFiles->isChecked(); }

void TFormSaveProject::BtnBrowseClick() {
  const QString Current = FileName();
  const QString Folder = Current.isEmpty() ? QString() : QFileInfo(Current).path();
  const QString File = SaveFile(this, Folder, ProjectFileFilter);
  if (!File.isEmpty()) EditFile->setText(File);
}

void TFormSaveProject::BtnOkClick() {
  if (!FileName().isEmpty()) {
    accept();
    return;
  }
  ShowMessage(this, QMessageBox::Critical, NoProjectFileMessage);
}

}  // namespace lumivox
