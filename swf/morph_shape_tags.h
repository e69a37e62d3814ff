#pragma once
// The morph shape tags DefineMorphShape and DefineMorphShape2 with their fill
// and line styles: every value comes as a start and an end value.
#include <array>
#include <memory>
#include <vector>

#include "swf/shape_records.h"
#include "swf/swf_object.h"

namespace lumivox {

// ---------------------------------------------------------------------------
// Morph fill styles (all colours carry alpha)

class TSWFMorphFillStyle {
 public:
  uint8_t FillStyleType = 0;

  virtual ~TSWFMorphFillStyle() = default;
  TSWFMorphFillStyle(const TSWFMorphFillStyle&) = delete;
  TSWFMorphFillStyle& operator=(const TSWFMorphFillStyle&) = delete;

  virtual void Assign(const TSWFMorphFillStyle& Source);
  virtual void ReadFromStream(TBitsEngine& BE) = 0;  // what follows the type byte
  virtual void WriteToStream(TBitsEngine& BE) = 0;   // the type byte and the rest
  virtual void ReadFromXML(const TXMLNode& Node) = 0;
  virtual void WriteToXML(TXMLNode& Node) = 0;

  // A deep copy of the same class.
  std::unique_ptr<TSWFMorphFillStyle> Clone() const;

 protected:
  explicit TSWFMorphFillStyle(uint8_t Type) : FillStyleType(Type) {}
};

using TSWFMorphFillStyleList = std::vector<std::unique_ptr<TSWFMorphFillStyle>>;

class TSWFMorphColorFill : public TSWFMorphFillStyle {
 public:
  TSWFRGBA StartColor{true}, EndColor{true};

  TSWFMorphColorFill() : TSWFMorphFillStyle(fsSolid) {}
  void Assign(const TSWFMorphFillStyle& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteToStream(TBitsEngine& BE) override;
  void ReadFromXML(const TXMLNode& Node) override;
  void WriteToXML(TXMLNode& Node) override;
};

struct TSWFMorphGradientRec {
  TSWFRGBARec StartColor, EndColor;
  uint8_t StartRatio = 0, EndRatio = 0;
};

class TSWFMorphGradientFill : public TSWFMorphFillStyle {
 public:
  static constexpr int MaxGradients = 8;

  TSWFMatrix StartMatrix, EndMatrix;
  TSWFMatrixBits StartMatrixBits, EndMatrixBits;
  uint8_t NumGradients = 0;  // 0 to 8

  TSWFMorphGradientFill() : TSWFMorphFillStyle(fsLinearGradient) {}
  void Assign(const TSWFMorphFillStyle& Source) override;
  // A count above 8 raises ESWFReadError: the tag then stays raw.
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteToStream(TBitsEngine& BE) override;
  // More than 8 records raises EConvertError.
  void ReadFromXML(const TXMLNode& Node) override;
  void WriteToXML(TXMLNode& Node) override;

  // Records are addressed from 1; an index outside 1..8 raises ELumivoxError.
  TSWFRGBA& GetStartColor(int Index);
  TSWFRGBA& GetEndColor(int Index);
  uint8_t GetStartRatio(int Index) const;
  uint8_t GetEndRatio(int Index) const;
  void SetStartRatio(int Index, uint8_t Ratio);
  void SetEndRatio(int Index, uint8_t Ratio);
  TSWFMorphGradientRec GetGradientRecord(int Index) const;

 private:
  std::array<uint8_t, MaxGradients> StartRatios{}, EndRatios{};
  std::array<TSWFRGBA, MaxGradients> StartColors{TSWFRGBA(true), TSWFRGBA(true), TSWFRGBA(true), TSWFRGBA(true),
                                                 TSWFRGBA(true), TSWFRGBA(true), TSWFRGBA(true), TSWFRGBA(true)};
  std::array<TSWFRGBA, MaxGradients> EndColors{TSWFRGBA(true), TSWFRGBA(true), TSWFRGBA(true), TSWFRGBA(true),
                                               TSWFRGBA(true), TSWFRGBA(true), TSWFRGBA(true), TSWFRGBA(true)};
};

class TSWFMorphFocalGradientFill : public TSWFMorphGradientFill {
 public:
  int16_t StartFocalPoint = 0, EndFocalPoint = 0;

