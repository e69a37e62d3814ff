// The font reader over any bytes taken as a font file: metrics, glyph
// outlines through the path builder, measuring.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "movie/flash_edges.h"
#include "movie/media/font_reader.h"
#include "swf/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace lumivox;
  if (Size == 0 || Size > (1u << 20)) return 0;
  try {
    TFontReader Reader(std::vector<uint8_t>(Data, Data + Size), 0);
    Reader.Metrics();
    for (char32_t Code : {0x0u, 0x41u, 0x4Fu, 0x42u, 0x20ACu, 0x10FFFFu}) {
      TSWFShapeRecordList Records;
      TFlashEdges Edges(Records);
      Reader.LoadGlyph(Code, Edges);
      TSWFRect Bounds;
      Edges.GetBounds(Bounds);
      Edges.IsClockwise();
    }
    Reader.MeasureText(u"AOB\U0001F600");
  } catch (const ELumivoxError&) {
  }
  return 0;
}
