/*
 * Stores each stage-item list entry as a marker followed by its content in EntryTextRole, and
 * keeps its plain lines as the display text for painting and sizing. SetEntryText writes both
 * roles and the tooltip together, so they stay in step. TStageItemDelegate sizes and paints from
 * the display lines. It reads the stored entry only to choose between two 16-pixel pictures, which
 * are drawn once and shared.
 */
#include "app/stageitems/stage_item_list.h"

#include "compose/formatted_text.h"

#include <QApplication>
#include <QListWidgetItem>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace lumivox {
namespace {

// Layout in pixels: TextLeft is PictureLeft + PictureSize + 4 = 4 + 16 + 4, so the text starts 4
// px after the picture.
constexpr int PictureLeft = 4;
constexpr int TextLeft = 24;
constexpr int TextTop = 2;
// Added to the line height total: three lines of 15 px give 3 * 15 + 8 = 53 px per row.
constexpr int ExtraHeight = 8;
constexpr int PictureSize = 16;

QPixmap TextPicture() {
  QPixmap Picture(PictureSize, PictureSize);
  Picture.fill(Qt::transparent);
  QPainter P(&Picture);
  P.setRenderHint(QPainter::Antialiasing);
  P.setPen(QPen(QColor(0x2F, 0x5F, 0xA8), 1));
  P.setBrush(QColor(0xE6, 0xEE, 0xFA));
  // The half-pixel offset puts the 1 px border on whole pixels inside the 16 x 16 picture.
  P.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
  QFont Glyph = QApplication::font();
  Glyph.setBold(true);
  Glyph.setPixelSize(12);
  P.setFont(Glyph);
  P.setPen(QColor(0x2F, 0x5F, 0xA8));
  P.drawText(QRect(0, 0, PictureSize, PictureSize), Qt::AlignCenter, QStringLiteral("T"));
  return Picture;
}

QPixmap ImagePicture() {
  QPixmap Picture(PictureSize, PictureSize);
  Picture.fill(Qt::transparent);
  QPainter P(&Picture);
  P.setRenderHint(QPainter::Antialiasing);
  P.setPen(QPen(QColor(0x3A, 0x7D, 0x44), 1));
  P.setBrush(QColor(0xE8, 0xF5, 0xE9));
  P.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
  // A filled circle and a closed filled outline are drawn without a border over the badge.
  P.setPen(Qt::NoPen);
  P.setBrush(QColor(0xF2, 0xB1, 0x34));
  P.drawEllipse(QPointF(11, 5), 2, 2);
  QPainterPath Hills;
  Hills.moveTo(2, 13);
  Hills.lineTo(6, 7);
  Hills.lineTo(9, 11);
  Hills.lineTo(11, 9);
  Hills.lineTo(14, 13);
  Hills.closeSubpath();
  P.setBrush(QColor(0x3A, 0x7D, 0x44));
  P.drawPath(Hills);
  return Picture;
}

}  // namespace

QString TextEntry(const std::u16string& FormattedText) {
  return QString::fromStdU16String(std::u16string(TextEntryMarker) + FormattedText);
}

QString ImageEntry(const QString& Shown) { return QString::fromStdU16String(std::u16string(ImageEntryMarker)) + Shown; }

bool IsImageEntry(const QString& Entry) {
  return Entry.startsWith(QString::fromStdU16String(std::u16string(ImageEntryMarker)));
}

QStringList EntryLines(const QString& Entry) {
  // The first EntryMarkerLength characters are dropped whatever the marker, so both markers are
  // taken to be that long.
  const QString Content = Entry.mid(EntryMarkerLength);
  // An image entry is one line, shown as stored.
  if (IsImageEntry(Entry)) return {Content};
  QStringList Lines;
  // A text entry is turned into its plain lines by FormattedTextPlainLines.
  for (const std::u16string& Line : FormattedTextPlainLines(Content.toStdU16String()))
    Lines << QString::fromStdU16String(Line);
  return Lines;
}

void SetEntryText(QListWidgetItem& Entry, const QString& Text) {
  Entry.setData(EntryTextRole, Text);
  // The display text is the lines joined by newlines, which sizeHint and paint split again.
  Entry.setText(EntryLines(Text).join(u'\n'));
  Entry.setToolTip(Entry.text());
}

QPixmap TStageItemDelegate::EntryPicture(int Index) {
  // The function-local static builds both pixmaps once, on the first call, and so needs a running
  // QApplication.
  static const QPixmap Pictures[2] = {TextPicture(), ImagePicture()};
  // Any index other than 1 gives the text picture.
  return Pictures[Index == 1 ? 1 : 0];
}

QSize TStageItemDelegate::sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const {
  // The display text holds the lines already; the entry's XML is not parsed again.
  const QStringList Lines = Index.data(Qt::DisplayRole).toString().split(u'\n');
  const QFontMetrics Metrics(Option.font);
  const int LineHeight = Metrics.height();
  int Width = 0;
  for (const QString& Line : Lines) Width = std::max(Width, Metrics.horizontalAdvance(Line));
  const int Count = std::max<int>(1, static_cast<int>(Lines.size()));
  // The width covers the widest line, for example 24 + 120 + 4 = 148 for a 120 px line.
  return {TextLeft + Width + 4, Count * LineHeight + ExtraHeight};
}

void TStageItemDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option,
                               const QModelIndex& Index) const {
  QStyleOptionViewItem Background = Option;
  initStyleOption(&Background, Index);
  // Text and icon are cleared, so the style draws only the item background.
  Background.text.clear();
  Background.icon = QIcon();
  // The style draws the selection and hover backgrounds.
  const QWidget* View = Option.widget;
  QStyle* Style = View ? View->style() : QApplication::style();
  Style->drawControl(QStyle::CE_ItemViewItem, &Background, Painter, View);

  const QString Entry = Index.data(EntryTextRole).toString();
  const QRect Area = Option.rect;
  Painter->save();
  const QPixmap Picture = EntryPicture(IsImageEntry(Entry) ? 1 : 0);
  // The picture is centred vertically: a 53 px row puts it (53 - 16) / 2 = 18 px below the top.
  Painter->drawPixmap(Area.left() + PictureLeft, Area.top() + (Area.height() - PictureSize) / 2, Picture);

  const bool Selected = Option.state & QStyle::State_Selected;
  // The text colour follows the selection, so it stays readable on the highlight.
  Painter->setPen(Option.palette.color(Selected ? QPalette::HighlightedText : QPalette::Text));
  Painter->setFont(Option.font);
  const int LineHeight = QFontMetrics(Option.font).height();
  int Top = Area.top() + TextTop;
  for (const QString& Line : Index.data(Qt::DisplayRole).toString().split(u'\n')) {
    // Each line gets the row width minus TextLeft and a 2 px right margin.
    const QRect LineArea(Area.left() + TextLeft, Top, Area.width() - TextLeft - 2, LineHeight);
    Painter->drawText(LineArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      QFontMetrics(Option.font).elidedText(Line, Qt::ElideRight, LineArea.width()));
    Top += LineHeight;
  }
  // The painter's pen and font are restored for the view's next item.
  Painter->restore();
}

}  // namespace lumivox
