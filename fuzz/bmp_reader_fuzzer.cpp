// Feeds arbitrary bytes to the BMP reader: it must either read a bitmap or
// raise the project's error, never read outside its input or hang.
#include <cstddef>
#include <cstdint>

#include "movie/media/bmp_reader.h"
#include "swf/errors.h"
#include "swf/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  lumivox::TMemoryStream Stream(Data, Size);
  lumivox::TBMPReader Bitmap;
  try {
    Bitmap.LoadFromStream(Stream);
  } catch (const lumivox::ELumivoxError&) {
    return 0;
  }
  // What was read must be usable: count colours, save it again.
  Bitmap.CountColors();
  lumivox::TMemoryStream Out;
  Bitmap.SaveToStream(Out);
  return 0;
}
