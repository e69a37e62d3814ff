// Feeds arbitrary bytes, as a picture file, to the decoding the banner uses:
// covered, scaled and cropped, so the reduced and clipped decodes and their
// orientation see hostile headers. A picture or EPictureError; never a read
// outside the decoded part, nor a decode beyond the memory bound.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "compose/picture.h"
#include "compose/picture_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  // Inputs declaring large pictures are refused by the bound as they would be
  // by the program's, only sooner, within the fuzzer's memory.
  static const bool Bounded = (lumivox::SetPictureMemoryLimit(uint64_t{64} << 20), true);
  (void)Bounded;
  static const std::string File = std::filesystem::temp_directory_path().string() + "/lumivox-picture-fuzz-" + std::to_string(getpid());  // no extension: the reader goes by content
  FILE* Out = std::fopen(File.c_str(), "wb");
  if (!Out) return 0;
  std::fwrite(Data, 1, Size, Out);
  std::fclose(Out);
  for (int Use = 0; Use < 3; ++Use) {
    try {
      if (Use == 0) lumivox::LoadCoveringPicture(File, 96, 24);
      if (Use == 1) lumivox::LoadScaledPicture(File, 5, 5);
      if (Use == 2) lumivox::LoadCroppedPicture(File, 64, 64, true);
    } catch (const lumivox::EPictureError&) {
    }
  }
  return 0;
}
