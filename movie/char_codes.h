#pragma once
// The 16-bit codes a movie's fonts and texts share. A DefineFont2 carries
// 16-bit codes only, and players split text into UTF-16 units: a character
// outside the 16-bit range, and a base with marks that has no precomposed
// form, each get a private-use code, so that every character a text shows
// is one code in the text and one glyph in the font. One table per movie
// keeps fonts and texts in step.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace lumivox {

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
  // What Code stands for; empty when it stands for itself.
  std::u32string_view ClusterOf(char16_t Code) const;
  // Typed UTF-16 text in codes: surrogate pairs and private-use characters
  // as CodeOf gives them, lone surrogates left out. Text that needs none of
  // that comes back as it is.
  std::u16string MapText(std::u16string_view Text);
  // Private-use codes given so far.
  size_t Given() const { return Clusters.size(); }

private:
  std::map<std::u32string, char16_t, std::less<>> Codes;
  std::unordered_map<char16_t, std::u32string> Clusters;
  // Private-use characters the texts use as themselves.
  std::unordered_set<char16_t> Own;
  char16_t Next = FirstPrivate;
};

constexpr bool IsSurrogate(char32_t C) { return C >= 0xD800 && C <= 0xDFFF; }
constexpr bool IsPrivateUse(char32_t C) { return C >= TCharCodes::FirstPrivate && C <= TCharCodes::LastPrivate; }

}  // namespace lumivox
