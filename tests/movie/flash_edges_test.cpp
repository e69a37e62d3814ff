// The path builder: records it appends, figures against their mathematics,
// and paths that must stay sound on odd input.
#include "movie/flash_edges.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "path_test_util.h"
#include "swf/errors.h"
#include "tests/thrown_message.h"

namespace lumivox::test {
namespace {

// A new builder leaves exactly one style change in the list, selecting fill style 1 with no move
// set; a second builder over that non-empty list reuses the record instead of appending another.
TEST(FlashEdges, CreationStartsWithAFillStyleChange) {
  TSWFShapeRecordList R;
  TFlashEdges E(R);
  ASSERT_EQ(R.size(), 1u);
  auto& SC = static_cast<TSWFStyleChangeRecord&>(*R[0]);
  EXPECT_TRUE(SC.StateFillStyle1);
  EXPECT_FALSE(SC.StateMoveTo);
  // A second builder over the same list reuses that record.
  TFlashEdges Again(R);
  EXPECT_EQ(R.size(), 1u);
}

TEST(FlashEdges, MovesWriteTheLastStyleChange) {
  TSWFShapeRecordList R;
  TFlashEdges E(R, 20);
  // The pen starts at the origin, so a move there changes nothing and returns null.
  EXPECT_EQ(E.MoveTo(0, 0), nullptr);  // already there, nothing drawn yet
  // With a units factor of 20, (5, 6) becomes (100, 120) twips; since no edge has been drawn yet,
  // the initial style change itself takes the move and is returned.
  EXPECT_EQ(E.MoveTo(5, 6), R[0].get());
  // A delta of 1 unit is 20 twips, so the same record now moves to (120, 120).
  EXPECT_EQ(E.MoveDelta(1, 0), R[0].get());  // still the same record
  E.LineDelta(2, 0);
  // After an edge a move needs a new style change: the pen at (160, 120) plus (0, 60) gives (160,
  // 180), and the zero move after it adds nothing.
  E.MoveDelta(0, 3);
  E.MoveDelta(0, 0);
  EXPECT_EQ(Dump(R), "M 120 120; L 40 0; M 160 180");
  // StartX and StartY follow the last move, the point where the current sub-path began.
  EXPECT_EQ(E.StartX, 160);
  EXPECT_EQ(E.StartY, 180);
}

TEST(FlashEdges, LongLinesAreSplitEvenly) {
  struct Case {
    int32_t DX, DY;
    const char* Expected;
  };
  // 65535 in each axis still fits one record, and a zero delta draws nothing. For (1, -140000) in
  // three parts, the expected pieces are the differences of the rounded points at each third: (0,
  // -46667), (1, -93333) and (1, -140000), giving 0/1/0 in X and -46667/-46666/-46667 in Y.
  const Case Cases[] = {
      {70000, 0, "S; L 35000 0; L 35000 0"},
      {65535, -65535, "S; L 65535 -65535"},
      {1, -140000, "S; L 0 -46667; L 1 -46666; L 0 -46667"},
      {0, 0, "S"},
  };
  for (const auto& C : Cases) {
    TSWFShapeRecordList R;
    TFlashEdges E(R);
    E.LineDelta(C.DX, C.DY);
    EXPECT_EQ(Dump(R), C.Expected) << C.DX << "," << C.DY;
    // However a line is cut, the pen ends at the full delta.
    EXPECT_EQ(E.CurrentX, C.DX);
    EXPECT_EQ(E.CurrentY, C.DY);
  }
}

TEST(FlashEdges, MergingConsecutiveLines) {
  struct Case {
    int32_t DX1, DY1, DX2, DY2;
    const char* Expected;
  };
  // With MergeLines on, a line that goes on in the same direction as the previous one is folded
  // into it: (0,10)+(0,10) becomes (0,20) and (5,7)+(5,7) becomes (10,14). A reversal, a change of
  // direction, or a sum of 65535 or more (70000, 65535) keeps two records, while 40000+25534 =
  // 65534 still merges.
  const Case Cases[] = {
      {0, 10, 0, 10, "S; L 0 20"},
      {10, 0, -10, 0, "S; L 10 0; L -10 0"},
      {-10, 0, -20, 0, "S; L -30 0"},
      {5, 7, 5, 7, "S; L 10 14"},
      {5, 7, 5, 8, "S; L 5 7; L 5 8"},
      {0, 40000, 0, 30000, "S; L 0 40000; L 0 30000"},
      {40000, 0, 25534, 0, "S; L 65534 0"},
      {40000, 0, 25535, 0, "S; L 40000 0; L 25535 0"},
  };
  for (const auto& C : Cases) {
    TSWFShapeRecordList R;
    TFlashEdges E(R);
    E.MergeLines = true;
    E.LineDelta(C.DX1, C.DY1);
    E.LineDelta(C.DX2, C.DY2);
    EXPECT_EQ(Dump(R), C.Expected);
  }
  TSWFShapeRecordList R;
  TFlashEdges E(R);
  E.LineDelta(0, 10);
  E.LineDelta(0, 10);
  // Without setting MergeLines, the same two lines stay separate.
  EXPECT_EQ(Dump(R), "S; L 0 10; L 0 10") << "merging is off by default";
}

TEST(FlashEdges, CurvesThatAreLines) {
  struct Case {
    int32_t CX, CY, AX, AY;
    const char* Expected;
  };
  // When the control and anchor are collinear with the pen, the curve is written as one line from
  // the pen to its end: (40,0)+(60,0) becomes L 100 0, and (0,30)+(0,-10) becomes L 0 20 even
  // though that curve first runs past its end point. A control on the pen, or an anchor on the
  // control, also gives a line. A curve that ends back on the pen, (40,0)+(-40,0), writes nothing.
  const Case Cases[] = {
      {0, 0, 100, 50, "S; L 100 50"},  {40, 0, 60, 0, "S; L 100 0"},   {0, 30, 0, -10, "S; L 0 20"},
      {30, 40, 0, 0, "S; L 30 40"},    {30, 40, 10, -5, "S; C 30 40 10 -5"}, {40, 0, -40, 0, "S"},
  };
  for (const auto& C : Cases) {
    TSWFShapeRecordList R;
    TFlashEdges E(R);
    E.CurveDelta(C.CX, C.CY, C.AX, C.AY);
    EXPECT_EQ(Dump(R), C.Expected);
  }
}

// Absolute calls are scaled by 20 and turned into deltas: the line from (20,40) to (60,40) is L 40
// 0, and the curve with control (80,40) and anchor (80,100) is written as control minus pen (20,0)
// and anchor minus control (0,60).
TEST(FlashEdges, AbsoluteOperationsUseTheUnitsFactor) {
  TSWFShapeRecordList R;
  TFlashEdges E(R, 20);
  E.MoveTo(1, 2);
  E.LineTo(3, 2);
  E.CurveTo(4, 2, 4, 5);
  EXPECT_EQ(E.CurveTo(9, 9, 4, 5), nullptr) << "an anchor on the pen draws nothing";
  EXPECT_EQ(Dump(R), "M 20 40; L 40 0; C 20 0 0 60");
  // The pen ends at the last anchor, (4,5) scaled to (80,100).
  EXPECT_EQ(E.CurrentX, 80);
  EXPECT_EQ(E.CurrentY, 100);
}

// 200,000,000 units times 20 is 4,000,000,000 twips, beyond the largest signed 32-bit value
// 2,147,483,647, so LineTo raises before it appends anything.
TEST(FlashEdges, CoordinatesBeyond32BitsRaise) {
  TSWFShapeRecordList R;
  TFlashEdges E(R, 20);
  try {
    E.LineTo(200'000'000, 0);
    FAIL() << "no error";
  } catch (const ELumivoxError& Err) {
    EXPECT_STREQ(Err.what(), "A shape coordinate of 4000000000 twips is out of range");
  }
  EXPECT_EQ(Dump(R), "S") << "nothing half drawn";
  // The ellipse width of 120,000,000 scales to 2,400,000,000 twips and fails the same check.
  EXPECT_TRUE(test::MessageHas(test::ThrownMessage<ELumivoxError>([&] { E.MakeEllipse(120'000'000, 10); }), "A shape coordinate of 2400000000 twips is out of range"));
}

// A curve whose deltas exceed what one edge record holds is cut into several curves, all still
// quadratic, and the pen ends exactly at the sum (300000, 200000).
TEST(FlashEdges, CurvesTooWideForTheRecordAreHalved) {
  TSWFShapeRecordList R;
  TFlashEdges E(R);
  E.CurveDelta(300000, 0, 0, 200000);
  ASSERT_GT(R.size(), 2u);
  for (const auto& Edge : AbsoluteEdges(R)) EXPECT_TRUE(Edge.Curved);
  EXPECT_EQ(E.CurrentX, 300000);
  EXPECT_EQ(E.CurrentY, 200000);
  // The pieces trace the original curve and all of them fit their fields.
  std::vector<TAbsPoint> Exact;
  // Samples the original quadratic with start (0,0), control (300000,0) and end (300000,200000) at
  // 401 parameter steps; the pieces must stay within 3 twips of it.
  for (int I = 0; I <= 400; ++I) {
    double T = I / 400.0;
    Exact.push_back({2 * (1 - T) * T * 300000 + T * T * 300000, T * T * 200000});
  }
  EXPECT_LT(MaxDistanceToPolyline(SamplePath(R), Exact), 3.0);
  // ThroughSWF writes the records and reads them back. The list read back ends with an end-shape
  // record, so one is added to R before the dumps are compared.
  auto Back = ThroughSWF(R);
  R.push_back(std::make_unique<TSWFEndShapeRecord>());
  EXPECT_EQ(Dump(Back), Dump(R));
}

// The true ellipse inscribed in (X, Y, W, H), sampled.
std::vector<TAbsPoint> TrueEllipse(double X, double Y, double W, double H) {
  // Samples 2001 points, the first and last both at angle 0, so the sampled outline is closed.
  std::vector<TAbsPoint> Out;
  for (int I = 0; I <= 2000; ++I) {
    double A = 2 * std::numbers::pi * I / 2000;
    Out.push_back({X + W / 2 + W / 2 * std::cos(A), Y + H / 2 + H / 2 * std::sin(A)});
  }
  return Out;
}

TEST(FlashEdges, EllipseFirstCurve) {
  TSWFShapeRecordList R;
  TFlashEdges E(R);
  // From the origin, MakeEllipse(200, 100) starts at the right end of the middle line, (200, 50),
  // which the first style change moves to, and then writes eight curves.
  E.MakeEllipse(200, 100);
  ASSERT_EQ(R.size(), 9u);
  // The first control lies below the start by about 50 × tan 22.5° = 20.7, rounded to 21. The
  // first anchor is near the 45° point (170.7, 85.4) and is reached as 200−29 = 171 and 50+21+15 =
  // 86.
  EXPECT_EQ(Dump(R).substr(0, 40), "M 200 50; C 0 21 -29 15; C -29 15 -41 0;");
}

// Each delta of the figures is rounded on its own, so up to four roundings
// add up along a quarter: within 0.35 % of the radius plus 2 twips.
double FigureTolerance(double Radius) { return Radius * 0.0035 + 2; }

TEST(FlashEdges, EllipsesFollowTheTrueCurveAndClose) {
  struct Case {
    int32_t X, Y, W, H, Factor;
  };
  // Each case moves to (X, Y) scaled by Factor and draws a W × H ellipse there. The cases cover a
  // circle, a negative origin at factor 20, a wide 60000 × 20000 shape and odd sizes.
  const Case Cases[] = {{0, 0, 200, 100, 1},      {10, 20, 4000, 4000, 1}, {-5, 7, 333, 91, 20},
                        {0, 0, 60000, 20000, 1}, {0, 0, 80, 87, 1},       {3, 3, 1390, 933, 1}};
  for (const auto& C : Cases) {
    TSWFShapeRecordList R;
    TFlashEdges E(R, C.Factor);
    E.MoveTo(C.X, C.Y);
    E.MakeEllipse(C.W, C.H);
    double F = C.Factor;
    // The figure must close: the pen returns exactly to where the move put it.
    EXPECT_EQ(E.CurrentX, E.StartX);
    EXPECT_EQ(E.CurrentY, E.StartY);
    // The tolerance uses the larger half-axis, so for 200 × 100 it is 100 × 0.0035 + 2 = 2.35
    // twips.
    double Radius = std::max(C.W, C.H) * F / 2;
    auto Truth = TrueEllipse(C.X * F, C.Y * F, C.W * F, C.H * F);
    // The path is compared against the true ellipse scaled by the same factor.
    EXPECT_LE(MaxDistanceToPolyline(SamplePath(R, 64), Truth), FigureTolerance(Radius)) << C.W << "x" << C.H;
  }
}

TEST(FlashEdges, RoundRectanglesClose) {
  TSWFShapeRecordList R;
  TFlashEdges E(R);
  // From the origin, the pen ends at (1000, 50), on the right side 50 below the top.
  E.MakeRoundRectXY(1000, 600, 100, 50);
  EXPECT_EQ(E.CurrentX, 1000);
  EXPECT_EQ(E.CurrentY, 50);
  TSWFRect B;
  // The bounds follow the outer 1000 × 600 box to within 2 twips of rounding.
  E.GetBounds(B);
  EXPECT_NEAR(B.XMin, 0, 2);
  EXPECT_NEAR(B.YMin, 0, 2);
  EXPECT_NEAR(B.XMax, 1000, 2);
  EXPECT_NEAR(B.YMax, 600, 2);
  TSWFShapeRecordList Square;
  TFlashEdges S(Square);
  S.MakeRoundRect(400, 400, 200);  // corners meet: a circle, no straight sides
  // Only eight edges remain, as for a plain circle, so sides of zero length are not written.
  EXPECT_EQ(AbsoluteEdges(Square).size(), 8u);
  EXPECT_LE(MaxDistanceToPolyline(SamplePath(Square, 64), TrueEllipse(0, 0, 400, 400)), FigureTolerance(200));
}

TEST(FlashEdges, RectangleAndDiamond) {
  TSWFShapeRecordList R;
  TFlashEdges E(R);
  // The rectangle starts at the pen and runs right, down, left and up, so its deltas sum to zero;
  // with the pen at the origin, no move is written.
  E.MakeRectangle(30, 20);
  E.MoveTo(100, 0);
  // The diamond starts at the pen as its top corner. Half of 41 is taken as 20 in every edge, so
  // the four edges still close onto the start.
  E.MakeDiamond(41, 20);
  EXPECT_EQ(Dump(R), "S; L 30 0; L 0 20; L -30 0; L 0 -20; M 100 0; L 20 10; L -20 10; L -20 -10; L 20 -10");
}

// Angles are in degrees and Y grows downward, so a positive sweep turns clockwise on screen.
std::vector<TAbsPoint> TrueArc(double CX, double CY, double RX, double RY, double From, double Sweep) {
  std::vector<TAbsPoint> Out;
  for (int I = 0; I <= 1000; ++I) {
    double A = (From + Sweep * I / 1000) * std::numbers::pi / 180;
    Out.push_back({CX + RX * std::cos(A), CY + RY * std::sin(A)});
  }
  return Out;
}

TEST(FlashEdges, ArcsSweepTheirAngles) {
  struct Case {
    float Start, End;
    bool Positive;
    size_t Curves;
    double From, Sweep;  // the true arc in screen degrees
  };
  // Forward from 300 to 60 wraps through 0 for 120 degrees, and forward to -1000 lands 80 degrees
  // past 0. 10 to 370, 0 to 1e9 and 720 to 0 each give one full turn, and equal angles draw
  // nothing. The counts fit at most 45 degrees per curve: 120 needs 3, 90 and 80 need 2, 360 needs
  // 8.
  const Case Cases[] = {
      {300, 60, true, 3, 300, 120}, {0, 90, true, 2, 0, 90},   {0, 90, false, 2, 0, -90},
      {10, 370, true, 8, 10, 360},  {0, 1e9f, true, 8, 0, 360}, {0, -1000, true, 2, 0, 80},
      {720, 0, true, 8, 720, 360},  {45, 45, true, 0, 45, 0},
  };
  for (const auto& C : Cases) {
    TSWFShapeRecordList R;
    TFlashEdges E(R);
    // The arc is centred on (1000, 1000) with radii 800 and 500, and is left open.
    E.MakeArc(1000, 1000, 800, 500, C.Start, C.End, false, C.Positive);
    auto Edges = AbsoluteEdges(R);
    EXPECT_EQ(Edges.size(), C.Curves) << C.Start << " to " << C.End;
    for (const auto& Edge : Edges) EXPECT_TRUE(Edge.Curved);
    // An empty sweep has nothing to sample.
    if (C.Curves == 0) continue;
    // Arc points are placed absolutely: one twip of rounding.
    EXPECT_LE(MaxDistanceToPolyline(SamplePath(R, 64), TrueArc(1000, 1000, 800, 500, C.From, C.Sweep)),
              800 * 0.0035 + 1)
        << C.Start << " to " << C.End;
  }
}

// A NaN start angle raises before any record is written. An infinite end angle to MakePie raises
// the same message, and the list still holds only the first style change.
TEST(FlashEdges, ArcAnglesThatAreNotNumbersRaise) {
  TSWFShapeRecordList R;
  TFlashEdges E(R);
  try {
    E.MakeArc(0, 0, 10, 10, std::nanf(""), 90);
    FAIL() << "no error";
  } catch (const ELumivoxError& Err) {
    EXPECT_STREQ(Err.what(), "An arc angle is not a finite number");
  }
  EXPECT_TRUE(test::MessageHas(test::ThrownMessage<ELumivoxError>([&] { E.MakePie(10, 10, 0, INFINITY); }), "An arc angle is not a finite number"));
  EXPECT_EQ(Dump(R), "S");
}

TEST(FlashEdges, ClosedArcAndPieEndWhereTheyStarted) {
  TSWFShapeRecordList R;
  TFlashEdges E(R);
  E.MakeArc(0, 0, 100, 100, 0, 90, true);
  // A closed arc of radius 100 around the origin from 0 to 90 degrees moves to (100,0) and curves
  // to (0,100); the curve deltas sum to 0 in X and 100 in Y. The closing L 100 -100 is the chord
  // back to the start, not the two radii.
  EXPECT_EQ(Dump(R), "M 100 0; C 0 41 -29 30; C -30 29 -41 0; L 100 -100");
  TSWFShapeRecordList P;
  TFlashEdges Pie(P);
  Pie.MoveTo(500, 500);
  // MakePie takes the pen (500,500) as its centre. With equal angles it still writes the radius
  // out to (600,500) and back, and the pen ends on the centre.
  Pie.MakePie(100, 100, 0, 0);  // at least one segment: the two radii
  EXPECT_EQ(Dump(P), "M 500 500; L 100 0; L -100 0");
  EXPECT_EQ(Pie.CurrentX, 500);
}

TEST(FlashEdges, StarPointsAreLimited) {
  struct Case {
    uint16_t Points;
    bool Curved;
    size_t Edges;
  };
  // Point counts are limited. 1 gives 4 edges, the same as 2 points with an outer and an inner
  // vertex each. 1000 gives 720, that is 360 points. 5 gives 10 lines, or 5 edges when curved.
  // Each star ends on its first outer vertex (0, -10000), straight above the centre.
  const Case Cases[] = {{1, false, 4}, {5, false, 10}, {1000, false, 720}, {5, true, 5}};
  for (const auto& C : Cases) {
    TSWFShapeRecordList R;
    TFlashEdges E(R);
    E.MakeStar(0, 0, 10000, 4000, C.Points, C.Curved);
    EXPECT_EQ(AbsoluteEdges(R).size(), C.Edges) << C.Points;
    EXPECT_EQ(E.CurrentX, 0);
    EXPECT_EQ(E.CurrentY, -10000);
  }
  TSWFShapeRecordList Square;
  TFlashEdges S(Square);
  // With both radii 100 and 2 points, the vertices lie at top, right, bottom and left, and the
  // edges run clockwise from the top.
  S.MakeStar(0, 0, 100, 100, 2, false);  // equal radii: a regular polygon (here a square)
  EXPECT_EQ(Dump(Square), "M 0 -100; L 100 100; L -100 100; L -100 -100; L 100 -100");
}

// The exact cubic, sampled.
std::vector<TAbsPoint> TrueCubic(const TPoint P[4]) {
  // Samples 2001 points of the exact cubic, each coordinate through CubicBezierPoint.
  std::vector<TAbsPoint> Out;
  for (int I = 0; I <= 2000; ++I) {
    double T = I / 2000.0;
    Out.push_back({CubicBezierPoint(P[0].X, P[1].X, P[2].X, P[3].X, T),
                   CubicBezierPoint(P[0].Y, P[1].Y, P[2].Y, P[3].Y, T)});
  }
  return Out;
}

TEST(FlashEdges, CubicsStayCloseToTheExactCurve) {
  struct Case {
    TPoint P[4];
    int Parts;
  };
  // Each case moves to the first point and approximates the cubic through the other three with the
  // listed Parts value; the loop and the 200000-wide curve get more.
  const Case Cases[] = {
      {{{0, 0}, {0, 5523}, {4477, 10000}, {10000, 10000}}, 1},   // a quarter circle
      {{{0, 0}, {3000, 8000}, {7000, -8000}, {10000, 0}}, 1},    // an S with an inflection
      {{{0, 0}, {0, 0}, {5000, 9000}, {9000, 9000}}, 1},         // first control on the start
      {{{0, 0}, {12000, 6000}, {-2000, 6000}, {10000, 0}}, 4},   // a loop
      {{{100, 100}, {200, 100}, {300, 100}, {400, 100}}, 1},     // a straight cubic
      {{{0, 0}, {200000, 0}, {200000, 200000}, {0, 200000}}, 2},  // wider than an edge record
  };
  for (const auto& C : Cases) {
    TSWFShapeRecordList R;
    TFlashEdges E(R);
    E.MoveTo(C.P[0].X, C.P[0].Y);
    ASSERT_NE(E.CubicBezierTo(C.P[1], C.P[2], C.P[3], C.Parts), nullptr);
    EXPECT_EQ(E.CurrentX, C.P[3].X);
    EXPECT_EQ(E.CurrentY, C.P[3].Y);
    auto Truth = TrueCubic(C.P);
    // The distance is checked both ways, so within 3 twips the approximation neither strays from
    // the cubic nor leaves any part of it uncovered.
    EXPECT_LE(MaxDistanceToPolyline(SamplePath(R, 32), Truth), 3.0) << Dump(R);
    EXPECT_LE(MaxDistanceToPolyline(Truth, SamplePath(R, 32)), 3.0) << Dump(R);
    // The records must also survive being written and read back as SWF.
    ThroughSWF(R);
  }
}

TEST(FlashEdges, PolyBezier) {
  const TPoint Points[] = {{0, 0}, {0, 50}, {50, 100}, {100, 100}, {150, 100}, {200, 100}};
  TSWFShapeRecordList R;
  TFlashEdges E(R);
  E.MoveTo(7, 7);
  // An empty span returns null and leaves the earlier move to (7, 7) as it was.
  EXPECT_EQ(E.PolyBezier({}), nullptr);
  EXPECT_EQ(Dump(R), "M 7 7");
  // Without a start, the first point is moved to; nothing was drawn after (7, 7), so that record
  // is rewritten. Points 1 to 3 form one cubic, and the two left over, (150,100) and (200,100),
  // become straight lines.
  E.PolyBezier(Points);
  auto Edges = AbsoluteEdges(R);
  ASSERT_GE(Edges.size(), 3u);
  EXPECT_EQ(Dump(R).substr(0, 7), "M 0 0; ");  // a move to the first point
  // The second-to-last edge is the line from (100,100) to (150,100).
  EXPECT_FALSE(Edges[Edges.size() - 2].Curved);  // the two left over are lines
  EXPECT_EQ(Edges.back().To.X, 200);
  EXPECT_EQ(Edges.back().From.X, 150);
  // An explicit start counts as the first point; the pen is already there.
  TSWFShapeRecordList S;
  TFlashEdges F(S);
  F.PolyBezier(std::span(Points).first(2), {0, 0});
  EXPECT_EQ(Dump(S), "S; L 0 50");
}

// CloseSubpaths adds a line from each sub-path's last point back to where it began, right after
// its last edge: (90,60) back to (10,10) is L -80 -50, and (510,510) back to (500,500) is L -10
// -10.
TEST(FlashEdges, CloseShapeAndCloseSubpaths) {
  TSWFShapeRecordList R;
  TFlashEdges E(R);
  E.MoveTo(10, 10);
  E.LineDelta(100, 0);
  E.LineDelta(0, 50);
  // A style change without a move continues the sub-path.
  E.Records.push_back(std::make_unique<TSWFStyleChangeRecord>());
  static_cast<TSWFStyleChangeRecord&>(*E.Records.back()).SetLineId(1);
  E.LineDelta(-20, 0);
  E.MoveTo(500, 500);
  E.LineDelta(10, 0);
  E.LineDelta(0, 10);
  E.MoveTo(900, 900);  // a sub-path without edges
  E.MoveTo(1000, 1000);
  E.LineDelta(10, 10);
  E.CloseSubpaths();
  // The move to (900,900) has no edges after it, so the next move rewrites that record and it
  // leaves no trace. The last sub-path, from (1000,1000) to (1010,1010), is still open at this
  // point.
  EXPECT_EQ(Dump(R),
            "M 10 10; L 100 0; L 0 50; S; L -20 0; L -80 -50; M 500 500; L 10 0; L 0 10; L -10 -10; M 1000 1000; "
            "L 10 10");
  // CloseShape then closes that last sub-path with L -10 -10.
  E.CloseShape();
  EXPECT_EQ(Dump(R).substr(Dump(R).size() - 18), "L 10 10; L -10 -10");
  // Once the path is closed, a second CloseShape writes nothing and returns null.
  EXPECT_EQ(E.CloseShape(), nullptr);
}

TEST(FlashEdges, BoundsTakeEveryPointOfThePath) {
  TSWFShapeRecordList R;
  TFlashEdges E(R);
  TSWFRect B;
  E.GetBounds(B);
  EXPECT_EQ(B.GetRect(), TRect{}) << "empty path";
  E.MoveTo(100, 100);
  // The curve's control is (150, 20) and its end (200, 100). The curve itself only reaches y = 60,
  // but the bounds count the control point.
  E.CurveDelta(50, -80, 50, 80);
  // The last record is an edge, so LastStyleChange appends a new style change, which carries no
  // move.
  auto* SC = E.LastStyleChange();  // a new style change without a move
  SC->SetLineId(1);
  E.LineDelta(10, 10);
  E.GetBounds(B);
  EXPECT_EQ(B.XMin, 100);
  EXPECT_EQ(B.YMin, 20);  // the control point
  EXPECT_EQ(B.XMax, 210);
  EXPECT_EQ(B.YMax, 110);  // the line goes on from the curve's end, not from the origin
  TSWFShapeRecordList Origin;
  TFlashEdges O(Origin);
  // With no move, the path begins at (0,0), and that point is counted.
  O.LineDelta(50, 60);  // from the implicit origin
  O.GetBounds(B);
  EXPECT_EQ(B.XMin, 0);
  EXPECT_EQ(B.YMax, 60);
}

TEST(FlashEdges, Orientation) {
  struct Case {
    int32_t W, H;
    bool Clockwise;
  };
  // A rectangle with positive width and height runs right and then down, which is clockwise with Y
  // down; negating either side reverses the turn.
  for (const Case& C : {Case{100, 50, true}, Case{-100, 50, false}, Case{100, -50, false}}) {
    TSWFShapeRecordList R;
    TFlashEdges E(R);
    E.MoveTo(10, 10);
    E.MakeRectangle(C.W, C.H);
    EXPECT_EQ(E.IsClockwise(), C.Clockwise) << C.W << "x" << C.H;
  }
  TSWFShapeRecordList Ellipse;
  TFlashEdges EE(Ellipse);
  EE.MakeEllipse(300, 200);
  EXPECT_TRUE(EE.IsClockwise());
  // Mirror(false, true) flips Y, so the clockwise ellipse becomes counterclockwise.
  EE.Mirror(false, true);
  EXPECT_FALSE(EE.IsClockwise());
}

TEST(FlashEdges, MirrorNegatesMovesAndEdges) {
  TSWFShapeRecordList R;
  TFlashEdges E(R);
  E.MoveTo(10, 20);
  E.LineDelta(5, 6);
  E.CurveDelta(1, 2, 3, 4);
  // After MoveTo(10,20), the line (5,6) and the curve (1,2)+(3,4), the pen is at (19,32).
  // Mirror(true,false) negates only X, in the move and in every delta; the next call negates Y.
  E.Mirror(true, false);
  EXPECT_EQ(Dump(R), "M -10 20; L -5 6; C -1 2 -3 4");
  E.Mirror(false, true);
  EXPECT_EQ(Dump(R), "M -10 -20; L -5 -6; C -1 -2 -3 -4");
  // The pen is mirrored as well, to (-19,-32).
  EXPECT_EQ(E.CurrentX, -19);
  EXPECT_EQ(E.CurrentY, -32);
}

TEST(FlashEdges, OffsetShiftsEverySubPath) {
  TSWFShapeRecordList R;
  TFlashEdges E(R, 20);
  E.LineDelta(1, 0);  // from the implicit origin
  E.MoveTo(10, 10);
  E.LineDelta(1, 1);
  // The first line, drawn from the implicit origin, had no move. Offset gives it one at (2,3) × 20
  // = (40,60), and shifts the later move from (200,200) to (240,260).
  E.Offset(2, 3);
  EXPECT_EQ(Dump(R), "M 40 60; L 20 0; M 240 260; L 20 20");
  // With false as the third argument the offset is not scaled: -40 and -60 twips bring the moves
  // to (0,0) and (200,200), and the move to the origin is kept.
  E.Offset(-40, -60, false);
  EXPECT_EQ(Dump(R), "M 0 0; L 20 0; M 200 200; L 20 20");
  // The pen moved with the path: an absolute line lands where it is asked to.
  E.LineTo(20, 20);
  EXPECT_EQ(Dump(R).substr(Dump(R).size() - 9), "L 180 180");
}

}  // namespace
}  // namespace lumivox::test
