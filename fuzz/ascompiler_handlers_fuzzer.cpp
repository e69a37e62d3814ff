// Compiles arbitrary text as the on() handlers of a button and as the
// onClipEvent() handlers of a placed clip, then saves the movie. Compile
// errors are fine; crashes, hangs and a compiled script that cannot be
// written are not.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ascompiler/movie_compile_context.h"
#include "movie/flash_button.h"
#include "movie/flash_movie.h"
#include "movie/flash_place_object.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace lumivox;
  static const bool Registered = (RegisterActionScriptCompiler(), true);
  (void)Registered;
  const std::string Source(reinterpret_cast<const char*>(Data), Size);
  TFlashMovie Movie(0, 0, 2000, 2000, 12);
  Movie.SetVersion(Size > 0 && Data[0] < 64 ? 5 : 7);
  TFlashButton* Button = Movie.AddButton(false, true);
  Button->CompileEventsString(Source);
  Movie.PlaceObject(Button, 1);
  Movie.PlaceObject(Movie.AddSprite(), 2)->CompileEventString(Source);
  Movie.ShowFrame();
  Movie.BuildBodyStream();
  TMemoryStream Out;
  Movie.SaveToStream(Out);
  return 0;
}
