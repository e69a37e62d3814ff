#pragma once
// The stage list's entries: each carries the marker text of its item
// ("ZARNTXT" + formatted text, "ZARNIMG" + file path) and is drawn as the
// item's picture beside its lines of plain text.
#include <QStringList>
#include <QStyledItemDelegate>
#include <string>
#include <string_view>

class QListWidgetItem;

namespace lumivox {

struct TStageItem;

inline constexpr std::u16string_view TextEntryMarker = u"ZARNTXT";
inline constexpr std::u16string_view ImageEntryMarker = u"ZARNIMG";
inline constexpr int EntryMarkerLength = 7;

// The entry text of a list entry (marker and content), kept in this role.
inline constexpr int EntryTextRole = Qt::UserRole + 1;

// "ZARNTXT" + FormattedText for a text item, "ZARNIMG" + Shown for an image
// or SWF item (the path as the user chose it).
QString TextEntry(const std::u16string& FormattedText);
QString ImageEntry(const QString& Shown);

// The lines an entry shows: the path of an image entry; the plain text of
// each line of a text entry (an empty line stays an empty line).
QStringList EntryLines(const QString& Entry);
bool IsImageEntry(const QString& Entry);

// Sets an entry's text; its display text is its lines.
void SetEntryText(QListWidgetItem& Entry, const QString& Text);

class TStageItemDelegate : public QStyledItemDelegate {
  Q_OBJECT

public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // The sum of the line heights (at least one), plus 8 pixels.
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
  // The picture 4 pixels from the left, vertically centred; the lines from
  // 24 pixels left and 2 pixels down.
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;

  // The pictures of text items (0) and image or SWF items (1), 16 pixels.
  static QPixmap EntryPicture(int Index);
};

}  // namespace lumivox
