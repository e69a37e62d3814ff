// The metafile canvas: buffering, the pre-scan for raster work, containers,
// clipping and the conversion of vector records.
#include "movie/metafile/flash_canvas.h"

#include "movie/metafile/metafile_raster_player.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "movie/media/bmp_reader.h"
#include "movie/flash_movie.h"
#include "movie/flash_shape.h"
#include "movie/media/font_reader.h"

namespace lumivox {

namespace {

constexpr uint32_t ROP_NOP = 0xAA0029, ROP_BLACKNESS = 0x42, ROP_SRCCOPY = 0xCC0020, ROP_PATCOPY = 0xF00021,
                   ROP_WHITENESS = 0xFF0062, ROP_NOTSRCCOPY = 0x330008;
constexpr int R2_COPYPEN = 13;
// Coordinates beyond this many pixels are held at it: twips stay far inside 32 bits.
constexpr double MaxCoordinate = 1 << 22;
// Winding fills give each outer sub-path a fill style of its own, up to this many.
constexpr int MaxWindingStyles = 63;
// Dash patterns repeated more often than this along one outline are drawn solid.
constexpr double MaxDashes = 20000;
// Geometry is kept this many pixels (of the movie) around the frame, and the
// frame's own size again; beyond, it could only be seen on a larger stage.
constexpr double VisibleMargin = 8192;
// Half the side of the largest work box: an edge across it needs at most a
// hundred or so edge records.
constexpr double MaxWorkHalfSide = 1 << 17;

int32_t Twips(double Pixels) {
  return static_cast<int32_t>(std::nearbyint(std::clamp(Pixels, -MaxCoordinate, MaxCoordinate) * 20));
}

// Twice the signed area of a figure's points (control points included).
double SignedArea(const std::vector<TEMFPath::TNode>& Nodes, size_t From, size_t To) {
  double A = 0;
  for (size_t I = From; I < To; ++I) {
    const TPointF& P = Nodes[I].P;
    const TPointF& Q = Nodes[I + 1 < To ? I + 1 : From].P;
    A += P.X * Q.Y - Q.X * P.Y;
  }
  return A;
}

bool IsBlit(uint32_t Type) { return Type == emr::BITBLT || Type == emr::STRETCHBLT || Type == emr::STRETCHDIBITS; }

// Records whose geometry the device context builds: their drawn area comes
// from it, not from a bounds field (which many of them lack).
bool BuildsGeometry(uint32_t Type) {
  return (Type >= emr::POLYBEZIER && Type <= emr::POLYPOLYGON) ||
         (Type >= emr::POLYBEZIER16 && Type <= emr::POLYDRAW16) || (Type >= emr::ANGLEARC && Type <= emr::PIE) ||
         Type == emr::LINETO || Type == emr::ARCTO || Type == emr::POLYDRAW || Type == emr::FILLPATH ||
         Type == emr::STROKEANDFILLPATH || Type == emr::STROKEPATH;
}

// Drawing records of the other kinds that keep their device bounds (inclusive)
// at offset 8.
bool HasBoundsField(uint32_t Type) {
  return (Type >= emr::FILLRGN && Type <= emr::PAINTRGN) || (Type >= emr::BITBLT && Type <= emr::STRETCHDIBITS) ||
         Type == emr::EXTTEXTOUTA || Type == emr::EXTTEXTOUTW || Type == emr::ALPHABLEND ||
         Type == emr::TRANSPARENTBLT || Type == emr::GRADIENTFILL || Type == 97;  // GLSBOUNDEDRECORD
}

constexpr uint32_t EMR_EXTFLOODFILL = 53;

// Raster operations that overwrite the destination without reading it.
bool ReplacesDestination(uint32_t Rop) {
  return Rop == ROP_SRCCOPY || Rop == ROP_NOTSRCCOPY || Rop == ROP_BLACKNESS || Rop == ROP_WHITENESS ||
         Rop == ROP_PATCOPY;
}

}  // namespace

TFlashCanvas::TFlashCanvas(TFlashMovie* AMovie)
    : Movie(AMovie), RasterFallback(std::make_unique<TMetafileRasterPlayer>()) {
  Reset();
}

TFlashCanvas::~TFlashCanvas() = default;

void TFlashCanvas::Reset() {
  File = nullptr;
  DC.Begin({});
  Buffered.clear();
  NeedsRaster = RasterActive = false;
  ScaleX = ScaleY = 1;
  FramePx = WorkBox = {};
  RasterRecord = false;
  RootContainer = Current = nullptr;
  RootX = RootY = 0;
  OpenClips.clear();
  Chain = {};
  ChainOpen = false;
  LastType = 0;
  CachedFont = nullptr;
  Patterns.clear();
  FontReaders.clear();
  PatternsKept.clear();
  CachedFontSource = nullptr;
}

bool TFlashCanvas::IsEmpty(const TEMFFile* Metafile) const {
  if (Metafile) {
    for (size_t I = 0; I < Metafile->RecordCount(); ++I) {
      if (IsDrawingRecordType(Metafile->Record(I).Type)) return false;
    }
    return true;
  }
  return std::none_of(Buffered.begin(), Buffered.end(), [](const TObjMFRecord& R) { return R.IsDrawing && R.Enabled; });
}

void TFlashCanvas::BufferRecords(const TEMFFile& Metafile) {
  Buffered.clear();
  Buffered.reserve(Metafile.RecordCount());
  for (size_t I = 0; I < Metafile.RecordCount(); ++I) {
    TObjMFRecord Rec;
    Rec.Index = static_cast<uint32_t>(I);
    Rec.IsDrawing = IsDrawingRecordType(Metafile.Record(I).Type);
    Buffered.push_back(Rec);
  }
}

// Marks what needs raster work and disables blits that change nothing or
// that a later blit over the same mapped rectangle replaces.
void TFlashCanvas::PreScan() {
  TEMFDeviceContext Pre;
  Pre.Begin(File->Header);
  TObjMFRecord* PreviousBlit = nullptr;
  TRectF PreviousRect;
  NeedsRaster = false;
  for (auto& Rec : Buffered) {
    const TEMFRecord R = File->Record(Rec.Index);
    try {
      Pre.Apply(R);
      if (IsBlit(R.Type)) {
        const bool DIBits = R.Type == emr::STRETCHDIBITS;
        const uint32_t Rop = R.U32(DIBits ? 68 : 40);
        const TPoint P = R.Point(24);
        const TPoint Size = DIBits ? R.Point(72) : R.Point(32);
        const TPointF A = Pre.LPtoDP(P), B = Pre.LPtoDP(TPointF{double(P.X) + Size.X, double(P.Y) + Size.Y});
        const TRectF Mapped{std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X), std::max(A.Y, B.Y)};
        if (Rop == ROP_NOP) {
          Rec.Enabled = false;
          continue;
        }
        if (PreviousBlit && ReplacesDestination(Rop) && std::fabs(Mapped.Left - PreviousRect.Left) <= 1 &&
            std::fabs(Mapped.Top - PreviousRect.Top) <= 1 && std::fabs(Mapped.Right - PreviousRect.Right) <= 1 &&
            std::fabs(Mapped.Bottom - PreviousRect.Bottom) <= 1) {
          PreviousBlit->Enabled = false;
          PreviousBlit->UseRaster = false;
        }
        PreviousBlit = &Rec;
        PreviousRect = Mapped;
        Rec.UseRaster = Rop != ROP_BLACKNESS && Rop != ROP_SRCCOPY && Rop != ROP_PATCOPY && Rop != ROP_WHITENESS;
      } else if (R.Type == emr::ALPHABLEND) {
        Rec.UseRaster = R.U32(96) > 0;
      } else if (Rec.IsDrawing) {
        Rec.UseRaster = Pre.State.ROP2 != R2_COPYPEN;
      }
    } catch (const EEMFRecordError&) {
      // Read again, and reported, when played.
    }
  }
  for (const auto& Rec : Buffered) NeedsRaster = NeedsRaster || (Rec.Enabled && Rec.UseRaster);
}

