#include "movie/media/glyph_union.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace lumivox {

namespace {

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

// Curves are flattened on a grid 64 times finer than the em units, so the
// union's own rounding stays far below the whole units the glyph keeps.
constexpr int64_t Grid = 64;
// A quarter of an em unit (1/4096 em) between a curve and its chords: below
// the half unit every point of a glyph is rounded to anyway; at 4x a 100 px
// text it is a tenth of a pixel.
constexpr double Tolerance = 0.25 * Grid;
constexpr int MaxSegments = 64;
// Non-zero and even-odd fill must differ by more than a square em unit
// before a glyph counts as overlapping: touching contours are left alone.
constexpr double MinOverlapArea = 1.0 * Grid * Grid;
// Outlines beyond these sizes are no real glyph; they are left as they are
// rather than spend unbounded time on them.
constexpr size_t MaxSteps = 1 << 14;
constexpr size_t MaxFlatPoints = 1 << 18;
constexpr int32_t MaxCoordinate = 1 << 20;

IntPoint OnGrid(double X, double Y) {
  return IntPoint(static_cast<ClipperLib::cInt>(std::llround(X * Grid)),
                  static_cast<ClipperLib::cInt>(std::llround(Y * Grid)));
}

IntPoint OnGrid(const TPoint& P) { return IntPoint(P.X * Grid, P.Y * Grid); }

int32_t ToUnits(ClipperLib::cInt V) {
  return static_cast<int32_t>(std::floor(static_cast<double>(V) / Grid + 0.5));
}

// One contour: its steps and its flattened polygon, without repeated points
// and without a last point on its first.
struct TContour {
  size_t First = 0;  // the index of its move among the glyph's steps
  Path Points;
  // Per step after the move: the index of the polygon point it ends on and
  // the point it starts from.
  std::vector<size_t> StepEndAt;
  std::vector<TPoint> StepFrom;

