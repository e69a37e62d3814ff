#include "tools/template_check.h"

#include <pugixml.hpp>

#include "compose/effect_template.h"
#include "compose/params_define.h"
#include "compose/params_define_search.h"
#include "compose/formatted_text.h"
#include "swf/codepage.h"

namespace lumivox {

std::optional<std::string> FindParamsDefineXml(const std::string& FileName) { return ReadParamsDefineText(FileName); }

std::string CheckTemplateFile(const std::string& FileName) {
  try {
    std::unique_ptr<TEffectTemplate> Template;
    if (!ReadParamsDefine(FileName, Template)) return "no ParamsDefine block in " + FileName;
    // Another document element reads as a template without parameters.
    pugi::xml_document Doc;
    Doc.load_string(FindParamsDefineXml(FileName).value_or("").c_str());
    if (std::string(Doc.document_element().name()) != "ParamsDefine") {
      return "the ParamsDefine block's document element is \"" + std::string(Doc.document_element().name()) + "\"";
    }
    for (const TTemplateParam& P : Template->Params) {
      if (!SameTextNoCase(P.ParamType, u"const") && P.Caption.empty()) {
        return "parameter " + Utf16ToUtf8(P.Name) + " has no caption";
      }
    }
  } catch (const std::exception& E) {
    return E.what();
  }
  return {};
}

}  // namespace lumivox