void TFlashCanvas::DrawMetafile(const TRect& Rect, const TEMFFile& Metafile, bool Stretch) {
  Reset();
  Skipped.clear();
  File = &Metafile;
  BufferRecords(Metafile);
  if (IsEmpty()) {
    File = nullptr;
    return;
  }
  DC.Begin(Metafile.Header);
  const TRect& F = Metafile.Header.Frame;
  FramePx = {F.Left * DC.PixelsPerMMX() / 100, F.Top * DC.PixelsPerMMY() / 100, F.Right * DC.PixelsPerMMX() / 100,
             F.Bottom * DC.PixelsPerMMY() / 100};
  const double UnitsToPixels = Movie && Movie->GetUsePixels() ? 1.0 : 1.0 / 20;
  if (Stretch) {
    // An empty frame is not stretched.
    const double W = FramePx.Right - FramePx.Left, H = FramePx.Bottom - FramePx.Top;
    const double RW = (double(Rect.Right) - Rect.Left) * UnitsToPixels, RH = (double(Rect.Bottom) - Rect.Top) * UnitsToPixels;
    if (W > 0 && RW > 0) ScaleX = RW / W;
    if (H > 0 && RH > 0) ScaleY = RH / H;
  }
  // The work box: the frame, its size again and the margin on every side,
  // capped around the frame's centre.
  const double Side = std::max({FramePx.Right - FramePx.Left, FramePx.Bottom - FramePx.Top, 0.0});
  const double Reach = std::min(Side * 1.5 + VisibleMargin / std::min({1.0, ScaleX, ScaleY}), MaxWorkHalfSide);
  const double CX = std::clamp((FramePx.Left + FramePx.Right) / 2, -MaxCoordinate / 2, MaxCoordinate / 2);
  const double CY = std::clamp((FramePx.Top + FramePx.Bottom) / 2, -MaxCoordinate / 2, MaxCoordinate / 2);
  WorkBox = {CX - Reach, CY - Reach, CX + Reach, CY + Reach};
  PreScan();
  RasterActive = NeedsRaster && RasterFallback && (Options & 1);
  PlayMetafile();
  // The frame's corner lands on the rectangle's.
  RootX = Twips(Rect.Left * UnitsToPixels) - Twips(FramePx.Left * ScaleX);
  RootY = Twips(Rect.Top * UnitsToPixels) - Twips(FramePx.Top * ScaleY);
  if (Movie) Movie->MoveResourcesToFrame(Movie->GetFrameCount(), Movie->GetFrameCount(), Movie->GetFrameCount());
}

