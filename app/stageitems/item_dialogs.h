#pragma once
// What the stage-item handlers ask of their dialogs (the add-text and
// add-image dialogs, the style-name box and the style editor), as
// replaceable calls: window tests answer them, and each call is one place
// to hand over to its dialog window.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace lumivox {

struct TFontFormat;
class TFormInputText;
class TFormInputbox;
class TFormFontOption;
class TFormAddImage;

// The answer of the add-text dialog.
struct TNewTextAnswer {
  QStringList Lines;  // the memo's lines
  bool Static = false;
  double StageEnter = 0;
  double StageDuration = 1;
};

// The answer of the add-image dialog (image or SWF).
struct TNewImageAnswer {
  QString File;
  bool Static = false;
  double StageEnter = 0;
  double StageDuration = 6;
};

struct TItemDialogs {
  // Each answers false when cancelled.
  std::function<bool(QWidget* Owner, TNewTextAnswer& Answer)> InputText;
  // AddSwf: an SWF clip rather than a picture; Answer comes in with the
  // dialog's starting choices (static for SWF clips, dynamic for pictures).
  std::function<bool(QWidget* Owner, bool AddSwf, TNewImageAnswer& Answer)> AddImage;
  // The name of a new font style, untrimmed. The box starts with Name: empty
  // at first, the typed name again after it was refused.
  std::function<bool(QWidget* Owner, QString& Name)> InputStyleName;
  // Edits Style in place; false on Cancel (the caller restores it).
  // Preview: called when the dialog wants the changed style shown at once.
  std::function<bool(QWidget* Owner, TFontFormat& Style, const std::function<void()>& Preview)> EditFontStyle;
};

// Stand-ins on standard Qt dialogs for a window without its dialog windows.
// OpenFile chooses the file of AddImage.
TItemDialogs StandardItemDialogs(
    std::function<QString(QWidget*, const QString& Folder, const QString& Filter)> OpenFile);

// The calls answered by the program's dialog windows, each prepared as its
// caller does and shown modally; a null window keeps the call as it was.
void UseDialogWindows(TItemDialogs& Dialogs, TFormInputText* InputText, TFormInputbox* Inputbox,
                      TFormFontOption* FontOption, TFormAddImage* AddImage);

}  // namespace lumivox
