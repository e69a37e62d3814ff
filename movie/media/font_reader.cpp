/*
 * Finds installed faces through fontconfig and reads their glyphs through FreeType. FindFontFace
 * and FindFallbackFace share one fontconfig configuration and one lock, and each keeps its answers
 * in a static cache for the life of the process. A TFontReader opens a face once, with its own
 * FreeType library. Its TImpl holds the FreeType face, the chosen character map and the
 * synthetic-style settings, plus caches of advances, glyph-to-character links and finished
 * outlines. Outlines go from LoadIndex (styles applied) through ReadOutline (contours turned
 * clockwise, decomposed, joined) into the outline cache, where ReadGlyph, LoadGlyph and
 * MeasureText find them.
 */
#include "movie/media/font_reader.h"

#include <fontconfig/fontconfig.h>
#include <fontconfig/fcfreetype.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "movie/flash_edges.h"
#include "movie/media/glyph_union.h"
#include "swf/codepage.h"
#include "swf/errors.h"
#include "swf/opened_files.h"

namespace lumivox {

// ---------------------------------------------------------------------------
// Finding the face

namespace {

// Owns a pattern and destroys it on scope exit; a null pattern is allowed, so an allocation that
// fails can be checked after the wrapper is built.
struct TFcPattern {
  FcPattern* P;
  explicit TFcPattern(FcPattern* AP) : P(AP) {}
  ~TFcPattern() {
    if (P) FcPatternDestroy(P);
  }
  TFcPattern(const TFcPattern&) = delete;
  TFcPattern& operator=(const TFcPattern&) = delete;
};

// Answers an empty string when the pattern lacks the object, which callers take as "no file" or
// "no family".
std::string PatternString(FcPattern* P, const char* Object) {
  FcChar8* S = nullptr;
  if (FcPatternGetString(P, Object, 0, &S) != FcResultMatch || !S) return {};
  return reinterpret_cast<const char*>(S);
}

int PatternInteger(FcPattern* P, const char* Object, int Default) {
  int V = Default;
  // The result is ignored; V starts at Default for the case where the pattern has no such value.
  FcPatternGetInteger(P, Object, 0, &V);
  return V;
}

// A configuration of our own, released at exit (the library's shared one
// never is).
class TFontConfig {
 public:
  // FcInitLoadConfigAndFonts may answer null; the failure is raised only when Get is called, not
  // at construction.
  TFontConfig() : Config(FcInitLoadConfigAndFonts()) {}
  ~TFontConfig() {
    if (Config) FcConfigDestroy(Config);
  }
  TFontConfig(const TFontConfig&) = delete;
  TFontConfig& operator=(const TFontConfig&) = delete;
  FcConfig* Get() const {
    if (!Config) throw ELumivoxError("The installed fonts cannot be listed: fontconfig has no configuration");
    return Config;
  }

