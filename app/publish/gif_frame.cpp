#include "app/publish/gif_frame.h"

#include "app/publish/octree_quantizer.h"

#include <algorithm>
#include <array>

namespace lumivox {
namespace {

// A shared palette whose error on the frame's colours stays below this
// (mean squared error per channel, in levels) serves the frame as it is.
constexpr double ServesWell = 0.5;
// Else it still serves when it is at most this much worse than a palette of
// the frame's own, which would cost a colour table.
constexpr double ServesNearly = 1.25;

struct TError {
  int Red = 0, Green = 0, Blue = 0;  // sixteenths
};

// Rounds a sum of sixteenths to whole levels, halves away from zero.
int Sixteenths(int Value) { return Value >= 0 ? (Value + 8) / 16 : -((-Value + 8) / 16); }

// The colours of the block's pixels that are not see-through, each pixel
// counted by its weight; AnySeeThrough tells whether some are.
void Count(const std::vector<uint32_t>& Pixels, const std::vector<uint8_t>* Weights, TColourHistogram& Colours,
           bool& AnySeeThrough) {
  AnySeeThrough = false;
  auto WeightAt = [Weights](size_t I) -> int64_t { return Weights ? (*Weights)[I] : 1; };
  size_t I = 0;
  while (I < Pixels.size()) {
    const uint32_t Pixel = Pixels[I];
    int64_t Sum = WeightAt(I);
    size_t End = I + 1;
    for (; End < Pixels.size() && Pixels[End] == Pixel; ++End) Sum += WeightAt(End);
    if (Pixel == SeeThrough) {
      AnySeeThrough = true;
    } else {
      Colours.Add(Pixel, Sum);
    }
    I = End;
  }
}

// The mean squared error per channel of the colours on their nearest entries.
double MeanError(const TColourHistogram& Colours, TPaletteLookup& Lookup) {
  double Sum = 0, Pixels = 0;
  for (const TColourCount& Colour : Colours.Colours()) {
    Sum += static_cast<double>(Lookup.Distance(Colour.Rgb)) * static_cast<double>(Colour.Count);
    Pixels += static_cast<double>(Colour.Count);
  }
  return Pixels > 0 ? Sum / Pixels / 3 : 0;
}

// Every pixel to the entry of exactly its colour.
template <class TEntryOf>
void MapExactly(const std::vector<uint32_t>& Pixels, int TransparentIndex, TEntryOf EntryOf, TGifFrame& Frame) {
  Frame.Indices.resize(Pixels.size());
  uint32_t Last = SeeThrough;
  int LastIndex = TransparentIndex;
  for (size_t I = 0; I < Pixels.size(); ++I) {
    if (Pixels[I] != Last) {
      Last = Pixels[I];
      LastIndex = Last == SeeThrough ? TransparentIndex : EntryOf(Last);
    }
    Frame.Indices[I] = static_cast<uint8_t>(LastIndex);
  }
}

// Floyd–Steinberg: 7/16 right, 3/16 below left, 5/16 below, 1/16 below
// right. See-through pixels take no error, so their area stays whole.
void Dither(const std::vector<uint32_t>& Pixels, int Width, int Height, const std::vector<uint32_t>& Palette,
            TPaletteLookup& Lookup, int TransparentIndex, TGifFrame& Frame) {
  Frame.Indices.resize(Pixels.size());
  std::vector<TError> Current(size_t(Width) + 2), Next(size_t(Width) + 2);
  for (int Y = 0; Y < Height; ++Y) {
    std::fill(Next.begin(), Next.end(), TError());
    for (int X = 0; X < Width; ++X) {
      const size_t At = size_t(Y) * size_t(Width) + size_t(X);
      const uint32_t Original = Pixels[At];
      if (Original == SeeThrough) {
        Frame.Indices[At] = static_cast<uint8_t>(TransparentIndex);
        continue;
      }
      // A colour the palette holds is shown exactly, and the error carried
      // to it goes no further: flat areas stay flat beside dithered ones.
      const int Own = Lookup.Exact(Original);
      if (Own >= 0) {
        Frame.Indices[At] = static_cast<uint8_t>(Own);
        continue;
      }
      // The colour with the error carried to it, in sixteenths of a level,
      // so fractions of a level add up along the row instead of vanishing.
      const TError& E = Current[size_t(X) + 1];
      const int R16 = std::clamp(int((Original >> 16) & 0xFF) * 16 + E.Red, 0, 255 * 16);
      const int G16 = std::clamp(int((Original >> 8) & 0xFF) * 16 + E.Green, 0, 255 * 16);
      const int B16 = std::clamp(int(Original & 0xFF) * 16 + E.Blue, 0, 255 * 16);
      const int R = Sixteenths(R16), G = Sixteenths(G16), B = Sixteenths(B16);
      const int Index = Lookup.Nearest(uint32_t(R) << 16 | uint32_t(G) << 8 | uint32_t(B));
      Frame.Indices[At] = static_cast<uint8_t>(Index);
      const uint32_t Chosen = Palette[size_t(Index)];
      const int ER = R16 - int((Chosen >> 16) & 0xFF) * 16;
      const int EG = G16 - int((Chosen >> 8) & 0xFF) * 16;
      const int EB = B16 - int(Chosen & 0xFF) * 16;
      auto Spread = [&](TError& Target, int Weight) {
        Target.Red += Sixteenths(ER * Weight);
        Target.Green += Sixteenths(EG * Weight);
        Target.Blue += Sixteenths(EB * Weight);
      };
      Spread(Current[size_t(X) + 2], 7);
      Spread(Next[size_t(X)], 3);
      Spread(Next[size_t(X) + 1], 5);
      Spread(Next[size_t(X) + 2], 1);
    }
    std::swap(Current, Next);
  }
}

// The frame's own palette: Colours, then the see-through entry when needed.
void OwnPalette(std::vector<uint32_t> Colours, bool AnySeeThrough, uint32_t SeeThroughColor, TGifFrame& Frame) {
  Frame.Palette = std::move(Colours);
  Frame.TransparentIndex = -1;
  if (AnySeeThrough) {
    Frame.TransparentIndex = static_cast<int>(Frame.Palette.size());
    Frame.Palette.push_back(SeeThroughColor & 0xFFFFFF);
  }
}

}  // namespace

void TGlobalPalette::Add(uint32_t Rgb) {
  if (Free() <= 0 || Find(Rgb) >= 0) return;
  Positions.Add(Rgb);
  Colours.push_back(Rgb);
  FLookup.reset();
}

TPaletteLookup* TGlobalPalette::Lookup() {
  if (Colours.empty()) return nullptr;
  if (!FLookup) FLookup = std::make_unique<TPaletteLookup>(Colours, -1);
  return FLookup.get();
}

std::vector<uint32_t> TGlobalPalette::Table(uint32_t SeeThroughColor) const {
  std::vector<uint32_t> Entries(256, 0);
  std::copy(Colours.begin(), Colours.end(), Entries.begin());
  Entries[SeeThroughIndex] = SeeThroughColor & 0xFFFFFF;
  return Entries;
}

TGifFrame QuantizeBlock(const std::vector<uint32_t>& Pixels, int Width, int Height, TGlobalPalette* Global,
                        uint32_t SeeThroughColor, const std::vector<uint8_t>* Weights) {
  TGifFrame Frame;
  Frame.Width = Width;
  Frame.Height = Height;
  TColourHistogram Colours;
  bool AnySeeThrough = false;
  Count(Pixels, Weights, Colours, AnySeeThrough);
  // A shared palette keeps its last entry see-through, so frames that share
  // it have 255 colours.
  const int Room = AnySeeThrough || Global ? 255 : 256;

  // Colours the shared palette has, or has room for, go in exactly.
  if (Global) {
    int Missing = 0;
    for (const TColourCount& Colour : Colours.Colours()) Missing += Global->Find(Colour.Rgb) < 0 ? 1 : 0;
    if (Missing <= Global->Free()) {
      for (const TColourCount& Colour : Colours.Colours()) Global->Add(Colour.Rgb);
      Frame.TransparentIndex = AnySeeThrough ? TGlobalPalette::SeeThroughIndex : -1;
      MapExactly(Pixels, Frame.TransparentIndex, [Global](uint32_t Rgb) { return Global->Find(Rgb); }, Frame);
      return Frame;
    }
  }
  // Few colours: a palette of exactly them.
  if (static_cast<int>(Colours.Size()) <= Room) {
    std::vector<uint32_t> Exact;
    Exact.reserve(Colours.Size());
    for (const TColourCount& Colour : Colours.Colours()) Exact.push_back(Colour.Rgb);
    OwnPalette(std::move(Exact), AnySeeThrough, SeeThroughColor, Frame);
    MapExactly(Pixels, Frame.TransparentIndex, [&Colours](uint32_t Rgb) { return Colours.Find(Rgb); }, Frame);
    return Frame;
  }
  // Many colours: the shared palette if it serves them, else a reduced one
  // that goes into the shared palette while it has room, else one of their own.
  TPaletteLookup* Shared = Global ? Global->Lookup() : nullptr;
  const double SharedError = Shared ? MeanError(Colours, *Shared) : 0;
  auto UseShared = [&] {
    Frame.TransparentIndex = AnySeeThrough ? TGlobalPalette::SeeThroughIndex : -1;
    Dither(Pixels, Width, Height, Global->Table(SeeThroughColor), *Global->Lookup(), Frame.TransparentIndex, Frame);
    return Frame;
  };
  if (Shared && SharedError <= ServesWell) return UseShared();
  TOctreeQuantizer Quantizer(Colours.Colours(), Room);
  if (Global && Global->Free() >= static_cast<int>(Quantizer.Palette().size())) {
    for (uint32_t Rgb : Quantizer.Palette()) Global->Add(Rgb);
    return UseShared();
  }
  TPaletteLookup Own(Quantizer.Palette(), -1);
  if (Shared && SharedError <= MeanError(Colours, Own) * ServesNearly) return UseShared();
  OwnPalette(Quantizer.Palette(), AnySeeThrough, SeeThroughColor, Frame);
  Dither(Pixels, Width, Height, Frame.Palette, Own, Frame.TransparentIndex, Frame);
  return Frame;
}

TGifFrame QuantizeFrame(const QImage& Picture, std::optional<QRgb> ExactColor) {
  const QImage Image = Picture.format() == QImage::Format_RGB32 ? Picture : Picture.convertToFormat(QImage::Format_RGB32);
  const int Width = Image.width(), Height = Image.height();
  std::vector<uint32_t> Pixels(size_t(Width) * size_t(Height));
  const uint32_t Exact = ExactColor ? (*ExactColor & 0xFFFFFF) : SeeThrough;
  for (int Y = 0; Y < Height; ++Y) {
    const auto* Row = reinterpret_cast<const uint32_t*>(Image.constScanLine(Y));
    for (int X = 0; X < Width; ++X) {
      const uint32_t Rgb = Row[X] & 0xFFFFFF;
      Pixels[size_t(Y) * size_t(Width) + size_t(X)] = Rgb == Exact ? SeeThrough : Rgb;
    }
  }
  TGifFrame Frame = QuantizeBlock(Pixels, Width, Height, nullptr, ExactColor ? *ExactColor : 0, nullptr);
  if (Frame.Palette.empty()) Frame.Palette = {0};  // an empty picture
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
