#include "compose/picture_bmp.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include "compose/picture_byte_reader.h"
#include "swf/stream.h"

namespace lumivox {
namespace {

constexpr uint64_t FileHeaderBytes = 14;
constexpr uint32_t CoreHeader = 12;  // the old 16-bit header
constexpr uint32_t InfoHeader = 40;
constexpr uint32_t V2Header = 52;  // with the red, green and blue masks
constexpr uint32_t V3Header = 56;  // and the alpha mask
constexpr uint32_t MaskBytes = 12;
constexpr uint32_t OS2Header = 64;  // read as the 40-byte one, with its masks after it
constexpr uint32_t V4Header = 108;
constexpr uint32_t V5Header = 124;
constexpr uint32_t Rle8 = 1, Rle4 = 2, BitFields = 3;
constexpr uint32_t Black = 0xFF000000;

uint32_t Get16(const uint8_t* P) { return P[0] | (P[1] << 8); }
uint32_t Get32(const uint8_t* P) { return Get16(P) | (Get16(P + 2) << 16); }

// Count bytes into Out; false when the file ends first.
bool ReadInto(TPictureByteReader& In, uint8_t* Out, size_t Count) {
  for (size_t I = 0; I < Count; ++I) {
    const std::optional<uint8_t> Byte = In.Next();
    if (!Byte) return false;
    Out[I] = *Byte;
  }
  return true;
}

// The fields of the header the decoder takes, checked as it checks them.
std::optional<TBmpLayout> LayoutOf(const uint8_t* Head, uint32_t HeaderSize) {
  const uint8_t* Info = Head + FileHeaderBytes;
  TBmpLayout L;
  L.HeaderSize = HeaderSize;
  int64_t Width = 0, Height = 0;
  uint32_t Planes = 0, Compression = 0, ColoursUsed = 0;
  if (HeaderSize == CoreHeader) {
    Width = Get16(Info + 4);
    Height = Get16(Info + 6);
    Planes = Get16(Info + 8);
    L.BitCount = static_cast<int>(Get16(Info + 10));
    L.ColourBytes = 3;
  } else {
    Width = static_cast<int32_t>(Get32(Info + 4));
    Height = static_cast<int32_t>(Get32(Info + 8));
    Planes = Get16(Info + 12);
    L.BitCount = static_cast<int>(Get16(Info + 14));
    Compression = Get32(Info + 16);
    ColoursUsed = Get32(Info + 32);
  }
  const int Bits = L.BitCount;
  if (Bits != 1 && Bits != 4 && Bits != 8 && Bits != 16 && Bits != 24 && Bits != 32) return std::nullopt;
  if (Planes != 1 || Compression > BitFields) return std::nullopt;
  if ((Compression == Rle8 && Bits != 8) || (Compression == Rle4 && Bits != 4)) return std::nullopt;
  if (Compression == BitFields && Bits != 16 && Bits != 32) return std::nullopt;
  if (Width <= 0 || Height == 0 || Height == INT_MIN) return std::nullopt;
  const int64_t Rows = Height < 0 ? -Height : Height;
  if (Width * Rows > int64_t{16384} * 16384) return std::nullopt;
  L.Width = static_cast<int>(Width);
  L.Rows = static_cast<int>(Rows);
  L.TopDown = Height < 0;
  L.RunLength = Compression == Rle8 || Compression == Rle4;
  L.BitFields = Compression == BitFields;
  if (Bits <= 8) {
    const uint64_t Colours = ColoursUsed != 0 ? ColoursUsed : 1u << Bits;
    if (Colours < 1 || Colours > 256) return std::nullopt;
    L.Colours = static_cast<int>(Colours);
  }
  // Masks after a plain header; a longer header holds its own.
  const bool Plain = HeaderSize == InfoHeader || HeaderSize == OS2Header;
  const uint64_t Masks = L.BitFields && Plain ? MaskBytes : 0;
  L.ColoursStart = FileHeaderBytes + HeaderSize + Masks;
  L.ColoursEnd = L.ColoursStart + static_cast<uint64_t>(L.Colours) * static_cast<uint64_t>(L.ColourBytes);
  // An offset into the header or the table is not followed.
  L.DataStart = std::max<uint64_t>(Get32(Head + 10), L.ColoursEnd);
  L.RowBytes = (static_cast<uint64_t>(L.Width) * static_cast<uint64_t>(Bits) + 31) / 32 * 4;
  return L;
}

// The pixels of a run-length file: black where its runs give none, a
// colour its table lacks transparent (as the decoder's colours have it).
QImage DecodeRuns(const std::string& FileName, const TBmpLayout& L, std::string& Reason) {
  const int Fd = OpenRegularFile(FileName, Reason);
  if (Fd < 0) return {};
  TPictureByteReader In(Fd);
  std::array<uint32_t, 256> Colours{};
  std::array<uint8_t, 4> Entry{};
  In.Skip(L.ColoursStart);
  for (int I = 0; I < L.Colours; ++I) {
    if (!ReadInto(In, Entry.data(), static_cast<size_t>(L.ColourBytes))) {
      Reason = "the file ends inside its colour table";
      return {};
    }
    Colours[static_cast<size_t>(I)] = Black | (uint32_t{Entry[2]} << 16) | (uint32_t{Entry[1]} << 8) | Entry[0];
  }
  // The decoder's own limit, which a header it does not read leaves unchecked before.
  const uint64_t Limit = static_cast<uint64_t>(std::max(0, QImageReader::allocationLimit())) * 1024 * 1024;
  if (Limit > 0 && static_cast<uint64_t>(L.Width) * static_cast<uint64_t>(L.Rows) * 4 > Limit) {
    Reason = "its " + std::to_string(L.Width) + " x " + std::to_string(L.Rows) + " pixels need more memory than a picture may take";
    return {};
  }
  QImage Pixels(L.Width, L.Rows, QImage::Format_ARGB32_Premultiplied);
  if (Pixels.isNull()) {
    Reason = "not enough memory for its pixels";
    return {};
  }
  Pixels.fill(Black);
  In.Skip(L.DataStart - In.Offset());
  WalkBmpRuns(In, L, [&](int X, int Line, uint8_t Index) {
    const int Y = L.TopDown ? Line : L.Rows - 1 - Line;
    reinterpret_cast<uint32_t*>(Pixels.scanLine(Y))[X] = Index < L.Colours ? Colours[Index] : 0;
  });
  return Pixels;
}

// The decoder's picture with the rows the file does not hold made black.
QImage WithMissingRowsBlack(QImage Pixels, const TBmpLayout& L, int Held) {
  if (Held >= L.Rows || Pixels.height() != L.Rows) return Pixels;
  const QImage::Format F = Pixels.format();
  if (F != QImage::Format_RGB32 && F != QImage::Format_ARGB32_Premultiplied)
    Pixels = Pixels.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // A stored row cut short is not drawn either.
  const int First = L.TopDown ? Held : 0;
  for (int Y = First; Y < First + L.Rows - Held; ++Y) {
    uint32_t* Row = reinterpret_cast<uint32_t*>(Pixels.scanLine(Y));
    std::fill(Row, Row + Pixels.width(), Black);
  }
  return Pixels;
}

QImage DecoderPicture(QImageReader& Reader, std::string& Reason) {
  QImage Pixels = Reader.read();
  if (Pixels.isNull()) Reason = Reader.errorString().toStdString();
  return Pixels;
}

// The file with a 40-byte info header in place of its longer one, its
// masks (for bit fields) after it, everything else moved up behind them.
QByteArray WithInfoHeader(const std::string& FileName, const TBmpLayout& L, uint64_t FileSize, std::string& Reason) {
  const int Fd = OpenRegularFile(FileName, Reason);
  if (Fd < 0) return {};
  const uint64_t Start = FileHeaderBytes + L.HeaderSize;
  const uint64_t Kept = FileHeaderBytes + InfoHeader + (L.BitFields ? MaskBytes : 0);
  QByteArray Bytes;
  {
    TPictureByteReader In(Fd);
    std::vector<uint8_t> Head(Kept);
    if (!ReadInto(In, Head.data(), Head.size()) || !In.Skip(Start - Kept)) {
      Reason = "the file ends inside its header";
      return {};
    }
    // Only the rows the header gives: bytes after them (however many) are
    // no part of the picture.
    const uint64_t Available = L.DataStart < FileSize ? FileSize - L.DataStart : 0;
    const uint64_t Rows = static_cast<uint64_t>(std::max(L.Rows, 0));
    const uint64_t Pixels = L.RowBytes != 0 && Rows > Available / L.RowBytes ? Available : L.RowBytes * Rows;
    const uint64_t End = std::max(Start, std::min(FileSize, L.DataStart + Pixels));
    Bytes.reserve(static_cast<qsizetype>(End - (Start - Kept)));
    Bytes.append(reinterpret_cast<const char*>(Head.data()), static_cast<qsizetype>(Head.size()));
    for (uint64_t At = Start; At < End; ++At) {
      const std::optional<uint8_t> Byte = In.Next();
      if (!Byte) break;
      Bytes.append(static_cast<char>(*Byte));
    }
  }
  const auto Put32 = [&](qsizetype At, uint64_t Value) {
    for (int I = 0; I < 4; ++I) Bytes[At + I] = static_cast<char>((Value >> (8 * I)) & 0xFF);
  };
  Put32(2, static_cast<uint64_t>(Bytes.size()));
  Put32(10, L.DataStart - (Start - Kept));
  Put32(FileHeaderBytes, InfoHeader);
  return Bytes;
}

QImage DecoderPictureOf(const QByteArray& Bytes, std::string& Reason) {
  QBuffer Buffer;
  Buffer.setData(Bytes);
  Buffer.open(QIODevice::ReadOnly);
  QImageReader Reader(&Buffer, "bmp");
  return DecoderPicture(Reader, Reason);
}

}  // namespace

bool DecoderReadsBmpHeader(uint32_t HeaderSize) {
  return HeaderSize == CoreHeader || HeaderSize == InfoHeader || HeaderSize == OS2Header || HeaderSize == V4Header ||
         HeaderSize == V5Header;
}

std::optional<TBmpLayout> ReadBmpLayout(TPictureByteReader& In, bool& EndedInside, uint32_t* HeaderSize) {
  EndedInside = false;
  if (HeaderSize) *HeaderSize = 0;
  std::array<uint8_t, FileHeaderBytes + V5Header> Head{};
  if (!ReadInto(In, Head.data(), FileHeaderBytes + 4)) {
    EndedInside = true;
    return std::nullopt;
  }
  if (Head[0] != 'B' || Head[1] != 'M') return std::nullopt;
  const uint32_t Size = Get32(Head.data() + FileHeaderBytes);
  if (HeaderSize) *HeaderSize = Size;
  if (!DecoderReadsBmpHeader(Size) && Size != V2Header && Size != V3Header) return std::nullopt;
  if (!ReadInto(In, Head.data() + FileHeaderBytes + 4, Size - 4)) {
    EndedInside = true;
    return std::nullopt;
  }
  return LayoutOf(Head.data(), Size);
}

int BmpRowsHeld(const TBmpLayout& Layout, uint64_t FileSize) {
  if (FileSize <= Layout.DataStart || Layout.RowBytes == 0) return 0;
  return static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(Layout.Rows), (FileSize - Layout.DataStart) / Layout.RowBytes));
}

