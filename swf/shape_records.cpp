/*
 * Converts the style and shape-record parts of SWF shapes between the bit-packed binary form, read
 * and written through TBitsEngine, and a pugi-based XML form. Fill styles and line styles are
 * polymorphic classes created by type (CreateFillStyle, the Create of line styles) and copied by
 * Clone, which builds a fresh object and runs an Assign chain where each level copies its own
 * fields only when the source has its own derived type. ReadShapeRecords and WriteShapeRecords
 * walk the record list while carrying the current fill and line index widths, which a style-change
 * record with new styles replaces for the records after it. Fields named Kept... hold widths,
 * count forms and line forms seen in the input, so an unedited shape can be written back with the
 * same encoding.
 */
#include "swf/shape_records.h"

#include <cmath>
#include <initializer_list>
#include <string>

#include "swf/errors.h"
#include "swf/names.h"
#include "swf/shape_tags.h"

namespace lumivox {

namespace {

// Smallest byte sizes of the encoded styles, for checking counts read from files.
constexpr uint32_t MinFillStyleSize = 3;   // gradient: type, empty matrix, count
constexpr uint32_t MinLineStyleSize = 5;   // width and RGB
constexpr uint32_t MinLineStyle2Size = 7;  // width, two flag bytes, the smallest fill
constexpr uint32_t MaxEdgeBits = 17;       // NumBits - 2 in 4 bits

// Without alpha only three colour bytes are read and alpha is set to 255; HasAlpha records which
// form was read so the matching writers pick the same one.
void ReadRGBAInto(TBitsEngine& BE, TSWFRGBA& C, bool WithAlpha) {
  TSWFRGBARec V = WithAlpha ? BE.ReadRGBA() : SWFRGBToRGBA(BE.ReadRGB(), 255);
  C.R = V.R;
  C.G = V.G;
  C.B = V.B;
  C.A = V.A;
  C.HasAlpha = WithAlpha;
}

void WriteColor(TBitsEngine& BE, const TSWFRGBA& C, bool WithAlpha) {
  if (WithAlpha) {
    BE.WriteRGBA(C.GetRGBA());
  } else {
    BE.WriteRGB(C.GetRGB());
  }
}

void WriteXMLColorAs(TXMLNode& Node, const char* Name, const TSWFRGBA& C, bool WithAlpha) {
  if (WithAlpha) {
    WriteXMLColorRGBA(Node, C.GetRGBA(), 2, Name);
  } else {
    WriteXMLColor(Node, 2, Name, C.GetRGB());
  }
}

// The XML colour is always read with alpha, which is then replaced by 255 when the style has none,
// so an alpha value on an RGB style is ignored.
void ReadXMLColorInto(const TXMLNode& Node, const char* Name, TSWFRGBA& C, bool WithAlpha) {
  TSWFRGBARec V = ReadXMLColorRGBA(Node, Name);
  C.R = V.R;
  C.G = V.G;
  C.B = V.B;
  C.A = WithAlpha ? V.A : 255;
  C.HasAlpha = WithAlpha;
}

// Integer division truncates toward zero, so a value that is not a multiple of the multiplier
// loses its remainder in the XML.
int32_t ToXMLCoord(int32_t V) { return V / static_cast<int32_t>(GetXMLCoordMultiplier()); }

int32_t ReadXMLCoord(const TXMLNode& Node, const char* Name) {
  return GetRequiredCoordAttribute(Node, Name);
}

bool IsElement(const TXMLNode& N) { return N.type() == pugi::node_element; }

}  // namespace

bool IsGradientFillType(int Type) { return Type == fsLinearGradient || Type == fsRadialGradient; }
bool IsBitmapFillType(int Type) { return Type >= fsTileBitmap && Type <= fsNonSmoothClipBitmap; }
bool IsKnownFillType(int Type) {
  return Type == fsSolid || IsGradientFillType(Type) || Type == fsFocalGradient || IsBitmapFillType(Type);
}

// A first byte of 0xFF is an escape: the real count follows as a 16-bit word, and Extended is set
// so a writer can repeat the escaped form even for small counts.
uint16_t ReadStyleCount(TBitsEngine& BE, bool& Extended) {
  uint8_t B = BE.ReadByte();
  Extended = B == 0xFF;
  return Extended ? BE.ReadWord() : B;
}

void WriteStyleCount(TBitsEngine& BE, size_t Count, bool Extended) {
  if (Count > 0xFFFF) throw ELumivoxError("Too many styles: " + std::to_string(Count));
  // Counts up to 254 fit the single byte; 255 must take the escaped form because 0xFF would read
  // as the escape. Example: 300 styles write 0xFF then the word 300, and 3 styles flagged Extended
  // write 0xFF then 3.
  if (Count < 255 && !Extended) {
    BE.WriteByte(static_cast<uint8_t>(Count));
    return;
  }
  BE.WriteByte(0xFF);
  BE.WriteWord(static_cast<uint16_t>(Count));
}

void CheckCountFits(TBitsEngine& BE, uint32_t Count, uint32_t MinSize, const char* What) {
  // The product is taken in 64 bits so a large count times the minimum size cannot wrap. Example:
  // 1000 line styles at 5 bytes each need at least 5000 bytes; with 400 left the count is rejected
  // before any style is read.
  if (static_cast<uint64_t>(Count) * MinSize > BE.Remaining()) {
    throw ESWFReadError(std::string(What) + " count " + std::to_string(Count) + " exceeds the bytes left in the tag");
  }
}

// ---------------------------------------------------------------------------
// Fill styles

void TSWFFillStyle::Assign(const TSWFFillStyle& Source) {
  // Base of the Assign chain; every derived Assign calls it first and then copies its own fields
  // only when dynamic_cast shows the source is of its own class.
  HasAlpha = Source.HasAlpha;
  FillStyleType = Source.FillStyleType;
}

std::unique_ptr<TSWFFillStyle> TSWFFillStyle::Clone() const {
  // The copy is built from the type byte, so it gets the derived class matching that type before
  // Assign fills it in.
  auto Copy = CreateFillStyle(FillStyleType);
  if (!Copy) throw ELumivoxError("Unknown fill style type " + std::to_string(FillStyleType));
  Copy->Assign(*this);
  return Copy;
}

void TSWFColorFill::Assign(const TSWFFillStyle& Source) {
  TSWFFillStyle::Assign(Source);
  // A source of another class leaves Color unchanged while the base fields are still copied.
  if (auto* Src = dynamic_cast<const TSWFColorFill*>(&Source)) Color = Src->Color;
}

void TSWFColorFill::ReadFromStream(TBitsEngine& BE) { ReadRGBAInto(BE, Color, HasAlpha); }

void TSWFColorFill::WriteToStream(TBitsEngine& BE) {
  // Writers emit the type byte themselves, while ReadFromStream expects ReadFillStyle or the
  // line-style reader to have consumed it already.
  BE.WriteByte(FillStyleType);
  WriteColor(BE, Color, HasAlpha);
}

void TSWFColorFill::ReadFromXML(const TXMLNode& Node) { ReadXMLColorInto(Node, "Color", Color, HasAlpha); }

void TSWFColorFill::WriteToXML(TXMLNode& Node) { WriteXMLColorAs(Node, "Color", Color, HasAlpha); }

void TSWFImageFill::Assign(const TSWFFillStyle& Source) {
  TSWFFillStyle::Assign(Source);
  if (auto* Src = dynamic_cast<const TSWFImageFill*>(&Source)) {
    BitmapId = Src->BitmapId;
    BitmapMatrix = Src->BitmapMatrix;
    BitmapMatrixBits = Src->BitmapMatrixBits;
  }
}

void TSWFImageFill::ReadFromStream(TBitsEngine& BE) {
  BitmapId = BE.ReadWord();
  // The matrix bit width found in the file is kept in BitmapMatrixBits and handed back on write.
  BitmapMatrix.SetRec(ReadMatrixKeepingBits(BE, BitmapMatrixBits));
}

void TSWFImageFill::WriteToStream(TBitsEngine& BE) {
  BE.WriteByte(FillStyleType);
  BE.WriteWord(BitmapId);
  WriteMatrixKeepingBits(BE, BitmapMatrix.GetRec(), BitmapMatrixBits);
}

void TSWFImageFill::ReadFromXML(const TXMLNode& Node) {
  BitmapId = static_cast<uint16_t>(GetRequiredIntAttribute(Node, "ID"));
  BitmapMatrix.SetRec(ReadXMLMatrixKeepingBits(Node, "Matrix", BitmapMatrixBits));
}

void TSWFImageFill::WriteToXML(TXMLNode& Node) {
  SetIntAttribute(Node, "ID", BitmapId);
  WriteXMLMatrixKeepingBits(Node, BitmapMatrix.GetRec(), BitmapMatrixBits, "Matrix");
}

namespace {
// Indices are 1-based: valid values run from 1 to Max, so 0 or Max+1 throw.
void CheckGradientIndex(int Index, int Max) {
  if (Index < 1 || Index > Max) throw ELumivoxError("Gradient record " + std::to_string(Index) + " out of range");
}
}  // namespace

void TSWFBaseGradientFill::Assign(const TSWFFillStyle& Source) {
  TSWFFillStyle::Assign(Source);
  auto* Src = dynamic_cast<const TSWFBaseGradientFill*>(&Source);
  if (!Src) return;
  SpreadMode = Src->SpreadMode;
  InterpolationMode = Src->InterpolationMode;
  NumGradients = Src->NumGradients;
  Ratios = Src->Ratios;
  Colors = Src->Colors;
}

TSWFRGBA& TSWFBaseGradientFill::GetGradientColor(int Index) {
  CheckGradientIndex(Index, MaxGradients);
  // Returns a reference so callers can edit the stored colour in place.
  return Colors[Index - 1];
}

uint8_t TSWFBaseGradientFill::GetGradientRatio(int Index) const {
  CheckGradientIndex(Index, MaxGradients);
  return Ratios[Index - 1];
}

void TSWFBaseGradientFill::SetGradientRatio(int Index, uint8_t Ratio) {
  CheckGradientIndex(Index, MaxGradients);
  Ratios[Index - 1] = Ratio;
}

TSWFGradientRec TSWFBaseGradientFill::GetGradientRecord(int Index) const {
  CheckGradientIndex(Index, MaxGradients);
  return {Ratios[Index - 1], Colors[Index - 1].GetRGBA()};
}

void TSWFBaseGradientFill::ReadGradient(TBitsEngine& BE) {
  // One byte packs spread mode in bits 7-6, interpolation in bits 5-4 and the record count in bits
  // 3-0. Example: 0x52 gives spread 1, interpolation 1 and 2 records, each a ratio byte followed
  // by an RGB or RGBA colour.
  uint8_t B = BE.ReadByte();
  SpreadMode = B >> 6;
  InterpolationMode = (B >> 4) & 3;
  NumGradients = B & 15;
  for (int I = 0; I < NumGradients; ++I) {
    Ratios[I] = BE.ReadByte();
    ReadRGBAInto(BE, Colors[I], HasAlpha);
  }
}

void TSWFBaseGradientFill::WriteGradient(TBitsEngine& BE) {
  // The 4-bit count field cannot hold more than 15; the check runs before any byte is written.
  if (NumGradients > MaxGradients) throw ELumivoxError("A gradient holds at most 15 records");
  BE.WriteByte(static_cast<uint8_t>(((SpreadMode & 3) << 6) | ((InterpolationMode & 3) << 4) | NumGradients));
  for (int I = 0; I < NumGradients; ++I) {
    BE.WriteByte(Ratios[I]);
    WriteColor(BE, Colors[I], HasAlpha);
  }
}

void TSWFBaseGradientFill::ReadGradientXML(const TXMLNode& Node) {
  int Count = 0;
  bool First = true;
  for (TXMLNode C : Node.children()) {
    if (!IsElement(C)) continue;
    if (First) {  // the matrix
      First = false;
      continue;
    }
    // Gradient elements beyond MaxGradients are skipped, and NumGradients ends as the number
    // actually read.
    if (Count == MaxGradients) break;
    Ratios[Count] = static_cast<uint8_t>(GetRequiredIntAttribute(C, "Ratio"));
    ReadXMLColorInto(C, "Color", Colors[Count], HasAlpha);
    ++Count;
  }
  NumGradients = static_cast<uint8_t>(Count);
  // Not part of the classic form; kept so gradients of newer files survive.
  SpreadMode = static_cast<uint8_t>(GetIntAttribute(Node, "SpreadMode", SpreadMode) & 3);
  InterpolationMode = static_cast<uint8_t>(GetIntAttribute(Node, "InterpolationMode", InterpolationMode) & 3);
}

void TSWFBaseGradientFill::WriteGradientXML(TXMLNode& Node) {
  // Attributes already on the node are left alone, so a caller that set them first is not
  // overridden; zero modes are omitted.
  if (SpreadMode != 0 && !HasAttribute(Node, "SpreadMode")) SetIntAttribute(Node, "SpreadMode", SpreadMode);
  if (InterpolationMode != 0 && !HasAttribute(Node, "InterpolationMode")) {
    SetIntAttribute(Node, "InterpolationMode", InterpolationMode);
  }
  // Clamped so the loop never reads past MaxGradients entries even when NumGradients was set
  // larger.
  int Count = NumGradients > MaxGradients ? MaxGradients : NumGradients;
  for (int I = 0; I < Count; ++I) {
    TXMLNode G = Node.append_child("Gradient");
    SetIntAttribute(G, "Ratio", Ratios[I]);
    WriteXMLColorAs(G, "Color", Colors[I], HasAlpha);
  }
}

void TSWFGradientFill::Assign(const TSWFFillStyle& Source) {
  TSWFBaseGradientFill::Assign(Source);
  if (auto* Src = dynamic_cast<const TSWFGradientFill*>(&Source)) {
    GradientMatrix = Src->GradientMatrix;
    GradientMatrixBits = Src->GradientMatrixBits;
  }
}

void TSWFGradientFill::ReadFromStream(TBitsEngine& BE) {
  // The matrix comes before the gradient byte in the stream; ReadFromXML keeps the same order, and
  // ReadGradientXML skips the first element child as the matrix.
  GradientMatrix.SetRec(ReadMatrixKeepingBits(BE, GradientMatrixBits));
  ReadGradient(BE);
}

void TSWFGradientFill::WriteToStream(TBitsEngine& BE) {
  BE.WriteByte(FillStyleType);
  WriteMatrixKeepingBits(BE, GradientMatrix.GetRec(), GradientMatrixBits);
  WriteGradient(BE);
}

void TSWFGradientFill::ReadFromXML(const TXMLNode& Node) {
  GradientMatrix.SetRec(ReadXMLMatrixKeepingBits(Node, "Matrix", GradientMatrixBits));
  ReadGradientXML(Node);
}

void TSWFGradientFill::WriteToXML(TXMLNode& Node) {
  WriteXMLMatrixKeepingBits(Node, GradientMatrix.GetRec(), GradientMatrixBits, "Matrix");
  WriteGradientXML(Node);
}

void TSWFGradientFill::FitToRect(const TRect& R) {
  // Scale is the rect size over 32768 on each axis and the rect centre becomes the translation.
  // Example: a rect 65536 wide and 32768 high with its corner at 0,0 gives scales 2.0 and 1.0 and
  // translation 32768, 16384.
  int32_t W = R.Right - R.Left;
  int32_t H = R.Bottom - R.Top;
  GradientMatrix.SetScale(static_cast<float>(W / 32768.0), static_cast<float>(H / 32768.0));
  GradientMatrix.SetTranslate(R.Left + W / 2, R.Top + H / 2);
}

void TSWFFocalGradientFill::Assign(const TSWFFillStyle& Source) {
  TSWFGradientFill::Assign(Source);
  if (auto* Src = dynamic_cast<const TSWFFocalGradientFill*>(&Source)) FocalPoint = Src->FocalPoint;
}

void TSWFFocalGradientFill::ReadFromStream(TBitsEngine& BE) {
  TSWFGradientFill::ReadFromStream(BE);
  // The focal point is a signed 16-bit word that follows the gradient records.
  FocalPoint = static_cast<int16_t>(BE.ReadWord());
}

void TSWFFocalGradientFill::WriteToStream(TBitsEngine& BE) {
  TSWFGradientFill::WriteToStream(BE);
  BE.WriteWord(static_cast<uint16_t>(FocalPoint));
}

float FocalPointToValue(int16_t Stored) {
  // The stored word divided by 255 and clamped to -1..1. Example: 128 gives about 0.502, while
  // -300 gives -1.0.
  float V = Stored / 255.0f;
  return V < -1.0f ? -1.0f : (V > 1.0f ? 1.0f : V);
}

int16_t ValueToFocalPoint(float X) {
  // Scales by 255, rounds in the current rounding mode, maps NaN to 0 and clamps to -255..255.
  // Example: 0.5 gives 127.5, rounded to 128 under the default round-to-nearest-even mode; 2.0
  // gives 510, clamped to 255.
  double V = std::nearbyint(static_cast<double>(X) * 255.0);
  if (std::isnan(V)) return 0;
  return static_cast<int16_t>(V < -255.0 ? -255.0 : (V > 255.0 ? 255.0 : V));
}

void WriteFocalPointXML(TXMLNode& Node, int16_t Stored) {
  SetFloatAttribute(Node, "FocalPoint", FocalPointToValue(Stored));
  // Words outside -255..255 cannot survive the clamped float, so the raw word is added too.
  // Example: 300 writes FocalPoint 1 and FocalPointWord 300.
  if (Stored < -255 || Stored > 255) SetIntAttribute(Node, "FocalPointWord", Stored);
}

int16_t ReadFocalPointXML(const TXMLNode& Node, bool Required) {
  // FocalPointWord wins over FocalPoint, so the word 300 from the example above is read back
  // exactly.
  if (HasAttribute(Node, "FocalPointWord"))
    return static_cast<int16_t>(GetRequiredIntAttribute(Node, "FocalPointWord"));
  // When not required, a node with neither attribute yields 0.
  if (!Required && !HasAttribute(Node, "FocalPoint")) return 0;
  return ValueToFocalPoint(static_cast<float>(XMLTextToFloat(GetAttributeText(Node, "FocalPoint"))));
}

float TSWFFocalGradientFill::GetFocalPointValue() const { return FocalPointToValue(FocalPoint); }

void TSWFFocalGradientFill::SetFocalPointValue(float X) { FocalPoint = ValueToFocalPoint(X); }

void TSWFFocalGradientFill::ReadFromXML(const TXMLNode& Node) {
  TSWFGradientFill::ReadFromXML(Node);
  FocalPoint = ReadFocalPointXML(Node, false);
}

void TSWFFocalGradientFill::WriteToXML(TXMLNode& Node) {
  WriteFocalPointXML(Node, FocalPoint);
  // Set before the base writer runs, so WriteGradientXML finds them present and does not repeat
  // them; unlike plain gradients, the focal form always carries both modes, even when zero.
  SetIntAttribute(Node, "InterpolationMode", InterpolationMode);
  SetIntAttribute(Node, "SpreadMode", SpreadMode);
  TSWFGradientFill::WriteToXML(Node);
}

std::unique_ptr<TSWFFillStyle> CreateFillStyle(int Type) {
  // Linear and radial gradients share TSWFGradientFill and are told apart only by FillStyleType,
  // which is set at the end for every known type.
  std::unique_ptr<TSWFFillStyle> F;
  if (Type == fsSolid) {
    F = std::make_unique<TSWFColorFill>();
  } else if (IsGradientFillType(Type)) {
    F = std::make_unique<TSWFGradientFill>();
  } else if (Type == fsFocalGradient) {
    F = std::make_unique<TSWFFocalGradientFill>();
  } else if (IsBitmapFillType(Type)) {
    F = std::make_unique<TSWFImageFill>();
  } else {
    // Unknown types give nullptr; ReadFillStyle and Clone turn this into an exception.
    return nullptr;
  }
  F->FillStyleType = static_cast<uint8_t>(Type);
  return F;
}

std::unique_ptr<TSWFFillStyle> ReadFillStyle(TBitsEngine& BE, bool HasAlpha) {
  // The type byte is consumed here, before ReadFromStream, which reads only the body.
  uint8_t Type = BE.ReadByte();
  auto F = CreateFillStyle(Type);
  if (!F) throw ESWFReadError("Unknown fill style type " + std::to_string(Type));
  // HasAlpha must be set before ReadFromStream because colours are read as RGB or RGBA depending
  // on it.
  F->HasAlpha = HasAlpha;
  F->ReadFromStream(BE);
  return F;
}

// ---------------------------------------------------------------------------
// Line styles

std::unique_ptr<TSWFLineStyle> TSWFLineStyle::Create() const { return std::make_unique<TSWFLineStyle>(); }

void TSWFLineStyle::Assign(const TSWFLineStyle& Source) {
  Width = Source.Width;
  Color = Source.Color;
}

std::unique_ptr<TSWFLineStyle> TSWFLineStyle::Clone() const {
  // TSWFLineStyle2 has its own Create that builds that class, so its Assign then copies the extra
  // fields.
  auto Copy = Create();
  Copy->Assign(*this);
  return Copy;
}

void TSWFLineStyle::ReadFromStream(TBitsEngine& BE) {
  Width = BE.ReadWord();
  // Color.HasAlpha must be set by the caller beforehand, as ReadLineStyles does, since it picks
  // between RGB and RGBA.
  ReadRGBAInto(BE, Color, Color.HasAlpha);
}

void TSWFLineStyle::WriteToStream(TBitsEngine& BE) {
  BE.WriteWord(Width);
  WriteColor(BE, Color, Color.HasAlpha);
}

void TSWFLineStyle::ReadFromXML(const TXMLNode& Node) {
  // Width goes through the coordinate helper, matching ToXMLCoord on the write side.
  Width = static_cast<uint16_t>(GetRequiredCoordAttribute(Node, "Width"));
  ReadXMLColorInto(Node, "Color", Color, Color.HasAlpha);
}

void TSWFLineStyle::WriteToXML(TXMLNode& Node) {
  SetIntAttribute(Node, "Width", ToXMLCoord(Width));
  WriteXMLColorAs(Node, "Color", Color, Color.HasAlpha);
}

std::unique_ptr<TSWFLineStyle> TSWFLineStyle2::Create() const { return std::make_unique<TSWFLineStyle2>(); }

void TSWFLineStyle2::Assign(const TSWFLineStyle& Source) {
  TSWFLineStyle::Assign(Source);
  auto* Src = dynamic_cast<const TSWFLineStyle2*>(&Source);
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
  // The fill is deep-copied through Clone so the two line styles never share a fill object; a
  // source without fill clears this one.
  FillStyle = Src->FillStyle ? Src->FillStyle->Clone() : nullptr;
}

TSWFFillStyle* TSWFLineStyle2::GetFillStyle(int Type) {
  // A negative type returns the current fill, possibly null, without changing it.
  if (Type < 0) return FillStyle.get();
  if (!IsKnownFillType(Type)) return nullptr;
  // An existing fill of another type is replaced and its fields are lost; one of the same type is
  // reused as is. Fills inside line styles always use alpha.
  if (!FillStyle || FillStyle->FillStyleType != Type) FillStyle = CreateFillStyle(Type);
  FillStyle->HasAlpha = true;
  FillStyle->FillStyleType = static_cast<uint8_t>(Type);
  return FillStyle.get();
}

void TSWFLineStyle2::ReadFromStream(TBitsEngine& BE) {
  Width = BE.ReadWord();
  // First flag byte: start cap in bits 7-6, join in 5-4, then has-fill, no-H-scale, no-V-scale and
  // pixel hinting in bits 3-0. Second byte: reserved bits 7-3, no-close in bit 2, end cap in bits
  // 1-0.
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
  // Only join style 2 carries the fixed-point miter limit word.
  if (JoinStyle == 2) MiterLimitFactor = Fixed8ToSingle(BE.ReadWord());
  // Without a fill the style ends with an RGBA colour, always with alpha whatever the shape's
  // setting.
  if (!HasFillFlag) {
    ReadRGBAInto(BE, Color, true);
    return;
  }
  uint8_t Type = BE.ReadByte();
  // The fill type byte is read here because GetFillStyle needs it to pick the class;
  // ReadFromStream then reads only the body.
  TSWFFillStyle* F = GetFillStyle(Type);
  if (!F) throw ESWFReadError("Unknown fill style type " + std::to_string(Type) + " in a line style");
  F->ReadFromStream(BE);
}

void TSWFLineStyle2::WriteToStream(TBitsEngine& BE) {
  // A fill flag without a fill would leave the body unreadable: write the colour.
  bool WithFill = HasFillFlag && FillStyle;
  BE.WriteWord(Width);
  BE.WriteByte(static_cast<uint8_t>(((StartCapStyle & 3) << 6) | ((JoinStyle & 3) << 4) | (WithFill ? 0x08 : 0) |
                                    (NoHScaleFlag ? 0x04 : 0) | (NoVScaleFlag ? 0x02 : 0) |
                                    (PixelHintingFlag ? 0x01 : 0)));
  BE.WriteByte(static_cast<uint8_t>(((ReservedBits & 0x1F) << 3) | (NoClose ? 0x04 : 0) | (EndCapStyle & 3)));
  // Tested with & 3 to match the join bits actually written, so reader and writer agree on whether
  // the miter word is present.
  if ((JoinStyle & 3) == 2) BE.WriteWord(SingleToFixed8(MiterLimitFactor));
  if (!WithFill) {
    BE.WriteRGBA(Color.GetRGBA());
    return;
  }
  // Forced true so the fill writes RGBA colours, matching how GetFillStyle sets it on read.
  FillStyle->HasAlpha = true;
  FillStyle->WriteToStream(BE);
}

void TSWFLineStyle2::ReadFromXML(const TXMLNode& Node) {
  Width = static_cast<uint16_t>(GetRequiredCoordAttribute(Node, "Width"));
  HasFillFlag = GetBoolAttribute(Node, "HasFillFlag", false);
  // A single CapStyle attribute sets both caps; otherwise each cap has its own attribute,
  // defaulting to 0.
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
  if (JoinStyle == 2) MiterLimitFactor = static_cast<float>(GetFloatAttribute(Node, "MiterLimitFactor", 0));
  ReservedBits = static_cast<uint8_t>(GetIntAttribute(Node, "ReservedBits", 0) & 0x1F);
  if (!HasFillFlag) {
    ReadXMLColorInto(Node, "Color", Color, true);
    return;
  }
  // The fill is the first element child, and its element name picks the fill type.
  TXMLNode Child = Node.find_child([](const TXMLNode& N) { return IsElement(N); });
  if (!Child) throw EConvertError("A line style with HasFillFlag needs a fill element");
  GetFillStyle(NameToFillType(Child.name()))->ReadFromXML(Child);
}

void TSWFLineStyle2::WriteToXML(TXMLNode& Node) {
  SetIntAttribute(Node, "Width", ToXMLCoord(Width));
  bool WithFill = HasFillFlag && FillStyle;
  // HasFillFlag is written only when a fill exists, so a flag without a fill comes back as false
  // along with the colour.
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
    WriteXMLColorRGBA(Node, Color.GetRGBA(), 2, "Color");
    return;
  }
  FillStyle->HasAlpha = true;
  WriteFillStyleElement(Node, *FillStyle);
}

