#pragma once
// The SWF tags of a sound file: its DefineSound as an event sound, and as a
// stream sound its SoundStreamHead2 and one SoundStreamBlock per movie frame.
// The sound character of the movie hands its reader and settings here.
#include <cstdint>
#include <memory>

#include "movie/media/mp3_block_scheduler.h"
#include "movie/media/wav_reader.h"
#include "swf/media_tags.h"

namespace lumivox {

inline constexpr uint8_t SWFSoundUncompressed = 0;
inline constexpr uint8_t SWFSoundADPCM = 1;
inline constexpr uint8_t SWFSoundMP3 = 2;

// What a sound file becomes in SWF terms.
struct TSoundSettings {
  uint8_t Format = 0;    // the source: 0 PCM, 1 Microsoft ADPCM, 2 MP3
  uint8_t RateCode = 0;  // 0 5.5 kHz, 1 11 kHz, 2 22 kHz, 3 44 kHz
  uint32_t SamplesPerSec = 0;
  bool Is16Bit = false;
  bool Stereo = false;
  uint32_t SampleCount = 0;
  double Duration = 0;
  bool HasData = false;  // false: nothing to play (unsupported file, no frames, no samples)
};

TSoundSettings GetSoundSettings(const TWaveReader& Reader);

// Above 5 gives 5, below 2 gives 0 (uncompressed), 2 to 5 stay.
int ClampWaveCompressBits(int Bits);

// The SWF ADPCM bits used for a source: WaveCompressBits, except that a
// Microsoft ADPCM source is never coded finer than its own 4 bits.
int SWFADPCMBits(const TSoundSettings& Settings, int WaveCompressBits);

// The event sound. A sound without data gets an empty one.
std::unique_ptr<TSWFDefineSound> MakeDefineSound(TWaveReader& Reader, uint16_t SoundId, int WaveCompressBits);

// The stream sound of a timeline, one block per frame.
class TSoundStreamWriter {
public:
  TSoundStreamWriter(TWaveReader& Reader, int WaveCompressBits, float FramesPerSecond, bool Loop);

  // The head; null when the sound has no data (then no blocks follow either).
  std::unique_ptr<TSWFSoundStreamHead2> MakeHead() const;
  // The block of the next frame; null when there is nothing more to write.
  std::unique_ptr<TSWFSoundStreamBlock> NextBlock();

  // Whole samples of one frame, rounded down; frames carry this many or one more.
  uint32_t SamplesPerFrame() const { return PerFrame; }

private:
  std::unique_ptr<TSWFSoundStreamBlock> NextPCMBlock();
  std::unique_ptr<TSWFSoundStreamBlock> NextMP3Block();

  TWaveReader& Reader;
  TSoundSettings Settings;
  int Bits;
  bool Loop;
  TFrameSampleClock Clock;
  uint32_t PerFrame = 0;
  uint64_t BlockIndex = 0;    // PCM: the movie frame of the next block
  uint64_t Emitted = 0;       // PCM: sample frames written in blocks so far
  uint64_t SampleCursor = 0;  // PCM: the next sample frame of the data
  size_t FrameCursor = 0;     // MP3: the next entry of the frame list
  bool Finished = false;
  TMP3BlockScheduler Scheduler;
};

}  // namespace lumivox