  size_t StepStartAt(size_t S) const { return S == 0 ? 0 : StepEndAt[S - 1]; }
  size_t RunLength(size_t S) const {
    const size_t N = Points.size();
    return (StepEndAt[S] + N - StepStartAt(S)) % N;
  }
};

int SegmentsFor(double Deviation) {
  if (Deviation <= Tolerance) return 1;
  return std::min(MaxSegments, static_cast<int>(std::ceil(std::sqrt(Deviation / Tolerance))));
}

void AddPoint(Path& Points, const IntPoint& P) {
  if (Points.empty() || Points.back() != P) Points.push_back(P);
}

// Adds the chord ends of the step that starts at From.
void Flatten(const TOutlineStep& Step, const TPoint& From, Path& Points) {
  const double X0 = From.X, Y0 = From.Y;
  const double X1 = Step.P[0].X, Y1 = Step.P[0].Y, X2 = Step.P[1].X, Y2 = Step.P[1].Y;
  if (Step.Kind == TOutlineStep::Conic) {
    // A chord of 1/n of a quadratic strays at most |P0 - 2 P1 + P2| / (4 n^2).
    const double D = std::hypot(X0 - 2 * X1 + X2, Y0 - 2 * Y1 + Y2) * Grid / 4;
    const int N = SegmentsFor(D);
    for (int I = 1; I < N; ++I) {
      const double T = static_cast<double>(I) / N, U = 1 - T;
      AddPoint(Points, OnGrid(U * U * X0 + 2 * U * T * X1 + T * T * X2, U * U * Y0 + 2 * U * T * Y1 + T * T * Y2));
    }
  } else if (Step.Kind == TOutlineStep::Cubic) {
    const double X3 = Step.P[2].X, Y3 = Step.P[2].Y;
    // ... and of a cubic at most 3/4 max|P(i) - 2 P(i+1) + P(i+2)| / n^2.
    const double D = 0.75 * Grid *
                     std::max(std::hypot(X0 - 2 * X1 + X2, Y0 - 2 * Y1 + Y2), std::hypot(X1 - 2 * X2 + X3, Y1 - 2 * Y2 + Y3));
    const int N = SegmentsFor(D);
    for (int I = 1; I < N; ++I) {
      const double T = static_cast<double>(I) / N, U = 1 - T;
      const double A = U * U * U, B = 3 * U * U * T, C = 3 * U * T * T, E = T * T * T;
      AddPoint(Points, OnGrid(A * X0 + B * X1 + C * X2 + E * X3, A * Y0 + B * Y1 + C * Y2 + E * Y3));
    }
  }
  AddPoint(Points, OnGrid(StepEnd(Step)));
}

// The glyph's contours flattened; false when the outline is beyond the
// sizes taken on.
bool FlattenContours(const std::vector<TOutlineStep>& Steps, std::vector<TContour>& Contours) {
  if (Steps.size() > MaxSteps || Steps.front().Kind != TOutlineStep::Move) return false;
  size_t Total = 0;
  TPoint Pen{};
  for (size_t I = 0; I < Steps.size(); ++I) {
    const TOutlineStep& Step = Steps[I];
    for (int K = 0; K < StepPoints(Step.Kind); ++K) {
      const TPoint& P = Step.P[K];
      if (P.X > MaxCoordinate || P.X < -MaxCoordinate || P.Y > MaxCoordinate || P.Y < -MaxCoordinate) return false;
    }
    if (Step.Kind == TOutlineStep::Move) {
      Contours.emplace_back();
      Contours.back().First = I;
      AddPoint(Contours.back().Points, OnGrid(Step.P[0]));
    } else {
      TContour& C = Contours.back();
      C.StepFrom.push_back(Pen);
      Flatten(Step, Pen, C.Points);
      C.StepEndAt.push_back(C.Points.size() - 1);
    }
    Pen = StepEnd(Step);
  }
  for (TContour& C : Contours) {
    if (C.Points.size() > 1 && C.Points.back() == C.Points.front()) {
      C.Points.pop_back();
      for (size_t& At : C.StepEndAt) At %= C.Points.size();
    }
    Total += C.Points.size();
  }
  return Total <= MaxFlatPoints;
}

double NetArea(const Paths& Polygons) {
  double Sum = 0;
  for (const Path& P : Polygons) Sum += ClipperLib::Area(P);
  return std::abs(Sum);
}

struct TPointHash {
  size_t operator()(const IntPoint& P) const {
    return std::hash<int64_t>()(P.X) ^ (std::hash<int64_t>()(P.Y) * 0x9E3779B97F4A7C15ULL);
  }
};

struct TPlace {
  size_t Contour, Index;
};

// Where each polygon point of the contours came from, and which curve steps
// start and end on each of them, so that a curve whose chords all survive
// in the union can be drawn as the curve again.
class TCurveIndex {
 public:
  TCurveIndex(const std::vector<TOutlineStep>& ASteps, const std::vector<TContour>& AContours)
      : Steps(ASteps), Contours(AContours) {
    Boundaries.resize(Contours.size());
    for (size_t C = 0; C < Contours.size(); ++C) {
      const TContour& K = Contours[C];
      for (size_t I = 0; I < K.Points.size(); ++I) Places[K.Points[I]].push_back({C, I});
      Boundaries[C].assign(K.Points.size(), false);
      Boundaries[C][0] = true;
      for (size_t At : K.StepEndAt) Boundaries[C][At] = true;
      for (size_t S = 0; S < K.StepEndAt.size(); ++S) {
        const TOutlineStep& Step = Steps[K.First + 1 + S];
        if (Step.Kind == TOutlineStep::Line || K.Points.size() < 2 || K.RunLength(S) == 0) continue;
        Curves.push_back({C, S});
      }
    }
    for (size_t I = 0; I < Curves.size(); ++I) {
      const TContour& K = Contours[Curves[I].Contour];
      Starts[Key(Curves[I].Contour, K.StepStartAt(Curves[I].Index))] = I;
      Ends[Key(Curves[I].Contour, K.StepEndAt[Curves[I].Index])] = I;
    }
  }

