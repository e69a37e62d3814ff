/*
 * Turns a template's parameter list into editable grid rows and stores edits back into it.
 * Parameters of type "const" get no row, so row numbers and parameter indices differ: ParamRows
 * records each row's index, and ParamIndexOfRow recounts the same way when an edit arrives, so
 * both must skip the same parameters. Colour parameters are found by name and type and converted
 * through HexToColor and ColorToHex.
 */
#include "compose/template_params.h"

#include "swf/errors.h"

namespace lumivox {
namespace {

// The index in Params of grid row Row, or -1.
int ParamIndexOfRow(const TEffectTemplate& Template, int Row) {
  // Only parameters that are not "const" are counted, as in ParamRows: with parameters const,
  // color, const, bool, row 0 is index 1, row 1 is index 3 and row 2 gives -1.
  if (Row < 0) return -1;
  int Seen = 0;
  for (size_t I = 0; I < Template.Params.size(); ++I) {
    if (IsParamType(Template.Params[I], u"const")) continue;
    if (Seen++ == Row) return static_cast<int>(I);
  }
  return -1;
}

TParamEditor EditorOf(const TTemplateParam& P, TTemplateKind Kind) {
  if (IsParamType(P, u"color")) return TParamEditor::ColorButton;
  if (IsParamType(P, u"bool") || IsParamType(P, u"selection")) return TParamEditor::PickList;
  // An "imagefile" parameter of any other kind is edited as plain text.
  if (IsParamType(P, u"imagefile") && Kind == TTemplateKind::Background) return TParamEditor::ImageButton;
  return TParamEditor::Text;
}

}  // namespace

bool IsParamType(const TTemplateParam& Param, std::u16string_view Type) { return SameTextNoCase(Param.ParamType, Type); }

std::vector<std::u16string> SplitSelection(std::u16string_view Selection) {
  std::vector<std::u16string> Pieces;
  size_t Start = 0;
  while (Start < Selection.size()) {
    const size_t End = Selection.find(u';', Start);
    if (End == std::u16string_view::npos) {
      Pieces.emplace_back(Selection.substr(Start));
      break;
    }
    Pieces.emplace_back(Selection.substr(Start, End - Start));
    Start = End + 1;
  }
  return Pieces;
}

std::vector<TParamRow> ParamRows(const TEffectTemplate& Template, TTemplateKind Kind) {
  std::vector<TParamRow> Rows;
  for (size_t I = 0; I < Template.Params.size(); ++I) {
    const TTemplateParam& P = Template.Params[I];
    if (IsParamType(P, u"const")) continue;
    TParamRow Row{static_cast<int>(I), P.Caption, P.Value, EditorOf(P, Kind), {}};
    if (IsParamType(P, u"bool")) Row.PickList = {u"true", u"false"};
    // For example the selection "a;;b;" gives the choices "a", "" and "b".
    if (IsParamType(P, u"selection")) Row.PickList = SplitSelection(P.Selection);
    Rows.push_back(std::move(Row));
  }
  return Rows;
}

bool EditParamValue(TEffectTemplate& Template, TTemplateKind Kind, int Row, std::u16string_view Value) {
  const int Index = ParamIndexOfRow(Template, Row);
  if (Index < 0) return false;
  TTemplateParam& P = Template.Params[static_cast<size_t>(Index)];
  // Only a background "imagefile" parameter may be set to empty; any other empty edit is dropped.
  const bool Clears = Kind == TTemplateKind::Background && IsParamType(P, u"imagefile");
  if (Value.empty() && !Clears) return false;
  std::u16string NewValue = FitName(Value);
  // The comparison comes after FitName has cut the value, so an edit that differs only past the
  // field length reports no change.
  if (NewValue == P.Value) return false;
  P.Value = std::move(NewValue);
  return true;
}

const TTemplateParam* FindColorParam(const TEffectTemplate* Template, std::u16string_view Name) {
  if (!Template) return nullptr;
  for (const TTemplateParam& P : Template->Params) {
    if (IsParamType(P, u"color") && SameTextNoCase(P.Name, Name)) return &P;
  }
  return nullptr;
}

TTemplateParam* FindColorParam(TEffectTemplate* Template, std::u16string_view Name) {
  return const_cast<TTemplateParam*>(FindColorParam(static_cast<const TEffectTemplate*>(Template), Name));
}

std::optional<TColor> TemplateColor(const TEffectTemplate* Template, std::u16string_view Name) {
  const TTemplateParam* P = FindColorParam(Template, Name);
  if (!P) return std::nullopt;
  // HexToColor raises EConvertError for text shorter than eight characters or with a
  // non-hexadecimal digit in characters 3-8; that case yields nothing instead of an error.
  try {
    return HexToColor(std::u16string_view(P->Value));
  } catch (const EConvertError&) {
    return std::nullopt;
  }
}

bool SetTemplateColor(TEffectTemplate* Template, std::u16string_view Name, TColor Color) {
  TTemplateParam* P = FindColorParam(Template, Name);
  if (!P) return false;
  P->Value = ColorToHex(Color);
  return true;
}

}  // namespace lumivox
