/*
 * Builds typed-point paths (moves, lines, three points per Bezier, a close flag on a figure's last
 * node) and cuts them to a box. MoveTo, LineTo, BezierTo and CloseFigure share the Open flag, so a
 * segment added with no figure open first moves to the Start its caller passes. ClipPathToBox
 * first breaks a path into figures with FiguresOf. Figures that lie wholly inside the box are
 * copied unchanged. Other figures are filled by clipping a closed ring against each of the box's
 * four sides in turn, or stroked by clipping each line by its parameter range. In both cases,
 * curves that reach outside the box are first halved by SplitCurve.
 */
#include "movie/metafile/emf_path.h"

#include <algorithm>
#include <array>

namespace lumivox {

void TEMFPath::MoveTo(TPointF P) {
  // A move after a move replaces it: an empty figure draws nothing.
  if (!Nodes.empty() && Nodes.back().Type == PT_MOVETO) {
    Nodes.back().P = P;
  } else {
    Nodes.push_back({P, PT_MOVETO});
  }
  // Open tells LineTo and BezierTo that a figure has begun, so they do not move to their Start
  // point again.
  Open = true;
}

void TEMFPath::EnsureFigure(TPointF Start) {
  if (!Open) MoveTo(Start);
}

// Start is used only when no figure is open, for example as the first segment after a CloseFigure.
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

// Nothing is closed when no figure is open or the figure is only a move. The flag goes onto the
// last node instead of a node being added, and the next segment then starts a new figure at its
// own Start.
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
  // Seeding the box with the first node keeps an all-negative path from reaching 0. For example,
  // nodes (-5,-3) and (-1,-8) give Left -5, Top -8, Right -1 and Bottom -3.
  TRectF R{Nodes[0].P.X, Nodes[0].P.Y, Nodes[0].P.X, Nodes[0].P.Y};
  for (const auto& N : Nodes) {
    R.Left = std::min(R.Left, N.P.X);
    R.Top = std::min(R.Top, N.P.Y);
    R.Right = std::max(R.Right, N.P.X);
    R.Bottom = std::max(R.Bottom, N.P.Y);
  }
  return R;
}

