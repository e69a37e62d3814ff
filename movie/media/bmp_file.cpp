// Reading and writing BMP files for TBMPReader. Every size and offset of the
// file is checked against the bytes actually there before it is used.
#include <algorithm>
#include <cstring>

#include "movie/media/bmp_reader.h"
#include "movie/media/image_errors.h"

namespace lumivox {
namespace {

// Size of the fixed file header that comes before the info header; the pixel offset and the info
// header's size field are read at positions inside it.
constexpr size_t FileHeaderSize = 14;
// The core header stores 16-bit width and height and uses 3-byte palette entries; every other
// accepted header uses 32-bit fields and 4-byte entries.
constexpr uint32_t CoreHeaderSize = 12;

// Little-endian reads; P must have 2 or 4 readable bytes. Bytes 0x36 0x04 give 0x0436, which is
// 1078.
uint16_t Get16(const uint8_t* P) { return static_cast<uint16_t>(P[0] | P[1] << 8); }
uint32_t Get32(const uint8_t* P) {
  return uint32_t{P[0]} | uint32_t{P[1]} << 8 | uint32_t{P[2]} << 16 | uint32_t{P[3]} << 24;
}
// Writes the low 16 bits of V, low byte first, and ignores higher bits. Put32 writes the low half
// first, so 1078 becomes 36 04 00 00.
void Put16(std::vector<uint8_t>& Out, uint32_t V) {
  Out.push_back(static_cast<uint8_t>(V));
  Out.push_back(static_cast<uint8_t>(V >> 8));
}
void Put32(std::vector<uint8_t>& Out, uint32_t V) {
  Put16(Out, V & 0xFFFF);
  Put16(Out, V >> 16);
}

// A short read means the file ended. The exception names the cut part (What), so callers need no
// count check of their own.
void ReadOrFail(TStream& Stream, void* Buffer, size_t Count, const char* What) {
  if (Stream.Read(Buffer, Count) != Count) throw EImageError(std::string("BMP file ends inside its ") + What);
}

// Accepted sizes are 12 (core) and 40 up to 124. 124 is also the size of the buffer the header is
// read into, so no accepted size can overrun it.
bool IsAcceptedHeaderSize(uint32_t Size) {
  return Size == CoreHeaderSize || Size == 40 || Size == 52 || Size == 56 || Size == 108 || Size == 124;
}

// Zero masks pass as absent channels. Any other mask, shifted down by its trailing zeros, must be
// all ones over its width. 0x7C00 gives shift 10, width 5 and 0x1F, so it is accepted. 0x0505
// gives width 11, and 0x505 is not 0x7FF, so it is refused.
void CheckMask(uint32_t Mask, uint16_t Bits) {
  if (Bits == 16 && Mask > 0xFFFF)
    throw EImageError("BMP colour mask " + std::to_string(Mask) + " does not fit 16-bit pixels");
  if (Mask == 0) return;
  TColorChannel C = TColorChannel::FromMask(Mask);
  if ((Mask >> C.Shift) != (uint32_t{0xFFFFFFFF} >> (32 - C.Width)))
    throw EImageError("BMP colour mask " + std::to_string(Mask) + " is not one run of bits");
}

// A header may claim any size; the pixel buffer is allocated only when the
// data could plausibly fill it. Run-length data expands at most about 128
// times (and skips rows with moves); plain rows missing at the end of a
// short file stay blank, but not hundreds of megabytes of them.
void CheckPixelsFitData(const TBitmapInfoHeader& H, uint64_t DataBytes) {
  // 1 MiB of pixel bytes is allowed whatever the data, so small images in short files still load.
  constexpr uint64_t AlwaysAllowed = uint64_t{1} << 20;
  constexpr uint64_t ExpansionPerByte = 256;
  const uint64_t W = static_cast<uint32_t>(H.biWidth);
  // A negative height marks top-down rows, and only its size counts here. Widening before negating
  // keeps the most negative 32-bit value from overflowing.
  const uint64_t Rows = H.biHeight < 0 ? -int64_t{H.biHeight} : H.biHeight;
  // Sizes beyond the SWF limits are refused with their own message when allocated.
  if (W > MaxImageSide || Rows > MaxImageSide || W * Rows > MaxImagePixels) return;
  // Rows are padded to 4 bytes. 1000 x 1000 at 24 bits needs 3000 bytes per row, 3,000,000 in all.
  // At least 7623 bytes must follow the pixel offset, since 1,048,576 + 7623 x 256 covers it and
  // 7622 does not.
  const uint64_t Needed = (W * H.biBitCount + 31) / 32 * 4 * Rows;
  if (Needed <= AlwaysAllowed + DataBytes * ExpansionPerByte) return;
  throw EImageError("BMP size " + std::to_string(H.biWidth) + " x " + std::to_string(H.biHeight) + " needs " +
                    std::to_string(Needed) + " bytes of pixels, more than its " + std::to_string(DataBytes) +
                    " bytes of data can hold");
}

// Decodes RLE8 or RLE4 data into the rows of Bitmap, first line into buffer row 0.
class TRLEDecoder {
public:
  // Target receives pixels through SetPixelIndex. Data spans everything from the pixel offset to
  // the end of the stream. FourBit selects RLE4, which packs two pixels per byte.
  TRLEDecoder(TBMPReader& Target, const uint8_t* Data, size_t Size, bool FourBit)
      : Bitmap(Target), In(Data), End(Data + Size), Nibbles(FourBit) {}

