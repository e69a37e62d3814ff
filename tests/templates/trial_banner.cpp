/*
 * Builds the two kinds of trial banner the text-template play tests load: one composed by the
 * program's own ComposeMovie, and one assembled by hand that attaches the template and traces the
 * end protocol. Both start from MakeProject, which turns a TTrialBanner into font styles, one
 * stage item whose effect is the template read at its defaults, and a snapshot that points at
 * them. The snapshot holds raw pointers into its TTrialProject, so the project must outlive every
 * use of the snapshot. Each builder sets the program folder first, as the template paths rest on
 * it.
 */
#include "tests/templates/trial_banner.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <pugixml.hpp>
#include <stdexcept>

#include "ascompiler/movie_compile_context.h"
#include "compose/banner_text.h"
#include "compose/banner_project.h"
#include "compose/compose_movie.h"
#include "compose/file_paths.h"
#include "compose/font_format.h"
#include "compose/params_value.h"
#include "compose/project_snapshot.h"
#include "compose/stage_item.h"
#include "compose/text_helpers.h"
#include "movie/flash_font.h"
#include "movie/flash_movie.h"
#include "swf/stream.h"
#include "tools/template_check.h"

namespace lumivox::test {

namespace {

// Both conversions go through QString, between UTF-8 std::string and UTF-16.
std::u16string U16(const std::string& Text) { return QString::fromStdString(Text).toStdU16String(); }
std::string Utf8(const std::u16string& Text) { return QString::fromStdU16String(Text).toStdString(); }

// Splits 0xRRGGBB into channels: 0x1E3A8A gives red 0x1E, green 0x3A and blue 0x8A.
TColor Colour(uint32_t Rgb) { return MakeColor(Rgb >> 16 & 0xFF, Rgb >> 8 & 0xFF, Rgb & 0xFF); }

std::string TemplatePath(const std::string& Theme, const std::string& Template) {
  return std::string(LUMIVOX_PROGRAM_DIR) + "/text/" + Theme + "/" + Template;
}

// The template as the catalogue lists it, every value at its default.
std::unique_ptr<TEffectTemplate> ReadEffect(const std::string& Theme, const std::string& Template) {
  // Throws when the template has no ParamsDefine XML. Each child element of the document element
  // becomes one parameter: its tag is the name, and its "default" attribute gives both value and
  // default. A missing attribute gives an empty string.
  const auto Text = FindParamsDefineXml(TemplatePath(Theme, Template));
  if (!Text) throw std::runtime_error("no ParamsDefine in " + Template);
  pugi::xml_document Doc;
  Doc.load_string(Text->c_str());
  auto Effect = std::make_unique<TEffectTemplate>();
  Effect->Theme = U16(Theme);
  Effect->Template = U16(Template);
  for (const pugi::xml_node& P : Doc.document_element().children()) {
    TTemplateParam Param;
    Param.Name = U16(P.name());
    Param.Value = Param.DefaultValue = U16(P.attribute("default").value());
    Param.ParamType = U16(P.attribute("type").value());
    Param.Caption = U16(P.attribute("caption").value());
    Effect->Params.push_back(Param);
  }
  return Effect;
}

// One Txt.StrLine per line and one StrText per run, whose format names the run's style. A line
// with the run {"default", u"Hi"} gives <Txt.StrFormatedText><Txt.StrLine><StrText
// format="default">Hi</StrText></Txt.StrLine></Txt.StrFormatedText>.
std::u16string FormattedText(const TTrialItem& Item) {
  std::u16string Xml = u"<Txt.StrFormatedText>";
  for (const auto& Line : Item.Lines) {
    Xml += u"<Txt.StrLine>";
    for (const TTrialRun& Run : Line) {
      Xml += u"<StrText format=\"" + U16(Run.Style) + u"\">" + EscapeXmlText(Run.Text) + u"</StrText>";
    }
    Xml += u"</Txt.StrLine>";
  }
  return Xml + u"</Txt.StrFormatedText>";
}

// The project records of one trial banner, kept together for a snapshot.
struct TTrialProject {
  // Owns the font formats whose raw pointers Snapshot.FontStyles holds, as Item owns the one in
  // Snapshot.Items.
  std::vector<std::unique_ptr<TFontFormat>> Styles;
  std::unique_ptr<TStageItem> Item;
  TProjectSnapshot Snapshot;
};

std::unique_ptr<TTrialProject> MakeProject(const TTrialBanner& Banner, const std::string& Theme,
                                           const std::string& Template) {
  auto P = std::make_unique<TTrialProject>();
  for (const TTrialStyle& S : Banner.Styles) {
    auto F = NewFontFormat(U16(S.Name));
    F->FontName = U16(S.FontName);
    F->Size = S.Size;
    F->Bold = S.Bold;
    F->Italic = S.Italic;
    F->FillStyle = S.Fill;
    F->FillBegin = Colour(S.Begin);
    F->FillEnd = Colour(S.End);
    F->BorderSize = S.BorderSize;
    F->BorderColor = Colour(S.BorderColor);
    F->BorderShadow = S.Shadow;
    // The pointer is taken before the move; moving the unique_ptr leaves the object where it is,
    // so the pointer stays valid.
    P->Snapshot.FontStyles.push_back(F.get());
    P->Styles.push_back(std::move(F));
  }
  const TTrialItem& I = Banner.Item;
  P->Item = NewStageItem(0, false);
  P->Item->Effect = ReadEffect(Theme, Template);
  P->Item->FormattedText = FormattedText(I);
  P->Item->AlignRelative = false;
  P->Item->AlignLeft = I.X;
  P->Item->AlignTop = I.Y;
  P->Item->TextRotation = I.Rotation;
  P->Item->StaticText = I.Static;
  // Frames become seconds at the banner's rate: 18 frames at 12 fps gives 1.5 s, and the default
  // 12 frames gives 1 s.
  P->Item->StageDelay = static_cast<float>(I.DelayFrames) / static_cast<float>(Banner.FrameRate);
  P->Item->StageDuration = static_cast<float>(I.DurationFrames) / static_cast<float>(Banner.FrameRate);
  P->Item->LinesSyncEnter = I.LinesSyncEnter;
  P->Item->LinesSyncLeave = I.LinesSyncLeave;
  P->Item->KeepText = I.KeepText;
  TProjectSnapshot& S = P->Snapshot;
  S.Width = Banner.Width;
  S.Height = Banner.Height;
  S.FrameRate = Banner.FrameRate;
  S.JpegQuality = 90;
  S.BgColorType = BgColorSolid;
  S.SolidColor = MakeColor(0xFF, 0xFF, 0xFF);
  S.DisplayOneByOne = Banner.OneByOne;
  S.Loop = Banner.PlayOnce;
  S.LoopCount = 1;
  // Built only after every style has been pushed, so the XML covers all of them.
  S.FontXml = BuildFontXml(S.FontStyles, u"");
  // An item with no lines is left out, so the banner then has no items.
  if (!I.Lines.empty()) S.Items.push_back(P->Item.get());
  S.ClickTagObject = u"_level0";
  S.ClickTagArgument = u"clickTAG";
  return P;
}

std::string ActionScriptString(const std::string& Text) {
  std::string Out = "\"";
  for (char C : Text) {
    if (C == '"' || C == '\\') Out += '\\';
    Out += C;
  }
  return Out + "\"";
}

std::vector<uint8_t> Bytes(TFlashMovie& Movie) {
  // The body stream is built before saving; the saved stream's bytes are then copied out.
  Movie.BuildBodyStream();
  TMemoryStream Out;
  Movie.SaveToStream(Out);
  return std::vector<uint8_t>(Out.Memory(), Out.Memory() + Out.GetSize());
}

}  // namespace

TTrialBanner StandardTrialBanner() {
  TTrialBanner B;
  TTrialStyle Plain;
  Plain.Name = "default";
  Plain.Size = 26;
  Plain.Begin = 0x1E3A8A;
  TTrialStyle Fancy;
  Fancy.Name = "fancy";
  Fancy.Bold = true;
  Fancy.Size = 30;
  Fancy.Fill = 1;
  Fancy.Begin = 0xFFD23F;
  Fancy.End = 0xE4572E;
  Fancy.BorderSize = 2;
  Fancy.BorderColor = 0x5B1A0E;
  Fancy.Shadow = true;
  TTrialStyle Slanted;
  Slanted.Name = "slanted";
  Slanted.FontName = "FreeSerif";
  Slanted.Italic = true;
  Slanted.Size = 26;
  Slanted.Fill = 2;
  Slanted.Begin = 0x2563EB;
  Slanted.End = 0x7C3AED;
  Slanted.BorderSize = 1;
  Slanted.BorderColor = 0x0B1B3F;
  Slanted.Shadow = true;
  // Each run's Style below names one of these three styles.
  B.Styles = {Plain, Fancy, Slanted};
  B.Item.Lines = {{{"default", u"Lumivox "}, {"fancy", u"Banner 2026 \u00C4\u00D6\u00DC"}},
                  {{"default", u"a second line "}, {"slanted", u"fjf jiffy"}}};
  return B;
}

std::vector<uint8_t> ComposeTrialBanner(const TTrialBanner& Banner, const std::string& Theme,
                                        const std::string& Template) {
  SetProgramFolder(U16(LUMIVOX_PROGRAM_DIR));
  auto Project = MakeProject(Banner, Theme, Template);
  // The temporary folder is removed when Folder goes out of scope, so the file is read into memory
  // before returning.
  QTemporaryDir Folder;
  const QString File = Folder.filePath("banner.swf");
  ComposeMovie(Project->Snapshot, File.toStdU16String(), "");
  QFile In(File);
  if (!In.open(QIODevice::ReadOnly)) throw std::runtime_error("the composed banner cannot be read");
  const QByteArray Data = In.readAll();
  return std::vector<uint8_t>(Data.begin(), Data.end());
}

std::vector<uint8_t> BuildProtocolBanner(const TTrialBanner& Banner, const std::string& Theme,
                                         const std::string& Template) {
  SetProgramFolder(U16(LUMIVOX_PROGRAM_DIR));
  auto Project = MakeProject(Banner, Theme, Template);
  // Registered before any FrameScript compiles the scripts below.
  RegisterActionScriptCompiler();
  // Sizes are in twips, 20 per pixel: a 480 x 160 banner becomes 9600 x 3200.
  TFlashMovie Movie(0, 0, Banner.Width * 20, Banner.Height * 20, static_cast<float>(Banner.FrameRate));
  Movie.SetVersion(8);
  Movie.BackgroundColor().SetRGB({255, 255, 255});
  const TBannerText Shown(Project->Snapshot, Movie.CharCodes());
  for (const auto& S : Project->Styles) {
    TFlashFont* Font = Movie.AddFont(Utf8(S->FontName), S->Bold, S->Italic, S->Size);
    // Each font carries only the character codes its style uses, with layout, and is exported
    // under the style's name.
    for (char16_t Code : Shown.StyleCodes(S->Name)) Font->AddCode(Code);
    Font->SetHasLayout(true);
    Movie.ExportAsset(Utf8(S->Name), Font->GetCharacterId());
  }
  // The template is imported and exported under the name the first frame's script attaches.
  TFlashExternalMovie* Item = Movie.ImportSWF(TemplatePath(Theme, Template), 3, true);
  Movie.ExportAsset("lumivoxTrialItem", Item->GetCharacterId());
  // The ParamsValue for item 0, which the script embeds as an escaped string literal.
  const std::string Params = Utf8(TextEffectParamsValue(Project->Snapshot, 0, "", Shown.ItemXml(0)));
  // Frame 1 sets the count, attaches the item, traces the count on every frame and stops. Frame 2
  // clears the trace handler and traces the end marker, so it only runs when the item moves the
  // timeline on.
  const std::string Script =
      "g_effectcount = 1;\n"
      "this.attachMovie(\"lumivoxTrialItem\", \"item\", 1, {ParamsValue: " + ActionScriptString(Params) + "});\n"
      "this.onEnterFrame = function () { trace(\"lumivox:count \" + g_effectcount); };\n"
      "stop();\n";
  if (!Movie.FrameScript().CompileString(Script)) throw std::runtime_error("the banner's first script does not compile");
  Movie.ShowFrame();
  if (!Movie.FrameScript().CompileString("this.onEnterFrame = undefined; trace(\"lumivox:end\"); stop();")) {
    throw std::runtime_error("the banner's last script does not compile");
  }
  Movie.ShowFrame();
  return Bytes(Movie);
}

}  // namespace lumivox::test