namespace {

// Curves straddling the box are halved at most this often; what is left
// straddling it after that becomes a line.
constexpr int MaxCurveSplits = 12;

struct TSegment {
  TPointF C1, C2, End;
  bool Curve = false;
};

struct TFigure {
  TPointF Start;
  std::vector<TSegment> Segments;
  bool Closed = false;
};

TSegment Line(TPointF End) { return {{}, {}, End, false}; }
TPointF Mid(TPointF A, TPointF B) { return {(A.X + B.X) / 2, (A.Y + B.Y) / 2}; }

bool Inside(const TRectF& B, TPointF P) {
  return P.X >= B.Left && P.X <= B.Right && P.Y >= B.Top && P.Y <= B.Bottom;
}

// Whether all points lie beyond the same side of the box.
bool Beyond(const TRectF& B, const std::array<TPointF, 4>& P) {
  const auto All = [&](auto Test) { return std::all_of(P.begin(), P.end(), Test); };
  return All([&](TPointF Q) { return Q.X < B.Left; }) || All([&](TPointF Q) { return Q.X > B.Right; }) ||
         All([&](TPointF Q) { return Q.Y < B.Top; }) || All([&](TPointF Q) { return Q.Y > B.Bottom; });
}

std::vector<TFigure> FiguresOf(const TEMFPath& Path) {
  std::vector<TFigure> Out;
  const auto& N = Path.Nodes;
  for (size_t I = 0; I < N.size(); ++I) {
    // The close flag is masked off, so a closing line or Bezier still counts as its own type.
    const uint8_t Type = N[I].Type & ~TEMFPath::PT_CLOSEFIGURE;
    // A path that does not start with a move gets a figure at its first point, and that point then
    // also becomes a zero-length first segment.
    if (Type == TEMFPath::PT_MOVETO || Out.empty()) {
      Out.push_back({N[I].P, {}, false});
      if (Type == TEMFPath::PT_MOVETO) continue;
    }
    // A Bezier with fewer than two nodes after it becomes a plain line to its own point.
    if (Type == TEMFPath::PT_BEZIERTO && I + 2 < N.size()) {
      Out.back().Segments.push_back({N[I].P, N[I + 1].P, N[I + 2].P, true});
      I += 2;
    } else {
      Out.back().Segments.push_back(Line(N[I].P));
    }
    if (N[I].Type & TEMFPath::PT_CLOSEFIGURE) Out.back().Closed = true;
  }
  return Out;
}

// A curve from From as pieces inside the box, or lines where it leaves it.
void SplitCurve(TPointF From, const TSegment& S, const TRectF& Box, int Depth, std::vector<TSegment>& Out) {
  const std::array<TPointF, 4> P = {From, S.C1, S.C2, S.End};
  if (std::all_of(P.begin(), P.end(), [&](TPointF Q) { return Inside(Box, Q); })) {
    Out.push_back(S);
    return;
  }
  // Each halving doubles the pieces, so a curve becomes at most 2^12 = 4096 pieces. A piece that
  // lies wholly beyond one side becomes a straight line to its end, which the clipping that
  // follows cuts or drops.
  if (Depth >= MaxCurveSplits || Beyond(Box, P)) {
    Out.push_back(Line(S.End));
    return;
  }
  // De Casteljau subdivision at t = 0.5: the two halves share M, the curve's midpoint.
  const TPointF P01 = Mid(From, S.C1), P12 = Mid(S.C1, S.C2), P23 = Mid(S.C2, S.End);
  const TPointF P012 = Mid(P01, P12), P123 = Mid(P12, P23), M = Mid(P012, P123);
  SplitCurve(From, {P01, P012, M, true}, Box, Depth + 1, Out);
  SplitCurve(M, {P123, P23, S.End, true}, Box, Depth + 1, Out);
}

// The figure's segments with curves split; closed (or filled) figures end
// with the line back to their start.
std::vector<TSegment> Segments(const TFigure& F, const TRectF& Box, bool Close) {
  std::vector<TSegment> Out;
  TPointF At = F.Start;
  for (const TSegment& S : F.Segments) {
    if (S.Curve) {
      SplitCurve(At, S, Box, 0, Out);
    } else {
      Out.push_back(S);
    }
    At = S.End;
  }
  // The closing line is added only when the figure does not already end at its start.
  if (Close && At != F.Start) Out.push_back(Line(F.Start));
  return Out;
}

// One pass of polygon clipping against one side: 0 left, 1 right, 2 top,
// 3 bottom. The ring starts where its last segment ends; curves lie inside
// the box and pass unchanged.
std::vector<TSegment> ClipRing(const std::vector<TSegment>& Ring, int Side, const TRectF& Box) {
  const auto In = [&](TPointF P) {
    switch (Side) {
      case 0: return P.X >= Box.Left;
      case 1: return P.X <= Box.Right;
      case 2: return P.Y >= Box.Top;
      default: return P.Y <= Box.Bottom;
    }
  };
  // Cross is called only when exactly one end lies inside, so the divisor B.X - A.X (or B.Y - A.Y)
  // is never zero here.
  const auto Cross = [&](TPointF A, TPointF B) {
    if (Side < 2) {
      const double X = Side == 0 ? Box.Left : Box.Right;
      return TPointF{X, A.Y + (B.Y - A.Y) * (X - A.X) / (B.X - A.X)};
    }
    const double Y = Side == 2 ? Box.Top : Box.Bottom;
    return TPointF{A.X + (B.X - A.X) * (Y - A.Y) / (B.Y - A.Y), Y};
  };
  std::vector<TSegment> Out;
  if (Ring.empty()) return Out;
  // Because the ring is closed, the first segment starts where the last one ends.
  TPointF S = Ring.back().End;
  for (const TSegment& Seg : Ring) {
    const TPointF E = Seg.End;
    const bool InS = In(S), InE = In(E);
    // Curves reach this point only when all four of their points lie inside the box, so they are
    // inside every side.
    if (Seg.Curve || (InS && InE)) {
      Out.push_back(Seg);
    } else if (InS) {
      Out.push_back(Line(Cross(S, E)));
    } else if (InE) {
      Out.push_back(Line(Cross(S, E)));
      Out.push_back(Seg);
    }
    S = E;
  }
  return Out;
}

void AddFill(const TFigure& F, const TRectF& Box, TEMFPath& Out) {
  std::vector<TSegment> Ring = Segments(F, Box, true);
  // Clipping stops early once a side leaves nothing of the ring.
  for (int Side = 0; Side < 4 && !Ring.empty(); ++Side) Ring = ClipRing(Ring, Side, Box);
  // A ring of fewer than two segments encloses no area and is dropped.
  if (Ring.size() < 2) return;
  const TPointF Start = Ring.back().End;
  Out.MoveTo(Start);
  for (const TSegment& S : Ring) {
    if (S.Curve) {
      Out.BezierTo(S.C1, S.C2, S.End, Start);
    } else {
      Out.LineTo(S.End, Start);
    }
  }
  Out.CloseFigure();
}

// The part of the line A-B inside the box as parameters [T0, T1]; false
// when none of it is.
bool ClipLine(TPointF A, TPointF B, const TRectF& Box, double& T0, double& T1) {
  // Liang–Barsky clipping. Each side gives a pair (P, Q); P == 0 means the line runs parallel to
  // that side, and it lies wholly outside when Q < 0. For example, with A (-10,5), B (10,5) and a
  // box from 0 to 20: the left side gives R = -10/-20 = 0.5, so T0 = 0.5; the right side gives
  // 1.5, so T1 stays 1. The kept part runs from (0,5) to (10,5).
  T0 = 0;
  T1 = 1;
  const double DX = B.X - A.X, DY = B.Y - A.Y;
  const std::array<std::pair<double, double>, 4> Sides = {
      {{-DX, A.X - Box.Left}, {DX, Box.Right - A.X}, {-DY, A.Y - Box.Top}, {DY, Box.Bottom - A.Y}}};
  for (const auto& [P, Q] : Sides) {
    if (P == 0) {
      if (Q < 0) return false;
      continue;
    }
    const double R = Q / P;
    if (P < 0) {
      T0 = std::max(T0, R);
    } else {
      T1 = std::min(T1, R);
    }
    if (T0 > T1) return false;
  }
  return true;
}

void AddStroke(const TFigure& F, const TRectF& Box, TEMFPath& Out) {
  TPointF At = F.Start;
  bool Down = false;  // the path's last point is At
  for (const TSegment& S : Segments(F, Box, F.Closed)) {
    if (S.Curve) {
      if (!Down) Out.MoveTo(At);
      Out.BezierTo(S.C1, S.C2, S.End, At);
      Down = true;
    } else if (double T0, T1; ClipLine(At, S.End, Box, T0, T1)) {
      const TPointF A{At.X + (S.End.X - At.X) * T0, At.Y + (S.End.Y - At.Y) * T0};
      const TPointF B{At.X + (S.End.X - At.X) * T1, At.Y + (S.End.Y - At.Y) * T1};
      // A new move is needed when the pen was lifted or the line enters the box after its start.
      // Down then stays true only if the line reaches its own end inside the box.
      if (!Down || T0 > 0) Out.MoveTo(A);
      Out.LineTo(B, A);
      Down = T1 >= 1;
    } else {
      Down = false;
    }
    At = S.End;
  }
}

}  // namespace