// ---------------------------------------------------------------------------
// Shape records

void TSWFShapeRecord::Assign(const TSWFShapeRecord&) {}

// Six zero bits: a non-edge record whose five flag bits are all clear, which ReadShapeRecords
// reads as the end.
void TSWFEndShapeRecord::WriteToStream(TBitsEngine& BE) { BE.WriteBits(0, 6); }

std::unique_ptr<TSWFShapeRecord> TSWFEndShapeRecord::Clone() const { return std::make_unique<TSWFEndShapeRecord>(); }

void TSWFStraightEdgeRecord::Assign(const TSWFShapeRecord& Source) {
  TSWFShapeRecord::Assign(Source);
  if (auto* Src = dynamic_cast<const TSWFStraightEdgeRecord*>(&Source)) {
    DeltaX = Src->DeltaX;
    DeltaY = Src->DeltaY;
    KeptBits = Src->KeptBits;
    KeptForm = Src->KeptForm;
  }
}

std::unique_ptr<TSWFShapeRecord> TSWFStraightEdgeRecord::Clone() const {
  auto Copy = std::make_unique<TSWFStraightEdgeRecord>();
  Copy->Assign(*this);
  return Copy;
}

namespace {
using TLineForm = TSWFStraightEdgeRecord::TLineForm;

TLineForm AutoLineForm(int32_t DX, int32_t DY) {
  // Both deltas nonzero need the general form; otherwise a zero DX picks vertical and any other
  // case horizontal, so 0,0 becomes vertical.
  if (DX != 0 && DY != 0) return TSWFStraightEdgeRecord::lfGeneral;
  return DX == 0 ? TSWFStraightEdgeRecord::lfVertical : TSWFStraightEdgeRecord::lfHorizontal;
}

// The kept form while it can still carry the deltas.
TLineForm UsedLineForm(TLineForm Kept, int32_t DX, int32_t DY) {
  bool Valid = Kept == TSWFStraightEdgeRecord::lfGeneral || (Kept == TSWFStraightEdgeRecord::lfHorizontal && DY == 0) ||
               (Kept == TSWFStraightEdgeRecord::lfVertical && DX == 0);
  // Example: a kept horizontal form whose DY was edited to 5 can no longer carry DY, so
  // AutoLineForm picks general.
  return Valid ? Kept : AutoLineForm(DX, DY);
}

uint32_t EdgeBits(uint32_t Kept, std::initializer_list<int32_t> Values) {
  // The result never falls below 2 because the width field stores N minus 2.
  uint32_t N = SignedBitsFor(Kept, Values);
  return N < 2 ? 2 : N;
}
}  // namespace

