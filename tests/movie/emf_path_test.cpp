// Paths cut to the work box: strokes move past what lies outside, fills run
// along the box's sides, curves are split where they leave it.
#include "movie/metafile/emf_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace lumivox::test {
namespace {

const TRectF Box{0, 0, 100, 100};

std::string Describe(const TEMFPath& P) {
  std::string Out;
  for (const auto& N : P.Nodes) {
    const uint8_t Type = N.Type & ~TEMFPath::PT_CLOSEFIGURE;
    Out += Type == TEMFPath::PT_MOVETO ? "M" : Type == TEMFPath::PT_LINETO ? "L" : "C";
    Out += std::to_string(std::lround(N.P.X)) + "," + std::to_string(std::lround(N.P.Y));
    if (N.Type & TEMFPath::PT_CLOSEFIGURE) Out += "z";
    Out += " ";
  }
  return Out;
}

TEMFPath Polyline(std::initializer_list<TPointF> Points, bool Close = false) {
  TEMFPath P;
  bool First = true;
  for (TPointF Q : Points) {
    if (First) P.MoveTo(Q); else P.LineTo(Q, Q);
    First = false;
  }
  if (Close) P.CloseFigure();
  return P;
}

TEST(EMFPathClip, StrokesAndFillsInsideAndAcrossTheBox) {
  struct TCase {
    const char* Name;
    TEMFPath Path;
    bool Fill;
    std::string Expected;
  };
  const double Far = 1e9;
  const TCase Cases[] = {
      {"inside: unchanged", Polyline({{10, 10}, {90, 10}, {90, 90}}, true), false, "M10,10 L90,10 L90,90z "},
      {"a line across: its part inside", Polyline({{-Far, 50}, {Far, 50}}), false, "M0,50 L100,50 "},
      // Out and back in: one move past the outside part, not a line to it.
      {"out and back", Polyline({{50, 50}, {50, Far}, {60, 50}}), false, "M50,50 L50,100 M60,100 L60,50 "},
      {"wholly outside", Polyline({{-Far, -Far}, {-Far, Far}}), false, ""},
      // A huge triangle: its area inside the box, with sides along the box.
      {"fill across", Polyline({{-Far, -Far}, {Far, Far}, {-Far, Far}}, true), true,
       "M100,100 L0,100 L0,0 L100,100 L100,100z "},
      {"fill around the box", Polyline({{-Far, -Far}, {Far, -Far}, {Far, Far}, {-Far, Far}}, true), true,
       "M100,100 L0,100 L0,0 L100,0 L100,100z "},
  };
  for (const TCase& C : Cases) {
    EXPECT_EQ(Describe(ClipPathToBox(C.Path, Box, C.Fill)), C.Expected) << C.Name;
  }
}

// A curve reaching far out: the pieces kept are curves inside the box or
// lines, and the part inside still follows the curve.
TEST(EMFPathClip, CurvesLeavingTheBoxAreSplit) {
  TEMFPath P;
  P.MoveTo({10, 50});
  P.BezierTo({10, -1e6}, {90, -1e6}, {90, 50}, {10, 50});
  for (bool Fill : {false, true}) {
    SCOPED_TRACE(Fill ? "fill" : "stroke");
    const TEMFPath Out = ClipPathToBox(P, Box, Fill);
    ASSERT_FALSE(Out.Empty());
    EXPECT_LT(Out.Nodes.size(), 200u);
    for (const auto& N : Out.Nodes) {
      EXPECT_GE(N.P.X, Box.Left);
      EXPECT_LE(N.P.X, Box.Right);
      EXPECT_GE(N.P.Y, Box.Top);
      EXPECT_LE(N.P.Y, Box.Bottom);
    }
    EXPECT_EQ(Out.Nodes.front().P, (TPointF{10, 50}));
    EXPECT_TRUE(PathInside(Out, Box));
  }
  EXPECT_FALSE(PathInside(P, Box));
}

}  // namespace
}  // namespace lumivox::test
