/*
 * Builds a morph shape definition whose start and end record lists are filled by two edge builders
 * that write straight into the tag. The style setters append morph fill and line styles and point
 * a style change of the start edges at them. Bounds are stored in twips with a margin, and
 * gradient and bitmap matrices are taken from the bounds as they stand when the fill is set, so
 * bounds come first. On writing, both lists must hold the same number of straight and curved
 * edges, and their moves are then paired record for record.
 */
#include "movie/flash_morph_shape.h"

#include <algorithm>
#include <cmath>

#include "movie/fill_matrix.h"
#include "movie/flash_image.h"
#include "movie/flash_movie.h"
#include "swf/errors.h"

namespace lumivox {

namespace {
// Added on each side by SetBounds: with a units factor of 20, the bounds (0, 0, 10, 10) are stored
// as -10, -10, 210, 210.
constexpr int32_t BoundsMargin = 10;  // twips on every side

// Stop i of n (from 0) has the ratio Round(i / (n - 1) * 255) at both ends.
// A list shorter than the other repeats its last colour, so neither is read
// past its end; one colour gives two equal stops.
std::unique_ptr<TSWFMorphGradientFill> NewMorphGradient(uint8_t Type, std::span<const TSWFRGBARec> StartColors,
                                                        std::span<const TSWFRGBARec> EndColors) {
  if (StartColors.empty() || EndColors.empty()) {
    throw ELumivoxError("A morph gradient needs at least one start colour and one end colour");
  }
  auto Fill = std::make_unique<TSWFMorphGradientFill>();
  Fill->FillStyleType = Type;
  const size_t Max = TSWFMorphGradientFill::MaxGradients;
  // The longer list sets the stop count, raised to 2 so the ratio below never divides by zero and
  // capped at MaxGradients, which drops colours past the cap. For example, 3 start colours and 1
  // end colour give 3 stops, and the one end colour fills all three.
  const size_t Stops = std::clamp<size_t>(std::max(StartColors.size(), EndColors.size()), 2, Max);
  Fill->NumGradients = static_cast<uint8_t>(Stops);
  for (size_t I = 0; I < Stops; ++I) {
    const int K = static_cast<int>(I + 1);
    Fill->GetStartColor(K).SetRGBA(StartColors[std::min(I, StartColors.size() - 1)]);
    Fill->GetEndColor(K).SetRGBA(EndColors[std::min(I, EndColors.size() - 1)]);
    // With 3 stops the ratios are 0, 128 and 255, because nearbyint rounds the tie 127.5 to the
    // even 128 under the default rounding mode. With 2 stops they are 0 and 255.
    const auto Ratio = static_cast<uint8_t>(std::nearbyint(double(I) / double(Stops - 1) * 255));
    Fill->SetStartRatio(K, Ratio);
    Fill->SetEndRatio(K, Ratio);
  }
  return Fill;
}

// A bitmap fill from one bounds: the corrected 5-twip offset always, and
// for mode 1 the image stretched over the bounds.
void SetImageMatrix(TSWFMatrix& M, const TSWFRect& Bounds, const TFlashImage& Image, uint8_t Mode, float ScaleX,
                    float ScaleY) {
  // Mode 1 scales by bounds size over image size, plus FillCorrectionScale. A 2000-twip-wide
  // bounds over a 100-pixel image gives 20 plus the correction. Other modes turn the per-pixel
  // scale into twips.
  if (Mode == 1) {
    SetFixedScale(M, Bounds.GetWidth() / double(Image.GetWidth()) + FillCorrectionScale,
                  Bounds.GetHeight() / double(Image.GetHeight()) + FillCorrectionScale, "A bitmap fill scale");
  } else {
    SetFixedScale(M, double(ScaleX) * TwipsPerPixel, double(ScaleY) * TwipsPerPixel, "A bitmap fill scale");
  }
  // The origin is computed in 64 bits before CheckedTwips sees it, so a minimum near the int32
  // limit cannot wrap before it is checked.
  M.SetTranslate(CheckedTwips(int64_t{Bounds.XMin} - FillCorrectionOffset, "A bitmap fill origin"),
                 CheckedTwips(int64_t{Bounds.YMin} - FillCorrectionOffset, "A bitmap fill origin"));
}

// Both builders keep every edge as drawn, without merging lines or dropping zero-length ones. This
// keeps each start edge's counterpart among the end edges, so the edge counts compared in
// WriteToStream match what was drawn.
std::unique_ptr<TFlashEdges> MorphEdges(TSWFShapeRecordList& Records, int32_t Factor) {
  auto E = std::make_unique<TFlashEdges>(Records, Factor);
  E->MergeLines = false;
  E->KeepZeroLength = true;
  return E;
}
}  // namespace

namespace {

bool IsEdge(const TSWFShapeRecord& R) { return R.ShapeRecType() == rtStraightEdge || R.ShapeRecType() == rtCurvedEdge; }

// Tracks the absolute pen position through a record list. Edges add their deltas, a curve adds
// both its control and anchor deltas, and a style change that moves sets the position outright.
struct TPen {
  int32_t X = 0, Y = 0;
  void Follow(const TSWFShapeRecord& R) {
    if (R.ShapeRecType() == rtStraightEdge) {
      auto& E = static_cast<const TSWFStraightEdgeRecord&>(R);
      X += E.DeltaX;
      Y += E.DeltaY;
    } else if (R.ShapeRecType() == rtCurvedEdge) {
      auto& C = static_cast<const TSWFCurvedEdgeRecord&>(R);
      X += C.ControlX + C.AnchorX;
      Y += C.ControlY + C.AnchorY;
    } else if (R.ShapeRecType() == rtStyleChange && StyleChangeMoves(static_cast<const TSWFStyleChangeRecord&>(R))) {
      auto& S = static_cast<const TSWFStyleChangeRecord&>(R);
      X = S.DeltaX;
      Y = S.DeltaY;
    }
  }
};

std::unique_ptr<TSWFStyleChangeRecord> MoveRecord(const TPen& Pen) {
  auto M = std::make_unique<TSWFStyleChangeRecord>();
  M->StateMoveTo = true;
  M->DeltaX = Pen.X;
  M->DeltaY = Pen.Y;
  return M;
}

// A reader pairs each move of the start edges with a move of the end edges,
// and the end edges carry nothing but moves and edges. The builders skip a
// move to where the pen already is, so the two lists may disagree on where
// moves stand: add a move (to where that list's pen is) where one is missing.
void PairMoves(TSWFShapeRecordList& Start, TSWFShapeRecordList& End) {
  // Each pen follows only its own list, so a move inserted into either list goes to where that
  // list's pen already stands and leaves its drawing unchanged.
  TPen SP, EP;
  size_t I = 0, J = 0;
  while (I < Start.size() && Start[I]->ShapeRecType() != rtEndShape) {
    TSWFShapeRecord& S = *Start[I];
    // Past the end of End both flags are false, which leads to the early return below when Start
    // still has an edge.
    const bool EndAtEdge = J < End.size() && IsEdge(*End[J]);
    const bool EndAtMove = J < End.size() && End[J]->ShapeRecType() == rtStyleChange;
    if (S.ShapeRecType() == rtStyleChange) {
      auto& SC = static_cast<TSWFStyleChangeRecord&>(S);
      if (!StyleChangeMoves(SC) && !EndAtMove) {
        ++I;  // styles only: the end edges have nothing here
        continue;
      }
      // A style-only change facing an end move becomes a move to the current start position, so
      // the two moves pair.
      if (!StyleChangeMoves(SC)) {
        SC.StateMoveTo = true;
        SC.DeltaX = SP.X;
        SC.DeltaY = SP.Y;
      }
      // With no end move here, one is inserted at the end pen's position, and J then indexes it.
      if (!EndAtMove) End.insert(End.begin() + static_cast<std::ptrdiff_t>(J), MoveRecord(EP));
      auto& EC = static_cast<TSWFStyleChangeRecord&>(*End[J]);
      // An end style change that does not move gets the end pen's position. Every style flag is
      // then cleared, because the end edges may carry only moves and edges.
      if (!StyleChangeMoves(EC)) {
        EC.DeltaX = EP.X;
        EC.DeltaY = EP.Y;
      }
      EC.StateMoveTo = true;
      EC.StateFillStyle0 = EC.StateFillStyle1 = EC.StateLineStyle = EC.StateNewStyles = false;
    } else if (EndAtMove) {
      // The end edges move before an edge the start edges draw on: move the start too.
      Start.insert(Start.begin() + static_cast<std::ptrdiff_t>(I), MoveRecord(SP));
      continue;
    } else if (!EndAtEdge) {
      return;  // fewer end edges: the count check reports it
    }
    // At this point both records are edges or both are moves, and each pen steps over its own
    // record.
    SP.Follow(*Start[I++]);
    EP.Follow(*End[J++]);
  }
  // Moves left after the last start edge have nothing to pair with.
  while (J < End.size()) {
    if (End[J]->ShapeRecType() == rtStyleChange) {
      End.erase(End.begin() + static_cast<std::ptrdiff_t>(J));
    } else {
      ++J;
    }
  }
}

}  // namespace

size_t CountEdges(const TSWFShapeRecordList& Records) {
  return static_cast<size_t>(std::count_if(Records.begin(), Records.end(), [](const auto& R) {
    return R->ShapeRecType() == rtStraightEdge || R->ShapeRecType() == rtCurvedEdge;
  }));
}

// Both builders write into the tag's own StartEdges and EndEdges lists, scaled by the owner's
// units factor.
TFlashMorphShape::TFlashMorphShape(TFlashMovie* AMovie)
    : TFlashVisualObject(AMovie), MorphTag(std::make_unique<TSWFDefineMorphShape>()) {
  Start = MorphEdges(MorphTag->StartEdges, UnitsFactor());
  End = MorphEdges(MorphTag->EndEdges, UnitsFactor());
}

// A new owner can bring a different units factor, so both builders take it again.
void TFlashMorphShape::OwnerChanged() {
  Start->SetUnitsFactor(UnitsFactor());
  End->SetUnitsFactor(UnitsFactor());
}

void TFlashMorphShape::SetBounds(TSWFRect& R, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) const {
  const int32_t F = UnitsFactor();
  R.XMin = X1 * F - BoundsMargin;
  R.YMin = Y1 * F - BoundsMargin;
  R.XMax = X2 * F + BoundsMargin;
  R.YMax = Y2 * F + BoundsMargin;
}

void TFlashMorphShape::SetStartBounds(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  SetBounds(MorphTag->StartBounds, X1, Y1, X2, Y2);
}

void TFlashMorphShape::SetEndBounds(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  SetBounds(MorphTag->EndBounds, X1, Y1, X2, Y2);
}

// A count of 1 means the first style of its kind, which goes to the leading style change. Any
// other count, including the 0 passed by SetFillId and SetLineId, goes to the last style change,
// so edges drawn after it use the new style.
TSWFStyleChangeRecord* TFlashMorphShape::StyleTarget(size_t Count) {
  TSWFShapeRecordList& R = MorphTag->StartEdges;
  if (Count == 1) {
    if (R.empty() || R.front()->ShapeRecType() != rtStyleChange) return nullptr;
    return static_cast<TSWFStyleChangeRecord*>(R.front().get());
  }
  for (auto It = R.rbegin(); It != R.rend(); ++It) {
    if ((*It)->ShapeRecType() == rtStyleChange) return static_cast<TSWFStyleChangeRecord*>(It->get());
  }
  return nullptr;
}

uint16_t TFlashMorphShape::AddFillStyle(std::unique_ptr<TSWFMorphFillStyle> Fill) {
  MorphTag->MorphFillStyles.push_back(std::move(Fill));
  // The index is the list size after the append, so the first fill gets 1. When no style change
  // exists yet, only FillId records it.
  const auto Index = static_cast<uint16_t>(MorphTag->MorphFillStyles.size());
  if (TSWFStyleChangeRecord* S = StyleTarget(Index)) S->SetFill0Id(Index);
  FillId = Index;
  return Index;
}

uint16_t TFlashMorphShape::AddLineStyle(std::unique_ptr<TSWFMorphLineStyle> Style) {
  // A null style is replaced by a default one, so the index always names a real entry.
  if (!Style) Style = std::make_unique<TSWFMorphLineStyle>();
  MorphTag->MorphLineStyles.push_back(std::move(Style));
  const auto Index = static_cast<uint16_t>(MorphTag->MorphLineStyles.size());
  if (TSWFStyleChangeRecord* S = StyleTarget(Index)) S->SetLineId(Index);
  LineId = Index;
  return Index;
}

void TFlashMorphShape::SetFillId(uint16_t Id) {
  FillId = Id;
  if (TSWFStyleChangeRecord* S = StyleTarget(0)) S->SetFill0Id(Id);
}

void TFlashMorphShape::SetLineId(uint16_t Id) {
  LineId = Id;
  if (TSWFStyleChangeRecord* S = StyleTarget(0)) S->SetLineId(Id);
}

TSWFMorphColorFill* TFlashMorphShape::SetSolidColor(const TSWFRGBARec& StartColor, const TSWFRGBARec& EndColor) {
  auto Fill = std::make_unique<TSWFMorphColorFill>();
  Fill->StartColor.SetRGBA(StartColor);
  Fill->EndColor.SetRGBA(EndColor);
  // The returned pointer stays usable while the tag's style list owns the fill.
  TSWFMorphColorFill* Raw = Fill.get();
  AddFillStyle(std::move(Fill));
  return Raw;
}

TSWFMorphGradientFill* TFlashMorphShape::SetLinearGradient(const TSWFRGBARec& StartColor1,
                                                         const TSWFRGBARec& StartColor2,
                                                         const TSWFRGBARec& EndColor1, const TSWFRGBARec& EndColor2,
                                                         float StartAngle, float EndAngle) {
  const TSWFRGBARec Starts[] = {StartColor1, StartColor2}, Ends[] = {EndColor1, EndColor2};
  return SetLinearGradientColors(Starts, Ends, StartAngle, EndAngle);
}

TSWFMorphGradientFill* TFlashMorphShape::SetLinearGradientColors(std::span<const TSWFRGBARec> StartColors,
                                                               std::span<const TSWFRGBARec> EndColors,
                                                               float StartAngle, float EndAngle) {
  auto Fill = NewMorphGradient(fsLinearGradient, StartColors, EndColors);
  // Matrices are built from the bounds now; a later SetStartBounds or SetEndBounds does not update
  // them.
  SetLinearGradientMatrix(Fill->StartMatrix, MorphTag->StartBounds, StartAngle);
  SetLinearGradientMatrix(Fill->EndMatrix, MorphTag->EndBounds, EndAngle);
  TSWFMorphGradientFill* Raw = Fill.get();
  AddFillStyle(std::move(Fill));
  return Raw;
}

TSWFMorphGradientFill* TFlashMorphShape::SetRadialGradient(const TSWFRGBARec& StartColor1,
                                                         const TSWFRGBARec& StartColor2,
                                                         const TSWFRGBARec& EndColor1, const TSWFRGBARec& EndColor2,
                                                         uint8_t StartCenterX, uint8_t StartCenterY,
                                                         uint8_t EndCenterX, uint8_t EndCenterY) {
  const TSWFRGBARec Starts[] = {StartColor1, StartColor2}, Ends[] = {EndColor1, EndColor2};
  return SetRadialGradientColors(Starts, Ends, StartCenterX, StartCenterY, EndCenterX, EndCenterY);
}

TSWFMorphGradientFill* TFlashMorphShape::SetRadialGradientColors(std::span<const TSWFRGBARec> StartColors,
                                                               std::span<const TSWFRGBARec> EndColors,
                                                               uint8_t StartCenterX, uint8_t StartCenterY,
                                                               uint8_t EndCenterX, uint8_t EndCenterY) {
  auto Fill = NewMorphGradient(fsRadialGradient, StartColors, EndColors);
  SetRadialGradientMatrix(Fill->StartMatrix, MorphTag->StartBounds, StartCenterX, StartCenterY);
  SetRadialGradientMatrix(Fill->EndMatrix, MorphTag->EndBounds, EndCenterX, EndCenterY);
  TSWFMorphGradientFill* Raw = Fill.get();
  AddFillStyle(std::move(Fill));
  return Raw;
}

TSWFMorphImageFill* TFlashMorphShape::SetImageFill(TFlashImage& Image, uint8_t Mode, float StartScaleX,
                                                   float StartScaleY, float EndScaleX, float EndScaleY) {
  auto Fill = std::make_unique<TSWFMorphImageFill>();
  Fill->BitmapId = Image.GetCharacterId();
  // Modes above 2 keep the fill as constructed, with neither type nor matrices set.
  if (Mode <= 2) {
    if (Mode == 1 && (Image.GetWidth() == 0 || Image.GetHeight() == 0)) {
      throw ELumivoxError("An image without width or height cannot be stretched over a morph shape");
    }
    // Modes 0 and 1 both clip; only mode 2 tiles.
    Fill->FillStyleType = Mode == 2 ? fsTileBitmap : fsClipBitmap;
    SetImageMatrix(Fill->StartMatrix, MorphTag->StartBounds, Image, Mode, StartScaleX, StartScaleY);
    SetImageMatrix(Fill->EndMatrix, MorphTag->EndBounds, Image, Mode, EndScaleX, EndScaleY);
  }
  TSWFMorphImageFill* Raw = Fill.get();
  AddFillStyle(std::move(Fill));
  // Without a movie nothing is reordered; with one, the image's definition is asked to come before
  // this shape in the movie's object list.
  if (Movie) MoveDefinitionBefore(Movie->Objects, &Image, this);
  return Raw;
}

TSWFMorphLineStyle* TFlashMorphShape::SetLineStyle(uint16_t AStartWidth, uint16_t AEndWidth,
                                                   const TSWFRGBARec& StartColor, const TSWFRGBARec& EndColor) {
  auto Style = std::make_unique<TSWFMorphLineStyle>();
  const int32_t F = UnitsFactor();
  // Widths are scaled by the units factor and clamped to 16 bits. With a factor of 20, 5000 units
  // gives 100000, which is stored as 65535.
  Style->StartWidth = static_cast<uint16_t>(std::min<int32_t>(AStartWidth * F, 0xFFFF));
  Style->EndWidth = static_cast<uint16_t>(std::min<int32_t>(AEndWidth * F, 0xFFFF));
  Style->StartColor.SetRGBA(StartColor);
  Style->EndColor.SetRGBA(EndColor);
  TSWFMorphLineStyle* Raw = Style.get();
  AddLineStyle(std::move(Style));
  return Raw;
}

void TFlashMorphShape::SetCharacterId(uint16_t Id) {
  TFlashVisualObject::SetCharacterId(Id);
  MorphTag->CharacterId = Id;
}

void TFlashMorphShape::Assign(const TBasedSWFObject& Source) {
  TFlashVisualObject::Assign(Source);
  // A source of another kind, or this object itself, copies only the base part.
  auto* Src = dynamic_cast<const TFlashMorphShape*>(&Source);
  if (!Src || Src == this) return;
  FillId = Src->FillId;
  LineId = Src->LineId;
  MorphTag->Assign(*Src->MorphTag);
}

std::unique_ptr<TBasedSWFObject> TFlashMorphShape::Clone() const {
  // The clone belongs to the same movie and copies the source's styles and tag.
  auto C = std::make_unique<TFlashMorphShape>(Movie);
  C->Assign(*this);
  return C;
}

void TFlashMorphShape::WriteToStream(TBitsEngine& BE) {
  const size_t StartCount = CountEdges(MorphTag->StartEdges);
  const size_t EndCount = CountEdges(MorphTag->EndEdges);
  // The counts are checked before pairing, so PairMoves never has to insert edges, only moves.
  if (StartCount != EndCount) {
    throw ELumivoxError("Morph shape " + std::to_string(CharacterId) + " has " + std::to_string(StartCount) +
                        " start edges and " + std::to_string(EndCount) + " end edges");
  }
  // Pairing edits the tag's stored lists in place, not a copy.
  PairMoves(MorphTag->StartEdges, MorphTag->EndEdges);
  // The tag takes the object's current id, in case the id changed after construction.
  MorphTag->CharacterId = CharacterId;
  MorphTag->WriteToStream(BE);
}

}  // namespace lumivox
