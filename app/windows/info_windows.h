#pragma once
// The windows that show rather than edit: preview, one-by-one notice, update
// prompt and its settings, About, and the player notice. Each is created
// once at start-up and kept until exit; controls carry their fixed names,
// which the language tables address.
#include <QDialog>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QRadioButton;

class QTimer;

namespace lumivox {

class TFlashPlayerControl;
class TBMSpinEdit;
class TTntCustomIniFile;

class TFormPreview : public QWidget {
  Q_OBJECT
public:
  explicit TFormPreview(const QString& LanguageFile, QWidget* Parent = nullptr);
  // With a player made ahead of the window (its page loading already); the
  // window takes it over.
  TFormPreview(const QString& LanguageFile, TFlashPlayerControl* StartedPlayer, QWidget* Parent = nullptr);
  void ApplyLanguage(const TTntCustomIniFile& Language);
  TFlashPlayerControl* Player() const { return ShockwaveFlashExPlayer; }
  // The movie's size as the window's client area.
  void SetClientSize(int Width, int Height);
  // Puts the window's frame (its title bar included) at Place, where its
  // position is stored and shown. A window the system has not framed yet
  // has no frame Qt knows of: moved then, its client area would land there
  // and the frame one title bar higher, a little more at every start. The
  // place is then set again once the frame is known.
  void MoveFrameTo(const QPoint& Place);
  // The same, moved as little as needed for the whole frame to lie on the
  // screen nearest to Place, or its top left corner where the frame is
  // larger than the screen: a place stored on a larger screen, a main
  // window at the screen's edge, or a window grown with a larger banner
  // must not leave the preview where it cannot be seen or reached.
  void MoveFrameOnScreen(const QPoint& Place);
  // Where MoveFrameOnScreen puts a frame wanted at Place.
  QPoint OnScreen(const QPoint& Place) const;

private:
  void WatchFrame();
  void SettleFrame();

  TFlashPlayerControl* ShockwaveFlashExPlayer = nullptr;
  QTimer* FrameCheck = nullptr;
  QPoint WantedFrame;
  bool KeepOnScreen = false;
  QPoint OnScreenWanted;
  int FrameChecks = 0;
};

class TFormOneByOneAlert : public QDialog {
  Q_OBJECT
public:
  explicit TFormOneByOneAlert(const QString& LanguageFile, QWidget* Parent = nullptr);
  void ApplyLanguage(const TTntCustomIniFile& Language);
};

class TFormCheckUpdate : public QDialog {
  Q_OBJECT
public:
  explicit TFormCheckUpdate(const QString& LanguageFile, QWidget* Parent = nullptr);
  void ApplyLanguage(const TTntCustomIniFile& Language);
  QRadioButton* CheckAuto() const { return RdoCheckAuto; }
  QRadioButton* CheckManually() const { return RdoCheckManually; }
  TBMSpinEdit* UpdateDays() const { return SpinEditUpdateDays; }

private:
  QRadioButton* RdoCheckAuto = nullptr;
  QRadioButton* RdoCheckManually = nullptr;
  TBMSpinEdit* SpinEditUpdateDays = nullptr;
};

class TFormUpdate : public QDialog {
  Q_OBJECT
public:
  TFormUpdate(const QString& LanguageFile, TFormCheckUpdate* Settings, QWidget* Parent = nullptr);
  void ApplyLanguage(const TTntCustomIniFile& Language);
  void BtnYesClick();
  void BtnSettingClick();

private:
  TFormCheckUpdate* FormCheckUpdate;
};

class TFormAbout : public QDialog {
  Q_OBJECT
public:
  explicit TFormAbout(const QString& LanguageFile, QWidget* Parent = nullptr);
  void ApplyLanguage(const TTntCustomIniFile& Language);
};

class TFormFlashCheck : public QDialog {
  Q_OBJECT
public:
  explicit TFormFlashCheck(const QString& LanguageFile, QWidget* Parent = nullptr);
};

// A label that reads as a link: hand cursor, accent colour, underlined.
QLabel* NewLinkLabel(const QString& Name, QWidget* Parent);
// Gives every button its fixed name and a minimum width, so that short
// captions ("Ok") do not give tiny buttons.
QPushButton* NewButton(const char* Name, QWidget* Parent);

}  // namespace lumivox
