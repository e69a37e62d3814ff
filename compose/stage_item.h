#pragma once
// One item of the stage list: a block of formatted text, an image or an SWF
// clip, with its own copy of its effect template, its timing and its link.
#include <cstdint>
#include <memory>
#include <string>

#include "compose/effect_template.h"

namespace lumivox {

enum : int32_t { ImagePosCentre = 0, ImagePosCustom = 1, ImagePosStretch = 2 };
enum : int32_t { HorzAlignLeft = 0, HorzAlignCentre = 1, HorzAlignRight = 2 };
enum : int32_t { VertAlignTop = 0, VertAlignMiddle = 1, VertAlignBottom = 2 };
enum : int32_t { UrlKindAddress = 0, UrlKindClickTag = 1 };

struct TStageItem {
  bool IsImage = false;          // image or SWF item (SWF by the file's kind)
  std::u16string ImageFile;      // stored path (see file_paths.h)
  int32_t ImagePosSize = ImagePosCentre;
  int32_t ImageLeft = 0;
  int32_t ImageTop = 0;
  int32_t ImageScale = 0;        // percent
  int32_t ImageRotate = 0;       // degrees
  int32_t ImageAlpha = 0;        // percent
  std::unique_ptr<TEffectTemplate> Effect;  // owned by the item
  std::u16string FormattedText;  // "Txt.StrFormatedText" XML, kept whole
  bool AlignRelative = false;    // alignment plus adjustment, else absolute
  int32_t HorzAlign = HorzAlignLeft;
  int32_t VertAlign = VertAlignTop;
  int32_t HorzAdjust = 0;
  int32_t VertAdjust = 0;
  int32_t AlignLeft = 0;
  int32_t AlignTop = 0;
  int32_t TextRotation = 0;
  int32_t LineSpace = 0;
  int32_t LineAlign = 0;         // runs within a line: 0 top, 1 middle, 2 bottom
  bool StaticText = false;       // stays on the stage for the whole movie
  float StageEnter = 0;          // seconds (timed mode)
  bool RemovePrev = false;       // one-by-one mode
  float StageDelay = 0;          // seconds (one-by-one mode)
  bool SkipEnterAction = false;
  bool LinesSyncEnter = false;
  float StageDuration = 0;       // seconds
  bool SkipLeaveAction = false;
  bool LinesSyncLeave = false;
  bool LeaveFromBegin = false;
  bool KeepText = false;
  bool UrlReplay = false;        // a 32-bit flag in the stored form
  bool UrlEnabled = false;       // a 32-bit flag in the stored form
  int32_t UrlKind = UrlKindAddress;
  std::u16string UrlAddress;     // kept whole
  std::u16string UrlTarget;      // name field

  // An SWF item: an image item whose file is of kind SWF.
  bool IsSwf() const;
};

// A new item with the defaults of a new item; HorzAdjust is -(TextWidth div 2).
// Its Effect is left empty: the caller reads the first template of its kind.
std::unique_ptr<TStageItem> NewStageItem(int32_t TextWidth, bool IsImage);

}  // namespace lumivox
