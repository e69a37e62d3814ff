// The picture pipeline against Pillow: the same resampling filter, EXIF
// orientation, covering, rotation and the JPEG with its alpha plane.
#include "compose/picture.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <chrono>
#include <functional>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "compose/exif_orientation.h"
#include "compose/picture_file.h"
#include "compose_test_util.h"
#include "movie/flash_image.h"
#include "movie/flash_movie.h"
#include "movie/media/jpeg_encoder.h"

namespace lumivox {
namespace {

using namespace test;

const std::string SamplePhoto = "/usr/libexec/installed-tests/gdk-pixbuf/bug725582-testrotate.jpg";  // EXIF 6
const std::string LargePhoto = "/usr/libexec/installed-tests/gdk-pixbuf/issue70.jpg";

std::string Pillow(const std::string& Args) {
  const std::string Command =
      "/usr/bin/python3 '" + SourceRoot() + "/tests/compose/scripts/pillow_pictures.py' " + Args + " 2>&1";
  FILE* P = popen(Command.c_str(), "r");
  if (!P) throw std::runtime_error("cannot run python");
  std::string Out;
  char Buf[512];
  while (fgets(Buf, sizeof(Buf), P)) Out += Buf;
  if (pclose(P) != 0) throw std::runtime_error("pillow_pictures.py failed: " + Out);
  return Out;
}

void WriteBytes(const std::string& File, const std::vector<uint8_t>& Bytes) {
  std::ofstream Out(File, std::ios::binary);
  Out.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
}

// Peak signal-to-noise ratio of the colour channels, in dB.
double PSNR(const QImage& A, const QImage& B) {
  const QImage X = A.convertToFormat(QImage::Format_RGB888), Y = B.convertToFormat(QImage::Format_RGB888);
  EXPECT_EQ(X.size(), Y.size());
  double Sum = 0;
  for (int Row = 0; Row < X.height(); ++Row) {
    const uint8_t* P = X.constScanLine(Row);
    const uint8_t* Q = Y.constScanLine(Row);
    for (int I = 0; I < X.width() * 3; ++I) Sum += (P[I] - Q[I]) * (P[I] - Q[I]);
  }
  const double Mse = Sum / (3.0 * X.width() * X.height());
  return Mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / Mse);
}

TEST(Picture, ExifOrientationIsAppliedAsPillowDoes) {
  TTempFolder Temp;
  Pillow("decode '" + SamplePhoto + "' '" + Temp.Path("ref.png") + "'");
  const QImage Ours = LoadPicture(SamplePhoto);
  const QImage Ref(QString::fromStdString(Temp.Path("ref.png")));
  ASSERT_EQ(Ours.size(), QSize(428, 640));
  ASSERT_EQ(Ref.size(), Ours.size());
  EXPECT_GT(PSNR(Ours, Ref), 35.0);  // two JPEG decoders
}

// A JPEG head: SOI, then an APP1 EXIF block with one IFD entry.
std::vector<uint8_t> ExifHead(bool Motorola, uint16_t Type, uint32_t Value) {
  std::vector<uint8_t> Tiff = Motorola ? std::vector<uint8_t>{'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 0}
                                       : std::vector<uint8_t>{'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 0, 0};
  Tiff[Motorola ? 13 : 12] = static_cast<uint8_t>(Type);
  const std::vector<uint8_t> Count = Motorola ? std::vector<uint8_t>{0, 0, 0, 1} : std::vector<uint8_t>{1, 0, 0, 0};
  for (uint8_t B : Count) Tiff.push_back(B);
  for (int I = 0; I < 4; ++I) {
    const int Shift = Motorola ? (Type == 3 ? 8 - 8 * I : 24 - 8 * I) : 8 * I;
    Tiff.push_back(Shift >= 0 ? static_cast<uint8_t>(Value >> Shift) : 0);
  }
  std::vector<uint8_t> Out = {0xFF, 0xD8, 0xFF, 0xE1, 0, static_cast<uint8_t>(Tiff.size() + 8), 'E', 'x', 'i', 'f', 0, 0};
  for (uint8_t B : Tiff) Out.push_back(B);
  return Out;
}

TEST(Picture, ExifOrientationIsReadInEitherByteOrderAndType) {
  EXPECT_EQ(JpegExifOrientation(ExifHead(false, 3, 8).data(), ExifHead(false, 3, 8).size()), 8);
  EXPECT_EQ(JpegExifOrientation(ExifHead(true, 3, 3).data(), ExifHead(true, 3, 3).size()), 3);
  EXPECT_EQ(JpegExifOrientation(ExifHead(false, 9, 6).data(), ExifHead(false, 9, 6).size()), 6);
  EXPECT_EQ(JpegExifOrientation(ExifHead(false, 3, 9).data(), ExifHead(false, 3, 9).size()), 1);  // no such orientation
  auto Cut = ExifHead(false, 3, 6);
  EXPECT_EQ(JpegExifOrientation(Cut.data(), Cut.size() - 3), 1);
}

// A picture of 3 x 2 pixels, each of its own colour, named by letters:
//   a b c
//   d e f
QImage LetterPicture() {
  QImage Picture(3, 2, QImage::Format_RGB32);
  for (int I = 0; I < 6; ++I) Picture.setPixel(I % 3, I / 3, qRgb(40 * I, 255 - 40 * I, 7 * I));
  return Picture;
}

// The picture read back as rows of letters ("?" for a colour not in it).
std::vector<std::string> Letters(const QImage& Picture) {
  const QImage Source = LetterPicture();
  std::vector<std::string> Rows;
  for (int Y = 0; Y < Picture.height(); ++Y) {
    std::string Row;
    for (int X = 0; X < Picture.width(); ++X) {
      char Letter = '?';
      for (int I = 0; I < 6; ++I) {
        if (Source.pixel(I % 3, I / 3) == Picture.pixel(X, Y)) Letter = static_cast<char>('a' + I);
      }
      Row += Letter;
    }
    Rows.push_back(Row);
  }
  return Rows;
}

// What each EXIF orientation says about the stored rows: the picture as it
// is meant to be seen.
TEST(Picture, EveryExifOrientationTurnsAndMirrorsThePictureUpright) {
  struct Case {
    int Orientation;
    std::vector<std::string> Upright;
  };
  for (const Case& C : {Case{1, {"abc", "def"}},      // as stored
                        Case{2, {"cba", "fed"}},      // mirrored left to right
                        Case{3, {"fed", "cba"}},      // turned half round
                        Case{4, {"def", "abc"}},      // mirrored top to bottom
                        Case{5, {"ad", "be", "cf"}},  // mirrored about the top-left diagonal
                        Case{6, {"da", "eb", "fc"}},  // turned a quarter clockwise
                        Case{7, {"fc", "eb", "da"}},  // mirrored about the other diagonal
                        Case{8, {"cf", "be", "ad"}},  // turned a quarter anticlockwise
                        Case{0, {"abc", "def"}},      // no orientation
                        Case{9, {"abc", "def"}}}) {
    EXPECT_EQ(Letters(ApplyExifOrientation(LetterPicture(), C.Orientation)), C.Upright)
        << "orientation " << C.Orientation;
  }
}

TEST(Picture, Lanczos3MatchesPillowDownAndUp) {
  TTempFolder Temp;
  struct Case {
    std::string Source;
    int W, H;
  };
  for (const Case& C : {Case{SamplePhoto, 150, 224}, Case{SamplePhoto, 97, 61}, Case{SamplePhoto, 900, 1346},
                        Case{LargePhoto, 300, 405}}) {
    // Both resample the same decoded pixels.
    Pillow("decode '" + C.Source + "' '" + Temp.Path("src.png") + "'");
    Pillow("resize '" + Temp.Path("src.png") + "' " + std::to_string(C.W) + " " + std::to_string(C.H) + " '" +
           Temp.Path("ref.png") + "'");
    const QImage Ours = ResamplePicture(LoadPicture(Temp.Path("src.png")), C.W, C.H);
    const QImage Ref(QString::fromStdString(Temp.Path("ref.png")));
    ASSERT_EQ(Ours.size(), QSize(C.W, C.H));
    const double Db = PSNR(Ours, Ref);
    EXPECT_GE(Db, 40.0) << C.Source << " to " << C.W << "x" << C.H;
    RecordProperty("psnr_" + std::to_string(C.W) + "x" + std::to_string(C.H), std::to_string(Db));
  }
}

TEST(Picture, ResamplingARegionGivesThosePixelsOfTheWhole) {
  const QImage Source = LoadPicture(SamplePhoto);
  const QImage Whole = ResamplePicture(Source, 200, 300);
  const QImage Part = ResamplePicture(Source, 200, 300, QRect(30, 100, 120, 50));
  EXPECT_EQ(Part, Whole.copy(30, 100, 120, 50));
}

TEST(Picture, CoverFillsTheMovieCentred) {
  // Left half red, right half blue: covering a tall frame keeps the middle.
  QImage Wide(800, 100, QImage::Format_RGBA8888_Premultiplied);
  Wide.fill(Qt::red);
  for (int Y = 0; Y < 100; ++Y) {
    for (int X = 400; X < 800; ++X) Wide.setPixelColor(X, Y, Qt::blue);
  }
  const QImage Covered = CoverPicture(Wide, 100, 300);
  ASSERT_EQ(Covered.size(), QSize(100, 300));
  EXPECT_EQ(Covered.pixelColor(10, 150).red(), 255);
  EXPECT_EQ(Covered.pixelColor(90, 150).blue(), 255);
  EXPECT_FALSE(PictureHasAlpha(Covered));
}

// A picture of phone-photograph size in four quarters, red and blue above,
// green and yellow below, written row by row (never held whole).
void WriteQuarteredJpeg(const std::string& File, int W, int H) {
  std::vector<uint8_t> Jpeg;
  TJPEGEncoder Encoder(Jpeg, static_cast<uint32_t>(W), static_cast<uint32_t>(H), 3, 85);
  std::vector<uint8_t> Row(static_cast<size_t>(W) * 3);
  uint8_t* Rows[1] = {Row.data()};
  for (int Y = 0; Y < H; ++Y) {
    for (int X = 0; X < W; ++X) {
      const bool Right = X >= W / 2, Below = Y >= H / 2;
      const QColor C = Below ? (Right ? QColor(Qt::yellow) : QColor(Qt::green)) : (Right ? QColor(Qt::blue) : QColor(Qt::red));
      Row[static_cast<size_t>(X) * 3] = static_cast<uint8_t>(C.red());
      Row[static_cast<size_t>(X) * 3 + 1] = static_cast<uint8_t>(C.green());
      Row[static_cast<size_t>(X) * 3 + 2] = static_cast<uint8_t>(C.blue());
    }
    Encoder.WriteRows(Rows, 1);
  }
  Encoder.Finish();
  WriteBytes(File, Jpeg);
}

// Near enough a colour after JPEG and resampling.
bool Near(QColor Got, QColor Want) {
  return std::abs(Got.red() - Want.red()) < 24 && std::abs(Got.green() - Want.green()) < 24 &&
         std::abs(Got.blue() - Want.blue()) < 24;
}

// Some cameras store the orientation as a long, which the image reader
// passes over: the picture is turned all the same.
TEST(Picture, AnOrientationStoredAsALongTurnsThePicture) {
  TTempFolder Temp;
  WriteQuarteredJpeg(Temp.Path("plain.jpg"), 64, 32);
  std::string Bytes = ReadText(Temp.Path("plain.jpg"));
  const std::vector<uint8_t> Head = ExifHead(false, 9, 6);
  Bytes.insert(2, reinterpret_cast<const char*>(Head.data()) + 2, Head.size() - 2);  // its APP1 after the SOI
  WriteText(Temp.Path("turned.jpg"), Bytes);
  EXPECT_EQ(TPictureFile(Temp.Path("turned.jpg")).Size(), QSize(32, 64));
  const QImage Shown = LoadPicture(Temp.Path("turned.jpg"));
  ASSERT_EQ(Shown.size(), QSize(32, 64));
  // Turned a quarter clockwise: the red top-left quarter is at the top right.
  EXPECT_TRUE(Near(Shown.pixelColor(28, 4), Qt::red));
  EXPECT_TRUE(Near(Shown.pixelColor(4, 4), Qt::green));
}

// A JPEG is decoded at the fewest eighths of its size that still hold what
// is drawn, by a reduction the decoder makes exactly (3, 5, 6 and 7 eighths
// only where they divide the size evenly); other formats whole.
TEST(Picture, AJpegIsDecodedReducedToWhatIsDrawnAndOnlyWhereItIsDrawn) {
  TTempFolder Temp;
  WriteQuarteredJpeg(Temp.Path("even.jpg"), 3000, 2000);
  WriteQuarteredJpeg(Temp.Path("odd.jpg"), 3001, 2001);
  ASSERT_TRUE(Filled(300, 200, Qt::red).save(QString::fromStdString(Temp.Path("p.png"))));
  struct Case {
    const char* File;
    QSize Need;
    int Eighths;
  };
  for (const Case& C : {Case{"even.jpg", {728, 485}, 2}, Case{"even.jpg", {1920, 1280}, 6},
                        Case{"odd.jpg", {1920, 1280}, 8}, Case{"odd.jpg", {1000, 600}, 4},
                        Case{"odd.jpg", {300, 200}, 1}, Case{"even.jpg", {3000, 2000}, 8},
                        Case{"even.jpg", {4000, 100}, 8}, Case{"p.png", {30, 20}, 8}}) {
    EXPECT_EQ(TPictureFile(Temp.Path(C.File)).Reduction(C.Need), C.Eighths)
        << C.File << " for " << C.Need.width() << "x" << C.Need.height();
  }
  // The rows below what is drawn are not decoded, those above not kept.
  const TPictureFile Even(Temp.Path("even.jpg"));
  const TPicturePart Band = Even.Decode(2, QRect(0, 200, 750, 40));
  EXPECT_EQ(Band.Decoded, QSize(750, 500));
  EXPECT_EQ(Band.Eighths, 2);
  EXPECT_EQ(Band.Pixels.width(), 750);
  EXPECT_LE(Band.Pixels.height(), 48);
  EXPECT_LE(Band.Origin.y(), 200);
  EXPECT_GE(Band.Origin.y() + Band.Pixels.height(), 240);
  EXPECT_TRUE(Near(Band.Pixels.pixelColor(10, 200 - Band.Origin.y()), Qt::red));
  EXPECT_TRUE(Near(Band.Pixels.pixelColor(740, 239 - Band.Origin.y()), Qt::blue));
}

TEST(Picture, APhonePhotographOf48MegapixelsServesEveryUse) {
  TTempFolder Temp;
  const std::string Photo = Temp.Path("phone.jpg");
  WriteQuarteredJpeg(Photo, 8000, 6000);
  struct Case {
    const char* Use;
    std::function<QImage()> Load;
    QSize Size;
    QColor TopLeft, BottomRight;
  };
  const Case Cases[] = {
      {"covering a banner", [&] { return LoadCoveringPicture(Photo, 728, 90); }, {728, 90}, Qt::red, Qt::yellow},
      {"scaled to 10 percent", [&] { return LoadScaledPicture(Photo, 10, 10); }, {800, 600}, Qt::red, Qt::yellow},
      {"centred", [&] { return LoadCroppedPicture(Photo, 728, 90, true); }, {728, 90}, Qt::red, Qt::yellow},
      {"tiled", [&] { return LoadCroppedPicture(Photo, 728, 90, false); }, {728, 90}, Qt::red, Qt::red},
      {"whole", [&] { return LoadPicture(Photo); }, {8000, 6000}, Qt::red, Qt::yellow},
  };
  for (const Case& C : Cases) {
    QImage Picture;
    try {
      Picture = C.Load();
    } catch (const EPictureError& Error) {
      ADD_FAILURE() << C.Use << ": " << Error.what();
      continue;
    }
    ASSERT_EQ(Picture.size(), C.Size) << C.Use;
    EXPECT_TRUE(Near(Picture.pixelColor(4, 4), C.TopLeft)) << C.Use;
    EXPECT_TRUE(Near(Picture.pixelColor(C.Size.width() - 5, C.Size.height() - 5), C.BottomRight)) << C.Use;
  }
}

// A PNG whose header declares Side x Side pixels, with next to no picture data.
void WriteHugePngHeader(const std::string& File, uint32_t Side) {
  std::vector<uint8_t> Png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  const auto Chunk = [&](const char* Type, std::vector<uint8_t> Data) {
    const auto Be = [&](uint32_t V) { for (int S = 24; S >= 0; S -= 8) Png.push_back(static_cast<uint8_t>(V >> S)); };
    Be(static_cast<uint32_t>(Data.size()));
    std::vector<uint8_t> Typed(Type, Type + 4);
    Typed.insert(Typed.end(), Data.begin(), Data.end());
    Png.insert(Png.end(), Typed.begin(), Typed.end());
    Be(static_cast<uint32_t>(crc32(0, Typed.data(), static_cast<uInt>(Typed.size()))));
  };
  std::vector<uint8_t> Header;
  for (uint32_t V : {Side, Side}) for (int S = 24; S >= 0; S -= 8) Header.push_back(static_cast<uint8_t>(V >> S));
  Header.insert(Header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA
  Chunk("IHDR", Header);
  Chunk("IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});  // an empty zlib stream
  Chunk("IEND", {});
  WriteBytes(File, Png);
}

// A small JPEG whose frame header declares Side x Side pixels, with the
// frame marker FrameMarker (C0 baseline, C2 progressive).
void WriteHugeJpegHeader(const std::string& File, uint16_t Side, uint8_t FrameMarker) {
  std::vector<uint8_t> Jpeg;
  TJPEGEncoder Encoder(Jpeg, 8, 8, 3, 80);
  std::vector<uint8_t> Row(8 * 3, 128);
  uint8_t* Rows[1] = {Row.data()};
  for (int Y = 0; Y < 8; ++Y) Encoder.WriteRows(Rows, 1);
  Encoder.Finish();
  for (size_t I = 0; I + 8 < Jpeg.size(); ++I) {
    if (Jpeg[I] != 0xFF || Jpeg[I + 1] != 0xC0) continue;
    for (const size_t At : {I + 5, I + 7}) {
      Jpeg[At] = static_cast<uint8_t>(Side >> 8);
      Jpeg[At + 1] = static_cast<uint8_t>(Side);
    }
    Jpeg[I + 1] = FrameMarker;
    break;
  }
  WriteBytes(File, Jpeg);
}

TEST(Picture, APictureTooLargeForMemoryIsNamedWithItsSizeAndTheBound) {
  TTempFolder Temp;
  WriteHugePngHeader(Temp.Path("huge.png"), 60000);
  WriteHugeJpegHeader(Temp.Path("huge.jpg"), 60000, 0xC2);
  const std::string Bound = std::to_string(PictureMemoryLimit() >> 20) + " MB a picture may take";
  struct Case {
    std::string File;
    std::function<void()> Load;
    const char* Needs;
  };
  // Decoded whole, the PNG takes 4 bytes a pixel; even reduced to a banner,
  // the progressive JPEG's decoder may hold 6 bytes a pixel of the whole.
  const Case Cases[] = {{"huge.png", [&] { LoadPicture(Temp.Path("huge.png")); }, "needs up to 13733 MB"},
                        {"huge.png", [&] { LoadCoveringPicture(Temp.Path("huge.png"), 728, 90); }, "needs up to 13733 MB"},
                        {"huge.jpg", [&] { LoadCoveringPicture(Temp.Path("huge.jpg"), 728, 90); }, "needs up to 20600 MB"}};
  for (const Case& C : Cases) {
    try {
      C.Load();
      ADD_FAILURE() << C.File << " read";
    } catch (const EPictureError& Error) {
      const std::string Message = Error.what();
      EXPECT_NE(Message.find("\"" + Temp.Path(C.File) + "\" of 60000 x 60000 pixels " + C.Needs), std::string::npos)
          << Message;
      EXPECT_NE(Message.find(Bound), std::string::npos) << Message;
    }
  }
}

// A grey baseline JPEG of Side x Side pixels (Side a multiple of 8) in
// little more than Side * Side / 32 bytes: with one-code Huffman tables
// every block is the two bits "DC unchanged, end of block".
void WriteGreyBaselineJpeg(const std::string& File, uint16_t Side) {
  const uint8_t Hi = static_cast<uint8_t>(Side >> 8), Lo = static_cast<uint8_t>(Side);
  std::vector<uint8_t> Jpeg = {0xFF, 0xD8,
                               0xFF, 0xDB, 0x00, 0x43, 0x00};  // one quantisation table of ones
  Jpeg.insert(Jpeg.end(), 64, 1);
  const std::vector<uint8_t> Rest = {
      0xFF, 0xC0, 0x00, 0x0B, 8, Hi, Lo, Hi, Lo, 1, 1, 0x11, 0,     // baseline frame, one grey component
      0xFF, 0xC4, 0x00, 0x14, 0x00, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // DC: one code, "0" for 0
      0xFF, 0xC4, 0x00, 0x14, 0x10, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // AC: one code, "0" for EOB
      0xFF, 0xDA, 0x00, 0x08, 1, 1, 0x00, 0, 63, 0};
  Jpeg.insert(Jpeg.end(), Rest.begin(), Rest.end());
  const uint64_t Blocks = uint64_t{Side / 8u} * (Side / 8u);
  Jpeg.resize(Jpeg.size() + static_cast<size_t>((Blocks * 2 + 7) / 8), 0);
  Jpeg.insert(Jpeg.end(), {0xFF, 0xD9});
  WriteBytes(File, Jpeg);
}

// A sequential JPEG is decoded row by row at the reduced size: one far
// larger than the memory bound behind a small banner is read at an eighth.
TEST(Picture, AHugeBaselineJpegIsReadAtTheSizeItIsDecodedAt) {
  TTempFolder Temp;
  WriteGreyBaselineJpeg(Temp.Path("huge.jpg"), 24000);
  QImage Picture;
  try {
    Picture = LoadCoveringPicture(Temp.Path("huge.jpg"), 300, 250);
  } catch (const EPictureError& Error) {
    FAIL() << Error.what();
  }
  ASSERT_EQ(Picture.size(), QSize(300, 250));
  EXPECT_TRUE(Near(Picture.pixelColor(150, 125), QColor(128, 128, 128)));
}

// Decoded reduced and clipped, a picture turned by its EXIF orientation is
// covered as the whole of it decoded at full size; at full size it is what
// Pillow makes of it.
TEST(Picture, EveryExifOrientationIsAppliedToReducedAndClippedDecodes) {
  TTempFolder Temp;
  Pillow("oriented '" + LargePhoto + "' 800 600 '" + Temp.Path("") + "'");
  for (int Orientation = 1; Orientation <= 8; ++Orientation) {
    const std::string Name = Temp.Path("o" + std::to_string(Orientation));
    const QImage Whole = LoadPicture(Name + ".jpg");
    const QImage Ref(QString::fromStdString(Name + ".png"));
    ASSERT_EQ(Whole.size(), Ref.size()) << Orientation;
    EXPECT_GT(PSNR(Whole, Ref), 35.0) << Orientation;
    // Decoded at 2/8 and only the rows (or columns) the banner keeps.
    for (const QSize Banner : {QSize(150, 20), QSize(20, 150)}) {
      const QImage Reduced = LoadCoveringPicture(Name + ".jpg", Banner.width(), Banner.height());
      const double Db = PSNR(Reduced, CoverPicture(Whole, Banner.width(), Banner.height()));
      EXPECT_GT(Db, 40.0) << "orientation " << Orientation << ", " << Banner.width() << "x" << Banner.height();
    }
    // A corner away from the middle, decoded alone at full size.
    EXPECT_EQ(LoadCroppedPicture(Name + ".jpg", 100, 60, false), Whole.copy(0, 0, 100, 60)) << Orientation;
  }
}

TEST(Picture, AReducedDecodeCoversAlmostAsTheFullOne) {
  const QImage Full = CoverPicture(LoadPicture(LargePhoto), 728, 90);
  const QImage Reduced = LoadCoveringPicture(LargePhoto, 728, 90);
  ASSERT_EQ(Reduced.size(), QSize(728, 90));
  EXPECT_GT(PSNR(Full, Reduced), 38.0);
  // A picture that is not shrunk much is decoded whole.
  EXPECT_EQ(LoadCoveringPicture(SamplePhoto, 400, 600), CoverPicture(LoadPicture(SamplePhoto), 400, 600));
}

TEST(Picture, RotationKeepsTheWholePictureWithTransparentCorners) {
  const QImage Source = Filled(100, 50, QColor(0, 0, 255));
  const QImage Quarter = RotatePicture(Source, 90);
  EXPECT_EQ(Quarter.size(), QSize(50, 100));
  const QImage Eighth = RotatePicture(Source, 45);
  EXPECT_EQ(Eighth.size(), QSize(107, 107));
  EXPECT_TRUE(PictureHasAlpha(Eighth));
  EXPECT_EQ(Eighth.pixelColor(0, 0).alpha(), 0);
  EXPECT_EQ(Eighth.pixelColor(53, 53), QColor(0, 0, 255));
  // Counter-clockwise on screen: the top-left corner of a wide picture ends at the bottom left.
  QImage Marked = Source;
  Marked.setPixelColor(0, 0, Qt::red);
  Marked.setPixelColor(1, 0, Qt::red);
  Marked.setPixelColor(0, 1, Qt::red);
  Marked.setPixelColor(1, 1, Qt::red);
  const QImage Turned = RotatePicture(Marked, 90);
  EXPECT_GT(Turned.pixelColor(0, 99).red(), 200);
}

TEST(Picture, ScalingByPercentRoundsAndStaysWithinWhatAPlayerShows) {
  const QImage Source = Filled(101, 3, QColor(1, 2, 3));
  EXPECT_EQ(ScalePicturePercent(Source, 50, 50).size(), QSize(50, 2));  // 50.5 and 1.5 to even
  EXPECT_EQ(ScalePicturePercent(Source, 0, 0).size(), QSize(1, 1));
  EXPECT_EQ(ScalePicturePercent(Filled(3000, 1000, Qt::red), 1000, 1000).size(), QSize(MaxPictureSide, 2730));
}

TEST(Picture, AlphaPicturesGoInWithTheirAlphaPlane) {
  QImage Half = Filled(4, 2, QColor(255, 0, 0));
  Half.setPixelColor(0, 0, QColor(255, 0, 0, 0));
  TFlashMovie M(0, 0, 2000, 2000, 12);
  TFlashImage* Image = AddPictureImage(M, Half, 80);
  EXPECT_TRUE(Image->IsJPEG());
  EXPECT_TRUE(Image->HasAlpha());
  EXPECT_EQ(Image->Data().AlphaData, (std::vector<uint8_t>{0, 255, 255, 255, 255, 255, 255, 255}));
  TFlashImage* Opaque = AddPictureImage(M, Filled(4, 2, Qt::red), 80);
  EXPECT_FALSE(Opaque->HasAlpha());
  EXPECT_EQ(Opaque->GetWidth(), 4);
}

TEST(Picture, PreparedPicturesAreKeptUntilTheFileChanges) {
  TTempFolder Temp;
  const std::string File = Temp.Path("p.png");
  Filled(8, 8, Qt::red).save(QString::fromStdString(File));
  int Made = 0;
  const auto Prepare = [&] {
    ++Made;
    return LoadPicture(File);
  };
  const auto First = PreparedPicture(File, "as is", 80, Prepare);
  EXPECT_EQ(PreparedPicture(File, "as is", 80, Prepare), First);
  EXPECT_EQ(Made, 1);
  EXPECT_NE(PreparedPicture(File, "as is", 81, Prepare), First);  // another quality
  Filled(8, 4, Qt::blue).save(QString::fromStdString(File));
  std::filesystem::last_write_time(File, std::filesystem::last_write_time(File) + std::chrono::seconds(2));
  const auto Changed = PreparedPicture(File, "as is", 80, Prepare);
  EXPECT_EQ(Changed->Height, 4);
  EXPECT_EQ(Made, 3);
}

TEST(Picture, AFileThatIsNoPictureIsNamed) {
  TTempFolder Temp;
  WriteText(Temp.Path("fake.png"), "not a png");
  try {
    LoadPicture(Temp.Path("fake.png"));
    FAIL() << "no error";
  } catch (const EPictureError& E) {
    EXPECT_NE(std::string(E.what()).find("fake.png"), std::string::npos) << E.what();
  }
}

}  // namespace
}  // namespace lumivox
