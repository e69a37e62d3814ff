#pragma once
// A banner with one text item on a white stage, for playing a text template
// in the player host.
#include <cstdint>
#include <string>
#include <vector>

namespace lumivox::test {

struct TTrialStyle {
  std::string Name;
  std::string FontName = "DejaVu Sans";
  bool Bold = false;
  bool Italic = false;
  int Size = 24;
  int Fill = 0;  // 0 solid, 1 linear, 2 radial
  uint32_t Begin = 0x1E3A8A;  // 0xRRGGBB
  uint32_t End = 0xF97316;
  int BorderSize = 0;
  uint32_t BorderColor = 0xFFFFFF;
  bool Shadow = false;
};

struct TTrialRun {
  std::string Style;
  std::u16string Text;
};

struct TTrialItem {
  std::vector<std::vector<TTrialRun>> Lines;
  int X = 20;  // top left corner of the text on the stage
  int Y = 30;
  int Rotation = 0;
  bool Static = false;
  int DelayFrames = 0;  // counts in one-by-one mode only
  int DurationFrames = 12;
  bool KeepText = false;
  bool LinesSyncEnter = false;
  bool LinesSyncLeave = false;
};

struct TTrialBanner {
  int Width = 480;
  int Height = 160;
  int FrameRate = 12;
  std::vector<TTrialStyle> Styles;
  TTrialItem Item;   // left out of the banner when it has no lines
  bool PlayOnce = true;  // else the banner loops for ever
  bool OneByOne = false;  // items one after another, else each at its entry time
};

// The test item: "Lumivox Banner 2026 ÄÖÜ" in a plain style and a style with
// a linear gradient, a border and a shadow, and a second line that ends in
// italic letters whose ink reaches past their advances, in a style with a
// radial gradient, a border and a shadow.
TTrialBanner StandardTrialBanner();

// The banner as the program composes it (the loop played once, so its main
// timeline stops on its last frame), the item's effect being
// Template (a file of the program's "text" folder, Theme/Name.swf) with its
// default values.
std::vector<uint8_t> ComposeTrialBanner(const TTrialBanner& Banner, const std::string& Theme,
                                        const std::string& Template);

// A hand-made banner that watches the end protocol: fonts exported as the
// composition exports them, the item's template attached with the
// ParamsValue the composition would give it, g_effectcount set to 1 and
// traced as "lumivox:count N" on every frame while the banner waits, and
// "lumivox:end" traced on the frame the item plays it on to.
std::vector<uint8_t> BuildProtocolBanner(const TTrialBanner& Banner, const std::string& Theme,
                                         const std::string& Template);

}  // namespace lumivox::test
