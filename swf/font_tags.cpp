/*
 * Converts the font definition tags (DefineFont, DefineFontInfo and DefineFontInfo2, DefineFont2
 * and DefineFont3, DefineFontAlignZones, DefineFontName) between the binary tag stream and XML
 * elements. Helpers in the anonymous namespace handle the shared parts: names stored with a length
 * byte and any bytes after their first zero, character codes one or two bytes wide, and glyphs
 * stored as a widths byte followed by shape records. When the settings mark font data as external,
 * the glyphs go to a separate file, either as the raw tag body or as the XML children, and reading
 * looks for that file before any inline children. DefineFont2 keeps what it saw while reading
 * (offset width, FlagsAsRead, NoCodeTableOffset) so that a font it read is written back with the
 * same layout, while writing may still turn on wide codes or wide offsets and change each glyph's
 * first record.
 */
#include "swf/font_tags.h"

#include <algorithm>

#include "swf/codepage.h"
#include "swf/errors.h"
#include "swf/names.h"

namespace lumivox {

namespace {

// The name length is stored in a single byte, so the name and its tail together cannot exceed 255
// bytes.
constexpr size_t MaxNameBytes = 255;
// The DefineFont2 glyph count is written as a 16-bit word.
constexpr uint32_t MaxGlyphCount = 0xFFFF;
// Put in front of the serialized element when glyph children move to an external file, so that the
// file parses as a standalone XML document.
constexpr char FontFileDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
// A Settings.FontFileType equal to this writes the raw tag body to the external file; any other
// value writes the XML glyph elements instead.
constexpr int FontFileTypeByteCode = 1;

// ---- names

// The name bytes of a file: the name up to the first zero byte, and the rest.
void ReadFontName(TBitsEngine& BE, bool Utf8, std::string& Name, std::string& Tail) {
  // Tail keeps the zero byte and everything after it, so that writing Name plus Tail gives back
  // the stored bytes. For example, Len 6 with "Arial" and a zero gives Name "Arial" and a one-byte
  // Tail; with no zero at all, the whole field is Name and Tail is empty.
  uint8_t Len = BE.ReadByte();
  std::string Stored(Len, '\0');
  BE.ReadBytes(Stored.data(), Len);
  size_t Zero = Stored.find('\0');
  Name = Stored.substr(0, Zero);
  Tail = Zero == std::string::npos ? std::string() : Stored.substr(Zero);
  if (Utf8) Name = Utf8ToCodePage(Name);
}

// Name is converted back to UTF-8 only when Utf8 is set, and Tail is added unconverted. The
// 255-byte limit applies to the converted length, because that is the size that goes into the
// length byte.
void WriteFontName(TBitsEngine& BE, const std::string& Name, const std::string& Tail, bool Utf8) {
  std::string Stored = (Utf8 ? CodePageToUtf8(Name) : Name) + Tail;
  if (Stored.size() > MaxNameBytes) throw ELumivoxError("Font name longer than 255 bytes: " + Name);
  BE.WriteByte(static_cast<uint8_t>(Stored.size()));
  BE.WriteBuffer(Stored.data(), static_cast<int64_t>(Stored.size()));
}

// The tail can hold any bytes, including zeros, so it goes to XML as hex and is left out when
// empty.
void WriteNameToXML(TXMLNode& Node, const std::string& Name, const std::string& Tail) {
  SetAttribute(Node, "Name", Name);
  if (!Tail.empty()) {
    SetAttribute(Node, "NameTail", BytesToHex(reinterpret_cast<const uint8_t*>(Tail.data()), Tail.size()));
  }
}

// A missing NameTail gives an empty tail, which matches what WriteNameToXML leaves out.
void ReadNameFromXML(const TXMLNode& Node, std::string& Name, std::string& Tail) {
  Name = GetAttributeText(Node, "Name");
  auto Bytes = HexToBytes(GetAttributeOrDefault(Node, "NameTail", ""));
  Tail.assign(Bytes.begin(), Bytes.end());
}

// ---- codes

bool NeedsWideCodes(const std::vector<uint16_t>& Codes) {
  // One code above 255 is enough to need two-byte codes for the whole table.
  return std::any_of(Codes.begin(), Codes.end(), [](uint16_t C) { return C > 0xFF; });
}

// Codes in the kerning table share the width of the code table, so a wide kerning code also forces
// wide codes.
bool KerningNeedsWideCodes(const std::vector<TSWFKerningRecord>& Table) {
  return std::any_of(Table.begin(), Table.end(),
                     [](const TSWFKerningRecord& K) { return K.KerningCode1 > 0xFF || K.KerningCode2 > 0xFF; });
}

uint16_t ReadCode(TBitsEngine& BE, bool Wide) { return Wide ? BE.ReadWord() : BE.ReadByte(); }

void WriteCode(TBitsEngine& BE, uint16_t Code, bool Wide) {
  if (Wide) {
    BE.WriteWord(Code);
  } else {
    BE.WriteByte(static_cast<uint8_t>(Code));
  }
}

void ReadCodes(TBitsEngine& BE, uint32_t Count, bool Wide, std::vector<uint16_t>& Codes) {
  // The count and item width go to CheckCountFits before the vector is resized, so a large count
  // read from the file is checked before any memory is set aside for it.
  CheckCountFits(BE, Count, Wide ? 2 : 1, "Font code table");
  Codes.resize(Count);
  for (auto& C : Codes) C = ReadCode(BE, Wide);
}

void WriteCodes(TBitsEngine& BE, const std::vector<uint16_t>& Codes, bool Wide) {
  for (uint16_t C : Codes) WriteCode(BE, C, Wide);
}

void WriteCodesToXML(TXMLNode& Node, const std::vector<uint16_t>& Codes) {
  for (size_t I = 0; I < Codes.size(); ++I) {
    TXMLNode G = Node.append_child("Glyph");
    SetIntAttribute(G, "Num", static_cast<int64_t>(I));
    SetIntAttribute(G, "Code", Codes[I]);
  }
}

// ---- glyphs

// A glyph's index widths: fill 1 and line 0, wider only when a record needs it.
uint8_t GlyphIndexWidths(const TSWFShapeRecordList& Records) {
  // Fill indexes start at one bit even when nothing selects a fill. Line indexes start at zero
  // bits.
  uint32_t FillBits = 1, LineBits = 0;
  for (const auto& R : Records) {
    if (R->ShapeRecType() != rtStyleChange) continue;
    const auto& S = static_cast<const TSWFStyleChangeRecord&>(*R);
    if (S.StateFillStyle0) FillBits = std::max(FillBits, UnsignedBitCount(S.Fill0Id));
    if (S.StateFillStyle1) FillBits = std::max(FillBits, UnsignedBitCount(S.Fill1Id));
    if (S.StateLineStyle) LineBits = std::max(LineBits, UnsignedBitCount(S.LineId));
  }
  // Each width must fit in one nibble of the widths byte.
  if (FillBits > 15 || LineBits > 15) throw ELumivoxError("Glyph style index does not fit in 15 bits");
  return static_cast<uint8_t>(FillBits << 4 | LineBits);
}

void WriteGlyph(TBitsEngine& BE, TSWFShapeRecordList& Records) {
  // The widths are computed from this glyph's own records, so different glyphs in a font may use
  // different widths.
  uint8_t Widths = GlyphIndexWidths(Records);
  BE.WriteByte(Widths);
  TShapeRecordsWriteMode Mode;
  Mode.WidthsFollowNewStyles = true;
  WriteShapeRecords(BE, Records, Widths >> 4, Widths & 0x0F, Mode);
}

void ReadGlyph(TBitsEngine& BE, TSWFShapeRecordList& Records) {
  uint8_t Widths = BE.ReadByte();
  // The two nibbles give the bit widths that ReadShapeRecords uses to read style indexes in this
  // glyph.
  ReadShapeRecords(BE, Records, Widths >> 4, nullptr, Widths & 0x0F);
}

// A glyph must start by selecting fill style 1: a first style change that
// selects no fill, or fill style 1 with index 0, is set to do so.
void PrepareFirstGlyphRecord(TSWFShapeRecordList& Records) {
  // A glyph that is empty, or that does not start with a style change, is left as it is. Callers
  // change the record in place, so the glyph table itself is altered.
  if (Records.empty() || Records.front()->ShapeRecType() != rtStyleChange) return;
  auto& S = static_cast<TSWFStyleChangeRecord&>(*Records.front());
  bool SelectsNoFill = !S.StateFillStyle0 && !S.StateFillStyle1;
  bool SelectsFill1Zero = S.StateFillStyle1 && S.Fill1Id == 0;
  if (!SelectsNoFill && !SelectsFill1Zero) return;
  S.StateFillStyle0 = false;
  // Besides selecting fill 1, the change drops fill 0 and sets the line-style flag.
  S.StateLineStyle = true;
  S.SetFill1Id(1);
}

// Records are held through pointers, so each glyph is copied record by record with
// CopyShapeRecords and not by copying the vector.
void CopyGlyphs(const TSWFGlyphShapeTable& Source, TSWFGlyphShapeTable& Dest) {
  Dest.clear();
  Dest.resize(Source.size());
  for (size_t I = 0; I < Source.size(); ++I) CopyShapeRecords(Source[I], Dest[I]);
}

// ---- external font data

bool FontIsExternal(bool HasGlyphs, const TXMLReadWriteSettings& Settings) {
  // A font with no glyphs always stays inline, whatever the settings say.
  return HasGlyphs && Settings.IsExternal(dkFont);
}

void WriteBodyFile(TSWFObject& Tag, TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  TMemoryStream Body;
  TBitsEngine BE(Body);
  // The tag body is encoded in memory and flushed to a whole byte, so the file holds exactly the
  // bytes ReadTagBody reads back.
  Tag.WriteTagBody(BE);
  BE.FlushBits(true);
  WriteXMLData(Node, Settings, dkFont, Body.Memory(), Body.GetSize(), "bytecode");
}

// Moves the element's children into an XML file of their own.
void MoveChildrenToFile(TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  // Node is serialized together with its glyph children before they are removed. On reading,
  // GlyphSourceElement takes the document element of this text as the glyph source.
  std::string Text = FontFileDeclaration + NodeToXMLText(Node);
  Node.remove_children();
  WriteXMLData(Node, Settings, dkFont, reinterpret_cast<const uint8_t*>(Text.data()), Text.size(), "AC");
}

bool IsByteCodeFile(const TXMLNode& Node) { return GetAttributeOrDefault(Node, "FileType", "") == "bytecode"; }

// The element whose children hold the glyphs: Node itself, or the document
// element of its external file (Doc keeps it alive). Null when the file is missing.
TXMLNode GlyphSourceElement(const TXMLNode& Node, const TXMLReadWriteSettings& Settings, pugi::xml_document& Doc) {
  // With no File attribute, the glyphs are the element's own children.
  if (!HasAttribute(Node, "File")) return Node;
  std::vector<uint8_t> Bytes = ReadXMLData(Node, Settings);
  if (Bytes.empty()) return TXMLNode();
  pugi::xml_parse_result Result = Doc.load_buffer(Bytes.data(), Bytes.size());
  // A file that does not parse raises EConvertError with pugixml's description of the failure.
  if (!Result) throw EConvertError(std::string("Font data file: ") + Result.description());
  // The returned node belongs to Doc, so the caller must keep Doc alive while using it.
  return Doc.document_element();
}

// Reads the tag body from the external file; false when there is none.
bool ReadBodyFile(TSWFObject& Tag, const TXMLNode& Node, const TXMLReadWriteSettings& Settings) {
  // Only a file whose FileType is "bytecode" holds a tag body. A File attribute without it means
  // an XML glyph file, which GlyphSourceElement handles.
  if (!HasAttribute(Node, "File") || !IsByteCodeFile(Node)) return false;
  std::vector<uint8_t> Bytes = ReadXMLData(Node, Settings);
  // An empty file still returns true, so the caller skips inline children and the tag keeps the
  // state it had just been reset to.
  if (!Bytes.empty()) ReadTagBody(Tag, Bytes.data(), Bytes.size());
  return true;
}

}  // namespace

// ---------------------------------------------------------------- TSWFDefineFont

TSWFDefineFont::TSWFDefineFont() { TagID = 10; }

// The DefineFont fields are copied only when Source is a DefineFont or a subclass. Any other tag
// type copies just the common part.
void TSWFDefineFont::Assign(const TBasedSWFObject& Source) {
  TSWFObject::Assign(Source);
  auto* Src = dynamic_cast<const TSWFDefineFont*>(&Source);
  if (!Src) return;
  FontId = Src->FontId;
  CopyGlyphs(Src->GlyphShapeTable, GlyphShapeTable);
}

void TSWFDefineFont::ReadFromStream(TBitsEngine& BE) {
  FontId = BE.ReadWord();
  GlyphShapeTable.clear();
  // The first offset points just past the offset table, which holds one word per glyph, so half of
  // it is the glyph count. For example, 6 means three glyphs and two more offsets to skip.
  uint16_t FirstOffset = BE.ReadWord();
  uint32_t Count = FirstOffset / 2;
  if (Count == 0) return;
  CheckCountFits(BE, Count - 1, 2, "Font offset table");
  // The remaining offsets are skipped: glyphs are read one after another, in order.
  for (uint32_t I = 1; I < Count; ++I) BE.ReadWord();
  // Every glyph takes at least its width byte.
  CheckCountFits(BE, Count, 1, "Font glyph");
  GlyphShapeTable.resize(Count);
  for (auto& Glyph : GlyphShapeTable) ReadGlyph(BE, Glyph);
}

// A font with no glyphs is written as its id and a single zero word, which ReadFromStream reads
// back as a count of 0.
void TSWFDefineFont::WriteTagBody(TBitsEngine& BE) {
  BE.WriteWord(FontId);
  if (GlyphShapeTable.empty()) {
    BE.WriteWord(0);
    return;
  }
  TMemoryStream Glyphs;
  TBitsEngine GE(Glyphs);
  size_t TableSize = GlyphShapeTable.size() * 2;
  std::vector<uint64_t> Offsets;
  Offsets.reserve(GlyphShapeTable.size());
  for (auto& Glyph : GlyphShapeTable) {
    // Offsets count from the start of the offset table. For example, with three glyphs the table
    // is 6 bytes, and glyphs of 10 and 12 bytes get offsets 6, 16 and 28.
    Offsets.push_back(TableSize + Glyphs.GetSize());
    WriteGlyph(GE, Glyph);
  }
  // Offsets only grow, so checking the last one covers them all.
  if (Offsets.back() > 0xFFFF) throw ELumivoxError("DefineFont glyph data exceeds 16-bit offsets");
  for (uint64_t O : Offsets) BE.WriteWord(static_cast<uint16_t>(O));
  BE.BitsStream().Write(Glyphs.Memory(), Glyphs.GetSize());
}

void TSWFDefineFont::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  bool External = FontIsExternal(!GlyphShapeTable.empty(), Settings);
  // External fonts are written either as the raw body or as XML glyphs moved into a file. An
  // inline font keeps its Glyph children in Node.
  if (External && Settings.FontFileType == FontFileTypeByteCode) {
    WriteBodyFile(*this, Node, Settings);
  } else {
    for (size_t I = 0; I < GlyphShapeTable.size(); ++I) {
      TXMLNode G = Node.append_child("Glyph");
      SetIntAttribute(G, "Num", static_cast<int64_t>(I));
      WriteShapeRecordsToXML(G, GlyphShapeTable[I], true);
    }
    if (External) MoveChildrenToFile(Node, Settings);
  }
  // ID is set after any move, so it stays on Node itself and is not part of the moved text.
  SetIntAttribute(Node, "ID", FontId);
}

