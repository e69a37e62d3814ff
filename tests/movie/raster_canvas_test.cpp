// The software rasteriser of the metafile raster fall-back: raster operation
// truth tables, fill rules, pixel inclusion, pens, blits, text, the size cap,
// and polygon fills compared with Pillow's.
#include "movie/metafile/raster_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "swf/errors.h"
#include "tests/movie/image_test_util.h"

namespace lumivox {
namespace {

constexpr uint32_t White = 0xFFFFFF, Black = 0;

// A pixel counts only when all 32 bits equal Color.
int CountPixels(const TRasterCanvas& C, uint32_t Color) {
  int N = 0;
  for (uint32_t P : C.Pixels()) N += P == Color;
  return N;
}

// Corners run left-top, right-top, right-bottom, left-bottom; the winding tests reverse this order
// to get the opposite orientation.
TRasterContour Box(double L, double T, double R, double B) { return {{L, T}, {R, T}, {R, B}, {L, B}}; }

// ---- raster operations ----

struct TRop2Case {
  int Code;
  const char* Name;
  // Reference function of pen P and destination D, computed on whole words and masked to 24 bits
  // by the test.
  uint32_t (*Expected)(uint32_t P, uint32_t D);
};

// Each of the 16 two-input Boolean functions of pen and destination appears once.
const TRop2Case Rop2Cases[] = {
    {rop2::R2_BLACK, "R2_BLACK", [](uint32_t, uint32_t) { return 0u; }},
    {rop2::R2_NOTMERGEPEN, "R2_NOTMERGEPEN", [](uint32_t P, uint32_t D) { return ~(P | D); }},
    {rop2::R2_MASKNOTPEN, "R2_MASKNOTPEN", [](uint32_t P, uint32_t D) { return ~P & D; }},
    {rop2::R2_NOTCOPYPEN, "R2_NOTCOPYPEN", [](uint32_t P, uint32_t) { return ~P; }},
    {rop2::R2_MASKPENNOT, "R2_MASKPENNOT", [](uint32_t P, uint32_t D) { return P & ~D; }},
    {rop2::R2_NOT, "R2_NOT", [](uint32_t, uint32_t D) { return ~D; }},
    {rop2::R2_XORPEN, "R2_XORPEN", [](uint32_t P, uint32_t D) { return P ^ D; }},
    {rop2::R2_NOTMASKPEN, "R2_NOTMASKPEN", [](uint32_t P, uint32_t D) { return ~(P & D); }},
    {rop2::R2_MASKPEN, "R2_MASKPEN", [](uint32_t P, uint32_t D) { return P & D; }},
    {rop2::R2_NOTXORPEN, "R2_NOTXORPEN", [](uint32_t P, uint32_t D) { return ~(P ^ D); }},
    {rop2::R2_NOP, "R2_NOP", [](uint32_t, uint32_t D) { return D; }},
    {rop2::R2_MERGENOTPEN, "R2_MERGENOTPEN", [](uint32_t P, uint32_t D) { return ~P | D; }},
    {rop2::R2_COPYPEN, "R2_COPYPEN", [](uint32_t P, uint32_t) { return P; }},
    {rop2::R2_MERGEPENNOT, "R2_MERGEPENNOT", [](uint32_t P, uint32_t D) { return P | ~D; }},
    {rop2::R2_MERGEPEN, "R2_MERGEPEN", [](uint32_t P, uint32_t D) { return P | D; }},
    {rop2::R2_WHITE, "R2_WHITE", [](uint32_t, uint32_t) { return ~0u; }},
};

TEST(RasterCanvasRop2, AllSixteenCodesOnValuesFillsAndLines) {
  const uint32_t Pen = 0x55F00F, Dest = 0xA3C35A;
  for (const TRop2Case& Case : Rop2Cases) {
    SCOPED_TRACE(Case.Name);
    // The same expected value must come out of the bare function, the inside of a filled box and a
    // pixel of a line. Pixels outside the shape keep Dest.
    const uint32_t Expected = Case.Expected(Pen, Dest) & 0xFFFFFF;
    EXPECT_EQ(ApplyRop2(Case.Code, Pen, Dest) & 0xFFFFFF, Expected);

    TRasterCanvas Fill(8, 8, Dest);
    Fill.SetRop2(Case.Code);
    Fill.FillPolygon({Box(2, 2, 6, 6)}, TRasterFillMode::Alternate, TRasterBrush::Solid(Pen));
    EXPECT_EQ(Fill.Pixel(3, 3), Expected);
    EXPECT_EQ(Fill.Pixel(0, 0), Dest);

    TRasterCanvas Line(8, 8, Dest);
    Line.SetRop2(Case.Code);
    // A cosmetic line along row 4 reaches (3,4) and leaves row 3 alone.
    Line.StrokePolyline({{0, 4}, {8, 4}}, false, TRasterPen{Pen, 1});
    EXPECT_EQ(Line.Pixel(3, 4), Expected);
    EXPECT_EQ(Line.Pixel(3, 3), Dest);
  }
  // Codes 0 and 17 lie outside the table and leave the destination unchanged.
  EXPECT_EQ(ApplyRop2(0, Pen, Dest), Dest);
  EXPECT_EQ(ApplyRop2(17, Pen, Dest), Dest);
}

struct TRop3Case {
  const char* Name;
  uint32_t Rop;
  uint32_t (*Expected)(uint32_t S, uint32_t P, uint32_t D);
  // Whether the operation reads the source bitmap and the pattern brush; only operations whose
  // UsesSource is false can draw with a null source.
  bool UsesSource, UsesPattern;
};

const TRop3Case Rop3Cases[] = {
    {"SRCCOPY", 0x00CC0020, [](uint32_t S, uint32_t, uint32_t) { return S; }, true, false},
    {"SRCPAINT", 0x00EE0086, [](uint32_t S, uint32_t, uint32_t D) { return S | D; }, true, false},
    {"SRCAND", 0x008800C6, [](uint32_t S, uint32_t, uint32_t D) { return S & D; }, true, false},
    {"SRCINVERT", 0x00660046, [](uint32_t S, uint32_t, uint32_t D) { return S ^ D; }, true, false},
    {"SRCERASE", 0x00440328, [](uint32_t S, uint32_t, uint32_t D) { return S & ~D; }, true, false},
    {"NOTSRCCOPY", 0x00330008, [](uint32_t S, uint32_t, uint32_t) { return ~S; }, true, false},
    {"NOTSRCERASE", 0x001100A6, [](uint32_t S, uint32_t, uint32_t D) { return ~(S | D); }, true, false},
    {"MERGECOPY", 0x00C000CA, [](uint32_t S, uint32_t P, uint32_t) { return P & S; }, true, true},
    {"MERGEPAINT", 0x00BB0226, [](uint32_t S, uint32_t, uint32_t D) { return ~S | D; }, true, false},
    {"PATCOPY", 0x00F00021, [](uint32_t, uint32_t P, uint32_t) { return P; }, false, true},
    {"PATPAINT", 0x00FB0A09, [](uint32_t S, uint32_t P, uint32_t D) { return P | ~S | D; }, true, true},
    {"PATINVERT", 0x005A0049, [](uint32_t, uint32_t P, uint32_t D) { return P ^ D; }, false, true},
    {"DSTINVERT", 0x00550009, [](uint32_t, uint32_t, uint32_t D) { return ~D; }, false, false},
    {"BLACKNESS", 0x00000042, [](uint32_t, uint32_t, uint32_t) { return 0u; }, false, false},
    {"WHITENESS", 0x00FF0062, [](uint32_t, uint32_t, uint32_t) { return ~0u; }, false, false},
    {"DSTCOPY", 0x00AA0029, [](uint32_t, uint32_t, uint32_t D) { return D; }, false, false},
    {"PSDPxax (0xB8)", 0x00B8074A, [](uint32_t S, uint32_t P, uint32_t D) { return ((D ^ P) & S) ^ P; }, true, true},
};

TEST(RasterCanvasRop3, NamedOperationsOnValuesAndThroughABlit) {
  const uint32_t S = 0x3C96E1, P = 0x0FF055, D = 0xA3C35A;
  // A one-pixel source stretched over 4 x 4 makes every covered pixel come from the same S.
  TRasterImage Source{1, 1, {S}};
  for (const TRop3Case& Case : Rop3Cases) {
    SCOPED_TRACE(Case.Name);
    const uint32_t Expected = Case.Expected(S, P, D) & 0xFFFFFF;
    EXPECT_EQ(ApplyRop3(Case.Rop, S, P, D) & 0xFFFFFF, Expected);
    EXPECT_EQ(Rop3UsesSource(Case.Rop), Case.UsesSource);
    EXPECT_EQ(Rop3UsesPattern(Case.Rop), Case.UsesPattern);

    TRasterCanvas Canvas(6, 6, D);
    // The destination spans x and y 1 to 4, so (0,0) and (5,5) lie outside it and must keep D.
    Canvas.StretchBlt(1, 1, 4, 4, &Source, 0, 0, 1, 1, Case.Rop, TRasterBrush::Solid(P));
    EXPECT_EQ(Canvas.Pixel(2, 2), Expected);
    EXPECT_EQ(Canvas.Pixel(0, 0), D);
    EXPECT_EQ(Canvas.Pixel(5, 5), D);
  }
}

// With P, S and D set to the columns of the truth table, any operation
// answers its own table byte.
TEST(RasterCanvasRop3, EveryTableIsEvaluatedFromItsBits) {
  for (uint32_t Table = 0; Table < 256; ++Table) {
    // 0xCC, 0xF0 and 0xAA are the source, pattern and destination columns of the truth table, so
    // bit i of the result is the table entry for row i and the low byte equals Table. The table
    // byte sits in bits 16 to 23 of the operation code.
    EXPECT_EQ(ApplyRop3(Table << 16, 0xCC, 0xF0, 0xAA) & 0xFF, Table) << Table;
    // The low word (the operation's encoding) is not read.
    EXPECT_EQ(ApplyRop3((Table << 16) | 0xFFFF, 0xCC, 0xF0, 0xAA) & 0xFF, Table) << Table;
  }
}

TEST(RasterCanvasRop3, BlitNeedingASourceWithoutOneDrawsNothing) {
  TRasterCanvas Canvas(4, 4, 0x123456);
  // SRCCOPY reads a source, so with nullptr all 16 pixels keep 0x123456.
  Canvas.StretchBlt(0, 0, 4, 4, nullptr, 0, 0, 1, 1, 0x00CC0020, TRasterBrush::Solid(0));
  EXPECT_EQ(CountPixels(Canvas, 0x123456), 16);
  // DSTINVERT reads no source, so the null source and zero source size still draw: 0x123456
  // inverted in 24 bits is 0xEDCBA9.
  Canvas.StretchBlt(0, 0, 4, 4, nullptr, 0, 0, 0, 0, 0x00550009, TRasterBrush::Solid(0));  // DSTINVERT
  EXPECT_EQ(CountPixels(Canvas, 0xEDCBA9), 16);
}

// ---- fills ----

// A five-pointed star drawn in one stroke: its centre pentagon is crossed twice.
const TRasterContour Star = {{50, 2}, {79, 92}, {2, 36}, {98, 36}, {21, 92}};

TEST(RasterCanvasFill, StarInBothFillModes) {
  TRasterCanvas Alternate(100, 100, White), Winding(100, 100, White);
  Alternate.FillPolygon({Star}, TRasterFillMode::Alternate, TRasterBrush::Solid(Black));
  Winding.FillPolygon({Star}, TRasterFillMode::Winding, TRasterBrush::Solid(Black));
  // Even-odd leaves a region crossed twice empty, while nonzero fills it.
  struct {
    int X, Y;
    uint32_t Alternate, Winding;
  } const Cases[] = {
      {50, 50, White, Black},  // centre: winding number 2
      {50, 10, Black, Black},  // top point
      {10, 38, Black, Black},  // left point
      {50, 90, White, White},  // between the lower points
      {2, 2, White, White},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(Alternate.Pixel(C.X, C.Y), C.Alternate) << C.X << "," << C.Y;
    EXPECT_EQ(Winding.Pixel(C.X, C.Y), C.Winding) << C.X << "," << C.Y;
  }
  // The pentagon that only the winding rule fills is more than 500 pixels.
  EXPECT_GT(CountPixels(Winding, Black), CountPixels(Alternate, Black) + 500);
}

TEST(RasterCanvasFill, NestedContoursMakeAHoleUnlessTheyWindTheSameWay) {
  const TRasterContour Outer = Box(0, 0, 20, 20), SameWay = Box(5, 5, 15, 15);
  // Corners listed in the reverse order of Box, so this square winds the other way round.
  const TRasterContour OtherWay = {{5, 5}, {5, 15}, {15, 15}, {15, 5}};
  struct {
    TRasterFillMode Mode;
    const TRasterContour* Inner;
    uint32_t Centre;
  } const Cases[] = {
      {TRasterFillMode::Alternate, &SameWay, White},
      {TRasterFillMode::Winding, &SameWay, Black},
      {TRasterFillMode::Alternate, &OtherWay, White},
      {TRasterFillMode::Winding, &OtherWay, White},
  };
  // Under the winding rule a same-way inner square raises the count to 2 (filled) and an opposite
  // one cancels it to 0 (empty). Even-odd empties the inside in both cases, and the ring at (2,2)
  // is filled in every case.
  for (const auto& C : Cases) {
    TRasterCanvas Canvas(20, 20, White);
    Canvas.FillPolygon({Outer, *C.Inner}, C.Mode, TRasterBrush::Solid(Black));
    EXPECT_EQ(Canvas.Pixel(10, 10), C.Centre);
    EXPECT_EQ(Canvas.Pixel(2, 2), Black);
  }
}

TEST(RasterCanvasFill, PixelInclusionFollowsTheTopLeftRule) {
  // A pixel is filled when its top-left corner, the integer point (X,Y), lies inside; points on a
  // left or top edge count, points on a right or bottom edge do not. Box(2,2,6,6) thus fills x and
  // y 2 to 5, 16 pixels, and the square from 0.5 to 2.5 holds only points 1 and 2 each way, 4
  // pixels.
  struct {
    const char* Name;
    TRasterContour Polygon;
    std::vector<std::pair<int, int>> Filled, Empty;
    int Count;
  } const Cases[] = {
      {"integer square: right column and bottom row left out", Box(2, 2, 6, 6), {{2, 2}, {5, 5}}, {{6, 3}, {3, 6}, {1, 2}, {2, 1}}, 16},
      {"triangle with a flat top keeps its top row", {{0, 0}, {8, 0}, {0, 8}}, {{0, 0}, {7, 0}, {0, 7}}, {{8, 0}, {4, 4}}, 36},
      {"triangle with a flat bottom drops its bottom row", {{0, 0}, {8, 8}, {0, 8}}, {{0, 1}, {0, 7}, {6, 7}}, {{0, 8}, {0, 0}, {7, 7}}, 28},
      {"half-pixel square covers only the corner it contains", Box(0.5, 0.5, 2.5, 2.5), {{1, 1}, {2, 2}}, {{0, 0}, {3, 3}, {0, 1}}, 4},
      {"zero area fills nothing", {{1, 1}, {5, 5}, {3, 3}}, {}, {{1, 1}, {3, 3}}, 0},
      {"a sliver thinner than a pixel between samples fills nothing", Box(1.25, 0, 1.75, 8), {}, {{1, 3}, {2, 3}}, 0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TRasterCanvas Canvas(10, 10, White);
    Canvas.FillPolygon({C.Polygon}, TRasterFillMode::Alternate, TRasterBrush::Solid(Black));
    // Flat-bottom triangle: row y keeps x 0 to y-1, since x = y lies on its right edge, so rows 1
    // to 7 give 1+2+…+7 = 28. The flat-top one gives 8+7+…+1 = 36.
    for (auto [X, Y] : C.Filled) EXPECT_EQ(Canvas.Pixel(X, Y), Black) << X << "," << Y;
    for (auto [X, Y] : C.Empty) EXPECT_EQ(Canvas.Pixel(X, Y), White) << X << "," << Y;
    EXPECT_EQ(CountPixels(Canvas, Black), C.Count);
  }
}

// Shapes that share an edge cover each pixel once: XOR leaves no seam and no gap.
TEST(RasterCanvasFill, AdjacentPolygonsShareNoPixel) {
  // XOR turns a pixel white when it is covered once and back to black when it is covered twice.
  // 225 white pixels over the 15 x 15 square therefore prove each was covered exactly once, with
  // no gap.
  TRasterCanvas Canvas(20, 20, Black);
  Canvas.SetRop2(rop2::R2_XORPEN);
  const TRasterBrush Pen = TRasterBrush::Solid(White);
  Canvas.FillPolygon({{{2, 2}, {17, 2}, {9.5, 11.25}}}, TRasterFillMode::Alternate, Pen);
  Canvas.FillPolygon({{{2, 2}, {9.5, 11.25}, {2, 17}}}, TRasterFillMode::Alternate, Pen);
  Canvas.FillPolygon({{{17, 2}, {17, 17}, {2, 17}, {9.5, 11.25}}}, TRasterFillMode::Alternate, Pen);
  EXPECT_EQ(CountPixels(Canvas, White), 15 * 15);
  for (int Y = 2; Y < 17; ++Y)
    for (int X = 2; X < 17; ++X) ASSERT_EQ(Canvas.Pixel(X, Y), White) << X << "," << Y;
}

TEST(RasterCanvasFill, HatchBrushIsTiledFromTheOriginAndMayBeTransparent) {
  TRasterCanvas Canvas(16, 16, 0x00FF00);
  // The 8-pixel tile repeats from the canvas origin: style 0 marks rows 7 and 15, style 1 column
  // 7. A transparent brush writes only its hatch pixels, while an opaque one also paints its
  // background colour.
  Canvas.FillPolygon({Box(0, 0, 16, 16)}, TRasterFillMode::Alternate, TRasterBrush::Hatch(0, Black, White, true));
  for (int X = 0; X < 16; ++X) {
    EXPECT_EQ(Canvas.Pixel(X, 7), Black);
    EXPECT_EQ(Canvas.Pixel(X, 15), Black);
    EXPECT_EQ(Canvas.Pixel(X, 3), 0x00FF00u);  // transparent background
  }
  Canvas.FillPolygon({Box(0, 0, 16, 16)}, TRasterFillMode::Alternate, TRasterBrush::Hatch(1, Black, White, false));
  EXPECT_EQ(Canvas.Pixel(7, 3), Black);
  EXPECT_EQ(Canvas.Pixel(6, 3), White);  // opaque background
}

// ---- pens ----

TEST(RasterCanvasPen, CosmeticLinesLeaveOutTheirLastPixel) {
  TRasterCanvas Canvas(10, 10, White);
  // From (1,1) to (6,1) sets x 1 to 5, the end point left out. Widths 1 and 0 both give one-pixel
  // lines.
  Canvas.StrokePolyline({{1, 1}, {6, 1}}, false, TRasterPen{Black, 1});
  EXPECT_EQ(CountPixels(Canvas, Black), 5);
  EXPECT_EQ(Canvas.Pixel(1, 1), Black);
  EXPECT_EQ(Canvas.Pixel(5, 1), Black);
  EXPECT_EQ(Canvas.Pixel(6, 1), White);
  TRasterCanvas Diagonal(10, 10, White);
  Diagonal.StrokePolyline({{0, 0}, {4, 4}}, false, TRasterPen{Black, 0});
  EXPECT_EQ(CountPixels(Diagonal, Black), 4);
  EXPECT_EQ(Diagonal.Pixel(3, 3), Black);
  EXPECT_EQ(Diagonal.Pixel(4, 4), White);
}

// Under XOR every pixel of a closed outline must be drawn exactly once.
TEST(RasterCanvasPen, ClosedCosmeticOutlineDrawsEachCornerOnce) {
  TRasterCanvas Canvas(20, 20, Black);
  Canvas.SetRop2(rop2::R2_XORPEN);
  // Each side leaves out its end pixel, which the next side starts with, so the 10 x 7 outline
  // gives 2·(10+7) = 34 pixels. A corner drawn twice would turn back to black.
  Canvas.StrokePolyline(Box(2, 2, 12, 9), true, TRasterPen{White, 1});
  EXPECT_EQ(CountPixels(Canvas, White), 2 * (10 + 7));
  EXPECT_EQ(Canvas.Pixel(2, 2), White);
  EXPECT_EQ(Canvas.Pixel(12, 9), White);
}

TEST(RasterCanvasPen, WidePenCapsAndJoins) {
  struct {
    const char* Name;
    TRasterCap Cap;
    int Count;
  } const Caps[] = {{"flat", TRasterCap::Flat, 40 * 6}, {"square", TRasterCap::Square, 46 * 6}};
  for (const auto& C : Caps) {
    SCOPED_TRACE(C.Name);
    TRasterCanvas Canvas(60, 40, White);
    TRasterPen Pen{Black, 6, C.Cap};
    Canvas.StrokePolyline({{10, 20}, {50, 20}}, false, Pen);
    EXPECT_EQ(CountPixels(Canvas, Black), C.Count);
    EXPECT_EQ(Canvas.Pixel(30, 17), Black);
    EXPECT_EQ(Canvas.Pixel(30, 22), Black);
    EXPECT_EQ(Canvas.Pixel(30, 23), White);
  }
  TRasterCanvas Round(60, 40, White);
  Round.StrokePolyline({{10, 20}, {50, 20}}, false, TRasterPen{Black, 6});
  EXPECT_EQ(Round.Pixel(8, 20), Black);   // the cap reaches 3 pixels past the end
  EXPECT_EQ(Round.Pixel(6, 20), White);
  EXPECT_EQ(Round.Pixel(8, 17), White);   // but rounded
  // A pen wider than an int counts (a metafile's width of 2^31 - 1): its
  // round caps still cover the picture.
  TRasterCanvas Huge(20, 20, White);
  // The width is held as a double, so a round cap 2147483647 pixels wide at (10,10) still covers
  // all 400 pixels.
  Huge.StrokePolyline({{10, 10}, {11, 10}}, false, TRasterPen{Black, 2147483647.0});
  EXPECT_EQ(CountPixels(Huge, Black), 400);
}

// The pieces of a wide line overlap; filled as one outline, XOR still hits
// each pixel once.
TEST(RasterCanvasPen, WidePolylineUnderXorHasNoHoles) {
  for (TRasterJoin Join : {TRasterJoin::Round, TRasterJoin::Bevel, TRasterJoin::Miter}) {
    const TRasterContour Zigzag = {{10, 50}, {30, 10}, {50, 50}, {70, 10}};
    TRasterCanvas Copy(80, 60, Black), Xor(80, 60, Black);
    TRasterPen Pen{White, 9, TRasterCap::Round, Join};
    Copy.StrokePolyline(Zigzag, false, Pen);
    Xor.SetRop2(rop2::R2_XORPEN);
    Xor.StrokePolyline(Zigzag, false, Pen);
    EXPECT_GT(CountPixels(Copy, White), 1000);
    // Ends and corners are covered, caps and joins included.
    for (auto [X, Y] : {std::pair{10, 50}, {8, 52}, {70, 10}, {72, 8}, {30, 9}, {50, 51}, {20, 30}})
      EXPECT_EQ(Copy.Pixel(X, Y), White) << X << "," << Y;
    // Only a mitre reaches towards the point where the outer edges meet (30, -0.06).
    EXPECT_EQ(Copy.Pixel(30, 2), Join == TRasterJoin::Miter ? White : Black);
    // XOR matches copying only if the overlapping segment, cap and join pieces are filled as one
    // outline and every pixel is hit once.
    EXPECT_EQ(Xor.Pixels(), Copy.Pixels()) << static_cast<int>(Join);
  }
}

// ---- blits ----

TEST(RasterCanvasBlit, NearestNeighbourStretchAndMirror) {
  const TRasterImage Source{2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0x000000}};
  TRasterCanvas Canvas(8, 8, White);
  // Each source pixel becomes a 2 x 2 block of the 4 x 4 area. The second blit starts at x 8 with
  // width -4, covering x 4 to 7 with the columns swapped.
  Canvas.StretchBlt(0, 0, 4, 4, &Source, 0, 0, 2, 2, 0x00CC0020, {});
  Canvas.StretchBlt(8, 4, -4, 4, &Source, 0, 0, 2, 2, 0x00CC0020, {});  // mirrored left to right
  struct {
    int X, Y;
    uint32_t Color;
  } const Cases[] = {{0, 0, 0xFF0000}, {1, 1, 0xFF0000}, {2, 0, 0x00FF00}, {3, 3, 0x000000}, {0, 2, 0x0000FF},
                     {4, 4, 0x00FF00}, {7, 4, 0xFF0000}, {4, 7, 0x000000}, {7, 7, 0x0000FF}, {5, 1, White}};
  for (const auto& C : Cases) EXPECT_EQ(Canvas.Pixel(C.X, C.Y), C.Color) << C.X << "," << C.Y;
  // Shrinking picks one source pixel per destination pixel.
  TRasterCanvas Small(1, 1, White);
  // Shrinking 2 x 2 to 1 x 1 takes the bottom-right source pixel, which is black.
  Small.StretchBlt(0, 0, 1, 1, &Source, 0, 0, 2, 2, 0x00CC0020, {});
  EXPECT_EQ(Small.Pixel(0, 0), 0x000000u);
}

TEST(RasterCanvasBlit, MaskChoosesBetweenForegroundAndBackgroundOperation) {
  const TRasterImage Source{2, 1, {0xFF0000, 0xFF0000}};
  const TRasterMask Mask{2, 1, {1, 0}};
  TRasterCanvas Canvas(2, 1, 0x00FF00);
  // Where the mask is 1 the foreground SRCCOPY writes red; where it is 0 the background DSTCOPY
  // keeps green.
  Canvas.StretchBlt(0, 0, 2, 1, &Source, 0, 0, 2, 1, 0x00CC0020, {}, &Mask, 0x00AA0029);
  EXPECT_EQ(Canvas.Pixel(0, 0), 0xFF0000u);
  EXPECT_EQ(Canvas.Pixel(1, 0), 0x00FF00u);
}

TEST(RasterCanvasBlit, AlphaBlendWithPerPixelAndConstantAlpha) {
  // Premultiplied: half-transparent red is 0x80800000.
  const TRasterImage Source{2, 1, {0x80800000, 0xFF0000FF}};
  TRasterCanvas Canvas(2, 1, 0x0000FF);
  // Premultiplied blend: result = source + dest·(255 − alpha)/255. Half-transparent red over blue
  // keeps red 0x80 and blue 255·127/255 = 0x7F, giving 0x80007F; the opaque blue source replaces
  // its pixel.
  Canvas.AlphaBlend(0, 0, 2, 1, Source, 0, 0, 2, 1, 255, true);
  EXPECT_EQ(Canvas.Pixel(0, 0), 0x80007Fu);
  EXPECT_EQ(Canvas.Pixel(1, 0), 0x0000FFu);
  // Without per-pixel alpha the source counts as opaque: 255 * 0.2 + 128 * 0.8.
  TRasterCanvas Constant(1, 1, 0x808080);
  Constant.AlphaBlend(0, 0, 1, 1, TRasterImage{1, 1, {0xFFFFFF}}, 0, 0, 1, 1, 51, false);
  // 51 of 255 is 0.2: 51 + 102.4 gives 153, 0x99 in each channel.
  EXPECT_EQ(Constant.Pixel(0, 0), 0x999999u);
}

TEST(RasterCanvasBlit, ClipRectangleBoundsEveryOperation) {
  TRasterCanvas Canvas(10, 10, White);
  // The clip (2,2)–(5,5) excludes its right and bottom edges, leaving 3 x 3 pixels. The fill
  // blackens those 9, the line at y 8 lies outside, and BLACKNESS repaints the same 9.
  Canvas.SetClipRect(2, 2, 5, 5);
  Canvas.FillPolygon({Box(0, 0, 10, 10)}, TRasterFillMode::Alternate, TRasterBrush::Solid(Black));
  Canvas.StrokePolyline({{0, 8}, {10, 8}}, false, TRasterPen{Black, 1});
  Canvas.StretchBlt(0, 0, 10, 10, nullptr, 0, 0, 0, 0, 0x00000042, {});
  EXPECT_EQ(CountPixels(Canvas, Black), 9);
  Canvas.ResetClip();
  // With the clip lifted the line at y 8 adds its 10 pixels: 9 + 10 = 19.
  Canvas.StrokePolyline({{0, 8}, {10, 8}}, false, TRasterPen{Black, 1});
  EXPECT_EQ(CountPixels(Canvas, Black), 19);
}

TEST(RasterCanvasBlit, ClipMaskOfPolygonsBoundsEveryOperation) {
  TRasterCanvas Canvas(10, 10, White);
  // Two separate squares: the clipping area of a region of two rectangles.
  Canvas.SetClipMask(Canvas.CoverageMask({Box(1, 1, 3, 3), Box(6, 6, 9, 9)}, TRasterFillMode::Winding));
  Canvas.FillPolygon({Box(0, 0, 10, 10)}, TRasterFillMode::Alternate, TRasterBrush::Solid(Black));
  EXPECT_EQ(CountPixels(Canvas, Black), 4 + 9);
  EXPECT_EQ(Canvas.Pixel(2, 2), Black);
  EXPECT_EQ(Canvas.Pixel(4, 4), White);
  Canvas.Clear(White);
  Canvas.StrokePolyline({{0, 2}, {10, 2}}, false, TRasterPen{Black, 1});
  Canvas.StretchBlt(0, 7, 10, 1, nullptr, 0, 0, 0, 0, 0x00000042, {});
  const TRasterImage Red{1, 1, {0xFF0000}};
  Canvas.AlphaBlend(0, 8, 10, 1, Red, 0, 0, 1, 1, 255, false);
  // Row 2 meets the small square's 2 columns, and rows 7 and 8 meet the large square's 3 columns
  // each, for the line, the BLACKNESS blit and the red blend.
  EXPECT_EQ(CountPixels(Canvas, Black), 2 + 3);
  EXPECT_EQ(CountPixels(Canvas, 0xFF0000), 3);
  // An empty mask lifts the clip, so the line at y 4 draws all 10 pixels.
  Canvas.SetClipMask({});
  Canvas.StrokePolyline({{0, 4}, {10, 4}}, false, TRasterPen{Black, 1});
  EXPECT_EQ(CountPixels(Canvas, Black), 2 + 3 + 10);
  try {
    // Five entries do not match the canvas's 100 pixels, and the call raises.
    Canvas.SetClipMask(std::vector<uint8_t>(5, 1));
    FAIL() << "no error";
  } catch (const ELumivoxError& E) {
    EXPECT_STREQ(E.what(), "A clipping mask must cover the picture");
  }
}

TEST(RasterCanvasBlit, ChangedAreaCoversEveryDrawingSinceTheLastCall) {
  TRasterCanvas Canvas(50, 50, White);
  // With nothing drawn the area is empty, its Right 0.
  EXPECT_EQ(Canvas.TakeChangedArea().Right, 0);
  Canvas.FillPolygon({Box(10, 10, 20, 15)}, TRasterFillMode::Alternate, TRasterBrush::Solid(Black));
  Canvas.StrokePolyline({{30, 40}, {35, 45}}, false, TRasterPen{Black, 1});
  auto A = Canvas.TakeChangedArea();
  EXPECT_EQ(std::vector<int>({A.Left, A.Top, A.Right, A.Bottom}), std::vector<int>({10, 10, 36, 46}));
  // Taking the area resets it, so the next call returns an empty one.
  EXPECT_EQ(Canvas.TakeChangedArea().Right, 0);
  const TRasterImage Dot{1, 1, {0}};
  Canvas.StretchBlt(2, 3, 4, 5, &Dot, 0, 0, 1, 1, 0x00CC0020, {});
  A = Canvas.TakeChangedArea();
  // For a blit the area is the destination rectangle, right and bottom exclusive: (2,3) with size
  // 4 x 5 gives (2,3)–(6,8).
  EXPECT_EQ(std::vector<int>({A.Left, A.Top, A.Right, A.Bottom}), std::vector<int>({2, 3, 6, 8}));
  Canvas.AlphaBlend(40, 1, 2, 2, Dot, 0, 0, 1, 1, 255, false);
  A = Canvas.TakeChangedArea();
  EXPECT_EQ(std::vector<int>({A.Left, A.Top, A.Right, A.Bottom}), std::vector<int>({40, 1, 42, 3}));
}

// ---- size cap ----

TEST(RasterCanvasSize, LargePicturesAreRenderedSmallerWithTheirScale) {
  TRasterCanvas Canvas(100000, 50000);
  // A picture over MaxPixels is rendered at scale sqrt(MaxPixels / (w·h)), here with w·h = 5e9,
  // while Width still reports the picture size.
  EXPECT_LE(static_cast<uint64_t>(Canvas.PixelWidth()) * Canvas.PixelHeight(), TRasterCanvas::MaxPixels);
  EXPECT_NEAR(Canvas.Scale(), std::sqrt(double(TRasterCanvas::MaxPixels) / 5e9), 1e-3);
  EXPECT_EQ(Canvas.Width(), 100000);
  // The right half in picture coordinates is the right half of the buffer.
  Canvas.FillPolygon({Box(50000, 0, 100000, 50000)}, TRasterFillMode::Alternate, TRasterBrush::Solid(Black));
  const int Middle = Canvas.PixelWidth() / 2;
  EXPECT_EQ(Canvas.Pixel(Middle + 1, 10), Black);
  EXPECT_EQ(Canvas.Pixel(Middle - 2, 10), White);
  EXPECT_NEAR(CountPixels(Canvas, Black), Canvas.PixelWidth() / 2.0 * Canvas.PixelHeight(), Canvas.PixelHeight());

  TRasterCanvas Long(100000, 1);
  // Even within MaxPixels, the longer side is capped at MaxSide, and the height of 1 pixel is
  // kept.
  EXPECT_LE(Long.PixelWidth(), TRasterCanvas::MaxSide);
  EXPECT_EQ(Long.PixelHeight(), 1);
  TRasterCanvas Normal(2000, 2000);
  EXPECT_EQ(Normal.Scale(), 1.0);
  EXPECT_EQ(Normal.PixelWidth(), 2000);
}

TEST(RasterCanvasSize, EmptySizeIsAnError) {
  try {
    TRasterCanvas Canvas(0, 10);
    FAIL() << "no error";
  } catch (const ELumivoxError& E) {
    // The message repeats the size that was asked for.
    EXPECT_STREQ(E.what(), "A raster picture needs a size of at least 1 x 1 pixels, not 0 x 10");
  }
}

// ---- text ----

struct TInk {
  // Bounds start inverted so the first ink pixel sets all four; a Right of -1 afterwards means no
  // pixel had the colour.
  int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1, Count = 0;
};

TInk InkOf(const TRasterCanvas& C, uint32_t Color) {
  TInk Ink;
  for (int Y = 0; Y < C.PixelHeight(); ++Y)
    for (int X = 0; X < C.PixelWidth(); ++X)
      if (C.Pixel(X, Y) == Color) {
        Ink.Left = std::min(Ink.Left, X);
        Ink.Right = std::max(Ink.Right, X);
        Ink.Top = std::min(Ink.Top, Y);
        Ink.Bottom = std::max(Ink.Bottom, Y);
        ++Ink.Count;
      }
  return Ink;
}

TEST(RasterCanvasText, GlyphsSitOnTheBaselineInTheTextColour) {
  TRasterCanvas Canvas(200, 80, White);
  TRasterText Text;
  Text.FontName = "DejaVu Sans";
  Text.EmHeight = 40;
  Text.X = 10;
  Text.Y = 60;
  Text.Text = u"HH";
  Text.Color = 0xC00000;
  Canvas.DrawText(Text);
  const TInk Ink = InkOf(Canvas, 0xC00000);
  EXPECT_EQ(CountPixels(Canvas, White) + Ink.Count, 200 * 80);  // no antialiasing
  EXPECT_NEAR(Ink.Left, 10 + 4, 3);    // the H's left bearing
  EXPECT_NEAR(Ink.Bottom, 59, 1);      // H has no descender
  EXPECT_NEAR(Ink.Top, 60 - 29, 2);    // cap height 0.73 em
  EXPECT_NEAR(Ink.Right, 10 + 2 * 30 - 5, 3);  // two advances of 0.752 em

  // Advances from the record spread the characters out.
  TRasterCanvas Spaced(200, 80, White);
  // Advances of 100 move the second H's ink from a right edge near 65 to one near 135.
  Text.Advances = {100, 100};
  Spaced.DrawText(Text);
  EXPECT_NEAR(InkOf(Spaced, 0xC00000).Right, 10 + 100 + 30 - 5, 3);
}

TEST(RasterCanvasText, EscapementTurnsTheLineCounterClockwise) {
  TRasterCanvas Canvas(100, 200, White);
  TRasterText Text;
  Text.FontName = "DejaVu Sans";
  Text.EmHeight = 20;
  Text.X = 60;
  Text.Y = 190;
  Text.Angle = 90;
  Text.Text = u"HHHHHH";
  Canvas.DrawText(Text);
  const TInk Ink = InkOf(Canvas, Black);
  // Escapement 90 turns the baseline upward, so six glyphs stack along y and the ink is far taller
  // than wide. The advance of about 15 pixels at em 20 puts the top near 190 − 90.
  EXPECT_GT(Ink.Bottom - Ink.Top, 3 * (Ink.Right - Ink.Left));
  EXPECT_LE(Ink.Right, 60);   // the glyphs stand left of the upward baseline
  EXPECT_LE(Ink.Bottom, 190);
  EXPECT_NEAR(Ink.Top, 190 - 6 * 15, 4);
}

// ---- against Pillow ----

// Pillow fills even-odd and includes every boundary pixel; ours leaves the
// right and bottom ones out. Only pixels on the edge of either fill may differ.
TEST(RasterCanvasPillow, PolygonFillsAgreeAwayFromEdges) {
  const std::vector<TRasterContour> Polygons = {
      Star,
      {{5, 5}, {90, 12}, {60, 40}, {95, 90}, {10, 70}, {40, 40}},                  // concave
      {{3.5, 96.25}, {50.75, 3.5}, {97.25, 80.5}},                                  // fractional
      {{10, 10}, {90, 10}, {90, 90}, {10, 90}, {10, 30}, {70, 30}, {70, 70}, {30, 70}, {30, 50}, {50, 50}},  // spiral
  };
  constexpr int Size = 100;
  for (const TRasterContour& Polygon : Polygons) {
    std::ostringstream Command;
    // The script receives the canvas size and the points as "x,y" pairs. It must print Size rows
    // of Size characters, with '1' for each filled pixel.
    Command << "/usr/bin/python3 '" << test::SourceFile("tests/movie/pil_polygon.py") << "' " << Size << " " << Size
            << " '";
    for (const TRasterPoint& P : Polygon) Command << P.X << "," << P.Y << " ";
    Command << "'";
    std::istringstream Rows(test::RunCommand(Command.str()));
    std::vector<std::string> Pillow(Size);
    for (std::string& Row : Pillow) {
      ASSERT_TRUE(std::getline(Rows, Row)) << "Pillow gave too few rows";
      ASSERT_EQ(Row.size(), static_cast<size_t>(Size));
    }
    TRasterCanvas Canvas(Size, Size, White);
    Canvas.FillPolygon({Polygon}, TRasterFillMode::Alternate, TRasterBrush::Solid(Black));
    auto Ours = [&](int X, int Y) { return Canvas.Pixel(X, Y) == Black; };
    auto Theirs = [&](int X, int Y) { return Pillow[Y][X] == '1'; };
    // A pixel lies on an edge when any of its up to eight neighbours inside the canvas differs
    // from it in the given fill.
    auto OnEdge = [&](auto Filled, int X, int Y) {
      for (int Dy = -1; Dy <= 1; ++Dy)
        for (int Dx = -1; Dx <= 1; ++Dx) {
          const int Nx = X + Dx, Ny = Y + Dy;
          if (Nx >= 0 && Ny >= 0 && Nx < Size && Ny < Size && Filled(Nx, Ny) != Filled(X, Y)) return true;
        }
      return false;
    };
    int Differ = 0, Filled = 0;
    for (int Y = 0; Y < Size; ++Y) {
      for (int X = 0; X < Size; ++X) {
        Filled += Ours(X, Y);
        if (Theirs(X, Y) == Ours(X, Y)) continue;
        ++Differ;
        EXPECT_TRUE(OnEdge(Ours, X, Y) || OnEdge(Theirs, X, Y)) << "pixel " << X << "," << Y << " differs inside";
      }
    }
    EXPECT_GT(Filled, 1500);
    // Besides lying on an edge of either fill, differing pixels must stay below one fifth of the
    // pixels we filled.
    EXPECT_LT(Differ, Filled / 5);
  }
}

}  // namespace
}  // namespace lumivox