  // Each step reads a count/value pair, and a zero count starts an escape coded in the value.
  // Decoding stops at the end of the data, after the last row, or at the end-of-bitmap escape.
  // Pixels never written keep what the buffer held.
  void Run() {
    int32_t X = 0, Y = 0;
    const int32_t W = Bitmap.Width(), H = Bitmap.RowCount();
    // Fewer than two bytes cannot form a pair, so a trailing odd byte is ignored.
    while (Y < H && End - In >= 2) {
      const uint8_t Count = *In++, Value = *In++;
      // An encoded run repeats Value Count times; in RLE4 its high and low nibbles alternate.
      // Pixels past the row's width are dropped, and X stops at W.
      if (Count > 0) {
        for (int I = 0; I < Count && X < W; ++I, ++X) Put(X, Y, Nibbles ? NibbleOf(Value, I) : Value);
        continue;
      }
      if (Value == 0) {  // end of line
        X = 0;
        ++Y;
      } else if (Value == 1) {  // end of bitmap
        return;
      } else if (Value == 2) {  // move right and down
        // A move needs two more bytes, or decoding ends. X is clamped to the width, and a Y past
        // the last row ends the loop.
        if (End - In < 2) return;
        X = std::min(X + In[0], W);
        Y += In[1];
        In += 2;
      } else {
        // Values 3 to 255 give a literal run of that many pixels.
        Absolute(Value, X, Y, W);
      }
    }
  }

private:
  TBMPReader& Bitmap;
  const uint8_t* In;
  const uint8_t* End;
  bool Nibbles;

  static uint8_t NibbleOf(uint8_t Byte, int I) { return (I & 1) ? Byte & 15 : Byte >> 4; }

  // Callers keep X below the width and Y below the row count, so SetPixelIndex's position check
  // passes.
  void Put(int32_t X, int32_t Y, uint8_t Index) { Bitmap.SetPixelIndex(Y, X, Index); }