TFlashPlaceObject* TFlashCanvas::Place(uint16_t Depth, bool Release, TFlashSprite* Sprite) {
  TFlashPlaceObject* Placement = nullptr;
  if (RootContainer && Movie) {
    Placement = Sprite ? Sprite->PlaceObject(RootContainer, Depth) : Movie->PlaceObject(RootContainer, Depth);
    RootContainer->Placement = Placement;
    if (ScaleX != 1 || ScaleY != 1) Placement->SetScale(static_cast<float>(ScaleX), static_cast<float>(ScaleY));
    if (RootX != 0 || RootY != 0 || ScaleX != 1 || ScaleY != 1) {
      Placement->PlaceTag->GetMatrix().SetTranslate(RootX, RootY);
    }
  }
  // The containers stay in the movie; the canvas lets go of them.
  (void)Release;
  Reset();
  return Placement;
}

void TFlashCanvas::PlayMetafile() {
  RootContainer = Current = NewContainer(TFSpriteCanvas::KindRoot);
  if (RasterActive) {
    const uint32_t Background =
        Movie && Movie->HasBackgroundColor
            ? uint32_t{Movie->BackgroundColor().R} | uint32_t{Movie->BackgroundColor().G} << 8 |
                  uint32_t{Movie->BackgroundColor().B} << 16
            : 0xFFFFFF;
    // The picture is cut in the frame's own pixels; the root's placement
    // stretches it with everything else.
    const double W = std::max(1.0, FramePx.Right - FramePx.Left);
    const double H = std::max(1.0, FramePx.Bottom - FramePx.Top);
    RasterFallback->SetFrameOrigin(FramePx.Left, FramePx.Top);
    // A frame past the int range is still a picture; the fall-back caps its size.
    const auto Side = [](double V) { return static_cast<int32_t>(std::min(std::ceil(V), double{INT32_MAX})); };
    RasterFallback->Begin(Side(W), Side(H), 1.0, Background);
  }
  for (const auto& Rec : Buffered) PlayRecord(File->Record(Rec.Index), Rec);
  FlushChain();
  while (!OpenClips.empty()) CloseClip();
}