  const std::vector<TPlace>* PlacesOf(const IntPoint& P) const {
    auto It = Places.find(P);
    return It == Places.end() ? nullptr : &It->second;
  }

  // The step that the ring draws from its point At on, forwards or
  // backwards along a curve; the ring points it spans in Length.
  bool CurveAt(const Path& Ring, size_t At, TOutlineStep& Step, size_t& Length) const {
    const std::vector<TPlace>* Here = PlacesOf(Ring[At]);
    if (!Here) return false;
    for (const TPlace& P : *Here) {
      if (auto It = Starts.find(Key(P.Contour, P.Index)); It != Starts.end() && Follows(Ring, At, Curves[It->second], true)) {
        Step = Steps[StepOf(Curves[It->second])];
        Length = Contours[P.Contour].RunLength(Curves[It->second].Index);
        return true;
      }
      if (auto It = Ends.find(Key(P.Contour, P.Index)); It != Ends.end() && Follows(Ring, At, Curves[It->second], false)) {
        Step = Reversed(Curves[It->second]);
        Length = Contours[P.Contour].RunLength(Curves[It->second].Index);
        return true;
      }
    }
    return false;
  }

  // The point is where a step of a contour starts or ends (or a point the
  // union made): a ring drawn from there never starts inside a curve.
  bool IsStepBoundary(const IntPoint& P) const {
    const std::vector<TPlace>* Here = PlacesOf(P);
    if (!Here) return true;
    return std::any_of(Here->begin(), Here->end(),
                       [&](const TPlace& Place) { return Boundaries[Place.Contour][Place.Index]; });
  }

  bool IsContourStart(const IntPoint& P) const {
    const std::vector<TPlace>* Here = PlacesOf(P);
    return Here && std::any_of(Here->begin(), Here->end(), [](const TPlace& Place) { return Place.Index == 0; });
  }

 private:
  const std::vector<TOutlineStep>& Steps;
  const std::vector<TContour>& Contours;
  std::unordered_map<IntPoint, std::vector<TPlace>, TPointHash> Places;
  std::vector<std::vector<bool>> Boundaries;  // per contour and polygon point
  std::vector<TPlace> Curves;  // contour, step after its move
  std::unordered_map<uint64_t, size_t> Starts, Ends;

  static uint64_t Key(size_t Contour, size_t Index) { return (static_cast<uint64_t>(Contour) << 32) | Index; }
  size_t StepOf(const TPlace& Curve) const { return Contours[Curve.Contour].First + 1 + Curve.Index; }

  bool Has(const IntPoint& P, size_t Contour, size_t Index) const {
    const std::vector<TPlace>* Here = PlacesOf(P);
    return Here && std::any_of(Here->begin(), Here->end(),
                               [&](const TPlace& Q) { return Q.Contour == Contour && Q.Index == Index; });
  }

  // Every chord of the curve follows in the ring from At on.
  bool Follows(const Path& Ring, size_t At, const TPlace& Curve, bool Forward) const {
    const TContour& K = Contours[Curve.Contour];
    const size_t N = K.Points.size(), Length = K.RunLength(Curve.Index);
    if (Length >= Ring.size()) return false;
    const size_t From = Forward ? K.StepStartAt(Curve.Index) : K.StepEndAt[Curve.Index];
    for (size_t J = 1; J <= Length; ++J) {
      const size_t Index = Forward ? (From + J) % N : (From + N - J) % N;
      if (!Has(Ring[(At + J) % Ring.size()], Curve.Contour, Index)) return false;
    }
    return true;
  }

