// Feeds arbitrary bytes, as a file, to the test of whether a JPEG or GIF
// ends before its picture does: it walks the file's blocks by their own
// lengths, so it must end at the file's end whatever those lengths say.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "compose/picture_cut_short.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const int Fd = ::memfd_create("picture", 0);
  if (Fd < 0) std::abort();
  size_t Written = 0;
  while (Written < Size) {
    const ssize_t Got = ::write(Fd, Data + Written, Size - Written);
    if (Got <= 0) std::abort();
    Written += static_cast<size_t>(Got);
  }
  (void)lumivox::PictureFileCutShort("/proc/self/fd/" + std::to_string(Fd));
  ::close(Fd);
  return 0;
}
