/*
 * Turns the ParamsDefine text found in a template file into parameter records. The text is
 * converted from the user's code page to UTF-8, parsed with pugixml, and each element child of the
 * root becomes one TTemplateParam through ReadParam. The two ReadParamsDefine overloads fetch the
 * text through the search module and pass it to FromText. FromText replaces the caller's template
 * only after parsing has succeeded.
 */
#include "compose/params_define.h"

#include <pugixml.hpp>

#include "compose/params_define_search.h"
#include "compose/template_params.h"
#include "compose/text_helpers.h"
#include "swf/codepage.h"
#include "swf/errors.h"

namespace lumivox {
namespace {

// Element names and attribute values both go through this one conversion, so names and values are
// fitted alike by FitName.
std::u16string Field(const char* Utf8) { return FitName(Utf8ToUtf16(Utf8)); }

// The attribute's text; a parameter that lacks it cannot be read.
std::u16string Attribute(const pugi::xml_node& Node, const char* Name) {
  const pugi::xml_attribute A = Node.attribute(Name);
  if (!A) {
    throw EConvertError("The parameter \"" + std::string(Node.name()) + "\" of the ParamsDefine block has no \"" +
                        Name + "\" attribute");
  }
  return Field(A.value());
}

TTemplateParam ReadParam(const pugi::xml_node& Node) {
  TTemplateParam P;
  P.Name = Field(Node.name());
  P.Value = Attribute(Node, "default");
  // DefaultValue keeps the template's default as a separate copy; ImageEffectName reads it rather
  // than Value.
  P.DefaultValue = P.Value;
  P.ParamType = Attribute(Node, "type");
  P.Caption = Attribute(Node, "caption");
  // min and max are required only for integer parameters, and selection only for selection
  // parameters; a missing one throws just as a missing default, type or caption does.
  if (IsParamType(P, u"integer")) {
    P.MinValue = Attribute(Node, "min");
    P.MaxValue = Attribute(Node, "max");
  }
  if (IsParamType(P, u"selection")) P.Selection = Attribute(Node, "selection");
  return P;
}

bool FromText(const std::optional<std::string>& Text, std::unique_ptr<TEffectTemplate>& Template) {
  if (!Text) return false;
  // The new template is filled apart from Template, so a parse that throws leaves the caller's
  // pointer unchanged.
  auto Found = std::make_unique<TEffectTemplate>();
  ParseParamsDefine(*Text, *Found);
  Template = std::move(Found);
  return true;
}

}  // namespace

void ParseParamsDefine(const std::string& Text, TEffectTemplate& Template) {
  pugi::xml_document Document;
  const std::string Utf8 = CodePageToUtf8(Text);
  const pugi::xml_parse_result Result = Document.load_buffer(Utf8.data(), Utf8.size(), pugi::parse_default,
                                                             pugi::encoding_utf8);
  if (!Result) {
    throw EConvertError("The ParamsDefine block is not well-formed XML: " + std::string(Result.description()) +
                        " at character " + std::to_string(Result.offset));
  }
  // Params are cleared only after the text has parsed, so malformed XML leaves the earlier
  // parameters in place; a root with another name leaves Params empty.
  Template.Params.clear();
  const pugi::xml_node Root = Document.document_element();
  // This comparison is case-sensitive, unlike the search for the variable name, which accepts any
  // case.
  if (std::string(Root.name()) != "ParamsDefine") return;
  for (const pugi::xml_node& Child : Root.children()) {
    // Text, comment and processing-instruction children are skipped; only elements become
    // parameters.
    if (Child.type() == pugi::node_element) Template.Params.push_back(ReadParam(Child));
  }
}

bool ReadParamsDefine(const std::string& FileName, std::unique_ptr<TEffectTemplate>& Template) {
  return FromText(ReadParamsDefineText(FileName), Template);
}

bool ReadParamsDefine(std::vector<uint8_t>&& Bytes, std::unique_ptr<TEffectTemplate>& Template) {
  return FromText(ReadParamsDefineText(std::move(Bytes)), Template);
}

}  // namespace lumivox
