#pragma once
// The path builder of shapes, glyph outlines, morph shapes and the metafile
// canvas: drawing operations turned into SWF shape records appended to a list
// the builder does not own.
#include <cstdint>
#include <span>

#include "swf/records.h"
#include "swf/shape_records.h"

namespace lumivox {

// Whether a style change moves the pen to its DeltaX, DeltaY: with its
// move-to flag, or when it has no flag at all (it is then written as a move).
bool StyleChangeMoves(const TSWFStyleChangeRecord& R);

class TFlashEdges {
 public:
  // Records is borrowed and must outlive the builder. UnitsFactor scales
  // every coordinate given in the owner's units (20 for a pixel movie, 1 for
  // twips or without a movie); records always hold twips.
  explicit TFlashEdges(TSWFShapeRecordList& Records, int32_t UnitsFactor = 1);

  TSWFShapeRecordList& Records;
  int32_t CurrentX = 0, CurrentY = 0;  // the pen, twips
  int32_t StartX = 0, StartY = 0;      // start of the current sub-path, twips
  bool MergeLines = false;
  // Morph shapes pair start and end edges one to one, so theirs keep edges of length 0.
  bool KeepZeroLength = false;

  int32_t UnitsFactor() const { return Factor; }
  // A new owner brings its own factor; what was drawn stays in twips.
  void SetUnitsFactor(int32_t Value);

  // Every operation answers the last record it created, or null.
  TSWFStyleChangeRecord* MoveTo(int32_t X, int32_t Y);
  TSWFStyleChangeRecord* MoveDelta(int32_t DX, int32_t DY);
  TSWFShapeRecord* LineTo(int32_t X, int32_t Y);
  TSWFShapeRecord* LineDelta(int32_t DX, int32_t DY);
  TSWFShapeRecord* CurveTo(int32_t ControlX, int32_t ControlY, int32_t AnchorX, int32_t AnchorY);
  TSWFShapeRecord* CurveDelta(int32_t ControlDX, int32_t ControlDY, int32_t AnchorDX, int32_t AnchorDY);
  // Cubic from the pen over P1 and P2 to P3, approximated by quadratic
  // curves; Parts below 1 counts as 1.
  TSWFShapeRecord* CubicBezierTo(TPoint P1, TPoint P2, TPoint P3, int Parts = 1);
  // Cubics over the points in threes, the remainder by lines. Start (-1, -1)
  // starts at the first point.
  TSWFShapeRecord* PolyBezier(std::span<const TPoint> Points, TPoint Start = {-1, -1});

  TSWFShapeRecord* MakeRectangle(int32_t W, int32_t H);
  TSWFShapeRecord* MakeDiamond(int32_t W, int32_t H);
  TSWFShapeRecord* MakeRoundRect(int32_t W, int32_t H, int32_t R);
  TSWFShapeRecord* MakeRoundRectXY(int32_t W, int32_t H, int32_t RX, int32_t RY);
  TSWFShapeRecord* MakeEllipse(int32_t W, int32_t H);
  // Angles in degrees; Positive turns clockwise on screen. A sweep is at most
  // one full turn; angles that are not finite numbers raise ELumivoxError.
  TSWFShapeRecord* MakeArc(int32_t CenterX, int32_t CenterY, int32_t RadiusX, int32_t RadiusY, float StartAngle,
                           float EndAngle, bool Close = false, bool Positive = true);
  TSWFShapeRecord* MakePie(int32_t RadiusX, int32_t RadiusY, float StartAngle, float EndAngle, bool Positive = true);
  TSWFShapeRecord* MakeStar(int32_t CenterX, int32_t CenterY, int32_t Radius1, int32_t Radius2, uint16_t Points,
                            bool Curved = false);

  TSWFShapeRecord* CloseShape();
  void CloseSubpaths();
  TSWFShapeRecord* EndShape();

  // Twips; control points included. (0, 0, 0, 0) without any point.
  void GetBounds(TSWFRect& Rect) const;
  bool IsClockwise() const;
  void Mirror(bool FlipX, bool FlipY);
  void Offset(int32_t DX, int32_t DY, bool Scaled = true);
  TSWFStyleChangeRecord* LastStyleChange();
  // The edge commands of an XML description element, one child each, in
  // movie units.
  void ReadFromXML(const TXMLNode& Node);

 private:
  int32_t Factor = 1;

  int32_t Scaled(int64_t V) const;
  int32_t PenPlus(int32_t Pen, int64_t DeltaTwips) const;
  TSWFStyleChangeRecord* MoveTwips(int32_t X, int32_t Y);
  TSWFShapeRecord* LineTwips(int64_t DX, int64_t DY);
  TSWFShapeRecord* CurveTwips(int64_t CDX, int64_t CDY, int64_t ADX, int64_t ADY);
  TSWFShapeRecord* AppendStraight(int32_t DX, int32_t DY);
  TSWFShapeRecord* AppendCurve(int64_t CDX, int64_t CDY, int64_t ADX, int64_t ADY);
  bool MergeIntoLast(int32_t DX, int32_t DY);
  TSWFShapeRecord* CubicStep(const double P[4][2], double T0, double T1, int Depth);
  TSWFShapeRecord* EllipseCurve(int I, int64_t W, int64_t H);
  // The arc's points around (CX, CY) in twips; the first is reached by
  // MoveTo, or by a line when FromCentre.
  TSWFShapeRecord* ArcTwips(int64_t CX, int64_t CY, int64_t RX, int64_t RY, float StartAngle, float EndAngle,
                            bool Positive, bool FromCentre, bool Close);
};

}  // namespace lumivox
