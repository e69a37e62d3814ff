#pragma once
// Small text helpers shared by the project model, the composition, the
// project files and the program: XML escaping, colour text and the length
// limits of the project's text fields.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lumivox {

// A colour of the user interface and of the project records: red in the low
// byte, then green, then blue; a high byte 0xFF names a system colour.
using TColor = uint32_t;

constexpr TColor MakeColor(uint8_t Red, uint8_t Green, uint8_t Blue) {
  return static_cast<TColor>(Red) | (static_cast<TColor>(Green) << 8) | (static_cast<TColor>(Blue) << 16);
}
constexpr uint8_t ColorRed(TColor Color) { return static_cast<uint8_t>(Color & 0xFF); }
constexpr uint8_t ColorGreen(TColor Color) { return static_cast<uint8_t>((Color >> 8) & 0xFF); }
constexpr uint8_t ColorBlue(TColor Color) { return static_cast<uint8_t>((Color >> 16) & 0xFF); }

// Characters a name, caption, theme or template name keeps (a field of 255
// with its terminating zero in the stored form).
constexpr size_t NameFieldChars = 254;

// The quotation mark, ampersand, apostrophe, less-than and greater-than sign
// become entities; every other character is kept.
std::u16string EscapeXmlText(std::u16string_view S);
std::string EscapeXmlText(std::string_view S);  // UTF-8 or any ASCII-compatible bytes

// Xml without the characters XML 1.0 does not allow (control characters
// other than tab, line feed and carriage return, U+FFFE and U+FFFF), whether
// they stand as themselves or as character references such as "&#1;";
// everything else is kept as it stands.
std::u16string WithoutForbiddenXmlCharacters(std::u16string_view Xml);

// "0x" and red, green, blue as two upper-case hexadecimal digits each.
std::u16string ColorToHex(TColor Color);

// Reads characters 3-4, 5-6 and 7-8 as red, green and blue (the first two
// are not looked at). A text too short or not hexadecimal there raises
// EConvertError naming the text.
TColor HexToColor(std::string_view S);
TColor HexToColor(std::u16string_view S);

// The characters of S up to its end, a zero character or MaxChars
// characters, whichever comes first.
std::u16string CopyToWideBuffer(std::u16string_view S, size_t MaxChars);

// The characters of a field up to its first zero character.
std::u16string WideBufferToString(std::u16string_view Src);

// Cuts S to a name field (NameFieldChars).
inline std::u16string FitName(std::u16string_view S) { return CopyToWideBuffer(S, NameFieldChars); }

}  // namespace lumivox
