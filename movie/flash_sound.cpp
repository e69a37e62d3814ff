/*
 * Represents one sound character: the constructor and LoadFromFile open a TWaveReader, and GetInfo
 * copies the file's settings into public fields. The sound is written in one of two ways.
 * WriteToStream emits a DefineSound built by MakeDefineSoundTag. For streaming, WriteStreamHead
 * sets up a TSoundStreamWriter from the reader, and each later WriteStreamBlock call takes the
 * next block from it. The reader is shared with copies made by Assign, while Stream holds the
 * position of one write. WriteStreamHead must run before the blocks, or they write nothing.
 */
#include "movie/flash_sound.h"

#include <filesystem>

#include "movie/flash_movie.h"
#include "swf/errors.h"

namespace lumivox {

TFlashSound::TFlashSound(TFlashMovie* AMovie, const std::string& AFileName) : TFlashIDObject(AMovie) {
  FileName = AFileName;
  std::error_code Ec;
  // The error_code overload does not throw, so a missing path leaves Reader null and the sound
  // without data. An existing but unsupported file still raises in LoadFromFile.
  if (!AFileName.empty() && std::filesystem::is_regular_file(AFileName, Ec)) LoadFromFile(AFileName);
  SetWaveCompressBits(4);
}

void TFlashSound::LoadFromFile(const std::string& AFileName) {
  // Opened first, so a file that cannot be read or used leaves the sound as it was.
  auto NewReader = std::make_shared<TWaveReader>(AFileName);
  if (!NewReader->IsSupported())
    throw ELumivoxError("The sound file \"" + AFileName + "\" cannot be used: " + NewReader->Problem);
  // Any stream set up from the old file is dropped, so the next WriteStreamHead starts from the
  // new reader.
  Stream.reset();
  Reader = std::move(NewReader);
  FileName = AFileName;
  GetInfo();
}

void TFlashSound::GetInfo() {
  TSoundSettings S = GetSoundSettings(*Reader);
  Format = S.Format;
  RateCode = S.RateCode;
  SamplesPerSec = S.SamplesPerSec;
  Is16Bit = S.Is16Bit;
  Stereo = S.Stereo;
  // Bit depth, data offset and data size come straight from the reader; the other fields come in
  // SWF terms from GetSoundSettings.
  BitsPerSample = Reader->BitsPerSample;
  SampleCount = S.SampleCount;
  Duration = S.Duration;
  DataOffset = Reader->DataOffset;
  DataLength = Reader->DataSize;
}

void TFlashSound::SetWaveCompressBits(int Bits) { WaveCompressBits = ClampWaveCompressBits(Bits); }

TSWFStartSound* TFlashSound::StartSound() {
  if (!Movie) return nullptr;
  return static_cast<TSWFStartSound*>(Movie->StartSound(GetCharacterId()));
}

std::unique_ptr<TSWFDefineSound> TFlashSound::MakeDefineSoundTag() {
  // Clamped again because WaveCompressBits is a public field and can be set without
  // SetWaveCompressBits.
  const int Bits = ClampWaveCompressBits(WaveCompressBits);
  std::unique_ptr<TSWFDefineSound> Tag;
  if (Reader) {
    Tag = MakeDefineSound(*Reader, GetCharacterId(), Bits);
  } else {
    // No file: an empty sound of the format the settings ask for.
    Tag = std::make_unique<TSWFDefineSound>();
    Tag->SoundId = GetCharacterId();
    // Bits 4 gives ADPCM with SoundSize 1; Bits 0 gives uncompressed with SoundSize 0.
    Tag->SoundFormat = Bits != 0 ? SWFSoundADPCM : SWFSoundUncompressed;
    Tag->SoundSize = Bits != 0;
  }
  Tag->SeekSamples = SeekSamples;
  return Tag;
}

void TFlashSound::Assign(const TBasedSWFObject& Source) {
  TFlashIDObject::Assign(Source);
  auto* Src = dynamic_cast<const TFlashSound*>(&Source);
  // The base part is copied for any source; the sound fields are copied only from another
  // TFlashSound.
  if (!Src || Src == this) return;
  FileName = Src->FileName;
  Format = Src->Format;
  RateCode = Src->RateCode;
  SamplesPerSec = Src->SamplesPerSec;
  Is16Bit = Src->Is16Bit;
  Stereo = Src->Stereo;
  BitsPerSample = Src->BitsPerSample;
  SampleCount = Src->SampleCount;
  Duration = Src->Duration;
  DataOffset = Src->DataOffset;
  DataLength = Src->DataLength;
  WaveCompressBits = Src->WaveCompressBits;
  Loop = Src->Loop;
  SeekSamples = Src->SeekSamples;
  StartFrame = Src->StartFrame;
  // The copy plays the same file: it shares the reader, and the stream goes
  // on from where the source's stands.
  Stream.reset();
  Reader = Src->Reader;
  if (Src->Stream) Stream.emplace(*Src->Stream);
}

// MP3 needs version 4, while PCM and ADPCM need version 1.
int TFlashSound::MinVersion() const { return Format == SWFSoundMP3 ? 4 : 1; }

void TFlashSound::WriteToStream(TBitsEngine& BE) { MakeDefineSoundTag()->WriteToStream(BE); }

void TFlashSound::WriteStreamHead(TBitsEngine& BE, float FPS) {
  // Each head restarts the stream at the start of the reader. Without a reader there is no head,
  // and later blocks are skipped.
  Stream.reset();
  if (!Reader) return;
  Stream.emplace(*Reader, ClampWaveCompressBits(WaveCompressBits), FPS, Loop);
  if (auto Head = Stream->MakeHead()) Head->WriteToStream(BE);
}

void TFlashSound::WriteStreamBlock(TBitsEngine& BE) {
  if (!Stream) return;
  // When NextBlock yields nothing, this frame gets no block.
  if (auto Block = Stream->NextBlock()) Block->WriteToStream(BE);
}

}  // namespace lumivox
