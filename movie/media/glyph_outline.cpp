/*
 * Moves, measures and draws a glyph outline held as a list of steps. Each step uses only as many
 * of its points as StepPoints gives for its kind. Draw sends the steps to TFlashEdges, closing
 * each contour.
 */
#include "movie/media/glyph_outline.h"

#include <algorithm>

#include "movie/flash_edges.h"

namespace lumivox {

// The cached bounds are shifted by the same amounts, so UpdateBounds is not needed after a move.
void TGlyphOutline::Offset(int32_t DX, int32_t DY) {
  for (auto& Step : Steps) {
    for (int I = 0; I < StepPoints(Step.Kind); ++I) {
      Step.P[I].X += DX;
      Step.P[I].Y += DY;
    }
  }
  XMin += DX;
  XMax += DX;
  YMin += DY;
  YMax += DY;
}

// Bounds cover the control points as well as the end points. An outline with no steps gets
// all-zero bounds.
void TGlyphOutline::UpdateBounds() {
  bool First = true;
  for (const auto& Step : Steps) {
    for (int I = 0; I < StepPoints(Step.Kind); ++I) {
      const TPoint& P = Step.P[I];
      XMin = First ? P.X : std::min(XMin, P.X);
      XMax = First ? P.X : std::max(XMax, P.X);
      YMin = First ? P.Y : std::min(YMin, P.Y);
      YMax = First ? P.Y : std::max(YMax, P.Y);
      First = false;
    }
  }
  if (First) XMin = YMin = XMax = YMax = 0;
}

// Each contour starts with a move and is closed before the next one.
void TGlyphOutline::Draw(TFlashEdges& Edges) const {
  // A move closes the contour before it, and the last contour is closed after the loop; an outline
  // with no steps issues no calls.
  bool Started = false;
  for (const auto& Step : Steps) {
    switch (Step.Kind) {
      case TOutlineStep::Move:
        if (Started) Edges.CloseShape();
        Started = true;
        Edges.MoveTo(Step.P[0].X, Step.P[0].Y);
        break;
      case TOutlineStep::Line:
        Edges.LineTo(Step.P[0].X, Step.P[0].Y);
        break;
      case TOutlineStep::Conic:
        Edges.CurveTo(Step.P[0].X, Step.P[0].Y, Step.P[1].X, Step.P[1].Y);
        break;
      case TOutlineStep::Cubic:
        Edges.CubicBezierTo(Step.P[0], Step.P[1], Step.P[2], 2);
        break;
    }
  }
  if (Started) Edges.CloseShape();
}

}  // namespace lumivox
