// Feeds arbitrary bytes to the EMF reader and converts what it reads into a
// movie: either a movie is built or the project's error is raised, never a
// read outside the input, an unbounded allocation or a hang.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "movie/metafile/emf_reader.h"
#include "movie/metafile/flash_canvas.h"
#include "movie/flash_movie.h"
#include "swf/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  try {
    const lumivox::TEMFFile File = lumivox::TEMFFile::FromBytes(std::vector<uint8_t>(Data, Data + Size));
    lumivox::TFlashMovie Movie(0, 0, 200, 200, 12, true);
    lumivox::TFlashCanvas Canvas(&Movie);
    Canvas.DrawMetafile({0, 0, 200, 200}, File, (Size & 1) != 0);
    Canvas.Place(1);
    Movie.BuildBodyStream();
  } catch (const lumivox::ELumivoxError&) {
    return 0;
  }
  return 0;
}
