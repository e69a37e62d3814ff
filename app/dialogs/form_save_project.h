#pragma once
// The file a project is saved to, and whether its media files go with it.
#include <QDialog>

#include "app/dialogs/dialog_parts.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lumivox {

class TTntCustomIniFile;

class TFormSaveProject : public TCentredDialog {
  Q_OBJECT

public:
  explicit TFormSaveProject(const QString& LanguageFile, QWidget* Parent = nullptr);
  void ApplyLanguage(const TTntCustomIniFile& Language);

  // The save dialog behind "Browse" (asks before overwriting, refuses a
  // read-only file, adds ".ini"); tests replace it.
  TFileChooser SaveFile;

  // The trimmed file name the caller saves to.
  QString FileName() const;
  bool SaveFiles() const;

  void BtnBrowseClick();
  void BtnOkClick();

  QLabel* LblFile = nullptr;
  QLineEdit* EditFile = nullptr;
  QPushButton* BtnBrowse = nullptr;
  QCheckBox* ChkSaveFiles = nullptr;
  QPushButton* BtnOk = nullptr;
  QPushButton* BtnCancel = nullptr;
};

inline const QString ProjectFileFilter = QStringLiteral("Project File(*.ini)");
// Shown when OK is pressed without a file name.
inline const QString NoProjectFileMessage = QStringLiteral("Please select a project file");

// The desktop's save dialog for a project file.
QString ChooseProjectFileToSave(QWidget* Owner, const QString& Folder, const QString& Filter);

}  // namespace lumivox
