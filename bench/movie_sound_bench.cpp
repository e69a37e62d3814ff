// Speed of the sound and video import: SWF ADPCM encoding (with FFmpeg's
// own adpcm_swf encoder on the same samples as the baseline, measured in the
// same run), MPEG analysis of a 10 MB MP3, indexing a 10-minute FLV, and
// building a 60 s movie with an ADPCM stream sound (against encoding its
// samples in one run), and converting 30 s of 48 kHz stereo to 44.1 kHz
// (against FFmpeg's resampler on the same samples).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "movie/media/adpcm.h"
#include "movie/flash_movie.h"
#include "movie/flash_sound.h"
#include "movie/media/flv_data.h"
#include "movie/media/mpeg_audio.h"
#include "movie/media/resampler.h"
#include "swf/stream.h"

namespace {

using namespace lumivox;

constexpr size_t SecondsOfSound = 30;

const std::vector<uint8_t>& StereoPCM() {
  static std::vector<uint8_t> PCM = [] {
    std::vector<uint8_t> B;
    B.reserve(SecondsOfSound * 44100 * 4);
    uint32_t Seed = 1;
    for (size_t I = 0; I < SecondsOfSound * 44100; ++I) {
      for (int C = 0; C < 2; ++C) {
        Seed = Seed * 1103515245 + 12345;
        auto V = static_cast<int16_t>(9000 * std::sin(I * (0.03 + 0.01 * C)) + ((Seed >> 16) % 2000) - 1000);
        B.push_back(static_cast<uint8_t>(V));
        B.push_back(static_cast<uint8_t>(static_cast<uint16_t>(V) >> 8));
      }
    }
    return B;
  }();
  return PCM;
}

std::string TempPath(const std::string& Name) {
  return (std::filesystem::temp_directory_path() / ("lumivox-bench-" + std::to_string(getpid()) + "-" + Name)).string();
}

void EncodeSWFADPCM4Bit(benchmark::State& State) {
  const std::vector<uint8_t>& PCM = StereoPCM();
  TMemoryStream Out;
  Out.Reserve(PCM.size() / 3);
  for (auto _ : State) {
    Out.Clear();
    TBitsEngine BE(Out);
    EncodeSWFADPCM(BE, PCM.data(), PCM.size(), 4, true, true, false, true);
    benchmark::DoNotOptimize(Out.GetSize());
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * PCM.size()));
}
BENCHMARK(EncodeSWFADPCM4Bit)->Unit(benchmark::kMillisecond);

double RunSeconds(const std::string& Command) {
  auto Start = std::chrono::steady_clock::now();
  if (std::system((Command + " >/dev/null 2>&1").c_str()) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

// FFmpeg's encoder on the same samples, looped 20 times so that encoding
// outweighs starting the process: the time of an adpcm_swf run less that of
// a run that only copies the samples.
void FFmpegEncodeADPCMSWF(benchmark::State& State) {
  constexpr int Loops = 20;
  std::string Raw = TempPath("source.raw");
  WriteWholeFile(Raw, StereoPCM().data(), StereoPCM().size());
  std::string Base = "ffmpeg -hide_banner -nostdin -threads 1 -stream_loop " + std::to_string(Loops - 1) +
                     " -f s16le -ar 44100 -ac 2 -i '" + Raw + "' -c:a ";
  for (auto _ : State) {
    double Encode = RunSeconds(Base + "adpcm_swf -f null -");
    double Copy = RunSeconds(Base + "pcm_s16le -f null -");
    if (Encode < 0 || Copy < 0) {
      State.SkipWithError("ffmpeg is not installed (scripts/setup.sh installs it)");
      break;
    }
    State.SetIterationTime(std::max(Encode - Copy, 1e-6) / Loops);
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * StereoPCM().size()));
  std::filesystem::remove(Raw);
}
BENCHMARK(FFmpegEncodeADPCMSWF)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The 44.1 kHz test signal taken as 48 kHz samples and converted to 44.1 kHz.
void Resample48To44kHz(benchmark::State& State) {
  const std::vector<uint8_t>& PCM = StereoPCM();
  std::vector<int16_t> Samples(PCM.size() / 2);
  for (size_t I = 0; I < Samples.size(); ++I) Samples[I] = static_cast<int16_t>(PCM[2 * I] | PCM[2 * I + 1] << 8);
  for (auto _ : State) benchmark::DoNotOptimize(ResampleAudio(Samples, 2, 48000, 44100).size());
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * PCM.size()));
}
BENCHMARK(Resample48To44kHz)->Unit(benchmark::kMillisecond);

