/*
 * Draws the glyphs of the colour button and the spin edit with QPainter instead of loading
 * bitmaps. PaintGlyph renders one paint function into a transparent pixmap at a given device pixel
 * ratio. MakeIcon repeats that for four ratios, in the given ink and in a grey disabled ink. The
 * public functions choose the logical size and the paint function, and each paint function draws
 * in logical coordinates within that size.
 */
#include "app/controls/control_glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace lumivox {

namespace {

using TPaint = std::function<void(QPainter&, const QColor&)>;

QPixmap PaintGlyph(QSize Size, qreal Ratio, const QColor& Ink, const TPaint& Paint) {
  // The pixmap holds Size * Ratio device pixels, so 16 x 16 at 1.5 gives 24 x 24, while the ratio
  // lets the painter keep using logical coordinates.
  QPixmap Pixmap(Size * Ratio);
  Pixmap.setDevicePixelRatio(Ratio);
  // Filled first because the contents of a new QPixmap are uninitialised.
  Pixmap.fill(Qt::transparent);
  QPainter P(&Pixmap);
  P.setRenderHint(QPainter::Antialiasing);
  Paint(P, Ink);
  return Pixmap;
}

// Normal and disabled pictures at the ratios screens commonly have.
QIcon MakeIcon(QSize Size, const QColor& Ink, const TPaint& Paint) {
  QIcon Icon;
  // The disabled picture ignores Ink and always uses this half-transparent grey.
  const QColor Disabled(0x80, 0x80, 0x80, 0xC0);
  for (qreal Ratio : {1.0, 1.5, 2.0, 3.0}) {
    Icon.addPixmap(PaintGlyph(Size, Ratio, Ink, Paint), QIcon::Normal);
    Icon.addPixmap(PaintGlyph(Size, Ratio, Disabled, Paint), QIcon::Disabled);
  }
  return Icon;
}

// A track with its thumb off the middle, so that the small picture reads as
// a slider and not as a plus sign.
void PaintHorizontalSlider(QPainter& P, const QColor& Ink) {
  P.fillRect(QRectF(0, 3, 9, 1), Ink);
  P.fillRect(QRectF(0, 7, 1, 1), Ink);
  P.fillRect(QRectF(4, 7, 1, 1), Ink);
  P.fillRect(QRectF(8, 7, 1, 1), Ink);
  QPainterPath Thumb;
  Thumb.moveTo(5, 0);
  Thumb.lineTo(8, 0);
  Thumb.lineTo(8, 4);
  Thumb.lineTo(6.5, 5.5);
  Thumb.lineTo(5, 4);
  Thumb.closeSubpath();
  P.fillPath(Thumb, Ink);
}

void PaintVerticalSlider(QPainter& P, const QColor& Ink) {
  P.fillRect(QRectF(5, 0, 1, 9), Ink);
  P.fillRect(QRectF(1, 0, 1, 1), Ink);
  P.fillRect(QRectF(1, 4, 1, 1), Ink);
  P.fillRect(QRectF(1, 8, 1, 1), Ink);
  QPainterPath Thumb;
  Thumb.moveTo(9, 1);
  Thumb.lineTo(9, 4);
  Thumb.lineTo(5, 4);
  Thumb.lineTo(3.5, 2.5);
  Thumb.lineTo(5, 1);
  Thumb.closeSubpath();
  P.fillPath(Thumb, Ink);
}

void PaintArrow(QPainter& P, const QColor& Ink) {
  QPainterPath Arrow;
  // A downward triangle inside the 8 x 8 box.
  Arrow.moveTo(1, 2.5);
  Arrow.lineTo(7, 2.5);
  Arrow.lineTo(4, 5.5);
  Arrow.closeSubpath();
  P.fillPath(Arrow, Ink);
}

void PaintLetter(QPainter& P, const QColor& Ink) {
  P.setPen(QPen(Ink, 1.6, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  // The strokes end at y 11.5, which leaves the lowest rows of the 16 x 16 face free for the
  // colour bar.
  P.drawPolyline(QPolygonF({QPointF(3.5, 11.5), QPointF(8, 1), QPointF(12.5, 11.5)}));
  P.drawLine(QPointF(5.3, 8), QPointF(10.7, 8));
}

void PaintBucket(QPainter& P, const QColor& Ink) {
  P.setPen(QPen(Ink, 1.2));
  P.save();
  // The square is rotated about its centre at (7, 6.5) so that it stands on a corner; a filled
  // drop is drawn beside it.
  P.translate(7, 6.5);
  P.rotate(-45);
  P.drawRect(QRectF(-3.5, -3.5, 7, 7));
  P.restore();
  P.drawLine(QPointF(4.5, 1), QPointF(7, 3.5));
  QPainterPath Drop;
  Drop.moveTo(12.5, 6);
  Drop.cubicTo(14.5, 9, 14.5, 11, 12.5, 11);
  Drop.cubicTo(10.5, 11, 10.5, 9, 12.5, 6);
  P.fillPath(Drop, Ink);
}

void PaintPencil(QPainter& P, const QColor& Ink) {
  P.setPen(QPen(Ink, 1.2));
  QPolygonF Body({QPointF(10, 1.5), QPointF(13, 4.5), QPointF(6, 11.5), QPointF(3, 11.5), QPointF(3, 8.5)});
  P.drawPolygon(Body);
  P.drawLine(QPointF(8.5, 3), QPointF(11.5, 6));
}

}  // namespace

QIcon SpinDropGlyph(bool Vertical, const QColor& Ink) {
  if (Vertical)
    return MakeIcon(QSize(9, 9), Ink, PaintVerticalSlider);
  return MakeIcon(QSize(9, 8), Ink, PaintHorizontalSlider);
}

QIcon ColorDropDownGlyph(const QColor& Ink) { return MakeIcon(QSize(8, 8), Ink, PaintArrow); }

QIcon ColorFaceGlyph(TGlyphType Type, const QColor& Ink) {
  switch (Type) {
    case TGlyphType::gtText: return MakeIcon(QSize(16, 16), Ink, PaintLetter);
    case TGlyphType::gtBackGround: return MakeIcon(QSize(16, 16), Ink, PaintBucket);
    case TGlyphType::gtLines: return MakeIcon(QSize(16, 16), Ink, PaintPencil);
    // gtNone reaches the null icon returned below.
    case TGlyphType::gtNone: break;
  }
  return QIcon();
}

}  // namespace lumivox