void TFlashCanvas::PlayRecord(const TEMFRecord& R, const TObjMFRecord& Info) {
  try {
    // A chain of lines ends before anything else changes the pen or the clipping.
    if (R.Type != emr::MOVETOEX && R.Type != emr::LINETO) FlushChain();
    const bool State = DC.Apply(R);
    if (RasterActive) RasterFallback->PlayRecord(R, DC);
    if (Info.Enabled && (!State || R.Type == emr::MOVETOEX)) Convert(R, Info);
  } catch (const EEMFRecordError& E) {
    Skipped.push_back(E.what());
  }
  LastType = R.Type;
}

// --- Containers

TFSpriteCanvas* TFlashCanvas::NewContainer(uint8_t Kind) {
  auto* C = static_cast<TFSpriteCanvas*>(Movie->AddIDObject(std::make_unique<TFSpriteCanvas>(Movie), true));
  Movie->SpriteList().Add(C);
  C->Kind = Kind;
  return C;
}

TFlashPlaceObject* TFlashCanvas::PlaceIn(TFSpriteCanvas* Container, TFlashVisualObject* Visual) {
  const uint32_t MaxDepth = ContainerDepthLimit;
  if (Container->NextDepth >= MaxDepth) {
    // A full container goes on in a new one placed at its last depth.
    TFSpriteCanvas* More = NewContainer(TFSpriteCanvas::KindPlain);
    More->Parent = Container;
    More->Placement = Container->PlaceObject(More, static_cast<uint16_t>(MaxDepth));
    Container->NextDepth = MaxDepth + 1;
    if (Current == Container) Current = More;
    Container = More;
  }
  return Container->PlaceObject(Visual, static_cast<uint16_t>(Container->NextDepth++));
}

TFlashPlaceObject* TFlashCanvas::PlaceVisual(TFlashVisualObject* Visual) {
  SyncClipping();
  return PlaceIn(Current, Visual);
}

void TFlashCanvas::SyncClipping() {
  const TClipList& Wanted = DC.State.Clip;
  size_t Same = 0;
  while (Same < OpenClips.size() && Same < Wanted.size() && OpenClips[Same].Mask == Wanted[Same]) ++Same;
  while (OpenClips.size() > Same) CloseClip();
  for (size_t I = Same; I < Wanted.size(); ++I) OpenClip(Wanted[I]);
}

void TFlashCanvas::OpenClip(std::shared_ptr<const TClipMask> Mask) {
  TFSpriteCanvas* Clip = NewContainer(TFSpriteCanvas::KindClip);
  Clip->Parent = Current;
  Clip->Placement = PlaceIn(Current, Clip);
  TFSpriteCanvas* Outer = Current;

  TFSpriteCanvas* MaskSprite = NewContainer(TFSpriteCanvas::KindPlain);
  MaskSprite->Parent = Clip;
  TEMFPath Area;
  if (Mask->Inverse) {
    // Everything but the parts: a rectangle with them as holes.
    Area.Nodes = {{{WorkBox.Left, WorkBox.Top}, TEMFPath::PT_MOVETO},
                  {{WorkBox.Right, WorkBox.Top}, TEMFPath::PT_LINETO},
                  {{WorkBox.Right, WorkBox.Bottom}, TEMFPath::PT_LINETO},
                  {{WorkBox.Left, WorkBox.Bottom}, TEMFPath::PT_LINETO | TEMFPath::PT_CLOSEFIGURE}};
  }
  for (const TEMFPath& Part : Mask->Parts) {
    if (Mask->Inverse) {
      Area.Append(Part);
      continue;
    }
    if (TFlashShape* S = AddPathShape(Part, true, false, true)) {
      S->FillStyles.clear();
      S->SetSolidColor(0x000000);
      PlaceIn(MaskSprite, S);
    }
  }
  if (!Area.Empty()) {
    auto Shape = std::make_unique<TFlashShape>(Movie);
    Shape->OwnUnits = true;
    Shape->Edges().SetUnitsFactor(1);
    TEMFPath Scratch;
    DrawEdges(*Shape, Bounded(Area, true, Scratch), true, false);
    Shape->SetSolidColor(0x000000);
    PlaceIn(MaskSprite, Movie->AddShape(std::move(Shape)));
  }
  MaskSprite->Placement = Clip->PlaceObject(MaskSprite, 1);
  MaskSprite->Placement->SetClipDepth(2);
  TFSpriteCanvas* Inner = NewContainer(TFSpriteCanvas::KindPlain);
  Inner->Parent = Clip;
  Inner->Placement = Clip->PlaceObject(Inner, 2);
  Clip->NextDepth = 3;
  OpenClips.push_back({std::move(Mask), Outer});
  Current = Inner;
}

