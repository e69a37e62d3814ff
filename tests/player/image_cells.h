#pragma once
// Compares two renderings of one picture on a coarse grid: renderers differ
// in antialiasing and by a pixel at edges, so single pixels say little; the
// mean difference over a small cell says whether the same thing is drawn there.
#include <QImage>

namespace lumivox::test {

struct TCellComparison {
  int Cells = 0;      // whole cells compared (partial ones at the right and bottom are left out)
  int Agreeing = 0;   // cells whose mean difference is below the threshold
  double WorstMean = 0;
  double AgreeingFraction() const { return Cells ? static_cast<double>(Agreeing) / Cells : 0; }
};

// The mean of |A - B| over the red, green and blue values of each CellSize x
// CellSize cell; a cell agrees when that mean is below Threshold levels.
// Raises ELumivoxError when the images differ in size.
TCellComparison CompareCells(const QImage& A, const QImage& B, int CellSize = 4, double Threshold = 16);

}  // namespace lumivox::test
