#pragma once
// Helpers the path tests share: shape records as short text and as absolute
// geometry.
#include <string>
#include <vector>

#include "swf/shape_records.h"

namespace lumivox::test {

// One token per record: "M x y" a move, "S" a style change without a move,
// "L dx dy", "C cx cy ax ay" (deltas as stored), "E" the end; joined by "; ".
// With Styles, a style change also lists its set states: " f0=N f1=N l=N".
std::string Dump(const TSWFShapeRecordList& Records, bool Styles = false);

struct TAbsPoint {
  double X = 0, Y = 0;
};

// The path in absolute twips: the start of every edge, its control point (for
// curves) and its end; one entry per edge.
struct TAbsEdge {
  TAbsPoint From, Control, To;
  bool Curved = false;
};
std::vector<TAbsEdge> AbsoluteEdges(const TSWFShapeRecordList& Records);

// Every edge sampled (curves at Steps points), in order.
std::vector<TAbsPoint> SamplePath(const TSWFShapeRecordList& Records, int Steps = 16);

// The greatest distance from any of Points to the polyline Line.
double MaxDistanceToPolyline(const std::vector<TAbsPoint>& Points, const std::vector<TAbsPoint>& Line);

// The records written and read back through the SWF encoding (fill and line
// widths 1): proves every delta fits its field.
TSWFShapeRecordList ThroughSWF(TSWFShapeRecordList& Records);

}  // namespace lumivox::test