void TFlashCanvas::CloseClip() {
  Current = OpenClips.back().Outer;
  OpenClips.pop_back();
}

// --- Shapes

void TFlashCanvas::DrawEdges(TFlashShape& Shape, const TEMFPath& Path, bool Fill, bool Winding) {
  TFlashEdges& E = Shape.Edges();
  const auto& N = Path.Nodes;
  std::vector<TSWFStyleChangeRecord*> Moves;
  std::vector<size_t> Starts;
  for (size_t I = 0; I < N.size(); ++I) {
    const uint8_t Type = N[I].Type & ~TEMFPath::PT_CLOSEFIGURE;
    if (Type == TEMFPath::PT_MOVETO) {
      if (Fill && I > 0) E.CloseShape();
      Moves.push_back(E.MoveTo(Twips(N[I].P.X), Twips(N[I].P.Y)));
      Starts.push_back(I);
    } else if (Type == TEMFPath::PT_BEZIERTO && I + 2 < N.size()) {
      E.CubicBezierTo({Twips(N[I].P.X), Twips(N[I].P.Y)}, {Twips(N[I + 1].P.X), Twips(N[I + 1].P.Y)},
                      {Twips(N[I + 2].P.X), Twips(N[I + 2].P.Y)}, 4);
      I += 2;
    } else {
      E.LineTo(Twips(N[I].P.X), Twips(N[I].P.Y));
    }
    if (N[I].Type & TEMFPath::PT_CLOSEFIGURE) E.CloseShape();
  }
  if (Fill) E.CloseShape();
  E.EndShape();
  Shape.CalcBounds();
  if (!Winding || Moves.size() < 2) return;
  // Winding fills: sub-paths turning the way the first one turns are filled
  // on their own (a style each); the others cut holes into the one before.
  Starts.push_back(N.size());
  const double FirstTurn = SignedArea(N, Starts[0], Starts[1]);
  uint16_t Style = 1, Previous = 1;
  for (size_t F = 1; F < Moves.size(); ++F) {
    const double Turn = SignedArea(N, Starts[F], Starts[F + 1]);
    if (Moves[F] == nullptr) continue;
    if ((Turn > 0) == (FirstTurn > 0) && Style < MaxWindingStyles) Previous = ++Style;
    Moves[F]->SetFill1Id(Previous);
  }
  WindingStyles = Style;
}

bool TFlashCanvas::ApplyFill(TFlashShape& Shape) {
  const TGDIHandleBrush* B = DC.Brush();
  if (!B) return false;
  if (B->Kind == TGDIHandleInfo::KindBrush && B->Style == gdi::BS_NULL) return false;
  if (B->Kind == TGDIHandleInfo::KindBrush && B->Style != gdi::BS_HATCHED) {
    Shape.SetSolidColor(B->Color);
  } else if (TFlashImage* Image = PatternImage(*B)) {
    Shape.SetImageFill(*Image, 2, static_cast<float>(20 / ScaleX), static_cast<float>(20 / ScaleY));
  } else {
    Shape.SetSolidColor(B->Color);
  }
  // Winding fills name a style for each outer sub-path.
  const auto& First = *Shape.FillStyles.front();
  for (uint16_t I = 1; I < WindingStyles; ++I) {
    Shape.FillStyles.push_back(First.Clone());
  }
  Shape.SetFill1Id(1);
  return true;
}

