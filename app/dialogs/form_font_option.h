#pragma once
// The editor of one font style. It writes every change straight into the
// style it was given; the caller keeps a copy to restore on Cancel.
#include <QDialog>

#include "app/dialogs/dialog_parts.h"
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace lumivox {

class TColorButton;
class TTntCustomIniFile;
struct TFontFormat;

class TFormFontOption : public TCentredDialog {
  Q_OBJECT

public:
  explicit TFormFontOption(const QString& LanguageFile, QWidget* Parent = nullptr);
  void ApplyLanguage(const TTntCustomIniFile& Language);

  // The style being edited (borrowed); set by the caller before LoadStyle.
  TFontFormat* EditedStyle = nullptr;
  // Set while LoadStyle fills the controls.
  bool Loading = false;
  // Runs after each change while "Preview" is checked: the main window shows
  // the changed style in its text and marks the preview dirty.
  std::function<void()> PreviewStyleHandler;

  void LoadStyle();
  void FontOptionChange();
  void BtnFontSolidClick();
  void PreviewStyle();

  QLabel* LblCaption = nullptr;
  QLabel* LblFontFormatName = nullptr;
  QGroupBox* GbxDefineFontStyle = nullptr;
  QLabel* LblFont = nullptr;
  QComboBox* CmbFont = nullptr;
  // Each edit with its up-down is one spin box, named after the up-down.
  QSpinBox* UpDownFontSize = nullptr;
  QToolButton* BtnFontBold = nullptr;
  QToolButton* BtnFontItalic = nullptr;
  QToolButton* BtnFontUnderline = nullptr;
  QLabel* LblFontWidthScale = nullptr;
  QSpinBox* UpDownFontWidthScale = nullptr;
  QLabel* LblFontHeightScale = nullptr;
  QSpinBox* UpDownFontHeightScale = nullptr;
  QLabel* LblFontAlpha = nullptr;
  QSpinBox* UpDownFontAlpha = nullptr;
  QLabel* LblFontTextSpace = nullptr;
  QSpinBox* UpDownFontTextSpace = nullptr;
  QLabel* LblCharRotation = nullptr;
  QSpinBox* UpDownCharRotation = nullptr;
  QGroupBox* GbxFontBorder = nullptr;
  QSpinBox* UpDownFontBorderSize = nullptr;
  TColorButton* ColorFontBorder = nullptr;
  QCheckBox* ChkFontBorderShadow = nullptr;
  QGroupBox* GbxFontFill = nullptr;
  QToolButton* BtnFontSolid = nullptr;
  QToolButton* BtnFontLinear = nullptr;
  QToolButton* BtnFontRadial = nullptr;
  QLabel* LblFontColor = nullptr;
  QLabel* LblFontColorStart = nullptr;
  QLabel* LblFontColorEnd = nullptr;
  TColorButton* ColorFontFillStart = nullptr;
  TColorButton* ColorFontFillEnd = nullptr;
  QCheckBox* ChkPreview = nullptr;
  QPushButton* BtnOk = nullptr;
  QPushButton* BtnCancel = nullptr;

private:
  void ShowFillColorLabels();
  QButtonGroup* FillButtons = nullptr;
};

}  // namespace lumivox
