#pragma once
// Sound files as a sound character reads them: WAV (PCM, float, Microsoft
// ADPCM, MPEG Layer III) and MP3. PCM sources are delivered as 8-bit
// unsigned or 16-bit signed samples at an SWF sample rate; MP3 sources as
// their frames, encoded again at an SWF rate when theirs has no rate code.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "movie/media/adpcm.h"
#include "movie/media/mpeg_audio.h"
#include "swf/stream.h"

namespace lumivox {

inline constexpr uint16_t WaveFormatPCM = 1;
inline constexpr uint16_t WaveFormatMSADPCM = 2;
inline constexpr uint16_t WaveFormatFloat = 3;
inline constexpr uint16_t WaveFormatMPEG = 0x50;
inline constexpr uint16_t WaveFormatMPEGLayer3 = 0x55;
inline constexpr uint16_t WaveFormatExtensible = 0xFFFE;
inline constexpr uint16_t MP3FileFormatTag = 336;

// What a sound file delivers.
enum class TSoundSourceKind { None, PCM, MSADPCM, MP3 };

// The SWF rate code (0 5.5 kHz, 1 11 kHz, 2 22 kHz, 3 44 kHz) of a sample
// rate, or -1 when it has none.
int SWFSoundRateCode(uint32_t SamplesPerSec);
// The SWF rate a PCM source of this rate is delivered at: itself when it is
// within 1% of an SWF rate, else the SWF rate nearest in ratio.
uint32_t SWFDeliveryRate(uint32_t SamplesPerSec);

class TWaveReader {
public:
  // Opens and analyses the file; what kind of file it is goes by the
  // extension (".wav", ".mp3", any case). Throws when it cannot be opened.
  explicit TWaveReader(const std::string& FileName);
  // The same over bytes in memory.
  TWaveReader(std::vector<uint8_t> Bytes, bool IsMP3);

  std::string FileName;
  uint16_t FormatTag = 0;  // sub-format of an extensible WAV; 336 for an MP3 file
  TSoundSourceKind Kind = TSoundSourceKind::None;
  // Why the file cannot be used, when Kind is None.
  std::string Problem;

  // The source as stored.
  uint16_t SourceChannels = 0;
  uint32_t SourceSamplesPerSec = 0;
  uint16_t SourceBitsPerSample = 0;
  uint64_t DataOffset = 0;
  uint64_t DataSize = 0;  // as far as the file holds it
  TMSADPCMFormat ADPCMFormat;

  // The samples as delivered.
  uint16_t Channels = 0;
  uint32_t SamplesPerSec = 0;
  uint16_t BitsPerSample = 0;
  uint32_t SampleCount = 0;  // sample frames
  double Duration = 0;

  // MPEG sources.
  std::unique_ptr<TMPEGaudio> MPEG;
  uint32_t MP3SamplesPerFrame = 0;
  uint32_t MP3FrameLength = 0;
  uint32_t MP3FrameCount = 0;
  uint32_t MP3BitRate = 0;

  bool IsSupported() const { return Kind != TSoundSourceKind::None; }
  // How a WAV cut short falls short of what its header promises ("its header
  // promises 88200 bytes of sound, the file holds 4000"), or an MPEG sound
  // whose data ends inside a frame ("its last frame promises 417 bytes of
  // sound, the file holds 200", or "its last frame ends after 2 of the 4
  // bytes of its header"); empty for a whole file. Only what the file
  // holds is played (not the broken frame); a file that holds none of its
  // sound is not supported.
  std::string CutShort() const;
  // The delivered samples, interleaved (8-bit unsigned or 16-bit signed
  // little-endian), SampleCount frames; decoded on first use. Empty for MP3.
  const std::vector<uint8_t>& PCM();
  // The sound data as stored (DataSize bytes from DataOffset, as far as the file holds them).
  std::vector<uint8_t> SoundData() { return ReadSource(DataOffset, DataSize); }
  // The MPEG data from its first audio frame on: an encoder's Info or Xing
  // frame decodes as a frame of silence and counts in no sample count.
  std::vector<uint8_t> MP3SoundData();
  // The bytes of MPEG frame Index of the frame list; a frame reaching past
  // the end of the data is completed with zero bytes.
  std::vector<uint8_t> MP3Frame(size_t Index);

private:
  void Open(bool IsMP3);
  void OpenMP3();
  void OpenWAV();
  void ConvertMP3Rate();
  void ReadFormat(const std::vector<uint8_t>& Fmt);
  void AnalyseMPEG(TStream& Source, uint64_t BaseOffset);
  void SetDelivery(uint64_t SourceFrames);
  void EndAtWholeFrames();
  void Unsupported(const std::string& Why);
  std::vector<uint8_t> ReadSource(uint64_t Offset, uint64_t Size);

  std::unique_ptr<TStream> Stream;
  std::unique_ptr<TMemoryStream> MPEGData;  // the data chunk of an MPEG WAV
  TStream* MPEGSource = nullptr;
  uint64_t MPEGBase = 0;  // file offset of MPEGSource's start
  std::vector<uint8_t> Samples;
  bool Decoded = false;
  uint16_t ContainerBytes = 0;
  uint64_t PromisedDataSize = 0;  // of a WAV's data chunk, as its header gives it
  uint64_t HeldDataSize = 0;      // of that, what the file holds
  std::string CutFrame;           // how the last MPEG frame falls short
};

// Whether the file can be used as a sound: an MP3 whose first frame (Layer
// III) lies in the window after its ID3v2 tag, or a WAV the reader supports.
// Extensions compare case-insensitively; other extensions are not supported.
bool IsSupportedSoundFile(const std::string& FileName);

// Why FileName cannot be opened for reading, as the file layer words it
// ("Cannot open file "x": it is not a regular file"); empty when it opens.
std::string SoundFileOpenProblem(const std::string& FileName);

}  // namespace lumivox
