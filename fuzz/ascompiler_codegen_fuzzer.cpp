// Compiles arbitrary text as a frame script into finished action lists.
// Compile errors are fine; crashes, hangs and deep recursion are not.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ascompiler/movie_compile_context.h"
#include "movie/flash_movie.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace lumivox;
  static const bool Registered = (RegisterActionScriptCompiler(), true);
  (void)Registered;
  TFlashMovie Movie(0, 0, 2000, 2000, 12);
  Movie.SetVersion(Size > 0 && Data[0] < 64 ? 4 : 7);
  Movie.FrameScript().CompileString(std::string(reinterpret_cast<const char*>(Data), Size));
  return 0;
}
