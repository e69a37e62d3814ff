/*
 * Tests TFlashImageData, which loads JPEG files, BMP files or raw bytes, can take an alpha plane,
 * and produces a SWF bitmap tag through MakeTag. JPEG input is either kept by name and copied as
 * is, or decoded and re-encoded as baseline; the tests check which of DefineBitsJPEG2 or
 * DefineBitsJPEG3 results and the exact body bytes. Bitmap input becomes a DefineBitsLossless or
 * DefineBitsLossless2 tag. The helpers serialise a tag body, inflate its zlib data and expand
 * formats 3, 4 and 5 into RGBA, so results can be compared byte for byte or with reference
 * decoders. Alpha setters called after loading change what the next MakeTag call writes.
 */
#include "movie/flash_image_data.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>

#include "movie/media/image_errors.h"
#include "movie/media/jpeg_size.h"
#include "movie/media/lossless_bitmap.h"
#include "swf/bits_engine.h"
#include "tests/movie/image_test_util.h"

namespace lumivox {
namespace {

// Path of a fixture under tests/movie/data, resolved through test::SourceFile.
std::string Fixture(const std::string& Name) { return test::SourceFile("tests/movie/data/" + Name); }

// Serialises only the tag body into memory; FlushBits(true) pads a trailing partial byte so the
// last bit-packed field is included before the bytes are taken.
std::vector<uint8_t> TagBody(TSWFObject& Tag) {
  TMemoryStream Stream;
  TBitsEngine BE(Stream);
  Tag.WriteTagBody(BE);
  BE.FlushBits(true);
  return Stream.TakeBytes();
}

// Inflates into a 1 MiB buffer and shrinks it to the size uncompress reports; output larger than
// the buffer or corrupt input makes uncompress return an error, and this throws.
std::vector<uint8_t> Inflate(const uint8_t* Data, size_t Size) {
  std::vector<uint8_t> Out(1 << 20);
  uLongf OutSize = Out.size();
  if (uncompress(Out.data(), &OutSize, Data, Size) != Z_OK) throw std::runtime_error("bad zlib data");
  Out.resize(OutSize);
  return Out;
}

// A lossless tag's pixels as RGBA, top row first, read the way the SWF format defines them.
struct TLosslessPicture {
  // SWF bitmap format byte: 3 is colour-mapped, 4 is 15-bit, 5 is 32-bit.
  uint8_t Format = 0;
  int Width = 0, Height = 0;
  std::vector<uint8_t> Raw;  // inflated data
  // Pixels expanded to 4 bytes each, alpha 255 where the tag carries none.
  test::TRGBAImage Image;
};

TLosslessPicture DecodeLossless(TSWFDefineBitsLossless& Tag) {
  std::vector<uint8_t> Body = TagBody(Tag);
  TLosslessPicture P;
  // Body layout: two id bytes, the format byte, then little-endian 16-bit width and height at
  // offsets 3 and 5.
  P.Format = Body[2];
  P.Width = Body[3] | Body[4] << 8;
  P.Height = Body[5] | Body[6] << 8;
  // Lossless2 carries alpha: its colour table entries are 4 bytes instead of 3, and byte 0 of each
  // 32-bit pixel is alpha.
  const bool Alpha = dynamic_cast<TSWFDefineBitsLossless2*>(&Tag) != nullptr;
  size_t Start = 7;
  int Colours = 0;
  // Format 3 stores the table size minus one, so a stored 1 means two colours, and the zlib data
  // starts one byte later.
  if (P.Format == 3) Colours = Body[Start++] + 1;
  P.Raw = Inflate(Body.data() + Start, Body.size() - Start);
  P.Image = {P.Width, P.Height, {}};
  const size_t Entry = Alpha ? 4 : 3;
  // In format 3 the inflated data begins with the colour table, so the indexes start after Colours
  // entries; other formats have Colours 0 and start at offset 0.
  const uint8_t* Pixels = P.Raw.data() + Colours * Entry;
  for (int Y = 0; Y < P.Height; ++Y) {
    for (int X = 0; X < P.Width; ++X) {
      if (P.Format == 3) {
        // Index rows are padded to a multiple of four bytes: width 5 gives rows of 8.
        const int RowWidth = (P.Width + 3) & ~3;
        const uint8_t* C = P.Raw.data() + Pixels[Y * RowWidth + X] * Entry;
        P.Image.Pixels.insert(P.Image.Pixels.end(), {C[0], C[1], C[2], Alpha ? C[3] : uint8_t{255}});
      } else if (P.Format == 4) {
        // 15-bit rows are padded to an even pixel count and read high byte first; each 5-bit field
        // is shifted left by 3, so 31 becomes 248.
        const int RowWidth = (P.Width + 1) & ~1;
        const uint8_t* C = Pixels + (Y * RowWidth + X) * 2;
        const int V = C[0] << 8 | C[1];
        P.Image.Pixels.insert(P.Image.Pixels.end(), {static_cast<uint8_t>((V >> 10 & 31) << 3),
                                                     static_cast<uint8_t>((V >> 5 & 31) << 3),
                                                     static_cast<uint8_t>((V & 31) << 3), 255});
      } else {
        // Format 5 rows are unpadded, 4 bytes per pixel: bytes 1 to 3 are red, green and blue, and
        // byte 0 is used as alpha only for Lossless2.
        const uint8_t* C = Pixels + (Y * P.Width + X) * 4;
        P.Image.Pixels.insert(P.Image.Pixels.end(), {C[1], C[2], C[3], Alpha ? C[0] : uint8_t{255}});
      }
    }
  }
  return P;
}

// Builds the tag with id 1 and decodes it; a JPEG tag makes the cast yield null, and this throws
// instead of dereferencing it.
TLosslessPicture LosslessOf(TFlashImageData& Image) {
  auto Tag = Image.MakeTag(1);
  auto* Lossless = dynamic_cast<TSWFDefineBitsLossless*>(Tag.get());
  if (Lossless == nullptr) throw std::runtime_error("not a lossless tag");
  return DecodeLossless(*Lossless);
}

std::unique_ptr<TBMPReader> EightBitPicture(int W, int H, std::initializer_list<uint8_t> Indexes) {
  auto B = std::make_unique<TBMPReader>();
  B->SetSize(W, H, 8);
  for (int I = 0; I < 256; ++I) B->Palette()[I] = {static_cast<uint8_t>(I), static_cast<uint8_t>(255 - I), 7, 0};
  auto It = Indexes.begin();
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) B->SetPixelIndex(B->BufferRow(Y), X, *It++);
  return B;
}

// Writes the bitmap out as a BMP file image and reads it back through LoadFromBMPStream, so the
// same loader as for files is used; the stream is rewound to 0 before reading.
void LoadBitmap(TFlashImageData& Image, const TBMPReader& Bitmap) {
  TMemoryStream Stream;
  Bitmap.SaveToStream(Stream);
  Stream.SetPosition(0);
  Image.LoadFromBMPStream(Stream);
}

// --- JPEG ------------------------------------------------------------------------------

TEST(FlashImageData, BaselineJPEGIsKeptByNameAndWrittenUnchanged) {
  // dpi.jpeg is a 48 x 48 baseline file, so it is kept by name with an absolute path and its bytes
  // go into the tag untouched.
  const std::string File = test::PixbufTests + "dpi.jpeg";
  TFlashImageData Image;
  Image.LoadFromFile(File);
  EXPECT_TRUE(Image.IsKeptByName());
  EXPECT_TRUE(std::filesystem::path(Image.FileName).is_absolute());
  EXPECT_EQ(Image.Width, 48);
  EXPECT_EQ(Image.Height, 48);
  auto Tag = Image.MakeTag(7);
  ASSERT_NE(dynamic_cast<TSWFDefineBitsJPEG2*>(Tag.get()), nullptr);
  EXPECT_EQ(dynamic_cast<TSWFDefineBitsJPEG3*>(Tag.get()), nullptr);
  std::vector<uint8_t> Body = TagBody(*Tag);
  // Expected body: id 7 as two little-endian bytes, a fixed four-byte prefix, then the whole file.
  std::vector<uint8_t> Expected = {7, 0, 0xFF, 0xD9, 0xFF, 0xD8};
  std::vector<uint8_t> FileBytes = test::ReadBytes(File);
  Expected.insert(Expected.end(), FileBytes.begin(), FileBytes.end());
  EXPECT_EQ(Body, Expected);
  // Without alpha the tag is a JPEG2, and version 2 is enough.
  EXPECT_EQ(Image.MinVersion(), 2);
}

TEST(FlashImageData, ProgressiveJPEGCarriesABaselineReencoding) {
  TFlashImageData Image;
  // A progressive source is not kept by name: it is decoded and re-encoded, and DataStream holds
  // the new bytes.
  Image.LoadFromFile(test::PixbufTests + "test-images/randomly-modified/valid.2.jpeg");
  EXPECT_FALSE(Image.IsKeptByName());
  EXPECT_EQ(Image.Width, 400);
  EXPECT_EQ(Image.Height, 400);
  TMemoryStream Stream(Image.DataStream.data(), Image.DataStream.size());
  // The re-encoded stream has the 0xC0 frame marker that the baseline test above expects.
  EXPECT_EQ(ScanJPEGFrame(Stream).FrameMarker, 0xC0);
  std::vector<uint8_t> Body = TagBody(*Image.MakeTag(1));
  ASSERT_GT(Body.size(), 6u);
  EXPECT_EQ(std::vector<uint8_t>(Body.begin() + 2, Body.begin() + 6), (std::vector<uint8_t>{0xFF, 0xD9, 0xFF, 0xD8}));
  // Body size is 2 id bytes plus the 4-byte prefix plus the re-encoded stream.
  EXPECT_EQ(Body.size(), Image.DataStream.size() + 6);
}

TEST(FlashImageData, BaselineJPEGBeyondThePixelBudgetIsRefused) {
  // Kept by name, the file is never decoded here: its header alone must be checked.
  std::vector<uint8_t> Bytes = test::ReadBytes(test::PixbufTests + "dpi.jpeg");
  // Finds the first 0xC0 frame marker; the test's bound keeps I + 9 inside the file so the four
  // bytes written below exist.
  size_t At = 0;
  for (size_t I = 0; I + 9 < Bytes.size() && At == 0; ++I)
    if (Bytes[I] == 0xFF && Bytes[I + 1] == 0xC0) At = I + 5;
  ASSERT_GT(At, 0u);
  // The four bytes from five past the marker become 0xFF, which the loader reports as a 65535 x
  // 65535 frame and refuses from the header alone.
  std::fill(Bytes.begin() + At, Bytes.begin() + At + 4, 0xFF);
  const std::string File = test::TempFile("huge-baseline.jpg");
  WriteWholeFile(File, Bytes.data(), Bytes.size());
  TFlashImageData Image;
  try {
    Image.LoadFromFile(File);
    ADD_FAILURE() << "no error";
  } catch (const EImageError& E) {
    EXPECT_STREQ(E.what(), "JPEG size 65535 x 65535 is out of range");
  }
  std::filesystem::remove(File);
}

TEST(FlashImageData, ArithmeticCodedJPEGIsReencodedToo) {
  // Neither baseline nor progressive: cjpeg writes an arithmetic-coded frame (SOF9).
  const std::string File = test::TempFile("arithmetic.jpg");
  // Needs djpeg and cjpeg on the command path; the sample is decoded and written again with
  // arithmetic coding.
  test::RunCommand("djpeg '" + test::PixbufTests + "dpi.jpeg' | cjpeg -arithmetic > '" + File + "'");
  TFileStream Check(File, TFileStream::TMode::Read);
  ASSERT_EQ(ScanJPEGFrame(Check).FrameMarker, 0xC9);
  TFlashImageData Image;
  Image.LoadFromFile(File);
  // The reference decode is taken before the temporary file is removed.
  test::TRGBAImage Original = test::DjpegDecode(File);
  std::filesystem::remove(File);
  EXPECT_FALSE(Image.IsKeptByName());
  EXPECT_EQ(Image.Width, 48);
  TMemoryStream Stream(Image.DataStream.data(), Image.DataStream.size());
  EXPECT_EQ(ScanJPEGFrame(Stream).FrameMarker, 0xC0);
  // Re-encoding loses detail, so pixels are compared by PSNR: at least 35 dB against djpeg's
  // decode of the arithmetic file.
  EXPECT_GE(test::PSNR(test::DjpegDecode(Image.DataStream), Original), 35.0);
}

TEST(FlashImageData, UnsupportedExtensionsRaiseAndChangeNothingElse) {
  TFlashImageData Image;
  Image.LoadFromFile(Fixture("rgb24.bmp"));
  try {
    // The extension alone decides the format, so a path that does not exist still gets the GIF
    // error.
    Image.LoadFromFile("/nowhere/picture.gif");
    FAIL();
  } catch (const EImageError& E) {
    EXPECT_STREQ(E.what(), "Image format \"GIF\" not supported!");
  }
  // FileName already holds the new path, while the width and bitmap format from rgb24.bmp are left
  // as they were.
  EXPECT_EQ(Image.FileName, "/nowhere/picture.gif");
  EXPECT_EQ(Image.Width, 13);
  EXPECT_EQ(Image.BitmapFormat, LosslessRGB24);
  try {
    // Alpha files are checked by extension too; PNG is refused before the file is opened.
    Image.LoadAlphaFromFile("mask.png");
    FAIL();
  } catch (const EImageError& E) {
    EXPECT_STREQ(E.what(), "Image format \"PNG\" for alpha not supported!");
  }
}

TEST(FlashImageData, BrokenBMPLeavesTheImageAsItWas) {
  TFlashImageData Image;
  Image.LoadFromFile(Fixture("rgb24.bmp"));
  // A malformed BMP raises EImageError; the width and the lossless data from the earlier load
  // survive it.
  EXPECT_THROW(Image.LoadFromFile(test::PixbufTests + "cve-2015-4491.bmp"), EImageError);
  EXPECT_EQ(Image.Width, 13);
  EXPECT_EQ(LosslessOf(Image).Image.Width, 13);
}

TEST(FlashImageData, AlphaFromAnEightBitBitmapMakesAJPEG3PlaneTopRowFirst) {
  TFlashImageData Image;
  Image.LoadFromFile(test::SDLImageTests + "sample.jpg");  // 23 x 42, progressive
  ASSERT_EQ(Image.Width, 23);
  TBMPReader Mask;
  Mask.SetSize(23, 42, 8);  // bottom-up
  for (int I = 0; I < 256; ++I) Mask.Palette()[I] = {static_cast<uint8_t>(I), static_cast<uint8_t>(I), static_cast<uint8_t>(I), 0};
  // Although the rows are stored bottom-up, BufferRow counts image rows from the top, so these two
  // calls set the top-left and the bottom-right pixels.
  Mask.SetPixelIndex(Mask.BufferRow(0), 0, 17);
  Mask.SetPixelIndex(Mask.BufferRow(41), 22, 200);
  // With a grey palette, index N gives alpha N; pixels left at index 0 give alpha 0.
  Image.SetAlphaFromReader(Mask);
  EXPECT_TRUE(Image.HasAlpha);
  // An alpha plane turns the JPEG tag into JPEG3, which needs version 3.
  EXPECT_EQ(Image.MinVersion(), 3);
  auto Tag = Image.MakeTag(3);
  auto* JPEG3 = dynamic_cast<TSWFDefineBitsJPEG3*>(Tag.get());
  ASSERT_NE(JPEG3, nullptr);
  std::vector<uint8_t> Body = TagBody(*Tag);
  // JPEG3 body: id, a little-endian 32-bit offset, the prefixed JPEG bytes, then zlib-compressed
  // alpha; the offset counts the 4-byte prefix plus DataStream, so the alpha starts at 6 + Offset.
  const uint32_t Offset = Body[2] | Body[3] << 8 | Body[4] << 16 | static_cast<uint32_t>(Body[5]) << 24;
  EXPECT_EQ(Offset, Image.DataStream.size() + 4);
  std::vector<uint8_t> Alpha = Inflate(Body.data() + 6 + Offset, Body.size() - 6 - Offset);
  // One alpha byte per pixel, top row first: 17 at index 0 and 200 at the last index show that the
  // rows are not flipped.
  ASSERT_EQ(Alpha.size(), 23u * 42);
  EXPECT_EQ(Alpha[0], 17);
  EXPECT_EQ(Alpha[23 * 42 - 1], 200);
  EXPECT_EQ(Alpha[1], 0);
}

TEST(FlashImageData, AlphaSourcesOfEveryDepthAreReadAtTheirStride) {
  // Odd widths make rows padded differently for each depth.
  struct TCase {
    uint16_t Bits;
    uint8_t Expected;  // alpha of the pixel set to "light"
  };
  // Each case sets only the last pixel (row 2, column 4) of a 5 x 3 source. At 1 bit any set pixel
  // gives 255; at 4 and 8 bits alpha comes from palette entry 1 (191); at 32 bits it is the
  // pixel's fourth byte.
  for (const TCase& Case : {TCase{1, 255}, TCase{4, 191}, TCase{8, 191}, TCase{32, 191}}) {
    TBMPReader Source;
    // A negative height stores the rows top-down, so row 2 is the bottom row.
    Source.SetSize(5, -3, Case.Bits);  // top-down
    Source.Palette()[1] = {191, 191, 191, 255};
    if (Case.Bits == 32) {
      Source.SetAlphaAll(0);
      // Offset 4 * 4 + 3 is the fourth byte of pixel 4 in a 32-bit row.
      Source.Row(2)[4 * 4 + 3] = 191;
    } else {
      Source.SetPixelIndex(2, 4, 1);
    }
    std::vector<uint8_t> Plane = AlphaPlaneOf(Source);
    ASSERT_EQ(Plane.size(), 15u) << Case.Bits;
    EXPECT_EQ(Plane[14], Case.Expected) << Case.Bits;
    // All other 14 pixels must read 0; reading at the wrong row stride would move the 191 or pick
    // up padding.
    EXPECT_EQ(std::count(Plane.begin(), Plane.end(), 0), 14) << Case.Bits;
  }
  TBMPReader RGB;
  RGB.SetSize(5, 3, 24);
  // A 24-bit source has no alpha to take, so the plane is empty.
  EXPECT_TRUE(AlphaPlaneOf(RGB).empty());
}

TEST(FlashImageData, AlphaOfAnotherSizeOrWithoutAlphaIsIgnored) {
  TFlashImageData Image;
  Image.LoadFromFile(test::PixbufTests + "dpi.jpeg");
  TBMPReader Wrong;
  Wrong.SetSize(47, 48, 8);
  // 47 x 48 does not match the 48 x 48 JPEG, and a 24-bit source has no alpha, so both calls leave
  // the image without alpha and it stays a JPEG2.
  Image.SetAlphaFromReader(Wrong);
  Wrong.SetSize(48, 48, 24);
  Image.SetAlphaFromReader(Wrong);
  EXPECT_FALSE(Image.HasAlpha);
  EXPECT_NE(dynamic_cast<TSWFDefineBitsJPEG2*>(Image.MakeTag(1).get()), nullptr);
  EXPECT_EQ(dynamic_cast<TSWFDefineBitsJPEG3*>(Image.MakeTag(1).get()), nullptr);
}

// --- lossless ------------------------------------------------------------------------

class LosslessMatchesPillow : public testing::TestWithParam<const char*> {};

TEST_P(LosslessMatchesPillow, SamePicture) {
  TFlashImageData Image;
  Image.LoadFromFile(Fixture(GetParam()));
  // Every fixture goes through the loader and the lossless tag, and is compared with Pillow's
  // decode on red, green and blue only.
  TLosslessPicture P = LosslessOf(Image);
  test::TRGBAImage Theirs = test::PillowDecode(Fixture(GetParam()));
  ASSERT_EQ(P.Width, Theirs.Width);
  ASSERT_EQ(P.Height, Theirs.Height);
  for (size_t I = 0; I < Theirs.Pixels.size(); I += 4) {
    for (size_t C = 0; C < 3; ++C) {
      const int Ours = P.Image.Pixels[I + C], Pillow = Theirs.Pixels[I + C];
      // 15-bit data keeps the top five bits of each component.
      if (P.Format == 4) {
        // Both sides are cut to their top five bits and may differ by one, which allows for
        // rounding when a source is reduced to 15 bits.
        ASSERT_NEAR(Ours >> 3, Pillow >> 3, 1) << GetParam() << " byte " << I + C;
      } else {
        ASSERT_EQ(Ours, Pillow) << GetParam() << " byte " << I + C;
      }
    }
  }
}

// The fixtures cover 1-, 4- and 8-bit palettes, run-length coding, 24 bits, 16-bit 555 and 565,
// OS/2 headers and top-down rows.
INSTANTIATE_TEST_SUITE_P(ToolMadeVariants, LosslessMatchesPillow,
                         testing::Values("bw1.bmp", "pal4.bmp", "pal8.bmp", "rle8.bmp", "rgb24.bmp", "rgb555.bmp",
                                         "rgb565.bmp", "os2_4.bmp", "os2_24.bmp", "topdown24.bmp",
                                         "wide_rle8.bmp"));

TEST(FlashImageData, TransparentPaletteEntryGivesLossless2WithRGBATable) {
  TFlashImageData Image;
  Image.LoadFromFile(Fixture("pal8_alpha.bmp"));  // entries 3, 7 (transparent) and 200
  EXPECT_TRUE(Image.HasAlpha);
  // Only the three palette entries that are used are kept, so the table has three entries.
  EXPECT_EQ(Image.ColorCount, 3);
  auto Tag = Image.MakeTag(1);
  auto* L2 = dynamic_cast<TSWFDefineBitsLossless2*>(Tag.get());
  ASSERT_NE(L2, nullptr);
  EXPECT_EQ(L2->BitmapFormat, 3);
  // The stored table size is the count minus one: 3 colours give 2.
  EXPECT_EQ(L2->BitmapColorTableSize, 2);
  TLosslessPicture P = DecodeLossless(*L2);
  // Entry 1 (was 7) is black and clear; entry 2 (was 200) is opaque: red 88, green 55, blue 200.
  EXPECT_EQ(std::vector<uint8_t>(P.Raw.begin() + 4, P.Raw.begin() + 12),
            (std::vector<uint8_t>{0, 0, 0, 0, 88, 55, 200, 255}));
}

TEST(FlashImageData, ColourMappedRowsUseCompactedIndexesPaddedToFour) {
  TFlashImageData Image;
  // Only indexes 3 and 200 occur, so the table shrinks to two entries: 3 becomes 0 and 200 becomes
  // 1.
  LoadBitmap(Image, *EightBitPicture(5, 2, {3, 200, 3, 200, 3, 200, 200, 200, 200, 3}));
  EXPECT_EQ(Image.ColorCount, 2);
  EXPECT_EQ(Image.RowWidth, 8u);
  EXPECT_FALSE(Image.HasAlpha);
  TLosslessPicture P = LosslessOf(Image);
  // Traced: entry 0 is red 7, green 252, blue 3 and entry 1 is red 7, green 55, blue 200; then row
  // 0 (0,1,0,1,0) and row 1 (1,1,1,1,0), each padded with three zeros to 8.
  EXPECT_EQ(P.Raw, (std::vector<uint8_t>{7, 252, 3, 7, 55, 200, 0, 1, 0, 1, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0}));

  TFlashImageData Single;
  // A picture that uses a single index still reports two colours, and its stored table size is 1.
  LoadBitmap(Single, *EightBitPicture(2, 1, {1, 1}));
  EXPECT_EQ(Single.ColorCount, 2);
  auto Tag = Single.MakeTag(1);
  EXPECT_EQ(dynamic_cast<TSWFDefineBitsLossless*>(Tag.get())->BitmapColorTableSize, 1);
}

TEST(FlashImageData, TwentyFourBitsAreARGBTopRowFirst) {
  TBMPReader B;
  B.SetSize(3, 2, 24);
  B.SetPixel(B.BufferRow(0), 0, 0x112233);
  B.SetPixel(B.BufferRow(1), 2, 0x445566);
  TFlashImageData Image;
  LoadBitmap(Image, B);
  EXPECT_EQ(Image.BitmapFormat, LosslessRGB24);
  EXPECT_EQ(Image.RowWidth, 3u);
  TLosslessPicture P = LosslessOf(Image);
  // 3 x 2 pixels at 4 bytes each, with no row padding, is 24 bytes; each pixel leads with 255.
  ASSERT_EQ(P.Raw.size(), 24u);
  EXPECT_EQ(std::vector<uint8_t>(P.Raw.begin(), P.Raw.begin() + 4), (std::vector<uint8_t>{255, 0x11, 0x22, 0x33}));
  EXPECT_EQ(std::vector<uint8_t>(P.Raw.end() - 4, P.Raw.end()), (std::vector<uint8_t>{255, 0x44, 0x55, 0x66}));
}

TEST(FlashImageData, SixteenBitsAre15BitHighByteFirstPaddedToEven) {
  TBMPReader B;
  B.SetSize(3, 1, 16, 5, 6, 5);  // 5-6-5 source
  B.SetPixel(0, 0, 0xF80000);    // pure red
  B.SetPixel(0, 1, 0x00FC00);    // pure green (6 bits)
  B.SetPixel(0, 2, 0x0000F8);    // pure blue
  TFlashImageData Image;
  LoadBitmap(Image, B);
  EXPECT_EQ(Image.BitmapFormat, LosslessRGB15);
  EXPECT_EQ(Image.RowWidth, 4u);
  // Red 0xF8 becomes 31 << 10 (0x7C00), green 0xFC drops to five bits, 31 << 5 (0x03E0), and blue
  // gives 0x001F; the fourth pixel is row padding.
  EXPECT_EQ(LosslessOf(Image).Raw, (std::vector<uint8_t>{0x7C, 0x00, 0x03, 0xE0, 0x00, 0x1F, 0, 0}));
}

TEST(FlashImageData, ThirtyTwoBitsAreOpaqueUnlessAlphaIsGiven) {
  TBMPReader B;
  B.SetSize(2, 1, 32);
  B.SetPixel(0, 0, 0x804020);
  B.SetAlphaAll(0);  // a file's fourth byte is not taken as alpha
  TFlashImageData Image;
  LoadBitmap(Image, B);
  EXPECT_EQ(Image.BitmapFormat, LosslessFrom32Bits);
  auto Tag = Image.MakeTag(1);
  // 32-bit input always gives a Lossless2 tag in format 5; without an alpha source every pixel
  // gets 255.
  ASSERT_NE(dynamic_cast<TSWFDefineBitsLossless2*>(Tag.get()), nullptr);
  TLosslessPicture P = DecodeLossless(*dynamic_cast<TSWFDefineBitsLossless*>(Tag.get()));
  EXPECT_EQ(P.Format, 5);
  EXPECT_EQ(P.Raw, (std::vector<uint8_t>{255, 0x80, 0x40, 0x20, 255, 0, 0, 0}));

  // Alpha given explicitly is kept, and the colours are premultiplied by it.
  TBMPReader Mask;
  Mask.SetSize(2, 1, 8);
  Mask.Palette()[1] = {128, 128, 128, 255};
  Mask.SetPixelIndex(0, 0, 1);
  Image.SetAlphaFromReader(Mask);
  // Pixel 0 has alpha 128 and its colours are premultiplied and rounded: 0x80 * 128 / 255 = 64.3
  // gives 0x40. Pixel 1 is at index 0, whose palette entry is zero, so it is clear and black.
  EXPECT_EQ(LosslessOf(Image).Raw, (std::vector<uint8_t>{128, 0x40, 0x20, 0x10, 0, 0, 0, 0}));
}

TEST(FlashImageData, AlphaPlaneOnColourMappedAnd15BitPicturesGoesToFormat5) {
  // A palette picture and a 16-bit picture both get a uniform alpha of 51 from a 32-bit mask, and
  // both switch to format 5.
  for (uint16_t Bits : {8, 16}) {
    TBMPReader B;
    B.SetSize(2, 1, Bits);
    B.Palette()[0] = {0, 0, 200, 255};
    B.Fill(0xC80000);  // red 200
    TFlashImageData Image;
    LoadBitmap(Image, B);
    TBMPReader Mask;
    Mask.SetSize(2, 1, 32);
    Mask.SetAlphaAll(51);
    Image.SetAlphaFromReader(Mask);
    auto Tag = Image.MakeTag(1);
    auto* L2 = dynamic_cast<TSWFDefineBitsLossless2*>(Tag.get());
    ASSERT_NE(L2, nullptr) << Bits;
    EXPECT_EQ(L2->BitmapFormat, 5) << Bits;
    TLosslessPicture P = DecodeLossless(*L2);
    EXPECT_EQ(P.Raw[0], 51) << Bits;
    EXPECT_EQ(P.Raw[1], Bits == 8 ? 40 : 41) << Bits;  // 200 (16 bits: 5-bit 25 widens to 206) x 51 / 255
  }
}

TEST(FlashImageData, AlphaChangesRebuildTheData) {
  TFlashImageData Image;
  LoadBitmap(Image, *EightBitPicture(2, 1, {4, 9}));
  // The first build without alpha makes sure the later builds come from changed state.
  ASSERT_FALSE(LosslessOf(Image).Raw.empty());
  EXPECT_FALSE(Image.HasAlpha);
  Image.SetAlphaIndex(1, 0);  // index 1 is former entry 9
  TLosslessPicture P = LosslessOf(Image);
  EXPECT_EQ(P.Format, 3);
  // Entry 0 (former index 4) is red 7, green 251, blue 4 and opaque; entry 1 is cleared to all
  // zeros.
  EXPECT_EQ(std::vector<uint8_t>(P.Raw.begin(), P.Raw.begin() + 8), (std::vector<uint8_t>{7, 251, 4, 255, 0, 0, 0, 0}));
  Image.SetAlphaColor(0x8004FB07);  // red 7, green 251, blue 4 at alpha 128
  P = LosslessOf(Image);
  // SetAlphaColor finds the entry by colour and sets its alpha, premultiplied and rounded: 7 * 128
  // / 255 = 3.5 gives 4, 251 gives 126 and 4 gives 2.
  EXPECT_EQ(std::vector<uint8_t>(P.Raw.begin(), P.Raw.begin() + 4), (std::vector<uint8_t>{4, 126, 2, 128}));
  Image.SetAlphaIndex(2, 0);  // beyond the colour count: ignored
  EXPECT_EQ(LosslessOf(Image).Raw, P.Raw);
}

TEST(FlashImageData, GivenDataMustNameItsLosslessFormat) {
  std::vector<uint8_t> Bytes = {1, 2, 3};
  TMemoryStream Stream(Bytes.data(), Bytes.size());
  TFlashImageData Image;
  try {
    // Raw data marked as not JPEG, with no format given, is refused.
    Image.LoadDataFromStream(Stream, false, 1, 1);
    FAIL();
  } catch (const EImageError& E) {
    EXPECT_STREQ(E.what(), "Lossless image data needs its bitmap format (3, 4 or 5)");
  }
  Image.LoadDataFromStream(Stream, false, 1, 1, LosslessRGB24);
  auto Tag = Image.MakeTag(1);
  auto* Lossless = dynamic_cast<TSWFDefineBitsLossless*>(Tag.get());
  ASSERT_NE(Lossless, nullptr);
  EXPECT_EQ(Lossless->BitmapFormat, 5);
  // Body: id 1, format 5, width 1 and height 1 as 16-bit values, then the three given bytes,
  // written as they came.
  EXPECT_EQ(TagBody(*Tag), (std::vector<uint8_t>{1, 0, 5, 1, 0, 1, 0, 1, 2, 3}));

  Image.LoadDataFromStream(Stream, true, 10, 20);
  // With the JPEG flag the same three bytes follow the id and the four-byte JPEG prefix.
  EXPECT_EQ(TagBody(*Image.MakeTag(2)), (std::vector<uint8_t>{2, 0, 0xFF, 0xD9, 0xFF, 0xD8, 1, 2, 3}));
}

TEST(FlashImageData, AssignCopiesDataAlphaAndPixels) {
  TFlashImageData Source;
  Source.LoadFromFile(Fixture("pal8_alpha.bmp"));
  TFlashImageData Copy;
  // Assign gives the copy its own data: changing the source's alpha afterwards changes only the
  // source's lossless bytes.
  Copy.Assign(Source);
  EXPECT_EQ(LosslessOf(Copy).Raw, LosslessOf(Source).Raw);
  Source.SetAlphaIndex(0, 0);
  EXPECT_NE(LosslessOf(Copy).Raw, LosslessOf(Source).Raw);
}

}  // namespace
}  // namespace lumivox
