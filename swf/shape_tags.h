#pragma once
// The shape tags DefineShape, DefineShape2, DefineShape3 and DefineShape4.
#include <memory>

#include "swf/shape_records.h"
#include "swf/swf_object.h"

namespace lumivox {

class TSWFDefineShape : public TSWFObject {
 public:
  uint16_t ShapeId = 0;
  TSWFRect ShapeBounds;
  TSWFFillStyleList FillStyles;
  TSWFLineStyleList LineStyles;
  TSWFShapeRecordList Edges;
  bool HasAlpha = false;
  // As read: field widths and count forms, reused while the values fit.
  uint8_t ShapeBoundsBits = 0;
  uint8_t KeptFillBits = 0, KeptLineBits = 0;
  bool FillCountExtended = false, LineCountExtended = false;

  TSWFDefineShape();
  void Assign(const TBasedSWFObject& Source) override;
  int MinVersion() const override { return 1; }
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void VisitDefinedIds(const TIdVisitor& Visit) override;
  void VisitReferencedIds(const TIdVisitor& Visit) override;

  virtual void ReadBoundsExtra(TBitsEngine& BE);
  virtual void WriteBoundsExtra(TBitsEngine& BE);
  // Whether the line styles of this tag are TSWFLineStyle2.
  virtual bool UsesLineStyle2() const { return false; }
  // A new line style of the class this tag uses.
  std::unique_ptr<TSWFLineStyle> NewLineStyle() const;

 protected:
  virtual void ReadXMLExtra(const TXMLNode& Node);
  virtual void WriteXMLExtra(TXMLNode& Node);

 private:
  // Line styles of the other class (after copying between shape tags) are
  // turned into this tag's class, so the body stays well formed.
  void ConformLineStyles(TSWFLineStyleList& List) const;
};

class TSWFDefineShape2 : public TSWFDefineShape {
 public:
  TSWFDefineShape2() { TagID = 22; }
  int MinVersion() const override { return 2; }
};

class TSWFDefineShape3 : public TSWFDefineShape {
 public:
  TSWFDefineShape3() {
    TagID = 32;
    HasAlpha = true;
  }
  int MinVersion() const override { return 3; }
};

class TSWFDefineShape4 : public TSWFDefineShape {
 public:
  TSWFRect EdgeBounds;
  bool UsesNonScalingStrokes = false, UsesScalingStrokes = false;
  uint8_t EdgeBoundsBits = 0;  // as read
  uint8_t OtherFlagBits = 0;   // the rest of the flag byte as read (fill winding rule, reserved)
  void SetStrokeFlags(const TStrokeFlags& F) {
    UsesNonScalingStrokes = F.UsesNonScalingStrokes;
    UsesScalingStrokes = F.UsesScalingStrokes;
    OtherFlagBits = F.OtherFlagBits;
  }

  TSWFDefineShape4() {
    TagID = 83;
    HasAlpha = true;
  }
  void Assign(const TBasedSWFObject& Source) override;
  int MinVersion() const override { return 8; }
  void ReadBoundsExtra(TBitsEngine& BE) override;
  void WriteBoundsExtra(TBitsEngine& BE) override;
  bool UsesLineStyle2() const override { return true; }

 protected:
  void ReadXMLExtra(const TXMLNode& Node) override;
  void WriteXMLExtra(TXMLNode& Node) override;
};

}  // namespace lumivox
