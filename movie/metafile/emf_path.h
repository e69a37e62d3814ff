#pragma once
// A path in device pixels as the device context hands it out: points typed
// like GDI's path points (move, line, three for each Bezier, close flag).
#include <cstdint>
#include <vector>

namespace lumivox {

struct TPointF {
  double X = 0, Y = 0;
  bool operator==(const TPointF&) const = default;
};

struct TRectF {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
};

class TEMFPath {
 public:
  static constexpr uint8_t PT_CLOSEFIGURE = 1, PT_LINETO = 2, PT_BEZIERTO = 4, PT_MOVETO = 6;

  struct TNode {
    TPointF P;
    uint8_t Type = PT_MOVETO;
  };
  std::vector<TNode> Nodes;

  bool Empty() const { return Nodes.empty(); }
  void MoveTo(TPointF P);
  // Starts at Start when no figure is open there.
  void LineTo(TPointF P, TPointF Start);
  void BezierTo(TPointF C1, TPointF C2, TPointF P, TPointF Start);
  void CloseFigure();
  void Append(const TEMFPath& Other) { Nodes.insert(Nodes.end(), Other.Nodes.begin(), Other.Nodes.end()); }
  void Offset(double DX, double DY);
  bool FigureOpen() const { return Open; }
  // Control points included; all zero when empty.
  TRectF Bounds() const;

 private:
  bool Open = false;
  void EnsureFigure(TPointF Start);
};

// Whether every point of the path (control points included) lies in Box.
bool PathInside(const TEMFPath& Path, const TRectF& Box);

// The path cut to Box. Every edge costs one record per few thousand pixels
// of its length, so edges far beyond the picture are not kept: a stroke
// moves past them, a fill runs along the box's side instead (which keeps its
// area inside the box as it was). Curves that reach out of the box are split
// until each piece lies inside it or wholly beyond one of its sides.
TEMFPath ClipPathToBox(const TEMFPath& Path, const TRectF& Box, bool Fill);

}  // namespace lumivox
