/*
 * Reads and writes the morph shape tags, DefineMorphShape (46) and DefineMorphShape2 (84),
 * together with their paired start/end fill and line styles. Each style and tag goes both to and
 * from binary tag bodies through TBitsEngine and to and from XML nodes. Fill styles are built by
 * type in CreateMorphFillStyle, which Clone, ReadMorphFillStyle, line styles and the XML readers
 * all call. A fill's WriteToStream emits its own type byte, but its ReadFromStream expects that
 * byte to have been consumed already. A shape picks plain or second-kind line styles through
 * UsesLineStyle2. Bit widths and bound encodings kept from reading are fed back on writing, and
 * the empty Extra hooks are where DefineMorphShape2 adds its edge bounds and stroke flags.
 */
#include "swf/morph_shape_tags.h"

#include <string>

#include "swf/errors.h"
#include "swf/names.h"
#include "swf/tag_classes.h"
#include "swf/tag_factory.h"

namespace lumivox {

namespace {

// Smallest byte sizes of the encoded styles, for checking counts read from files.
constexpr uint32_t MinMorphFillSize = 4;    // gradient: type, two empty matrices, count
// A plain line style is two 2-byte widths plus two 4-byte RGBA colours: 2 + 2 + 4 + 4 = 12.
constexpr uint32_t MinMorphLineSize = 12;   // two widths, two RGBA colours
// 4 width bytes + 2 flag bytes + the 4-byte smallest fill = 10, the least a second-kind line style
// can take when CheckCountFits checks a count read from the file.
constexpr uint32_t MinMorphLine2Size = 10;  // two widths, two flag bytes, the smallest fill

// Morph styles always carry RGBA colours, so HasAlpha is set before the value is stored.
void ReadColor(TBitsEngine& BE, TSWFRGBA& C) {
  C.HasAlpha = true;
  C.SetRGBA(BE.ReadRGBA());
}

void WriteColorXML(TXMLNode& Node, const char* Name, const TSWFRGBA& C) {
  WriteXMLColorRGBA(Node, C.GetRGBA(), 2, Name);
}

void ReadColorXML(const TXMLNode& Node, const char* Name, TSWFRGBA& C) {
  C.HasAlpha = true;
  C.SetRGBA(ReadXMLColorRGBA(Node, Name));
}

// The read goes through the coordinate attribute helper, while WriteWidthXML divides by
// GetXMLCoordMultiplier, so the two are meant as a pair; the division is integer, e.g. with a
// multiplier of 20 a width of 50 is written as 2.
uint16_t ReadWidthXML(const TXMLNode& Node, const char* Name) {
  return static_cast<uint16_t>(GetRequiredCoordAttribute(Node, Name));
}

void WriteWidthXML(TXMLNode& Node, const char* Name, uint16_t Width) {
  SetIntAttribute(Node, Name, Width / GetXMLCoordMultiplier());
}

// Only element nodes count as styles or records; text and comment nodes between them are skipped
// by every loop below.
bool IsElement(const TXMLNode& N) { return N.type() == pugi::node_element; }

// Gradient indices in the public accessors are 1-based: 1..MaxGradients is valid, and each
// accessor subtracts 1 for the fixed arrays.
void CheckMorphGradientIndex(int Index) {
  if (Index < 1 || Index > TSWFMorphGradientFill::MaxGradients) {
    throw ELumivoxError("Morph gradient record " + std::to_string(Index) + " out of range");
  }
}

// Style indices in shape records are written with a width stored in a 4-bit field, so 15 bits is
// the most a width can be.
void CheckIndexWidth(uint32_t Bits) {
  if (Bits > 15) throw ELumivoxError("Too many styles for a style index of at most 15 bits");
}

// A missing attribute and an out-of-range value both give 0 instead of an error, e.g.
// FillBits="20" with Max 15 reads as 0.
uint8_t ReadBitsXML(const TXMLNode& Node, const char* Name, uint8_t Max) {
  int64_t V = GetIntAttribute(Node, Name, 0);
  return V >= 0 && V <= Max ? static_cast<uint8_t>(V) : 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Fill styles

void TSWFMorphFillStyle::Assign(const TSWFMorphFillStyle& Source) { FillStyleType = Source.FillStyleType; }

// Creating by FillStyleType gives the copy the same dynamic class as the source; the virtual
// Assign then copies that class's fields.
std::unique_ptr<TSWFMorphFillStyle> TSWFMorphFillStyle::Clone() const {
  auto Copy = CreateMorphFillStyle(FillStyleType);
  if (!Copy) throw ELumivoxError("Unknown fill style type " + std::to_string(FillStyleType));
  Copy->Assign(*this);
  return Copy;
}

// The type is always copied, but the colours only when the source is also a colour fill; from
// another fill kind the colours stay as they were.
void TSWFMorphColorFill::Assign(const TSWFMorphFillStyle& Source) {
  TSWFMorphFillStyle::Assign(Source);
  if (auto* Src = dynamic_cast<const TSWFMorphColorFill*>(&Source)) {
    StartColor = Src->StartColor;
    EndColor = Src->EndColor;
  }
}

// The type byte was already read by the caller (ReadMorphFillStyle or the second-kind line style),
// so the body starts at the colours.
void TSWFMorphColorFill::ReadFromStream(TBitsEngine& BE) {
  ReadColor(BE, StartColor);
  ReadColor(BE, EndColor);
}

void TSWFMorphColorFill::WriteToStream(TBitsEngine& BE) {
  BE.WriteByte(FillStyleType);
  BE.WriteRGBA(StartColor.GetRGBA());
  BE.WriteRGBA(EndColor.GetRGBA());
}

void TSWFMorphColorFill::ReadFromXML(const TXMLNode& Node) {
  ReadColorXML(Node, "StartColor", StartColor);
  ReadColorXML(Node, "EndColor", EndColor);
}

void TSWFMorphColorFill::WriteToXML(TXMLNode& Node) {
  WriteColorXML(Node, "StartColor", StartColor);
  WriteColorXML(Node, "EndColor", EndColor);
}

// Matrices are copied with their kept bit widths, so the copy writes the same encoding; without a
// gradient source only the type is taken.
void TSWFMorphGradientFill::Assign(const TSWFMorphFillStyle& Source) {
  TSWFMorphFillStyle::Assign(Source);
  auto* Src = dynamic_cast<const TSWFMorphGradientFill*>(&Source);
  if (!Src) return;
  StartMatrix = Src->StartMatrix;
  EndMatrix = Src->EndMatrix;
  StartMatrixBits = Src->StartMatrixBits;
  EndMatrixBits = Src->EndMatrixBits;
  NumGradients = Src->NumGradients;
  StartRatios = Src->StartRatios;
  EndRatios = Src->EndRatios;
  StartColors = Src->StartColors;
  EndColors = Src->EndColors;
}

// The index is checked against MaxGradients, not NumGradients, so records beyond the current count
// are reachable and hold whatever was stored there.
TSWFRGBA& TSWFMorphGradientFill::GetStartColor(int Index) {
  CheckMorphGradientIndex(Index);
  return StartColors[Index - 1];
}

TSWFRGBA& TSWFMorphGradientFill::GetEndColor(int Index) {
  CheckMorphGradientIndex(Index);
  return EndColors[Index - 1];
}

uint8_t TSWFMorphGradientFill::GetStartRatio(int Index) const {
  CheckMorphGradientIndex(Index);
  return StartRatios[Index - 1];
}

uint8_t TSWFMorphGradientFill::GetEndRatio(int Index) const {
  CheckMorphGradientIndex(Index);
  return EndRatios[Index - 1];
}

void TSWFMorphGradientFill::SetStartRatio(int Index, uint8_t Ratio) {
  CheckMorphGradientIndex(Index);
  StartRatios[Index - 1] = Ratio;
}

void TSWFMorphGradientFill::SetEndRatio(int Index, uint8_t Ratio) {
  CheckMorphGradientIndex(Index);
  EndRatios[Index - 1] = Ratio;
}

TSWFMorphGradientRec TSWFMorphGradientFill::GetGradientRecord(int Index) const {
  CheckMorphGradientIndex(Index);
  int I = Index - 1;
  return {StartColors[I].GetRGBA(), EndColors[I].GetRGBA(), StartRatios[I], EndRatios[I]};
}

// Matrices are read with their bit widths kept so WriteToStream can reproduce them. The count is
// the low nibble of its byte, e.g. 0x13 gives 3 records, and counts 9 to 15 throw. Each record
// interleaves start ratio, start colour, end ratio and end colour.
void TSWFMorphGradientFill::ReadFromStream(TBitsEngine& BE) {
  StartMatrix.SetRec(ReadMatrixKeepingBits(BE, StartMatrixBits));
  EndMatrix.SetRec(ReadMatrixKeepingBits(BE, EndMatrixBits));
  uint8_t Count = BE.ReadByte() & 15;
  if (Count > MaxGradients) {
    throw ESWFReadError("A morph gradient holds at most 8 records, not " + std::to_string(Count));
  }
  NumGradients = Count;
  for (int I = 0; I < NumGradients; ++I) {
    StartRatios[I] = BE.ReadByte();
    ReadColor(BE, StartColors[I]);
    EndRatios[I] = BE.ReadByte();
    ReadColor(BE, EndColors[I]);
  }
}

// NumGradients is written as a whole byte, so any high nibble bits dropped by the read mask are
// not restored.
void TSWFMorphGradientFill::WriteToStream(TBitsEngine& BE) {
  if (NumGradients > MaxGradients) throw ELumivoxError("A morph gradient holds at most 8 records");
  BE.WriteByte(FillStyleType);
  WriteMatrixKeepingBits(BE, StartMatrix.GetRec(), StartMatrixBits);
  WriteMatrixKeepingBits(BE, EndMatrix.GetRec(), EndMatrixBits);
  BE.WriteByte(NumGradients);
  for (int I = 0; I < NumGradients; ++I) {
    BE.WriteByte(StartRatios[I]);
    BE.WriteRGBA(StartColors[I].GetRGBA());
    BE.WriteByte(EndRatios[I]);
    BE.WriteRGBA(EndColors[I].GetRGBA());
  }
}

namespace {
// The records of one side: every element child after the first (the matrix).
int ReadMorphGradientSide(const TXMLNode& Side, std::array<uint8_t, 8>& Ratios, std::array<TSWFRGBA, 8>& Colors) {
  // The first element child of a side is its matrix and is skipped here; every later element is
  // one record, and a ninth record throws before the fixed arrays would overflow.
  int Count = 0;
  bool First = true;
  for (TXMLNode C : Side.children()) {
    if (!IsElement(C)) continue;
    if (First) {
      First = false;
      continue;
    }
    if (Count == TSWFMorphGradientFill::MaxGradients) {
      throw EConvertError("A morph gradient holds at most 8 records");
    }
    Ratios[Count] = static_cast<uint8_t>(GetRequiredIntAttribute(C, "Ratio"));
    ReadColorXML(C, "Color", Colors[Count]);
    ++Count;
  }
  return Count;
}

void WriteMorphGradientSide(TXMLNode& Side, int Count, const std::array<uint8_t, 8>& Ratios,
                            const std::array<TSWFRGBA, 8>& Colors) {
  for (int I = 0; I < Count; ++I) {
    TXMLNode G = Side.append_child("Gradient");
    SetIntAttribute(G, "Ratio", Ratios[I]);
    WriteColorXML(G, "Color", Colors[I]);
  }
}
}  // namespace

// Both sides are parsed, but only the End side's record count sets NumGradients; the Start side's
// count is not used. A missing Start or End child is an empty pugi node, which yields no records.
void TSWFMorphGradientFill::ReadFromXML(const TXMLNode& Node) {
  TXMLNode S = Node.child("Start");
  TXMLNode E = Node.child("End");
  StartMatrix.SetRec(ReadXMLMatrixKeepingBits(S, "Matrix", StartMatrixBits));
  ReadMorphGradientSide(S, StartRatios, StartColors);
  EndMatrix.SetRec(ReadXMLMatrixKeepingBits(E, "Matrix", EndMatrixBits));
  NumGradients = static_cast<uint8_t>(ReadMorphGradientSide(E, EndRatios, EndColors));
}

// The count is clamped to MaxGradients so the fixed arrays are never read past their end, and both
// sides are written with the same count.
void TSWFMorphGradientFill::WriteToXML(TXMLNode& Node) {
  int Count = NumGradients > MaxGradients ? MaxGradients : NumGradients;
  TXMLNode S = Node.append_child("Start");
  WriteXMLMatrixKeepingBits(S, StartMatrix.GetRec(), StartMatrixBits, "Matrix");
  WriteMorphGradientSide(S, Count, StartRatios, StartColors);
  TXMLNode E = Node.append_child("End");
  WriteXMLMatrixKeepingBits(E, EndMatrix.GetRec(), EndMatrixBits, "Matrix");
  WriteMorphGradientSide(E, Count, EndRatios, EndColors);
}

void TSWFMorphFocalGradientFill::Assign(const TSWFMorphFillStyle& Source) {
  TSWFMorphGradientFill::Assign(Source);
  if (auto* Src = dynamic_cast<const TSWFMorphFocalGradientFill*>(&Source)) {
    StartFocalPoint = Src->StartFocalPoint;
    EndFocalPoint = Src->EndFocalPoint;
  }
}

// The focal gradient is a full gradient followed by two signed 16-bit focal words, so the base
// read must come first.
void TSWFMorphFocalGradientFill::ReadFromStream(TBitsEngine& BE) {
  TSWFMorphGradientFill::ReadFromStream(BE);
  StartFocalPoint = static_cast<int16_t>(BE.ReadWord());
  EndFocalPoint = static_cast<int16_t>(BE.ReadWord());
}

void TSWFMorphFocalGradientFill::WriteToStream(TBitsEngine& BE) {
  TSWFMorphGradientFill::WriteToStream(BE);
  BE.WriteWord(static_cast<uint16_t>(StartFocalPoint));
  BE.WriteWord(static_cast<uint16_t>(EndFocalPoint));
}

void TSWFMorphFocalGradientFill::ReadFromXML(const TXMLNode& Node) {
  TSWFMorphGradientFill::ReadFromXML(Node);
  StartFocalPoint = ReadFocalPointXML(Node.child("Start"), true);
  EndFocalPoint = ReadFocalPointXML(Node.child("End"), true);
}

// The base writer has just appended Start and End, so Node.child finds those new elements to hang
// the focal attributes on.
void TSWFMorphFocalGradientFill::WriteToXML(TXMLNode& Node) {
  TSWFMorphGradientFill::WriteToXML(Node);
  TXMLNode S = Node.child("Start");
  TXMLNode E = Node.child("End");
  WriteFocalPointXML(S, StartFocalPoint);
  WriteFocalPointXML(E, EndFocalPoint);
}

// The stored focal points are raw 16-bit values; these accessors convert them to and from floats
// through FocalPointToValue and ValueToFocalPoint.
float TSWFMorphFocalGradientFill::GetStartFocalPointValue() const { return FocalPointToValue(StartFocalPoint); }
float TSWFMorphFocalGradientFill::GetEndFocalPointValue() const { return FocalPointToValue(EndFocalPoint); }
void TSWFMorphFocalGradientFill::SetStartFocalPointValue(float X) { StartFocalPoint = ValueToFocalPoint(X); }
void TSWFMorphFocalGradientFill::SetEndFocalPointValue(float X) { EndFocalPoint = ValueToFocalPoint(X); }

void TSWFMorphImageFill::Assign(const TSWFMorphFillStyle& Source) {
  TSWFMorphFillStyle::Assign(Source);
  if (auto* Src = dynamic_cast<const TSWFMorphImageFill*>(&Source)) {
    BitmapId = Src->BitmapId;
    StartMatrix = Src->StartMatrix;
    EndMatrix = Src->EndMatrix;
    StartMatrixBits = Src->StartMatrixBits;
    EndMatrixBits = Src->EndMatrixBits;
  }
}

// After the type byte already consumed by the caller come the bitmap id and the two matrices, read
// with their widths kept.
void TSWFMorphImageFill::ReadFromStream(TBitsEngine& BE) {
  BitmapId = BE.ReadWord();
  StartMatrix.SetRec(ReadMatrixKeepingBits(BE, StartMatrixBits));
  EndMatrix.SetRec(ReadMatrixKeepingBits(BE, EndMatrixBits));
}

void TSWFMorphImageFill::WriteToStream(TBitsEngine& BE) {
  BE.WriteByte(FillStyleType);
  BE.WriteWord(BitmapId);
  WriteMatrixKeepingBits(BE, StartMatrix.GetRec(), StartMatrixBits);
  WriteMatrixKeepingBits(BE, EndMatrix.GetRec(), EndMatrixBits);
}

void TSWFMorphImageFill::ReadFromXML(const TXMLNode& Node) {
  BitmapId = static_cast<uint16_t>(GetRequiredIntAttribute(Node, "ID"));
  StartMatrix.SetRec(ReadXMLMatrixKeepingBits(Node, "StartMatrix", StartMatrixBits));
  EndMatrix.SetRec(ReadXMLMatrixKeepingBits(Node, "EndMatrix", EndMatrixBits));
}

void TSWFMorphImageFill::WriteToXML(TXMLNode& Node) {
  SetIntAttribute(Node, "ID", BitmapId);
  WriteXMLMatrixKeepingBits(Node, StartMatrix.GetRec(), StartMatrixBits, "StartMatrix");
  WriteXMLMatrixKeepingBits(Node, EndMatrix.GetRec(), EndMatrixBits, "EndMatrix");
}

// Unknown types give nullptr rather than throwing, so callers decide how to report them. Storing
// the exact Type keeps apart the kinds that share one class, such as the different gradient or
// bitmap types.
std::unique_ptr<TSWFMorphFillStyle> CreateMorphFillStyle(int Type) {
  std::unique_ptr<TSWFMorphFillStyle> F;
  if (Type == fsSolid) {
    F = std::make_unique<TSWFMorphColorFill>();
  } else if (IsGradientFillType(Type)) {
    F = std::make_unique<TSWFMorphGradientFill>();
  } else if (Type == fsFocalGradient) {
    F = std::make_unique<TSWFMorphFocalGradientFill>();
  } else if (IsBitmapFillType(Type)) {
    F = std::make_unique<TSWFMorphImageFill>();
  } else {
    return nullptr;
  }
  F->FillStyleType = static_cast<uint8_t>(Type);
  return F;
}

// This is the one place a standalone fill style's type byte is consumed before the style reads its
// own body.
std::unique_ptr<TSWFMorphFillStyle> ReadMorphFillStyle(TBitsEngine& BE) {
  uint8_t Type = BE.ReadByte();
  auto F = CreateMorphFillStyle(Type);
  if (!F) throw ESWFReadError("Unknown morph fill style type " + std::to_string(Type));
  F->ReadFromStream(BE);
  return F;
}

// ---------------------------------------------------------------------------
// Line styles

std::unique_ptr<TSWFMorphLineStyle> TSWFMorphLineStyle::Create() const {
  return std::make_unique<TSWFMorphLineStyle>();
}

void TSWFMorphLineStyle::Assign(const TSWFMorphLineStyle& Source) {
  StartWidth = Source.StartWidth;
  EndWidth = Source.EndWidth;
  StartColor = Source.StartColor;
  EndColor = Source.EndColor;
}

// Create is virtual, so a second-kind line style clones as that kind before the virtual Assign
// copies all its fields.
std::unique_ptr<TSWFMorphLineStyle> TSWFMorphLineStyle::Clone() const {
  auto Copy = Create();
  Copy->Assign(*this);
  return Copy;
}

// Plain line style layout: start width, end width, start RGBA and end RGBA, with no flags.
void TSWFMorphLineStyle::ReadFromStream(TBitsEngine& BE) {
  StartWidth = BE.ReadWord();
  EndWidth = BE.ReadWord();
  ReadColor(BE, StartColor);
  ReadColor(BE, EndColor);
}

void TSWFMorphLineStyle::WriteToStream(TBitsEngine& BE) {
  BE.WriteWord(StartWidth);
  BE.WriteWord(EndWidth);
  BE.WriteRGBA(StartColor.GetRGBA());
  BE.WriteRGBA(EndColor.GetRGBA());
}

void TSWFMorphLineStyle::ReadFromXML(const TXMLNode& Node) {
  StartWidth = ReadWidthXML(Node, "StartWidth");
  EndWidth = ReadWidthXML(Node, "EndWidth");
  ReadColorXML(Node, "StartColor", StartColor);
  ReadColorXML(Node, "EndColor", EndColor);
}

void TSWFMorphLineStyle::WriteToXML(TXMLNode& Node) {
  WriteWidthXML(Node, "StartWidth", StartWidth);
  WriteWidthXML(Node, "EndWidth", EndWidth);
  WriteColorXML(Node, "StartColor", StartColor);
  WriteColorXML(Node, "EndColor", EndColor);
}

std::unique_ptr<TSWFMorphLineStyle> TSWFMorphLineStyle2::Create() const {
  return std::make_unique<TSWFMorphLineStyle2>();
}

// The fill is deep-copied through Clone so the two line styles never share one fill object; from a
// plain source only the widths and colours change.
void TSWFMorphLineStyle2::Assign(const TSWFMorphLineStyle& Source) {
  TSWFMorphLineStyle::Assign(Source);
  auto* Src = dynamic_cast<const TSWFMorphLineStyle2*>(&Source);
  if (!Src) return;
  StartCapStyle = Src->StartCapStyle;
  EndCapStyle = Src->EndCapStyle;
  JoinStyle = Src->JoinStyle;
  HasFillFlag = Src->HasFillFlag;
  NoHScaleFlag = Src->NoHScaleFlag;
  NoVScaleFlag = Src->NoVScaleFlag;
  PixelHintingFlag = Src->PixelHintingFlag;
  NoClose = Src->NoClose;
  MiterLimitFactor = Src->MiterLimitFactor;
  ReservedBits = Src->ReservedBits;
  FillStyle = Src->FillStyle ? Src->FillStyle->Clone() : nullptr;
}

// A negative Type returns the current fill, which may be null, and an unknown type returns
// nullptr. A known type reuses the fill if it already has that type, otherwise it replaces it with
// a new empty one, e.g. a solid fill asked for a gradient type is discarded.
TSWFMorphFillStyle* TSWFMorphLineStyle2::GetFillStyle(int Type) {
  if (Type < 0) return FillStyle.get();
  if (!IsKnownFillType(Type)) return nullptr;
  if (!FillStyle || FillStyle->FillStyleType != Type) FillStyle = CreateMorphFillStyle(Type);
  return FillStyle.get();
}

// First flag byte: cap style (2 bits), join style (2), has fill, no horizontal scale, no vertical
// scale, pixel hinting. Second byte: 5 reserved bits, no close, end cap style (2). The miter word
// exists only for join style 2, and the colours and the fill are mutually exclusive.
void TSWFMorphLineStyle2::ReadFromStream(TBitsEngine& BE) {
  StartWidth = BE.ReadWord();
  EndWidth = BE.ReadWord();
  uint8_t B1 = BE.ReadByte();
  uint8_t B2 = BE.ReadByte();
  StartCapStyle = B1 >> 6;
  JoinStyle = (B1 >> 4) & 3;
  HasFillFlag = B1 & 0x08;
  NoHScaleFlag = B1 & 0x04;
  NoVScaleFlag = B1 & 0x02;
  PixelHintingFlag = B1 & 0x01;
  ReservedBits = B2 >> 3;
  NoClose = B2 & 0x04;
  EndCapStyle = B2 & 3;
  if (JoinStyle == 2) MiterLimitFactor = Fixed8ToSingle(BE.ReadWord());
  if (!HasFillFlag) {
    ReadColor(BE, StartColor);
    ReadColor(BE, EndColor);
    return;
  }
  // The type byte is consumed here, so GetFillStyle can create the matching class whose
  // ReadFromStream reads only the body.
  uint8_t Type = BE.ReadByte();
  TSWFMorphFillStyle* F = GetFillStyle(Type);
  if (!F) throw ESWFReadError("Unknown fill style type " + std::to_string(Type) + " in a morph line style");
  F->ReadFromStream(BE);
}

void TSWFMorphLineStyle2::WriteToStream(TBitsEngine& BE) {
  // A fill flag without a fill would leave the body unreadable: write the colours.
  bool WithFill = HasFillFlag && FillStyle;
  BE.WriteWord(StartWidth);
  BE.WriteWord(EndWidth);
  BE.WriteByte(static_cast<uint8_t>(((StartCapStyle & 3) << 6) | ((JoinStyle & 3) << 4) | (WithFill ? 0x08 : 0) |
                                    (NoHScaleFlag ? 0x04 : 0) | (NoVScaleFlag ? 0x02 : 0) |
                                    (PixelHintingFlag ? 0x01 : 0)));
  // The reserved bits kept from reading are written back masked to their 5 bits.
  BE.WriteByte(static_cast<uint8_t>(((ReservedBits & 0x1F) << 3) | (NoClose ? 0x04 : 0) | (EndCapStyle & 3)));
  // The miter word is written under the same join-style-2 condition the reader tests, so the two
  // stay in step.
  if ((JoinStyle & 3) == 2) BE.WriteWord(SingleToFixed8(MiterLimitFactor));
  if (WithFill) {
    FillStyle->WriteToStream(BE);
    return;
  }
  BE.WriteRGBA(StartColor.GetRGBA());
  BE.WriteRGBA(EndColor.GetRGBA());
}

// A single CapStyle attribute sets both caps; otherwise StartCapStyle and EndCapStyle are read
// separately and default to 0.
void TSWFMorphLineStyle2::ReadFromXML(const TXMLNode& Node) {
  StartWidth = ReadWidthXML(Node, "StartWidth");
  EndWidth = ReadWidthXML(Node, "EndWidth");
  HasFillFlag = GetBoolAttribute(Node, "HasFillFlag", false);
  if (HasAttribute(Node, "CapStyle")) {
    StartCapStyle = EndCapStyle = static_cast<uint8_t>(GetRequiredIntAttribute(Node, "CapStyle") & 3);
  } else {
    StartCapStyle = static_cast<uint8_t>(GetIntAttribute(Node, "StartCapStyle", 0) & 3);
    EndCapStyle = static_cast<uint8_t>(GetIntAttribute(Node, "EndCapStyle", 0) & 3);
  }
  JoinStyle = static_cast<uint8_t>(GetIntAttribute(Node, "JoinStyle", 0) & 3);
  NoClose = GetBoolAttribute(Node, "NoClose", false);
  NoHScaleFlag = GetBoolAttribute(Node, "NoHScaleFlag", false);
  NoVScaleFlag = GetBoolAttribute(Node, "NoVScaleFlag", false);
  PixelHintingFlag = GetBoolAttribute(Node, "PixelHintingFlag", false);
  // The miter limit is only read for join style 2; for other joins the previous value is left in
  // place and not written.
  if (JoinStyle == 2) MiterLimitFactor = static_cast<float>(GetFloatAttribute(Node, "MiterLimitFactor", 0));
  ReservedBits = static_cast<uint8_t>(GetIntAttribute(Node, "ReservedBits", 0) & 0x1F);
  if (!HasFillFlag) {
    ReadColorXML(Node, "StartColor", StartColor);
    ReadColorXML(Node, "EndColor", EndColor);
    return;
  }
  // The first element child is taken as the fill, and its element name is mapped to a fill type.
  TXMLNode Child = Node.find_child([](const TXMLNode& N) { return IsElement(N); });
  if (!Child) throw EConvertError("A morph line style with HasFillFlag needs a fill element");
  GetFillStyle(NameToFillType(Child.name()))->ReadFromXML(Child);
}

void TSWFMorphLineStyle2::WriteToXML(TXMLNode& Node) {
  WriteWidthXML(Node, "StartWidth", StartWidth);
  WriteWidthXML(Node, "EndWidth", EndWidth);
  // HasFillFlag is written only when a fill really exists, mirroring WriteToStream, so XML and
  // binary agree on which body follows.
  bool WithFill = HasFillFlag && FillStyle;
  if (WithFill) SetBoolAttribute(Node, "HasFillFlag", true);
  SetIntAttribute(Node, "StartCapStyle", StartCapStyle);
  SetIntAttribute(Node, "EndCapStyle", EndCapStyle);
  SetIntAttribute(Node, "JoinStyle", JoinStyle);
  SetBoolAttribute(Node, "NoClose", NoClose);
  SetBoolAttribute(Node, "NoHScaleFlag", NoHScaleFlag);
  SetBoolAttribute(Node, "NoVScaleFlag", NoVScaleFlag);
  SetBoolAttribute(Node, "PixelHintingFlag", PixelHintingFlag);
  if (JoinStyle == 2) SetFloatAttribute(Node, "MiterLimitFactor", MiterLimitFactor);
  if (ReservedBits != 0) SetIntAttribute(Node, "ReservedBits", ReservedBits);
  if (!WithFill) {
    WriteColorXML(Node, "StartColor", StartColor);
    WriteColorXML(Node, "EndColor", EndColor);
    return;
  }
  // An empty name from FillTypeToName falls back to the element name "Solid".
  std::string Name = FillTypeToName(FillStyle->FillStyleType, false);
  TXMLNode F = Node.append_child(Name.empty() ? "Solid" : Name.c_str());
  FillStyle->WriteToXML(F);
}

// ---------------------------------------------------------------------------
// Style lists in XML

void ReadMorphFillStylesFromXML(const TXMLNode& Node, TSWFMorphFillStyleList& List) {
  // Each element child is one fill style; its element name selects the type and so the class.
  for (TXMLNode C : Node.children()) {
    if (!IsElement(C)) continue;
    auto F = CreateMorphFillStyle(NameToFillType(C.name()));
    F->ReadFromXML(C);
    List.push_back(std::move(F));
  }
}

// An element named "Style" becomes a plain line style; any other element name is read as the
// second kind.
void ReadMorphLineStylesFromXML(const TXMLNode& Node, TSWFMorphLineStyleList& List) {
  for (TXMLNode C : Node.children()) {
    if (!IsElement(C)) continue;
    std::unique_ptr<TSWFMorphLineStyle> L;
    if (std::string(C.name()) == "Style") {
      L = std::make_unique<TSWFMorphLineStyle>();
    } else {
      L = std::make_unique<TSWFMorphLineStyle2>();
    }
    L->ReadFromXML(C);
    List.push_back(std::move(L));
  }
}

void WriteMorphFillStylesToXML(TXMLNode& Node, TSWFMorphFillStyleList& List) {
  for (auto& F : List) {
    std::string Name = FillTypeToName(F->FillStyleType, false);
    TXMLNode E = Node.append_child(Name.empty() ? "Solid" : Name.c_str());
    F->WriteToXML(E);
  }
}

// XMLName is virtual, so each line style names its own element, which ReadMorphLineStylesFromXML
// uses to pick the kind again.
void WriteMorphLineStylesToXML(TXMLNode& Node, TSWFMorphLineStyleList& List) {
  for (auto& L : List) {
    TXMLNode E = Node.append_child(L->XMLName());
    L->WriteToXML(E);
  }
}

// ---------------------------------------------------------------------------
// Tags

TSWFDefineMorphShape::TSWFDefineMorphShape() { TagID = 46; }

// Makes each line style the kind this tag uses. Only the shared widths and colours survive a
// conversion, so the caps, flags and fill of a second-kind style are dropped when turning it into
// a plain one.
void TSWFDefineMorphShape::ConformLineStyles() {
  for (auto& L : MorphLineStyles) {
    bool IsStyle2 = dynamic_cast<TSWFMorphLineStyle2*>(L.get()) != nullptr;
    if (IsStyle2 == UsesLineStyle2()) continue;
    std::unique_ptr<TSWFMorphLineStyle> Conformed;
    if (UsesLineStyle2()) {
      Conformed = std::make_unique<TSWFMorphLineStyle2>();
    } else {
      Conformed = std::make_unique<TSWFMorphLineStyle>();
    }
    Conformed->TSWFMorphLineStyle::Assign(*L);  // widths and colours only
    L = std::move(Conformed);
  }
}

// Styles are deep-copied through Clone and then conformed, which matters when a DefineMorphShape
// is assigned from a DefineMorphShape2 or the other way round.
void TSWFDefineMorphShape::Assign(const TBasedSWFObject& Source) {
  TSWFObject::Assign(Source);
  auto* Src = dynamic_cast<const TSWFDefineMorphShape*>(&Source);
  if (!Src) return;
  CharacterId = Src->CharacterId;
  StartBounds = Src->StartBounds;
  EndBounds = Src->EndBounds;
  StartBoundsBits = Src->StartBoundsBits;
  EndBoundsBits = Src->EndBoundsBits;
  KeptFillBits = Src->KeptFillBits;
  KeptLineBits = Src->KeptLineBits;
  KeptEndFillBits = Src->KeptEndFillBits;
  KeptEndLineBits = Src->KeptEndLineBits;
  FillCountExtended = Src->FillCountExtended;
  LineCountExtended = Src->LineCountExtended;
  CopyShapeRecords(Src->StartEdges, StartEdges);
  CopyShapeRecords(Src->EndEdges, EndEdges);
  for (const auto& L : Src->MorphLineStyles) MorphLineStyles.push_back(L->Clone());
  for (const auto& F : Src->MorphFillStyles) MorphFillStyles.push_back(F->Clone());
  ConformLineStyles();
}

// Empty hooks on the plain tag; DefineMorphShape2 overrides them to add edge bounds and stroke
// flags in the same places.
void TSWFDefineMorphShape::ReadBoundsExtra(TBitsEngine&) {}
void TSWFDefineMorphShape::WriteBoundsExtra(TBitsEngine&) {}
void TSWFDefineMorphShape::ReadShapeXMLExtra(const TXMLNode&, bool) {}
void TSWFDefineMorphShape::WriteShapeXMLExtra(TXMLNode&, bool) {}

// The lists are cleared so that reading into a used object does not add to old styles or records.
// Order of the body: id, two bounds, extra, offset word, fill styles, line styles, then each edge
// list behind its own bit-width byte.
void TSWFDefineMorphShape::ReadFromStream(TBitsEngine& BE) {
  MorphFillStyles.clear();
  MorphLineStyles.clear();
  StartEdges.clear();
  EndEdges.clear();
  CharacterId = BE.ReadWord();
  ReadRectKeepingBits(BE, StartBounds, StartBoundsBits);
  ReadRectKeepingBits(BE, EndBounds, EndBoundsBits);
  ReadBoundsExtra(BE);
  BE.ReadDWord();  // offset of the end edges: they follow the start edges anyway
  // Whether the extended count form was used is kept for writing, and CheckCountFits compares the
  // count with the smallest style size before the loop reads anything.
  uint16_t Count = ReadStyleCount(BE, FillCountExtended);
  CheckCountFits(BE, Count, MinMorphFillSize, "Morph fill style");
  for (uint16_t I = 0; I < Count; ++I) MorphFillStyles.push_back(ReadMorphFillStyle(BE));
  Count = ReadStyleCount(BE, LineCountExtended);
  // The kind of line style is fixed by the tag, not by anything in the data, so the same size rule
  // and class apply to every entry.
  CheckCountFits(BE, Count, UsesLineStyle2() ? MinMorphLine2Size : MinMorphLineSize, "Morph line style");
  for (uint16_t I = 0; I < Count; ++I) {
    std::unique_ptr<TSWFMorphLineStyle> L;
    if (UsesLineStyle2()) {
      L = std::make_unique<TSWFMorphLineStyle2>();
    } else {
      L = std::make_unique<TSWFMorphLineStyle>();
    }
    L->ReadFromStream(BE);
    MorphLineStyles.push_back(std::move(L));
  }
  // High nibble is the fill index width, low nibble the line index width, e.g. 0x21 gives 2 and 1;
  // both are kept so writing reproduces them.
  uint8_t B = BE.ReadByte();
  KeptFillBits = B >> 4;
  KeptLineBits = B & 15;
  ReadShapeRecords(BE, StartEdges, KeptFillBits, nullptr, KeptLineBits);
  B = BE.ReadByte();
  KeptEndFillBits = B >> 4;
  KeptEndLineBits = B & 15;
  ReadShapeRecords(BE, EndEdges, KeptEndFillBits, nullptr, KeptEndLineBits);
}

// Counts are written in the same form, plain or extended, that was kept from reading.
void TSWFDefineMorphShape::WriteStyles(TBitsEngine& BE) {
  WriteStyleCount(BE, MorphFillStyles.size(), FillCountExtended);
  for (auto& F : MorphFillStyles) F->WriteToStream(BE);
  WriteStyleCount(BE, MorphLineStyles.size(), LineCountExtended);
  for (auto& L : MorphLineStyles) L->WriteToStream(BE);
}

// The end-edge offset is not known until the start edges are written, so a zero word is written at
// Mark and patched afterwards with End - Mark - 4, the bytes from just after that word to the end
// edges, e.g. Mark 10 and End 60 give 46.
void TSWFDefineMorphShape::WriteTagBody(TBitsEngine& BE) {
  BE.WriteWord(CharacterId);
  WriteRectKeepingBits(BE, StartBounds, StartBoundsBits);
  WriteRectKeepingBits(BE, EndBounds, EndBoundsBits);
  WriteBoundsExtra(BE);
  TStream& Stream = BE.BitsStream();
  uint64_t Mark = Stream.GetPosition();
  BE.WriteDWord(0);
  WriteStyles(BE);
  // The width needed for the style count is combined with the width kept from reading through
  // KeptOrNeededBits.
  uint32_t FillBits = KeptOrNeededBits(KeptFillBits, UnsignedBitCount(static_cast<uint32_t>(MorphFillStyles.size())));
  uint32_t LineBits = KeptOrNeededBits(KeptLineBits, UnsignedBitCount(static_cast<uint32_t>(MorphLineStyles.size())));
  CheckIndexWidth(FillBits);
  CheckIndexWidth(LineBits);
  BE.WriteBits(FillBits, 4);
  BE.WriteBits(LineBits, 4);
  // The widths in force never change inside a morph shape.
  TShapeRecordsWriteMode Mode;
  // One Mode serves both edge lists, so start and end records are written under the same rules,
  // chosen by whether each style list is empty.
  Mode.DropFillStates = MorphFillStyles.empty();
  Mode.DropLineStates = MorphLineStyles.empty();
  WriteShapeRecords(BE, StartEdges, FillBits, LineBits, Mode);
  uint64_t End = Stream.GetPosition();
  Stream.SetPosition(Mark);
  BE.WriteDWord(static_cast<uint32_t>(End - Mark - 4));
  Stream.SetPosition(End);
  // For the second-kind tag the end edges need the same widths as the start edges; for the plain
  // tag they need 0, so they are written with zero-bit indices unless widths were kept.
  uint32_t EndFillBits = KeptOrNeededBits(KeptEndFillBits, UsesLineStyle2() ? FillBits : 0);
  uint32_t EndLineBits = KeptOrNeededBits(KeptEndLineBits, UsesLineStyle2() ? LineBits : 0);
  BE.WriteBits(EndFillBits, 4);
  BE.WriteBits(EndLineBits, 4);
  WriteShapeRecords(BE, EndEdges, EndFillBits, EndLineBits, Mode);
}

// Each side gets its own element holding its bounds with their kept bit width, the tag-specific
// extras, and its edges when there are any.
void TSWFDefineMorphShape::WriteShapeXML(TXMLNode& Node, bool IsStart) {
  TXMLNode S = Node.append_child(IsStart ? "StartShape" : "EndShape");
  WriteXMLRectKeepingBits(S, IsStart ? StartBounds : EndBounds, IsStart ? StartBoundsBits : EndBoundsBits, "",
                          "BoundsBits");
  WriteShapeXMLExtra(S, IsStart);
  TSWFShapeRecordList& Edges = IsStart ? StartEdges : EndEdges;
  if (!Edges.empty()) WriteShapeRecordsToXML(S, Edges, true);
}

// Bit widths are written only when they differ from what the style counts need, and end widths
// only when larger than needed, so XML for ordinary shapes leaves them out.
void TSWFDefineMorphShape::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings&) {
  SetIntAttribute(Node, "ID", CharacterId);
  uint32_t FillNeeded = UnsignedBitCount(static_cast<uint32_t>(MorphFillStyles.size()));
  uint32_t LineNeeded = UnsignedBitCount(static_cast<uint32_t>(MorphLineStyles.size()));
  uint32_t FillBits = KeptOrNeededBits(KeptFillBits, FillNeeded);
  uint32_t LineBits = KeptOrNeededBits(KeptLineBits, LineNeeded);
  if (FillBits != FillNeeded) SetIntAttribute(Node, "FillBits", FillBits);
  if (LineBits != LineNeeded) SetIntAttribute(Node, "LineBits", LineBits);
  uint32_t EndFillNeeded = UsesLineStyle2() ? FillBits : 0;
  uint32_t EndLineNeeded = UsesLineStyle2() ? LineBits : 0;
  if (KeptEndFillBits > EndFillNeeded) SetIntAttribute(Node, "EndFillBits", KeptEndFillBits);
  if (KeptEndLineBits > EndLineNeeded) SetIntAttribute(Node, "EndLineBits", KeptEndLineBits);
  // An empty list still gets its element when the extended count form was used, so that choice
  // survives a trip through XML.
  if (!MorphFillStyles.empty() || FillCountExtended) {
    TXMLNode F = Node.append_child("FillStyles");
    if (FillCountExtended && MorphFillStyles.size() < 255) SetBoolAttribute(F, "Extended", true);
    WriteMorphFillStylesToXML(F, MorphFillStyles);
  }
  if (!MorphLineStyles.empty() || LineCountExtended) {
    TXMLNode L = Node.append_child("LineStyles");
    if (LineCountExtended && MorphLineStyles.size() < 255) SetBoolAttribute(L, "Extended", true);
    WriteMorphLineStylesToXML(L, MorphLineStyles);
  }
  WriteShapeXML(Node, true);
  WriteShapeXML(Node, false);
}

// A missing side element leaves that side's bounds unchanged and its edges empty, since
// ReadFromXML has already cleared them.
void TSWFDefineMorphShape::ReadShapeXML(const TXMLNode& Node, bool IsStart) {
  TXMLNode S = Node.child(IsStart ? "StartShape" : "EndShape");
  if (!S) return;
  ReadXMLRectKeepingBits(S, IsStart ? StartBounds : EndBounds, IsStart ? StartBoundsBits : EndBoundsBits, "",
                         "BoundsBits");
  ReadShapeXMLExtra(S, IsStart);
  if (S.first_child()) ReadShapeRecordsFromXML(S, IsStart ? StartEdges : EndEdges, true);
}

// Lists are cleared first for the same reason as in ReadFromStream; an absent width attribute
// reads as 0 through ReadBitsXML.
void TSWFDefineMorphShape::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings&) {
  MorphFillStyles.clear();
  MorphLineStyles.clear();
  StartEdges.clear();
  EndEdges.clear();
  CharacterId = static_cast<uint16_t>(GetRequiredIntAttribute(Node, "ID"));
  KeptFillBits = ReadBitsXML(Node, "FillBits", 15);
  KeptLineBits = ReadBitsXML(Node, "LineBits", 15);
  KeptEndFillBits = ReadBitsXML(Node, "EndFillBits", 15);
  KeptEndLineBits = ReadBitsXML(Node, "EndLineBits", 15);
  if (TXMLNode F = Node.child("FillStyles")) {
    FillCountExtended = GetBoolAttribute(F, "Extended", false);
    ReadMorphFillStylesFromXML(F, MorphFillStyles);
  }
  if (TXMLNode L = Node.child("LineStyles")) {
    LineCountExtended = GetBoolAttribute(L, "Extended", false);
    ReadMorphLineStylesFromXML(L, MorphLineStyles);
  }
  ReadShapeXML(Node, true);
  ReadShapeXML(Node, false);
}

void TSWFDefineMorphShape::VisitDefinedIds(const TIdVisitor& Visit) { Visit(CharacterId); }

// Bitmap ids come from image fills in the fill list, from the fills of second-kind line styles,
// and from styles carried inside the edge records of both sides.
void TSWFDefineMorphShape::VisitReferencedIds(const TIdVisitor& Visit) {
  auto VisitFill = [&](TSWFMorphFillStyle* F) {
    if (auto* Image = dynamic_cast<TSWFMorphImageFill*>(F)) Visit(Image->BitmapId);
  };
  for (auto& F : MorphFillStyles) VisitFill(F.get());
  for (auto& L : MorphLineStyles) {
    if (auto* L2 = dynamic_cast<TSWFMorphLineStyle2*>(L.get())) VisitFill(L2->FillStyle.get());
  }
  VisitRecordBitmapIds(StartEdges, Visit);
  VisitRecordBitmapIds(EndEdges, Visit);
}

// From a plain DefineMorphShape, the edge bounds start out equal to the shape bounds, while their
// bit widths and the stroke flags keep their current values.
void TSWFDefineMorphShape2::Assign(const TBasedSWFObject& Source) {
  TSWFDefineMorphShape::Assign(Source);
  if (auto* Src = dynamic_cast<const TSWFDefineMorphShape2*>(&Source)) {
    StartEdgeBounds = Src->StartEdgeBounds;
    EndEdgeBounds = Src->EndEdgeBounds;
    StartEdgeBoundsBits = Src->StartEdgeBoundsBits;
    EndEdgeBoundsBits = Src->EndEdgeBoundsBits;
    UsesNonScalingStrokes = Src->UsesNonScalingStrokes;
    UsesScalingStrokes = Src->UsesScalingStrokes;
    OtherFlagBits = Src->OtherFlagBits;
    return;
  }
  if (auto* Plain = dynamic_cast<const TSWFDefineMorphShape*>(&Source)) {
    StartEdgeBounds = Plain->StartBounds;
    EndEdgeBounds = Plain->EndBounds;
  }
}

// DefineMorphShape2 adds two edge bounds and a flag byte after the shape bounds; the flags are
// stored through SetStrokeFlags.
void TSWFDefineMorphShape2::ReadBoundsExtra(TBitsEngine& BE) {
  ReadRectKeepingBits(BE, StartEdgeBounds, StartEdgeBoundsBits);
  ReadRectKeepingBits(BE, EndEdgeBounds, EndEdgeBoundsBits);
  SetStrokeFlags(TStrokeFlags::FromByte(BE.ReadByte()));
}

// The two stroke booleans start false and are derived from the line styles, with only
// OtherFlagBits taken as stored; SetStrokeFlags records the result so the object matches the
// written byte.
void TSWFDefineMorphShape2::WriteBoundsExtra(TBitsEngine& BE) {
  WriteRectKeepingBits(BE, StartEdgeBounds, StartEdgeBoundsBits);
  WriteRectKeepingBits(BE, EndEdgeBounds, EndEdgeBoundsBits);
  TStrokeFlags Flags{false, false, OtherFlagBits};
  Flags.SetFromLineStyles<TSWFMorphLineStyle2>(MorphLineStyles);
  SetStrokeFlags(Flags);
  BE.WriteByte(Flags.ToByte());
}

void TSWFDefineMorphShape2::WriteShapeXMLExtra(TXMLNode& Node, bool IsStart) {
  WriteXMLRectKeepingBits(Node, IsStart ? StartEdgeBounds : EndEdgeBounds,
                          IsStart ? StartEdgeBoundsBits : EndEdgeBoundsBits, IsStart ? "Start" : "End",
                          "EdgeBoundsBits");
  // OtherFlags belongs to the whole tag, so it is written only on the start side and only when
  // nonzero.
  if (IsStart && OtherFlagBits != 0) SetIntAttribute(Node, "OtherFlags", OtherFlagBits);
}

void TSWFDefineMorphShape2::ReadShapeXMLExtra(const TXMLNode& Node, bool IsStart) {
  ReadXMLRectKeepingBits(Node, IsStart ? StartEdgeBounds : EndEdgeBounds,
                         IsStart ? StartEdgeBoundsBits : EndEdgeBoundsBits, IsStart ? "Start" : "End",
                         "EdgeBoundsBits");
  // The low two bits are cleared because WriteBoundsExtra derives them from the line styles; only
  // the other flag bits are kept from XML.
  if (IsStart) OtherFlagBits = static_cast<uint8_t>(GetIntAttribute(Node, "OtherFlags", 0) & ~0x03);
}

// Maps tag ids 46 and 84 to their classes so the tag factory can build them while reading.
void RegisterMorphShapeTags() {
  RegisterTagClass(46, &MakeTag<TSWFDefineMorphShape>);
  RegisterTagClass(84, &MakeTag<TSWFDefineMorphShape2>);
}

}  // namespace lumivox
