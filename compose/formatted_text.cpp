#include "compose/formatted_text.h"

#include <pugixml.hpp>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <QString>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "compose/text_helpers.h"
#include "swf/codepage.h"

namespace lumivox {
namespace {

// A lone space in a run is text; white space between elements is not.
constexpr unsigned ParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

bool LoadXml(pugi::xml_document& Doc, std::u16string_view Xml, unsigned Options = ParseOptions) {
  std::string Utf8 = Utf16ToUtf8(std::u16string(Xml));
  return static_cast<bool>(Doc.load_buffer(Utf8.data(), Utf8.size(), Options, pugi::encoding_utf8));
}

// Readers of run texts and style names decode references themselves: the
// parser's own strings end at a character U+0000 ("&#0;"), which would cut
// off the rest of the run.
bool LoadXmlForReading(pugi::xml_document& Doc, std::u16string_view Xml) {
  return LoadXml(Doc, Xml, ParseOptions & ~pugi::parse_escapes);
}

// The number of a character reference ("#65", "#x41") in Name; none when it
// is no number or beyond Unicode (then U+FFFD stands in).
std::optional<char32_t> ReferenceNumber(std::u16string_view Name) {
  if (Name.size() < 2 || Name[0] != u'#') return std::nullopt;
  const bool Hex = Name[1] == u'x';
  const size_t First = Hex ? 2 : 1;
  if (First >= Name.size()) return std::nullopt;
  uint32_t Value = 0;
  for (size_t I = First; I < Name.size(); ++I) {
    const char16_t C = Name[I];
    int Digit = -1;
    if (C >= u'0' && C <= u'9') Digit = C - u'0';
    else if (Hex && C >= u'a' && C <= u'f') Digit = C - u'a' + 10;
    else if (Hex && C >= u'A' && C <= u'F') Digit = C - u'A' + 10;
    if (Digit < 0) return std::nullopt;
    Value = std::min<uint32_t>(Value * (Hex ? 16 : 10) + static_cast<uint32_t>(Digit), 0x110000);
  }
  if (Value > 0x10FFFF || (Value >= 0xD800 && Value <= 0xDFFF)) return U'\uFFFD';
  return static_cast<char32_t>(Value);
}

// The longest reference name read ("#x0010FFFF" and some leading zeros):
// an ampersand without a semicolon soon after starts none.
constexpr size_t MaxReferenceName = 16;

// Text with its references (&amp; &lt; &gt; &quot; &apos; and numbers)
// replaced by their characters; an ampersand that starts none stays.
std::u16string DecodeReferences(std::u16string_view Text) {
  std::u16string Out;
  Out.reserve(Text.size());
  for (size_t I = 0; I < Text.size(); ++I) {
    size_t End = std::u16string_view::npos;
    if (Text[I] == u'&') {
      End = Text.substr(I + 1, MaxReferenceName + 1).find(u';');
      if (End != std::u16string_view::npos) End += I + 1;
    }
    if (End == std::u16string_view::npos) {
      Out.push_back(Text[I]);
      continue;
    }
    const std::u16string_view Name = Text.substr(I + 1, End - I - 1);
    std::optional<char32_t> C;
    if (Name == u"amp") C = U'&';
    else if (Name == u"lt") C = U'<';
    else if (Name == u"gt") C = U'>';
    else if (Name == u"quot") C = U'"';
    else if (Name == u"apos") C = U'\'';
    else C = ReferenceNumber(Name);
    if (!C) {
      Out.push_back(Text[I]);
      continue;
    }
    if (*C > 0xFFFF) {
      Out.push_back(static_cast<char16_t>(0xD800 + ((*C - 0x10000) >> 10)));
      Out.push_back(static_cast<char16_t>(0xDC00 + ((*C - 0x10000) & 0x3FF)));
    } else {
      Out.push_back(static_cast<char16_t>(*C));
    }
    I = End;
  }
  return Out;
}

std::u16string AttributeText(pugi::xml_attribute Attribute) {
  return DecodeReferences(Utf8ToUtf16(Attribute.value()));
}

// The document element when it is "Txt.StrFormatedText", else an empty node.
pugi::xml_node FormattedTextRoot(const pugi::xml_document& Doc) {
  pugi::xml_node Root = Doc.document_element();
  if (!Root || !SameTextNoCase(Utf8ToUtf16(Root.name()), FormattedTextElement)) return {};
  return Root;
}

// The text of every text node below Node, in document order (of a document
// loaded for reading). Walked without recursion: a run may nest elements as
// deep as the text is long.
std::u16string NodeText(pugi::xml_node Node) {
  std::u16string Text;
  pugi::xml_node Current = Node.first_child();
  while (Current) {
    if (Current.type() == pugi::node_pcdata) Text += DecodeReferences(Utf8ToUtf16(Current.value()));
    if (Current.type() == pugi::node_cdata) Text += Utf8ToUtf16(Current.value());
    if (Current.type() == pugi::node_element && Current.first_child()) {
      Current = Current.first_child();
      continue;
    }
    while (Current != Node && !Current.next_sibling()) Current = Current.parent();
    if (Current == Node) break;
    Current = Current.next_sibling();
  }
  return Text;
}

// Calls Visit for every run element with text, line by line.
template <typename Visit>
void ForEachRun(pugi::xml_node Root, Visit&& VisitRun) {
  for (pugi::xml_node Line = Root.first_child(); Line; Line = Line.next_sibling()) {
    if (Line.type() != pugi::node_element) continue;
    for (pugi::xml_node Run = Line.first_child(); Run; Run = Run.next_sibling()) {
      if (Run.type() != pugi::node_element) continue;
      std::u16string Text = NodeText(Run);
      if (Text.empty()) continue;
      VisitRun(Run, std::move(Text));
    }
  }
}

// Escaped text; characters a reader would turn into others (a bare carriage
// return into a line feed, white space in an attribute into a space) as
// character references.
std::u16string EscapeForXml(std::u16string_view Text, bool Attribute) {
  std::u16string Escaped = EscapeXmlText(Text);
  std::u16string Result;
  Result.reserve(Escaped.size());
  for (char16_t C : Escaped) {
    if (C == u'\0') {
      Result += u"&#0;";
    } else if (C == u'\r') {
      Result += u"&#13;";
    } else if (Attribute && C == u'\n') {
      Result += u"&#10;";
    } else if (Attribute && C == u'\t') {
      Result += u"&#9;";
    } else {
      Result.push_back(C);
    }
  }
  return Result;
}

// The text an ICU call writes into a buffer, grown once when too small;
// the input itself when ICU fails.
template <typename Fill>
std::u16string IcuText(std::u16string_view Input, Fill&& Write) {
  std::u16string Out(Input.size() + 8, u'\0');
  UErrorCode Error = U_ZERO_ERROR;
  int32_t Length = Write(Out.data(), static_cast<int32_t>(Out.size()), &Error);
  if (Error == U_BUFFER_OVERFLOW_ERROR && Length > 0) {
    Out.assign(static_cast<size_t>(Length), u'\0');
    Error = U_ZERO_ERROR;
    Length = Write(Out.data(), Length, &Error);
  }
  if (U_FAILURE(Error) || Length < 0) return std::u16string(Input);
  Out.resize(static_cast<size_t>(Length));
  return Out;
}

std::u16string Decomposed(std::u16string_view Text) {
  UErrorCode Error = U_ZERO_ERROR;
  const UNormalizer2* Nfd = unorm2_getNFDInstance(&Error);
  if (U_FAILURE(Error)) return std::u16string(Text);
  return IcuText(Text, [&](char16_t* To, int32_t Capacity, UErrorCode* E) {
    return unorm2_normalize(Nfd, Text.data(), static_cast<int32_t>(Text.size()), To, Capacity, E);
  });
}

// NFD(fold(NFD(Name))): equal for names that are the same without regard
// to case.
std::u16string CaselessKey(std::u16string_view Name) {
  const std::u16string First = Decomposed(Name);
  const std::u16string Folded = IcuText(First, [&](char16_t* To, int32_t Capacity, UErrorCode* E) {
    return u_strFoldCase(To, Capacity, First.data(), static_cast<int32_t>(First.size()), U_FOLD_CASE_DEFAULT, E);
  });
  return Decomposed(Folded);
}

std::u16string WriteDocument(const pugi::xml_document& Doc) {
  struct TWriter : pugi::xml_writer {
    std::string Out;
    void write(const void* Data, size_t Size) override { Out.append(static_cast<const char*>(Data), Size); }
  } Writer;
  Doc.save(Writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return Utf8ToUtf16(Writer.Out);
}

}  // namespace

bool SameTextNoCase(std::u16string_view A, std::u16string_view B) {
  if (A.size() != B.size()) return false;
  QString QA = QString::fromRawData(reinterpret_cast<const QChar*>(A.data()), static_cast<qsizetype>(A.size()));
  QString QB = QString::fromRawData(reinterpret_cast<const QChar*>(B.data()), static_cast<qsizetype>(B.size()));
  return QA.compare(QB, Qt::CaseInsensitive) == 0;
}

std::optional<size_t> MatchStyleName(const std::vector<std::u16string_view>& Names, std::u16string_view Format) {
  for (size_t I = 0; I < Names.size(); ++I) {
    if (Names[I] == Format) return I;
  }
  const std::u16string Key = CaselessKey(Format);
  for (size_t I = 0; I < Names.size(); ++I) {
    if (CaselessKey(Names[I]) == Key) return I;
  }
  return std::nullopt;
}

bool SameStyleName(std::u16string_view A, std::u16string_view B) { return A == B || CaselessKey(A) == CaselessKey(B); }

std::vector<TTextLine> ParseFormattedText(std::u16string_view Xml) {
  std::vector<TTextLine> Lines;
  pugi::xml_document Doc;
  if (!LoadXmlForReading(Doc, Xml)) return Lines;
  pugi::xml_node Root = FormattedTextRoot(Doc);
  if (!Root) return Lines;
  for (pugi::xml_node Line = Root.first_child(); Line; Line = Line.next_sibling()) {
    if (Line.type() != pugi::node_element) continue;
    TTextLine& Out = Lines.emplace_back();
    for (pugi::xml_node Run = Line.first_child(); Run; Run = Run.next_sibling()) {
      if (Run.type() != pugi::node_element) continue;
      std::u16string Text = NodeText(Run);
      if (Text.empty()) continue;
      Out.Runs.push_back({AttributeText(Run.attribute("format")), std::move(Text)});
    }
  }
  return Lines;
}

std::u16string WriteFormattedText(const std::vector<TTextLine>& Lines) { return WriteFormattedText(Lines, {}); }

std::u16string WriteFormattedText(const std::vector<TTextLine>& Lines,
                                  const std::vector<std::vector<TLineAttribute>>& Attributes) {
  std::u16string Xml = u"<Txt.StrFormatedText>";
  for (size_t I = 0; I < Lines.size(); ++I) {
    const TTextLine& Line = Lines[I];
    Xml += u"<Txt.StrLine";
    if (I < Attributes.size()) {
      for (const TLineAttribute& A : Attributes[I]) {
        Xml += u" " + A.Name + u"=\"" + EscapeForXml(A.Value, true) + u"\"";
      }
    }
    Xml += u">";
    for (const TTextRun& Run : Line.Runs) {
      Xml += u"<StrText format=\"";
      Xml += EscapeForXml(Run.Format, true);
      Xml += u"\">";
      Xml += EscapeForXml(Run.Text, false);
      Xml += u"</StrText>";
    }
    Xml += u"</Txt.StrLine>";
  }
  Xml += u"</Txt.StrFormatedText>";
  return Xml;
}

std::u16string PlainLinesToFormattedText(const std::vector<std::u16string>& Lines) {
  std::vector<TTextLine> Formatted(Lines.size());
  for (size_t I = 0; I < Lines.size(); ++I) {
    if (!Lines[I].empty()) Formatted[I].Runs.push_back({std::u16string(u"default"), Lines[I]});
  }
  return WriteFormattedText(Formatted);
}

std::vector<std::u16string> FormattedTextPlainLines(std::u16string_view Xml) {
  std::vector<std::u16string> Plain;
  for (const TTextLine& Line : ParseFormattedText(Xml)) {
    std::u16string& Text = Plain.emplace_back();
    for (const TTextRun& Run : Line.Runs) Text += Run.Text;
  }
  return Plain;
}

std::u16string RenameRunFormats(std::u16string_view Xml,
                                const std::function<std::u16string(std::u16string_view)>& Rename) {
  pugi::xml_document Doc;
  if (!LoadXml(Doc, Xml)) return std::u16string(Xml);
  pugi::xml_node Root = FormattedTextRoot(Doc);
  if (!Root) return std::u16string(Xml);
  std::vector<TTextLine> Lines = ParseFormattedText(Xml);
  for (TTextLine& Line : Lines) {
    for (TTextRun& Run : Line.Runs) Run.Format = Rename(Run.Format);
  }
  return WriteFormattedText(Lines);
}

std::u16string PrefixFormatNames(std::u16string_view Xml, std::u16string_view FontPrefix) {
  pugi::xml_document Doc;
  if (!LoadXml(Doc, Xml)) return {};
  pugi::xml_node Root = FormattedTextRoot(Doc);
  if (Root) {
    std::string Prefix = Utf16ToUtf8(std::u16string(FontPrefix));
    ForEachRun(Root, [&](pugi::xml_node Run, std::u16string&&) {
      pugi::xml_attribute Format = Run.attribute("format");
      if (!Format) Format = Run.append_attribute("format");
      Format.set_value((Prefix + Format.value()).c_str());
    });
  }
  return WriteDocument(Doc);
}

void AppendFormatText(std::u16string_view Xml, std::u16string_view StyleName, std::u16string& Chars) {
  pugi::xml_document Doc;
  if (!LoadXmlForReading(Doc, Xml)) return;
  pugi::xml_node Root = FormattedTextRoot(Doc);
  if (!Root) return;
  ForEachRun(Root, [&](pugi::xml_node Run, std::u16string&& Text) {
    if (SameTextNoCase(AttributeText(Run.attribute("format")), StyleName)) Chars += Text;
  });
}

}  // namespace lumivox
