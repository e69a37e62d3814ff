#pragma once
// What the parameter grids and colour buttons do with a template's
// parameters: which rows show, how each is edited, how an edit is stored, and
// the parameters the program itself reads.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compose/effect_template.h"
#include "compose/formatted_text.h"
#include "compose/template_lookup.h"
#include "compose/text_helpers.h"

namespace lumivox {

// Parameter types are compared without regard to case.
bool IsParamType(const TTemplateParam& Param, std::u16string_view Type);

// How a grid row is edited.
enum class TParamEditor {
  Text,         // plain text ("integer" and any other type)
  ColorButton,  // the colour dialog; the result as colour text
  PickList,     // one of PickList
  ImageButton,  // the select-image dialog (background effects only)
};

struct TParamRow {
  int ParamIndex = 0;  // into TEffectTemplate::Params
  std::u16string Caption;
  std::u16string Value;
  TParamEditor Editor = TParamEditor::Text;
  std::vector<std::u16string> PickList;
};

// The grid rows of a template of the kind: one per parameter that is not of
// type "const", in order.
std::vector<TParamRow> ParamRows(const TEffectTemplate& Template, TTemplateKind Kind);

// The choices of a selection: the pieces between ";" separators; empty
// pieces between two separators are kept, a trailing empty piece is not.
std::vector<std::u16string> SplitSelection(std::u16string_view Selection);

// Stores an edit of grid row Row (counted from 0 over the parameters that are
// not "const"). A non-empty value is stored (cut to the field); an empty one
// is ignored, except that it clears a background "imagefile" parameter.
// False when nothing changed or Row is not a row.
bool EditParamValue(TEffectTemplate& Template, TTemplateKind Kind, int Row, std::u16string_view Value);

// The first parameter named Name (without regard to case) of type "color", or null.
TTemplateParam* FindColorParam(TEffectTemplate* Template, std::u16string_view Name);
const TTemplateParam* FindColorParam(const TEffectTemplate* Template, std::u16string_view Name);

// The colour of the "color" parameter Name ("Bg.Color", "Bg.BgColor") for the
// colour buttons; nothing when the template (may be null) has no such
// parameter or its value is not colour text, so the button keeps its colour.
std::optional<TColor> TemplateColor(const TEffectTemplate* Template, std::u16string_view Name);
// Writes ColorToHex(Color) into that parameter; false when there is none.
bool SetTemplateColor(TEffectTemplate* Template, std::u16string_view Name, TColor Color);

}  // namespace lumivox