void TSWFStraightEdgeRecord::WriteToStream(TBitsEngine& BE) {
  uint32_t N = EdgeBits(KeptBits, {DeltaX, DeltaY});
  // With N minus 2 stored in 4 bits, deltas needing more than 17 bits throw here, before any bit
  // is written.
  CheckFieldWidth(N, MaxEdgeBits, "A straight edge");
  // Bits 1 then 1: an edge record, straight.
  BE.WriteBits(3, 2);  // edge, straight
  BE.WriteBits(N - 2, 4);
  TLineForm Form = UsedLineForm(KeptForm, DeltaX, DeltaY);
  if (Form == lfGeneral) {
    BE.WriteBit(true);
    BE.WriteSignedBits(DeltaX, N);
    BE.WriteSignedBits(DeltaY, N);
    return;
  }
  BE.WriteBit(false);
  // After a clear general bit, a set bit means vertical, carrying only DeltaY; a clear one means
  // horizontal, carrying only DeltaX.
  BE.WriteBit(Form == lfVertical);
  BE.WriteSignedBits(Form == lfVertical ? DeltaY : DeltaX, N);
}

void TSWFStyleChangeRecord::Assign(const TSWFShapeRecord& Source) {
  TSWFStraightEdgeRecord::Assign(Source);
  auto* Src = dynamic_cast<const TSWFStyleChangeRecord*>(&Source);
  if (!Src) return;
  StateNewStyles = Src->StateNewStyles;
  StateLineStyle = Src->StateLineStyle;
  StateFillStyle1 = Src->StateFillStyle1;
  StateFillStyle0 = Src->StateFillStyle0;
  StateMoveTo = Src->StateMoveTo;
  Fill0Id = Src->Fill0Id;
  Fill1Id = Src->Fill1Id;
  LineId = Src->LineId;
  FillBits = Src->FillBits;
  LineBits = Src->LineBits;
  HasAlpha = Src->HasAlpha;
  KeptNewFillBits = Src->KeptNewFillBits;
  KeptNewLineBits = Src->KeptNewLineBits;
  NewFillCountExtended = Src->NewFillCountExtended;
  NewLineCountExtended = Src->NewLineCountExtended;
  // Cleared first because CopyFillStyles and CopyLineStyles append.
  NewFillStyles.clear();
  NewLineStyles.clear();
  CopyFillStyles(Src->NewFillStyles, NewFillStyles);
  CopyLineStyles(Src->NewLineStyles, NewLineStyles);
}

