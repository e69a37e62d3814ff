/*
 * Builds test banners from background effect templates. A template's parameters come from the
 * ParamsDefine XML found in its SWF, and are then set by name. A banner is composed from a project
 * snapshot holding the effect, an optional stretched picture and an optional invisible hold item
 * that lengthens playback. A host movie can instead import the template's SWF directly and attach
 * it with the parameter string the composer builds. Test pictures are written as solid-colour
 * images.
 */
#include "tests/templates/background_banner.h"

#include <QFile>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <pugixml.hpp>
#include <stdexcept>

#include "ascompiler/movie_compile_context.h"
#include "compose/compose_movie.h"
#include "compose/file_paths.h"
#include "compose/params_value.h"
#include "compose/project_snapshot.h"
#include "compose/stage_item.h"
#include "movie/flash_movie.h"
#include "movie/flash_shape.h"
#include "swf/stream.h"
#include "tools/template_check.h"

namespace lumivox::test {

namespace {

std::u16string U16(const std::string& Text) { return QString::fromStdString(Text).toStdU16String(); }
std::string Utf8(const std::u16string& Text) { return QString::fromStdU16String(Text).toStdString(); }

// Splits 0xRRGGBB into its channels, so 0xFF8000 gives 255, 128, 0.
TColor Colour(uint32_t Rgb) { return MakeColor(Rgb >> 16 & 0xFF, Rgb >> 8 & 0xFF, Rgb & 0xFF); }

std::vector<uint8_t> Bytes(TFlashMovie& Movie) {
  Movie.BuildBodyStream();
  TMemoryStream Out;
  Movie.SaveToStream(Out);
  return std::vector<uint8_t>(Out.Memory(), Out.Memory() + Out.GetSize());
}

// Makes an ActionScript string literal by escaping only quotes and backslashes, so a"b becomes
// "a\"b"; every other character passes through unchanged.
std::string ActionScriptString(const std::string& Text) {
  std::string Out = "\"";
  for (char C : Text) {
    if (C == '"' || C == '\\') Out += '\\';
    Out += C;
  }
  return Out + "\"";
}

// A one-frame SWF of a small square, for the item that holds the timeline.
// Each time it enters (once per loop) it marks the main timeline's clips and
// traces "lumivox:fresh N", N the clips it had not marked before, its own
// item left out: a clip that stays from loop to loop is counted only once.
void WriteHoldClip(const std::string& Path) {
  RegisterActionScriptCompiler();
  // Bounds are in twips: 20 * 20 is 20 pixels a side, matching the 20-pixel square, at 12 frames a
  // second.
  TFlashMovie Movie(0, 0, 20 * 20, 20 * 20, 12);
  Movie.SetVersion(8);
  Movie.SetUsePixels(true);
  TFlashShape* Square = Movie.AddRectangle(0, 0, 20, 20);
  Square->SetSolidColor({255, 0, 0, 255});
  Movie.PlaceObject(Square, 1);
  const std::string Script =
      "var own = this;\n"
      "while (own._parent != _root) own = own._parent;\n"
      "var fresh = 0;\n"
      "for (var name in _root) {\n"
      "  var clip = _root[name];\n"
      "  if (typeof(clip) == \"movieclip\" && clip != own && clip.lumivoxSeen != true) {\n"
      "    clip.lumivoxSeen = true;\n"
      "    fresh++;\n"
      "  }\n"
      "}\n"
      "trace(\"lumivox:fresh \" + fresh);\n";
  // A script that fails to compile throws instead of producing a clip that traces nothing.
  if (!Movie.FrameScript().CompileString(Script)) throw std::runtime_error("the hold clip's script does not compile");
  Movie.ShowFrame();
  Movie.BuildBodyStream();
  Movie.SaveToFile(Path);
}

TProjectSnapshot BaseSnapshot(const TBgBanner& Banner) {
  TProjectSnapshot S;
  S.Width = Banner.Width;
  S.Height = Banner.Height;
  S.FrameRate = Banner.FrameRate;
  S.JpegQuality = 90;
  S.BgColorType = BgColorSolid;
  S.SolidColor = Colour(Banner.BgRgb);
  S.AddBgEffect = true;
  S.ClickTagObject = u"_level0";
  S.ClickTagArgument = u"clickTAG";
  return S;
}

}  // namespace

std::unique_ptr<TEffectTemplate> ReadBackgroundEffect(const std::string& Path) {
  const auto Text = FindParamsDefineXml(Path);
  if (!Text) throw std::runtime_error("no ParamsDefine in " + Path);
  pugi::xml_document Doc;
  Doc.load_string(Text->c_str());
  auto Effect = std::make_unique<TEffectTemplate>();
  const QString File = QString::fromStdString(Path);
  // The last path part is the template and its parent folder is the theme, so .../Sky/clouds.swf
  // gives clouds.swf in Sky. BuildHostedBackground rebuilds the path in the same order.
  Effect->Template = File.section('/', -1).toStdU16String();
  Effect->Theme = File.section('/', -2, -2).toStdU16String();
  for (const pugi::xml_node& P : Doc.document_element().children()) {
    TTemplateParam Param;
    Param.Name = U16(P.name());
    // Each parameter's value starts out as its default.
    Param.Value = Param.DefaultValue = U16(P.attribute("default").value());
    Param.ParamType = U16(P.attribute("type").value());
    Param.Caption = U16(P.attribute("caption").value());
    Param.MinValue = U16(P.attribute("min").value());
    Param.MaxValue = U16(P.attribute("max").value());
    Param.Selection = U16(P.attribute("selection").value());
    Effect->Params.push_back(Param);
  }
  return Effect;
}

// Only the first parameter with that name is set; false means no parameter has it.
bool SetTemplateValue(TEffectTemplate& Effect, const std::u16string& Name, const std::u16string& Value) {
  for (TTemplateParam& P : Effect.Params) {
    if (P.Name != Name) continue;
    P.Value = Value;
    return true;
  }
  return false;
}

std::vector<std::u16string> ImageFileParams(const TEffectTemplate& Effect) {
  std::vector<std::u16string> Names;
  for (const TTemplateParam& P : Effect.Params) {
    // The type is matched without regard to case.
    if (QString::fromStdU16String(P.ParamType).compare("imagefile", Qt::CaseInsensitive) == 0) {
      Names.push_back(P.Name);
    }
  }
  return Names;
}

std::vector<uint8_t> ComposeBackgroundBanner(const TBgBanner& Banner, const TEffectTemplate& Effect) {
  SetProgramFolder(U16(LUMIVOX_PROGRAM_DIR));
  // The temporary folder and its files are removed when the function returns, so the banner is
  // read into memory first.
  QTemporaryDir Folder;
  TProjectSnapshot S = BaseSnapshot(Banner);
  S.BgEffects.push_back(&Effect);
  // The snapshot holds only pointers to Effect, Picture and Hold, so each must stay alive until
  // ComposeMovie returns.
  TBackgroundImage Picture;
  if (!Banner.BgPicture.empty()) {
    Picture.FileName = U16(Banner.BgPicture);
    Picture.Position = BgPositionStretch;
    S.BgImage = true;
    S.BgImages.push_back(&Picture);
  }
  std::unique_ptr<TStageItem> Hold;
  if (Banner.HoldFrames > 0) {
    const std::string Clip = Folder.filePath("hold.swf").toStdString();
    WriteHoldClip(Clip);
    Hold = NewStageItem(0, true);
    Hold->ImageFile = U16(Clip);
    Hold->ImageAlpha = 0;  // invisible: only its time counts
    Hold->ImageScale = 100;
    // The duration is in seconds: for example, 24 hold frames at 12 frames a second give 2.
    Hold->StageDuration = static_cast<float>(Banner.HoldFrames) / static_cast<float>(Banner.FrameRate);
    S.Items.push_back(Hold.get());
  }
  const QString File = Folder.filePath("banner.swf");
  ComposeMovie(S, File.toStdU16String(), "");
  QFile In(File);
  if (!In.open(QIODevice::ReadOnly)) throw std::runtime_error("the composed banner cannot be read");
  const QByteArray Data = In.readAll();
  return std::vector<uint8_t>(Data.begin(), Data.end());
}

std::vector<uint8_t> BuildHostedBackground(const TBgBanner& Banner, const TEffectTemplate& Effect, int HostWidth,
                                           int HostHeight, int Left, int Top) {
  SetProgramFolder(U16(LUMIVOX_PROGRAM_DIR));
  TProjectSnapshot S = BaseSnapshot(Banner);
  S.BgEffects.push_back(&Effect);
  RegisterActionScriptCompiler();
  // The host's size in pixels is given in twips.
  TFlashMovie Movie(0, 0, HostWidth * 20, HostHeight * 20, static_cast<float>(Banner.FrameRate));
  Movie.SetVersion(8);
  Movie.BackgroundColor().SetRGB({0x77, 0x77, 0x77});
  const std::string Path = std::string(LUMIVOX_PROGRAM_DIR) + "/background/" + Utf8(Effect.Theme) + "/" +
                           Utf8(Effect.Template);
  TFlashExternalMovie* Bg = Movie.ImportSWF(Path, 3, true);
  // Exporting the imported character under a linkage name lets attachMovie in the script find it.
  Movie.ExportAsset("lumivoxTrialBg", Bg->GetCharacterId());
  // Index 0 is the effect just pushed, the only one in BgEffects.
  const std::string Params = Utf8(BackgroundEffectParamsValue(S, 0));
  // The script attaches the background at depth 1, placed at Left and Top with the quoted
  // parameter string. stop() then holds the host on its one frame.
  const std::string Script = "this.attachMovie(\"lumivoxTrialBg\", \"bg\", 1, {_x: " + std::to_string(Left) +
                             ", _y: " + std::to_string(Top) + ", ParamsValue: " + ActionScriptString(Params) +
                             "});\nstop();\n";
  if (!Movie.FrameScript().CompileString(Script)) throw std::runtime_error("the host's script does not compile");
  Movie.ShowFrame();
  return Bytes(Movie);
}

std::string WriteTestPicture(const std::string& Folder, const std::string& Name, uint32_t Rgb, int Width,
                             int Height) {
  QImage Image(Width, Height, QImage::Format_RGB32);
  // The alpha byte is forced to 0xFF so the fill is opaque.
  Image.fill(QColor::fromRgb(Rgb | 0xFF000000u));
  const QString Path = QString::fromStdString(Folder + "/" + Name);
  // With no format given, the file name's suffix picks the format; 95 is the save quality.
  if (!Image.save(Path, nullptr, 95)) throw std::runtime_error("cannot write " + Path.toStdString());
  return Path.toStdString();
}

}  // namespace lumivox::test
