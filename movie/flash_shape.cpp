/*
 * Holds a shape character's records, styles and bounds in twips, with a TFlashEdges path builder
 * that writes into ShapeRecords at the owner's unit factor. Style setters append a style and
 * select it in the first record, which must be a style change for the selection to take effect.
 * Gradient and bitmap fills derive their matrices from the bounds as they stand when added, so
 * bounds should be set first. Writing lends the styles and records to a temporary DefineShape2 or
 * DefineShape3 tag, cutting the outline into dashes when a dash pattern is set.
 */
#include "movie/flash_shape.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "movie/fill_matrix.h"
#include "movie/flash_image.h"
#include "movie/flash_movie.h"
#include "swf/errors.h"
#include "swf/shape_tags.h"

namespace lumivox {

namespace {

// Stop limits per gradient kind; NewGradient keeps only the first colours up to these.
constexpr size_t MaxLinearStops = 15;
constexpr size_t MaxRadialStops = 8;
// Upper limit on the stretch scale in mode 1 of SetImageFill.
constexpr double MaxStretch = 16383;
// Style indexes are 16-bit and 1-based, so 65535 styles is the most an index can select.
constexpr size_t MaxStyles = 65535;

// Lends a shape's styles and records to the tag that writes them, and takes
// them back whatever happens.
class TBorrowedStyles {
 public:
  // Swapping moves the lists without copying; while they are lent, the shape holds the tag's
  // previous lists.
  TBorrowedStyles(TSWFDefineShape& ATag, TSWFFillStyleList& AFills, TSWFLineStyleList& ALines)
      : Tag(ATag), Fills(AFills), Lines(ALines) {
    std::swap(Tag.FillStyles, Fills);
    std::swap(Tag.LineStyles, Lines);
    // Recorded so that the destructor can drop the gap style WriteToStream appends before the
    // lines are handed back.
    LentLines = Tag.LineStyles.size();
  }
  ~TBorrowedStyles() {
    // Truncating first keeps the gap style from being swapped back into the shape's LineStyles.
    Tag.LineStyles.resize(LentLines);
    std::swap(Tag.FillStyles, Fills);
    std::swap(Tag.LineStyles, Lines);
    // Records come back only if they were lent; on the dashed path the tag's edges hold a cut copy
    // that stays with the tag.
    if (Records) std::swap(Tag.Edges, *Records);
  }
  TBorrowedStyles(const TBorrowedStyles&) = delete;
  TBorrowedStyles& operator=(const TBorrowedStyles&) = delete;

  void LendRecords(TSWFShapeRecordList& ARecords) {
    Records = &ARecords;
    std::swap(Tag.Edges, *Records);
  }

