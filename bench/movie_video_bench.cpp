// Speed of writing an FLV's video into a movie: a 10 MB Sorenson FLV (built
// here, so the program needs no encoder) placed for its frame count, from
// opening the file to the saved bytes, in MB/s of FLV video data. The
// baseline, measured in the same run, reads the same file and copies each
// video payload behind a tag header into one stream: the least any writer
// must do. (Indexing a 10-minute FLV is in movie_sound_bench.)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "movie/flash_movie.h"
#include "movie/flash_video.h"
#include "movie/media/flv_data.h"
#include "swf/stream.h"
#include "swf/swf_object.h"

namespace {

using namespace lumivox;

constexpr int VideoFrames = 600;  // 20 s at 30 fps
constexpr uint32_t KeyFrameBytes = 40000;
constexpr uint32_t InterFrameBytes = 16000;

std::string TempPath(const std::string& Name) {
  return (std::filesystem::temp_directory_path() / ("lumivox-bench-" + std::to_string(getpid()) + "-" + Name)).string();
}

void PutBE(std::vector<uint8_t>& B, uint32_t V, int Bytes) {
  for (int I = Bytes - 1; I >= 0; --I) B.push_back(static_cast<uint8_t>(V >> (8 * I)));
}

// A Sorenson H.263 picture header for 320x240 (size code 5), then noise
// standing in for the coded macroblocks.
std::vector<uint8_t> SorensonFrame(bool Key, uint32_t Size, uint32_t& Seed, int Number) {
  std::vector<uint8_t> B(Size);
  uint64_t Bits = 0;
  int Count = 0;
  auto Put = [&](uint32_t V, int N) {
    Bits = (Bits << N) | V;
    Count += N;
  };
  Put(1, 17);                                   // picture start code
  Put(0, 5);                                    // version
  Put(static_cast<uint32_t>(Number) & 0xFF, 8);  // temporal reference
  Put(5, 3);                                    // 320x240
  Put(Key ? 0 : 1, 2);                          // intra or inter picture
  Put(0, 1);                                    // deblocking
  Put(8, 5);                                    // quantizer
  Bits <<= 48 - Count;
  for (int I = 0; I < 6; ++I) B[I] = static_cast<uint8_t>(Bits >> (40 - 8 * I));
  for (uint32_t I = 6; I < Size; ++I) {
    Seed = Seed * 1103515245 + 12345;
    B[I] = static_cast<uint8_t>(Seed >> 16);
  }
  return B;
}

struct TFLVFile {
  std::string Path;
  uint64_t VideoBytes = 0;  // the video tags' data, frame-type bytes included
};

// 600 Sorenson frames at 30 fps, a key frame every 30, about 10 MB.
TFLVFile WriteSorensonFLV() {
  std::vector<uint8_t> File = {'F', 'L', 'V', 1, 1, 0, 0, 0, 9, 0, 0, 0, 0};
  TFLVFile Out;
  uint32_t Seed = 7;
  for (int I = 0; I < VideoFrames; ++I) {
    const bool Key = I % 30 == 0;
    std::vector<uint8_t> Picture = SorensonFrame(Key, Key ? KeyFrameBytes : InterFrameBytes, Seed, I);
    const uint32_t DataSize = static_cast<uint32_t>(Picture.size()) + 1;
    const uint32_t Time = static_cast<uint32_t>(I * 1000 / 30);
    File.push_back(9);
    PutBE(File, DataSize, 3);
    PutBE(File, Time & 0xFFFFFF, 3);
    File.push_back(static_cast<uint8_t>(Time >> 24));
    PutBE(File, 0, 3);                    // stream id
    File.push_back(Key ? 0x12 : 0x22);    // frame type and codec 2
    File.insert(File.end(), Picture.begin(), Picture.end());
    PutBE(File, DataSize + 11, 4);
    Out.VideoBytes += DataSize;
  }
  Out.Path = TempPath("sorenson.flv");
  WriteWholeFile(Out.Path, File.data(), File.size());
  return Out;
}

// The least work: the file read, and each video payload copied behind a
// VideoFrame tag header into one stream.
double CopyPayloadsOnce(const std::string& Path) {
  auto Start = std::chrono::steady_clock::now();
  std::vector<uint8_t> File = ReadWholeFile(Path);
  TMemoryStream Out;
  Out.Reserve(File.size());
  size_t Pos = 13;
  uint16_t Frame = 0;
  while (Pos + 11 <= File.size()) {
    const uint32_t Size = (File[Pos + 1] << 16) | (File[Pos + 2] << 8) | File[Pos + 3];
    const size_t Data = Pos + 11;
    if (Data + Size > File.size()) break;
    if (File[Pos] == 9 && Size > 1) {
      WriteTagHeader(Out, 61, Size - 1 + 4, true);
      const uint8_t Ids[4] = {1, 0, static_cast<uint8_t>(Frame), static_cast<uint8_t>(Frame >> 8)};
      Out.Write(Ids, sizeof(Ids));
      ++Frame;
      Out.Write(File.data() + Data + 1, Size - 1);
    }
    Pos = Data + Size + 4;
  }
  benchmark::DoNotOptimize(Out.GetSize());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

// Goal: "MBps", the video data over the time, at least 200 (10^6 bytes a
// second). "copy_MBps" is the baseline's; "x_copy" the time over its time.
void WriteFLVFramesIntoMovie(benchmark::State& State) {
  const TFLVFile FLV = WriteSorensonFLV();
  double Build = 0;
  size_t Saved = 0;
  for (auto _ : State) {
    auto Start = std::chrono::steady_clock::now();
    TFlashMovie Movie(0, 0, 6400, 4800, 30.0f);
    Movie.SetVersion(8);
    TFlashVideo* Video = Movie.AddVideo(FLV.Path);
    Movie.PlaceVideo(Video, 1);
    Movie.ShowFrame(Video->FLV->FrameCount);
    Movie.BuildBodyStream();
    TMemoryStream Out;
    Movie.SaveToStream(Out);
    Saved = static_cast<size_t>(Out.GetSize());
    benchmark::DoNotOptimize(Saved);
    Build += std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  }
  double Copy = 1e30;
  for (int I = 0; I < 3; ++I) Copy = std::min(Copy, CopyPayloadsOnce(FLV.Path));
  const double PerRun = Build / static_cast<double>(State.iterations());
  State.counters["MBps"] = static_cast<double>(FLV.VideoBytes) / 1e6 / PerRun;
  State.counters["video_MB"] = static_cast<double>(FLV.VideoBytes) / 1e6;
  State.counters["saved_MB"] = static_cast<double>(Saved) / 1e6;
  State.counters["copy_MBps"] = static_cast<double>(FLV.VideoBytes) / 1e6 / Copy;
  State.counters["x_copy"] = PerRun / Copy;
  std::filesystem::remove(FLV.Path);
}
BENCHMARK(WriteFLVFramesIntoMovie)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
