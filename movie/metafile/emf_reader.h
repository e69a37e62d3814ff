#pragma once
// Enhanced metafiles: the header, the list of records, and bounded decoders
// for the records the canvas converts. Every field is read through a check
// against the record's own size, so a record can never reach past itself.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "movie/media/bmp_reader.h"
#include "movie/flash_font.h"
#include "swf/errors.h"
#include "swf/records.h"

namespace lumivox {

// A file that is no enhanced metafile, or whose header cannot be read.
class EEMFError : public ELumivoxError {
 public:
  using ELumivoxError::ELumivoxError;
};

// One record whose fields do not fit inside it; the record is skipped.
class EEMFRecordError : public ELumivoxError {
 public:
  using ELumivoxError::ELumivoxError;
};

// Record types by their EMR numbers.
namespace emr {
inline constexpr uint32_t HEADER = 1, POLYBEZIER = 2, POLYGON = 3, POLYLINE = 4, POLYBEZIERTO = 5, POLYLINETO = 6,
                          POLYPOLYLINE = 7, POLYPOLYGON = 8, SETWINDOWEXTEX = 9, SETWINDOWORGEX = 10,
                          SETVIEWPORTEXTEX = 11, SETVIEWPORTORGEX = 12, SETBRUSHORGEX = 13, EOF_ = 14,
                          SETPIXELV = 15, SETMAPPERFLAGS = 16, SETMAPMODE = 17, SETBKMODE = 18, SETPOLYFILLMODE = 19,
                          SETROP2 = 20, SETSTRETCHBLTMODE = 21, SETTEXTALIGN = 22, SETTEXTCOLOR = 24,
                          SETBKCOLOR = 25, OFFSETCLIPRGN = 26, MOVETOEX = 27, EXCLUDECLIPRECT = 29,
                          INTERSECTCLIPRECT = 30, SCALEVIEWPORTEXTEX = 31, SCALEWINDOWEXTEX = 32, SAVEDC = 33,
                          RESTOREDC = 34, SETWORLDTRANSFORM = 35, MODIFYWORLDTRANSFORM = 36, SELECTOBJECT = 37,
                          CREATEPEN = 38, CREATEBRUSHINDIRECT = 39, DELETEOBJECT = 40, ANGLEARC = 41, ELLIPSE = 42,
                          RECTANGLE = 43, ROUNDRECT = 44, ARC = 45, CHORD = 46, PIE = 47, SELECTPALETTE = 48,
                          LINETO = 54, ARCTO = 55, POLYDRAW = 56, SETARCDIRECTION = 57, SETMITERLIMIT = 58,
                          BEGINPATH = 59, ENDPATH = 60, CLOSEFIGURE = 61, FILLPATH = 62, STROKEANDFILLPATH = 63,
                          STROKEPATH = 64, FLATTENPATH = 65, WIDENPATH = 66, SELECTCLIPPATH = 67, ABORTPATH = 68,
                          GDICOMMENT = 70, FILLRGN = 71, FRAMERGN = 72, INVERTRGN = 73, PAINTRGN = 74,
                          EXTSELECTCLIPRGN = 75, BITBLT = 76, STRETCHBLT = 77, MASKBLT = 78, PLGBLT = 79,
                          SETDIBITSTODEVICE = 80, STRETCHDIBITS = 81, EXTCREATEFONTINDIRECTW = 82,
                          EXTTEXTOUTA = 83, EXTTEXTOUTW = 84, POLYBEZIER16 = 85, POLYGON16 = 86, POLYLINE16 = 87,
                          POLYBEZIERTO16 = 88, POLYLINETO16 = 89, POLYPOLYLINE16 = 90, POLYPOLYGON16 = 91,
                          POLYDRAW16 = 92, CREATEMONOBRUSH = 93, CREATEDIBPATTERNBRUSHPT = 94, EXTCREATEPEN = 95,
                          SETICMMODE = 98, SMALLTEXTOUT = 108, ALPHABLEND = 114, TRANSPARENTBLT = 116,
                          GRADIENTFILL = 118;
}  // namespace emr

// Whether records of the type draw something.
bool IsDrawingRecordType(uint32_t Type);

// A view of one record: the bytes from its type field to its end.
struct TEMFRecord {
  uint32_t Type = 0;
  std::span<const uint8_t> Bytes;