std::unique_ptr<TSWFShapeRecord> TSWFStyleChangeRecord::Clone() const {
  auto Copy = std::make_unique<TSWFStyleChangeRecord>();
  Copy->Assign(*this);
  return Copy;
}

void TSWFStyleChangeRecord::SetFill0Id(uint16_t Value) {
  // Each setter also raises the state flag, so setting an index alone makes the writer emit it.
  Fill0Id = Value;
  StateFillStyle0 = true;
}

void TSWFStyleChangeRecord::SetFill1Id(uint16_t Value) {
  Fill1Id = Value;
  StateFillStyle1 = true;
}

void TSWFStyleChangeRecord::SetLineId(uint16_t Value) {
  LineId = Value;
  StateLineStyle = true;
}

TSWFFillStyleList& TSWFStyleChangeRecord::GetNewFillStyles() {
  // Fetching the list sets StateNewStyles even if nothing is added, so the record will write new
  // style arrays.
  StateNewStyles = true;
  return NewFillStyles;
}

TSWFLineStyleList& TSWFStyleChangeRecord::GetNewLineStyles() {
  StateNewStyles = true;
  return NewLineStyles;
}

namespace {
// Width 0 writes no bits at all (end edges of a morph shape); any other width
// must hold the index, or the records after it would be misread.
void WriteStyleIndex(TBitsEngine& BE, uint16_t Index, uint32_t Bits) {
  // Widths of 16 or more skip the check since a uint16_t always fits. Example: index 5 in 2 bits
  // throws, as 5 >> 2 is 1.
  if (Bits > 0 && Bits < 16 && (Index >> Bits) != 0) {
    throw ELumivoxError("Style index " + std::to_string(Index) + " does not fit in " + std::to_string(Bits) + " bits");
  }
  BE.WriteBits(Index, Bits);
}
}  // namespace

