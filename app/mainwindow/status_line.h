#pragma once
// The status line under the pages: what the last preview or publish left
// out, or what went wrong, one note a line and word-wrapped, so that every
// note can be read at any width. It grows to a few lines and scrolls beyond
// them, so many notes never push the pages off the window.
#include <QScrollArea>

class QLabel;

namespace lumivox {

class TStatusLine : public QScrollArea {
public:
  explicit TStatusLine(QWidget* Parent);
  QLabel* Label() const { return Text; }
  // Shows Notes, each on a line of its own.
  void ShowNotes(const QStringList& Notes);
  void ShowText(const QString& Note);

  static constexpr int MaxLines = 4;

protected:
  void resizeEvent(QResizeEvent* Event) override;

private:
  void FitHeight();

  QLabel* Text = nullptr;
};

}  // namespace lumivox