  uint32_t Size() const { return static_cast<uint32_t>(Bytes.size()); }
  // Raises EEMFRecordError unless Offset + Length lies inside the record.
  void Require(uint64_t Offset, uint64_t Length) const;
  uint8_t U8(uint64_t Offset) const;
  uint16_t U16(uint64_t Offset) const;
  int16_t I16(uint64_t Offset) const { return static_cast<int16_t>(U16(Offset)); }
  uint32_t U32(uint64_t Offset) const;
  int32_t I32(uint64_t Offset) const { return static_cast<int32_t>(U32(Offset)); }
  float F32(uint64_t Offset) const;
  TRect Rect(uint64_t Offset) const;
  TPoint Point(uint64_t Offset) const;
  // Count elements of ElementSize bytes at Offset, all inside the record.
  std::span<const uint8_t> Slice(uint64_t Offset, uint64_t Count, uint64_t ElementSize = 1) const;
};

struct TEMFHeader {
  TRect Bounds;  // device units
  TRect Frame;   // hundredths of a millimetre
  uint32_t Version = 0;
  uint32_t FileSize = 0;
  uint32_t RecordCount = 0;
  uint16_t Handles = 0;
  int32_t DeviceWidth = 0, DeviceHeight = 0;            // reference device in pixels
  int32_t MillimetersWidth = 0, MillimetersHeight = 0;  // and in millimetres
};

class TEMFFile {
 public:
  TEMFHeader Header;
  // The file holds an EMF+ comment (its EMF records still draw it).
  bool EMFPlus = false;

  size_t RecordCount() const { return Entries.size(); }
  TEMFRecord Record(size_t Index) const;

  // Raises EEMFError naming the format of a file that is not an enhanced
  // metafile (a Windows metafile, an EMF+-only file) or whose header is bad.
  static TEMFFile FromBytes(std::vector<uint8_t> Bytes);
  static TEMFFile FromFile(const std::string& FileName);

 private:
  struct TEntry {
    uint32_t Type, Offset, Size;
  };
  std::shared_ptr<const std::vector<uint8_t>> Data;
  std::vector<TEntry> Entries;
};

// --- Decoded objects and records

struct TXForm {
  float M11 = 1, M12 = 0, M21 = 0, M22 = 1, Dx = 0, Dy = 0;
  bool operator==(const TXForm&) const = default;
};
TXForm ReadXForm(const TEMFRecord& R, uint64_t Offset);

struct TLogPenRec {
  uint32_t Style = 0;
  int32_t Width = 0;
  uint32_t Color = 0;
  uint32_t BrushStyle = 0;  // extended pens: the brush the pen strokes with
  std::vector<uint32_t> Dashes;  // PS_USERSTYLE entries
};
// EMR_CREATEPEN and EMR_EXTCREATEPEN: the handle index and the pen.
TLogPenRec ReadCreatePen(const TEMFRecord& R, uint32_t& Index);

struct TLogBrushRec {
  uint32_t Style = 0, Color = 0, Hatch = 0;
};
TLogBrushRec ReadCreateBrush(const TEMFRecord& R, uint32_t& Index);

// EMR_EXTCREATEFONTINDIRECTW: any length from the height up to the full
// record; fields the record leaves out are zero. The face name is kept in
// UTF-16 as well.
TLogFont ReadCreateFont(const TEMFRecord& R, uint32_t& Index, std::u16string& WideFaceName);

// Points of the POLY records (32- or 16-bit, after the bounds and count).
std::vector<TPoint> ReadPolyPoints(const TEMFRecord& R, bool Short);
// POLYPOLY records: the points and the count of each polygon.
std::vector<TPoint> ReadPolyPolyPoints(const TEMFRecord& R, bool Short, std::vector<uint32_t>& Counts);

struct TEMRText {
  TPoint Reference;
  uint32_t Options = 0;
  TRect Rect;
  bool HasRect = false;
  std::u16string Chars;       // wide text, glyph indexes, or bytes widened
  std::vector<uint8_t> Bytes;  // the 8-bit text before widening
  bool Wide = true;
  std::vector<int32_t> Dx;  // one advance per character, or empty
  uint32_t GraphicsMode = 1;
  float ExScale = 0, EyScale = 0;
  TRect Bounds;
};
// EMR_EXTTEXTOUTA and EMR_EXTTEXTOUTW.
TEMRText ReadExtTextOut(const TEMFRecord& R);
// EMR_SMALLTEXTOUT.
TEMRText ReadSmallTextOut(const TEMFRecord& R);

// A device-independent bitmap given by offsets inside the record. JPEG and
// PNG pictures (compression 4 and 5) come back as their bytes in Compressed.
struct TEMFDib {
  std::unique_ptr<TBMPReader> Bitmap;
  std::vector<uint8_t> Compressed;
  uint32_t Compression = 0;
  int32_t Width = 0, Height = 0;
  uint32_t Usage = 0;
};
TEMFDib ReadDib(const TEMFRecord& R, uint32_t OffBmi, uint32_t CbBmi, uint32_t OffBits, uint32_t CbBits);

// RGNDATA at Offset of CbData bytes: the rectangles of the region.
std::vector<TRect> ReadRegion(const TEMFRecord& R, uint64_t Offset, uint64_t CbData);

struct TTriVertex {
  int32_t X = 0, Y = 0;
  uint16_t Red = 0, Green = 0, Blue = 0, Alpha = 0;
};
struct TGradientFillRec {
  TRect Bounds;
  uint32_t Mode = 0;
  std::vector<TTriVertex> Vertices;
  std::vector<uint32_t> Indexes;  // two per rectangle or three per triangle
};
TGradientFillRec ReadGradientFill(const TEMFRecord& R);

}  // namespace lumivox
