#pragma once
// One GIF frame: a picture reduced to at most 256 colours by the octree
// quantiser with Floyd–Steinberg dithering.
#include <QImage>
#include <cstdint>
#include <optional>
#include <vector>

namespace lumivox {

struct TGifFrame {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Palette;  // 0x00RRGGBB, at most 256
  std::vector<uint8_t> Indices;   // Width × Height, rows top down
};

// ExactColor, when given, keeps its own palette entry: pixels of exactly that
// colour map to it and no other pixel does, so it can be made transparent.
TGifFrame QuantizeFrame(const QImage& Picture, std::optional<QRgb> ExactColor);

// The first palette index whose colour is Color and that at least one pixel
// uses; -1 when there is none.
int FindTransparentIndex(const TGifFrame& Frame, QRgb Color);

}  // namespace lumivox