 private:
  FcConfig* Config;
};

// The request is built in the order fontconfig matching expects: the family, weight, slant and
// scalable flag; then FcConfigSubstitute; then FcDefaultSubstitute; and only then FcFontMatch. An
// empty Name adds no family, so the configuration's default face is matched.
TFontFace MatchFace(FcConfig* Config, const std::string& Name, bool Bold, bool Italic) {
  TFcPattern Request(FcPatternCreate());
  if (!Request.P) throw ELumivoxError("Out of memory while looking for the font \"" + Name + "\"");
  std::string Family = CodePageToUtf8(Name);
  if (!Family.empty()) FcPatternAddString(Request.P, FC_FAMILY, reinterpret_cast<const FcChar8*>(Family.c_str()));
  FcPatternAddInteger(Request.P, FC_WEIGHT, Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(Request.P, FC_SLANT, Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(Request.P, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(Config, Request.P, FcMatchPattern);
  FcDefaultSubstitute(Request.P);
  FcResult Result = FcResultNoMatch;
  TFcPattern Match(FcFontMatch(Config, Request.P, &Result));
  TFontFace Face;
  if (Match.P) Face.FileName = PatternString(Match.P, FC_FILE);
  // A match without a file name is treated as no match at all.
  if (Face.FileName.empty()) throw ELumivoxError("No installed font can stand for \"" + Name + "\"");
  Face.Index = PatternInteger(Match.P, FC_INDEX, 0);
  Face.Family = PatternString(Match.P, FC_FAMILY);
  // The match carries the style asked for once the configuration has chosen
  // to synthesise it; the face's own style comes from the file.
  int Count = 0;
  TFcPattern Own(FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(Face.FileName.c_str()),
                                 static_cast<unsigned>(Face.Index), nullptr, &Count));
  FcPattern* Style = Own.P ? Own.P : Match.P;
  // The face counts as bold only from demibold weight up, and as italic for any slant other than
  // roman; each synthetic flag is set only when that style was asked for.
  Face.SyntheticBold = Bold && PatternInteger(Style, FC_WEIGHT, FC_WEIGHT_REGULAR) < FC_WEIGHT_DEMIBOLD;
  Face.SyntheticItalic = Italic && PatternInteger(Style, FC_SLANT, FC_SLANT_ROMAN) == FC_SLANT_ROMAN;
  return Face;
}

}  // namespace

namespace {

// Serialises both caches and every use of the shared configuration, which is built lazily inside
// SharedConfig on the first locked call.
std::mutex FaceLock;

TFontConfig& SharedConfig() {
  static TFontConfig Config;
  return Config;
}

}  // namespace

TFontFace FindFontFace(const std::string& Name, bool Bold, bool Italic) {
  // A request that throws stores nothing, so it is tried again on the next call.
  static std::map<std::tuple<std::string, bool, bool>, TFontFace> Cache;
  std::lock_guard<std::mutex> Guard(FaceLock);
  auto Key = std::make_tuple(Name, Bold, Italic);
  auto It = Cache.find(Key);
  if (It != Cache.end()) return It->second;
  TFontFace Face = MatchFace(SharedConfig().Get(), Name, Bold, Italic);
  Cache.emplace(Key, Face);
  return Face;
}

namespace {

struct TFcFontSet {
  FcFontSet* S = nullptr;
  FcCharSet* Coverage = nullptr;
  ~TFcFontSet() {
    if (S) FcFontSetDestroy(S);
    if (Coverage) FcCharSetDestroy(Coverage);
  }
};

// Fontconfig's order of all installed faces for one request, and the
// fall-back chosen so far for each character.
struct TFallbacks {
  // Released by the TFcPattern destructor together with Sorted's font set and coverage.
  TFcPattern Request{nullptr};
  TFcFontSet Sorted;
  std::map<char32_t, std::optional<TFontFace>> Chosen;
};

// Same request as MatchFace but without the scalable flag: ChooseFallback checks each font for
// outlines itself. Trim is FcFalse, so the set keeps fonts that add no new coverage. FcFontSort
// may answer null, and ChooseFallback accepts that.
std::unique_ptr<TFallbacks> SortFaces(FcConfig* Config, const std::string& Name, bool Bold, bool Italic) {
  auto F = std::make_unique<TFallbacks>();
  F->Request.P = FcPatternCreate();
  if (!F->Request.P) throw ELumivoxError("Out of memory while looking for the font \"" + Name + "\"");
  std::string Family = CodePageToUtf8(Name);
  if (!Family.empty()) FcPatternAddString(F->Request.P, FC_FAMILY, reinterpret_cast<const FcChar8*>(Family.c_str()));
  FcPatternAddInteger(F->Request.P, FC_WEIGHT, Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(F->Request.P, FC_SLANT, Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(Config, F->Request.P, FcMatchPattern);
  FcDefaultSubstitute(F->Request.P);
  FcResult Result = FcResultNoMatch;
  F->Sorted.S = FcFontSort(Config, F->Request.P, FcFalse, &F->Sorted.Coverage, &Result);
  return F;
}

std::optional<TFontFace> ChooseFallback(TFallbacks& F, bool Bold, bool Italic, char32_t Code,
                                        const TFontFace& Own) {
  if (!F.Sorted.S) return std::nullopt;
  for (int I = 0; I < F.Sorted.S->nfont; ++I) {
    FcPattern* Font = F.Sorted.S->fonts[I];
    FcCharSet* Chars = nullptr;
    FcBool Outline = FcFalse;
    // A font without a character set is skipped like one lacking Code.
    if (FcPatternGetCharSet(Font, FC_CHARSET, 0, &Chars) != FcResultMatch || !FcCharSetHasChar(Chars, Code)) continue;
    if (FcPatternGetBool(Font, FC_OUTLINE, 0, &Outline) != FcResultMatch || !Outline) continue;
    TFontFace Face;
    Face.FileName = PatternString(Font, FC_FILE);
    Face.Index = PatternInteger(Font, FC_INDEX, 0);
    // The own face is skipped by file and index together, so another face of the same collection
    // file can still serve.
    if (Face.FileName.empty() || (Face.FileName == Own.FileName && Face.Index == Own.Index)) continue;
    Face.Family = PatternString(Font, FC_FAMILY);
    // The sorted patterns carry the face's own style: a style it lacks is
    // synthesised, as for the own face.
    Face.SyntheticBold = Bold && PatternInteger(Font, FC_WEIGHT, FC_WEIGHT_REGULAR) < FC_WEIGHT_DEMIBOLD;
    Face.SyntheticItalic = Italic && PatternInteger(Font, FC_SLANT, FC_SLANT_ROMAN) == FC_SLANT_ROMAN;
    return Face;
  }
  return std::nullopt;
}

}  // namespace

std::optional<TFontFace> FindFallbackFace(const std::string& Name, bool Bold, bool Italic, char32_t Code,
                                          const TFontFace& Own) {
  static std::map<std::tuple<std::string, bool, bool>, std::unique_ptr<TFallbacks>> Cache;
  std::lock_guard<std::mutex> Guard(FaceLock);
  FcConfig* Config = SharedConfig().Get();
  // operator[] inserts an empty entry first; if SortFaces throws, that entry stays empty and the
  // sort is retried next time.
  auto& F = Cache[std::make_tuple(Name, Bold, Italic)];
  if (!F) F = SortFaces(Config, Name, Bold, Italic);
  // Chosen is keyed by Code only, so the answer found with the first Own given for a code is the
  // one returned afterwards. Absent answers are kept as well.
  auto It = F->Chosen.find(Code);
  if (It != F->Chosen.end()) return It->second;
  std::optional<TFontFace> Face = ChooseFallback(*F, Bold, Italic, Code, Own);
  F->Chosen.emplace(Code, Face);
  return Face;
}

// ---------------------------------------------------------------------------
// Reading glyphs

namespace {

// Hex always holds the code; the text appears only when FreeType supplies a string for it.
std::string FreeTypeError(FT_Error Code) {
  const char* Text = FT_Error_String(Code);
  char Hex[16];
  std::snprintf(Hex, sizeof Hex, "0x%02X", static_cast<unsigned>(Code));
  return Text ? std::string(Text) + " (" + Hex + ")" : std::string("FreeType error ") + Hex;
}

// 26.6 to whole units, halves to even.
int32_t Whole(FT_Pos V) { return static_cast<int32_t>(std::nearbyint(static_cast<double>(V) / 64.0)); }

// Coordinates are 26.6 at an em of 1024 pixels, so each whole unit is 1/1024 em; Whole(96) is 2,
// and so is Whole(160), since halves go to even.
TPoint Whole(const FT_Vector* V) { return {Whole(V->x), Whole(V->y)}; }

// Collects the outline as FreeType decomposes it: moves, lines, quadratic
// and cubic curves.
struct TOutlineSink {
  std::vector<TOutlineStep> Steps;

  // Points a step does not use stay zero. Answering 0 tells FreeType to go on decomposing.
  static int Add(void* User, TOutlineStep::TKind Kind, const FT_Vector* A, const FT_Vector* B = nullptr,
                 const FT_Vector* C = nullptr) {
    TOutlineStep Step{Kind, {Whole(A), B ? Whole(B) : TPoint{}, C ? Whole(C) : TPoint{}}};
    static_cast<TOutlineSink*>(User)->Steps.push_back(Step);
    return 0;
  }
  static int MoveTo(const FT_Vector* To, void* User) { return Add(User, TOutlineStep::Move, To); }
  static int LineTo(const FT_Vector* To, void* User) { return Add(User, TOutlineStep::Line, To); }
  static int ConicTo(const FT_Vector* Control, const FT_Vector* To, void* User) {
    return Add(User, TOutlineStep::Conic, Control, To);
  }
  static int CubicTo(const FT_Vector* Control1, const FT_Vector* Control2, const FT_Vector* To, void* User) {
    return Add(User, TOutlineStep::Cubic, Control1, Control2, To);
  }
};

// Reverses the direction of every contour, keeping its first point first (a
// contour must not start on a cubic control point).
void ReverseContours(FT_Outline& Outline) {
  // Only the points after the first are reversed, with their tags, so on- and off-curve flags stay
  // with their points: a b c d becomes a d c b. A contour end out of order or out of range stops
  // the pass.
  int First = 0;
  for (int C = 0; C < Outline.n_contours; ++C) {
    int Last = Outline.contours[C];
    if (Last < First || Last >= Outline.n_points) return;
    std::reverse(Outline.points + First + 1, Outline.points + Last + 1);
    std::reverse(Outline.tags + First + 1, Outline.tags + Last + 1);
    First = Last + 1;
  }
}

// Example: an ascent of 1854 in a 2048-unit em scales to 1854 * 1024 / 2048 = 927.
int32_t Scale(int64_t FontUnits, int UnitsPerEm) {
  return static_cast<int32_t>(std::nearbyint(static_cast<double>(FontUnits) * TFontReader::EmUnits / UnitsPerEm));
}

}  // namespace

struct TFontReader::TImpl {
  TFontFace Face;
  // FT_New_Memory_Face reads from this buffer for the face's whole life, so it must not change
  // while FTFace is open.
  std::vector<uint8_t> Data;  // the font file when it is read from memory
  FT_Library Library = nullptr;
  FT_Face FTFace = nullptr;
  bool Symbol = false;  // only a symbol character map: characters sit at 0xF000 + code
  FT_Pos BoldStrength = 0;  // 26.6
  std::unordered_map<char32_t, int32_t> Advances;
  std::unordered_map<uint32_t, char32_t> GlyphChars;  // made on first need
  bool GlyphCharsRead = false;
  // Outlines read, joined where their contours overlap: the preview composes
  // the same glyphs after every change, and joining costs most of a read.
  std::unordered_map<uint32_t, std::optional<TGlyphOutline>> Outlines;
  static constexpr size_t MaxOutlines = 16384;

  ~TImpl() {
    // The face is released before the library that made it.
    if (FTFace) FT_Done_Face(FTFace);
    if (Library) FT_Done_FreeType(Library);
  }

  std::string Label() const { return Data.empty() ? "\"" + Face.FileName + "\"" : std::string("in memory"); }

  // An exception thrown here leaves Library and possibly FTFace set, and the TImpl destructor
  // releases them when the constructor unwinds.
  void Open() {
    if (FT_Error E = FT_Init_FreeType(&Library)) throw ELumivoxError("Cannot start FreeType: " + FreeTypeError(E));
    if (Data.empty()) NoteOpenedPath(Face.FileName, "the font file");
    FT_Error E = Data.empty() ? FT_New_Face(Library, Face.FileName.c_str(), Face.Index, &FTFace)
                              : FT_New_Memory_Face(Library, Data.data(), static_cast<FT_Long>(Data.size()),
                                                   Face.Index, &FTFace);
    if (E) {
      FTFace = nullptr;
      throw ELumivoxError("Cannot read the font file " + Label() + ": " + FreeTypeError(E));
    }
    if (!FT_IS_SCALABLE(FTFace) || FTFace->units_per_EM == 0) {
      throw ELumivoxError("The font file " + Label() + " has no outlines");
    }
    // Without a Unicode map, a Windows symbol map is tried; when neither exists, GlyphIndex finds
    // only .notdef.
    if (FT_Select_Charmap(FTFace, FT_ENCODING_UNICODE) != 0) {
      Symbol = FT_Select_Charmap(FTFace, FT_ENCODING_MS_SYMBOL) == 0;
    }
    // An em of 1024 pixels: outlines come in 1024ths of the em, 26.6.
    if (FT_Error Err = FT_Set_Char_Size(FTFace, 0, EmUnits * 64, 72, 72)) {
      throw ELumivoxError("Cannot scale the font " + Label() + ": " + FreeTypeError(Err));
    }
    // One twenty-fourth of the em in 26.6: 1024 * 64 / 24 = 2730, about 42.7 units.
    if (Face.SyntheticBold) BoldStrength = EmUnits * 64 / 24;
  }

  FT_UInt GlyphIndex(char32_t Code) const {
    FT_UInt Index = FT_Get_Char_Index(FTFace, Code);
    // In a symbol face, 0x41 is looked up again at 0xF041.
    if (Index == 0 && Symbol && Code < 0x100) Index = FT_Get_Char_Index(FTFace, 0xF000 + Code);
    return Index;
  }

  // Loads the glyph into the face's slot with the synthetic styles applied;
  // false when FreeType cannot load it.
  bool Load(char32_t Code) { return LoadIndex(GlyphIndex(Code)); }

  bool LoadIndex(FT_UInt Index) {
    // Unhinted and without bitmaps, so outlines keep full precision; a glyph that exists only as a
    // bitmap fails the format check and counts as unloadable.
    if (FT_Load_Glyph(FTFace, Index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return false;
    FT_GlyphSlot Slot = FTFace->glyph;
    if (Slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
    if (Face.SyntheticItalic) {
      // x' = x + slant * y, so the ink above the baseline leans right. The shear comes before
      // emboldening, so the added weight is not slanted.
      FT_Matrix Shear{0x10000, TFontReader::SyntheticSlant, 0, 0x10000};
      FT_Outline_Transform(&Slot->outline, &Shear);
    }
    if (BoldStrength) FT_Outline_EmboldenXY(&Slot->outline, BoldStrength, BoldStrength);
    return true;
  }

  // BoldStrength * 1024 turns 26.6 into 16.16 before it is added, so 2730 adds 2795520 / 65536,
  // about 42.7 units.
  int32_t LoadedAdvance() const {
    // The linear advance is 16.16 and unrounded.
    return static_cast<int32_t>(
        std::nearbyint(static_cast<double>(FTFace->glyph->linearHoriAdvance + BoldStrength * 1024) / 65536.0));
  }
};

TFontReader::TFontReader(const TFontFace& Face) : Impl(std::make_unique<TImpl>()) {
  Impl->Face = Face;
  Impl->Open();
}

TFontReader::TFontReader(std::vector<uint8_t> FontData, int Index) : Impl(std::make_unique<TImpl>()) {
  if (FontData.empty()) throw ELumivoxError("The font file is empty");
  Impl->Data = std::move(FontData);
  Impl->Face.Index = Index;
  Impl->Open();
  // A memory face has no fontconfig family, so the name comes from the file itself, when it has
  // one.
  if (Impl->FTFace->family_name) Impl->Face.Family = Impl->FTFace->family_name;
}

TFontReader::TFontReader(const std::string& Name, bool Bold, bool Italic)
    : TFontReader(FindFontFace(Name, Bold, Italic)) {}

TFontReader::~TFontReader() = default;

const TFontFace& TFontReader::Face() const { return Impl->Face; }

bool TFontReader::IsSymbolFont() const { return Impl->Symbol; }

TFontMetrics TFontReader::Metrics() const {
  FT_Face F = Impl->FTFace;
  int64_t Ascent = F->ascender, Descent = -F->descender;
  auto* OS2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(F, FT_SFNT_OS2));
  auto* HHea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(F, FT_SFNT_HHEA));
  // FreeType marks an OS/2 table it could not take from the file with version 0xFFFF; that table
  // is passed over.
  if (OS2 && OS2->version != 0xFFFF) {
    Ascent = OS2->usWinAscent;
    Descent = OS2->usWinDescent;
  } else if (HHea) {
    Ascent = HHea->Ascender;
    Descent = -HHea->Descender;
  }
  TFontMetrics M;
  M.Ascent = Scale(Ascent, F->units_per_EM);
  M.Descent = Scale(Descent, F->units_per_EM);
  // Example: 927 + 217 = 1144, which is 120 beyond the 1024 em and becomes the leading.
  M.Leading = std::max(0, M.Ascent + M.Descent - EmUnits);
  return M;
}

TFontDecorations TFontReader::Decorations() const {
  FT_Face F = Impl->FTFace;
  const int Em = F->units_per_EM > 0 ? F->units_per_EM : 1024;
  TFontDecorations D;
  D.UnderlinePosition = Scale(F->underline_position, Em);
  D.UnderlineThickness = Scale(F->underline_thickness, Em);
  auto* OS2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(F, FT_SFNT_OS2));
  if (OS2 && OS2->version != 0xFFFF) {
    D.AverageWidth = Scale(OS2->xAvgCharWidth, Em);
    D.StrikeoutPosition = Scale(OS2->yStrikeoutPosition, Em);
    D.StrikeoutThickness = Scale(OS2->yStrikeoutSize, Em);
  }
  // The defaults, with integer division: a thickness of 51 units, an underline 102 units below the
  // baseline, and a strikeout 256 units above it.
  if (D.UnderlineThickness <= 0) D.UnderlineThickness = EmUnits / 20;
  if (D.UnderlinePosition == 0) D.UnderlinePosition = -EmUnits / 10;
  if (D.StrikeoutThickness <= 0) D.StrikeoutThickness = D.UnderlineThickness;
  if (D.StrikeoutPosition == 0) D.StrikeoutPosition = EmUnits / 4;
  return D;
}

char32_t TFontReader::CharOfGlyph(uint32_t GlyphIndex) {
  if (!Impl->GlyphCharsRead) {
    Impl->GlyphCharsRead = true;
    FT_UInt Glyph = 0;
    // The walk covers the selected character map once, in ascending character order, so emplace
    // keeps the lowest character. An empty map answers glyph 0 at once, which ends the loop.
    for (FT_ULong C = FT_Get_First_Char(Impl->FTFace, &Glyph); Glyph != 0;
         C = FT_Get_Next_Char(Impl->FTFace, C, &Glyph)) {
      Impl->GlyphChars.emplace(Glyph, static_cast<char32_t>(C));  // the lowest character wins
    }
  }
  auto It = Impl->GlyphChars.find(GlyphIndex);
  return It == Impl->GlyphChars.end() ? 0 : It->second;
}

int32_t TFontReader::Advance(char32_t Code) {
  auto It = Impl->Advances.find(Code);
  if (It != Impl->Advances.end()) return It->second;
  // A missing character loads glyph 0, so it gets .notdef's advance; a glyph that cannot be loaded
  // is cached as 0 and is not retried.
  int32_t A = Impl->Load(Code) ? Impl->LoadedAdvance() : 0;
  Impl->Advances.emplace(Code, A);
  return A;
}

bool TFontReader::HasChar(char32_t Code) const { return Impl->GlyphIndex(Code) != 0; }

uint32_t TFontReader::GlyphIndex(char32_t Code) const { return Impl->GlyphIndex(Code); }

// 26.6 to units: 2730 / 64 is about 42.7.
double TFontReader::BoldGrowth() const { return static_cast<double>(Impl->BoldStrength) / 64.0; }

std::optional<TGlyphOutline> TFontReader::ReadGlyph(char32_t Code) {
  std::optional<TGlyphOutline> Glyph = ReadGlyphByIndex(Impl->GlyphIndex(Code));
  // emplace leaves an advance already cached by Advance unchanged.
  if (Glyph) Impl->Advances.emplace(Code, Glyph->Advance);
  return Glyph;
}

std::optional<TGlyphOutline> TFontReader::ReadGlyphByIndex(uint32_t Index) {
  if (auto It = Impl->Outlines.find(Index); It != Impl->Outlines.end()) return It->second;
  std::optional<TGlyphOutline> Glyph = ReadOutline(Index);
  // At the limit the whole cache is dropped, not one entry, and refilling starts from empty.
  if (Impl->Outlines.size() >= TImpl::MaxOutlines) Impl->Outlines.clear();
  // A failed read is cached as none too, so it is not retried.
  Impl->Outlines.emplace(Index, Glyph);
  return Glyph;
}

std::optional<TGlyphOutline> TFontReader::ReadOutline(uint32_t Index) {
  if (!Impl->LoadIndex(Index)) return std::nullopt;
  FT_Outline& Outline = Impl->FTFace->glyph->outline;
  // Outer contours run clockwise (Y up) as in TrueType, also in CFF faces.
  if (FT_Outline_Get_Orientation(&Outline) == FT_ORIENTATION_POSTSCRIPT) ReverseContours(Outline);
  FT_Outline_Funcs Funcs{};
  Funcs.move_to = &TOutlineSink::MoveTo;
  Funcs.line_to = &TOutlineSink::LineTo;
  Funcs.conic_to = &TOutlineSink::ConicTo;
  Funcs.cubic_to = &TOutlineSink::CubicTo;
  TOutlineSink Sink;
  // A malformed outline draws nothing rather than half a glyph.
  if (FT_Outline_Decompose(&Outline, &Funcs, &Sink) != 0) return std::nullopt;
  TGlyphOutline Glyph;
  Glyph.Steps = std::move(Sink.Steps);
  // The slot still holds the glyph LoadIndex put there, because decomposing does not reload it.
  Glyph.Advance = Impl->LoadedAdvance();
  // The bounds are taken before the contours are joined.
  Glyph.UpdateBounds();
  JoinOverlappingContours(Glyph);
  return Glyph;
}

int32_t TFontReader::LoadGlyph(char32_t Code, TFlashEdges& Edges) {
  std::optional<TGlyphOutline> Glyph = ReadGlyph(Code);
  if (!Glyph) return 0;
  Glyph->Draw(Edges);
  // Outlines are Y up and shapes Y down; the mirror is applied after drawing, to everything in
  // Edges.
  Edges.Mirror(false, true);
  return Glyph->Advance;
}

TPoint TFontReader::MeasureText(std::u16string_view Text) {
  int64_t Width = 0;
  for (size_t I = 0; I < Text.size(); ++I) {
    char32_t C = Text[I];
    bool High = C >= 0xD800 && C < 0xDC00;
    // Only a high surrogate followed by a low one is combined: D83D DE00 gives 0x10000 + (0x3D <<
    // 10) + 0x200 = 0x1F600. A lone surrogate is measured as itself.
    if (High && I + 1 < Text.size() && Text[I + 1] >= 0xDC00 && Text[I + 1] < 0xE000) {
      C = 0x10000 + ((C - 0xD800) << 10) + (Text[++I] - 0xDC00);
    }
    Width += Advance(C);
  }
  TFontMetrics M = Metrics();
  // The sum is kept in 64 bits and clamped, so very long text saturates instead of wrapping.
  return {static_cast<int32_t>(std::clamp<int64_t>(Width, INT32_MIN, INT32_MAX)), M.Ascent + M.Descent};
}

}  // namespace lumivox
