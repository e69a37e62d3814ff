#include "compose/project_ini.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "swf/codepage.h"

namespace lumivox {
namespace {

std::string_view Trim(std::string_view S) {
  auto IsBlank = [](char C) { return static_cast<unsigned char>(C) <= ' '; };
  while (!S.empty() && IsBlank(S.front())) S.remove_prefix(1);
  while (!S.empty() && IsBlank(S.back())) S.remove_suffix(1);
  return S;
}

// The next line of Text from Pos (without its CR or LF).
std::string_view NextLine(std::string_view Text, size_t& Pos) {
  size_t End = Text.find_first_of("\r\n", Pos);
  if (End == std::string_view::npos) End = Text.size();
  std::string_view Line = Text.substr(Pos, End - Pos);
  Pos = End;
  if (Pos < Text.size() && Text[Pos] == '\r') ++Pos;
  if (Pos < Text.size() && Text[Pos] == '\n') ++Pos;
  return Line;
}

std::string Utf16BytesToUtf8(std::string_view Bytes, bool BigEndian) {
  std::u16string Wide;
  Wide.reserve(Bytes.size() / 2);
  for (size_t I = 0; I + 1 < Bytes.size(); I += 2) {
    const auto First = static_cast<unsigned char>(Bytes[I]), Second = static_cast<unsigned char>(Bytes[I + 1]);
    Wide.push_back(static_cast<char16_t>(BigEndian ? (First << 8 | Second) : (Second << 8 | First)));
  }
  return Utf16ToUtf8(Wide);
}

bool StartsWith(std::string_view Bytes, std::string_view Prefix) { return Bytes.substr(0, Prefix.size()) == Prefix; }

// The length of the UTF-8 sequence at Bytes[I], or 0 when none starts there
// (a stray continuation byte, a cut or overlong sequence, a surrogate, or a
// code point beyond U+10FFFF).
size_t Utf8SequenceLength(std::string_view Bytes, size_t I) {
  const auto Byte = [&](size_t K) { return static_cast<unsigned char>(Bytes[K]); };
  const unsigned char Lead = Byte(I);
  if (Lead < 0x80) return 1;
  size_t Length = 0;
  unsigned char Low = 0x80, High = 0xBF;  // range of the second byte
  if (Lead >= 0xC2 && Lead <= 0xDF) {
    Length = 2;
  } else if (Lead >= 0xE0 && Lead <= 0xEF) {
    Length = 3;
    if (Lead == 0xE0) Low = 0xA0;
    if (Lead == 0xED) High = 0x9F;
  } else if (Lead >= 0xF0 && Lead <= 0xF4) {
    Length = 4;
    if (Lead == 0xF0) Low = 0x90;
    if (Lead == 0xF4) High = 0x8F;
  } else {
    return 0;
  }
  if (I + Length > Bytes.size()) return 0;
  if (Byte(I + 1) < Low || Byte(I + 1) > High) return 0;
  for (size_t K = 2; K < Length; ++K) {
    if ((Byte(I + K) & 0xC0) != 0x80) return 0;
  }
  return Length;
}

// Windows-1252 bytes 0x80..0x9F; the five bytes it leaves unassigned stand
// for the control characters of the same number, as Windows converts them.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Independent of the user's code page: the file was written in this one.
std::string Windows1252ToUtf8(std::string_view Bytes) {
  std::u16string Wide;
  Wide.reserve(Bytes.size());
  for (char C : Bytes) {
    const auto Byte = static_cast<unsigned char>(C);
    Wide.push_back(Byte >= 0x80 && Byte < 0xA0 ? Cp1252High[Byte - 0x80] : static_cast<char16_t>(Byte));
  }
  return Utf16ToUtf8(Wide);
}

bool IsValidUtf8(std::string_view Bytes) {
  size_t I = 0;
  while (I < Bytes.size()) {
    const size_t Length = Utf8SequenceLength(Bytes, I);
    if (Length == 0) return false;
    I += Length;
  }
  return true;
}

// Each line as UTF-8 when it is valid UTF-8, else as Windows-1252: a line an
// editor wrote in the Windows code page (a comment, one value) leaves the
// UTF-8 of every other line as it is. Line breaks are kept as they stand.
std::string LinesAsUtf8(std::string_view Bytes) {
  std::string Text;
  Text.reserve(Bytes.size() + Bytes.size() / 2);
  size_t Pos = 0;
  while (Pos < Bytes.size()) {
    size_t End = Bytes.find_first_of("\r\n", Pos);
    if (End == std::string_view::npos) End = Bytes.size();
    const std::string_view Line = Bytes.substr(Pos, End - Pos);
    Text += IsValidUtf8(Line) ? std::string(Line) : Windows1252ToUtf8(Line);
    Pos = Bytes.find_first_not_of("\r\n", End);
    if (Pos == std::string_view::npos) Pos = Bytes.size();
    Text += Bytes.substr(End, Pos - End);
  }
  return Text;
}

std::string EightBitAsUtf8(std::string_view Bytes) {
  if (IsValidUtf8(Bytes)) return std::string(Bytes);
  return LinesAsUtf8(Bytes);
}

}  // namespace

std::string ProjectTextAsUtf8(std::string_view Bytes) {
  using namespace std::string_view_literals;
  // An editor that adds the UTF-8 mark may still keep a Windows line it
  // did not touch: the mark decides nothing about the lines after it.
  if (StartsWith(Bytes, "\xEF\xBB\xBF"sv)) return EightBitAsUtf8(Bytes.substr(3));
  if (StartsWith(Bytes, "\xFF\xFE"sv)) return Utf16BytesToUtf8(Bytes.substr(2), false);
  if (StartsWith(Bytes, "\xFE\xFF"sv)) return Utf16BytesToUtf8(Bytes.substr(2), true);
  if (Bytes.find('\0') == std::string_view::npos) return EightBitAsUtf8(Bytes);
  // UTF-16 without a mark: its first character, "[" or a blank, tells the order.
  if (Bytes.size() >= 2 && Bytes[0] != '\0' && Bytes[1] == '\0') return Utf16BytesToUtf8(Bytes, false);
  if (Bytes.size() >= 2 && Bytes[0] == '\0' && Bytes[1] != '\0') return Utf16BytesToUtf8(Bytes, true);
  throw EProjectFormat("it holds binary data, not the text of a project file");
}

std::string LowerAscii(std::string_view S) {
  std::string Result(S);
  for (char& C : Result) {
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C + 32);
  }
  return Result;
}

