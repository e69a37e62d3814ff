/*
 * Reads and writes the static-text, edit-text and text-settings tags, both in binary tag form and
 * as XML. A static text holds a list of text records. The tag keeps one glyph-index width and one
 * advance width for all its records, passes both to each record, and widens them from the records'
 * entries before writing. Each record's optional font, colour and offsets are flagged by bits, and
 * its HasAlpha follows the owning tag, so DefineText2 colours carry alpha. The edit-text tag is a
 * run of flag bits followed by the fields that those flags switch on.
 */
#include "swf/text_tags.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "swf/codepage.h"
#include "swf/errors.h"
#include "swf/names.h"

namespace lumivox {

namespace {

constexpr uint32_t MaxFieldBits = 32;
constexpr size_t MaxGlyphsPerRecord = 255;

void CheckFieldBits(uint32_t GlyphBits, uint32_t AdvanceBits) {
  // Each width comes from a single byte, so it can reach 255; anything over 32 is rejected before
  // ReadBits or WriteBits use it.
  if (GlyphBits > MaxFieldBits || AdvanceBits > MaxFieldBits) {
    throw ESWFReadError("Text glyph field wider than 32 bits");
  }
}

// A 16-bit text field: accepts the signed and the unsigned range.
uint16_t OffsetToWord(int32_t Value) {
  // Both ranges map onto the same 16 bits: -1 becomes 0xFFFF and 40000 stays 0x9C40. Reading
  // converts to a signed value, so 40000 comes back as -25536.
  if (Value < -32768 || Value > 65535) throw ELumivoxError("Text offset out of the 16-bit range");
  return static_cast<uint16_t>(Value);
}

std::unique_ptr<TSWFRGBA> CopyColor(const TSWFRGBA* Source) {
  return Source ? std::make_unique<TSWFRGBA>(*Source) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- TSWFTextRecord

void TSWFTextRecord::Assign(const TSWFTextRecord& Source) {
  // The flags are copied first and the setters then re-set them. Fields whose flag is off in the
  // source keep this record's old values, and HasAlpha is left to the caller.
  HasColor = Source.HasColor;
  HasFont = Source.HasFont;
  HasXOffset = Source.HasXOffset;
  HasYOffset = Source.HasYOffset;
  if (Source.HasFont) {
    SetFontId(Source.FontId);
    SetTextHeight(Source.TextHeight);
  }
  if (Source.HasXOffset) SetXOffset(Source.XOffset);
  if (Source.HasYOffset) SetYOffset(Source.YOffset);
  // If the source flags a colour but holds none, the flag is kept and this record's colour, if
  // any, stays as it was.
  if (Source.HasColor && Source.TextColor) GetColor() = *Source.TextColor;
  GlyphEntries = Source.GlyphEntries;
}

TSWFRGBA& TSWFTextRecord::GetColor() {
  // Asking for the colour switches it on; a new colour is created without alpha.
  if (!TextColor) TextColor = std::make_unique<TSWFRGBA>(false);
  HasColor = true;
  return *TextColor;
}

void TSWFTextRecord::SetFontId(uint16_t Value) {
  FontId = Value;
  HasFont = true;
}

void TSWFTextRecord::SetTextHeight(uint16_t Value) {
  TextHeight = Value;
  HasFont = true;
}

void TSWFTextRecord::SetXOffset(int32_t Value) {
  XOffset = Value;
  HasXOffset = true;
}

void TSWFTextRecord::SetYOffset(int32_t Value) {
  YOffset = Value;
  HasYOffset = true;
}

// The caller has already read FlagByte; only its low four bits are decoded here.
void TSWFTextRecord::ReadFromStream(TBitsEngine& BE, uint8_t FlagByte, uint32_t GlyphBits, uint32_t AdvanceBits) {
  HasFont = FlagByte & 0x08;
  HasColor = FlagByte & 0x04;
  HasYOffset = FlagByte & 0x02;
  HasXOffset = FlagByte & 0x01;
  // The file order is font id, colour, X offset, Y offset, then text height, even though the
  // height belongs with the font.
  if (HasFont) FontId = BE.ReadWord();
  if (HasColor) {
    TextColor = std::make_unique<TSWFRGBA>(HasAlpha);
    if (HasAlpha) {
      TextColor->SetRGBA(BE.ReadRGBA());
    } else {
      TextColor->SetRGB(BE.ReadRGB());
    }
  }
  // The offsets are signed in the file.
  if (HasXOffset) XOffset = static_cast<int16_t>(BE.ReadWord());
  if (HasYOffset) YOffset = static_cast<int16_t>(BE.ReadWord());
  if (HasFont) TextHeight = BE.ReadWord();
  // The entry count is one byte, so a record has at most 255 entries.
  uint8_t Count = BE.ReadByte();
  // Each entry takes GlyphBits + AdvanceBits bits; check before allocating.
  uint64_t NeedBits = static_cast<uint64_t>(Count) * (GlyphBits + AdvanceBits);
  // At the widest, 255 entries of 32 + 32 bits need 16320 bits, or 2040 bytes. Checking first
  // stops a short tag from triggering a resize and reads past its end.
  if (NeedBits > BE.Remaining() * 8) throw ESWFReadError("Text record glyphs run past the end of the tag");
  GlyphEntries.resize(Count);
  for (auto& E : GlyphEntries) {
    // A glyph width above 16 bits is read in full, but only the low 16 bits are kept.
    E.GlyphIndex = static_cast<uint16_t>(BE.ReadBits(GlyphBits));
    E.GlyphAdvance = BE.ReadSignedBits(AdvanceBits);
  }
  // Entries are bit-packed; reading moves on to a whole byte so that the caller's next flag byte
  // starts aligned.
  BE.FlushBits(false);
}

void TSWFTextRecord::WriteToStream(TBitsEngine& BE, uint32_t GlyphBits, uint32_t AdvanceBits) const {
  // The count is written as one byte, so a larger list is refused rather than wrapped.
  if (GlyphEntries.size() > MaxGlyphsPerRecord) throw ELumivoxError("A text record holds more than 255 glyphs");
  // The leading 1 bit keeps a record's flag byte from ever being 0, which is the list terminator
  // that DefineText reads. Three zero bits and the four flags then match the masks that
  // ReadFromStream uses.
  BE.WriteBits(1, 1);
  BE.WriteBits(0, 3);
  BE.WriteBit(HasFont);
  BE.WriteBit(HasColor);
  BE.WriteBit(HasYOffset);
  BE.WriteBit(HasXOffset);
  if (HasFont) BE.WriteWord(FontId);
  if (HasColor) {
    // A flagged colour with no object writes a default colour, so the bytes still match the flag.
    TSWFRGBA Color = TextColor ? *TextColor : TSWFRGBA(false);
    if (HasAlpha) {
      BE.WriteRGBA(Color.GetRGBA());
    } else {
      BE.WriteRGB(Color.GetRGB());
    }
  }
  if (HasXOffset) BE.WriteWord(OffsetToWord(XOffset));
  if (HasYOffset) BE.WriteWord(OffsetToWord(YOffset));
  if (HasFont) BE.WriteWord(TextHeight);
  BE.WriteByte(static_cast<uint8_t>(GlyphEntries.size()));
  for (const auto& E : GlyphEntries) {
    BE.WriteBits(E.GlyphIndex, GlyphBits);
    BE.WriteSignedBits(E.GlyphAdvance, AdvanceBits);
  }
  // Pads the final partial byte so the next record or the terminator starts byte-aligned.
  BE.FlushBits(true);
}

// The caller's values act as a floor, and each result is the maximum over the entries, so the
// widths only ever grow.
void TSWFTextRecord::NeededBits(uint32_t& GlyphBits, uint32_t& AdvanceBits) const {
  for (const auto& E : GlyphEntries) {
    GlyphBits = std::max(GlyphBits, UnsignedBitCount(E.GlyphIndex));
    AdvanceBits = std::max(AdvanceBits, SignedBitCount(E.GlyphAdvance, 1));
  }
}

// An absent attribute leaves its value and flag as they were, because the setters only switch
// flags on.
void TSWFTextRecord::ReadFromXML(const TXMLNode& Node, uint32_t& GlyphBits, uint32_t& AdvanceBits) {
  if (HasAttribute(Node, "FontID")) SetFontId(static_cast<uint16_t>(GetRequiredIntAttribute(Node, "FontID")));
  if (HasAttribute(Node, "Color")) {
    TSWFRGBA& C = GetColor();
    if (HasAlpha) {
      C.SetRGBA(ReadXMLColorRGBA(Node, "Color"));
    } else {
      C.SetRGB(ReadXMLColor(Node, "Color"));
    }
  }
  if (HasAttribute(Node, "X")) SetXOffset(static_cast<int32_t>(GetRequiredIntAttribute(Node, "X")));
  if (HasAttribute(Node, "Y")) SetYOffset(static_cast<int32_t>(GetRequiredIntAttribute(Node, "Y")));
  if (HasAttribute(Node, "Height")) SetTextHeight(static_cast<uint16_t>(GetRequiredIntAttribute(Node, "Height")));
  GlyphEntries.clear();
  // Every element child counts as a glyph whatever its name; text and comment nodes are skipped.
  for (TXMLNode Child : Node.children()) {
    if (Child.type() != pugi::node_element) continue;
    TSWFGlyphEntry E;
    E.GlyphIndex = static_cast<uint16_t>(GetRequiredIntAttribute(Child, "Index"));
    E.GlyphAdvance = static_cast<int32_t>(GetRequiredIntAttribute(Child, "Advance"));
    GlyphEntries.push_back(E);
  }
  // Widens the caller's widths so that every entry read here will fit when written.
  NeededBits(GlyphBits, AdvanceBits);
}

void TSWFTextRecord::WriteToXML(TXMLNode& Node) const {
  if (HasFont) SetIntAttribute(Node, "FontID", FontId);
  if (HasColor) {
    TSWFRGBA Color = TextColor ? *TextColor : TSWFRGBA(false);
    if (HasAlpha) {
      WriteXMLColorRGBA(Node, Color.GetRGBA(), 2, "Color");
    } else {
      WriteXMLColor(Node, 2, "Color", Color.GetRGB());
    }
  }
  if (HasXOffset) SetIntAttribute(Node, "X", XOffset);
  if (HasYOffset) SetIntAttribute(Node, "Y", YOffset);
  if (HasFont) SetIntAttribute(Node, "Height", TextHeight);
  for (const auto& E : GlyphEntries) {
    TXMLNode G = Node.append_child("Glyph");
    SetIntAttribute(G, "Index", E.GlyphIndex);
    SetIntAttribute(G, "Advance", E.GlyphAdvance);
  }
}

// ---------------------------------------------------------------- TSWFDefineText

TSWFDefineText::TSWFDefineText() { TagID = 11; }

TSWFDefineText2::TSWFDefineText2() {
  TagID = 33;
  // HasAlpha makes the records of this tag read and write their colours as RGBA.
  HasAlpha = true;
}

void TSWFDefineText::Assign(const TBasedSWFObject& Source) {
  TSWFObject::Assign(Source);
  // A source that is not a DefineText copies only the base fields.
  auto* Src = dynamic_cast<const TSWFDefineText*>(&Source);
  if (!Src) return;
  AdvanceBits = Src->AdvanceBits;
  CharacterId = Src->CharacterId;
  GlyphBits = Src->GlyphBits;
  HasAlpha = Src->HasAlpha;
  TextBounds = Src->TextBounds;
  TextMatrix = Src->TextMatrix;
  TextRecords.clear();
  for (const auto& R : Src->TextRecords) {
    auto Copy = std::make_unique<TSWFTextRecord>();
    Copy->Assign(*R);
    // Copied records take this tag's alpha setting rather than the source's.
    Copy->HasAlpha = HasAlpha;
    TextRecords.push_back(std::move(Copy));
  }
}

TSWFTextRecord& TSWFDefineText::AddTextRecord() {
  // Records are held by unique_ptr, so the returned reference stays valid as the list grows.
  TextRecords.push_back(std::make_unique<TSWFTextRecord>());
  TextRecords.back()->HasAlpha = HasAlpha;
  return *TextRecords.back();
}

void TSWFDefineText::ReadFromStream(TBitsEngine& BE) {
  CharacterId = BE.ReadWord();
  BE.ReadSWFRect(TextBounds);
  TextMatrix.SetRec(BE.ReadMatrix());
  GlyphBits = BE.ReadByte();
  AdvanceBits = BE.ReadByte();
  CheckFieldBits(GlyphBits, AdvanceBits);
  TextRecords.clear();
  // The record list ends at a zero flag byte.
  for (uint8_t Flags = BE.ReadByte(); Flags != 0; Flags = BE.ReadByte()) {
    auto R = std::make_unique<TSWFTextRecord>();
    R->HasAlpha = HasAlpha;
    R->ReadFromStream(BE, Flags, GlyphBits, AdvanceBits);
    TextRecords.push_back(std::move(R));
  }
}

void TSWFDefineText::WriteTagBody(TBitsEngine& BE) {
  // Keep the widths the tag holds, widened when an entry would not fit.
  uint32_t GBits = GlyphBits, ABits = AdvanceBits;
  for (const auto& R : TextRecords) R->NeededBits(GBits, ABits);
  CheckFieldBits(GBits, ABits);
  GlyphBits = static_cast<uint8_t>(GBits);
  // Both widths are at most 32 after the check, so they fit a byte. Storing them means a write can
  // widen the tag's widths for good.
  AdvanceBits = static_cast<uint8_t>(ABits);
  BE.WriteWord(CharacterId);
  BE.WriteSWFRect(TextBounds);
  BE.WriteMatrix(TextMatrix.GetRec());
  BE.WriteByte(GlyphBits);
  BE.WriteByte(AdvanceBits);
  for (const auto& R : TextRecords) {
    // Refreshed before each write so that records added or changed directly still follow the tag's
    // alpha setting.
    R->HasAlpha = HasAlpha;
    R->WriteToStream(BE, GlyphBits, AdvanceBits);
  }
  // A zero byte ends the record list.
  BE.WriteByte(0);
}

void TSWFDefineText::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings&) {
  SetIntAttribute(Node, "ID", CharacterId);
  WriteXMLRect(Node, TextBounds.GetRect());
  // The widths as stored, so a text comes back with the widths it had.
  SetIntAttribute(Node, "GlyphBits", GlyphBits);
  SetIntAttribute(Node, "AdvanceBits", AdvanceBits);
  WriteXMLMatrix(Node, TextMatrix.GetRec(), "Matrix");
  for (const auto& R : TextRecords) {
    TXMLNode E = Node.append_child("TextRecord");
    // Same alpha refresh as in WriteTagBody, so colours are written with or without alpha to match
    // the tag.
    R->HasAlpha = HasAlpha;
    R->WriteToXML(E);
  }
}

void TSWFDefineText::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings&) {
  CharacterId = static_cast<uint16_t>(GetRequiredIntAttribute(Node, "ID"));
  TextBounds.SetRect(ReadXMLRect(Node));
  TextMatrix.SetRec(ReadXMLMatrix(Node, "Matrix"));
  // Missing widths start at 0, and out-of-range ones are clamped, so "40" becomes 32. The records
  // then widen both values to fit their entries.
  uint32_t GBits = static_cast<uint32_t>(std::clamp<int64_t>(GetIntAttribute(Node, "GlyphBits", 0), 0, 32));
  uint32_t ABits = static_cast<uint32_t>(std::clamp<int64_t>(GetIntAttribute(Node, "AdvanceBits", 0), 0, 32));
  TextRecords.clear();
  for (TXMLNode Child : Node.children("TextRecord")) {
    // AddTextRecord sets HasAlpha before parsing, so the record reads its colour as RGBA or RGB
    // correctly.
    TSWFTextRecord& R = AddTextRecord();
    R.ReadFromXML(Child, GBits, ABits);
  }
  GlyphBits = static_cast<uint8_t>(GBits);
  AdvanceBits = static_cast<uint8_t>(ABits);
}

void TSWFDefineText::VisitDefinedIds(const TIdVisitor& Visit) { Visit(CharacterId); }

void TSWFDefineText::VisitReferencedIds(const TIdVisitor& Visit) {
  for (auto& R : TextRecords) {
    // Only records that carry a font refer to a character.
    if (R->HasFont) Visit(R->FontId);
  }
}

// ---------------------------------------------------------------- TSWFDefineEditText

namespace {

constexpr std::array<std::string_view, 4> AlignNames = {"Left", "Right", "Center", "Justify"};
constexpr uint8_t UnknownAlign = 255;

std::string AlignToXMLText(uint8_t Align) {
  if (Align < AlignNames.size()) return std::string(AlignNames[Align]);
  return std::to_string(Align);  // a value outside the table comes back as itself
}

// A name matched with SameText gives its index in AlignNames.
uint8_t XMLTextToAlign(const std::string& Text) {
  for (size_t I = 0; I < AlignNames.size(); ++I) {
    if (SameText(Text, AlignNames[I])) return static_cast<uint8_t>(I);
  }
  // Up to three digits, so stoi cannot throw: "7" gives 7, while "300" and "1000" both give
  // UnknownAlign. An empty text or an unknown name also gives 255, which AlignToXMLText writes
  // back as "255".
  if (!Text.empty() && std::all_of(Text.begin(), Text.end(), [](char C) { return C >= '0' && C <= '9'; }) &&
      Text.size() <= 3) {
    int V = std::stoi(Text);
    if (V <= 255) return static_cast<uint8_t>(V);
  }
  return UnknownAlign;
}

}  // namespace

TSWFDefineEditText::TSWFDefineEditText() { TagID = 37; }

int TSWFDefineEditText::MinVersion() const {
  // A font class needs version 9; otherwise AutoSize needs 6, else 4.
  if (HasFontClass) return 9;
  return AutoSize ? 6 : 4;
}

TSWFRGBA& TSWFDefineEditText::GetTextColor() {
  // Asking for the colour switches it on; a new colour is created with alpha.
  if (!TextColor) TextColor = std::make_unique<TSWFRGBA>(true);
  HasTextColor = true;
  return *TextColor;
}

void TSWFDefineEditText::Assign(const TBasedSWFObject& Source) {
  TSWFObject::Assign(Source);
  auto* Src = dynamic_cast<const TSWFDefineEditText*>(&Source);
  if (!Src) return;
  AutoSize = Src->AutoSize;
  Border = Src->Border;
  Bounds = Src->Bounds;
  CharacterId = Src->CharacterId;
  HasFont = Src->HasFont;
  // Fields under a flag that is off keep this object's old values.
  if (HasFont) {
    FontId = Src->FontId;
    FontHeight = Src->FontHeight;
  }
  HasTextColor = Src->HasTextColor;
  // The colour is deep-copied when flagged and cleared otherwise.
  TextColor = CopyColor(HasTextColor ? Src->TextColor.get() : nullptr);
  HasMaxLength = Src->HasMaxLength;
  if (HasMaxLength) MaxLength = Src->MaxLength;
  HasLayout = Src->HasLayout;
  if (HasLayout) {
    Align = Src->Align;
    LeftMargin = Src->LeftMargin;
    RightMargin = Src->RightMargin;
    Indent = Src->Indent;
    Leading = Src->Leading;
  }
  HasFontClass = Src->HasFontClass;
  if (HasFontClass) FontClass = Src->FontClass;
  HasText = Src->HasText;
  if (HasText) InitialText = Src->InitialText;
  HTML = Src->HTML;
  Multiline = Src->Multiline;
  NoSelect = Src->NoSelect;
  Password = Src->Password;
  ReadOnly = Src->ReadOnly;
  SWFVersion = Src->SWFVersion;
  UseOutlines = Src->UseOutlines;
  VariableName = Src->VariableName;
  WordWrap = Src->WordWrap;
}

void TSWFDefineEditText::ReadFromStream(TBitsEngine& BE) {
  CharacterId = BE.ReadWord();
  BE.ReadSWFRect(Bounds);
  uint8_t F1 = BE.ReadByte();
  uint8_t F2 = BE.ReadByte();
  // The first flag byte, high bit first; WriteTagBody emits the same order bit by bit.
  HasText = F1 & 0x80;
  WordWrap = F1 & 0x40;
  Multiline = F1 & 0x20;
  Password = F1 & 0x10;
  ReadOnly = F1 & 0x08;
  HasTextColor = F1 & 0x04;
  HasMaxLength = F1 & 0x02;
  HasFont = F1 & 0x01;
  // The font class is there whenever its bit says so: skipping it would
  // misread every field after it.
  HasFontClass = F2 & 0x80;
  AutoSize = F2 & 0x40;
  HasLayout = F2 & 0x20;
  NoSelect = F2 & 0x10;
  Border = F2 & 0x08;
  // Bit 0x04 of the second byte is not read; the writer always sets it to 0.
  HTML = F2 & 0x02;
  UseOutlines = F2 & 0x01;
  // The font class sits between the font id and the font height.
  if (HasFont) FontId = BE.ReadWord();
  if (HasFontClass) FontClass = BE.ReadNullTerminatedString();
  if (HasFont) FontHeight = BE.ReadWord();
  if (HasTextColor) {
    TextColor = std::make_unique<TSWFRGBA>(true);
    TextColor->SetRGBA(BE.ReadRGBA());
  }
  if (HasMaxLength) MaxLength = BE.ReadWord();
  if (HasLayout) {
    Align = BE.ReadByte();
    LeftMargin = BE.ReadWord();
    RightMargin = BE.ReadWord();
    Indent = BE.ReadWord();
    // Leading is the only signed layout field.
    Leading = static_cast<int16_t>(BE.ReadWord());
  }
  // The variable name is always present; the initial text only when its flag is set.
  VariableName = BE.ReadNullTerminatedString();
  if (HasText) InitialText = BE.ReadNullTerminatedString();
}

void TSWFDefineEditText::WriteTagBody(TBitsEngine& BE) {
  // A tag read from a file (version 0) keeps the font class it had.
  HasFontClass = !FontClass.empty() && (SWFVersion > 8 || SWFVersion == 0);
  BE.WriteWord(CharacterId);
  BE.WriteSWFRect(Bounds);
  BE.WriteBit(HasText);
  BE.WriteBit(WordWrap);
  BE.WriteBit(Multiline);
  BE.WriteBit(Password);
  BE.WriteBit(ReadOnly);
  BE.WriteBit(HasTextColor);
  BE.WriteBit(HasMaxLength);
  BE.WriteBit(HasFont);
  BE.WriteBit(HasFontClass);
  BE.WriteBit(AutoSize);
  BE.WriteBit(HasLayout);
  BE.WriteBit(NoSelect);
  BE.WriteBit(Border);
  BE.WriteBit(false);
  BE.WriteBit(HTML);
  BE.WriteBit(UseOutlines);
  if (HasFont) BE.WriteWord(FontId);
  if (HasFontClass) BE.WriteString(FontClass, true, false);
  if (HasFont) BE.WriteWord(FontHeight);
  // A flagged colour with no object writes a default RGBA colour, so the layout still matches the
  // flag.
  if (HasTextColor) BE.WriteRGBA(TextColor ? TextColor->GetRGBA() : TSWFRGBA(true).GetRGBA());
  if (HasMaxLength) BE.WriteWord(MaxLength);
  if (HasLayout) {
    BE.WriteByte(Align);
    BE.WriteWord(LeftMargin);
    BE.WriteWord(RightMargin);
    BE.WriteWord(Indent);
    BE.WriteWord(static_cast<uint16_t>(Leading));
  }
  BE.WriteString(VariableName, true, SWFVersion > 5);
  if (!HasText) return;
  // Wide text, when set, takes precedence over InitialText and goes out as UTF-8.
  if (!WideInitialText.empty()) {
    BE.WriteString(Utf16ToUtf8(WideInitialText), true, false);
    return;
  }
  BE.WriteString(InitialText, true, SWFVersion > 5 && !HTML);
}

void TSWFDefineEditText::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings&) {
  SetIntAttribute(Node, "ID", CharacterId);
  WriteXMLRect(Node, Bounds.GetRect());
  // AutoSize and UseOutlines are always written; the other flags only when true.
  SetBoolAttribute(Node, "AutoSize", AutoSize);
  if (HasFontClass) SetAttribute(Node, "ClassName", FontClass);
  const std::pair<const char*, bool> Flags[] = {{"WordWrap", WordWrap}, {"Multiline", Multiline},
                                                {"Password", Password}, {"ReadOnly", ReadOnly},
                                                {"NoSelect", NoSelect}, {"Border", Border},
                                                {"HTML", HTML}};
  for (const auto& [Name, Value] : Flags) {
    if (Value) SetBoolAttribute(Node, Name, true);
  }
  SetBoolAttribute(Node, "UseOutlines", UseOutlines);
  if (HasFont) {
    SetIntAttribute(Node, "FontID", FontId);
    SetIntAttribute(Node, "Height", FontHeight);
  }
  // HasTextColor is already on here, so GetTextColor only makes sure a colour object exists.
  if (HasTextColor) WriteXMLColorRGBA(Node, GetTextColor().GetRGBA(), 2, "Color");
  if (HasMaxLength) SetIntAttribute(Node, "MaxLength", MaxLength);
  if (!VariableName.empty()) SetAttribute(Node, "Variable", VariableName);
  if (HasLayout) {
    TXMLNode L = Node.append_child("Layout");
    SetAttribute(L, "Align", AlignToXMLText(Align));
    SetIntAttribute(L, "LeftMargin", LeftMargin);
    SetIntAttribute(L, "RightMargin", RightMargin);
    SetIntAttribute(L, "Indent", Indent);
    SetIntAttribute(L, "Leading", Leading);
  }
  if (!HasText) return;
  // An empty "Value" keeps a set text flag with no text.
  TXMLNode V = Node.append_child("Value");
  // Wide text, when present, is converted to the code page here, while the binary form writes it
  // as UTF-8.
  std::string Text = WideInitialText.empty() ? InitialText : Utf16ToCodePage(WideInitialText);
  if (!Text.empty()) V.append_child(pugi::node_cdata).set_value(Text.c_str());
}

