#pragma once
// Baseline of the font benchmarks: FreeType alone opening a face and loading
// the same glyphs unhinted at 1024 units per em.
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "movie/media/font_reader.h"

namespace lumivox::bench {

template <class TCodes>
void FreeTypeLoadGlyphs(benchmark::State& State, const TCodes& Codes) {
  TFontFace Face = FindFontFace("DejaVu Sans", false, false);
  for (auto _ : State) {
    FT_Library Lib;
    FT_Init_FreeType(&Lib);
    FT_Face F;
    FT_New_Face(Lib, Face.FileName.c_str(), Face.Index, &F);
    FT_Set_Char_Size(F, 0, 1024 * 64, 72, 72);
    long Points = 0;
    for (auto C : Codes) {
      FT_Load_Char(F, static_cast<FT_ULong>(C), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
      Points += F->glyph->outline.n_points;
    }
    benchmark::DoNotOptimize(Points);
    FT_Done_Face(F);
    FT_Done_FreeType(Lib);
  }
}

}  // namespace lumivox::bench
