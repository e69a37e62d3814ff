#pragma once
// Errors of the bitmap and JPEG readers and of the image builder.
#include "swf/errors.h"

namespace lumivox {

// A BMP or JPEG file that is malformed, too large or of a kind we cannot read.
class EImageError : public ELumivoxError {
public:
  using ELumivoxError::ELumivoxError;
};

// Images larger than this many pixels are refused before anything is allocated.
inline constexpr uint64_t MaxImagePixels = uint64_t{1} << 26;  // 67 Mpx
// SWF bitmap tags hold sides in 16-bit fields.
inline constexpr uint32_t MaxImageSide = 65535;

}  // namespace lumivox
