#pragma once
// The file of a new image or SWF item, with its first timing choices.
#include <QDialog>

#include "app/dialogs/dialog_parts.h"

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace lumivox {

class TBMSpinEdit;
class TFlashPlayerControl;
class TImagePreview;
class TTntCustomIniFile;

class TFormAddImage : public TCentredDialog {
  Q_OBJECT

public:
  explicit TFormAddImage(const QString& LanguageFile, QWidget* Parent = nullptr);
  ~TFormAddImage() override;
  void ApplyLanguage(const TTntCustomIniFile& Language);

  // The chosen image or SWF file; empty until one is chosen.
  QString SelectedFile;
  // Set by the caller: the dialog chooses an SWF file rather than an image.
  bool AddSWF = false;
  // The open dialog; tests replace it.
  TFileChooser OpenFile = ChooseExistingFile;

  // The caller's preparation: no file, the kind of file, OK disabled, the
  // static or dynamic choice, enter time 0, duration 6.
  void Prepare(bool ChooseSWF, bool Static);
  // What the caller reads after OK besides SelectedFile.
  double StageEnter() const;
  double StageDuration() const;
  bool StaticImage() const;

  void ShowSelectedFile();
  void BtnSelectClick();
  void RdoStaticImageClick();
  void LblHelpClick();

  // The player, made when the first SWF file is shown; null before.
  TFlashPlayerControl* Player() const { return ShockwaveFlashExPlayer; }

  TImagePreview* ImageEnPreview = nullptr;
  QFrame* PanelFlashPlayer = nullptr;
  QLabel* LblFile = nullptr;
  QLabel* LblSelectedFile = nullptr;
  QPushButton* BtnSelect = nullptr;
  QGroupBox* GbxImageTiming = nullptr;
  QRadioButton* RdoStaticImage = nullptr;
  QRadioButton* RdoDynamicImage = nullptr;
  QLabel* LblImageStageEnter = nullptr;
  TBMSpinEdit* SpinEditImageStageEnter = nullptr;
  QLabel* LblImageStageDuration = nullptr;
  TBMSpinEdit* SpinEditImageStageDuration = nullptr;
  QGroupBox* GbxHelp = nullptr;
  QLabel* LblDescription1 = nullptr;
  QLabel* LblDescription2 = nullptr;
  QLabel* LblHelp = nullptr;
  QPushButton* BtnOk = nullptr;
  QPushButton* BtnCancel = nullptr;

private:
  void ShowMovie(const QString& FileName);
  TFlashPlayerControl* ShockwaveFlashExPlayer = nullptr;
};

// The open-dialog filters of image and SWF files.
extern const QString ImageFileFilter;
extern const QString SWFFileFilter;

}  // namespace lumivox
