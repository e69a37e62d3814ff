// The picture pipeline against Pillow: the same resampling filter, EXIF
// orientation, covering, rotation and the JPEG with its alpha plane.
#include "compose/picture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>

#include "compose/exif_orientation.h"
#include "compose_test_util.h"
#include "movie/flash_image.h"
#include "movie/flash_movie.h"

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
