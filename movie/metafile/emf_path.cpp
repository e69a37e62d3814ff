#include "movie/metafile/emf_path.h"

#include <algorithm>

namespace lumivox {

void TEMFPath::MoveTo(TPointF P) {
  // A move after a move replaces it: an empty figure draws nothing.
  if (!Nodes.empty() && Nodes.back().Type == PT_MOVETO) {
    Nodes.back().P = P;
  } else {
    Nodes.push_back({P, PT_MOVETO});
  }
  Open = true;
}

void TEMFPath::EnsureFigure(TPointF Start) {
  if (!Open) MoveTo(Start);
}

void TEMFPath::LineTo(TPointF P, TPointF Start) {
  EnsureFigure(Start);
  Nodes.push_back({P, PT_LINETO});
}

void TEMFPath::BezierTo(TPointF C1, TPointF C2, TPointF P, TPointF Start) {
  EnsureFigure(Start);
  Nodes.push_back({C1, PT_BEZIERTO});
  Nodes.push_back({C2, PT_BEZIERTO});
  Nodes.push_back({P, PT_BEZIERTO});
}

void TEMFPath::CloseFigure() {
  if (!Open || Nodes.empty() || Nodes.back().Type == PT_MOVETO) return;
  Nodes.back().Type |= PT_CLOSEFIGURE;
  Open = false;
}

void TEMFPath::Offset(double DX, double DY) {
  for (auto& N : Nodes) {
    N.P.X += DX;
    N.P.Y += DY;
  }
}

TRectF TEMFPath::Bounds() const {
  if (Nodes.empty()) return {};
  TRectF R{Nodes[0].P.X, Nodes[0].P.Y, Nodes[0].P.X, Nodes[0].P.Y};
  for (const auto& N : Nodes) {
    R.Left = std::min(R.Left, N.P.X);
    R.Top = std::min(R.Top, N.P.Y);
    R.Right = std::max(R.Right, N.P.X);
    R.Bottom = std::max(R.Bottom, N.P.Y);
  }
  return R;
}

}  // namespace lumivox
