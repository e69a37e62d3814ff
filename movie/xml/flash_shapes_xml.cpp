// Readers of the XML movie description for edge commands, shapes and morph
// shapes. Coordinates are in movie units.
#include <algorithm>
#include <cmath>
#include <vector>

#include "movie/flash_image.h"
#include "movie/flash_morph_shape.h"
#include "movie/flash_movie.h"
#include "movie/flash_shape.h"
#include "movie/xml/movie_xml_files.h"
#include "movie/xml/movie_xml_values.h"
#include "swf/errors.h"
#include "swf/morph_shape_tags.h"
#include "swf/names.h"

namespace lumivox {

namespace {

// Returns the object's movie, and throws with the element's name when the object has none, so the
// readers below can use the movie's names, images and placement without checking for null.
TFlashMovie& OwnerOf(TFlashObject& Obj, const TXMLNode& Node) {
  if (!Obj.Movie) throw ELumivoxError(std::string("<") + Node.name() + "> is read by an object without a movie");
  return *Obj.Movie;
}

// Collects only the element children, in document order, so text and comment nodes are never
// counted as points or stops and never shift their positions.
std::vector<TXMLNode> ChildElements(const TXMLNode& Node) {
  std::vector<TXMLNode> Out;
  for (TXMLNode C : Node.children()) {
    if (C.type() == pugi::node_element) Out.push_back(C);
  }
  return Out;
}

TPoint XMLPoint(const TXMLNode& Node, const char* X, const char* Y) { return {XMLUnits(Node, X), XMLUnits(Node, Y)}; }

// "Width" and "Height", or the rectangle "XMin".."YMax" (the pen moves to its corner first).
TPoint XMLSize(TFlashEdges& Edges, const TXMLNode& Node) {
  // A "Width" attribute selects the size form and leaves the pen where it is. Otherwise the pen
  // moves to (XMin, YMin) and the size is the difference: XMin 10 and XMax 110 give a width of
  // 100, with the pen at X 10.
  if (HasAttribute(Node, "Width")) return XMLPoint(Node, "Width", "Height");
  const int32_t X1 = XMLUnits(Node, "XMin"), Y1 = XMLUnits(Node, "YMin");
  Edges.MoveTo(X1, Y1);
  return {XMLUnits(Node, "XMax") - X1, XMLUnits(Node, "YMax") - Y1};
}

// "Radius", or "RadiusX" and "RadiusY".
TPoint XMLRadii(const TXMLNode& Node) {
  // "Radius" wins when present and gives equal radii; "RadiusX" and "RadiusY" are read only when
  // it is absent.
  if (HasAttribute(Node, "Radius")) {
    const int32_t R = XMLUnits(Node, "Radius");
    return {R, R};
  }
  return XMLPoint(Node, "RadiusX", "RadiusY");
}

// Angles are read as plain numbers, not converted to movie units, with 0 passed as the fallback.
float XMLAngle(const TXMLNode& Node, const char* Name) { return static_cast<float>(XMLNumber(Node, Name, 0)); }

// Applies a move and style switches to the record that LastStyleChange reports after the optional
// move. That record therefore also receives the line and fill ids and any new style lists.
void ReadMoveTo(TFlashEdges& Edges, const TXMLNode& C) {
  const bool HasX = HasAttribute(C, "X");
  if (HasX) Edges.MoveTo(XMLUnits(C, "X"), XMLUnits(C, "Y"));
  TSWFStyleChangeRecord* SC = Edges.LastStyleChange();
  // The move flag is set only when a position was given, so a MoveTo with just style attributes
  // changes styles at the current pen.
  if (HasX) SC->StateMoveTo = true;
  if (HasAttribute(C, "Line")) SC->SetLineId(XMLRequiredWord(C, "Line"));
  if (HasAttribute(C, "Fill0")) SC->SetFill0Id(XMLRequiredWord(C, "Fill0"));
  if (HasAttribute(C, "Fill1")) SC->SetFill1Id(XMLRequiredWord(C, "Fill1"));
  if (TXMLNode L = C.child("NewLineStyles")) {
    ReadLineStylesFromXML(L, SC->GetNewLineStyles(), true);
    SC->StateNewStyles = true;
  }
  if (TXMLNode F = C.child("NewFillStyles")) {
    ReadFillStylesFromXML(F, SC->GetNewFillStyles(), true);
    SC->StateNewStyles = true;
  }
}

// Builds the attribute names for control point N: N 2 reads "X2" and "Y2".
TPoint CubicPoint(const TXMLNode& C, int N) {
  const std::string X = "X" + std::to_string(N), Y = "Y" + std::to_string(N);
  return XMLPoint(C, X.c_str(), Y.c_str());
}

// The first child element is a move and every later one is a line to its point. "Close" adds a
// closing edge for polygons.
void ReadPoints(TFlashEdges& Edges, const TXMLNode& C, bool Close) {
  std::vector<TXMLNode> Points = ChildElements(C);
  // With fewer than two points nothing is drawn, not even the move.
  if (Points.size() < 2) return;
  Edges.MoveTo(XMLUnits(Points[0], "X"), XMLUnits(Points[0], "Y"));
  for (size_t I = 1; I < Points.size(); ++I) Edges.LineTo(XMLUnits(Points[I], "X"), XMLUnits(Points[I], "Y"));
  if (Close) Edges.CloseShape();
}

void ReadPieOrArc(TFlashEdges& Edges, const TXMLNode& C, bool Arc) {
  // Without "XCenter" the pie or arc is built around the current pen position.
  if (HasAttribute(C, "XCenter")) Edges.MoveTo(XMLUnits(C, "XCenter"), XMLUnits(C, "YCenter"));
  const TPoint R = XMLRadii(C);
  if (!Arc) {
    Edges.MakePie(R.X, R.Y, XMLAngle(C, "StartAngle"), XMLAngle(C, "EndAngle"), true);
    return;
  }
  // The arc is drawn around the pen, in whole degrees.
  const int32_t F = Edges.UnitsFactor();
  // Both angles are truncated toward zero, so 45.7 becomes 45 and -10.5 becomes -10. The pen
  // position is passed divided by UnitsFactor with integer division, which drops any remainder.
  // "Closed" and "ClockWise" default to true.
  const float Start = std::trunc(XMLAngle(C, "StartAngle")), End = std::trunc(XMLAngle(C, "EndAngle"));
  Edges.MakeArc(Edges.CurrentX / F, Edges.CurrentY / F, R.X, R.Y, Start, End, GetBoolAttribute(C, "Closed", true),
                GetBoolAttribute(C, "ClockWise", true));
}

// Draws two full circles about one centre, the larger first, whatever order R1 and R2 come in.
// Centre (100, 100) with R1 30 and R2 50 moves to (50, 50) for a 100-wide circle, then to (70, 70)
// for a 60-wide one.
void ReadRing(TFlashEdges& Edges, const TXMLNode& C) {
  const int32_t CX = XMLUnits(C, "XCenter"), CY = XMLUnits(C, "YCenter");
  const int32_t A = XMLUnits(C, "R1"), B = XMLUnits(C, "R2");
  const int32_t Big = std::max(A, B), Small = std::min(A, B);
  Edges.MoveTo(CX - Big, CY - Big);
  Edges.MakeEllipse(2 * Big, 2 * Big);
  Edges.MoveTo(CX - Small, CY - Small);
  Edges.MakeEllipse(2 * Small, 2 * Small);
}

// Dispatches one edge element by name to the matching drawing call; a name that matches no branch
// is skipped without error. Many commands move the pen, so the elements' order decides where the
// next one starts.
void ReadEdgeCommand(TFlashEdges& E, const TXMLNode& C) {
  auto Is = [&](std::string_view N) { return SameText(C.name(), N); };
  if (Is("End")) {
    E.EndShape();
  } else if (Is("MoveTo")) {
    ReadMoveTo(E, C);
  } else if (Is("Line") || Is("LineDelta")) {
    // With "X" the line is relative to the pen; otherwise it is an absolute segment that first
    // moves to (X1, Y1).
    if (HasAttribute(C, "X")) {
      E.LineDelta(XMLUnits(C, "X"), XMLUnits(C, "Y"));
    } else {
      E.MoveTo(XMLUnits(C, "X1"), XMLUnits(C, "Y1"));
      E.LineTo(XMLUnits(C, "X2"), XMLUnits(C, "Y2"));
    }
  } else if (Is("Curve")) {
    // "X0" selects an absolute curve: a move to (X0, Y0), then control X1/Y1 and anchor X2/Y2.
    // Without it, the Control and Anchor attributes are deltas from the pen.
    if (HasAttribute(C, "X0")) {
      E.MoveTo(XMLUnits(C, "X0"), XMLUnits(C, "Y0"));
      E.CurveTo(XMLUnits(C, "X1"), XMLUnits(C, "Y1"), XMLUnits(C, "X2"), XMLUnits(C, "Y2"));
    } else {
      E.CurveDelta(XMLUnits(C, "ControlX"), XMLUnits(C, "ControlY"), XMLUnits(C, "AnchorX"), XMLUnits(C, "AnchorY"));
    }
  } else if (Is("LineTo")) {
    E.LineTo(XMLUnits(C, "X"), XMLUnits(C, "Y"));
  } else if (Is("CurveTo")) {
    E.CurveTo(XMLUnits(C, "ControlX"), XMLUnits(C, "ControlY"), XMLUnits(C, "AnchorX"), XMLUnits(C, "AnchorY"));
  } else if (Is("MoveDelta")) {
    E.MoveDelta(XMLUnits(C, "X"), XMLUnits(C, "Y"));
  } else if (Is("CloseShape")) {
    E.CloseShape();
  } else if (Is("Rectangle")) {
    const TPoint S = XMLSize(E, C);
    E.MakeRectangle(S.X, S.Y);
  } else if (Is("RoundRect")) {
    const TPoint S = XMLSize(E, C);
    const TPoint R = XMLRadii(C);
    E.MakeRoundRectXY(S.X, S.Y, R.X, R.Y);
  } else if (Is("Ellipse")) {
    const TPoint S = XMLSize(E, C);
    E.MakeEllipse(S.X, S.Y);
  } else if (Is("Circle")) {
    const int32_t R = XMLUnits(C, "Radius");
    // The pen moves to the circle's top-left corner so the ellipse fills its bounding square.
    // Centre (100, 100) with radius 20 starts at (80, 80) with size 40.
    E.MoveTo(XMLUnits(C, "XCenter") - R, XMLUnits(C, "YCenter") - R);
    E.MakeEllipse(2 * R, 2 * R);
  } else if (Is("Pie")) {
    ReadPieOrArc(E, C, false);
  } else if (Is("Arc")) {
    ReadPieOrArc(E, C, true);
  } else if (Is("Diamond")) {
    const TPoint S = XMLSize(E, C);
    E.MakeDiamond(S.X, S.Y);
  } else if (Is("Star")) {
    E.MakeStar(XMLUnits(C, "XCenter"), XMLUnits(C, "YCenter"), XMLUnits(C, "R1"), XMLUnits(C, "R2"),
               XMLRequiredWord(C, "Points"), GetBoolAttribute(C, "Curve", false));
  } else if (Is("CubicBezier")) {
    // Without "X0" the curve starts at the current pen.
    if (HasAttribute(C, "X0")) E.MoveTo(XMLUnits(C, "X0"), XMLUnits(C, "Y0"));
    E.CubicBezierTo(CubicPoint(C, 1), CubicPoint(C, 2), CubicPoint(C, 3), 4);
  } else if (Is("Polyline") || Is("Polygon")) {
    ReadPoints(E, C, Is("Polygon"));
  } else if (Is("PolyBezier")) {
    E.MoveTo(XMLUnits(C, "X"), XMLUnits(C, "Y"));
    // Starting at "X"/"Y", each child element adds one cubic segment that continues from the end
    // of the previous one.
    for (TXMLNode P : ChildElements(C)) E.CubicBezierTo(CubicPoint(P, 1), CubicPoint(P, 2), CubicPoint(P, 3), 4);
  } else if (Is("Mirror")) {
    E.Mirror(GetBoolAttribute(C, "Horz", false), GetBoolAttribute(C, "Vert", false));
  } else if (Is("OffsetEdges")) {
    E.Offset(XMLUnits(C, "Horz"), XMLUnits(C, "Vert"), true);
  } else if (Is("Square")) {
    E.MoveTo(XMLUnits(C, "X1"), XMLUnits(C, "Y1"));
    // Without "Side", X2 and Y2 are taken as lengths and the smaller is the side: X2 40 and Y2 30
    // give a 30 by 30 square at (X1, Y1).
    const int32_t Side =
        HasAttribute(C, "Side") ? XMLUnits(C, "Side") : std::min(XMLUnits(C, "X2"), XMLUnits(C, "Y2"));
    E.MakeRectangle(Side, Side);
  } else if (Is("Ring")) {
    ReadRing(E, C);
  }
}

// Gradient stops: child j (from 1) fills record j; the default ratios spread
// evenly (a single stop sits at 0).
template <class TSet>
void ReadStops(const TXMLNode& Node, size_t Max, const TSet& Set) {
  // Set is called once per stop with the 1-based index, ratio, colour and stop count, and the
  // caller decides where these are stored.
  std::vector<TXMLNode> Stops = ChildElements(Node);
  if (Stops.empty()) return;  // the two default colours stay
  // More stops than Max throws, naming the element and the count found.
  if (Stops.size() > Max) {
    throw EConvertError("A gradient holds at most " + std::to_string(Max) + " stops; <" + std::string(Node.name()) +
                        "> has " + std::to_string(Stops.size()));
  }
  const size_t Count = Stops.size();
  for (size_t J = 1; J <= Count; ++J) {
    const TXMLNode& S = Stops[J - 1];
    // Without "Ratio", stop J of Count gets round((J-1)/(Count-1)*255). Three stops give 0, 128
    // and 255; four give 0, 85, 170 and 255. An explicit ratio must lie in 0..255.
    const double Spread = Count == 1 ? 0 : std::nearbyint(static_cast<double>(J - 1) / (Count - 1) * 255);
    const uint8_t Ratio = static_cast<uint8_t>(XMLRangedInt(S, "Ratio", static_cast<int64_t>(Spread), 0, 255));
    Set(static_cast<int>(J), Ratio, ReadXMLColorRGBA(S, "Color"), static_cast<uint8_t>(Count));
  }
}

// The gradient's translation at a centre given in percent of the bounds (twips).
void CentreGradient(TSWFMatrix& M, const TSWFRect& B, const TXMLNode& Node) {
  // Without "XCenter" the translation stays as the gradient setter made it. Example: bounds X
  // 0..2000 and XCenter 25 give X = 0 + 20 * 25 = 500.
  if (!HasAttribute(Node, "XCenter")) return;
  const double W = B.XMax - B.XMin, H = B.YMax - B.YMin;
  const double X = B.XMin + std::nearbyint(W / 100 * XMLNumber(Node, "XCenter", 0));
  const double Y = B.YMin + std::nearbyint(H / 100 * XMLNumber(Node, "YCenter", 0));
  // Values beyond half the int32_t range throw instead of being cast.
  if (std::fabs(X) > INT32_MAX / 2 || std::fabs(Y) > INT32_MAX / 2) throw EConvertError("The gradient centre is out of range");
  M.SetTranslate(static_cast<int32_t>(X), static_cast<int32_t>(Y));
}

// The image of an image fill: a file, or a defined image by name or id.
TFlashImage& FillImage(TFlashMovie& M, const TXMLNode& C) {
  // A file is resolved against the document settings, added as a new image, and its id marked as
  // used. Otherwise the element must reference an existing character by "IDStr" or "ID".
  if (HasAttribute(C, "File")) {
    TFlashImage* Image = M.AddImage(ResolveMovieXMLFile(M.XMLSettings, GetAttributeText(C, "File")));
    M.UseXMLCharacterId(Image->GetCharacterId(), false);
    return *Image;
  }
  const int Id = M.XMLReferencedId(C);
  if (Id < 0) throw EConvertError("<ImageFill> names no image (\"File\", \"IDStr\" or \"ID\")");
  TFlashImage* Image = M.ImageList().FindTyped(static_cast<uint16_t>(Id));
  // The id must name an entry in the movie's image list; any other character throws.
  if (!Image) throw EConvertError("<ImageFill> names the character " + std::to_string(Id) + ", which is no image");
  return *Image;
}

uint8_t FillMode(const TXMLNode& C) { return static_cast<uint8_t>(XMLLookup(C, "Type", {"Clip", "Fit", "Tile"}, 1)); }

// The factor is read only when the attribute named by Present exists, and is 1 otherwise. Callers
// pass the X name as Present for both axes, so a Y scale given without an X scale is ignored.
float Scale(const TXMLNode& C, const char* Name, const char* Present) {
  if (!HasAttribute(C, Present)) return 1;
  return static_cast<float>(XMLNumber(C, Name, 1));
}

// Splits a comma-separated list such as "4,2,1" into the shape's dash entries: count 3, then items
// 4, 2 and 1. Each value must be in 0..255, and a 256th value throws before it is stored.
void ReadDashes(TFlashShape& Shape, const std::string& Text) {
  std::vector<uint8_t> Values;
  size_t Start = 0;
  while (Start <= Text.size()) {
    size_t End = Text.find(',', Start);
    if (End == std::string::npos) End = Text.size();
    const int64_t V = XMLTextToInt(Text.substr(Start, End - Start));
    if (V < 0 || V > 255) throw EConvertError("A dash length is " + std::to_string(V) + ", outside 0..255");
    if (Values.size() == 255) throw EConvertError("A dash pattern holds at most 255 lengths");
    Values.push_back(static_cast<uint8_t>(V));
    Start = End + 1;
  }
  // The dashes are written only after the whole list has passed its checks, so a bad value leaves
  // the previous pattern untouched.
  TFlashLineStyle& D = Shape.Dashes();
  D.SetCount(static_cast<uint8_t>(Values.size()));
  for (size_t K = 0; K < Values.size(); ++K) D.SetItem(static_cast<int>(K), Values[K]);
}

}  // namespace

// Reads each element child as one edge command, in document order.
void TFlashEdges::ReadFromXML(const TXMLNode& Node) {
  for (TXMLNode C : Node.children()) {
    if (C.type() == pugi::node_element) ReadEdgeCommand(*this, C);
  }
}

// Reads the id, optional fixed bounds, then each child in document order, and finally the node's
// colour and placement. Since children are handled in order, a radial gradient's centre uses the
// bounds known when it is reached, so it needs an earlier Edges element or fixed bounds.
void TFlashShape::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  TFlashMovie& M = OwnerOf(*this, Node);
  TFlashIDObject::ReadFromXML(Node, Settings);
  // "XMax" fixes the bounds; without it, they are recomputed from the edges after every Edges
  // element.
  const bool FixedBounds = HasAttribute(Node, "XMax");
  if (FixedBounds) {
    SetBounds(XMLUnits(Node, "XMin"), XMLUnits(Node, "YMin"), XMLUnits(Node, "XMax"), XMLUnits(Node, "YMax"));
  }
  for (TXMLNode C : ChildElements(Node)) {
    auto Is = [&](std::string_view N) { return SameText(C.name(), N); };
    if (Is("Edges")) {
      Edges().ReadFromXML(C);
      if (!FixedBounds) CalcBounds();
    } else if (Is("FillStyles")) {
      ReadFillStylesFromXML(C, FillStyles, true);
    } else if (Is("LineStyles")) {
      ReadLineStylesFromXML(C, LineStyles, true);
    } else if (Is("RadialGradient") || Is("LinearGradient")) {
      // Both gradients start with two stops, opaque black to opaque white, which remain when the
      // element has no stop children.
      TSWFGradientFill* G = Is("RadialGradient")
                                ? SetRadialGradient({0, 0, 0, 255}, {255, 255, 255, 255}, 50, 50)
                                : SetLinearGradient({0, 0, 0, 255}, {255, 255, 255, 255}, XMLAngle(C, "Angle"));
      if (Is("RadialGradient")) CentreGradient(G->GradientMatrix, Bounds(), C);
      // Each stop rewrites NumGradients with the same count, sets the ratio and colour at index J,
      // and marks the shape as having alpha when a stop is not fully opaque.
      ReadStops(C, TSWFBaseGradientFill::MaxGradients, [&](int J, uint8_t Ratio, TSWFRGBARec Color, uint8_t Count) {
        G->NumGradients = Count;
        G->SetGradientRatio(J, Ratio);
        G->GetGradientColor(J).SetRGBA(Color);
        if (Color.A != 255) HasAlpha = true;
      });
    } else if (Is("SolidColor")) {
      SetSolidColor(ReadXMLColorRGBA(C, "Color"));
    } else if (Is("ImageFill")) {
      // The type is checked before the image it names, whatever order a compiler gives arguments.
      const uint8_t Mode = FillMode(C);
      SetImageFill(FillImage(M, C), Mode, Scale(C, "ScaleX", "ScaleX"), Scale(C, "ScaleY", "ScaleX"));
    } else if (Is("LineStyle")) {
      SetLineStyle(XMLRequiredWord(C, "Width"), ReadXMLColorRGBA(C, "Color"));
      if (HasAttribute(C, "BgColor")) GapColor().SetRGBA(ReadXMLColorRGBA(C, "BgColor"));
      if (HasAttribute(C, "Ext")) ReadDashes(*this, GetAttributeText(C, "Ext"));
    }
  }
  // The node's own "Color" is applied after all children are read.
  if (HasAttribute(Node, "Color")) SetSolidColor(ReadXMLColorRGBA(Node, "Color"));
  // Placement at the given depth happens only once the whole shape is read.
  if (HasAttribute(Node, "Depth")) M.PlaceObject(this, XMLRequiredWord(Node, "Depth"));
}

