/*
 * Holds a bitmap in the BMP memory layout: a header whose colour table carries either the palette
 * or the bit-field masks, plus a pixel buffer that is owned or supplied by the caller. Size, depth
 * and channel layout are set only by Allocate, which SetSize, SetInfo, SetInfoWithBits and Assign
 * call. Allocate checks the format, derives the red, green, blue and alpha channels and computes
 * row stride and padding. It then keeps, adopts or zero-allocates the buffer, and one of these
 * setters must run before pixels are touched. Pixel values are packed by depth; colours, passed as
 * 0x00RRGGBB with blue lowest, map to them through the palette at 8 bits and below and through the
 * channels above. The palette's reserved bytes act as per-entry alpha, with TransparentIndex set
 * by ApplyPaletteAlphaRule.
 */
#include "movie/media/bmp_reader.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "movie/media/image_errors.h"

namespace lumivox {

// Each mask is spread little-endian over blue, green, red and reserved of its entry, the same
// bytes as the mask in the file.
uint32_t TBitmapInfo::Mask(int Index) const {
  const TRGBQuad& Q = bmiColors[Index];
  return uint32_t{Q.Blue} | uint32_t{Q.Green} << 8 | uint32_t{Q.Red} << 16 | uint32_t{Q.Reserved} << 24;
}

// The inverse of Mask: 0x00FF0000 gives blue 0, green 0, red 255 and reserved 0.
void TBitmapInfo::SetMask(int Index, uint32_t Mask) {
  TRGBQuad& Q = bmiColors[Index];
  Q.Blue = static_cast<uint8_t>(Mask);
  Q.Green = static_cast<uint8_t>(Mask >> 8);
  Q.Red = static_cast<uint8_t>(Mask >> 16);
  Q.Reserved = static_cast<uint8_t>(Mask >> 24);
}

// --- colour channels -------------------------------------------------------

TColorChannel TColorChannel::FromMask(uint32_t Mask) {
  TColorChannel C;
  if (Mask == 0) return C;
  C.Mask = Mask;
  // Shift is the lowest set bit and Width the span up to the highest: 0x07E0 gives shift 5 and
  // width 6. Gaps inside the span count toward the width.
  C.Shift = static_cast<uint8_t>(std::countr_zero(Mask));
  C.Width = static_cast<uint8_t>(32 - std::countl_zero(Mask) - C.Shift);
  return C;
}

TColorChannel TColorChannel::FromWidth(int Shift, int Width) {
  if (Width <= 0) return {};
  // The mask is built in 64 bits, so a width of 32 does not shift past the type. (10, 5) gives
  // 0x7C00.
  uint64_t M = ((uint64_t{1} << Width) - 1) << Shift;
  return FromMask(static_cast<uint32_t>(M));
}

uint8_t TColorChannel::Extract(uint32_t Pixel) const {
  if (Width == 0) return 0;
  uint32_t V = (Pixel & Mask) >> Shift;
  // Wide components keep their top 8 bits: a 10-bit 1023 gives 255.
  if (Width >= 8) return static_cast<uint8_t>(V >> (Width - 8));
  // Narrow components are widened by repeating their bits: 5 bits 31 -> 255.
  uint32_t Top = V << (8 - Width), Out = 0;
  // Each pass ORs in a copy shifted further down. At 6 bits, 32 becomes 128 | 2 = 130, and a 1-bit
  // 1 becomes 255.
  for (int Filled = 0; Filled < 8; Filled += Width) Out |= Top >> Filled;
  return static_cast<uint8_t>(Out);
}

uint32_t TColorChannel::Pack(uint8_t Value) const {
  if (Width == 0) return 0;
  // The reverse of Extract. Narrow channels keep Value's top bits (200 in 5 bits is 25), wide ones
  // get zero low bits, and the result is masked to the channel.
  uint32_t V = Width >= 8 ? uint32_t{Value} << (Width - 8) : uint32_t{Value} >> (8 - Width);
  return (V << Shift) & Mask;
}

// --- allocation -------------------------------------------------------------

TBMPReader::TBMPReader() = default;

void TBMPReader::SetSize(int32_t W, int32_t H, uint16_t Bits, int RBits, int GBits, int BBits) {
  if (Bits == 0) Bits = 32;
  TBitmapInfo Info;
  Info.bmiHeader.biWidth = W;
  Info.bmiHeader.biHeight = H;
  Info.bmiHeader.biBitCount = Bits;
  // Bit fields are used only when a count is given at 16 or 32 bits; otherwise Allocate picks
  // default channels. Blue takes the lowest bits, then green, then red: 5, 6, 5 gives 0x001F,
  // 0x07E0 and 0xF800.
  if ((Bits == 16 || Bits == 32) && (RBits | GBits | BBits) != 0) {
    if (RBits < 0 || GBits < 0 || BBits < 0 || RBits + GBits + BBits > Bits)
      throw EImageError("Colour bit counts do not fit the pixel depth");
    Info.bmiHeader.biCompression = BI_BITFIELDS;
    Info.SetMask(2, TColorChannel::FromWidth(0, BBits).Mask);
    Info.SetMask(1, TColorChannel::FromWidth(BBits, GBits).Mask);
    // With 32 bits in all, red takes every bit up to bit 31.
    int RWidth = RBits + GBits + BBits == 32 ? 32 - GBits - BBits : RBits;
    Info.SetMask(0, TColorChannel::FromWidth(GBits + BBits, RWidth).Mask);
  }
  // Mask 3 stays 0, so at 32 bits Allocate gives alpha the bits the colours leave free.
  SetInfo(Info);
}

void TBMPReader::SetInfo(const TBitmapInfo& Info) { Allocate(Info, nullptr); }

// The buffer stays the caller's: it must outlive its use here and hold the SizeImage bytes that
// Allocate computes, since its length is not checked.
void TBMPReader::SetInfoWithBits(uint8_t* ExternalBits, const TBitmapInfo& Info) {
  if (ExternalBits == nullptr) throw EImageError("No pixel buffer given");
  Allocate(Info, ExternalBits);
}

void TBMPReader::Allocate(const TBitmapInfo& Info, uint8_t* ExternalBits) {
  const TBitmapInfoHeader& In = Info.bmiHeader;
  const uint16_t Bits = In.biBitCount;
  if (Bits != 1 && Bits != 4 && Bits != 8 && Bits != 16 && Bits != 24 && Bits != 32)
    throw EImageError("Unsupported bitmap depth: " + std::to_string(Bits) + " bits per pixel");
  const bool BitFields = In.biCompression == BI_BITFIELDS;
  if (In.biCompression != BI_RGB && !BitFields)
    throw EImageError("Unsupported bitmap compression " + std::to_string(In.biCompression));
  if (BitFields && Bits != 16 && Bits != 32) throw EImageError("Bit fields need 16 or 32 bits per pixel");
  const int64_t W = In.biWidth;
  const int64_t H = In.biHeight < 0 ? -int64_t{In.biHeight} : int64_t{In.biHeight};
  // Width 0 passes and gives zero-byte rows.
  if (W < 0 || W > MaxImageSide || H > MaxImageSide || static_cast<uint64_t>(W * H) > MaxImagePixels)
    throw EImageError("Bitmap size " + std::to_string(In.biWidth) + " x " + std::to_string(In.biHeight) +
                      " is out of range");

  TColorChannel R, G, B, A;
  if (BitFields) {
    R = TColorChannel::FromMask(Info.Mask(0));
    G = TColorChannel::FromMask(Info.Mask(1));
    B = TColorChannel::FromMask(Info.Mask(2));
    uint32_t AlphaMask = Info.Mask(3);
    // Colour masks 0xFF0000, 0xFF00 and 0xFF give alpha 0xFF000000.
    if (Bits == 32 && AlphaMask == 0) AlphaMask = ~(R.Mask | G.Mask | B.Mask);
    A = TColorChannel::FromMask(Bits == 32 ? AlphaMask : 0);
    // A mask made of separate runs is no colour component; keep alpha only when it is one run.
    if (A.Width > 0 && (A.Mask >> A.Shift) != (uint32_t{0xFFFFFFFF} >> (32 - A.Width))) A = {};
  } else if (Bits == 16) {
    // Plain 16-bit pixels have 5 bits per colour and an unused top bit.
    R = TColorChannel::FromWidth(10, 5);
    G = TColorChannel::FromWidth(5, 5);
    B = TColorChannel::FromWidth(0, 5);
  } else if (Bits >= 24) {
    // 24 and 32 bits store blue, green and red bytes in that order; at 32 bits the fourth byte is
    // alpha.
    R = TColorChannel::FromWidth(16, 8);
    G = TColorChannel::FromWidth(8, 8);
    B = TColorChannel::FromWidth(0, 8);
    if (Bits == 32) A = TColorChannel::FromWidth(24, 8);
  }

  // 3 pixels at 24 bits use 9 bytes of a 12-byte row, so padding is 3. 10 pixels at 1 bit use 2
  // bytes of a 4-byte row, so padding is 2.
  const int64_t Stride = (W * Bits + 31) / 32 * 4;
  // An owned buffer with the same geometry and channels is kept with its pixels; header and
  // palette are still rewritten.
  const bool Same = ExternalBits == nullptr && BitsPtr != nullptr && BitsPtr == OwnedBits.data() &&
                    W == Width() && In.biHeight == Height() && Bits == BitCount() &&
                    In.biCompression == Header.bmiHeader.biCompression && R.Mask == Red.Mask &&
                    G.Mask == Green.Mask && B.Mask == Blue.Mask && A.Mask == Alpha.Mask;

  TBitmapInfoHeader& Out = Header.bmiHeader;
  Out = TBitmapInfoHeader{};
  Out.biWidth = In.biWidth;
  Out.biHeight = In.biHeight;
  Out.biBitCount = Bits;
  Out.biCompression = In.biCompression;
  Out.biXPelsPerMeter = In.biXPelsPerMeter;
  Out.biYPelsPerMeter = In.biYPelsPerMeter;
  Out.biSizeImage = static_cast<uint32_t>(Stride * H);
  Red = R;
  Green = G;
  Blue = B;
  Alpha = A;
  RowStride = static_cast<int32_t>(Stride);
  RowPadding = static_cast<int32_t>(Stride - (W * Bits + 7) / 8);

  // 16, 24 and 32-bit images without bit fields end with an all-zero table.
  Header.bmiColors = {};
  if (BitFields) {
    Header.SetMask(0, R.Mask);
    Header.SetMask(1, G.Mask);
    Header.SetMask(2, B.Mask);
    Header.SetMask(3, A.Mask);
  } else if (Bits <= 8) {
    Header.bmiColors = Info.bmiColors;
    // A count of 0 keeps meaning the full table, and a larger count is cut to what the depth
    // addresses. The important count never exceeds the used count, so it becomes 0 when that is 0.
    Out.biClrUsed = std::min<uint32_t>(In.biClrUsed, 1u << Bits);
    Out.biClrImportant = std::min(In.biClrImportant, Out.biClrUsed);
    // This must run after the palette is copied, because it rewrites the reserved bytes.
    ApplyPaletteAlphaRule();
  }

  if (Same) return;
  // Adopting an external buffer frees the owned one; this object then neither frees nor resizes
  // the external buffer.
  if (ExternalBits != nullptr) {
    OwnedBits.clear();
    OwnedBits.shrink_to_fit();
    BitsPtr = ExternalBits;
    return;
  }
  // New buffers are zeroed, which means index 0 and, at 32 bits, alpha 0.
  OwnedBits.assign(Out.biSizeImage, 0);
  BitsPtr = OwnedBits.data();
}

// 1- and 4-bit palettes become fully opaque. For 8 bits, only the used entries are examined. If
// zeros appear without any 255, the table is taken as having no alpha and all 256 entries become
// 255: reserved bytes 0, 0, 128 all turn to 255. If zeros appear beside 255, the first zero entry
// of the whole table becomes TransparentIndex. With no zero, nothing changes, and -1 means no
// transparent entry.
void TBMPReader::ApplyPaletteAlphaRule() {
  TransparentIndex = -1;
  const int Bits = BitCount();
  if (Bits == 1 || Bits == 4) {
    for (int I = 0; I < (1 << Bits); ++I) Header.bmiColors[I].Reserved = 255;
    return;
  }
  if (Bits != 8) return;
  const uint32_t Used = Header.bmiHeader.biClrUsed == 0 ? 256 : Header.bmiHeader.biClrUsed;
  bool AnyZero = false, AnyOpaque = false;
  for (uint32_t I = 0; I < Used; ++I) {
    AnyZero |= Header.bmiColors[I].Reserved == 0;
    AnyOpaque |= Header.bmiColors[I].Reserved == 255;
  }
  if (AnyZero && !AnyOpaque) {
    for (TRGBQuad& Q : Header.bmiColors) Q.Reserved = 255;
  } else if (AnyZero && AnyOpaque) {
    for (int I = 0; I < 256; ++I) {
      if (Header.bmiColors[I].Reserved == 0) {
        TransparentIndex = I;
        break;
      }
    }
  }
}

void TBMPReader::Assign(const TBMPReader& Source, bool CopyPixels) {
  if (&Source == this) return;
  TBitmapInfo Info = Source.Header;
  Info.bmiHeader.biClrUsed = Source.Header.bmiHeader.biClrUsed;
  // SetInfo reruns the alpha rule, which may change palette alphas, so the source table and
  // transparent index are restored after it.
  SetInfo(Info);
  // The palette is taken as it stands, alpha bytes included.
  Header.bmiColors = Source.Header.bmiColors;
  TransparentIndex = Source.TransparentIndex;
  // Both headers now give the same SizeImage. Without CopyPixels the buffer holds what Allocate
  // left: zeros when new, the old pixels when reused.
  if (CopyPixels && SizeImage() > 0) std::memcpy(BitsPtr, Source.BitsPtr, SizeImage());
}

// --- pixel access -----------------------------------------------------------

void TBMPReader::CheckPosition(int32_t R, int32_t C) const {
  // Rows run from 0 to RowCount - 1 and columns from 0 to Width - 1; anything else throws before
  // the buffer is touched.
  if (R < 0 || R >= RowCount() || C < 0 || C >= Width())
    throw EImageError("Pixel " + std::to_string(C) + ", " + std::to_string(R) + " is outside the bitmap");
}

// P is the start of a row. Sub-byte pixels take high bits first: at 1 bit, column 10 is bit 5 of
// byte 1, and at 4 bits even columns are the high nibble. Wider pixels are little-endian, and any
// other depth reads 32 bits.
uint32_t TBMPReader::ReadPixelValue(const uint8_t* P, int32_t Col) const {
  switch (BitCount()) {
    case 1: return (P[Col >> 3] >> (7 - (Col & 7))) & 1;
    case 4: return (P[Col >> 1] >> ((Col & 1) ? 0 : 4)) & 15;
    case 8: return P[Col];
    case 16: P += Col * 2; return uint32_t{P[0]} | uint32_t{P[1]} << 8;
    case 24: P += Col * 3; return uint32_t{P[0]} | uint32_t{P[1]} << 8 | uint32_t{P[2]} << 16;
    default:
      P += Col * 4;
      return uint32_t{P[0]} | uint32_t{P[1]} << 8 | uint32_t{P[2]} << 16 | uint32_t{P[3]} << 24;
  }
}

// Sub-byte writes keep the byte's other pixels, and V is cut to the depth.
void TBMPReader::WritePixelValue(uint8_t* P, int32_t Col, uint32_t V) {
  switch (BitCount()) {
    case 1: {
      uint8_t Bit = static_cast<uint8_t>(0x80 >> (Col & 7));
      P[Col >> 3] = static_cast<uint8_t>((P[Col >> 3] & ~Bit) | ((V & 1) ? Bit : 0));
      return;
    }
    case 4: {
      uint8_t& Byte = P[Col >> 1];
      Byte = (Col & 1) ? static_cast<uint8_t>((Byte & 0xF0) | (V & 15))
                       : static_cast<uint8_t>((Byte & 0x0F) | (V & 15) << 4);
      return;
    }
    case 8: P[Col] = static_cast<uint8_t>(V); return;
    case 16:
      P += Col * 2;
      P[0] = static_cast<uint8_t>(V);
      P[1] = static_cast<uint8_t>(V >> 8);
      return;
    case 24:
      P += Col * 3;
      P[0] = static_cast<uint8_t>(V);
      P[1] = static_cast<uint8_t>(V >> 8);
      P[2] = static_cast<uint8_t>(V >> 16);
      return;
    default:
      P += Col * 4;
      P[0] = static_cast<uint8_t>(V);
      P[1] = static_cast<uint8_t>(V >> 8);
      P[2] = static_cast<uint8_t>(V >> 16);
      P[3] = static_cast<uint8_t>(V >> 24);
  }
}

// Palette images look up V's low byte; others extract each channel to 8 bits, so alpha is dropped.
TRGBTriple TBMPReader::PixelValueToColor(uint32_t V) const {
  if (BitCount() <= 8) {
    const TRGBQuad& Q = Header.bmiColors[V & 255];
    return {Q.Blue, Q.Green, Q.Red};
  }
  return {Blue.Extract(V), Green.Extract(V), Red.Extract(V)};
}

TRGBTriple TBMPReader::GetPixel(int32_t R, int32_t C) const {
  CheckPosition(R, C);
  return PixelValueToColor(ReadPixelValue(Row(R), C));
}

// Uses the sum of absolute differences over blue, green and red across all 2, 16 or 256 entries,
// whatever the colour count; the first entry wins ties. With black and white and colour 100, 100,
// 100, the distances are 300 and 465, so index 0 wins.
uint8_t TBMPReader::NearestPaletteIndex(uint8_t B, uint8_t G, uint8_t R) const {
  int Best = 0, BestDistance = 1 << 30;
  for (int I = 0; I < (1 << BitCount()); ++I) {
    const TRGBQuad& Q = Header.bmiColors[I];
    int D = std::abs(Q.Blue - B) + std::abs(Q.Green - G) + std::abs(Q.Red - R);
    if (D < BestDistance) {
      Best = I;
      BestDistance = D;
    }
  }
  return static_cast<uint8_t>(Best);
}

// The top byte of Color is ignored, and packed values carry no alpha bits.
uint32_t TBMPReader::ColorToPixelValue(uint32_t Color) const {
  const uint8_t B = static_cast<uint8_t>(Color), G = static_cast<uint8_t>(Color >> 8),
                R = static_cast<uint8_t>(Color >> 16);
  if (BitCount() <= 8) return NearestPaletteIndex(B, G, R);
  return Red.Pack(R) | Green.Pack(G) | Blue.Pack(B);
}

void TBMPReader::SetPixel(int32_t R, int32_t C, uint32_t Color) {
  CheckPosition(R, C);
  uint32_t V = ColorToPixelValue(Color);
  // Setting colour 0 on 0x80FFFFFF gives 0x80000000; lower depths overwrite the whole value.
  if (BitCount() == 32) {
    // Bits outside the colour components (alpha) are kept.
    uint32_t Colour = Red.Mask | Green.Mask | Blue.Mask;
    V = (ReadPixelValue(Row(R), C) & ~Colour) | (V & Colour);
  }
  WritePixelValue(Row(R), C, V);
}

uint8_t TBMPReader::GetPixelIndex(int32_t R, int32_t C) const {
  CheckPosition(R, C);
  if (BitCount() > 8) throw EImageError("Pixel indexes need a colour-mapped bitmap");
  return static_cast<uint8_t>(ReadPixelValue(Row(R), C));
}

void TBMPReader::SetPixelIndex(int32_t R, int32_t C, uint8_t Index) {
  CheckPosition(R, C);
  if (BitCount() > 8) throw EImageError("Pixel indexes need a colour-mapped bitmap");
  WritePixelValue(Row(R), C, Index);
}

uint8_t TBMPReader::GetPixelAlpha(int32_t R, int32_t C) const {
  CheckPosition(R, C);
  // Images without an alpha channel read as opaque.
  if (!HasAlphaChannel()) return 255;
  return Alpha.Extract(ReadPixelValue(Row(R), C));
}

// --- drawing helpers --------------------------------------------------------

void TBMPReader::Fill(uint32_t Color) {
  if (BitsPtr == nullptr || Width() == 0) return;
  // Unlike SetPixel, whole values are written, so 32-bit pixels end with alpha 0.
  const uint32_t V = ColorToPixelValue(Color);
  // Build the first row, then copy it into every other row.
  uint8_t* First = Row(0);
  const int Bits = BitCount();
  if (Bits == 1 || Bits == 4 || Bits == 8) {
    // The index is repeated across the byte: at 1 bit any nonzero index gives 0xFF, and at 4 bits
    // index 5 gives 0x55.
    uint8_t Byte = static_cast<uint8_t>(Bits == 1 ? (V ? 0xFF : 0) : Bits == 4 ? V * 0x11 : V);
    std::memset(First, Byte, static_cast<size_t>(RowStride - RowPadding));
  } else {
    for (int32_t C = 0; C < Width(); ++C) WritePixelValue(First, C, V);
  }
  // Whole rows, padding included, are copied from the first.
  for (int32_t R = 1; R < RowCount(); ++R) std::memcpy(Row(R), First, static_cast<size_t>(RowStride));
}

void TBMPReader::FillTriple(uint8_t B, uint8_t G, uint8_t R) {
  Fill(uint32_t{B} | uint32_t{G} << 8 | uint32_t{R} << 16);
}

void TBMPReader::CopyRect(const TBMPReader& Source, int32_t DestX, int32_t DestY, int32_t W, int32_t H,
                          int32_t SourceX, int32_t SourceY) {
  if (BitsPtr == nullptr || Source.BitsPtr == nullptr) return;
  if (DestX >= Width() || DestY >= RowCount() || SourceX >= Source.Width() || SourceY >= Source.RowCount())
    return;
  // Clip against negative coordinates on either side, then against both sizes.
  auto ClipStart = [&](int32_t& A, int32_t& B, int32_t& Size) {
    // Cut is how far either start lies below 0: DestX -3, SourceX 1 and W 10 become 0, 4 and 7.
    int32_t Cut = std::max({0, -A, -B});
    A += Cut;
    B += Cut;
    Size -= Cut;
  };
  ClipStart(DestX, SourceX, W);
  ClipStart(DestY, SourceY, H);
  W = std::min({W, Width() - DestX, Source.Width() - SourceX});
  H = std::min({H, RowCount() - DestY, Source.RowCount() - SourceY});
  if (W <= 0 || H <= 0) return;

  const bool SameLayout = BitCount() == Source.BitCount() && Red.Mask == Source.Red.Mask &&
                          Green.Mask == Source.Green.Mask && Blue.Mask == Source.Blue.Mask &&
                          Alpha.Mask == Source.Alpha.Mask;
  // Palette images take the source's whole table, so every destination pixel, inside the rectangle
  // or not, reads through it.
  if (SameLayout && BitCount() <= 8) Header.bmiColors = Source.Header.bmiColors;
  for (int32_t Y = 0; Y < H; ++Y) {
    uint8_t* D = Row(BufferRow(DestY + Y));
    const uint8_t* S = Source.Row(Source.BufferRow(SourceY + Y));
    // Whole-byte pixels are copied as one block per row; sub-byte pixels go one at a time.
    if (SameLayout && BitCount() >= 8) {
      const size_t Bytes = BitCount() / 8;
      std::memcpy(D + DestX * Bytes, S + SourceX * Bytes, W * Bytes);
    } else if (SameLayout) {
      for (int32_t X = 0; X < W; ++X) WritePixelValue(D, DestX + X, Source.ReadPixelValue(S, SourceX + X));
    } else {
      // Other layouts convert through colours: source alpha is lost, 32-bit destinations keep
      // their alpha, and palette destinations take the nearest entry.
      for (int32_t X = 0; X < W; ++X) {
        TRGBTriple P = Source.PixelValueToColor(Source.ReadPixelValue(S, SourceX + X));
        uint32_t V = ColorToPixelValue(uint32_t{P.Blue} | uint32_t{P.Green} << 8 | uint32_t{P.Red} << 16);
        if (BitCount() == 32) {
          uint32_t Colour = Red.Mask | Green.Mask | Blue.Mask;
          V = (ReadPixelValue(D, DestX + X) & ~Colour) | (V & Colour);
        }
        WritePixelValue(D, DestX + X, V);
      }
    }
  }
}

void TBMPReader::CopyAlphaFrom(const TBMPReader& Source) {
  if (!HasAlphaChannel()) throw EImageError("Alpha can only be copied into a 32-bit bitmap");
  if (Source.BitCount() != 8 || Source.Width() != Width() || Source.RowCount() != RowCount())
    throw EImageError("The alpha source must be an 8-bit bitmap of the same size");
  for (int32_t Y = 0; Y < RowCount(); ++Y) {
    uint8_t* D = Row(BufferRow(Y));
    const uint8_t* S = Source.Row(Source.BufferRow(Y));
    // The source's raw bytes, not its palette colours, become alpha, packed to the alpha width;
    // colour bits stay.
    for (int32_t X = 0; X < Width(); ++X)
      WritePixelValue(D, X, (ReadPixelValue(D, X) & ~Alpha.Mask) | Alpha.Pack(S[X]));
  }
}

void TBMPReader::SetAlphaAll(uint8_t AlphaValue) {
  if (!HasAlphaChannel()) return;
  const uint32_t Packed = Alpha.Pack(AlphaValue);
  for (int32_t R = 0; R < RowCount(); ++R) {
    uint8_t* P = Row(R);
    for (int32_t X = 0; X < Width(); ++X) WritePixelValue(P, X, (ReadPixelValue(P, X) & ~Alpha.Mask) | Packed);
  }
}

void TBMPReader::SetAlphaNonBlack(uint8_t AlphaValue) {
  if (!HasAlphaChannel()) return;
  const uint32_t Packed = Alpha.Pack(AlphaValue);
  const uint32_t Colour = Red.Mask | Green.Mask | Blue.Mask;
  for (int32_t R = 0; R < RowCount(); ++R) {
    uint8_t* P = Row(R);
    for (int32_t X = 0; X < Width(); ++X) {
      uint32_t V = ReadPixelValue(P, X);
      // Pixels whose colour bits are all zero get alpha 0, and all others get AlphaValue.
      WritePixelValue(P, X, (V & ~Alpha.Mask) | ((V & Colour) != 0 ? Packed : 0));
    }
  }
}

// An image whose alpha bits are all 0 reports none.
bool TBMPReader::HasAlphaValues() const {
  if (!HasAlphaChannel()) return false;
  for (int32_t R = 0; R < RowCount(); ++R) {
    const uint8_t* P = Row(R);
    for (int32_t X = 0; X < Width(); ++X)
      if ((ReadPixelValue(P, X) & Alpha.Mask) != 0) return true;
  }
  return false;
}

// --- colour counting --------------------------------------------------------

int TBMPReader::CountColors() {
  const int Bits = BitCount();
  // Images over 8 bits or without a buffer return 0 and stay unchanged.
  if (Bits > 8 || BitsPtr == nullptr) return 0;
  std::array<bool, 256> Used{};
  for (int32_t R = 0; R < RowCount(); ++R) {
    const uint8_t* P = Row(R);
    if (Bits == 8) {
      for (int32_t X = 0; X < Width(); ++X) Used[P[X]] = true;
    } else {
      for (int32_t X = 0; X < Width(); ++X) Used[ReadPixelValue(P, X)] = true;
    }
  }
  const int Count = static_cast<int>(std::count(Used.begin(), Used.end(), true));
  // 1-bit images report 2 whenever index 1 is used and are never compacted.
  if (Bits == 1) return Used[1] ? 2 : 1;
  if (Count == (1 << Bits)) return Count;
  // A picture of entry 1 alone keeps its table: entry 0 stays as the unused first colour.
  if (Bits == 8 && Count == 1 && Used[1]) return 2;
  // Used entries move to the front in order and pixels are rewritten. An 8-bit image using 3 and 7
  // ends with 0 and 1 and returns 2. biClrUsed is not changed.
  CompactPalette(Used);
  return Count;
}

void TBMPReader::CompactPalette(const std::array<bool, 256>& Used) {
  // NewIndex maps each old index to its new one; unused slots keep 0, but no pixel refers to them.
  std::array<uint8_t, 256> NewIndex{};
  std::array<TRGBQuad, 256> NewColors{};
  int Next = 0;
  for (int I = 0; I < 256; ++I) {
    if (!Used[I]) continue;
    NewIndex[I] = static_cast<uint8_t>(Next);
    NewColors[Next++] = Header.bmiColors[I];
  }
  // Entries after the last used one become zero, alpha included.
  Header.bmiColors = NewColors;
  // A transparent entry that no pixel uses becomes -1.
  if (TransparentIndex >= 0) TransparentIndex = Used[TransparentIndex] ? NewIndex[TransparentIndex] : -1;
  for (int32_t R = 0; R < RowCount(); ++R) {
    uint8_t* P = Row(R);
    if (BitCount() == 8) {
      for (int32_t X = 0; X < Width(); ++X) P[X] = NewIndex[P[X]];
    } else {
      for (int32_t X = 0; X < Width(); ++X) WritePixelValue(P, X, NewIndex[ReadPixelValue(P, X)]);
    }
  }
}

}  // namespace lumivox