void TSWFDefineFont::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  FontId = static_cast<uint16_t>(GetRequiredIntAttribute(Node, "ID"));
  GlyphShapeTable.clear();
  // A bytecode file replaces the whole body, including FontId, so the ID just read from XML is
  // overwritten by the value in the file.
  if (ReadBodyFile(*this, Node, Settings)) return;
  pugi::xml_document Doc;
  TXMLNode Source = GlyphSourceElement(Node, Settings, Doc);
  // Every element child becomes a glyph, whatever its name. A null source from a missing file adds
  // none.
  for (TXMLNode Child : Source.children()) {
    if (Child.type() != pugi::node_element) continue;
    ReadShapeRecordsFromXML(Child, GlyphShapeTable.emplace_back(), true);
  }
}

void TSWFDefineFont::VisitDefinedIds(const TIdVisitor& Visit) { Visit(FontId); }

// ---------------------------------------------------------------- TSWFDefineFontInfo

TSWFDefineFontInfo::TSWFDefineFontInfo() { TagID = 13; }

// DefineFontInfo2 always uses two-byte codes, so the flag starts set.
TSWFDefineFontInfo2::TSWFDefineFontInfo2() {
  TagID = 62;
  FontFlagsWideCodes = true;
}

void TSWFDefineFontInfo::Assign(const TBasedSWFObject& Source) {
  TSWFObject::Assign(Source);
  auto* Src = dynamic_cast<const TSWFDefineFontInfo*>(&Source);
  if (!Src) return;
  CodeTable = Src->CodeTable;
  FontFlagsANSI = Src->FontFlagsANSI;
  FontFlagsBold = Src->FontFlagsBold;
  FontFlagsItalic = Src->FontFlagsItalic;
  FontFlagsShiftJIS = Src->FontFlagsShiftJIS;
  FontFlagsSmallText = Src->FontFlagsSmallText;
  FontFlagsWideCodes = Src->FontFlagsWideCodes;
  FontId = Src->FontId;
  FontName = Src->FontName;
  FontNameTail = Src->FontNameTail;
  SWFVersion = Src->SWFVersion;
}

