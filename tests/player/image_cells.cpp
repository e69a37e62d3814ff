/*
 * Walks two same-sized images in whole CellSize-square cells from the top left, sums the absolute
 * red, green and blue differences of each cell, and counts the cell as agreeing when the mean
 * difference is below Threshold, keeping the largest mean seen.
 */
#include "tests/player/image_cells.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "swf/errors.h"

namespace lumivox::test {

TCellComparison CompareCells(const QImage& A, const QImage& B, int CellSize, double Threshold) {
  if (A.size() != B.size())
    throw ELumivoxError("Images of " + std::to_string(A.width()) + " x " + std::to_string(A.height()) + " and " +
                        std::to_string(B.width()) + " x " + std::to_string(B.height()) + " pixels cannot be compared");
  // Both images are put in one 32-bit format so their scan lines can be read as QRgb arrays.
  const QImage First = A.convertToFormat(QImage::Format_RGB32), Second = B.convertToFormat(QImage::Format_RGB32);
  TCellComparison Result;
  // Cells crossing the bottom or right edge are skipped: at height 18 and CellSize 4, tops 0 to 12
  // run and 16 stops, since 20 > 18.
  for (int Top = 0; Top + CellSize <= First.height(); Top += CellSize) {
    for (int Left = 0; Left + CellSize <= First.width(); Left += CellSize) {
      long Sum = 0;
      for (int Y = Top; Y < Top + CellSize; ++Y) {
        const QRgb* RowA = reinterpret_cast<const QRgb*>(First.constScanLine(Y));
        const QRgb* RowB = reinterpret_cast<const QRgb*>(Second.constScanLine(Y));
        for (int X = Left; X < Left + CellSize; ++X) {
          Sum += std::abs(qRed(RowA[X]) - qRed(RowB[X])) + std::abs(qGreen(RowA[X]) - qGreen(RowB[X])) +
                 std::abs(qBlue(RowA[X]) - qBlue(RowB[X]));
        }
      }
      // One black pixel on white in a 4 x 4 cell gives 765 / 48, about 15.9, just under the
      // default threshold.
      const double Mean = static_cast<double>(Sum) / (3.0 * CellSize * CellSize);
      ++Result.Cells;
      Result.Agreeing += Mean < Threshold;
      Result.WorstMean = std::max(Result.WorstMean, Mean);
    }
  }
  return Result;
}

}  // namespace lumivox::test
