/*
 * Schedules sound data per movie frame. Each Next call compares the samples already scheduled with
 * the clock's start of the next movie frame, hands out whole MP3 frames to cover the gap, and
 * advances Index by one.
 */
#include "movie/media/mp3_block_scheduler.h"

namespace lumivox {

TMP3BlockScheduler::TMP3BlockScheduler(const TFrameSampleClock& AClock, uint32_t SamplesPerMP3Frame)
    : Clock(AClock), PerMP3Frame(SamplesPerMP3Frame) {}

TMP3BlockScheduler::TBlock TMP3BlockScheduler::Next() {
  TBlock Block;
  if (PerMP3Frame == 0) return Block;
  int64_t Start = static_cast<int64_t>(Clock.FrameStart(Index));
  int64_t Seek = Start - static_cast<int64_t>(Total);
  int64_t Wanted = static_cast<int64_t>(Clock.FrameStart(Index + 1)) - static_cast<int64_t>(Total);
  // With frames starting every 735 samples and 1152 per MP3 frame, block 0 wants 735, gets 0, and
  // is forced to 1 frame. Block 1 then wants 318, gets 0 and seeks -417.
  Block.FrameCount = Wanted > 0 ? static_cast<uint32_t>(Wanted / PerMP3Frame) : 0;
  if (Index == 0 && Block.FrameCount == 0) Block.FrameCount = 1;
  Block.SampleCount = Block.FrameCount * PerMP3Frame;
  Block.SeekSamples = static_cast<int32_t>(Seek);
  Total += Block.SampleCount;
  ++Index;
  return Block;
}

}  // namespace lumivox
