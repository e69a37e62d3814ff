// Any bytes as an FLV file built into a movie: the video placed with its
// sound, looping or not, over more frames than it may hold.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "movie/flash_movie.h"
#include "movie/flash_video.h"
#include "swf/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace lumivox;
  if (Size < 2 || Size > 262144) return 0;
  const uint8_t Road = Data[0];
  try {
    TFlashMovie Movie(0, 0, 2000, 2000, (Road & 1) ? 24.0f : 10.0f);
    Movie.SetVersion(8);
    auto FLV = std::make_unique<TFLVData>(std::vector<uint8_t>(Data + 1, Data + Size));
    auto* Video = static_cast<TFlashVideo*>(
        Movie.AddIDObject(std::make_unique<TFlashVideo>(&Movie, std::move(FLV)), true));
    TFlashPlaceVideo* Place = Movie.PlaceVideo(Video, 1);
    Place->PlaySound = !(Road & 2);
    Place->Loop = !(Road & 4);
    Movie.ShowFrame(static_cast<uint16_t>(1 + (Road >> 3)));
    TMemoryStream Out;
    Movie.SaveToStream(Out);
  } catch (const ELumivoxError&) {
  }
  return 0;
}
