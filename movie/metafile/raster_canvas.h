#pragma once
// A small software rasteriser for the metafile records that cannot become
// vectors: it paints what the system's own device context would, pixel for
// pixel and without antialiasing, so that raster operations (ROP2 on fills
// and lines, ROP3 on blits) see the same destination bits.
//
// Pixels are 32-bit 0x00RRGGBB values (B, G, R, X in memory). Coordinates
// handed in are device pixels of the picture as requested; when that picture
// is larger than the cap, the canvas keeps a smaller buffer and maps every
// coordinate through Scale(), so that callers stretch the result back up.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lumivox {

// Raster operations with two operands (pen P, destination D): codes 1
// (black) to 16 (white). Code - 1 is the truth table: bit (2 P + D).
namespace rop2 {
enum TRop2 : int {
  R2_BLACK = 1, R2_NOTMERGEPEN, R2_MASKNOTPEN, R2_NOTCOPYPEN, R2_MASKPENNOT, R2_NOT, R2_XORPEN, R2_NOTMASKPEN,
  R2_MASKPEN, R2_NOTXORPEN, R2_NOP, R2_MERGENOTPEN, R2_COPYPEN, R2_MERGEPENNOT, R2_MERGEPEN, R2_WHITE
};
}  // namespace rop2

// A ROP2 applied to every bit of Pen and Dest; codes outside 1..16 leave Dest.
uint32_t ApplyRop2(int Code, uint32_t Pen, uint32_t Dest);
// A ternary raster operation (the dword of a blit record; its third byte is
// the truth table, bit (4 P + 2 S + D)) applied to every bit.
uint32_t ApplyRop3(uint32_t Rop, uint32_t Source, uint32_t Pattern, uint32_t Dest);
bool Rop3UsesSource(uint32_t Rop);
bool Rop3UsesPattern(uint32_t Rop);

// The colour of a COLORREF (0x00BBGGRR) as a pixel.
constexpr uint32_t RasterColorFromColorRef(uint32_t ColorRef) {
  return ((ColorRef & 0xFF) << 16) | (ColorRef & 0xFF00) | ((ColorRef >> 16) & 0xFF);
}

struct TRasterPoint {
  double X = 0, Y = 0;
};
using TRasterContour = std::vector<TRasterPoint>;

enum class TRasterFillMode { Alternate = 1, Winding = 2 };

// A picture, rows top-down, pixels 0xAARRGGBB (alpha read by AlphaBlend only).
struct TRasterImage {
  int Width = 0, Height = 0;
  std::vector<uint32_t> Pixels;
  uint32_t At(int X, int Y) const { return Pixels[static_cast<size_t>(Y) * Width + X]; }
};

// A brush: one colour, or a pattern tiled from the canvas origin whose pixels
// with alpha 0 leave the destination alone (a hatch on a transparent
// background).
struct TRasterBrush {
  uint32_t Color = 0;
  TRasterImage Pattern;  // empty: solid

  static TRasterBrush Solid(uint32_t Rgb);
  // Hatch styles 0 to 5: horizontal, vertical, forward diagonal (\),
  // backward diagonal (/), cross, diagonal cross; 8 x 8 pixels.
  static TRasterBrush Hatch(int Style, uint32_t Rgb, uint32_t Background, bool Transparent);
  bool IsSolid() const { return Pattern.Pixels.empty(); }
};

enum class TRasterCap { Round, Square, Flat };
enum class TRasterJoin { Round, Bevel, Miter };

// A width of 1 or less draws cosmetic one-pixel lines.
struct TRasterPen {
  uint32_t Color = 0;
  double Width = 0;
  TRasterCap Cap = TRasterCap::Round;
  TRasterJoin Join = TRasterJoin::Round;
  double MiterLimit = 10;
};

// A 1-bit mask for MaskBlt, one byte per source pixel (non-zero: foreground).
struct TRasterMask {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Bits;
};

// A line of text in an installed font, drawn in one colour; Advances (device
// pixels, one per UTF-16 unit as in the records) replace the font's own.
struct TRasterText {
  std::string FontName;  // in the user's code page
  bool Bold = false, Italic = false;
  double EmHeight = 12;  // pixels of the em square
  double X = 0, Y = 0;   // the baseline origin of the first character
  double Angle = 0;      // degrees, counter-clockwise
  std::u16string Text;
  std::vector<double> Advances;
  uint32_t Color = 0;
};

class TRasterCanvas {
 public:
  // The buffer never holds more pixels than this, nor a longer side.
  static constexpr uint64_t MaxPixels = uint64_t{1} << 24;
  static constexpr int MaxSide = 16384;

