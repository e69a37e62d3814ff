/*
 * Tests the JPEG size scan, baseline re-encoding and the encoder on sample files of installed
 * gdk-pixbuf and SDL2_image test suites, checking results with independent programs (Pillow,
 * djpeg, cjpeg) run through RunCommand. The size tests compare ReadJPEGSize with Pillow and check
 * which frame marker ScanJPEGFrame reports when no size is read. The re-encode tests check the
 * frame type, chroma sampling and PSNR of the output, and that oversized or undecodable input
 * raises EImageError with a given message. Helpers build progressive files with cjpeg and locate
 * the frame header so a test can read its sampling or rewrite its size.
 */
#include <gtest/gtest.h>

#include <functional>
#include <cstring>
#include <filesystem>

#include "movie/media/image_errors.h"
#include "movie/media/jpeg_decoder.h"
#include "movie/media/jpeg_encoder.h"
#include "movie/media/jpeg_size.h"
#include "swf/stream.h"
#include "tests/movie/image_test_util.h"

namespace lumivox {
namespace {

const std::string Pixbuf = test::PixbufTests;
const std::string Modified = test::PixbufTests + "test-images/randomly-modified/";

// Returns the message of the EImageError that Action throws. If Action returns normally the test
// is failed and the result is empty, so a following EXPECT_EQ on a message also fails. Other
// exception types pass through.
std::string ExpectImageError(const std::function<void()>& Action) {
  try {
    Action();
  } catch (const EImageError& E) {
    return E.what();
  }
  ADD_FAILURE() << "no EImageError";
  return {};
}

// --- size scan -----------------------------------------------------------------------

TEST(JPEGSize, SequentialFramesGiveTheSizePillowReads) {
  // These files have sequential frames, so ReadJPEGSize must succeed on each; Pillow's size is the
  // reference.
  for (const std::string& File : {Pixbuf + "dpi.jpeg", Pixbuf + "icc-profile.jpeg", Pixbuf + "issue70.jpg",
                                 Pixbuf + "test-images/reftests/cat.jpg", Modified + "valid.1.jpeg"}) {
    uint16_t W = 0, H = 0;
    ASSERT_TRUE(ReadJPEGSize(File, W, H)) << File;
    std::string Size = test::RunCommand("/usr/bin/python3 -c \"from PIL import Image; import sys; "
                                        "print('%d %d' % Image.open(sys.argv[1]).size)\" '" + File + "'");
    // Python's print ends its line, hence the newline in the expected text.
    EXPECT_EQ(std::to_string(W) + " " + std::to_string(H) + "\n", Size) << File;
  }
}

TEST(JPEGSize, ProgressiveAndOtherFramesLeaveTheSizeUnread) {
  struct TCase {
    std::string File;
    uint8_t Frame;
  };
  // 0xC2 marks a progressive frame and 0xCA a progressive arithmetic-coded one; ReadJPEGSize
  // refuses both, while ScanJPEGFrame still reports the marker.
  for (const TCase& Case : {TCase{Modified + "valid.2.jpeg", 0xC2}, TCase{Pixbuf + "issue205.jpg", 0xC2},
                            TCase{test::SDLImageTests + "sample.jpg", 0xC2},
                            TCase{Pixbuf + "test-images/fail/CVE-2017-2862.jpg", 0xCA}}) {
    uint16_t W = 0, H = 0;
    EXPECT_FALSE(ReadJPEGSize(Case.File, W, H)) << Case.File;
    // A fresh stream is opened because ReadJPEGSize above read the file by name.
    TFileStream Stream(Case.File, TFileStream::TMode::Read);
    EXPECT_EQ(ScanJPEGFrame(Stream).FrameMarker, Case.Frame) << Case.File;
  }
}

TEST(JPEGSize, MalformedMarkersEndTheScan) {
  const std::vector<std::vector<uint8_t>> Cases = {
      {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x00, 0xFF, 0xE0, 0x00, 0x00},  // length 0
      {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01, 0xFF, 0xE0},              // length 1
      {0xFF, 0xD8, 0xFF, 0xE0, 0x40, 0x00},                          // length past the end
      {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00},              // frame header cut short
      {0xFF, 0xD8, 0x00, 0x09},                                      // no marker after the start
      {0x89, 0x50, 0x4E, 0x47},                                      // not a JPEG
      {0xFF, 0xD8, 0xFF, 0xFF, 0xFF},                                // fill bytes to the end
  };
  // Each malformed input must end the scan with false rather than a size.
  for (const auto& Bytes : Cases) {
    TMemoryStream Stream(Bytes.data(), Bytes.size());
    uint16_t W = 0, H = 0;
    EXPECT_FALSE(ReadJPEGSize(Stream, W, H));
  }
  // Standalone markers and fill bytes are stepped over.
  const std::vector<uint8_t> Good = {0xFF, 0xD8, 0xFF, 0xD0, 0xFF, 0xFF, 0xC1, 0x00, 0x0B, 0x08, 0x01, 0x02, 0x03, 0x04};
  TMemoryStream Stream(Good.data(), Good.size());
  uint16_t W = 0, H = 0;
  // A 0xC1 frame is sequential as well, so its size is read once the standalone marker and the
  // fill byte are passed.
  ASSERT_TRUE(ReadJPEGSize(Stream, W, H));
  EXPECT_EQ(W, 0x0304);
  EXPECT_EQ(H, 0x0102);
}

// --- decoding and re-encoding ---------------------------------------------------------

TEST(JPEGReencode, ProgressiveBecomesBaselineWithin35dB) {
  // Both files reported 0xC2 in the previous test, so re-encoding must turn them into a 0xC0
  // baseline frame.
  for (const std::string& File : {Modified + "valid.2.jpeg", test::SDLImageTests + "sample.jpg"}) {
    std::vector<uint8_t> Original = ReadWholeFile(File);
    uint16_t W = 0, H = 0;
    // 90 is the output quality; W and H receive the size, which must match the new frame header
    // and djpeg's reading of the original.
    std::vector<uint8_t> Baseline = ReencodeAsBaselineJPEG(Original.data(), Original.size(), 90, W, H);
    TMemoryStream Stream(Baseline.data(), Baseline.size());
    TJPEGFrameScan Scan = ScanJPEGFrame(Stream);
    EXPECT_EQ(Scan.FrameMarker, 0xC0) << File;
    EXPECT_EQ(Scan.Width, W);
    EXPECT_EQ(Scan.Height, H);
    test::TRGBAImage Before = test::DjpegDecode(File), After = test::DjpegDecode(Baseline);
    EXPECT_EQ(Before.Width, W);
    EXPECT_EQ(Before.Height, H);
    // 35 dB allows a mean squared error of about 20.6 per channel (65025 / 10^3.5).
    EXPECT_GE(test::PSNR(Before, After), 35.0) << File;
  }
}

TEST(JPEGReencode, GreyStaysGreyAndCMYKBecomesRGBLikePixbuf) {
  std::vector<uint8_t> Grey = ReadWholeFile(Pixbuf + "test-images/reftests/cat.jpg");
  TJPEGDecoder GreyDecoder(Grey.data(), Grey.size());
  // A grey source keeps one component instead of being expanded to colour.
  EXPECT_EQ(GreyDecoder.Components(), 1);

  // premature-end.jpg is a cut-off Adobe CMYK file; gdk-pixbuf's reference shows what it should look like.
  std::vector<uint8_t> CMYK = ReadWholeFile(Pixbuf + "premature-end.jpg");
  TJPEGDecoder Decoder(CMYK.data(), CMYK.size());
  // The CMYK source comes out with 3 components, so the decoder converts it to RGB itself.
  ASSERT_EQ(Decoder.Components(), 3);
  std::vector<uint8_t> Row(Decoder.Width() * 3);
  test::TRGBAImage Reference = test::PillowDecode(Pixbuf + "premature-end.png");
  int MaxDifference = 0;
  for (uint32_t Y = 0; Y < Decoder.Height(); ++Y) {
    uint8_t* Rows[1] = {Row.data()};
    // Every row must still come out, including the rows past the point where the data ends.
    ASSERT_EQ(Decoder.ReadRows(Rows, 1), 1u);
    if (Y >= 100) continue;  // the file ends before the rest of the picture
    for (uint32_t X = 0; X < Decoder.Width(); ++X)
      for (int C = 0; C < 3; ++C)
        MaxDifference = std::max(MaxDifference, std::abs(Row[X * 3 + C] - Reference.At(X, Y)[C]));
  }
  // In the first 100 rows each channel may differ from the PNG reference by at most 1 level.
  EXPECT_LE(MaxDifference, 1);
}

TEST(JPEGReencode, DecompressionBombIsRefusedAfterTheHeader) {
  // 1.4 kB declaring 64,250 x 64,250 pixels; and 22,500 x 33,300 in 8.8 MB.
  struct TCase {
    std::string File;
    std::string Message;
  };
  // Messages are compared in full, so the refusal must come from the declared size before any
  // picture data is decoded.
  for (const TCase& Case : {TCase{Pixbuf + "issue205.jpg", "JPEG size 64250 x 64250 is out of range"},
                            TCase{Pixbuf + "large.jpg", "JPEG size 22500 x 33300 is out of range"}}) {
    std::vector<uint8_t> Data = ReadWholeFile(Case.File);
    uint16_t W = 0, H = 0;
    EXPECT_EQ(ExpectImageError([&] { ReencodeAsBaselineJPEG(Data.data(), Data.size(), 90, W, H); }), Case.Message);
  }
}

// The first frame header's component sampling as "h x v" per component, and where its size stands.
struct TFrameHeader {
  // Offset of the height field, with the width two bytes after it; a found header has it at 7 or
  // more, so 0 means none was found.
  size_t SizeAt = 0;
  std::vector<std::string> Sampling;
};

TFrameHeader FrameHeaderOf(const std::vector<uint8_t>& JPEG) {
  // Starts after the two start-of-image bytes; I + 10 < size keeps the component count at I + 9
  // readable.
  for (size_t I = 2; I + 10 < JPEG.size(); ++I) {
    if (JPEG[I] != 0xFF || (JPEG[I + 1] != 0xC0 && JPEG[I + 1] != 0xC2)) continue;
    TFrameHeader F;
    // After FF Cn come two length bytes and one precision byte, then height and width of two bytes
    // each, so the height starts at I + 5.
    F.SizeAt = I + 5;
    // Each component entry is 3 bytes (id, sampling, table) from I + 10; the bound requires the
    // entry's last byte, I + 12 + 3C, to lie inside the data.
    for (int C = 0; C < JPEG[I + 9] && I + 12 + 3 * C < JPEG.size(); ++C) {
      const uint8_t Factors = JPEG[I + 11 + 3 * C];
      // High nibble is horizontal and low nibble vertical, so 0x21 gives "2x1".
      F.Sampling.push_back(std::to_string(Factors >> 4) + "x" + std::to_string(Factors & 15));
    }
    return F;
  }
  // No frame header gives SizeAt 0 and no sampling, so a caller's Sampling.at(0) throws
  // std::out_of_range.
  return {};
}

// A picture of sharp colour edges, where chroma sampling shows, written progressive by cjpeg.
std::vector<uint8_t> ProgressiveStripes(const std::string& Sample) {
  // The names are fixed and reused by every call, which is why both files are removed once the
  // JPEG is read.
  const std::string PPM = test::TempFile("stripes.ppm"), JPEG = test::TempFile("stripes.jpg");
  std::string Bytes = "P6\n48 32\n255\n";
  for (int Y = 0; Y < 32; ++Y)
    for (int X = 0; X < 48; ++X) {
      // Colour flips at each column and the pattern shifts one column every 4 rows, so every pixel
      // differs from its horizontal neighbour, the hardest case for horizontal chroma sampling.
      const bool Red = (X + Y / 4) % 2 == 0;
      Bytes += Red ? std::string("\xE0\x10\x10") : std::string("\x10\x10\xE0");
    }
  WriteWholeFile(PPM, reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size());
  // Given a single factor, -sample sets the first (luma) component; the shell redirection writes
  // the JPEG, so RunCommand returns no output.
  test::RunCommand("cjpeg -progressive -quality 95 -sample " + Sample + " '" + PPM + "' > '" + JPEG + "'");
  std::vector<uint8_t> Data = ReadWholeFile(JPEG);
  std::filesystem::remove(PPM);
  std::filesystem::remove(JPEG);
  return Data;
}

TEST(JPEGReencode, ProgressiveKeepsTheSourcesChromaSampling) {
  for (const char* Sample : {"1x1", "2x1", "2x2"}) {
    std::vector<uint8_t> Source = ProgressiveStripes(Sample);
    // Checks that cjpeg wrote the requested sampling before judging the re-encoded file.
    ASSERT_EQ(FrameHeaderOf(Source).Sampling.at(0), Sample);
    uint16_t W = 0, H = 0;
    std::vector<uint8_t> Baseline = ReencodeAsBaselineJPEG(Source.data(), Source.size(), 90, W, H);
    // The output keeps the source's luma sampling and uses 1x1 for both chroma components.
    EXPECT_EQ(FrameHeaderOf(Baseline).Sampling, (std::vector<std::string>{Sample, "1x1", "1x1"}));
    test::TRGBAImage Before = test::DjpegDecode(Source), After = test::DjpegDecode(Baseline);
    int MaxDifference = 0;
    for (size_t I = 0; I < Before.Pixels.size(); ++I)
      MaxDifference = std::max(MaxDifference, std::abs(Before.Pixels[I] - After.Pixels[I]));
    // Each sampling loses only what the source already lost; 4:2:0 of 1x1 stripes lost over 100 levels.
    EXPECT_LE(MaxDifference, 40) << Sample;
  }
}

TEST(JPEGReencode, HeaderClaimingMoreBlocksThanItsDataCodesIsRefusedBeforeDecoding) {
  // A progressive file of a few hundred bytes claiming 8192 x 8192: libjpeg would
  // allocate the coefficients of every block before reading the first scan.
  std::vector<uint8_t> Data = ProgressiveStripes("2x2");
  const size_t At = FrameHeaderOf(Data).SizeAt;
  // SizeAt 0 would mean no frame header was found, and the writes below would land at the start of
  // the file.
  ASSERT_GT(At, 0u);
  // Height and width both become 0x2000, that is 8192, while the data stays a few hundred bytes.
  Data[At] = 0x20, Data[At + 1] = 0x00, Data[At + 2] = 0x20, Data[At + 3] = 0x00;
  uint16_t W = 0, H = 0;
  // The refusal depends on the byte count, so the expected message is built from Data.size().
  EXPECT_EQ(ExpectImageError([&] { ReencodeAsBaselineJPEG(Data.data(), Data.size(), 90, W, H); }),
            "JPEG size 8192 x 8192 needs more picture data than its " + std::to_string(Data.size()) + " bytes hold");
}

TEST(JPEGReencode, UnreadableDataRaisesLibjpegsMessage) {
  struct TCase {
    std::string File;
    std::string Message;
  };
  // dpi.jpeg reads as a sequential frame in the first size test; only its first FF C0 pair is
  // changed below.
  std::vector<uint8_t> Lossless = ReadWholeFile(Pixbuf + "dpi.jpeg");
  // Turn the baseline frame into a lossless one (SOF3), which this libjpeg cannot decode.
  for (size_t I = 0; I + 1 < Lossless.size(); ++I)
    if (Lossless[I] == 0xFF && Lossless[I + 1] == 0xC0) {
      Lossless[I + 1] = 0xC3;
      break;
    }
  const std::string LosslessFile = test::TempFile("lossless.jpg");
  WriteWholeFile(LosslessFile, Lossless.data(), Lossless.size());
  // Only message prefixes are compared, so the first case accepts any libjpeg error text.
  for (const TCase& Case : {TCase{Pixbuf + "test-images/fail/CVE-2017-2862.jpg", "JPEG error: "},
                            TCase{LosslessFile, "JPEG error: Unsupported JPEG process"},
                            TCase{test::SDLImageTests + "sample.png", "JPEG error: Not a JPEG file"}}) {
    std::vector<uint8_t> Data = ReadWholeFile(Case.File);
    uint16_t W = 0, H = 0;
    std::string Message = ExpectImageError([&] { ReencodeAsBaselineJPEG(Data.data(), Data.size(), 90, W, H); });
    // rfind at position 0 returns 0 only when Message starts with the expected text.
    EXPECT_EQ(Message.rfind(Case.Message, 0), 0u) << Message;
  }
  std::filesystem::remove(LosslessFile);
  std::vector<uint8_t> Empty;
  uint16_t W = 0, H = 0;
  // Zero bytes must also raise a libjpeg error rather than return an empty result.
  EXPECT_EQ(ExpectImageError([&] { ReencodeAsBaselineJPEG(Empty.data(), 0, 90, W, H); }).rfind("JPEG error: ", 0),
            0u);
}

TEST(JPEGReencode, DamagedFilesDecodeOrRaiseCleanly) {
  // Each file must either re-encode into something djpeg reads at the reported width or raise an
  // EImageError starting with "JPEG error: "; any other exception fails the test.
  for (const std::string& File : {Pixbuf + "bug775218.jpg", Modified + "bug775697.jpg", Pixbuf + "premature-end.jpg"}) {
    std::vector<uint8_t> Data = ReadWholeFile(File);
    uint16_t W = 0, H = 0;
    try {
      std::vector<uint8_t> Out = ReencodeAsBaselineJPEG(Data.data(), Data.size(), 90, W, H);
      EXPECT_EQ(test::DjpegDecode(Out).Width, W) << File;
    } catch (const EImageError& E) {
      EXPECT_EQ(std::string(E.what()).rfind("JPEG error: ", 0), 0u) << E.what();
    }
  }
}

TEST(JPEGEncoder, RowsInGiveAFileDjpegReads) {
  // 37 x 19 is not a multiple of 8 or 16, so the edge blocks are only partly filled; X * 6 and Y *
  // 12 stay at or below 216, within a byte.
  const uint32_t W = 37, H = 19;
  std::vector<uint8_t> Output, Pixels(W * H * 3);
  for (uint32_t I = 0; I < Pixels.size(); I += 3) {
    const uint32_t X = I / 3 % W, Y = I / 3 / W;  // smooth ramps: red across, green down
    Pixels[I] = static_cast<uint8_t>(X * 6);
    Pixels[I + 1] = static_cast<uint8_t>(Y * 12);
    Pixels[I + 2] = 128;
  }
  TJPEGEncoder Encoder(Output, W, H, 3, 95);
  for (uint32_t Y = 0; Y < H; ++Y) {
    // One row per call, passed as an array of one row pointer.
    uint8_t* Row[1] = {Pixels.data() + Y * W * 3};
    Encoder.WriteRows(Row, 1);
  }
  Encoder.Finish();
  test::TRGBAImage Decoded = test::DjpegDecode(Output);
  test::TRGBAImage Source{static_cast<int>(W), static_cast<int>(H), {}};
  for (size_t I = 0; I < Pixels.size(); I += 3)
    Source.Pixels.insert(Source.Pixels.end(), {Pixels[I], Pixels[I + 1], Pixels[I + 2], 255});
  // The source is widened to RGBA with alpha 255 so PSNR compares it with djpeg's output channel
  // by channel.
  EXPECT_GE(test::PSNR(Decoded, Source), 35.0);
  // Finishing before the last row is an error, not a short file.
  std::vector<uint8_t> Short;
  TJPEGEncoder Unfinished(Short, W, H, 3, 90);
  EXPECT_EQ(ExpectImageError([&] { Unfinished.Finish(); }), "JPEG encoding finished before its last row");
}

}  // namespace
}  // namespace lumivox
