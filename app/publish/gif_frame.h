#pragma once
// One GIF frame: the rectangle of the picture it draws, reduced to at most
// 256 colours (one of them see-through): exactly when the rectangle has
// few enough colours, else by the octree quantiser with Floyd–Steinberg
// dithering. A palette shared by many frames (the file's global one) is
// used while it serves the frame's colours.
#include "app/publish/colour_histogram.h"
#include "app/publish/palette_lookup.h"

#include <QImage>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace lumivox {

// A pixel a frame leaves see-through: what is shown below stays, or the
// stage is transparent there. Never a colour (those are 0x00RRGGBB).
inline constexpr uint32_t SeeThrough = 0xFF000000u;

struct TGifFrame {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Palette;  // the frame's own colours, 0x00RRGGBB; empty: the global palette
  int TransparentIndex = -1;      // the see-through entry when a pixel uses it, else -1
  std::vector<uint8_t> Indices;   // Width × Height, rows top down
};

// The file's global colour table: 255 colours given out as frames need
// them, entry 255 see-through. Entries never change once given out, so
// every frame that used the table still shows what it showed.
class TGlobalPalette {
public:
  static constexpr int SeeThroughIndex = 255;

  int Free() const { return SeeThroughIndex - static_cast<int>(Colours.size()); }
  // The entry of exactly Rgb, -1 when there is none.
  int Find(uint32_t Rgb) const { return Positions.Find(Rgb); }
  void Add(uint32_t Rgb);
  // The nearest colour entry (never the see-through one); none while empty.
  TPaletteLookup* Lookup();
  bool Empty() const { return Colours.empty(); }
  // The 256 entries as the file holds them; unused ones black, the
  // see-through one SeeThroughColor.
  std::vector<uint32_t> Table(uint32_t SeeThroughColor) const;

private:
  std::vector<uint32_t> Colours;
  TColourHistogram Positions;  // colour -> entry (the histogram's order is the entries' order)
  std::unique_ptr<TPaletteLookup> FLookup;
};

// Reduces a Width × Height block of pixels (colours or SeeThrough) to a
// frame at 0, 0; the caller places it. Global may be null (no shared
// palette). SeeThroughColor is the colour the see-through entry of a frame
// palette carries (the transparent colour, so readers that ignore
// transparency show it).
TGifFrame QuantizeBlock(const std::vector<uint32_t>& Pixels, int Width, int Height, TGlobalPalette* Global,
                        uint32_t SeeThroughColor, const std::vector<uint8_t>* Weights);

// A whole picture as one frame with a palette of its own; pixels of exactly
// ExactColor, when given, are see-through, and no other pixel is.
TGifFrame QuantizeFrame(const QImage& Picture, std::optional<QRgb> ExactColor);

// The first index of the frame's palette whose colour is Color and that at
// least one pixel uses; -1 when there is none.
int FindTransparentIndex(const TGifFrame& Frame, QRgb Color);

}  // namespace lumivox
