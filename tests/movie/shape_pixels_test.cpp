// Shapes, gradients, bitmap fills and dashes as the test player (Ruffle)
// draws them: the first frame of each movie, pixel by pixel.
#include <gtest/gtest.h>

#ifdef LUMIVOX_TESTPLAY

#include <cstdlib>
#include <stdexcept>

#include "image_test_util.h"
#include "movie/flash_movie.h"
#include "movie_test_util.h"

namespace lumivox::test {
namespace {

constexpr int StageW = 100, StageH = 80;

// A white 100 x 80 pixel movie of the version.
std::unique_ptr<TFlashMovie> Stage(uint8_t Version) {
  auto M = std::make_unique<TFlashMovie>(0, 0, StageW, StageH, 12.0f, true);
  M->SetVersion(Version);
  M->BackgroundColor().SetRGB({255, 255, 255});
  return M;
}

// The first frame of each movie as the test player paints it.
std::vector<TRGBAImage> FirstFrames(const std::vector<TBytes>& Movies) {
  TTempFolder Temp;
  std::string Command =
      "ASAN_OPTIONS=detect_leaks=1:new_delete_type_mismatch=0 "
      "LSAN_OPTIONS=suppressions='" LUMIVOX_SOURCE_DIR "/tests/player/lsan_qt.supp' '" LUMIVOX_TESTPLAY
      "' --frames 1 --png-frames 0 --png-dir '" +
      Temp.Path("png") + "'";
  for (size_t I = 0; I < Movies.size(); ++I) {
    WriteFile(Temp.Path("movie" + std::to_string(I) + ".swf"), Movies[I]);
    Command += " '" + Temp.Path("movie" + std::to_string(I) + ".swf") + "'";
  }
  // Chromium's chatter goes to a log that a failure shows.
  try {
    RunCommand(Command + " > /dev/null 2> '" + Temp.Path("log.txt") + "'");
  } catch (const std::runtime_error& E) {
    const std::vector<uint8_t> Log = ReadBytes(Temp.Path("log.txt"));
    throw std::runtime_error(std::string(E.what()) + "\n" + std::string(Log.begin(), Log.end()));
  }
  std::vector<TRGBAImage> Frames;
  for (size_t I = 0; I < Movies.size(); ++I) {
    Frames.push_back(PillowDecode(Temp.Path("png/movie" + std::to_string(I) + "-0.png")));
  }
  return Frames;
}

struct TProbe {
  int X, Y;
  uint8_t R, G, B;
};

// Every probe within Tolerance of its colour in each channel.
void ExpectPixels(const TRGBAImage& Frame, std::initializer_list<TProbe> Probes, int Tolerance = 6) {
  ASSERT_EQ(Frame.Width, StageW);
  ASSERT_EQ(Frame.Height, StageH);
  for (const TProbe& P : Probes) {
    const uint8_t* C = Frame.At(P.X, P.Y);
    EXPECT_TRUE(std::abs(C[0] - P.R) <= Tolerance && std::abs(C[1] - P.G) <= Tolerance &&
                std::abs(C[2] - P.B) <= Tolerance)
        << "at (" << P.X << ", " << P.Y << "): " << int(C[0]) << "," << int(C[1]) << "," << int(C[2]) << " not "
        << int(P.R) << "," << int(P.G) << "," << int(P.B);
  }
}

TEST(ShapePixels, ShapesGradientsBitmapFillsAndDashes) {
  std::vector<TBytes> Movies;
  {  // A red rectangle from (20, 10) to (70, 50).
    auto M = Stage(8);
    TFlashShape* S = M->AddRectangle(20, 10, 70, 50);
    S->SetSolidColor(TSWFRGBARec{255, 0, 0, 255});
    M->PlaceObject(S, 1);
    M->ShowFrame();
    Movies.push_back(BuildMovie(*M));
  }
  {  // 40 x 40 pixels in four quadrants, filled 1:1 and placed at (30, 20).
    auto M = Stage(8);
    TBMPReader Bitmap;
    Bitmap.SetSize(40, 40, 24);
    // Red, green above; blue, yellow below (0xRRGGBB).
    const uint32_t Colors[2][2] = {{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFF00}};
    for (int Y = 0; Y < 40; ++Y) {
      for (int X = 0; X < 40; ++X) {
        Bitmap.SetPixel(Bitmap.BufferRow(Y), X, Colors[Y / 20][X / 20]);
      }
    }
    TFlashImage* Image = M->AddImage();
    Image->LoadFromBitmap(Bitmap);
    TFlashShape* S = M->AddImageRectangle(*Image);
    M->PlaceObject(S, 1)->SetPosition(30, 20);
    M->ShowFrame();
    Movies.push_back(BuildMovie(*M));
  }
  {  // Red to blue turned a quarter counter-clockwise over the whole stage.
    auto M = Stage(8);
    TFlashShape* S = M->AddRectangle(0, 0, StageW, StageH);
    S->SetLinearGradient({255, 0, 0, 255}, {0, 0, 255, 255}, 90);
    M->PlaceObject(S, 1);
    M->ShowFrame();
    Movies.push_back(BuildMovie(*M));
  }
  {  // A black line 4 pixels wide along y = 40, dashed by 20 pixels with red gaps.
    auto M = Stage(8);
    TFlashShape* S = M->AddLine(0, 40, StageW, 40);
    S->SetLineStyle(4, TSWFRGBARec{0, 0, 0, 255});
    S->Dashes().SetCount(1);
    S->Dashes().SetItem(0, 20);
    S->GapColor().SetRGBA({255, 0, 0, 255});
    M->PlaceObject(S, 1);
    M->ShowFrame();
    Movies.push_back(BuildMovie(*M));
  }
  const std::vector<TRGBAImage> Frames = FirstFrames(Movies);
  ASSERT_EQ(Frames.size(), 4u);
  {
    SCOPED_TRACE("red rectangle");
    ExpectPixels(Frames[0], {{45, 30, 255, 0, 0}, {21, 11, 255, 0, 0}, {68, 48, 255, 0, 0}, {18, 8, 255, 255, 255},
                             {72, 30, 255, 255, 255}, {45, 52, 255, 255, 255}});
  }
  {
    SCOPED_TRACE("bitmap fill");
    ExpectPixels(Frames[1], {{31, 21, 255, 0, 0},   {48, 38, 255, 0, 0},     {51, 21, 0, 255, 0},
                             {68, 38, 0, 255, 0},   {31, 41, 0, 0, 255},     {48, 58, 0, 0, 255},
                             {51, 41, 255, 255, 0}, {68, 58, 255, 255, 0},   {28, 30, 255, 255, 255},
                             {71, 30, 255, 255, 255}, {50, 18, 255, 255, 255}, {50, 61, 255, 255, 255}});
  }
  {
    SCOPED_TRACE("gradient");
    const uint8_t* Top = Frames[2].At(50, 2);
    const uint8_t* Bottom = Frames[2].At(50, StageH - 3);
    EXPECT_GT(Top[2], 200) << "top " << int(Top[0]) << "," << int(Top[2]);
    EXPECT_LT(Top[0], 55);
    EXPECT_GT(Bottom[0], 200) << "bottom " << int(Bottom[0]) << "," << int(Bottom[2]);
    EXPECT_LT(Bottom[2], 55);
    // Even across: the same colour at the left and right of a row.
    const uint8_t *Left = Frames[2].At(5, 40), *Right = Frames[2].At(StageW - 5, 40);
    EXPECT_NEAR(Left[0], Right[0], 6);
    EXPECT_NEAR(Left[2], Right[2], 6);
  }
  {
    SCOPED_TRACE("dashes");
    ExpectPixels(Frames[3], {{10, 40, 0, 0, 0},
                             {30, 40, 255, 0, 0},
                             {50, 40, 0, 0, 0},
                             {70, 40, 255, 0, 0},
                             {90, 40, 0, 0, 0},
                             {30, 35, 255, 255, 255}});
  }
}

}  // namespace
}  // namespace lumivox::test

#endif
