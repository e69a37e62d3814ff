#pragma once
// A video stream read from an FLV file, and its placement, which writes one
// video frame (and the matching stream sound) at each frame of its timeline.
#include <cstdint>
#include <memory>
#include <string>

#include "movie/flash_object.h"
#include "movie/flash_place_object.h"
#include "movie/media/flv_data.h"
#include "movie/media/mp3_block_scheduler.h"

namespace lumivox {

class TFlashSprite;

class TFlashVideo : public TFlashVisualObject {
public:
  TFlashVideo(TFlashMovie* AMovie, const std::string& FileName);
  TFlashVideo(TFlashMovie* AMovie, std::unique_ptr<TFLVData> AFLV);

  std::unique_ptr<TFLVData> FLV;

  // Frames of a codec a movie can show (2 to 6); anything else is no video.
  bool HasVideo() const;
  int MinVersion() const override;
  // A DefineVideoStream; nothing without video.
  void WriteToStream(TBitsEngine& BE) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
};

class TFlashPlaceVideo : public TFlashPlaceObject {
public:
  TFlashPlaceVideo(TFlashMovie* AMovie, uint16_t ADepth, TFlashVideo* AVideo);

  bool Loop = true;
  bool PlaySound = false;
  uint16_t StartFrame = 0;  // the frame of the owning timeline at which the video starts
  TFlashSprite* OwnerSprite = nullptr;

  // Sound state, set up at the first frame.
  uint32_t SampleRate = 0;
  uint32_t SamplesPerFrame = 0;
  uint32_t SamplesPerMP3Frame = 0;
  uint32_t SampleRemainder = 0;
  uint32_t AudioFrameIndex = 0;

  TFlashVideo* Video() const;
  uint16_t GetCharacterId() const override;
  void Assign(const TBasedSWFObject& Source) override;
  std::unique_ptr<TBasedSWFObject> Clone() const override;
  int MinVersion() const override { return 3; }
  // Only WriteFrame writes.
  void WriteToStream(TBitsEngine&) override {}
  void WriteFrame(TBitsEngine& BE, uint32_t FrameNo) override;
  // About the bytes WriteFrame adds over a timeline of TimelineFrames frames,
  // so the writer can make room for them at once.
  uint64_t BytesToWrite(uint32_t TimelineFrames) const;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;

private:
  bool SoundWanted() const;
  void WriteSoundHead(TBitsEngine& BE);
  void WriteSoundBlock(TBitsEngine& BE, uint32_t N, bool First);
  void WriteMP3Block(TBitsEngine& BE, TFLVData& F);
  void WritePacketBlock(TBitsEngine& BE, TFLVData& F, uint32_t N);
  void WriteVideoFrame(TBitsEngine& BE, TFLVData& F, uint32_t N);

  bool SoundOn = false;
  std::unique_ptr<TMP3BlockScheduler> Scheduler;
};

}  // namespace lumivox
