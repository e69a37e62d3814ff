#pragma once
// The vector model shared by shapes, glyph outlines and morph shapes: fill
// styles, line styles and shape records, in the SWF encoding and in XML.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "swf/bits_engine.h"
#include "swf/kept_widths.h"
#include "swf/records.h"
#include "swf/xml_values.h"

namespace lumivox {

class TSWFDefineShape;

// Fill style kinds (the type byte of a fill style).
inline constexpr uint8_t fsSolid = 0x00;
inline constexpr uint8_t fsLinearGradient = 0x10;
inline constexpr uint8_t fsRadialGradient = 0x12;
inline constexpr uint8_t fsFocalGradient = 0x13;
inline constexpr uint8_t fsTileBitmap = 0x40;
inline constexpr uint8_t fsClipBitmap = 0x41;
inline constexpr uint8_t fsNonSmoothTileBitmap = 0x42;
inline constexpr uint8_t fsNonSmoothClipBitmap = 0x43;

bool IsGradientFillType(int Type);  // 0x10, 0x12 (not focal)
bool IsBitmapFillType(int Type);    // 0x40 to 0x43
bool IsKnownFillType(int Type);

// Style counts: a byte below 255, else 0xFF and a 16-bit count. Extended
// tells whether the 16-bit form was used (also for small counts).
uint16_t ReadStyleCount(TBitsEngine& BE, bool& Extended);
void WriteStyleCount(TBitsEngine& BE, size_t Count, bool Extended);
// Raises ESWFReadError when Count items of at least MinSize bytes each
// cannot fit in the bytes left.
void CheckCountFits(TBitsEngine& BE, uint32_t Count, uint32_t MinSize, const char* What);

// ---------------------------------------------------------------------------
// Fill styles

class TSWFFillStyle {
 public:
  bool HasAlpha = false;
  uint8_t FillStyleType = 0;

  virtual ~TSWFFillStyle() = default;
  TSWFFillStyle(const TSWFFillStyle&) = delete;
  TSWFFillStyle& operator=(const TSWFFillStyle&) = delete;

  virtual void Assign(const TSWFFillStyle& Source);
  virtual void ReadFromStream(TBitsEngine& BE) = 0;  // what follows the type byte
  virtual void WriteToStream(TBitsEngine& BE) = 0;   // the type byte and the rest
  virtual void ReadFromXML(const TXMLNode& Node) = 0;
  virtual void WriteToXML(TXMLNode& Node) = 0;  // attributes and children of the style's element

  // A deep copy of the same class.
  std::unique_ptr<TSWFFillStyle> Clone() const;

 protected:
  explicit TSWFFillStyle(uint8_t Type) : FillStyleType(Type) {}
};

using TSWFFillStyleList = std::vector<std::unique_ptr<TSWFFillStyle>>;

class TSWFColorFill : public TSWFFillStyle {
 public:
  TSWFRGBA Color;

  TSWFColorFill() : TSWFFillStyle(fsSolid) {}
  void Assign(const TSWFFillStyle& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteToStream(TBitsEngine& BE) override;
  void ReadFromXML(const TXMLNode& Node) override;
  void WriteToXML(TXMLNode& Node) override;
};

class TSWFImageFill : public TSWFFillStyle {
 public:
  uint16_t BitmapId = 0;
  TSWFMatrix BitmapMatrix;
  TSWFMatrixBits BitmapMatrixBits;

  TSWFImageFill() : TSWFFillStyle(fsClipBitmap) {}
  void Assign(const TSWFFillStyle& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteToStream(TBitsEngine& BE) override;
  void ReadFromXML(const TXMLNode& Node) override;
  void WriteToXML(TXMLNode& Node) override;
};

struct TSWFGradientRec {
  uint8_t Ratio = 0;
  TSWFRGBARec Color;
};

class TSWFBaseGradientFill : public TSWFFillStyle {
 public:
  static constexpr int MaxGradients = 15;

  uint8_t SpreadMode = 0;         // 0 to 3
  uint8_t InterpolationMode = 0;  // 0 to 3
  uint8_t NumGradients = 0;       // 0 to 15

  void Assign(const TSWFFillStyle& Source) override;
  // Records are addressed from 1; an index outside 1..15 raises ELumivoxError.
  TSWFRGBA& GetGradientColor(int Index);
  uint8_t GetGradientRatio(int Index) const;
  void SetGradientRatio(int Index, uint8_t Ratio);
  TSWFGradientRec GetGradientRecord(int Index) const;

 protected:
  explicit TSWFBaseGradientFill(uint8_t Type) : TSWFFillStyle(Type) {}
  void ReadGradient(TBitsEngine& BE);
  void WriteGradient(TBitsEngine& BE);
  void ReadGradientXML(const TXMLNode& Node);  // the records after the first child
  void WriteGradientXML(TXMLNode& Node);

