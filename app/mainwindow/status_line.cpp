#include "app/mainwindow/status_line.h"

#include "app/language/note_texts.h"

#include <QEvent>
#include <QLabel>
#include <QScrollBar>

#include <algorithm>

namespace lumivox {

TStatusLine::TStatusLine(QWidget* Parent) : QScrollArea(Parent) {
  setObjectName(QStringLiteral("StatusLine"));
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // The room around the text lies outside the part that scrolls, so a
  // scrolled note never shows cut through the middle.
  setViewportMargins(12, 4, 12, 4);
  Text = new QLabel(this);
  Text->setObjectName(QStringLiteral("LblStatus"));
  Text->setTextFormat(Qt::PlainText);
  Text->setWordWrap(true);
  Text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Selectable, so a long path in a note can be copied.
  Text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  setWidget(Text);
  FitHeight();
}

void TStatusLine::ShowNotes(const QStringList& NewNotes) {
  Notes = NewNotes;
  ShowKeptNotes();
  verticalScrollBar()->setValue(0);
}

void TStatusLine::ShowText(const QString& Note) { ShowNotes(QStringList{Note}); }

void TStatusLine::ShowKeptNotes() {
  Text->setText(ShownNotes(Notes).join(u'\n'));
  FitHeight();
}

void TStatusLine::changeEvent(QEvent* Event) {
  QScrollArea::changeEvent(Event);
  if (Event->type() == QEvent::LanguageChange) ShowKeptNotes();
}

void TStatusLine::resizeEvent(QResizeEvent* Event) {
  QScrollArea::resizeEvent(Event);
  FitHeight();
}

void TStatusLine::FitHeight() {
  const QMargins Margins = viewportMargins();
  const int Line = Text->fontMetrics().lineSpacing();
  const int Height =
      std::clamp(Text->heightForWidth(viewport()->width()), Line, MaxLines * Line) + Margins.top() + Margins.bottom();
  if (height() != Height) setFixedHeight(Height);
}

}  // namespace lumivox