TProjectIniReader::TProjectIniReader(std::string_view Text) {
  bool InSection = false;
  size_t Pos = 0;
  while (Pos < Text.size()) {
    std::string_view Line = Trim(NextLine(Text, Pos));
    if (Line.empty() || Line.front() == ';') continue;
    if (Line.front() == '[' && Line.back() == ']') {
      InSection = LowerAscii(Trim(Line.substr(1, Line.size() - 2))) == LowerAscii(ProjectSection);
      SectionFound = SectionFound || InSection;
      continue;
    }
    size_t Equals = Line.find('=');
    if (!InSection || Equals == std::string_view::npos) continue;
    auto [Entry, Added] =
        Values.try_emplace(LowerAscii(Trim(Line.substr(0, Equals))), std::string(Trim(Line.substr(Equals + 1))));
    if (!Added) continue;
    const std::string& Key = Entry->first;
    const size_t StemEnd = Key.find_last_not_of("0123456789") + 1;
    if (StemEnd < Key.size()) ++IndexedStems[Key.substr(0, StemEnd)];
  }
}

std::vector<std::string_view> TProjectIniReader::AllValues() const {
  std::vector<std::string_view> All;
  All.reserve(Values.size());
  for (const auto& Entry : Values) All.push_back(Entry.second);
  return All;
}

size_t TProjectIniReader::IndexedKeyCount(std::string_view Stem) const {
  auto It = IndexedStems.find(LowerAscii(Stem));
  return It == IndexedStems.end() ? 0 : It->second;
}

