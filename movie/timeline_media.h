#pragma once
// What a timeline (the movie or a sprite) asks of the media that write
// something at every ShowFrame: a stream sound and placed videos. The sound
// and video classes implement these.
#include <cstdint>

#include "swf/bits_engine.h"

namespace lumivox {

// A sound played as the stream of a timeline.
class TFlashStreamSound {
public:
  virtual ~TFlashStreamSound() = default;
  virtual int MinVersion() const = 0;
  // The frame of the timeline at which the stream starts.
  virtual uint32_t StreamStartFrame() const = 0;
  // Writes the SoundStreamHead2 tag for the frame rate and resets the stream.
  virtual void WriteStreamHead(TBitsEngine& BE, float FPS) = 0;
  // Writes the SoundStreamBlock of the next frame, or nothing.
  virtual void WriteStreamBlock(TBitsEngine& BE) = 0;
};

}  // namespace lumivox
