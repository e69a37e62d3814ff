#pragma once
// The publish options window and the capture window. Both are created once
// at start-up and reused; controls carry their design names, which the
// language tables address.
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

#include "app/publish/publish_road.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace lumivox {

class TFlashPlayerControl;
class TTntCustomIniFile;

class TFormPublish : public QDialog {
  Q_OBJECT
public:
  explicit TFormPublish(const QString& LanguageFile, QWidget* Parent = nullptr);
  void ApplyLanguage(const TTntCustomIniFile& Language);

  // Enabling by the kind chosen (the click handler of the three kinds).
  void RdoPublishSWFClick();
  TPublishKind Kind() const;

  QRadioButton* RdoPublishSWF = nullptr;
  QRadioButton* RdoPublishGIF = nullptr;
  QRadioButton* RdoPublishAVI = nullptr;
  QLabel* LblFrameRate = nullptr;
  QSpinBox* EditFrameRate = nullptr;
  QLabel* LblVideoFrameRate = nullptr;
  QSpinBox* EditVideoFrameRate = nullptr;
  QCheckBox* ChkHTMLFile = nullptr;
  QCheckBox* ChkMobileDevices = nullptr;
  QCheckBox* ChkBrowseOutputFolder = nullptr;
  QPushButton* BtnOk = nullptr;
  QPushButton* BtnCancel = nullptr;
};

// The capture window: a tool window on top holding the player at the
// movie's size and the Stop button; its caption counts the frames.
class TFormPublishImage : public QWidget, public TCaptureObserver {
  Q_OBJECT
public:
  explicit TFormPublishImage(const QString& LanguageFile, QWidget* Parent = nullptr);
  ~TFormPublishImage() override;
  void ApplyLanguage(const TTntCustomIniFile& Language);

  // TCaptureObserver. The player is made on the first capture, or before it
  // by PreparePlayer, which starts loading its page (seconds) at once.
  TFlashPlayerControl& Player() override;
  void PreparePlayer() { Player(); }
  void CaptureStarted(TPublishKind Kind, bool ForMobile, int Width, int Height) override;
  bool FrameTaken(int Count) override;
  void CaptureFinished() override;

  void BtnStopClick() { StopRequested = true; }
  bool Capturing() const { return Running; }

  QFrame* PanelPlayer = nullptr;
  QWidget* PanelBottom = nullptr;
  QPushButton* BtnStop = nullptr;

signals:
  // After every frame (window tests act here, as a person would).
  void FrameCaptured(int Count);

protected:
  // The window has no close button, but a window manager may close it all
  // the same: during a capture that is a Stop.
  void closeEvent(QCloseEvent* Event) override;

private:
  void HoldOtherPlayers();
  void ResumeOtherPlayers();

  QString CaptionPrefix;
  TFlashPlayerControl* FlashPlayerImage = nullptr;
  std::vector<QPointer<TFlashPlayerControl>> HeldPlayers;
  bool StopRequested = false;
  bool Running = false;
};

}  // namespace lumivox
