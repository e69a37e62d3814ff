/*
 * Turns a bitmap into the zlib-compressed pixel data of a lossless bitmap tag. BuildLosslessData
 * picks the written format and checks the source against it. It then hands rows to one of three
 * writers through a TRowWriter, which batches padded rows and feeds them to a TDeflater. For
 * format 3 the colour table goes to the deflater directly, before any row. Writer.Flush has to run
 * before Deflater.Finish, or the last partial batch never reaches zlib.
 */
#include "movie/media/lossless_bitmap.h"

#include <cstring>
#include <memory>
#include <string>

#include <zlib.h>

#include "movie/media/image_errors.h"

namespace lumivox {
namespace {

// Scales a colour by Alpha/255, rounded to the nearest value: Colour 200 with Alpha 128 gives
// (25600 + 127) / 255 = 100. Alpha 255 returns the colour unchanged and Alpha 0 gives 0.
uint8_t Premultiply(uint8_t Colour, uint8_t Alpha) { return static_cast<uint8_t>((Colour * Alpha + 127) / 255); }

// Feeds bytes to deflate in chunks and collects the compressed output. Room
// for the worst case is reserved up front but only grown into step by step,
// so the pages deflate never writes are never touched, and nothing is copied.
class TDeflater {
public:
  explicit TDeflater(size_t ExpectedSize) {
    // When init fails the constructor throws, so the destructor and its deflateEnd do not run.
    if (deflateInit(&Z, Z_DEFAULT_COMPRESSION) != Z_OK) throw EImageError("zlib could not start");
    // Only capacity is reserved; the size stays 0 and Run grows it one Step at a time.
    Out.reserve(deflateBound(&Z, static_cast<uLong>(ExpectedSize)) + 64);
  }
  ~TDeflater() { deflateEnd(&Z); }
  TDeflater(const TDeflater&) = delete;
  TDeflater& operator=(const TDeflater&) = delete;

  void Add(const uint8_t* Data, size_t Size) { Run(Data, Size, Z_NO_FLUSH); }
  std::vector<uint8_t> Finish() {
    Run(nullptr, 0, Z_FINISH);
    // total_out counts the bytes deflate produced, so the resize drops the unused tail of the last
    // Step.
    Out.resize(Z.total_out);
    return std::move(Out);
  }

private:
  static constexpr size_t Step = 256 * 1024;
  z_stream Z{};
  std::vector<uint8_t> Out;

