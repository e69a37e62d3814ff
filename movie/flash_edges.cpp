/*
 * Appends SWF shape records to a record list owned by the caller, keeping an absolute pen
 * (CurrentX, CurrentY) and a sub-path start (StartX, StartY) in twips. Input coordinates are
 * multiplied by Factor on the way in. Moves are written into the trailing style-change record as
 * absolute positions, while edge records hold deltas relative to the pen. Lines are split and
 * quadratic curves halved until every delta fits in one record, and cubics are approximated by
 * quadratics through recursive stepping. Figures such as rectangles, ellipses, arcs and stars are
 * built from those calls. Whole-path operations replay the list to recover absolute positions.
 */
#include "movie/flash_edges.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "swf/errors.h"

namespace lumivox {

namespace {

// The widest delta an edge record holds (17 signed bits).
constexpr int64_t MaxEdgeDelta = 65535;

int32_t CheckedTwips(int64_t V) {
  // Any twip value outside int32 raises instead of wrapping when it is narrowed into a record
  // field.
  if (V < std::numeric_limits<int32_t>::min() || V > std::numeric_limits<int32_t>::max()) {
    throw ELumivoxError("A shape coordinate of " + std::to_string(V) + " twips is out of range");
  }
  return static_cast<int32_t>(V);
}

int32_t RoundedTwips(double V) {
  // NaN, infinities and magnitudes beyond int32 raise. Other values round under the current
  // rounding mode, which is to-nearest by default.
  if (!std::isfinite(V) || std::abs(V) > 2147483647.0) {
    throw ELumivoxError("A shape coordinate is out of range");
  }
  return static_cast<int32_t>(std::nearbyint(V));
}

bool IsStyleChange(const TSWFShapeRecord* R) { return R && R->ShapeRecType() == rtStyleChange; }

// Ceiling division for A >= 0 and B > 0. For example, CeilDiv(65536, 65535) = 2.
int64_t CeilDiv(int64_t A, int64_t B) { return (A + B - 1) / B; }

// Calls Add(DX, DY) for each piece of a straight edge cut to fit the record.
template <class TAdd>
void ForEachLinePiece(int64_t DX, int64_t DY, TAdd Add) {
  // N is the fewest pieces that keep both axes within MaxEdgeDelta. For DX = 200000 and DY = 10, N
  // = 4. Each piece is the difference of rounded cumulative positions, so the pieces sum exactly
  // to DX and DY: here 50000 each on X.
  int64_t N = std::max<int64_t>({1, CeilDiv(std::abs(DX), MaxEdgeDelta), CeilDiv(std::abs(DY), MaxEdgeDelta)});
  if (N == 1) {
    Add(static_cast<int32_t>(DX), static_cast<int32_t>(DY));
    return;
  }
  auto At = [N](int64_t D, int64_t K) {
    return static_cast<int64_t>(std::nearbyint(static_cast<double>(D) * static_cast<double>(K) / static_cast<double>(N)));
  };
  for (int64_t K = 1; K <= N; ++K) {
    Add(static_cast<int32_t>(At(DX, K) - At(DX, K - 1)), static_cast<int32_t>(At(DY, K) - At(DY, K - 1)));
  }
}

std::unique_ptr<TSWFStraightEdgeRecord> NewStraight(int32_t DX, int32_t DY) {
  auto R = std::make_unique<TSWFStraightEdgeRecord>();
  R->DeltaX = DX;
  R->DeltaY = DY;
  return R;
}

// Walks a record list keeping the pen; the callbacks see each record with the
// pen before it.
struct TPathWalker {
  // Absolute pen in twips, starting at the origin before any move.
  int64_t X = 0, Y = 0;