void TSWFDefineFontInfo2::Assign(const TBasedSWFObject& Source) {
  TSWFDefineFontInfo::Assign(Source);
  // LanguageCode belongs only to the Info2 class, so it is copied only when both sides are Info2.
  if (auto* Src = dynamic_cast<const TSWFDefineFontInfo2*>(&Source)) LanguageCode = Src->LanguageCode;
}

// The file version stored here is kept with the tag and copied by Assign.
void TSWFDefineFontInfo::SetReadContext(const TSWFReadContext& Context) { SWFVersion = Context.Version; }

void TSWFDefineFontInfo::ReadFromStream(TBitsEngine& BE) {
  FontId = BE.ReadWord();
  // The name is read before the flags byte, so whether it is UTF-8 cannot depend on these flags.
  ReadFontName(BE, NameIsUtf8(), FontName, FontNameTail);
  uint8_t Flags = BE.ReadByte();
  FontFlagsSmallText = Flags & 0x20;
  FontFlagsShiftJIS = Flags & 0x10;
  FontFlagsANSI = Flags & 0x08;
  FontFlagsItalic = Flags & 0x04;
  FontFlagsBold = Flags & 0x02;
  FontFlagsWideCodes = Flags & 0x01;
  // A language byte comes between the flags and the codes only when LanguageCodeField gives a
  // pointer.
  if (uint8_t* Language = LanguageCodeField()) *Language = BE.ReadByte();
  // Info2 reads two-byte codes even if its stored flag bit is clear.
  bool Wide = FontFlagsWideCodes || IsInfo2();
  // The code table fills the rest of the tag: one code per glyph of the font.
  ReadCodes(BE, static_cast<uint32_t>(BE.Remaining() / (Wide ? 2 : 1)), Wide, CodeTable);
}

