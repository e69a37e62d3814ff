/*
 * Tracks what the GIF shows so far, as a colour or SeeThrough per pixel in rows. Changes and
 * ToClear find bounding rectangles of pixels through BoundsWhere, Block cuts the pixels a frame
 * must draw, and Show or Clear bring the canvas up to date after a frame. Rectangles include their
 * right and bottom pixels, as QRect's do.
 */
#include "app/publish/gif_canvas.h"

#include <algorithm>

namespace lumivox {
namespace {

// Grows a running bounding box of rows Top..Bottom and columns Left..Right.
struct TBounds {
  // Right below zero marks a box that has no row yet.
  int Left = 0, Top = 0, Right = -1, Bottom = -1;
  void AddRow(int Y, int First, int Last) {
    if (Right < 0) {
      Left = First, Top = Y, Right = Last, Bottom = Y;
      return;
    }
    Left = std::min(Left, First);
    Right = std::max(Right, Last);
    // Rows arrive in increasing Y, so the latest row added is the bottom.
    Bottom = Y;
  }
  QRect Rect() const { return Right < 0 ? QRect() : QRect(QPoint(Left, Top), QPoint(Right, Bottom)); }
};

template <class TDiffers>
QRect BoundsWhere(int Width, int Height, TDiffers Differs) {
  TBounds Bounds;
  for (int Y = 0; Y < Height; ++Y) {
    const size_t Row = size_t(Y) * size_t(Width);
    int First = 0;
    while (First < Width && !Differs(Row + size_t(First))) ++First;
    if (First == Width) continue;
    // The scan from the right needs no bound: pixel First differs, so the scan stops there at the
    // latest.
    int Last = Width - 1;
    while (!Differs(Row + size_t(Last))) --Last;
    Bounds.AddRow(Y, First, Last);
  }
  return Bounds.Rect();
}

}  // namespace

TGifCanvas::TGifCanvas(int Width, int Height)
    : FWidth(Width), FHeight(Height), Shown(size_t(Width) * size_t(Height), SeeThrough) {}

QRect TGifCanvas::Changes(const std::vector<uint32_t>& Picture) const {
  return BoundsWhere(FWidth, FHeight, [&](size_t At) { return Picture[At] != Shown[At]; });
}

QRect TGifCanvas::ToClear(const std::vector<uint32_t>& Before, const std::vector<uint32_t>& Next, int Width, int Height) {
  return BoundsWhere(Width, Height, [&](size_t At) { return Next[At] == SeeThrough && Before[At] != SeeThrough; });
}

std::vector<uint32_t> TGifCanvas::Block(const std::vector<uint32_t>& Picture, const QRect& Rect) const {
  std::vector<uint32_t> Pixels;
  Pixels.reserve(size_t(Rect.width()) * size_t(Rect.height()));
  for (int Y = Rect.top(); Y <= Rect.bottom(); ++Y) {
    const size_t Row = size_t(Y) * size_t(FWidth);
    for (int X = Rect.left(); X <= Rect.right(); ++X) {
      const size_t At = Row + size_t(X);
      // A pixel the canvas already shows becomes SeeThrough, so the frame leaves it alone.
      Pixels.push_back(Picture[At] == Shown[At] ? SeeThrough : Picture[At]);
    }
  }
  return Pixels;
}

void TGifCanvas::Clear(const QRect& Rect) {
  for (int Y = Rect.top(); Y <= Rect.bottom(); ++Y) {
    const size_t Row = size_t(Y) * size_t(FWidth);
    // Right is inclusive, hence the +1 at the end of the range.
    std::fill(Shown.begin() + ptrdiff_t(Row + size_t(Rect.left())), Shown.begin() + ptrdiff_t(Row + size_t(Rect.right()) + 1),
              SeeThrough);
  }
}

}  // namespace lumivox
