#pragma once
// An image for an "imagefile" parameter of a background effect, or none.
#include <QDialog>

#include "app/dialogs/dialog_parts.h"

class QLabel;
class QPushButton;

namespace lumivox {

class TImagePreview;
class TTntCustomIniFile;

class TFormSelectImage : public QDialog {
  Q_OBJECT

public:
  explicit TFormSelectImage(const QString& LanguageFile, QWidget* Parent = nullptr);
  void ApplyLanguage(const TTntCustomIniFile& Language);

  // The chosen image (a native path); empty when none.
  QString SelectedFile;
  // The picture-open dialog; tests replace it.
  TFileChooser OpenFile = ChooseExistingFile;

  void ShowSelectedFile();
  void BtnSelectClick();
  void BtnRemoveClick();

  QLabel* LblFile = nullptr;
  QLabel* LblSelectedFile = nullptr;
  TImagePreview* ImageEnPreview = nullptr;
  QPushButton* BtnSelect = nullptr;
  QPushButton* BtnRemove = nullptr;
  QPushButton* BtnOk = nullptr;
  QPushButton* BtnCancel = nullptr;
};

// The picture formats the image loader reads, as an open-dialog filter.
QString PictureFileFilter();

}  // namespace lumivox
