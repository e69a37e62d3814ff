/*
 * Makes a new font style with fixed defaults: Tahoma 20, 100% scales and alpha, solid orange fill,
 * and an outline colour that stays unused while BorderSize is 0.
 */
#include "compose/font_format.h"

namespace lumivox {

std::unique_ptr<TFontFormat> NewFontFormat(std::u16string_view Name) {
  auto Format = std::make_unique<TFontFormat>();
  Format->Name = FitName(Name);
  Format->FontName = u"Tahoma";
  Format->Size = 20;
  Format->WidthScale = 100;
  Format->HeightScale = 100;
  Format->Alpha = 100;
  // With a solid fill only FillBegin is drawn; FillEnd matters once FillStyle turns linear or
  // radial.
  Format->FillStyle = FillStyleSolid;
  Format->FillBegin = MakeColor(0xFF, 0x99, 0x00);
  Format->FillEnd = MakeColor(0x66, 0x33, 0x00);
  Format->BorderColor = MakeColor(0xFF, 0x00, 0x00);
  return Format;
}

}  // namespace lumivox
