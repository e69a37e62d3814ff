/*
 * Checks TBMPReader by decoding real and tool-made BMP files and comparing the RGB of every pixel
 * with Pillow, ImageMagick or pixbuf reference decodings. Malformed files, and a small valid file
 * broken one field at a time, must raise EImageError with a message naming the fault. Later cases
 * build bitmaps in memory to test palette compaction, 16-bit packing, nearest-palette matching,
 * filling, rectangle copies, alpha helpers, saving and buffer reuse. GetPixel, SetPixel and
 * GetPixelIndex take a stored row and a column, and BufferRow turns a row counted from the top
 * into a stored row.
 */
#include "movie/media/bmp_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "movie/media/image_errors.h"
#include "swf/stream.h"
#include "tests/movie/image_test_util.h"

namespace lumivox {
namespace {

using test::TRGBAImage;

// Largest difference of red, green and blue between two decodings; -1 when the sizes differ.
int MaxColourDifference(const TRGBAImage& A, const TRGBAImage& B) {
  // A size mismatch returns -1 so that SamePixels can flag it through EXPECT_GE.
  if (A.Width != B.Width || A.Height != B.Height) return -1;
  int Max = 0;
  // Pixels are RGBA, four bytes per pixel; only the first three channels are compared and alpha is
  // ignored.
  for (size_t I = 0; I < A.Pixels.size(); I += 4)
    for (size_t C = 0; C < 3; ++C) Max = std::max(Max, std::abs(A.Pixels[I + C] - B.Pixels[I + C]));
  return Max;
}

// LoadFromFile reports problems by throwing EImageError, as the malformed cases expect, so a bad
// fixture fails the calling test.
std::unique_ptr<TBMPReader> Load(const std::string& FileName) {
  auto Bitmap = std::make_unique<TBMPReader>();
  Bitmap->LoadFromFile(FileName);
  return Bitmap;
}

std::string Fixture(const std::string& Name) { return test::SourceFile("tests/movie/data/" + Name); }

// --- real files against independent decoders ------------------------------------------

struct TSampleCase {
  std::string File;
  int Tolerance;  // 16-bit files: Pillow widens 5 and 6 bits by division, we repeat the bits
};

// gtest uses PrintTo to print a parameter, so failures name the file rather than dumping the
// struct's bytes.
void PrintTo(const TSampleCase& Case, std::ostream* Out) { *Out << Case.File; }

class BMPMatchesPillow : public testing::TestWithParam<TSampleCase> {};

TEST_P(BMPMatchesPillow, SamePixels) {
  const TSampleCase& Case = GetParam();
  auto Bitmap = Load(Case.File);
  TRGBAImage Ours = test::PixelsOf(*Bitmap);
  TRGBAImage Theirs = test::PillowDecode(Case.File);
  EXPECT_EQ(Ours.Width, Theirs.Width);
  EXPECT_EQ(Ours.Height, Theirs.Height);
  int Difference = MaxColourDifference(Ours, Theirs);
  EXPECT_GE(Difference, 0);
  EXPECT_LE(Difference, Case.Tolerance) << Case.File;
}

INSTANTIATE_TEST_SUITE_P(
    DebianSamples, BMPMatchesPillow,
    testing::Values(
        // 124-byte headers with RGBA-ordered masks (red in the top byte)
        TSampleCase{test::SDLTests + "axis.bmp", 0}, TSampleCase{test::SDLTests + "testyuv.bmp", 0},
        // 108-byte headers: 8-bit grey palettes, 24 bits, BGRA masks
        TSampleCase{test::SDLTests + "button.bmp", 0}, TSampleCase{test::SDLTests + "controllermap.bmp", 0},
        TSampleCase{test::SDLTests + "controllermap_back.bmp", 0},
        TSampleCase{test::SDLTests + "testgles2_sdf_img_normal.bmp", 0},
        TSampleCase{test::SDLImageTests + "svg.bmp", 0}, TSampleCase{test::SDLImageTests + "svg64.bmp", 0},
        // 40-byte headers, 4 and 8 bits with short colour tables
        TSampleCase{test::SDLTests + "icon.bmp", 0}, TSampleCase{test::SDLTests + "sample.bmp", 0},
        TSampleCase{test::SDLImageTests + "palette.bmp", 0}, TSampleCase{test::SDLImageTests + "sample.bmp", 0},
        TSampleCase{test::PixbufTests + "test-images/randomly-modified/valid.1.bmp", 0}));

INSTANTIATE_TEST_SUITE_P(
    ToolMadeVariants, BMPMatchesPillow,
    testing::Values(TSampleCase{Fixture("bw1.bmp"), 0}, TSampleCase{Fixture("pal4.bmp"), 0},
                    TSampleCase{Fixture("pal8.bmp"), 0}, TSampleCase{Fixture("rle8.bmp"), 0},
                    TSampleCase{Fixture("rgb24.bmp"), 0}, TSampleCase{Fixture("rgb555.bmp"), 1},
                    TSampleCase{Fixture("rgb565.bmp"), 1}, TSampleCase{Fixture("os2_24.bmp"), 0},
                    TSampleCase{Fixture("os2_4.bmp"), 0}, TSampleCase{Fixture("os2_8.bmp"), 0},
                    TSampleCase{Fixture("topdown24.bmp"), 0}, TSampleCase{Fixture("pal8_alpha.bmp"), 0}));

TEST(BMPReader, FiftySixByteHeaderMatchesPixbufReference) {
  const std::string File = test::PixbufTests + "test-images/reftests/mandatory-bitmasks.bmp";
  auto Bitmap = Load(File);
  // The reference is a PNG shipped next to the file, decoded by Pillow.
  EXPECT_EQ(MaxColourDifference(test::PixelsOf(*Bitmap), test::PillowDecode(File + ".ref.png")), 0);
}

TEST(BMPReader, RunLengthFilesMatchImageMagick) {
  // Pillow misreads odd absolute runs and moves in RLE4, so ImageMagick is the judge here.
  for (const char* Name : {"rle4.bmp", "rle8.bmp"}) {
    auto Bitmap = Load(Fixture(Name));
    EXPECT_EQ(MaxColourDifference(test::PixelsOf(*Bitmap), test::MagickDecode(Fixture(Name))), 0) << Name;
  }
}

TEST(BMPReader, RunLengthFourBitsPlacesNibblesFromOddColumns) {
  auto Bitmap = Load(Fixture("rle4.bmp"));
  // Buffer row 0 is the first decoded line: 1 2 1 | 3 4 5 | 6 7, then the unset pixel.
  const uint8_t Expected[] = {1, 2, 1, 3, 4, 5, 6, 7, 0};
  for (int X = 0; X < 9; ++X) EXPECT_EQ(Bitmap->GetPixelIndex(0, X), Expected[X]) << X;
  // After the absolute run of 5 (3 bytes and a pad) the run D E is cut at the row's end.
  EXPECT_EQ(Bitmap->GetPixelIndex(1, 8), 14);
  // The move skips columns 2 and 3 of the last row.
  EXPECT_EQ(Bitmap->GetPixelIndex(3, 2), 0);
  EXPECT_EQ(Bitmap->GetPixelIndex(3, 4), 1);
  EXPECT_EQ(Bitmap->GetPixelIndex(3, 8), 2);
  // RLE data is expanded on load: the bitmap keeps 4-bit pixels and reports no compression.
  EXPECT_EQ(Bitmap->BitCount(), 4);
  EXPECT_EQ(Bitmap->Header.bmiHeader.biCompression, BI_RGB);
}

TEST(BMPReader, OS2HeaderReadsLikeItsWindowsTwin) {
  auto OS2 = Load(Fixture("os2_8.bmp"));
  auto Windows = Load(Fixture("pal8.bmp"));
  EXPECT_EQ(MaxColourDifference(test::PixelsOf(*OS2), test::PixelsOf(*Windows)), 0);
  // The OS/2 header is turned into a 40-byte Windows info header on load.
  EXPECT_EQ(OS2->Header.bmiHeader.biSize, 40u);
}

TEST(BMPReader, TopDownRowsKeepTheirOrder) {
  auto Bitmap = Load(Fixture("topdown24.bmp"));
  EXPECT_FALSE(Bitmap->IsBottomUp());
  // TRGBTriple lists blue, green, red, so {0, 0, 255} is red; BufferRow(0) maps the top row to its
  // stored row.
  EXPECT_EQ(Bitmap->GetPixel(Bitmap->BufferRow(0), 0), (TRGBTriple{0, 0, 255}));  // red on top
  EXPECT_EQ(Bitmap->GetPixel(Bitmap->BufferRow(2), 4), (TRGBTriple{255, 0, 0}));
}

TEST(BMPReader, RGBAOrderedMasksKeepEachChannel) {
  // axis.bmp stores red in the top byte and alpha in the low byte.
  auto Bitmap = Load(test::SDLTests + "axis.bmp");
  // Red sits in the top byte and alpha in the low byte of each 32-bit pixel, the reverse of the
  // usual order.
  EXPECT_EQ(Bitmap->RedChannel().Mask, 0xFF000000u);
  EXPECT_EQ(Bitmap->AlphaChannel().Mask, 0x000000FFu);
  TRGBAImage Theirs = test::PillowDecode(test::SDLTests + "axis.bmp");
  for (int Y = 0; Y < Theirs.Height; ++Y)
    for (int X = 0; X < Theirs.Width; ++X)
      ASSERT_EQ(Bitmap->GetPixelAlpha(Bitmap->BufferRow(Y), X), Theirs.At(X, Y)[3]) << X << "," << Y;
}

// --- malformed files ---------------------------------------------------------------

struct TMalformedCase {
  std::string File;
  std::string Message;
};

void PrintTo(const TMalformedCase& Case, std::ostream* Out) { *Out << Case.File; }

class MalformedBMP : public testing::TestWithParam<TMalformedCase> {};

// The test passes if the error text contains the expected fragment anywhere; loading without any
// error is a failure.
TEST_P(MalformedBMP, RaisesAClearError) {
  TBMPReader Bitmap;
  try {
    Bitmap.LoadFromFile(GetParam().File);
    FAIL() << "no error for " << GetParam().File;
  } catch (const EImageError& E) {
    EXPECT_NE(std::string(E.what()).find(GetParam().Message), std::string::npos) << E.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    DebianMalformed, MalformedBMP,
    testing::Values(
        TMalformedCase{test::PixbufTests + "cve-2015-4491.bmp", "Bitmap size 1 x 1509949441 is out of range"},
        TMalformedCase{test::PixbufTests + "test-images/fail/bug776694.bmp",
                       "Bitmap size 131168 x 4096 is out of range"},
        TMalformedCase{test::PixbufTests + "test-images/fail/bug777315.bmp", "does not fit 16-bit pixels"},
        TMalformedCase{test::PixbufTests + "test-images/fail/invalid.1.bmp",
                       "Unsupported BMP compression 2566914247"},
        TMalformedCase{test::PixbufTests + "test-images/randomly-modified/bmp-line-overflow.bmp",
                       "Bitmap size 1073741825 x 1 is out of range"},
        TMalformedCase{test::PixbufTests + "test-images/randomly-modified/bug775242.bmp", "is not one run of bits"},
        TMalformedCase{test::PixbufTests + "test-images/randomly-modified/decodecolormap.bmp",
                       "BMP colour count 2147483664 is more than 4-bit pixels can address"}));

// A valid 2 x 2 24-bit file to break in one place at a time.
std::vector<uint8_t> SmallBMP() {
  // 54 header bytes, then two rows of 2 pixels at 24 bits: 6 bytes padded to 8, so 16 bytes of
  // pixels and a file size of 70.
  std::vector<uint8_t> F(54 + 16, 0);
  // Writes fields in the host's byte order; the offsets are those of the file header (2 file size,
  // 10 pixel offset) and info header (14 header size, 18 width, 22 height, 26 planes, 28 bit
  // count).
  auto Put32 = [&](size_t At, uint32_t V) { std::memcpy(&F[At], &V, 4); };
  F[0] = 'B';
  F[1] = 'M';
  Put32(2, 70);
  Put32(10, 54);
  Put32(14, 40);
  Put32(18, 2);
  Put32(22, 2);
  F[26] = 1;
  F[28] = 24;
  // Each pixel byte holds its own file offset, so a misplaced read shows up as a different value.
  for (size_t I = 54; I < F.size(); ++I) F[I] = static_cast<uint8_t>(I);
  return F;
}

// Same as Put32 inside SmallBMP, for the break lambdas below.
void Set32(std::vector<uint8_t>& F, size_t At, uint32_t V) { std::memcpy(&F[At], &V, 4); }

struct TBrokenCase {
  const char* Name;
  std::function<void(std::vector<uint8_t>&)> Break;
  const char* Message;
};

TEST(BMPReader, BrokenHeadersRaiseNamedErrors) {
  // The two-field breaks join their Set32 calls with the comma operator, so both run.
  const TBrokenCase Cases[] = {
      {"signature", [](auto& F) { F[1] = 'A'; }, "no \"BM\" signature"},
      {"header size 64", [](auto& F) { Set32(F, 14, 64); }, "Unsupported BMP header size 64"},
      {"header size huge", [](auto& F) { Set32(F, 14, 0xFFFFFFF0u); }, "Unsupported BMP header size"},
      {"height -2^31", [](auto& F) { Set32(F, 22, 0x80000000u); }, "Bitmap size 2 x -2147483648 is out of range"},
      {"width 0", [](auto& F) { Set32(F, 18, 0); }, "BMP size 0 x 2 is empty or negative"},
      {"width 65536", [](auto& F) { Set32(F, 18, 65536); }, "Bitmap size 65536 x 2 is out of range"},
      {"pixel budget", [](auto& F) { Set32(F, 18, 65535), Set32(F, 22, 65535); }, "is out of range"},
      {"size beyond its data", [](auto& F) { Set32(F, 18, 8192), Set32(F, 22, 8192); },
       "BMP size 8192 x 8192 needs 201326592 bytes of pixels, more than its 16 bytes of data can hold"},
      {"depth 7", [](auto& F) { F[28] = 7; }, "Unsupported BMP depth: 7 bits per pixel"},
      {"JPEG inside", [](auto& F) { Set32(F, 30, 4); }, "Unsupported BMP compression 4 (JPEG)"},
      {"RLE8 of 24 bits", [](auto& F) { Set32(F, 30, 1); }, "BMP compression 1 does not fit 24 bits per pixel"},
      {"bit fields of 24 bits", [](auto& F) { Set32(F, 30, 3); }, "BMP bit fields need 16 or 32 bits per pixel"},
      {"pixels past the end", [](auto& F) { Set32(F, 10, 71); }, "pixel data offset 71 lies past the end"},
      {"truncated header", [](auto& F) { F.resize(40); }, "BMP file ends inside its header"},
      {"truncated palette", [](auto& F) { F[28] = 8; }, "BMP file ends inside its colour table"},
  };
  for (const TBrokenCase& Case : Cases) {
    std::vector<uint8_t> F = SmallBMP();
    // Each case starts from a fresh SmallBMP, so only its own break is in force.
    Case.Break(F);
    TMemoryStream Stream(F.data(), F.size());
    TBMPReader Bitmap;
    try {
      Bitmap.LoadFromStream(Stream);
      ADD_FAILURE() << Case.Name << ": no error";
    } catch (const EImageError& E) {
      EXPECT_NE(std::string(E.what()).find(Case.Message), std::string::npos) << Case.Name << ": " << E.what();
    }
  }
}

TEST(BMPReader, ShortPixelDataLeavesMissingRowsBlank) {
  std::vector<uint8_t> F = SmallBMP();
  F.resize(54 + 8);  // the first (bottom) row and two bytes of the second
  TMemoryStream Stream(F.data(), F.size());
  TBMPReader Bitmap;
  Bitmap.LoadFromStream(Stream);
  // Stored row 0 is the bottom row; column 1 covers bytes 57 to 59, read as blue 57, green 58, red
  // 59.
  EXPECT_EQ(Bitmap.GetPixel(0, 1), (TRGBTriple{57, 58, 59}));
  // The row the data does not reach is left zero rather than raising.
  EXPECT_EQ(Bitmap.GetPixel(1, 1), (TRGBTriple{0, 0, 0}));
}

TEST(BMPReader, RunLengthDataEndingEarlyOrMovingFarStopsInsideTheBitmap) {
  // 4 x 2 RLE8 whose sizes claim less than the header (bfSize below bfOffBits), then a
  // move far beyond the last row, a run with no pixel byte, and no end marker.
  std::vector<uint8_t> F(54 + 8, 0);
  std::memcpy(F.data(), "BM", 2);
  // A file size of 10 is below the pixel offset, so the reader cannot rely on the declared size to
  // bound the RLE data.
  Set32(F, 2, 10);
  Set32(F, 10, 54 + 8);
  Set32(F, 14, 40);
  Set32(F, 18, 4);
  Set32(F, 22, 2);
  F[26] = 1;
  F[28] = 8;
  Set32(F, 30, BI_RLE8);
  Set32(F, 46, 2);
  const std::vector<uint8_t> Header = F;
  // Run of 2 pixels of index 1; escape 0, 2 moves by 255 columns and 255 rows; then a lone 9
  // starts a run with no colour byte, and no end marker follows.
  F.insert(F.end(), {2, 1, 0, 2, 255, 255, 9});
  TMemoryStream Stream(F.data(), F.size());
  TBMPReader Bitmap;
  Bitmap.LoadFromStream(Stream);
  EXPECT_EQ(Bitmap.GetPixelIndex(0, 0), 1);
  // Only the first run's two pixels are set: the move and the broken run write nothing.
  EXPECT_EQ(Bitmap.GetPixelIndex(0, 2), 0);
  // A move whose two offset bytes the file lacks: the data ends there (the
  // sanitizer build sees any read past it).
  for (const std::vector<uint8_t>& Tail : {std::vector<uint8_t>{2, 1, 0, 2}, std::vector<uint8_t>{2, 1, 0, 2, 3}}) {
    std::vector<uint8_t> Cut = Header;
    Cut.insert(Cut.end(), Tail.begin(), Tail.end());
    TMemoryStream CutStream(Cut.data(), Cut.size());
    TBMPReader CutBitmap;
    CutBitmap.LoadFromStream(CutStream);
    EXPECT_EQ(CutBitmap.GetPixelIndex(0, 1), 1);
    EXPECT_EQ(CutBitmap.GetPixelIndex(0, 2), 0);
  }
}

// --- palettes and colour counting ----------------------------------------------------

TEST(BMPReader, PaletteAlphaRuleFindsTheTransparentEntry) {
  auto Bitmap = Load(Fixture("pal8_alpha.bmp"));
  // The palette alpha rule picks entry 7 as transparent on load.
  EXPECT_EQ(Bitmap->TransparentIndex, 7);
  // Entries 3, 7 and 200 are used: they become 0, 1 and 2, the transparent one follows.
  EXPECT_EQ(Bitmap->CountColors(), 3);
  // CountColors remaps the transparent index along with the pixels.
  EXPECT_EQ(Bitmap->TransparentIndex, 1);
  // The fixture's entry 200 has blue 200, so after compaction entry 2 still holds that colour.
  EXPECT_EQ(Bitmap->Palette()[2].Blue, 200);
  EXPECT_EQ(Bitmap->GetPixelIndex(0, 2), 2);  // was 200
  EXPECT_EQ(Bitmap->GetPixelIndex(0, 1), 1);  // was 7
  // The picture itself is unchanged.
  EXPECT_EQ(MaxColourDifference(test::PixelsOf(*Bitmap), test::PillowDecode(Fixture("pal8_alpha.bmp"))), 0);
}

// An info header with a colour count but a table that is all zero: the rule marks no entry
// transparent and makes every entry opaque.
TEST(BMPReader, PaletteAlphaRuleOpensAllZeroTables) {
  TBitmapInfo Info;
  Info.bmiHeader.biWidth = 2;
  Info.bmiHeader.biHeight = 1;
  Info.bmiHeader.biBitCount = 8;
  Info.bmiHeader.biClrUsed = 4;
  TBMPReader Bitmap;
  Bitmap.SetInfo(Info);
  EXPECT_EQ(Bitmap.TransparentIndex, -1);
  EXPECT_EQ(Bitmap.Palette()[255].Reserved, 255);
  Info.bmiHeader.biBitCount = 4;
  Bitmap.SetInfo(Info);
  EXPECT_EQ(Bitmap.Palette()[15].Reserved, 255);
}

TEST(BMPReader, CountColorsByDepth) {
  struct TCase {
    uint16_t Bits;
    std::vector<uint8_t> Indexes;
    int Count;
    std::vector<uint8_t> After;
  };
  // Each case gives the depth, the pixel indexes, the expected count and the indexes after
  // compaction. Used entries are packed in ascending index order: {9, 3, 9} at 4 bits becomes {1,
  // 0, 1}. At 8 bits a lone index 1 still counts 2 and stays 1.
  const TCase Cases[] = {
      {1, {0, 0, 0}, 1, {0, 0, 0}},
      {1, {1, 1, 1}, 2, {1, 1, 1}},
      {4, {9, 3, 9}, 2, {1, 0, 1}},
      {4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 16,
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {8, {1, 1, 1}, 2, {1, 1, 1}},
      {8, {200, 3, 200, 3}, 2, {1, 0, 1, 0}},
      {8, {0, 0}, 1, {0, 0}},
  };
  for (const TCase& Case : Cases) {
    TBMPReader Bitmap;
    Bitmap.SetSize(static_cast<int32_t>(Case.Indexes.size()), 1, Case.Bits);
    for (int I = 0; I < 256; ++I) Bitmap.Palette()[I] = {static_cast<uint8_t>(I), 0, 0, 255};
    for (size_t X = 0; X < Case.Indexes.size(); ++X)
      Bitmap.SetPixelIndex(0, static_cast<int32_t>(X), Case.Indexes[X]);
    EXPECT_EQ(Bitmap.CountColors(), Case.Count) << int{Case.Bits};
    for (size_t X = 0; X < Case.After.size(); ++X)
      EXPECT_EQ(Bitmap.GetPixelIndex(0, static_cast<int32_t>(X)), Case.After[X]) << int{Case.Bits};
    // The colour of every pixel survives the compaction.
    for (size_t X = 0; X < Case.Indexes.size(); ++X)
      EXPECT_EQ(Bitmap.GetPixel(0, static_cast<int32_t>(X)).Blue, Case.Bits == 1 ? Case.After[X] : Case.Indexes[X]);
  }
}

// --- pixel access and drawing ------------------------------------------------------------

TEST(BMPReader, SixteenBitPixelsPackAndWidenPerMask) {
  TBMPReader Bitmap;
  // The last three arguments are the red, green and blue widths, giving 5-6-5 masks.
  Bitmap.SetSize(2, 1, 16, 5, 6, 5);
  EXPECT_EQ(Bitmap.RedChannel().Mask, 0xF800u);
  EXPECT_EQ(Bitmap.GreenChannel().Mask, 0x07E0u);
  Bitmap.SetPixel(0, 0, 0x00FF8004);  // red 255, green 128, blue 4
  // Red 255 keeps 5 bits, 31 << 11 = 0xF800; green 128 keeps 6 bits, 32 << 5 = 0x400; blue 4 drops
  // to 0. Together that is 0xFC00, read here as little-endian.
  EXPECT_EQ(Bitmap.Row(0)[0] | Bitmap.Row(0)[1] << 8, 0xFC00);
  // Widening repeats the top bits: red 31 becomes 255 and green 32 becomes 128 | 2 = 130.
  EXPECT_EQ(Bitmap.GetPixel(0, 0), (TRGBTriple{0, 130, 255}));  // 6-bit 32 widens to 130
  Bitmap.SetSize(1, 1, 16);
  // Without masks a 16-bit bitmap is plain 5-5-5: green 255 becomes 31 << 5 = 0x03E0.
  EXPECT_EQ(Bitmap.Header.bmiHeader.biCompression, BI_RGB);
  Bitmap.SetPixel(0, 0, 0x0000FF00);
  EXPECT_EQ(Bitmap.Row(0)[0] | Bitmap.Row(0)[1] << 8, 0x03E0);
}

TEST(BMPReader, SetPixelPicksTheNearestPaletteEntryFirstOnTies) {
  TBMPReader Bitmap;
  Bitmap.SetSize(1, 1, 4);
  Bitmap.Palette()[3] = {10, 10, 10, 255};
  Bitmap.Palette()[5] = {12, 12, 10, 255};
  Bitmap.Palette()[9] = {10, 10, 12, 255};
  // Colour integers hold blue in the low byte and red in the third. 0x0B0B0B is 11, 11, 11, one
  // step from every component of entries 3, 5 and 9, so the first of the tied entries wins.
  Bitmap.SetPixel(0, 0, 0x0B0B0B);  // distance 3 to entry 3, 3 to entry 5 and 9
  EXPECT_EQ(Bitmap.GetPixelIndex(0, 0), 3);
  // Entry 9 differs only in green by 1, while entry 3 differs by 3 and entry 5 by 5.
  Bitmap.SetPixel(0, 0, 0x0C0B0A);  // blue 10, green 11, red 12: entry 9 is nearest
  EXPECT_EQ(Bitmap.GetPixelIndex(0, 0), 9);
}

TEST(BMPReader, FillCoversEveryPixelAndLeavesPaddingZero) {
  for (uint16_t Bits : {1, 4, 8, 16, 24, 32}) {
    TBMPReader Bitmap;
    // A negative height makes the bitmap top-down, so row 2 is the last stored row.
    Bitmap.SetSize(5, -3, Bits);
    // Entry 1 gets the fill colour so that palette depths, including 1 bit, have an exact match.
    Bitmap.Palette()[1] = {30, 20, 10, 255};
    Bitmap.FillTriple(30, 20, 10);
    for (int Y = 0; Y < 3; ++Y)
      for (int X = 0; X < 5; ++X) {
        TRGBTriple P = Bitmap.GetPixel(Y, X);
        // A tolerance of 8 allows for 5-bit channels, which lose up to 7 levels of 255.
        EXPECT_NEAR(P.Blue, 30, 8) << Bits;
        EXPECT_NEAR(P.Red, 10, 8) << Bits;
      }
    const uint8_t* LastRow = Bitmap.Row(2);
    // For 5 pixels at 24 bits a row is 15 bytes in a 16-byte stride, so one padding byte must be
    // zero.
    for (int I = Bitmap.RowStride - Bitmap.RowPadding; I < Bitmap.RowStride; ++I) EXPECT_EQ(LastRow[I], 0) << Bits;
  }
}

TEST(BMPReader, CopyRectCountsFromTheTopAndClips) {
  TBMPReader Source, Dest;
  Source.SetSize(4, 4, 24);                // bottom-up
  Dest.SetSize(3, -3, 32);                 // top-down, another depth
  Source.Fill(0x000000FF);                 // blue
  Source.SetPixel(Source.BufferRow(0), 1, 0x00FF0000);  // red at top row, column 1
  // Positions count from the top in both bitmaps whatever their storage order, and the rectangle
  // is clipped to both bitmaps rather than rejected.
  Dest.CopyRect(Source, -1, 0, 10, 10, 0, 0);           // clipped: source column 1 lands on column 0
  EXPECT_EQ(Dest.GetPixel(0, 0), (TRGBTriple{0, 0, 255}));
  EXPECT_EQ(Dest.GetPixel(0, 1), (TRGBTriple{255, 0, 0}));
  EXPECT_EQ(Dest.GetPixel(2, 2), (TRGBTriple{255, 0, 0}));
  TBMPReader Untouched;
  Untouched.SetSize(2, 2, 24);
  // The source x of 5 is outside the 4-pixel-wide source, so nothing is copied.
  Untouched.CopyRect(Source, 5, 0, 2, 2, 0, 0);  // starts outside: nothing happens
  EXPECT_EQ(Untouched.GetPixel(0, 0), (TRGBTriple{0, 0, 0}));
}

TEST(BMPReader, AlphaHelpersWorkOnTheAlphaComponent) {
  TBMPReader Bitmap, Mask;
  Bitmap.SetSize(2, 2, 32);
  EXPECT_FALSE(Bitmap.HasAlphaValues());
  Bitmap.SetPixel(0, 0, 0x102030);
  // Only non-black pixels get the alpha, so the black pixel at column 1 stays 0.
  Bitmap.SetAlphaNonBlack(200);
  EXPECT_EQ(Bitmap.GetPixelAlpha(0, 0), 200);
  EXPECT_EQ(Bitmap.GetPixelAlpha(0, 1), 0);
  EXPECT_TRUE(Bitmap.HasAlphaValues());
  Mask.SetSize(2, -2, 8);  // top-down mask over a bottom-up bitmap
  Mask.SetPixelIndex(0, 0, 77);
  // The mask is matched by rows from the top: its top row lands on the bitmap's top row although
  // the two store rows in opposite orders.
  Bitmap.CopyAlphaFrom(Mask);
  EXPECT_EQ(Bitmap.GetPixelAlpha(Bitmap.BufferRow(0), 0), 77);
  // The colour set through stored row 0 is unchanged by the alpha copy.
  EXPECT_EQ(Bitmap.GetPixel(Bitmap.BufferRow(1), 0), (TRGBTriple{0x30, 0x20, 0x10}));
  Bitmap.SetAlphaAll(9);
  // Byte 3 of a 32-bit pixel is alpha, so SetAlphaAll changes this byte of every pixel.
  EXPECT_EQ(Bitmap.Row(1)[3], 9);
  Mask.SetSize(3, 2, 8);
  // A mask of another size throws instead of copying part of it.
  EXPECT_THROW(Bitmap.CopyAlphaFrom(Mask), EImageError);
}

TEST(BMPReader, OutOfRangePixelRaises) {
  TBMPReader Bitmap;
  Bitmap.SetSize(2, 2, 8);
  try {
    Bitmap.GetPixel(2, 0);
    FAIL();
  } catch (const EImageError& E) {
    // The message names the column first, then the row: GetPixel(2, 0) is column 0 of row 2.
    EXPECT_STREQ(E.what(), "Pixel 0, 2 is outside the bitmap");
  }
}

// --- writing -------------------------------------------------------------------------------

TEST(BMPReader, SaveWritesFilesPillowReads) {
  for (const char* Name : {"pal8_alpha.bmp", "pal4.bmp", "bw1.bmp", "rgb565.bmp", "topdown24.bmp", "rle8.bmp"}) {
    auto Bitmap = Load(Fixture(Name));
    std::string Out = test::TempFile(std::string("saved-") + Name);
    {
      TFileStream Stream(Out, TFileStream::TMode::Create);
      Bitmap->SaveToStream(Stream);
    }
    // The saved file is compared with the fixture, not with the loaded bitmap, so a load error
    // that Save repeats would still show.
    EXPECT_EQ(MaxColourDifference(test::PillowDecode(Out), test::PillowDecode(Fixture(Name))), 0) << Name;
    std::filesystem::remove(Out);
  }
}

TEST(BMPReader, SaveOfEightBitsWithoutColourCountPutsPixelsAt1078) {
  TBMPReader Bitmap;
  Bitmap.SetSize(3, 2, 8);
  TMemoryStream Stream;
  Bitmap.SaveToStream(Stream);
  const uint8_t* F = Stream.Memory();
  // 14 file header bytes + 40 info header bytes + 256 palette entries x 4 = 1078: with no colour
  // count a full table is written.
  EXPECT_EQ(F[10] | F[11] << 8, 1078);
  // 3 pixels at 8 bits pad to 4 bytes, times 2 rows = 8 bytes of pixels.
  EXPECT_EQ(Stream.GetSize(), 1078u + 8);
  EXPECT_EQ(F[2] | F[3] << 8, 1078 + 8);
}

TEST(BMPReader, ReallocatingTheSameSizeKeepsThePixels) {
  TBMPReader Bitmap;
  Bitmap.SetSize(3, 3, 24);
  const uint8_t* Before = Bitmap.Bits();
  Bitmap.SetPixel(1, 1, 0x123456);
  Bitmap.SetSize(3, 3, 24);
  // Same size and depth reuse the buffer, so the pointer and the pixel stay.
  EXPECT_EQ(Bitmap.Bits(), Before);
  EXPECT_EQ(Bitmap.GetPixel(1, 1), (TRGBTriple{0x56, 0x34, 0x12}));
}

}  // namespace
}  // namespace lumivox

namespace lumivox {
namespace {

TEST(BMPReader, SetInfoWithBitsDrawsIntoTheCallersBuffer) {
  TBitmapInfo Info;
  Info.bmiHeader.biWidth = 3;
  Info.bmiHeader.biHeight = -2;
  Info.bmiHeader.biBitCount = 24;
  // 3 pixels at 24 bits are 9 bytes, padded to a stride of 12, for 2 rows; 0xEE marks bytes that
  // nothing should touch.
  std::vector<uint8_t> Buffer(2 * 12, 0xEE);
  TBMPReader Bitmap;
  Bitmap.SetInfoWithBits(Buffer.data(), Info);
  EXPECT_EQ(Bitmap.Bits(), Buffer.data());
  Bitmap.SetPixel(1, 2, 0x010203);
  // Row 1 starts at byte 12 and column 2 at byte 6 of it: blue 3 lands at 18 and red 1 at 20.
  EXPECT_EQ(Buffer[12 + 6], 3);
  EXPECT_EQ(Buffer[12 + 8], 1);
  EXPECT_EQ(Buffer[0], 0xEE);  // nothing cleared
}

TEST(BMPReader, AssignCopiesLayoutPaletteAndOnRequestPixels) {
  auto Source = std::make_unique<TBMPReader>();
  Source->LoadFromFile(test::SourceFile("tests/movie/data/pal8_alpha.bmp"));
  TBMPReader Copy, LayoutOnly;
  // The second argument chooses whether the pixels are copied; both copies get the layout, the
  // palette and the transparent index.
  Copy.Assign(*Source, true);
  LayoutOnly.Assign(*Source, false);
  EXPECT_EQ(Copy.TransparentIndex, 7);
  EXPECT_EQ(Copy.Palette()[200].Blue, 200);
  EXPECT_EQ(Copy.GetPixelIndex(0, 2), 200);
  // The layout-only copy has the right size but zero pixels.
  EXPECT_EQ(LayoutOnly.GetPixelIndex(0, 2), 0);
  EXPECT_EQ(LayoutOnly.Width(), 5);
  EXPECT_EQ(LayoutOnly.Height(), 3);
}

}  // namespace
}  // namespace lumivox