// FFmpeg's default resampler (swr) on the same samples, looped as above.
void FFmpegResample48To44kHz(benchmark::State& State) {
  constexpr int Loops = 10;
  std::string Raw = TempPath("source48.raw");
  WriteWholeFile(Raw, StereoPCM().data(), StereoPCM().size());
  std::string Base = "ffmpeg -hide_banner -nostdin -threads 1 -stream_loop " + std::to_string(Loops - 1) +
                     " -f s16le -ar 48000 -ac 2 -i '" + Raw + "' ";
  for (auto _ : State) {
    double Convert = RunSeconds(Base + "-ar 44100 -f null -");
    double Copy = RunSeconds(Base + "-f null -");
    if (Convert < 0 || Copy < 0) {
      State.SkipWithError("ffmpeg is not installed (scripts/setup.sh installs it)");
      break;
    }
    State.SetIterationTime(std::max(Convert - Copy, 1e-6) / Loops);
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * StereoPCM().size()));
  std::filesystem::remove(Raw);
}
BENCHMARK(FFmpegResample48To44kHz)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// A 10 MB MP3 file: 128 kbit/s frames of silence-like content.
void MPEGAnalysis10MB(benchmark::State& State) {
  std::vector<uint8_t> File;
  const uint8_t Header[4] = {0xFF, 0xFB, 0x90, 0x00};  // MPEG-1 Layer III, 128 kbit/s, 44.1 kHz: 417 bytes
  while (File.size() < 10u << 20) {
    File.insert(File.end(), Header, Header + 4);
    File.resize(File.size() + 413, 0x55);
  }
  std::string Path = TempPath("10mb.mp3");
  WriteWholeFile(Path, File.data(), File.size());
  size_t Frames = 0;
  for (auto _ : State) {
    TFileStream Stream(Path, TFileStream::TMode::Read);
    TMPEGaudio Analysis;
    Analysis.ReadFromStream(Stream);
    Frames = Analysis.Frames.size();
  }
  State.counters["frames"] = static_cast<double>(Frames);
  std::filesystem::remove(Path);
}
BENCHMARK(MPEGAnalysis10MB)->Unit(benchmark::kMillisecond);

// Ten minutes at 30 fps: 18000 video tags of 2 KB and 26000 MP3 audio tags.
void IndexFLV10Minutes(benchmark::State& State) {
  std::vector<uint8_t> File = {'F', 'L', 'V', 1, 5, 0, 0, 0, 9, 0, 0, 0, 0};
  auto Tag = [&](uint8_t Type, uint32_t Size, uint8_t First) {
    File.insert(File.end(), {Type, static_cast<uint8_t>(Size >> 16), static_cast<uint8_t>(Size >> 8),
                             static_cast<uint8_t>(Size), 0, 0, 0, 0, 0, 0, 0, First});
    File.resize(File.size() + Size - 1, 0);
    uint32_t Previous = Size + 11;
    File.insert(File.end(), {static_cast<uint8_t>(Previous >> 24), static_cast<uint8_t>(Previous >> 16),
                             static_cast<uint8_t>(Previous >> 8), static_cast<uint8_t>(Previous)});
  };
  for (int I = 0; I < 18000; ++I) {
    Tag(9, 2048, 0x23);
    Tag(8, 210, 0x2E);
    if (I % 9 < 4) Tag(8, 210, 0x2E);
  }
  std::string Path = TempPath("10min.flv");
  WriteWholeFile(Path, File.data(), File.size());
  for (auto _ : State) {
    TFLVData FLV(Path);
    benchmark::DoNotOptimize(FLV.FrameCount);
  }
  std::filesystem::remove(Path);
}
BENCHMARK(IndexFLV10Minutes)->Unit(benchmark::kMillisecond);

