#include "app/shell/modal_runner.h"

#include "app/language/interface_texts.h"
#include "app/language/note_texts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace lumivox {
namespace {

TModalRunner& CurrentModalRunner() {
  static TModalRunner Runner;
  return Runner;
}

TQuestionRunner& CurrentQuestionRunner() {
  static TQuestionRunner Runner;
  return Runner;
}

// The language file's word for each standard button the program asks with;
// Qt's own translation words the others.
struct TButtonWord {
  QMessageBox::StandardButton Button;
  const QString* Word;
};
const TButtonWord ButtonWords[] = {
    {QMessageBox::Yes, &StrYes},
    {QMessageBox::No, &StrNo},
    {QMessageBox::Ok, &StrOk},
    {QMessageBox::Cancel, &StrCancel},
};

// Qt's text where it is the same word, so that its shortcut letter stays.
QString ButtonCaption(const QString& QtText, const QString& Word) {
  return QString(QtText).remove(u'&').compare(Word, Qt::CaseInsensitive) == 0 ? QtText : Word;
}

// A message box whose standard buttons keep the language file's words: a
// change of language (also one still on its way when the box opens) makes
// Qt word them anew, and then they are set again.
class TQuestionBox : public QMessageBox {
public:
  using QMessageBox::QMessageBox;

  void UseButtonWords() {
    for (const TButtonWord& Word : ButtonWords) {
      QAbstractButton* Shown = button(Word.Button);
      if (Shown && !Word.Word->isEmpty()) Shown->setText(ButtonCaption(Shown->text(), *Word.Word));
    }
  }

protected:
  bool event(QEvent* Event) override {
    const bool Handled = QMessageBox::event(Event);  // the buttons hear of a change in here
    if (Event->type() == QEvent::LanguageChange) UseButtonWords();
    return Handled;
  }
};

}  // namespace

int ExecModal(QDialog& Dialog) {
  if (CurrentModalRunner()) return CurrentModalRunner()(Dialog);
  return Dialog.exec();
}

TModalRunner SetModalRunner(TModalRunner Runner) {
  TModalRunner Old = std::move(CurrentModalRunner());
  CurrentModalRunner() = std::move(Runner);
  return Old;
}

std::unique_ptr<QMessageBox> NewQuestionBox(QWidget* Parent, const TQuestion& Question) {
  const QString Title = Question.Title.isEmpty() ? QApplication::applicationDisplayName() : Question.Title;
  auto Box = std::make_unique<TQuestionBox>(Question.Icon, Title, Question.Text, Question.Buttons, Parent);
  // A path or an address in a message can be copied.
  Box->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Box->UseButtonWords();
  if (Question.Default != QMessageBox::NoButton) Box->setDefaultButton(Question.Default);
  return Box;
}

QMessageBox::StandardButton AskQuestion(QWidget* Parent, const TQuestion& Question) {
  if (CurrentQuestionRunner()) return CurrentQuestionRunner()(Question);
  const std::unique_ptr<QMessageBox> Box = NewQuestionBox(Parent, Question);
  int Result = Box->exec();
  if (!(Question.Buttons & QMessageBox::StandardButton(Result))) return QMessageBox::Cancel;
  return QMessageBox::StandardButton(Result);
}

TQuestionRunner SetQuestionRunner(TQuestionRunner Runner) {
  TQuestionRunner Old = std::move(CurrentQuestionRunner());
  CurrentQuestionRunner() = std::move(Runner);
  return Old;
}

void ShowMessage(QWidget* Parent, QMessageBox::Icon Icon, const QString& Text) {
  AskQuestion(Parent, {Icon, QString(), ShownNote(Text), QMessageBox::Ok});
}

QPixmap ProgramPicture(int Size) {
  QPixmap Picture(Size, Size);
  Picture.fill(Qt::transparent);
  QPainter P(&Picture);
  P.setRenderHint(QPainter::Antialiasing);
  QRectF Box(Size * 0.04, Size * 0.04, Size * 0.92, Size * 0.92);
  QLinearGradient Fill(Box.topLeft(), Box.bottomRight());
  Fill.setColorAt(0, QColor(0xFF, 0x8A, 0x1E));
  Fill.setColorAt(1, QColor(0xC8, 0x2A, 0x6A));
  P.setPen(Qt::NoPen);
  P.setBrush(Fill);
  P.drawRoundedRect(Box, Size * 0.2, Size * 0.2);
  // A play triangle with a light ray: a banner that moves.
  QPainterPath Play;
  Play.moveTo(Size * 0.38, Size * 0.28);
  Play.lineTo(Size * 0.74, Size * 0.5);
  Play.lineTo(Size * 0.38, Size * 0.72);
  Play.closeSubpath();
  P.setBrush(Qt::white);
  P.drawPath(Play);
  P.setBrush(QColor(255, 255, 255, 140));
  P.drawEllipse(QPointF(Size * 0.25, Size * 0.5), Size * 0.06, Size * 0.06);
  return Picture;
}

}  // namespace lumivox
