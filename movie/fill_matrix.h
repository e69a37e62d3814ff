#pragma once
// Arithmetic shared by the fills of shapes and morph shapes: fixed-point
// matrix terms, checked twips, gradient matrices spread over bounds.
#include <cstdint>
#include <memory>
#include <vector>

#include "swf/records.h"

namespace lumivox {

class TBasedSWFObject;

// The gradient square of the SWF format spans -16384..16384 twips.
inline constexpr double GradientSquare = 32768;
inline constexpr int TwipsPerPixel = 20;
// The bitmap fill correction of players before version 8: half a pixel less
// the edge they draw, and a slightly larger stretch.
inline constexpr int32_t FillCorrectionOffset = 5;
inline constexpr double FillCorrectionScale = 15.0 / 4096;

// Raises ELumivoxError naming What when V does not fit 32 bits.
int32_t CheckedTwips(int64_t V, const char* What);
// 16.16 fixed point, limited to what the field holds; raises for NaN and infinities.
int32_t ToFixed(double V, const char* What);
void SetFixedScale(TSWFMatrix& M, double X, double Y, const char* What);
// SkewX multiplies y into x, SkewY x into y.
void SetFixedSkew(TSWFMatrix& M, double X, double Y, const char* What);

// The gradient square turned by Angle degrees and stretched over Bounds.
void SetLinearGradientMatrix(TSWFMatrix& M, const TSWFRect& Bounds, float Angle);
// The gradient square stretched over Bounds, centred at the given percentages.
void SetRadialGradientMatrix(TSWFMatrix& M, const TSWFRect& Bounds, uint8_t CenterX, uint8_t CenterY);

// Moves Definition to User's place in Objects when it stands after it, so
// the definition is written first.
void MoveDefinitionBefore(std::vector<std::unique_ptr<TBasedSWFObject>>& Objects, const TBasedSWFObject* Definition,
                          const TBasedSWFObject* User);

}  // namespace lumivox
