/*
 * Paints metafile drawing operations into a 0x00RRGGBB buffer that may be a scaled-down copy of
 * the requested picture, so drawing calls multiply their device coordinates by ScaleFactor before
 * touching pixels. Polygons are scan-converted in 28.4 fixed point by FillScaledPolygon, which
 * hands each covered run to FillSpan. Wide pens become oriented outline pieces that go through the
 * same filler, while thin pens take the Bresenham path in CosmeticLine. Blits and alpha blends map
 * each axis with MapAxis and combine pixels one by one, and text comes from FreeType as 1-bit
 * glyphs placed by PlotMono. Fills and lines share the Rop2 state, drawing is held to the clip
 * rectangle and optional mask, and touched boxes gather through MarkChanged until TakeChangedArea
 * hands them out.
 */
#include "movie/metafile/raster_canvas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <utility>

#include "movie/media/font_reader.h"
#include "swf/errors.h"
#include "swf/opened_files.h"

namespace lumivox {

// Each set bit of Code - 1 selects one (pen, destination) minterm, and the selected minterms are
// ORed. For example, R2_COPYPEN (13) gives table 12, which is bits 2 and 3: Pen & ~Dest | Pen &
// Dest, which is Pen. R2_XORPEN (7) gives table 6: ~Pen & Dest | Pen & ~Dest.
uint32_t ApplyRop2(int Code, uint32_t Pen, uint32_t Dest) {
  if (Code < rop2::R2_BLACK || Code > rop2::R2_WHITE) return Dest;
  const unsigned Table = static_cast<unsigned>(Code - 1);
  uint32_t Result = 0;
  if (Table & 1) Result |= ~Pen & ~Dest;
  if (Table & 2) Result |= ~Pen & Dest;
  if (Table & 4) Result |= Pen & ~Dest;
  if (Table & 8) Result |= Pen & Dest;
  return Result;
}

// Only the third byte of Rop is read. For each set table bit, Index bit 2 picks Pattern or its
// complement, bit 1 Source and bit 0 Dest. A table of 0xCC sets bits 2, 3, 6 and 7, all with the
// Source bit, so it reduces to Source.
uint32_t ApplyRop3(uint32_t Rop, uint32_t Source, uint32_t Pattern, uint32_t Dest) {
  const unsigned Table = (Rop >> 16) & 0xFF;
  uint32_t Result = 0;
  for (unsigned Index = 0; Index < 8; ++Index) {
    if (!(Table & (1u << Index))) continue;
    Result |= ((Index & 4) ? Pattern : ~Pattern) & ((Index & 2) ? Source : ~Source) & ((Index & 1) ? Dest : ~Dest);
  }
  return Result;
}

// The table reads S when swapping S changes it: bits of S = 1 differ from S = 0.
bool Rop3UsesSource(uint32_t Rop) {
  // Shifting by 2 pairs each S = 1 minterm (bits 2, 3, 6, 7) with its S = 0 partner (bits 0, 1, 4,
  // 5), and 0x33 keeps those partners. For 0xCC: (0x33 ^ 0xCC) & 0x33 is non-zero. For 0xF0: (0x3C
  // ^ 0xF0) & 0x33 = 0xCC & 0x33 = 0.
  const unsigned Table = (Rop >> 16) & 0xFF;
  return ((Table >> 2) ^ Table) & 0x33;
}

// The same test for the pattern: shifting by 4 pairs bits 4 to 7 with bits 0 to 3. For 0xF0: (0x0F
// ^ 0xF0) & 0x0F = 0x0F, so the pattern is used. For 0xCC the result is 0xC0 & 0x0F = 0.
bool Rop3UsesPattern(uint32_t Rop) {
  const unsigned Table = (Rop >> 16) & 0xFF;
  return ((Table >> 4) ^ Table) & 0x0F;
}

TRasterBrush TRasterBrush::Solid(uint32_t Rgb) {
  TRasterBrush Brush;
  Brush.Color = Rgb & 0xFFFFFF;
  return Brush;
}

// Line pixels get the colour with alpha 0xFF. The rest get the background, or alpha 0 when
// Transparent, so that FillSpan skips them. Row 7 and column 7 form the straight strokes, X == Y
// runs down to the right and X + Y == 7 runs up to the right, so tiles join into continuous lines.
TRasterBrush TRasterBrush::Hatch(int Style, uint32_t Rgb, uint32_t Background, bool Transparent) {
  TRasterBrush Brush;
  Brush.Color = Rgb & 0xFFFFFF;
  Brush.Pattern.Width = Brush.Pattern.Height = 8;
  Brush.Pattern.Pixels.resize(64);
  const uint32_t Back = Transparent ? 0 : (0xFF000000u | (Background & 0xFFFFFF));
  for (int Y = 0; Y < 8; ++Y) {
    for (int X = 0; X < 8; ++X) {
      const bool Horizontal = Y == 7, Vertical = X == 7;
      const bool Forward = X == Y, Backward = X + Y == 7;
      bool Line = false;
      switch (Style) {
        case 0: Line = Horizontal; break;
        case 1: Line = Vertical; break;
        case 2: Line = Forward; break;
        case 3: Line = Backward; break;
        case 4: Line = Horizontal || Vertical; break;
        case 5: Line = Forward || Backward; break;
        default: Line = true; break;  // unknown styles paint solid
      }
      Brush.Pattern.Pixels[Y * 8 + X] = Line ? (0xFF000000u | Brush.Color) : Back;
    }
  }
  return Brush;
}

namespace {

constexpr double CoordinateLimit = 1 << 22;  // keeps 28.4 fixed-point products in 64 bits

// Converts to sixteenths of a pixel, rounding to nearest: 2.53 becomes 40.48, then 40, which is
// 2.5 pixels. NaN fails the self-comparison and yields 0. Values are clamped before the cast so it
// cannot overflow.
int64_t ToFixed(double Value) {
  if (!(Value == Value)) return 0;
  return static_cast<int64_t>(std::nearbyint(std::clamp(Value, -CoordinateLimit, CoordinateLimit) * 16));
}

// Division truncates toward zero, so Q is already the ceiling unless the remainder is positive.
// For example, 7 / 16 gives 1 and -7 / 16 gives 0.
int64_t CeilDiv(int64_t Num, int64_t Den) {  // Den > 0
  const int64_t Q = Num / Den;
  return Q + ((Num % Den) > 0 ? 1 : 0);
}

// Twice the shoelace area, wrapping from the last point to the first. In the y-down screen frame,
// a positive result means the points run clockwise on screen.
double SignedArea(const TRasterContour& C) {
  double Area = 0;
  for (size_t I = 0, N = C.size(); I < N; ++I) {
    const TRasterPoint& A = C[I];
    const TRasterPoint& B = C[(I + 1) % N];
    Area += A.X * B.Y - B.X * A.Y;
  }
  return Area;
}

// Wide-pen pieces all turn the same way, so the winding rule fills their union once.
void AddOriented(std::vector<TRasterContour>& Out, TRasterContour C) {
  // Fewer than three points enclose nothing and are dropped. Negative-area pieces are reversed so
  // overlapping pieces add winding of one sign and never cancel.
  if (C.size() < 3) return;
  if (SignedArea(C) < 0) std::reverse(C.begin(), C.end());
  Out.push_back(std::move(C));
}

// ceil(pi * r) points, about two pixels of circumference each: radius 5 gives 16 points. Small
// radii are raised to 8 points, and from about radius 81.5 on the count stays at 256.
TRasterContour Circle(TRasterPoint Centre, double Radius) {
  // Clamped before the conversion: a pen may be wider than an int counts.
  const int Segments = static_cast<int>(std::clamp(std::ceil(std::numbers::pi * Radius), 8.0, 256.0));
  TRasterContour C;
  C.reserve(Segments);
  for (int I = 0; I < Segments; ++I) {
    const double A = 2 * std::numbers::pi * I / Segments;
    C.push_back({Centre.X + Radius * std::cos(A), Centre.Y + Radius * std::sin(A)});
  }
  return C;
}

// The outline of a wide polyline: a quadrilateral per segment, with caps and joins.
std::vector<TRasterContour> WidePenOutline(TRasterContour Points, bool Closed, double Width, const TRasterPen& Pen) {
  std::vector<TRasterContour> Out;
  // Removing consecutive duplicates gives every segment a non-zero length, so Normal never divides
  // by zero.
  Points.erase(std::unique(Points.begin(), Points.end(),
                           [](const TRasterPoint& A, const TRasterPoint& B) { return A.X == B.X && A.Y == B.Y; }),
               Points.end());
  // Without this, a closed figure that repeats its start point would get a zero-length closing
  // segment.
  if (Closed && Points.size() > 1 && Points.front().X == Points.back().X && Points.front().Y == Points.back().Y)
    Points.pop_back();
  const double Half = Width / 2;
  // A polyline that collapses to one point becomes a disc for round caps, a square of side Width
  // for square caps, and nothing for flat caps.
  if (Points.size() == 1) {  // a dot
    if (Pen.Cap == TRasterCap::Round) AddOriented(Out, Circle(Points[0], Half));
    if (Pen.Cap == TRasterCap::Square) {
      const TRasterPoint P = Points[0];
      AddOriented(Out, {{P.X - Half, P.Y - Half}, {P.X + Half, P.Y - Half}, {P.X + Half, P.Y + Half}, {P.X - Half, P.Y + Half}});
    }
    return Out;
  }
  if (Points.empty()) return Out;
  const size_t Count = Points.size();
  const size_t Segments = Closed ? Count : Count - 1;
  // The segment direction turned a quarter turn and scaled to Half. For (0,0) to (10,0) with Half
  // 2 it is (0, 2), which points down on screen.
  auto Normal = [&](size_t I) {
    const TRasterPoint A = Points[I], B = Points[(I + 1) % Count];
    const double Dx = B.X - A.X, Dy = B.Y - A.Y, Len = std::hypot(Dx, Dy);
    return TRasterPoint{-Dy / Len * Half, Dx / Len * Half};
  };
  for (size_t I = 0; I < Segments; ++I) {
    TRasterPoint A = Points[I], B = Points[(I + 1) % Count];
    const TRasterPoint N = Normal(I);
    if (!Closed && Pen.Cap == TRasterCap::Square) {  // stretch the ends by half the width
      // T is the segment direction with length Half. In the example above it is (2, 0), so the
      // first point moves 2 left and the last point moves 2 right.
      const TRasterPoint T{N.Y, -N.X};
      if (I == 0) A = {A.X - T.X, A.Y - T.Y};
      if (I + 1 == Segments) B = {B.X + T.X, B.Y + T.Y};
    }
    // The quadrilateral is the segment offset by +N and by -N, a band Width thick.
    AddOriented(Out, {{A.X + N.X, A.Y + N.Y}, {B.X + N.X, B.Y + N.Y}, {B.X - N.X, B.Y - N.Y}, {A.X - N.X, A.Y - N.Y}});
  }
  if (!Closed && Pen.Cap == TRasterCap::Round) {
    AddOriented(Out, Circle(Points.front(), Half));
    AddOriented(Out, Circle(Points.back(), Half));
  }
  // Joins at every inner vertex (every vertex when closed).
  for (size_t V = Closed ? 0 : 1; V < (Closed ? Count : Count - 1); ++V) {
    // Before is the segment ending at vertex V; Normal(V) belongs to the segment starting there.
    const size_t Before = (V + Count - 1) % Count;
    const TRasterPoint P = Points[V];
    if (Pen.Join == TRasterJoin::Round) {
      AddOriented(Out, Circle(P, Half));
      continue;
    }
    TRasterPoint N1 = Normal(Before), N2 = Normal(V);
    // The sign of Cross gives the turn. Take (0,0) to (10,0) to (10,10): N1 = (0, H), N2 = (-H,
    // 0), so Cross = H², a clockwise turn on screen. Negating gives (0, -H) and (H, 0), which
    // point away from the corner's inside.
    const double Cross = N1.X * N2.Y - N1.Y * N2.X;
    // Collinear segments, including an exact reversal, get no join piece.
    if (Cross == 0) continue;
    if (Cross > 0) {  // turning clockwise on screen: the outer side is the other one
      N1 = {-N1.X, -N1.Y};
      N2 = {-N2.X, -N2.Y};
    }
    // E1 and E2 are the outer corners of the two segment bands at P; the join fills the gap
    // between them.
    const TRasterPoint E1{P.X + N1.X, P.Y + N1.Y}, E2{P.X + N2.X, P.Y + N2.Y};
    if (Pen.Join == TRasterJoin::Miter) {
      // Dot / Half² is the cosine of the angle between the normals, so CosHalf is the cosine of
      // half that angle, and the tip lies Half / CosHalf from P. At a right angle the dot is 0 and
      // CosHalf is about 0.707. The ratio 1.414 then passes the default limit of 10.
      const double CosHalf = std::sqrt(std::max(0.0, (1 + (N1.X * N2.X + N1.Y * N2.Y) / (Half * Half)) / 2));
      if (CosHalf > 0 && 1 / CosHalf <= Pen.MiterLimit) {
        // Mid lies on the bisector of the outer normals. Scaled to Reach, it puts the tip of the
        // right-angled example at P + (H, -H), the square outer corner.
        const TRasterPoint Mid{(N1.X + N2.X) / 2, (N1.Y + N2.Y) / 2};
        const double Len = std::hypot(Mid.X, Mid.Y);
        const double Reach = Half / CosHalf;
        AddOriented(Out, {P, E1, {P.X + Mid.X / Len * Reach, P.Y + Mid.Y / Len * Reach}, E2});
        continue;
      }
    }
    // Bevel joins, and miters sharper than the limit, fill only the triangle between P and the two
    // outer corners.
    AddOriented(Out, {P, E1, E2});
  }
  return Out;
}

}  // namespace

// Edges are stored top to bottom. Direction is +1 when the contour ran downward and -1 when the
// ends were swapped; the winding rule sums it.
struct TRasterCanvas::TEdge {
  int64_t X0, Y0, X1, Y1;  // 28.4, Y0 < Y1
  int Direction;
};

// The library starts on the first Open. Faces stay open, keyed by file name and face index, until
// the cache is destroyed with the canvas.
struct TRasterCanvas::TFontCache {
  FT_Library Library = nullptr;
  std::map<std::pair<std::string, int>, FT_Face> Faces;
  ~TFontCache() {
    for (auto& Entry : Faces) FT_Done_Face(Entry.second);
    if (Library) FT_Done_FreeType(Library);
  }
  // Throws ELumivoxError if FreeType will not start or the file cannot be opened. A face already
  // in the map is returned without reopening the file.
  FT_Face Open(const TFontFace& Face) {
    if (!Library && FT_Init_FreeType(&Library)) throw ELumivoxError("FreeType cannot be started");
    // Noted also when cached: each run's record knows its fonts.
    NoteOpenedPath(Face.FileName, "the font file");
    const auto Key = std::make_pair(Face.FileName, Face.Index);
    auto Found = Faces.find(Key);
    if (Found != Faces.end()) return Found->second;
    FT_Face Opened = nullptr;
    if (FT_New_Face(Library, Face.FileName.c_str(), Face.Index, &Opened))
      throw ELumivoxError("Cannot read the font file " + Face.FileName);
    Faces.emplace(Key, Opened);
    return Opened;
  }
};

TRasterCanvas::TRasterCanvas(int Width, int Height, uint32_t Background)
    : RequestedWidth(Width), RequestedHeight(Height) {
  if (Width < 1 || Height < 1)
    throw ELumivoxError("A raster picture needs a size of at least 1 x 1 pixels, not " + std::to_string(Width) +
                        " x " + std::to_string(Height));
  // For example, 8192 x 8192 is 2^26 pixels, so sqrt(2^24 / 2^26) = 0.5 and the buffer is 4096 x
  // 4096. A 20000 x 10 strip is limited by its side instead: 16384 / 20000 = 0.8192, which gives
  // 16384 x 9.
  const double Pixels = static_cast<double>(Width) * Height;
  ScaleFactor = std::min({1.0, std::sqrt(static_cast<double>(MaxPixels) / Pixels),
                          static_cast<double>(MaxSide) / Width, static_cast<double>(MaxSide) / Height});
  // The 1e-9 keeps a product that lands a hair above an integer, such as 4096.0000000001, from
  // adding a whole extra column.
  BufferWidth = std::max(1, static_cast<int>(std::ceil(Width * ScaleFactor - 1e-9)));
  BufferHeight = std::max(1, static_cast<int>(std::ceil(Height * ScaleFactor - 1e-9)));
  // Rounding up may pass the cap by a row or column: shrink once more.
  while (static_cast<uint64_t>(BufferWidth) * BufferHeight > MaxPixels) {
    // Each pass cuts the factor by 0.1 % and recomputes both sides until the product fits within
    // MaxPixels.
    ScaleFactor *= 0.999;
    BufferWidth = std::max(1, static_cast<int>(std::ceil(Width * ScaleFactor)));
    BufferHeight = std::max(1, static_cast<int>(std::ceil(Height * ScaleFactor)));
  }
  Buffer.assign(static_cast<size_t>(BufferWidth) * BufferHeight, Background & 0xFFFFFF);
  ResetClip();
}

TRasterCanvas::~TRasterCanvas() = default;

// Ignores the clip, the mask and ROP2, and marks the whole buffer.
void TRasterCanvas::Clear(uint32_t Color) {
  std::fill(Buffer.begin(), Buffer.end(), Color & 0xFFFFFF);
  MarkChanged(0, 0, BufferWidth, BufferHeight);
}

// Clamps the box to the buffer and ignores empty boxes. The first box replaces an empty Changed;
// later boxes widen it to the union's bounding box.
void TRasterCanvas::MarkChanged(int Left, int Top, int Right, int Bottom) {
  Left = std::max(Left, 0), Top = std::max(Top, 0);
  Right = std::min(Right, BufferWidth), Bottom = std::min(Bottom, BufferHeight);
  if (Right <= Left || Bottom <= Top) return;
  if (Changed.Right <= Changed.Left) {
    Changed = {Left, Top, Right, Bottom};
    return;
  }
  Changed = {std::min(Changed.Left, Left), std::min(Changed.Top, Top), std::max(Changed.Right, Right),
             std::max(Changed.Bottom, Bottom)};
}

// Resets to the all-zero TArea, whose Right <= Left marks it empty.
TRasterCanvas::TArea TRasterCanvas::TakeChangedArea() { return std::exchange(Changed, TArea{}); }

void TRasterCanvas::ResetClip() {
  ClipLeft = ClipTop = 0;
  ClipRight = BufferWidth;
  ClipBottom = BufferHeight;
}

// Uses ceil(V * Scale), so a column is inside when X >= Left * Scale, as with the fills' top-left
// rule: Left 3 at scale 0.5 gives column 2. An inverted rectangle becomes empty and clips
// everything. The clip mask is left as it is.
void TRasterCanvas::SetClipRect(double Left, double Top, double Right, double Bottom) {
  auto ToBuffer = [&](double V, int Limit) {
    return static_cast<int>(std::clamp(std::ceil(V * ScaleFactor), 0.0, static_cast<double>(Limit)));
  };
  ClipLeft = ToBuffer(Left, BufferWidth);
  ClipRight = std::max(ClipLeft, ToBuffer(Right, BufferWidth));
  ClipTop = ToBuffer(Top, BufferHeight);
  ClipBottom = std::max(ClipTop, ToBuffer(Bottom, BufferHeight));
}

// The mask counts buffer pixels, not Width() * Height(). A size mismatch throws and keeps the
// previous mask.
void TRasterCanvas::SetClipMask(std::vector<uint8_t> Mask) {
  if (!Mask.empty() && Mask.size() != Buffer.size()) throw ELumivoxError("A clipping mask must cover the picture");
  ClipMask = std::move(Mask);
}

std::vector<uint8_t> TRasterCanvas::CoverageMask(const std::vector<TRasterContour>& Contours,
                                                 TRasterFillMode Mode) const {
  // A canvas of the same requested size has the same scale and buffer, so the mask lines up. Its
  // full clip and R2_COPYPEN keep this canvas's clip and ROP2 out of the result.
  TRasterCanvas Scratch(RequestedWidth, RequestedHeight, 0);
  Scratch.FillPolygon(Contours, Mode, TRasterBrush::Solid(1));
  std::vector<uint8_t> Mask(Scratch.Buffer.size());
  for (size_t I = 0; I < Mask.size(); ++I) Mask[I] = Scratch.Buffer[I] != 0;
  return Mask;
}

// Y must already lie within the clip rows, which FillScaledPolygon ensures; columns are clipped
// here. The whole clipped span is marked even where the mask or a transparent pattern pixel skips
// a pixel.
void TRasterCanvas::FillSpan(int Y, int X0, int X1, const TRasterBrush& Brush) {
  X0 = std::max(X0, ClipLeft);
  X1 = std::min(X1, ClipRight);
  if (X0 >= X1) return;
  MarkChanged(X0, Y, X1, Y + 1);
  uint32_t* Row = Buffer.data() + static_cast<size_t>(Y) * BufferWidth;
  const uint8_t* Mask = ClipMask.empty() ? nullptr : ClipMask.data() + static_cast<size_t>(Y) * BufferWidth;
  if (Brush.IsSolid()) {
    // With the pen fixed, any ROP2 is D & And ^ Xor on each bit.
    const uint32_t Xor = ApplyRop2(Rop2, Brush.Color, 0) & 0xFFFFFF;
    const uint32_t And = (ApplyRop2(Rop2, Brush.Color, 0xFFFFFF) & 0xFFFFFF) ^ Xor;
    if (!Mask) {
      for (int X = X0; X < X1; ++X) Row[X] = (Row[X] & And) ^ Xor;
      return;
    }
    for (int X = X0; X < X1; ++X)
      if (Mask[X]) Row[X] = (Row[X] & And) ^ Xor;
    return;
  }
  const TRasterImage& P = Brush.Pattern;
  // The double modulo keeps the tiled row non-negative. Columns need no such care because X never
  // drops below ClipLeft, which is at least 0.
  const int PatternY = ((Y % P.Height) + P.Height) % P.Height;
  for (int X = X0; X < X1; ++X) {
    const uint32_t Value = P.At(X % P.Width, PatternY);
    // Alpha 0 pattern pixels leave the destination. The mask drops the alpha bits that ApplyRop2
    // also combined.
    if ((Value >> 24) && (!Mask || Mask[X])) Row[X] = ApplyRop2(Rop2, Value, Row[X]) & 0xFFFFFF;
  }
}

void TRasterCanvas::FillPolygon(const std::vector<TRasterContour>& Contours, TRasterFillMode Mode,
                                const TRasterBrush& Brush) {
  // At scale 1 the contours are used as given, which avoids copying them.
  if (ScaleFactor == 1) {
    FillScaledPolygon(Contours, Mode, Brush);
    return;
  }
  std::vector<TRasterContour> Scaled = Contours;
  for (auto& C : Scaled)
    for (auto& P : C) P = {P.X * ScaleFactor, P.Y * ScaleFactor};
  FillScaledPolygon(Scaled, Mode, Brush);
}

void TRasterCanvas::FillScaledPolygon(const std::vector<TRasterContour>& Contours, TRasterFillMode Mode,
                                      const TRasterBrush& Brush) {
  // A patterned brush whose tile is empty or holds fewer than Width x Height pixels fills nothing.
  if (!Brush.IsSolid() && (Brush.Pattern.Width < 1 || Brush.Pattern.Height < 1 ||
                           Brush.Pattern.Pixels.size() < static_cast<size_t>(Brush.Pattern.Width) * Brush.Pattern.Height))
    return;
  std::vector<TEdge> Edges;
  for (const TRasterContour& C : Contours) {
    // Each contour closes by an edge from its last point to its first; a single point yields no
    // edge.
    for (size_t I = 0, N = C.size(); N > 1 && I < N; ++I) {
      const TRasterPoint& A = C[I];
      const TRasterPoint& B = C[(I + 1) % N];
      int64_t X0 = ToFixed(A.X), Y0 = ToFixed(A.Y), X1 = ToFixed(B.X), Y1 = ToFixed(B.Y);
      // Edges that become horizontal after rounding never cross a sample line.
      if (Y0 == Y1) continue;
      int Direction = 1;
      if (Y0 > Y1) {
        std::swap(X0, X1);
        std::swap(Y0, Y1);
        Direction = -1;
      }
      Edges.push_back({X0, Y0, X1, Y1, Direction});
    }
  }
  if (Edges.empty()) return;
  std::sort(Edges.begin(), Edges.end(), [](const TEdge& A, const TEdge& B) { return A.Y0 < B.Y0; });
  int64_t MaxY = 0;
  for (const TEdge& E : Edges) MaxY = std::max(MaxY, E.Y1);
  // Rows whose sample line Y * 16 lies in [Y0, Y1) of some edge.
  const int FirstRow = static_cast<int>(std::max<int64_t>(ClipTop, CeilDiv(Edges.front().Y0, 16)));
  const int EndRow = static_cast<int>(std::min<int64_t>(ClipBottom, CeilDiv(MaxY, 16)));
  std::vector<const TEdge*> Active;
  std::vector<std::pair<int64_t, int>> Crossings;
  size_t Next = 0;
  for (int Y = FirstRow; Y < EndRow; ++Y) {
    const int64_t Sample = static_cast<int64_t>(Y) * 16;
    while (Next < Edges.size() && Edges[Next].Y0 <= Sample) Active.push_back(&Edges[Next++]);
    // The intervals are half-open, so a vertex shared by an ending edge and a starting edge is
    // crossed only once.
    std::erase_if(Active, [&](const TEdge* E) { return E->Y1 <= Sample; });
    Crossings.clear();
    for (const TEdge* E : Active) {
      // The first pixel at or right of the crossing: ceil(x / 16).
      const int64_t Dy = E->Y1 - E->Y0;
      // This is x = (X0 + (Sample - Y0) * (X1 - X0) / Dy) / 16 as one exact integer fraction, so
      // the ceiling has no rounding error. The coordinate clamp keeps the products within 64 bits.
      const int64_t Num = E->X0 * Dy + (Sample - E->Y0) * (E->X1 - E->X0);
      Crossings.emplace_back(CeilDiv(Num, Dy * 16), E->Direction);
    }
    std::sort(Crossings.begin(), Crossings.end());
    int Winding = 0;
    for (size_t I = 0; I + 1 < Crossings.size(); ++I) {
      Winding += Mode == TRasterFillMode::Winding ? Crossings[I].second : 1;
      const bool Inside = Mode == TRasterFillMode::Winding ? Winding != 0 : (Winding & 1);
      if (!Inside) continue;
      const int64_t X0 = std::max<int64_t>(Crossings[I].first, ClipLeft);
      const int64_t X1 = std::min<int64_t>(Crossings[I + 1].first, ClipRight);
      if (X0 < X1) FillSpan(Y, static_cast<int>(X0), static_cast<int>(X1), Brush);
    }
  }
}

// Bresenham in its all-octant form: each step moves in x, in y or in both, as the error term
// decides. For (0,0) to (3,1), Dx 3, Dy -1 and Error 2 plot (0,0), (1,0) and (2,1), then stop on
// reaching (3,1).
void TRasterCanvas::CosmeticLine(int X0, int Y0, int X1, int Y1, uint32_t Color) {
  const int Dx = std::abs(X1 - X0), Dy = -std::abs(Y1 - Y0);
  const int Sx = X0 < X1 ? 1 : -1, Sy = Y0 < Y1 ? 1 : -1;
  int Error = Dx + Dy;
  const uint32_t Xor = ApplyRop2(Rop2, Color, 0) & 0xFFFFFF;
  const uint32_t And = (ApplyRop2(Rop2, Color, 0xFFFFFF) & 0xFFFFFF) ^ Xor;
  // The box includes both ends even though the last pixel is not drawn.
  MarkChanged(std::min(X0, X1), std::min(Y0, Y1), std::max(X0, X1) + 1, std::max(Y0, Y1) + 1);
  int X = X0, Y = Y0;
  // Long lines outside the picture still end: at most Dx - Dy steps.
  for (int64_t Steps = static_cast<int64_t>(Dx) - Dy; Steps > 0; --Steps) {
    // Clipped pixels are still stepped through, so the visible part follows the full line's path.
    if (X >= ClipLeft && X < ClipRight && Y >= ClipTop && Y < ClipBottom && !Masked(X, Y)) {
      uint32_t& P = Buffer[static_cast<size_t>(Y) * BufferWidth + X];
      P = (P & And) ^ Xor;
    }
    const int E2 = 2 * Error;
    if (E2 >= Dy) {
      // An axis that already sits at its end coordinate cannot step further, so the line is
      // finished and cannot overshoot.
      if (X == X1) break;
      Error += Dy;
      X += Sx;
    }
    if (E2 <= Dx) {
      if (Y == Y1) break;
      Error += Dx;
      Y += Sy;
    }
    if (X == X1 && Y == Y1) break;  // the last pixel is left out
  }
}

// Width is compared in buffer pixels, so a 1.5-pixel pen at scale 0.5 draws cosmetically. Wide
// pens fill with the current ROP2. Per row the spans are disjoint, so an XOR pen flips each
// covered pixel once.
void TRasterCanvas::StrokePolyline(const TRasterContour& Points, bool Closed, const TRasterPen& Pen) {
  if (Points.empty()) return;
  const double Width = Pen.Width * ScaleFactor;
  if (Width > 1) {
    TRasterContour Scaled = Points;
    for (auto& P : Scaled) P = {P.X * ScaleFactor, P.Y * ScaleFactor};
    FillScaledPolygon(WidePenOutline(std::move(Scaled), Closed, Width, Pen), TRasterFillMode::Winding,
                      TRasterBrush::Solid(Pen.Color));
    return;
  }
  // Clamped before conversion so the int cast cannot overflow.
  auto Round = [&](double V) {
    return static_cast<int>(std::nearbyint(std::clamp(V * ScaleFactor, -CoordinateLimit, CoordinateLimit)));
  };
  const size_t Count = Points.size();
  // One point, open, gives no segment. One point, closed, gives a zero-length one, which
  // CosmeticLine skips.
  const size_t Segments = Closed ? Count : Count - 1;
  for (size_t I = 0; I < Segments; ++I) {
    const TRasterPoint& A = Points[I];
    const TRasterPoint& B = Points[(I + 1) % Count];
    CosmeticLine(Round(A.X), Round(A.Y), Round(B.X), Round(B.Y), Pen.Color);
  }
}

namespace {

// Nearest-neighbour mapping of the buffer pixels covered by [Dest, Dest + Size)
// onto [Src, Src + SrcSize): First is the first buffer pixel, Map the source
// index for each; a negative size on either side mirrors.
struct TAxisMap {
  int First = 0;
  std::vector<int> Map;
};

// Example: destination A = 0, B = 4 over a source length of 2 gives offsets 1·2/8 = 0, 3·2/8 = 0,
// 5·2/8 = 1 and 7·2/8 = 1, so each source pixel is doubled. Mirroring turns these into 1, 1, 0, 0.
TAxisMap MapAxis(double Dest, double Size, double Scale, int Src, int SrcSize, int ClipLow, int ClipHigh, int Limit) {
  TAxisMap Axis;
  double Start = Dest * Scale, End = (Dest + Size) * Scale;
  // Mirroring needs exactly one negative size; two negative sizes cancel out.
  const bool Mirrored = (End < Start) != (SrcSize < 0);
  if (End < Start) std::swap(Start, End);
  const int64_t A = static_cast<int64_t>(std::nearbyint(std::clamp(Start, -CoordinateLimit, CoordinateLimit)));
  const int64_t B = static_cast<int64_t>(std::nearbyint(std::clamp(End, -CoordinateLimit, CoordinateLimit)));
  const int Length = std::abs(SrcSize);
  // Low is the smaller end of the source range, so a negative SrcSize counts back from Src.
  const int Low = SrcSize < 0 ? Src + SrcSize : Src;
  // A destination that rounds to zero width, or an empty source range, yields an empty Map.
  if (B <= A || Length == 0) return Axis;
  const int64_t From = std::max<int64_t>(A, ClipLow), To = std::min<int64_t>(B, ClipHigh);
  Axis.First = static_cast<int>(From);
  for (int64_t P = From; P < To; ++P) {
    // The centre of the pixel, as a fraction of the destination.
    const int64_t Offset = (2 * (P - A) + 1) * Length / (2 * (B - A));
    int S = Low + static_cast<int>(Mirrored ? Length - 1 - Offset : Offset);
    // Indices past the image are held at its edge, so a source rectangle running outside the image
    // repeats its border pixels.
    Axis.Map.push_back(std::clamp(S, 0, std::max(0, Limit - 1)));
  }
  return Axis;
}

}  // namespace

void TRasterCanvas::StretchBlt(double DestX, double DestY, double DestW, double DestH, const TRasterImage* Source,
                               int SrcX, int SrcY, int SrcW, int SrcH, uint32_t Rop, const TRasterBrush& Brush,
                               const TRasterMask* Mask, uint32_t BackRop) {
  // With a mask, BackRop paints the background pixels, so the source is needed if either operation
  // reads it.
  const bool NeedsSource = Rop3UsesSource(Rop) || (Mask && Rop3UsesSource(BackRop));
  const bool HasSource = Source && Source->Width > 0 && Source->Height > 0 &&
                         Source->Pixels.size() >= static_cast<size_t>(Source->Width) * Source->Height;
  if (NeedsSource && !HasSource) return;  // the device context refuses such a blit
  if (!HasSource) {  // the destination alone: map it as a 1 x 1 source
    SrcX = SrcY = 0;
    // The signs follow the destination so nothing mirrors. A negative size gives index -1, which
    // the clamp in MapAxis turns into 0.
    SrcW = (DestW < 0) ? -1 : 1;
    SrcH = (DestH < 0) ? -1 : 1;
  }
  const int SourceWidth = HasSource ? Source->Width : 1, SourceHeight = HasSource ? Source->Height : 1;
  const TAxisMap Columns = MapAxis(DestX, DestW, ScaleFactor, SrcX, SrcW, ClipLeft, ClipRight, SourceWidth);
  const TAxisMap Rows = MapAxis(DestY, DestH, ScaleFactor, SrcY, SrcH, ClipTop, ClipBottom, SourceHeight);
  const bool MaskUsable = Mask && Mask->Bits.size() >= static_cast<size_t>(Mask->Width) * Mask->Height;
  MarkChanged(Columns.First, Rows.First, Columns.First + static_cast<int>(Columns.Map.size()),
              Rows.First + static_cast<int>(Rows.Map.size()));
  for (size_t R = 0; R < Rows.Map.size(); ++R) {
    const int Y = Rows.First + static_cast<int>(R);
    uint32_t* Row = Buffer.data() + static_cast<size_t>(Y) * BufferWidth;
    for (size_t C = 0; C < Columns.Map.size(); ++C) {
      const int X = Columns.First + static_cast<int>(C);
      const int Sx = Columns.Map[C], Sy = Rows.Map[R];
      // Without a source, S is 0; a ROP that ignores the source never reads it.
      const uint32_t S = HasSource ? Source->At(Sx, Sy) & 0xFFFFFF : 0;
      // Pattern pixels keep their alpha byte, but the ROP works bit by bit and the result is cut
      // to RGB, so alpha plays no part here. Rop2 is not applied to blits either.
      uint32_t Pattern = Brush.Color;
      if (!Brush.IsSolid() && Brush.Pattern.Width > 0 && Brush.Pattern.Height > 0)
        Pattern = Brush.Pattern.At(X % Brush.Pattern.Width, Y % Brush.Pattern.Height);
      if (Masked(X, Y)) continue;
      uint32_t Op = Rop;
      if (MaskUsable) {
        // The mask is indexed by source coordinates; pixels beyond its size take BackRop.
        const bool Inside = Sx < Mask->Width && Sy < Mask->Height;
        if (!Inside || !Mask->Bits[static_cast<size_t>(Sy) * Mask->Width + Sx]) Op = BackRop;
      }
      Row[X] = ApplyRop3(Op, S, Pattern, Row[X]) & 0xFFFFFF;
    }
  }
}

void TRasterCanvas::AlphaBlend(double DestX, double DestY, double DestW, double DestH, const TRasterImage& Source,
                               int SrcX, int SrcY, int SrcW, int SrcH, uint8_t ConstantAlpha, bool PerPixelAlpha) {
  if (Source.Width < 1 || Source.Height < 1 ||
      Source.Pixels.size() < static_cast<size_t>(Source.Width) * Source.Height)
    return;
  const TAxisMap Columns = MapAxis(DestX, DestW, ScaleFactor, SrcX, SrcW, ClipLeft, ClipRight, Source.Width);
  const TAxisMap Rows = MapAxis(DestY, DestH, ScaleFactor, SrcY, SrcH, ClipTop, ClipBottom, Source.Height);
  MarkChanged(Columns.First, Rows.First, Columns.First + static_cast<int>(Columns.Map.size()),
              Rows.First + static_cast<int>(Rows.Map.size()));
  for (size_t R = 0; R < Rows.Map.size(); ++R) {
    const int Y = Rows.First + static_cast<int>(R);
    uint32_t* Row = Buffer.data() + static_cast<size_t>(Y) * BufferWidth;
    for (size_t C = 0; C < Columns.Map.size(); ++C) {
      if (Masked(Columns.First + static_cast<int>(C), Y)) continue;
      uint32_t& D = Row[Columns.First + static_cast<int>(C)];
      const uint32_t S = Source.At(Columns.Map[C], Rows.Map[R]);
      // Source channels premultiplied: result = S * k + D * (1 - a * k).
      const unsigned SourceAlpha = PerPixelAlpha ? (S >> 24) : 255;
      // Alpha is a · k in the range 0 to 255. Source channels are scaled by ConstantAlpha alone
      // because they already carry their own alpha.
      const unsigned Alpha = SourceAlpha * ConstantAlpha / 255;
      uint32_t Out = 0;
      for (int Shift = 0; Shift < 24; Shift += 8) {
        const unsigned Sc = (S >> Shift) & 0xFF, Dc = (D >> Shift) & 0xFF;
        const unsigned Value = (Sc * ConstantAlpha + Dc * (255 - Alpha) + 127) / 255;
        // A channel larger than its alpha can push the sum past 255, hence the clamp.
        Out |= std::min(255u, Value) << Shift;
      }
      D = Out;
    }
  }
}

// Bits run most significant first, and clear bits leave the destination. A negative Pitch stores
// rows bottom-up, so row R starts (Rows - 1 - R) * |Pitch| bytes in.
void TRasterCanvas::PlotMono(int X, int Y, int Width, int Rows, int Pitch, const uint8_t* Bits, uint32_t Color) {
  MarkChanged(X, Y, X + Width, Y + Rows);
  for (int R = 0; R < Rows; ++R) {
    const int Py = Y + R;
    if (Py < ClipTop || Py >= ClipBottom) continue;
    const uint8_t* Line = Pitch >= 0 ? Bits + static_cast<ptrdiff_t>(R) * Pitch
                                     : Bits + static_cast<ptrdiff_t>(Rows - 1 - R) * -Pitch;
    for (int C = 0; C < Width; ++C) {
      const int Px = X + C;
      if (Px < ClipLeft || Px >= ClipRight || Masked(Px, Py)) continue;
      if (Line[C >> 3] & (0x80 >> (C & 7))) Buffer[static_cast<size_t>(Py) * BufferWidth + Px] = Color & 0xFFFFFF;
    }
  }
}

// The em height in buffer pixels must be between 1 and 4096; NaN fails the first test.
void TRasterCanvas::DrawText(const TRasterText& Text) {
  const double Em = Text.EmHeight * ScaleFactor;
  if (!(Em >= 1) || Em > 4096 || Text.Text.empty()) return;
  if (!Fonts) Fonts = std::make_unique<TFontCache>();
  const TFontFace FaceInfo = FindFontFace(Text.FontName, Text.Bold, Text.Italic);
  FT_Face Face = Fonts->Open(FaceInfo);
  // At 72 dpi one point is one pixel, so a 26.6 char size of Em * 64 makes the em Em buffer
  // pixels. If the size is refused, the text is skipped.
  if (FT_Set_Char_Size(Face, 0, static_cast<FT_F26Dot6>(std::nearbyint(Em * 64)), 72, 72)) return;
  const double Radians = Text.Angle * std::numbers::pi / 180;
  const double Cos = std::cos(Radians), Sin = std::sin(Radians);
  const double Slant = FaceInfo.SyntheticItalic ? 0.2 : 0;
  // FreeType's Y points up: a counter-clockwise turn on screen is one there too.
  FT_Matrix Matrix;
  // This is the rotation times a shear that adds 0.2 y to x, in 16.16 fixed point. At 90 degrees
  // with no slant it maps (1, 0) to (0, 1), upward in FreeType's frame.
  Matrix.xx = static_cast<FT_Fixed>(std::nearbyint(Cos * 65536));
  Matrix.xy = static_cast<FT_Fixed>(std::nearbyint((Cos * Slant - Sin) * 65536));
  Matrix.yx = static_cast<FT_Fixed>(std::nearbyint(Sin * 65536));
  Matrix.yy = static_cast<FT_Fixed>(std::nearbyint((Sin * Slant + Cos) * 65536));
  double Advance = 0;  // along the baseline, buffer pixels
  const std::u16string& S = Text.Text;
  for (size_t I = 0; I < S.size(); ++I) {
    char32_t Code = S[I];
    // Unit is the first UTF-16 unit of the character and indexes Advances.
    const size_t Unit = I;
    // A high surrogate followed by a low one forms one code point: D800 DC00 gives 0x10000. An
    // unpaired surrogate passes through as it is.
    if (Code >= 0xD800 && Code < 0xDC00 && I + 1 < S.size() && S[I + 1] >= 0xDC00 && S[I + 1] < 0xE000) {
      Code = 0x10000 + ((Code - 0xD800) << 10) + (S[I + 1] - 0xDC00);
      ++I;
    }
    // Screen y grows downward, so a positive angle raises the origin: at 90 degrees each advance
    // lowers y by the advance.
    const double OriginX = Text.X * ScaleFactor + Advance * Cos;
    const double OriginY = Text.Y * ScaleFactor - Advance * Sin;
    const double BaseX = std::floor(OriginX), BaseY = std::floor(OriginY);
    FT_Vector Delta;
    // The whole pixels place the bitmap, and the fraction goes to FreeType as a 26.6 offset,
    // negated in y. The transform is therefore reset for each glyph.
    Delta.x = static_cast<FT_Pos>(std::nearbyint((OriginX - BaseX) * 64));
    Delta.y = static_cast<FT_Pos>(std::nearbyint(-(OriginY - BaseY) * 64));
    FT_Set_Transform(Face, &Matrix, &Delta);
    const FT_UInt Glyph = FT_Get_Char_Index(Face, Code);
    double GlyphAdvance = 0;
    // Hinting and embedded bitmaps are off, so the transformed outline is rendered. A glyph that
    // fails to load advances by 0 unless Advances supplies a value.
    if (!FT_Load_Glyph(Face, Glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) {
      FT_GlyphSlot Slot = Face->glyph;
      // The 16.16 linear advance ignores the transform; at this char size it is in buffer pixels.
      GlyphAdvance = Slot->linearHoriAdvance / 65536.0;
      if (FaceInfo.SyntheticBold && Slot->format == FT_GLYPH_FORMAT_OUTLINE)
        FT_Outline_EmboldenXY(&Slot->outline, static_cast<FT_Pos>(Em * 64 / 24), 0);
      // BaseY - bitmap_top turns FreeType's upward top offset into the screen row of the bitmap's
      // first line.
      if (!FT_Render_Glyph(Slot, FT_RENDER_MODE_MONO) && Slot->bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
        PlotMono(static_cast<int>(BaseX) + Slot->bitmap_left, static_cast<int>(BaseY) - Slot->bitmap_top,
                 static_cast<int>(Slot->bitmap.width), static_cast<int>(Slot->bitmap.rows), Slot->bitmap.pitch,
                 Slot->bitmap.buffer, Text.Color);
    }
    // Record advances are device pixels scaled into buffer pixels. For a surrogate pair, the
    // second unit's advance is added too.
    Advance += Unit < Text.Advances.size() ? Text.Advances[Unit] * ScaleFactor : GlyphAdvance;
    if (Code >= 0x10000 && Unit + 1 < Text.Advances.size()) Advance += Text.Advances[Unit + 1] * ScaleFactor;
  }
  // The face is cached and shared, so its transform returns to identity.
  FT_Set_Transform(Face, nullptr, nullptr);
}

}  // namespace lumivox
