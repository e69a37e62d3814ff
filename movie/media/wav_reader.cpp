/*
 * Opens a WAV or MP3 sound from a file or from bytes and prepares it for SWF. Open dispatches to
 * OpenMP3 or OpenWAV; OpenWAV walks the RIFF chunks and ReadFormat sorts the format record into
 * PCM, float, MSADPCM or MPEG data, and MPEG data of either origin goes through AnalyseMPEG and
 * EndAtWholeFrames. An MP3 at a rate SWF cannot label is transcoded and reopened from memory. Each
 * failure goes through Unsupported, which leaves Kind None and a message in Problem. PCM() decodes
 * and resamples once and caches; MP3SoundData and MP3Frame read MPEG bytes on demand.
 */
#include "movie/media/wav_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "movie/media/mp3_transcoder.h"
#include "movie/media/resampler.h"
#include "movie/media/riff_reader.h"
#include "swf/errors.h"

namespace lumivox {

namespace {

// The four rates SWF headers can label, in rate-code order.
constexpr uint32_t SWFRates[4] = {5512, 11025, 22050, 44100};
// Bounds on accepted WAV source rates.
constexpr uint32_t MinSampleRate = 1000;
constexpr uint32_t MaxSampleRate = 768000;

// Bytes beyond the record read as 0, so a short format record yields zero fields.
uint16_t LE16(const std::vector<uint8_t>& B, size_t At) {
  return At + 2 <= B.size() ? static_cast<uint16_t>(B[At] | (B[At + 1] << 8)) : 0;
}
uint32_t LE32(const std::vector<uint8_t>& B, size_t At) {
  return At + 4 <= B.size() ? uint32_t{LE16(B, At)} | (uint32_t{LE16(B, At + 2)} << 16) : 0;
}

// The name of a WAVE format tag users meet, for messages: " (µ-law)".
std::string WaveFormatName(uint16_t Tag) {
  switch (Tag) {
    case 6: return " (A-law)";
    case 7: return " (\u00B5-law)";
    case 0x11: return " (IMA ADPCM)";
    case 0x31: return " (GSM 6.10)";
    case 0xFF: return " (AAC)";
    case 0x161: return " (Windows Media Audio)";
    default: return "";
  }
}

// One stored PCM or float sample as a 16-bit value.
int16_t ConvertSample(const uint8_t* P, uint16_t Container, bool Float) {
  // A 4-byte container holds a float, an 8-byte one a double; full scale maps to 32768 and is
  // clamped, so 1.0 gives 32767 and -1.0 gives -32768.
  if (Float) {
    double X;
    if (Container == 4) {
      float F;
      std::memcpy(&F, P, 4);
      X = F;
    } else {
      std::memcpy(&X, P, 8);
    }
    // A NaN sample becomes silence.
    if (std::isnan(X)) return 0;
    return static_cast<int16_t>(std::clamp(std::nearbyint(X * 32768.0), -32768.0, 32767.0));
  }
  switch (Container) {
    // Unsigned 8-bit centred on 128: 0 gives -32768, 128 gives 0, 255 gives 32512.
    case 1: return static_cast<int16_t>((P[0] - 128) * 256);
    case 2: return static_cast<int16_t>(P[0] | (P[1] << 8));
    // Little-endian 3- and 4-byte samples keep their two most significant bytes, e.g. bytes 1 and
    // 2 of a 24-bit sample.
    default: return static_cast<int16_t>(P[Container - 2] | (P[Container - 1] << 8));  // the top 16 bits
  }
}

}  // namespace

int SWFSoundRateCode(uint32_t SamplesPerSec) {
  // Bands of 5000 Hz: 5512 falls in band 1, 11025 in 2, 22050 in 4, 44100 in 8; 16000 (band 3)
  // also gets code 2, while 48000 (band 9) gets -1.
  switch (SamplesPerSec / 5000) {
    case 1: return 0;
    case 2: return 1;
    case 3:
    case 4: return 2;
    case 8: return 3;
    default: return -1;
  }
}

uint32_t SWFDeliveryRate(uint32_t SamplesPerSec) {
  if (SamplesPerSec == 0) return 0;
  uint32_t Best = SWFRates[0];
  double BestDistance = 1e9;
  for (uint32_t Rate : SWFRates) {
    // Distance is the absolute log of the ratio. Example: 8000 Hz is 0.32 from 11025 and 0.37 from
    // 5512, so it is delivered at 11025.
    double Distance = std::fabs(std::log(static_cast<double>(SamplesPerSec) / Rate));
    // A rate within 0.01 in log terms (about 1%) of an SWF rate, such as 11000 against 11025, is
    // kept and not resampled.
    if (Distance < 0.01) return SamplesPerSec;
    if (Distance < BestDistance) {
      BestDistance = Distance;
      Best = Rate;
    }
  }
  return Best;
}

// The extension alone decides whether the bytes are read as MP3 or WAVE; any other extension
// leaves the reader unsupported.
TWaveReader::TWaveReader(const std::string& AFileName) : FileName(AFileName) {
  Stream = std::make_unique<TFileStream>(FileName, TFileStream::TMode::Read);
  std::string Ext = UpperExtension(FileName);
  if (Ext == ".MP3") {
    Open(true);
  } else if (Ext == ".WAV") {
    Open(false);
  } else {
    Unsupported("The file type " + Ext + " is not a supported sound file");
  }
}

TWaveReader::TWaveReader(std::vector<uint8_t> Bytes, bool IsMP3) {
  Stream = std::make_unique<TMemoryStream>(std::move(Bytes));
  Open(IsMP3);
}

void TWaveReader::Open(bool IsMP3) {
  if (IsMP3) {
    OpenMP3();
  } else {
    OpenWAV();
  }
  // A rate is fixed by transcoding before the duration is derived below.
  if (Kind == TSoundSourceKind::MP3 && !IsSWFMP3Rate(SamplesPerSec)) ConvertMP3Rate();
  // WAV sources get their duration from the delivered sample count, e.g. 44100 samples at 22050 Hz
  // make 2 seconds; MP3 analysis sets Duration itself.
  if (Duration == 0 && SamplesPerSec > 0) Duration = static_cast<double>(SampleCount) / SamplesPerSec;
}

// The converted frames replace the source: from here on the reader reads an
// MP3 file in memory at a rate SWF can label.
void TWaveReader::ConvertMP3Rate() {
  std::vector<uint8_t> Source;
  // MPEG data inside a WAV is cut at the end of its whole frames here; for a plain MP3, DataSize
  // already ends there.
  if (MPEGData) {
    Source.resize(static_cast<size_t>(MPEGData->GetSize()));
    MPEGData->SetPosition(0);
    Source.resize(MPEGData->Read(Source.data(), Source.size()));
    if (MPEG) Source.resize(std::min<size_t>(Source.size(), static_cast<size_t>(MPEG->WholeFramesEnd)));
  } else {
    Source = ReadSource(DataOffset, DataSize);
  }
  const uint32_t FileRate = SourceSamplesPerSec;
  const uint16_t FileFormat = FormatTag;
  std::vector<uint8_t> Converted;
  try {
    Converted = TranscodeMP3(Source.data(), Source.size(), SamplesPerSec, Channels, SWFMP3Rate(SamplesPerSec), MP3BitRate);
  } catch (const ELumivoxError& E) {
    // A failed transcode leaves the source unsupported with the transcoder's message.
    return Unsupported(E.what());
  }
  Stream = std::make_unique<TMemoryStream>(std::move(Converted));
  // OpenMP3 below repoints MPEGSource at the new stream, so the embedded copy is no longer read.
  MPEGData.reset();
  // Cleared so the reanalysis derives it from the converted frames.
  Duration = 0;
  // Reanalysing sets the rate and format tag to those of the converted data; the file's own values
  // are restored after it so they still describe the source.
  OpenMP3();
  SourceSamplesPerSec = FileRate;
  FormatTag = FileFormat;
}

// Callers return its result from void methods, so opening stops at the first failure.
void TWaveReader::Unsupported(const std::string& Why) {
  Kind = TSoundSourceKind::None;
  Problem = Why;
}

void TWaveReader::OpenMP3() {
  FormatTag = MP3FileFormatTag;
  AnalyseMPEG(*Stream, 0);
  if (!IsSupported()) return;
  // The first frame's file offset, past any ID3v2 tag.
  DataOffset = MPEG->DataOffset();
  EndAtWholeFrames();
}

// The sound data ends with the last whole frame: neither a frame cut short
// nor bytes of no frame go into the sound. A sound with no whole frame of
// sound is none.
void TWaveReader::EndAtWholeFrames() {
  if (!MPEG) return;
  // MPEGBase maps positions in the analysed stream to file offsets: 0 for an MP3 file, the data
  // chunk's offset for MPEG inside a WAV.
  const uint64_t End = MPEGBase + MPEG->WholeFramesEnd;
  DataSize = End > DataOffset ? End - DataOffset : 0;
  if (MPEG->CutFrameHeld == 0) return;
  const std::string Held = std::to_string(MPEG->CutFrameHeld);
  // The message tells whether the frame's bytes or its 4-byte header were cut.
  CutFrame = MPEG->CutFrame.Size > 0
                 ? "its last frame promises " + std::to_string(MPEG->CutFrame.Size) + " bytes of sound, the file holds " + Held
                 : "its last frame ends after " + Held + " of the 4 bytes of its header";
  // With no whole audio frame before the cut there is nothing to play.
  if (MPEG->AudioFrameCount == 0) Unsupported("The file ends inside its first frame of sound");
}

void TWaveReader::AnalyseMPEG(TStream& Source, uint64_t BaseOffset) {
  MPEG = std::make_unique<TMPEGaudio>();
  // MP3Frame later reads the frame list's positions from this stream.
  MPEGSource = &Source;
  MPEGBase = BaseOffset;
  MPEG->ReadFromStream(Source);
  if (!MPEG->Frame.Found) return Unsupported("No MPEG audio frame was found");
  // No SWF sound format carries Layer I or II.
  if (MPEG->Frame.LayerID != MPEGLayer3) return Unsupported("Only MPEG Layer III audio is supported");
  Kind = TSoundSourceKind::MP3;
  const TMPEGFrame& F = MPEG->Frame;
  SourceChannels = Channels = F.ModeID == MPEGModeMono ? 1 : 2;
  SourceSamplesPerSec = SamplesPerSec = F.SampleRate();
  SourceBitsPerSample = BitsPerSample = 16;
  Duration = MPEG->Duration();
  // Example: 44100 Hz for 10 s gives 441000; the count is capped at the largest uint32.
  SampleCount = static_cast<uint32_t>(std::min(std::nearbyint(SamplesPerSec * Duration), 4294967295.0));
  MP3SamplesPerFrame = F.SamplesPerFrame();
  MP3FrameLength = F.Size;
  MP3FrameCount = MPEG->FrameCount();
  // A count whose frames of the first frame's length would exceed the file is cut to what the file
  // can hold, e.g. 10 for a 1000-byte file of 100-byte frames.
  if (uint64_t{MP3FrameCount} * MP3FrameLength > MPEG->FileLength)
    MP3FrameCount = static_cast<uint32_t>(MPEG->FileLength / MP3FrameLength);
  MP3BitRate = MPEG->BitRate();
}

void TWaveReader::OpenWAV() {
  TRIFFReader Riff(*Stream, "WAVE");
  // RF64 is named apart from other files without a WAVE form.
  if (!Riff.Found()) {
    uint8_t Magic[4] = {};
    Stream->SetPosition(0);
    bool RF64 = Stream->Read(Magic, 4) == 4 && std::memcmp(Magic, "RF64", 4) == 0;
    return Unsupported(RF64 ? "RF64 (64-bit WAVE) files are not supported" : "The file is not a WAVE file");
  }
  const TRIFFChunk* Fmt = Riff.Find("fmt ");
  const TRIFFChunk* Data = Riff.Find("data");
  if (!Fmt || !Data) return Unsupported("The WAVE file has no format or no data");
  // DataSize is the part of the data chunk the file holds; the declared size is kept so CutShort
  // can report a cut.
  DataOffset = Data->DataOffset;
  DataSize = Data->Size;
  PromisedDataSize = Data->DeclaredSize;
  HeldDataSize = Data->Size;
  // A header written before the recording that never came would pass for silence.
  if (DataSize == 0 && PromisedDataSize > 0) {
    return Unsupported("The file ends before the " + std::to_string(PromisedDataSize) +
                       " bytes of sound its header promises");
  }
  ReadFormat(Riff.ReadData(*Fmt, 256));
}

void TWaveReader::ReadFormat(const std::vector<uint8_t>& Fmt) {
  // The 16 bytes hold tag, channels, rate, block align and bits per sample, at offsets 0, 2, 4, 12
  // and 14.
  if (Fmt.size() < 16) return Unsupported("The WAVE format record is too short");
  FormatTag = LE16(Fmt, 0);
  SourceChannels = LE16(Fmt, 2);
  SourceSamplesPerSec = LE32(Fmt, 4);
  uint16_t BlockAlign = LE16(Fmt, 12);
  SourceBitsPerSample = LE16(Fmt, 14);
  // An extensible format names its real tag in the first bytes of its sub-format.
  if (FormatTag == WaveFormatExtensible) FormatTag = LE16(Fmt, 24);

  if (FormatTag == WaveFormatMPEG || FormatTag == WaveFormatMPEGLayer3) {
    // The data is copied to memory and analysed with the chunk's offset as base; channels and rate
    // come from the first frame header, so the checks below do not apply.
    MPEGData = std::make_unique<TMemoryStream>(ReadSource(DataOffset, DataSize));
    AnalyseMPEG(*MPEGData, DataOffset);
    if (IsSupported()) EndAtWholeFrames();
    return;
  }
  if (SourceChannels < 1 || SourceChannels > 2)
    return Unsupported("Sounds with " + std::to_string(SourceChannels) + " channels are not supported");
  // Resampling from a rate this low would multiply the data many times over.
  if (SourceSamplesPerSec < MinSampleRate || SourceSamplesPerSec > MaxSampleRate)
    return Unsupported("A sample rate of " + std::to_string(SourceSamplesPerSec) + " Hz is not supported");
  Channels = SourceChannels;
  // When this differs from the source rate, PCM() resamples.
  SamplesPerSec = SWFDeliveryRate(SourceSamplesPerSec);

  if (FormatTag == WaveFormatMSADPCM) {
    ADPCMFormat.Channels = SourceChannels;
    ADPCMFormat.BlockAlign = BlockAlign;
    ADPCMFormat.BitsPerSample = SourceBitsPerSample;
    ADPCMFormat.SamplesPerBlock = LE16(Fmt, 18);
    // The pair count is bounded by the record's own count, by 7, and by the 4-byte pairs after
    // offset 22; a 50-byte record holds (50 - 22) / 4 = 7.
    size_t Pairs = std::min<size_t>({LE16(Fmt, 20), 7, Fmt.size() >= 22 ? (Fmt.size() - 22) / 4 : 0});
    for (size_t I = 0; I < Pairs; ++I)
      ADPCMFormat.Coefficients.emplace_back(static_cast<int16_t>(LE16(Fmt, 22 + 4 * I)),
                                            static_cast<int16_t>(LE16(Fmt, 24 + 4 * I)));
    try {
      ADPCMFormat.Validate();
    } catch (const ESWFReadError& E) {
      return Unsupported(E.what());
    }
    Kind = TSoundSourceKind::MSADPCM;
    BitsPerSample = 16;
    uint64_t Full = DataSize / BlockAlign;
    // Whole blocks plus the samples of a trailing partial block, both counted by BlockSamples.
    uint64_t Frames = Full * ADPCMFormat.BlockSamples(BlockAlign) + ADPCMFormat.BlockSamples(DataSize % BlockAlign);
    SetDelivery(Frames);
    return;
  }

  bool Float = FormatTag == WaveFormatFloat;
  if (FormatTag != WaveFormatPCM && !Float)
    return Unsupported("The WAVE format " + std::to_string(FormatTag) + WaveFormatName(FormatTag) + " is not supported");
  // Bits round up to whole bytes: 12 bits take 2, 24 take 3.
  ContainerBytes = static_cast<uint16_t>((SourceBitsPerSample + 7) / 8);
  bool Usable = Float ? (ContainerBytes == 4 || ContainerBytes == 8) : (ContainerBytes >= 1 && ContainerBytes <= 4);
  if (!Usable)
    return Unsupported("WAVE samples of " + std::to_string(SourceBitsPerSample) + " bits are not supported");
  Kind = TSoundSourceKind::PCM;
  // 8-bit samples at an SWF rate go in as they are; everything else as 16 bits.
  BitsPerSample = (ContainerBytes == 1 && !Float && SamplesPerSec == SourceSamplesPerSec) ? 8 : 16;
  // Only whole frames count; a trailing partial frame is dropped.
  SetDelivery(DataSize / (uint64_t{ContainerBytes} * Channels));
}

void TWaveReader::SetDelivery(uint64_t SourceFrames) {
  // Example: 48000 frames at 48000 Hz delivered at 44100 give 44100 frames.
  uint64_t Frames = ResampledFrames(SourceFrames, SourceSamplesPerSec, SamplesPerSec);
  SampleCount = static_cast<uint32_t>(std::min<uint64_t>(Frames, UINT32_MAX));
}

std::vector<uint8_t> TWaveReader::ReadSource(uint64_t Offset, uint64_t Size) {
  uint64_t FileSize = Stream->GetSize();
  // An offset at or past the end gives nothing, and a short read shrinks the result.
  if (Offset >= FileSize) return {};
  std::vector<uint8_t> Bytes(static_cast<size_t>(std::min(Size, FileSize - Offset)));
  Stream->SetPosition(Offset);
  Bytes.resize(Stream->Read(Bytes.data(), Bytes.size()));
  return Bytes;
}

const std::vector<uint8_t>& TWaveReader::PCM() {
  if (Decoded) return Samples;
  // Set before decoding, so every later call returns the cached Samples, which stay empty for MP3
  // and unsupported sources.
  Decoded = true;
  if (Kind != TSoundSourceKind::PCM && Kind != TSoundSourceKind::MSADPCM) return Samples;
  std::vector<uint8_t> Source = ReadSource(DataOffset, DataSize);
  if (BitsPerSample == 8) {
    // 8-bit samples need no conversion; the data is only cut to whole delivered frames.
    Source.resize(std::min<size_t>(Source.size(), size_t{SampleCount} * Channels));
    Samples = std::move(Source);
    return Samples;
  }
  // 16-bit samples at an SWF rate are delivered as stored.
  if (Kind == TSoundSourceKind::PCM && ContainerBytes == 2 && FormatTag == WaveFormatPCM &&
      SamplesPerSec == SourceSamplesPerSec) {
    Source.resize(std::min<size_t>(Source.size(), size_t{SampleCount} * Channels * 2));
    Samples = std::move(Source);
    return Samples;
  }
  std::vector<int16_t> Wide;
  if (Kind == TSoundSourceKind::MSADPCM) {
    Wide = DecodeMSADPCM(Source.data(), Source.size(), ADPCMFormat);
  } else {
    // The count is rounded down to a multiple of Channels, so only whole frames are converted.
    size_t Count = Source.size() / ContainerBytes / Channels * Channels;
    Wide.resize(Count);
    bool Float = FormatTag == WaveFormatFloat;
    for (size_t I = 0; I < Count; ++I) Wide[I] = ConvertSample(Source.data() + I * ContainerBytes, ContainerBytes, Float);
  }
  if (SamplesPerSec != SourceSamplesPerSec && !Wide.empty())
    Wide = ResampleAudio(Wide, Channels, SourceSamplesPerSec, SamplesPerSec);
  // Trims resampler output or pads a short decode with silence, so the data matches SampleCount.
  Wide.resize(size_t{SampleCount} * Channels);
  Samples.resize(Wide.size() * 2);
  for (size_t I = 0; I < Wide.size(); ++I) {
    // Each sample is stored little endian, low byte first, from its unsigned bit pattern.
    auto V = static_cast<uint16_t>(Wide[I]);
    Samples[2 * I] = static_cast<uint8_t>(V);
    Samples[2 * I + 1] = static_cast<uint8_t>(V >> 8);
  }
  return Samples;
}

std::vector<uint8_t> TWaveReader::MP3SoundData() {
  uint64_t Start = DataOffset;
  if (MPEG) {
    for (const TMP3FrameInfo& F : MPEG->Frames) {
      if (!F.IsAudio) continue;
      // The data starts at the first entry marked as audio, never before DataOffset.
      Start = std::max(Start, MPEGBase + F.Position);
      break;
    }
  }
  // DataSize ends with the last whole frame, so a cut last frame is left out.
  const uint64_t End = DataOffset + DataSize;
  return Start < End ? ReadSource(Start, End - Start) : std::vector<uint8_t>{};
}

std::vector<uint8_t> TWaveReader::MP3Frame(size_t Index) {
  if (!MPEG || Index >= MPEG->Frames.size()) return {};
  const TMP3FrameInfo& F = MPEG->Frames[Index];
  // Zero-filled to the frame's full size, so bytes past the stream's end read as zeros.
  std::vector<uint8_t> Bytes(F.Size, 0);
  uint64_t Size = MPEGSource->GetSize();
  if (F.Position >= Size) return Bytes;
  MPEGSource->SetPosition(F.Position);
  MPEGSource->Read(Bytes.data(), static_cast<size_t>(std::min<uint64_t>(F.Size, Size - F.Position)));
  return Bytes;
}

std::string TWaveReader::CutShort() const {
  // A data chunk shorter than its header promises is reported first; otherwise the cut MP3 frame's
  // message is returned.
  if (HeldDataSize >= PromisedDataSize) return CutFrame;
  return "its header promises " + std::to_string(PromisedDataSize) + " bytes of sound, the file holds " +
         std::to_string(HeldDataSize);
}

std::string SoundFileOpenProblem(const std::string& FileName) {
  try {
    // Opening is the whole test: an empty string means the file opened.
    TFileStream File(FileName, TFileStream::TMode::Read);
    return {};
  } catch (const ELumivoxError& Error) {
    return Error.what();
  }
}

bool IsSupportedSoundFile(const std::string& FileName) {
  try {
    std::string Ext = UpperExtension(FileName);
    if (Ext == ".MP3") {
      TFileStream File(FileName, TFileStream::TMode::Read);
      TMPEGaudio Analysis;
      // An MP3 is judged by its first frame alone, without the frame list or any transcoding.
      return Analysis.FindFirstFrame(File) && Analysis.Frame.Found && Analysis.Frame.LayerID == MPEGLayer3;
    }
    // A WAV is opened in full, so every format check applies.
    if (Ext == ".WAV") return TWaveReader(FileName).IsSupported();
    return false;
  } catch (const ELumivoxError&) {
    return false;
  }
}

}  // namespace lumivox
