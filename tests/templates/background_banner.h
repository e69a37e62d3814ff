#pragma once
// Banners for playing a background template in the player host.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "compose/effect_template.h"

namespace lumivox::test {

// A background template as the catalogue lists it (Path: a file of the
// program's "background" folder), every value at its default, with the
// limits and choices of its parameters.
std::unique_ptr<TEffectTemplate> ReadBackgroundEffect(const std::string& Path);

// Sets the value of the parameter Name; false when the template has none.
bool SetTemplateValue(TEffectTemplate& Effect, const std::u16string& Name, const std::u16string& Value);

// The "imagefile" parameters of a template, in order.
std::vector<std::u16string> ImageFileParams(const TEffectTemplate& Effect);

struct TBgBanner {
  int Width = 320;
  int Height = 200;
  int FrameRate = 12;
  uint32_t BgRgb = 0x203050;     // solid background colour under the effect
  std::string BgPicture;          // stretched background picture, native path; none when empty
  // An invisible SWF item that holds the main timeline for this many frames
  // in every loop; without it the banner stops after its first pass and only
  // the effects go on. On entering it traces "lumivox:fresh N": the clips of
  // the main timeline (its own left out) that were not there on its last
  // entry.
  int HoldFrames = 0;
};

// The banner as the program composes it, with Effect as its one background
// effect (values as the template holds them).
std::vector<uint8_t> ComposeBackgroundBanner(const TBgBanner& Banner, const TEffectTemplate& Effect);

// A grey (0x777777) HostWidth x HostHeight movie that attaches the template at
// (Left, Top) with the ParamsValue the composition would give it for
// Banner's size and rate; the template's own pictures stay.
std::vector<uint8_t> BuildHostedBackground(const TBgBanner& Banner, const TEffectTemplate& Effect, int HostWidth,
                                           int HostHeight, int Left, int Top);

// A picture file of one colour written into Folder (its kind by the name's
// extension); the native path.
std::string WriteTestPicture(const std::string& Folder, const std::string& Name, uint32_t Rgb, int Width,
                             int Height);

}  // namespace lumivox::test
