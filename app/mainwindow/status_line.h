#pragma once
// The status line under the pages: what the last preview or publish left
// out, or what went wrong, one note a line and word-wrapped, so that every
// note can be read at any width. It grows to a few lines and scrolls beyond
// them, so many notes never push the pages off the window. Notes are kept as
// they came and shown in the interface language, worded anew on a switch.
#include <QScrollArea>
#include <QStringList>

class QLabel;

namespace lumivox {

class TStatusLine : public QScrollArea {
public:
  explicit TStatusLine(QWidget* Parent);
  QLabel* Label() const { return Text; }
  // Shows NewNotes, each on a line of its own.
  void ShowNotes(const QStringList& NewNotes);
  void ShowText(const QString& Note);

  static constexpr int MaxLines = 4;

protected:
  void resizeEvent(QResizeEvent* Event) override;
  void changeEvent(QEvent* Event) override;

private:
  void ShowKeptNotes();
  void FitHeight();

  QLabel* Text = nullptr;
  QStringList Notes;
};

}  // namespace lumivox
