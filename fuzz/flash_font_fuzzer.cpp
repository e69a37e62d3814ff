// A font loaded from any bytes taken as an SWF file or a DefineFont2 body,
// then written, and a static text laid out with its characters.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "movie/flash_font.h"
#include "movie/flash_movie.h"
#include "movie/flash_text.h"
#include "swf/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace lumivox;
  if (Size > (1u << 20)) return 0;
  try {
    TFlashMovie Movie(0, 0, 4000, 3000, 12.0f);
    Movie.SetVersion(8);
    TFlashFont* Font = Movie.AddBlankFont();
    Font->Device = false;
    TMemoryStream Stream(Data, Size);
    Font->LoadFromSWFStream(Stream);
    // Only copied glyphs: no installed face is read for the text.
    std::u16string Text;
    for (const auto& C : Font->Chars) {
      if (Text.size() < 300) Text += C->WideCode;
    }
    for (const auto& C : Font->Chars) C->IsUsed = true;
    if (!Text.empty() && Font->Ascent + Font->Descent + Font->Leading != 0) {
      TFlashText* T = Movie.AddText(Text, {0, 0, 0, 255}, Font, {10, 10}, 2);
      T->SetHeight(200);
    }
    Movie.BuildBodyStream();
  } catch (const ELumivoxError&) {
  }
  return 0;
}
