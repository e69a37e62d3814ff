#pragma once
// A sound character of the movie: a WAV or MP3 file written by itself as an
// event sound (DefineSound), or, as the stream sound of the movie or of a
// sprite, as a SoundStreamHead2 and one SoundStreamBlock per frame.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "movie/flash_object.h"
#include "movie/media/sound_data.h"
#include "movie/timeline_media.h"
#include "movie/media/wav_reader.h"
#include "swf/media_tags.h"

namespace lumivox {

class TFlashSound : public TFlashIDObject, public TFlashStreamSound {
public:
  // Loads the file when it exists; a missing or empty name gives a sound
  // without data (an empty DefineSound, no stream). A file of a kind not
  // supported raises.
  TFlashSound(TFlashMovie* AMovie, const std::string& AFileName);

  std::string FileName;
  // The source as SWF sees it (GetSoundSettings): 0 PCM, 1 Microsoft ADPCM, 2 MP3.
  uint8_t Format = 0;
  uint8_t RateCode = 0;
  uint32_t SamplesPerSec = 0;
  bool Is16Bit = false;
  bool Stereo = false;
  uint16_t BitsPerSample = 0;
  uint32_t SampleCount = 0;
  double Duration = 0;
  uint64_t DataOffset = 0;
  uint64_t DataLength = 0;
  // 0 stores PCM uncompressed, 2 to 5 codes it as SWF ADPCM of that many bits.
  int WaveCompressBits = 4;
  // A stream sound starts again at the end of its data.
  bool Loop = false;
  uint16_t SeekSamples = 0;
  // The frame of its timeline at which a stream sound starts.
  uint32_t StartFrame = 0;

  // A new reader for the file, then the settings. Raises, leaving the sound as
  // it was, when the file cannot be opened or holds sound of a kind not supported.
  void LoadFromFile(const std::string& AFileName);
  // Above 5 gives 5; 1 and below give 0 (uncompressed); 2 to 5 stay.
  void SetWaveCompressBits(int Bits);
  bool HasData() const { return Reader && GetSoundSettings(*Reader).HasData; }
  // Why the file cannot be used (empty when it can or when there is no file).
  std::string Problem() const { return Reader ? Reader->Problem : std::string(); }
  // How the file falls short of what its header promises; empty when whole.
  std::string CutShort() const { return Reader ? Reader->CutShort() : std::string(); }
  // The movie's StartSound tag for this sound, for its sound-info fields
  // (loops, in and out points, envelope); null without a movie.
  TSWFStartSound* StartSound();

  // The event sound tag this sound writes.
  std::unique_ptr<TSWFDefineSound> MakeDefineSoundTag();

  void Assign(const TBasedSWFObject& Source) override;
  int MinVersion() const override;
  void WriteToStream(TBitsEngine& BE) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  bool IsMovableResource() const override { return true; }

  // The stream sound of a timeline.
  uint32_t StreamStartFrame() const override { return StartFrame; }
  void WriteStreamHead(TBitsEngine& BE, float FPS) override;
  void WriteStreamBlock(TBitsEngine& BE) override;
  // Samples of one frame of the stream set up last; 0 before.
  uint32_t SamplesPerFrame() const { return Stream ? Stream->SamplesPerFrame() : 0; }

private:
  void GetInfo();

  // Shared with copies: the file is only read once it is open.
  std::shared_ptr<TWaveReader> Reader;
  std::optional<TSoundStreamWriter> Stream;
};

}  // namespace lumivox
