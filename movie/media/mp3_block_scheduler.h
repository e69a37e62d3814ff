#pragma once
// Which MP3 frames go into each movie frame's SoundStreamBlock, so that the
// sound keeps pace with the frames whatever the frame and sample rates.
#include <cstdint>

#include "movie/media/frame_sample_clock.h"

namespace lumivox {

class TMP3BlockScheduler {
public:
  struct TBlock {
    uint32_t FrameCount = 0;   // MP3 frames in this block
    uint32_t SampleCount = 0;  // FrameCount x samples per MP3 frame
    int32_t SeekSamples = 0;   // samples of the block's data that lie before this movie frame's start
  };

  // SamplesPerMP3Frame: 384, 576 or 1152.
  TMP3BlockScheduler(const TFrameSampleClock& Clock, uint32_t SamplesPerMP3Frame);
  // A whole number of samples every movie frame.
  TMP3BlockScheduler(uint32_t SamplesPerMovieFrame, uint32_t SamplesPerMP3Frame)
      : TMP3BlockScheduler(TFrameSampleClock::Whole(SamplesPerMovieFrame), SamplesPerMP3Frame) {}

  // The block of the next movie frame. The first block carries at least one
  // MP3 frame; later blocks carry as many as bring the samples written up to
  // the end of their movie frame, so a block ahead is followed by one with
  // fewer (or no) frames.
  TBlock Next();

  uint32_t BlockIndex() const { return Index; }
  uint64_t TotalSamples() const { return Total; }

private:
  TFrameSampleClock Clock;
  uint32_t PerMP3Frame;
  uint32_t Index = 0;
  uint64_t Total = 0;
};

}  // namespace lumivox
