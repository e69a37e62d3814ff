// Dash patterns and the outline cut into dashes.
#include "movie/flash_line_style.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "movie/flash_edges.h"
#include "path_test_util.h"
#include "swf/errors.h"
#include "tests/thrown_message.h"

namespace lumivox::test {
namespace {

// SetCount must come first, since SetItem raises for indexes at or past the count.
TFlashLineStyle Pattern(std::initializer_list<uint8_t> Entries) {
  TFlashLineStyle P;
  P.SetCount(static_cast<uint8_t>(Entries.size()));
  int I = 0;
  for (uint8_t E : Entries) P.SetItem(I++, E);
  return P;
}

// A path with line style 1 on its first record.
struct TOutlined {
  TSWFShapeRecordList Records;
  // Edges writes into Records, so Records must be declared first: members are built in the order
  // they are declared.
  TFlashEdges Edges{Records};
  // The list starts with a style-change record; line style 1 on it makes the path an outline for
  // CutDashes.
  TOutlined() { static_cast<TSWFStyleChangeRecord&>(*Records[0]).SetLineId(1); }
};

// Cuts Source into a fresh list and returns Dump's text, so whole results compare as one string.
std::string Cut(const TSWFShapeRecordList& Source, const TFlashLineStyle& P, TDashOptions Options = {}) {
  TSWFShapeRecordList Dest;
  CutDashes(Source, P, Options, Dest);
  return Dump(Dest, true);
}

TEST(FlashLineStyle, CountAndItems) {
  TFlashLineStyle P;
  // New items start at 0; a pattern counts as dashed with three entries and not with one.
  P.SetCount(3);
  P.SetItem(1, 7);
  EXPECT_EQ(P.Count(), 3);
  EXPECT_EQ(P.Item(0), 0);
  EXPECT_EQ(P.Item(1), 7);
  EXPECT_TRUE(P.IsDashed());
  P.SetCount(1);
  EXPECT_EQ(P.Count(), 1);
  EXPECT_FALSE(P.IsDashed());
  try {
    P.Item(1);
    FAIL() << "no error";
  } catch (const ELumivoxError& E) {
    // Indexes at or past the count raise, and so do negative ones.
    EXPECT_STREQ(E.what(), "Dash 1 is out of range (the pattern has 1)");
  }
  EXPECT_TRUE(test::MessageHas(test::ThrownMessage<ELumivoxError>([&] { P.SetItem(-1, 3); }), "Dash -1 is out of range (the pattern has 1)"));
}

TEST(FlashLineStyle, PatternsAlongAStraightLine) {
  struct Case {
    std::initializer_list<uint8_t> Entries;
    const char* Expected;
  };
  const Case Cases[] = {
      // Nothing to cut: the line stays solid (an empty pattern, only zeros).
      {{}, "S f1=0 l=1; L 1000 0"},
      {{0, 0, 0}, "S f1=0 l=1; L 1000 0"},
      {{10, 15},
       "S f0=0 f1=0 l=1; L 200 0; M 500 0; L 200 0; M 1000 0"},
      // An odd count alternates over the repetitions.
      {{10}, "S f0=0 f1=0 l=1; L 200 0; M 400 0; L 200 0; M 800 0; L 200 0"},
      // Zero entries are passed over: a zero gap joins two dashes.
      {{10, 0, 5}, "S f0=0 f1=0 l=1; L 300 0; M 600 0; L 300 0; M 1000 0"},
      {{0, 10}, "S f0=0 f1=0 l=1; M 1000 0"},
  };
  for (const auto& C : Cases) {
    TOutlined O;
    // Entries are in pixels and each becomes 20 twips: {10, 15} gives dashes of 200 and gaps of
    // 300 along the 1000-twip line.
    O.Edges.LineDelta(1000, 0);
    EXPECT_EQ(Cut(O.Records, Pattern(C.Entries)), C.Expected);
  }
}

TEST(FlashLineStyle, GapsInTheGapStyle) {
  TOutlined O;
  O.Edges.LineDelta(0, 600);
  // With GapLineId, gaps are drawn in that line style instead of being skipped by a move, and the
  // style returns to 1 for each dash.
  EXPECT_EQ(Cut(O.Records, Pattern({10, 5}), {.GapLineId = 2}),
            "S f0=0 f1=0 l=1; L 0 200; S l=2; L 0 100; S l=1; L 0 200; S l=2; L 0 100; S l=1");
}

TEST(FlashLineStyle, APieceGoesOnOverTheNextEdge) {
  TOutlined O;
  O.Edges.MoveTo(100, 100);
  O.Edges.MakeRectangle(300, 300);
  // The 300 x 300 square's outline is 1200 twips. With 200-twip dashes and gaps, the gap from
  // 300,100 turns the corner to 400,200, and the last dash runs 100 along the bottom and 100 up
  // the left side.
  EXPECT_EQ(Cut(O.Records, Pattern({10, 10})),
            "M 100 100 f0=0 f1=0 l=1; L 200 0; M 400 200; L 0 200; M 200 400; L -100 0; L 0 -100; M 100 100");
}

TEST(FlashLineStyle, FillComesFirstWithoutItsOutline) {
  TSWFShapeRecordList R;
  TFlashEdges E(R);
  auto& First = static_cast<TSWFStyleChangeRecord&>(*R[0]);
  First.SetFill1Id(1);
  First.SetLineId(1);
  E.LineDelta(400, 0);  // from the implicit origin
  E.LineDelta(0, 400);
  E.CloseShape();
  E.EndShape();
  // With FillFirst, the filled path is copied first with its line removed (l=0), then the outline
  // follows as dashes with both fills cleared, going on across corners.
  EXPECT_EQ(Cut(R, Pattern({20, 10}), {.FillFirst = true}),
            "S f1=1 l=0; L 400 0; L 0 400; L -400 -400; "
            "M 0 0 f0=0 f1=0 l=1; L 400 0; M 400 200; L 0 200; L -141 -141; M 117 117; L -117 -117; E");
}

TEST(FlashLineStyle, PathsWithoutALineAreCopied) {
  TSWFShapeRecordList R;
  TFlashEdges E(R);
  static_cast<TSWFStyleChangeRecord&>(*R[0]).SetFill1Id(1);
  E.LineDelta(1000, 0);
  E.CurveDelta(100, 100, -100, 100);
  // A path whose style change sets no line is copied unchanged, curve included.
  EXPECT_EQ(Cut(R, Pattern({5, 5})), "S f1=1; L 1000 0; C 100 100 -100 100");
}

TEST(FlashLineStyle, DashesAlongACurveStayOnIt) {
  TOutlined O;
  O.Edges.MoveTo(0, 0);
  O.Edges.MakeArc(0, 0, 4000, 4000, 0, 90);
  TSWFShapeRecordList Dest;
  CutDashes(O.Records, Pattern({20, 20}), {}, Dest);
  // The source is sampled finely, and every point of the dashed result must lie within 2 twips of
  // it.
  auto Truth = SamplePath(O.Records, 400);
  EXPECT_LT(MaxDistanceToPolyline(SamplePath(Dest, 16), Truth), 2.0);
  // Drawn pieces run 400 twips along the curve.
  auto Pieces = AbsoluteEdges(Dest);
  double Total = 0;
  int Curved = 0;
  for (size_t I = 0; I < Pieces.size(); ++I) {
    double Len = 0;
    const auto& P = Pieces[I];
    TAbsPoint Prev = P.From;
    // Each piece's length is estimated with 64 chords of the quadratic through From, Control and
    // To.
    for (int K = 1; K <= 64; ++K) {
      double T = K / 64.0, U = 1 - T;
      TAbsPoint Q{U * U * P.From.X + 2 * U * T * P.Control.X + T * T * P.To.X,
                  U * U * P.From.Y + 2 * U * T * P.Control.Y + T * T * P.To.Y};
      Len += std::hypot(Q.X - Prev.X, Q.Y - Prev.Y);
      Prev = Q;
    }
    EXPECT_NEAR(Len, 400, 3) << I;
    Total += Len;
    Curved += P.Curved;
  }
  EXPECT_GT(Curved, 0) << "long dashes on a curve stay curved";
  // A quarter of a 4000-twip circle is 6283 twips long: 8 drawn pieces, then a gap.
  EXPECT_EQ(Pieces.size(), 8u);
  // 8 dashes of 400 twips give 3200 twips of drawn length.
  EXPECT_NEAR(Total, 3200, 10);
  ThroughSWF(Dest);
}

TEST(FlashLineStyle, ShortCurvedPiecesAreStraight) {
  TOutlined O;
  O.Edges.CurveDelta(300, 0, 0, 300);
  TSWFShapeRecordList Dest;
  // Entries of 4 and 1 give 80-twip dashes and 20-twip gaps; pieces this short are written as
  // straight edges.
  CutDashes(O.Records, Pattern({4, 1}), {}, Dest);  // dashes of 80 twips
  for (const auto& P : AbsoluteEdges(Dest)) EXPECT_FALSE(P.Curved);
  EXPECT_GT(AbsoluteEdges(Dest).size(), 4u);
}

}  // namespace
}  // namespace lumivox::test
