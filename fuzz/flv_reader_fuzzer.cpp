// Any bytes as an FLV file, and as the body of an onMetaData script tag.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "movie/media/amf0.h"
#include "movie/media/flv_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  lumivox::TFLVData FLV(std::vector<uint8_t>(Data, Data + Size));
  for (const auto& E : FLV.VideoFrames) FLV.ReadEntry(E);
  FLV.AudioFrame(Size);
  lumivox::ReadOnMetaData(Data, Size);
  return 0;
}
