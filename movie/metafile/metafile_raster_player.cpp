/*
 * Plays decoded metafile records onto a software raster canvas and hands the result back as a
 * 24-bit bitmap. SetMapping or SetFrameOrigin sets the device-to-picture transform that Map
 * applies. Begin then creates the canvas, folding a scale below 1 into that transform, so a
 * SetMapping after Begin would discard the shrink. PlayRecord refreshes the clip mask from the
 * device context and sends each record to the path, shape, region, blit, text or pixel painter;
 * these share Figures, FillBrush and FillAndStroke. Picture copies only the area changed since its
 * previous call into a cached bitmap.
 */
#include "movie/metafile/metafile_raster_player.h"

#include <algorithm>
#include <cmath>

#include "movie/media/font_reader.h"

namespace lumivox {

namespace {

// Curves are flattened into this many segments per cubic.
constexpr int BezierSteps = 16;

// Evaluates the cubic with Bernstein weights, so T=0 gives A and T=1 gives D; at T=0.5 the weights
// are 0.125, 0.375, 0.375, 0.125.
TRasterPoint Cubic(TRasterPoint A, TRasterPoint B, TRasterPoint C, TRasterPoint D, double T) {
  const double U = 1 - T;
  const double W0 = U * U * U, W1 = 3 * U * U * T, W2 = 3 * U * T * T, W3 = T * T * T;
  return {W0 * A.X + W1 * B.X + W2 * C.X + W3 * D.X, W0 * A.Y + W1 * B.Y + W2 * C.Y + W3 * D.Y};
}

// Only the low 24 bits of the colour reference are passed on; the high byte is dropped before
// conversion.
uint32_t Pixel(uint32_t ColorRef) { return RasterColorFromColorRef(ColorRef & 0xFFFFFF); }

// A decoded bitmap as top-down 0xAARRGGBB pixels; alpha from 32-bit pictures.
TRasterImage ImageOf(const TBMPReader& Bitmap) {
  TRasterImage Image;
  Image.Width = Bitmap.Width();
  Image.Height = Bitmap.RowCount();
  // A zero or negative size yields an empty image, which callers detect through Pixels.empty().
  if (Image.Width <= 0 || Image.Height <= 0) return {};
  Image.Pixels.resize(static_cast<size_t>(Image.Width) * Image.Height);
  for (int Y = 0; Y < Image.Height; ++Y) {
    // Bottom-up pictures store their last row first: with Height 4, output row 0 reads stored row
    // 3.
    const int Row = Bitmap.IsBottomUp() ? Image.Height - 1 - Y : Y;
    for (int X = 0; X < Image.Width; ++X) {
      const TRGBTriple C = Bitmap.GetPixel(Row, X);
      // Only 32-bit pictures carry alpha; every other depth is made fully opaque.
      const uint32_t Alpha = Bitmap.BitCount() == 32 ? Bitmap.GetPixelAlpha(Row, X) : 255;
      Image.Pixels[static_cast<size_t>(Y) * Image.Width + X] =
          Alpha << 24 | uint32_t{C.Red} << 16 | uint32_t{C.Green} << 8 | C.Blue;
    }
  }
  return Image;
}

}  // namespace

void TMetafileRasterPlayer::SetMapping(double OffsetX, double OffsetY, double ScaleX, double ScaleY) {
  OffX = OffsetX;
  OffY = OffsetY;
  // A zero or negative scale falls back to 1, so the mapping never collapses points or mirrors
  // them through the scale.
  SX = ScaleX > 0 ? ScaleX : 1;
  SY = ScaleY > 0 ? ScaleY : 1;
}

void TMetafileRasterPlayer::Begin(int32_t Width, int32_t Height, double Scale, uint32_t Background) {
  // The canvas keeps its own cap; a caller's scale below 1 shrinks as well.
  BeginScale = 1;
  // Only a scale strictly between 0 and 1 shrinks the canvas and the mapping; for example, width
  // 1001 at scale 0.5 becomes ceil(500.5) = 501.
  if (Scale > 0 && Scale < 1) {
    BeginScale = Scale;
    SX *= Scale;
    SY *= Scale;
    Width = std::max(1, static_cast<int32_t>(std::ceil(Width * Scale)));
    Height = std::max(1, static_cast<int32_t>(std::ceil(Height * Scale)));
  }
  // The canvas is never smaller than 1x1, even for zero or negative sizes.
  Raster = std::make_unique<TRasterCanvas>(std::max(1, Width), std::max(1, Height), Pixel(Background));
  // This forgets the clip the previous canvas's mask was built for, so the next non-empty clip is
  // rebuilt on this canvas.
  ClipInForce.clear();
  // The next Picture call copies every pixel instead of only the changed area.
  NeedFullCopy = true;
}

std::vector<TMetafileRasterPlayer::TFigure> TMetafileRasterPlayer::Figures(const TEMFPath& Path) const {
  std::vector<TFigure> Out;
  const auto& N = Path.Nodes;
  for (size_t I = 0; I < N.size(); ++I) {
    // The close flag is stripped to get the node kind and is checked separately below.
    const uint8_t Kind = N[I].Type & ~TEMFPath::PT_CLOSEFIGURE;
    // A figure starts at each move-to and also at the first node of any kind, so line and Bezier
    // nodes always have a previous point.
    if (Kind == TEMFPath::PT_MOVETO || Out.empty()) Out.push_back({{Map(N[I].P)}, false});
    if (Kind == TEMFPath::PT_LINETO) Out.back().Points.push_back(Map(N[I].P));
    if (Kind == TEMFPath::PT_BEZIERTO) {
      const TRasterPoint A = Out.back().Points.back();
      const TRasterPoint B = Map(N[I].P);
      // Control points missing at the end of the node list repeat the previous point, so a short
      // Bezier degrades to a straighter curve.
      const TRasterPoint C = I + 1 < N.size() ? Map(N[I + 1].P) : B;
      const TRasterPoint D = I + 2 < N.size() ? Map(N[I + 2].P) : C;
      // Appends BezierSteps points; the last one is D itself, at T=1.
      for (int S = 1; S <= BezierSteps; ++S) Out.back().Points.push_back(Cubic(A, B, C, D, double(S) / BezierSteps));
      // Skips the two nodes the curve consumed, clamped to the last node; the close flag is then
      // read from the curve's end node.
      I = std::min(I + 2, N.size() - 1);
    }
    if (N[I].Type & TEMFPath::PT_CLOSEFIGURE) Out.back().Closed = true;
  }
  return Out;
}

void TMetafileRasterPlayer::UpdateClip(const TEMFDeviceContext& DC) {
  // The mask is rebuilt only when the clip list differs from the one it was made for, so records
  // sharing a clip reuse it.
  if (DC.State.Clip == ClipInForce) return;
  ClipInForce = DC.State.Clip;
  if (ClipInForce.empty()) {
    Raster->SetClipMask({});
    return;
  }
  std::vector<uint8_t> Mask;
  // Each clip part becomes a winding-rule coverage, complemented for inverse parts, and all parts
  // are intersected into one mask.
  for (const auto& Part : ClipInForce) {
    std::vector<TRasterContour> Contours;
    for (const TEMFPath& Path : Part->Parts)
      for (TFigure& F : Figures(Path)) Contours.push_back(std::move(F.Points));
    std::vector<uint8_t> Area = Raster->CoverageMask(Contours, TRasterFillMode::Winding);
    if (Part->Inverse)
      for (uint8_t& B : Area) B = !B;
    if (Mask.empty()) {
      Mask = std::move(Area);
      continue;
    }
    // A pixel stays inside only if every part so far covers it.
    for (size_t I = 0; I < Mask.size(); ++I) Mask[I] = Mask[I] && Area[I];
  }
  Raster->SetClipMask(std::move(Mask));
}

// Returns false for a non-brush object, a null-style brush, or a missing or empty pattern; callers
// then skip the fill.
bool TMetafileRasterPlayer::FillBrush(const TEMFDeviceContext& DC, const TGDIHandleInfo* Object,
                                      TRasterBrush& Brush) const {
  const auto* B = dynamic_cast<const TGDIHandleBrush*>(Object);
  if (!B || B->Style == gdi::BS_NULL) return false;
  if (B->Kind == TGDIHandleInfo::KindMonoBrush || B->Kind == TGDIHandleInfo::KindDibBrush) {
    if (!B->Pattern) return false;
    Brush.Pattern = ImageOf(*B->Pattern);
    if (Brush.Pattern.Pixels.empty()) return false;
    // In a monochrome pattern, index 0 takes the text colour and any other index takes the
    // background colour.
    if (B->Kind == TGDIHandleInfo::KindMonoBrush || B->Pattern->BitCount() == 1) {
      // Monochrome patterns: clear bits in the text colour, set bits in the background colour.
      const TBMPReader& P = *B->Pattern;
      for (int Y = 0; Y < Brush.Pattern.Height; ++Y)
        for (int X = 0; X < Brush.Pattern.Width; ++X) {
          const int Row = P.IsBottomUp() ? Brush.Pattern.Height - 1 - Y : Y;
          const bool Set = P.GetPixelIndex(Row, X) != 0;
          Brush.Pattern.Pixels[static_cast<size_t>(Y) * Brush.Pattern.Width + X] =
              0xFF000000u | Pixel(Set ? DC.State.BkColor : DC.State.TextColor);
        }
    } else {
      // A colour pattern is made fully opaque, whatever alpha its picture carried.
      for (uint32_t& V : Brush.Pattern.Pixels) V |= 0xFF000000u;
    }
    return true;
  }
  if (B->Style == gdi::BS_HATCHED) {
    // The last flag is whether the background mode is 1, GDI's transparent mode, which leaves
    // hatch gaps unpainted.
    Brush = TRasterBrush::Hatch(static_cast<int>(B->Hatch), Pixel(B->Color), Pixel(DC.State.BkColor),
                                DC.State.BkMode == 1);
    return true;
  }
  Brush = TRasterBrush::Solid(Pixel(B->Color));
  return true;
}

void TMetafileRasterPlayer::FillAndStroke(const TEMFDeviceContext& DC, const TEMFPath& Path, bool Fill,
                                          bool Stroke) {
  const std::vector<TFigure> Shape = Figures(Path);
  if (Shape.empty()) return;
  // The device context's mix mode applies to both the fill and the stroke below.
  Raster->SetRop2(DC.State.ROP2);
  TRasterBrush Brush;
  if (Fill && FillBrush(DC, DC.Brush(), Brush)) {
    std::vector<TRasterContour> Contours;
    // All figures go into one fill, so the winding or alternate rule works across figures and
    // overlapping ones can cut holes.
    for (const TFigure& F : Shape) Contours.push_back(F.Points);
    Raster->FillPolygon(Contours,
                        DC.State.PolyFillMode == gdi::WINDING ? TRasterFillMode::Winding : TRasterFillMode::Alternate,
                        Brush);
  }
  const TGDIHandlePen* Pen = DC.Pen();
  if (Stroke && Pen && Pen->Style != gdi::PS_NULL) {
    TRasterPen P;
    P.Color = Pixel(Pen->Color);
    // Widths above 1 scale by the mean of the two factors, so width 4 with SX 0.5 and SY 1.5 gives
    // 4 pixels; widths 0 and 1 draw one pixel.
    P.Width = Pen->Width > 1 ? Pen->Width * (SX + SY) / 2 : 1;
    for (const TFigure& F : Shape) Raster->StrokePolyline(F.Points, F.Closed, P);
  }
}

void TMetafileRasterPlayer::PlayRecord(const TEMFRecord& R, const TEMFDeviceContext& DC) {
  // Records that arrive before Begin has made a canvas are ignored.
  if (!Raster) return;
  // The clip is brought up to date before each record, because the device context may have changed
  // it.
  UpdateClip(DC);
  switch (R.Type) {
    case emr::FILLPATH:
    case emr::STROKEANDFILLPATH:
    case emr::STROKEPATH:
      if (const TEMFPath* Path = DC.Path())
        FillAndStroke(DC, *Path, R.Type != emr::STROKEPATH, R.Type != emr::FILLPATH);
      return;
    case emr::FILLRGN:
    case emr::PAINTRGN:
    case emr::INVERTRGN:
      return DrawRegion(R, DC);
    case emr::BITBLT:
    case emr::STRETCHBLT:
    case emr::STRETCHDIBITS:
    case emr::MASKBLT:
    case emr::ALPHABLEND:
      return DrawBlit(R, DC);
    case emr::EXTTEXTOUTA:
    case emr::EXTTEXTOUTW:
    case emr::SMALLTEXTOUT:
      return DrawText(R, DC);
    case emr::SETPIXELV: {
      // The point is read at offset 8 and the colour at 16, then drawn as a 1x1 blit with the
      // source-copy operation 0x00CC0020.
      const TRasterPoint P = Map(DC.LPtoDP(R.Point(8)));
      const TRasterImage Dot{1, 1, {Pixel(R.U32(16))}};
      Raster->StretchBlt(std::floor(P.X), std::floor(P.Y), 1, 1, &Dot, 0, 0, 1, 1, 0x00CC0020, {});
      return;
    }
    default:
      // Every other record type goes to DrawShape, which ignores the ones it does not handle.
      return DrawShape(R, DC);
  }
}

void TMetafileRasterPlayer::DrawShape(const TEMFRecord& R, const TEMFDeviceContext& DC) {
  if (DC.InPath()) return;  // the path draws when it is filled or stroked
  // The geometry calls move the current position: work on a copy.
  TEMFDeviceContext Work = DC;
  TEMFPath Out;
  bool Fill = false;
  switch (R.Type) {
    case emr::POLYBEZIER:
    case emr::POLYBEZIER16:
    case emr::POLYBEZIERTO:
    case emr::POLYBEZIERTO16: {
      const bool Short = R.Type == emr::POLYBEZIER16 || R.Type == emr::POLYBEZIERTO16;
      // The "To" variants continue from the current position rather than starting a new figure.
      Work.AddPolyBezier(Out, ReadPolyPoints(R, Short), R.Type == emr::POLYBEZIERTO || R.Type == emr::POLYBEZIERTO16);
      break;
    }
    case emr::POLYGON:
    case emr::POLYGON16:
    case emr::POLYLINE:
    case emr::POLYLINE16: {
      const auto P = ReadPolyPoints(R, R.Type == emr::POLYGON16 || R.Type == emr::POLYLINE16);
      // Polygons and polylines with fewer than two points draw nothing.
      if (P.size() < 2) return;
      Fill = R.Type == emr::POLYGON || R.Type == emr::POLYGON16;
      Work.AddPolyline(Out, P, Fill);
      break;
    }
    case emr::POLYLINETO:
    case emr::POLYLINETO16:
      Work.AddPolylineTo(Out, ReadPolyPoints(R, R.Type == emr::POLYLINETO16));
      break;
    case emr::POLYPOLYLINE:
    case emr::POLYPOLYLINE16:
    case emr::POLYPOLYGON:
    case emr::POLYPOLYGON16: {
      std::vector<uint32_t> Counts;
      const bool Short = R.Type == emr::POLYPOLYLINE16 || R.Type == emr::POLYPOLYGON16;
      const auto P = ReadPolyPolyPoints(R, Short, Counts);
      Fill = R.Type == emr::POLYPOLYGON || R.Type == emr::POLYPOLYGON16;
      size_t At = 0;
      for (uint32_t Count : Counts) {
        // At never exceeds P.size(), so the subtraction cannot wrap; with 5 points and counts {3,
        // 4}, the second count finds only 2 left and stops the loop.
        if (Count > P.size() - At) break;
        Work.AddPolyline(Out, std::span<const TPoint>(P).subspan(At, Count), Fill);
        At += Count;
      }
      break;
    }
    case emr::LINETO:
      Work.AddLineTo(Out, R.Point(8));
      break;
    case emr::RECTANGLE:
      Work.AddRectangle(Out, R.Rect(8));
      Fill = true;
      break;
    case emr::ROUNDRECT:
      Work.AddRoundRect(Out, R.Rect(8), R.I32(24), R.I32(28));
      Fill = true;
      break;
    case emr::ELLIPSE:
      Work.AddEllipse(Out, R.Rect(8));
      Fill = true;
      break;
    case emr::ARC:
    case emr::ARCTO:
    case emr::CHORD:
    case emr::PIE:
      Work.AddArc(Out, R.Type, R.Rect(8), R.Point(24), R.Point(32));
      // Only chords and pies are closed areas that fill; arcs are stroked only.
      Fill = R.Type == emr::CHORD || R.Type == emr::PIE;
      break;
    case emr::ANGLEARC:
      Work.AddAngleArc(Out, R.Point(8), R.U32(16), R.F32(20), R.F32(24));
      break;
    default:
      return;
  }
  // The original DC supplies pen and brush; Work only absorbed the position changes. Every shape
  // is stroked.
  FillAndStroke(DC, Out, Fill, true);
}

void TMetafileRasterPlayer::DrawRegion(const TEMFRecord& R, const TEMFDeviceContext& DC) {
  // FILLRGN names its brush; PAINTRGN uses the selected one; INVERTRGN inverts.
  const bool Fill = R.Type == emr::FILLRGN;
  // Region data starts at 32 for FILLRGN, after its brush index, and at 28 otherwise; the length
  // field is read at offset 24.
  const std::vector<TRect> Rects = ReadRegion(R, Fill ? 32 : 28, R.U32(24));
  std::vector<TRasterContour> Contours;
  for (const TRect& Rc : Rects) {
    const TRasterPoint A = Map({double(Rc.Left), double(Rc.Top)}), B = Map({double(Rc.Right), double(Rc.Bottom)});
    // Each region rectangle becomes a four-corner contour, and the winding fill paints their
    // union.
    Contours.push_back({{A.X, A.Y}, {B.X, A.Y}, {B.X, B.Y}, {A.X, B.Y}});
  }
  TRasterBrush Brush;
  if (R.Type == emr::INVERTRGN) {
    // R2_NOT inverts the destination, so the solid brush colour has no effect.
    Raster->SetRop2(rop2::R2_NOT);
    Raster->FillPolygon(Contours, TRasterFillMode::Winding, TRasterBrush::Solid(0));
    return;
  }
  // FILLRGN names its brush by the handle index at offset 28; PAINTRGN uses the selected brush.
  const auto Chosen = Fill ? DC.ObjectRef(R.U32(28)) : nullptr;
  // Nothing is drawn when the chosen brush is missing or unusable.
  if (!FillBrush(DC, Fill ? Chosen.get() : DC.Brush(), Brush)) return;
  Raster->SetRop2(DC.State.ROP2);
  Raster->FillPolygon(Contours, TRasterFillMode::Winding, Brush);
}

void TMetafileRasterPlayer::DrawBlit(const TEMFRecord& R, const TEMFDeviceContext& DC) {
  int32_t X = 0, Y = 0, W = 0, H = 0, SrcX = 0, SrcY = 0, SrcW = 0, SrcH = 0;
  uint32_t Rop = 0x00CC0020, OffBmi = 0, CbBmi = 0, OffBits = 0, CbBits = 0;
  bool BottomOrigin = false;
  switch (R.Type) {
    case emr::STRETCHDIBITS:
      // STRETCHDIBITS has its own layout; its source rectangle counts from the picture's bottom
      // row.
      X = R.I32(24), Y = R.I32(28), SrcX = R.I32(32), SrcY = R.I32(36), SrcW = R.I32(40), SrcH = R.I32(44);
      OffBmi = R.U32(48), CbBmi = R.U32(52), OffBits = R.U32(56), CbBits = R.U32(60);
      Rop = R.U32(68), W = R.I32(72), H = R.I32(76);
      BottomOrigin = true;
      break;
    default:  // BITBLT, STRETCHBLT, MASKBLT, ALPHABLEND share their first fields
      X = R.I32(24), Y = R.I32(28), W = R.I32(32), H = R.I32(36), Rop = R.U32(40);
      SrcX = R.I32(44), SrcY = R.I32(48);
      OffBmi = R.U32(84), CbBmi = R.U32(88), OffBits = R.U32(92), CbBits = R.U32(96);
      // BITBLT and MASKBLT copy a source the size of the destination; only the stretching records
      // carry their own source size.
      SrcW = W, SrcH = H;
      if (R.Type == emr::STRETCHBLT || R.Type == emr::ALPHABLEND) SrcW = R.I32(100), SrcH = R.I32(104);
      break;
  }
  // The destination corners mapped: mirrored mappings give negative sizes.
  const TRasterPoint A = Map(DC.LPtoDP(TPoint{X, Y}));
  // Far corners held in range: a record's position and size are outside input.
  const auto Far = [](int32_t From, int64_t Size) {
    // The sum is taken in 64 bits and clamped, so X = 2147483000 with W = 1000 yields INT32_MAX
    // instead of wrapping.
    return static_cast<int32_t>(std::clamp<int64_t>(From + Size, INT32_MIN, INT32_MAX));
  };
  // A zero height is taken as one when finding the far corner.
  const TRasterPoint B = Map(DC.LPtoDP(TPoint{Far(X, W), Far(Y, H == 0 ? 1 : H)}));
  TRasterImage Source;
  if (CbBmi > 0 && CbBits > 0) {
    TEMFDib Dib = ReadDib(R, OffBmi, CbBmi, OffBits, CbBits);
    if (Dib.Bitmap) {
      // The bottom-row count applies only when the decoded picture really is bottom-up.
      BottomOrigin = BottomOrigin && Dib.Bitmap->IsBottomUp();
      Source = ImageOf(*Dib.Bitmap);
    }
  }
  // Source rectangles of bottom-up pictures count from their last row.
  if (BottomOrigin && Source.Height > 0) SrcY = Source.Height - SrcY - SrcH;
  // Blits use their own raster operation, so the canvas mix mode is reset to plain copy.
  Raster->SetRop2(rop2::R2_COPYPEN);
  if (R.Type == emr::ALPHABLEND) {
    if (Source.Pixels.empty()) return;
    // Bytes 42 and 43 fall inside the blend-function field that fills the raster-operation slot:
    // the constant alpha and the alpha-format flag.
    Raster->AlphaBlend(A.X, A.Y, B.X - A.X, B.Y - A.Y, Source, SrcX, SrcY, SrcW, SrcH, R.U8(42), R.U8(43) != 0);
    return;
  }
  TRasterBrush Pattern;
  // Without a usable brush, operations that use the pattern see solid 0.
  if (!FillBrush(DC, DC.Brush(), Pattern)) Pattern = TRasterBrush::Solid(0);
  const TRasterImage* Src = Source.Pixels.empty() ? nullptr : &Source;
  if (R.Type == emr::MASKBLT) {
    TRasterMask Mask;
    // The mask picture is read only when both its header and bits sizes, at 116 and 124, are
    // non-zero.
    if (R.U32(116) > 0 && R.U32(124) > 0) {
      TEMFDib M = ReadDib(R, R.U32(112), R.U32(116), R.U32(120), R.U32(124));
      if (M.Bitmap) {
        const TBMPReader& Bits = *M.Bitmap;
        Mask.Width = Bits.Width();
        Mask.Height = Bits.RowCount();
        Mask.Bits.resize(static_cast<size_t>(std::max(0, Mask.Width)) * std::max(0, Mask.Height));
        for (int Yy = 0; Yy < Mask.Height; ++Yy)
          for (int Xx = 0; Xx < Mask.Width; ++Xx)
            Mask.Bits[static_cast<size_t>(Yy) * Mask.Width + Xx] =
                Bits.GetPixelIndex(Bits.IsBottomUp() ? Mask.Height - 1 - Yy : Yy, Xx) != 0;
      }
    }
    // The high byte holds the background operation's table.
    const uint32_t Back = (Rop >> 8) & 0x00FF0000;
    // With Rop 0xAACC0020, the foreground operation is 0xCC0020 and the background operation is
    // 0xAA0000.
    Raster->StretchBlt(A.X, A.Y, B.X - A.X, B.Y - A.Y, Src, SrcX, SrcY, SrcW, SrcH, Rop & 0x00FFFFFF, Pattern,
                       Mask.Bits.empty() ? nullptr : &Mask, Back);
    return;
  }
  Raster->StretchBlt(A.X, A.Y, B.X - A.X, B.Y - A.Y, Src, SrcX, SrcY, SrcW, SrcH, Rop, Pattern);
}

void TMetafileRasterPlayer::DrawText(const TEMFRecord& R, const TEMFDeviceContext& DC) {
  // Text inside a path bracket is not painted.
  if (DC.InPath()) return;
  const TEMRText T = R.Type == emr::SMALLTEXTOUT ? ReadSmallTextOut(R) : ReadExtTextOut(R);
  // The opaque rectangle is painted whether or not there are characters to
  // draw over it (a common way to fill a rectangle).
  Raster->SetRop2(rop2::R2_COPYPEN);
  // Option bit 2 paints the background rectangle, but only when the record carries one.
  const bool Opaque = (T.Options & 2) && T.HasRect;  // ETO_OPAQUE
  if (Opaque) {
    const TRasterPoint A = Map(DC.LPtoDP(TPoint{T.Rect.Left, T.Rect.Top}));
    const TRasterPoint B = Map(DC.LPtoDP(TPoint{T.Rect.Right, T.Rect.Bottom}));
    Raster->FillPolygon({{{A.X, A.Y}, {B.X, A.Y}, {B.X, B.Y}, {A.X, B.Y}}}, TRasterFillMode::Winding,
                        TRasterBrush::Solid(Pixel(DC.State.BkColor)));
  }
  const TGDIHandleFont* Font = DC.Font();
  // Without a font or characters, only the opaque rectangle, if any, is painted.
  if (!Font || T.Chars.empty()) return;
  const TLogFont& L = Font->LogFont;
  TRasterText Text;
  Text.FontName = L.FaceName;
  Text.Bold = L.Weight >= 600;
  Text.Italic = L.Italic != 0;
  Text.Color = Pixel(DC.State.TextColor);
  Text.Text = T.Chars;
  // Escapement is in tenths of a degree.
  Text.Angle = L.Escapement / 10.0;
  const auto Key = std::make_tuple(Text.FontName, Text.Bold, Text.Italic);
  // Metrics are read once per face, bold and italic combination, then reused; they are stored
  // divided by 1024.
  auto Found = FaceMetrics.find(Key);
  if (Found == FaceMetrics.end()) {
    TFontReader Reader(Text.FontName, Text.Bold, Text.Italic);
    const TFontMetrics M = Reader.Metrics();
    Found = FaceMetrics.emplace(Key, std::make_pair(M.Ascent / 1024.0, M.Descent / 1024.0)).first;
  }
  const auto [Ascent, Descent] = Found->second;
  // A negative height is the em; a positive one the cell (ascent + descent).
  const double Mapped = std::abs(DC.MapHeight(L.Height == 0 ? -12 : L.Height)) * SY;
  // The 0.1 floor keeps the division finite when a face reports no ascent or descent.
  const double Em = L.Height > 0 ? Mapped / std::max(0.1, Ascent + Descent) : Mapped;
  Text.EmHeight = Em;
  double Width = 0;
  for (int32_t D : T.Dx) {
    // Explicit advances set the spacing and, summed, the run width used for alignment.
    Text.Advances.push_back(std::abs(DC.MapWidth(D)) * SX);
    Width += Text.Advances.back();
  }
  if (T.Dx.empty()) {
    TFontReader Reader(Text.FontName, Text.Bold, Text.Italic);
    // Without explicit advances, the width comes from measuring the string in the face, scaled
    // from font units to the em.
    Width = Reader.MeasureText(T.Chars).X * Em / TFontReader::EmUnits;
  }
  // The reference point, moved to the baseline's start by the alignment.
  const TPointF Ref = (DC.State.TextAlign & 1) ? DC.LPtoDP(DC.State.Position) : DC.LPtoDP(T.Reference);
  const TRasterPoint P = Map(Ref);
  double Dx = 0, Dy = 0;
  // Horizontal 2 is right and 6 is centre; vertical 0 is top, 8 is bottom, and 24 (baseline) needs
  // no shift.
  const uint32_t Horizontal = DC.State.TextAlign & 6, Vertical = DC.State.TextAlign & 24;
  if (Horizontal == 2) Dx = -Width;
  if (Horizontal == 6) Dx = -Width / 2;
  if (Vertical == 0) Dy = Ascent * Em;
  if (Vertical == 8) Dy = -Descent * Em;
  const double Radians = Text.Angle * 3.14159265358979323846 / 180;
  const double Cos = std::cos(Radians), Sin = std::sin(Radians);
  // The alignment offset is rotated by the escapement with y pointing down; at 90 degrees, X gains
  // Dy and Y loses Dx.
  Text.X = P.X + Dx * Cos + Dy * Sin;
  Text.Y = P.Y - Dx * Sin + Dy * Cos;
  // The background box is painted only for unrotated text, when no opaque rectangle was drawn and
  // the mode is not transparent.
  if (!Opaque && DC.State.BkMode != 1 && Text.Angle == 0) {
    const double Top = Text.Y - Ascent * Em, Bottom = Text.Y + Descent * Em;
    Raster->FillPolygon({{{Text.X, Top}, {Text.X + Width, Top}, {Text.X + Width, Bottom}, {Text.X, Bottom}}},
                        TRasterFillMode::Winding, TRasterBrush::Solid(Pixel(DC.State.BkColor)));
  }
  Raster->DrawText(Text);
}

// Combines the scale requested at Begin with any further shrink the canvas applied; it is 1 before
// Begin.
double TMetafileRasterPlayer::PictureScale() const { return Raster ? BeginScale * Raster->Scale() : 1; }

const TBMPReader& TMetafileRasterPlayer::Picture() const {
  // Before Begin, this returns the cached bitmap as it stands.
  if (!Raster) return Bitmap;
  const int W = Raster->PixelWidth(), H = Raster->PixelHeight();
  // Only what changed since the last picture is copied, so that asking once
  // per record stays linear in the records.
  TRasterCanvas::TArea Area = Raster->TakeChangedArea();
  // The changed area is taken first so it resets every call; a fresh canvas, or a bitmap of the
  // wrong size or depth, forces a full copy.
  if (NeedFullCopy || Bitmap.Width() != W || Bitmap.RowCount() != H || Bitmap.BitCount() != 24) {
    if (Bitmap.Width() != W || Bitmap.RowCount() != H || Bitmap.BitCount() != 24) Bitmap.SetSize(W, H, 24);
    Area = {0, 0, W, H};
    NeedFullCopy = false;
  }
  // The changed area is clamped to the bitmap's bounds before copying.
  const int X0 = std::max(0, Area.Left), X1 = std::min(W, Area.Right);
  const int Y0 = std::max(0, Area.Top), Y1 = std::min(H, Area.Bottom);
  for (int Y = Y0; Y < Y1; ++Y) {
    // Row order follows the bitmap's storage, so bottom-up bitmaps are filled from their last
    // stored row.
    uint8_t* Row = Bitmap.Row(Bitmap.IsBottomUp() ? H - 1 - Y : Y);
    for (int X = X0; X < X1; ++X) {
      const uint32_t V = Raster->Pixel(X, Y);
      // Bytes are written blue, green, red, from the low byte of the 0xAARRGGBB value up, with
      // alpha dropped.
      Row[X * 3] = static_cast<uint8_t>(V);
      Row[X * 3 + 1] = static_cast<uint8_t>(V >> 8);
      Row[X * 3 + 2] = static_cast<uint8_t>(V >> 16);
    }
  }
  return Bitmap;
}

}  // namespace lumivox