  TOutlineStep Reversed(const TPlace& Curve) const {
    TOutlineStep Step = Steps[StepOf(Curve)];
    const TPoint Start = Contours[Curve.Contour].StepFrom[Curve.Index];
    if (Step.Kind == TOutlineStep::Conic) {
      Step.P[1] = Start;
    } else {
      std::swap(Step.P[0], Step.P[1]);
      Step.P[2] = Start;
    }
    return Step;
  }
};

// Where a ring is best drawn from: a contour's own start, so that a contour
// the union left alone keeps its steps; else the start of a step.
size_t RingStart(const Path& Ring, const TCurveIndex& Index) {
  for (size_t I = 0; I < Ring.size(); ++I) {
    if (Index.IsContourStart(Ring[I])) return I;
  }
  for (size_t I = 0; I < Ring.size(); ++I) {
    if (Index.IsStepBoundary(Ring[I])) return I;
  }
  return 0;
}

TPoint InUnits(const IntPoint& P) { return {ToUnits(P.X), ToUnits(P.Y)}; }

// One ring of the union as steps: its curves that survived whole, lines
// elsewhere, closed by a step back to its start.
void DrawRing(const Path& Ring, const TCurveIndex& Index, std::vector<TOutlineStep>& Out) {
  const size_t Start = RingStart(Ring, Index);
  const size_t Mark = Out.size();
  const TPoint First = InUnits(Ring[Start]);
  Out.push_back({TOutlineStep::Move, {First, {}, {}}});
  TPoint Pen = First;
  size_t Lines = 0;
  for (size_t Done = 0; Done < Ring.size();) {
    TOutlineStep Step;
    size_t Length = 0;
    if (Index.CurveAt(Ring, (Start + Done) % Ring.size(), Step, Length) && Done + Length <= Ring.size()) {
      Out.push_back(Step);
      Pen = StepEnd(Step);
      Done += Length;
      continue;
    }
    ++Done;
    const TPoint To = InUnits(Ring[(Start + Done) % Ring.size()]);
    if (To.X == Pen.X && To.Y == Pen.Y) continue;
    Out.push_back({TOutlineStep::Line, {To, {}, {}}});
    Pen = To;
    ++Lines;
  }
  // A ring of lines that rounding folded onto itself draws nothing.
  if (Out.size() - Mark == Lines + 1 && Lines < 3) Out.resize(Mark);
}

// The non-zero union of the polygons with outer rings clockwise (Y up), as
// the glyph's contours run; empty when no area fills differently under the
// even-odd rule.
Paths JoinedIfOverlapping(const Paths& Polygons) {
  ClipperLib::Clipper NonZero(ClipperLib::ioReverseSolution | ClipperLib::ioPreserveCollinear);
  ClipperLib::Clipper EvenOdd;
  NonZero.AddPaths(Polygons, ClipperLib::ptSubject, true);
  EvenOdd.AddPaths(Polygons, ClipperLib::ptSubject, true);
  Paths Joined, Alternate;
  if (!NonZero.Execute(ClipperLib::ctUnion, Joined, ClipperLib::pftNonZero, ClipperLib::pftNonZero)) return {};
  if (!EvenOdd.Execute(ClipperLib::ctUnion, Alternate, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd)) return {};
  if (NetArea(Joined) - NetArea(Alternate) <= MinOverlapArea) return {};
  return Joined;
}

}  // namespace

void JoinOverlappingContours(TGlyphOutline& Glyph) {
  if (Glyph.Steps.empty()) return;
  std::vector<TContour> Contours;
  if (!FlattenContours(Glyph.Steps, Contours)) return;
  Paths Polygons;
  for (const TContour& C : Contours) {
    if (C.Points.size() >= 3) Polygons.push_back(C.Points);
  }
  Paths Joined;
  try {
    Joined = JoinedIfOverlapping(Polygons);
  } catch (const ClipperLib::clipperException&) {
    return;  // coordinates the clipper cannot take: the glyph stays as the font has it
  }
  if (Joined.empty()) return;
  std::vector<TOutlineStep> Steps;
  const TCurveIndex Index(Glyph.Steps, Contours);
  for (const Path& Ring : Joined) {
    if (Ring.size() >= 3) DrawRing(Ring, Index, Steps);
  }
  Glyph.Steps = std::move(Steps);
  Glyph.UpdateBounds();
}

}  // namespace lumivox