void TSWFDefineEditText::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings&) {
  CharacterId = static_cast<uint16_t>(GetRequiredIntAttribute(Node, "ID"));
  Bounds.SetRect(ReadXMLRect(Node));
  FontClass = GetAttributeOrDefault(Node, "ClassName", "");
  HasFontClass = !FontClass.empty();
  AutoSize = XMLTextToBool(GetAttributeText(Node, "AutoSize"));
  UseOutlines = XMLTextToBool(GetAttributeText(Node, "UseOutlines"));
  // Unlike the records' XML reading, each flag is reset, to false when its attribute is absent.
  WordWrap = GetBoolAttribute(Node, "WordWrap", false);
  Multiline = GetBoolAttribute(Node, "Multiline", false);
  Password = GetBoolAttribute(Node, "Password", false);
  ReadOnly = GetBoolAttribute(Node, "ReadOnly", false);
  NoSelect = GetBoolAttribute(Node, "NoSelect", false);
  Border = GetBoolAttribute(Node, "Border", false);
  HTML = GetBoolAttribute(Node, "HTML", false);
  HasFont = HasAttribute(Node, "FontID");
  if (HasFont) {
    FontId = static_cast<uint16_t>(GetRequiredIntAttribute(Node, "FontID"));
    FontHeight = static_cast<uint16_t>(GetRequiredIntAttribute(Node, "Height"));
  }
  // A missing Color leaves HasTextColor and the colour as they were.
  if (HasAttribute(Node, "Color")) GetTextColor().SetRGBA(ReadXMLColorRGBA(Node, "Color"));
  HasMaxLength = HasAttribute(Node, "MaxLength");
  if (HasMaxLength) MaxLength = static_cast<uint16_t>(GetRequiredIntAttribute(Node, "MaxLength"));
  VariableName = GetAttributeOrDefault(Node, "Variable", "");
  // A missing Layout leaves HasLayout and the layout fields as they were.
  if (TXMLNode L = Node.child("Layout")) {
    HasLayout = true;
    Align = XMLTextToAlign(GetAttributeOrDefault(L, "Align", ""));
    LeftMargin = static_cast<uint16_t>(GetIntAttribute(L, "LeftMargin", 0));
    RightMargin = static_cast<uint16_t>(GetIntAttribute(L, "RightMargin", 0));
    Indent = static_cast<uint16_t>(GetIntAttribute(L, "Indent", 0));
    Leading = static_cast<int16_t>(GetIntAttribute(L, "Leading", 0));
  }
  TXMLNode V = Node.child("Value");
  // A missing Value leaves HasText and InitialText as they were.
  if (!V) return;
  TXMLNode First = V.first_child();
  // A lone CDATA child is taken verbatim; any other content goes through GetNodeText.
  if (First && First.type() == pugi::node_cdata && !First.next_sibling()) {
    InitialText = First.value();
  } else {
    InitialText = GetNodeText(V);
  }
  // An empty Value still sets the text flag, matching what WriteToXML writes.
  HasText = true;
}

