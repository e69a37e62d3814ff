#pragma once
// The text of a new text item with its first timing choices.
#include <QDialog>

#include "app/dialogs/dialog_parts.h"
#include <QStringList>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace lumivox {

class TBMSpinEdit;
class TTntCustomIniFile;

class TFormInputText : public TCentredDialog {
  Q_OBJECT

public:
  explicit TFormInputText(const QString& LanguageFile, QWidget* Parent = nullptr);
  void ApplyLanguage(const TTntCustomIniFile& Language);

  // The caller's preparation: OK disabled, memo empty, dynamic text chosen,
  // enter time 0, duration 1.
  void Reset();
  // What the caller reads after OK: the memo's lines (a final line break
  // starts no line of its own), the two times and the static choice.
  QStringList Lines() const;
  double StageEnter() const;
  double StageDuration() const;
  bool StaticText() const;

  void MemoTextChange();
  void RdoStaticTextClick();
  void LblHelpClick();

  QPlainTextEdit* MemoText = nullptr;
  QGroupBox* GbxTiming = nullptr;
  QRadioButton* RdoStaticText = nullptr;
  QRadioButton* RdoDynamicText = nullptr;
  QLabel* LblStageEnter = nullptr;
  TBMSpinEdit* SpinEditStageEnter = nullptr;
  QLabel* LblStageDuration = nullptr;
  TBMSpinEdit* SpinEditStageDuration = nullptr;
  QGroupBox* GbxHelp = nullptr;
  QLabel* LblDescription1 = nullptr;
  QLabel* LblDescription2 = nullptr;
  QLabel* LblHelp = nullptr;
  QPushButton* BtnOk = nullptr;
  QPushButton* BtnCancel = nullptr;
};

}  // namespace lumivox
