/*
 * Turns an FLV file into SWF tags. TFlashVideo writes the DefineVideoStream character. Each
 * TFlashPlaceVideo on a timeline has WriteFrame called for that timeline's frame numbers. From
 * StartFrame on, WriteFrame picks FLV frame N and writes any stream-sound block, then the
 * VideoFrame tag, then a PlaceObject: a plain placement at the first frame, a move carrying ratio
 * N afterwards. WriteSoundHead sets up the sound state (sample counts, MP3 scheduler,
 * AudioFrameIndex) at the first frame and each later block moves it forward, so the sound assumes
 * frames arrive in order from StartFrame.
 */
#include "movie/flash_video.h"

#include <algorithm>
#include <cmath>

#include "movie/flash_movie.h"
#include "movie/flash_sprite.h"
#include "movie/media/mpeg_audio.h"
#include "swf/media_tags.h"

namespace lumivox {

namespace {

constexpr uint8_t CodecSorenson = 2;
constexpr uint8_t CodecScreen = 3;
constexpr uint8_t CodecVP6 = 4;
constexpr uint8_t CodecVP6Alpha = 5;
constexpr uint8_t CodecScreen2 = 6;
constexpr uint8_t SWFSoundMP3 = 2;
// Indexed by the 2-bit rate field of the FLV sound header, as WriteSoundHead does.
constexpr uint32_t SampleRates[4] = {5512, 11025, 22050, 44100};

// The codec ids 2 to 6 are contiguous, so one range test covers Sorenson through Screen2; any
// other id makes HasVideo false.
bool IsKnownCodec(uint8_t Codec) { return Codec >= CodecSorenson && Codec <= CodecScreen2; }

}  // namespace

TFlashVideo::TFlashVideo(TFlashMovie* AMovie, const std::string& FileName)
    : TFlashVideo(AMovie, std::make_unique<TFLVData>(FileName)) {}

TFlashVideo::TFlashVideo(TFlashMovie* AMovie, std::unique_ptr<TFLVData> AFLV)
    : TFlashVisualObject(AMovie), FLV(std::move(AFLV)) {}

// No FLV, zero frames or an unknown codec all count as no video; every writer below checks this
// first, which also keeps FrameCount nonzero for the modulo and division that follow.
bool TFlashVideo::HasVideo() const { return FLV && FLV->FrameCount > 0 && IsKnownCodec(FLV->Codec); }

// Without video nothing is written, so version 1 is enough; Sorenson needs 6, Screen video 7, and
// the VP6 codecs and Screen2 fall to the default 8.
int TFlashVideo::MinVersion() const {
  if (!HasVideo()) return 1;
  switch (FLV->Codec) {
    case CodecSorenson: return 6;
    case CodecScreen: return 7;
    default: return 8;
  }
}

void TFlashVideo::WriteToStream(TBitsEngine& BE) {
  if (!HasVideo()) return;
  TSWFDefineVideoStream Tag;
  Tag.CharacterId = CharacterId;
  Tag.NumFrames = FLV->FrameCount;
  Tag.Width = FLV->Width;
  Tag.Height = FLV->Height;
  Tag.CodecId = FLV->Codec;
  Tag.WriteToStream(BE);
}

TFlashPlaceVideo::TFlashPlaceVideo(TFlashMovie* AMovie, uint16_t ADepth, TFlashVideo* AVideo)
    : TFlashPlaceObject(AMovie, ADepth, AVideo) {}

// Null when the placed visual is not a TFlashVideo, or when there is none.
TFlashVideo* TFlashPlaceVideo::Video() const { return dynamic_cast<TFlashVideo*>(Visual); }

uint16_t TFlashPlaceVideo::GetCharacterId() const { return Visual ? Visual->GetCharacterId() : 0; }

// The base fields are copied first; the video fields only when Source is also a TFlashPlaceVideo
// and is not this object.
void TFlashPlaceVideo::Assign(const TBasedSWFObject& Source) {
  TFlashPlaceObject::Assign(Source);
  auto* Src = dynamic_cast<const TFlashPlaceVideo*>(&Source);
  if (!Src || Src == this) return;
  Loop = Src->Loop;
  StartFrame = Src->StartFrame;
  PlaySound = Src->PlaySound;
}

// Built with no visual, then filled from this object by Assign.
std::unique_ptr<TBasedSWFObject> TFlashPlaceVideo::Clone() const {
  auto C = std::make_unique<TFlashPlaceVideo>(Movie, Depth(), nullptr);
  C->Assign(*this);
  return C;
}

// The placement starts at the sprite's current frame count, the frame now being built, and keeps
// the sprite so SoundWanted can check that sprite's own stream sound.
TFlashPlaceVideo* TFlashSprite::PlaceVideo(TFlashVideo* Video, uint16_t Depth) {
  auto Place = std::make_unique<TFlashPlaceVideo>(Movie, Depth, Video);
  Place->StartFrame = FrameCount();
  Place->OwnerSprite = this;
  return static_cast<TFlashPlaceVideo*>(AddPlacedVideo(std::move(Place)));
}

// A timeline plays one stream sound: the video's yields to one already there.
bool TFlashPlaceVideo::SoundWanted() const {
  if (!PlaySound) return false;
  if (OwnerSprite) return !OwnerSprite->HasStreamSound;
  return !(Movie && Movie->HasStreamSound);
}

// N is the FLV frame for timeline frame FrameNo. With StartFrame 10 and a 25-frame video, frame 10
// gives N 0 and frame 34 gives N 24; frame 35 gives nothing without Loop, or N 0 again with it.
// The placement goes out as a temporary copy of this one carrying the video's character id.
void TFlashPlaceVideo::WriteFrame(TBitsEngine& BE, uint32_t FrameNo) {
  TFlashVideo* V = Video();
  if (!V || !V->HasVideo() || FrameNo < StartFrame) return;
  TFLVData& F = *V->FLV;
  uint32_t N = FrameNo - StartFrame;
  if (!Loop && N >= F.FrameCount) return;
  N %= F.FrameCount;
  // Only the first frame decides whether sound plays; SoundOn then holds for every later frame of
  // this placement.
  const bool First = FrameNo == StartFrame;

  TFlashPlaceObject Place(Movie, Depth(), nullptr);
  Place.Assign(*this);
  Place.SetCharacterId(V->GetCharacterId());
  if (First) {
    Place.SetRatio(0);
    // A sound of a format that cannot be streamed gets no head either.
    SoundOn = SoundWanted() && F.HasAudio;
    if (SoundOn) WriteSoundHead(BE);
  } else {
    // Later frames move the existing placement, and the ratio N tells the player which video frame
    // to show.
    Place.SetMove(true);
    Place.SetRatio(static_cast<uint16_t>(N));
  }
  if (SoundOn) WriteSoundBlock(BE, N, First);
  WriteVideoFrame(BE, F, N);
  Place.WriteToStream(BE);
}

// An estimate: average bytes per FLV frame (32 header bytes per frame, all video packets and, with
// PlaySound, all audio packets) times the frames covered. With 100 frames, 200000 video bytes and
// no sound, (3200 + 200000) / 100 = 2032 a frame, so a 50-frame timeline from StartFrame 0 gives
// 101600. Without Loop the count stops at the video's length.
uint64_t TFlashPlaceVideo::BytesToWrite(uint32_t TimelineFrames) const {
  TFlashVideo* V = Video();
  if (!V || !V->HasVideo() || TimelineFrames <= StartFrame) return 0;
  const TFLVData& F = *V->FLV;
  uint64_t Frames = TimelineFrames - StartFrame;
  if (!Loop) Frames = std::min<uint64_t>(Frames, F.FrameCount);
  // Tag headers and the placement: a few dozen bytes a frame.
  uint64_t OneRun = uint64_t{F.FrameCount} * 32;
  for (const TFLVFrameEntry& E : F.VideoFrames) OneRun += E.Size;
  if (PlaySound) {
    for (const TFLVFrameEntry& E : F.AudioFrames) OneRun += E.Size;
  }
  return OneRun / F.FrameCount * Frames;
}

// Sets the sample rate and the average samples per frame, and for MP3 a scheduler that sizes each
// block. It then writes the SoundStreamHead, whose playback fields copy the stream fields. At
// 22050 Hz and 12 fps, 1837.5 rounds to 1838; with 1152-sample MP3 frames, LatencySeek is 1838 %
// 1152 = 686.
void TFlashPlaceVideo::WriteSoundHead(TBitsEngine& BE) {
  TFLVData& F = *Video()->FLV;
  const TFLVSoundHeader& H = F.SoundHeader;
  SampleRate = SampleRates[H.SoundRate()];
  // Without a movie, 12 frames a second is assumed.
  const float FPS = Movie ? Movie->GetFrameRate() : 12.0f;
  const TFrameSampleClock Clock(SampleRate, FPS);
  // The head announces the rounded average; the blocks follow the clock.
  SamplesPerFrame = FPS > 0 ? static_cast<uint32_t>(std::nearbyint(SampleRate / FPS)) : 0;
  // Reset so the blocks of this run start again from the first audio frame.
  SampleRemainder = 0;
  AudioFrameIndex = 0;
  SamplesPerMP3Frame = 0;
  Scheduler.reset();
  if (H.SoundFormat() == SWFSoundMP3) {
    // A kept header that is no MPEG frame header would leave nothing to count samples by.
    if (!IsValidMPEGHeader(H.MP3Header.data())) {
      // With SoundOn false, WriteFrame writes no blocks, and no head is written either.
      SoundOn = false;
      return;
    }
    SamplesPerMP3Frame = TMPEGHeader::Decode(H.MP3Header.data()).SamplesPerFrame();
    // Frames of n and n + 1 samples, so the sound does not drift from the picture.
    Scheduler = std::make_unique<TMP3BlockScheduler>(Clock, SamplesPerMP3Frame);
  }
  TSWFSoundStreamHead Head;
  Head.StreamSoundCompression = H.SoundFormat();
  Head.StreamSoundRate = H.SoundRate();
  Head.StreamSoundSize = H.SoundSize();
  Head.StreamSoundType = H.SoundType();
  Head.PlaybackSoundRate = Head.StreamSoundRate;
  Head.PlaybackSoundSize = Head.StreamSoundSize;
  Head.PlaybackSoundType = Head.StreamSoundType;
  // Capped at 0xFFFF, the width of the field.
  Head.StreamSoundSampleCount = static_cast<uint16_t>(std::min<uint32_t>(SamplesPerFrame, 0xFFFF));
  Head.LatencySeek = SamplesPerMP3Frame ? static_cast<int32_t>(SamplesPerFrame % SamplesPerMP3Frame) : 0;
  Head.WriteToStream(BE);
}

// Once every audio frame has been used, later frames get no block.
void TFlashPlaceVideo::WriteSoundBlock(TBitsEngine& BE, uint32_t N, bool) {
  TFLVData& F = *Video()->FLV;
  if (AudioFrameIndex >= F.AudioFrameCount()) return;
  if (F.SoundHeader.SoundFormat() == SWFSoundMP3) {
    WriteMP3Block(BE, F);
  } else {
    WritePacketBlock(BE, F, N);
  }
}

// The scheduler decides how many MP3 frames keep the sound level with the picture.
void TFlashPlaceVideo::WriteMP3Block(TBitsEngine& BE, TFLVData& F) {
  if (!Scheduler) return;
  TMP3BlockScheduler::TBlock Plan = Scheduler->Next();
  const size_t Count = F.AudioFrameCount();
  // A plan that runs past the last audio frame ends the sound: the index jumps to the end, so
  // every later frame is skipped instead of getting a short block.
  if (AudioFrameIndex + Plan.FrameCount > Count) {
    AudioFrameIndex = static_cast<uint32_t>(Count);
    return;
  }
  TSWFSoundStreamBlock Block;
  Block.StreamSoundCompression = SWFSoundMP3;
  Block.HeaderForm = TSWFObject::THeaderForm::Long;
  for (uint32_t I = 0; I < Plan.FrameCount; ++I) {
    std::vector<uint8_t> Bytes = F.ReadEntry(F.AudioFrames[AudioFrameIndex++]);
    Block.Data.insert(Block.Data.end(), Bytes.begin(), Bytes.end());
  }
  Block.SampleCount = static_cast<uint16_t>(std::min<uint32_t>(Plan.SampleCount, 0xFFFF));
  // Clamped to the signed 16-bit range of the field.
  Block.SeekSamples = static_cast<int16_t>(std::clamp(Plan.SeekSamples, -32768, 32767));
  SampleRemainder = (SampleRemainder + SamplesPerFrame) % std::max<uint32_t>(SamplesPerMP3Frame, 1);
  Block.WriteToStream(BE);
}

// ADPCM and Nellymoser packets go as they are, with the video frame they came before.
void TFlashPlaceVideo::WritePacketBlock(TBitsEngine& BE, TFLVData& F, uint32_t N) {
  TSWFSoundStreamBlock Block;
  Block.StreamSoundCompression = F.SoundHeader.SoundFormat();
  Block.HeaderForm = TSWFObject::THeaderForm::Long;
  const size_t Count = F.AudioFrameCount();
  // Takes every packet tagged with a video frame up to N. With packets for frames 0, 0 and 1 and N
  // 0, the first two go in and the third waits for frame 1.
  while (AudioFrameIndex < Count && F.AudioFrames[AudioFrameIndex].VideoFrameIndex <= N) {
    std::vector<uint8_t> Bytes = F.ReadEntry(F.AudioFrames[AudioFrameIndex++]);
    Block.Data.insert(Block.Data.end(), Bytes.begin(), Bytes.end());
  }
  // A frame with no packets gets no empty block.
  if (Block.Data.empty()) return;
  Block.WriteToStream(BE);
}

void TFlashPlaceVideo::WriteVideoFrame(TBitsEngine& BE, TFLVData& F, uint32_t N) {
  const TFLVFrameEntry* E = F.VideoFrame(N);
  if (!E) return;
  TSWFVideoFrame Tag;
  Tag.StreamId = Video()->GetCharacterId();
  // FrameNum is N cut to 16 bits, like the placement ratio.
  Tag.FrameNum = static_cast<uint16_t>(N);
  // A copy, so the FLV's own entry stays unchanged for later loops.
  TFLVFrameEntry Entry = *E;
  if (F.Codec == CodecScreen || F.Codec == CodecScreen2) {
    // Screen video keeps each frame's own frame-type byte: key and inter frames differ.
    Entry.Position -= 1;
    Entry.Size += 1;
  } else if ((F.Codec == CodecVP6 || F.Codec == CodecVP6Alpha) && Entry.Size > 0) {
    // The FLV's size-adjustment byte has no place in the SWF packet.
    Entry.Position += 1;
    Entry.Size -= 1;
  }
  Tag.Data = F.ReadEntry(Entry);
  Tag.WriteToStream(BE);
}

}  // namespace lumivox
