#pragma once
// The pixel data of DefineBitsLossless and DefineBitsLossless2 tags, built
// from a bitmap and compressed with zlib as it is produced.
#include <cstdint>
#include <vector>

#include "movie/media/bmp_reader.h"

namespace lumivox {

inline constexpr uint8_t LosslessColorMapped = 3;  // 8-bit indexes into a colour table
inline constexpr uint8_t LosslessRGB15 = 4;
inline constexpr uint8_t LosslessRGB24 = 5;        // 32 bits per pixel: alpha (or 255), red, green, blue
inline constexpr uint8_t LosslessFrom32Bits = 1;   // a 32-bit source, written as format 5

struct TLosslessSource {
  const TBMPReader* Bitmap = nullptr;
  uint8_t BitmapFormat = 0;  // 3, 4, 5 or 1
  int ColorCount = 0;        // colour-table entries written for format 3
  bool HasAlpha = false;     // DefineBitsLossless2: colours premultiplied by their alpha
  // Alpha given explicitly: one byte per pixel, top row first; empty when none.
  const std::vector<uint8_t>* AlphaPlane = nullptr;
};

// The format the tag carries: 1 becomes 5; pixels that need their own alpha
// (an alpha plane, or a 15-bit picture with alpha, which DefineBitsLossless2
// cannot hold) go to format 5.
uint8_t WrittenLosslessFormat(const TLosslessSource& Source);
// Pixels per row of the written data including padding; wider than the
// 16-bit width field for the widest pictures.
uint32_t LosslessRowWidth(uint8_t WrittenFormat, uint16_t Width);

// Colour table (format 3) and rows, top row first, compressed with zlib at the default level.
std::vector<uint8_t> BuildLosslessData(const TLosslessSource& Source);

// zlib at the default level, as the SWF bitmap tags expect.
std::vector<uint8_t> ZlibCompress(const uint8_t* Data, size_t Size);

}  // namespace lumivox
