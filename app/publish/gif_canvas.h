#pragma once
// What a viewer of the GIF shows after the frames written so far, pixel by
// pixel: the colour of the picture a frame drew there, or see-through. A
// frame need only draw where the next picture differs from it.
#include "app/publish/gif_frame.h"

#include <QRect>
#include <cstdint>
#include <vector>

namespace lumivox {

class TGifCanvas {
public:
  // At first everything is see-through.
  TGifCanvas(int Width, int Height);

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }

  // Picture: Width × Height colours or SeeThrough. The smallest rectangle
  // holding every pixel where it differs from the canvas; empty when none.
  QRect Changes(const std::vector<uint32_t>& Picture) const;
  // The block of Picture in Rect that a frame draws: the picture's colour
  // where it differs from the canvas, SeeThrough where the canvas already
  // shows it.
  std::vector<uint32_t> Block(const std::vector<uint32_t>& Picture, const QRect& Rect) const;
  // The canvas shows Picture (a frame drew where it differs).
  void Show(std::vector<uint32_t> Picture) { Shown = std::move(Picture); }
  // The canvas is see-through in Rect (a frame disposed to the background).
  void Clear(const QRect& Rect);

  // The smallest rectangle holding every pixel that Next makes see-through
  // where Before shows a colour: a frame can only clear those by disposing
  // of itself.
  static QRect ToClear(const std::vector<uint32_t>& Before, const std::vector<uint32_t>& Next, int Width, int Height);

private:
  int FWidth;
  int FHeight;
  std::vector<uint32_t> Shown;
};

}  // namespace lumivox
