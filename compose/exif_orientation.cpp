/*
 * Reads the EXIF orientation tag from a JPEG held in memory and turns that tag into picture
 * operations. JpegExifOrientation walks the JPEG segments up to the first EXIF APP1 block and
 * hands its TIFF body to TiffOrientation, which scans the first directory for tag 0x0112. Both
 * answer 1 whenever the data is short, malformed or lacks the tag. ApplyExifOrientation turns and
 * mirrors a decoded picture, ExifOrientationTransform maps points the same way, and
 * ExifOrientationOf converts a Qt reader's transformation into the same 1 to 8 numbering.
 */
#include "compose/exif_orientation.h"

#include <QTransform>

namespace lumivox {
namespace {

constexpr uint16_t OrientationTag = 0x0112;
constexpr uint16_t ShortType = 3;
constexpr uint16_t LongType = 4;
constexpr uint16_t SignedLongType = 9;

struct TBytes {
  const uint8_t* Data;
  size_t Size;
  bool Little;

  // Written as Count <= Size - At so that At + Count cannot overflow.
  bool Has(size_t At, size_t Count) const { return At <= Size && Count <= Size - At; }
  uint16_t U16(size_t At) const {
    // Little-endian reads the low byte first: bytes 12 34 give 0x3412, and big-endian gives
    // 0x1234.
    return Little ? static_cast<uint16_t>(Data[At] | Data[At + 1] << 8) : static_cast<uint16_t>(Data[At] << 8 | Data[At + 1]);
  }
  uint32_t U32(size_t At) const {
    return Little ? (uint32_t{U16(At + 2)} << 16 | U16(At)) : (uint32_t{U16(At)} << 16 | U16(At + 2));
  }
};

// Orientation from a TIFF structure (the EXIF block after "Exif\0\0").
int TiffOrientation(const uint8_t* Data, size_t Size) {
  // A TIFF header is 8 bytes: the byte order, the magic number and a 4-byte offset to the first
  // directory.
  if (Size < 8) return 1;
  TBytes T{Data, Size, Data[0] == 'I'};
  if (!(Data[0] == 'I' && Data[1] == 'I') && !(Data[0] == 'M' && Data[1] == 'M')) return 1;
  // The directory offset counts from the start of the TIFF block, not from the JPEG.
  const uint32_t Ifd = T.U32(4);
  if (!T.Has(Ifd, 2)) return 1;
  const uint16_t Count = T.U16(Ifd);
  for (uint32_t I = 0; I < Count; ++I) {
    // Each directory entry is 12 bytes and follows the 2-byte entry count.
    const size_t Entry = Ifd + 2 + size_t{I} * 12;
    // A truncated directory ends the search with 1 instead of reading past the bytes.
    if (!T.Has(Entry, 12)) return 1;
    if (T.U16(Entry) != OrientationTag) continue;
    // Some cameras write the tag as a (signed) long.
    const uint16_t Type = T.U16(Entry + 2);
    uint32_t Value = 0;
    if (Type == ShortType) {
      // A SHORT value sits in the first two bytes of the entry's 4-byte value field.
      Value = T.U16(Entry + 8);
    } else if (Type == LongType || Type == SignedLongType) {
      Value = T.U32(Entry + 8);
    } else {
      return 1;
    }
    // Values outside 1 to 8 count as no orientation.
    return Value >= 1 && Value <= 8 ? static_cast<int>(Value) : 1;
  }
  return 1;
}

}  // namespace

int JpegExifOrientation(const uint8_t* Data, size_t Size) {
  // The data must open with the start-of-image marker FF D8.
  if (Size < 4 || Data[0] != 0xFF || Data[1] != 0xD8) return 1;
  size_t At = 2;
  while (At + 4 <= Size) {
    if (Data[At] != 0xFF) return 1;
    const uint8_t Marker = Data[At + 1];
    if (Marker == 0xFF) {  // fill byte
      ++At;
      continue;
    }
    if (Marker == 0xDA || Marker == 0xD9) return 1;  // image data: no more headers
    // The big-endian length counts its own two bytes but not the marker, so a length of 16 at At =
    // 2 moves At to 20.
    const size_t Length = size_t{Data[At + 2]} << 8 | Data[At + 3];
    if (Length < 2 || Length > Size - At - 2) return 1;
    const uint8_t* Body = Data + At + 4;
    const size_t BodySize = Length - 2;
    // Only the first APP1 block with the "Exif\0\0" header is read; a later one is never reached.
    if (Marker == 0xE1 && BodySize >= 6 && std::equal(Body, Body + 6, "Exif\0\0")) {
      return TiffOrientation(Body + 6, BodySize - 6);
    }
    At += 2 + Length;
  }
  return 1;
}

QImage ApplyExifOrientation(const QImage& Picture, int Orientation) {
  const auto Turned = [&](int Degrees) { return Picture.transformed(QTransform().rotate(Degrees)); };
  switch (Orientation) {
    case 2: return Picture.mirrored(true, false);
    case 3: return Turned(180);
    case 4: return Picture.mirrored(false, true);
    case 5: return Turned(90).mirrored(true, false);
    case 6: return Turned(90);
    case 7: return Turned(270).mirrored(true, false);
    case 8: return Turned(270);
    default: return Picture;
  }
}

// For orientation 6 with Stored 400×300, the transform gives x' = 300 − y and y' = x, so (0,0)
// goes to (300,0) and (400,300) goes to (0,400).
QTransform ExifOrientationTransform(int Orientation, QSizeF Stored) {
  const qreal W = Stored.width(), H = Stored.height();
  switch (Orientation) {
    case 2: return QTransform(-1, 0, 0, 1, W, 0);
    case 3: return QTransform(-1, 0, 0, -1, W, H);
    case 4: return QTransform(1, 0, 0, -1, 0, H);
    case 5: return QTransform(0, 1, 1, 0, 0, 0);
    case 6: return QTransform(0, 1, -1, 0, H, 0);
    case 7: return QTransform(0, -1, -1, 0, H, W);
    case 8: return QTransform(0, -1, 1, 0, 0, W);
    default: return QTransform();
  }
}

// The comparison is against whole flag sets, so any combination not in the table, including none,
// gives 1.
int ExifOrientationOf(QImageIOHandler::Transformations Transformation) {
  using T = QImageIOHandler::Transformation;
  constexpr struct {
    T Qt;
    int Exif;
  } Orientations[] = {{T::TransformationMirror, 2},          {T::TransformationRotate180, 3},
                      {T::TransformationFlip, 4},            {T::TransformationFlipAndRotate90, 5},
                      {T::TransformationRotate90, 6},        {T::TransformationMirrorAndRotate90, 7},
                      {T::TransformationRotate270, 8}};
  for (const auto& O : Orientations) {
    if (Transformation == O.Qt) return O.Exif;
  }
  return 1;
}

}  // namespace lumivox
