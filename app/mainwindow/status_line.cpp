#include "app/mainwindow/status_line.h"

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
  Text = new QLabel(this);
  Text->setObjectName(QStringLiteral("LblStatus"));
  Text->setContentsMargins(12, 4, 12, 4);
  Text->setTextFormat(Qt::PlainText);
  Text->setWordWrap(true);
  Text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Selectable, so a long path in a note can be copied.
  Text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  setWidget(Text);
  FitHeight();
}

void TStatusLine::ShowNotes(const QStringList& Notes) { ShowText(Notes.join(u'\n')); }

void TStatusLine::ShowText(const QString& Note) {
  Text->setText(Note);
  verticalScrollBar()->setValue(0);
  FitHeight();
}

void TStatusLine::resizeEvent(QResizeEvent* Event) {
  QScrollArea::resizeEvent(Event);
  FitHeight();
}

void TStatusLine::FitHeight() {
  const QMargins Margins = Text->contentsMargins();
  const int Line = Text->fontMetrics().lineSpacing();
  const int Fewest = Line + Margins.top() + Margins.bottom();
  const int Most = MaxLines * Line + Margins.top() + Margins.bottom();
  const int Height = std::clamp(Text->heightForWidth(viewport()->width()), Fewest, Most);
  if (height() != Height) setFixedHeight(Height);
}

}  // namespace lumivox