void TSWFStyleChangeRecord::WriteToStream(TBitsEngine& BE) {
  // Only a record with no flag at all would read as an end record; only then
  // is the move-to forced (it moves the pen to DeltaX, DeltaY).
  bool MoveBit = StateMoveTo || !(StateNewStyles || StateLineStyle || StateFillStyle1 || StateFillStyle0);
  // A leading 0 marks a non-edge record, followed by the five state flags in this order.
  BE.WriteBit(false);
  BE.WriteBit(StateNewStyles);
  BE.WriteBit(StateLineStyle);
  BE.WriteBit(StateFillStyle1);
  BE.WriteBit(StateFillStyle0);
  BE.WriteBit(MoveBit);
  if (MoveBit) WriteSignedPair(BE, KeptBits, DeltaX, DeltaY, "A move-to point");
  // Indices follow in the order fill 0, fill 1, line, each at the width in force before this
  // record.
  if (StateFillStyle0) WriteStyleIndex(BE, Fill0Id, FillBits);
  if (StateFillStyle1) WriteStyleIndex(BE, Fill1Id, FillBits);
  if (StateLineStyle) WriteStyleIndex(BE, LineId, LineBits);
  if (!StateNewStyles) return;
  // New style arrays start at a byte boundary, so pending bits are flushed first.
  BE.FlushBits(true);
  WriteFillStyles(BE, NewFillStyles, HasAlpha, NewFillCountExtended);
  WriteLineStyles(BE, NewLineStyles, HasAlpha, NewLineCountExtended);
  // The widths for later indices come from KeptOrNeededBits, given the kept width and the bits the
  // list size needs. Example: 3 new fills need 2 bits.
  uint32_t NewFill = KeptOrNeededBits(KeptNewFillBits, UnsignedBitCount(static_cast<uint32_t>(NewFillStyles.size())));
  uint32_t NewLine = KeptOrNeededBits(KeptNewLineBits, UnsignedBitCount(static_cast<uint32_t>(NewLineStyles.size())));
  CheckFieldWidth(NewFill, 15, "The fill style index");
  CheckFieldWidth(NewLine, 15, "The line style index");
  BE.WriteBits(NewFill, 4);
  BE.WriteBits(NewLine, 4);
  // Stored back so WriteShapeRecords can pass them on to later records.
  FillBits = static_cast<uint8_t>(NewFill);
  LineBits = static_cast<uint8_t>(NewLine);
}

void TSWFCurvedEdgeRecord::Assign(const TSWFShapeRecord& Source) {
  TSWFShapeRecord::Assign(Source);
  if (auto* Src = dynamic_cast<const TSWFCurvedEdgeRecord*>(&Source)) {
    ControlX = Src->ControlX;
    ControlY = Src->ControlY;
    AnchorX = Src->AnchorX;
    AnchorY = Src->AnchorY;
    KeptBits = Src->KeptBits;
  }
}

std::unique_ptr<TSWFShapeRecord> TSWFCurvedEdgeRecord::Clone() const {
  auto Copy = std::make_unique<TSWFCurvedEdgeRecord>();
  Copy->Assign(*this);
  return Copy;
}

void TSWFCurvedEdgeRecord::WriteToStream(TBitsEngine& BE) {
  bool AllZero = ControlX == 0 && ControlY == 0 && AnchorX == 0 && AnchorY == 0;
  if (AllZero && KeptBits == 0) return;  // a new empty curve is left out; one read from a file is kept
  // Control and anchor deltas share one width N, at least 2.
  uint32_t N = EdgeBits(KeptBits, {ControlX, ControlY, AnchorX, AnchorY});
  CheckFieldWidth(N, MaxEdgeBits, "A curved edge");
  // Bits 1 then 0: an edge record, curved.
  BE.WriteBits(2, 2);  // edge, curved
  BE.WriteBits(N - 2, 4);
  BE.WriteSignedBits(ControlX, N);
  BE.WriteSignedBits(ControlY, N);
  BE.WriteSignedBits(AnchorX, N);
  BE.WriteSignedBits(AnchorY, N);
}

// ---------------------------------------------------------------------------
// Lists

void CopyShapeRecords(const TSWFShapeRecordList& Source, TSWFShapeRecordList& Dest) {
  // An empty source clears Dest; otherwise clones are appended after what Dest already holds.
  if (Source.empty()) {
    Dest.clear();
    return;
  }
  Dest.reserve(Dest.size() + Source.size());
  for (const auto& R : Source) Dest.push_back(R->Clone());
}

void CopyFillStyles(const TSWFFillStyleList& Source, TSWFFillStyleList& Dest) {
  for (const auto& F : Source) Dest.push_back(F->Clone());
}

void CopyLineStyles(const TSWFLineStyleList& Source, TSWFLineStyleList& Dest) {
  for (const auto& L : Source) Dest.push_back(L->Clone());
}