bool WalkBmpRuns(TPictureByteReader& In, const TBmpLayout& L,
                 const std::function<void(int X, int Line, uint8_t Index)>& Put) {
  const bool Nibbles = L.BitCount == 4;
  const auto PixelOf = [&](uint8_t Byte, int I) -> uint8_t {
    return Nibbles ? static_cast<uint8_t>((I & 1) ? Byte & 15 : Byte >> 4) : Byte;
  };
  int X = 0, Line = 0;
  // X stops at the line's end: runs that never end their line would count
  // it past the largest int.
  const auto Draw = [&](uint8_t Index) {
    if (X >= L.Width) return;
    if (Line < L.Rows) Put(X, Line, Index);
    ++X;
  };
  // The bytes may end once the last line is full: nothing drawn is lost.
  const auto Whole = [&] { return Line >= L.Rows || (Line == L.Rows - 1 && X >= L.Width); };
  while (Line < L.Rows) {
    const std::optional<uint8_t> Count = In.Next();
    const std::optional<uint8_t> Value = Count ? In.Next() : std::nullopt;
    if (!Value) return Whole();
    if (*Count > 0) {
      for (int I = 0; I < *Count && X < L.Width; ++I) Draw(PixelOf(*Value, I));
    } else if (*Value == 0) {  // end of line
      X = 0;
      ++Line;
    } else if (*Value == 1) {  // end of the picture
      return true;
    } else if (*Value == 2) {  // move right and down
      const std::optional<uint8_t> Right = In.Next();
      const std::optional<uint8_t> Down = Right ? In.Next() : std::nullopt;
      if (!Down) return false;
      X = std::min(X + *Right, L.Width);
      Line += *Down;
    } else {  // as many pixels stored as they are, padded to two bytes
      const int Pixels = *Value;
      const int Bytes = Nibbles ? (Pixels + 1) / 2 : Pixels;
      uint8_t Byte = 0;
      for (int I = 0; I < Pixels; ++I) {
        if (!Nibbles || (I & 1) == 0) {
          const std::optional<uint8_t> Next = In.Next();
          if (!Next) return Whole();
          Byte = *Next;
        }
        Draw(PixelOf(Byte, I));
      }
      if ((Bytes & 1) != 0 && !In.Next()) return Whole();
    }
  }
  return true;
}

