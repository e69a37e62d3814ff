#pragma once
// Colour values of the user interface as the windows and the project records
// hold them, and their conversion to what Qt paints with.
#include <QColor>
#include <cstdint>

#include "compose/text_helpers.h"

class QPalette;

namespace lumivox {

// TColor: red in the low byte, then green, then blue; a high byte 0xFF names
// a system colour by its index in the low byte.
constexpr TColor clDefault = 0x20000000;
constexpr TColor clSystemColor = 0xFF000000;
// System colour indexes the controls use.
constexpr TColor clActiveCaption = clSystemColor | 2;
constexpr TColor clInactiveCaption = clSystemColor | 3;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowFrame = clSystemColor | 6;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clGray = 0x808080;

constexpr TColor RgbToColor(uint32_t Rgb) {
  return ((Rgb >> 16) & 0xFF) | (Rgb & 0xFF00) | ((Rgb & 0xFF) << 16);
}

// System colours come from the palette; clDefault is the palette's text
// colour (the automatic colour of text); anything else is plain red, green,
// blue.
QColor ColorToQColor(TColor Color, const QPalette& Palette);
TColor QColorToColor(const QColor& Color);

}  // namespace lumivox
