// Speed of the bitmap and JPEG import, each beside a baseline measured in the
// same run: the lossless data of a 13-Mpx picture against a plain zlib deflate
// of the same pixels, the baseline re-encoding of a 13-Mpx progressive JPEG
// against `djpeg | cjpeg -quality 90`; the JPEG size scan of a 3.4 MB file and
// the refusal of a decompression bomb stand alone. The pictures are Debian's
// gdk-pixbuf test files.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "movie/media/bmp_reader.h"
#include "movie/media/image_errors.h"
#include "movie/media/jpeg_decoder.h"
#include "movie/media/jpeg_size.h"
#include "movie/media/lossless_bitmap.h"
#include "swf/stream.h"

namespace {

using namespace lumivox;

const std::string Pixbuf = "/usr/libexec/installed-tests/gdk-pixbuf/";
const std::string Large = Pixbuf + "issue70.jpg";  // 3,120 x 4,208 baseline, 3.4 MB

// The large picture as a 24-bit bitmap.
const TBMPReader& LargeBitmap() {
  static TBMPReader Bitmap;
  static bool Done = false;
  if (Done) return Bitmap;
  std::vector<uint8_t> File = ReadWholeFile(Large);
  TJPEGDecoder Decoder(File.data(), File.size());
  Bitmap.SetSize(static_cast<int32_t>(Decoder.Width()), static_cast<int32_t>(Decoder.Height()), 24);
  std::vector<uint8_t> Row(Decoder.Width() * 3);
  for (uint32_t Y = 0; Y < Decoder.Height(); ++Y) {
    uint8_t* Rows[1] = {Row.data()};
    Decoder.ReadRows(Rows, 1);
    uint8_t* Out = Bitmap.Row(Bitmap.BufferRow(static_cast<int32_t>(Y)));
    for (uint32_t X = 0; X < Decoder.Width(); ++X) {  // RGB to BGR
      Out[X * 3] = Row[X * 3 + 2];
      Out[X * 3 + 1] = Row[X * 3 + 1];
      Out[X * 3 + 2] = Row[X * 3];
    }
  }
  Done = true;
  return Bitmap;
}

// The large picture as a progressive JPEG, made by jpegtran once.
const std::string& ProgressiveLarge() {
  static std::string Name = [] {
    std::string Out = (std::filesystem::temp_directory_path() / "lumivox-bench-progressive.jpg").string();
    std::string Command = "jpegtran -progressive '" + Large + "' > '" + Out + "'";
    if (std::system(Command.c_str()) != 0) throw std::runtime_error("jpegtran failed");
    return Out;
  }();
  return Name;
}

void JPEGSizeOf3_4MBFile(benchmark::State& State) {
  for (auto _ : State) {
    uint16_t W = 0, H = 0;
    benchmark::DoNotOptimize(ReadJPEGSize(Large, W, H));
  }
}
BENCHMARK(JPEGSizeOf3_4MBFile)->Unit(benchmark::kMicrosecond);

void RefuseDecompressionBomb(benchmark::State& State) {
  std::vector<uint8_t> Bomb = ReadWholeFile(Pixbuf + "issue205.jpg");  // 64,250 x 64,250 in 1.4 kB
  for (auto _ : State) {
    uint16_t W = 0, H = 0;
    try {
      ReencodeAsBaselineJPEG(Bomb.data(), Bomb.size(), 90, W, H);
      State.SkipWithError("the bomb was decoded");
    } catch (const EImageError&) {
    }
  }
}
BENCHMARK(RefuseDecompressionBomb)->Unit(benchmark::kMillisecond);

void LosslessData13Mpx(benchmark::State& State) {
  const TBMPReader& Bitmap = LargeBitmap();
  TLosslessSource Source{&Bitmap, LosslessRGB24, 0, false, nullptr};
  for (auto _ : State) benchmark::DoNotOptimize(BuildLosslessData(Source).size());
}
BENCHMARK(LosslessData13Mpx)->Unit(benchmark::kMillisecond)->Iterations(3);

void BaselinePlainDeflate13Mpx(benchmark::State& State) {
  const TBMPReader& Bitmap = LargeBitmap();
  std::vector<uint8_t> ARGB;
  ARGB.reserve(static_cast<size_t>(Bitmap.Width()) * Bitmap.RowCount() * 4);
  for (int32_t Y = 0; Y < Bitmap.RowCount(); ++Y) {
    const uint8_t* In = Bitmap.Row(Bitmap.BufferRow(Y));
    for (int32_t X = 0; X < Bitmap.Width(); ++X) ARGB.insert(ARGB.end(), {255, In[X * 3 + 2], In[X * 3 + 1], In[X * 3]});
  }
  std::vector<uint8_t> Out(compressBound(static_cast<uLong>(ARGB.size())));
  for (auto _ : State) {
    uLongf Size = Out.size();
    compress2(Out.data(), &Size, ARGB.data(), static_cast<uLong>(ARGB.size()), Z_DEFAULT_COMPRESSION);
    benchmark::DoNotOptimize(Size);
  }
}
BENCHMARK(BaselinePlainDeflate13Mpx)->Unit(benchmark::kMillisecond)->Iterations(3);

void ReencodeProgressive13Mpx(benchmark::State& State) {
  std::vector<uint8_t> File = ReadWholeFile(ProgressiveLarge());
  for (auto _ : State) {
    uint16_t W = 0, H = 0;
    benchmark::DoNotOptimize(ReencodeAsBaselineJPEG(File.data(), File.size(), 90, W, H).size());
  }
}
BENCHMARK(ReencodeProgressive13Mpx)->Unit(benchmark::kMillisecond)->Iterations(3);

void BaselineDjpegCjpeg13Mpx(benchmark::State& State) {
  const std::string Command = "djpeg '" + ProgressiveLarge() + "' | cjpeg -quality 90 > /dev/null";
  for (auto _ : State) {
    if (std::system(Command.c_str()) != 0) State.SkipWithError("djpeg | cjpeg failed");
  }
}
BENCHMARK(BaselineDjpegCjpeg13Mpx)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