  template <class TMove, class TLine, class TCurve>
  void Walk(const TSWFShapeRecordList& Records, TMove OnMove, TLine OnLine, TCurve OnCurve) {
    for (const auto& Rec : Records) {
      switch (Rec->ShapeRecType()) {
        case rtStyleChange: {
          auto& SC = static_cast<const TSWFStyleChangeRecord&>(*Rec);
          // A style change that does not move leaves the pen where it was.
          if (!StyleChangeMoves(SC)) break;
          // Move deltas are absolute positions, not offsets from the pen.
          X = SC.DeltaX;
          Y = SC.DeltaY;
          OnMove(X, Y);
          break;
        }
        case rtStraightEdge: {
          auto& L = static_cast<const TSWFStraightEdgeRecord&>(*Rec);
          OnLine(X, Y, X + L.DeltaX, Y + L.DeltaY);
          X += L.DeltaX;
          Y += L.DeltaY;
          break;
        }
        case rtCurvedEdge: {
          auto& C = static_cast<const TSWFCurvedEdgeRecord&>(*Rec);
          // The control is relative to the start, and the anchor is relative to the control.
          int64_t CX = X + C.ControlX, CY = Y + C.ControlY;
          OnCurve(X, Y, CX, CY, CX + C.AnchorX, CY + C.AnchorY);
          X = CX + C.AnchorX;
          Y = CY + C.AnchorY;
          break;
        }
        case rtEndShape:
          break;
      }
    }
  }
};

// The rows of the ellipse's eight 45-degree curves, clockwise on screen from
// the right middle: control direction (a0, a1), anchor direction (a2, a3).
constexpr int EllipseRows[8][4] = {{0, 1, -1, 1},  {-1, 1, -1, 0}, {-1, 0, -1, -1}, {-1, -1, 0, -1},
                                   {0, -1, 1, -1}, {1, -1, 1, 0},  {1, 0, 1, 1},    {1, 1, 0, 1}};

double Radians(double Degrees) { return Degrees * std::numbers::pi / 180.0; }

}  // namespace

bool StyleChangeMoves(const TSWFStyleChangeRecord& R) {
  // A record counts as a move when MoveTo is set, or when it carries no flag at all.
  return R.StateMoveTo || !(R.StateNewStyles || R.StateLineStyle || R.StateFillStyle1 || R.StateFillStyle0);
}

TFlashEdges::TFlashEdges(TSWFShapeRecordList& ARecords, int32_t UnitsFactor) : Records(ARecords) {
  SetUnitsFactor(UnitsFactor);
  TSWFStyleChangeRecord* First = nullptr;
  // The trailing style change is reused when there is one. Setting fill style 1 on it also means
  // it no longer counts as a move unless MoveTo is set later.
  if (!Records.empty() && IsStyleChange(Records.back().get())) {
    First = static_cast<TSWFStyleChangeRecord*>(Records.back().get());
  } else {
    Records.push_back(std::make_unique<TSWFStyleChangeRecord>());
    First = static_cast<TSWFStyleChangeRecord*>(Records.back().get());
  }
  First->StateFillStyle1 = true;
}

void TFlashEdges::SetUnitsFactor(int32_t Value) {
  // Factor multiplies every unscaled input. For example, with Factor 20, MoveTo(5, 0) moves to 100
  // twips.
  if (Value < 1) throw ELumivoxError("The units factor must be at least 1, not " + std::to_string(Value));
  Factor = Value;
}

// Multiplied in 64 bits, then range-checked, so a large Factor raises instead of overflowing.
int32_t TFlashEdges::Scaled(int64_t V) const { return CheckedTwips(V * Factor); }

int32_t TFlashEdges::PenPlus(int32_t Pen, int64_t DeltaTwips) const { return CheckedTwips(Pen + DeltaTwips); }

TSWFStyleChangeRecord* TFlashEdges::LastStyleChange() {
  if (!Records.empty() && IsStyleChange(Records.back().get())) {
    return static_cast<TSWFStyleChangeRecord*>(Records.back().get());
  }
  // A record left without any flag is written as a move: let it move nowhere.
  auto SC = std::make_unique<TSWFStyleChangeRecord>();
  SC->DeltaX = CurrentX;
  SC->DeltaY = CurrentY;
  Records.push_back(std::move(SC));
  return static_cast<TSWFStyleChangeRecord*>(Records.back().get());
}

// ---------------------------------------------------------------------------
// Moves and lines

TSWFStyleChangeRecord* TFlashEdges::MoveTwips(int32_t X, int32_t Y) {
  // A move to the pen is dropped only while the list still holds just its opening record.
  // Otherwise, even a same-point move is written and resets the sub-path start used by CloseShape.
  if (X == CurrentX && Y == CurrentY && Records.size() <= 1) return nullptr;
  // Consecutive moves share one trailing style change, so the last move wins.
  TSWFStyleChangeRecord* SC = LastStyleChange();
  SC->StateMoveTo = true;
  SC->DeltaX = X;
  SC->DeltaY = Y;
  CurrentX = StartX = X;
  CurrentY = StartY = Y;
  return SC;
}

TSWFStyleChangeRecord* TFlashEdges::MoveTo(int32_t X, int32_t Y) { return MoveTwips(Scaled(X), Scaled(Y)); }

TSWFStyleChangeRecord* TFlashEdges::MoveDelta(int32_t DX, int32_t DY) {
  // A zero move adds nothing. It returns the trailing style change if one exists, otherwise null.
  if (DX == 0 && DY == 0) {
    return IsStyleChange(Records.empty() ? nullptr : Records.back().get())
               ? static_cast<TSWFStyleChangeRecord*>(Records.back().get())
               : nullptr;
  }
  return MoveTwips(PenPlus(CurrentX, int64_t{DX} * Factor), PenPlus(CurrentY, int64_t{DY} * Factor));
}

TSWFShapeRecord* TFlashEdges::LineTo(int32_t X, int32_t Y) {
  // The target is scaled to absolute twips and then made relative to the pen.
  return LineTwips(int64_t{Scaled(X)} - CurrentX, int64_t{Scaled(Y)} - CurrentY);
}

TSWFShapeRecord* TFlashEdges::LineDelta(int32_t DX, int32_t DY) {
  return LineTwips(int64_t{DX} * Factor, int64_t{DY} * Factor);
}

bool TFlashEdges::MergeIntoLast(int32_t DX, int32_t DY) {
  // Merging applies only when the previous record is a straight edge. Sign is compared with > 0 on
  // both axes. For example, a last edge of (0,100) and a new one of (0,50) become (0,150), while
  // (0,-50) starts a new record.
  if (Records.empty() || Records.back()->ShapeRecType() != rtStraightEdge) return false;
  auto& Last = static_cast<TSWFStraightEdgeRecord&>(*Records.back());
  int64_t DX0 = Last.DeltaX, DY0 = Last.DeltaY;
  bool SameSign = (DX0 > 0) == (DX > 0) && (DY0 > 0) == (DY > 0);
  if (DX0 == 0 && DX == 0 && SameSign && std::abs(DY0 + DY) <= 65534) {
    Last.DeltaY += DY;
    return true;
  }
  if (DY0 == 0 && DY == 0 && SameSign && std::abs(DX0 + DX) < 65535) {
    Last.DeltaX += DX;
    return true;
  }
  // An edge repeated exactly is folded into one edge of twice the length, if that length rounds to
  // at most 65534.
  if (DX0 == DX && DY0 == DY && std::nearbyint(std::hypot(2.0 * DX, 2.0 * DY)) <= 65534) {
    Last.DeltaX *= 2;
    Last.DeltaY *= 2;
    return true;
  }
  return false;
}

TSWFShapeRecord* TFlashEdges::AppendStraight(int32_t DX, int32_t DY) {
  // Merging happens only when MergeLines is on. The merged record is returned as the last one.
  if (MergeLines && MergeIntoLast(DX, DY)) return Records.back().get();
  Records.push_back(NewStraight(DX, DY));
  return Records.back().get();
}

TSWFShapeRecord* TFlashEdges::LineTwips(int64_t DX, int64_t DY) {
  if (DX == 0 && DY == 0) {
    // A zero-length line adds a (0,0) record only when KeepZeroLength is set. The pen never moves.
    if (!KeepZeroLength) return nullptr;
    Records.push_back(NewStraight(0, 0));
    return Records.back().get();
  }
  // The end point is range-checked before any record is appended, so an out-of-range line raises
  // and leaves the list unchanged.
  int32_t EndX = PenPlus(CurrentX, DX), EndY = PenPlus(CurrentY, DY);
  TSWFShapeRecord* Last = nullptr;
  ForEachLinePiece(DX, DY, [&](int32_t PX, int32_t PY) { Last = AppendStraight(PX, PY); });
  CurrentX = EndX;
  CurrentY = EndY;
  return Last;
}

// ---------------------------------------------------------------------------
// Curves

TSWFShapeRecord* TFlashEdges::CurveTo(int32_t ControlX, int32_t ControlY, int32_t AnchorX, int32_t AnchorY) {
  int64_t CX = Scaled(ControlX), CY = Scaled(ControlY), AX = Scaled(AnchorX), AY = Scaled(AnchorY);
  // An anchor on the pen yields no record, even when the control lies elsewhere.
  if (AX == CurrentX && AY == CurrentY) return nullptr;
  // Converted to the record's form: control relative to the pen, anchor relative to the control.
  return CurveTwips(CX - CurrentX, CY - CurrentY, AX - CX, AY - CY);
}

TSWFShapeRecord* TFlashEdges::CurveDelta(int32_t ControlDX, int32_t ControlDY, int32_t AnchorDX, int32_t AnchorDY) {
  return CurveTwips(int64_t{ControlDX} * Factor, int64_t{ControlDY} * Factor, int64_t{AnchorDX} * Factor,
                    int64_t{AnchorDY} * Factor);
}

TSWFShapeRecord* TFlashEdges::CurveTwips(int64_t CDX, int64_t CDY, int64_t ADX, int64_t ADY) {
  // Degenerate curves become lines: a control on the start, a control on the anchor, or a curve
  // lying wholly on one horizontal or vertical line.
  if (CDX == 0 && CDY == 0) return LineTwips(ADX, ADY);
  if (ADX == 0 && ADY == 0) return LineTwips(CDX, CDY);
  if (CDY == 0 && ADY == 0) return LineTwips(CDX + ADX, 0);
  if (CDX == 0 && ADX == 0) return LineTwips(0, CDY + ADY);
  // These only range-check the absolute control point; their results are discarded.
  PenPlus(CurrentX, CDX);
  PenPlus(CurrentY, CDY);
  int32_t EndX = PenPlus(CurrentX, CDX + ADX), EndY = PenPlus(CurrentY, CDY + ADY);
  TSWFShapeRecord* Last = AppendCurve(CDX, CDY, ADX, ADY);
  CurrentX = EndX;
  CurrentY = EndY;
  return Last;
}

// A curve whose deltas do not fit the record is halved at t = 1/2 until they do.
TSWFShapeRecord* TFlashEdges::AppendCurve(int64_t CDX, int64_t CDY, int64_t ADX, int64_t ADY) {
  // The split is de Casteljau at t = 1/2, with start 0, control C and end A. For example, C =
  // (100000, 0) and A = (100000, 100000) give the halves control (50000, 0) and anchor (25000,
  // 25000), then control (25000, 25000) and anchor (0, 50000). The second half ends at the exact
  // integer end, so rounding never shifts the pen.
  if (std::max({std::abs(CDX), std::abs(CDY), std::abs(ADX), std::abs(ADY)}) > MaxEdgeDelta) {
    // Relative to the start: control C, anchor A.
    double CX = static_cast<double>(CDX), CY = static_cast<double>(CDY);
    double AX = CX + static_cast<double>(ADX), AY = CY + static_cast<double>(ADY);
    int64_t C1X = std::llround(CX / 2), C1Y = std::llround(CY / 2);
    int64_t MX = std::llround((2 * CX + AX) / 4), MY = std::llround((2 * CY + AY) / 4);
    int64_t C2X = std::llround((CX + AX) / 2), C2Y = std::llround((CY + AY) / 2);
    int64_t EndX = CDX + ADX, EndY = CDY + ADY;
    AppendCurve(C1X, C1Y, MX - C1X, MY - C1Y);
    return AppendCurve(C2X - MX, C2Y - MY, EndX - C2X, EndY - C2Y);
  }
  auto R = std::make_unique<TSWFCurvedEdgeRecord>();
  R->ControlX = static_cast<int32_t>(CDX);
  R->ControlY = static_cast<int32_t>(CDY);
  R->AnchorX = static_cast<int32_t>(ADX);
  R->AnchorY = static_cast<int32_t>(ADY);
  Records.push_back(std::move(R));
  return Records.back().get();
}

namespace {

struct TVec {
  double X = 0, Y = 0;
};
TVec operator-(TVec A, TVec B) { return {A.X - B.X, A.Y - B.Y}; }
TVec operator+(TVec A, TVec B) { return {A.X + B.X, A.Y + B.Y}; }
TVec operator*(TVec A, double K) { return {A.X * K, A.Y * K}; }
double Cross(TVec A, TVec B) { return A.X * B.Y - A.Y * B.X; }
double Length(TVec A) { return std::hypot(A.X, A.Y); }

// The cubic P0..P3 in the polynomial form P0 + e t + g t^2 + h t^3.
struct TCubic {
  // The coefficients are E = 3(Q1 - Q0), G = 3(Q0 - 2Q1 + Q2) and H = Q3 - Q0 - E - G.
  TVec P0, E, G, H;