 private:
  std::array<uint8_t, MaxGradients> Ratios{};
  std::array<TSWFRGBA, MaxGradients> Colors{};
};

class TSWFGradientFill : public TSWFBaseGradientFill {
 public:
  TSWFMatrix GradientMatrix;
  TSWFMatrixBits GradientMatrixBits;

  TSWFGradientFill() : TSWFBaseGradientFill(fsLinearGradient) {}
  void Assign(const TSWFFillStyle& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteToStream(TBitsEngine& BE) override;
  void ReadFromXML(const TXMLNode& Node) override;
  void WriteToXML(TXMLNode& Node) override;
  // The gradient square (32768 twips) stretched over R (Left, Top, Right, Bottom).
  void FitToRect(const TRect& R);
};

class TSWFFocalGradientFill : public TSWFGradientFill {
 public:
  int16_t FocalPoint = 0;

  TSWFFocalGradientFill() { FillStyleType = fsFocalGradient; }
  void Assign(const TSWFFillStyle& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteToStream(TBitsEngine& BE) override;
  void ReadFromXML(const TXMLNode& Node) override;
  void WriteToXML(TXMLNode& Node) override;
  float GetFocalPointValue() const;
  void SetFocalPointValue(float X);
};

// Focal points: the stored 16-bit value / 255 limited to -1..1, and a number
// times 255 rounded and limited to -255..255.
float FocalPointToValue(int16_t Stored);
int16_t ValueToFocalPoint(float X);
// The "FocalPoint" attribute; a stored value the number cannot carry (outside
// -255..255) also goes into "FocalPointWord", which the reader prefers.
void WriteFocalPointXML(TXMLNode& Node, int16_t Stored);
int16_t ReadFocalPointXML(const TXMLNode& Node, bool Required);

// A new fill style of the class for Type with FillStyleType = Type; null for
// a type outside the table.
std::unique_ptr<TSWFFillStyle> CreateFillStyle(int Type);
// Reads the type byte and the style; an unknown type raises ESWFReadError.
std::unique_ptr<TSWFFillStyle> ReadFillStyle(TBitsEngine& BE, bool HasAlpha);

// ---------------------------------------------------------------------------
// Line styles

class TSWFLineStyle {
 public:
  uint16_t Width = 0;
  TSWFRGBA Color;

  TSWFLineStyle() = default;
  virtual ~TSWFLineStyle() = default;
  TSWFLineStyle(const TSWFLineStyle&) = delete;
  TSWFLineStyle& operator=(const TSWFLineStyle&) = delete;

  // A new empty style of the same class.
  virtual std::unique_ptr<TSWFLineStyle> Create() const;
  virtual void Assign(const TSWFLineStyle& Source);
  virtual void ReadFromStream(TBitsEngine& BE);
  virtual void WriteToStream(TBitsEngine& BE);
  virtual void ReadFromXML(const TXMLNode& Node);
  virtual void WriteToXML(TXMLNode& Node);
  virtual const char* XMLName() const { return "Style"; }

  std::unique_ptr<TSWFLineStyle> Clone() const;
};

using TSWFLineStyleList = std::vector<std::unique_ptr<TSWFLineStyle>>;

class TSWFLineStyle2 : public TSWFLineStyle {
 public:
  uint8_t StartCapStyle = 0, EndCapStyle = 0, JoinStyle = 0;
  bool HasFillFlag = false, NoHScaleFlag = false, NoVScaleFlag = false, PixelHintingFlag = false, NoClose = false;
  float MiterLimitFactor = 0;
  std::unique_ptr<TSWFFillStyle> FillStyle;
  uint8_t ReservedBits = 0;  // the 5 reserved bits as read

  TSWFLineStyle2() { Color = TSWFRGBA(true); }
  std::unique_ptr<TSWFLineStyle> Create() const override;
  void Assign(const TSWFLineStyle& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteToStream(TBitsEngine& BE) override;
  void ReadFromXML(const TXMLNode& Node) override;
  void WriteToXML(TXMLNode& Node) override;
  const char* XMLName() const override { return "Style2"; }

  // Negative Type: the current fill style (may be null). Otherwise a style of
  // that type (a style of another type is replaced), marked HasAlpha; null for
  // a type outside the table.
  TSWFFillStyle* GetFillStyle(int Type);
};

// ---------------------------------------------------------------------------
// Shape records

enum TShapeRecType : uint8_t { rtEndShape = 0, rtStyleChange = 1, rtStraightEdge = 2, rtCurvedEdge = 3 };

class TSWFShapeRecord {
 public:
  virtual ~TSWFShapeRecord() = default;
  TSWFShapeRecord(const TSWFShapeRecord&) = delete;
  TSWFShapeRecord& operator=(const TSWFShapeRecord&) = delete;

