/*
 * Walks a JPEG's markers from the start-of-image marker to the first start-of-frame marker and
 * reports that marker's code and the frame's width and height, without decoding anything.
 * Truncated or malformed data ends the walk with the result as it stands rather than throwing.
 * ReadJPEGSize accepts only the C0 and C1 frame kinds.
 */
#include "movie/media/jpeg_size.h"

#include "movie/media/image_errors.h"

namespace lumivox {
namespace {

bool ReadByte(TStream& Stream, uint8_t& Byte) { return Stream.Read(&Byte, 1) == 1; }

bool IsFrameMarker(uint8_t Code) {
  // C4 (Huffman tables), C8 (reserved) and CC (arithmetic conditioning) share the range.
  return Code >= 0xC0 && Code <= 0xCF && Code != 0xC4 && Code != 0xC8 && Code != 0xCC;
}

bool StandsAlone(uint8_t Code) { return Code == 0x01 || (Code >= 0xD0 && Code <= 0xD7); }

}  // namespace

// Unlike the scan below, this throws when the stream runs out.
uint16_t ReadBigEndianWord(TStream& Stream) {
  uint8_t B[2];
  if (Stream.Read(B, 2) != 2) throw EImageError("JPEG file ends inside a marker");
  return static_cast<uint16_t>(B[0] << 8 | B[1]);
}

TJPEGFrameScan ScanJPEGFrame(TStream& Stream) {
  TJPEGFrameScan Result;
  const uint64_t Size = Stream.GetSize();
  uint8_t B0 = 0, B1 = 0;
  // Data that does not begin with FF D8 is not a JPEG, and the result stays default.
  if (!ReadByte(Stream, B0) || !ReadByte(Stream, B1) || B0 != 0xFF || B1 != 0xD8) return Result;
  uint8_t Byte = 0;
  if (!ReadByte(Stream, Byte)) return Result;
  // Every step consumes at least one byte, so the walk ends with the data.
  for (;;) {
    if (Byte != 0xFF) return Result;
    uint8_t Code = 0xFF;
    while (Code == 0xFF) {  // fill bytes
      if (!ReadByte(Stream, Code)) return Result;
    }
    // TEM and the RST markers carry no length field, so the next marker byte follows at once.
    if (StandsAlone(Code)) {
      if (!ReadByte(Stream, Byte)) return Result;
      continue;
    }
    uint8_t L[2];
    if (Stream.Read(L, 2) != 2) return Result;
    const uint16_t Length = static_cast<uint16_t>(L[0] << 8 | L[1]);
    if (Length < 2) return Result;  // a length that does not even count itself
    if (IsFrameMarker(Code)) {
      // The frame header's length counts its own two bytes, then precision (1), height (2) and
      // width (2), hence at least 7.
      uint8_t F[5];  // precision, height, width
      if (Length < 7 || Stream.Read(F, 5) != 5) return Result;
      Result.FrameMarker = Code;
      Result.Height = static_cast<uint16_t>(F[1] << 8 | F[2]);
      Result.Width = static_cast<uint16_t>(F[3] << 8 | F[4]);
      return Result;
    }
    // The two length bytes are already read. For example, a length of 16 read ending at position 6
    // puts the next marker at 20.
    const uint64_t Next = Stream.GetPosition() + Length - 2;
    // A segment that reaches the end of the data leaves no room for another marker.
    if (Next >= Size) return Result;
    Stream.SetPosition(Next);
    if (!ReadByte(Stream, Byte)) return Result;
  }
}

bool ReadJPEGSize(TStream& Stream, uint16_t& Width, uint16_t& Height) {
  TJPEGFrameScan Scan = ScanJPEGFrame(Stream);
  // Progressive (C2) and other frame kinds return false, as does a file where no frame was found.
  if (Scan.FrameMarker != 0xC0 && Scan.FrameMarker != 0xC1) return false;
  Width = Scan.Width;
  Height = Scan.Height;
  return true;
}

bool ReadJPEGSize(const std::string& FileName, uint16_t& Width, uint16_t& Height) {
  TFileStream Stream(FileName, TFileStream::TMode::Read);
  return ReadJPEGSize(Stream, Width, Height);
}

}  // namespace lumivox
