/*
 * Writes PNG pictures of widgets into the folder named by LUMIVOX_SCREENSHOT_DIR: one overload
 * grabs a single widget, and the other paints several windows at their screen positions onto one
 * canvas. Both get their file name from PathFor, which creates the folder first, and both answer
 * an empty string when no picture was written.
 */
#include "tests/app/screenshots.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace lumivox::test {

namespace {

constexpr int CaptionHeight = 18;
constexpr int Margin = 12;

QString PathFor(const QString& Name) {
  const QString Folder = QStringLiteral(LUMIVOX_SCREENSHOT_DIR);
  if (!QDir().mkpath(Folder))
    return QString();
  return Folder + QLatin1Char('/') + Name + QStringLiteral(".png");
}

// Only a tool window with a non-empty title gets a drawn caption bar, so only such windows need
// room above them.
bool HasCaption(const QWidget* W) { return W->windowType() == Qt::Tool && W->windowTitle().size() > 0; }

QRect Area(const QWidget* W) {
  QRect R(W->mapToGlobal(QPoint(0, 0)), W->size());
  // The caption is painted above the widget's own top edge, so its area grows upward by
  // CaptionHeight (18 pixels).
  if (HasCaption(W))
    R.setTop(R.top() - CaptionHeight);
  return R;
}

}  // namespace

QString SaveScreenshot(QWidget* Widget, const QString& Name) {
  const QString Path = PathFor(Name);
  if (Path.isEmpty())
    return QString();
  return Widget->grab().save(Path) ? Path : QString();
}

QString SaveScreenshot(const std::vector<QWidget*>& Windows, const QString& Name) {
  const QString Path = PathFor(Name);
  if (Path.isEmpty() || Windows.empty())
    return QString();
  QRect Bounds;
  // A default QRect is empty, so the first union gives that window's area and each later one
  // widens it.
  for (const QWidget* W : Windows)
    Bounds |= Area(W);
  // With a 12-pixel margin on each side, a lone 100 by 50 window without a caption gives a 124 by
  // 74 picture.
  Bounds.adjust(-Margin, -Margin, Margin, Margin);
  QImage Picture(Bounds.size(), QImage::Format_RGB32);
  Picture.fill(QColor(0x3A, 0x6E, 0xA5));  // a desktop behind the windows
  QPainter P(&Picture);
  for (QWidget* W : Windows) {
    // Each window keeps its place relative to the others, so the leftmost or topmost edge lands at
    // Margin.
    const QPoint At = W->mapToGlobal(QPoint(0, 0)) - Bounds.topLeft();
    if (HasCaption(W)) {
      const QRect Caption(At.x(), At.y() - CaptionHeight, W->width(), CaptionHeight);
      P.fillRect(Caption, QColor(0x1F, 0x4E, 0x8C));
      P.setPen(Qt::white);
      P.drawText(Caption.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, W->windowTitle());
    }
    P.drawPixmap(At, W->grab());
  }
  P.end();
  return Picture.save(Path) ? Path : QString();
}

}  // namespace lumivox::test
