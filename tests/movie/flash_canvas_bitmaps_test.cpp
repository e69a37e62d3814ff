// The metafile canvas: bitmaps of every DIB layout and orientation, raster
// operations, blits over the same rectangle, regions and the raster
// fall-back's hook.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "emf_test_writer.h"
#include "movie/metafile/flash_canvas.h"
#include "movie/metafile/metafile_raster_player.h"
#include "movie/flash_image.h"
#include "movie/flash_movie.h"
#include "movie/flash_shape.h"
#include "movie_test_util.h"
#include "test_files.h"

namespace lumivox::test {
namespace {

std::vector<uint8_t> Le(std::initializer_list<uint32_t> Words, int Bytes = 4) {
  std::vector<uint8_t> Out;
  for (uint32_t W : Words) {
    for (int I = 0; I < Bytes; ++I) Out.push_back(uint8_t(W >> (8 * I)));
  }
  return Out;
}

std::vector<uint8_t> Cat(std::vector<std::vector<uint8_t>> Parts) {
  std::vector<uint8_t> Out;
  for (const auto& P : Parts) Out.insert(Out.end(), P.begin(), P.end());
  return Out;
}

// A 2 x 2 picture: red, green on top; blue, white below.
struct TDib {
  std::string Name;
  std::vector<uint8_t> Header, Bits;
};

std::vector<TDib> Dibs() {
  const std::vector<uint8_t> Red24 = {0, 0, 255}, Green24 = {0, 255, 0}, Blue24 = {255, 0, 0},
                             White24 = {255, 255, 255}, Pad = {0, 0};
  const auto Info = [](int32_t H, uint16_t Bits, uint32_t Compression, uint32_t Size = 40, uint32_t Colors = 0) {
    return Cat({Le({Size, 2, uint32_t(H)}), Le({1, Bits}, 2), Le({Compression, 0, 0, 0, Colors, 0})});
  };
  const auto BottomUp24 = Cat({Blue24, White24, Pad, Red24, Green24, Pad});
  const auto TopDown24 = Cat({Red24, Green24, Pad, Blue24, White24, Pad});
  const auto Palette = Cat({Le({0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF})});
  std::vector<uint8_t> V4 = Cat({Info(2, 32, 0, 108), std::vector<uint8_t>(68, 0)});
  return {
      {"40 bytes, bottom-up", Info(2, 24, 0), BottomUp24},
      {"40 bytes, top-down", Info(-2, 24, 0), TopDown24},
      {"12-byte core header", Cat({Le({12}), Le({2, 2, 1, 24}, 2)}), BottomUp24},
      {"RLE8", Cat({Info(2, 8, 1, 40, 4), Palette}), {1, 2, 1, 3, 0, 0, 1, 0, 1, 1, 0, 1}},
      {"RLE4", Cat({Info(2, 4, 2, 40, 4), Palette}), {2, 0x23, 0, 0, 2, 0x01, 0, 1}},
      {"bit fields 565", Cat({Info(2, 16, 3), Le({0xF800, 0x07E0, 0x001F})}),
       Le({0x001F, 0xFFFF, 0xF800, 0x07E0}, 2)},
      {"108-byte header, 32 bits", V4,
       Cat({Le({0xFF0000FF, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00})})},
  };
}

std::vector<uint8_t> StretchDIBits(const TDib& D, int32_t X, int32_t Y, int32_t W, int32_t H,
                                   uint32_t Rop = 0xCC0020) {
  TEMFRecordBuilder R(emr::STRETCHDIBITS);
  const uint32_t OffBmi = 80, OffBits = OffBmi + uint32_t(D.Header.size());
  R.Rect(0, 0, 0, 0).I32(X).I32(Y).I32(0).I32(0).I32(2).I32(2).U32(OffBmi).U32(uint32_t(D.Header.size()));
  R.U32(OffBits).U32(uint32_t(D.Bits.size())).U32(0).U32(Rop).I32(W).I32(H);
  R.Bytes(D.Header).Bytes(D.Bits);
  return R.Finish();
}

std::vector<uint8_t> BitBlt(const TDib& D, int32_t X, int32_t Y, uint32_t Rop, bool ZeroBounds = true) {
  TEMFRecordBuilder R(emr::BITBLT);
  const uint32_t OffBmi = 100, OffBits = OffBmi + uint32_t(D.Header.size());
  R.Rect(0, 0, ZeroBounds ? 0 : 9, ZeroBounds ? 0 : 9).I32(X).I32(Y).I32(2).I32(2).U32(Rop).I32(0).I32(0);
  R.F32(1).F32(0).F32(0).F32(1).F32(0).F32(0).U32(0).U32(0);
  R.U32(OffBmi).U32(uint32_t(D.Header.size())).U32(OffBits).U32(uint32_t(D.Bits.size()));
  R.Bytes(D.Header).Bytes(D.Bits);
  return R.Finish();
}

struct TRun {
  TFlashMovie Movie{0, 0, 200, 200, 12, true};
  TFlashCanvas Canvas{&Movie};
  TFSpriteCanvas* Root = nullptr;
  bool RasterNeeded = false;
  std::vector<TFlashCanvas::TObjMFRecord> Records;
  explicit TRun(const TEMFWriter& W, std::unique_ptr<TMetafileRasterFallback> Fallback = nullptr) {
    Canvas.RasterFallback = std::move(Fallback);
    const TEMFFile File = W.File();
    Canvas.DrawMetafile({0, 0, 100, 100}, File, false);
    Root = Canvas.Root();
    RasterNeeded = Canvas.RasterNeeded();
    Records = Canvas.Records();
    EXPECT_EQ(Canvas.SkippedRecords(), std::vector<std::string>{});
    Canvas.Place(1);
  }
  static std::vector<TFlashPlaceObject*> Placements(TFlashSprite* S) {
    std::vector<TFlashPlaceObject*> Out;
    for (const auto& O : S->ControlTags()) {
      if (auto* P = dynamic_cast<TFlashPlaceObject*>(O.get())) Out.push_back(P);
    }
    return Out;
  }
};

uint32_t TopLeft(TFlashImage& Image) {
  const TBMPReader& B = Image.Bitmap();
  const TRGBTriple P = B.GetPixel(B.BufferRow(0), 0);
  return P.Red | P.Green << 8 | P.Blue << 16;
}

TEST(FlashCanvasBitmaps, EveryLayoutAndOrientationStandsUpright) {
  for (const TDib& D : Dibs()) {
    TEMFWriter W;
    W.Add(StretchDIBits(D, 10, 10, 20, 20));
    TRun Run(W);
    ASSERT_EQ(Run.Movie.ImageList().Count(), 1u) << D.Name;
    TFlashImage& Image = *Run.Movie.ImageList().LastTyped();
    EXPECT_EQ(TopLeft(Image), 0x0000FFu) << D.Name;
    const TBMPReader& B = Image.Bitmap();
    const TRGBTriple BottomRight = B.GetPixel(B.BufferRow(1), 1);
    EXPECT_EQ(BottomRight, (TRGBTriple{255, 255, 255})) << D.Name;
    // The picture fills the mapped destination.
    auto* Shape = dynamic_cast<TFlashShape*>(Run.Placements(Run.Root).at(0)->Visual);
    ASSERT_NE(Shape, nullptr);
    EXPECT_EQ(Shape->Bounds().XMin, 200);
    EXPECT_EQ(Shape->Bounds().XMax, 600);
  }
}

TEST(FlashCanvasBitmaps, NegativeDestinationMirrors) {
  struct Case {
    int32_t W, H;
    uint32_t TopLeft;
  };
  for (const Case C : {Case{-20, 20, 0x00FF00}, Case{20, -20, 0xFF0000}, Case{-20, -20, 0xFFFFFF}}) {
    TEMFWriter W;
    W.Add(StretchDIBits(Dibs()[0], 50, 50, C.W, C.H));
    TRun Run(W);
    ASSERT_EQ(Run.Movie.ImageList().Count(), 1u);
    EXPECT_EQ(TopLeft(*Run.Movie.ImageList().LastTyped()), C.TopLeft) << C.W << "x" << C.H;
  }
}

TEST(FlashCanvasBitmaps, RasterOperationsGiveBlendModes) {
  struct Case {
    uint32_t Rop;
    uint8_t Blend;
  };
  for (const Case C : {Case{0x660046, 7}, Case{0x8800C6, 6}, Case{0xEE0086, 5}, Case{0xCC0020, 0},
                       Case{0x330008, 0}}) {
    TEMFWriter W;
    W.Add(BitBlt(Dibs()[0], 0, 0, C.Rop));
    TRun Run(W);
    const auto P = Run.Placements(Run.Root);
    ASSERT_EQ(P.size(), 1u) << std::hex << C.Rop;
    EXPECT_EQ(P[0]->PlaceTag->PlaceFlagHasBlendMode ? P[0]->PlaceTag->BlendMode : 0, C.Blend) << std::hex << C.Rop;
    if (C.Rop == 0x330008) {
      EXPECT_EQ(TopLeft(*Run.Movie.ImageList().LastTyped()), 0xFFFF00u);  // red inverted
    }
  }
  TEMFWriter W;
  W.Add(BitBlt(Dibs()[0], 0, 0, 0x660046));
  TRun Run(W);
  const auto Report = CheckSWF(BuildMovie(Run.Movie));
  EXPECT_EQ(ErrorLines(Report), std::vector<std::string>{});
  EXPECT_EQ(LinesStartingWith(Report, "tag /").size() > 0, true);
  bool Difference = false;
  // swf-types counts blend modes from 0: its 6 is Difference, 7 in the file.
  for (const auto& L : Report) Difference = Difference || L.find("PlaceObject depth=1 id=3 blend=6") != std::string::npos;
  EXPECT_TRUE(Difference);
}

TEST(FlashCanvasBitmaps, BlitsCompareTheirMappedRectangles) {
  // All bounds zero, as some writers leave them: each blit keeps its place.
  TEMFWriter Apart;
  Apart.Add(BitBlt(Dibs()[0], 0, 0, 0xCC0020)).Add(BitBlt(Dibs()[0], 40, 0, 0xCC0020));
  Apart.Add(BitBlt(Dibs()[0], 80, 0, 0xAA0029));  // changes nothing
  TRun A(Apart);
  EXPECT_EQ(A.Placements(A.Root).size(), 2u);
  // The same rectangle copied over again: only the last one stays.
  TEMFWriter Over;
  Over.Add(BitBlt(Dibs()[0], 0, 0, 0xCC0020)).Add(BitBlt(Dibs()[1], 0, 0, 0xCC0020));
  TRun B(Over);
  EXPECT_EQ(B.Placements(B.Root).size(), 1u);
  EXPECT_FALSE(B.Records.at(1).Enabled);
}

TEST(FlashCanvasBitmaps, RegionIsFilledWithItsBrush) {
  TEMFWriter W;
  W.CreateBrush(1, 0, 0x123456);
  TEMFRecordBuilder R(emr::FILLRGN);
  R.Rect(0, 0, 30, 30).U32(64).U32(1).U32(32).U32(1).U32(2).U32(32).Rect(0, 0, 30, 30);
  R.Rect(0, 0, 10, 10).Rect(20, 20, 30, 30);
  W.Add(R);
  TRun Run(W);
  const auto P = Run.Placements(Run.Root);
  ASSERT_EQ(P.size(), 1u);
  auto* S = dynamic_cast<TFlashShape*>(P[0]->Visual);
  ASSERT_NE(S, nullptr);
  const auto* Fill = dynamic_cast<const TSWFColorFill*>(S->FillStyles.at(0).get());
  ASSERT_NE(Fill, nullptr);
  EXPECT_EQ(Fill->Color.R, 0x56);
  EXPECT_TRUE(S->LineStyles.empty());
  EXPECT_EQ(S->Bounds().XMax, 30 * 20);
}

// EMR_CREATEMONOBRUSH whose bitmap is 8 x 8 at 32 bits a pixel (a record
// meant to carry 1 bit a pixel): the left half white, the right half black.
std::vector<uint8_t> MonoBrushOf32BitBitmap(uint32_t Index) {
  std::vector<uint8_t> Bits;
  for (int Y = 0; Y < 8; ++Y) {
    for (int X = 0; X < 8; ++X) {
      const uint8_t V = X < 4 ? 255 : 0;
      Bits.insert(Bits.end(), {V, V, V, 0});
    }
  }
  const std::vector<uint8_t> Header = Cat({Le({40, 8, 8}), Le({1, 32}, 2), Le({0, 0, 0, 0, 0, 0})});
  TEMFRecordBuilder R(emr::CREATEMONOBRUSH);
  R.U32(Index).U32(0).U32(32).U32(uint32_t(Header.size())).U32(32 + uint32_t(Header.size())).U32(uint32_t(Bits.size()));
  R.Bytes(Header).Bytes(Bits);
  return R.Finish();
}

TEST(FlashCanvasBitmaps, AMonoBrushOfADeeperBitmapPaintsItsLightAndDarkPixels) {
  // Vector shapes, and through the raster picture (a drawing mode other
  // than copying: R2_MASKPEN over the white picture paints the brush as is).
  for (const bool Raster : {false, true}) {
    TEMFWriter W(40, 40);
    W.Add(MonoBrushOf32BitBitmap(1)).Select(1);
    W.Simple(emr::SETTEXTCOLOR, {0x0000FF}).Simple(emr::SETBKCOLOR, {0xFF0000});
    if (Raster) W.Simple(emr::SETROP2, {9});
    W.Rectangle(0, 0, 16, 16);
    auto Fallback = Raster ? std::make_unique<TMetafileRasterPlayer>() : nullptr;
    TRun Run(W, std::move(Fallback));
    ASSERT_EQ(Run.Movie.ImageList().Count(), 1u) << "raster " << Raster;
    const TBMPReader& B = Run.Movie.ImageList().LastTyped()->Bitmap();
    const auto Colour = [&](int X) {
      const TRGBTriple P = B.GetPixel(B.BufferRow(1), X);
      return uint32_t(P.Red | P.Green << 8 | P.Blue << 16);
    };
    // Clear bits in the text colour, set bits in the background colour.
    EXPECT_EQ(Colour(1), 0xFF0000u) << "raster " << Raster;
    EXPECT_EQ(Colour(6), 0x0000FFu) << "raster " << Raster;
  }
}

// Paints everything green and counts what it was given.
class TGreenFallback : public TMetafileRasterFallback {
 public:
  int32_t Width = 0, Height = 0;
  int Records = 0;
  TBMPReader Bitmap;
  void Begin(int32_t W, int32_t H, double, uint32_t) override {
    Width = W;
    Height = H;
    Bitmap.SetSize(W, -H, 32);
    for (int32_t I = 0; I < W * H; ++I) {
      uint8_t* P = Bitmap.Bits() + 4 * I;
      P[0] = 0;
      P[1] = 255;
      P[2] = 0;
      P[3] = 255;
    }
  }
  void PlayRecord(const TEMFRecord&, const TEMFDeviceContext&) override { ++Records; }
  const TBMPReader& Picture() const override { return Bitmap; }
};

TEST(FlashCanvasBitmaps, XorDrawingGoesThroughTheRasterFallback) {
  TEMFWriter W(50, 40);
  W.Rectangle(0, 0, 10, 10).Simple(emr::SETROP2, {7});
  W.Add(TEMFRecordBuilder(emr::POLYLINE16).Rect(5, 6, 15, 16).U32(2).U16(5).U16(6).U16(15).U16(16));
  // Without a fall-back the XOR line is drawn as a vector.
  TRun Plain(W);
  EXPECT_TRUE(Plain.RasterNeeded);
  EXPECT_EQ(Plain.Movie.ImageList().Count(), 0u);
  EXPECT_EQ(Plain.Placements(Plain.Root).size(), 2u);
  // With one, it becomes its area of the picture.
  auto Fallback = std::make_unique<TGreenFallback>();
  TGreenFallback* F = Fallback.get();
  TRun Raster(W, std::move(Fallback));
  EXPECT_EQ(F->Width, 50);
  EXPECT_EQ(F->Height, 40);
  EXPECT_EQ(F->Records, 5);
  ASSERT_EQ(Raster.Movie.ImageList().Count(), 1u);
  TFlashImage& Image = *Raster.Movie.ImageList().LastTyped();
  EXPECT_EQ(Image.GetWidth(), 11);
  EXPECT_EQ(TopLeft(Image), 0x00FF00u);
  auto* S = dynamic_cast<TFlashShape*>(Raster.Placements(Raster.Root).at(1)->Visual);
  ASSERT_NE(S, nullptr);
  EXPECT_EQ(S->Bounds().XMin, 5 * 20);
}

// Records drawn through the raster picture cover the area of their geometry
// on the device: the boxes of ELLIPSE to PIE are logical units (here 10 to a
// pixel), LINETO and ANGLEARC have no bounds at all, and each moves the
// current position for the next as drawn records do.
TEST(FlashCanvasBitmaps, RasterAreasComeFromTheMappedGeometry) {
  struct TCase {
    const char* Name;
    std::vector<std::vector<uint8_t>> Records;
    double Left, Top, Right, Bottom;  // the geometry's device pixels
  };
  const auto Box = [](uint32_t Type, std::vector<int32_t> Tail = {}) {
    TEMFRecordBuilder R(Type);
    R.Rect(100, 200, 500, 600);
    for (int32_t V : Tail) R.I32(V);
    return R.Finish();
  };
  const auto Move = [](int32_t X, int32_t Y) { return TEMFRecordBuilder(emr::MOVETOEX).I32(X).I32(Y).Finish(); };
  const auto Line = [](int32_t X, int32_t Y) { return TEMFRecordBuilder(emr::LINETO).I32(X).I32(Y).Finish(); };
  const auto AngleArc = TEMFRecordBuilder(emr::ANGLEARC).I32(300).I32(400).U32(100).F32(0).F32(90).Finish();
  const std::vector<TCase> Cases = {
      {"ELLIPSE", {Box(emr::ELLIPSE)}, 10, 20, 50, 60},
      {"RECTANGLE", {Box(emr::RECTANGLE)}, 10, 20, 50, 60},
      {"ROUNDRECT", {Box(emr::ROUNDRECT, {100, 100})}, 10, 20, 50, 60},
      // The quarter from the right (50, 40) up to the top (30, 20); the pie adds the centre (30, 40).
      {"ARC", {Box(emr::ARC, {500, 400, 300, 200})}, 30, 20, 50, 40},
      {"CHORD", {Box(emr::CHORD, {500, 400, 300, 200})}, 30, 20, 50, 40},
      {"PIE", {Box(emr::PIE, {500, 400, 300, 200})}, 30, 20, 50, 40},
      {"LINETO", {Move(100, 200), Line(500, 600)}, 10, 20, 50, 60},
      // From the current position (40, 40), a quarter turn up to (30, 30).
      {"ANGLEARC", {Move(400, 400), AngleArc}, 30, 30, 40, 40},
      // The second line starts where the first ended: a vertical line at x = 50.
      {"LINETO after LINETO", {Move(100, 200), Line(500, 200), Line(500, 600)}, 50, 20, 50, 60},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TEMFWriter W(100, 100);
    W.Simple(emr::SETMAPMODE, {8}).Simple(emr::SETWINDOWEXTEX, {1000, 1000}).Simple(emr::SETVIEWPORTEXTEX, {100, 100});
    W.Simple(emr::SETROP2, {4});  // R2_NOTCOPYPEN
    for (const auto& R : C.Records) W.Add(R);
    TRun Run(W, std::make_unique<TGreenFallback>());
    ASSERT_TRUE(Run.RasterNeeded);
    const auto Placed = Run.Placements(Run.Root);
    ASSERT_FALSE(Placed.empty());
    auto* S = dynamic_cast<TFlashShape*>(Placed.back()->Visual);
    ASSERT_NE(S, nullptr);
    // A 1-pixel pen lights the pixels right of and below the geometry.
    EXPECT_EQ(S->Bounds().XMin, std::floor(C.Left) * 20);
    EXPECT_EQ(S->Bounds().YMin, std::floor(C.Top) * 20);
    EXPECT_EQ(S->Bounds().XMax, std::ceil(C.Right + 1) * 20);
    EXPECT_EQ(S->Bounds().YMax, std::ceil(C.Bottom + 1) * 20);
  }
}

// Stretched, the picture stays in the frame's own pixels: the areas cut from
// it match the records, and the root's placement does the stretching.
TEST(FlashCanvasBitmaps, StretchedRasterPictureKeepsTheFrameSize) {
  TEMFWriter W(50, 40);
  W.Simple(emr::SETROP2, {7});
  W.Add(TEMFRecordBuilder(emr::POLYLINE16).Rect(5, 6, 15, 16).U32(2).U16(5).U16(6).U16(15).U16(16));
  TFlashMovie Movie{0, 0, 200, 200, 12, true};
  TFlashCanvas Canvas{&Movie};
  auto Fallback = std::make_unique<TGreenFallback>();
  TGreenFallback* F = Fallback.get();
  Canvas.RasterFallback = std::move(Fallback);
  const TEMFFile File = W.File();
  Canvas.DrawMetafile({0, 0, 100, 80}, File, true);
  EXPECT_EQ(F->Width, 50);
  EXPECT_EQ(F->Height, 40);
  ASSERT_EQ(Movie.ImageList().Count(), 1u);
  EXPECT_EQ(Movie.ImageList().LastTyped()->GetWidth(), 11);
  TFlashPlaceObject* Placement = Canvas.Place(1);
  ASSERT_NE(Placement, nullptr);
  EXPECT_NEAR(Placement->PlaceTag->GetMatrix().ScaleX / 65536.0, 2.0, 0.01);
}

// Takes the size it is asked for and paints nothing.
class TSizeOnlyFallback : public TMetafileRasterFallback {
 public:
  int32_t Width = 0, Height = 0;
  TBMPReader Bitmap;
  TSizeOnlyFallback() { Bitmap.SetSize(1, -1, 32); }
  void Begin(int32_t W, int32_t H, double, uint32_t) override {
    Width = W;
    Height = H;
  }
  void PlayRecord(const TEMFRecord&, const TEMFDeviceContext&) override {}
  const TBMPReader& Picture() const override { return Bitmap; }
};

// A frame billions of pixels wide with raster work (found by fuzzing): the
// picture's size stays a positive int, and the default fall-back caps it.
TEST(FlashCanvasBitmaps, HugeFrameWithRasterWorkIsCapped) {
  const auto Bytes = ReadFile(std::string(LUMIVOX_SOURCE_DIR) + "/fuzz/seeds/emf_reader/huge_frame_raster.emf");
  const TEMFFile File = TEMFFile::FromBytes(Bytes);
  {
    TFlashMovie Movie(0, 0, 200, 200, 12, true);
    TFlashCanvas Canvas(&Movie);
    auto Fallback = std::make_unique<TSizeOnlyFallback>();
    TSizeOnlyFallback* F = Fallback.get();
    Canvas.RasterFallback = std::move(Fallback);
    Canvas.DrawMetafile({0, 0, 200, 200}, File, false);
    ASSERT_TRUE(Canvas.RasterNeeded());
    EXPECT_GT(F->Width, 0);
    EXPECT_GT(F->Height, 0);
  }
  TFlashMovie Movie(0, 0, 200, 200, 12, true);
  TFlashCanvas Canvas(&Movie);
  Canvas.DrawMetafile({0, 0, 200, 200}, File, false);
  Canvas.Place(1);
  EXPECT_NO_THROW(Movie.BuildBodyStream());
}

// An A4 page on a 1,200 dpi device with one XOR line: the picture is more
// pixels than a bitmap may have, so the fall-back renders it smaller and the
// part cut from it is placed stretched over the line's area.
TEST(FlashCanvasBitmaps, RasterPictureAboveTheCapIsPlacedScaled) {
  TEMFWriter W(794, 1123);  // the frame of an A4 page
  W.Simple(emr::SETROP2, {7}).Simple(emr::MOVETOEX, {1000, 1000}).Simple(emr::LINETO, {9000, 13000});
  auto Bytes = W.Bytes();
  const auto Put = [&](size_t At, uint32_t V) {
    for (int I = 0; I < 4; ++I) Bytes[At + I] = uint8_t(V >> (8 * I));
  };
  Put(72, 9922), Put(76, 14032), Put(80, 210), Put(84, 297);  // the device: 1,200 dpi
  const TEMFFile File = TEMFFile::FromBytes(Bytes);
  TFlashMovie Movie{0, 0, 400, 400, 12, true};
  TFlashCanvas Canvas{&Movie};
  Canvas.DrawMetafile({0, 0, 400, 400}, File, false);
  EXPECT_EQ(Canvas.SkippedRecords(), std::vector<std::string>{});
  ASSERT_EQ(Movie.ImageList().Count(), 1u);
  const TFlashImage& Image = *Movie.ImageList().LastTyped();
  auto* S = dynamic_cast<TFlashShape*>(TRun::Placements(Canvas.Root()).at(0)->Visual);
  ASSERT_NE(S, nullptr);
  const TSWFRect& B = S->Bounds();
  // The line's area within a pixel of the smaller picture (about 3 device pixels).
  EXPECT_NEAR(B.XMin / 20.0, 1000, 3);
  EXPECT_NEAR(B.YMin / 20.0, 1000, 3);
  EXPECT_NEAR(B.XMax / 20.0, 9001, 3);
  EXPECT_NEAR(B.YMax / 20.0, 13001, 3);
  // A picture a third of the size in each direction, stretched by its fill.
  EXPECT_LT(uint64_t{Image.GetWidth()} * Image.GetHeight(), uint64_t{1} << 24);
  EXPECT_NEAR(double(B.XMax - B.XMin) / 20 / Image.GetWidth(), double(B.YMax - B.YMin) / 20 / Image.GetHeight(), 0.01);
  EXPECT_GT(double(B.XMax - B.XMin) / 20 / Image.GetWidth(), 2.5);
  ASSERT_NE(Canvas.Place(1), nullptr);
}

}  // namespace
}  // namespace lumivox::test