void TSWFDefineFontInfo::WriteTagBody(TBitsEngine& BE) {
  // The flag is changed on the object itself, so after writing, an Info2 tag or a table with a
  // code above 255 reports wide codes.
  if (IsInfo2() || NeedsWideCodes(CodeTable)) FontFlagsWideCodes = true;
  BE.WriteWord(FontId);
  WriteFontName(BE, FontName, FontNameTail, NameIsUtf8());
  // Two zero bits fill the top of the flags byte, so the six flags land on the masks 0x20 to 0x01
  // that ReadFromStream tests.
  BE.WriteBits(0, 2);
  BE.WriteBit(FontFlagsSmallText);
  BE.WriteBit(FontFlagsShiftJIS);
  BE.WriteBit(FontFlagsANSI);
  BE.WriteBit(FontFlagsItalic);
  BE.WriteBit(FontFlagsBold);
  BE.WriteBit(FontFlagsWideCodes);
  if (uint8_t* Language = LanguageCodeField()) BE.WriteByte(*Language);
  WriteCodes(BE, CodeTable, FontFlagsWideCodes);
}

void TSWFDefineFontInfo::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings&) {
  SetIntAttribute(Node, "ID", FontId);
  WriteNameToXML(Node, FontName, FontNameTail);
  SetBoolAttribute(Node, "SmallText", FontFlagsSmallText);
  SetBoolAttribute(Node, "ShiftJIS", FontFlagsShiftJIS);
  SetBoolAttribute(Node, "ANSI", FontFlagsANSI);
  // For DefineFontInfo, Italic and Bold are left out when false. Info2 always writes them.
  if (FontFlagsItalic || IsInfo2()) SetBoolAttribute(Node, "Italic", FontFlagsItalic);
  if (FontFlagsBold || IsInfo2()) SetBoolAttribute(Node, "Bold", FontFlagsBold);
  // Info2 always shows WideCodes as true, matching the forced width on writing.
  SetBoolAttribute(Node, "WideCodes", FontFlagsWideCodes || IsInfo2());
  if (uint8_t* Language = LanguageCodeField()) SetIntAttribute(Node, "LanguageCode", *Language);
  WriteCodesToXML(Node, CodeTable);
}

void TSWFDefineFontInfo::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings&) {
  FontId = static_cast<uint16_t>(GetRequiredIntAttribute(Node, "ID"));
  ReadNameFromXML(Node, FontName, FontNameTail);
  FontFlagsSmallText = GetBoolAttribute(Node, "SmallText", false);
  FontFlagsShiftJIS = GetBoolAttribute(Node, "ShiftJIS", false);
  // A missing ANSI attribute means true. The other flags default to false.
  FontFlagsANSI = GetBoolAttribute(Node, "ANSI", true);
  FontFlagsItalic = GetBoolAttribute(Node, "Italic", false);
  FontFlagsBold = GetBoolAttribute(Node, "Bold", false);
  if (uint8_t* Language = LanguageCodeField()) {
    FontFlagsWideCodes = true;
    *Language = static_cast<uint8_t>(GetRequiredIntAttribute(Node, "LanguageCode"));
  } else {
    // For plain DefineFontInfo the code width comes from the WideCodes attribute. WriteTagBody
    // still widens it if any code needs it.
    FontFlagsWideCodes = XMLTextToBool(GetAttributeText(Node, "WideCodes"));
  }
  CodeTable.clear();
  for (TXMLNode Child : Node.children()) {
    if (Child.type() != pugi::node_element) continue;
    // DefineFontInfo2 requires the code; DefineFontInfo skips children without one.
    if (IsInfo2() || HasAttribute(Child, "Code")) {
      // For Info2, an element without Code makes GetRequiredIntAttribute fail instead of being
      // skipped.
      CodeTable.push_back(static_cast<uint16_t>(GetRequiredIntAttribute(Child, "Code")));
    }
  }
}

// The info tag defines no id of its own. It refers to the font it describes.
void TSWFDefineFontInfo::VisitReferencedIds(const TIdVisitor& Visit) { Visit(FontId); }

// ---------------------------------------------------------------- TSWFDefineFont2

TSWFDefineFont2::TSWFDefineFont2() { TagID = 48; }

// DefineFont3 always uses two-byte codes, so the flag starts set.
TSWFDefineFont3::TSWFDefineFont3() {
  TagID = 75;
  FontFlagsWideCodes = true;
}

void TSWFDefineFont2::Assign(const TBasedSWFObject& Source) {
  // Glyphs and FontId come through the DefineFont part. The fields below are copied only from
  // another DefineFont2 or subclass.
  TSWFDefineFont::Assign(Source);
  auto* Src = dynamic_cast<const TSWFDefineFont2*>(&Source);
  if (!Src) return;
  CodeTable = Src->CodeTable;
  FontFlagsANSI = Src->FontFlagsANSI;
  FontFlagsBold = Src->FontFlagsBold;
  FontFlagsHasLayout = Src->FontFlagsHasLayout;
  FontFlagsItalic = Src->FontFlagsItalic;
  FontFlagsShiftJIS = Src->FontFlagsShiftJIS;
  FontFlagsSmallText = Src->FontFlagsSmallText;
  FontFlagsWideCodes = Src->FontFlagsWideCodes;
  FontFlagsWideOffsets = Src->FontFlagsWideOffsets;
  FontName = Src->FontName;
  FontNameTail = Src->FontNameTail;
  KerningCount = Src->KerningCount;
  LanguageCode = Src->LanguageCode;
  SWFVersion = Src->SWFVersion;
  KeptOffsetWidth = Src->KeptOffsetWidth;
  FlagsAsRead = Src->FlagsAsRead;
  NoCodeTableOffset = Src->NoCodeTableOffset;
  FontAdvanceTable.clear();
  FontBoundsTable.clear();
  FontKerningTable.clear();
  // The layout tables are cleared and copied only when the source has layout. Otherwise ascent,
  // descent and leading keep their old values.
  if (!FontFlagsHasLayout) return;
  FontAscent = Src->FontAscent;
  FontDescent = Src->FontDescent;
  FontLeading = Src->FontLeading;
  FontAdvanceTable = Src->FontAdvanceTable;
  FontBoundsTable = Src->FontBoundsTable;
  FontKerningTable = Src->FontKerningTable;
}

