// Reading a template's parameters from its "ParamsDefine" block, and what the
// parameter grids do with them.
#include <gtest/gtest.h>

#include "compose/params_define.h"
#include "compose/template_params.h"
#include "movie/flash_action_script.h"
#include "movie/flash_movie.h"
#include "swf/codepage.h"
#include "swf/errors.h"
#include "swf/stream.h"
#include "tests/compose/fixtures/fixture_templates.h"

namespace lumivox::test {
namespace {

// A one-frame movie whose script assigns Text (8-bit) to ParamsDefine.
std::vector<uint8_t> Declaring(const std::string& Text) {
  TFlashMovie M(0, 0, 2000, 2000, 12);
  M.SetVersion(8);
  TFlashActionScript& S = M.FrameScript();
  // Index 0 of the pool is the variable name and index 1 the text, so the two pushes put the name
  // below the value, the order the SWF SetVariable action pops them in. The frame script then
  // assigns the text to ParamsDefine, and that assignment is where the reader finds the block.
  S.ConstantPool({"ParamsDefine", Text});
  S.PushConstants({0, 1});
  S.SetVariable();
  M.ShowFrame();
  M.BuildBodyStream();
  TMemoryStream Out;
  M.SaveToStream(Out);
  return Out.TakeBytes();
}

// Unlike Parsed, this takes the XML through a built movie, so the text goes through the pool's
// 8-bit encoding first. Success is checked with a non-fatal expectation, and the pointer is
// returned as it stands.
std::unique_ptr<TEffectTemplate> Read(const std::string& Xml) {
  std::unique_ptr<TEffectTemplate> T;
  EXPECT_TRUE(ReadParamsDefine(Declaring(Xml), T));
  return T;
}

// Parses the XML straight into a fresh template without any movie. Errors leave as exceptions,
// which the missing-attribute test catches.
TEffectTemplate Parsed(const std::string& Xml) {
  TEffectTemplate T;
  ParseParamsDefine(Xml, T);
  return T;
}

// Each row of Expected is one parameter in document order. Value and DefaultValue both come from
// the default attribute, and min, max and selection stay empty for the types that do not take
// them.
TEST(ReadParamsDefine, FillsEveryFieldByTheAttributeTable) {
  TFixtureTemplate F;
  F.Kind = TFixtureKind::Background;
  std::unique_ptr<TEffectTemplate> T;
  ASSERT_TRUE(ReadParamsDefine(BuildFixtureTemplate(F), T));
  // Reading the block fills neither Theme nor Template for this fixture.
  EXPECT_TRUE(T->Theme.empty());
  EXPECT_TRUE(T->Template.empty());
  struct TRow {
    std::u16string Name, Value, Type, Caption, Min, Max, Selection;
  };
  const std::vector<TRow> Expected = {
      {u"Bg.Const", u"fixture", u"const", u"Constant", u"", u"", u""},
      {u"Bg.Color", u"0xE00000", u"color", u"Colour", u"", u"", u""},
      {u"Bg.Flag", u"true", u"bool", u"Flag", u"", u"", u""},
      {u"Bg.Choice", u"b", u"selection", u"Choice", u"", u"", u"a;;b;"},
      {u"Bg.Count", u"3", u"integer", u"Count", u"1", u"10", u""},
      {u"Bg.Picture", u"", u"imagefile", u"Picture", u"", u"", u""},
      {u"Bg.ReplayOnLoop", u"false", u"bool", u"Replay on loop", u"", u"", u""},
  };
  // The sizes are asserted first, so the loop below never indexes past Params.
  ASSERT_EQ(T->Params.size(), Expected.size());
  for (size_t I = 0; I < Expected.size(); ++I) {
    const TTemplateParam& P = T->Params[I];
    const TRow& E = Expected[I];
    EXPECT_EQ(P.Name, E.Name) << I;
    EXPECT_EQ(P.Value, E.Value) << I;
    EXPECT_EQ(P.DefaultValue, E.Value) << I;
    EXPECT_EQ(P.ParamType, E.Type) << I;
    EXPECT_EQ(P.Caption, E.Caption) << I;
    EXPECT_EQ(P.MinValue, E.Min) << I;
    EXPECT_EQ(P.MaxValue, E.Max) << I;
    EXPECT_EQ(P.Selection, E.Selection) << I;
  }
}

// Without a ParamsDefine assignment, the reader returns false and leaves the template it was given
// untouched.
TEST(ReadParamsDefine, NoBlockLeavesTheTemplateAlone) {
  TFlashMovie M(0, 0, 2000, 2000, 12);
  M.SetVersion(8);
  M.ShowFrame();
  M.BuildBodyStream();
  TMemoryStream Out;
  M.SaveToStream(Out);
  // The pointer starts out holding an object, so both a reset to null and a replacement would show
  // in the comparison below.
  auto Kept = std::make_unique<TEffectTemplate>();
  TEffectTemplate* Before = Kept.get();
  EXPECT_FALSE(ReadParamsDefine(Out.TakeBytes(), Kept));
  EXPECT_EQ(Kept.get(), Before);
}

// Type names match in any case, as INTEGER and Selection show, and an XML comment between elements
// is skipped. The root element's name is matched exactly: a lower-case root yields no parameters
// and raises no error.
TEST(ReadParamsDefine, TypesWithoutRegardToCaseAndTheDocumentNameWithIt) {
  const TEffectTemplate T = Parsed(
      R"(<ParamsDefine><n default="4" type="INTEGER" caption="N" min="0" max="8"/><!-- note --><s default="x" type="Selection" caption="S" selection="x;y"/></ParamsDefine>)");
  ASSERT_EQ(T.ParamCount(), 2);
  EXPECT_EQ(T.Params[0].MaxValue, u"8");
  EXPECT_EQ(T.Params[1].Selection, u"x;y");
  EXPECT_EQ(Parsed(R"(<paramsdefine><n default="4" type="integer" caption="N"/></paramsdefine>)").ParamCount(), 0);
}

// Every type needs caption and default, integer needs both min and max, and selection needs
// selection. Each failure is an EConvertError whose text names the parameter and the attribute.
// Malformed XML reports the parser's message with its character offset.
TEST(ReadParamsDefine, AMissingAttributeOrBadXmlIsAnErrorNamingIt) {
  struct TCase {
    const char* Xml;
    const char* Message;
  };
  const TCase Cases[] = {
      {R"(<ParamsDefine><c default="1" type="color"/></ParamsDefine>)",
       "The parameter \"c\" of the ParamsDefine block has no \"caption\" attribute"},
      {R"(<ParamsDefine><n default="1" type="integer" caption="N" min="0"/></ParamsDefine>)",
       "The parameter \"n\" of the ParamsDefine block has no \"max\" attribute"},
      {R"(<ParamsDefine><s default="1" type="selection" caption="S"/></ParamsDefine>)",
       "The parameter \"s\" of the ParamsDefine block has no \"selection\" attribute"},
      {R"(<ParamsDefine><t type="text" caption="T"/></ParamsDefine>)",
       "The parameter \"t\" of the ParamsDefine block has no \"default\" attribute"},
      {R"(<ParamsDefine><a default="1" type="text" caption="A"></ParamsDefine>)",
       "The ParamsDefine block is not well-formed XML: Start-end tags mismatch at character 55"},
  };
  // Parsed must throw for every case, so reaching ADD_FAILURE means no error was raised. An
  // exception other than EConvertError leaves the loop and fails the test.
  for (const TCase& Case : Cases) {
    try {
      Parsed(Case.Xml);
      ADD_FAILURE() << "no error for " << Case.Xml;
    } catch (const EConvertError& E) {
      EXPECT_STREQ(E.what(), Case.Message);
    }
  }
  // Attributes a type does not read may be missing.
  EXPECT_EQ(Parsed(R"(<ParamsDefine><b default="true" type="bool" caption="B"/></ParamsDefine>)").ParamCount(), 1);
}

// The pool text is 8-bit in the scoped Windows-1252 code page, so byte 0xFC must come back as
// u-umlaut. The caption is "Farbe f", u-umlaut, "r " and 300 w's, 310 characters in all, and it is
// cut to 254.
TEST(ReadParamsDefine, PoolTextIsInTheUsersCodePageAndFieldsAreCut) {
  TCodePageScope Scope(TCodePage::Windows1252);
  const std::string Long(300, 'w');
  const auto T = Read("<ParamsDefine><c default=\"0x000000\" type=\"color\" caption=\"Farbe f\xFCr " + Long +
                      "\"/></ParamsDefine>");
  ASSERT_EQ(T->ParamCount(), 1);
  EXPECT_EQ(T->Params[0].Caption.size(), 254u);
  EXPECT_EQ(T->Params[0].Caption.substr(0, 10), u"Farbe f\u00FCr ");
}

// A const parameter gets no row, so seven parameters give six rows, with ParamIndex 1 to 6
// pointing back into Params. Color gets a colour button, bool and selection a pick list, imagefile
// an image button, and integer and font plain text.
TEST(TemplateParams, RowsSkipConstantsAndPickTheirEditors) {
  const TEffectTemplate T = Parsed(
      R"(<ParamsDefine><k default="v" type="const" caption="K"/><c default="0x00FF00" type="Color" caption="C"/>)"
      R"(<b default="true" type="bool" caption="B"/><s default="a" type="selection" caption="S" selection="a;;b;"/>)"
      R"(<i default="" type="imagefile" caption="I"/><n default="2" type="integer" caption="N" min="0" max="9"/>)"
      R"(<t default="x" type="font" caption="T"/></ParamsDefine>)");
  const auto Rows = ParamRows(T, TTemplateKind::Background);
  ASSERT_EQ(Rows.size(), 6u);
  const TParamEditor Editors[] = {TParamEditor::ColorButton, TParamEditor::PickList, TParamEditor::PickList,
                                  TParamEditor::ImageButton, TParamEditor::Text, TParamEditor::Text};
  for (size_t I = 0; I < Rows.size(); ++I) {
    EXPECT_EQ(Rows[I].ParamIndex, static_cast<int>(I) + 1);
    EXPECT_EQ(Rows[I].Editor, Editors[I]) << I;
  }
  EXPECT_EQ(Rows[0].Caption, u"C");
  EXPECT_EQ(Rows[0].Value, u"0x00FF00");
  // A bool offers true then false. A selection's list comes from SplitSelection: for "a;;b;" the
  // empty middle piece is kept and the trailing one is dropped.
  EXPECT_EQ(Rows[1].PickList, (std::vector<std::u16string>{u"true", u"false"}));
  EXPECT_EQ(Rows[2].PickList, (std::vector<std::u16string>{u"a", u"", u"b"}));
  // Only the background grid has the image button.
  EXPECT_EQ(ParamRows(T, TTemplateKind::Text)[3].Editor, TParamEditor::Text);
}

// The text is split on ';'. Leading and inner empty pieces are kept, one trailing separator adds
// no piece, and the empty string gives none. So "a;;" gives "a" and a single empty piece.
TEST(TemplateParams, SelectionPieces) {
  const std::pair<std::u16string, std::vector<std::u16string>> Cases[] = {
      {u"a;b;", {u"a", u"b"}},
      {u"a;;b", {u"a", u"", u"b"}},
      {u";a", {u"", u"a"}},
      {u"", {}},
      {u"a;;", {u"a", u""}},
  };
  for (const auto& [Text, Pieces] : Cases) EXPECT_EQ(SplitSelection(Text), Pieces);
}

// The row number counts grid rows, not parameters. Row 0 is Params[1], because the const at
// Params[0] has no row.
TEST(TemplateParams, EditsGoToTheRowsParameterAndEmptyValuesAreIgnored) {
  TEffectTemplate T = Parsed(
      R"(<ParamsDefine><k default="v" type="const" caption="K"/><c default="0x00FF00" type="color" caption="C"/>)"
      R"(<i default="a.jpg" type="imagefile" caption="I"/></ParamsDefine>)");
  EXPECT_TRUE(EditParamValue(T, TTemplateKind::Background, 0, u"0x123456"));
  EXPECT_EQ(T.Params[1].Value, u"0x123456");
  EXPECT_EQ(T.Params[0].Value, u"v");
  // An empty colour is refused, and the stored value stays as it was.
  EXPECT_FALSE(EditParamValue(T, TTemplateKind::Background, 0, u""));
  EXPECT_EQ(T.Params[1].Value, u"0x123456");
  // The text grid refuses an empty value for the image parameter, whose editor there is plain
  // text; the background grid accepts it and clears the value.
  EXPECT_FALSE(EditParamValue(T, TTemplateKind::Text, 1, u""));
  EXPECT_EQ(T.Params[2].Value, u"a.jpg");
  EXPECT_TRUE(EditParamValue(T, TTemplateKind::Background, 1, u""));
  EXPECT_EQ(T.Params[2].Value, u"");
  // Row 2 does not exist, since there are only two rows, and -1 is below range: both return false.
  EXPECT_FALSE(EditParamValue(T, TTemplateKind::Background, 2, u"x"));
  EXPECT_FALSE(EditParamValue(T, TTemplateKind::Background, -1, u"x"));
}

// Lookup goes by name without regard to case and passes over const parameters. Params[0] has the
// same name but is const, so both the reads and the write reach Params[1].
TEST(TemplateParams, ColourMirrorsAndWriteBacks) {
  TEffectTemplate T = Parsed(
      R"(<ParamsDefine><Bg.Color default="0x000000" type="const" caption="K"/><Bg.Color default="0xFF6600" type="color" caption="C"/>)"
      R"(<Bg.BgColor default="red" type="color" caption="B"/></ParamsDefine>)");
  EXPECT_EQ(TemplateColor(&T, u"Bg.Color"), MakeColor(0xFF, 0x66, 0x00));
  EXPECT_EQ(TemplateColor(&T, u"bg.color"), MakeColor(0xFF, 0x66, 0x00));
  // Not colour text: the button keeps its colour instead of the program failing.
  EXPECT_EQ(TemplateColor(&T, u"Bg.BgColor"), std::nullopt);
  EXPECT_EQ(TemplateColor(&T, u"Bg.Other"), std::nullopt);
  EXPECT_EQ(TemplateColor(nullptr, u"Bg.Color"), std::nullopt);
  // The write stores 0x and six upper-case hex digits, and the const Params[0] is left unchanged.
  EXPECT_TRUE(SetTemplateColor(&T, u"Bg.Color", MakeColor(0, 0, 0xFF)));
  EXPECT_EQ(T.Params[1].Value, u"0x0000FF");
  EXPECT_EQ(T.Params[0].Value, u"0x000000");
  EXPECT_FALSE(SetTemplateColor(&T, u"Bg.Missing", 0));
  EXPECT_FALSE(SetTemplateColor(nullptr, u"Bg.Color", 0));
}

}  // namespace
}  // namespace lumivox::test
