// Feeds arbitrary bytes to the JPEG decoder and baseline re-encoder: it must
// produce a JPEG or raise the project's error, within the pixel budget.
#include <cstddef>
#include <cstdint>

#include "movie/media/jpeg_decoder.h"
#include "swf/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  try {
    // Headers of any size go through the budget check; only small pictures are
    // decoded in full, so one input cannot take the whole run.
    lumivox::TJPEGDecoder Header(Data, Size);
    if (uint64_t{Header.Width()} * Header.Height() > (uint64_t{1} << 20)) return 0;
    uint16_t Width = 0, Height = 0;
    lumivox::ReencodeAsBaselineJPEG(Data, Size, 90, Width, Height);
  } catch (const lumivox::ELumivoxError&) {
  }
  return 0;
}
