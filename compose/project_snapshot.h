#pragma once
// The whole project gathered for one composition, publication, capture or
// save. It borrows the records its lists point to (they stay owned by the
// project and the catalogue) and owns its lists and texts, so dropping it
// frees exactly what it made.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "compose/background_image.h"
#include "compose/effect_template.h"
#include "compose/font_format.h"
#include "compose/stage_item.h"
#include "compose/text_helpers.h"

namespace lumivox {

enum : int32_t { StageShapeRectangle = 0, StageShapeRounded = 1, StageShapeCircle = 2 };
enum : int32_t { BgColorTransparent = 0, BgColorSolid = 1, BgColorGradient = 2 };
enum : int32_t { GradientLinear = 0, GradientRadial = 1 };

struct TProjectSnapshot {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t FrameRate = 0;
  int32_t JpegQuality = 0;
  int32_t Shape = StageShapeRectangle;
  int32_t ShapeRadius = 0;
  bool Border = false;
  int32_t BorderSize = 0;
  TColor BorderColor = 0;
  bool Sound = false;              // chosen (the file may be missing)
  std::u16string SoundFile;        // stored path, trimmed
  bool SoundLoop = false;
  int32_t SoundLoopCount = 0;
  bool SoundController = false;
  std::u16string SoundControllerName;
  const TEffectTemplate* SoundControllerTemplate = nullptr;
  int32_t SoundControllerLeft = 0;
  int32_t SoundControllerTop = 0;
  bool SoundAutoStart = false;
  bool Compress = false;
  bool Loop = false;
  int32_t LoopCount = 0;
  bool Preloader = false;
  std::u16string PreloaderName;
  const TEffectTemplate* PreloaderTemplate = nullptr;
  int32_t BgColorType = BgColorTransparent;
  TColor SolidColor = 0;
  TColor GradientStart = 0;
  TColor GradientEnd = 0;
  int32_t GradientStyle = GradientLinear;
  int32_t LinearRotation = 0;      // degrees
  int32_t RadialRadius = 0;        // percent
  bool BgImage = false;
  std::vector<const TBackgroundImage*> BgImages;  // list order
  bool AddBgEffect = false;
  bool BgEffectMultiple = false;
  std::vector<const TEffectTemplate*> BgEffects;  // one per background-effect row, in order
  std::vector<const TFontFormat*> FontStyles;     // style order, "default" first
  std::u16string FontXml;          // "<Txt.Font>" with one "Txt.Format" per style
  bool DisplayOneByOne = false;
  std::vector<const TStageItem*> Items;           // every item, static or not, in list order
  bool UrlOnClose = false;
  int32_t UrlOnCloseKind = UrlKindAddress;
  std::u16string UrlOnCloseAddress;
  std::u16string UrlOnCloseTarget;
  bool UrlOnClick = false;
  int32_t UrlOnClickKind = UrlKindAddress;
  std::u16string UrlOnClickAddress;
  std::u16string UrlOnClickTarget;
  std::u16string ClickTagObject;   // "_level0" or "_root"
  std::u16string ClickTagArgument; // "clickTAG" when left empty
  // Stand-ins, named as the project names them, for the sound controller,
  // preloader and background effects the catalogue lacks: a save keeps the
  // names, and the composition says that it leaves them out.
  std::vector<std::shared_ptr<const TEffectTemplate>> MissingTemplates;

  int BgImageCount() const { return static_cast<int>(BgImages.size()); }
  int BgEffectCount() const { return static_cast<int>(BgEffects.size()); }
  int FontStyleCount() const { return static_cast<int>(FontStyles.size()); }
  int ItemCount() const { return static_cast<int>(Items.size()); }
};

}  // namespace lumivox