void TSWFDefineEditText::VisitDefinedIds(const TIdVisitor& Visit) { Visit(CharacterId); }

void TSWFDefineEditText::VisitReferencedIds(const TIdVisitor& Visit) {
  if (HasFont) Visit(FontId);
}

// ---------------------------------------------------------------- TSWFCSMTextSettings

TSWFCSMTextSettings::TSWFCSMTextSettings() { TagID = 74; }

void TSWFCSMTextSettings::Assign(const TBasedSWFObject& Source) {
  TSWFObject::Assign(Source);
  auto* Src = dynamic_cast<const TSWFCSMTextSettings*>(&Source);
  if (!Src) return;
  GridFit = Src->GridFit;
  Sharpness = Src->Sharpness;
  TextId = Src->TextId;
  Thickness = Src->Thickness;
  UseFlashType = Src->UseFlashType;
}

void TSWFCSMTextSettings::ReadFromStream(TBitsEngine& BE) {
  TextId = BE.ReadWord();
  // Two bits of mode and three of grid fit; the flush skips the three reserved bits of that byte.
  UseFlashType = static_cast<uint8_t>(BE.ReadBits(2));
  GridFit = static_cast<uint8_t>(BE.ReadBits(3));
  BE.FlushBits(false);
  Thickness = BE.ReadSingle();
  Sharpness = BE.ReadSingle();
  // A trailing reserved byte is read and discarded.
  BE.ReadByte();
}

