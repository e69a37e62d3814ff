/*
 * Reads and writes the graphic filters of a placement, both in the binary tag layout through
 * TBitsEngine and as XML attributes, and builds colour matrices from brightness, contrast,
 * saturation and hue. A TSWFFilterList owns its filters. On reading it takes the count byte and
 * each id byte itself, creates the matching class through CreateFilter, and lets that filter read
 * only its body; on writing, each filter emits its own id byte before the body. Glow, drop shadow,
 * bevel and gradient filters share the blur fields and a packed flag byte, so they reuse the blur
 * and flag helpers. Units differ between the forms: strength is a factor in the file and a
 * percentage in XML, and angles are radians in the file and degrees in XML.
 */
#include "swf/filters.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "swf/errors.h"
#include "swf/names.h"

namespace lumivox {

namespace {

// Used only by the Angle attribute helpers below; e.g. 45 degrees in XML becomes about 0.7854 in
// the Angle field and goes back to 45 on writing.
constexpr double RadToDeg = 57.295779513082320877;
constexpr double DegToRad = 0.017453292519943295769;

// Copies Source into Dest when it is of Dest's class; Dest keeps its own id.
template <class T>
bool CopySameClass(T& Dest, const TSWFFilter& Source) {
  // The cast also accepts a Source whose class derives from T; then only its T part is copied,
  // since the assignment goes through T's operator=. A Source of an unrelated class leaves Dest
  // untouched and returns false.
  auto* Src = dynamic_cast<const T*>(&Source);
  if (!Src) return false;
  // Dest's own FilterId is saved and restored around the copy, so an object keeps writing the id
  // of its own class even when Source carries another id.
  uint8_t Id = Dest.FilterId;
  Dest = *Src;
  Dest.FilterId = Id;
  return true;
}

// Thin wrappers that fetch one attribute by name and convert its text with the XML helpers; what
// happens on missing or bad text is up to those helpers.
float RequiredFloat(const TXMLNode& Node, const char* Name) {
  return static_cast<float>(XMLTextToFloat(GetAttributeText(Node, Name)));
}

bool RequiredBool(const TXMLNode& Node, const char* Name) { return XMLTextToBool(GetAttributeText(Node, Name)); }

TSWFRGBARec RequiredColor(const TXMLNode& Node, const char* Name) {
  return XMLTextToColorRGBA(GetAttributeText(Node, Name));
}

void WriteColor(TXMLNode& Node, const char* Name, const TSWFRGBA& Color) {
  WriteXMLColorRGBA(Node, Color.GetRGBA(), 2, Name);
}

// Strength is a factor in the file and a percentage in XML.
float ReadStrengthXML(const TXMLNode& Node) {
  // Example: Strength="150" gives the factor 1.5, and WriteStrengthXML turns 1.5 back into 150.
  return static_cast<float>(XMLTextToFloat(GetAttributeText(Node, "Strength")) / 100.0);
}
void WriteStrengthXML(TXMLNode& Node, float Strength) { SetFloatAttribute(Node, "Strength", Strength * 100.0); }

float ReadAngleXML(const TXMLNode& Node) {
  return static_cast<float>(XMLTextToFloat(GetAttributeText(Node, "Angle")) * DegToRad);
}
void WriteAngleXML(TXMLNode& Node, float Angle) { SetFloatAttribute(Node, "Angle", Angle * RadToDeg); }

// Strength takes one 16-bit word in the file, at the same place in every filter that has it: right
// before the flag byte.
float ReadStrength(TBitsEngine& BE) { return Fixed8ToSingle(BE.ReadWord()); }
void WriteStrength(TBitsEngine& BE, float Strength) { BE.WriteWord(SingleToFixed8(Strength)); }

// The flag byte shared by the shadow, glow and bevel filters: three flags from
// bit 7 down, an optional OnTop bit, then the passes in the bits left.
struct TShadowFlags {
  // The fields are in the order that the brace initialisers in the WriteToStream methods pass
  // them: Inner, Knockout, CompositeSource, OnTop, Passes.
  bool Inner = false, Knockout = false, CompositeSource = false, OnTop = false;
  uint8_t Passes = 0;
};

TShadowFlags ReadShadowFlags(TBitsEngine& BE, bool WithOnTop) {
  // Example without OnTop: byte 0xA3 sets Inner and CompositeSource, clears Knockout and gives 3
  // passes. With OnTop, 0x31 sets CompositeSource and OnTop and gives 1 pass.
  uint8_t B = BE.ReadByte();
  TShadowFlags F;
  F.Inner = (B & 0x80) != 0;
  F.Knockout = (B & 0x40) != 0;
  F.CompositeSource = (B & 0x20) != 0;
  // Without OnTop, bit 4 belongs to Passes, so the Passes mask widens from four to five bits.
  F.OnTop = WithOnTop && (B & 0x10) != 0;
  F.Passes = static_cast<uint8_t>(B & (WithOnTop ? 0x0F : 0x1F));
  return F;
}

void WriteShadowFlags(TBitsEngine& BE, const TShadowFlags& F, bool WithOnTop) {
  // Passes is masked to its field width, so a larger count loses its high bits: with OnTop, 17 is
  // written as 1.
  uint8_t B = static_cast<uint8_t>(F.Passes & (WithOnTop ? 0x0F : 0x1F));
  if (F.Inner) B |= 0x80;
  if (F.Knockout) B |= 0x40;
  if (F.CompositeSource) B |= 0x20;
  if (WithOnTop && F.OnTop) B |= 0x10;
  BE.WriteByte(B);
}

// Passes in XML: "Low", "Medium", "High" for 1 to 3. Other counts, which the
// names cannot carry, are written as numbers so they survive a round trip.
std::string PassesToXMLText(uint8_t Passes) {
  // Counts outside the names become plain numbers, e.g. 0 gives "0" and 7 gives "7".
  if (Passes >= 1 && Passes <= FilterQualityNames.size()) return std::string(FilterQualityNames[Passes - 1]);
  return std::to_string(Passes);
}

uint8_t XMLTextToPasses(const std::string& Text) {
  // A quality name maps to its position plus one. Otherwise only a run of digits is taken as a
  // count, capped at 255, so "300" gives 255. Text that is neither, such as "-1", gives 0.
  int I = IndexOfName(Text, FilterQualityNames);
  if (I >= 0) return static_cast<uint8_t>(I + 1);
  if (!Text.empty() && std::all_of(Text.begin(), Text.end(), [](char C) { return C >= '0' && C <= '9'; })) {
    return static_cast<uint8_t>(std::min<int64_t>(XMLTextToInt(Text), 255));
  }
  return 0;
}

}  // namespace

// ---------------------------------------------------------------- Blur

TSWFBlurFilter::TSWFBlurFilter() { FilterId = fidBlur; }

// From a derived filter this copies the blur part alone.
void TSWFBlurFilter::Assign(const TSWFFilter& Source) { CopySameClass(*this, Source); }

// The id byte is not read here, because TSWFFilterList::ReadFromStream consumes it to choose the
// class; WriteToStream does write it. Passes sits in the top five bits of the last byte and the
// low three bits are dropped, e.g. 0x1B gives 3.
void TSWFBlurFilter::ReadFromStream(TBitsEngine& BE) {
  BlurX = BE.ReadFixed();
  BlurY = BE.ReadFixed();
  Passes = static_cast<uint8_t>(BE.ReadByte() >> 3);
}

void TSWFBlurFilter::WriteToStream(TBitsEngine& BE) {
  BE.WriteByte(FilterId);
  BE.WriteFixed(BlurX);
  BE.WriteFixed(BlurY);
  // Passes 3 is written as 0x18; counts above 31 lose their high bits to the five-bit field.
  BE.WriteByte(static_cast<uint8_t>((Passes & 0x1F) << 3));
}

void TSWFBlurFilter::ReadBlurXML(const TXMLNode& Node) {
  BlurX = RequiredFloat(Node, "BlurX");
  BlurY = RequiredFloat(Node, "BlurY");
  // Passes is optional here and falls back to "Low", which XMLTextToPasses turns into 1.
  Passes = XMLTextToPasses(GetAttributeOrDefault(Node, "Passes", "Low"));
}

void TSWFBlurFilter::WriteBlurXML(TXMLNode& Node) const {
  SetFloatAttribute(Node, "BlurX", BlurX);
  SetFloatAttribute(Node, "BlurY", BlurY);
  SetAttribute(Node, "Passes", PassesToXMLText(Passes));
}

void TSWFBlurFilter::ReadFromXML(const TXMLNode& Node) { ReadBlurXML(Node); }
void TSWFBlurFilter::WriteToXML(TXMLNode& Node) { WriteBlurXML(Node); }

// Returns a new default object; each subclass overrides this to build its own class behind the
// TSWFBlurFilter pointer.
std::unique_ptr<TSWFBlurFilter> TSWFBlurFilter::Create() const { return std::make_unique<TSWFBlurFilter>(); }

// ---------------------------------------------------------------- Glow

TSWFGlowFilter::TSWFGlowFilter() { FilterId = fidGlow; }

void TSWFGlowFilter::Assign(const TSWFFilter& Source) {
  // A source of another class fails the cast. Then only the fields TSWFBlurFilter declares are
  // taken from it, through the base Assign. A source that is not a blur filter at all leaves this
  // object unchanged.
  if (!CopySameClass(*this, Source)) TSWFBlurFilter::Assign(Source);
}

void TSWFGlowFilter::ReadFromStream(TBitsEngine& BE) {
  // Order of the glow body: colour, BlurX, BlurY, Strength, then the flag byte without OnTop.
  // WriteToStream keeps the same order after the id byte.
  GlowColor.SetRGBA(BE.ReadRGBA());
  BlurX = BE.ReadFixed();
  BlurY = BE.ReadFixed();
  Strength = ReadStrength(BE);
  TShadowFlags F = ReadShadowFlags(BE, false);
  InnerGlow = F.Inner;
  Knockout = F.Knockout;
  CompositeSource = F.CompositeSource;
  Passes = F.Passes;
}

void TSWFGlowFilter::WriteToStream(TBitsEngine& BE) {
  BE.WriteByte(FilterId);
  BE.WriteRGBA(GlowColor.GetRGBA());
  BE.WriteFixed(BlurX);
  BE.WriteFixed(BlurY);
  WriteStrength(BE, Strength);
  WriteShadowFlags(BE, {InnerGlow, Knockout, CompositeSource, false, Passes}, false);
}

void TSWFGlowFilter::ReadFromXML(const TXMLNode& Node) {
  ReadBlurXML(Node);
  Strength = ReadStrengthXML(Node);
  InnerGlow = RequiredBool(Node, "InnerGlow");
  // CompositeSource is the one optional flag here and counts as true when the attribute is absent.
  CompositeSource = GetBoolAttribute(Node, "CompositeSource", true);
  Knockout = RequiredBool(Node, "Knockout");
  GlowColor.SetRGBA(RequiredColor(Node, "Color"));
}

void TSWFGlowFilter::WriteToXML(TXMLNode& Node) {
  WriteBlurXML(Node);
  WriteStrengthXML(Node, Strength);
  SetBoolAttribute(Node, "InnerGlow", InnerGlow);
  SetBoolAttribute(Node, "CompositeSource", CompositeSource);
  SetBoolAttribute(Node, "Knockout", Knockout);
  WriteColor(Node, "Color", GlowColor);
}

std::unique_ptr<TSWFBlurFilter> TSWFGlowFilter::Create() const { return std::make_unique<TSWFGlowFilter>(); }

// ---------------------------------------------------------------- DropShadow

TSWFDropShadowFilter::TSWFDropShadowFilter() {
  FilterId = fidDropShadow;
  // Only alpha is set, to 255; the other colour parts keep TSWFRGBA's defaults.
  DropShadowColor.SetA(255);
}

void TSWFDropShadowFilter::Assign(const TSWFFilter& Source) {
  if (!CopySameClass(*this, Source)) TSWFBlurFilter::Assign(Source);
}

void TSWFDropShadowFilter::ReadFromStream(TBitsEngine& BE) {
  DropShadowColor.SetRGBA(BE.ReadRGBA());
  BlurX = BE.ReadFixed();
  BlurY = BE.ReadFixed();
  // Angle and Distance sit between the blur sizes and Strength; the bevel and gradient filters use
  // the same order.
  Angle = BE.ReadFixed();
  Distance = BE.ReadFixed();
  Strength = ReadStrength(BE);
  TShadowFlags F = ReadShadowFlags(BE, false);
  InnerShadow = F.Inner;
  Knockout = F.Knockout;
  CompositeSource = F.CompositeSource;
  Passes = F.Passes;
}

void TSWFDropShadowFilter::WriteToStream(TBitsEngine& BE) {
  BE.WriteByte(FilterId);
  BE.WriteRGBA(DropShadowColor.GetRGBA());
  BE.WriteFixed(BlurX);
  BE.WriteFixed(BlurY);
  BE.WriteFixed(Angle);
  BE.WriteFixed(Distance);
  WriteStrength(BE, Strength);
  WriteShadowFlags(BE, {InnerShadow, Knockout, CompositeSource, false, Passes}, false);
}

void TSWFDropShadowFilter::ReadFromXML(const TXMLNode& Node) {
  ReadBlurXML(Node);
  Angle = ReadAngleXML(Node);
  Distance = RequiredFloat(Node, "Distance");
  Strength = ReadStrengthXML(Node);
  InnerShadow = RequiredBool(Node, "InnerShadow");
  CompositeSource = GetBoolAttribute(Node, "CompositeSource", true);
  Knockout = RequiredBool(Node, "Knockout");
  DropShadowColor.SetRGBA(RequiredColor(Node, "Color"));
}

void TSWFDropShadowFilter::WriteToXML(TXMLNode& Node) {
  WriteBlurXML(Node);
  WriteAngleXML(Node, Angle);
  SetFloatAttribute(Node, "Distance", Distance);
  WriteStrengthXML(Node, Strength);
  SetBoolAttribute(Node, "InnerShadow", InnerShadow);
  SetBoolAttribute(Node, "CompositeSource", CompositeSource);
  SetBoolAttribute(Node, "Knockout", Knockout);
  WriteColor(Node, "Color", DropShadowColor);
}

std::unique_ptr<TSWFBlurFilter> TSWFDropShadowFilter::Create() const {
  return std::make_unique<TSWFDropShadowFilter>();
}

// ---------------------------------------------------------------- Bevel

TSWFBevelFilter::TSWFBevelFilter() { FilterId = fidBevel; }

void TSWFBevelFilter::Assign(const TSWFFilter& Source) {
  if (!CopySameClass(*this, Source)) TSWFBlurFilter::Assign(Source);
}

void TSWFBevelFilter::ReadFromStream(TBitsEngine& BE) {
  // The bevel body starts with two colours, shadow then highlight. Its flag byte carries OnTop in
  // bit 4, which leaves four bits for Passes.
  ShadowColor.SetRGBA(BE.ReadRGBA());
  HighlightColor.SetRGBA(BE.ReadRGBA());
  BlurX = BE.ReadFixed();
  BlurY = BE.ReadFixed();
  Angle = BE.ReadFixed();
  Distance = BE.ReadFixed();
  Strength = ReadStrength(BE);
  TShadowFlags F = ReadShadowFlags(BE, true);
  InnerShadow = F.Inner;
  Knockout = F.Knockout;
  CompositeSource = F.CompositeSource;
  OnTop = F.OnTop;
  Passes = F.Passes;
}

void TSWFBevelFilter::WriteToStream(TBitsEngine& BE) {
  BE.WriteByte(FilterId);
  BE.WriteRGBA(ShadowColor.GetRGBA());
  BE.WriteRGBA(HighlightColor.GetRGBA());
  BE.WriteFixed(BlurX);
  BE.WriteFixed(BlurY);
  BE.WriteFixed(Angle);
  BE.WriteFixed(Distance);
  WriteStrength(BE, Strength);
  WriteShadowFlags(BE, {InnerShadow, Knockout, CompositeSource, OnTop, Passes}, true);
}

void TSWFBevelFilter::ReadFromXML(const TXMLNode& Node) {
  ReadBlurXML(Node);
  Angle = ReadAngleXML(Node);
  Distance = RequiredFloat(Node, "Distance");
  Strength = ReadStrengthXML(Node);
  InnerShadow = RequiredBool(Node, "InnerShadow");
  CompositeSource = GetBoolAttribute(Node, "CompositeSource", true);
  Knockout = RequiredBool(Node, "Knockout");
  OnTop = RequiredBool(Node, "OnTop");
  ShadowColor.SetRGBA(RequiredColor(Node, "ShadowColor"));
  HighlightColor.SetRGBA(RequiredColor(Node, "HighlightColor"));
}

void TSWFBevelFilter::WriteToXML(TXMLNode& Node) {
  WriteBlurXML(Node);
  WriteAngleXML(Node, Angle);
  SetFloatAttribute(Node, "Distance", Distance);
  WriteStrengthXML(Node, Strength);
  SetBoolAttribute(Node, "InnerShadow", InnerShadow);
  SetBoolAttribute(Node, "CompositeSource", CompositeSource);
  SetBoolAttribute(Node, "Knockout", Knockout);
  SetBoolAttribute(Node, "OnTop", OnTop);
  WriteColor(Node, "ShadowColor", ShadowColor);
  WriteColor(Node, "HighlightColor", HighlightColor);
}

std::unique_ptr<TSWFBlurFilter> TSWFBevelFilter::Create() const { return std::make_unique<TSWFBevelFilter>(); }

// ---------------------------------------------------------------- GradientGlow / GradientBevel

TSWFGradientGlowFilter::TSWFGradientGlowFilter() {
  FilterId = fidGradientGlow;
  GradientColors.fill(TSWFRGBA(true));
  GradientRatios[1] = 255;
}

void TSWFGradientGlowFilter::Assign(const TSWFFilter& Source) {
  if (!CopySameClass(*this, Source)) TSWFBlurFilter::Assign(Source);
}

TSWFRGBA& TSWFGradientGlowFilter::GetGradientColor(int Index) {
  // Points are numbered from 1, so Index 1 is array slot 0. Any index outside 1 to
  // MaxGradientColors throws instead of reaching outside the fixed array.
  if (Index < 1 || Index > MaxGradientColors) throw ELumivoxError("Gradient point out of range");
  return GradientColors[Index - 1];
}

uint8_t TSWFGradientGlowFilter::GetGradientRatio(int Index) const {
  if (Index < 1 || Index > MaxGradientColors) throw ELumivoxError("Gradient point out of range");
  return GradientRatios[Index - 1];
}

void TSWFGradientGlowFilter::SetGradientRatio(int Index, uint8_t Value) {
  if (Index < 1 || Index > MaxGradientColors) throw ELumivoxError("Gradient point out of range");
  GradientRatios[Index - 1] = Value;
}

void TSWFGradientGlowFilter::ReadFromStream(TBitsEngine& BE) {
  uint8_t Count = BE.ReadByte();
  // The points live in a fixed array: a larger count cannot be held.
  if (Count > MaxGradientColors) {
    throw ESWFReadError("Gradient filter with " + std::to_string(Count) + " colours (at most 15)");
  }
  // Count 0 is accepted and leaves NumColors at 0 with no points read.
  NumColors = Count;
  for (int I = 1; I <= Count; ++I) GetGradientColor(I).SetRGBA(BE.ReadRGBA());
  for (int I = 1; I <= Count; ++I) SetGradientRatio(I, BE.ReadByte());
  BlurX = BE.ReadFixed();
  BlurY = BE.ReadFixed();
  Angle = BE.ReadFixed();
  Distance = BE.ReadFixed();
  Strength = ReadStrength(BE);
  TShadowFlags F = ReadShadowFlags(BE, true);
  InnerShadow = F.Inner;
  Knockout = F.Knockout;
  CompositeSource = F.CompositeSource;
  OnTop = F.OnTop;
  Passes = F.Passes;
}

void TSWFGradientGlowFilter::WriteToStream(TBitsEngine& BE) {
  // NumColors is capped at MaxGradientColors so the loops stay inside the fixed array and the
  // count byte matches the points that follow.
  uint8_t Count = std::min<uint8_t>(NumColors, MaxGradientColors);
  BE.WriteByte(FilterId);
  BE.WriteByte(Count);
  for (int I = 1; I <= Count; ++I) BE.WriteRGBA(GetGradientColor(I).GetRGBA());
  for (int I = 1; I <= Count; ++I) BE.WriteByte(GetGradientRatio(I));
  BE.WriteFixed(BlurX);
  BE.WriteFixed(BlurY);
  BE.WriteFixed(Angle);
  BE.WriteFixed(Distance);
  WriteStrength(BE, Strength);
  WriteShadowFlags(BE, {InnerShadow, Knockout, CompositeSource, OnTop, Passes}, true);
}

void TSWFGradientGlowFilter::ReadFromXML(const TXMLNode& Node) {
  ReadBlurXML(Node);
  Angle = ReadAngleXML(Node);
  Distance = RequiredFloat(Node, "Distance");
  Strength = ReadStrengthXML(Node);
  InnerShadow = RequiredBool(Node, "InnerShadow");
  CompositeSource = GetBoolAttribute(Node, "CompositeSource", true);
  Knockout = RequiredBool(Node, "Knockout");
  OnTop = RequiredBool(Node, "OnTop");
  // Each element child is one point, with its Ratio attribute and a colour in its text. Element
  // names are not checked, and other node kinds such as comments or text are skipped.
  int Count = 0;
  for (TXMLNode Child = Node.first_child(); Child; Child = Child.next_sibling()) {
    if (Child.type() != pugi::node_element) continue;
    // The limit is checked before a point is stored, so one element too many throws this
    // conversion error rather than SetGradientRatio's range error.
    if (Count == MaxGradientColors) throw EConvertError("Gradient filter with more than 15 colours");
    ++Count;
    SetGradientRatio(Count, static_cast<uint8_t>(GetRequiredIntAttribute(Child, "Ratio")));
    GetGradientColor(Count).SetRGBA(XMLTextToColorRGBA(GetNodeText(Child)));
  }
  // Points are filled from 1 in document order. NumColors is set only after the loop; points
  // beyond it keep their earlier values but are not written.
  NumColors = static_cast<uint8_t>(Count);
}

void TSWFGradientGlowFilter::WriteToXML(TXMLNode& Node) {
  WriteBlurXML(Node);
  WriteAngleXML(Node, Angle);
  SetFloatAttribute(Node, "Distance", Distance);
  WriteStrengthXML(Node, Strength);
  SetBoolAttribute(Node, "InnerShadow", InnerShadow);
  SetBoolAttribute(Node, "CompositeSource", CompositeSource);
  SetBoolAttribute(Node, "Knockout", Knockout);
  SetBoolAttribute(Node, "OnTop", OnTop);
  // Each point becomes a Color element with a Ratio attribute and the colour as text, the form
  // ReadFromXML reads back.
  int Count = std::min<int>(NumColors, MaxGradientColors);
  for (int I = 1; I <= Count; ++I) {
    TXMLNode Point = Node.append_child("Color");
    SetIntAttribute(Point, "Ratio", GetGradientRatio(I));
    SetNodeText(Point, ColorRGBAToXMLText(GetGradientColor(I).GetRGBA(), 2));
  }
}

std::unique_ptr<TSWFBlurFilter> TSWFGradientGlowFilter::Create() const {
  return std::make_unique<TSWFGradientGlowFilter>();
}

TSWFGradientBevelFilter::TSWFGradientBevelFilter() { FilterId = fidGradientBevel; }

std::unique_ptr<TSWFBlurFilter> TSWFGradientBevelFilter::Create() const {
  return std::make_unique<TSWFGradientBevelFilter>();
}

// ---------------------------------------------------------------- Convolution

TSWFConvolutionFilter::TSWFConvolutionFilter() { FilterId = fidConvolution; }

// Unlike the shadow-type filters there is no fallback: a source of another class leaves this
// filter unchanged.
void TSWFConvolutionFilter::Assign(const TSWFFilter& Source) { CopySameClass(*this, Source); }

// Indexes past the stored values read as 0, so a Matrix shorter than MatrixX * MatrixY is written
// padded with zeros.
float TSWFConvolutionFilter::GetMatrixValue(int Index) const {
  if (Index < 0 || static_cast<size_t>(Index) >= Matrix.size()) return 0;
  return Matrix[static_cast<size_t>(Index)];
}

void TSWFConvolutionFilter::SetMatrixValue(int Index, float Value) {
  // MatrixX and MatrixY are bytes: no index beyond 255 x 255 can be written.
  if (Index < 0 || Index >= 255 * 255) throw ELumivoxError("Convolution matrix index out of range");
  // The vector grows to fit and the gap is zero-filled: setting index 8 on an empty matrix gives
  // nine values, the first eight of them 0.
  if (static_cast<size_t>(Index) >= Matrix.size()) Matrix.resize(static_cast<size_t>(Index) + 1, 0.0f);
  Matrix[static_cast<size_t>(Index)] = Value;
}

void TSWFConvolutionFilter::ReadFromStream(TBitsEngine& BE) {
  MatrixX = BE.ReadByte();
  MatrixY = BE.ReadByte();
  Divisor = BE.ReadSingle();
  Bias = BE.ReadSingle();
  // Each value is a 4-byte single, so a 3 x 3 matrix needs 36 bytes. The check comes before the
  // vector is sized, so a header claiming 255 x 255 values in a short tag throws instead of
  // allocating and reading past the data.
  size_t Count = static_cast<size_t>(MatrixX) * MatrixY;
  if (Count * 4 > BE.Remaining()) throw ESWFReadError("Convolution matrix runs past the end of the tag");
  Matrix.assign(Count, 0.0f);
  for (float& V : Matrix) V = BE.ReadSingle();
  DefaultColor.SetRGBA(BE.ReadRGBA());
  // Only bit 1 (Clamp) and bit 0 (PreserveAlpha) of the last byte are used; the other bits are
  // dropped and written back as 0.
  uint8_t B = BE.ReadByte();
  Clamp = (B & 0x02) != 0;
  PreserveAlpha = (B & 0x01) != 0;
}

void TSWFConvolutionFilter::WriteToStream(TBitsEngine& BE) {
  BE.WriteByte(FilterId);
  BE.WriteByte(MatrixX);
  BE.WriteByte(MatrixY);
  BE.WriteSingle(Divisor);
  BE.WriteSingle(Bias);
  // The loop follows MatrixX * MatrixY, not the vector's size, so the number of values written
  // always agrees with the two size bytes.
  int Count = MatrixX * MatrixY;
  for (int I = 0; I < Count; ++I) BE.WriteSingle(GetMatrixValue(I));
  BE.WriteRGBA(DefaultColor.GetRGBA());
  BE.WriteByte(static_cast<uint8_t>((Clamp ? 0x02 : 0) | (PreserveAlpha ? 0x01 : 0)));
}

void TSWFConvolutionFilter::ReadFromXML(const TXMLNode& Node) {
  Bias = RequiredFloat(Node, "Bias");
  Clamp = RequiredBool(Node, "Clamp");
  Divisor = RequiredFloat(Node, "Divisor");
  PreserveAlpha = RequiredBool(Node, "PreserveAlpha");
  MatrixX = static_cast<uint8_t>(GetRequiredIntAttribute(Node, "MatrixX"));
  MatrixY = static_cast<uint8_t>(GetRequiredIntAttribute(Node, "MatrixY"));
  // DefaultColor is optional; when it is absent the colour held before stays.
  if (HasAttribute(Node, "DefaultColor")) DefaultColor.SetRGBA(RequiredColor(Node, "DefaultColor"));
  // The values come from attributes M0, M1, ... in the order the file stores them, MatrixX *
  // MatrixY of them; e.g. a 2 x 2 matrix reads M0 to M3.
  int Count = MatrixX * MatrixY;
  Matrix.assign(static_cast<size_t>(Count), 0.0f);
  for (int I = 0; I < Count; ++I) Matrix[static_cast<size_t>(I)] = RequiredFloat(Node, ("M" + std::to_string(I)).c_str());
}

void TSWFConvolutionFilter::WriteToXML(TXMLNode& Node) {
  SetFloatAttribute(Node, "Bias", Bias);
  SetBoolAttribute(Node, "Clamp", Clamp);
  SetFloatAttribute(Node, "Divisor", Divisor);
  SetBoolAttribute(Node, "PreserveAlpha", PreserveAlpha);
  SetIntAttribute(Node, "MatrixX", MatrixX);
  SetIntAttribute(Node, "MatrixY", MatrixY);
  // Kept so the colour is not lost on the way through XML.
  WriteColor(Node, "DefaultColor", DefaultColor);
  int Count = MatrixX * MatrixY;
  // Entries are written as M0, M1, ..., the names ReadFromXML expects, and missing entries are
  // written as 0 through GetMatrixValue.
  for (int I = 0; I < Count; ++I) SetFloatAttribute(Node, ("M" + std::to_string(I)).c_str(), GetMatrixValue(I));
}

// ---------------------------------------------------------------- ColorMatrix

namespace {

using TMatrix5 = std::array<std::array<double, 5>, 5>;

TMatrix5 Identity5() {
  // Value-initialised to zeros, then ones on the diagonal.
  TMatrix5 M{};
  for (int I = 0; I < 5; ++I) M[I][I] = 1;
  return M;
}

// M x N where N's first three rows are given and the last two are the identity's.
void MultiplyRows(TMatrix5& M, const std::array<std::array<double, 5>, 3>& Rows) {
  // N is the identity with its first three rows replaced, so the last two rows pass through
  // unchanged. R holds the product separately so that M is not overwritten while it is still being
  // read.
  TMatrix5 N = Identity5();
  for (int I = 0; I < 3; ++I) N[I] = Rows[I];
  TMatrix5 R{};
  for (int I = 0; I < 5; ++I) {
    for (int J = 0; J < 5; ++J) {
      double S = 0;
      for (int K = 0; K < 5; ++K) S += M[I][K] * N[K][J];
      R[I][J] = S;
    }
  }
  M = R;
}

constexpr std::array<float, 101> ContrastTable = {
    0,    0.01, 0.02, 0.04, 0.05, 0.06, 0.07, 0.08, 0.1,  0.11, 0.12, 0.14, 0.15, 0.16, 0.17, 0.18, 0.2,
    0.21, 0.22, 0.24, 0.25, 0.27, 0.28, 0.3,  0.32, 0.34, 0.36, 0.38, 0.4,  0.42, 0.44, 0.46, 0.48, 0.5,
    0.53, 0.56, 0.59, 0.62, 0.65, 0.68, 0.71, 0.74, 0.77, 0.8,  0.83, 0.86, 0.89, 0.92, 0.95, 0.98, 1,
    1.06, 1.12, 1.18, 1.24, 1.3,  1.36, 1.42, 1.48, 1.54, 1.6,  1.66, 1.72, 1.78, 1.84, 1.9,  1.96, 2,
    2.12, 2.25, 2.37, 2.5,  2.62, 2.75, 2.87, 3,    3.2,  3.4,  3.6,  3.8,  4,    4.3,  4.7,  4.9,  5,
    5.5,  6,    6.5,  6.8,  7,    7.3,  7.5,  7.8,  8,    8.4,  8.7,  9,    9.4,  9.6,  9.8,  10};

void ApplyHue(TMatrix5& M, int Hue) {
  // Hue is in degrees; e.g. 90 gives A = pi/2, C = 0 and S = 1.
  double A = Hue / 180.0 * std::numbers::pi;
  double C = std::cos(A), S = std::sin(A);
  const double R = 0.213, G = 0.715, B = 0.072;
  MultiplyRows(M, {{{R + C * (1 - R) - S * R, G - C * G - S * G, B - C * B + S * (1 - B), 0, 0},
                    {R - C * R + 0.143 * S, G + C * (1 - G) + 0.140 * S, B - C * B - 0.283 * S, 0, 0},
                    {R - C * R - S * (1 - R), G - C * G + S * G, B + C * (1 - B) + S * B, 0, 0}}});
}

void ApplyContrast(TMatrix5& M, int Contrast) {
  // Negative contrast scales linearly: -50 gives X = 63.5, so K = 0.5 and Off = 31.75. Positive
  // contrast looks up ContrastTable, whose 101 entries cover 0 to 100: 50 picks entry 1, so X =
  // 254, K = 2 and Off = -63.5. AdjustColor clamps Contrast, which keeps the index inside the
  // table.
  double X = Contrast < 0 ? 127 + Contrast / 100.0 * 127 : ContrastTable[static_cast<size_t>(Contrast)] * 127.0 + 127;
  double K = X / 127, Off = (127 - X) / 2;
  MultiplyRows(M, {{{K, 0, 0, 0, Off}, {0, K, 0, 0, Off}, {0, 0, K, 0, Off}}});
}

void ApplyBrightness(TMatrix5& M, int V) {
  // V goes into the fifth column of each of the three colour rows.
  MultiplyRows(M, {{{1, 0, 0, 0, double(V)}, {0, 1, 0, 0, double(V)}, {0, 0, 1, 0, double(V)}}});
}

void ApplySaturation(TMatrix5& M, int V) {
  // Positive values scale three times as fast: 50 gives X = 2.5, -50 gives 0.5, and -100 gives 0,
  // which makes the three rows equal.
  double X = V > 0 ? 1 + 3.0 * V / 100 : 1 + V / 100.0;
  const double R = 0.3086, G = 0.6094, B = 0.082;
  MultiplyRows(M, {{{R * (1 - X) + X, G * (1 - X), B * (1 - X), 0, 0},
                    {R * (1 - X), G * (1 - X) + X, B * (1 - X), 0, 0},
                    {R * (1 - X), G * (1 - X), B * (1 - X) + X, 0, 0}}});
}

constexpr std::array<char, 4> ColorMatrixRowNames = {'R', 'G', 'B', 'A'};

// Each name is a row letter and a column digit: index 7 is row 1, column 2, which gives "G2".
std::string ColorMatrixAttrName(int Index) {
  return std::string(1, ColorMatrixRowNames[static_cast<size_t>(Index / 5)]) + std::to_string(Index % 5);
}

}  // namespace

TSWFColorMatrixFilter::TSWFColorMatrixFilter() { FilterId = fidColorMatrix; }

void TSWFColorMatrixFilter::Assign(const TSWFFilter& Source) { CopySameClass(*this, Source); }

float TSWFColorMatrixFilter::GetMatrixValue(int Index) const {
  // This matrix has a fixed size, unlike the convolution matrix, so an out-of-range index throws
  // on reading as well as on writing.
  if (Index < 0 || Index >= MatrixSize) throw ELumivoxError("Colour matrix index out of range");
  return Matrix[static_cast<size_t>(Index)];
}

void TSWFColorMatrixFilter::SetMatrixValue(int Index, float Value) {
  if (Index < 0 || Index >= MatrixSize) throw ELumivoxError("Colour matrix index out of range");
  Matrix[static_cast<size_t>(Index)] = Value;
}

void TSWFColorMatrixFilter::ResetMatrix() {
  Matrix.fill(0.0f);
  // Indexes 0, 6, 12 and 18 lie on the diagonal of four rows of five, so each channel maps to
  // itself.
  for (size_t I : {0, 6, 12, 18}) Matrix[I] = 1.0f;
}

void TSWFColorMatrixFilter::AdjustColor(int Brightness, int Contrast, int Saturation, int Hue) {
  ResetMatrix();
  // Inputs are clamped first, so a value out of range acts as the nearest limit; e.g. Hue 270 acts
  // as 180.
  Hue = std::clamp(Hue, -180, 180);
  Brightness = std::clamp(Brightness, -100, 100);
  Contrast = std::clamp(Contrast, -100, 100);
  Saturation = std::clamp(Saturation, -100, 100);
  TMatrix5 M = Identity5();
  // Each step multiplies on the right, so the result is hue x contrast x brightness x saturation,
  // and changing the order of these calls changes the matrix. A zero input skips its step.
  if (Hue != 0) ApplyHue(M, Hue);
  if (Contrast != 0) ApplyContrast(M, Contrast);
  if (Brightness != 0) ApplyBrightness(M, Brightness);
  if (Saturation != 0) ApplySaturation(M, Saturation);
  for (int I = 0; I < MatrixSize; ++I) Matrix[static_cast<size_t>(I)] = static_cast<float>(M[I / 5][I % 5]);
}

void TSWFColorMatrixFilter::ReadFromStream(TBitsEngine& BE) {
  // The body is only the matrix entries in stored order, with no count before them.
  for (float& V : Matrix) V = BE.ReadSingle();
}

void TSWFColorMatrixFilter::WriteToStream(TBitsEngine& BE) {
  BE.WriteByte(FilterId);
  for (float V : Matrix) BE.WriteSingle(V);
}

void TSWFColorMatrixFilter::ReadFromXML(const TXMLNode& Node) {
  // Any of the four adjustment attributes switches to AdjustColor, with missing ones taken as 0,
  // and the per-entry attributes are then ignored. WriteToXML always writes the entries, so the
  // adjustment form comes back as a raw matrix.
  if (HasAttribute(Node, "Brightness") || HasAttribute(Node, "Contrast") || HasAttribute(Node, "Saturation") ||
      HasAttribute(Node, "Hue")) {
    AdjustColor(static_cast<int>(GetIntAttribute(Node, "Brightness", 0)),
                static_cast<int>(GetIntAttribute(Node, "Contrast", 0)),
                static_cast<int>(GetIntAttribute(Node, "Saturation", 0)),
                static_cast<int>(GetIntAttribute(Node, "Hue", 0)));
    return;
  }
  for (int I = 0; I < MatrixSize; ++I) {
    Matrix[static_cast<size_t>(I)] = RequiredFloat(Node, ColorMatrixAttrName(I).c_str());
  }
}

void TSWFColorMatrixFilter::WriteToXML(TXMLNode& Node) {
  for (int I = 0; I < MatrixSize; ++I) {
    SetFloatAttribute(Node, ColorMatrixAttrName(I).c_str(), Matrix[static_cast<size_t>(I)]);
  }
}

// ---------------------------------------------------------------- Filter list

TSWFFilterPtr CreateFilter(uint8_t FilterId) {
  // Maps a file id to its class. An id with no class gives nullptr, which AddFilter turns into a
  // read error.
  switch (FilterId) {
    case fidDropShadow: return std::make_unique<TSWFDropShadowFilter>();
    case fidBlur: return std::make_unique<TSWFBlurFilter>();
    case fidGlow: return std::make_unique<TSWFGlowFilter>();
    case fidBevel: return std::make_unique<TSWFBevelFilter>();
    case fidGradientGlow: return std::make_unique<TSWFGradientGlowFilter>();
    case fidConvolution: return std::make_unique<TSWFConvolutionFilter>();
    case fidColorMatrix: return std::make_unique<TSWFColorMatrixFilter>();
    case fidGradientBevel: return std::make_unique<TSWFGradientBevelFilter>();
    default: return nullptr;
  }
}

TSWFFilter* TSWFFilterList::GetFilter(size_t Index) const {
  return Index < Filters.size() ? Filters[Index].get() : nullptr;
}

TSWFFilter* TSWFFilterList::AddFilter(uint8_t FilterId) {
  TSWFFilterPtr F = CreateFilter(FilterId);
  // Without a class the filter's size is unknown, so nothing after it can be read.
  if (!F) throw ESWFReadError("Unknown filter id " + std::to_string(FilterId));
  Filters.push_back(std::move(F));
  return Filters.back().get();
}

void TSWFFilterList::Assign(const TSWFFilterList& Source) {
  // Without this guard, clearing Filters would destroy the very filters about to be copied.
  if (&Source == this) return;
  Filters.clear();
  // Each copy is created from the source's FilterId and then takes the source's values through
  // that filter's Assign.
  for (const auto& F : Source.Filters) AddFilter(F->FilterId)->Assign(*F);
}

void TSWFFilterList::ReadFromStream(TBitsEngine& BE) {
  Filters.clear();
  // Layout: one count byte, then each filter's id byte and body. The list is cleared first, so a
  // throw midway leaves only the filters read so far.
  uint8_t Count = BE.ReadByte();
  for (int I = 0; I < Count; ++I) AddFilter(BE.ReadByte())->ReadFromStream(BE);
}

void TSWFFilterList::WriteToStream(TBitsEngine& BE) {
  // The count is one byte: a longer list cannot be written faithfully.
  if (Filters.size() > 255) throw ELumivoxError("More than 255 filters in one list");
  BE.WriteByte(static_cast<uint8_t>(Filters.size()));
  for (const auto& F : Filters) F->WriteToStream(BE);
}

void TSWFFilterList::ReadFromXML(const TXMLNode& Node) {
  Filters.clear();
  for (TXMLNode Child = Node.first_child(); Child; Child = Child.next_sibling()) {
    if (Child.type() != pugi::node_element) continue;
    // NameToFilterType maps the element name to a filter class. WriteToXML names each element from
    // FilterNames by id, so the two mappings must stay in step.
    AddFilter(static_cast<uint8_t>(NameToFilterType(Child.name())))->ReadFromXML(Child);
  }
}

void TSWFFilterList::WriteToXML(TXMLNode& Node) {
  for (const auto& F : Filters) {
    TXMLNode Child = Node.append_child(NameByIndex(F->FilterId, FilterNames).c_str());
    F->WriteToXML(Child);
  }
}

}  // namespace lumivox
