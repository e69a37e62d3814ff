#pragma once
// One named font style; the "format" attribute of formatted text refers to
// it by name. Style 0 of a project is "default" and always exists.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "compose/text_helpers.h"

namespace lumivox {

enum : int32_t { FillStyleSolid = 0, FillStyleLinear = 1, FillStyleRadial = 2 };

struct TFontFormat {
  std::u16string Name;
  std::u16string FontName;
  int32_t Size = 0;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  int32_t WidthScale = 0;   // percent
  int32_t HeightScale = 0;  // percent
  int32_t Alpha = 0;        // percent
  int32_t TextSpace = 0;    // letter spacing
  int32_t FillStyle = FillStyleSolid;
  TColor FillBegin = 0;     // solid colour or gradient start
  TColor FillEnd = 0;       // gradient end
  TColor BorderColor = 0;
  int32_t BorderSize = 0;   // 0: no outline
  bool BorderShadow = false;
  int32_t CharRotation = 0; // degrees
};

inline constexpr std::u16string_view DefaultFontFormatName = u"default";

// A new style with the given name (cut to a name field) and the defaults of
// a new style: Tahoma 20, solid orange fill, no outline.
std::unique_ptr<TFontFormat> NewFontFormat(std::u16string_view Name);

}  // namespace lumivox
