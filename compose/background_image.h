#pragma once
// One background image or background SWF of the banner.
#include <cstdint>
#include <string>

namespace lumivox {

enum : int32_t { BgPositionCentre = 0, BgPositionCustom = 1, BgPositionStretch = 2, BgPositionTile = 3 };

struct TBackgroundImage {
  std::u16string FileName;  // stored path (see file_paths.h)
  int32_t Position = BgPositionCentre;
  int32_t Left = 0;         // pixels (custom)
  int32_t Top = 0;          // pixels (custom)
  int32_t XScale = 100;     // percent
  int32_t YScale = 100;     // percent
  int32_t Rotate = 0;       // degrees
};

}  // namespace lumivox
