/*
 * Splits an MP3 stream into one block per movie frame; successive Next calls keep a running sample
 * total, so the whole MP3 frames sent keep pace with the movie's sample position.
 */
#include "movie/mp3_block_scheduler.h"

namespace lumivox {

TMP3BlockScheduler::TMP3BlockScheduler(uint32_t SamplesPerMovieFrame, uint32_t SamplesPerMP3Frame)
    : PerMovieFrame(SamplesPerMovieFrame), PerMP3Frame(SamplesPerMP3Frame) {}

TMP3BlockScheduler::TBlock TMP3BlockScheduler::Next() {
  TBlock Block;
  if (PerMP3Frame == 0) return Block;
  int64_t Start = int64_t{Index} * PerMovieFrame;
  int64_t Seek = Start - static_cast<int64_t>(Total);
  int64_t Wanted = Seek + PerMovieFrame;
  // With 1470 samples per movie frame and 1152 per MP3 frame, four calls give 1, 1, 1 and 2
  // frames, seeking 0, 318, 636 and 954.
  Block.FrameCount = Wanted > 0 ? static_cast<uint32_t>(Wanted / PerMP3Frame) : 0;
  if (Index == 0 && Block.FrameCount == 0) Block.FrameCount = 1;
  Block.SampleCount = Block.FrameCount * PerMP3Frame;
  Block.SeekSamples = static_cast<int32_t>(Seek);
  Total += Block.SampleCount;
  ++Index;
  return Block;
}

}  // namespace lumivox