void TSWFDefineFont2::SetReadContext(const TSWFReadContext& Context) { SWFVersion = Context.Version; }

// Layout is written only when the flag is set and the font either has codes or came from a read. A
// font built in memory with no glyphs writes no layout.
bool TSWFDefineFont2::WritesLayout() const { return FontFlagsHasLayout && (!CodeTable.empty() || FlagsAsRead); }

// The ANSI bit is forced on only for an empty font whose flags were not read. For example, a new
// font with no glyphs writes ANSI even when FontFlagsANSI is false.
bool TSWFDefineFont2::WritesANSI() const { return FontFlagsANSI || (CodeTable.empty() && !FlagsAsRead); }

void TSWFDefineFont2::ReadFromStream(TBitsEngine& BE) {
  FontId = BE.ReadWord();
  uint8_t Flags = BE.ReadByte();
  FontFlagsHasLayout = Flags & 0x80;
  FontFlagsShiftJIS = Flags & 0x40;
  FontFlagsSmallText = Flags & 0x20;
  FontFlagsANSI = Flags & 0x10;
  FontFlagsWideOffsets = Flags & 0x08;
  FontFlagsWideCodes = Flags & 0x04;
  FontFlagsItalic = Flags & 0x02;
  FontFlagsBold = Flags & 0x01;
  LanguageCode = BE.ReadByte();
  // Files from version 6 onward store the name as UTF-8. SetReadContext must run first so that
  // SWFVersion is set.
  ReadFontName(BE, SWFVersion > 5, FontName, FontNameTail);
  uint16_t NumGlyphs = BE.ReadWord();
  // The width actually read is kept so that ChooseWideOffsets can reproduce it on writing.
  KeptOffsetWidth = FontFlagsWideOffsets ? 4 : 2;
  ReadOffsetsAndGlyphs(BE, NumGlyphs);
  // Codes are read where the stream stands after the last glyph, not at the code table offset.
  ReadCodes(BE, NumGlyphs, FontFlagsWideCodes, CodeTable);
  FontAdvanceTable.clear();
  FontBoundsTable.clear();
  FontKerningTable.clear();
  KerningCount = 0;
  // Marks the flags as coming from a file, which changes how WritesLayout and WritesANSI decide.
  FlagsAsRead = true;
  if (FontFlagsHasLayout) ReadLayout(BE, NumGlyphs);
}

void TSWFDefineFont2::ReadOffsetsAndGlyphs(TBitsEngine& BE, uint16_t NumGlyphs) {
  uint32_t Width = FontFlagsWideOffsets ? 4 : 2;
  GlyphShapeTable.clear();
  // A font with no glyphs may end before its code table offset. This is remembered so that writing
  // leaves the offset out as well.
  NoCodeTableOffset = NumGlyphs == 0 && BE.Remaining() < Width;
  if (NoCodeTableOffset) return;
  uint64_t TableStart = BE.Position();
  uint64_t TagLeft = BE.Remaining();
  // NumGlyphs plus one offsets are checked: one per glyph and one for the code table.
  CheckCountFits(BE, NumGlyphs + 1u, Width, "Font offset table");
  std::vector<uint32_t> Offsets(NumGlyphs);
  for (auto& O : Offsets) O = BE.ReadUInt(Width);
  BE.ReadUInt(Width);  // the code table offset: the codes follow the last glyph
  GlyphShapeTable.resize(NumGlyphs);
  for (size_t I = 0; I < Offsets.size(); ++I) {
    // TagLeft is measured from the start of the table, so an offset equal to or past it would
    // point outside the tag.
    if (Offsets[I] >= TagLeft) throw ESWFReadError("Glyph offset points past the end of the font tag");
    BE.FlushBits(false);
    // Pending bits are dropped before each seek because glyphs start on byte boundaries at their
    // own offsets.
    BE.BitsStream().SetPosition(TableStart + Offsets[I]);
    ReadGlyph(BE, GlyphShapeTable[I]);
  }
}

void TSWFDefineFont2::ReadLayout(TBitsEngine& BE, uint16_t NumGlyphs) {
  FontAscent = BE.ReadWord();
  FontDescent = BE.ReadWord();
  // Ascent and descent are read unsigned. Leading is signed.
  FontLeading = static_cast<int16_t>(BE.ReadWord());
  CheckCountFits(BE, NumGlyphs, 2, "Font advance table");
  FontAdvanceTable.resize(NumGlyphs);
  for (auto& A : FontAdvanceTable) A = static_cast<int16_t>(BE.ReadWord());
  // One byte per rectangle is the smallest check possible, since rectangles vary in size.
  CheckCountFits(BE, NumGlyphs, 1, "Font bounds table");
  FontBoundsTable.resize(NumGlyphs);
  for (auto& R : FontBoundsTable) BE.ReadSWFRect(R);
  KerningCount = BE.ReadWord();
  uint32_t CodeSize = FontFlagsWideCodes ? 2 : 1;
  // Each kerning record is two codes and a word: 4 bytes with narrow codes, 6 with wide ones.
  CheckCountFits(BE, KerningCount, 2 * CodeSize + 2, "Font kerning table");
  FontKerningTable.resize(KerningCount);
  for (auto& K : FontKerningTable) {
    K.KerningCode1 = ReadCode(BE, FontFlagsWideCodes);
    K.KerningCode2 = ReadCode(BE, FontFlagsWideCodes);
    K.KerningAdjustment = static_cast<int16_t>(BE.ReadWord());
  }
}

bool TSWFDefineFont2::ChooseWideOffsets(size_t GlyphDataSize) const {
  size_t Count = CodeTable.size();
  // The largest narrow offset is the code table offset, the table plus all glyph data. For
  // example, 100 glyphs with 60000 bytes of data give 202 + 60000 = 60202, which fits.
  bool NarrowFits = (Count + 1) * 2 + GlyphDataSize <= 0xFFFF;
  // A width read from the file is kept when it still fits. With no kept width (0), more than 128
  // glyphs or data that does not fit choose wide offsets.
  if (KeptOffsetWidth == 4) return true;
  if (KeptOffsetWidth == 2) return !NarrowFits;
  return Count > 128 || !NarrowFits;
}

