/*
 * Lays out text from a font's own face and fallback faces and draws it as Flash edges. Readers and
 * HarfBuzz fonts are opened once per face in process-wide lists under locks, shared by every
 * TFontFaces; each TFontFaces also keeps its own list of other readers and a map from reader to
 * shaping font. LoadGlyph draws a cluster by placing its marks around the base's bounding box,
 * choosing for each character the first face that has it. ShapeRun shapes a run with HarfBuzz, and
 * LoadShaped draws the result through ShapedOutline, which joins and caches the glyph outlines.
 * Both drawing paths end with Edges.Mirror(false, true).
 */
#include "movie/media/font_faces.h"

#include <hb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <utility>

#include "movie/flash_edges.h"
#include "movie/media/glyph_union.h"
#include "swf/errors.h"

namespace lumivox {

namespace {

// The room kept between a base and a mark placed above or below it.
constexpr int32_t MarkGap = TFontReader::EmUnits / 20;

// Lets a unique_ptr destroy the HarfBuzz buffer on every return path of ShapeRun.
struct THbBufferFree {
  void operator()(hb_buffer_t* Buffer) const { hb_buffer_destroy(Buffer); }
};

// For Latin, Greek, Cyrillic, common and invalid scripts ShapeRun turns off kern, liga and clig;
// for any other script only kern, the first feature, is turned off.
bool KeepsLigatures(hb_script_t Script) {
  return Script != HB_SCRIPT_LATIN && Script != HB_SCRIPT_GREEK && Script != HB_SCRIPT_CYRILLIC &&
         Script != HB_SCRIPT_COMMON && Script != HB_SCRIPT_INVALID;
}

// Adds Part's outline to Whole, growing its extent.
void AddOutline(TGlyphOutline& Whole, const TGlyphOutline& Part) {
  // An empty part changes nothing; the first non-empty part sets the extent outright, so the empty
  // whole's zero bounds never enter the min and max.
  if (Part.Empty()) return;
  if (Whole.Empty()) {
    Whole.XMin = Part.XMin;
    Whole.YMin = Part.YMin;
    Whole.XMax = Part.XMax;
    Whole.YMax = Part.YMax;
  } else {
    Whole.XMin = std::min(Whole.XMin, Part.XMin);
    Whole.YMin = std::min(Whole.YMin, Part.YMin);
    Whole.XMax = std::max(Whole.XMax, Part.XMax);
    Whole.YMax = std::max(Whole.YMax, Part.YMax);
  }
  Whole.Steps.insert(Whole.Steps.end(), Part.Steps.begin(), Part.Steps.end());
}

}  // namespace

// Zero means no definite script (common, inherited or unknown), and ShapeRun then lets HarfBuzz
// guess.
uint32_t CharScript(char32_t Code) {
  const hb_script_t Script = hb_unicode_script(hb_unicode_funcs_get_default(), Code);
  if (Script == HB_SCRIPT_COMMON || Script == HB_SCRIPT_INHERITED || Script == HB_SCRIPT_UNKNOWN) return 0;
  return static_cast<uint32_t>(Script);
}


namespace {

// Faces are opened once for all compositions: the preview composes the
// banner again after every change, with the same faces and mostly the same
// glyphs, which each reader keeps. Compositions run on one thread; the lock
// keeps the list itself whole.
TFontReader& SharedReader(const TFontFace& Face) {
  static std::mutex Lock;
  static std::vector<std::unique_ptr<TFontReader>> Readers;
  std::lock_guard<std::mutex> Guard(Lock);
  // Readers are never removed, so returned references stay valid for the program's life; the lock
  // guards the list, not the readers.
  for (auto& R : Readers) {
    if (R->Face() == Face) return *R;
  }
  Readers.push_back(std::make_unique<TFontReader>(Face));
  return *Readers.back();
}

}  // namespace

TFontFaces::TFontFaces(std::string AName, bool ABold, bool AItalic, const TFontFace& OwnFace)
    : Name(std::move(AName)), Bold(ABold), Italic(AItalic), OwnReader(&SharedReader(OwnFace)) {}

TFontFaces::~TFontFaces() = default;

TFontReader& TFontFaces::OpenOther(const TFontFace& Face) {
  // Searching the composition's own list first spares repeated fallbacks the global lock.
  for (TFontReader* R : Others) {
    if (R->Face() == Face) return *R;
  }
  Others.push_back(&SharedReader(Face));
  return *Others.back();
}

TFontReader& TFontFaces::ReaderOf(const TFontFace& Face) {
  return Face == OwnReader->Face() ? *OwnReader : OpenOther(Face);
}

TFontReader* TFontFaces::ReaderFor(char32_t Code) {
  // Fallback order: the own face if it has the character, then the one face FindFallbackFace
  // names; null when neither has it.
  if (OwnReader->HasChar(Code)) return OwnReader;
  std::optional<TFontFace> Face = FindFallbackFace(Name, Bold, Italic, Code, OwnReader->Face());
  if (!Face) return nullptr;
  try {
    TFontReader& R = OpenOther(*Face);
    return R.HasChar(Code) ? &R : nullptr;
  } catch (const ELumivoxError&) {
    return nullptr;  // a listed face that FreeType cannot read draws nothing
  }
}

int32_t TFontFaces::Advance(std::u32string_view Cluster) {
  if (Cluster.empty()) return 0;
  TFontReader* R = ReaderFor(Cluster.front());
  // A cluster advances by its first character; one that no face has takes the own reader's
  // advance.
  return (R ? *R : Own()).Advance(Cluster.front());
}

int32_t TFontFaces::LoadGlyph(std::u32string_view Cluster, TFlashEdges& Edges, TInkReach* Reach) {
  if (Cluster.empty()) return 0;
  TFontReader* BaseReader = ReaderFor(Cluster.front());
  TFontReader& R = BaseReader ? *BaseReader : Own();
  if (Cluster.size() == 1) {
    std::optional<TGlyphOutline> Glyph = R.ReadGlyph(Cluster.front());
    if (!Glyph) return 0;
    // Reach is the ink above and below the baseline, each never negative.
    if (Reach && !Glyph->Empty()) *Reach = {std::max(0, Glyph->YMax), std::max(0, -Glyph->YMin)};
    Glyph->Draw(Edges);
    Edges.Mirror(false, true);
    return Glyph->Advance;
  }

  std::optional<TGlyphOutline> Base = R.ReadGlyph(Cluster.front());
  const int32_t Advance = Base ? Base->Advance : 0;
  // The base's ink, or its advance along the baseline when it has none.
  int32_t Left = 0, Right = Advance, Bottom = 0, Top = 0;
  if (Base && !Base->Empty()) {
    Left = Base->XMin;
    Right = Base->XMax;
    Bottom = Base->YMin;
    Top = Base->YMax;
    Base->Draw(Edges);
  }
  const int32_t Middle = Bottom + Top;  // twice the base's vertical centre
  for (size_t I = 1; I < Cluster.size(); ++I) {
    // Each mark may come from a different face than the base; marks that no face has, or that have
    // no ink, are skipped.
    TFontReader* MarkReader = ReaderFor(Cluster[I]);
    if (!MarkReader) continue;
    std::optional<TGlyphOutline> Mark = MarkReader->ReadGlyph(Cluster[I]);
    if (!Mark || Mark->Empty()) continue;
    // Centres the mark's box on the base's: a base from 100 to 500 and a mark from 0 to 100 give
    // DX = (600 - 100) / 2 = 250, so the mark spans 250 to 350.
    const int32_t DX = (Left + Right - Mark->XMin - Mark->XMax) / 2;
    int32_t DY = 0;
    // Both sides are doubled centres, so no halving is needed; a mark centred at or above the
    // base's centre goes above it.
    if (Mark->YMin + Mark->YMax >= Middle) {
      // Moves the mark only when it would sit less than MarkGap above Top; Top then grows to the
      // mark's top, so the next mark stacks over it. Top 700 and a mark from 600 to 800 give DY =
      // 100 + MarkGap.
      if (Mark->YMin < Top + MarkGap) DY = Top + MarkGap - Mark->YMin;
      Top = Mark->YMax + DY;
    } else {
      if (Mark->YMax > Bottom - MarkGap) DY = Bottom - MarkGap - Mark->YMax;
      Bottom = Mark->YMin + DY;
    }
    Mark->Offset(DX, DY);
    Mark->Draw(Edges);
  }
  // Reach covers the base and every stacked mark.
  if (Reach) *Reach = {std::max(0, Top), std::max(0, -Bottom)};
  Edges.Mirror(false, true);
  return Advance;
}

namespace {

// One glyph of a cluster at its place: index, X, Y.
using TPlacedGlyph = std::array<int32_t, 3>;

// The joined outlines of clusters drawn before, by reader (readers live as
// long as the program) and placed glyphs: joining costs most of a cluster.
class TJoinedClusters {
public:
  // Returns a copy, so the caller can set this shape's advance without changing the kept outline.
  std::optional<TGlyphOutline> Find(const TFontReader* Reader, const std::vector<TPlacedGlyph>& Glyphs) {
    std::lock_guard<std::mutex> Guard(Lock);
    auto It = Outlines.find({Reader, Glyphs});
    if (It == Outlines.end()) return std::nullopt;
    return It->second;
  }
  void Keep(const TFontReader* Reader, std::vector<TPlacedGlyph> Glyphs, const TGlyphOutline& Outline) {
    std::lock_guard<std::mutex> Guard(Lock);
    // When the map is full it is emptied as a whole before the new entry goes in, instead of
    // dropping one entry.
    if (Outlines.size() >= MaxClusters) Outlines.clear();
    Outlines.emplace(std::make_pair(Reader, std::move(Glyphs)), Outline);
  }

private:
  static constexpr size_t MaxClusters = 16384;
  std::mutex Lock;
  std::map<std::pair<const TFontReader*, std::vector<TPlacedGlyph>>, TGlyphOutline> Outlines;
};

TJoinedClusters& JoinedClusters() {
  static TJoinedClusters Clusters;
  return Clusters;
}

}  // namespace

TGlyphOutline TFontFaces::ShapedOutline(const TShapedCluster& Shape) {
  TGlyphOutline Whole;
  TFontReader* R = nullptr;
  try {
    // If the face cannot be read, the cluster still advances by its shaped width but draws
    // nothing.
    R = &ReaderOf(Shape.Face);
  } catch (const ELumivoxError&) {
    Whole.Advance = Shape.Advance;
    return Whole;  // a face that cannot be read draws nothing
  }
  std::vector<TPlacedGlyph> Placed;
  Placed.reserve(Shape.Glyphs.size());
  for (const TShapedGlyph& G : Shape.Glyphs) {
    int32_t X = G.X;
    // The outlines are slanted about the baseline: a raised mark moves along.
    if (Shape.Face.SyntheticItalic) {
      // The shift is Y times SyntheticSlant over 65536, rounded to the nearest unit; it is part of
      // the cache key, so slanted and upright clusters are kept apart.
      X += static_cast<int32_t>(std::lround(static_cast<double>(G.Y) * TFontReader::SyntheticSlant / 65536.0));
    }
    Placed.push_back({static_cast<int32_t>(G.Index), X, G.Y});
  }
  if (std::optional<TGlyphOutline> Kept = JoinedClusters().Find(R, Placed)) {
    // The key holds no advance, so a kept outline takes this shape's.
    Kept->Advance = Shape.Advance;
    return *Kept;
  }
  for (const TPlacedGlyph& G : Placed) {
    std::optional<TGlyphOutline> Part = R->ReadGlyphByIndex(static_cast<uint32_t>(G[0]));
    if (!Part || Part->Empty()) continue;
    Part->Offset(G[1], G[2]);
    AddOutline(Whole, *Part);
  }
  // Only a cluster of several glyphs can overlap itself, so a single glyph is kept as read.
  if (Placed.size() > 1) JoinOverlappingContours(Whole);
  JoinedClusters().Keep(R, std::move(Placed), Whole);
  Whole.Advance = Shape.Advance;
  return Whole;
}

int32_t TFontFaces::LoadShaped(const TShapedCluster& Shape, TFlashEdges& Edges, TInkReach* Reach) {
  const TGlyphOutline Whole = ShapedOutline(Shape);
  // Returns the shaped advance even when the outline has no ink.
  if (Reach && !Whole.Empty()) *Reach = {std::max(0, Whole.YMax), std::max(0, -Whole.YMin)};
  Whole.Draw(Edges);
  Edges.Mirror(false, true);
  return Shape.Advance;
}

namespace {

struct THbFontFree {
  void operator()(hb_font_t* Font) const { hb_font_destroy(Font); }
};

// HarfBuzz's view of a font file: made once per file and face (its tables
// are read on first use, which costs more than shaping a line), shared by
// every composition; null when HarfBuzz cannot read it.
hb_font_t* SharedShapingFont(const TFontFace& Face) {
  static std::mutex Lock;
  static std::map<std::pair<std::string, int>, std::unique_ptr<hb_font_t, THbFontFree>> Fonts;
  std::lock_guard<std::mutex> Guard(Lock);
  // A file that HarfBuzz cannot read is stored as null as well, so it is tried once; a negative
  // face index is read as face 0.
  auto Key = std::make_pair(Face.FileName, Face.Index);
  auto It = Fonts.find(Key);
  if (It != Fonts.end()) return It->second.get();
  hb_font_t* Font = nullptr;
  hb_blob_t* Blob = Face.FileName.empty() ? nullptr : hb_blob_create_from_file_or_fail(Face.FileName.c_str());
  if (Blob) {
    hb_face_t* HbFace = hb_face_create(Blob, static_cast<unsigned>(std::max(Face.Index, 0)));
    // The face keeps its own reference to the blob, so the blob can be released at once.
    hb_blob_destroy(Blob);
    // No glyphs means HarfBuzz could not read the face.
    if (hb_face_get_glyph_count(HbFace) > 0) {
      Font = hb_font_create(HbFace);
      // Positions in the units of the outlines.
      hb_font_set_scale(Font, TFontReader::EmUnits, TFontReader::EmUnits);
      // Immutable because the font is shared by every composition.
      hb_font_make_immutable(Font);
    }
    hb_face_destroy(HbFace);
  }
  Fonts.emplace(std::move(Key), std::unique_ptr<hb_font_t, THbFontFree>(Font));
  return Font;
}

}  // namespace

hb_font_t* TFontFaces::ShapingFont(TFontReader& Reader) {
  // Null fonts are cached here too; only a reader's first lookup takes the global lock.
  auto It = ShapingFonts.find(&Reader);
  if (It != ShapingFonts.end()) return It->second;
  hb_font_t* Font = SharedShapingFont(Reader.Face());
  ShapingFonts.emplace(&Reader, Font);
  return Font;
}

std::vector<TRunGlyph> TFontFaces::ShapeRun(TFontReader& Reader, std::u32string_view Text, size_t From, size_t To,
                                            bool RightToLeft, uint32_t Script) {
  hb_font_t* Font = ShapingFont(Reader);
  // No font, an empty or out-of-range run, or text too long for HarfBuzz's int length gives no
  // glyphs.
  if (!Font || From >= To || To > Text.size() || Text.size() > static_cast<size_t>(INT32_MAX)) return {};
  std::unique_ptr<hb_buffer_t, THbBufferFree> Buffer(hb_buffer_create());
  hb_buffer_t* B = Buffer.get();
  // The whole text goes in as context but only From to To is shaped, so the characters next to the
  // run still affect its shaping; cluster values index the whole text.
  hb_buffer_add_utf32(B, reinterpret_cast<const uint32_t*>(Text.data()), static_cast<int>(Text.size()),
                      static_cast<unsigned>(From), static_cast<int>(To - From));
  hb_buffer_set_direction(B, RightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  // Script 0 is left to guess_segment_properties, which also fills in the language; the direction
  // set before it is kept.
  if (Script != 0) hb_buffer_set_script(B, static_cast<hb_script_t>(Script));
  hb_buffer_guess_segment_properties(B);
  // Start and end of text are flagged only when the run touches the text's ends.
  hb_buffer_set_flags(B, static_cast<hb_buffer_flags_t>(HB_BUFFER_FLAG_REMOVE_DEFAULT_IGNORABLES |
                                                        (From == 0 ? HB_BUFFER_FLAG_BOT : 0) |
                                                        (To == Text.size() ? HB_BUFFER_FLAG_EOT : 0)));
  hb_feature_t Off[3] = {{HB_TAG('k', 'e', 'r', 'n'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
                         {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
                         {HB_TAG('c', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END}};
  hb_shape(Font, B, Off, KeepsLigatures(hb_buffer_get_script(B)) ? 1 : 3);
  unsigned Count = 0;
  const hb_glyph_info_t* Info = hb_buffer_get_glyph_infos(B, &Count);
  const hb_glyph_position_t* Pos = hb_buffer_get_glyph_positions(B, nullptr);
  std::vector<TRunGlyph> Out(Count);
  for (unsigned I = 0; I < Count; ++I) {
    Out[I] = {Info[I].codepoint, Info[I].cluster, Pos[I].x_advance, Pos[I].x_offset, Pos[I].y_offset};
  }
  return Out;
}

// Looks up the glyph from the font's character map without shaping; without a font or a glyph it
// returns a default TRunGlyph.
TRunGlyph TFontFaces::NominalGlyph(TFontReader& Reader, char32_t Code) {
  TRunGlyph G;
  hb_font_t* Font = ShapingFont(Reader);
  if (!Font) return G;
  hb_codepoint_t Glyph = 0;
  if (!hb_font_get_nominal_glyph(Font, Code, &Glyph)) return G;
  G.Index = Glyph;
  G.Advance = hb_font_get_glyph_h_advance(Font, Glyph);
  return G;
}

}  // namespace lumivox
