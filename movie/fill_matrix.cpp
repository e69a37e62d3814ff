/*
 * Converts doubles into the 16.16 fixed-point and twip fields of SWF matrices, raising
 * ELumivoxError when a value cannot be written. Builds gradient matrices that map the 32768-twip
 * gradient square onto a rectangle. The gradient setters go through SetFixedScale, SetFixedSkew
 * and CheckedTwips, so a failure names the part that failed. MoveDefinitionBefore reorders an
 * object list so a definition stands before the object that uses it.
 */
#include "movie/fill_matrix.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "movie/flash_object.h"
#include "swf/errors.h"

namespace lumivox {

int32_t CheckedTwips(int64_t V, const char* What) {
  if (V < std::numeric_limits<int32_t>::min() || V > std::numeric_limits<int32_t>::max()) {
    throw ELumivoxError(std::string(What) + " of " + std::to_string(V) + " twips is out of range");
  }
  return static_cast<int32_t>(V);
}

int32_t ToFixed(double V, const char* What) {
  if (!std::isfinite(V)) throw ELumivoxError(std::string(What) + " is not a finite number");
  // Truncated toward zero, then clamped rather than raised: 1.5 gives 98304, -1.5 gives -98304,
  // and 40000.0 clamps to the int32 maximum.
  double F = std::trunc(V * 65536.0);
  F = std::clamp(F, double(std::numeric_limits<int32_t>::min()), double(std::numeric_limits<int32_t>::max()));
  return static_cast<int32_t>(F);
}

void SetFixedScale(TSWFMatrix& M, double X, double Y, const char* What) {
  M.ScaleX = ToFixed(X, What);
  M.ScaleY = ToFixed(Y, What);
  M.HasScale = true;
}

void SetFixedSkew(TSWFMatrix& M, double X, double Y, const char* What) {
  M.SkewX = ToFixed(X, What);
  M.SkewY = ToFixed(Y, What);
  // Unlike scale, which is always marked present, skew is flagged only when a term is non-zero, so
  // an angle of 0 leaves HasSkew false.
  M.HasSkew = M.SkewX != 0 || M.SkewY != 0;
}

void SetLinearGradientMatrix(TSWFMatrix& M, const TSWFRect& Bounds, float Angle) {
  if (!std::isfinite(Angle)) throw ELumivoxError("A gradient angle is not a finite number");
  const double A = double(Angle) * std::numbers::pi / 180;
  const double W = Bounds.GetWidth(), H = Bounds.GetHeight();
  // The gradient square rotated, then stretched over the bounds; a positive
  // angle turns it counter-clockwise on screen, as a rotation matrix does.
  SetFixedScale(M, std::cos(A) * W / GradientSquare, std::cos(A) * H / GradientSquare, "A gradient scale");
  SetFixedSkew(M, std::sin(A) * W / GradientSquare, -std::sin(A) * H / GradientSquare, "A gradient rotation");
  // The centre is summed in 64 bits so XMin plus half the width cannot overflow before
  // CheckedTwips checks it; at angle 0 with width 32768 the scale is 1.0 and the skew is 0.
  M.SetTranslate(CheckedTwips(Bounds.XMin + int64_t{Bounds.GetWidth()} / 2, "A gradient centre"),
                 CheckedTwips(Bounds.YMin + int64_t{Bounds.GetHeight()} / 2, "A gradient centre"));
}

void SetRadialGradientMatrix(TSWFMatrix& M, const TSWFRect& Bounds, uint8_t CenterX, uint8_t CenterY) {
  const double W = Bounds.GetWidth(), H = Bounds.GetHeight();
  SetFixedScale(M, W / GradientSquare, H / GradientSquare, "A gradient scale");
  // The centre is a percentage of the size measured from the minimum corner: a width of 2000 twips
  // and CenterX 50 give XMin + 1000.
  M.SetTranslate(CheckedTwips(Bounds.XMin + std::llround(std::nearbyint(W / 100 * CenterX)), "A gradient centre"),
                 CheckedTwips(Bounds.YMin + std::llround(std::nearbyint(H / 100 * CenterY)), "A gradient centre"));
}

void MoveDefinitionBefore(std::vector<std::unique_ptr<TBasedSWFObject>>& Objects, const TBasedSWFObject* Definition,
                          const TBasedSWFObject* User) {
  auto Find = [&](const TBasedSWFObject* Obj) {
    return std::find_if(Objects.begin(), Objects.end(), [Obj](const auto& P) { return P.get() == Obj; });
  };
  auto Def = Find(Definition), Use = Find(User);
  if (Def == Objects.end() || Use == Objects.end() || Def < Use) return;
  // Rotating moves Definition to User's old index and shifts User, and everything between them,
  // one place later. Nothing moves when either is absent or Definition already comes first.
  std::rotate(Use, Def, Def + 1);
}

}  // namespace lumivox