bool PathInside(const TEMFPath& Path, const TRectF& Box) {
  return std::all_of(Path.Nodes.begin(), Path.Nodes.end(), [&](const TEMFPath::TNode& N) { return Inside(Box, N.P); });
}

TEMFPath ClipPathToBox(const TEMFPath& Path, const TRectF& Box, bool Fill) {
  TEMFPath Out;
  for (const TFigure& F : FiguresOf(Path)) {
    // A figure is whole when its start, every end point and every control point lie inside the
    // box.
    const bool Whole = Inside(Box, F.Start) && std::all_of(F.Segments.begin(), F.Segments.end(), [&](const TSegment& S) {
                         return Inside(Box, S.End) && (!S.Curve || (Inside(Box, S.C1) && Inside(Box, S.C2)));
                       });
    if (Whole) {
      Out.MoveTo(F.Start);
      for (const TSegment& S : F.Segments) {
        if (S.Curve) {
          Out.BezierTo(S.C1, S.C2, S.End, F.Start);
        } else {
          Out.LineTo(S.End, F.Start);
        }
      }
      // An open figure that lies wholly inside is copied without a close flag.
      if (F.Closed) Out.CloseFigure();
    } else if (Fill) {
      AddFill(F, Box, Out);
    } else {
      AddStroke(F, Box, Out);
    }
  }
  return Out;
}

}  // namespace lumivox