  TShapeRecType ShapeRecType() const { return Kind; }
  virtual void Assign(const TSWFShapeRecord& Source);
  virtual void WriteToStream(TBitsEngine& BE) = 0;
  // A deep copy of the same class.
  virtual std::unique_ptr<TSWFShapeRecord> Clone() const = 0;

 protected:
  explicit TSWFShapeRecord(TShapeRecType AKind) : Kind(AKind) {}

 private:
  TShapeRecType Kind;
};

using TSWFShapeRecordList = std::vector<std::unique_ptr<TSWFShapeRecord>>;

class TSWFEndShapeRecord : public TSWFShapeRecord {
 public:
  TSWFEndShapeRecord() : TSWFShapeRecord(rtEndShape) {}
  void WriteToStream(TBitsEngine& BE) override;
  std::unique_ptr<TSWFShapeRecord> Clone() const override;
};

class TSWFStraightEdgeRecord : public TSWFShapeRecord {
 public:
  // How a straight edge was encoded: both deltas, or only one of them.
  enum TLineForm : uint8_t { lfAuto, lfGeneral, lfHorizontal, lfVertical };

  int32_t DeltaX = 0, DeltaY = 0;
  // As read: the field width, and the form when it differs from the one the
  // writer would choose (a general line with a zero delta, a zero-length line).
  uint8_t KeptBits = 0;
  TLineForm KeptForm = lfAuto;

  TSWFStraightEdgeRecord() : TSWFShapeRecord(rtStraightEdge) {}
  void Assign(const TSWFShapeRecord& Source) override;
  // Raises ELumivoxError when a delta needs more than the 17 bits the record can hold.
  void WriteToStream(TBitsEngine& BE) override;
  std::unique_ptr<TSWFShapeRecord> Clone() const override;

 protected:
  explicit TSWFStraightEdgeRecord(TShapeRecType AKind) : TSWFShapeRecord(AKind) {}
};

// The deltas of the base are the move-to point.
class TSWFStyleChangeRecord : public TSWFStraightEdgeRecord {
 public:
  bool StateNewStyles = false, StateLineStyle = false, StateFillStyle1 = false, StateFillStyle0 = false,
       StateMoveTo = false;
  uint16_t Fill0Id = 0, Fill1Id = 0, LineId = 0;
  // The index widths in force; after new styles are read or written, the
  // widths this record sets for the records that follow.
  uint8_t FillBits = 0, LineBits = 0;
  bool HasAlpha = false;
  TSWFFillStyleList NewFillStyles;
  TSWFLineStyleList NewLineStyles;
  // As read with new styles: their widths and count forms.
  uint8_t KeptNewFillBits = 0, KeptNewLineBits = 0;
  bool NewFillCountExtended = false, NewLineCountExtended = false;

  TSWFStyleChangeRecord() : TSWFStraightEdgeRecord(rtStyleChange) {}
  void Assign(const TSWFShapeRecord& Source) override;
  void WriteToStream(TBitsEngine& BE) override;
  std::unique_ptr<TSWFShapeRecord> Clone() const override;

  void SetFill0Id(uint16_t Value);
  void SetFill1Id(uint16_t Value);
  void SetLineId(uint16_t Value);
  TSWFFillStyleList& GetNewFillStyles();
  TSWFLineStyleList& GetNewLineStyles();
};

class TSWFCurvedEdgeRecord : public TSWFShapeRecord {
 public:
  int32_t ControlX = 0, ControlY = 0, AnchorX = 0, AnchorY = 0;
  uint8_t KeptBits = 0;  // as read

