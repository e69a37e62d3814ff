// Any bytes as a WAV or MP3 file built into a movie: as an event sound with
// its start, or as the looping background stream over a few frames, at each
// compression. The first byte chooses the road.
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <string>

#include "movie/flash_movie.h"
#include "movie/flash_sound.h"
#include "swf/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace lumivox;
  if (Size < 2 || Size > 262144) return 0;
  const uint8_t Road = Data[0];
  const bool MP3 = Road & 1, Stream = Road & 2;
  const int Bits = (Road >> 2) % 6;  // 0 to 5: uncompressed, then SWF ADPCM codes
  const float FPS = (Road & 0x80) ? 24.0f : 7.5f;
  const std::string File = std::filesystem::temp_directory_path().string() + "/lumivox-sound-fuzz-" + std::to_string(getpid()) + (MP3 ? ".mp3" : ".wav");
  try {
    WriteWholeFile(File, Data + 1, Size - 1);
    TFlashMovie Movie(0, 0, 2000, 2000, FPS);
    Movie.SetVersion(8);
    if (Stream) {
      TFlashSound& Sound = Movie.BackgroundSound();
      Sound.SetWaveCompressBits(Bits);
      Sound.LoadFromFile(File);
    } else {
      TFlashSound* Sound = Movie.AddSound(File);
      Sound->SetWaveCompressBits(Bits);
      if (TSWFStartSound* Start = Sound->StartSound()) Start->SetLoopCount(2);
    }
    Movie.ShowFrame(5);
    TMemoryStream Out;
    Movie.SaveToStream(Out);
  } catch (const ELumivoxError&) {
  }
  std::remove(File.c_str());
  return 0;
}
