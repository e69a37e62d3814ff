#include "compose/formatted_text.h"

#include <pugixml.hpp>

#include <QString>

#include "compose/text_helpers.h"
#include "swf/codepage.h"

namespace lumivox {
namespace {

// A lone space in a run is text; white space between elements is not.
constexpr unsigned ParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

bool LoadXml(pugi::xml_document& Doc, std::u16string_view Xml) {
  std::string Utf8 = Utf16ToUtf8(std::u16string(Xml));
  return static_cast<bool>(Doc.load_buffer(Utf8.data(), Utf8.size(), ParseOptions, pugi::encoding_utf8));
}

// The document element when it is "Txt.StrFormatedText", else an empty node.
pugi::xml_node FormattedTextRoot(const pugi::xml_document& Doc) {
  pugi::xml_node Root = Doc.document_element();
  if (!Root || !SameTextNoCase(Utf8ToUtf16(Root.name()), FormattedTextElement)) return {};
  return Root;
}

// The text of every text node below Node, in document order. Walked without
// recursion: a run may nest elements as deep as the text is long.
std::u16string NodeText(pugi::xml_node Node) {
  std::string Text;
  pugi::xml_node Current = Node.first_child();
  while (Current) {
    if (Current.type() == pugi::node_pcdata || Current.type() == pugi::node_cdata) Text += Current.value();
    if (Current.type() == pugi::node_element && Current.first_child()) {
      Current = Current.first_child();
      continue;
    }
    while (Current != Node && !Current.next_sibling()) Current = Current.parent();
    if (Current == Node) break;
    Current = Current.next_sibling();
  }
  return Utf8ToUtf16(Text);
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
    if (C == u'\r') {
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

std::vector<TTextLine> ParseFormattedText(std::u16string_view Xml) {
  std::vector<TTextLine> Lines;
  pugi::xml_document Doc;
  if (!LoadXml(Doc, Xml)) return Lines;
  pugi::xml_node Root = FormattedTextRoot(Doc);
  if (!Root) return Lines;
  for (pugi::xml_node Line = Root.first_child(); Line; Line = Line.next_sibling()) {
    if (Line.type() != pugi::node_element) continue;
    TTextLine& Out = Lines.emplace_back();
    for (pugi::xml_node Run = Line.first_child(); Run; Run = Run.next_sibling()) {
      if (Run.type() != pugi::node_element) continue;
      std::u16string Text = NodeText(Run);
      if (Text.empty()) continue;
      Out.Runs.push_back({Utf8ToUtf16(Run.attribute("format").value()), std::move(Text)});
    }
  }
  return Lines;
}

std::u16string WriteFormattedText(const std::vector<TTextLine>& Lines) {
  std::u16string Xml = u"<Txt.StrFormatedText>";
  for (const TTextLine& Line : Lines) {
    Xml += u"<Txt.StrLine>";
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
  if (!LoadXml(Doc, Xml)) return;
  pugi::xml_node Root = FormattedTextRoot(Doc);
  if (!Root) return;
  ForEachRun(Root, [&](pugi::xml_node Run, std::u16string&& Text) {
    if (SameTextNoCase(Utf8ToUtf16(Run.attribute("format").value()), StyleName)) Chars += Text;
  });
}

}  // namespace lumivox
