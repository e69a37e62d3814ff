// Feeds arbitrary UTF-16 text, in two runs, to the line layout that puts a
// text item into display order (normalisation, FriBidi's ordering and
// Arabic joining, clusters) and to the character codes the fonts share:
// every cluster is a real character or a base with marks, never a
// surrogate, and every code given is one a font can carry.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "compose/display_text.h"
#include "movie/char_codes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 1) return 0;
  std::u16string Text((Size - 1) / 2, u'\0');
  for (size_t I = 0; I < Text.size(); ++I) {
    Text[I] = static_cast<char16_t>(Data[1 + 2 * I] | (Data[2 + 2 * I] << 8));
  }
  const size_t Split = Text.empty() ? 0 : Data[0] % (Text.size() + 1);
  lumivox::TTextLine Line;
  Line.Runs.push_back({u"a", Text.substr(0, Split)});
  Line.Runs.push_back({u"b", Text.substr(Split)});
  lumivox::TCharCodes Codes;
  size_t Chars = 0;
  for (const lumivox::TDisplayRun& Run : lumivox::DisplayLine(Line)) {
    if (Run.TypedRun > 1 || Run.Format != Line.Runs[Run.TypedRun].Format) std::abort();
    for (const std::u32string& Cluster : Run.Clusters) {
      if (Cluster.empty()) std::abort();
      for (char32_t C : Cluster) {
        if (lumivox::IsSurrogate(C) || C > 0x10FFFF) std::abort();
      }
      Chars += Cluster.size();
      const char16_t Code = Codes.CodeOf(Cluster);
      if (Code == 0 || lumivox::IsSurrogate(Code)) std::abort();
      if (Cluster.size() > 1 && Codes.ClusterOf(Code) != Cluster) std::abort();
    }
  }
  // Normalisation may decompose a character into a few.
  if (Chars > 4 * Text.size()) std::abort();
  for (char16_t U : Codes.MapText(Text)) {
    if (lumivox::IsSurrogate(U)) std::abort();
  }
  return 0;
}
