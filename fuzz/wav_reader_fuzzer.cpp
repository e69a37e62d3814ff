// Any bytes as a WAV file and as an MP3 file: the reader must refuse or
// deliver, never read outside its input or run away.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "movie/media/mpeg_audio.h"
#include "movie/media/wav_reader.h"
#include "swf/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::vector<uint8_t> Bytes(Data, Data + Size);
  lumivox::TWaveReader Wave(Bytes, false);
  if (Wave.IsSupported()) {
    const std::vector<uint8_t>& PCM = Wave.PCM();
    size_t Expected = size_t{Wave.SampleCount} * Wave.Channels * (Wave.BitsPerSample / 8);
    if (Wave.Kind != lumivox::TSoundSourceKind::MP3 && PCM.size() != Expected) __builtin_trap();
  }
  lumivox::TWaveReader MP3(Bytes, true);
  if (MP3.MPEG)
    for (size_t I = 0; I < MP3.MPEG->Frames.size() && I < 64; ++I) MP3.MP3Frame(I);
  return 0;
}
