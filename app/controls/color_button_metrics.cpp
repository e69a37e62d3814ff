/*
 * Works out the colour button's geometry and text rules, none of which need widgets: a palette
 * lookup, metric storage with word-style defaults, the pop-up layout built from the metrics, the
 * control's minimum size, the pop-up's screen position and the custom-colour line format.
 * TColorPopupMetrics keeps one int per TPopupMetric, and Arrange reads only those values. A caller
 * therefore changes metrics through Set or SetWordStyle and then calls Arrange again to get new
 * rectangles. The other functions are free and keep no state.
 */
#include "app/controls/color_button_metrics.h"

#include <algorithm>

namespace lumivox {

// Each entry is built with RgbToColor, so the written 0xRRGGBB value is stored with red in the low
// byte, as TColor expects, and a zero high byte.
const std::array<TPaletteColor, PaletteCount> ColorButtonPalette = {{
    {RgbToColor(0x000000), "Black"},         {RgbToColor(0x993300), "Brown"},
    {RgbToColor(0x333300), "Olive Green"},   {RgbToColor(0x003300), "Dark Green"},
    {RgbToColor(0x003366), "Dark Teal"},     {RgbToColor(0x000080), "Dark Blue"},
    {RgbToColor(0x333399), "Indigo"},        {RgbToColor(0x333333), "Gray-80%"},
    {RgbToColor(0x800000), "Dark Red"},      {RgbToColor(0xFF6600), "Orange"},
    {RgbToColor(0x808000), "Dark Yellow"},   {RgbToColor(0x008000), "Green"},
    {RgbToColor(0x008080), "Teal"},          {RgbToColor(0x0000FF), "Blue"},
    {RgbToColor(0x666699), "Blue-Gray"},     {RgbToColor(0x808080), "Gray-50%"},
    {RgbToColor(0xFF0000), "Red"},           {RgbToColor(0xFF9900), "Light Orange"},
    {RgbToColor(0x99CC00), "Lime"},          {RgbToColor(0x339966), "Sea Green"},
    {RgbToColor(0x33CCCC), "Aqua"},          {RgbToColor(0x3366FF), "Light Blue"},
    {RgbToColor(0x800080), "Violet"},        {RgbToColor(0x999999), "Gray-40%"},
    {RgbToColor(0xFF00FF), "Pink"},          {RgbToColor(0xFFCC00), "Gold"},
    {RgbToColor(0xFFFF00), "Yellow"},        {RgbToColor(0x00FF00), "Bright Green"},
    {RgbToColor(0x00FFFF), "Turquoise"},     {RgbToColor(0x00CCFF), "Sky Blue"},
    {RgbToColor(0x993366), "Plum"},          {RgbToColor(0xC0C0C0), "Gray-25%"},
    {RgbToColor(0xFF99CC), "Rose"},          {RgbToColor(0xFFCC99), "Tan"},
    {RgbToColor(0xFFFF99), "Light Yellow"},  {RgbToColor(0xCCFFCC), "Light Green"},
    {RgbToColor(0xCCFFFF), "Light Turquoise"}, {RgbToColor(0x99CCFF), "Pale Blue"},
    {RgbToColor(0xCC99FF), "Lavender"},      {RgbToColor(0xFFFFFF), "White"},
}};

namespace {

// Word-style value, which is also the smallest, in the order of TPopupMetric.
constexpr std::array<int, PopupMetricCount> WordStyleMetrics = {2, 4, 7, 7, 3, 0, 4, 4, 18, 22};

}  // namespace

// A linear scan returns the first match; clDefault and system colours always give -1 because every
// palette entry has a zero high byte.
int PaletteIndexOf(TColor Color) {
  for (int I = 0; I < PaletteCount; ++I)
    if (ColorButtonPalette[I].Color == Color)
      return I;
  return -1;
}

// Starts from the word-style values, which matches FWordStyle being true from construction.
TColorPopupMetrics::TColorPopupMetrics() : Values(WordStyleMetrics) {}

int TColorPopupMetrics::Smallest(TPopupMetric Metric) { return WordStyleMetrics[static_cast<int>(Metric)]; }

bool TColorPopupMetrics::Set(TPopupMetric Metric, int Value) {
  int& Slot = Values[static_cast<int>(Metric)];
  // The request is compared before it is raised, so a value equal to the stored one changes
  // nothing and leaves WordStyle on.
  if (Value == Slot)
    return false;
  // A value below the metric's smallest is stored as that smallest.
  Slot = std::max(Value, Smallest(Metric));
  FWordStyle = false;
  return true;
}

bool TColorPopupMetrics::SetWordStyle(bool On) {
  if (On == FWordStyle)
    return false;
  FWordStyle = On;
  // Switching off keeps the current values; only switching on overwrites them.
  if (On)
    Values = WordStyleMetrics;
  return true;
}

TColorPopupLayout TColorPopupMetrics::Arrange(bool WithDragBar) const {
  const int Top = Get(TPopupMetric::TopMargin);
  const int Hori = Get(TPopupMetric::HoriMargin);
  const int BarHeight = Get(TPopupMetric::DragBarHeight);
  const int Size = Get(TPopupMetric::ColorSize);
  const int Space = Get(TPopupMetric::ColorSpace);
  const int ButtonHeight = Get(TPopupMetric::ButtonHeight);
  // Without the drag bar, G cancels the bar's height in the total height and moves every button up
  // by it; DragBarSpace is still counted.
  const int G = WithDragBar ? 0 : -BarHeight;

  TColorPopupLayout L;
  // Example: with HoriMargin 5, ColorSize 18 and ColorSpace 4 the width is 10 + 8 * 18 + 7 * 4 =
  // 182.
  const int Width = 2 * Hori + PaletteColumns * Size + (PaletteColumns - 1) * Space;
  // The five cell rows take five sizes and four gaps; the two button heights are for "Automatic"
  // and "Other Colors...".
  const int Height = Top + Get(TPopupMetric::BottomMargin) + BarHeight + Get(TPopupMetric::DragBarSpace) +
                     Get(TPopupMetric::ColorSpaceTop) + Get(TPopupMetric::ColorSpaceBottom) + 5 * Size +
                     4 * Space + 2 * ButtonHeight + G;
  L.Client = QSize(Width, Height);
  if (WithDragBar) {
    // The inset rounds half the margin up, so 5 gives 3; a QRect made from two points includes
    // both corners, hence the -1 on the right and bottom edges.
    const int Inset = (Hori + 1) / 2;
    L.DragBar = QRect(QPoint(Inset, Top), QPoint(Width - Inset - 1, Top + BarHeight - 1));
  }
  L.AutoButton = QRect(Hori, Top + BarHeight + Get(TPopupMetric::DragBarSpace) + G, Width - 2 * Hori, ButtonHeight);
  const int GridTop = L.AutoButton.top() + ButtonHeight + Get(TPopupMetric::ColorSpaceTop);
  for (int I = 0; I < PaletteCount; ++I)
    L.Cells[I] = QRect(L.AutoButton.left() + (I % PaletteColumns) * (Size + Space),
                       GridTop + (I / PaletteColumns) * (Size + Space), Size, Size);
  L.OtherButton = QRect(L.AutoButton.left(), L.Cells[PaletteCount - 1].top() + Size + Get(TPopupMetric::ColorSpaceBottom),
                        L.AutoButton.width(), ButtonHeight);
  return L;
}

QSize ColorButtonSize(QSize Requested, int DropDownWidth) {
  // Example: requested 30 x 20 with drop width 8 raises the drop width to 12, giving width max(30,
  // 35) = 35 and height 22.
  DropDownWidth = std::max(DropDownWidth, SmallestDropDownWidth);
  return QSize(std::max(Requested.width(), DropDownWidth + 23), std::max(Requested.height(), 22));
}

QPoint ColorPopupPosition(const QRect& FaceOnScreen, const QRect& ControlOnScreen, QSize PopupSize,
                          const QRect& Screen) {
  int Left = FaceOnScreen.left();
  // Example: on a screen from 0 to 1920 wide, a face at left 1800 with a pop-up 182 wide reaches
  // 1982, so Left becomes 1738.
  if (Left + PopupSize.width() > Screen.left() + Screen.width())
    Left = Screen.left() + Screen.width() - PopupSize.width();
  // Measured below the whole control, not just the face; if that passes the screen's bottom, the
  // pop-up's bottom edge is put at the control's top instead.
  int Top = ControlOnScreen.top() + ControlOnScreen.height();
  if (Top + PopupSize.height() > Screen.top() + Screen.height())
    Top = ControlOnScreen.top() - PopupSize.height();
  return QPoint(Left, Top);
}

std::optional<TCustomColor> ParseCustomColor(const QString& Line) {
  // A size of at least 7 guarantees that Line[5] and Line[6] exist; the prefix check ignores case,
  // so "colora=ff" is also accepted.
  if (Line.size() < 7 || !Line.startsWith(QLatin1String("Color"), Qt::CaseInsensitive) ||
      Line[6] != QLatin1Char('='))
    return std::nullopt;
  // Upper-casing maps both a and A to slot 0; letters past P and non-letters fall outside 0 .. 15
  // and are rejected.
  const int Slot = Line[5].toUpper().unicode() - 'A';
  if (Slot < 0 || Slot >= CustomColorSlots)
    return std::nullopt;
  bool Ok = false;
  // The text after '=' is trimmed and read as hexadecimal; an empty or non-hex rest fails toUInt,
  // and anything above 24 bits is refused.
  const uint Value = Line.mid(7).trimmed().toUInt(&Ok, 16);
  if (!Ok || Value > 0xFFFFFF)
    return std::nullopt;
  return TCustomColor{Slot, static_cast<TColor>(Value)};
}

QString FormatCustomColor(int Slot, TColor Color) {
  // Only the low 24 bits are written, upper-case and padded with zeros; for example slot 2 with
  // colour 0xFF gives "ColorC=0000FF", which ParseCustomColor reads back as the same pair.
  return QStringLiteral("Color") + QChar(QLatin1Char(static_cast<char>('A' + Slot))) + QLatin1Char('=') +
         QString::number(Color & 0xFFFFFF, 16).toUpper().rightJustified(6, QLatin1Char('0'));
}

}  // namespace lumivox
