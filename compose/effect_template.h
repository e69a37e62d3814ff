#pragma once
// One effect template (a catalogue entry or the private copy a stage item
// owns) and its parameters, as read from the template's "ParamsDefine" block.
#include <memory>
#include <string>
#include <vector>

namespace lumivox {

struct TTemplateParam {
  std::u16string Name;          // element name in "ParamsDefine"; saved values match by it
  std::u16string Value;         // current value as text; colours as colour text, "true"/"false"
  std::u16string ParamType;     // "integer", "color", "bool", "selection", "imagefile", "const", ...
  std::u16string Caption;       // row key in the parameter editor
  std::u16string DefaultValue;  // the "default" attribute
  std::u16string MinValue;      // "integer" only
  std::u16string MaxValue;      // "integer" only
  std::u16string Selection;     // "selection" only: choices separated by ";"

  bool operator==(const TTemplateParam&) const = default;
};

struct TEffectTemplate {
  std::u16string Theme;     // theme folder; empty for sound-controller and preloader templates
  std::u16string Template;  // template file name with its extension
  std::vector<TTemplateParam> Params;

  int ParamCount() const { return static_cast<int>(Params.size()); }
  bool operator==(const TEffectTemplate&) const = default;
};

// A new template with the same theme, file and its own copy of every
// parameter (values included); null gives null.
std::unique_ptr<TEffectTemplate> CloneTemplate(const TEffectTemplate* Template);

// Releases a template; a null template is ignored.
inline void FreeTemplate(std::unique_ptr<TEffectTemplate>& Template) { Template.reset(); }

}  // namespace lumivox