void ReadFillStyles(TBitsEngine& BE, TSWFFillStyleList& List, bool HasAlpha, bool& Extended) {
  // The count is checked before any style is read, so a count too large for the tag throws instead
  // of running the loop.
  uint16_t Count = ReadStyleCount(BE, Extended);
  CheckCountFits(BE, Count, MinFillStyleSize, "Fill style");
  for (uint16_t I = 0; I < Count; ++I) List.push_back(ReadFillStyle(BE, HasAlpha));
}

void WriteFillStyles(TBitsEngine& BE, TSWFFillStyleList& List, bool HasAlpha, bool Extended) {
  WriteStyleCount(BE, List.size(), Extended);
  for (auto& F : List) {
    // Each fill takes the caller's alpha mode before writing, overwriting its own.
    F->HasAlpha = HasAlpha;
    F->WriteToStream(BE);
  }
}

void ReadLineStyles(TBitsEngine& BE, TSWFLineStyleList& List, bool HasAlpha, bool LineStyle2, bool& Extended) {
  uint16_t Count = ReadStyleCount(BE, Extended);
  // TSWFLineStyle2 entries have a larger minimum size, so the check uses it.
  CheckCountFits(BE, Count, LineStyle2 ? MinLineStyle2Size : MinLineStyleSize, "Line style");
  for (uint16_t I = 0; I < Count; ++I) {
    std::unique_ptr<TSWFLineStyle> L;
    if (LineStyle2) {
      L = std::make_unique<TSWFLineStyle2>();
    } else {
      L = std::make_unique<TSWFLineStyle>();
    }
    // Alpha is set on the colour before reading, since it decides RGB versus RGBA for classic line
    // styles.
    L->Color.SetHasAlpha(HasAlpha);
    L->ReadFromStream(BE);
    List.push_back(std::move(L));
  }
}

void WriteLineStyles(TBitsEngine& BE, TSWFLineStyleList& List, bool HasAlpha, bool Extended) {
  WriteStyleCount(BE, List.size(), Extended);
  for (auto& L : List) {
    L->Color.SetHasAlpha(HasAlpha);
    L->WriteToStream(BE);
  }
}

namespace {
std::unique_ptr<TSWFShapeRecord> ReadEdgeRecord(TBitsEngine& BE) {
  // ReadShapeRecords already consumed the leading 1; this bit chooses straight (1) or curved (0).
  bool Straight = BE.ReadBit();
  // The stored field is N minus 2, so widths run from 2 to 17.
  uint32_t N = BE.ReadBits(4) + 2;
  if (!Straight) {
    auto C = std::make_unique<TSWFCurvedEdgeRecord>();
    C->KeptBits = static_cast<uint8_t>(N);
    C->ControlX = BE.ReadSignedBits(N);
    C->ControlY = BE.ReadSignedBits(N);
    C->AnchorX = BE.ReadSignedBits(N);
    C->AnchorY = BE.ReadSignedBits(N);
    return C;
  }
  auto L = std::make_unique<TSWFStraightEdgeRecord>();
  L->KeptBits = static_cast<uint8_t>(N);
  TLineForm Form;
  if (BE.ReadBit()) {
    Form = TSWFStraightEdgeRecord::lfGeneral;
    L->DeltaX = BE.ReadSignedBits(N);
    L->DeltaY = BE.ReadSignedBits(N);
  } else if (BE.ReadBit()) {
    Form = TSWFStraightEdgeRecord::lfVertical;
    L->DeltaY = BE.ReadSignedBits(N);
  } else {
    Form = TSWFStraightEdgeRecord::lfHorizontal;
    L->DeltaX = BE.ReadSignedBits(N);
  }
  // KeptForm is set only when the form read differs from what AutoLineForm would pick. Example: a
  // general line with DX 0 would be written back vertical, so general is kept.
  if (Form != AutoLineForm(L->DeltaX, L->DeltaY)) L->KeptForm = Form;
  return L;
}

std::unique_ptr<TSWFStyleChangeRecord> ReadStyleChangeRecord(TBitsEngine& BE, uint32_t Flags, uint32_t FillBits,
                                                             uint32_t LineBits, bool HasAlpha, bool LineStyle2) {
  auto R = std::make_unique<TSWFStyleChangeRecord>();
  // Flags are the five bits after the leading 0: new styles, line, fill 1, fill 0 and move-to,
  // from high to low.
  R->StateNewStyles = Flags & 0x10;
  R->StateLineStyle = Flags & 0x08;
  R->StateFillStyle1 = Flags & 0x04;
  R->StateFillStyle0 = Flags & 0x02;
  R->StateMoveTo = Flags & 0x01;
  R->HasAlpha = HasAlpha;
  R->FillBits = static_cast<uint8_t>(FillBits);
  R->LineBits = static_cast<uint8_t>(LineBits);
  if (R->StateMoveTo) {
    // The move-to width is a 5-bit field shared by both coordinates.
    R->KeptBits = static_cast<uint8_t>(BE.ReadBits(5));
    R->DeltaX = BE.ReadSignedBits(R->KeptBits);
    R->DeltaY = BE.ReadSignedBits(R->KeptBits);
  }
  // Indices are read at the widths passed in, since new widths arrive only after the new style
  // arrays.
  if (R->StateFillStyle0) R->Fill0Id = static_cast<uint16_t>(BE.ReadBits(FillBits));
  if (R->StateFillStyle1) R->Fill1Id = static_cast<uint16_t>(BE.ReadBits(FillBits));
  if (R->StateLineStyle) R->LineId = static_cast<uint16_t>(BE.ReadBits(LineBits));
  if (!R->StateNewStyles) return R;
  // Style arrays are byte-aligned, so partial bits are dropped before them and again before the
  // width byte.
  BE.FlushBits(false);
  ReadFillStyles(BE, R->NewFillStyles, HasAlpha, R->NewFillCountExtended);
  ReadLineStyles(BE, R->NewLineStyles, HasAlpha, LineStyle2, R->NewLineCountExtended);
  BE.FlushBits(false);
  uint8_t B = BE.ReadByte();
  // The width byte holds the new fill index width in the high nibble and the line width in the
  // low; they replace the widths for later records and are kept for writing.
  R->FillBits = R->KeptNewFillBits = B >> 4;
  R->LineBits = R->KeptNewLineBits = B & 15;
  return R;
}
}  // namespace

void ReadShapeRecords(TBitsEngine& BE, TSWFShapeRecordList& Records, uint32_t FillBits, const TSWFDefineShape* Shape,
                      uint32_t LineBits) {
  // Without a shape, colours are taken to have alpha and classic line styles are used.
  bool HasAlpha = Shape ? Shape->HasAlpha : true;
  bool LineStyle2 = Shape && Shape->UsesLineStyle2();
  for (;;) {
    if (BE.ReadBit()) {
      Records.push_back(ReadEdgeRecord(BE));
      continue;
    }
    uint32_t Flags = BE.ReadBits(5);
    // Five clear flags mark the end; reading stops right after it.
    if (Flags == 0) {
      Records.push_back(std::make_unique<TSWFEndShapeRecord>());
      break;
    }
    auto R = ReadStyleChangeRecord(BE, Flags, FillBits, LineBits, HasAlpha, LineStyle2);
    if (R->StateNewStyles) {
      // New widths apply to all later records until the next new-styles record.
      FillBits = R->FillBits;
      LineBits = R->LineBits;
    }
    Records.push_back(std::move(R));
  }
  // Records end mid-byte; the remaining bits are dropped so the reader is byte-aligned again.
  BE.FlushBits(false);
}

