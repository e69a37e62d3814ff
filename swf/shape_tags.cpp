/*
 * Reads and writes the DefineShape tag family, both as SWF bytes and as XML. The binary path runs
 * in a fixed order: id, shape bounds, a per-class hook, fill styles, line styles, a byte of index
 * widths, then the shape records. The writer mirrors that order. TSWFDefineShape4 fills the hook
 * with edge bounds and a stroke-flags byte, and the empty base hooks keep the other versions'
 * layout unchanged. RegisterShapeTags binds the four tag codes to their classes.
 */
#include "swf/shape_tags.h"

#include "swf/errors.h"
#include "swf/tag_classes.h"
#include "swf/tag_factory.h"

namespace lumivox {

namespace {

// The width goes into a 4-bit field, so a style count that needs 16 bits (for example 40000
// styles) cannot be encoded and is rejected here rather than truncated.
void CheckIndexWidth(uint32_t Bits) {
  if (Bits > 15) throw ELumivoxError("Too many styles for a style index of at most 15 bits");
}

// A missing attribute, or a value outside 0..Max, becomes 0 instead of raising an error.
uint8_t ReadBitsXML(const TXMLNode& Node, const char* Name, uint8_t Max) {
  int64_t V = GetIntAttribute(Node, Name, 0);
  return V >= 0 && V <= Max ? static_cast<uint8_t>(V) : 0;
}

// An empty list gets no element unless its count was stored in the 16-bit form. The Extended
// attribute is only needed below 255, because larger counts always take that form. Out is left as
// it was when no element is written, and callers test it.
void WriteStyleListXML(TXMLNode& Node, const char* Name, size_t Count, bool Extended, TXMLNode& Out) {
  if (Count == 0 && !Extended) return;
  Out = Node.append_child(Name);
  if (Extended && Count < 255) SetBoolAttribute(Out, "Extended", true);
}

}  // namespace

TSWFDefineShape::TSWFDefineShape() { TagID = 2; }

std::unique_ptr<TSWFLineStyle> TSWFDefineShape::NewLineStyle() const {
  if (UsesLineStyle2()) return std::make_unique<TSWFLineStyle2>();
  return std::make_unique<TSWFLineStyle>();
}

// Swaps each style whose class does not match what this tag uses. Only Width and Color carry over,
// so a style 2's caps, joins, flags and fill are lost when it becomes a plain style.
void TSWFDefineShape::ConformLineStyles(TSWFLineStyleList& List) const {
  for (auto& L : List) {
    bool IsStyle2 = dynamic_cast<TSWFLineStyle2*>(L.get()) != nullptr;
    if (IsStyle2 == UsesLineStyle2()) continue;
    auto Conformed = NewLineStyle();
    Conformed->Width = L->Width;
    Conformed->Color = L->Color;
    L = std::move(Conformed);
  }
}

// The style lists are cleared first because the copy helpers append. Line styles are then
// conformed, both at the top level and inside every style change record, so a source of another
// shape version yields styles of this tag's class.
void TSWFDefineShape::Assign(const TBasedSWFObject& Source) {
  TSWFObject::Assign(Source);
  auto* Src = dynamic_cast<const TSWFDefineShape*>(&Source);
  if (!Src) return;
  ShapeId = Src->ShapeId;
  ShapeBounds = Src->ShapeBounds;
  ShapeBoundsBits = Src->ShapeBoundsBits;
  KeptFillBits = Src->KeptFillBits;
  KeptLineBits = Src->KeptLineBits;
  FillCountExtended = Src->FillCountExtended;
  LineCountExtended = Src->LineCountExtended;
  CopyShapeRecords(Src->Edges, Edges);
  FillStyles.clear();
  LineStyles.clear();
  CopyFillStyles(Src->FillStyles, FillStyles);
  CopyLineStyles(Src->LineStyles, LineStyles);
  ConformLineStyles(LineStyles);
  for (auto& R : Edges) {
    if (R->ShapeRecType() == rtStyleChange) ConformLineStyles(static_cast<TSWFStyleChangeRecord&>(*R).NewLineStyles);
  }
}

// The base versions store nothing between the shape bounds and the fill styles.
void TSWFDefineShape::ReadBoundsExtra(TBitsEngine&) {}
void TSWFDefineShape::WriteBoundsExtra(TBitsEngine&) {}
void TSWFDefineShape::ReadXMLExtra(const TXMLNode&) {}
void TSWFDefineShape::WriteXMLExtra(TXMLNode&) {}

// The lists are cleared because the readers append to them.
void TSWFDefineShape::ReadFromStream(TBitsEngine& BE) {
  FillStyles.clear();
  LineStyles.clear();
  Edges.clear();
  ShapeId = BE.ReadWord();
  ReadRectKeepingBits(BE, ShapeBounds, ShapeBoundsBits);
  ReadBoundsExtra(BE);
  ReadFillStyles(BE, FillStyles, HasAlpha, FillCountExtended);
  ReadLineStyles(BE, LineStyles, HasAlpha, UsesLineStyle2(), LineCountExtended);
  uint8_t B = BE.ReadByte();
  KeptFillBits = B >> 4;
  KeptLineBits = B & 15;
  // Passing this lets the record reader take the tag's alpha and line style class for new styles.
  ReadShapeRecords(BE, Edges, KeptFillBits, this, KeptLineBits);
}

void TSWFDefineShape::WriteTagBody(TBitsEngine& BE) {
  BE.WriteWord(ShapeId);
  WriteRectKeepingBits(BE, ShapeBounds, ShapeBoundsBits);
  WriteBoundsExtra(BE);
  WriteFillStyles(BE, FillStyles, HasAlpha, FillCountExtended);
  WriteLineStyles(BE, LineStyles, HasAlpha, LineCountExtended);
  // A width kept from reading is offered first, and the width the current style count needs is the
  // alternative.
  uint32_t FillBits = KeptOrNeededBits(KeptFillBits, UnsignedBitCount(static_cast<uint32_t>(FillStyles.size())));
  uint32_t LineBits = KeptOrNeededBits(KeptLineBits, UnsignedBitCount(static_cast<uint32_t>(LineStyles.size())));
  CheckIndexWidth(FillBits);
  CheckIndexWidth(LineBits);
  BE.WriteBits(FillBits, 4);
  BE.WriteBits(LineBits, 4);
  // These are the shape-specific rules: every style change takes the tag's alpha, new styles reset
  // the widths, and states are dropped while a width is 0.
  TShapeRecordsWriteMode Mode;
  Mode.ApplyAlpha = true;
  Mode.HasAlpha = HasAlpha;
  Mode.WidthsFollowNewStyles = true;
  Mode.DropStatesOnZeroWidths = true;
  WriteShapeRecords(BE, Edges, FillBits, LineBits, Mode);
}

void TSWFDefineShape::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings&) {
  SetIntAttribute(Node, "ID", ShapeId);
  WriteXMLRectKeepingBits(Node, ShapeBounds, ShapeBoundsBits, "", "BoundsBits");
  uint32_t FillNeeded = UnsignedBitCount(static_cast<uint32_t>(FillStyles.size()));
  uint32_t LineNeeded = UnsignedBitCount(static_cast<uint32_t>(LineStyles.size()));
  // A kept width is written only when it is wider than the count needs, so ordinary shapes carry
  // no width attributes.
  if (KeptFillBits > FillNeeded) SetIntAttribute(Node, "FillBits", KeptFillBits);
  if (KeptLineBits > LineNeeded) SetIntAttribute(Node, "LineBits", KeptLineBits);
  WriteXMLExtra(Node);
  TXMLNode List;
  WriteStyleListXML(Node, "FillStyles", FillStyles.size(), FillCountExtended, List);
  if (List) WriteFillStylesToXML(List, FillStyles, HasAlpha);
  List = TXMLNode();
  WriteStyleListXML(Node, "LineStyles", LineStyles.size(), LineCountExtended, List);
  if (List) WriteLineStylesToXML(List, LineStyles);
  if (Edges.empty()) return;
  TXMLNode E = Node.append_child("Edges");
  WriteShapeRecordsToXML(E, Edges, HasAlpha);
}

