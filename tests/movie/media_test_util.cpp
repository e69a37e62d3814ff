/*
 * Gives the sound and video tests their shared tools: paths to fixtures and the SWF corpus,
 * numbered scratch folders, shell runs of ffprobe and ffmpeg whose output is parsed into packet
 * lists or 16-bit samples, quality measures in decibels, minimal SWF files wrapped around given
 * tag bytes, and a reference SWF ADPCM decoder. RunTool is the one path to external programs, and
 * it writes each command's standard error into a new TempFolder subfolder. TempFolder shares one
 * per-process root that is made on the first call and removed with all its subfolders when static
 * objects are destroyed at exit.
 */
#include "media_test_util.h"

#include "swf/bits_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

namespace lumivox::test {

// Joins the compile-time source root with the fixture folder; nothing checks that the file exists.
std::string FixturePath(const std::string& Name) { return std::string(LUMIVOX_SOURCE_DIR) + "/tests/movie/data/" + Name; }

std::string SWFTestFolder() {
  // An unset or empty variable falls through to the folder beside the source root.
  if (const char* Env = std::getenv("LUMIVOX_SWF_CORPUS"); Env && *Env) return Env;
  return std::string(LUMIVOX_SOURCE_DIR) + "/../shared/testdata/swf";
}

namespace {
// Owns the per-process root: the process id in its name keeps concurrent test processes apart, and
// the destructor removes the whole tree, discarding errors so that exit does not throw.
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
  // Function-local statics: the root is made on the first call, and the counter numbers subfolders
  // 1, 2, 3 and so on, so each call answers a new empty folder.
  static TTempRoot Root;
  static int Counter = 0;
  auto P = Root.Path / std::to_string(++Counter);
  std::filesystem::create_directories(P);
  return P.string();
}

std::string RunTool(const std::string& Command) {
  std::string ErrorFile = TempFolder() + "/stderr.txt";
  // The parentheses run Command in a subshell, so the redirection catches standard error from
  // every part of a pipeline or command list.
  std::FILE* Pipe = ::popen(("( " + Command + " ) 2>'" + ErrorFile + "'").c_str(), "r");
  if (!Pipe) throw std::runtime_error("Cannot run: " + Command);
  std::string Out;
  char Buf[65536];
  size_t N;
  while ((N = std::fread(Buf, 1, sizeof Buf, Pipe)) > 0) Out.append(Buf, N);
  // pclose answers the wait status, so any nonzero exit code or a signal counts as failure, and
  // the captured standard error goes into the exception.
  int Status = ::pclose(Pipe);
  if (Status != 0) {
    TBytes Error = ReadFile(ErrorFile);
    throw std::runtime_error("Failed (" + std::to_string(Status) + "): " + Command + "\n" +
                             std::string(Error.begin(), Error.end()) + "(FFmpeg is installed by scripts/setup.sh)");
  }
  return Out;
}

std::vector<std::pair<uint64_t, uint32_t>> FFprobePackets(const std::string& File, const std::string& Kind) {
  // Compact output with p=0 prints one line per packet as key=value fields separated by '|', so
  // the code below finds each key wherever it stands.
  std::string Out = RunTool("ffprobe -v error -select_streams " + Kind +
                            ":0 -show_entries packet=pos,size -of compact=p=0 '" + File + "'");
  std::vector<std::pair<uint64_t, uint32_t>> Packets;
  std::istringstream Lines(Out);
  std::string Line;
  while (std::getline(Lines, Line)) {
    size_t S = Line.find("size="), P = Line.find("pos=");
    if (S == std::string::npos || P == std::string::npos) continue;
    // stoull and stoul stop at the first non-digit, so the '|' or end of line after each value
    // ends it.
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
  // An odd trailing byte is dropped. Example: bytes 0x34 0x12 give 0x1234, and 0xFF 0xFF give -1
  // through the unsigned cast.
  std::vector<int16_t> S(Bytes.size() / 2);
  for (size_t I = 0; I < S.size(); ++I)
    S[I] = static_cast<int16_t>(static_cast<uint16_t>(Bytes[2 * I] | (Bytes[2 * I + 1] << 8)));
  return S;
}

TBytes ToBytes(const std::vector<int16_t>& Samples) {
  TBytes B(Samples.size() * 2);
  for (size_t I = 0; I < Samples.size(); ++I) {
    // The unsigned cast keeps the two's-complement bits, so -1 is written as 0xFF 0xFF.
    auto V = static_cast<uint16_t>(Samples[I]);
    B[2 * I] = static_cast<uint8_t>(V);
    B[2 * I + 1] = static_cast<uint8_t>(V >> 8);
  }
  return B;
}

double SNR(const std::vector<int16_t>& Source, const std::vector<int16_t>& Decoded) {
  // Only the common length counts, so the tail of the longer input is ignored.
  size_t N = std::min(Source.size(), Decoded.size());
  double Signal = 0, Noise = 0;
  for (size_t I = 0; I < N; ++I) {
    double D = static_cast<double>(Source[I]) - Decoded[I];
    Signal += static_cast<double>(Source[I]) * Source[I];
    Noise += D * D;
  }
  // The noise floor keeps identical inputs finite, giving Signal over 1e-9; an all-zero or empty
  // source gives log10 of 0.
  return 10 * std::log10(Signal / std::max(Noise, 1e-9));
}

// Signal-to-noise ratio against the best-fitting sine of the known frequency
// (and offset), over the middle of the signal.
double SineSNR(const std::vector<int16_t>& S, double Frequency, double Rate) {
  // Too short to leave a middle after the 200 samples trimmed at each end, so this answers 0 dB.
  if (S.size() < 1000) return 0;
  // A and B accumulate the least-squares normal equations for the weights of sine, cosine and
  // offset, so a sine of any phase is fitted.
  double A[3][3] = {}, B[3] = {};
  auto Basis = [&](size_t I, double* V) {
    V[0] = std::sin(2 * M_PI * Frequency * I / Rate);
    V[1] = std::cos(2 * M_PI * Frequency * I / Rate);
    V[2] = 1;
  };
  const size_t From = 200, To = S.size() - 200;
  for (size_t I = From; I < To; ++I) {
    double V[3];
    Basis(I, V);
    for (int R = 0; R < 3; ++R) {
      B[R] += V[R] * S[I];
      for (int C = 0; C < 3; ++C) A[R][C] += V[R] * V[C];
    }
  }
  // Gaussian elimination of the 3 x 3 normal equations.
  for (int P = 0; P < 3; ++P)
    for (int R = P + 1; R < 3; ++R) {
      // There is no pivoting: A is the basis's Gram matrix, so its pivots stay nonzero while the
      // three basis columns are independent over the window.
      double F = A[R][P] / A[P][P];
      for (int C = P; C < 3; ++C) A[R][C] -= F * A[P][C];
      B[R] -= F * B[P];
    }
  double X[3];
  // Back substitution from the last unknown gives X as the sine, cosine and offset weights.
  for (int R = 2; R >= 0; --R) {
    X[R] = B[R];
    for (int C = R + 1; C < 3; ++C) X[R] -= A[R][C] * X[C];
    X[R] /= A[R][R];
  }
  double Signal = 0, Noise = 0;
  for (size_t I = From; I < To; ++I) {
    double V[3];
    Basis(I, V);
    double Fit = X[0] * V[0] + X[1] * V[1] + X[2] * V[2];
    // Signal is the fitted sine's energy and Noise is the residual, so harmonics, hiss and
    // distortion all count as noise.
    Signal += Fit * Fit;
    Noise += (S[I] - Fit) * (S[I] - Fit);
  }
  return 10 * std::log10(Signal / std::max(Noise, 1e-9));
}

TBytes SWFFileWithFrames(const TBytes& Tags, uint16_t FrameCount) {
  TMemoryStream Header;
  TBitsEngine BE(Header);
  BE.WriteRect(0, 2000, 0, 2000);  // 100 x 100 pixels
  // Pads the rectangle's bit fields to a whole byte before the byte-aligned fields follow.
  BE.FlushBits(true);
  TBytes Body = Header.TakeBytes();
  // The frame rate is 8.8 fixed point (fraction 0, whole part 12), followed by the frame count in
  // little-endian order.
  Body.insert(Body.end(), {0x00, 12, static_cast<uint8_t>(FrameCount), static_cast<uint8_t>(FrameCount >> 8)});
  Body.insert(Body.end(), Tags.begin(), Tags.end());
  Body.insert(Body.end(), {0x00, 0x00});  // End
  // The length field counts the whole file, including its 8-byte signature and length.
  uint32_t Length = static_cast<uint32_t>(8 + Body.size());
  TBytes File(Length);
  // FWS marks an uncompressed file, followed by version 9 and then Length in little-endian order.
  const uint8_t Signature[8] = {'F', 'W', 'S', 9, static_cast<uint8_t>(Length), static_cast<uint8_t>(Length >> 8),
                                static_cast<uint8_t>(Length >> 16), static_cast<uint8_t>(Length >> 24)};
  std::copy(std::begin(Signature), std::end(Signature), File.begin());
  std::copy(Body.begin(), Body.end(), File.begin() + 8);
  return File;
}

TBytes SWFFileWithTags(const TBytes& Tags) {
  // The tag header is code times 64 plus length, little-endian: ShowFrame is code 1 with length 0,
  // so 0x0040 is written as 0x40 0x00.
  TBytes WithFrame = Tags;
  WithFrame.insert(WithFrame.end(), {0x40, 0x00});  // ShowFrame
  return SWFFileWithFrames(WithFrame, 1);
}

// The SWF ADPCM format as a player reads it, written from the format
// description: what our encoder's predictor reconstructs.
std::vector<int16_t> DecodeSWFADPCM(const TBytes& Data, int Channels) {
  // Indexed by the per-channel index, which is clamped to 0..88 below and so stays inside these 89
  // entries.
  static const int Steps[89] = {
      7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
      31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
      130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
      544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
      2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
      9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
  // There is one row per code size N = 2..5, indexed by the code without its sign bit, so row N-2
  // holds 2^(N-1) index moves.
  static const std::vector<std::vector<int>> Moves = {
      {-1, 2}, {-1, -1, 2, 4}, {-1, -1, -1, -1, 2, 4, 6, 8}, {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16}};
  size_t Total = Data.size() * 8, Pos = 0;
  // Reads N bits most significant first and advances Pos; the loops below check Total before each
  // read.
  auto Bits = [&](int N) {
    uint32_t V = 0;
    for (int I = 0; I < N; ++I, ++Pos) V = (V << 1) | ((Data[Pos / 8] >> (7 - Pos % 8)) & 1);
    return V;
  };
  // The first 2 bits give the code size: the values 0..3 mean 2..5 bits per code.
  int N = static_cast<int>(Bits(2)) + 2;
  std::vector<int16_t> Out;
  int Pred[2] = {}, Index[2] = {};
  // A block starts only while each channel's 16-bit sample and 6-bit index still fit, and each
  // block resets Pred and Index from its header.
  while (Pos + 22u * Channels <= Total) {
    for (int C = 0; C < Channels; ++C) {
      // The cast sign-extends the 16-bit value.
      Pred[C] = static_cast<int16_t>(Bits(16));
      Index[C] = static_cast<int>(Bits(6));
      // The block's first output sample is the header value itself.
      Out.push_back(static_cast<int16_t>(Pred[C]));
    }
    // Up to 4095 code groups follow per block, stopping early at the end of the data; padding bits
    // are read as codes if a whole group still fits.
    for (int K = 0; K < 4095 && Pos + size_t(N) * Channels <= Total; ++K) {
      for (int C = 0; C < Channels; ++C) {
        uint32_t Code = Bits(N);
        uint32_t Sign = 1u << (N - 1);
        int Step = Steps[Index[C]], Diff = 0;
        // Each magnitude bit from the highest adds the step halved once more per bit, and the next
        // line adds the remaining fraction. Example with N=4, step 8 and code 0101: add 8 for bit
        // 4, skip bit 2, add 2 for bit 1, then add 1, giving a difference of 11 upward because
        // sign bit 8 is clear.
        for (uint32_t M = Sign >> 1; M; M >>= 1, Step >>= 1)
          if (Code & M) Diff += Step;
        Diff += Step;
        // Results saturate at the 16-bit range instead of wrapping.
        Pred[C] = std::clamp(Code & Sign ? Pred[C] - Diff : Pred[C] + Diff, -32768, 32767);
        // Example with N=4 and code 0101: Moves[2][5] adds 4 to the index.
        Index[C] = std::clamp(Index[C] + Moves[N - 2][Code & (Sign - 1)], 0, 88);
        Out.push_back(static_cast<int16_t>(Pred[C]));
      }
    }
  }
  return Out;
}

}  // namespace lumivox::test
