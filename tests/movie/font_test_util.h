#pragma once
// Helpers of the font and text tests: what npm swf-parser reads of the fonts
// and texts of a movie (tests/movie/swf_text_dump.mjs), and what fontTools
// reads of an installed face.
#include <map>
#include <string>
#include <vector>

#include "movie/media/font_reader.h"
#include "movie_test_util.h"

namespace lumivox::test {

// The dump's lines for the movie's bytes; raises when node fails.
std::vector<std::string> DumpTexts(const TBytes& File);
// The value of "key=" in a dump line ("" when absent); a quoted value is
// returned with its quotes.
std::string Field(const std::string& Line, const std::string& Key);
std::vector<int> IntList(const std::string& Value);

// fontTools' advances of the codes and Windows ascent and descent, scaled to
// 1024 units per em and rounded.
struct TFontToolsMetrics {
  int Ascent = 0, Descent = 0;
  std::map<char32_t, int> Advances;
};
TFontToolsMetrics FontToolsMetrics(const TFontFace& Face, const std::vector<char32_t>& Codes);

}  // namespace lumivox::test