  explicit TCubic(const double P[4][2]) {
    TVec Q0{P[0][0], P[0][1]}, Q1{P[1][0], P[1][1]}, Q2{P[2][0], P[2][1]}, Q3{P[3][0], P[3][1]};
    P0 = Q0;
    E = (Q1 - Q0) * 3;
    G = (Q2 - Q1) * 3 - E;
    H = Q3 - Q0 - E - G;
  }
  TVec At(double T) const { return P0 + E * T + G * (T * T) + H * (T * T * T); }
  TVec Tangent(double T) const {
    TVec D = E + G * (2 * T) + H * (3 * T * T);
    if (Length(D) > 1e-9) return D;
    // A control point on its end point: the curve leaves along the second derivative.
    TVec D2 = G * 2 + H * (6 * T);
    if (Length(D2) > 1e-9) return D2;
    // When both derivatives vanish, the cubic coefficient gives the direction.
    return H;
  }
};

// Farthest a step's quadratic may stray from the cubic at the step's middle.
constexpr double CubicTolerance = 2.0;

// The projection of P is clamped to the segment. A zero-length segment measures from A.
double DistanceToSegment(TVec P, TVec A, TVec B) {
  TVec D = B - A;
  double L2 = D.X * D.X + D.Y * D.Y;
  double T = L2 == 0 ? 0 : std::clamp(((P.X - A.X) * D.X + (P.Y - A.Y) * D.Y) / L2, 0.0, 1.0);
  return Length(P - (A + D * T));
}

// A step that runs along its chord is drawn as a line: its tangents are
// parallel and would never meet.
bool IsStraight(const TCubic& C, double T0, double T1, TVec S, TVec E) {
  // Seven interior samples at eighths of the step must each lie within 0.5 twips of the chord.
  for (int I = 1; I < 8; ++I) {
    if (DistanceToSegment(C.At(T0 + (T1 - T0) * I / 8), S, E) > CubicTolerance / 4) return false;
  }
  return true;
}

}  // namespace

TSWFShapeRecord* TFlashEdges::CubicStep(const double P[4][2], double T0, double T1, int Depth) {
  TCubic C(P);
  TVec S = C.At(T0), E = C.At(T1);
  // The last step ends on P3 exactly, so evaluation error cannot leave the path short of its end.
  if (T1 >= 1.0) E = {P[3][0], P[3][1]};
  int64_t EX = RoundedTwips(E.X), EY = RoundedTwips(E.Y);
  // Lines and curves start from the pen rather than from S, so rounding left by earlier steps is
  // absorbed here.
  if (IsStraight(C, T0, T1, S, E)) return LineTwips(EX - CurrentX, EY - CurrentY);
  TVec D0 = C.Tangent(T0), D1 = C.Tangent(T1);
  double Den = Cross(D0, D1);
  // Nearly parallel end tangents have no usable intersection. The test is relative to their
  // lengths, so the scale of the curve does not matter.
  if (std::abs(Den) > 1e-9 * Length(D0) * Length(D1)) {
    // The control point is where the tangent lines from S and E meet: S + D0·U = E + D1·V, solved
    // for U by cross products.
    double U = Cross(E - S, D1) / Den;
    TVec X = S + D0 * U;
    double Chord = std::nearbyint(Length(E - S));
    // The intersection must lie no farther from either end than the chord is long. This rejects
    // controls that shoot far off the curve.
    bool Near = std::nearbyint(Length(X - S)) <= Chord && std::nearbyint(Length(X - E)) <= Chord;
    // The quadratic's point at t = 1/2 is (S + 2X + E) / 4, compared here with the cubic's
    // midpoint.
    TVec Mid = (S + X * 2 + E) * 0.25;
    if (Near && Length(Mid - C.At((T0 + T1) / 2)) <= CubicTolerance) {
      int64_t CX = RoundedTwips(X.X), CY = RoundedTwips(X.Y);
      if (EX == CurrentX && EY == CurrentY) return nullptr;
      return CurveTwips(CX - CurrentX, CY - CurrentY, EX - CX, EY - CY);
    }
  }
  // A step that still fails is halved, to at most depth 10 (1024 sub-steps). The last non-null
  // record is returned.
  if (Depth < 10) {
    double TM = (T0 + T1) / 2;
    TSWFShapeRecord* First = CubicStep(P, T0, TM, Depth + 1);
    TSWFShapeRecord* Second = CubicStep(P, TM, T1, Depth + 1);
    return Second ? Second : First;
  }
  // Past the depth limit, the step is drawn as a straight line.
  return LineTwips(EX - CurrentX, EY - CurrentY);
}

TSWFShapeRecord* TFlashEdges::CubicBezierTo(TPoint P1, TPoint P2, TPoint P3, int Parts) {
  // The pen is already in twips, so only the three given points are scaled.
  const double P[4][2] = {{double(CurrentX), double(CurrentY)},
                          {double(Scaled(P1.X)), double(Scaled(P1.Y))},
                          {double(Scaled(P2.X)), double(Scaled(P2.Y))},
                          {double(Scaled(P3.X)), double(Scaled(P3.Y))}};
  Parts = std::max(Parts, 1);
  TSWFShapeRecord* Last = nullptr;
  for (int I = 0; I < Parts; ++I) {
    // The parts are equal t intervals. The last one ends at exactly 1.0 so that CubicStep snaps it
    // to P3.
    double T1 = I + 1 == Parts ? 1.0 : double(I + 1) / Parts;
    if (TSWFShapeRecord* R = CubicStep(P, double(I) / Parts, T1, 0)) Last = R;
  }
  return Last;
}

TSWFShapeRecord* TFlashEdges::PolyBezier(std::span<const TPoint> Points, TPoint Start) {
  if (Points.empty()) return nullptr;
  TSWFShapeRecord* Last = nullptr;
  // A Start of (-1, -1) means the first point is the start. For example, 8 points then leave 7:
  // two cubics and one line.
  bool FromFirst = Start.X == -1 && Start.Y == -1;
  TPoint First = FromFirst ? Points[0] : Start;
  if (FromFirst) Points = Points.subspan(1);
  // A move is written only when the start differs from the pen.
  if (Scaled(First.X) != CurrentX || Scaled(First.Y) != CurrentY) Last = MoveTo(First.X, First.Y);
  size_t I = 0;
  for (; I + 3 <= Points.size(); I += 3) {
    if (TSWFShapeRecord* R = CubicBezierTo(Points[I], Points[I + 1], Points[I + 2], 4)) Last = R;
  }
  // One or two points left after the last full triple become straight lines.
  for (; I < Points.size(); ++I) {
    if (TSWFShapeRecord* R = LineTo(Points[I].X, Points[I].Y)) Last = R;
  }
  return Last;
}

// ---------------------------------------------------------------------------
// Figures

TSWFShapeRecord* TFlashEdges::MakeRectangle(int32_t W, int32_t H) {
  // The rectangle starts at the pen as its top-left corner and goes right, down, left, then up,
  // which is clockwise on screen.
  int64_t TW = Scaled(W), TH = Scaled(H);
  LineTwips(TW, 0);
  LineTwips(0, TH);
  LineTwips(-TW, 0);
  return LineTwips(0, -TH);
}

TSWFShapeRecord* TFlashEdges::MakeDiamond(int32_t W, int32_t H) {
  // The pen is the top vertex. The halves truncate toward zero, but the four deltas cancel, so the
  // path still closes: scaled width 101 gives 50 each way.
  int64_t HW = Scaled(W) / 2, HH = Scaled(H) / 2;
  LineTwips(HW, HH);
  LineTwips(-HW, HH);
  LineTwips(-HW, -HH);
  return LineTwips(HW, -HH);
}

TSWFShapeRecord* TFlashEdges::EllipseCurve(int I, int64_t W, int64_t H) {
  // Even and odd rows swap the control and anchor factors. W and H are the full box sizes, and
  // each delta is rounded on its own.
  double C = I % 2 == 0 ? 0.207 : 0.1465;
  double D = I % 2 == 0 ? 0.1465 : 0.207;
  const int* A = EllipseRows[I];
  auto Product = [](int64_t Side, int Dir, double K) { return std::llround(std::nearbyint(double(Side) * Dir * K)); };
  return CurveTwips(Product(W, A[0], C), Product(H, A[1], C), Product(W, A[2], D), Product(H, A[3], D));
}

TSWFShapeRecord* TFlashEdges::MakeEllipse(int32_t W, int32_t H) {
  int64_t TW = Scaled(W), TH = Scaled(H);
  // The pen is the box's top-left corner. The ellipse starts at the middle of the right side, and
  // the move is skipped only when it would go nowhere.
  if (TW != 0 || TH / 2 != 0) MoveTwips(PenPlus(CurrentX, TW), PenPlus(CurrentY, TH / 2));
  TSWFShapeRecord* Last = nullptr;
  for (int I = 0; I < 8; ++I) {
    if (TSWFShapeRecord* R = EllipseCurve(I, TW, TH)) Last = R;
  }
  return Last;
}

TSWFShapeRecord* TFlashEdges::MakeRoundRect(int32_t W, int32_t H, int32_t R) { return MakeRoundRectXY(W, H, R, R); }

TSWFShapeRecord* TFlashEdges::MakeRoundRectXY(int32_t W, int32_t H, int32_t RX, int32_t RY) {
  int64_t TW = Scaled(W), TH = Scaled(H), TRX = Scaled(RX), TRY = Scaled(RY);
  // The figure starts on the right side, RY below the top. Straight runs of length size minus
  // twice the radius sit between eighth-curves of a 2RX by 2RY ellipse.
  if (TW != 0 || TRY != 0) MoveTwips(PenPlus(CurrentX, TW), PenPlus(CurrentY, TRY));
  TSWFShapeRecord* Last = nullptr;
  for (int I = 0; I < 8; ++I) {
    TSWFShapeRecord* R = nullptr;
    // When a side is exactly twice its radius, the run has zero length and LineTwips returns null,
    // so Last keeps the curve.
    if (I == 0) R = LineTwips(0, TH - 2 * TRY);
    if (I == 2) R = LineTwips(-(TW - 2 * TRX), 0);
    if (I == 4) R = LineTwips(0, -(TH - 2 * TRY));
    if (I == 6) R = LineTwips(TW - 2 * TRX, 0);
    if (R) Last = R;
    if ((R = EllipseCurve(I, 2 * TRX, 2 * TRY))) Last = R;
  }
  return Last;
}

TSWFShapeRecord* TFlashEdges::ArcTwips(int64_t CX, int64_t CY, int64_t RX, int64_t RY, float StartAngle,
                                       float EndAngle, bool Positive, bool FromCentre, bool Close) {
  if (!std::isfinite(StartAngle) || !std::isfinite(EndAngle)) {
    throw ELumivoxError("An arc angle is not a finite number");
  }
  double Sign = Positive ? 1.0 : -1.0;
  double Sweep = double(EndAngle) - double(StartAngle);
  // A negative sweep wraps once; fmod handles spans beyond a turn. For example, 300 to 30 gives
  // 90, 800 to 0 gives 280, and 0 to 720 is capped at 360.
  if (Sweep < 0) Sweep += 360;
  // Angles further apart than a turn, or a start beyond the end by more than
  // one, come down to at most one full turn.
  if (Sweep < 0) Sweep = std::fmod(Sweep, 360.0) + 360;
  Sweep = std::min(Sweep, 360.0);
  // Each piece covers at most 45 degrees. A zero sweep still makes one piece, and it is skipped
  // because it ends on the pen.
  int N = std::max(1, static_cast<int>(std::ceil(Sweep / 45)));
  double Step = Sweep / N;
  auto PointAt = [&](double Degrees, double K) {
    double A = Radians(Degrees);
    return TPoint{RoundedTwips(double(CX) + double(RX) * K * std::cos(A)),
                  RoundedTwips(double(CY) + double(RY) * K * std::sin(A))};
  };
  // Positive = false negates every angle, so the arc runs the other way around.
  TPoint P0 = PointAt(Sign * StartAngle, 1);
  TSWFShapeRecord* Last = nullptr;
  if (FromCentre) {
    Last = LineTwips(int64_t{P0.X} - CurrentX, int64_t{P0.Y} - CurrentY);
  } else {
    Last = MoveTwips(P0.X, P0.Y);
  }
  // Placing the control at the piece's middle angle, at radius scaled by 1/cos(step/2), makes it
  // the intersection of the end tangents. A 45-degree step gives a factor of about 1.0824.
  double K = 1 / std::cos(Radians(Step / 2));
  for (int I = 1; I <= N; ++I) {
    double A = Sign * (StartAngle + I * Step);
    TPoint P = PointAt(A, 1), C = PointAt(A - Sign * Step / 2, K);
    if (P.X == CurrentX && P.Y == CurrentY) continue;
    if (TSWFShapeRecord* R = CurveTwips(int64_t{C.X} - CurrentX, int64_t{C.Y} - CurrentY, int64_t{P.X} - C.X,
                                        int64_t{P.Y} - C.Y)) {
      Last = R;
    }
  }
  TSWFShapeRecord* R = nullptr;
  // Close adds the chord back to the start. A pie instead returns to the centre; when both apply,
  // the last line drawn is returned.
  if (Close) R = LineTwips(int64_t{P0.X} - CurrentX, int64_t{P0.Y} - CurrentY);
  if (FromCentre) R = LineTwips(CX - CurrentX, CY - CurrentY);
  return R ? R : Last;
}

TSWFShapeRecord* TFlashEdges::MakeArc(int32_t CenterX, int32_t CenterY, int32_t RadiusX, int32_t RadiusY,
                                      float StartAngle, float EndAngle, bool Close, bool Positive) {
  // The centre is given in units and scaled. The arc begins with a move, so it starts a new
  // sub-path.
  return ArcTwips(Scaled(CenterX), Scaled(CenterY), Scaled(RadiusX), Scaled(RadiusY), StartAngle, EndAngle, Positive,
                  false, Close);
}

TSWFShapeRecord* TFlashEdges::MakePie(int32_t RadiusX, int32_t RadiusY, float StartAngle, float EndAngle,
                                      bool Positive) {
  // The pie uses the pen, already in twips, as its centre and is drawn as a line out, the arc, and
  // a line back.
  return ArcTwips(CurrentX, CurrentY, Scaled(RadiusX), Scaled(RadiusY), StartAngle, EndAngle, Positive, true, false);
}

TSWFShapeRecord* TFlashEdges::MakeStar(int32_t CenterX, int32_t CenterY, int32_t Radius1, int32_t Radius2,
                                       uint16_t Points, bool Curved) {
  // The point count is clamped to 2..360. The first outer point is at -90 degrees, the top on
  // screen. For 5 points, each step is 72 degrees, with an inner point at -54 and the next outer
  // point at -18.
  int N = std::clamp<int>(Points, 2, 360);
  double CX = Scaled(CenterX), CY = Scaled(CenterY), R1 = Scaled(Radius1), R2 = Scaled(Radius2);
  auto PointAt = [&](double R, double Degrees) {
    double A = Radians(Degrees);
    return TPoint{RoundedTwips(CX + R * std::cos(A)), RoundedTwips(CY + R * std::sin(A))};
  };
  TPoint First = PointAt(R1, -90);
  TSWFShapeRecord* Last = MoveTwips(First.X, First.Y);
  double Step = 360.0 / N;
  for (int I = 0; I < N; ++I) {
    TPoint Inner = PointAt(R2, -90 + (I + 0.5) * Step), Outer = PointAt(R1, -90 + (I + 1) * Step);
    TSWFShapeRecord* R = nullptr;
    if (Curved) {
      if (Outer.X != CurrentX || Outer.Y != CurrentY) {
        // When curved, the inner point is only a quadratic control, so the edge does not pass
        // through it.
        R = CurveTwips(int64_t{Inner.X} - CurrentX, int64_t{Inner.Y} - CurrentY, int64_t{Outer.X} - Inner.X,
                       int64_t{Outer.Y} - Inner.Y);
      }
    } else {
      LineTwips(int64_t{Inner.X} - CurrentX, int64_t{Inner.Y} - CurrentY);
      R = LineTwips(int64_t{Outer.X} - CurrentX, int64_t{Outer.Y} - CurrentY);
    }
    if (R) Last = R;
  }
  return Last;
}

// ---------------------------------------------------------------------------
// Closing and whole-path operations

TSWFShapeRecord* TFlashEdges::CloseShape() {
  // Returns to the start of the last move. When the pen is already there, this adds nothing unless
  // KeepZeroLength is set.
  return LineTwips(int64_t{StartX} - CurrentX, int64_t{StartY} - CurrentY);
}

void TFlashEdges::CloseSubpaths() {
  TSWFShapeRecordList Out;
  Out.reserve(Records.size());
  // Positions start at the origin, as they do before any move is drawn.
  int64_t SX = 0, SY = 0, X = 0, Y = 0;
  bool HasEdges = false;
  for (auto& Rec : Records) {
    switch (Rec->ShapeRecType()) {
      case rtStyleChange: {
        auto& SC = static_cast<TSWFStyleChangeRecord&>(*Rec);
        // Only a move starts a new sub-path; a style change alone continues it.
        if (!StyleChangeMoves(SC)) break;
        // A closing line goes ahead of a moving style change, and only when the sub-path it ends
        // drew edges and stopped away from its start.
        if (HasEdges && (X != SX || Y != SY)) {
          ForEachLinePiece(SX - X, SY - Y, [&Out](int32_t DX, int32_t DY) { Out.push_back(NewStraight(DX, DY)); });
        }
        SX = X = SC.DeltaX;
        SY = Y = SC.DeltaY;
        HasEdges = false;
        break;
      }
      case rtStraightEdge: {
        auto& L = static_cast<TSWFStraightEdgeRecord&>(*Rec);
        X += L.DeltaX;
        Y += L.DeltaY;
        HasEdges = true;
        break;
      }
      case rtCurvedEdge: {
        auto& C = static_cast<TSWFCurvedEdgeRecord&>(*Rec);
        X += int64_t{C.ControlX} + C.AnchorX;
        Y += int64_t{C.ControlY} + C.AnchorY;
        HasEdges = true;
        break;
      }
      case rtEndShape:
        break;
    }
    // Every original record is kept, in order, after any closing line inserted before it.
    Out.push_back(std::move(Rec));
  }
  Records = std::move(Out);
}

TSWFShapeRecord* TFlashEdges::EndShape() {
  Records.push_back(std::make_unique<TSWFEndShapeRecord>());
  return Records.back().get();
}

// Control points are included, so the box can be larger than the curves themselves. A list with no
// points gives an all-zero rectangle.
void TFlashEdges::GetBounds(TSWFRect& Rect) const {
  bool Any = false;
  int64_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  auto Add = [&](int64_t X, int64_t Y) {
    if (!Any) {
      X1 = X2 = X;
      Y1 = Y2 = Y;
      Any = true;
      return;
    }
    X1 = std::min(X1, X);
    X2 = std::max(X2, X);
    Y1 = std::min(Y1, Y);
    Y2 = std::max(Y2, Y);
  };
  TPathWalker W;
  W.Walk(
      Records, [&](int64_t X, int64_t Y) { Add(X, Y); },
      [&](int64_t X0, int64_t Y0, int64_t X, int64_t Y) {
        Add(X0, Y0);
        Add(X, Y);
      },
      [&](int64_t X0, int64_t Y0, int64_t CX, int64_t CY, int64_t X, int64_t Y) {
        Add(X0, Y0);
        Add(CX, CY);
        Add(X, Y);
      });
  Rect.XMin = CheckedTwips(X1);
  Rect.YMin = CheckedTwips(Y1);
  Rect.XMax = CheckedTwips(X2);
  Rect.YMax = CheckedTwips(Y2);
}

bool TFlashEdges::IsClockwise() const {
  // Too few records to turn counts as clockwise.
  if (Records.size() < 3) return true;
  std::vector<TVec> Points;
  bool PenListed = false;
  auto EdgeTo = [&](int64_t X0, int64_t Y0, int64_t X, int64_t Y) {
    // An edge drawn before any move starts at the origin.
    if (!PenListed) Points.push_back({double(X0), double(Y0)});
    Points.push_back({double(X), double(Y)});
    PenListed = true;
  };
  TPathWalker W;
  W.Walk(
      Records,
      [&](int64_t X, int64_t Y) {
        Points.push_back({double(X), double(Y)});
        PenListed = true;
      },
      EdgeTo, [&](int64_t X0, int64_t Y0, int64_t, int64_t, int64_t X, int64_t Y) { EdgeTo(X0, Y0, X, Y); });
  // Turns between consecutive points are voted by sign. For example, the square (0,0), (10,0),
  // (10,10), (0,10) gives +1 twice, so it is clockwise on a y-down screen. A tie returns false.
  int Sum = 0;
  for (size_t I = 2; I < Points.size(); ++I) {
    double C = Cross(Points[I - 1] - Points[I - 2], Points[I] - Points[I - 2]);
    Sum += C > 0 ? 1 : (C < 0 ? -1 : 0);
  }
  return Sum > 0;
}

// Moves are absolute, so mirroring is about the axes through the origin, not about the shape's own
// centre.
void TFlashEdges::Mirror(bool FlipX, bool FlipY) {
  int32_t SX = FlipX ? -1 : 1, SY = FlipY ? -1 : 1;
  for (auto& Rec : Records) {
    switch (Rec->ShapeRecType()) {
      case rtStyleChange:
        if (!StyleChangeMoves(static_cast<TSWFStyleChangeRecord&>(*Rec))) break;
        [[fallthrough]];
      case rtStraightEdge: {
        auto& L = static_cast<TSWFStraightEdgeRecord&>(*Rec);
        L.DeltaX = CheckedTwips(int64_t{L.DeltaX} * SX);
        L.DeltaY = CheckedTwips(int64_t{L.DeltaY} * SY);
        break;
      }
      case rtCurvedEdge: {
        auto& C = static_cast<TSWFCurvedEdgeRecord&>(*Rec);
        C.ControlX = CheckedTwips(int64_t{C.ControlX} * SX);
        C.AnchorX = CheckedTwips(int64_t{C.AnchorX} * SX);
        C.ControlY = CheckedTwips(int64_t{C.ControlY} * SY);
        C.AnchorY = CheckedTwips(int64_t{C.AnchorY} * SY);
        break;
      }
      case rtEndShape:
        break;
    }
  }
  // The pen and start are flipped too, so later drawing continues from the mirrored position.
  CurrentX = CheckedTwips(int64_t{CurrentX} * SX);
  StartX = CheckedTwips(int64_t{StartX} * SX);
  CurrentY = CheckedTwips(int64_t{CurrentY} * SY);
  StartY = CheckedTwips(int64_t{StartY} * SY);
}

void TFlashEdges::Offset(int32_t DX, int32_t DY, bool IsScaled) {
  // IsScaled chooses whether the offset is given in units (scaled) or already in twips.
  int64_t OX = IsScaled ? Scaled(DX) : DX, OY = IsScaled ? Scaled(DY) : DY;
  if (OX == 0 && OY == 0) return;
  // A path that starts at the implicit origin gets that start as a move, so
  // that it shifts with the rest.
  TSWFStyleChangeRecord* FirstStyle = nullptr;
  for (auto& Rec : Records) {
    auto Kind = Rec->ShapeRecType();
    if (Kind == rtStyleChange) {
      auto* SC = static_cast<TSWFStyleChangeRecord*>(Rec.get());
      // A move found before any edge means the path is already anchored, so nothing needs to
      // change.
      if (StyleChangeMoves(*SC)) break;
      if (!FirstStyle) FirstStyle = SC;
    } else if (Kind == rtStraightEdge || Kind == rtCurvedEdge) {
      if (!FirstStyle) {
        // No style change precedes the first edge, so one is inserted at the front. The loop stops
        // right after it.
        Records.insert(Records.begin(), std::make_unique<TSWFStyleChangeRecord>());
        FirstStyle = static_cast<TSWFStyleChangeRecord*>(Records.front().get());
      }
      FirstStyle->StateMoveTo = true;
      FirstStyle->DeltaX = 0;
      FirstStyle->DeltaY = 0;
      break;
    }
  }
  // Only moves carry absolute positions. Edges are relative, so they shift along with their moves.
  for (auto& Rec : Records) {
    if (Rec->ShapeRecType() != rtStyleChange) continue;
    auto& SC = static_cast<TSWFStyleChangeRecord&>(*Rec);
    if (!StyleChangeMoves(SC)) continue;
    SC.DeltaX = CheckedTwips(SC.DeltaX + OX);
    SC.DeltaY = CheckedTwips(SC.DeltaY + OY);
  }
  CurrentX = CheckedTwips(CurrentX + OX);
  CurrentY = CheckedTwips(CurrentY + OY);
  StartX = CheckedTwips(StartX + OX);
  StartY = CheckedTwips(StartY + OY);
}

}  // namespace lumivox
