/*
 * Picks an image file for a background effect, or clears the choice. SelectedFile holds the
 * choice, and ShowSelectedFile copies it into the path label and the preview, so it is called
 * after each change. Select opens the replaceable OpenFile chooser in the current image's folder
 * and keeps the new file only if the preview can show it; Remove clears it. OK and Cancel close
 * the dialog without touching SelectedFile.
 */
#include "app/dialogs/form_select_image.h"

#include "app/dialogs/image_preview.h"
#include "app/language/language_apply.h"
#include "app/shell/modal_runner.h"
#include "app/windows/info_windows.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumivox {
namespace {

constexpr QSize DesignedSize(548, 383);
// The preview's fixed outer size; pictures are shrunk to fit the area inside its frame.
constexpr QSize PreviewSize(339, 271);

}  // namespace

QString PictureFileFilter() {
  QStringList Patterns;
  // One pattern for each format the Qt image reader lists; for example, "png" gives "*.png".
  for (const QByteArray& Format : QImageReader::supportedImageFormats()) {
    Patterns.append(QStringLiteral("*.") + QString::fromLatin1(Format));
  }
  // The all-files filter comes second so that a picture with an unusual extension can still be
  // picked and then tested by the preview.
  return QStringLiteral("Image files (") + Patterns.join(u' ') + QStringLiteral(");;All files (*)");
}

TFormSelectImage::TFormSelectImage(const QString& LanguageFile, QWidget* Parent) : QDialog(Parent) {
  PrepareDialog(this, "FormSelectImage");
  auto* Grid = new QGridLayout(this);
  LblFile = NewDialogLabel("LblFile", this);
  LblSelectedFile = NewDialogLabel("LblSelectedFile", this, true);
  LblSelectedFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
  ImageEnPreview = new TImagePreview("ImageEnPreview", PreviewSize, this);
  BtnSelect = NewButton("BtnSelect", this);
  BtnRemove = NewButton("BtnRemove", this);
  Grid->addWidget(LblFile, 0, 0, 1, 2);
  Grid->addWidget(LblSelectedFile, 1, 0, 1, 2);
  Grid->addWidget(ImageEnPreview, 2, 0, Qt::AlignTop | Qt::AlignLeft);
  auto* Side = new QVBoxLayout;
  Side->addWidget(BtnSelect);
  Side->addWidget(BtnRemove);
  Side->addStretch(1);
  Grid->addLayout(Side, 2, 1);
  Grid->setColumnStretch(1, 1);
  Grid->setRowStretch(2, 1);
  BtnOk = NewButton("BtnOk", this);
  BtnCancel = NewButton("BtnCancel", this);
  BtnOk->setDefault(true);
  Grid->addLayout(DialogButtonRow({BtnOk, BtnCancel}), 3, 0, 1, 2);

  connect(BtnSelect, &QPushButton::clicked, this, &TFormSelectImage::BtnSelectClick);
  connect(BtnRemove, &QPushButton::clicked, this, &TFormSelectImage::BtnRemoveClick);
  connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  lumivox::ApplyLanguage(*this, TLanguageWindow::SelectImage, LanguageFile);
  FixDialogSize(this, DesignedSize);
}

void TFormSelectImage::ApplyLanguage(const TTntCustomIniFile& Language) {
  lumivox::ApplyLanguage(*this, TLanguageWindow::SelectImage, Language);
  FixDialogSize(this, DesignedSize);
}

void TFormSelectImage::ShowSelectedFile() {
  LblSelectedFile->setText(SelectedFile);
  ImageEnPreview->LoadFile(SelectedFile);
}

void TFormSelectImage::BtnSelectClick() {
  const QString Folder = SelectedFile.isEmpty() ? QString() : QFileInfo(SelectedFile).path();
  const QString File = OpenFile(this, Folder, PictureFileFilter());
  if (File.isEmpty()) return;
  // Kept so that a file the preview rejects can be undone.
  const QString Previous = SelectedFile;
  SelectedFile = File;
  ShowSelectedFile();
  if (ImageEnPreview->IsBlank()) {
    // A picture the banner cannot use is refused now, not at the next preview.
    ShowMessage(this, QMessageBox::Warning, ImageEnPreview->Error());
    // Reloaded so that the label and the preview show the earlier choice again.
    SelectedFile = Previous;
    ShowSelectedFile();
  }
}

void TFormSelectImage::BtnRemoveClick() {
  SelectedFile.clear();
  ShowSelectedFile();
}

}  // namespace lumivox
