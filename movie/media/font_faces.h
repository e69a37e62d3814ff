#pragma once
// A font's own face with the faces fontconfig offers for the characters it
// lacks: each character is drawn by the own face when it has it, else by
// the fall-back the program's editor would show, and a base with its marks
// is drawn as one glyph. Runs of text are shaped in these faces with
// HarfBuzz, the shaper the program's editor uses.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "movie/char_codes.h"
#include "movie/media/font_reader.h"

struct hb_font_t;

namespace lumivox {

// One glyph of a shaped run in 1024ths of the em: Cluster is the position in
// the text of the first character the glyph belongs to.
struct TRunGlyph {
  uint32_t Index = 0;
  size_t Cluster = 0;
  int32_t Advance = 0, XOffset = 0, YOffset = 0;
};

// How far a drawn cluster reaches above and below the baseline, in 1024ths
// of the em.
struct TInkReach {
  int32_t Above = 0, Below = 0;
};

// The script of a character as an OpenType tag; 0 for characters that take
// the script of their neighbours (common and inherited ones).
uint32_t CharScript(char32_t Code);

class TFontFaces {
public:
  // The request (Name in the user's code page) and the face matched to it.
  TFontFaces(std::string AName, bool ABold, bool AItalic, const TFontFace& OwnFace);
  ~TFontFaces();
  TFontFaces(const TFontFaces&) = delete;
  TFontFaces& operator=(const TFontFaces&) = delete;

  TFontReader& Own() { return *OwnReader; }
  // The reader of one of these faces (opened on first need); raises
  // ELumivoxError when its file cannot be read.
  TFontReader& ReaderOf(const TFontFace& Face);
  // The face that draws Code: the own one when it has it, else the
  // fall-back with outlines; null when no installed face has it.
  TFontReader* ReaderFor(char32_t Code);
  bool CanDraw(char32_t Code) { return ReaderFor(Code) != nullptr; }

  // The advance of a cluster in 1024ths of the em: its base's, marks
  // adding nothing. A base no face has advances as the own face's .notdef.
  int32_t Advance(std::u32string_view Cluster);
  // Draws the cluster through Edges (units factor 1), Y down as in shapes:
  // the base as its face draws it, each further character centred over
  // the base and kept clear of it above or below. Answers the advance;
  // Reach tells how far the ink goes.
  int32_t LoadGlyph(std::u32string_view Cluster, TFlashEdges& Edges, TInkReach* Reach = nullptr);
  // Draws a shaped cluster the same way: its glyphs where the shaper put
  // them, as one outline. Answers its advance; Reach tells how far it goes.
  int32_t LoadShaped(const TShapedCluster& Shape, TFlashEdges& Edges, TInkReach* Reach = nullptr);
  // The outline LoadShaped draws, Y up, with the cluster's advance.
  TGlyphOutline ShapedOutline(const TShapedCluster& Shape);

  // Shapes Text[From, To), one run of one direction and Script, in Reader's
  // face; the text around the run is context (joining across a change of
  // style). The glyphs come in visual order; none when the face cannot be
  // shaped. Kerning and the optional ligatures stay off: templates lay
  // characters out one by one by their own advances.
  std::vector<TRunGlyph> ShapeRun(TFontReader& Reader, std::u32string_view Text, size_t From, size_t To,
                                  bool RightToLeft, uint32_t Script);
  // Code drawn alone: the glyph its character map gives and that glyph's
  // advance, unshaped, as ShapeRun measures.
  TRunGlyph NominalGlyph(TFontReader& Reader, char32_t Code);

private:
  std::string Name;
  bool Bold, Italic;
  TFontReader* OwnReader;  // shared by all compositions
  std::vector<TFontReader*> Others;  // shared by all compositions
  std::map<const TFontReader*, hb_font_t*> ShapingFonts;  // shared by all faces of the file

  TFontReader& OpenOther(const TFontFace& Face);
  hb_font_t* ShapingFont(TFontReader& Reader);
};

}  // namespace lumivox