namespace {

// Start or end edges and their bounds: as given, or the edges' own grown by 10 twips.
void ReadMorphEdges(TFlashMorphShape& S, const TXMLNode& C, bool Start) {
  // The edges are read first so their extent is known. Explicit bounds are used when "XMax" is
  // present. Otherwise the bounds are the edges' own, widened by 10 on each side: edges spanning X
  // 0..100 get XMin -10 and XMax 110.
  TFlashEdges& E = Start ? S.StartEdges() : S.EndEdges();
  E.ReadFromXML(C);
  if (HasAttribute(C, "XMax")) {
    const int32_t X1 = XMLUnits(C, "XMin"), Y1 = XMLUnits(C, "YMin"), X2 = XMLUnits(C, "XMax"), Y2 = XMLUnits(C, "YMax");
    Start ? S.SetStartBounds(X1, Y1, X2, Y2) : S.SetEndBounds(X1, Y1, X2, Y2);
    return;
  }
  TSWFRect R;
  E.GetBounds(R);
  TSWFRect& B = Start ? S.MorphTag->StartBounds : S.MorphTag->EndBounds;
  B.XMin = R.XMin - 10;
  B.YMin = R.YMin - 10;
  B.XMax = R.XMax + 10;
  B.YMax = R.YMax + 10;
}

// Starts a morph gradient running opaque black to white at the start and white to black at the
// end, then overwrites the stops from optional StartShape and EndShape children. A missing child
// keeps that side's defaults and, for a linear gradient, an angle of 0.
void ReadMorphGradient(TFlashMorphShape& S, const TXMLNode& C, bool Radial) {
  const TXMLNode StartNode = C.child("StartShape"), EndNode = C.child("EndShape");
  const TSWFRGBARec Black{0, 0, 0, 255}, White{255, 255, 255, 255};
  TSWFMorphGradientFill* G =
      Radial ? S.SetRadialGradient(Black, White, White, Black, 50, 50, 50, 50)
             : S.SetLinearGradient(Black, White, White, Black, StartNode ? XMLAngle(StartNode, "Angle") : 0.0f,
                                   EndNode ? XMLAngle(EndNode, "Angle") : 0.0f);
  const size_t Max = TSWFMorphGradientFill::MaxGradients;
  if (StartNode) {
    // Radial centres use the start and end bounds stored so far, so the morph's StartShape and
    // EndShape elements must come before this gradient for their bounds to count.
    if (Radial) CentreGradient(G->StartMatrix, S.MorphTag->StartBounds, StartNode);
    ReadStops(StartNode, Max, [&](int J, uint8_t Ratio, TSWFRGBARec Color, uint8_t Count) {
      // Both sides write the one NumGradients, so when the stop counts differ, the count from the
      // last side with stops is kept.
      G->NumGradients = Count;
      G->SetStartRatio(J, Ratio);
      G->GetStartColor(J).SetRGBA(Color);
    });
  }
  if (EndNode) {
    if (Radial) CentreGradient(G->EndMatrix, S.MorphTag->EndBounds, EndNode);
    ReadStops(EndNode, Max, [&](int J, uint8_t Ratio, TSWFRGBARec Color, uint8_t Count) {
      G->NumGradients = Count;
      G->SetEndRatio(J, Ratio);
      G->GetEndColor(J).SetRGBA(Color);
    });
  }
}

}  // namespace

