#pragma once
// Players fill a glyph so that areas where its contours overlap cancel,
// while fonts mean such contours for the non-zero rule (composite glyphs,
// faces built from variable masters). The contours that overlap are
// replaced by their union, so the player draws what the font draws.
#include "movie/media/glyph_outline.h"

namespace lumivox {

// Joins the contours of Glyph that overlap into their non-zero union; a
// glyph whose contours do not overlap is left exactly as it is. Curves the
// union leaves whole stay curves; the parts of cut ones become lines within
// a quarter of an em unit. An outline too large for a real glyph (over
// 16384 steps, or points beyond 2^20 units) is left as it is.
void JoinOverlappingContours(TGlyphOutline& Glyph);

}  // namespace lumivox
