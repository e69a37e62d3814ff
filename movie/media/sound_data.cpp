/*
 * Turns a TWaveReader's source into SWF sound tags. GetSoundSettings maps the reader's kind, rate
 * and layout onto SWF fields, SWFADPCMBits picks the ADPCM depth, and TagFormat and TagIs16Bit
 * derive header fields from the two. MakeDefineSound puts the whole sound in one tag, while
 * TSoundStreamWriter gives a head and then one block per movie frame. PCM and ADPCM blocks come
 * from Reader.PCM(), MP3 blocks from whole frames of the reader's frame list, as the scheduler
 * plans them. The writer keeps cursors between calls, so blocks must be fetched in frame order.
 */
#include "movie/media/sound_data.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "movie/media/adpcm.h"

namespace lumivox {

namespace {

// A PCM source recoded with nonzero bits is labelled ADPCM; MSADPCM and MP3 sources keep their own
// format, so an MSADPCM source is always labelled ADPCM.
uint8_t TagFormat(const TSoundSettings& S, int WaveCompressBits) {
  if (S.Format == SWFSoundUncompressed && WaveCompressBits != 0) return SWFSoundADPCM;
  return S.Format;
}

// Only uncompressed PCM can keep an 8-bit label; any compressed or recoded format is labelled
// 16-bit.
bool TagIs16Bit(const TSoundSettings& S, int WaveCompressBits) {
  return S.Format != SWFSoundUncompressed || WaveCompressBits != 0 || S.Is16Bit;
}

// Codes the PCM bytes as SWF ADPCM with the reader's sample width and channel layout, through a
// bit engine writing to memory.
std::vector<uint8_t> EncodeADPCM(const uint8_t* PCM, size_t Bytes, int Bits, const TWaveReader& R) {
  TMemoryStream Out;
  TBitsEngine BE(Out);
  EncodeSWFADPCM(BE, PCM, Bytes, Bits, R.BitsPerSample == 16, R.Channels == 2, false, true);
  return Out.TakeBytes();
}

}  // namespace

TSoundSettings GetSoundSettings(const TWaveReader& R) {
  TSoundSettings S;
  switch (R.Kind) {
    case TSoundSourceKind::PCM: S.Format = SWFSoundUncompressed; break;
    case TSoundSourceKind::MSADPCM: S.Format = SWFSoundADPCM; break;
    case TSoundSourceKind::MP3: S.Format = SWFSoundMP3; break;
    // An unsupported source keeps the defaults, so HasData stays false.
    case TSoundSourceKind::None: return S;
  }
  S.SamplesPerSec = R.SamplesPerSec;
  // SWFSoundRateCode gives -1 for a rate in no SWF band; that case is stored as code 0.
  S.RateCode = static_cast<uint8_t>(std::max(0, SWFSoundRateCode(R.SamplesPerSec)));
  S.Is16Bit = S.Format != SWFSoundUncompressed || R.BitsPerSample != 8;
  S.Stereo = R.Channels == 2;
  S.SampleCount = R.SampleCount;
  S.Duration = R.Duration;
  // An MP3 needs at least one whole audio frame; PCM and ADPCM sources need delivered samples.
  S.HasData = R.Kind == TSoundSourceKind::MP3 ? R.MPEG && R.MPEG->AudioFrameCount > 0 : R.SampleCount > 0;
  return S;
}

int ClampWaveCompressBits(int Bits) {
  // Example: 7 gives 5, 1 gives 0, 3 stays 3.
  if (Bits > 5) return 5;
  if (Bits < 2) return 0;
  return Bits;
}

int SWFADPCMBits(const TSoundSettings& Settings, int WaveCompressBits) {
  // PCM and MP3 sources take the requested bits unchanged, 0 meaning uncompressed.
  if (Settings.Format != SWFSoundADPCM) return WaveCompressBits;
  constexpr int SourceBits = 4;
  // An MSADPCM source is recoded from its decoded samples, so a request of 0 or 5 gives 4 bits,
  // while 2 to 4 are kept.
  return WaveCompressBits >= 2 && WaveCompressBits <= SourceBits ? WaveCompressBits : SourceBits;
}

std::unique_ptr<TSWFDefineSound> MakeDefineSound(TWaveReader& Reader, uint16_t SoundId, int WaveCompressBits) {
  TSoundSettings S = GetSoundSettings(Reader);
  int Bits = SWFADPCMBits(S, WaveCompressBits);
  auto Tag = std::make_unique<TSWFDefineSound>();
  Tag->SoundId = SoundId;
  Tag->SoundFormat = TagFormat(S, Bits);
  Tag->SoundRate = S.RateCode;
  Tag->SoundSize = TagIs16Bit(S, Bits);
  Tag->SoundType = S.Stereo;
  // The header fields are set even without data, so the empty tag still names the format.
  if (!S.HasData) return Tag;
  Tag->SoundSampleCount = S.SampleCount;
  if (S.Format == SWFSoundMP3) {
    Tag->Data = Reader.MP3SoundData();
  } else if (Bits == 0) {
    Tag->Data = Reader.PCM();
  } else {
    const std::vector<uint8_t>& PCM = Reader.PCM();
    // PCM() yields decoded samples, MSADPCM sources included, which are then coded afresh.
    Tag->Data = EncodeADPCM(PCM.data(), PCM.size(), Bits, Reader);
  }
  return Tag;
}

// The initialisers rely on declaration order: Settings before Bits and Clock, Clock before
// PerFrame and the Scheduler.
TSoundStreamWriter::TSoundStreamWriter(TWaveReader& AReader, int WaveCompressBits, float FramesPerSecond, bool ALoop)
    : Reader(AReader),
      Settings(GetSoundSettings(AReader)),
      Bits(SWFADPCMBits(Settings, WaveCompressBits)),
      Loop(ALoop),
      Clock(Settings.SamplesPerSec, FramesPerSecond),
      PerFrame(Clock.Runs() ? Clock.SamplesPerFrame() : 0),
      Scheduler(Clock, AReader.MP3SamplesPerFrame) {
  // Nothing to stream: no head, no blocks, and no endless loop over nothing.
  if (!Settings.HasData || PerFrame == 0) Finished = true;
}

std::unique_ptr<TSWFSoundStreamHead2> TSoundStreamWriter::MakeHead() const {
  if (!Settings.HasData || PerFrame == 0) return nullptr;
  auto Head = std::make_unique<TSWFSoundStreamHead2>();
  Head->StreamSoundCompression = TagFormat(Settings, Bits);
  Head->StreamSoundRate = Settings.RateCode;
  Head->StreamSoundSize = TagIs16Bit(Settings, Bits);
  Head->StreamSoundType = Settings.Stereo;
  Head->PlaybackSoundRate = Head->StreamSoundRate;
  Head->PlaybackSoundSize = Head->StreamSoundSize;
  Head->PlaybackSoundType = Head->StreamSoundType;
  // The head's count field is 16 bits wide, so a longer frame is clamped to 65535.
  Head->StreamSoundSampleCount = static_cast<uint16_t>(std::min<uint32_t>(PerFrame, 65535));
  Head->LatencySeek = 0;
  return Head;
}

std::unique_ptr<TSWFSoundStreamBlock> TSoundStreamWriter::NextBlock() {
  // An MP3 stream with data never returns null: past its end NextMP3Block gives empty blocks, so
  // every movie frame still gets one. A PCM stream returns null once finished.
  if (Settings.Format == SWFSoundMP3 && Settings.HasData && PerFrame > 0) return NextMP3Block();
  if (Finished) return nullptr;
  return NextPCMBlock();
}

// The samples up to the end of this movie frame, coded as one self-contained
// run. An ADPCM run takes a count near that whose flush padding no decoder
// reads as one more sample; the next block makes up the difference.
std::unique_ptr<TSWFSoundStreamBlock> TSoundStreamWriter::NextPCMBlock() {
  const std::vector<uint8_t>& PCM = Reader.PCM();
  size_t FrameBytes = size_t{Reader.Channels} * (Reader.BitsPerSample / 8);
  uint64_t Total = PCM.size() / FrameBytes;
  // The start of the next movie frame is where this block's samples end; Emitted holds what
  // earlier blocks covered, so rounding in one block is absorbed by the next. Example: FrameEnd
  // 3675 with 1837 emitted gives 1838. When earlier ADPCM runs overshot, Count falls back to 1.
  const uint64_t FrameEnd = Clock.FrameStart(++BlockIndex);
  size_t Count = FrameEnd > Emitted ? static_cast<size_t>(FrameEnd - Emitted) : 1;
  if (Bits != 0) Count = SWFADPCMExactFrames(Count, Bits, Reader.Channels);
  Emitted += Count;
  // Silence: 0 for 16-bit samples, 128 for unsigned 8-bit ones.
  std::vector<uint8_t> Block(Count * FrameBytes, Reader.BitsPerSample == 8 ? 128 : 0);
  size_t Filled = 0;
  while (Filled < Count) {
    // When the data runs out, a looping sound wraps to its first sample; otherwise the rest of the
    // block stays silent.
    if (SampleCursor >= Total) {
      if (!Loop) break;
      SampleCursor = 0;
    }
    // Example: Count 100, Total 1000, SampleCursor 950 gives Take 50; a looping sound then takes
    // the other 50 from the start.
    size_t Take = static_cast<size_t>(std::min<uint64_t>(Count - Filled, Total - SampleCursor));
    std::memcpy(Block.data() + Filled * FrameBytes, PCM.data() + SampleCursor * FrameBytes, Take * FrameBytes);
    Filled += Take;
    SampleCursor += Take;
  }
  // The block holding the last samples is still returned; only the next call gets null.
  if (!Loop && SampleCursor >= Total) Finished = true;
  auto Tag = std::make_unique<TSWFSoundStreamBlock>();
  Tag->StreamSoundCompression = TagFormat(Settings, Bits);
  Tag->Data = Bits == 0 ? std::move(Block) : EncodeADPCM(Block.data(), Block.size(), Bits, Reader);
  return Tag;
}

std::unique_ptr<TSWFSoundStreamBlock> TSoundStreamWriter::NextMP3Block() {
  auto Tag = std::make_unique<TSWFSoundStreamBlock>();
  Tag->StreamSoundCompression = SWFSoundMP3;
  // Past the end of a sound that does not loop: empty blocks.
  if (Finished) return Tag;
  // The plan gives how many frames this block carries and how many samples to seek.
  TMP3BlockScheduler::TBlock Plan = Scheduler.Next();
  const auto& Frames = Reader.MPEG->Frames;
  uint32_t Written = 0;
  // Entries not marked as audio are skipped and do not count toward the plan.
  while (Written < Plan.FrameCount) {
    if (FrameCursor >= Frames.size()) {
      if (!Loop) {
        Finished = true;
        break;
      }
      FrameCursor = 0;
    }
    if (!Frames[FrameCursor].IsAudio) {
      ++FrameCursor;
      continue;
    }
    std::vector<uint8_t> Bytes = Reader.MP3Frame(FrameCursor++);
    Tag->Data.insert(Tag->Data.end(), Bytes.begin(), Bytes.end());
    ++Written;
  }
  // Each frame carries MP3SamplesPerFrame samples; the field is 16 bits wide, hence the clamp.
  Tag->SampleCount = static_cast<uint16_t>(std::min<uint32_t>(Written * Reader.MP3SamplesPerFrame, 65535));
  Tag->SeekSamples = static_cast<int16_t>(std::clamp(Plan.SeekSamples, -32768, 32767));
  // A frameless block at the end seeks nothing.
  if (Written == 0 && Finished) Tag->SeekSamples = 0;
  return Tag;
}

}  // namespace lumivox
