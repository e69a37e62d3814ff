#pragma once
// The 16-bit codes a movie's fonts and texts share. A DefineFont2 carries
// 16-bit codes only, and players split text into UTF-16 units: a character
// outside the 16-bit range, and a base with marks that has no precomposed
// form, each get a private-use code, so that every character a text shows
// is one code in the text and one glyph in the font. One table per movie
// keeps fonts and texts in step. A shaped cluster (glyphs a shaper placed
// for some characters in one face) gets a code of its own as well.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "movie/media/font_reader.h"

namespace lumivox {

// One glyph of a shaped cluster at its place from the cluster's origin, in
// 1024ths of the em, Y up.
struct TShapedGlyph {
  uint32_t Index = 0;
  int32_t X = 0, Y = 0;
  bool operator==(const TShapedGlyph&) const = default;
};

// Characters as the shaper drew them in one face: the glyphs in drawing
// order and the advance of the whole.
struct TShapedCluster {
  std::u32string Chars;  // as typed
  TFontFace Face;
  std::vector<TShapedGlyph> Glyphs;
  int32_t Advance = 0;
};

class TCharCodes {
public:
  static constexpr char16_t FirstPrivate = 0xE000;
  static constexpr char16_t LastPrivate = 0xF8FF;

  // The code that stands for Cluster (one character, or a base and its
  // marks). A single character of 16 bits is its own code, unless it is a
  // private-use code given to another cluster before; 0 for an empty
  // cluster, a lone surrogate, U+0000 (itself), or when every private-use
  // code is taken.
  char16_t CodeOf(std::u32string_view Cluster);
  // The code of a shaped cluster: the same characters shaped alike in the
  // same face share it; 0 when every private-use code is taken.
  char16_t CodeOfShape(const TShapedCluster& Shape);
  // What Code stands for; empty when it stands for itself.
  std::u32string_view ClusterOf(char16_t Code) const;
  // The shaped cluster Code stands for; null when it stands for characters.
  const std::shared_ptr<const TShapedCluster>& ShapeOf(char16_t Code) const;
  // Typed UTF-16 text in codes: surrogate pairs and private-use characters
  // as CodeOf gives them, lone surrogates left out. Text that needs none of
  // that comes back as it is.
  std::u16string MapText(std::u16string_view Text);
  // Private-use codes given so far.
  size_t Given() const { return Clusters.size(); }

private:
  std::map<std::u32string, char16_t, std::less<>> Codes;
  std::unordered_map<char16_t, std::u32string> Clusters;
  std::unordered_map<char16_t, std::shared_ptr<const TShapedCluster>> Shapes;
  // Private-use characters the texts use as themselves.
  std::unordered_set<char16_t> Own;
  char16_t Next = FirstPrivate;

  char16_t NewCode(std::u32string Key, std::u32string_view Cluster);
};

constexpr bool IsSurrogate(char32_t C) { return C >= 0xD800 && C <= 0xDFFF; }
constexpr bool IsPrivateUse(char32_t C) { return C >= TCharCodes::FirstPrivate && C <= TCharCodes::LastPrivate; }

}  // namespace lumivox
