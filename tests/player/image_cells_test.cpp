// The coarse-grid comparison of renderings: cells with known differences.
#include "tests/player/image_cells.h"

#include <gtest/gtest.h>

#include "swf/errors.h"

namespace lumivox::test {
namespace {

void Shift(QImage& Image, int X, int Y, int Red, int Green, int Blue) {
  const QColor C = Image.pixelColor(X, Y);
  Image.setPixelColor(X, Y, QColor(C.red() - Red, C.green() - Green, C.blue() - Blue));
}

TEST(ImageCells, MeanDifferencePerCellAgainstTheThreshold) {
  QImage A(16, 18, QImage::Format_RGB32);  // 4 x 4 whole cells; the last two rows are a partial cell
  A.fill(Qt::white);
  QImage B = A;
  for (int Y = 0; Y < 4; ++Y)
    for (int X = 0; X < 4; ++X) {
      Shift(B, X, Y, 20, 20, 20);       // cell (0, 0): mean 20, differs
      Shift(B, 12 + X, 12 + Y, 48, 0, 0);  // cell (3, 3): mean exactly 16, differs
    }
  Shift(B, 5, 1, 255, 255, 255);   // cell (1, 0): one black pixel, mean 15.9, agrees
  Shift(B, 9, 1, 255, 255, 255);   // cell (2, 0): two black pixels, mean 31.9, differs
  Shift(B, 10, 2, 255, 255, 255);
  for (int X = 0; X < 16; ++X) Shift(B, X, 17, 255, 255, 255);  // the partial row is not compared

  const TCellComparison R = CompareCells(A, B);
  EXPECT_EQ(R.Cells, 16);
  EXPECT_EQ(R.Agreeing, 13);
  EXPECT_NEAR(R.WorstMean, 2 * 255 * 3 / 48.0, 1e-9);
  EXPECT_DOUBLE_EQ(R.AgreeingFraction(), 13 / 16.0);
  EXPECT_EQ(CompareCells(A, A).Agreeing, 16);
  // A coarser grid over the same pictures: one 8 x 8 cell holds both black pixels.
  EXPECT_EQ(CompareCells(A, B, 8).Cells, 4);
}

TEST(ImageCells, ImagesOfDifferentSizesAreAnError) {
  QImage A(8, 8, QImage::Format_RGB32), B(8, 12, QImage::Format_RGB32);
  try {
    CompareCells(A, B);
    FAIL() << "no error";
  } catch (const ELumivoxError& E) {
    EXPECT_STREQ(E.what(), "Images of 8 x 8 and 8 x 12 pixels cannot be compared");
  }
}

}  // namespace
}  // namespace lumivox::test
