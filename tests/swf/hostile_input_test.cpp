// Hostile SWF files made to exhaust memory: each must end in the layer's read
// error with a clear message while memory stays within a bound. The files are
// made here (a few hundred KB at most) and each is read in a child process,
// whose peak memory the parent measures.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "swf/errors.h"
#include "swf/stream_reader.h"
#include "tag_test_util.h"
#include "tests/address_sanitizer.h"

namespace lumivox::test {
namespace {

// The frame fields of a 100 x 100 px movie: rectangle, rate, count.
TBytes MakeFrameFields() {
  TSWFStreamReader W;
  W.SetFrameRectTwips({0, 0, 2000, 2000});
  W.SetFrameRateFixed(0x0C00);
  W.SetFrameCount(1);
  TMemoryStream M;
  W.WriteHeader(M, 2);
  return M.TakeBytes();
}
const TBytes FrameFields = MakeFrameFields();

// Deflates Pieces, the second one Repeat times over, as one zlib stream.
TBytes Deflate(const TBytes& Head, const TBytes& Block, size_t Repeat, int Level) {
  z_stream Z{};
  deflateInit(&Z, Level);
  TBytes Out;
  uint8_t Chunk[1 << 16];
  auto Feed = [&](const TBytes& In, int Flush) {
    Z.next_in = const_cast<Bytef*>(In.data());
    Z.avail_in = static_cast<uInt>(In.size());
    do {
      Z.next_out = Chunk;
      Z.avail_out = sizeof(Chunk);
      deflate(&Z, Flush);
      Out.insert(Out.end(), Chunk, Chunk + (sizeof(Chunk) - Z.avail_out));
    } while (Z.avail_out == 0);
  };
  Feed(Head, Z_NO_FLUSH);
  for (size_t I = 0; I < Repeat; ++I) Feed(Block, I + 1 == Repeat ? Z_FINISH : Z_NO_FLUSH);
  deflateEnd(&Z);
  return Out;
}

// A "CWS" file whose header claims Length and whose data is Compressed.
TBytes CompressedFile(uint32_t Length, const TBytes& Compressed) {
  TBytes F = {'C', 'W', 'S', 8};
  for (int I = 0; I < 4; ++I) F.push_back(static_cast<uint8_t>(Length >> (8 * I)));
  F.insert(F.end(), Compressed.begin(), Compressed.end());
  return F;
}

// 2 MB of incompressible data behind a header that claims the most a file
// may hold.
TBytes LyingLengthFile() {
  std::mt19937 Random(7);
  TBytes Noise(2 << 20);
  for (auto& B : Noise) B = static_cast<uint8_t>(Random());
  return CompressedFile(TSWFStreamReader::MaxInflatedLength, Deflate(FrameFields, Noise, 1, 0));
}

// The frame fields and 128 MB of zero bytes, deflated to about 600 KB.
constexpr uint32_t ZerosMB = 128;
const TBytes& DeflatedZeros() {
  static const TBytes Data = Deflate(FrameFields, TBytes(1 << 20, 0), ZerosMB, 1);
  return Data;
}

// The zeros behind a header that claims 1 KB.
TBytes ZlibBombFile() { return CompressedFile(1024, DeflatedZeros()); }

// The zeros behind a header that claims 4 GB, past what is read at all.
TBytes TooLongFile() { return CompressedFile(0xFFFFFFFF, DeflatedZeros()); }

// About 8 KB that inflate to four million ShowFrame tags, the length told
// truly; InSprite puts them in one DefineSprite.
TBytes TinyTagsFile(bool InSprite) {
  constexpr uint32_t Tags = 4 << 20;
  TBytes Head = FrameFields;
  if (InSprite) {
    const uint32_t Size = 4 + 2 * Tags;
    Head.insert(Head.end(), {0xFF, 0x09, static_cast<uint8_t>(Size), static_cast<uint8_t>(Size >> 8),
                             static_cast<uint8_t>(Size >> 16), static_cast<uint8_t>(Size >> 24), 1, 0, 0, 0});
  }
  TBytes Block;
  for (int I = 0; I < 4096; ++I) Block.insert(Block.end(), {0x40, 0x00});
  return CompressedFile(static_cast<uint32_t>(8 + Head.size() + 2 * Tags), Deflate(Head, Block, Tags / 4096, 9));
}

// A compressed file of Sprites sprites, each of Tags tags Tag (two bytes of
// header and Body) and its End tag, the length told truly.
TBytes SpritesFile(uint32_t Sprites, uint32_t Tags, const TBytes& Tag) {
  TBytes Inner;
  for (uint32_t I = 0; I < Tags; ++I) Inner.insert(Inner.end(), Tag.begin(), Tag.end());
  Inner.insert(Inner.end(), {0, 0});
  const uint32_t Size = 4 + static_cast<uint32_t>(Inner.size());
  TBytes Sprite = {0xFF, 0x09, static_cast<uint8_t>(Size), static_cast<uint8_t>(Size >> 8),
                   static_cast<uint8_t>(Size >> 16), static_cast<uint8_t>(Size >> 24), 1, 0, 1, 0};
  Sprite.insert(Sprite.end(), Inner.begin(), Inner.end());
  return CompressedFile(static_cast<uint32_t>(8 + FrameFields.size() + Sprites * Sprite.size()),
                        Deflate(FrameFields, Sprite, Sprites, 9));
}
const TBytes ShowFrameTag = {0x40, 0x00};
const TBytes RemoveObject2Tag = {0x02, 0x07, 0x01, 0x00};  // depth 1

// Outcomes of reading in the child, as its exit code.
enum TOutcome { ReadError = 10, NoError = 11, OtherError = 12, WrongMessage = 13, WrongTagCount = 14 };

struct TChildRun {
  int ExitCode = -1;
  long PeakGrowthKB = 0;  // peak resident memory of the child above the parent's at the fork
};

long ResidentKB() {
  long Pages = 0, Resident = 0;
  if (std::FILE* F = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(F, "%ld %ld", &Pages, &Resident) != 2) Resident = 0;
    std::fclose(F);
  }
  return Resident * (sysconf(_SC_PAGESIZE) / 1024);
}

TChildRun RunInChild(const std::function<int()>& Work) {
  TChildRun Run;
  long Before = ResidentKB();
  pid_t Pid = fork();
  if (Pid == 0) _exit(Work());
  int Status = 0;
  rusage Usage{};
  if (Pid < 0 || wait4(Pid, &Status, 0, &Usage) != Pid) return Run;
  Run.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
  Run.PeakGrowthKB = Usage.ru_maxrss - Before;
  return Run;
}

// Loads and parses File; the outcome says whether it ended in ESWFReadError
// with a message holding Expected.
int ReadExpectingError(const TBytes& File, const std::string& Expected) {
  try {
    TSWFStreamReader R;
    R.LoadFromBytes(TBytes(File));
    R.ParseTags(true, true);
  } catch (const ESWFReadError& E) {
    return std::string(E.what()).find(Expected) != std::string::npos ? ReadError : WrongMessage;
  } catch (...) {
    return OtherError;
  }
  return NoError;
}

TEST(HostileInput, MemoryStaysBoundedAndTheErrorIsClear) {
  struct TCase {
    const char* Name;
    TBytes File;
    const char* Message;
    long MaxGrowthMB;
  };
  // Without the bounds: 512 MB filled with zeros, 128 MB and more inflated,
  // four million tag objects (close to 600 MB, a little less in a sprite).
  const TCase Cases[] = {
      {"length claims 512 MB", LyingLengthFile(), "shorter than its header says", 128},
      {"zlib bomb", ZlibBombFile(), "far more than the header says", 64},
      {"length claims 4 GB", TooLongFile(), "The SWF file is too large: its header gives 4294967295 bytes", 16},
      {"four million tiny tags", TinyTagsFile(false), "more tags than its size allows", 200},
      {"four million tiny tags in a sprite", TinyTagsFile(true), "more tags than its size allows", 200},
  };
  for (const auto& C : Cases) {
    TChildRun Run = RunInChild([&] { return ReadExpectingError(C.File, C.Message); });
    EXPECT_EQ(Run.ExitCode, ReadError) << C.Name;
    EXPECT_LT(Run.PeakGrowthKB, C.MaxGrowthMB * 1024) << C.Name;
    std::printf("%s: %zu bytes, peak memory growth %ld KB\n", C.Name, C.File.size(), Run.PeakGrowthKB);
  }
}

// Loads and parses File; with Expected empty the file must read whole, to
// Tags tags in all (sprites' tags included), else fail with Expected exactly.
int ReadExpecting(const TBytes& File, const std::string& Expected, size_t Tags) {
  try {
    TSWFStreamReader R;
    R.LoadFromBytes(TBytes(File));
    R.ParseTags(true, true);
    size_t Read = 0;
    for (const auto& Info : R.TagList) Read += 1 + Info->Children.size();
    if (!Expected.empty()) return NoError;
    return Read == Tags ? NoError : WrongTagCount;
  } catch (const ESWFReadError& E) {
    return E.what() == Expected ? ReadError : WrongMessage;
  } catch (...) {
    return OtherError;
  }
}

// Each sprite holds fewer tags than its own bytes allow; together they may
// hold no more than the file's bound, while a file of a million tags in
// sprites still reads.
TEST(HostileInput, SpritesTogetherHoldNoMoreTagsThanTheFileAllows) {
  struct TCase {
    const char* Name;
    TBytes File;
    const char* Message;  // empty: reads whole
    size_t Tags;
    long MaxGrowthMB;
  };
  // Without the file's bound the first takes gigabytes: 16 million tag objects.
  const TCase Cases[] = {
      {"16 million frames in 256 sprites", SpritesFile(256, 65536, ShowFrameTag),
       "The file holds more tags than are read at all (over 1048576 in all)", 0, 400},
      {"262,144 frames in 4 sprites", SpritesFile(4, 65536, ShowFrameTag),
       "The file holds more tags than its size allows (over 196620 in all)", 0, 200},
      {"1,048,576 four-byte tags in 16 sprites", SpritesFile(16, 65534, RemoveObject2Tag), "", 1048576, 600},
  };
  for (const auto& C : Cases) {
    TChildRun Run = RunInChild([&] { return ReadExpecting(C.File, C.Message, C.Tags); });
    EXPECT_EQ(Run.ExitCode, *C.Message ? ReadError : NoError) << C.Name;
    EXPECT_LT(Run.PeakGrowthKB, C.MaxGrowthMB * 1024) << C.Name;
    std::printf("%s: %zu bytes, peak memory growth %ld KB\n", C.Name, C.File.size(), Run.PeakGrowthKB);
  }
}

// AddressSanitizer cannot run with an address-space limit.
#if !defined(LUMIVOX_WITH_ADDRESS_SANITIZER)
// Memory that runs out while loading is the read error too, not std::bad_alloc.
TEST(HostileInput, RunningOutOfMemoryIsAReadError) {
  // A 256 MB body the header admits to, with 64 MB of address space to spare.
  TBytes File = CompressedFile(static_cast<uint32_t>(8 + FrameFields.size() + (256u << 20)), Deflate(FrameFields, TBytes(1 << 20, 0), 256, 9));
  TChildRun Run = RunInChild([&] {
    long Pages = 0;
    if (std::FILE* F = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(F, "%ld", &Pages) != 1) Pages = 0;
      std::fclose(F);
    }
    rlimit Limit{};
    Limit.rlim_cur = Limit.rlim_max = static_cast<rlim_t>(Pages) * sysconf(_SC_PAGESIZE) + (64 << 20);
    setrlimit(RLIMIT_AS, &Limit);
    return ReadExpectingError(File, "Not enough memory to load the file");
  });
  EXPECT_EQ(Run.ExitCode, ReadError);
}
#endif

}  // namespace
}  // namespace lumivox::test
