/*
 * Converts TColor values to QColor and back. System colours and clDefault are resolved through the
 * QPalette passed in, so the same TColor can paint differently under another palette.
 */
#include "app/controls/control_colors.h"

#include <QPalette>

namespace lumivox {

namespace {

QPalette::ColorRole SystemColorRole(uint32_t Index) {
  switch (Index) {
    case 2: return QPalette::Highlight;          // active caption
    case 3: return QPalette::Mid;                // inactive caption
    case 5: return QPalette::Base;               // window
    case 6: return QPalette::Shadow;             // window frame
    case 8: return QPalette::Text;               // window text
    case 13: return QPalette::Highlight;
    case 14: return QPalette::HighlightedText;
    case 15: return QPalette::Button;            // button face
    case 16: return QPalette::Dark;              // button shadow
    case 17: return QPalette::PlaceholderText;   // gray text
    case 18: return QPalette::ButtonText;
    case 20: return QPalette::Light;             // button highlight
    case 23: return QPalette::ToolTipText;
    case 24: return QPalette::ToolTipBase;
    // Any index without its own case falls back to the window colour.
    default: return QPalette::Window;
  }
}

}  // namespace

QColor ColorToQColor(TColor Color, const QPalette& Palette) {
  // Checked first because its high byte is not 0xFF and its low bytes are zero, so it would
  // otherwise be read as black.
  if (Color == clDefault)
    return Palette.color(QPalette::Text);
  if ((Color & 0xFF000000) == clSystemColor)
    return Palette.color(SystemColorRole(Color & 0xFF));
  return QColor(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF);
}

TColor QColorToColor(const QColor& Color) {
  // toRgb converts other colour specs; alpha is dropped and the high byte stays zero, so the
  // result is never a system colour or clDefault.
  const QColor Rgb = Color.toRgb();
  return static_cast<TColor>(Rgb.red()) | (static_cast<TColor>(Rgb.green()) << 8) |
         (static_cast<TColor>(Rgb.blue()) << 16);
}

}  // namespace lumivox