bool TFlashCanvas::ApplyStroke(TFlashShape& Shape, const TEMFPath& Path) {
  const TGDIHandlePen* P = DC.Pen();
  if (!P || P->Style == gdi::PS_NULL) return false;
  const double W = std::clamp(std::nearbyint(P->Width * 20), 1.0, 65535.0);
  Shape.SetLineStyle(static_cast<uint16_t>(W), P->Color);
  static const std::vector<std::vector<uint8_t>> DashPatterns = {
      {}, {18, 6}, {3, 3}, {9, 6, 3, 6}, {9, 3, 3, 3, 3, 3}};
  if (P->Style >= gdi::PS_DASH && P->Style <= gdi::PS_DASHDOTDOT) {
    const auto& Pattern = DashPatterns[P->Style];
    // Dashes are cut into edges of their own: a path too long for its
    // pattern is drawn solid rather than as millions of dashes.
    double Length = 0;
    for (size_t I = 1; I < Path.Nodes.size(); ++I) {
      Length += std::hypot(Path.Nodes[I].P.X - Path.Nodes[I - 1].P.X, Path.Nodes[I].P.Y - Path.Nodes[I - 1].P.Y);
    }
    double Period = 0;
    for (uint8_t V : Pattern) Period += V;
    if (Length / Period > MaxDashes) return true;
    Shape.Dashes().SetCount(static_cast<uint8_t>(Pattern.size()));
    for (size_t I = 0; I < Pattern.size(); ++I) Shape.Dashes().SetItem(static_cast<int>(I), Pattern[I]);
    if (DC.State.BkMode != 1) Shape.GapColor().SetRGBA(ColorToSWFRGBA(DC.State.BkColor, 255));
  }
  return true;
}

const TEMFPath& TFlashCanvas::Bounded(const TEMFPath& Path, bool Fill, TEMFPath& Scratch) const {
  if (PathInside(Path, WorkBox)) return Path;
  Scratch = ClipPathToBox(Path, WorkBox, Fill);
  return Scratch;
}

TFlashShape* TFlashCanvas::AddPathShape(const TEMFPath& Whole, bool Fill, bool Stroke, bool ForceClose) {
  if (Whole.Empty() || !Movie) return nullptr;
  const TGDIHandleBrush* B = DC.Brush();
  const TGDIHandlePen* P = DC.Pen();
  const bool HasFill = Fill && B && !(B->Kind == TGDIHandleInfo::KindBrush && B->Style == gdi::BS_NULL);
  const bool HasStroke = Stroke && P && P->Style != gdi::PS_NULL;
  if (!HasFill && !HasStroke) return nullptr;
  TEMFPath Scratch;
  const TEMFPath& Path = Bounded(Whole, HasFill || ForceClose, Scratch);
  if (Path.Empty()) return nullptr;
  auto Shape = std::make_unique<TFlashShape>(Movie);
  Shape->OwnUnits = true;
  Shape->Edges().SetUnitsFactor(1);
  WindingStyles = 1;
  DrawEdges(*Shape, Path, HasFill || ForceClose, HasFill && DC.State.PolyFillMode == gdi::WINDING);
  if (HasFill) ApplyFill(*Shape);
  if (HasStroke) {
    ApplyStroke(*Shape, Path);
    // The outline reaches half its width past the path.
    const int32_t Half = Twips(P->Width / 2);
    TSWFRect& Bounds = Shape->Bounds();
    Bounds.XMin -= Half;
    Bounds.YMin -= Half;
    Bounds.XMax += Half;
    Bounds.YMax += Half;
  }
  WindingStyles = 1;
  return Movie->AddShape(std::move(Shape));
}

