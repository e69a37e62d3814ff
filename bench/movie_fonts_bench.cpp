// Speed of embedded fonts, each beside a baseline of the same run: glyphs
// loaded into a font (baseline: FreeType loading the same glyphs), the font
// written (baseline: the bare DefineFont2 tag over the same outlines), and
// the characters of a long text added (baseline: a std::set of its units).
#include <benchmark/benchmark.h>

#include "freetype_baseline.h"

#include <set>
#include <string>
#include <vector>

#include "movie/flash_font.h"
#include "swf/font_tags.h"
#include "swf/stream.h"

namespace {

using namespace lumivox;

std::u16string AsciiText() {
  std::u16string T;
  for (char16_t C = 0x20; C < 0x7F; ++C) T += C;
  // The 95 printable ASCII units from 0x20 up to 0x7E, the same set the FreeType baseline loads,
  // so the two Ascii rows compare directly.
  return T;
}

// Every character of DejaVu Sans in the 16-bit range.
std::u16string AllOfDejaVuSans() {
  TFontFace Face = FindFontFace("DejaVu Sans", false, false);
  FT_Library Lib;
  FT_Init_FreeType(&Lib);
  FT_Face F;
  std::u16string T;
  // If the face cannot be opened the loop is skipped and the result is empty.
  if (FT_New_Face(Lib, Face.FileName.c_str(), Face.Index, &F) == 0) {
    FT_UInt Index;
    // FreeType reports a zero glyph index once the character map is exhausted, which ends the
    // walk; an empty map ends it at once.
    for (FT_ULong C = FT_Get_First_Char(F, &Index); Index != 0; C = FT_Get_Next_Char(F, C, &Index)) {
      // Codes above 0xFFFF and the surrogate range 0xD800 to 0xDFFF are dropped, so every kept
      // code is one char16_t unit that stands for itself.
      if (C <= 0xFFFF && (C < 0xD800 || C >= 0xE000)) T += static_cast<char16_t>(C);
    }
    FT_Done_Face(F);
  }
  // The library is released whether or not the face opened.
  FT_Done_FreeType(Lib);
  return T;
}

// 100,000 units over about 3,000 distinct characters.
std::u16string LongText() {
  std::u16string All = AllOfDejaVuSans();
  // The first 3,000 characters in character-map order, or all of them if the font has fewer.
  All.resize(std::min<size_t>(All.size(), 3000));
  std::u16string T;
  T.reserve(100000);
  uint32_t Seed = 12345;
  for (size_t I = 0; I < 100000; ++I) {
    // A fixed seed and a fixed multiply-add step give the same text on every run; the low eight
    // bits are shifted away before the modulo picks a character.
    Seed = Seed * 1103515245u + 12345u;
    T += All[(Seed >> 8) % All.size()];
  }
  return T;
}

// A new font each iteration, so nothing loaded in one iteration is reused by the next; the counter
// reports units passed in, duplicates included.
void FontLoadGlyphs(benchmark::State& State, const std::u16string& Text) {
  for (auto _ : State) {
    TFlashFont Font(nullptr, false, "DejaVu Sans", false, false, 240);
    Font.AddWideChars(Text);
    Font.LoadGlyphs();
    benchmark::DoNotOptimize(Font.Chars.back()->Advance);
  }
  State.counters["glyphs"] = static_cast<double>(Text.size());
}

// The font is filled and loaded once, before the loop, so only WriteToStream is timed; layout is
// switched on before LoadGlyphs, matching the baseline tag's layout flag.
void FontWrite(benchmark::State& State) {
  TFlashFont Font(nullptr, false, "DejaVu Sans", false, false, 240);
  Font.AddWideChars(AllOfDejaVuSans());
  Font.SetHasLayout(true);
  Font.LoadGlyphs();
  for (auto _ : State) {
    TMemoryStream Out;
    TBitsEngine BE(Out);
    Font.WriteToStream(BE);
    benchmark::DoNotOptimize(Out.GetSize());
  }
  State.counters["glyphs"] = static_cast<double>(Font.Chars.size());
}

void DefineFont2Write(benchmark::State& State) {
  TFlashFont Font(nullptr, false, "DejaVu Sans", false, false, 240);
  Font.AddWideChars(AllOfDejaVuSans());
  Font.LoadGlyphs();
  TSWFDefineFont2 Tag;
  Tag.FontName = "DejaVu Sans";
  Tag.FontFlagsWideCodes = true;
  Tag.FontFlagsHasLayout = true;
  // The tag takes each loaded glyph's code and advance, the advance narrowed to int16_t, plus an
  // empty bounds entry.
  for (const auto& C : Font.Chars) {
    Tag.CodeTable.push_back(C->WideCode);
    Tag.FontAdvanceTable.push_back(static_cast<int16_t>(C->Advance));
    Tag.FontBoundsTable.emplace_back();
    // The outlines are moved out of the font, which is not written again, so the tag holds the
    // same records without copying them.
    Tag.GlyphShapeTable.push_back(std::move(C->ShapeRecords));
  }
  for (auto _ : State) {
    TMemoryStream Out;
    TBitsEngine BE(Out);
    Tag.WriteToStream(BE);
    benchmark::DoNotOptimize(Out.GetSize());
  }
}

void FontAddChars(benchmark::State& State) {
  // The text is built once, outside the timing; only AddWideChars on 100,000 units is measured.
  const std::u16string Text = LongText();
  for (auto _ : State) {
    TFlashFont Font(nullptr, false, "DejaVu Sans", false, false, 240);
    Font.AddWideChars(Text);
    benchmark::DoNotOptimize(Font.Chars.size());
  }
}

void SetOfUnits(benchmark::State& State) {
  const std::u16string Text = LongText();
  for (auto _ : State) {
    // Duplicates collapse, so the set holds at most the 3,000 distinct characters of the text.
    std::set<char16_t> Units(Text.begin(), Text.end());
    benchmark::DoNotOptimize(Units.size());
  }
}

using lumivox::bench::FreeTypeLoadGlyphs;

// BENCHMARK_CAPTURE passes the text as an extra argument; these calls run before main, so the font
// is opened and walked while the benchmarks are registered.
BENCHMARK_CAPTURE(FontLoadGlyphs, Ascii, AsciiText())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FreeTypeLoadGlyphs, Ascii, AsciiText())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FontLoadGlyphs, AllOfDejaVuSans, AllOfDejaVuSans())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FreeTypeLoadGlyphs, AllOfDejaVuSans, AllOfDejaVuSans())->Unit(benchmark::kMillisecond);
BENCHMARK(FontWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(DefineFont2Write)->Unit(benchmark::kMillisecond);
BENCHMARK(FontAddChars)->Unit(benchmark::kMillisecond);
BENCHMARK(SetOfUnits)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
