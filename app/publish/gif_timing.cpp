#include "app/publish/gif_timing.h"

#include "swf/errors.h"

#include <algorithm>
#include <string>

namespace lumivox {

TGifTiming::TGifTiming(int Rate) : FRate(Rate) {
  if (Rate < 1 || Rate > 100) {
    throw ELumivoxError("A GIF is made from 1 to 100 pictures per second, not " + std::to_string(Rate));
  }
  // Step × 100 / Rate ≥ 2, so even rounded down no delay is shorter.
  FStep = (Rate * ShortestDelay + 99) / 100;
}

int TGifTiming::Delay(int64_t From, int64_t To) const {
  // Only a last frame standing for one picture can be shorter; held for the
  // shortest delay it ends less than a hundredth after the movie.
  return static_cast<int>(std::clamp<int64_t>(Moment(To) - Moment(From), ShortestDelay, 65535));
}

}  // namespace lumivox
