// Feeds arbitrary bytes, as a file, to the test of whether a JPEG, GIF or
// BMP ends before its picture does: it walks the file's blocks (and a BMP's
// runs) by their own lengths, so it must end at the file's end whatever
// those lengths say. A BMP is decoded too, as the banner takes it: its runs
// drawn here stay inside the picture whatever moves they make.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "compose/picture.h"
#include "compose/picture_cut_short.h"
#include "compose/picture_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const int Fd = ::memfd_create("picture", 0);
  if (Fd < 0) std::abort();
  size_t Written = 0;
  while (Written < Size) {
    const ssize_t Got = ::write(Fd, Data + Written, Size - Written);
    if (Got <= 0) std::abort();
    Written += static_cast<size_t>(Got);
  }
  // Inputs declaring large pictures are refused by the bound, within the fuzzer's memory.
  static const bool Bounded = (lumivox::SetPictureMemoryLimit(uint64_t{64} << 20), true);
  (void)Bounded;
  const std::string File = "/proc/self/fd/" + std::to_string(Fd);
  (void)lumivox::PictureFileCutShort(File);
  if (Size >= 2 && Data[0] == 'B' && Data[1] == 'M') {
    try {
      (void)lumivox::LoadPicture(File);
    } catch (const lumivox::EPictureError&) {
    }
  }
  ::close(Fd);
  return 0;
}
