#pragma once
// A line of formatted text as the banner shows it. Templates lay a line's
// characters out one after the other from the left, so they receive it in
// display order, one unit per cluster: each run normalised (NFC), the line's
// levels found by the bidirectional algorithm (FriBidi), the line cut into
// pieces of one level, one typed run, one face and one script, each piece
// shaped by HarfBuzz in its face and the pieces laid out in display order.
// A cluster that is one character drawn by its own glyph stays that
// character; any other (a letter with marks, a joined Arabic letter, a
// reordered Indic syllable) is the glyphs the shaper placed, drawn as one.
// Projects keep the text as typed.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "compose/formatted_text.h"
#include "movie/char_codes.h"

namespace lumivox {

class TFontFaces;

struct TDisplayCluster {
  // The characters as typed, without invisible ones; a plain character in
  // right-to-left text is the mirrored one the font draws ("(" for ")").
  std::u32string Chars;
  // None for a plain character drawn by its own glyph. Held apart, since a
  // long line is mostly plain characters.
  std::unique_ptr<const TShapedCluster> Shape;
  int32_t Advance = 0;  // 1024ths of the em; 0 without faces
};

struct TDisplayRun {
  size_t TypedRun = 0;  // the run of the typed line the characters come from
  std::u16string Format;
  std::vector<TDisplayCluster> Clusters;  // display order
};

// The faces of a run's style; null when none can be opened (then the text
// is ordered but neither shaped nor checked).
using TFacesOfFormat = std::function<TFontFaces*(std::u16string_view Format)>;

// The runs of Line in display order; a run is split where the typed run
// changes. Invisible format characters (bidirectional marks, joiners,
// variation selectors) steer the layout and are no clusters; a Tab is a
// cluster "\t" of its own, as wide as a space, for the caller to widen to
// its tab stop; other control characters and characters no face draws are
// left out (added to LeftOut, in typed order). The line's direction and levels are those of the text
// as typed, the characters left out included; RightToLeft receives the
// direction (a Tab is at the line's own level, so the text between two Tabs
// stays together: in a right-to-left line the last piece is the first typed).
std::vector<TDisplayRun> DisplayLine(const TTextLine& Line, const TFacesOfFormat& FacesOf,
                                     std::vector<char32_t>* LeftOut = nullptr, bool* RightToLeft = nullptr);

// The advance of a plain line (one run) in Faces, laid out as DisplayLine
// does it, in 1024ths of the em.
int64_t DisplayWidth(std::u16string_view Text, TFontFaces& Faces);

// A control character (U+0000 to U+001F, U+007F to U+009F): never drawn
// (a Tab shows as white space).
bool IsControlCharacter(char32_t C);

// "U+1F600" for the characters of a cluster, separated by spaces.
std::string CodePointNames(std::u32string_view Cluster);

}  // namespace lumivox
