#pragma once
// The distinct colours of a set of pixels with how often each occurs: an
// open-addressing table over 24-bit colours, reused frame after frame.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumivox {

struct TColourCount {
  uint32_t Rgb = 0;  // 0x00RRGGBB
  int64_t Count = 0;  // pixels, or their weights
};

class TColourHistogram {
public:
  TColourHistogram();

  void Clear();
  void Add(uint32_t Rgb, int64_t Count = 1);
  // The position of Rgb in Colours(), -1 when it is not there.
  int Find(uint32_t Rgb) const;
  // In the order of first appearance.
  const std::vector<TColourCount>& Colours() const { return FColours; }
  size_t Size() const { return FColours.size(); }

private:
  size_t Slot(uint32_t Rgb) const;
  void Grow();

  std::vector<int32_t> Slots;  // positions in FColours, -1 when free; a power of two long
  std::vector<size_t> UsedSlots;  // the slot of each colour
  std::vector<TColourCount> FColours;
};

}  // namespace lumivox