void TSWFDefineFont2::WriteTagBody(TBitsEngine& BE) {
  size_t Count = CodeTable.size();
  if (Count > MaxGlyphCount) throw ELumivoxError("A font holds more than 65535 glyphs");
  if (GlyphShapeTable.size() != Count) throw ELumivoxError("Font glyph and code tables differ in length");
  bool Layout = WritesLayout();
  if (Layout && (FontAdvanceTable.size() != Count || FontBoundsTable.size() != Count)) {
    throw ELumivoxError("Font advance and bounds tables must hold one entry per glyph");
  }
  if (Layout && FontKerningTable.size() > 0xFFFF) throw ELumivoxError("Font kerning table too long");
  // Wide codes can be turned on here but never off, so a font read with wide codes stays wide.
  if (NeedsWideCodes(CodeTable) || (Layout && KerningNeedsWideCodes(FontKerningTable))) FontFlagsWideCodes = true;

  BE.WriteWord(FontId);
  // The offset width depends on the glyph data: lay the glyphs out first.
  TMemoryStream Glyphs;
  TBitsEngine GE(Glyphs);
  std::vector<uint64_t> Starts;
  Starts.reserve(Count);
  for (auto& Glyph : GlyphShapeTable) {
    Starts.push_back(Glyphs.GetSize());
    // Each glyph's first record may be changed here before it is encoded, so the stored glyphs
    // change as a side effect of writing.
    PrepareFirstGlyphRecord(Glyph);
    WriteGlyph(GE, Glyph);
  }
  FontFlagsWideOffsets = ChooseWideOffsets(Glyphs.GetSize());

  // The bit order matches the masks 0x80 down to 0x01 that ReadFromStream tests.
  BE.WriteBit(Layout);
  BE.WriteBit(FontFlagsShiftJIS);
  BE.WriteBit(FontFlagsSmallText);
  BE.WriteBit(WritesANSI());
  BE.WriteBit(FontFlagsWideOffsets);
  BE.WriteBit(FontFlagsWideCodes);
  BE.WriteBit(FontFlagsItalic);
  BE.WriteBit(FontFlagsBold);
  BE.WriteByte(LanguageCode);
  WriteFontName(BE, FontName, FontNameTail, SWFVersion > 5);
  BE.WriteWord(static_cast<uint16_t>(Count));

  uint32_t Width = FontFlagsWideOffsets ? 4 : 2;
  // The table holds Count plus one offsets. For example, two glyphs with narrow offsets give a
  // 6-byte table, and glyphs of 8 and 5 bytes get offsets 6 and 14, with code table offset 19.
  uint64_t TableSize = (Count + 1) * Width;
  auto WriteOffset = [&](uint64_t Offset) {
    if (Width == 4) {
      BE.WriteDWord(static_cast<uint32_t>(Offset));
    } else {
      BE.WriteWord(static_cast<uint16_t>(Offset));
    }
  };
  for (uint64_t Start : Starts) WriteOffset(TableSize + Start);
  // The code table offset is left out only for a font with no glyphs that was read without one.
  if (Count > 0 || !NoCodeTableOffset) WriteOffset(TableSize + Glyphs.GetSize());
  BE.BitsStream().Write(Glyphs.Memory(), Glyphs.GetSize());
  // Codes follow the glyph data directly, at the code table offset just written.
  WriteCodes(BE, CodeTable, FontFlagsWideCodes);
  if (Layout) WriteLayout(BE);
}

void TSWFDefineFont2::WriteLayout(TBitsEngine& BE) {
  BE.WriteWord(FontAscent);
  BE.WriteWord(FontDescent);
  BE.WriteWord(static_cast<uint16_t>(FontLeading));
  for (int16_t A : FontAdvanceTable) BE.WriteWord(static_cast<uint16_t>(A));
  for (const auto& R : FontBoundsTable) BE.WriteSWFRect(R);
  // KerningCount is reset to the table's length. WriteTagBody has already refused tables longer
  // than 0xFFFF.
  KerningCount = static_cast<uint16_t>(FontKerningTable.size());
  BE.WriteWord(KerningCount);
  for (const auto& K : FontKerningTable) {
    WriteCode(BE, K.KerningCode1, FontFlagsWideCodes);
    WriteCode(BE, K.KerningCode2, FontFlagsWideCodes);
    BE.WriteWord(static_cast<uint16_t>(K.KerningAdjustment));
  }
}

void TSWFDefineFont2::WriteGlyphsToXML(TXMLNode& Node) {
  for (size_t I = 0; I < GlyphShapeTable.size(); ++I) {
    TXMLNode G = Node.append_child("Glyph");
    SetIntAttribute(G, "Num", static_cast<int64_t>(I));
    if (I < CodeTable.size()) SetIntAttribute(G, "Code", CodeTable[I]);
    if (FontFlagsHasLayout && I < FontAdvanceTable.size()) {
      // The signed advance is written as unsigned, so -1 appears as 65535. ReadGlyphsFromXML casts
      // it back to -1.
      SetIntAttribute(G, "Advance", static_cast<uint16_t>(FontAdvanceTable[I]));
    }
    if (FontFlagsHasLayout && I < FontBoundsTable.size()) WriteXMLRect(G, FontBoundsTable[I].GetRect());
    WriteShapeRecordsToXML(G, GlyphShapeTable[I], true);
  }
  // Kerning elements follow all glyphs. On reading, they are recognised by name in any position.
  for (const auto& K : FontKerningTable) {
    TXMLNode E = Node.append_child("Kerning");
    SetIntAttribute(E, "KerningCode1", K.KerningCode1);
    SetIntAttribute(E, "KerningCode2", K.KerningCode2);
    SetIntAttribute(E, "KerningAdjustment", K.KerningAdjustment);
  }
}