size_t TProjectIniReader::IndexedKeyCountWithPrefix(std::string_view Prefix) const {
  const std::string Lower = LowerAscii(Prefix);
  size_t Count = 0;
  for (const auto& [Stem, Keys] : IndexedStems) {
    if (Stem.compare(0, Lower.size(), Lower) == 0) Count += Keys;
  }
  return Count;
}

std::optional<std::string_view> TProjectIniReader::Find(std::string_view Key) const {
  auto It = Values.find(LowerAscii(Key));
  if (It == Values.end()) return std::nullopt;
  return std::string_view(It->second);
}

std::string TProjectIniReader::ReadString(std::string_view Key, std::string_view Default) const {
  return std::string(Find(Key).value_or(Default));
}

void TProjectIniWriter::Write(std::string_view Key, std::string_view Value) {
  Lines += Key;
  Lines += '=';
  for (char C : Value) Lines += (C == '\r' || C == '\n') ? ' ' : C;
  Lines += "\r\n";
}

std::string TProjectIniWriter::Text() const {
  return "[" + std::string(ProjectSection) + "]\r\n" + Lines + "\r\n";
}

std::optional<int32_t> ParseIniInteger(std::string_view Text) {
  Text = Trim(Text);
  int Base = 10;
  if (Text.size() > 2 && Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X')) {
    Text.remove_prefix(2);
    Base = 16;
  }
  bool Negative = false;
  if (Base == 10 && !Text.empty() && (Text[0] == '-' || Text[0] == '+')) {
    Negative = Text[0] == '-';
    Text.remove_prefix(1);
  }
  if (Text.empty()) return std::nullopt;
  uint64_t Value = 0;
  auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value, Base);
  if (Error != std::errc() || End != Text.data() + Text.size()) return std::nullopt;
  if (Base == 16) {
    // Eight hexadecimal digits are a 32-bit pattern, as "0xFFFFFFFF" is -1.
    if (Value > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<int32_t>(static_cast<uint32_t>(Value));
  }
  if (Negative) {
    if (Value > 0x80000000ull) return std::nullopt;
    return static_cast<int32_t>(-static_cast<int64_t>(Value));
  }
  if (Value > 0x7FFFFFFFull) return std::nullopt;
  return static_cast<int32_t>(Value);
}

std::optional<double> ParseIniFloat(std::string_view Text) {
  std::string S(Trim(Text));
  for (char& C : S) {
    if (C == ',') C = '.';
  }
  if (!S.empty() && S[0] == '+') S.erase(0, 1);
  if (S.empty() || S[0] == '+') return std::nullopt;
  double Value = 0;
  auto [End, Error] = std::from_chars(S.data(), S.data() + S.size(), Value, std::chars_format::general);
  if (Error != std::errc() || End != S.data() + S.size() || !std::isfinite(Value)) return std::nullopt;
  if (std::fabs(Value) > std::numeric_limits<float>::max()) return std::nullopt;
  return Value;
}

std::string FormatIniFloat(float Value) {
  char Buffer[64];
  std::snprintf(Buffer, sizeof Buffer, "%.15G", static_cast<double>(Value));
  std::string Text = Buffer;
  size_t E = Text.find('E');
  if (E == std::string::npos) return Text;
  // "1.5E-07" is written "1.5E-7", "1E+20" "1E20".
  std::string Mantissa = Text.substr(0, E);
  std::string_view Exponent = std::string_view(Text).substr(E + 1);
  bool Negative = !Exponent.empty() && Exponent[0] == '-';
  if (!Exponent.empty() && (Exponent[0] == '-' || Exponent[0] == '+')) Exponent.remove_prefix(1);
  while (Exponent.size() > 1 && Exponent[0] == '0') Exponent.remove_prefix(1);
  return Mantissa + "E" + (Negative ? "-" : "") + std::string(Exponent);
}

}  // namespace lumivox