namespace {
void PrepareStyleChange(TSWFStyleChangeRecord& R, uint32_t FillBits, uint32_t LineBits,
                        const TShapeRecordsWriteMode& Mode) {
  // Each record is given the current widths, so its indices are checked and written at the widths
  // in force.
  if (Mode.ApplyAlpha) R.HasAlpha = Mode.HasAlpha;
  R.FillBits = static_cast<uint8_t>(FillBits);
  R.LineBits = static_cast<uint8_t>(LineBits);
  // With DropStatesOnZeroWidths, indices are dropped when their width is 0, except on a new-styles
  // record. Example: FillBits 0 on a record without new styles clears fill 0 and fill 1.
  bool DropFill = Mode.DropFillStates || (Mode.DropStatesOnZeroWidths && !R.StateNewStyles && FillBits == 0);
  bool DropLine = Mode.DropLineStates || (Mode.DropStatesOnZeroWidths && !R.StateNewStyles && LineBits == 0);
  if (DropFill) R.StateFillStyle0 = R.StateFillStyle1 = false;
  if (DropLine) R.StateLineStyle = false;
}
}  // namespace

void WriteShapeRecords(TBitsEngine& BE, TSWFShapeRecordList& Records, uint32_t FillBits, uint32_t LineBits,
                       const TShapeRecordsWriteMode& Mode) {
  // Widths over 15 would not fit the 4-bit width fields.
  CheckFieldWidth(FillBits, 15, "The fill style index");
  CheckFieldWidth(LineBits, 15, "The line style index");
  for (size_t I = 0; I < Records.size(); ++I) {
    TSWFShapeRecord& R = *Records[I];
    if (R.ShapeRecType() == rtEndShape) {
      // An end record is written only as the last entry; earlier ones are skipped, since a reader
      // would stop at them.
      if (I + 1 == Records.size()) R.WriteToStream(BE);
      continue;
    }
    if (R.ShapeRecType() != rtStyleChange) {
      R.WriteToStream(BE);
      continue;
    }
    auto& SC = static_cast<TSWFStyleChangeRecord&>(R);
    PrepareStyleChange(SC, FillBits, LineBits, Mode);
    SC.WriteToStream(BE);
    // Unless WidthsFollowNewStyles is set, later records keep the caller's widths even after new
    // styles.
    if (SC.StateNewStyles && Mode.WidthsFollowNewStyles) {
      FillBits = SC.FillBits;
      LineBits = SC.LineBits;
    }
  }
  // A list that does not end with an end record gets one, so the output always terminates.
  if (Records.empty() || Records.back()->ShapeRecType() != rtEndShape) TSWFEndShapeRecord().WriteToStream(BE);
  // Pads to a byte boundary after the last record.
  BE.FlushBits(true);
}

// ---------------------------------------------------------------------------
// XML

void WriteFillStyleElement(TXMLNode& Node, TSWFFillStyle& Style) {
  // An empty name falls back to a Solid element.
  std::string Name = FillTypeToName(Style.FillStyleType, false);
  TXMLNode E = Node.append_child(Name.empty() ? "Solid" : Name.c_str());
  Style.WriteToXML(E);
}

std::unique_ptr<TSWFFillStyle> ReadFillStyleElement(const TXMLNode& Element, bool HasAlpha) {
  // The element name picks the fill class; alpha is set before the body is read.
  auto F = CreateFillStyle(NameToFillType(Element.name()));
  F->HasAlpha = HasAlpha;
  F->ReadFromXML(Element);
  return F;
}

void ReadFillStylesFromXML(const TXMLNode& Node, TSWFFillStyleList& List, bool HasAlpha) {
  for (TXMLNode C : Node.children()) {
    if (IsElement(C)) List.push_back(ReadFillStyleElement(C, HasAlpha));
  }
}

void WriteFillStylesToXML(TXMLNode& Node, TSWFFillStyleList& List, bool HasAlpha) {
  for (auto& F : List) {
    F->HasAlpha = HasAlpha;
    WriteFillStyleElement(Node, *F);
  }
}

void ReadLineStylesFromXML(const TXMLNode& Node, TSWFLineStyleList& List, bool HasAlpha) {
  for (TXMLNode C : Node.children()) {
    if (!IsElement(C)) continue;
    std::unique_ptr<TSWFLineStyle> L;
    // Only an element named Style builds a classic line style; any other name builds a
    // TSWFLineStyle2.
    if (std::string(C.name()) == "Style") {
      L = std::make_unique<TSWFLineStyle>();
    } else {
      L = std::make_unique<TSWFLineStyle2>();
    }
    L->Color.SetHasAlpha(HasAlpha);
    L->ReadFromXML(C);
    List.push_back(std::move(L));
  }
}

void WriteLineStylesToXML(TXMLNode& Node, TSWFLineStyleList& List) {
  for (auto& L : List) {
    // The element name comes from the XMLName of each style's class, so classic and TSWFLineStyle2
    // entries read back as their own classes.
    TXMLNode E = Node.append_child(L->XMLName());
    L->WriteToXML(E);
  }
}

