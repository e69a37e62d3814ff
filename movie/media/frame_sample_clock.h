#pragma once
// Where each movie frame starts in a stream sound. Sample rates are seldom a
// whole multiple of the frame rate (44,100 Hz at 24 fps is 1837.5 samples a
// frame): frame k starts at the exact position rounded down, so blocks of n
// and n + 1 samples follow the timeline without drifting from it.
#include <cmath>
#include <cstdint>

namespace lumivox {

class TFrameSampleClock {
public:
  // The frame rate counts as SWF stores it, in 1/256 frames per second.
  TFrameSampleClock(uint32_t SamplesPerSecond, float FramesPerSecond)
      : Rate(SamplesPerSecond),
        Fixed(FramesPerSecond > 0 ? static_cast<uint64_t>(std::lround(FramesPerSecond * 256.0)) : 0) {}
  // A whole number of samples every frame.
  static TFrameSampleClock Whole(uint32_t SamplesPerFrame) { return TFrameSampleClock(SamplesPerFrame, 1.0f); }

  bool Runs() const { return Fixed != 0 && Rate != 0 && FrameStart(1) > 0; }
  uint64_t FrameStart(uint64_t Frame) const { return Fixed == 0 ? 0 : Frame * Rate * 256 / Fixed; }
  // Samples of frame k: the difference of two starts.
  uint32_t FrameSamples(uint64_t Frame) const { return static_cast<uint32_t>(FrameStart(Frame + 1) - FrameStart(Frame)); }
  // Whole samples in one frame, rounded down (what a stream head announces).
  uint32_t SamplesPerFrame() const { return static_cast<uint32_t>(FrameStart(1)); }

private:
  uint64_t Rate;
  uint64_t Fixed;
};

}  // namespace lumivox
