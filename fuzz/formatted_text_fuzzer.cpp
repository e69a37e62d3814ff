// Feeds arbitrary UTF-16 text to the formatted-text reader and the routines
// that rewrite it: they read what parses, give nothing for what does not,
// and never read outside the text. What the writer makes reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "compose/formatted_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::u16string Xml(Size / 2, u'\0');
  for (size_t I = 0; I < Xml.size(); ++I) Xml[I] = static_cast<char16_t>(Data[2 * I] | (Data[2 * I + 1] << 8));
  auto Lines = lumivox::ParseFormattedText(Xml);
  lumivox::PrefixFormatNames(Xml, u"f");
  std::u16string Chars;
  lumivox::AppendFormatText(Xml, u"default", Chars);
  lumivox::RenameRunFormats(Xml, [](std::u16string_view Name) { return std::u16string(Name) + u"x"; });
  if (lumivox::ParseFormattedText(lumivox::WriteFormattedText(Lines)) != Lines) std::abort();
  return 0;
}
