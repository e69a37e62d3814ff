#pragma once
// Modal windows and questions run through here, so window tests can answer
// them instead of a person (a modal loop would otherwise wait forever).
#include <QMessageBox>
#include <QString>
#include <functional>
#include <memory>

class QDialog;
class QPixmap;
class QWidget;

namespace lumivox {

// Runs Dialog modally and answers its result (QDialog::Accepted or Rejected).
int ExecModal(QDialog& Dialog);
using TModalRunner = std::function<int(QDialog&)>;
TModalRunner SetModalRunner(TModalRunner Runner);

// A question with the buttons Buttons; answers the button chosen
// (QMessageBox::Cancel when the box is closed otherwise). Enter presses
// Default, or the button Qt picks when it is NoButton.
struct TQuestion {
  QMessageBox::Icon Icon = QMessageBox::Question;
  QString Title;
  QString Text;
  QMessageBox::StandardButtons Buttons = QMessageBox::Ok;
  // The button Enter presses; NoButton leaves Qt's choice.
  QMessageBox::StandardButton Default = QMessageBox::NoButton;
};
QMessageBox::StandardButton AskQuestion(QWidget* Parent, const TQuestion& Question);
// The message box AskQuestion shows for Question, its standard buttons in
// the interface language.
std::unique_ptr<QMessageBox> NewQuestionBox(QWidget* Parent, const TQuestion& Question);
using TQuestionRunner = std::function<QMessageBox::StandardButton(const TQuestion&)>;
TQuestionRunner SetQuestionRunner(TQuestionRunner Runner);

// An error or notice with an OK button; a sentence the program's lower
// layers say in English is shown in the interface language.
void ShowMessage(QWidget* Parent, QMessageBox::Icon Icon, const QString& Text);

// The program's picture, drawn at Size pixels.
QPixmap ProgramPicture(int Size);

}  // namespace lumivox
