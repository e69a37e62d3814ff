// Feeds arbitrary bytes to the JPEG decoder and baseline re-encoder: it must
// produce a JPEG or raise the project's error, within the pixel budget.
#include <cstddef>
#include <cstdint>

#include "movie/jpeg_decoder.h"
#include "swf/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  uint16_t Width = 0, Height = 0;
  try {
    lumivox::ReencodeAsBaselineJPEG(Data, Size, 90, Width, Height);
  } catch (const lumivox::ELumivoxError&) {
  }
  return 0;
}
