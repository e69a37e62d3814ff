// Feeds arbitrary bytes to the JPEG marker walk: it must end at the data's
// end or at the first malformed marker, never loop or read past the input.
#include <cstddef>
#include <cstdint>

#include "movie/media/jpeg_size.h"
#include "swf/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  lumivox::TMemoryStream Stream(Data, Size);
  lumivox::ScanJPEGFrame(Stream);
  return 0;
}
