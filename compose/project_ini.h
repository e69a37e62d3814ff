#pragma once
// The INI document of project files: one section "OPTIONS" of KEY=VALUE
// lines, 8-bit text with UTF-8 values, CRLF line ends. Our own, since the
// format's reading rules (trimming, "=" split, names without case) are what
// old project files rely on.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "swf/errors.h"

namespace lumivox {

inline constexpr std::string_view ProjectSection = "OPTIONS";

// The bytes of a project file as UTF-8 text. Files are written as UTF-8
// without a byte-order mark, but an editor may add one or save the file as
// UTF-16: a UTF-8 mark is dropped, UTF-16 of either byte order (with its
// mark, or without one when the first character is plain ASCII) is
// converted. Other bytes with a zero among them are no text: EProjectFormat.
// Older files were written in the Windows code page, and an editor may add
// such a line to a UTF-8 file, with its mark or without: each line that is
// not valid UTF-8 (a stray byte, a cut, overlong or surrogate sequence) is
// read as Windows-1252, every other line as UTF-8.
std::string ProjectTextAsUtf8(std::string_view Bytes);

// A project file is a few kilobytes; anything this large is not one.
inline constexpr uintmax_t MaxProjectFileBytes = 64u << 20;

// A project file that is no project's text.
class EProjectFormat : public ELumivoxError {
public:
  using ELumivoxError::ELumivoxError;
};

// A project file read into memory: the keys of its "OPTIONS" section.
class TProjectIniReader {
public:
  // Every line is trimmed; empty lines and lines beginning with ";" are
  // skipped; "[name]" starts a section, lines before the first one are
  // ignored; a line with "=" is split at its first "=" and both sides
  // trimmed again. Section and key names compare without case; the first
  // of two equal keys counts.
  explicit TProjectIniReader(std::string_view Text);

  // The value of Key, or nothing when the key is missing (an empty value is
  // an empty text, not a missing key).
  std::optional<std::string_view> Find(std::string_view Key) const;
  // The value, or Default when the key is missing.
  std::string ReadString(std::string_view Key, std::string_view Default) const;

  // Every value, in no particular order.
  std::vector<std::string_view> AllValues() const;

  // The text has an "OPTIONS" section line (a project file always has).
  bool HasSection() const { return SectionFound; }
  // How many keys are Stem followed by an index (decimal digits), compared
  // without case: "I_BGIMAGELEFT" counts I_BGIMAGELEFT0, I_BGIMAGELEFT1 ...
  size_t IndexedKeyCount(std::string_view Stem) const;
  // The same for every stem that begins with Prefix.
  size_t IndexedKeyCountWithPrefix(std::string_view Prefix) const;

private:
  std::unordered_map<std::string, std::string> Values;  // lower-case key -> value
  std::unordered_map<std::string, size_t> IndexedStems;  // lower-case stem -> keys
  bool SectionFound = false;
};

// The lines of a project file, written in the order they are set.
class TProjectIniWriter {
public:
  // Value is UTF-8; line breaks in it become spaces, since the format has
  // no escaping for them.
  void Write(std::string_view Key, std::string_view Value);
  // "[OPTIONS]", the lines, an empty line; every line ends with CRLF.
  std::string Text() const;

private:
  std::string Lines;
};

// Integer text: decimal with an optional sign, or hexadecimal after "0x" or
// "0X" when the text is longer than two characters; nothing for anything
// else, and for a value outside the 32-bit range.
std::optional<int32_t> ParseIniInteger(std::string_view Text);

// Floating-point text with "." or "," as the decimal separator; nothing
// when the text is not a finite number.
std::optional<double> ParseIniFloat(std::string_view Text);

// A single-precision value widened and written with at most 15 significant
// digits in general format: 0 "0", 1.5 "1.5", 0.1f "0.100000001490116".
std::string FormatIniFloat(float Value);

std::string LowerAscii(std::string_view S);

}  // namespace lumivox
