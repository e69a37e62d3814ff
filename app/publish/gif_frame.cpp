#include "app/publish/gif_frame.h"

#include "app/publish/octree_quantizer.h"

#include <algorithm>
#include <array>

namespace lumivox {
namespace {

struct TError {
  int Red = 0, Green = 0, Blue = 0;  // sixteenths
};

// Rounds a sum of sixteenths to whole levels, halves away from zero.
int Sixteenths(int Value) { return Value >= 0 ? (Value + 8) / 16 : -((-Value + 8) / 16); }

}  // namespace

TGifFrame QuantizeFrame(const QImage& Picture, std::optional<QRgb> ExactColor) {
  const QImage Image = Picture.format() == QImage::Format_RGB32 ? Picture : Picture.convertToFormat(QImage::Format_RGB32);
  TGifFrame Frame;
  Frame.Width = Image.width();
  Frame.Height = Image.height();
  Frame.Indices.resize(size_t(Frame.Width) * size_t(Frame.Height));
  if (Frame.Indices.empty()) {
    Frame.Palette = {0};
    return Frame;
  }
  std::optional<uint32_t> Exact;
  if (ExactColor) Exact = *ExactColor & 0xFFFFFF;

  std::vector<uint32_t> Pixels(Frame.Indices.size());
  for (int Y = 0; Y < Frame.Height; ++Y) {
    const auto* Row = reinterpret_cast<const uint32_t*>(Image.constScanLine(Y));
    std::copy(Row, Row + Frame.Width, Pixels.begin() + ptrdiff_t(Y) * Frame.Width);
  }
  TOctreeQuantizer Quantizer(Pixels.data(), Pixels.size(), 256, Exact);
  Frame.Palette = Quantizer.Palette();

  // Floyd–Steinberg: 7/16 right, 3/16 below left, 5/16 below, 1/16 below right.
  std::vector<TError> Current(size_t(Frame.Width) + 2), Next(size_t(Frame.Width) + 2);
  for (int Y = 0; Y < Frame.Height; ++Y) {
    std::fill(Next.begin(), Next.end(), TError());
    for (int X = 0; X < Frame.Width; ++X) {
      size_t At = size_t(Y) * size_t(Frame.Width) + size_t(X);
      uint32_t Original = Pixels[At] & 0xFFFFFF;
      if (Exact && Original == *Exact) {
        // The exact colour takes no error, so its area stays whole.
        Frame.Indices[At] = static_cast<uint8_t>(Quantizer.ExactIndex());
        continue;
      }
      // The colour with the error carried to it, in sixteenths of a level,
      // so fractions of a level add up along the row instead of vanishing.
      const TError& E = Current[size_t(X) + 1];
      int R16 = std::clamp(int((Original >> 16) & 0xFF) * 16 + E.Red, 0, 255 * 16);
      int G16 = std::clamp(int((Original >> 8) & 0xFF) * 16 + E.Green, 0, 255 * 16);
      int B16 = std::clamp(int(Original & 0xFF) * 16 + E.Blue, 0, 255 * 16);
      int R = Sixteenths(R16), G = Sixteenths(G16), B = Sixteenths(B16);
      int Index = Quantizer.IndexOf(uint32_t(R) << 16 | uint32_t(G) << 8 | uint32_t(B));
      Frame.Indices[At] = static_cast<uint8_t>(Index);
      uint32_t Chosen = Frame.Palette[size_t(Index)];
      int ER = R16 - int((Chosen >> 16) & 0xFF) * 16;
      int EG = G16 - int((Chosen >> 8) & 0xFF) * 16;
      int EB = B16 - int(Chosen & 0xFF) * 16;
      auto Spread = [](TError& Target, int Weight, int DR, int DG, int DB) {
        Target.Red += Sixteenths(DR * Weight);
        Target.Green += Sixteenths(DG * Weight);
        Target.Blue += Sixteenths(DB * Weight);
      };
      Spread(Current[size_t(X) + 2], 7, ER, EG, EB);
      Spread(Next[size_t(X)], 3, ER, EG, EB);
      Spread(Next[size_t(X) + 1], 5, ER, EG, EB);
      Spread(Next[size_t(X) + 2], 1, ER, EG, EB);
    }
    std::swap(Current, Next);
  }
  return Frame;
}

int FindTransparentIndex(const TGifFrame& Frame, QRgb Color) {
  std::array<bool, 256> Used{};
  for (uint8_t Index : Frame.Indices) Used[Index] = true;
  const uint32_t Rgb = Color & 0xFFFFFF;
  for (size_t I = 0; I < Frame.Palette.size() && I < Used.size(); ++I) {
    if (Frame.Palette[I] == Rgb && Used[I]) return static_cast<int>(I);
  }
  return -1;
}

}  // namespace lumivox
