#pragma once
// Embedded fonts: DefineFont with DefineFontInfo and DefineFontInfo2,
// DefineFont2 and DefineFont3 with their code, advance, bounds and kerning
// tables, and the font side tags DefineFontAlignZones and DefineFontName.
// Glyph outlines are lists of shape records.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "swf/records.h"
#include "swf/shape_records.h"
#include "swf/swf_object.h"

namespace lumivox {

using TSWFGlyphShapeTable = std::vector<TSWFShapeRecordList>;

// DefineFont (10): glyph outlines only; the names and codes come in a
// DefineFontInfo.
class TSWFDefineFont : public TSWFObject {
public:
  uint16_t FontId = 0;
  TSWFGlyphShapeTable GlyphShapeTable;

  TSWFDefineFont();
  void Assign(const TBasedSWFObject& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void VisitDefinedIds(const TIdVisitor& Visit) override;
};

// DefineFontInfo (13): name, style flags and the code of each glyph of a DefineFont.
class TSWFDefineFontInfo : public TSWFObject {
public:
  std::vector<uint16_t> CodeTable;
  bool FontFlagsANSI = false, FontFlagsBold = false, FontFlagsItalic = false, FontFlagsShiftJIS = false,
       FontFlagsSmallText = false, FontFlagsWideCodes = false;
  uint16_t FontId = 0;
  std::string FontName;
  // Bytes of the stored name from its first zero byte on (usually one zero
  // byte), kept so the name is written back as it was.
  std::string FontNameTail;
  uint8_t SWFVersion = 0;

  TSWFDefineFontInfo();
  void Assign(const TBasedSWFObject& Source) override;
  void SetReadContext(const TSWFReadContext& Context) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void VisitReferencedIds(const TIdVisitor& Visit) override;

protected:
  virtual bool IsInfo2() const { return false; }
  virtual uint8_t* LanguageCodeField() { return nullptr; }
  // The name is stored in UTF-8.
  bool NameIsUtf8() const { return IsInfo2() || SWFVersion > 5; }
};

// DefineFontInfo2 (62): adds the language code; codes are always 16 bits.
class TSWFDefineFontInfo2 : public TSWFDefineFontInfo {
public:
  uint8_t LanguageCode = 0;

  TSWFDefineFontInfo2();
  int MinVersion() const override { return 6; }
  void Assign(const TBasedSWFObject& Source) override;
  // A lookup of the font finds its info too.
  void VisitLookupIds(const TIdVisitor& Visit) override { Visit(FontId); }

protected:
  bool IsInfo2() const override { return true; }
  uint8_t* LanguageCodeField() override { return &LanguageCode; }
};

struct TSWFKerningRecord {
  int16_t KerningAdjustment = 0;
  uint16_t KerningCode1 = 0, KerningCode2 = 0;

  void Assign(const TSWFKerningRecord& Source) { *this = Source; }
};

// DefineFont2 (48): outlines, codes, names and optionally the layout tables.
class TSWFDefineFont2 : public TSWFDefineFont {
public:
  std::vector<uint16_t> CodeTable;
  std::vector<int16_t> FontAdvanceTable;
  uint16_t FontAscent = 0;
  std::vector<TSWFRect> FontBoundsTable;
  uint16_t FontDescent = 0;
  bool FontFlagsANSI = false, FontFlagsBold = false, FontFlagsHasLayout = false, FontFlagsItalic = false,
       FontFlagsShiftJIS = false, FontFlagsSmallText = false, FontFlagsWideCodes = false,
       FontFlagsWideOffsets = false;
  std::vector<TSWFKerningRecord> FontKerningTable;
  int16_t FontLeading = 0;
  std::string FontName;
  std::string FontNameTail;  // as in TSWFDefineFontInfo
  uint16_t KerningCount = 0;  // as read
  uint8_t LanguageCode = 0;
  uint8_t SWFVersion = 0;

  TSWFDefineFont2();
  int MinVersion() const override { return 3; }
  void Assign(const TBasedSWFObject& Source) override;
  void SetReadContext(const TSWFReadContext& Context) override;
  void ReadFromStream(TBitsEngine& BE) override;
  // Raises ELumivoxError when the glyph, code, advance and bounds tables do
  // not agree in length, or a name is longer than 255 bytes.
  void WriteTagBody(TBitsEngine& BE) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;

  std::vector<TSWFKerningRecord>& GetKerningTable() { return FontKerningTable; }
  // The layout and ANSI flags as the writer puts them into the file.
  bool WritesLayout() const;
  bool WritesANSI() const;

private:
  // The offset width a file used (2 or 4; 0 for a new font): kept while the
  // glyph data still fits, so a file is written back as it was.
  uint8_t KeptOffsetWidth = 0;
  // A new font without glyphs is written as ANSI and without layout; a font
  // read from a file or from XML keeps the flags it had.
  bool FlagsAsRead = false;
  // A font read without glyphs and without a code table offset stays so.
  bool NoCodeTableOffset = false;

  void ReadOffsetsAndGlyphs(TBitsEngine& BE, uint16_t NumGlyphs);
  void ReadLayout(TBitsEngine& BE, uint16_t NumGlyphs);
  void WriteGlyphsAndOffsets(TBitsEngine& BE);
  void WriteLayout(TBitsEngine& BE);
  void WriteGlyphsToXML(TXMLNode& Node);
  void ReadGlyphsFromXML(const TXMLNode& Node);
  bool ChooseWideOffsets(size_t GlyphDataSize) const;
};

// DefineFont3 (75): as DefineFont2, coordinates at 20 times the resolution.
class TSWFDefineFont3 : public TSWFDefineFont2 {
public:
  TSWFDefineFont3();
  int MinVersion() const override { return 8; }
};

struct TSWFZoneData {
  uint16_t AlignmentCoordinate = 0, Range = 0;  // raw bits of half floats
};

class TSWFZoneRecord {
public:
  std::vector<TSWFZoneData> ZoneData;
  uint8_t NumZoneData = 0;
  bool ZoneMaskX = false, ZoneMaskY = false;

  TSWFZoneData& AddZoneData();
  TSWFZoneData& GetZoneData(size_t Index) { return ZoneData.at(Index); }
};

class TSWFZoneTable {
public:
  std::vector<TSWFZoneRecord> Records;

  TSWFZoneRecord& AddZoneRecord();
  TSWFZoneRecord& GetZoneRecord(size_t Index) { return Records.at(Index); }
  size_t Count() const { return Records.size(); }
};

// DefineFontAlignZones (73).
class TSWFDefineFontAlignZones : public TSWFObject {
public:
  uint8_t CSMTableHint = 0;
  uint16_t FontId = 0;
  TSWFZoneTable ZoneTable;

  TSWFDefineFontAlignZones();
  int MinVersion() const override { return 8; }
  void Assign(const TBasedSWFObject& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void VisitReferencedIds(const TIdVisitor& Visit) override;
};

// DefineFontName (88).
class TSWFDefineFontName : public TSWFObject {
public:
  uint16_t FontId = 0;
  std::string FontName, FontCopyright;

  TSWFDefineFontName();
  int MinVersion() const override { return 9; }
  void Assign(const TBasedSWFObject& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void VisitReferencedIds(const TIdVisitor& Visit) override;
};

}  // namespace lumivox