// Styles and records are built with the HasAlpha the tag already holds. An absent style list
// element leaves its Extended flag as it was.
void TSWFDefineShape::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings&) {
  FillStyles.clear();
  LineStyles.clear();
  Edges.clear();
  ShapeId = static_cast<uint16_t>(GetRequiredIntAttribute(Node, "ID"));
  ReadXMLRectKeepingBits(Node, ShapeBounds, ShapeBoundsBits, "", "BoundsBits");
  KeptFillBits = ReadBitsXML(Node, "FillBits", 15);
  KeptLineBits = ReadBitsXML(Node, "LineBits", 15);
  ReadXMLExtra(Node);
  if (TXMLNode F = Node.child("FillStyles")) {
    FillCountExtended = GetBoolAttribute(F, "Extended", false);
    ReadFillStylesFromXML(F, FillStyles, HasAlpha);
  }
  if (TXMLNode L = Node.child("LineStyles")) {
    LineCountExtended = GetBoolAttribute(L, "Extended", false);
    ReadLineStylesFromXML(L, LineStyles, HasAlpha);
  }
  if (TXMLNode E = Node.child("Edges")) ReadShapeRecordsFromXML(E, Edges, HasAlpha);
}

void TSWFDefineShape::VisitDefinedIds(const TIdVisitor& Visit) { Visit(ShapeId); }