  void Run(const uint8_t* Data, size_t Size, int Flush) {
    Z.next_in = const_cast<Bytef*>(Data);
    Z.avail_in = static_cast<uInt>(Size);
    for (;;) {
      // The buffer grows once deflate has filled it. next_out is recomputed from Out.data() on
      // every pass, so growing past the reserve and reallocating is still handled.
      if (Z.total_out == Out.size()) Out.resize(Out.size() + Step);
      Z.next_out = Out.data() + Z.total_out;
      Z.avail_out = static_cast<uInt>(Out.size() - Z.total_out);
      int Result = deflate(&Z, Flush);
      if (Result == Z_STREAM_END) return;
      // Z_BUF_ERROR only means no progress could be made, so the loop goes round again with more
      // output room.
      if (Result != Z_OK && Result != Z_BUF_ERROR) throw EImageError("zlib failed to compress the bitmap");
      // With Z_NO_FLUSH the call ends once all input is consumed, and zlib may keep pending output
      // for later. Z_FINISH keeps looping until Z_STREAM_END.
      if (Flush == Z_NO_FLUSH && Z.avail_in == 0) return;
    }
  }
};

// Lets rows be written straight into a batch of about 256 KB that goes to
// deflate when full. The writers fill the pixel bytes; only the padding after
// them is cleared here.
class TRowWriter {
public:
  TRowWriter(TDeflater& Target, size_t Bytes, size_t PixelBytes)
      : Deflater(Target), RowBytes(Bytes), PaddingStart(PixelBytes),
        Capacity(std::max<size_t>(RowBytes, 256 * 1024)), Batch(new uint8_t[Capacity]) {}
  uint8_t* Begin() {
    // Rows are never split across batches: the batch is flushed before a row that would not fit.
    if (Used + RowBytes > Capacity) Flush();
    uint8_t* Row = Batch.get() + Used;
    // Only the bytes from PaddingStart to RowBytes are cleared, so each writer must fill every
    // pixel byte of the row.
    std::memset(Row + PaddingStart, 0, RowBytes - PaddingStart);
    Used += RowBytes;
    return Row;
  }
  // Does nothing; the row was already counted in Begin.
  void End() {}
  void Flush() {
    Deflater.Add(Batch.get(), Used);
    Used = 0;
  }

private:
  TDeflater& Deflater;
  size_t RowBytes, PaddingStart, Capacity, Used = 0;
  std::unique_ptr<uint8_t[]> Batch;
};

// Reads ColorCount palette entries, which BuildLosslessData has limited to 1..256. Each entry
// becomes 4 bytes of premultiplied red, green and blue plus the Reserved byte as alpha when
// HasAlpha is set, else 3 bytes of red, green and blue.
void WriteColorTable(TDeflater& Deflater, const TLosslessSource& S) {
  std::vector<uint8_t> Table;
  for (int I = 0; I < S.ColorCount; ++I) {
    const TRGBQuad& Q = S.Bitmap->Palette()[I];
    if (S.HasAlpha) {
      Table.insert(Table.end(), {Premultiply(Q.Red, Q.Reserved), Premultiply(Q.Green, Q.Reserved),
                                 Premultiply(Q.Blue, Q.Reserved), Q.Reserved});
    } else {
      Table.insert(Table.end(), {Q.Red, Q.Green, Q.Blue});
    }
  }
  Deflater.Add(Table.data(), Table.size());
}

void WriteIndexRows(TRowWriter& Writer, const TBMPReader& B) {
  // BufferRow maps output row Y, counted from the top, to the row as the bitmap stores it.
  for (int32_t Y = 0; Y < B.RowCount(); ++Y) {
    const int32_t Row = B.BufferRow(Y);
    uint8_t* Out = Writer.Begin();
    if (B.BitCount() == 8) {
      std::memcpy(Out, B.Row(Row), static_cast<size_t>(B.Width()));
    } else {
      // Depths below 8 bits are expanded to one index byte per pixel.
      for (int32_t X = 0; X < B.Width(); ++X) Out[X] = B.GetPixelIndex(Row, X);
    }
    Writer.End();
  }
}

void WriteRGB15Rows(TRowWriter& Writer, const TBMPReader& B) {
  // 5-5-5 sources go as they stand; other layouts (5-6-5...) are repacked.
  const bool Plain555 = B.BitCount() == 16 && B.RedChannel().Mask == 0x7C00 && B.GreenChannel().Mask == 0x03E0 &&
                        B.BlueChannel().Mask == 0x001F;
  for (int32_t Y = 0; Y < B.RowCount(); ++Y) {
    const int32_t Row = B.BufferRow(Y);
    const uint8_t* In = B.Row(Row);
    uint8_t* Out = Writer.Begin();
    for (int32_t X = 0; X < B.Width(); ++X) {
      uint16_t V;
      if (Plain555) {
        // The stored little-endian word is used with its top bit masked off.
        V = static_cast<uint16_t>((In[X * 2] | In[X * 2 + 1] << 8) & 0x7FFF);
      } else {
        TRGBTriple P = B.GetPixel(Row, X);
        // Keeps the top 5 bits of each channel: red 0xFF becomes 31 << 10.
        V = static_cast<uint16_t>((P.Red >> 3) << 10 | (P.Green >> 3) << 5 | (P.Blue >> 3));
      }
      // Each 15-bit value is written high byte first.
      Out[X * 2] = static_cast<uint8_t>(V >> 8);
      Out[X * 2 + 1] = static_cast<uint8_t>(V);
    }
    Writer.End();
  }
}

void WriteARGBRows(TRowWriter& Writer, const TLosslessSource& S) {
  const TBMPReader& B = *S.Bitmap;
  // An empty plane counts as no plane.
  const std::vector<uint8_t>* Plane = S.AlphaPlane && !S.AlphaPlane->empty() ? S.AlphaPlane : nullptr;
  // These layouts hold their colour bytes at fixed offsets, with Step bytes per pixel.
  const bool Plain24 = B.BitCount() == 24 || (B.BitCount() == 32 && B.Header.bmiHeader.biCompression == BI_RGB);
  const size_t Step = B.BitCount() / 8;
  for (int32_t Y = 0; Y < B.RowCount(); ++Y) {
    const int32_t Row = B.BufferRow(Y);
    const uint8_t* In = B.Row(Row);
    // The alpha plane is indexed by Y, top row first, not by the stored row.
    const uint8_t* Alpha = Plane ? Plane->data() + static_cast<size_t>(Y) * B.Width() : nullptr;
    uint8_t* Out = Writer.Begin();
    if (Plain24 && Alpha == nullptr) {  // the common case: opaque bytes copied in order
      for (int32_t X = 0; X < B.Width(); ++X, Out += 4, In += Step) {
        Out[0] = 255;
        // Output order is alpha, red, green, blue; the source bytes run blue, green, red.
        Out[1] = In[2];
        Out[2] = In[1];
        Out[3] = In[0];
      }
      Writer.End();
      continue;
    }
    for (int32_t X = 0; X < B.Width(); ++X, Out += 4) {
      TRGBTriple P = Plain24 ? TRGBTriple{In[X * Step], In[X * Step + 1], In[X * Step + 2]} : B.GetPixel(Row, X);
      // Without a plane alpha is 255, and Premultiply then leaves each colour unchanged.
      const uint8_t A = Alpha ? Alpha[X] : 255;
      Out[0] = A;
      Out[1] = Premultiply(P.Red, A);
      Out[2] = Premultiply(P.Green, A);
      Out[3] = Premultiply(P.Blue, A);
    }
    Writer.End();
  }
}

}  // namespace

uint8_t WrittenLosslessFormat(const TLosslessSource& S) {
  const bool HasPlane = S.AlphaPlane != nullptr && !S.AlphaPlane->empty();
  switch (S.BitmapFormat) {
    // An alpha plane moves colour-mapped data to format 5, since per-pixel alpha cannot go through
    // an index.
    case LosslessColorMapped: return HasPlane ? LosslessRGB24 : LosslessColorMapped;
    case LosslessRGB15: return S.HasAlpha || HasPlane ? LosslessRGB24 : LosslessRGB15;
    case LosslessRGB24:
    case LosslessFrom32Bits: return LosslessRGB24;
    default: throw EImageError("Lossless image has no bitmap format (" + std::to_string(S.BitmapFormat) + ")");
  }
}

uint32_t LosslessRowWidth(uint8_t WrittenFormat, uint16_t Width) {
  // Format 3 rows are padded to a multiple of 4 pixels and format 4 rows to an even count: width
  // 13 gives 16 and 14. Width 65535 gives 65536 for format 3, which needs the 32-bit result.
  if (WrittenFormat == LosslessColorMapped) return (Width + 3u) & ~3u;
  if (WrittenFormat == LosslessRGB15) return (Width + 1u) & ~1u;
  return Width;
}

std::vector<uint8_t> BuildLosslessData(const TLosslessSource& S) {
  if (S.Bitmap == nullptr) throw EImageError("Lossless image has no pixels");
  const TBMPReader& B = *S.Bitmap;
  const uint8_t Format = WrittenLosslessFormat(S);
  const size_t Width = static_cast<size_t>(B.Width());
  // The plane must hold exactly one byte per pixel.
  if (S.AlphaPlane && !S.AlphaPlane->empty() && S.AlphaPlane->size() != Width * B.RowCount())
    throw EImageError("Alpha plane does not match the bitmap's size");
  if (Format == LosslessColorMapped && (B.BitCount() > 8 || S.ColorCount < 1 || S.ColorCount > 256))
    throw EImageError("Colour-mapped data needs a bitmap of 8 bits or fewer and 1 to 256 colours");
  if (Format == LosslessRGB15 && B.BitCount() != 16) throw EImageError("15-bit data needs a 16-bit bitmap");

  const size_t BytesPerPixel = Format == LosslessColorMapped ? 1 : Format == LosslessRGB15 ? 2 : 4;
  // Example: width 13 in format 4 gives 14 × 2 = 28 row bytes, of which 26 are pixels and 2 are
  // padding.
  const size_t RowBytes = size_t{LosslessRowWidth(Format, static_cast<uint16_t>(Width))} * BytesPerPixel;
  TDeflater Deflater(RowBytes * B.RowCount() + 1024);
  TRowWriter Writer(Deflater, RowBytes, Width * BytesPerPixel);
  if (Format == LosslessColorMapped) {
    // The colour table precedes the rows in the same compressed stream.
    WriteColorTable(Deflater, S);
    WriteIndexRows(Writer, B);
  } else if (Format == LosslessRGB15) {
    WriteRGB15Rows(Writer, B);
  } else {
    WriteARGBRows(Writer, S);
  }
  Writer.Flush();
  return Deflater.Finish();
}

// Compresses one buffer with the same chunked deflater.
std::vector<uint8_t> ZlibCompress(const uint8_t* Data, size_t Size) {
  TDeflater Deflater(Size);
  Deflater.Add(Data, Size);
  return Deflater.Finish();
}

}  // namespace lumivox