  TSWFMorphFocalGradientFill() { FillStyleType = fsFocalGradient; }
  void Assign(const TSWFMorphFillStyle& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteToStream(TBitsEngine& BE) override;
  void ReadFromXML(const TXMLNode& Node) override;
  void WriteToXML(TXMLNode& Node) override;

  float GetStartFocalPointValue() const;
  float GetEndFocalPointValue() const;
  void SetStartFocalPointValue(float X);
  void SetEndFocalPointValue(float X);
};

class TSWFMorphImageFill : public TSWFMorphFillStyle {
 public:
  uint16_t BitmapId = 0;
  TSWFMatrix StartMatrix, EndMatrix;
  TSWFMatrixBits StartMatrixBits, EndMatrixBits;

  TSWFMorphImageFill() : TSWFMorphFillStyle(fsClipBitmap) {}
  void Assign(const TSWFMorphFillStyle& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteToStream(TBitsEngine& BE) override;
  void ReadFromXML(const TXMLNode& Node) override;
  void WriteToXML(TXMLNode& Node) override;
};

// A new morph fill style of the class for Type with FillStyleType = Type;
// null for a type outside the table.
std::unique_ptr<TSWFMorphFillStyle> CreateMorphFillStyle(int Type);
// Reads the type byte and the style; an unknown type raises ESWFReadError.
std::unique_ptr<TSWFMorphFillStyle> ReadMorphFillStyle(TBitsEngine& BE);

// ---------------------------------------------------------------------------
// Morph line styles

class TSWFMorphLineStyle {
 public:
  uint16_t StartWidth = 0, EndWidth = 0;
  TSWFRGBA StartColor{true}, EndColor{true};

  TSWFMorphLineStyle() = default;
  virtual ~TSWFMorphLineStyle() = default;
  TSWFMorphLineStyle(const TSWFMorphLineStyle&) = delete;
  TSWFMorphLineStyle& operator=(const TSWFMorphLineStyle&) = delete;

  // A new empty style of the same class.
  virtual std::unique_ptr<TSWFMorphLineStyle> Create() const;
  // Widths and colours; the line style 2 override copies its own fields too.
  virtual void Assign(const TSWFMorphLineStyle& Source);
  virtual void ReadFromStream(TBitsEngine& BE);
  virtual void WriteToStream(TBitsEngine& BE);
  virtual void ReadFromXML(const TXMLNode& Node);
  virtual void WriteToXML(TXMLNode& Node);
  virtual const char* XMLName() const { return "Style"; }

  std::unique_ptr<TSWFMorphLineStyle> Clone() const;
};

using TSWFMorphLineStyleList = std::vector<std::unique_ptr<TSWFMorphLineStyle>>;

class TSWFMorphLineStyle2 : public TSWFMorphLineStyle {
 public:
  uint8_t StartCapStyle = 0, EndCapStyle = 0, JoinStyle = 0;
  bool HasFillFlag = false, NoHScaleFlag = false, NoVScaleFlag = false, PixelHintingFlag = false, NoClose = false;
  float MiterLimitFactor = 0;
  // The fill of the stroke, a morph fill like the tag's own fills.
  std::unique_ptr<TSWFMorphFillStyle> FillStyle;
  uint8_t ReservedBits = 0;  // the 5 reserved bits as read