// Reads the id, then each child in document order into the morph tag. The morph shape is placed at
// "Depth" only after all children are read.
void TFlashMorphShape::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  TFlashMovie& M = OwnerOf(*this, Node);
  TFlashIDObject::ReadFromXML(Node, Settings);
  for (TXMLNode C : ChildElements(Node)) {
    auto Is = [&](std::string_view N) { return SameText(C.name(), N); };
    if (Is("StartShape")) {
      ReadMorphEdges(*this, C, true);
    } else if (Is("EndShape")) {
      ReadMorphEdges(*this, C, false);
    } else if (Is("FillStyles")) {
      ReadMorphFillStylesFromXML(C, MorphTag->MorphFillStyles);
    } else if (Is("LineStyles")) {
      ReadMorphLineStylesFromXML(C, MorphTag->MorphLineStyles);
    } else if (Is("RadialGradient") || Is("LinearGradient")) {
      ReadMorphGradient(*this, C, Is("RadialGradient"));
    } else if (Is("SolidColor")) {
      SetSolidColor(ReadXMLColorRGBA(C, "StartColor"), ReadXMLColorRGBA(C, "EndColor"));
    } else if (Is("ImageFill")) {
      const uint8_t Mode = FillMode(C);
      // As in the plain shape, each Y scale is read only when the matching X scale is present.
      SetImageFill(FillImage(M, C), Mode, Scale(C, "StartScaleX", "StartScaleX"),
                   Scale(C, "StartScaleY", "StartScaleX"), Scale(C, "EndScaleX", "EndScaleX"),
                   Scale(C, "EndScaleY", "EndScaleX"));
    } else if (Is("LineStyle")) {
      SetLineStyle(XMLRequiredWord(C, "StartWidth"), XMLRequiredWord(C, "EndWidth"), ReadXMLColorRGBA(C, "StartColor"),
                   ReadXMLColorRGBA(C, "EndColor"));
    }
  }
  if (HasAttribute(Node, "Depth")) M.PlaceObject(this, XMLRequiredWord(Node, "Depth"));
}

}  // namespace lumivox