  // A picture of Width x Height device pixels (each at least 1) filled with
  // Background. Raises ELumivoxError for a size below 1.
  TRasterCanvas(int Width, int Height, uint32_t Background = 0xFFFFFF);
  ~TRasterCanvas();
  TRasterCanvas(const TRasterCanvas&) = delete;
  TRasterCanvas& operator=(const TRasterCanvas&) = delete;

  int Width() const { return RequestedWidth; }
  int Height() const { return RequestedHeight; }
  // The buffer: PixelWidth() = Width() * Scale() rounded up (likewise the height).
  int PixelWidth() const { return BufferWidth; }
  int PixelHeight() const { return BufferHeight; }
  double Scale() const { return ScaleFactor; }
  const std::vector<uint32_t>& Pixels() const { return Buffer; }
  uint32_t Pixel(int X, int Y) const { return Buffer[static_cast<size_t>(Y) * BufferWidth + X]; }
  void Clear(uint32_t Color);
  // The buffer pixels drawn since the last call, [Left, Right) x [Top, Bottom);
  // empty (Right <= Left) when nothing changed.
  struct TArea {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
  };
  TArea TakeChangedArea();

  // The ROP2 of fills and lines (R2_COPYPEN at start); text ignores it.
  void SetRop2(int Code) { Rop2 = Code; }
  int GetRop2() const { return Rop2; }
  // Drawing stays inside [Left, Right) x [Top, Bottom) (device pixels).
  void SetClipRect(double Left, double Top, double Right, double Bottom);
  void ResetClip();
  // Drawing also stays where Mask (one byte per buffer pixel, rows top-down)
  // is non-zero; an empty mask clips nothing.
  void SetClipMask(std::vector<uint8_t> Mask);
  // The coverage of polygons as such a mask: 1 inside, 0 outside.
  std::vector<uint8_t> CoverageMask(const std::vector<TRasterContour>& Contours, TRasterFillMode Mode) const;

  // Fills the contours as one polygon. A pixel is filled when its top-left
  // corner lies inside; on an edge only when that edge is a left or top one.
  void FillPolygon(const std::vector<TRasterContour>& Contours, TRasterFillMode Mode, const TRasterBrush& Brush);
  // Strokes a polyline (closed: back to its start). Cosmetic lines leave
  // out the last pixel of each segment, so every pixel of a closed figure
  // is drawn once; wide lines are filled as one outline, joins included.
  void StrokePolyline(const TRasterContour& Points, bool Closed, const TRasterPen& Pen);

  // Copies Source[SrcX, SrcY, SrcW, SrcH] to [DestX, DestY, DestW, DestH]
  // through Rop (nearest neighbour; a negative width or height mirrors).
  // Source may be null when Rop does not read it; Brush gives the pattern.
  // With a Mask, pixels whose mask byte is 0 take BackRop instead.
  void StretchBlt(double DestX, double DestY, double DestW, double DestH, const TRasterImage* Source, int SrcX,
                  int SrcY, int SrcW, int SrcH, uint32_t Rop, const TRasterBrush& Brush,
                  const TRasterMask* Mask = nullptr, uint32_t BackRop = 0x00AA0029);
  // Blends premultiplied 0xAARRGGBB source pixels over the destination,
  // scaled by ConstantAlpha; without PerPixelAlpha the source is opaque.
  void AlphaBlend(double DestX, double DestY, double DestW, double DestH, const TRasterImage& Source, int SrcX,
                  int SrcY, int SrcW, int SrcH, uint8_t ConstantAlpha, bool PerPixelAlpha);

  // Draws glyph bitmaps rendered by FreeType without antialiasing. Raises
  // ELumivoxError when no scalable font is installed at all.
  void DrawText(const TRasterText& Text);

 private:
  struct TEdge;
  struct TFontCache;
  int RequestedWidth, RequestedHeight;
  int BufferWidth, BufferHeight;
  double ScaleFactor = 1;
  std::vector<uint32_t> Buffer;
  int Rop2 = rop2::R2_COPYPEN;
  int ClipLeft = 0, ClipTop = 0, ClipRight = 0, ClipBottom = 0;  // buffer pixels
  std::vector<uint8_t> ClipMask;
  TArea Changed;
  void MarkChanged(int Left, int Top, int Right, int Bottom);
  std::unique_ptr<TFontCache> Fonts;

  void FillSpan(int Y, int X0, int X1, const TRasterBrush& Brush);
  void FillScaledPolygon(const std::vector<TRasterContour>& Contours, TRasterFillMode Mode, const TRasterBrush& Brush);
  void CosmeticLine(int X0, int Y0, int X1, int Y1, uint32_t Color);
  void PlotMono(int X, int Y, int Width, int Rows, int Pitch, const uint8_t* Bits, uint32_t Color);
  bool Masked(int X, int Y) const {
    return !ClipMask.empty() && !ClipMask[static_cast<size_t>(Y) * BufferWidth + X];
  }
};

}  // namespace lumivox
