// The template parameter grid offscreen: how its columns share the width.
#include "app/mainwindow/param_grid.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>

namespace lumivox {
namespace {

TParamRow Row(const char16_t* Caption, const char16_t* Value) {
  TParamRow Result;
  Result.Caption = Caption;
  Result.Value = Value;
  return Result;
}

// A caption longer than the grid is wide must not push the values out of
// sight: the key column keeps to its share, and the whole caption is its tip.
TEST(ParamGrid, ALongCaptionLeavesTheValuesInSight) {
  const std::u16string Long = u"Wind (pixels per second, negative blows left, positive blows right)";
  struct Case {
    std::vector<TParamRow> Rows;
    bool Shortened;
  };
  const Case Cases[] = {
      {{Row(u"Count", u"90"), Row(Long.c_str(), u"12")}, true},
      {{Row(u"Count", u"90"), Row(u"Colour", u"0xFFFFFF")}, false},
  };
  for (const Case& C : Cases) {
    TParamGrid Grid;
    Grid.resize(340, 200);
    Grid.ShowRows(C.Rows);
    Grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Grid));
    const int Width = Grid.viewport()->width();
    const int Key = Grid.columnWidth(0);
    EXPECT_LE(Key + Grid.columnWidth(1), Width) << C.Shortened;
    EXPECT_FALSE(Grid.horizontalScrollBar()->isVisible()) << C.Shortened;
    EXPECT_GE(Grid.columnWidth(1), Width / 3) << C.Shortened;
    // Short captions keep their whole width.
    const int Whole = Grid.fontMetrics().horizontalAdvance(QString::fromStdU16String(C.Rows[1].Caption));
    EXPECT_EQ(Key < Whole, C.Shortened) << Key << " of " << Whole;
    EXPECT_EQ(Grid.item(1, 0)->toolTip().toStdU16String(), C.Rows[1].Caption);
  }
}

}  // namespace
}  // namespace lumivox
