#pragma once
// The small pictures of the own controls, painted at every device pixel
// ratio instead of kept as bitmaps, so they stay sharp on high-DPI screens.
#include <QColor>
#include <QIcon>

namespace lumivox {

enum class TGlyphType { gtBackGround, gtText, gtLines, gtNone };

// The spin edit's drop button: a horizontal slider (9 x 8, "DropDown") or a
// vertical one (9 x 9, "DropLeft").
QIcon SpinDropGlyph(bool Vertical, const QColor& Ink);
// The colour button's arrow (8 x 8).
QIcon ColorDropDownGlyph(const QColor& Ink);
// The colour button's face picture (16 x 16, its lowest four rows left to
// the colour bar); a null icon for gtNone.
QIcon ColorFaceGlyph(TGlyphType Type, const QColor& Ink);

}  // namespace lumivox