void TFlashCanvas::DrawPath(const TEMFPath& Path, bool Fill, bool Stroke) {
  if (DC.InPath()) return;  // the geometry went into the path
  if (RasterRecord) {
    if (!Path.Empty()) DrawRasterArea(PathArea(Path, Stroke));
    return;
  }
  if (TFlashShape* S = AddPathShape(Path, Fill, Stroke)) PlaceVisual(S);
}

void TFlashCanvas::FlushChain() {
  if (!ChainOpen) return;
  ChainOpen = false;
  TEMFPath Lines = std::move(Chain);
  Chain = {};
  if (TFlashShape* S = AddPathShape(Lines, false, true)) PlaceVisual(S);
}

// --- Records

TRectF TFlashCanvas::PathArea(const TEMFPath& Path, bool Stroke) const {
  const TRectF B = Path.Bounds();
  const TGDIHandlePen* P = DC.Pen();
  // The system lights the pixel right of and below a coordinate; wider pens
  // reach half their width beyond it.
  const double Half = Stroke && P && P->Style != gdi::PS_NULL ? std::max(0.0, (P->Width - 1) / 2) : 0;
  return {B.Left - Half, B.Top - Half, B.Right + Half + 1, B.Bottom + Half + 1};
}

TRectF TFlashCanvas::RecordArea(const TEMFRecord& R) const {
  if (R.Type == emr::SETPIXELV) {
    const TPointF P = DC.LPtoDP(R.Point(8));
    return {std::floor(P.X), std::floor(P.Y), std::floor(P.X) + 1, std::floor(P.Y) + 1};
  }
  if (R.Type == emr::SMALLTEXTOUT) {
    const TEMRText T = ReadSmallTextOut(R);
    if (!T.HasRect) return FramePx;
    const TPointF A = DC.LPtoDP(TPoint{T.Rect.Left, T.Rect.Top}), B = DC.LPtoDP(TPoint{T.Rect.Right, T.Rect.Bottom});
    return {std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X) + 1, std::max(A.Y, B.Y) + 1};
  }
  // A flood fill may reach anywhere.
  if (R.Type == EMR_EXTFLOODFILL) return FramePx;
  if (!HasBoundsField(R.Type)) return {};
  const TRect B = R.Rect(8);
  return {double(B.Left), double(B.Top), double(B.Right) + 1, double(B.Bottom) + 1};
}