// Includes bitmap fills inside style 2 line styles and inside the new styles of style change
// records.
void TSWFDefineShape::VisitReferencedIds(const TIdVisitor& Visit) {
  VisitFillStyleBitmapIds(FillStyles, Visit);
  VisitLineStyleBitmapIds(LineStyles, Visit);
  VisitRecordBitmapIds(Edges, Visit);
}

void TSWFDefineShape4::Assign(const TBasedSWFObject& Source) {
  TSWFDefineShape::Assign(Source);
  if (auto* Src = dynamic_cast<const TSWFDefineShape4*>(&Source)) {
    EdgeBounds = Src->EdgeBounds;
    EdgeBoundsBits = Src->EdgeBoundsBits;
    UsesNonScalingStrokes = Src->UsesNonScalingStrokes;
    UsesScalingStrokes = Src->UsesScalingStrokes;
    OtherFlagBits = Src->OtherFlagBits;
  }
}

// Edge bounds and the flags byte sit between the shape bounds and the fill styles.
void TSWFDefineShape4::ReadBoundsExtra(TBitsEngine& BE) {
  ReadRectKeepingBits(BE, EdgeBounds, EdgeBoundsBits);
  SetStrokeFlags(TStrokeFlags::FromByte(BE.ReadByte()));
}

void TSWFDefineShape4::WriteBoundsExtra(TBitsEngine& BE) {
  WriteRectKeepingBits(BE, EdgeBounds, EdgeBoundsBits);
  // Only OtherFlagBits survive from the stored flags, and the two stroke bits are recomputed from
  // the top-level line styles. For example, one style 2 with NoHScaleFlag beside one plain style
  // gives 0x03 plus OtherFlagBits. Storing the result keeps the object in step with the written
  // byte.
  TStrokeFlags Flags{false, false, OtherFlagBits};
  Flags.SetFromLineStyles<TSWFLineStyle2>(LineStyles);
  SetStrokeFlags(Flags);
  BE.WriteByte(Flags.ToByte());
}

void TSWFDefineShape4::WriteXMLExtra(TXMLNode& Node) {
  SetBoolAttribute(Node, "UsesNonScalingStrokes", UsesNonScalingStrokes);
  SetBoolAttribute(Node, "UsesScalingStrokes", UsesScalingStrokes);
  // The edge bounds are part of the tag; without them the XML form would lose them.
  WriteXMLRectKeepingBits(Node, EdgeBounds, EdgeBoundsBits, "Edge", "EdgeBoundsBits");
  if (OtherFlagBits != 0) SetIntAttribute(Node, "OtherFlags", OtherFlagBits);
}

void TSWFDefineShape4::ReadXMLExtra(const TXMLNode& Node) {
  UsesNonScalingStrokes = GetBoolAttribute(Node, "UsesNonScalingStrokes", false);
  UsesScalingStrokes = GetBoolAttribute(Node, "UsesScalingStrokes", false);
  // Without an EdgeXMax attribute the current edge bounds are kept.
  if (HasAttribute(Node, "EdgeXMax"))
    ReadXMLRectKeepingBits(Node, EdgeBounds, EdgeBoundsBits, "Edge", "EdgeBoundsBits");
  // The low two bits are masked off because they belong to the two stroke flags read above.
  OtherFlagBits = static_cast<uint8_t>(GetIntAttribute(Node, "OtherFlags", 0) & ~0x03);
}

void RegisterShapeTags() {
  RegisterTagClass(2, &MakeTag<TSWFDefineShape>);
  RegisterTagClass(22, &MakeTag<TSWFDefineShape2>);
  RegisterTagClass(32, &MakeTag<TSWFDefineShape3>);
  RegisterTagClass(83, &MakeTag<TSWFDefineShape4>);
}

}  // namespace lumivox