  // An absolute run of Count pixels; its bytes are padded to a 16-bit boundary.
  void Absolute(uint8_t Count, int32_t& X, int32_t Y, int32_t W) {
    // 5 pixels in RLE4 take 3 bytes, padded to 4. 3 pixels in RLE8 take 3 bytes, also padded to 4.
    size_t Bytes = Nibbles ? (Count + 1u) / 2 : Count;
    Bytes += Bytes & 1;
    const size_t Have = std::min<size_t>(Bytes, static_cast<size_t>(End - In));
    for (int I = 0; I < Count; ++I, ++X) {
      const size_t ByteIndex = Nibbles ? static_cast<size_t>(I) / 2 : static_cast<size_t>(I);
      // X still advances past W, so later pixels of the row are dropped until an end-of-line
      // escape resets X.
      if (ByteIndex >= Have) break;
      if (X < W) Put(X, Y, Nibbles ? NibbleOf(In[ByteIndex], I) : In[ByteIndex]);
    }
    // Skipping the padding byte too keeps the next pair aligned.
    In += Have;
  }
};

}  // namespace

void TBMPReader::LoadFromFile(const std::string& FileName) {
  TFileStream Stream(FileName, TFileStream::TMode::Read);
  LoadFromStream(Stream);
}

void TBMPReader::LoadFromStream(TStream& Stream) {
  // The BMP may start anywhere in the stream, and the pixel offset counts from this start.
  const uint64_t Start = Stream.GetPosition();
  // Available bounds the pixel offset and the pixel data read from the header.
  const uint64_t Available = Stream.Remaining();
  // 18 bytes: the file header plus the info header's size field, which decides how much more to
  // read.
  uint8_t FileHeader[FileHeaderSize + 4];
  ReadOrFail(Stream, FileHeader, sizeof(FileHeader), "header");
  if (FileHeader[0] != 'B' || FileHeader[1] != 'M') throw EImageError("Not a BMP file: no \"BM\" signature");
  const uint32_t OffBits = Get32(FileHeader + 10);
  const uint32_t InfoSize = Get32(FileHeader + 14);
  if (!IsAcceptedHeaderSize(InfoSize))
    throw EImageError("Unsupported BMP header size " + std::to_string(InfoSize));

  // The size field fills bytes 0-3, so the rest lands at +4 and offsets in InfoBytes equal header
  // offsets. The buffer is zero-filled, so fields a short header lacks read as 0.
  uint8_t InfoBytes[124] = {};
  ReadOrFail(Stream, InfoBytes + 4, InfoSize - 4, "header");
  TBitmapInfo Info;
  TBitmapInfoHeader& H = Info.bmiHeader;
  // 4-byte entries hold blue, green, red and a reserved byte; core palettes lack the reserved
  // byte.
  uint32_t PaletteEntrySize = 4;
  if (InfoSize == CoreHeaderSize) {
    // Core headers have no compression or colour-count fields; planes sit at 8 and the bit count
    // at 10.
    H.biWidth = Get16(InfoBytes + 4);
    H.biHeight = Get16(InfoBytes + 6);
    H.biBitCount = Get16(InfoBytes + 10);
    PaletteEntrySize = 3;
  } else {
    H.biWidth = static_cast<int32_t>(Get32(InfoBytes + 4));
    H.biHeight = static_cast<int32_t>(Get32(InfoBytes + 8));
    H.biBitCount = Get16(InfoBytes + 14);
    H.biCompression = Get32(InfoBytes + 16);
    H.biSizeImage = Get32(InfoBytes + 20);
    H.biXPelsPerMeter = static_cast<int32_t>(Get32(InfoBytes + 24));
    H.biYPelsPerMeter = static_cast<int32_t>(Get32(InfoBytes + 28));
    H.biClrUsed = Get32(InfoBytes + 32);
    H.biClrImportant = Get32(InfoBytes + 36);
  }
  const uint16_t Depth = H.biBitCount;
  const uint32_t Compression = H.biCompression;
  if (Depth != 1 && Depth != 4 && Depth != 8 && Depth != 16 && Depth != 24 && Depth != 32)
    throw EImageError("Unsupported BMP depth: " + std::to_string(Depth) + " bits per pixel");
  // Values 0 to 3 (uncompressed, RLE8, RLE4, bit fields) are read. JPEG and PNG payloads are
  // refused by name.
  if (Compression > BI_BITFIELDS)
    throw EImageError("Unsupported BMP compression " + std::to_string(Compression) +
                      (Compression == 4 ? " (JPEG)" : Compression == 5 ? " (PNG)" : ""));
  if ((Compression == BI_RLE8 && Depth != 8) || (Compression == BI_RLE4 && Depth != 4))
    throw EImageError("BMP compression " + std::to_string(Compression) + " does not fit " +
                      std::to_string(Depth) + " bits per pixel");
  // A negative height passes this check; zero height and zero or negative width do not.
  if (H.biWidth <= 0 || H.biHeight == 0)
    throw EImageError("BMP size " + std::to_string(H.biWidth) + " x " + std::to_string(H.biHeight) +
                      " is empty or negative");

  if (Compression == BI_BITFIELDS) {
    uint32_t Masks[4] = {};
    // A 40-byte header has no mask fields, so the three masks follow it in the file. Longer
    // headers hold them at offset 40, and hold alpha at 52 from 56 bytes on.
    if (InfoSize == 40) {
      uint8_t MaskBytes[12];
      ReadOrFail(Stream, MaskBytes, sizeof(MaskBytes), "colour masks");
      for (int I = 0; I < 3; ++I) Masks[I] = Get32(MaskBytes + 4 * I);
    } else {
      for (int I = 0; I < 3; ++I) Masks[I] = Get32(InfoBytes + 40 + 4 * I);
      if (InfoSize >= 56) Masks[3] = Get32(InfoBytes + 52);
    }
    if (Depth != 16 && Depth != 32) throw EImageError("BMP bit fields need 16 or 32 bits per pixel");
    // A zero alpha mask passes the check.
    for (uint32_t M : Masks) CheckMask(M, Depth);
    // Masks go into palette slots 0 to 3 as red, green, blue, alpha, where Allocate reads them.
    for (int I = 0; I < 4; ++I) Info.SetMask(I, Masks[I]);
  } else if (Depth <= 8) {
    const uint32_t MaxEntries = 1u << Depth;
    if (H.biClrUsed > MaxEntries)
      throw EImageError("BMP colour count " + std::to_string(H.biClrUsed) + " is more than " +
                        std::to_string(Depth) + "-bit pixels can address");
    // A colour count of 0 means the full table of 2, 16 or 256 entries.
    uint32_t Entries = H.biClrUsed != 0 ? H.biClrUsed : MaxEntries;
    // The table starts at 26 for a core header and at 54 for a 40-byte one. An 8-bit core file
    // with pixels at 74 holds (74 - 26) / 3 = 16 entries.
    const uint64_t TableStart = FileHeaderSize + InfoSize;
    // Old files may carry a shorter table: what stands before the pixels is all there is.
    if (PaletteEntrySize == 3 && OffBits > TableStart)
      Entries = static_cast<uint32_t>(std::min<uint64_t>(Entries, (OffBits - TableStart) / 3));
    // Room for 256 four-byte entries, the most that Entries times PaletteEntrySize can reach.
    uint8_t Table[256 * 4];
    ReadOrFail(Stream, Table, Entries * PaletteEntrySize, "colour table");
    for (uint32_t I = 0; I < Entries; ++I) {
      const uint8_t* E = Table + I * PaletteEntrySize;
      Info.bmiColors[I] = {E[0], E[1], E[2], PaletteEntrySize == 4 ? E[3] : uint8_t{0}};
    }
    // A nonzero count becomes the number of entries read; zero keeps meaning the full table.
    H.biClrUsed = H.biClrUsed != 0 ? Entries : 0;
  }

  // OffBits and Available both count from Start.
  if (OffBits > Available)
    throw EImageError("BMP pixel data offset " + std::to_string(OffBits) + " lies past the end of the file (" +
                      std::to_string(Available) + " bytes)");
  const uint64_t Left = Available - OffBits;
  // Impossible sizes are refused before SetInfo allocates the buffer.
  CheckPixelsFitData(H, Left);

  // Allocate accepts only uncompressed and bit-field headers, so run-length images are held as
  // plain rows that the decoder fills.
  TBitmapInfo Plain = Info;
  if (Compression == BI_RLE8 || Compression == BI_RLE4) Plain.bmiHeader.biCompression = BI_RGB;
  SetInfo(Plain);

  // The header and table may end before OffBits; seeking skips the gap.
  Stream.SetPosition(Start + OffBits);
  if (Compression == BI_RLE8 || Compression == BI_RLE4) {
    // Run-length data has no fixed size, so every byte to the end of the stream is read.
    std::vector<uint8_t> Data(static_cast<size_t>(Left));
    ReadOrFail(Stream, Data.data(), Data.size(), "pixel data");
    TRLEDecoder(*this, Data.data(), Data.size(), Compression == BI_RLE4).Run();
    return;
  }
  // A short file leaves the rows it lacks blank.
  const size_t Count = static_cast<size_t>(std::min<uint64_t>(SizeImage(), Left));
  ReadOrFail(Stream, Bits(), Count, "pixel data");
}

// A 40-byte info header is always written, so core files are saved in that form. Bit-field images
// get their red, green and blue masks as 12 bytes; the alpha mask is not written.
void TBMPReader::SaveToStream(TStream& Stream) const {
  const TBitmapInfoHeader& H = Header.bmiHeader;
  const bool BitFields = H.biCompression == BI_BITFIELDS;
  uint32_t TableBytes = 0;
  if (BitFields) {
    TableBytes = 12;
  } else if (H.biBitCount <= 8) {
    TableBytes = 4 * (H.biClrUsed != 0 ? H.biClrUsed : 1u << H.biBitCount);
  }
  // A full 8-bit palette gives 14 + 40 + 1024 = 1078.
  const uint32_t OffBits = FileHeaderSize + 40 + TableBytes;
  std::vector<uint8_t> Out;
  Out.reserve(OffBits);
  Out.push_back('B');
  Out.push_back('M');
  // The file size field covers header, table and pixels.
  Put32(Out, H.biSizeImage + OffBits);
  Put32(Out, 0);
  Put32(Out, OffBits);
  Put32(Out, 40);
  // A negative height is written as two's complement, keeping top-down order.
  Put32(Out, static_cast<uint32_t>(H.biWidth));
  Put32(Out, static_cast<uint32_t>(H.biHeight));
  Put16(Out, 1);
  Put16(Out, H.biBitCount);
  Put32(Out, H.biCompression);
  Put32(Out, H.biSizeImage);
  Put32(Out, static_cast<uint32_t>(H.biXPelsPerMeter));
  Put32(Out, static_cast<uint32_t>(H.biYPelsPerMeter));
  Put32(Out, H.biClrUsed);
  Put32(Out, H.biClrImportant);
  if (BitFields) {
    for (int I = 0; I < 3; ++I) Put32(Out, Header.Mask(I));
  } else {
    for (uint32_t I = 0; I < TableBytes / 4; ++I) {
      const TRGBQuad& Q = Header.bmiColors[I];
      // The reserved byte carries each entry's alpha as held in memory.
      Out.insert(Out.end(), {Q.Blue, Q.Green, Q.Red, Q.Reserved});
    }
  }
  Stream.Write(Out.data(), Out.size());
  // Pixel rows are written exactly as stored, padding included.
  if (H.biSizeImage > 0) Stream.Write(BitsPtr, H.biSizeImage);
}

}  // namespace lumivox
