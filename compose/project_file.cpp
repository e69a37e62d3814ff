#include "compose/project_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>

#include "compose/file_paths.h"
#include "compose/formatted_text.h"
#include "compose/project_ini.h"
#include "compose/project_media.h"
#include "swf/codepage.h"
#include "swf/errors.h"
#include "swf/stream.h"

namespace lumivox {
namespace {

// ---------------------------------------------------------------- writing

class TKeyWriter {
public:
  explicit TKeyWriter(TProjectIniWriter& AIni) : Ini(AIni) {}
  void Int(std::string_view Key, int32_t Value) { Ini.Write(Key, std::to_string(Value)); }
  void Flag(std::string_view Key, bool Value) { Ini.Write(Key, Value ? "1" : "0"); }
  void Color(std::string_view Key, TColor Value) { Ini.Write(Key, Utf16ToUtf8(ColorToHex(Value))); }
  void Float(std::string_view Key, float Value) { Ini.Write(Key, FormatIniFloat(Value)); }
  void Str(std::string_view Key, std::u16string_view Value) { Ini.Write(Key, Utf16ToUtf8(std::u16string(Value))); }

private:
  TProjectIniWriter& Ini;
};

std::string Indexed(std::string_view Key, size_t N) { return std::string(Key) + std::to_string(N); }
std::string Indexed(std::string_view Key, size_t N, size_t M) {
  return std::string(Key) + std::to_string(N) + "_" + std::to_string(M);
}

constexpr std::string_view ParamFields[] = {"NAME", "VALUE", "TYPE", "CAPTION", "DEFAULT", "MIN", "MAX", "SELECTION"};

std::u16string_view ParamField(const TTemplateParam& P, size_t Field) {
  const std::u16string* Fields[] = {&P.Name,         &P.Value,    &P.ParamType, &P.Caption,
                                    &P.DefaultValue, &P.MinValue, &P.MaxValue,  &P.Selection};
  return *Fields[Field];
}

bool IsImageFileParam(const TTemplateParam& P) { return SameTextNoCase(P.ParamType, u"imagefile"); }

// The sound-controller or preloader block: P + "PARAM_STR_NAME_" + m.
void WriteFlatTemplate(TKeyWriter& W, std::string_view Prefix, const TEffectTemplate& T) {
  std::string P(Prefix);
  W.Str(P + "STR_THEME", T.Theme);
  W.Str(P + "STR_TEMPLATE", T.Template);
  W.Int(P + "I_PARAMS", T.ParamCount());
  for (size_t M = 0; M < T.Params.size(); ++M) {
    for (size_t F = 0; F < std::size(ParamFields); ++F)
      W.Str(P + "PARAM_STR_" + std::string(ParamFields[F]) + "_" + std::to_string(M), ParamField(T.Params[M], F));
  }
}

// A background-effect or stage-item effect block: Prefix + "PARAM_STR_NAME" + n + "_" + m.
void WriteIndexedTemplate(TKeyWriter& W, std::string_view Prefix, size_t N, const TEffectTemplate& T,
                          const std::function<std::u16string(std::u16string_view)>* MediaPath) {
  std::string P(Prefix);
  W.Str(Indexed(P + "STR_THEME", N), T.Theme);
  W.Str(Indexed(P + "STR_TEMPLATE", N), T.Template);
  W.Int(Indexed(P + "I_PARAMS", N), T.ParamCount());
  for (size_t M = 0; M < T.Params.size(); ++M) {
    const TTemplateParam& Param = T.Params[M];
    for (size_t F = 0; F < std::size(ParamFields); ++F) {
      std::u16string Value(ParamField(Param, F));
      if (F == 1 && MediaPath && IsImageFileParam(Param)) Value = (*MediaPath)(Value);
      W.Str(Indexed(P + "PARAM_STR_" + std::string(ParamFields[F]), N, M), Value);
    }
  }
}

void WriteStageItem(TKeyWriter& W, std::string_view Prefix, size_t N, const TStageItem& Item,
                    const std::function<std::u16string(std::u16string_view)>& MediaPath) {
  std::string S(Prefix);
  if (Item.Effect) WriteIndexedTemplate(W, S, N, *Item.Effect, nullptr);
  W.Flag(Indexed(S + "B_IMAGE", N), Item.IsImage);
  W.Str(Indexed(S + "STR_IMAGEFILE", N), MediaPath(Item.ImageFile));
  W.Int(Indexed(S + "I_IMAGEPOSSIZE", N), Item.ImagePosSize);
  W.Int(Indexed(S + "I_IMAGELEFT", N), Item.ImageLeft);
  W.Int(Indexed(S + "I_IMAGETOP", N), Item.ImageTop);
  W.Int(Indexed(S + "I_IMAGESCALE", N), Item.ImageScale);
  W.Int(Indexed(S + "I_IMAGEROTATE", N), Item.ImageRotate);
  W.Int(Indexed(S + "I_IMAGEALPHA", N), Item.ImageAlpha);
  W.Str(Indexed(S + "STR_FORMATEDTEXT", N), Item.FormattedText);
  W.Flag(Indexed(S + "B_ALIGNRELATIVE", N), Item.AlignRelative);
  W.Int(Indexed(S + "I_HORZALIGN", N), Item.HorzAlign);
  W.Int(Indexed(S + "I_VERTALIGN", N), Item.VertAlign);
  W.Int(Indexed(S + "I_HORZADJUST", N), Item.HorzAdjust);
  W.Int(Indexed(S + "I_VERTADJUST", N), Item.VertAdjust);
  W.Int(Indexed(S + "I_ALIGNLEFT", N), Item.AlignLeft);
  W.Int(Indexed(S + "I_ALIGNTOP", N), Item.AlignTop);
  W.Int(Indexed(S + "I_TEXTROTATION", N), Item.TextRotation);
  W.Int(Indexed(S + "I_LINESPACE", N), Item.LineSpace);
  W.Int(Indexed(S + "I_LINEALIGN", N), Item.LineAlign);
  W.Flag(Indexed(S + "B_STATICTEXT", N), Item.StaticText);
  W.Float(Indexed(S + "F_STAGEENTER", N), Item.StageEnter);
  W.Flag(Indexed(S + "B_REMOVEPREV", N), Item.RemovePrev);
  W.Float(Indexed(S + "F_STAGEDELAY", N), Item.StageDelay);
  W.Flag(Indexed(S + "B_SKIPENTERACTION", N), Item.SkipEnterAction);
  W.Flag(Indexed(S + "B_LINESSYNCENTER", N), Item.LinesSyncEnter);
  W.Float(Indexed(S + "F_STAGEDURATION", N), Item.StageDuration);
  W.Flag(Indexed(S + "B_SKIPLEAVEACTION", N), Item.SkipLeaveAction);
  W.Flag(Indexed(S + "B_LINESSYNCLEAVE", N), Item.LinesSyncLeave);
  W.Flag(Indexed(S + "B_LEAVEFROMBEGIN", N), Item.LeaveFromBegin);
  W.Flag(Indexed(S + "B_KEEPTEXT", N), Item.KeepText);
  W.Flag(Indexed(S + "B_URLREPLAY", N), Item.UrlReplay);
  W.Flag(Indexed(S + "B_URL", N), Item.UrlEnabled);
  W.Int(Indexed(S + "I_URL", N), Item.UrlKind);
  W.Str(Indexed(S + "STR_URLADDRESS", N), Item.UrlAddress);
  W.Str(Indexed(S + "STR_URLTARGET", N), Item.UrlTarget);
}

void WriteFontStyle(TKeyWriter& W, size_t N, const TFontFormat& F) {
  W.Str(Indexed("FONT_STR_NAME", N), F.Name);
  W.Str(Indexed("FONT_STR_FONTNAME", N), F.FontName);
  W.Int(Indexed("FONT_I_FONTSIZE", N), F.Size);
  W.Flag(Indexed("FONT_B_FONTBOLD", N), F.Bold);
  W.Flag(Indexed("FONT_B_FONTITALIC", N), F.Italic);
  W.Flag(Indexed("FONT_B_FONTUNDERLINE", N), F.Underline);
  W.Int(Indexed("FONT_I_WIDTHSCALE", N), F.WidthScale);
  W.Int(Indexed("FONT_I_HEIGHTSCALE", N), F.HeightScale);
  W.Int(Indexed("FONT_I_ALPHA", N), F.Alpha);
  W.Int(Indexed("FONT_I_TEXTSPACE", N), F.TextSpace);
  W.Int(Indexed("FONT_I_FILLSTYLE", N), F.FillStyle);
  W.Color(Indexed("FONT_COLOR_FILLBEGIN", N), F.FillBegin);
  W.Color(Indexed("FONT_COLOR_FILLEND", N), F.FillEnd);
  W.Color(Indexed("FONT_COLOR_BORDER", N), F.BorderColor);
  W.Int(Indexed("FONT_I_BORDERSIZE", N), F.BorderSize);
  W.Flag(Indexed("FONT_B_BORDERSHADOW", N), F.BorderShadow);
  W.Int(Indexed("FONT_I_CHARROTATION", N), F.CharRotation);
}

void WriteBackgroundImage(TKeyWriter& W, size_t N, const TBackgroundImage& Image,
                          const std::function<std::u16string(std::u16string_view)>& MediaPath) {
  W.Str(Indexed("STR_BGIMAGE", N), MediaPath(Image.FileName));
  W.Int(Indexed("I_BGIMAGEPOSITION", N), Image.Position);
  W.Int(Indexed("I_BGIMAGELEFT", N), Image.Left);
  W.Int(Indexed("I_BGIMAGETOP", N), Image.Top);
  W.Int(Indexed("I_BGIMAGEXSCALE", N), Image.XScale);
  W.Int(Indexed("I_BGIMAGEYSCALE", N), Image.YScale);
  W.Int(Indexed("I_BGIMAGEROTATE", N), Image.Rotate);
}

}  // namespace

std::string ProjectFileText(const TProjectSnapshot& S, bool SaveImages,
                            const std::function<std::u16string(std::u16string_view)>& MediaPath) {
  TProjectIniWriter Ini;
  TKeyWriter W(Ini);
  Ini.Write("VERSION", ProjectFileVersion);
  W.Flag("SAVEIMAGES", SaveImages);
  W.Int("I_WIDTH", S.Width);
  W.Int("I_HEIGHT", S.Height);
  W.Int("I_FRAMERATE", S.FrameRate);
  W.Int("I_SHAPE", S.Shape);
  W.Int("I_SHAPERADIUS", S.ShapeRadius);
  W.Flag("B_BORDER", S.Border);
  W.Int("I_BORDER", S.BorderSize);
  W.Color("COLOR_BORDER", S.BorderColor);
  W.Flag("B_SOUND", S.Sound);
  W.Str("STR_SOUNDFILE", MediaPath(S.SoundFile));
  W.Flag("B_SOUNDLOOP", S.SoundLoop);
  W.Int("I_SOUNDLOOP", S.SoundLoopCount);
  W.Flag("B_SC", S.SoundController);
  W.Str("STR_SC", S.SoundControllerName);
  W.Flag("B_SC_AUTOSTART", S.SoundAutoStart);
  if (S.SoundControllerTemplate) WriteFlatTemplate(W, "SCMOVIE_", *S.SoundControllerTemplate);
  W.Int("I_SCLEFT", S.SoundControllerLeft);
  W.Int("I_SCTOP", S.SoundControllerTop);
  W.Int("I_JPEGQUALITY", S.JpegQuality);
  W.Flag("B_COMPRESS", S.Compress);
  W.Flag("B_LOOP", S.Loop);
  W.Int("I_LOOP", S.LoopCount);
  W.Flag("B_REPLOADER", S.Preloader);
  W.Str("STR_PRELOADER", S.PreloaderName);
  if (S.PreloaderTemplate) WriteFlatTemplate(W, "PLMOVIE_", *S.PreloaderTemplate);
  W.Int("I_BGCOLORTYPE", S.BgColorType);
  W.Color("COLOR_SOLID", S.SolidColor);
  W.Color("COLOR_GRADIENTSTART", S.GradientStart);
  W.Color("COLOR_GRADIENTEND", S.GradientEnd);
  W.Int("I_BGGRADIENTSTYLE", S.GradientStyle);
  W.Int("I_BGLINEARROTATION", S.LinearRotation);
  W.Int("I_BGRADIALRADIUS", S.RadialRadius);
  W.Flag("B_BGIMAGE", S.BgImage);
  W.Int("I_BGIMAGE", S.BgImageCount());
  for (size_t N = 0; N < S.BgImages.size(); ++N) WriteBackgroundImage(W, N, *S.BgImages[N], MediaPath);
  W.Flag("B_BGMOVIE", S.AddBgEffect);
  W.Flag("B_BGMOVIE_MULTIPLE", S.BgEffectMultiple);
  W.Int("I_BGMOVIE", S.BgEffectCount());
  for (size_t N = 0; N < S.BgEffects.size(); ++N) WriteIndexedTemplate(W, "BGMOVIE_", N, *S.BgEffects[N], &MediaPath);
  W.Int("I_FONTFORMATS", S.FontStyleCount());
  for (size_t N = 0; N < S.FontStyles.size(); ++N) WriteFontStyle(W, N, *S.FontStyles[N]);
  W.Int("I_STATICSTAGES", 0);  // every item goes into the one list below
  W.Int("I_DYNAMICSTAGES", S.ItemCount());
  for (size_t N = 0; N < S.Items.size(); ++N) WriteStageItem(W, "DYNAMICTEXTS_", N, *S.Items[N], MediaPath);
  W.Flag("B_DISPLAYONEBYONE", S.DisplayOneByOne);
  W.Flag("B_URLONCLOSE", S.UrlOnClose);
  W.Int("I_URLONCLOSE", S.UrlOnCloseKind);
  W.Str("STR_URLONCLOSE", S.UrlOnCloseAddress);
  W.Str("STR_URLTARGETONCLOSE", S.UrlOnCloseTarget);
  W.Flag("B_URLONCLICK", S.UrlOnClick);
  W.Int("I_URLONCLICK", S.UrlOnClickKind);
  W.Str("STR_URLONCLICK", S.UrlOnClickAddress);
  W.Str("STR_URLTARGETONCLICK", S.UrlOnClickTarget);
  W.Str("STR_CLICKTAGOBJECTONCLICK", S.ClickTagObject);
  W.Str("STR_CLICKTAGARGUMENTONCLICK", S.ClickTagArgument);
  return Ini.Text();
}

void SaveProject(const TBannerProject& Project, const TTemplateLookup& Catalogue, std::u16string_view FileName,
                 bool SaveImages) {
  TProjectSnapshot Snapshot = BuildSnapshot(Project, Catalogue, u"");
  std::u16string Native = ToNativePath(FileName);
  TProjectMedia Media(Native, SaveImages, MediaPathsOf(Snapshot));
  Media.CopyFiles();
  std::string Text = ProjectFileText(Snapshot, SaveImages, [&](std::u16string_view Path) { return Media.PathToWrite(Path); });
  WriteFileReplacing(Utf16ToUtf8(Native), [&](TStream& Out) { Out.Write(Text.data(), Text.size()); });
}

}  // namespace lumivox
