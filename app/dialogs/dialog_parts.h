#pragma once
// Pieces the dialogs share: their frame, labels, button rows, the timing
// spin edits and the file choosers that tests replace.
#include <QDialog>
#include <QSize>
#include <QString>
#include <functional>
#include <initializer_list>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace lumivox {

class TBMSpinEdit;

// A dialog that shows itself centred on the window that opened it (the
// active window when it is shown).
class TCentredDialog : public QDialog {
public:
  using QDialog::QDialog;

protected:
  void showEvent(QShowEvent* Event) override;
};

// Moves Dialog so that its centre lies on Owner's centre.
void CentreOn(QWidget& Dialog, const QWidget& Owner);

// Chooses a file starting in Folder with a Qt filter ("Name (*.a *.b);;...");
// an empty text when cancelled.
using TFileChooser = std::function<QString(QWidget* Owner, const QString& Folder, const QString& Filter)>;

// The desktop's open dialog for an existing file, read-only box hidden.
QString ChooseExistingFile(QWidget* Owner, const QString& Folder, const QString& Filter);

// Object name, no context-help button, modal.
void PrepareDialog(QDialog* Dialog, const char* Name);
// A fixed dialog border at the dialog's usual client size, grown where a
// translation needs more room.
void FixDialogSize(QDialog* Dialog, QSize Designed);

QLabel* NewDialogLabel(const char* Name, QWidget* Parent, bool WordWrap = false);
// The buttons at the bottom right.
QHBoxLayout* DialogButtonRow(std::initializer_list<QPushButton*> Buttons);

// A timing field: 0 to 1000 seconds in steps of 0.1, one decimal, typing
// through the clipboard off, no gauge strip.
TBMSpinEdit* NewTimingSpinEdit(const char* Name, QWidget* Parent);

// Makes a label call Handler when clicked.
void OnDialogLabelClick(QLabel* Label, std::function<void()> Handler);

}  // namespace lumivox