// 60 s of 16-bit stereo at 44.1 kHz as a WAV file.
std::string WriteSixtySecondWAV() {
  std::vector<uint8_t> PCM;
  while (PCM.size() < 60 * 44100 * 4) PCM.insert(PCM.end(), StereoPCM().begin(), StereoPCM().end());
  PCM.resize(60 * 44100 * 4);
  auto LE = [](std::vector<uint8_t>& B, uint32_t V, int Bytes) {
    for (int I = 0; I < Bytes; ++I) B.push_back(static_cast<uint8_t>(V >> (8 * I)));
  };
  std::vector<uint8_t> File = {'R', 'I', 'F', 'F'};
  LE(File, static_cast<uint32_t>(36 + PCM.size()), 4);
  File.insert(File.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  LE(File, 16, 4);
  LE(File, 1, 2);           // PCM
  LE(File, 2, 2);           // channels
  LE(File, 44100, 4);       // samples per second
  LE(File, 44100 * 4, 4);   // bytes per second
  LE(File, 4, 2);           // block align
  LE(File, 16, 2);          // bits per sample
  File.insert(File.end(), {'d', 'a', 't', 'a'});
  LE(File, static_cast<uint32_t>(PCM.size()), 4);
  File.insert(File.end(), PCM.begin(), PCM.end());
  std::string P = TempPath("60s.wav");
  WriteWholeFile(P, File.data(), File.size());
  return P;
}

// The unavoidable work: the 60 s of samples encoded as one 4-bit run.
double EncodeSixtySecondsOnce(const std::string& Wav) {
  TWaveReader Reader(Wav);
  const std::vector<uint8_t>& PCM = Reader.PCM();
  TMemoryStream Out;
  auto Start = std::chrono::steady_clock::now();
  TBitsEngine BE(Out);
  EncodeSWFADPCM(BE, PCM.data(), PCM.size(), 4, true, true, false, true);
  benchmark::DoNotOptimize(Out.GetSize());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

// Goal: < 0.5 s. A 30 fps movie of 1800 frames whose background sound streams
// the WAV as 4-bit ADPCM, from opening the file to the saved bytes. The
// counter "x_encode" is the build time over encoding the same samples in one
// run, measured alongside.
void BuildMovie60sADPCMStream(benchmark::State& State) {
  const std::string Wav = WriteSixtySecondWAV();
  double Build = 0;
  for (auto _ : State) {
    auto Start = std::chrono::steady_clock::now();
    TFlashMovie Movie(0, 0, 11000, 8000, 30.0f);
    Movie.SetVersion(8);
    Movie.BackgroundSound().LoadFromFile(Wav);
    Movie.ShowFrame(1800);
    Movie.BuildBodyStream();
    TMemoryStream Out;
    Movie.SaveToStream(Out);
    benchmark::DoNotOptimize(Out.GetSize());
    Build += std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  }
  double Encode = 1e30;
  for (int I = 0; I < 3; ++I) Encode = std::min(Encode, EncodeSixtySecondsOnce(Wav));
  State.counters["x_encode"] = Build / static_cast<double>(State.iterations()) / Encode;
  State.counters["encode_ms"] = Encode * 1000;
  std::filesystem::remove(Wav);
}
BENCHMARK(BuildMovie60sADPCMStream)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
