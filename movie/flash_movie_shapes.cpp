// The movie's shape and image primitives.
#include <algorithm>
#include <limits>
#include <string>

#include "movie/flash_movie.h"
#include "swf/errors.h"

namespace lumivox {

namespace {

// The side of a rectangle from one corner to the other.
int32_t Side(int32_t From, int32_t To) {
  // The side is computed in 64 bits so an overflow is caught, not wrapped. For example, From
  // -2000000000 and To 2000000000 give 4000000000, which is past the int32 maximum and throws.
  const int64_t D = int64_t{To} - From;
  if (D < std::numeric_limits<int32_t>::min() || D > std::numeric_limits<int32_t>::max()) {
    throw ELumivoxError("A shape side of " + std::to_string(D) + " units is out of range");
  }
  return static_cast<int32_t>(D);
}

}  // namespace

TFlashShape* TFlashMovie::AddShape(std::unique_ptr<TFlashShape> Shape) {
  if (!Shape) Shape = std::make_unique<TFlashShape>(this);
  // AddIDObject assigns the next character id and appends the shape to Objects before ShapeList
  // gets the raw pointer.
  auto* Added = static_cast<TFlashShape*>(AddIDObject(std::move(Shape), true));
  ShapeList().Add(Added);
  return Added;
}

// The shapes are drawn before they join the movie: a drawing that fails adds nothing.
TFlashShape* TFlashMovie::AddRectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  auto Shape = std::make_unique<TFlashShape>(this);
  Shape->Edges().MoveTo(X1, Y1);
  // Sides keep their sign. With X1 100 and X2 40 the width is -60, drawn from the first corner
  // toward smaller X.
  Shape->Edges().MakeRectangle(Side(X1, X2), Side(Y1, Y2));
  Shape->Edges().EndShape();
  // Bounds take the corners exactly as passed; they are not reordered into min and max.
  Shape->SetBounds(X1, Y1, X2, Y2);
  return AddShape(std::move(Shape));
}

TFlashShape* TFlashMovie::AddRoundRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t Radius) {
  auto Shape = std::make_unique<TFlashShape>(this);
  Shape->Edges().MoveTo(X1, Y1);
  // Radius reaches MakeRoundRect unchanged; it is not checked against the sides here.
  Shape->Edges().MakeRoundRect(Side(X1, X2), Side(Y1, Y2), Radius);
  Shape->Edges().EndShape();
  Shape->SetBounds(X1, Y1, X2, Y2);
  return AddShape(std::move(Shape));
}

TFlashShape* TFlashMovie::AddEllipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  auto Shape = std::make_unique<TFlashShape>(this);
  Shape->Edges().MoveTo(X1, Y1);
  Shape->Edges().MakeEllipse(Side(X1, X2), Side(Y1, Y2));
  Shape->Edges().EndShape();
  Shape->SetBounds(X1, Y1, X2, Y2);
  return AddShape(std::move(Shape));
}

TFlashShape* TFlashMovie::AddLine(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  auto Shape = std::make_unique<TFlashShape>(this);
  Shape->Edges().MoveTo(X1, Y1);
  Shape->Edges().LineTo(X2, Y2);
  // Bounds are set without an EndShape before them, so the line stays an open path.
  Shape->SetBounds(X1, Y1, X2, Y2);
  return AddShape(std::move(Shape));
}

TFlashShape* TFlashMovie::AddCubicBezier(TPoint P0, TPoint P1, TPoint P2, TPoint P3) {
  auto Shape = std::make_unique<TFlashShape>(this);
  Shape->Edges().MoveTo(P0.X, P0.Y);
  Shape->Edges().CubicBezierTo(P1, P2, P3, 4);
  Shape->Edges().EndShape();
  // Bounds take the min and max of all four points, control points included. A cubic Bézier lies
  // inside its control points' hull, so the box always holds the curve. A control point at Y -30
  // sets the top to -30 even where the curve stays lower.
  Shape->SetBounds(std::min({P0.X, P1.X, P2.X, P3.X}), std::min({P0.Y, P1.Y, P2.Y, P3.Y}),
                   std::max({P0.X, P1.X, P2.X, P3.X}), std::max({P0.Y, P1.Y, P2.Y, P3.Y}));
  return AddShape(std::move(Shape));
}

TFlashShape* TFlashMovie::AddImageRectangle(TFlashImage& Image) {
  // An empty image is rejected before any shape joins the movie.
  if (Image.GetWidth() == 0 || Image.GetHeight() == 0) {
    throw ELumivoxError("An image without width or height cannot fill a rectangle");
  }
  // The rectangle runs from the origin, so a 120 by 80 image gives corners (0,0) and (120,80).
  TFlashShape* Shape = AddRectangle(0, 0, Image.GetWidth(), Image.GetHeight());
  Shape->SetImageFill(Image, 1, 1, 1);
  return Shape;
}

TFlashImage* TFlashMovie::AddImage(const std::string& FileName) {
  auto Image = std::make_unique<TFlashImage>(this, FileName);
  auto* Added = static_cast<TFlashImage*>(AddIDObject(std::move(Image), true));
  ImageList().Add(Added);
  return Added;
}

}  // namespace lumivox
