#include "movie/media/font_faces.h"

#include <algorithm>

#include "movie/flash_edges.h"
#include "swf/errors.h"

namespace lumivox {

namespace {

// The room kept between a base and a mark placed above or below it.
constexpr int32_t MarkGap = TFontReader::EmUnits / 20;

}  // namespace

TFontFaces::TFontFaces(std::string AName, bool ABold, bool AItalic, const TFontFace& OwnFace)
    : Name(std::move(AName)), Bold(ABold), Italic(AItalic), OwnReader(std::make_unique<TFontReader>(OwnFace)) {}

TFontFaces::~TFontFaces() = default;

TFontReader& TFontFaces::OpenOther(const TFontFace& Face) {
  for (auto& R : Others) {
    if (R->Face() == Face) return *R;
  }
  Others.push_back(std::make_unique<TFontReader>(Face));
  return *Others.back();
}

TFontReader* TFontFaces::ReaderFor(char32_t Code) {
  if (OwnReader->HasChar(Code)) return OwnReader.get();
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
  return (R ? *R : Own()).Advance(Cluster.front());
}

int32_t TFontFaces::LoadGlyph(std::u32string_view Cluster, TFlashEdges& Edges) {
  if (Cluster.empty()) return 0;
  TFontReader* BaseReader = ReaderFor(Cluster.front());
  TFontReader& R = BaseReader ? *BaseReader : Own();
  if (Cluster.size() == 1) return R.LoadGlyph(Cluster.front(), Edges);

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
    TFontReader* MarkReader = ReaderFor(Cluster[I]);
    if (!MarkReader) continue;
    std::optional<TGlyphOutline> Mark = MarkReader->ReadGlyph(Cluster[I]);
    if (!Mark || Mark->Empty()) continue;
    const int32_t DX = (Left + Right - Mark->XMin - Mark->XMax) / 2;
    int32_t DY = 0;
    if (Mark->YMin + Mark->YMax >= Middle) {
      if (Mark->YMin < Top + MarkGap) DY = Top + MarkGap - Mark->YMin;
      Top = Mark->YMax + DY;
    } else {
      if (Mark->YMax > Bottom - MarkGap) DY = Bottom - MarkGap - Mark->YMax;
      Bottom = Mark->YMin + DY;
    }
    Mark->Offset(DX, DY);
    Mark->Draw(Edges);
  }
  Edges.Mirror(false, true);
  return Advance;
}

}  // namespace lumivox
