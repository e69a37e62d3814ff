#pragma once
// A text character: static text (DefineText, DefineText2) laid out with the
// glyphs of its embedded font, or an edit field (DefineEditText).
#include <cstdint>
#include <string>

#include "movie/flash_object.h"
#include "swf/records.h"

namespace lumivox {

class TFlashFont;

class TFlashText : public TFlashVisualObject {
public:
  // An empty text with the 8-bit text, opaque black (AddBlankText).
  explicit TFlashText(TFlashMovie* AMovie, const std::string& AText = {});
  // Anchored at Position (movie units), sized to its content (AddText).
  TFlashText(TFlashMovie* AMovie, const std::u16string& AText, TSWFRGBARec AColor, TFlashFont* AFont,
             TPoint Position, uint8_t AAlign);
  // Filling Rect (movie units) (AddTextRect).
  TFlashText(TFlashMovie* AMovie, const std::u16string& AText, TSWFRGBARec AColor, TFlashFont* AFont,
             const TRect& Rect);

  // Twips unless marked.
  bool PositionOnly = false;
  int32_t X = 0, Y = 0;
  uint16_t Height = 0;
  bool AutoSize = false, Border = false, Multiline = false, NoSelect = false, Password = false, ReadOnly = false,
       WordWrap = false, UseOutlines = false;
  int32_t LeftMargin = 0, RightMargin = 0, Indent = 0, Leading = 0;
  bool HasMaxLength = false;
  uint16_t MaxLength = 0;
  std::string VariableName;
  int32_t CharSpacing = 0;
  TSWFRect Bounds;
  TSWFMatrix Matrix;

  TFlashFont* Font() const { return FontRef; }
  // Adds the text's characters to the new font.
  void SetFont(TFlashFont* Value);
  const std::string& Text() const { return Text8; }
  const std::u16string& WideText() const { return Text16; }
  // Each adds its characters to the font first; nothing when unchanged.
  void SetText(const std::string& Value);
  void SetWideText(const std::u16string& Value);

  TSWFRGBA& Color();  // reading the colour also sets HasColor
  void SetColor(TSWFRGBARec Value);
  bool HasColor() const { return ColorSet; }
  // No colour: an edit field then shows in the player's default.
  void ClearColor() { ColorSet = false; }

  bool Dynamic() const { return IsDynamic; }
  void SetDynamic(bool Value);  // true also clears ReadOnly and NoSelect
  bool HTML() const { return IsHTML; }
  void SetHTML(bool Value);  // true also makes the text dynamic
  uint8_t Align() const { return AlignValue; }
  void SetAlign(uint8_t Value);  // also switches layout on
  bool HasLayout() const { return LayoutOn; }
  void SetHasLayout(bool Value);  // also the font's layout
  // Movie units.
  void SetIndent(int32_t Value);
  void SetLeading(int32_t Value);
  void SetLeftMargin(int32_t Value);
  void SetRightMargin(int32_t Value);
  void SetCharSpacing(int32_t Value);
  void SetHeight(int32_t Value);
  void SetBounds(const TRect& Rect);
  void SetPosition(TPoint Position);
  void SetMaxLength(uint16_t Value);
  // True makes the font an embedded one; false leaves it as it is.
  void SetUseOutlines(bool Value);

  void Assign(const TBasedSWFObject& Source) override;
  int MinVersion() const override;
  // Raises ELumivoxError for a static text without a font, or with a
  // character its font does not write.
  void WriteToStream(TBitsEngine& BE) override;
  void VisitReferencedIds(const TIdVisitor& Visit) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;

private:
  TFlashFont* FontRef = nullptr;
  std::string Text8;
  std::u16string Text16;
  TSWFRGBA ColorValue;
  bool ColorSet = false;
  bool IsDynamic = false, IsHTML = false, LayoutOn = false;
  uint8_t AlignValue = 0;

  void Init(const std::u16string& AText, TSWFRGBARec AColor, TFlashFont* AFont);
  int32_t Units(int32_t Value) const;
  void WriteStatic(TBitsEngine& BE);
  void WriteEdit(TBitsEngine& BE);
};

}  // namespace lumivox
