/*
 * Counts distinct 24-bit colours in a linear-probing hash table whose slots hold positions into a
 * colour list kept in order of first appearance. Add either accumulates onto a known colour or
 * inserts a new one, Find looks a colour up, and Grow doubles the table and reinserts every
 * colour. Clear resets only the slots it touched, so one table can be reused from frame to frame.
 */
#include "app/publish/colour_histogram.h"

namespace lumivox {
namespace {

constexpr size_t FirstSlots = 1024;

}  // namespace

TColourHistogram::TColourHistogram() : Slots(FirstSlots, -1) {}

void TColourHistogram::Clear() {
  // Only the slots in use are freed, so a large table costs little on a small frame.
  for (size_t At : UsedSlots) Slots[At] = -1;
  UsedSlots.clear();
  FColours.clear();
}

size_t TColourHistogram::Slot(uint32_t Rgb) const {
  // Fibonacci hashing: the top bits of the product spread neighbouring colours.
  const uint64_t Mixed = uint64_t{Rgb} * 0x9E3779B97F4A7C15ull;
  // The shift keeps the top 24 bits of the product, and the mask works because Slots is always a
  // power of two long; for example, 1024 slots use the low 10 of those bits.
  return static_cast<size_t>(Mixed >> 40) & (Slots.size() - 1);
}

int TColourHistogram::Find(uint32_t Rgb) const {
  // Probing wraps at the end of the table. Add keeps the table at most half full, so a free slot
  // is always met and the loop ends.
  for (size_t At = Slot(Rgb);; At = (At + 1) & (Slots.size() - 1)) {
    const int32_t Position = Slots[At];
    if (Position < 0) return -1;
    if (FColours[size_t(Position)].Rgb == Rgb) return Position;
  }
}

void TColourHistogram::Add(uint32_t Rgb, int64_t Count) {
  size_t At = Slot(Rgb);
  for (;; At = (At + 1) & (Slots.size() - 1)) {
    const int32_t Position = Slots[At];
    if (Position < 0) break;
    if (FColours[size_t(Position)].Rgb == Rgb) {
      FColours[size_t(Position)].Count += Count;
      return;
    }
  }
  // At is the first free slot on Rgb's probe path, which is where a later Find for Rgb will look.
  Slots[At] = static_cast<int32_t>(FColours.size());
  UsedSlots.push_back(At);
  FColours.push_back({Rgb, Count});
  // For example, the 513th colour in 1024 slots doubles the table to 2048.
  if (FColours.size() * 2 > Slots.size()) Grow();
}

void TColourHistogram::Grow() {
  Slots.assign(Slots.size() * 2, -1);
  // Colours are reinserted in list order, so their positions in FColours stay the same and only
  // UsedSlots is rewritten.
  for (size_t Position = 0; Position < FColours.size(); ++Position) {
    size_t At = Slot(FColours[Position].Rgb);
    while (Slots[At] >= 0) At = (At + 1) & (Slots.size() - 1);
    Slots[At] = static_cast<int32_t>(Position);
    UsedSlots[Position] = At;
  }
}

}  // namespace lumivox
