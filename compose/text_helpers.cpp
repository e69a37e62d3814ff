/*
 * Small text conversions: XML escaping for UTF-16 and byte strings, removal of characters XML 1.0
 * does not allow (raw or as numeric references), colour text of the form "0xRRGGBB" in both
 * directions, and copies to and from NUL-terminated wide buffers. The colour reader skips the
 * first two characters and reads three hexadecimal pairs after them, so ColorToHex output reads
 * back as the same colour.
 */
#include "compose/text_helpers.h"

#include <array>
#include <optional>

#include "swf/codepage.h"
#include "swf/errors.h"

namespace lumivox {
namespace {

template <typename Char>
std::basic_string<Char> EscapeXml(std::basic_string_view<Char> S) {
  std::basic_string<Char> Result;
  // Reserves an extra eighth for the longer entity forms; a longer result simply grows.
  Result.reserve(S.size() + S.size() / 8);
  for (Char C : S) {
    switch (C) {
      case '"': Result.append({'&', 'q', 'u', 'o', 't', ';'}); break;
      case '&': Result.append({'&', 'a', 'm', 'p', ';'}); break;
      case '\'': Result.append({'&', 'a', 'p', 'o', 's', ';'}); break;
      case '<': Result.append({'&', 'l', 't', ';'}); break;
      case '>': Result.append({'&', 'g', 't', ';'}); break;
      default: Result.push_back(C);
    }
  }
  return Result;
}

int HexDigit(char16_t C) {
  if (C >= u'0' && C <= u'9') return C - u'0';
  if (C >= u'A' && C <= u'F') return C - u'A' + 10;
  if (C >= u'a' && C <= u'f') return C - u'a' + 10;
  return -1;
}

// The digit pair at Index (0-based), or -1.
int HexPair(std::u16string_view S, size_t Index) {
  int High = HexDigit(S[Index]);
  int Low = HexDigit(S[Index + 1]);
  if (High < 0 || Low < 0) return -1;
  return High * 16 + Low;
}

// Red, green and blue from characters 3-8; nothing when they are missing or
// not hexadecimal.
std::optional<TColor> ParseHexColor(std::u16string_view S) {
  // For "0xFF8000" the pairs at indices 2, 4 and 6 give red 255, green 128 and blue 0; anything
  // past the eighth character is ignored.
  if (S.size() < 8) return std::nullopt;
  std::array<int, 3> Parts{};
  for (size_t I = 0; I < Parts.size(); ++I) {
    Parts[I] = HexPair(S, 2 + I * 2);
    if (Parts[I] < 0) return std::nullopt;
  }
  return MakeColor(static_cast<uint8_t>(Parts[0]), static_cast<uint8_t>(Parts[1]), static_cast<uint8_t>(Parts[2]));
}

bool IsForbiddenXmlCharacter(uint32_t C) {
  // Tab, line feed and carriage return are the only control characters XML allows, and U+FFFE and
  // U+FFFF are not allowed at all.
  if (C < 0x20) return C != u'\t' && C != u'\n' && C != u'\r';
  return C == 0xFFFE || C == 0xFFFF;
}

// The length of the character reference at Text[0] ("&#1;", "&#x1F;") when
// it names a forbidden character, else 0.
size_t ForbiddenReferenceLength(std::u16string_view Text) {
  if (Text.size() < 4 || Text[0] != u'&' || Text[1] != u'#') return 0;
  const bool Hex = Text[2] == u'x' || Text[2] == u'X';
  uint32_t Value = 0;
  size_t I = Hex ? 3 : 2;
  const size_t First = I;
  // At most eight digits are read: for "&#x1F;" the loop stops at ';' with value 31, which is
  // forbidden, so 6 is returned, while "&#9;" (a tab) returns 0 and stays in the text.
  for (; I < Text.size() && I < First + 8; ++I) {
    const int Digit = Hex ? HexDigit(Text[I]) : (Text[I] >= u'0' && Text[I] <= u'9' ? Text[I] - u'0' : -1);
    if (Digit < 0) break;
    Value = Value * (Hex ? 16 : 10) + static_cast<uint32_t>(Digit);
  }
  // No digits, a missing ';' or a ninth digit all return 0, leaving the text as written.
  if (I == First || I >= Text.size() || Text[I] != u';') return 0;
  return IsForbiddenXmlCharacter(Value) ? I + 1 : 0;
}

}  // namespace

std::u16string WithoutForbiddenXmlCharacters(std::u16string_view Xml) {
  std::u16string Result;
  Result.reserve(Xml.size());
  for (size_t I = 0; I < Xml.size();) {
    // Raw forbidden code units are dropped one at a time; a reference to a forbidden character is
    // dropped whole.
    if (IsForbiddenXmlCharacter(Xml[I])) {
      ++I;
    } else if (const size_t Reference = ForbiddenReferenceLength(Xml.substr(I))) {
      I += Reference;
    } else {
      Result.push_back(Xml[I++]);
    }
  }
  return Result;
}

std::u16string EscapeXmlText(std::u16string_view S) { return EscapeXml(S); }
std::string EscapeXmlText(std::string_view S) { return EscapeXml(S); }

std::u16string ColorToHex(TColor Color) {
  static constexpr char16_t Digits[] = u"0123456789ABCDEF";
  std::u16string Result = u"0x";
  for (uint8_t Part : {ColorRed(Color), ColorGreen(Color), ColorBlue(Color)}) {
    Result.push_back(Digits[Part >> 4]);
    Result.push_back(Digits[Part & 0xF]);
  }
  return Result;
}

TColor HexToColor(std::u16string_view S) {
  std::optional<TColor> Color = ParseHexColor(S);
  if (!Color) throw EConvertError("'" + Utf16ToUtf8(std::u16string(S)) + "' is not a valid integer value");
  return *Color;
}

TColor HexToColor(std::string_view S) {
  std::u16string Wide;
  Wide.reserve(S.size());
  // Each byte becomes the code unit of the same value, so ASCII digits parse as in the UTF-16
  // version and any other byte fails.
  for (char C : S) Wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(C)));
  std::optional<TColor> Color = ParseHexColor(Wide);
  if (!Color) throw EConvertError("'" + std::string(S) + "' is not a valid integer value");
  return *Color;
}

std::u16string CopyToWideBuffer(std::u16string_view S, size_t MaxChars) {
  // The copy ends at the first NUL and is then cut to MaxChars, so a MaxChars of 0 gives an empty
  // string.
  size_t End = S.find(u'\0');
  if (End == std::u16string_view::npos) End = S.size();
  if (End > MaxChars) End = MaxChars;
  return std::u16string(S.substr(0, End));
}

std::u16string WideBufferToString(std::u16string_view Src) {
  size_t End = Src.find(u'\0');
  return std::u16string(Src.substr(0, End == std::u16string_view::npos ? Src.size() : End));
}

}  // namespace lumivox
