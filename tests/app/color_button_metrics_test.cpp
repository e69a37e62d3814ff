/*
 * Checks the helpers behind the colour button without any widgets. These are the forty-colour
 * palette and its lookup, the popup metrics with their smallest values and the word-style preset,
 * the popup layout from Arrange, the control's size, where the popup opens on a screen, and the
 * text form of custom colours. All the expected pixel values follow from the default metrics, as
 * the layout test traces.
 */
#include "app/controls/color_button_metrics.h"

#include <gtest/gtest.h>

namespace lumivox {
namespace {

TEST(ColorButtonMetricsTest, PaletteHoldsTheFortyColoursInTagOrder) {
  EXPECT_EQ(ColorButtonPalette[0].Color, 0x000000u);
  EXPECT_EQ(ColorButtonPalette[1].Color, 0x003399u);  // 993300 with red in the low byte
  EXPECT_EQ(ColorButtonPalette[16].Color, 0x0000FFu);
  EXPECT_EQ(ColorButtonPalette[39].Color, 0xFFFFFFu);
  EXPECT_STREQ(ColorButtonPalette[16].Name, "Red");
  // FF0000 is the third row's first cell.
  EXPECT_EQ(PaletteIndexOf(0x0000FF), 16);
  EXPECT_EQ(PaletteIndexOf(0x123456), -1);
  EXPECT_EQ(PaletteIndexOf(clDefault), -1);
  for (int I = 0; I < PaletteCount; ++I)
    EXPECT_EQ(PaletteIndexOf(ColorButtonPalette[I].Color), I) << "colours differ";
}

TEST(ColorButtonMetricsTest, LayoutValueBelowItsSmallestIsRaisedAndEndsWordStyle) {
  TColorPopupMetrics M;
  EXPECT_TRUE(M.WordStyle());
  // 10 is below the smallest size 18, so it is raised. Set returns true because the value changed,
  // and word style ends.
  EXPECT_TRUE(M.Set(TPopupMetric::ColorSize, 10));
  EXPECT_EQ(M.Get(TPopupMetric::ColorSize), 18);
  EXPECT_FALSE(M.WordStyle());

  TColorPopupMetrics Same;
  // Setting ButtonHeight to the 22 it already has returns false and keeps word style.
  EXPECT_FALSE(Same.Set(TPopupMetric::ButtonHeight, 22));
  EXPECT_TRUE(Same.WordStyle());

  M.Set(TPopupMetric::ColorSpace, 3);
  M.Set(TPopupMetric::HoriMargin, 20);
  // Turning word style back on resets ColorSpace to 0 and HoriMargin to 7. A second call changes
  // nothing and returns false.
  EXPECT_TRUE(M.SetWordStyle(true));
  EXPECT_EQ(M.Get(TPopupMetric::ColorSpace), 0);
  EXPECT_EQ(M.Get(TPopupMetric::HoriMargin), 7);
  EXPECT_FALSE(M.SetWordStyle(true));
}

TEST(ColorButtonMetricsTest, SmallestValues) {
  const std::pair<TPopupMetric, int> Cases[] = {
      {TPopupMetric::TopMargin, 2},     {TPopupMetric::BottomMargin, 4},  {TPopupMetric::HoriMargin, 7},
      {TPopupMetric::DragBarHeight, 7}, {TPopupMetric::DragBarSpace, 3},  {TPopupMetric::ColorSpace, 0},
      {TPopupMetric::ColorSpaceTop, 4}, {TPopupMetric::ColorSpaceBottom, 4}, {TPopupMetric::ColorSize, 18},
      {TPopupMetric::ButtonHeight, 22},
  };
  for (const auto& [Metric, Smallest] : Cases) {
    TColorPopupMetrics M;
    // -1 is below every smallest value, so each metric is raised to its smallest.
    M.Set(Metric, -1);
    EXPECT_EQ(M.Get(Metric), Smallest) << static_cast<int>(Metric);
  }
}

TEST(ColorButtonMetricsTest, ArrangesThePopupWithAndWithoutDragBar) {
  const TColorPopupMetrics M;
  // Width is 7 + 8 × 18 + 7 = 158. Heights run as follows: top 2, the drag bar of 7 at y 2, a
  // space of 3 putting the Automatic button at 12, 22 tall to 34, a space of 4 putting the cells
  // at 38, five rows of 18 to 128, a space of 4 putting Other at 132, 22 tall to 154, and a bottom
  // margin of 4 giving 158. Cell 9 is row 1, column 1, at (25, 56).
  const TColorPopupLayout With = M.Arrange(true);
  EXPECT_EQ(With.Client, QSize(158, 158));
  EXPECT_EQ(With.DragBar, QRect(4, 2, 150, 7));
  EXPECT_EQ(With.AutoButton, QRect(7, 12, 144, 22));
  EXPECT_EQ(With.Cells[0], QRect(7, 38, 18, 18));
  EXPECT_EQ(With.Cells[9], QRect(25, 56, 18, 18));
  EXPECT_EQ(With.Cells[39], QRect(133, 110, 18, 18));
  EXPECT_EQ(With.OtherButton, QRect(7, 132, 144, 22));
  EXPECT_EQ(With.OtherButton.bottom() + 1 + M.Get(TPopupMetric::BottomMargin), With.Client.height());

  const TColorPopupLayout Without = M.Arrange(false);
  // Without the drag bar the popup is 7 shorter, so everything below moves up 7: Automatic at 5
  // and Other at 125.
  EXPECT_EQ(Without.Client, QSize(158, 151));
  EXPECT_TRUE(Without.DragBar.isEmpty());
  EXPECT_EQ(Without.AutoButton, QRect(7, 5, 144, 22));
  EXPECT_EQ(Without.OtherButton.top(), 125);
}

TEST(ColorButtonMetricsTest, ColourSpaceSeparatesTheCells) {
  TColorPopupMetrics M;
  M.Set(TPopupMetric::ColorSpace, 2);
  const TColorPopupLayout L = M.Arrange(true);
  // A space of 2 adds seven gaps across the eight columns and four gaps down the five rows. Cell 9
  // moves to 7 + 18 + 2 = 27 and 38 + 18 + 2 = 58.
  EXPECT_EQ(L.Client.width(), 14 + 8 * 18 + 7 * 2);
  EXPECT_EQ(L.Cells[9], QRect(27, 58, 18, 18));
  EXPECT_EQ(L.Client.height(), 158 + 4 * 2);
}

TEST(ColorButtonMetricsTest, ControlSizeLeavesRoomForFaceAndArrow) {
  const int Cases[][5] = {
      // requested width, height, drop-down width, width, height
      {30, 22, 12, 35, 22}, {10, 10, 5, 35, 22}, {100, 30, 20, 100, 30}, {40, 22, 20, 43, 22},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(ColorButtonSize(QSize(C[0], C[1]), C[2]), QSize(C[3], C[4])) << C[0] << "x" << C[1];
}

TEST(ColorButtonMetricsTest, PopupOpensBelowOrAboveAndStaysOnScreen) {
  const QRect Screen(0, 0, 1000, 800);
  const QSize Popup(160, 160);
  // There is room below, so the popup opens at (100, 122). At x 900 it would end at 1060, so it is
  // moved left to 1000 - 160 = 840. At y 700 there is no room below, so it opens above at 700 -
  // 160 = 540. The same clamping holds against a screen whose right edge is at 2000.
  EXPECT_EQ(ColorPopupPosition(QRect(100, 100, 30, 22), QRect(100, 100, 42, 22), Popup, Screen), QPoint(100, 122));
  EXPECT_EQ(ColorPopupPosition(QRect(900, 100, 30, 22), QRect(900, 100, 42, 22), Popup, Screen), QPoint(840, 122));
  EXPECT_EQ(ColorPopupPosition(QRect(100, 700, 30, 22), QRect(100, 700, 42, 22), Popup, Screen), QPoint(100, 540));
  // A second screen to the right.
  const QRect Right(1000, 0, 1000, 800);
  EXPECT_EQ(ColorPopupPosition(QRect(1900, 100, 30, 22), QRect(1900, 100, 42, 22), Popup, Right), QPoint(1840, 122));
}

TEST(ColorButtonMetricsTest, CustomColourLines) {
  struct Case {
    const char* Line;
    int Slot;
    TColor Color;
  };
  const Case Cases[] = {
      {"ColorA=FFFFFF", 0, 0xFFFFFF}, {"ColorP=0000FF", 15, 0x0000FF}, {"Colorb=10", 1, 0x10},
      {"ColorQ=000000", -1, 0},       {"ColorA=XYZ", -1, 0},           {"ColorA", -1, 0},
      {"ColorA=1000000", -1, 0},      {"Foo", -1, 0},
  };
  // "Color" plus a letter A to P gives slots 0 to 15, in either case, so "b" is 1. Q is out of
  // range, and so are bad hex, a missing "=", more than 24 bits and any other key; each of these
  // yields no value, which value_or maps to -1. The hex is kept as written, with no byte swap.
  // Formatting writes the uppercase letter and six zero-padded digits.
  for (const Case& C : Cases) {
    const TCustomColor Got = ParseCustomColor(QString::fromUtf8(C.Line)).value_or(TCustomColor{-1, 0});
    EXPECT_EQ(Got.Slot, C.Slot) << C.Line;
    EXPECT_EQ(Got.Color, C.Color) << C.Line;
  }
  EXPECT_EQ(FormatCustomColor(2, 0x123456), QStringLiteral("ColorC=123456"));
  EXPECT_EQ(FormatCustomColor(15, 0xAB), QStringLiteral("ColorP=0000AB"));
}

}  // namespace
}  // namespace lumivox