 private:
  TSWFDefineShape& Tag;
  TSWFFillStyleList& Fills;
  TSWFLineStyleList& Lines;
  TSWFShapeRecordList* Records = nullptr;
  // Styles added to the tag beyond the lent ones go when it is done.
  size_t LentLines = 0;
};

}  // namespace

TFlashShape::TFlashShape(TFlashMovie* AMovie) : TFlashVisualObject(AMovie) {
  // The path builder writes straight into ShapeRecords and keeps the factor it is given;
  // OwnerChanged and Assign refresh it.
  PathEdges = std::make_unique<TFlashEdges>(ShapeRecords, UnitsFactor());
}

TFlashShape::~TFlashShape() = default;

TFlashLineStyle& TFlashShape::Dashes() {
  if (!DashPattern) DashPattern = std::make_unique<TFlashLineStyle>();
  return *DashPattern;
}

TSWFRGBA& TFlashShape::GapColor() {
  if (!Gap) Gap = std::make_unique<TSWFRGBA>();
  return *Gap;
}

// A new owner can change UnitsFactor, and the path builder holds its own copy.
void TFlashShape::OwnerChanged() { PathEdges->SetUnitsFactor(UnitsFactor()); }

void TFlashShape::Assign(const TBasedSWFObject& Source) {
  TFlashVisualObject::Assign(Source);
  auto* Src = dynamic_cast<const TFlashShape*>(&Source);
  if (!Src || Src == this) return;
  FillStyles.clear();
  CopyFillStyles(Src->FillStyles, FillStyles);
  LineStyles.clear();
  CopyLineStyles(Src->LineStyles, LineStyles);
  ShapeRecords.clear();
  CopyShapeRecords(Src->ShapeRecords, ShapeRecords);
  ShapeBounds = Src->ShapeBounds;
  Fill0Id = Src->Fill0Id;
  Fill1Id = Src->Fill1Id;
  LineId = Src->LineId;
  HasAlpha = Src->HasAlpha;
  // The dash pattern and gap colour are copied into new objects, so the two shapes do not share
  // them.
  DashPattern = Src->DashPattern ? std::make_unique<TFlashLineStyle>(*Src->DashPattern) : nullptr;
  Gap = Src->Gap ? std::make_unique<TSWFRGBA>(*Src->Gap) : nullptr;
  // The builder goes on drawing where the source's stood.
  PathEdges->SetUnitsFactor(UnitsFactor());
  // Position and start are copied so that drawing continues from the source's point and the
  // closed-path test in WriteToStream gives the same answer.
  PathEdges->CurrentX = Src->PathEdges->CurrentX;
  PathEdges->CurrentY = Src->PathEdges->CurrentY;
  PathEdges->StartX = Src->PathEdges->StartX;
  PathEdges->StartY = Src->PathEdges->StartY;
  PathEdges->MergeLines = Src->PathEdges->MergeLines;
}

// ---------------------------------------------------------------------------
// Bounds

void TFlashShape::SetBounds(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  // A 64-bit factor makes each product 64-bit, so CheckedTwips receives it without wrapping.
  const int64_t F = UnitsFactor();
  int32_t L = CheckedTwips(X1 * F, "A shape bound"), T = CheckedTwips(Y1 * F, "A shape bound");
  int32_t R = CheckedTwips(X2 * F, "A shape bound"), B = CheckedTwips(Y2 * F, "A shape bound");
  // Corners may come in any order. Example: (10, 5, 2, 8) at factor 20 gives X 40..200 and Y
  // 100..160.
  ShapeBounds.XMin = std::min(L, R);
  ShapeBounds.XMax = std::max(L, R);
  ShapeBounds.YMin = std::min(T, B);
  ShapeBounds.YMax = std::max(T, B);
}

void TFlashShape::CalcBounds() { PathEdges->GetBounds(ShapeBounds); }

int32_t TFlashShape::Width(bool InTwips) const {
  // The difference is taken in 64 bits; in units it truncates, e.g. 130 twips at factor 20 gives
  // 6.
  int64_t W = int64_t{ShapeBounds.XMax} - ShapeBounds.XMin;
  return static_cast<int32_t>(InTwips ? W : W / UnitsFactor());
}

int32_t TFlashShape::Height(bool InTwips) const {
  int64_t H = int64_t{ShapeBounds.YMax} - ShapeBounds.YMin;
  return static_cast<int32_t>(InTwips ? H : H / UnitsFactor());
}

// ---------------------------------------------------------------------------
// Styles

TSWFStyleChangeRecord* TFlashShape::FirstStyleChange() {
  // Only a style change at the very front counts; otherwise the setters store 0.
  if (ShapeRecords.empty() || ShapeRecords.front()->ShapeRecType() != rtStyleChange) return nullptr;
  return static_cast<TSWFStyleChangeRecord*>(ShapeRecords.front().get());
}

void TFlashShape::SetFill0Id(uint16_t Id) {
  TSWFStyleChangeRecord* SC = FirstStyleChange();
  // With no leading style change the stored index becomes 0 and no record is changed.
  Fill0Id = SC ? Id : 0;
  if (SC) SC->SetFill0Id(Id);
}

void TFlashShape::SetFill1Id(uint16_t Id) {
  TSWFStyleChangeRecord* SC = FirstStyleChange();
  Fill1Id = SC ? Id : 0;
  if (SC) SC->SetFill1Id(Id);
}

void TFlashShape::SetLineId(uint16_t Id) {
  TSWFStyleChangeRecord* SC = FirstStyleChange();
  LineId = SC ? Id : 0;
  if (SC) SC->SetLineId(Id);
}

TSWFFillStyle* TFlashShape::AddFillStyle(std::unique_ptr<TSWFFillStyle> Fill) {
  if (!Fill) throw ELumivoxError("No fill style to add");
  // The new style's index is size + 1 and must still fit 16 bits.
  if (FillStyles.size() >= MaxStyles) throw ELumivoxError("A shape holds at most 65535 fill styles");
  FillStyles.push_back(std::move(Fill));
  // Indexes are 1-based, so the first style added gets index 1.
  SetFill1Id(static_cast<uint16_t>(FillStyles.size()));
  return FillStyles.back().get();
}

TSWFFillStyle* TFlashShape::AddFillStyle(TSWFFillStyle& Fill) {
  auto It = std::find_if(FillStyles.begin(), FillStyles.end(), [&](const auto& P) { return P.get() == &Fill; });
  if (It == FillStyles.end()) throw ELumivoxError("The fill style belongs to another shape");
  // Reselects an existing style by its 1-based position; the third entry becomes fill index 3.
  SetFill1Id(static_cast<uint16_t>(It - FillStyles.begin() + 1));
  return &Fill;
}

TSWFLineStyle* TFlashShape::AddLineStyle(std::unique_ptr<TSWFLineStyle> Style) {
  if (!Style) Style = std::make_unique<TSWFLineStyle>();
  if (LineStyles.size() >= MaxStyles) throw ELumivoxError("A shape holds at most 65535 line styles");
  LineStyles.push_back(std::move(Style));
  SetLineId(static_cast<uint16_t>(LineStyles.size()));
  return LineStyles.back().get();
}

TSWFLineStyle* TFlashShape::AddLineStyle(TSWFLineStyle& Style) {
  auto It = std::find_if(LineStyles.begin(), LineStyles.end(), [&](const auto& P) { return P.get() == &Style; });
  if (It == LineStyles.end()) throw ELumivoxError("The line style belongs to another shape");
  SetLineId(static_cast<uint16_t>(It - LineStyles.begin() + 1));
  return &Style;
}

TSWFColorFill* TFlashShape::SetSolidColor(const TSWFRGBARec& Color) {
  auto Fill = std::make_unique<TSWFColorFill>();
  Fill->Color.SetRGBA(Color);
  // HasAlpha is never cleared here, so one translucent style keeps the shape on DefineShape3.
  if (Color.A < 255) HasAlpha = true;
  return static_cast<TSWFColorFill*>(AddFillStyle(std::move(Fill)));
}

TSWFColorFill* TFlashShape::SetSolidColor(uint32_t Color) { return SetSolidColor(ColorToSWFRGBA(Color, 255)); }

TSWFLineStyle* TFlashShape::SetLineStyle(uint16_t Width, const TSWFRGBARec& Color) {
  // Example: width 5000 at factor 20 is 100000 twips, over 65535, and raises.
  const int64_t Twips = int64_t{Width} * UnitsFactor();
  if (Twips > std::numeric_limits<uint16_t>::max()) {
    throw ELumivoxError("A line " + std::to_string(Twips) + " twips wide is wider than a line style holds (65535)");
  }
  auto Style = std::make_unique<TSWFLineStyle>();
  Style->Width = static_cast<uint16_t>(Twips);
  Style->Color.SetRGBA(Color);
  if (Color.A < 255) HasAlpha = true;
  return AddLineStyle(std::move(Style));
}

TSWFLineStyle* TFlashShape::SetLineStyle(uint16_t Width, uint32_t Color) {
  return SetLineStyle(Width, ColorToSWFRGBA(Color, 255));
}

std::unique_ptr<TSWFGradientFill> TFlashShape::NewGradient(uint8_t Type, std::span<const TSWFRGBARec> Colors,
                                                           size_t MaxStops) {
  if (Colors.empty()) throw ELumivoxError("A gradient needs at least one colour");
  auto Fill = std::make_unique<TSWFGradientFill>();
  Fill->FillStyleType = Type;
  const size_t N = std::min(Colors.size(), MaxStops);
  // One colour is spread over the whole gradient.
  const size_t Stops = std::max<size_t>(N, 2);
  Fill->NumGradients = static_cast<uint8_t>(Stops);
  for (size_t I = 0; I < Stops; ++I) {
    // Indexes past N reuse the last colour, which happens only in the one-colour case.
    const TSWFRGBARec& C = Colors[std::min(I, N - 1)];
    Fill->GetGradientColor(static_cast<int>(I + 1)).SetRGBA(C);
    // Ratios spread evenly over 0..255; three stops give 0, 128 (127.5 rounded to even) and 255.
    const double Ratio = std::nearbyint(double(I) / double(Stops - 1) * 255);
    Fill->SetGradientRatio(static_cast<int>(I + 1), static_cast<uint8_t>(Ratio));
    if (C.A < 255) HasAlpha = true;
  }
  return Fill;
}

TSWFGradientFill* TFlashShape::SetLinearGradient(const TSWFRGBARec& StartColor, const TSWFRGBARec& EndColor,
                                                 float Angle) {
  const TSWFRGBARec Colors[] = {StartColor, EndColor};
  return SetLinearGradientColors(Colors, Angle);
}

TSWFGradientFill* TFlashShape::SetLinearGradientColors(std::span<const TSWFRGBARec> Colors, float Angle) {
  // Checked before anything is built, so a NaN or infinite angle never reaches the matrix.
  if (!std::isfinite(Angle)) throw ELumivoxError("A gradient angle is not a finite number");
  auto Fill = NewGradient(fsLinearGradient, Colors, MaxLinearStops);
  // The matrix uses ShapeBounds as they stand now; changing the bounds later leaves it as it is.
  SetLinearGradientMatrix(Fill->GradientMatrix, ShapeBounds, Angle);
  return static_cast<TSWFGradientFill*>(AddFillStyle(std::move(Fill)));
}

TSWFGradientFill* TFlashShape::SetRadialGradient(const TSWFRGBARec& InnerColor, const TSWFRGBARec& OuterColor,
                                                 uint8_t CenterX, uint8_t CenterY) {
  const TSWFRGBARec Colors[] = {InnerColor, OuterColor};
  return SetRadialGradientColors(Colors, CenterX, CenterY);
}

TSWFGradientFill* TFlashShape::SetRadialGradientColors(std::span<const TSWFRGBARec> Colors, uint8_t CenterX,
                                                       uint8_t CenterY) {
  auto Fill = NewGradient(fsRadialGradient, Colors, MaxRadialStops);
  SetRadialGradientMatrix(Fill->GradientMatrix, ShapeBounds, CenterX, CenterY);
  return static_cast<TSWFGradientFill*>(AddFillStyle(std::move(Fill)));
}

TSWFImageFill* TFlashShape::SetImageFill(TFlashImage& Image, uint8_t Mode, float ScaleX, float ScaleY) {
  auto Fill = std::make_unique<TSWFImageFill>();
  Fill->BitmapId = Image.GetCharacterId();
  const bool Correct = Movie && Movie->BitmapFillCorrection;
  const int32_t Offset = Correct ? FillCorrectionOffset : 0;
  // The correction is added to the stretch scale only in mode 1, and the offset is subtracted from
  // the origin; both are zero unless the movie asks for correction.
  const double Correction = Correct ? FillCorrectionScale : 0;
  TSWFMatrix& M = Fill->BitmapMatrix;
  // The origin is the bounds' top-left less the offset, computed in 64 bits so that CheckedTwips
  // sees any overflow.
  auto Translate = [&] {
    M.SetTranslate(CheckedTwips(int64_t{ShapeBounds.XMin} - Offset, "A bitmap fill origin"),
                   CheckedTwips(int64_t{ShapeBounds.YMin} - Offset, "A bitmap fill origin"));
  };
  switch (Mode) {
    case 0:
    case 2:
      Fill->FillStyleType = Mode == 0 ? fsClipBitmap : fsTileBitmap;
      // ScaleX 1 makes one bitmap pixel TwipsPerPixel twips wide.
      SetFixedScale(M, double(ScaleX) * TwipsPerPixel, double(ScaleY) * TwipsPerPixel, "A bitmap fill scale");
      Translate();
      break;
    case 1: {
      if (Image.GetWidth() == 0 || Image.GetHeight() == 0) {
        throw ELumivoxError("An image without width or height cannot be stretched over a shape");
      }
      Fill->FillStyleType = fsClipBitmap;
      // Example: bounds 4000 twips wide over a 200-pixel image give a scale of 20 before
      // correction, capped at MaxStretch.
      const double SX = std::min(ShapeBounds.GetWidth() / double(Image.GetWidth()) + Correction, MaxStretch);
      const double SY = std::min(ShapeBounds.GetHeight() / double(Image.GetHeight()) + Correction, MaxStretch);
      SetFixedScale(M, SX, SY, "A bitmap fill scale");
      Translate();
      break;
    }
    // The fill is added without setting its matrix.
    default:
      Fill->FillStyleType = fsClipBitmap;
      break;
  }
  auto* Added = static_cast<TSWFImageFill*>(AddFillStyle(std::move(Fill)));
  // Keeps the bitmap definition ahead of this shape in the movie, so its id is defined before the
  // shape uses it.
  if (Movie) MoveDefinitionBefore(Movie->Objects, &Image, this);
  return Added;
}

// ---------------------------------------------------------------------------
// Writing

bool TFlashShape::DrawsDashes() const { return DashPattern && DashPattern->IsDashed() && !LineStyles.empty(); }

// A translucent gap colour forces DefineShape3 only when dashes will actually be drawn.
bool TFlashShape::WritesAlpha() const { return HasAlpha || (DrawsDashes() && Gap && Gap->A < 255); }

int TFlashShape::MinVersion() const { return WritesAlpha() ? 3 : 2; }

int32_t TFlashShape::WidestLine() const {
  int32_t Widest = 0;
  for (const auto& L : LineStyles) Widest = std::max<int32_t>(Widest, L->Width);
  return Widest;
}

void TFlashShape::VisitReferencedIds(const TIdVisitor& Visit) {
  VisitFillStyleBitmapIds(FillStyles, Visit);
  VisitLineStyleBitmapIds(LineStyles, Visit);
  VisitRecordBitmapIds(ShapeRecords, Visit);
}

void TFlashShape::WriteToStream(TBitsEngine& BE) {
  std::unique_ptr<TSWFDefineShape> Tag;
  if (WritesAlpha()) {
    Tag = std::make_unique<TSWFDefineShape3>();
  } else {
    Tag = std::make_unique<TSWFDefineShape2>();
  }
  Tag->ShapeId = GetCharacterId();
  // Half the widest line is added on every side; e.g. a 40-twip line grows the bounds by 20.
  const int64_t Grow = WidestLine() / 2;
  Tag->ShapeBounds.XMin = CheckedTwips(ShapeBounds.XMin - Grow, "A shape bound");
  Tag->ShapeBounds.YMin = CheckedTwips(ShapeBounds.YMin - Grow, "A shape bound");
  Tag->ShapeBounds.XMax = CheckedTwips(ShapeBounds.XMax + Grow, "A shape bound");
  Tag->ShapeBounds.YMax = CheckedTwips(ShapeBounds.YMax + Grow, "A shape bound");
  // Both tests run before lending, because lending swaps out the shape's own lists.
  const bool Dashed = DrawsDashes();
  const bool HasFills = !FillStyles.empty();
  // Its destructor returns the styles even if writing throws.
  TBorrowedStyles Borrowed(*Tag, FillStyles, LineStyles);
  if (!Dashed) {
    Borrowed.LendRecords(ShapeRecords);
    Tag->WriteToStream(BE);
    return;
  }
  TDashOptions Options;
  if (Gap) {
    // Counted on the tag, which now holds the shape's line styles.
    if (Tag->LineStyles.size() >= MaxStyles) throw ELumivoxError("A shape holds at most 65535 line styles");
    // The gap style goes into what is written only.
    auto GapStyle = std::make_unique<TSWFLineStyle>();
    // Gap lines take the width of the first line style; DrawsDashes ensures there is one.
    GapStyle->Width = Tag->LineStyles.front()->Width;
    GapStyle->Color.SetRGBA(Gap->GetRGBA());
    Tag->LineStyles.push_back(std::move(GapStyle));
    // The 1-based index of the appended gap style.
    Options.GapLineId = static_cast<uint16_t>(Tag->LineStyles.size());
  }
  // A path counts as closed when it ends where it began.
  const bool Closed = PathEdges->CurrentX == PathEdges->StartX && PathEdges->CurrentY == PathEdges->StartY;
  // FillFirst is set only for a non-empty, closed path that has fills.
  Options.FillFirst = !ShapeRecords.empty() && HasFills && Closed;
  // The records are not lent on this path: the cut copy goes into the tag's own edges and is
  // discarded with the tag.
  CutDashes(ShapeRecords, *DashPattern, Options, Tag->Edges);
  Tag->WriteToStream(BE);
}

}  // namespace lumivox
