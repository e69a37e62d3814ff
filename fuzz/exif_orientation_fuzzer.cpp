// Feeds arbitrary bytes to the EXIF orientation reader as the head of a JPEG
// file: it answers 1 to 8 and never reads outside the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "compose/exif_orientation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const int Orientation = lumivox::JpegExifOrientation(Data, Size);
  if (Orientation < 1 || Orientation > 8) std::abort();
  return 0;
}
