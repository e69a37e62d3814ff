/*
 * Holds the pieces every dialog builds itself from: label and spin-edit factories, button rows,
 * size fitting, centring and the file chooser. TCentredDialog centres itself on the active window
 * each time it is shown. A label click is an event filter parented to the label, so it lives and
 * dies with that label.
 */
#include "app/dialogs/dialog_parts.h"

#include "app/controls/bm_spin_edit.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace lumivox {
namespace {

// Qt labels have no click signal of their own.
class TLabelClick : public QObject {
public:
  // Parented to the label, so the label owns and deletes it.
  TLabelClick(QLabel* Label, std::function<void()> Handler) : QObject(Label), OnClick(std::move(Handler)) {
    Label->installEventFilter(this);
  }
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
      OnClick();
    }
    // The release is passed on, so the click handler does not swallow it.
    return QObject::eventFilter(Watched, Event);
  }

private:
  std::function<void()> OnClick;
};

}  // namespace

void CentreOn(QWidget& Dialog, const QWidget& Owner) {
  const QRect Frame = Dialog.frameGeometry();
  // Uses frame geometry, so the title bar counts toward the centre.
  Dialog.move(Owner.frameGeometry().center() - QPoint(Frame.width() / 2, Frame.height() / 2));
}

void TCentredDialog::showEvent(QShowEvent* Event) {
  QWidget* Owner = QApplication::activeWindow();
  // No centring when the active window is this dialog itself or one of its ancestors.
  if (Owner && Owner != this && !Owner->isAncestorOf(this)) CentreOn(*this, *Owner);
  QDialog::showEvent(Event);
}

QString ChooseExistingFile(QWidget* Owner, const QString& Folder, const QString& Filter) {
  return QFileDialog::getOpenFileName(Owner, QString(), Folder, Filter, nullptr, QFileDialog::ReadOnly);
}

void PrepareDialog(QDialog* Dialog, const char* Name) {
  Dialog->setObjectName(QLatin1String(Name));
  Dialog->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  Dialog->setModal(true);
}

void FixDialogSize(QDialog* Dialog, QSize Designed) {
  Dialog->setMinimumSize(0, 0);
  Dialog->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  // Each side takes the larger of the two sizes: designed 684x616 with a hint of 700x600 gives
  // 700x616.
  Dialog->setFixedSize(Designed.expandedTo(Dialog->sizeHint()));
}

QLabel* NewDialogLabel(const char* Name, QWidget* Parent, bool WordWrap) {
  auto* Label = new QLabel(Parent);
  Label->setObjectName(QLatin1String(Name));
  Label->setWordWrap(WordWrap);
  // With plain text, '<' and '&' in a translated text show as typed.
  Label->setTextFormat(Qt::PlainText);
  return Label;
}

QHBoxLayout* DialogButtonRow(std::initializer_list<QPushButton*> Buttons) {
  auto* Row = new QHBoxLayout;
  // The leading stretch pushes the buttons to the right, in the order given.
  Row->addStretch(1);
  for (QPushButton* Button : Buttons) Row->addWidget(Button);
  return Row;
}

TBMSpinEdit* NewTimingSpinEdit(const char* Name, QWidget* Parent) {
  auto* Spin = new TBMSpinEdit(Parent);
  Spin->setObjectName(QLatin1String(Name));
  Spin->SetMinValue(0);
  Spin->SetMaxValue(1000);
  Spin->SetIncrement(0.1);
  Spin->SetPrecision(1);
  Spin->SetEditorEnabled(false);
  Spin->SetGuageHeight(0);
  Spin->setFixedWidth(90);
  return Spin;
}

// Each call adds one more filter, so a second call on the same label makes one click run both
// handlers.
void OnDialogLabelClick(QLabel* Label, std::function<void()> Handler) { new TLabelClick(Label, std::move(Handler)); }

}  // namespace lumivox
