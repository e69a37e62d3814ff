#include "movie/media/glyph_union.h"

namespace lumivox {

void JoinOverlappingContours(TGlyphOutline& Glyph) { (void)Glyph; }

}  // namespace lumivox
