/*
 * Holds a text character: 8-bit and wide text, a font reference, a color, a position or bounds,
 * and edit-field and layout settings. The setters convert coordinates through Units and register
 * the text's characters with the font, so the font knows which glyphs to carry. WriteToStream
 * writes DefineEditText for dynamic text, and DefineText or DefineText2 for static text. The
 * static path maps the text to the font's codes and scales each glyph advance to the text height.
 * It then computes bounds from position and alignment unless bounds were given, and splits the
 * glyphs into records of at most 255.
 */
#include "movie/flash_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "movie/flash_font.h"
#include "movie/flash_movie.h"
#include "swf/codepage.h"
#include "swf/errors.h"
#include "swf/text_tags.h"

namespace lumivox {

namespace {

constexpr size_t MaxGlyphsPerRecord = 255;
constexpr int32_t EmUnits = TFontReader::EmUnits;

// Clamped to the int32 range before the cast, so huge values saturate instead of converting out of
// range.
int32_t Rounded(double V) { return static_cast<int32_t>(std::clamp<double>(std::nearbyint(V), INT32_MIN, INT32_MAX)); }
int32_t Clamp32(int64_t V) { return static_cast<int32_t>(std::clamp<int64_t>(V, INT32_MIN, INT32_MAX)); }
// Negatives give 0, and values above 65535 give 65535.
uint16_t ClampWord(int64_t V) { return static_cast<uint16_t>(std::clamp<int64_t>(V, 0, 0xFFFF)); }

// 1024ths of the em at a height in twips.
int32_t AtHeight(int64_t Value, uint16_t Height) { return Rounded(static_cast<double>(Value) / EmUnits * Height); }

// 'A' gives "U+0041".
std::string CharName(char16_t U) {
  char Buf[16];
  std::snprintf(Buf, sizeof Buf, "U+%04X", static_cast<unsigned>(U));
  return Buf;
}

}  // namespace

// No font is set, so the text is registered only when SetFont is called later; the color is opaque
// black.
TFlashText::TFlashText(TFlashMovie* AMovie, const std::string& AText) : TFlashVisualObject(AMovie) {
  SetText(AText);
  SetColor({0, 0, 0, 255});
}

TFlashText::TFlashText(TFlashMovie* AMovie, const std::u16string& AText, TSWFRGBARec AColor, TFlashFont* AFont,
                       TPoint Position, uint8_t AAlign)
    : TFlashVisualObject(AMovie) {
  Init(AText, AColor, AFont);
  SetPosition(Position);
  SetAlign(AAlign);
  // Bounds are worked out at write time from this point and the alignment.
  PositionOnly = true;
}

TFlashText::TFlashText(TFlashMovie* AMovie, const std::u16string& AText, TSWFRGBARec AColor, TFlashFont* AFont,
                       const TRect& Rect)
    : TFlashVisualObject(AMovie) {
  Init(AText, AColor, AFont);
  SetBounds(Rect);
  PositionOnly = false;
}

// Only the wide text adds characters: its 8-bit copy may hold stand-ins
// ('?') for characters the code page lacks.
void TFlashText::Init(const std::u16string& AText, TSWFRGBARec AColor, TFlashFont* AFont) {
  SetFont(AFont);
  SetWideText(AText);
  Text8 = Utf16ToCodePage(AText);
  CharSpacing = 0;
  SetColor(AColor);
  AutoSize = true;
  // Height starts at the font's size, or 0 without a font.
  Height = AFont ? AFont->Size : 0;
  UseOutlines = AFont && !AFont->Device;
}

// Scaled by UnitsFactor and clamped to the int32 range.
int32_t TFlashText::Units(int32_t Value) const { return Clamp32(static_cast<int64_t>(Value) * UnitsFactor()); }

// ---------------------------------------------------------------------------
// Settings

void TFlashText::SetFont(TFlashFont* Value) {
  FontRef = Value;
  if (!Value) return;
  // The usage mark follows IsDynamic at the time of this call; a later SetDynamic does not change
  // it.
  if (IsDynamic) {
    Value->UsedByEditText = true;
  } else {
    Value->UsedByStaticText = true;
  }
  // Wide text is preferred; the 8-bit characters are added only when there is no wide text.
  if (!Text16.empty()) {
    Value->AddWideChars(Text16);
  } else if (!Text8.empty()) {
    Value->AddChars(Text8);
  }
}

void TFlashText::SetText(const std::string& Value) {
  // Unchanged text adds nothing. Otherwise the font receives the new characters before the text is
  // stored.
  if (Value == Text8) return;
  if (FontRef) FontRef->AddChars(Value);
  Text8 = Value;
}

void TFlashText::SetWideText(const std::u16string& Value) {
  if (Value == Text16) return;
  if (FontRef) FontRef->AddWideChars(Value);
  Text16 = Value;
}

TSWFRGBA& TFlashText::Color() {
  // Even a read through Color() marks the color as set, and WriteEdit writes a text color only
  // when it is set.
  ColorSet = true;
  return ColorValue;
}

void TFlashText::SetColor(TSWFRGBARec Value) { Color().SetRGBA(Value); }

void TFlashText::SetDynamic(bool Value) {
  IsDynamic = Value;
  if (!Value) return;
  // Turning dynamic on clears ReadOnly and NoSelect; turning it off leaves them as they are.
  ReadOnly = false;
  NoSelect = false;
}

void TFlashText::SetHTML(bool Value) {
  IsHTML = Value;
  // HTML implies a dynamic field, while false leaves IsDynamic unchanged.
  if (Value) SetDynamic(true);
}

void TFlashText::SetAlign(uint8_t Value) {
  AlignValue = Value;
  SetHasLayout(true);
}

void TFlashText::SetHasLayout(bool Value) {
  LayoutOn = Value;
  // The flag is pushed to the font only when it differs.
  if (FontRef && FontRef->HasLayout != Value) FontRef->SetHasLayout(Value);
}

void TFlashText::SetIndent(int32_t Value) {
  Indent = Units(Value);
  SetHasLayout(true);
}

void TFlashText::SetLeading(int32_t Value) {
  Leading = Units(Value);
  SetHasLayout(true);
}

void TFlashText::SetLeftMargin(int32_t Value) {
  LeftMargin = Units(Value);
  SetHasLayout(true);
}

void TFlashText::SetRightMargin(int32_t Value) {
  RightMargin = Units(Value);
  SetHasLayout(true);
}

// Does not switch layout on. In static text it is added to each glyph advance.
void TFlashText::SetCharSpacing(int32_t Value) { CharSpacing = Units(Value); }

// Heights past 16 bits are clamped, not wrapped.
void TFlashText::SetHeight(int32_t Value) { Height = ClampWord(static_cast<int64_t>(Value) * UnitsFactor()); }

void TFlashText::SetBounds(const TRect& Rect) {
  Bounds.SetRect({Units(Rect.Left), Units(Rect.Top), Units(Rect.Right), Units(Rect.Bottom)});
}

void TFlashText::SetPosition(TPoint Position) {
  X = Units(Position.X);
  Y = Units(Position.Y);
}

void TFlashText::SetMaxLength(uint16_t Value) {
  MaxLength = Value;
  HasMaxLength = true;
}

void TFlashText::SetUseOutlines(bool Value) {
  UseOutlines = Value;
  // Turning outlines on makes the font non-device; turning them off leaves the font as it is.
  if (Value && FontRef) FontRef->Device = false;
}

// ---------------------------------------------------------------------------
// Copying

// Values are copied as they are (twips); the font only within one movie.
void TFlashText::Assign(const TBasedSWFObject& Source) {
  TFlashVisualObject::Assign(Source);
  auto* Src = dynamic_cast<const TFlashText*>(&Source);
  if (!Src || Src == this) return;
  IsDynamic = Src->IsDynamic;
  IsHTML = Src->IsHTML;
  AlignValue = Src->AlignValue;
  // Across movies, the target keeps its own font.
  if (Src->Movie == Movie) SetFont(Src->FontRef);
  SetWideText(Src->Text16);
  // The wide text is copied first so the font gets wide characters. The 8-bit text goes through
  // SetText only when there is no wide text.
  if (Src->Text16.empty()) {
    SetText(Src->Text8);
  } else {
    Text8 = Src->Text8;
  }
  ColorValue = Src->ColorValue;
  ColorSet = Src->ColorSet;
  PositionOnly = Src->PositionOnly;
  X = Src->X;
  Y = Src->Y;
  Height = Src->Height;
  AutoSize = Src->AutoSize;
  Border = Src->Border;
  Multiline = Src->Multiline;
  NoSelect = Src->NoSelect;
  Password = Src->Password;
  ReadOnly = Src->ReadOnly;
  WordWrap = Src->WordWrap;
  // Done through the setters so the font's device and layout flags follow.
  SetUseOutlines(Src->UseOutlines);
  LeftMargin = Src->LeftMargin;
  RightMargin = Src->RightMargin;
  Indent = Src->Indent;
  Leading = Src->Leading;
  HasMaxLength = Src->HasMaxLength;
  MaxLength = Src->MaxLength;
  VariableName = Src->VariableName;
  CharSpacing = Src->CharSpacing;
  Bounds = Src->Bounds;
  Matrix = Src->Matrix;
  SetHasLayout(Src->LayoutOn);
}

// ---------------------------------------------------------------------------
// Writing

// An edit field with AutoSize needs version 6, as its tag says.
int TFlashText::MinVersion() const {
  // Static text needs version 3.
  if (!IsDynamic) return 3;
  return AutoSize ? 6 : 4;
}

void TFlashText::VisitReferencedIds(const TIdVisitor& Visit) {
  if (!FontRef) return;
  // The font is the only character the text refers to.
  uint16_t Id = FontRef->GetCharacterId();
  Visit(Id);
}

void TFlashText::WriteToStream(TBitsEngine& BE) {
  if (IsDynamic) {
    WriteEdit(BE);
  } else {
    WriteStatic(BE);
  }
}

// One text record holds at most 255 glyphs: longer texts go on in further
// records, which continue at the pen position.
void TFlashText::WriteStatic(TBitsEngine& BE) {
  // Wide text is preferred; otherwise the 8-bit text is converted. An empty text writes no tag at
  // all.
  const std::u16string Typed = !Text16.empty() ? Text16 : CodePageToUtf16(Text8);
  if (Typed.empty()) return;
  if (!FontRef) throw ELumivoxError("The static text " + std::to_string(CharacterId) + " has no font");
  TFlashFont& F = *FontRef;
  // In the codes the font carries: a surrogate pair is one glyph.
  const std::u16string Units16 = F.CharCodes().MapText(Typed);
  // Glyphs and metrics are loaded before the indexes and advances below are read.
  F.LoadGlyphs();
  F.EnsureMetrics();

  // Opaque color gives DefineText; any other alpha gives DefineText2.
  std::unique_ptr<TSWFDefineText> Tag =
      ColorValue.A == 255 ? std::make_unique<TSWFDefineText>() : std::make_unique<TSWFDefineText2>();
  Tag->CharacterId = CharacterId;

  // Maps the font's character index to its index among the written glyphs; a negative value means
  // the glyph is not written, and the code raises.
  const std::vector<int32_t> GlyphIndex = F.WrittenGlyphIndexes();
  std::vector<TSWFGlyphEntry> Entries;
  Entries.reserve(Units16.size());
  int64_t Width = 0;
  for (char16_t U : Units16) {
    int32_t I = F.IndexOfChar(U);
    if (I < 0 || GlyphIndex[static_cast<size_t>(I)] < 0) {
      throw ELumivoxError("The static text " + std::to_string(CharacterId) + " holds the character " + CharName(U) +
                          ", which its font lacks");
    }
    const TFlashChar& C = *F.Chars[static_cast<size_t>(I)];
    Width += C.Advance;
    TSWFGlyphEntry E;
    E.GlyphIndex = static_cast<uint16_t>(GlyphIndex[static_cast<size_t>(I)]);
    // An advance of half an em at height 240 gives 120; with CharSpacing 20 the entry holds 140.
    E.GlyphAdvance = Clamp32(static_cast<int64_t>(AtHeight(C.Advance, Height)) + CharSpacing);
    Entries.push_back(E);
  }

  if (PositionOnly) {
    // The extent at the text's own height: the glyph advances and the
    // font's ascent and descent.
    const int32_t W = AtHeight(Width, Height);
    const int32_t H = AtHeight(static_cast<int64_t>(F.Ascent) + F.Descent, Height);
    int32_t Left = X;
    // AlignValue 1 makes X the right edge, and 2 or 3 centre on X. With W 300 and X 1000, Left is
    // 700 or 850; any other value keeps Left at X.
    if (AlignValue == 1) Left = Clamp32(static_cast<int64_t>(X) - W);
    if (AlignValue == 2 || AlignValue == 3) Left = Clamp32(static_cast<int64_t>(X) - W / 2);
    Tag->TextBounds.SetRect({Left, Y, Clamp32(static_cast<int64_t>(Left) + W), Clamp32(static_cast<int64_t>(Y) + H)});
  } else {
    Tag->TextBounds = Bounds;
  }
  Tag->TextMatrix = Matrix;
  Tag->GlyphBits = 0;
  Tag->AdvanceBits = 0;

  TSWFTextRecord& First = Tag->AddTextRecord();
  First.SetFontId(F.GetCharacterId());
  First.GetColor().SetRGBA(ColorValue.GetRGBA());
  First.SetTextHeight(Height);
  // The baseline is the top of the bounds plus the ascent at this height. An ascent of half an em
  // at 240 with YMin 100 gives 220.
  First.SetYOffset(Clamp32(static_cast<int64_t>(AtHeight(F.Ascent, Height)) + Tag->TextBounds.YMin));
  if (Tag->TextBounds.XMin != 0) First.SetXOffset(Tag->TextBounds.XMin);
  // 600 glyphs go into records of 255, 255 and 90. Only the first record sets font, color, height
  // and offsets, so the others continue at the pen position.
  for (size_t Start = 0; Start < Entries.size(); Start += MaxGlyphsPerRecord) {
    TSWFTextRecord& R = Start == 0 ? First : Tag->AddTextRecord();
    const size_t End = std::min(Entries.size(), Start + MaxGlyphsPerRecord);
    R.GlyphEntries.assign(Entries.begin() + static_cast<ptrdiff_t>(Start),
                          Entries.begin() + static_cast<ptrdiff_t>(End));
  }
  Tag->WriteToStream(BE);
}

void TFlashText::WriteEdit(TBitsEngine& BE) {
  TSWFDefineEditText Tag;
  // Version 6 is assumed without a movie.
  Tag.SWFVersion = Movie ? Movie->GetVersion() : 6;
  Tag.CharacterId = CharacterId;
  if (PositionOnly) {
    // With only a position, the bounds are a zero-size rectangle at that point.
    Tag.Bounds.SetRect({X, Y, X, Y});
  } else {
    Tag.Bounds = Bounds;
  }
  Tag.AutoSize = AutoSize;
  Tag.Border = Border;
  Tag.HTML = IsHTML;
  Tag.Multiline = Multiline;
  Tag.NoSelect = NoSelect;
  Tag.Password = Password;
  Tag.ReadOnly = ReadOnly;
  Tag.WordWrap = WordWrap;
  // Outlines are on when asked for or when the font is not a device font.
  Tag.UseOutlines = UseOutlines || (FontRef && !FontRef->Device);
  if (FontRef) {
    Tag.HasFont = true;
    Tag.FontId = FontRef->GetCharacterId();
    Tag.FontHeight = Height;
  }
  if (ColorSet) Tag.GetTextColor().SetRGBA(ColorValue.GetRGBA());
  if (HasMaxLength) {
    Tag.HasMaxLength = true;
    Tag.MaxLength = MaxLength;
  }
  if (LayoutOn) {
    Tag.HasLayout = true;
    Tag.Align = AlignValue;
    // Margins and indent are clamped to 0 through 65535, and leading to the int16 range.
    Tag.LeftMargin = ClampWord(LeftMargin);
    Tag.RightMargin = ClampWord(RightMargin);
    Tag.Indent = ClampWord(Indent);
    Tag.Leading = static_cast<int16_t>(std::clamp<int32_t>(Leading, INT16_MIN, INT16_MAX));
  }
  Tag.VariableName = VariableName;

  const bool Bold = FontRef && FontRef->Bold, Italic = FontRef && FontRef->Italic;
  const std::string FontName = FontRef ? FontRef->Name : std::string();
  // Wide text is used when the font has wide codes; otherwise the 8-bit text is used. With
  // neither, HasText stays off.
  if (FontRef && FontRef->HasWideCodes() && !Text16.empty()) {
    Tag.HasText = true;
    Tag.WideInitialText = Text16;
    // The tags nest in matching order: with a font named Serif, bold on and text Hi, the result is
    // <font face="Serif"><b>Hi</b></font>.
    if (IsHTML) {
      Tag.WideInitialText = u"<font face=\"" + CodePageToUtf16(FontName) + u"\">" + (Bold ? u"<b>" : u"") +
                            (Italic ? u"<i>" : u"") + Text16 + (Italic ? u"</i>" : u"") + (Bold ? u"</b>" : u"") +
                            u"</font>";
    }
  } else if (!Text8.empty()) {
    Tag.HasText = true;
    Tag.InitialText = Text8;
    if (IsHTML) {
      Tag.InitialText = "<font face=\"" + FontName + "\">" + (Bold ? "<b>" : "") + (Italic ? "<i>" : "") + Text8 +
                        (Italic ? "</i>" : "") + (Bold ? "</b>" : "") + "</font>";
    }
  }
  Tag.WriteToStream(BE);
}

}  // namespace lumivox
