#pragma once
// Static texts (DefineText, DefineText2) with their text records, the edit
// text field (DefineEditText) and the anti-aliasing settings of a text
// (CSMTextSettings).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "swf/records.h"
#include "swf/swf_object.h"

namespace lumivox {

struct TSWFGlyphEntry {
  int32_t GlyphAdvance = 0;
  uint16_t GlyphIndex = 0;
};

// One run of glyphs of a static text, with the style it switches to.
class TSWFTextRecord {
public:
  uint16_t FontId = 0;
  std::vector<TSWFGlyphEntry> GlyphEntries;
  bool HasColor = false, HasFont = false, HasXOffset = false, HasYOffset = false;
  std::unique_ptr<TSWFRGBA> TextColor;  // created on first use
  uint16_t TextHeight = 0;              // twips
  int32_t XOffset = 0, YOffset = 0;     // twips
  bool HasAlpha = false;                // the colour is written with alpha

  void Assign(const TSWFTextRecord& Source);
  TSWFRGBA& GetColor();
  void SetFontId(uint16_t Value);
  void SetTextHeight(uint16_t Value);
  void SetXOffset(int32_t Value);
  void SetYOffset(int32_t Value);
  TSWFGlyphEntry& GetGlyphEntry(size_t Index) { return GlyphEntries.at(Index); }

  // FlagByte is the first byte of the record, already read by the caller.
  void ReadFromStream(TBitsEngine& BE, uint8_t FlagByte, uint32_t GlyphBits, uint32_t AdvanceBits);
  void WriteToStream(TBitsEngine& BE, uint32_t GlyphBits, uint32_t AdvanceBits) const;
  // Raises GlyphBits and AdvanceBits to what the record's glyph entries need.
  void ReadFromXML(const TXMLNode& Node, uint32_t& GlyphBits, uint32_t& AdvanceBits);
  void WriteToXML(TXMLNode& Node) const;
  // The bit widths the glyph entries need at least.
  void NeededBits(uint32_t& GlyphBits, uint32_t& AdvanceBits) const;
};

using TSWFTextRecordPtr = std::unique_ptr<TSWFTextRecord>;

// DefineText (11).
class TSWFDefineText : public TSWFObject {
public:
  uint8_t AdvanceBits = 0;
  uint16_t CharacterId = 0;
  uint8_t GlyphBits = 0;
  bool HasAlpha = false;
  TSWFRect TextBounds;
  TSWFMatrix TextMatrix;
  std::vector<TSWFTextRecordPtr> TextRecords;

  TSWFDefineText();
  void Assign(const TBasedSWFObject& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void VisitDefinedIds(const TIdVisitor& Visit) override;
  void VisitReferencedIds(const TIdVisitor& Visit) override;

  TSWFTextRecord& GetTextRecord(size_t Index) { return *TextRecords.at(Index); }
  TSWFTextRecord& AddTextRecord();
};

// DefineText2 (33): colours with alpha.
class TSWFDefineText2 : public TSWFDefineText {
public:
  TSWFDefineText2();
  int MinVersion() const override { return 3; }
};

// DefineEditText (37).
class TSWFDefineEditText : public TSWFObject {
public:
  uint8_t Align = 0;  // 0 left, 1 right, 2 centre, 3 justify
  bool AutoSize = false, Border = false;
  TSWFRect Bounds;
  uint16_t CharacterId = 0;
  uint16_t FontHeight = 0, FontId = 0;
  bool HasFont = false, HasLayout = false, HasMaxLength = false, HasText = false, HasTextColor = false;
  bool HTML = false;
  uint16_t Indent = 0;
  std::string InitialText;
  int16_t Leading = 0;
  uint16_t LeftMargin = 0, MaxLength = 0;
  bool Multiline = false, NoSelect = false, Password = false, ReadOnly = false;
  uint16_t RightMargin = 0;
  // Version of the movie; 0 for a tag read from a file, whose strings are
  // then written back as the bytes they were.
  uint32_t SWFVersion = 0;
  std::unique_ptr<TSWFRGBA> TextColor;  // created on first use
  bool UseOutlines = false;
  std::string VariableName;
  std::u16string WideInitialText;
  bool WordWrap = false, HasFontClass = false;
  std::string FontClass;

  TSWFDefineEditText();
  int MinVersion() const override;
  void Assign(const TBasedSWFObject& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void VisitDefinedIds(const TIdVisitor& Visit) override;
  void VisitReferencedIds(const TIdVisitor& Visit) override;

  TSWFRGBA& GetTextColor();
};

// CSMTextSettings (74).
class TSWFCSMTextSettings : public TSWFObject {
public:
  uint8_t GridFit = 0;
  float Sharpness = 0;
  uint16_t TextId = 0;
  float Thickness = 0;
  uint8_t UseFlashType = 0;

  TSWFCSMTextSettings();
  int MinVersion() const override { return 8; }
  void Assign(const TBasedSWFObject& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void VisitReferencedIds(const TIdVisitor& Visit) override;
};

}  // namespace lumivox
