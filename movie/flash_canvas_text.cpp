// The metafile canvas: texts.
#include "movie/flash_canvas.h"
#include "movie/flash_font.h"
#include "movie/flash_movie.h"
#include "movie/flash_text.h"

namespace lumivox {

void TFlashCanvas::ConvertText(const TEMFRecord&) {}
TFlashFont* TFlashCanvas::CurrentFont(const TLogFont&) { return nullptr; }

}  // namespace lumivox