void TFlashCanvas::Convert(const TEMFRecord& R, const TObjMFRecord& Info) {
  // Records taken from the raster picture still move the current position
  // and add to an open path as drawn ones do; their area comes from their
  // geometry where the device context builds one.
  RasterRecord = RasterActive && Info.UseRaster;
  if (RasterRecord && !BuildsGeometry(R.Type)) return DrawRasterArea(RecordArea(R));
  TEMFPath Out;
  TEMFPath& Target = DC.Target(Out);
  const auto Points = [&](bool Short) { return ReadPolyPoints(R, Short); };
  switch (R.Type) {
    case emr::POLYBEZIER:
    case emr::POLYBEZIER16:
      DC.AddPolyBezier(Target, Points(R.Type == emr::POLYBEZIER16), false);
      return DrawPath(Out, false, true);
    case emr::POLYBEZIERTO:
    case emr::POLYBEZIERTO16:
      DC.AddPolyBezier(Target, Points(R.Type == emr::POLYBEZIERTO16), true);
      return DrawPath(Out, false, true);
    case emr::POLYGON:
    case emr::POLYGON16:
    case emr::POLYLINE:
    case emr::POLYLINE16: {
      const auto P = Points(R.Type == emr::POLYGON16 || R.Type == emr::POLYLINE16);
      if (P.size() == 1) {
        // A single point draws nothing and only moves the pen.
        DC.State.Position = {double(P[0].X), double(P[0].Y)};
        return;
      }
      const bool Polygon = R.Type == emr::POLYGON || R.Type == emr::POLYGON16;
      DC.AddPolyline(Target, P, Polygon);
      return DrawPath(Out, Polygon, true);
    }
    case emr::POLYLINETO:
    case emr::POLYLINETO16:
      DC.AddPolylineTo(Target, Points(R.Type == emr::POLYLINETO16));
      return DrawPath(Out, false, true);
    case emr::POLYPOLYLINE:
    case emr::POLYPOLYLINE16:
    case emr::POLYPOLYGON:
    case emr::POLYPOLYGON16: {
      const bool Short = R.Type == emr::POLYPOLYLINE16 || R.Type == emr::POLYPOLYGON16;
      const bool Polygon = R.Type == emr::POLYPOLYGON || R.Type == emr::POLYPOLYGON16;
      std::vector<uint32_t> Counts;
      const auto P = ReadPolyPolyPoints(R, Short, Counts);
      size_t At = 0;
      for (uint32_t C : Counts) {
        DC.AddPolyline(Target, std::span<const TPoint>(P).subspan(At, C), Polygon);
        At += C;
      }
      if (!Polygon && !P.empty()) DC.State.Position = {double(P.back().X), double(P.back().Y)};
      return DrawPath(Out, Polygon, true);
    }
    case emr::POLYDRAW:
    case emr::POLYDRAW16: {
      const bool Short = R.Type == emr::POLYDRAW16;
      const uint32_t Count = R.U32(24);
      const auto P = ReadPolyPoints(R, Short);
      const auto Types = R.Slice(28 + uint64_t{Count} * (Short ? 4 : 8), Count);
      DC.AddPolyDraw(Target, P, Types);
      return DrawPath(Out, false, true);
    }
    case emr::SETPIXELV: return ConvertSetPixel(R);
    case emr::MOVETOEX:
      if (ChainOpen) Chain.MoveTo(DC.LPtoDP(DC.State.Position));
      return;
    case emr::LINETO: {
      const TPoint P = R.Point(8);
      if (DC.InPath()) return DC.AddLineTo(Target, P);
      if (RasterRecord) {
        DC.AddLineTo(Out, P);
        return DrawPath(Out, false, true);
      }
      if (!ChainOpen) {
        Chain = {};
        ChainOpen = true;
      }
      return DC.AddLineTo(Chain, P);
    }
    case emr::ANGLEARC:
      DC.AddAngleArc(Target, R.Point(8), R.U32(16), R.F32(20), R.F32(24));
      return DrawPath(Out, false, true);
    case emr::ELLIPSE: DC.AddEllipse(Target, R.Rect(8)); return DrawPath(Out, true, true);
    case emr::RECTANGLE: DC.AddRectangle(Target, R.Rect(8)); return DrawPath(Out, true, true);
    case emr::ROUNDRECT: {
      const TPoint Corner = R.Point(24);
      DC.AddRoundRect(Target, R.Rect(8), Corner.X, Corner.Y);
      return DrawPath(Out, true, true);
    }
    case emr::ARC:
    case emr::ARCTO:
    case emr::CHORD:
    case emr::PIE:
      DC.AddArc(Target, R.Type, R.Rect(8), R.Point(24), R.Point(32));
      return DrawPath(Out, R.Type == emr::CHORD || R.Type == emr::PIE, true);
    case emr::FILLPATH:
    case emr::STROKEANDFILLPATH:
    case emr::STROKEPATH: {
      const TEMFPath* Path = DC.Path();
      if (!Path) return;
      const TEMFPath Copy = *Path;
      DC.DropPath();
      if (RasterRecord) return DrawRasterArea(PathArea(Copy, R.Type != emr::FILLPATH));
      if (TFlashShape* S = AddPathShape(Copy, R.Type != emr::STROKEPATH, R.Type != emr::FILLPATH)) PlaceVisual(S);
      return;
    }
    case emr::FILLRGN:
    case emr::PAINTRGN: return ConvertFillRegion(R);
    case emr::BITBLT:
    case emr::STRETCHBLT:
    case emr::STRETCHDIBITS:
    case emr::ALPHABLEND:
    case emr::MASKBLT: return ConvertBlit(R, Info);
    case emr::EXTTEXTOUTA:
    case emr::EXTTEXTOUTW:
    case emr::SMALLTEXTOUT:
      if (!DC.InPath()) ConvertText(R);
      return;
    case emr::GRADIENTFILL: return ConvertGradient(R);
    default: return;
  }
}

}  // namespace lumivox
