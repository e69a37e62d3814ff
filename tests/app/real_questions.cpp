/*
 * Reads what a message box shows (its text, its button texts without '&' and an optional picture)
 * and answers the next box by clicking one of its standard buttons. Answering goes through
 * WhenModalOpens, which polls for the box inside its nested loop, so AnswerNextBox must be called
 * before the action that opens the box.
 */
#include "tests/app/real_questions.h"

#include "tests/app/screenshots.h"

#include <QAbstractButton>
#include <gtest/gtest.h>

namespace lumivox::test {

// Takes out every '&', so "&Yes" reads "Yes"; a doubled "&&" loses both.
QString WithoutMnemonic(QString Text) { return Text.remove(u'&'); }

std::string Described(const TButtonTexts& Buttons) {
  std::string Text;
  for (auto It = Buttons.begin(); It != Buttons.end(); ++It) {
    // The key is the StandardButton value as a number, and QMap walks keys in ascending order, so
    // the text is the same on every run.
    Text += std::to_string(It.key()) + "=" + It.value().toStdString() + " ";
  }
  return Text;
}

void LookAtBox(QMessageBox& Box, TBoxSeen& Seen, const QString& Picture) {
  Seen.Shown = true;
  Seen.Text = Box.text();
  for (QAbstractButton* Button : Box.buttons()) {
    // Buttons are keyed by their standard button; a button that is no standard one maps to
    // NoButton, and a later one of the same kind overwrites an earlier one.
    Seen.Buttons[Box.standardButton(Button)] = WithoutMnemonic(Button->text());
  }
  if (!Picture.isEmpty()) {
    EXPECT_FALSE(SaveScreenshot(&Box, Picture).isEmpty()) << Picture.toStdString();
  }
}

void AnswerNextBox(TBoxSeen& Seen, QMessageBox::StandardButton Answer, const QString& Picture) {
  // Seen is captured by reference and must outlive the box; Picture is copied into the lambda.
  WhenModalOpens<QMessageBox>([&Seen, Picture](QMessageBox& Box) { LookAtBox(Box, Seen, Picture); },
                              [Answer](QMessageBox& Box) {
                                if (QAbstractButton* Button = Box.button(Answer)) {
                                  Button->click();
                                } else {
                                  Box.reject();
                                }
                              });
}

}  // namespace lumivox::test
