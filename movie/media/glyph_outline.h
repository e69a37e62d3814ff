#pragma once
// A glyph's outline as the font readers give it and the glyph union joins
// it: moves, lines and quadratic and cubic curves in 1024ths of the em, Y up.
#include <cstdint>
#include <vector>

#include "swf/records.h"

namespace lumivox {

class TFlashEdges;

// One step of a glyph's outline, in 1024ths of the em, Y up.
struct TOutlineStep {
  enum TKind : uint8_t { Move, Line, Conic, Cubic } Kind = Move;
  TPoint P[3];
};

// The points a step of Kind carries: its control points and its end.
constexpr int StepPoints(TOutlineStep::TKind Kind) {
  return Kind == TOutlineStep::Cubic ? 3 : Kind == TOutlineStep::Conic ? 2 : 1;
}

constexpr TPoint StepEnd(const TOutlineStep& Step) { return Step.P[StepPoints(Step.Kind) - 1]; }

// A glyph's outline with its advance and the extent of its points.
struct TGlyphOutline {
  std::vector<TOutlineStep> Steps;
  int32_t Advance = 0;
  int32_t XMin = 0, YMin = 0, XMax = 0, YMax = 0;  // meaningless without steps

  bool Empty() const { return Steps.empty(); }
  void Offset(int32_t DX, int32_t DY);
  // The extent from the steps' points; all 0 without steps.
  void UpdateBounds();
  // Each contour closed; Y as it is (the caller mirrors).
  void Draw(TFlashEdges& Edges) const;
};

}  // namespace lumivox
