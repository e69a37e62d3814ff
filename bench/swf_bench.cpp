// Reading and writing speed over a folder of SWF files ($LUMIVOX_SWF_CORPUS,
// else the shared test data): inflate only, read into tags, read and write.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "corpus_files.h"
#include "swf/stream_reader.h"

namespace {

using namespace lumivox;

using lumivox::bench::CorpusBytes;
using lumivox::bench::CorpusFiles;

void InflateOnly(benchmark::State& State) {
  // One 1 MiB output buffer is reused; each chunk overwrites the last, because only the inflate
  // speed matters here.
  std::vector<uint8_t> Out(1 << 20);
  for (auto _ : State) {
    for (const auto& F : CorpusFiles()) {
      // Only files starting with 'C' are inflated, the zlib-compressed form; the first 8 bytes are
      // the uncompressed header. Shorter or uncompressed files are only touched.
      if (F.size() < 8 || F[0] != 'C') {
        benchmark::DoNotOptimize(F.data());
        continue;
      }
      z_stream Z{};
      inflateInit(&Z);
      Z.next_in = const_cast<Bytef*>(F.data() + 8);
      Z.avail_in = static_cast<uInt>(F.size() - 8);
      int Rc = Z_OK;
      // The buffer is reset on each turn, and the loop ends at Z_STREAM_END or at any error code.
      while (Rc == Z_OK) {
        Z.next_out = Out.data();
        Z.avail_out = static_cast<uInt>(Out.size());
        Rc = inflate(&Z, Z_NO_FLUSH);
      }
      inflateEnd(&Z);
    }
  }
  // The rate uses the corpus byte count, which includes files skipped above.
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * CorpusBytes()));
}

// Arg 1: actions parsed into objects (as for templates); 0: kept as raw blocks.
void ReadIntoTags(benchmark::State& State) {
  const bool ParseActions = State.range(0) != 0;
  for (auto _ : State) {
    for (const auto& F : CorpusFiles()) {
      TSWFStreamReader Reader;
      // The file is copied into the reader on each pass, so the copy is part of the timed work.
      Reader.LoadFromBytes(std::vector<uint8_t>(F));
      Reader.ParseTags(true, ParseActions);
      benchmark::DoNotOptimize(Reader.TagList.size());
    }
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * CorpusBytes()));
}

void ReadAndWrite(benchmark::State& State) {
  for (auto _ : State) {
    for (const auto& F : CorpusFiles()) {
      TSWFStreamReader Reader;
      Reader.LoadFromBytes(std::vector<uint8_t>(F));
      Reader.ParseTags(true, true);
      Reader.BuildBodyStream();
      TMemoryStream Out;
      // The output is saved uncompressed, so the write time does not include deflating it again.
      Reader.SetCompressed(false);
      Reader.SaveToStream(Out);
      benchmark::DoNotOptimize(Out.GetSize());
    }
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * CorpusBytes()));
}

}  // namespace

BENCHMARK(InflateOnly)->Unit(benchmark::kMillisecond);
// Runs ReadIntoTags twice: once with actions kept as raw blocks (0) and once with them parsed (1).
BENCHMARK(ReadIntoTags)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAndWrite)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