void TSWFDefineFont2::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  // Externality depends on the code table here, where DefineFont uses its glyph table.
  bool External = FontIsExternal(!CodeTable.empty(), Settings);
  if (External && Settings.FontFileType == FontFileTypeByteCode) {
    WriteBodyFile(*this, Node, Settings);
  } else {
    WriteGlyphsToXML(Node);
    if (External) MoveChildrenToFile(Node, Settings);
  }
  SetIntAttribute(Node, "ID", FontId);
  WriteNameToXML(Node, FontName, FontNameTail);
  SetBoolAttribute(Node, "SmallText", FontFlagsSmallText);
  SetBoolAttribute(Node, "ShiftJIS", FontFlagsShiftJIS);
  SetBoolAttribute(Node, "ANSI", WritesANSI());
  SetBoolAttribute(Node, "Italic", FontFlagsItalic);
  SetBoolAttribute(Node, "Bold", FontFlagsBold);
  SetIntAttribute(Node, "LanguageCode", LanguageCode);
  // The code width and a kept offset width, so the font comes back as it was.
  SetBoolAttribute(Node, "WideCodes", FontFlagsWideCodes);
  // WideOffsets is written only when the kept width differs from what the default rule (wide above
  // 128 glyphs) would choose. For example, a 50-glyph font read with wide offsets writes
  // WideOffsets="true".
  if (KeptOffsetWidth != 0 && (KeptOffsetWidth == 4) != (CodeTable.size() > 128)) {
    SetBoolAttribute(Node, "WideOffsets", KeptOffsetWidth == 4);
  }
  // Ascent, descent and leading appear only when layout will be written, and their presence is
  // what turns layout on when reading.
  if (!WritesLayout()) return;
  SetIntAttribute(Node, "Ascent", FontAscent);
  SetIntAttribute(Node, "Descent", FontDescent);
  SetIntAttribute(Node, "Leading", FontLeading);
}

void TSWFDefineFont2::ReadGlyphsFromXML(const TXMLNode& Node) {
  for (TXMLNode Child : Node.children()) {
    if (Child.type() != pugi::node_element) continue;
    if (std::string_view(Child.name()) == "Kerning") {
      TSWFKerningRecord K;
      K.KerningCode1 = static_cast<uint16_t>(GetRequiredIntAttribute(Child, "KerningCode1"));
      K.KerningCode2 = static_cast<uint16_t>(GetRequiredIntAttribute(Child, "KerningCode2"));
      K.KerningAdjustment = static_cast<int16_t>(GetRequiredIntAttribute(Child, "KerningAdjustment"));
      FontKerningTable.push_back(K);
      continue;
    }
    // A glyph without a Code attribute gets code 0.
    uint16_t Code = static_cast<uint16_t>(GetIntAttribute(Child, "Code", 0));
    CodeTable.push_back(Code);
    if (Code > 0xFF) FontFlagsWideCodes = true;
    ReadShapeRecordsFromXML(Child, GlyphShapeTable.emplace_back(), true);
    // Until some glyph has an Advance attribute, no layout tables are built. Once one does, every
    // later glyph gets entries too.
    if (!FontFlagsHasLayout && !HasAttribute(Child, "Advance")) continue;
    FontFlagsHasLayout = true;
    // Glyphs before the first one with an advance get empty entries.
    FontAdvanceTable.resize(CodeTable.size() - 1);
    FontBoundsTable.resize(CodeTable.size() - 1);
    FontAdvanceTable.push_back(static_cast<int16_t>(GetIntAttribute(Child, "Advance", 0)));
    TSWFRect Bounds;
    // Bounds stay an empty rectangle unless the element has an XMax attribute.
    if (HasAttribute(Child, "XMax")) Bounds.SetRect(ReadXMLRect(Child));
    FontBoundsTable.push_back(Bounds);
  }
}

void TSWFDefineFont2::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  // ID is optional here: without it the current FontId stays.
  if (HasAttribute(Node, "ID")) FontId = static_cast<uint16_t>(GetRequiredIntAttribute(Node, "ID"));
  ReadNameFromXML(Node, FontName, FontNameTail);
  LanguageCode = static_cast<uint8_t>(GetRequiredIntAttribute(Node, "LanguageCode"));
  FontFlagsSmallText = GetBoolAttribute(Node, "SmallText", false);
  FontFlagsShiftJIS = GetBoolAttribute(Node, "ShiftJIS", false);
  FontFlagsANSI = GetBoolAttribute(Node, "ANSI", true);
  FontFlagsItalic = GetBoolAttribute(Node, "Italic", false);
  FontFlagsBold = GetBoolAttribute(Node, "Bold", false);
  // The default is the current flag, so DefineFont3 stays wide unless the attribute says
  // otherwise.
  FontFlagsWideCodes = GetBoolAttribute(Node, "WideCodes", FontFlagsWideCodes);
  if (HasAttribute(Node, "WideOffsets")) KeptOffsetWidth = GetBoolAttribute(Node, "WideOffsets", false) ? 4 : 2;
  // Once Ascent is present, Descent and Leading are required too.
  if (HasAttribute(Node, "Ascent")) {
    FontFlagsHasLayout = true;
    FontAscent = static_cast<uint16_t>(GetRequiredIntAttribute(Node, "Ascent"));
    FontDescent = static_cast<uint16_t>(GetRequiredIntAttribute(Node, "Descent"));
    FontLeading = static_cast<int16_t>(GetRequiredIntAttribute(Node, "Leading"));
  }
  GlyphShapeTable.clear();
  CodeTable.clear();
  FontAdvanceTable.clear();
  FontBoundsTable.clear();
  FontKerningTable.clear();
  // A bytecode file supplies the whole body and replaces the attributes just read.
  if (ReadBodyFile(*this, Node, Settings)) return;
  pugi::xml_document Doc;
  TXMLNode Source = GlyphSourceElement(Node, Settings, Doc);
  if (Source) ReadGlyphsFromXML(Source);
  // KerningCount stops at 0xFFFF. WriteTagBody refuses a longer table outright.
  KerningCount = static_cast<uint16_t>(std::min<size_t>(FontKerningTable.size(), 0xFFFF));
  // Set even for fonts built from XML, so WritesLayout and WritesANSI follow the flags as given
  // instead of the defaults for empty fonts.
  FlagsAsRead = true;
}

// ---------------------------------------------------------------- DefineFontAlignZones

TSWFZoneData& TSWFZoneRecord::AddZoneData() { return ZoneData.emplace_back(); }

// The returned reference points into the vector and is valid only until the next record is added.
TSWFZoneRecord& TSWFZoneTable::AddZoneRecord() { return Records.emplace_back(); }

TSWFDefineFontAlignZones::TSWFDefineFontAlignZones() { TagID = 73; }

void TSWFDefineFontAlignZones::Assign(const TBasedSWFObject& Source) {
  TSWFObject::Assign(Source);
  auto* Src = dynamic_cast<const TSWFDefineFontAlignZones*>(&Source);
  if (!Src) return;
  CSMTableHint = Src->CSMTableHint;
  FontId = Src->FontId;
  ZoneTable = Src->ZoneTable;
}

