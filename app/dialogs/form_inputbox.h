#pragma once
// The name of a new font style.
#include <QDialog>

#include "app/dialogs/dialog_parts.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace lumivox {

class TTntCustomIniFile;

class TFormInputbox : public TCentredDialog {
  Q_OBJECT

public:
  explicit TFormInputbox(const QString& LanguageFile, QWidget* Parent = nullptr);
  void ApplyLanguage(const TTntCustomIniFile& Language);

  // The caller's preparation: the box shows Start (empty for a new name, a
  // refused name again so that it can be changed), selected; OK enabled
  // exactly when it is not blank.
  void Reset(const QString& Start = QString());
  // The name the caller takes after OK: the text without surrounding blanks.
  QString InputText() const;

  void EditInputChange();

  QLabel* LblInputFontName = nullptr;
  QLineEdit* EditInput = nullptr;
  QPushButton* BtnOk = nullptr;
  QPushButton* BtnCancel = nullptr;
};

}  // namespace lumivox
