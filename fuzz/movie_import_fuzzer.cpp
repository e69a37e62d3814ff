// Imports arbitrary bytes into a movie as an SWF file of each kind and builds
// it: the import's own work on outside data (renumbering, font renaming, the
// HTML face scan, the kind filters) must end in a result or the project's error.
#include <cstddef>
#include <cstdint>

#include "movie/flash_movie.h"
#include "swf/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace lumivox;
  if (Size < 1 || Size > 65536) return 0;
  const uint8_t Kind = Data[0] % 4;
  try {
    TFlashMovie Movie(0, 0, 2000, 2000, 12.0f);
    Movie.SetVersion(8);
    Movie.SeedFontPrefixes(1);
    TMemoryStream In;
    In.Write(Data + 1, Size - 1);
    TFlashExternalMovie* Ext = Movie.ImportSWFStream(In, Kind, true);
    if (Kind == 3 && !Ext->Reader->TagList.empty()) Movie.PlaceObject(Ext->Sprite.get(), 1);
    Movie.ShowFrame();
    Movie.BuildBodyStream();
    Movie.BuildBodyStream();
    TMemoryStream Out;
    Movie.SaveToStream(Out);
  } catch (const ELumivoxError&) {
  }
  return 0;
}
