#pragma once
// A font's own face with the faces fontconfig offers for the characters it
// lacks: each character is drawn by the own face when it has it, else by
// the fall-back the program's editor would show, and a base with its marks
// is drawn as one glyph.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "movie/media/font_reader.h"

namespace lumivox {

class TFontFaces {
public:
  // The request (Name in the user's code page) and the face matched to it.
  TFontFaces(std::string AName, bool ABold, bool AItalic, const TFontFace& OwnFace);
  ~TFontFaces();
  TFontFaces(const TFontFaces&) = delete;
  TFontFaces& operator=(const TFontFaces&) = delete;

  TFontReader& Own() { return *OwnReader; }
  // The face that draws Code: the own one when it has it, else the
  // fall-back with outlines; null when no installed face has it.
  TFontReader* ReaderFor(char32_t Code);
  bool CanDraw(char32_t Code) { return ReaderFor(Code) != nullptr; }

  // The advance of a cluster in 1024ths of the em: its base's, marks
  // adding nothing. A base no face has advances as the own face's .notdef.
  int32_t Advance(std::u32string_view Cluster);
  // Draws the cluster through Edges (units factor 1), Y down as in shapes:
  // the base as its face draws it, each further character centred over
  // the base and kept clear of it above or below. Answers the advance.
  int32_t LoadGlyph(std::u32string_view Cluster, TFlashEdges& Edges);

private:
  std::string Name;
  bool Bold, Italic;
  std::unique_ptr<TFontReader> OwnReader;
  std::vector<std::unique_ptr<TFontReader>> Others;

  TFontReader& OpenOther(const TFontFace& Face);
};

}  // namespace lumivox