QImage ReadBmpPicture(const std::string& FileName, QImageReader& Reader, std::string& Reason) {
  std::optional<TBmpLayout> Layout;
  uint64_t FileSize = 0;
  uint32_t HeaderSize = 0;
  bool EndedInside = false;
  {
    const int Fd = OpenRegularFile(FileName, Reason);
    if (Fd < 0) return {};
    struct stat Info {};
    if (::fstat(Fd, &Info) == 0) FileSize = static_cast<uint64_t>(Info.st_size);
    TPictureByteReader In(Fd);
    Layout = ReadBmpLayout(In, EndedInside, &HeaderSize);
  }
  // The decoder would take the fields of the old header from it, and the
  // pixels of a picture that is not there from memory.
  if (!Layout && HeaderSize != 0 && !DecoderReadsBmpHeader(HeaderSize)) {
    Reason = EndedInside ? "the file ends inside its header"
                         : "its header of " + std::to_string(HeaderSize) + " bytes is none the picture reader takes";
    return {};
  }
  // The decoder refuses a file that ends inside its colour table, or right after it.
  if (!Layout || FileSize <= Layout->ColoursEnd) return DecoderPicture(Reader, Reason);
  if (Layout->RunLength) return DecodeRuns(FileName, *Layout, Reason);
  QImage Pixels;
  if (DecoderReadsBmpHeader(Layout->HeaderSize)) {
    Pixels = DecoderPicture(Reader, Reason);
  } else {
    const QByteArray Bytes = WithInfoHeader(FileName, *Layout, FileSize, Reason);
    if (Bytes.isEmpty()) return {};
    Pixels = DecoderPictureOf(Bytes, Reason);
  }
  if (Pixels.isNull()) return Pixels;
  return WithMissingRowsBlack(std::move(Pixels), *Layout, BmpRowsHeld(*Layout, FileSize));
}

}  // namespace lumivox