void TSWFDefineFontAlignZones::ReadFromStream(TBitsEngine& BE) {
  FontId = BE.ReadWord();
  // Only the top two bits of the byte carry the hint. The rest are dropped.
  CSMTableHint = static_cast<uint8_t>(BE.ReadByte() >> 6);
  ZoneTable.Records.clear();
  // Records continue until the tag body ends, since the tag stores no record count.
  while (BE.Remaining() > 0) {
    TSWFZoneRecord& Z = ZoneTable.AddZoneRecord();
    Z.NumZoneData = BE.ReadByte();
    // Each zone datum is 4 bytes, and the mask byte follows.
    CheckCountFits(BE, Z.NumZoneData * 4u + 1u, 1, "Font zone data");
    Z.ZoneData.resize(Z.NumZoneData);
    for (auto& D : Z.ZoneData) {
      D.AlignmentCoordinate = BE.ReadWord();
      D.Range = BE.ReadWord();
    }
    uint8_t Mask = BE.ReadByte();
    // Bit 0x80 of the mask is X and 0x40 is Y. Other bits are not kept.
    Z.ZoneMaskX = Mask & 0x80;
    Z.ZoneMaskY = Mask & 0x40;
  }
}

void TSWFDefineFontAlignZones::WriteTagBody(TBitsEngine& BE) {
  BE.WriteWord(FontId);
  BE.WriteByte(static_cast<uint8_t>(CSMTableHint << 6));
  for (auto& Z : ZoneTable.Records) {
    // The count written is the number of items the record holds.
    if (Z.ZoneData.size() > 0xFF) throw ELumivoxError("A font zone record holds more than 255 zones");
    // NumZoneData is set from the data itself, so a stale count from XML or from code is never
    // written.
    Z.NumZoneData = static_cast<uint8_t>(Z.ZoneData.size());
    BE.WriteByte(Z.NumZoneData);
    for (const auto& D : Z.ZoneData) {
      BE.WriteWord(D.AlignmentCoordinate);
      BE.WriteWord(D.Range);
    }
    BE.WriteByte(static_cast<uint8_t>((Z.ZoneMaskX ? 0x80 : 0) | (Z.ZoneMaskY ? 0x40 : 0)));
  }
}

void TSWFDefineFontAlignZones::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings&) {
  SetIntAttribute(Node, "ID", FontId);
  SetIntAttribute(Node, "CSMTableHint", CSMTableHint);
  for (const auto& Z : ZoneTable.Records) {
    TXMLNode E = Node.append_child("ZoneRecord");
    SetBoolAttribute(E, "MaskX", Z.ZoneMaskX);
    SetBoolAttribute(E, "MaskY", Z.ZoneMaskY);
    for (size_t I = 0; I < Z.ZoneData.size(); ++I) {
      // Zone attributes are numbered from 1: Align1/Range1, Align2/Range2, and so on.
      std::string N = std::to_string(I + 1);
      SetIntAttribute(E, ("Align" + N).c_str(), Z.ZoneData[I].AlignmentCoordinate);
      SetIntAttribute(E, ("Range" + N).c_str(), Z.ZoneData[I].Range);
    }
  }
}

void TSWFDefineFontAlignZones::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings&) {
  FontId = static_cast<uint16_t>(GetRequiredIntAttribute(Node, "ID"));
  CSMTableHint = static_cast<uint8_t>(GetRequiredIntAttribute(Node, "CSMTableHint"));
  ZoneTable.Records.clear();
  for (TXMLNode Child : Node.children()) {
    if (Child.type() != pugi::node_element) continue;
    TSWFZoneRecord& Z = ZoneTable.AddZoneRecord();
    Z.ZoneMaskX = GetBoolAttribute(Child, "MaskX", false);
    Z.ZoneMaskY = GetBoolAttribute(Child, "MaskY", false);
    // Reading stops at the first missing AlignN, so a gap in the numbering drops every later zone.
    // Each AlignN needs a matching RangeN.
    for (size_t N = 1;; ++N) {
      std::string Align = "Align" + std::to_string(N);
      if (!HasAttribute(Child, Align.c_str())) break;
      TSWFZoneData& D = Z.AddZoneData();
      D.AlignmentCoordinate = static_cast<uint16_t>(GetRequiredIntAttribute(Child, Align.c_str()));
      D.Range = static_cast<uint16_t>(GetRequiredIntAttribute(Child, ("Range" + std::to_string(N)).c_str()));
    }
    // The count is capped at 255 here. WriteTagBody refuses more than 255 zones.
    Z.NumZoneData = static_cast<uint8_t>(std::min<size_t>(Z.ZoneData.size(), 0xFF));
  }
}

void TSWFDefineFontAlignZones::VisitReferencedIds(const TIdVisitor& Visit) { Visit(FontId); }

// ---------------------------------------------------------------- DefineFontName

TSWFDefineFontName::TSWFDefineFontName() { TagID = 88; }

void TSWFDefineFontName::Assign(const TBasedSWFObject& Source) {
  TSWFObject::Assign(Source);
  auto* Src = dynamic_cast<const TSWFDefineFontName*>(&Source);
  if (!Src) return;
  FontId = Src->FontId;
  FontName = Src->FontName;
  FontCopyright = Src->FontCopyright;
}

void TSWFDefineFontName::ReadFromStream(TBitsEngine& BE) {
  FontId = BE.ReadWord();
  FontName = BE.ReadNullTerminatedString();
  FontCopyright = BE.ReadNullTerminatedString();
}

void TSWFDefineFontName::WriteTagBody(TBitsEngine& BE) {
  BE.WriteWord(FontId);
  BE.WriteString(FontName, true, false);
  BE.WriteString(FontCopyright, true, false);
}

void TSWFDefineFontName::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings&) {
  // The id attribute is FontID here, not ID as in the other font tags.
  SetIntAttribute(Node, "FontID", FontId);
  SetAttribute(Node, "Font", FontName);
  SetAttribute(Node, "Copyright", FontCopyright);
}

void TSWFDefineFontName::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings&) {
  FontId = static_cast<uint16_t>(GetRequiredIntAttribute(Node, "FontID"));
  FontName = GetAttributeText(Node, "Font");
  FontCopyright = GetAttributeText(Node, "Copyright");
}

// Renumbering a font renumbers its name tag too.
void TSWFDefineFontName::VisitReferencedIds(const TIdVisitor& Visit) { Visit(FontId); }

}  // namespace lumivox
