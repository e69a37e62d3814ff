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

  // Where the project is saved: the trimmed name with ".ini" added unless it
  // ends so (the open dialog shows project files only), a relative name
  // taken in ProjectFolder; empty when nothing is typed.
  QString FileName() const;
  bool SaveFiles() const;

  // Before the dialog is shown: the folder a relative name lies in, and the
  // project's own file (empty for a new one), which the dialog offers and a
  // save replaces without asking.
  void PrepareFor(const QString& Folder, const QString& ProjectFile);

  void BtnBrowseClick();
  void BtnOkClick();

  QLabel* LblFile = nullptr;
  QLineEdit* EditFile = nullptr;
  QPushButton* BtnBrowse = nullptr;
  QCheckBox* ChkSaveFiles = nullptr;
  QPushButton* BtnOk = nullptr;
  QPushButton* BtnCancel = nullptr;

private:
  QString Refusal(const QString& Typed, const QString& File) const;
  // Whether saving to File replaces another file the user has not agreed
  // to lose yet.
  bool ReplacesUnasked(const QString& File) const;

  QString ProjectFolder;
  QString OwnFile;
  // The name the browse dialog gave this time, which asked before replacing it.
  QString BrowsedFile;
};

inline const QString ProjectFileFilter = QStringLiteral("Project File(*.ini)");
// Shown when OK is pressed without a file name.
inline const QString NoProjectFileMessage = QStringLiteral("Please select a project file");
inline const QString FolderNotProjectMessage = QStringLiteral("\"%1\" is a folder, not a project file.");
inline const QString WriteProtectedMessage = QStringLiteral("The file \"%1\" is write-protected.");

// The desktop's save dialog for a project file.
QString ChooseProjectFileToSave(QWidget* Owner, const QString& Folder, const QString& Filter);

}  // namespace lumivox
