/*
 * Turns shape record lists into forms the path tests compare: one-token text, absolute edges,
 * sampled points, and the records after a round trip through the SWF bit encoding. AbsoluteEdges
 * feeds SamplePath, whose points MaxDistanceToPolyline measures against another polyline. A
 * move-to position is taken as absolute, while straight and curved edge deltas are added to the
 * running pen position.
 */
#include "path_test_util.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "swf/bits_engine.h"
#include "swf/stream.h"

namespace lumivox::test {

std::string Dump(const TSWFShapeRecordList& Records, bool Styles) {
  std::string Out;
  for (const auto& Rec : Records) {
    if (!Out.empty()) Out += "; ";
    switch (Rec->ShapeRecType()) {
      case rtStyleChange: {
        auto& SC = static_cast<const TSWFStyleChangeRecord&>(*Rec);
        // A style change without a move still gives one token, "S", so each record maps to exactly
        // one token.
        Out += SC.StateMoveTo ? "M " + std::to_string(SC.DeltaX) + " " + std::to_string(SC.DeltaY) : "S";
        if (!Styles) break;
        if (SC.StateFillStyle0) Out += " f0=" + std::to_string(SC.Fill0Id);
        if (SC.StateFillStyle1) Out += " f1=" + std::to_string(SC.Fill1Id);
        if (SC.StateLineStyle) Out += " l=" + std::to_string(SC.LineId);
        break;
      }
      case rtStraightEdge: {
        auto& L = static_cast<const TSWFStraightEdgeRecord&>(*Rec);
        Out += "L " + std::to_string(L.DeltaX) + " " + std::to_string(L.DeltaY);
        break;
      }
      case rtCurvedEdge: {
        auto& C = static_cast<const TSWFCurvedEdgeRecord&>(*Rec);
        Out += "C " + std::to_string(C.ControlX) + " " + std::to_string(C.ControlY) + " " +
               std::to_string(C.AnchorX) + " " + std::to_string(C.AnchorY);
        break;
      }
      case rtEndShape:
        Out += "E";
        break;
    }
  }
  return Out;
}

std::vector<TAbsEdge> AbsoluteEdges(const TSWFShapeRecordList& Records) {
  std::vector<TAbsEdge> Out;
  double X = 0, Y = 0;
  for (const auto& Rec : Records) {
    switch (Rec->ShapeRecType()) {
      case rtStyleChange: {
        auto& SC = static_cast<const TSWFStyleChangeRecord&>(*Rec);
        if (SC.StateMoveTo) {
          // A move-to sets the pen outright; a style change without one leaves the pen where the
          // last edge ended.
          X = SC.DeltaX;
          Y = SC.DeltaY;
        }
        break;
      }
      case rtStraightEdge: {
        auto& L = static_cast<const TSWFStraightEdgeRecord&>(*Rec);
        TAbsEdge E{{X, Y}, {X, Y}, {X + L.DeltaX, Y + L.DeltaY}, false};
        Out.push_back(E);
        X = E.To.X;
        Y = E.To.Y;
        break;
      }
      case rtCurvedEdge: {
        auto& C = static_cast<const TSWFCurvedEdgeRecord&>(*Rec);
        TAbsEdge E{{X, Y}, {X + C.ControlX, Y + C.ControlY}, {}, true};
        // The anchor delta counts from the control point, not from the start. From (0,0), a
        // control delta (10,0) and an anchor delta (0,10) end at (10,10).
        E.To = {E.Control.X + C.AnchorX, E.Control.Y + C.AnchorY};
        Out.push_back(E);
        X = E.To.X;
        Y = E.To.Y;
        break;
      }
      case rtEndShape:
        break;
    }
  }
  return Out;
}

std::vector<TAbsPoint> SamplePath(const TSWFShapeRecordList& Records, int Steps) {
  std::vector<TAbsPoint> Out;
  for (const auto& E : AbsoluteEdges(Records)) {
    // Only the first edge contributes its start point; every later edge contributes just the
    // points after its start.
    if (Out.empty()) Out.push_back(E.From);
    if (!E.Curved) {
      Out.push_back(E.To);
      continue;
    }
    // Quadratic Bezier U²·From + 2UT·Control + T²·To for T = 1/Steps … 1. T = 0 is skipped because
    // the previous point already holds it, so with Steps 16 each curve adds 16 points.
    for (int I = 1; I <= Steps; ++I) {
      double T = double(I) / Steps, U = 1 - T;
      Out.push_back({U * U * E.From.X + 2 * U * T * E.Control.X + T * T * E.To.X,
                     U * U * E.From.Y + 2 * U * T * E.Control.Y + T * T * E.To.Y});
    }
  }
  return Out;
}

namespace {
double SegmentDistance(TAbsPoint P, TAbsPoint A, TAbsPoint B) {
  double DX = B.X - A.X, DY = B.Y - A.Y;
  double L2 = DX * DX + DY * DY;
  // T projects P onto the line through A and B and is clamped to the segment. A zero-length
  // segment gives the distance to A.
  double T = L2 == 0 ? 0 : std::clamp(((P.X - A.X) * DX + (P.Y - A.Y) * DY) / L2, 0.0, 1.0);
  return std::hypot(P.X - (A.X + T * DX), P.Y - (A.Y + T * DY));
}
}  // namespace

double MaxDistanceToPolyline(const std::vector<TAbsPoint>& Points, const std::vector<TAbsPoint>& Line) {
  double Worst = 0;
  for (const auto& P : Points) {
    // With fewer than two points in Line no segment exists and the result is infinity; with no
    // Points the result is 0.
    double Best = std::numeric_limits<double>::infinity();
    for (size_t I = 1; I < Line.size(); ++I) Best = std::min(Best, SegmentDistance(P, Line[I - 1], Line[I]));
    Worst = std::max(Worst, Best);
  }
  return Worst;
}

TSWFShapeRecordList ThroughSWF(TSWFShapeRecordList& Records) {
  TMemoryStream S;
  {
    TBitsEngine BE(S);
    WriteShapeRecords(BE, Records, 1, 1);
    BE.FlushBits(true);
  }
  S.SetPosition(0);
  TBitsEngine BE(S);
  TSWFShapeRecordList Out;
  ReadShapeRecords(BE, Out, 1, nullptr, 1);
  return Out;
}

}  // namespace lumivox::test
