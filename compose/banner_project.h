#pragma once
// The banner project: every setting of the movie and the owning lists of
// background images, background-effect rows, font styles and stage items.
// The main window mirrors it; snapshots and project files are made from it,
// so the road project -> snapshot -> SWF runs without a window.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "compose/background_image.h"
#include "compose/font_format.h"
#include "compose/project_snapshot.h"
#include "compose/stage_item.h"
#include "compose/template_lookup.h"
#include "compose/text_helpers.h"

namespace lumivox {

// One chosen background effect: a background template of the catalogue,
// which holds its parameter values.
struct TBgEffectRow {
  std::u16string Theme;
  std::u16string Template;
  // A template the catalogue lacks, as the project file gave it (every
  // field of every parameter), so that a save writes it back; null for an
  // installed one.
  std::shared_ptr<const TEffectTemplate> NotInstalled;

  TBgEffectRow() = default;
  TBgEffectRow(std::u16string ATheme, std::u16string ATemplate,
               std::shared_ptr<const TEffectTemplate> ANotInstalled = nullptr)
      : Theme(std::move(ATheme)), Template(std::move(ATemplate)), NotInstalled(std::move(ANotInstalled)) {}

  bool operator==(const TBgEffectRow& Other) const {
    return Theme == Other.Theme && Template == Other.Template && SameNotInstalled(NotInstalled, Other.NotInstalled);
  }
  static bool SameNotInstalled(const std::shared_ptr<const TEffectTemplate>& A,
                               const std::shared_ptr<const TEffectTemplate>& B) {
    return A == B || (A && B && *A == *B);
  }
};

struct TBannerProject {
  int32_t Width = 400;
  int32_t Height = 300;
  int32_t FrameRate = 24;
  int32_t JpegQuality = 100;
  int32_t Shape = StageShapeRectangle;
  int32_t ShapeRadius = 16;
  bool Border = false;
  int32_t BorderSize = 1;
  TColor BorderColor = MakeColor(0xFF, 0x66, 0x00);
  bool Sound = false;                  // the sound box; the file must exist too
  std::u16string SoundFile;            // stored path
  bool SoundLoop = false;
  int32_t SoundLoopCount = 1;
  bool SoundController = false;
  std::u16string SoundControllerName;  // file name of the chosen controller template
  // The controller the project file names when the catalogue lacks it, as
  // the file gave it, so that a save writes its values back; it serves
  // while SoundControllerName names it and the catalogue still lacks it.
  std::shared_ptr<const TEffectTemplate> SoundControllerNotInstalled;
  int32_t SoundControllerLeft = 24;
  int32_t SoundControllerTop = 24;
  bool SoundAutoStart = false;
  bool Compress = false;
  bool Loop = false;
  int32_t LoopCount = 1;
  bool Preloader = false;
  std::u16string PreloaderName;        // file name of the chosen preloader template
  std::shared_ptr<const TEffectTemplate> PreloaderNotInstalled;  // as SoundControllerNotInstalled
  int32_t BgColorType = BgColorGradient;
  TColor SolidColor = MakeColor(0x66, 0x33, 0x00);
  TColor GradientStart = MakeColor(0x66, 0x33, 0x00);
  TColor GradientEnd = MakeColor(0xCC, 0xFF, 0x99);
  int32_t GradientStyle = GradientLinear;
  int32_t LinearRotation = 270;
  int32_t RadialRadius = 200;
  bool BgImage = false;
  std::vector<std::unique_ptr<TBackgroundImage>> BgImages;
  bool AddBgEffect = true;
  bool BgEffectMultiple = false;
  std::vector<TBgEffectRow> BgEffectRows;
  std::vector<std::unique_ptr<TFontFormat>> FontStyles;  // "default" first, always present
  bool DisplayOneByOne = false;
  std::vector<std::unique_ptr<TStageItem>> Items;
  bool UrlOnClose = false;
  int32_t UrlOnCloseKind = UrlKindAddress;
  std::u16string UrlOnCloseAddress;
  std::u16string UrlOnCloseTarget;
  bool UrlOnClick = false;
  int32_t UrlOnClickKind = UrlKindAddress;
  std::u16string UrlOnClickAddress;
  std::u16string UrlOnClickTarget;
  std::u16string ClickTagObject = u"_level0";
  std::u16string ClickTagArgument = u"clickTAG";

  // A project with the main window's defaults and the one style "default".
  TBannerProject();

  // Font styles. By name as a run's name finds its style (MatchStyleName);
  // an unknown name gives style 0 ("default").
  TFontFormat& FontFormatByName(std::u16string_view Name) const;
  int FontFormatIndex(std::u16string_view Name) const;
  std::u16string FontFormatNameAt(int Index) const;
  // The names of FontStyles, in order.
  std::vector<std::u16string_view> StyleNames() const;

  // Appends a style with the defaults of a new style. An empty name or one
  // that a style has already (without regard to case) is refused with
  // ELumivoxError, so that no two styles export the same font.
  TFontFormat& AddFontFormat(std::u16string_view Name);

  // Renames style Index and the runs of every text item that name it. The
  // style "default" keeps its name; a name in use is refused.
  void RenameFontFormat(int Index, std::u16string_view NewName);

  // Deletes style Index; the runs of every text item that named it name
  // "default" afterwards (what the editor shows them as). The style
  // "default" cannot be deleted: ELumivoxError with the window's message.
  void DeleteFontFormat(int Index);

  // The characters of every text item's runs that use StyleName (without
  // regard to case), in item order; duplicates are kept.
  std::u16string CollectFormatText(std::u16string_view StyleName) const;

  // Width in pixels of Text in the face and size of "default", regular weight.
  int32_t TextWidth(std::u16string_view Text) const;
};

inline constexpr std::u16string_view DeleteDefaultStyleMessage = u"You can not delete the default font style!";

// The snapshot of Project for one composition, publication, capture or
// save; FontPrefix goes in front of every style name in FontXml. Background
// rows, the sound controller and the preloader point into Catalogue; one
// that the catalogue lacks points to the template as the project file gave
// it, or to a stand-in of the snapshot's own that only names it.
TProjectSnapshot BuildSnapshot(const TBannerProject& Project, const TTemplateLookup& Catalogue,
                               std::u16string_view FontPrefix);

// A copy that owns its own images, styles, items and item templates: a
// publish runs on it while the window edits, opens or replaces the
// original. Background rows name catalogue templates, whose values stay
// the catalogue's; the templates kept for ones not installed are shared,
// as nothing changes them.
std::unique_ptr<TBannerProject> CopyProject(const TBannerProject& Project);

// The "Txt.Font" XML of the styles handed to text templates.
std::u16string BuildFontXml(const std::vector<const TFontFormat*>& Styles, std::u16string_view FontPrefix);

}  // namespace lumivox
