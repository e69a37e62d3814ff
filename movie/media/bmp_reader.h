#pragma once
// An in-memory device-independent bitmap of 1 to 32 bits per pixel, read from
// and written to BMP files; also the drawing surface of the metafile canvas.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "swf/stream.h"

namespace lumivox {

struct TBitmapInfoHeader {
  uint32_t biSize = 40;
  int32_t biWidth = 0;
  int32_t biHeight = 0;  // positive: bottom-up rows
  uint16_t biPlanes = 1;
  uint16_t biBitCount = 0;
  uint32_t biCompression = 0;
  uint32_t biSizeImage = 0;
  int32_t biXPelsPerMeter = 0;
  int32_t biYPelsPerMeter = 0;
  uint32_t biClrUsed = 0;
  uint32_t biClrImportant = 0;
};

struct TRGBQuad {
  uint8_t Blue = 0;
  uint8_t Green = 0;
  uint8_t Red = 0;
  uint8_t Reserved = 0;  // alpha of a palette entry
};

struct TRGBTriple {
  uint8_t Blue = 0;
  uint8_t Green = 0;
  uint8_t Red = 0;
  bool operator==(const TRGBTriple&) const = default;
};

// The header and a full colour table. With bit fields (compression 3) the
// first entries hold the red, green, blue and alpha masks instead.
struct TBitmapInfo {
  TBitmapInfoHeader bmiHeader;
  std::array<TRGBQuad, 256> bmiColors{};

  uint32_t Mask(int Index) const;
  void SetMask(int Index, uint32_t Mask);
};

inline constexpr uint32_t BI_RGB = 0;
inline constexpr uint32_t BI_RLE8 = 1;
inline constexpr uint32_t BI_RLE4 = 2;
inline constexpr uint32_t BI_BITFIELDS = 3;

// One colour component of a 16- or 32-bit pixel: where it sits and how wide it is.
struct TColorChannel {
  uint32_t Mask = 0;
  uint8_t Shift = 0;
  uint8_t Width = 0;

  static TColorChannel FromMask(uint32_t Mask);
  static TColorChannel FromWidth(int Shift, int Width);
  uint8_t Extract(uint32_t Pixel) const;  // widened to 8 bits
  uint32_t Pack(uint8_t Value) const;     // low bits dropped
};

class TBMPReader {
public:
  TBitmapInfo Header;
  int32_t RowStride = 0;
  int32_t RowPadding = 0;
  int TransparentIndex = -1;

  TBMPReader();
  TBMPReader(const TBMPReader&) = delete;
  TBMPReader& operator=(const TBMPReader&) = delete;

  int32_t Width() const { return Header.bmiHeader.biWidth; }
  int32_t Height() const { return Header.bmiHeader.biHeight; }
  int32_t RowCount() const { return Height() < 0 ? -Height() : Height(); }
  uint16_t BitCount() const { return Header.bmiHeader.biBitCount; }
  uint32_t SizeImage() const { return Header.bmiHeader.biSizeImage; }
  bool IsBottomUp() const { return Height() > 0; }

  std::array<TRGBQuad, 256>& Palette() { return Header.bmiColors; }
  const std::array<TRGBQuad, 256>& Palette() const { return Header.bmiColors; }
  uint8_t* Bits() { return BitsPtr; }
  const uint8_t* Bits() const { return BitsPtr; }
  // Row in buffer order: row 0 is the first row in memory (the bottom row of a bottom-up bitmap).
  uint8_t* Row(int32_t Index) { return BitsPtr + static_cast<size_t>(Index) * RowStride; }
  const uint8_t* Row(int32_t Index) const { return BitsPtr + static_cast<size_t>(Index) * RowStride; }
  // Buffer row of the picture row Y counted from the top.
  int32_t BufferRow(int32_t Y) const { return IsBottomUp() ? RowCount() - 1 - Y : Y; }

  const TColorChannel& RedChannel() const { return Red; }
  const TColorChannel& GreenChannel() const { return Green; }
  const TColorChannel& BlueChannel() const { return Blue; }
  const TColorChannel& AlphaChannel() const { return Alpha; }
  int RedBits() const { return Red.Width; }
  int GreenBits() const { return Green.Width; }
  int BlueBits() const { return Blue.Width; }

  // Allocates a plain bitmap; BitCount 0 takes 32 bits (the depth of our screen).
  // Non-zero bit counts give a 16- or 32-bit bit-field bitmap (blue lowest).
  void SetSize(int32_t Width, int32_t Height, uint16_t BitCount, int RedBits = 0, int GreenBits = 0,
               int BlueBits = 0);
  void SetInfo(const TBitmapInfo& Info);
  // The same over a pixel buffer of at least SizeImage bytes that the caller owns.
  void SetInfoWithBits(uint8_t* Bits, const TBitmapInfo& Info);
  void Assign(const TBMPReader& Source, bool CopyPixels);

  void LoadFromFile(const std::string& FileName);
  void LoadFromStream(TStream& Stream);
  void SaveToStream(TStream& Stream) const;

  TRGBTriple GetPixel(int32_t Row, int32_t Col) const;
  // Color: blue in the low byte, then green, then red.
  void SetPixel(int32_t Row, int32_t Col, uint32_t Color);
  uint8_t GetPixelIndex(int32_t Row, int32_t Col) const;
  void SetPixelIndex(int32_t Row, int32_t Col, uint8_t Index);
  // The alpha component of a 32-bit pixel (the fourth byte of a plain one); 255 when there is none.
  uint8_t GetPixelAlpha(int32_t Row, int32_t Col) const;

  void Fill(uint32_t Color);
  void FillTriple(uint8_t Blue, uint8_t Green, uint8_t Red);
  // Coordinates count from the top row in both bitmaps.
  void CopyRect(const TBMPReader& Source, int32_t DestX, int32_t DestY, int32_t Width, int32_t Height,
                int32_t SourceX, int32_t SourceY);
  void CopyAlphaFrom(const TBMPReader& Source);
  void SetAlphaAll(uint8_t AlphaValue);
  void SetAlphaNonBlack(uint8_t AlphaValue);
  bool HasAlphaValues() const;

  // Colours used by a 1-, 4- or 8-bit bitmap; compacts the palette to the used entries.
  int CountColors();

private:
  std::vector<uint8_t> OwnedBits;
  uint8_t* BitsPtr = nullptr;
  TColorChannel Red, Green, Blue, Alpha;

  void Allocate(const TBitmapInfo& Info, uint8_t* ExternalBits);
  void ApplyPaletteAlphaRule();
  void CheckPosition(int32_t Row, int32_t Col) const;
  uint32_t ReadPixelValue(const uint8_t* RowPtr, int32_t Col) const;
  void WritePixelValue(uint8_t* RowPtr, int32_t Col, uint32_t Value);
  uint32_t ColorToPixelValue(uint32_t Color) const;
  uint8_t NearestPaletteIndex(uint8_t B, uint8_t G, uint8_t R) const;
  TRGBTriple PixelValueToColor(uint32_t Value) const;
  bool HasAlphaChannel() const { return BitCount() == 32 && Alpha.Width > 0; }
  void CompactPalette(const std::array<bool, 256>& Used);
};

}  // namespace lumivox