  std::unique_ptr<TSWFMorphLineStyle> Create() const override;
  void Assign(const TSWFMorphLineStyle& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteToStream(TBitsEngine& BE) override;
  void ReadFromXML(const TXMLNode& Node) override;
  void WriteToXML(TXMLNode& Node) override;
  const char* XMLName() const override { return "Style2"; }

  // Negative Type: the current fill (may be null). Otherwise a fill of that
  // type (one of another type is replaced); null for a type outside the table.
  TSWFMorphFillStyle* GetFillStyle(int Type);
};

// XML forms of the style lists, also used by the movie builder.
void ReadMorphFillStylesFromXML(const TXMLNode& Node, TSWFMorphFillStyleList& List);
void ReadMorphLineStylesFromXML(const TXMLNode& Node, TSWFMorphLineStyleList& List);
void WriteMorphFillStylesToXML(TXMLNode& Node, TSWFMorphFillStyleList& List);
void WriteMorphLineStylesToXML(TXMLNode& Node, TSWFMorphLineStyleList& List);

// ---------------------------------------------------------------------------
// Tags

class TSWFDefineMorphShape : public TSWFObject {
 public:
  uint16_t CharacterId = 0;
  TSWFRect StartBounds, EndBounds;
  TSWFMorphFillStyleList MorphFillStyles;
  TSWFMorphLineStyleList MorphLineStyles;
  TSWFShapeRecordList StartEdges, EndEdges;
  // As read: field widths and count forms, reused while the values fit.
  uint8_t StartBoundsBits = 0, EndBoundsBits = 0;
  uint8_t KeptFillBits = 0, KeptLineBits = 0, KeptEndFillBits = 0, KeptEndLineBits = 0;
  bool FillCountExtended = false, LineCountExtended = false;

  TSWFDefineMorphShape();
  void Assign(const TBasedSWFObject& Source) override;
  int MinVersion() const override { return 3; }
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void VisitDefinedIds(const TIdVisitor& Visit) override;
  void VisitReferencedIds(const TIdVisitor& Visit) override;

  TSWFShapeRecord* GetStartEdgeRecord(size_t Index) const { return StartEdges.at(Index).get(); }
  TSWFShapeRecord* GetEndEdgeRecord(size_t Index) const { return EndEdges.at(Index).get(); }

  virtual void ReadBoundsExtra(TBitsEngine& BE);
  virtual void WriteBoundsExtra(TBitsEngine& BE);
  virtual void ReadShapeXMLExtra(const TXMLNode& Node, bool IsStart);
  virtual void WriteShapeXMLExtra(TXMLNode& Node, bool IsStart);
  virtual bool UsesLineStyle2() const { return false; }

 protected:
  // Line styles of the other class (after copying between the two tags) are
  // turned into this tag's class, so the body stays well formed.
  void ConformLineStyles();

 private:
  void WriteStyles(TBitsEngine& BE);
  void WriteShapeXML(TXMLNode& Node, bool IsStart);
  void ReadShapeXML(const TXMLNode& Node, bool IsStart);
};

class TSWFDefineMorphShape2 : public TSWFDefineMorphShape {
 public:
  TSWFRect StartEdgeBounds, EndEdgeBounds;
  bool UsesNonScalingStrokes = false, UsesScalingStrokes = false;
  uint8_t StartEdgeBoundsBits = 0, EndEdgeBoundsBits = 0;  // as read
  uint8_t OtherFlagBits = 0;                               // the rest of the flag byte as read
  void SetStrokeFlags(const TStrokeFlags& F) {
    UsesNonScalingStrokes = F.UsesNonScalingStrokes;
    UsesScalingStrokes = F.UsesScalingStrokes;
    OtherFlagBits = F.OtherFlagBits;
  }

  TSWFDefineMorphShape2() { TagID = 84; }
  void Assign(const TBasedSWFObject& Source) override;
  void ReadBoundsExtra(TBitsEngine& BE) override;
  void WriteBoundsExtra(TBitsEngine& BE) override;
  void ReadShapeXMLExtra(const TXMLNode& Node, bool IsStart) override;
  void WriteShapeXMLExtra(TXMLNode& Node, bool IsStart) override;
  bool UsesLineStyle2() const override { return true; }
};

}  // namespace lumivox
