#pragma once
// The "ParamsValue" XML texts that tell an instantiated template the values
// chosen for this banner, one builder per template kind, and the small
// decisions they share (timing of an item, the image effect's name).
#include <string>
#include <string_view>

#include "compose/project_snapshot.h"

namespace lumivox {

// "<Name>Value</Name>" for every parameter in order; values of parameters the
// user can edit (every type but "const") are escaped, so a user text cannot
// break the template's XML.
std::u16string ParamsXml(const TEffectTemplate& Template);

std::u16string SoundControllerParamsValue(const TProjectSnapshot& Snapshot);
std::u16string PreloaderParamsValue(const TProjectSnapshot& Snapshot);
std::u16string BackgroundEffectParamsValue(const TProjectSnapshot& Snapshot, int EffectIndex);
// The item's formatted text goes in as the banner shows it (TBannerText).
std::u16string TextEffectParamsValue(const TProjectSnapshot& Snapshot, int ItemIndex, const std::string& FontPrefix);
// ShownText: the item's formatted text as the banner shows it.
std::u16string TextEffectParamsValue(const TProjectSnapshot& Snapshot, int ItemIndex, const std::string& FontPrefix,
                                     std::u16string_view ShownText);
// PosX, PosY: where the prepared picture stands.
std::u16string ImageEffectParamsValue(const TProjectSnapshot& Snapshot, int ItemIndex, int PosX, int PosY);

// "Txt.PosX" and "Txt.PosY" of a text item.
struct TTextPosition {
  int X = 0;
  int Y = 0;
};
TTextPosition TextEffectPosition(const TProjectSnapshot& Snapshot, const TStageItem& Item);

// Frames an item waits before it starts (one-by-one mode only) and stays.
int ItemDelayFrames(const TProjectSnapshot& Snapshot, const TStageItem& Item);
int ItemDurationFrames(const TProjectSnapshot& Snapshot, const TStageItem& Item);

// The image effect's name E: the default of its "Img.EffectName" parameter
// (name without regard to case), empty when there is none.
std::u16string ImageEffectName(const TEffectTemplate* Effect);

// A "Bg.ReplayOnLoop" parameter of the effect holds "true" (both without regard to case).
bool IsReplayOnLoop(const TProjectSnapshot& Snapshot, int EffectIndex);

}  // namespace lumivox