void TSWFCSMTextSettings::WriteTagBody(TBitsEngine& BE) {
  BE.WriteWord(TextId);
  BE.WriteBits(UseFlashType, 2);
  BE.WriteBits(GridFit, 3);
  // Fills the flag byte so that the floats after it start on a byte boundary.
  BE.WriteBits(0, 3);
  BE.WriteSingle(Thickness);
  BE.WriteSingle(Sharpness);
  BE.WriteByte(0);
}

void TSWFCSMTextSettings::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings&) {
  SetIntAttribute(Node, "ID", TextId);
  SetIntAttribute(Node, "UseFlashType", UseFlashType);
  SetIntAttribute(Node, "GridFit", GridFit);
  SetFloatAttribute(Node, "Thickness", Thickness);
  SetFloatAttribute(Node, "Sharpness", Sharpness);
}

void TSWFCSMTextSettings::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings&) {
  TextId = static_cast<uint16_t>(GetRequiredIntAttribute(Node, "ID"));
  UseFlashType = static_cast<uint8_t>(GetRequiredIntAttribute(Node, "UseFlashType"));
  GridFit = static_cast<uint8_t>(GetRequiredIntAttribute(Node, "GridFit"));
  Thickness = static_cast<float>(XMLTextToFloat(GetAttributeText(Node, "Thickness")));
  Sharpness = static_cast<float>(XMLTextToFloat(GetAttributeText(Node, "Sharpness")));
}

// The tag refers to an existing text character and defines none.
void TSWFCSMTextSettings::VisitReferencedIds(const TIdVisitor& Visit) { Visit(TextId); }

}  // namespace lumivox
