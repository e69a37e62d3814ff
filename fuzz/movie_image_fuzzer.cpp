// Any bytes as an image file built into a movie: a BMP (from memory) or a JPEG
// (through a file, as a user's picture goes in), with or without an alpha
// source, placed and written. The first byte chooses the road.
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <string>

#include "movie/flash_image.h"
#include "movie/flash_movie.h"
#include "swf/errors.h"

namespace {

std::string ScratchFile(const char* Extension) {
  return std::filesystem::temp_directory_path().string() + "/lumivox-image-fuzz-" + std::to_string(getpid()) + Extension;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace lumivox;
  if (Size < 2 || Size > 262144) return 0;
  const uint8_t Road = Data[0];
  const bool JPEG = Road & 1, AlphaFromSelf = Road & 2, AlphaIndex = Road & 4;
  try {
    TFlashMovie Movie(0, 0, 2000, 2000, 12.0f);
    Movie.SetVersion(8);
    TFlashImage* Image = Movie.AddImage();
    if (JPEG) {
      const std::string File = ScratchFile(".jpg");
      WriteWholeFile(File, Data + 1, Size - 1);
      // A baseline file is read again when the movie is written.
      Image->LoadFromFile(File);
    } else {
      TMemoryStream In;
      In.Write(Data + 1, Size - 1);
      In.SetPosition(0);
      Image->LoadFromBMPStream(In);
    }
    if (AlphaFromSelf && !JPEG) {
      TMemoryStream Alpha;
      Alpha.Write(Data + 1, Size - 1);
      Alpha.SetPosition(0);
      Image->LoadAlphaFromStream(Alpha);
    }
    if (AlphaIndex) Image->SetAlphaIndex(Road >> 3, 0);
    Movie.PlaceObject(Movie.AddImageRectangle(*Image), 1);
    Movie.ShowFrame();
    TMemoryStream Out;
    Movie.SaveToStream(Out);
  } catch (const ELumivoxError&) {
  }
  if (JPEG) std::remove(ScratchFile(".jpg").c_str());
  return 0;
}
