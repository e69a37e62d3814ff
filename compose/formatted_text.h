#pragma once
// The formatted text of a text item: lines of runs, each run naming the font
// style its characters use. Stored as "Txt.StrFormatedText" XML without a
// declaration or white space between elements.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumivox {

struct TTextRun {
  std::u16string Format;  // font-style name
  std::u16string Text;
  bool operator==(const TTextRun&) const = default;
};

struct TTextLine {
  std::vector<TTextRun> Runs;
  bool operator==(const TTextLine&) const = default;
};

inline constexpr std::u16string_view FormattedTextElement = u"Txt.StrFormatedText";

// The lines of formatted text, walked by position (lines are the document
// element's children, runs a line's children); runs without text are passed
// over. Text that does not parse, or whose document element is not
// "Txt.StrFormatedText" (compared without case), gives no lines.
std::vector<TTextLine> ParseFormattedText(std::u16string_view Xml);

// The XML of Lines; run texts and style names escaped.
std::u16string WriteFormattedText(const std::vector<TTextLine>& Lines);

// An attribute of a line element (what the banner tells its templates about
// a line's layout).
struct TLineAttribute {
  std::u16string Name;
  std::u16string Value;
};

// The XML of Lines, line I carrying the attributes Attributes[I] (none
// where Attributes is shorter); values escaped.
std::u16string WriteFormattedText(const std::vector<TTextLine>& Lines,
                                  const std::vector<std::vector<TLineAttribute>>& Attributes);

// Formatted text of plain lines, one "default" run per non-empty line (what
// the add-text dialog makes).
std::u16string PlainLinesToFormattedText(const std::vector<std::u16string>& Lines);

// The plain text of each line.
std::vector<std::u16string> FormattedTextPlainLines(std::u16string_view Xml);

// Formatted text with every run's style name replaced by Rename(name); text
// that is not formatted text is returned unchanged.
std::u16string RenameRunFormats(std::u16string_view Xml,
                                const std::function<std::u16string(std::u16string_view)>& Rename);

// Formatted text whose runs name FontPrefix + their old style name, for the
// text templates. Text that is not formatted text gives its XML rewritten as
// it parsed, or nothing when it does not parse.
std::u16string PrefixFormatNames(std::u16string_view Xml, std::u16string_view FontPrefix);

// Appends to Chars the text of every run of Xml whose style is StyleName
// (compared without case); duplicates are kept.
void AppendFormatText(std::u16string_view Xml, std::u16string_view StyleName, std::u16string& Chars);

// Equality of template names, parameter names and types: without regard to
// case (Qt's simple case folding).
bool SameTextNoCase(std::u16string_view A, std::u16string_view B);

// The one rule by which a run's style name finds its style, in the editor,
// the composition and (through the exact names the composition hands over)
// the templates: the first style spelt exactly so, else the first whose
// name is the same without regard to case; none when no name matches.
// Without regard to case means Unicode's full case folding of the canonical
// decomposition (canonical caseless match): "ſtyle" is "STYLE", a
// final sigma is a sigma, "ß" is "ss", and the dotted capital I is
// "i" with a dot above, so "İstanbul" is not "istanbul" (no Turkish
// rules: a name means the same whatever the user's language).
std::optional<size_t> MatchStyleName(const std::vector<std::u16string_view>& Names, std::u16string_view Format);

// Whether two style names are the same without regard to case, as above.
bool SameStyleName(std::u16string_view A, std::u16string_view B);

}  // namespace lumivox
