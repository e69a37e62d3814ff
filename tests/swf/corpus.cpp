/*
 * Finds the SWF test corpus and prepares files for byte comparison. The folder comes from an
 * environment variable, else from a path under the source tree, and the listing is sorted so runs
 * report files in a stable order. A compressed file is inflated behind its copied 8-byte header,
 * and a reader's movie is written with compression switched off, then restored.
 */
#include "corpus.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace lumivox::test {

std::string CorpusFolder() {
  if (const char* Env = std::getenv("LUMIVOX_SWF_CORPUS"); Env && *Env) return Env;
  return std::string(LUMIVOX_SOURCE_DIR) + "/../shared/testdata/swf";
}

std::vector<std::string> CorpusFiles() {
  std::vector<std::string> Files;
  std::error_code Ec;
  // With an error code, a missing or unreadable folder gives an empty list rather than throwing.
  for (const auto& E : std::filesystem::directory_iterator(CorpusFolder(), Ec)) {
    if (E.is_regular_file()) Files.push_back(E.path().string());
  }
  std::sort(Files.begin(), Files.end());
  return Files;
}

std::vector<uint8_t> PlainFileBytes(const std::vector<uint8_t>& File) {
  if (File.size() < 8 || File[0] != 'C') return File;
  std::vector<uint8_t> Out(File.begin(), File.begin() + 8);
  Out[0] = 'F';
  z_stream Z{};
  inflateInit(&Z);
  Z.next_in = const_cast<Bytef*>(File.data() + 8);
  Z.avail_in = static_cast<uInt>(File.size() - 8);
  uint8_t Chunk[65536];
  int Rc = Z_OK;
  while (Rc == Z_OK) {
    Z.next_out = Chunk;
    Z.avail_out = sizeof(Chunk);
    Rc = inflate(&Z, Z_NO_FLUSH);
    Out.insert(Out.end(), Chunk, Chunk + (sizeof(Chunk) - Z.avail_out));
  }
  inflateEnd(&Z);
  return Out;
}

std::vector<uint8_t> SaveUncompressed(TSWFStreamReader& Reader) {
  TMemoryStream Out;
  // Restoring compression may raise a version below 6 to 6.
  bool WasCompressed = Reader.GetCompressed();
  Reader.SetCompressed(false);
  Reader.SaveToStream(Out);
  Reader.SetCompressed(WasCompressed);
  return Out.TakeBytes();
}

}  // namespace lumivox::test
