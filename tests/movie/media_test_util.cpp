#include "media_test_util.h"

#include "swf/bits_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

namespace lumivox::test {

std::string FixturePath(const std::string& Name) { return std::string(LUMIVOX_SOURCE_DIR) + "/tests/movie/data/" + Name; }

namespace {
struct TTempRoot {
  std::filesystem::path Path;
  TTempRoot() {
    Path = std::filesystem::temp_directory_path() / ("lumivox-movie-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Path);
  }
  ~TTempRoot() {
    std::error_code Ignored;
    std::filesystem::remove_all(Path, Ignored);
  }
};
}  // namespace

std::string TempFolder() {
  static TTempRoot Root;
  static int Counter = 0;
  auto P = Root.Path / std::to_string(++Counter);
  std::filesystem::create_directories(P);
  return P.string();
}

std::string RunTool(const std::string& Command) {
  std::string ErrorFile = TempFolder() + "/stderr.txt";
  std::FILE* Pipe = ::popen(("( " + Command + " ) 2>'" + ErrorFile + "'").c_str(), "r");
  if (!Pipe) throw std::runtime_error("Cannot run: " + Command);
  std::string Out;
  char Buf[65536];
  size_t N;
  while ((N = std::fread(Buf, 1, sizeof Buf, Pipe)) > 0) Out.append(Buf, N);
  int Status = ::pclose(Pipe);
  if (Status != 0) {
    TBytes Error = ReadFile(ErrorFile);
    throw std::runtime_error("Failed (" + std::to_string(Status) + "): " + Command + "\n" +
                             std::string(Error.begin(), Error.end()) + "(FFmpeg is installed by scripts/setup.sh)");
  }
  return Out;
}

std::vector<std::pair<uint64_t, uint32_t>> FFprobePackets(const std::string& File, const std::string& Kind) {
  std::string Out = RunTool("ffprobe -v error -select_streams " + Kind +
                            ":0 -show_entries packet=pos,size -of compact=p=0 '" + File + "'");
  std::vector<std::pair<uint64_t, uint32_t>> Packets;
  std::istringstream Lines(Out);
  std::string Line;
  while (std::getline(Lines, Line)) {
    size_t S = Line.find("size="), P = Line.find("pos=");
    if (S == std::string::npos || P == std::string::npos) continue;
    Packets.emplace_back(std::stoull(Line.substr(P + 4)), static_cast<uint32_t>(std::stoul(Line.substr(S + 5))));
  }
  return Packets;
}

std::vector<int16_t> FFmpegDecode(const std::string& File, const std::string& InputOptions) {
  std::string Out =
      RunTool("ffmpeg -hide_banner -loglevel error " + InputOptions + " -i '" + File + "' -map 0:a:0 -f s16le -");
  return ToSamples(TBytes(Out.begin(), Out.end()));
}

std::vector<int16_t> ToSamples(const TBytes& Bytes) {
  std::vector<int16_t> S(Bytes.size() / 2);
  for (size_t I = 0; I < S.size(); ++I)
    S[I] = static_cast<int16_t>(static_cast<uint16_t>(Bytes[2 * I] | (Bytes[2 * I + 1] << 8)));
  return S;
}

TBytes ToBytes(const std::vector<int16_t>& Samples) {
  TBytes B(Samples.size() * 2);
  for (size_t I = 0; I < Samples.size(); ++I) {
    auto V = static_cast<uint16_t>(Samples[I]);
    B[2 * I] = static_cast<uint8_t>(V);
    B[2 * I + 1] = static_cast<uint8_t>(V >> 8);
  }
  return B;
}

double SNR(const std::vector<int16_t>& Source, const std::vector<int16_t>& Decoded) {
  size_t N = std::min(Source.size(), Decoded.size());
  double Signal = 0, Noise = 0;
  for (size_t I = 0; I < N; ++I) {
    double D = static_cast<double>(Source[I]) - Decoded[I];
    Signal += static_cast<double>(Source[I]) * Source[I];
    Noise += D * D;
  }
  return 10 * std::log10(Signal / std::max(Noise, 1e-9));
}

TBytes SWFFileWithTags(const TBytes& Tags) {
  TMemoryStream Header;
  TBitsEngine BE(Header);
  BE.WriteRect(0, 2000, 0, 2000);  // 100 x 100 pixels
  BE.FlushBits(true);
  TBytes Body = Header.TakeBytes();
  Body.insert(Body.end(), {0x00, 12, 0x01, 0x00});  // 12 fps, 1 frame
  Body.insert(Body.end(), Tags.begin(), Tags.end());
  Body.insert(Body.end(), {0x40, 0x00, 0x00, 0x00});  // ShowFrame, End
  uint32_t Length = static_cast<uint32_t>(8 + Body.size());
  TBytes File = {'F', 'W', 'S', 9, static_cast<uint8_t>(Length), static_cast<uint8_t>(Length >> 8),
                 static_cast<uint8_t>(Length >> 16), static_cast<uint8_t>(Length >> 24)};
  File.insert(File.end(), Body.begin(), Body.end());
  return File;
}

void WriteFile(const std::string& Path, const TBytes& Bytes) {
  std::ofstream F(Path, std::ios::binary);
  F.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
}

TBytes ReadFile(const std::string& Path) {
  std::ifstream F(Path, std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(F), std::istreambuf_iterator<char>());
}

}  // namespace lumivox::test
