/*
 * Checks a template's ParamsDefine block, read from a file or from bytes in memory. Each check
 * answers an empty string when the block passes, or a message otherwise; exceptions thrown while
 * reading become that message.
 */
#include "tools/template_check.h"

#include <pugixml.hpp>

#include "compose/effect_template.h"
#include "compose/params_define.h"
#include "compose/params_define_search.h"
#include "compose/formatted_text.h"
#include "swf/codepage.h"

namespace lumivox {

namespace {

// Text is the template's ParamsDefine block, none when it has none; Where
// names the template in the answer.
std::string CheckParamsDefine(const std::optional<std::string>& Text, const std::string& Where) {
  // For example, "no ParamsDefine block in the built template".
  if (!Text) return "no ParamsDefine block in " + Where;
  TEffectTemplate Template;
  ParseParamsDefine(*Text, Template);
  // Another document element reads as a template without parameters.
  pugi::xml_document Doc;
  Doc.load_string(Text->c_str());
  if (std::string(Doc.document_element().name()) != "ParamsDefine") {
    return "the ParamsDefine block's document element is \"" + std::string(Doc.document_element().name()) + "\"";
  }
  for (const TTemplateParam& P : Template.Params) {
    // Parameters of type const, matched without regard to case, may lack a caption; the first
    // other parameter without one is named.
    if (!SameTextNoCase(P.ParamType, u"const") && P.Caption.empty()) {
      return "parameter " + Utf16ToUtf8(P.Name) + " has no caption";
    }
  }
  return {};
}

}  // namespace

std::optional<std::string> FindParamsDefineXml(const std::string& FileName) { return ReadParamsDefineText(FileName); }

std::string CheckTemplateFile(const std::string& FileName) {
  try {
    return CheckParamsDefine(ReadParamsDefineText(FileName), FileName);
  } catch (const std::exception& E) {
    return E.what();
  }
}

std::string CheckTemplateBytes(std::vector<uint8_t>&& Bytes) {
  try {
    return CheckParamsDefine(ReadParamsDefineText(std::move(Bytes)), "the built template");
  } catch (const std::exception& E) {
    return E.what();
  }
}

}  // namespace lumivox
