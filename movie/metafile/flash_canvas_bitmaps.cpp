// The metafile canvas: blits, pattern brushes, regions, gradients, pixels
// and the pictures of the raster fall-back.
#include <algorithm>
#include <cmath>

#include "movie/media/bmp_reader.h"
#include "movie/metafile/flash_canvas.h"
#include "movie/flash_image.h"
#include "movie/flash_movie.h"
#include "movie/flash_shape.h"
#include "swf/stream.h"

namespace lumivox {

namespace {

// ReadBlit and ConvertBlit compare the record's raster operation against these codes. BlendOf
// turns several of them into blend modes of the placement, and ConvertBlit paints the source-less
// ones with a solid colour or the brush.
constexpr uint32_t BLACKNESS = 0x42, NOTSRCCOPY = 0x330008, DSTINVERT = 0x550009, PATINVERT = 0x5A0049,
                   SRCINVERT = 0x660046, SRCAND = 0x8800C6, MERGEPAINT_A0 = 0xA000C9, SRCPAINT = 0xEE0086,
                   PATCOPY = 0xF00021, PATPAINT = 0xFB0A09, WHITENESS = 0xFF0062;
// Blend modes of placements.
constexpr uint8_t BlendLighten = 5, BlendDarken = 6, BlendDifference = 7, BlendInvert = 10;

// The fields of any blit record, laid out the same way so that ConvertBlit can treat every blit
// type alike. ConstantAlpha 255 adds no transparency. SourceAlpha keeps the per-pixel alpha of the
// source.
struct TBlit {
  TPoint Dest, DestSize;
  uint32_t Rop = 0xCC0020;
  TPoint Src, SrcSize;
  uint32_t OffBmi = 0, CbBmi = 0, OffBits = 0, CbBits = 0;
  bool StretchSource = false;
  uint8_t ConstantAlpha = 255;
  bool SourceAlpha = false;
};

// The offsets are byte positions in the record. STRETCHDIBITS has its own layout, with the source
// before the bitmap offsets and the destination size at 72, and it always stretches. The other
// types share a layout in which the source size equals the destination size, unless STRETCHBLT or
// ALPHABLEND supply their own size at 100.
TBlit ReadBlit(const TEMFRecord& R) {
  TBlit B;
  B.Dest = R.Point(24);
  if (R.Type == emr::STRETCHDIBITS) {
    B.Src = R.Point(32);
    B.SrcSize = R.Point(40);
    B.OffBmi = R.U32(48);
    B.CbBmi = R.U32(52);
    B.OffBits = R.U32(56);
    B.CbBits = R.U32(60);
    B.Rop = R.U32(68);
    B.DestSize = R.Point(72);
    B.StretchSource = true;
    return B;
  }
  B.DestSize = R.Point(32);
  B.Rop = R.U32(40);
  B.Src = R.Point(44);
  B.OffBmi = R.U32(84);
  B.CbBmi = R.U32(88);
  B.OffBits = R.U32(92);
  B.CbBits = R.U32(96);
  B.SrcSize = B.DestSize;
  if (R.Type == emr::STRETCHBLT || R.Type == emr::ALPHABLEND) {
    B.SrcSize = R.Point(100);
    B.StretchSource = true;
  }
  if (R.Type == emr::ALPHABLEND) {
    // ALPHABLEND has no raster operation. Its dword at 40 is read byte by byte instead, so Rop
    // falls back to the default and bytes 42 and 43 give the constant alpha and the flags.
    B.Rop = 0xCC0020;
    B.ConstantAlpha = R.U8(42);
    B.SourceAlpha = (R.U8(43) & 1) != 0;  // AC_SRC_ALPHA
  }
  return B;
}

// Answers 0 for operations that need no blend mode, so the placement keeps the default. For
// example, SRCAND darkens what lies beneath, while SRCPAINT and PATPAINT lighten it.
uint8_t BlendOf(uint32_t Rop) {
  switch (Rop) {
    case DSTINVERT: return BlendInvert;
    case PATINVERT:
    case SRCINVERT: return BlendDifference;
    case SRCAND:
    case MERGEPAINT_A0: return BlendDarken;
    case SRCPAINT:
    case PATPAINT: return BlendLighten;
    default: return 0;
  }
}

// The part of Source from (X, Y) of W x H (rows counted from the top) as a
// top-down 32-bit picture; mirrored on request. Alpha comes along from 32-bit
// sources that have any; others are opaque.
std::unique_ptr<TBMPReader> Crop(const TBMPReader& Source, int32_t X, int32_t Y, int32_t W, int32_t H, bool FlipX,
                                 bool FlipY) {
  // X and Y are clamped first, and W and H only to what remains. On a 100-pixel-wide source, X =
  // 90 with W = 20 gives W = 10. Negative sizes become 0 and answer null.
  X = std::clamp(X, 0, Source.Width());
  Y = std::clamp(Y, 0, Source.RowCount());
  W = std::clamp(W, 0, Source.Width() - X);
  H = std::clamp(H, 0, Source.RowCount() - Y);
  if (W == 0 || H == 0) return nullptr;
  auto Out = std::make_unique<TBMPReader>();
  // The negative height makes the picture top-down, so Row(0) is the top row and Bits() runs row
  // after row with 4 bytes a pixel.
  Out->SetSize(W, -H, 32);
  const bool Alpha = Source.BitCount() == 32 && Source.HasAlphaValues();
  for (int32_t Row = 0; Row < H; ++Row) {
    // BufferRow turns the top-counted row (mirrored as H - 1 - Row under FlipY) into the row that
    // GetPixel reads.
    const int32_t SrcRow = Source.BufferRow(Y + (FlipY ? H - 1 - Row : Row));
    uint8_t* Dst = Out->Row(Row);
    for (int32_t Col = 0; Col < W; ++Col) {
      const int32_t SrcCol = X + (FlipX ? W - 1 - Col : Col);
      const TRGBTriple P = Source.GetPixel(SrcRow, SrcCol);
      Dst[4 * Col] = P.Blue;
      Dst[4 * Col + 1] = P.Green;
      Dst[4 * Col + 2] = P.Red;
      Dst[4 * Col + 3] = Alpha ? Source.GetPixelAlpha(SrcRow, SrcCol) : 255;
    }
  }
  return Out;
}

}  // namespace

// The picture becomes the image fill of a rectangle shape over Dest in device pixels. The scan
// reads byte 3 of each 4-byte pixel, as Crop lays it out. It stops after the row where it first
// finds a pixel that is not fully opaque, and only then is the alpha attached.
TFlashPlaceObject* TFlashCanvas::PlacePicture(const TBMPReader& Picture, const TRectF& Dest, bool Smooth) {
  (void)Smooth;
  TFlashImage* Image = Movie->AddImage();
  Image->LoadFromBitmap(Picture);
  bool Alpha = false;
  for (int32_t Row = 0; Row < Picture.RowCount() && !Alpha; ++Row) {
    const uint8_t* P = Picture.Row(Row);
    for (int32_t Col = 0; Col < Picture.Width(); ++Col) Alpha = Alpha || P[4 * Col + 3] != 255;
  }
  if (Alpha) Image->SetAlphaFromReader(Picture);
  auto Shape = std::make_unique<TFlashShape>(Movie);
  Shape->OwnUnits = true;
  Shape->Edges().SetUnitsFactor(1);
  TEMFPath Rect;
  TEMFDeviceContext::AddDeviceRect(Rect, {0, 0, 0, 0});
  const TPointF A{Dest.Left, Dest.Top};
  Rect.Nodes = {{A, TEMFPath::PT_MOVETO},
                {{Dest.Right, Dest.Top}, TEMFPath::PT_LINETO},
                {{Dest.Right, Dest.Bottom}, TEMFPath::PT_LINETO},
                {{Dest.Left, Dest.Bottom}, TEMFPath::PT_LINETO | TEMFPath::PT_CLOSEFIGURE}};
  DrawEdges(*Shape, Rect, true, false);
  Shape->SetImageFill(*Image, 1);
  return PlaceVisual(Movie->AddShape(std::move(Shape)));
}

// Solid raster operations and source-less blits become filled rectangles. Sources become cropped,
// flipped and adjusted pictures, or one solid area for a single pixel. The raster operation and
// the constant alpha are then applied to the single placement through its blend mode and colour
// transform.
void TFlashCanvas::ConvertBlit(const TEMFRecord& R, const TObjMFRecord&) {
  const TBlit B = ReadBlit(R);
  // The destination on the device; an empty height still covers a pixel.
  TPoint Size = B.DestSize;
  // A zero height still covers a row. Dest (10, 5) with size (40, 0) maps the logical corners (10,
  // 5) and (50, 6). A zero width is not widened.
  if (Size.Y == 0) Size.Y = 1;
  const TPointF P0 = DC.LPtoDP(B.Dest);
  const TPointF P1 = DC.LPtoDP(TPointF{double(B.Dest.X) + Size.X, double(B.Dest.Y) + Size.Y});
  // Dest is normalised; mirroring is still read from P0 and P1 below.
  const TRectF Dest{std::min(P0.X, P1.X), std::min(P0.Y, P1.Y), std::max(P0.X, P1.X), std::max(P0.Y, P1.Y)};
  TEMFPath Area;
  Area.Nodes = {{{Dest.Left, Dest.Top}, TEMFPath::PT_MOVETO},
                {{Dest.Right, Dest.Top}, TEMFPath::PT_LINETO},
                {{Dest.Right, Dest.Bottom}, TEMFPath::PT_LINETO},
                {{Dest.Left, Dest.Bottom}, TEMFPath::PT_LINETO | TEMFPath::PT_CLOSEFIGURE}};
  TFlashPlaceObject* Placement = nullptr;
  // AddPathShape takes its fill from DC.State.Brush, so a temporary solid brush is swapped in and
  // the previous brush restored. Colours come as 0x00BBGGRR.
  const auto SolidArea = [&](uint32_t Color) {
    auto Solid = std::make_shared<TGDIHandleBrush>();
    Solid->Color = Color;
    auto Kept = DC.State.Brush;
    DC.State.Brush = Solid;
    TFlashShape* S = AddPathShape(Area, true, false);
    DC.State.Brush = Kept;
    return S ? PlaceVisual(S) : nullptr;
  };
  if (B.Rop == BLACKNESS || B.Rop == WHITENESS) {
    Placement = SolidArea(B.Rop == BLACKNESS ? 0x000000 : 0xFFFFFF);
  } else if (B.Rop == PATINVERT || B.Rop == MERGEPAINT_A0 || B.Rop == PATCOPY || B.Rop == PATPAINT ||
             B.CbBmi == 0) {
    // Pattern operations, and blits without a source, paint with the brush.
    if (B.Rop == DSTINVERT) {
      Placement = SolidArea(0xFFFFFF);
    } else if (TFlashShape* S = AddPathShape(Area, true, false)) {
      Placement = PlaceVisual(S);
    }
  } else {
    TEMFDib Dib = ReadDib(R, B.OffBmi, B.CbBmi, B.OffBits, B.CbBits);
    if (!Dib.Compressed.empty()) {
      // A JPEG or PNG source: the picture as it is.
      if (Dib.Compression != 4) return;
      TFlashImage* Image = Movie->AddImage();
      TMemoryStream Stream;
      Stream.Write(Dib.Compressed.data(), Dib.Compressed.size());
      Stream.SetPosition(0);
      // The sizes are clamped to 16 bits. The sign of the height is dropped, since a negative DIB
      // height only marks the row order.
      Image->LoadDataFromStream(Stream, true, static_cast<uint16_t>(std::clamp(Dib.Width, 0, 65535)),
                                static_cast<uint16_t>(std::clamp<int64_t>(std::llabs(Dib.Height), 0, 65535)));
      auto Shape = std::make_unique<TFlashShape>(Movie);
      Shape->OwnUnits = true;
      Shape->Edges().SetUnitsFactor(1);
      DrawEdges(*Shape, Area, true, false);
      Shape->SetImageFill(*Image, 1);
      Placement = PlaceVisual(Movie->AddShape(std::move(Shape)));
    } else {
      const TBMPReader& Src = *Dib.Bitmap;
      // Source rectangles of DIB records count rows from the bottom of a
      // bottom-up bitmap.
      // Sizes and places come from outside: kept inside 32 bits.
      const auto Fit = [](int64_t V) { return static_cast<int32_t>(std::clamp<int64_t>(V, -(1 << 30), 1 << 30)); };
      int32_t SY = Fit(B.Src.Y);
      const int32_t SW = Fit(std::llabs(B.StretchSource ? B.SrcSize.X : B.DestSize.X));
      const int32_t SH = Fit(std::llabs(B.StretchSource ? B.SrcSize.Y : B.DestSize.Y));
      // 100 rows, Src.Y = 10 and SH = 20 give a top-counted SY of 70.
      if (R.Type == emr::STRETCHDIBITS && Src.IsBottomUp()) SY = Fit(int64_t{Src.RowCount()} - B.Src.Y - SH);
      // Mirrored destinations (negative mapped width or height) flip the picture.
      const bool FlipX = (P1.X < P0.X) != (B.SrcSize.X < 0 && B.StretchSource);
      const bool FlipY = (P1.Y < P0.Y) != (B.SrcSize.Y < 0 && B.StretchSource);
      // A zero source size takes the whole bitmap.
      auto Picture = Crop(Src, B.Src.X, SY, SW == 0 ? Src.Width() : SW, SH == 0 ? Src.RowCount() : SH, FlipX, FlipY);
      if (!Picture) return;
      const int32_t N = Picture->Width() * Picture->RowCount();
      // NOTSRCCOPY inverts the colour but not the alpha. A 32-bit source under SRCPAINT makes
      // black pixels fully transparent and every other pixel opaque. ALPHABLEND without source
      // alpha forces opacity, and its constant alpha is applied later.
      for (int32_t I = 0; I < N; ++I) {
        uint8_t* Px = Picture->Bits() + 4 * I;
        if (B.Rop == NOTSRCCOPY) {
          Px[0] = uint8_t(~Px[0]);
          Px[1] = uint8_t(~Px[1]);
          Px[2] = uint8_t(~Px[2]);
        }
        // SRCPAINT of a 32-bit source: black adds nothing.
        if (B.Rop == SRCPAINT && Src.BitCount() == 32) Px[3] = (Px[0] | Px[1] | Px[2]) ? 255 : 0;
        if (R.Type == emr::ALPHABLEND && !B.SourceAlpha) Px[3] = 255;
      }
      // A one-pixel source is stretched over Dest as a solid area. The bytes are B, G, R, so they
      // are reassembled as 0x00BBGGRR.
      if (N == 1) {
        const uint8_t* Px = Picture->Bits();
        Placement = SolidArea(uint32_t(Px[2]) | uint32_t(Px[1]) << 8 | uint32_t(Px[0]) << 16);
      } else {
        Placement = PlacePicture(*Picture, Dest, true);
      }
    }
  }
  if (!Placement) return;
  if (const uint8_t Blend = BlendOf(B.Rop)) Placement->SetBlendMode(Blend);
  if (B.ConstantAlpha < 255) {
    TSWFColorTransform& CT = Placement->ColorTransform();
    // The alpha is scaled to a multiplier in 256ths: 128 * 256 / 255 = 128.5, which rounds to 129.
    CT.SetMultA(static_cast<int32_t>(std::nearbyint(B.ConstantAlpha * 256 / 255.0)));
  }
}

// Area is mapped to picture pixels as (V - frame corner) * Scale. Left and top round down, right
// and bottom round up, so partly covered pixels come along, and all are clamped to the picture.
// With Scale 0.5, a frame left of 100 and an area from 111 to 120, X runs from 5 to 10 and the
// part is placed over 110..120.
void TFlashCanvas::DrawRasterArea(const TRectF& Area) {
  // The picture's pixels over the area: the picture may be smaller than the
  // frame, and its part is then placed stretched over the area it covers.
  const TBMPReader& Picture = RasterFallback->Picture();
  const double Scale = RasterFallback->PictureScale();
  // The negated tests also reject NaN.
  if (!(Scale > 0) || !(Area.Right > Area.Left) || !(Area.Bottom > Area.Top)) return;
  const auto Pixel = [&](double V, double Origin, int32_t Size, bool Up) {
    const double P = (V - Origin) * Scale;
    return static_cast<int32_t>(std::clamp(Up ? std::ceil(P) : std::floor(P), 0.0, double(Size)));
  };
  const int32_t X0 = Pixel(Area.Left, FramePx.Left, Picture.Width(), false);
  const int32_t X1 = Pixel(Area.Right, FramePx.Left, Picture.Width(), true);
  const int32_t Y0 = Pixel(Area.Top, FramePx.Top, Picture.RowCount(), false);
  const int32_t Y1 = Pixel(Area.Bottom, FramePx.Top, Picture.RowCount(), true);
  auto Part = Crop(Picture, X0, Y0, X1 - X0, Y1 - Y0, false, false);
  if (!Part) return;
  PlacePicture(*Part,
               {FramePx.Left + X0 / Scale, FramePx.Top + Y0 / Scale, FramePx.Left + X1 / Scale,
                FramePx.Top + Y1 / Scale},
               false);
}

TFlashImage* TFlashCanvas::PatternImage(const TGDIHandleBrush& Brush) {
  // Brush kind sits above the hatch in one key member. The same brush under another background
  // colour, text colour or background mode gets its own image.
  const auto Key = std::make_tuple(static_cast<const void*>(Brush.Pattern.get()), Brush.Hatch | Brush.Kind << 16,
                                   Brush.Color, DC.State.BkColor, DC.State.TextColor, DC.State.BkMode == 1);
  if (auto It = Patterns.find(Key); It != Patterns.end()) return It->second;
  auto Picture = std::make_unique<TBMPReader>();
  const uint32_t Bk = DC.State.BkColor, Fore = DC.State.TextColor;
  const bool Transparent = DC.State.BkMode == 1;
  const auto Put = [&](int32_t Row, int32_t Col, uint32_t Color, uint8_t Alpha) {
    uint8_t* P = Picture->Row(Row) + 4 * Col;
    P[0] = uint8_t(Color >> 16);
    P[1] = uint8_t(Color >> 8);
    P[2] = uint8_t(Color);
    P[3] = Alpha;
  };
  // Hatch values above 4 all draw the diagonal cross.
  if (Brush.Kind == TGDIHandleInfo::KindBrush) {
    // Hatches: 8 x 8, brush colour on the background (or nothing).
    Picture->SetSize(8, -8, 32);
    for (int32_t Y = 0; Y < 8; ++Y) {
      for (int32_t X = 0; X < 8; ++X) {
        bool On = false;
        switch (Brush.Hatch) {
          case 0: On = Y == 4; break;                       // HS_HORIZONTAL
          case 1: On = X == 4; break;                       // HS_VERTICAL
          case 2: On = X == Y; break;                       // HS_FDIAGONAL
          case 3: On = X == 7 - Y; break;                   // HS_BDIAGONAL
          case 4: On = X == 4 || Y == 4; break;             // HS_CROSS
          default: On = X == Y || X == 7 - Y; break;        // HS_DIAGCROSS
        }
        if (On) {
          Put(Y, X, Brush.Color, 255);
        } else {
          Put(Y, X, Bk, Transparent ? 0 : 255);
        }
      }
    }
  } else {
    // A pattern brush without a bitmap answers null and is not cached, so each later call tries
    // again.
    if (!Brush.Pattern) return nullptr;
    const TBMPReader& P = *Brush.Pattern;
    auto Copy = Crop(P, 0, 0, P.Width(), P.RowCount(), false, false);
    if (!Copy) return nullptr;
    Picture = std::move(Copy);
    if (Brush.Kind == TGDIHandleInfo::KindMonoBrush || P.BitCount() == 1) {
      // Monochrome patterns: clear bits in the text colour, set ones in the background.
      for (int32_t Y = 0; Y < Picture->RowCount(); ++Y) {
        for (int32_t X = 0; X < Picture->Width(); ++X) {
          const bool Set = P.GetPixelIndex(P.BufferRow(Y), X) != 0;
          if (Brush.Kind == TGDIHandleInfo::KindMonoBrush) {
            // Set bits of a mono brush take the background colour (transparent when Transparent),
            // clear bits the text colour. Other 1-bit patterns keep the colours the copy gave
            // them.
            Put(Y, X, Set ? Bk : Fore, Set && Transparent ? 0 : 255);
          }
        }
      }
    } else {
      // Colour patterns are made fully opaque, whatever alpha Crop carried over.
      for (int32_t I = 0; I < Picture->Width() * Picture->RowCount(); ++I) Picture->Bits()[4 * I + 3] = 255;
    }
  }
  TFlashImage* Image = Movie->AddImage();
  Image->LoadFromBitmap(*Picture);
  bool Alpha = false;
  for (int32_t I = 0; I < Picture->Width() * Picture->RowCount(); ++I) Alpha = Alpha || Picture->Bits()[4 * I + 3] != 255;
  if (Alpha) Image->SetAlphaFromReader(*Picture);
  Patterns[Key] = Image;
  // The pattern's address is part of the key, so holding the pattern keeps that address from going
  // to another pattern while the cached image lives.
  if (Brush.Pattern) PatternsKept.push_back(Brush.Pattern);
  return Image;
}

// FILLRGN names a brush object at 28 and has its region data at 32. Other region records paint
// with the current brush and have their data at 28. The dword at 24 is the size handed to
// ReadRegion. A missing object, a pen or a font draws nothing.
void TFlashCanvas::ConvertFillRegion(const TEMFRecord& R) {
  // Regions are device rectangles: one shape of them, filled, no outline.
  const uint32_t Size = R.U32(24);
  const bool Fill = R.Type == emr::FILLRGN;
  std::shared_ptr<const TGDIHandleInfo> Brush = DC.State.Brush;
  if (Fill) {
    Brush = DC.ObjectRef(R.U32(28));
    if (!Brush || Brush->Kind == TGDIHandleInfo::KindPen || Brush->Kind == TGDIHandleInfo::KindFont) return;
  }
  TEMFPath Area;
  for (const TRect& Rect : ReadRegion(R, Fill ? 32 : 28, Size)) TEMFDeviceContext::AddDeviceRect(Area, Rect);
  auto Kept = DC.State.Brush;
  DC.State.Brush = Brush;
  TFlashShape* S = nullptr;
  // The brush is restored before rethrowing, so the device context never keeps the region's brush.
  try {
    S = AddPathShape(Area, true, false);
  } catch (...) {
    DC.State.Brush = Kept;
    throw;
  }
  DC.State.Brush = Kept;
  if (S) PlaceVisual(S);
}

// Each group of indexes (3 in mode 2, else 2) becomes one filled shape. Its colours are the high
// bytes of the 16-bit vertex channels, and the gradient runs from vertex A's colour to vertex B's.
// A trailing incomplete group is ignored.
void TFlashCanvas::ConvertGradient(const TEMFRecord& R) {
  const TGradientFillRec G = ReadGradientFill(R);
  const auto Color = [](const TTriVertex& V) {
    return TSWFRGBARec{uint8_t(V.Red >> 8), uint8_t(V.Green >> 8), uint8_t(V.Blue >> 8), 255};
  };
  const bool Triangles = G.Mode == 2;
  const size_t Per = Triangles ? 3 : 2;
  for (size_t I = 0; I + Per <= G.Indexes.size(); I += Per) {
    TEMFPath Area;
    const TTriVertex& A = G.Vertices[G.Indexes[I]];
    const TTriVertex& B = G.Vertices[G.Indexes[I + 1]];
    if (Triangles) {
      const TTriVertex& C = G.Vertices[G.Indexes[I + 2]];
      DC.AddPolyline(Area, std::vector<TPoint>{{A.X, A.Y}, {B.X, B.Y}, {C.X, C.Y}}, true);
    } else {
      DC.AddRectangle(Area, {A.X, A.Y, B.X, B.Y});
    }
    auto Shape = std::make_unique<TFlashShape>(Movie);
    Shape->OwnUnits = true;
    Shape->Edges().SetUnitsFactor(1);
    DrawEdges(*Shape, Area, true, false);
    // GRADIENT_FILL_RECT_V runs downward; the others across.
    Shape->SetLinearGradient(Color(A), Color(B), G.Mode == 1 ? 90.0f : 0.0f);
    PlaceVisual(Movie->AddShape(std::move(Shape)));
  }
}

// The point is mapped to a one-pixel square in device coordinates. The top byte of the colour
// dword is masked off, and the fill goes through a temporary solid brush, as in SolidArea.
void TFlashCanvas::ConvertSetPixel(const TEMFRecord& R) {
  const TPointF P = DC.LPtoDP(R.Point(8));
  const uint32_t Color = R.U32(16) & 0xFFFFFF;
  TEMFPath Pixel;
  TEMFDeviceContext::AddDeviceRect(Pixel, {0, 0, 0, 0});
  Pixel.Nodes = {{{P.X, P.Y}, TEMFPath::PT_MOVETO},
                 {{P.X + 1, P.Y}, TEMFPath::PT_LINETO},
                 {{P.X + 1, P.Y + 1}, TEMFPath::PT_LINETO},
                 {{P.X, P.Y + 1}, TEMFPath::PT_LINETO | TEMFPath::PT_CLOSEFIGURE}};
  auto Solid = std::make_shared<TGDIHandleBrush>();
  Solid->Color = Color;
  auto Kept = DC.State.Brush;
  DC.State.Brush = Solid;
  TFlashShape* S = AddPathShape(Pixel, true, false);
  DC.State.Brush = Kept;
  if (S) PlaceVisual(S);
}

}  // namespace lumivox
