#pragma once
// The colour button apart from its widgets: the palette of the pop-up, the
// sizes that lay the pop-up out, where it opens, and the custom colours of
// the colour dialog in their text form.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "app/controls/control_colors.h"

namespace lumivox {

struct TPaletteColor {
  TColor Color;
  const char* Name;
};

constexpr int PaletteColumns = 8;
constexpr int PaletteCount = 40;
// Row by row, eight to a row; the tags of the colour cells are the indexes.
extern const std::array<TPaletteColor, PaletteCount> ColorButtonPalette;

// The first cell showing Color, or -1.
int PaletteIndexOf(TColor Color);

enum class TPopupMetric {
  TopMargin,
  BottomMargin,
  HoriMargin,
  DragBarHeight,
  DragBarSpace,
  ColorSpace,
  ColorSpaceTop,
  ColorSpaceBottom,
  ColorSize,
  ButtonHeight,
};
constexpr int PopupMetricCount = 10;

// Everything in pop-up client coordinates.
struct TColorPopupLayout {
  QSize Client;
  QRect DragBar;  // empty without the drag bar
  QRect AutoButton;
  std::array<QRect, PaletteCount> Cells;
  QRect OtherButton;
};

class TColorPopupMetrics {
public:
  TColorPopupMetrics();

  int Get(TPopupMetric Metric) const { return Values[static_cast<int>(Metric)]; }
  // Stores a different value, raised to the metric's smallest, and turns
  // WordStyle off; answers whether anything changed.
  bool Set(TPopupMetric Metric, int Value);
  static int Smallest(TPopupMetric Metric);

  bool WordStyle() const { return FWordStyle; }
  // Switching it on brings back every metric's word-style value; answers
  // whether it changed.
  bool SetWordStyle(bool On);

  TColorPopupLayout Arrange(bool WithDragBar) const;

private:
  std::array<int, PopupMetricCount> Values{};
  bool FWordStyle = true;
};

constexpr int SmallestDropDownWidth = 12;
// The control's size for a requested size: wide enough for the face and the
// arrow, at least 22 high.
QSize ColorButtonSize(QSize Requested, int DropDownWidth);

// Where a pop-up of PopupSize opens below the control: at the face's left,
// moved left to stay inside the screen, and above the control when there is
// no room below it.
QPoint ColorPopupPosition(const QRect& FaceOnScreen, const QRect& ControlOnScreen, QSize PopupSize,
                          const QRect& Screen);

// The colour dialog's custom colours as text: "ColorA=XXXXXX" to
// "ColorP=XXXXXX", the hexadecimal colour value; Slot 0 .. 15.
struct TCustomColor {
  int Slot;
  TColor Color;
};
std::optional<TCustomColor> ParseCustomColor(const QString& Line);
QString FormatCustomColor(int Slot, TColor Color);
constexpr int CustomColorSlots = 16;

}  // namespace lumivox
