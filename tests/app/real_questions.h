#pragma once
// Message boxes shown for real in window tests (offscreen), looked at and
// answered by clicking, as a person would; the main-window fixture answers
// questions without a box otherwise.
#include "app/shell/modal_runner.h"

#include <QApplication>
#include <QMap>
#include <QMessageBox>
#include <QString>
#include <QTimer>
#include <functional>
#include <string>

namespace lumivox::test {

QString WithoutMnemonic(QString Text);

// Shows the questions for real while it lives.
class TRealQuestions {
public:
  TRealQuestions() : Old(SetQuestionRunner({})) {}
  ~TRealQuestions() { SetQuestionRunner(std::move(Old)); }

private:
  TQuestionRunner Old;
};

// Waits in the nested loop of the next modal window of kind T, hands it to
// Look and closes it with Close. A modal window that never opens leaves the
// caller unblocked, so nothing waits for it.
template <typename T>
void WhenModalOpens(std::function<void(T&)> Look, std::function<void(T&)> Close) {
  auto* Poll = new QTimer(qApp);
  Poll->setInterval(10);
  QObject::connect(Poll, &QTimer::timeout, Poll, [Poll, Look, Close] {
    auto* Window = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!Window || !Window->isVisible()) return;
    Poll->stop();
    Poll->deleteLater();
    QCoreApplication::processEvents();
    Look(*Window);
    Close(*Window);
  });
  Poll->start();
}

using TButtonTexts = QMap<QMessageBox::StandardButton, QString>;

// "button number=text" pairs, for readable failure messages.
std::string Described(const TButtonTexts& Buttons);

struct TBoxSeen {
  bool Shown = false;
  QString Text;
  TButtonTexts Buttons;
};

// What Box shows, and its picture as Picture when named.
void LookAtBox(QMessageBox& Box, TBoxSeen& Seen, const QString& Picture = QString());

// Answers the next question box with Answer; what it showed goes to Seen,
// its picture to Picture when named.
void AnswerNextBox(TBoxSeen& Seen, QMessageBox::StandardButton Answer, const QString& Picture = QString());

}  // namespace lumivox::test
