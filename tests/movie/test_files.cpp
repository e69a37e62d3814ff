/*
 * Whole-file binary write and read helpers used by the movie tests.
 */
#include "test_files.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace lumivox::test {

void WriteFile(const std::string& Path, const TBytes& Bytes) {
  std::ofstream F(Path, std::ios::binary);
  F.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
  // Closing before the check flushes the buffer, so a failed final write also leaves the stream
  // failed and raises.
  F.close();
  if (!F) throw std::runtime_error("cannot write " + Path);
}

TBytes ReadFile(const std::string& Path) {
  std::ifstream F(Path, std::ios::binary);
  // There is no error check here: a file that cannot be opened yields empty bytes.
  return TBytes(std::istreambuf_iterator<char>(F), std::istreambuf_iterator<char>());
}

}  // namespace lumivox::test