namespace {
// Indexed by TLineForm; the reader matches only entries 1 to 3.
const char* const LineFormNames[] = {"", "General", "Horizontal", "Vertical"};

void WriteStraightEdgeXML(TXMLNode& Node, const TSWFStraightEdgeRecord& R) {
  TXMLNode E = Node.append_child("Line");
  SetIntAttribute(E, "X", ToXMLCoord(R.DeltaX));
  SetIntAttribute(E, "Y", ToXMLCoord(R.DeltaY));
  // SetBitsAttribute receives the width in use and the minimal width for the deltas.
  SetBitsAttribute(E, "Bits", EdgeBits(R.KeptBits, {R.DeltaX, R.DeltaY}), EdgeBits(0, {R.DeltaX, R.DeltaY}));
  TLineForm Form = UsedLineForm(R.KeptForm, R.DeltaX, R.DeltaY);
  // The form is written only when it differs from the automatic choice, mirroring what
  // ReadEdgeRecord keeps.
  if (Form != AutoLineForm(R.DeltaX, R.DeltaY)) SetAttribute(E, "Form", LineFormNames[Form]);
}

std::unique_ptr<TSWFShapeRecord> ReadStraightEdgeXML(const TXMLNode& E) {
  auto R = std::make_unique<TSWFStraightEdgeRecord>();
  R->DeltaX = ReadXMLCoord(E, "X");
  R->DeltaY = ReadXMLCoord(E, "Y");
  R->KeptBits = GetBitsAttribute(E, "Bits");
  std::string Form = GetAttributeOrDefault(E, "Form", "");
  for (int I = 1; I < 4; ++I) {
    // Names not among the three leave KeptForm as constructed.
    if (SameText(Form, LineFormNames[I])) R->KeptForm = static_cast<TLineForm>(I);
  }
  return R;
}

void WriteCurvedEdgeXML(TXMLNode& Node, const TSWFCurvedEdgeRecord& R) {
  TXMLNode E = Node.append_child("Curve");
  SetIntAttribute(E, "ControlX", ToXMLCoord(R.ControlX));
  SetIntAttribute(E, "ControlY", ToXMLCoord(R.ControlY));
  SetIntAttribute(E, "AnchorX", ToXMLCoord(R.AnchorX));
  SetIntAttribute(E, "AnchorY", ToXMLCoord(R.AnchorY));
  // Curves made in memory, with no kept width, write no Bits.
  if (R.KeptBits == 0) return;
  std::initializer_list<int32_t> V = {R.ControlX, R.ControlY, R.AnchorX, R.AnchorY};
  uint32_t Used = EdgeBits(R.KeptBits, V);
  // An empty curve read from a file is written back only with its width.
  bool AllZero = R.ControlX == 0 && R.ControlY == 0 && R.AnchorX == 0 && R.AnchorY == 0;
  // Bits is also written whenever the width in use is larger than the minimal one.
  if (AllZero || Used != EdgeBits(0, V)) SetIntAttribute(E, "Bits", Used);
}

std::unique_ptr<TSWFShapeRecord> ReadCurvedEdgeXML(const TXMLNode& E) {
  auto R = std::make_unique<TSWFCurvedEdgeRecord>();
  R->ControlX = ReadXMLCoord(E, "ControlX");
  R->ControlY = ReadXMLCoord(E, "ControlY");
  R->AnchorX = ReadXMLCoord(E, "AnchorX");
  R->AnchorY = ReadXMLCoord(E, "AnchorY");
  R->KeptBits = GetBitsAttribute(E, "Bits");
  return R;
}

void WriteStyleChangeXML(TXMLNode& Node, TSWFStyleChangeRecord& R, bool HasAlpha) {
  TXMLNode E = Node.append_child("MoveTo");
  // Only states that are set get attributes; the reader restores each state from the presence of
  // its attribute.
  if (R.StateLineStyle) SetIntAttribute(E, "Line", R.LineId);
  if (R.StateFillStyle0) SetIntAttribute(E, "Fill0", R.Fill0Id);
  if (R.StateFillStyle1) SetIntAttribute(E, "Fill1", R.Fill1Id);
  if (R.StateMoveTo) {
    SetIntAttribute(E, "X", ToXMLCoord(R.DeltaX));
    SetIntAttribute(E, "Y", ToXMLCoord(R.DeltaY));
    SetBitsAttribute(E, "MoveBits", SignedBitsFor(R.KeptBits, {R.DeltaX, R.DeltaY}),
                     MinimalSignedBits({R.DeltaX, R.DeltaY}));
  }
  if (!R.StateNewStyles) return;
  SetBitsAttribute(E, "NewFillBits", KeptOrNeededBits(R.KeptNewFillBits, UnsignedBitCount(R.NewFillStyles.size())),
                   UnsignedBitCount(R.NewFillStyles.size()));
  SetBitsAttribute(E, "NewLineBits", KeptOrNeededBits(R.KeptNewLineBits, UnsignedBitCount(R.NewLineStyles.size())),
                   UnsignedBitCount(R.NewLineStyles.size()));
  // Line styles come first; Extended keeps the escaped count form.
  if (!R.NewLineStyles.empty() || R.NewLineCountExtended) {
    TXMLNode L = E.append_child("NewLineStyles");
    if (R.NewLineCountExtended) SetBoolAttribute(L, "Extended", true);
    WriteLineStylesToXML(L, R.NewLineStyles);
  }
  // Written also when both lists are empty, so the new-styles state survives.
  if (!R.NewFillStyles.empty() || R.NewFillCountExtended || R.NewLineStyles.empty()) {
    TXMLNode F = E.append_child("NewFillStyles");
    if (R.NewFillCountExtended) SetBoolAttribute(F, "Extended", true);
    WriteFillStylesToXML(F, R.NewFillStyles, HasAlpha);
  }
}

std::unique_ptr<TSWFShapeRecord> ReadStyleChangeXML(const TXMLNode& E, bool HasAlpha) {
  auto R = std::make_unique<TSWFStyleChangeRecord>();
  R->HasAlpha = HasAlpha;
  if (HasAttribute(E, "Line")) R->SetLineId(static_cast<uint16_t>(GetRequiredIntAttribute(E, "Line")));
  if (HasAttribute(E, "Fill0")) R->SetFill0Id(static_cast<uint16_t>(GetRequiredIntAttribute(E, "Fill0")));
  if (HasAttribute(E, "Fill1")) R->SetFill1Id(static_cast<uint16_t>(GetRequiredIntAttribute(E, "Fill1")));
  // The presence of X alone turns on move-to, and Y is then read as well.
  if (HasAttribute(E, "X")) {
    R->StateMoveTo = true;
    R->DeltaX = ReadXMLCoord(E, "X");
    R->DeltaY = ReadXMLCoord(E, "Y");
    R->KeptBits = GetBitsAttribute(E, "MoveBits");
  }
  // Either list element turns on StateNewStyles, which is why the writer emits an empty fill list
  // when both lists are empty.
  if (TXMLNode L = E.child("NewLineStyles")) {
    R->StateNewStyles = true;
    R->NewLineCountExtended = GetBoolAttribute(L, "Extended", false);
    ReadLineStylesFromXML(L, R->NewLineStyles, HasAlpha);
  }
  if (TXMLNode F = E.child("NewFillStyles")) {
    R->StateNewStyles = true;
    R->NewFillCountExtended = GetBoolAttribute(F, "Extended", false);
    ReadFillStylesFromXML(F, R->NewFillStyles, HasAlpha);
  }
  // Read whether or not new styles are present.
  R->KeptNewFillBits = GetBitsAttribute(E, "NewFillBits");
  R->KeptNewLineBits = GetBitsAttribute(E, "NewLineBits");
  return R;
}
}  // namespace

void WriteShapeRecordsToXML(TXMLNode& Node, TSWFShapeRecordList& Records, bool HasAlpha) {
  for (auto& R : Records) {
    switch (R->ShapeRecType()) {
      // An end record becomes an empty End element.
      case rtEndShape: Node.append_child("End"); break;
      case rtStyleChange: WriteStyleChangeXML(Node, static_cast<TSWFStyleChangeRecord&>(*R), HasAlpha); break;
      case rtStraightEdge: WriteStraightEdgeXML(Node, static_cast<TSWFStraightEdgeRecord&>(*R)); break;
      case rtCurvedEdge: WriteCurvedEdgeXML(Node, static_cast<TSWFCurvedEdgeRecord&>(*R)); break;
    }
  }
}

void ReadShapeRecordsFromXML(const TXMLNode& Node, TSWFShapeRecordList& Records, bool HasAlpha) {
  bool EndedWithEnd = false;
  for (TXMLNode C : Node.children()) {
    if (!IsElement(C)) continue;
    std::string_view Name = C.name();
    // Elements with other names are skipped and do not change EndedWithEnd.
    if (SameText(Name, "End")) {
      Records.push_back(std::make_unique<TSWFEndShapeRecord>());
    } else if (SameText(Name, "MoveTo")) {
      Records.push_back(ReadStyleChangeXML(C, HasAlpha));
    } else if (SameText(Name, "Line")) {
      Records.push_back(ReadStraightEdgeXML(C));
    } else if (SameText(Name, "Curve")) {
      Records.push_back(ReadCurvedEdgeXML(C));
    } else {
      continue;
    }
    EndedWithEnd = SameText(Name, "End");
  }
  // An end record is appended unless the last recognized element was End, so the list always
  // terminates.
  if (!EndedWithEnd) Records.push_back(std::make_unique<TSWFEndShapeRecord>());
}

// ---------------------------------------------------------------------------
// Bitmap references

void VisitFillStyleBitmapIds(TSWFFillStyleList& List, const std::function<void(uint16_t&)>& Visit) {
  // Visit gets a reference, so it can rewrite the ID in place.
  for (auto& F : List) {
    if (auto* Image = dynamic_cast<TSWFImageFill*>(F.get())) Visit(Image->BitmapId);
  }
}

void VisitLineStyleBitmapIds(TSWFLineStyleList& List, const std::function<void(uint16_t&)>& Visit) {
  for (auto& L : List) {
    auto* L2 = dynamic_cast<TSWFLineStyle2*>(L.get());
    if (!L2) continue;
    // Only TSWFLineStyle2 entries whose fill is an image fill carry a bitmap ID.
    if (auto* Image = dynamic_cast<TSWFImageFill*>(L2->FillStyle.get())) Visit(Image->BitmapId);
  }
}

void VisitRecordBitmapIds(TSWFShapeRecordList& Records, const std::function<void(uint16_t&)>& Visit) {
  for (auto& R : Records) {
    // Only style-change records hold new style lists; edge and end records are skipped.
    if (R->ShapeRecType() != rtStyleChange) continue;
    auto& SC = static_cast<TSWFStyleChangeRecord&>(*R);
    VisitFillStyleBitmapIds(SC.NewFillStyles, Visit);
    VisitLineStyleBitmapIds(SC.NewLineStyles, Visit);
  }
}

}  // namespace lumivox
