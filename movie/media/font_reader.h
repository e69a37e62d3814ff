#pragma once
// Installed fonts: the face fontconfig matches to a name and style, and its
// glyph outlines, advances and metrics read through FreeType at an em of 1024
// units, unhinted, with Y downward as in shapes.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "movie/media/glyph_outline.h"
#include "swf/records.h"

namespace lumivox {

class TFlashEdges;

// The installed face chosen for a request.
struct TFontFace {
  std::string FileName;
  int Index = 0;       // the face within a font collection
  std::string Family;  // the family fontconfig chose (UTF-8)
  // The family has no bold (italic) face: the outlines are emboldened (slanted).
  bool SyntheticBold = false;
  bool SyntheticItalic = false;
  bool operator==(const TFontFace&) const = default;
};

// The face fontconfig matches to Name (in the user's code page), Bold and
// Italic; a family that is not installed ("Arial") gets its metric-compatible
// substitute, else the default face. Answers are kept per request. Raises
// ELumivoxError when no scalable font is installed at all.
TFontFace FindFontFace(const std::string& Name, bool Bold, bool Italic);

// The face fontconfig offers for a character the request's own face lacks,
// as the program's editor falls back: the first face in fontconfig's order
// for the request (FcFontSort) whose character set holds Code and which has
// outlines (colour bitmap faces have none), other than Own. None when no
// installed face qualifies. Answers are kept per request and character.
std::optional<TFontFace> FindFallbackFace(const std::string& Name, bool Bold, bool Italic, char32_t Code,
                                          const TFontFace& Own);

// In 1024ths of the em.
struct TFontMetrics {
  int32_t Ascent = 0, Descent = 0, Leading = 0;
  bool operator==(const TFontMetrics&) const = default;
};

// Where text decorations sit and how wide characters are on average, in
// 1024ths of the em; positions are above the baseline (underlines negative).
struct TFontDecorations {
  int32_t AverageWidth = 0;
  int32_t UnderlinePosition = 0, UnderlineThickness = 0;
  int32_t StrikeoutPosition = 0, StrikeoutThickness = 0;
};

// One open face; reads a whole batch of glyphs.
class TFontReader {
 public:
  static constexpr int EmUnits = 1024;
  // The slant given to faces without an italic (about 12 degrees), 16.16.
  static constexpr int32_t SyntheticSlant = 0x0366A;

  // Raises ELumivoxError when the file cannot be read as a scalable font.
  explicit TFontReader(const TFontFace& Face);
  TFontReader(const std::string& Name, bool Bold, bool Italic);
  // A font file held in memory (FileName stays empty).
  TFontReader(std::vector<uint8_t> FontData, int Index);
  ~TFontReader();
  TFontReader(const TFontReader&) = delete;
  TFontReader& operator=(const TFontReader&) = delete;

  const TFontFace& Face() const;
  // The face has only a symbol character map (the symbol charset of Windows):
  // characters below 256 are looked up at 0xF000 + code.
  bool IsSymbolFont() const;
  // Ascent and descent from the OS/2 table's Windows metrics (the horizontal
  // header's when the font has none); Leading = max(0, Ascent + Descent - 1024).
  TFontMetrics Metrics() const;
  // From the OS/2 and post tables; estimates where the face has none.
  TFontDecorations Decorations() const;
  // The character the face's character map gives the glyph, or 0 when no
  // character maps to it.
  char32_t CharOfGlyph(uint32_t GlyphIndex);
  // The face maps Code to a glyph of its own (not .notdef).
  bool HasChar(char32_t Code) const;
  // The glyph the character map gives Code; 0 (.notdef) when none.
  uint32_t GlyphIndex(char32_t Code) const;
  // What synthetic bold adds to an advance, in 1024ths of the em.
  double BoldGrowth() const;
  // A character the face lacks takes the advance and outline of .notdef.
  int32_t Advance(char32_t Code);
  // The outline (Y up, outer contours clockwise) and advance; none when
  // FreeType cannot load the glyph.
  std::optional<TGlyphOutline> ReadGlyph(char32_t Code);
  // The same for a glyph of the face by its index, as a shaper gives it.
  std::optional<TGlyphOutline> ReadGlyphByIndex(uint32_t Index);
  // Draws the glyph's outline through Edges (which must have units factor 1),
  // each contour closed, Y mirrored; answers the advance. A glyph FreeType
  // cannot load draws nothing and advances 0.
  int32_t LoadGlyph(char32_t Code, TFlashEdges& Edges);
  // The extent of a line of text: the advances added, and Ascent + Descent.
  // Surrogate pairs count as one character.
  TPoint MeasureText(std::u16string_view Text);

 private:
  std::optional<TGlyphOutline> ReadOutline(uint32_t Index);

  struct TImpl;
  std::unique_ptr<TImpl> Impl;
};

}  // namespace lumivox