  TSWFCurvedEdgeRecord() : TSWFShapeRecord(rtCurvedEdge) {}
  void Assign(const TSWFShapeRecord& Source) override;
  // Nothing for a new curve with all deltas 0; raises ELumivoxError when a
  // delta needs more than 17 bits.
  void WriteToStream(TBitsEngine& BE) override;
  std::unique_ptr<TSWFShapeRecord> Clone() const override;
};

// ---------------------------------------------------------------------------
// Lists

// Empty Source clears Dest; otherwise deep copies of Source are appended.
void CopyShapeRecords(const TSWFShapeRecordList& Source, TSWFShapeRecordList& Dest);
void CopyFillStyles(const TSWFFillStyleList& Source, TSWFFillStyleList& Dest);  // appends
void CopyLineStyles(const TSWFLineStyleList& Source, TSWFLineStyleList& Dest);  // appends

// Reads records up to and including the end record, then drops to the byte
// boundary. Shape null (glyphs): new fill styles with alpha, line styles as
// TSWFLineStyle.
void ReadShapeRecords(TBitsEngine& BE, TSWFShapeRecordList& Records, uint32_t FillBits, const TSWFDefineShape* Shape,
                      uint32_t LineBits);

// How a list of records is written.
struct TShapeRecordsWriteMode {
  bool ApplyAlpha = false;  // give every style change HasAlpha below
  bool HasAlpha = false;
  // Shapes: a record with new styles sets the widths for the records after it.
  bool WidthsFollowNewStyles = false;
  // Shapes: a style change without new styles drops the fill (line) states
  // while the fill (line) width in force is 0.
  bool DropStatesOnZeroWidths = false;
  // Morph shapes: drop the states of a kind that has no styles at all.
  bool DropFillStates = false, DropLineStates = false;
};

// Writes the records (style changes get the widths in force), an end record
// when the list does not end with one, then pads to a byte.
void WriteShapeRecords(TBitsEngine& BE, TSWFShapeRecordList& Records, uint32_t FillBits, uint32_t LineBits,
                       const TShapeRecordsWriteMode& Mode = {});

// Style lists in the SWF encoding. Counts are checked against the bytes left.
void ReadFillStyles(TBitsEngine& BE, TSWFFillStyleList& List, bool HasAlpha, bool& Extended);
void WriteFillStyles(TBitsEngine& BE, TSWFFillStyleList& List, bool HasAlpha, bool Extended);
void ReadLineStyles(TBitsEngine& BE, TSWFLineStyleList& List, bool HasAlpha, bool LineStyle2, bool& Extended);
void WriteLineStyles(TBitsEngine& BE, TSWFLineStyleList& List, bool HasAlpha, bool Extended);

// XML forms, shared with the font and morph tags. Each writes one child of
// Node per item; the readers append.
void ReadFillStylesFromXML(const TXMLNode& Node, TSWFFillStyleList& List, bool HasAlpha);
void ReadLineStylesFromXML(const TXMLNode& Node, TSWFLineStyleList& List, bool HasAlpha);
void ReadShapeRecordsFromXML(const TXMLNode& Node, TSWFShapeRecordList& Records, bool HasAlpha);
void WriteFillStylesToXML(TXMLNode& Node, TSWFFillStyleList& List, bool HasAlpha);
void WriteLineStylesToXML(TXMLNode& Node, TSWFLineStyleList& List);
void WriteShapeRecordsToXML(TXMLNode& Node, TSWFShapeRecordList& Records, bool HasAlpha);

// One fill style element (named by its type) as a child of Node, and back.
void WriteFillStyleElement(TXMLNode& Node, TSWFFillStyle& Style);
std::unique_ptr<TSWFFillStyle> ReadFillStyleElement(const TXMLNode& Element, bool HasAlpha);

// Bitmap ids referred to by bitmap fills, also inside line styles and new styles.
void VisitFillStyleBitmapIds(TSWFFillStyleList& List, const std::function<void(uint16_t&)>& Visit);
void VisitLineStyleBitmapIds(TSWFLineStyleList& List, const std::function<void(uint16_t&)>& Visit);
void VisitRecordBitmapIds(TSWFShapeRecordList& Records, const std::function<void(uint16_t&)>& Visit);

// The stroke flags byte of DefineShape4 and DefineMorphShape2: bit 1 non-scaling
// strokes, bit 0 scaling strokes, the other bits kept as read.
struct TStrokeFlags {
  bool UsesNonScalingStrokes = false;
  bool UsesScalingStrokes = false;
  uint8_t OtherFlagBits = 0;

  static TStrokeFlags FromByte(uint8_t Flags) {
    return {(Flags & 0x02) != 0, (Flags & 0x01) != 0, static_cast<uint8_t>(Flags & ~0x03)};
  }
  uint8_t ToByte() const {
    return static_cast<uint8_t>(OtherFlagBits | (UsesNonScalingStrokes ? 0x02 : 0) | (UsesScalingStrokes ? 0x01 : 0));
  }
  // Recomputed from the line styles: a style 2 without horizontal or vertical
  // scaling is non-scaling, every other style scaling.
  template <class TStyle2, class TStyleList>
  void SetFromLineStyles(const TStyleList& Styles) {
    UsesNonScalingStrokes = false;
    UsesScalingStrokes = false;
    for (const auto& L : Styles) {
      auto* L2 = dynamic_cast<const TStyle2*>(L.get());
      if (L2 && (L2->NoHScaleFlag || L2->NoVScaleFlag)) {
        UsesNonScalingStrokes = true;
      } else {
        UsesScalingStrokes = true;
      }
    }
  }
};

}  // namespace lumivox
