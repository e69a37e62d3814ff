// Feeds arbitrary bytes to the preparation of a movie for the player, with
// and without its stream sounds: the frame reports it adds and the sprites
// it rewrites must keep every tag whole and the result readable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "player/frame_reports.h"
#include "swf/errors.h"
#include "swf/stream_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace lumivox;
  for (bool WithoutStreamSounds : {false, true}) {
    try {
      TPlayableMovie Movie = InstrumentFrameReports(std::vector<uint8_t>(Data, Data + Size), WithoutStreamSounds);
      if (Movie.Width < 1 || Movie.Height < 1) std::abort();
      // What goes to the player reads back with the same frame count.
      TSWFStreamReader Back;
      Back.LoadFromBytes(std::move(Movie.Bytes));
      if (!Back.SignatureValid || Back.GetFrameCount() != Movie.TotalFrames) std::abort();
      Back.ParseTags(false, false);
    } catch (const ELumivoxError&) {
    }
  }
  return 0;
}
