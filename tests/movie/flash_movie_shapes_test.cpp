// The movie's shape and image primitives: ids, typed lists, geometry and
// bounds, images in the file, and failures that add nothing.
#include <gtest/gtest.h>

#include <limits>
#include <typeinfo>

#include "image_test_util.h"
#include "movie/flash_movie.h"
#include "movie_test_util.h"
#include "path_test_util.h"
#include "shape_test_util.h"
#include "swf/errors.h"

namespace lumivox::test {
namespace {

// The trailing true makes the movie take pixel coordinates. The expected values in this file read
// each pixel as 20 twips, so 10,20 becomes 200,400. Version 6 is used unless a caller passes
// another.
std::unique_ptr<TFlashMovie> PixelMovie(uint8_t Version = 6) {
  auto M = std::make_unique<TFlashMovie>(0, 0, 400, 300, 12.0f, true);
  M->SetVersion(Version);
  return M;
}

// Builds the file and parses it back into description lines. Any error line fails the calling
// test. Callers then pick the lines they need by prefix with Joined.
std::vector<std::string> Parsed(TFlashMovie& M) {
  std::vector<std::string> Lines = DescribeShapes(BuildMovie(M));
  EXPECT_EQ(Joined(Lines, "error"), "");
  return Lines;
}

// Each primitive takes the next character id, counting from 1 in the order it was added. It sits
// at the same index in ShapeList and points back at its movie. NextCharacterId ends one past the
// last id used.
TEST(FlashMovieShapes, PrimitivesTakeIdsAndAreBoundedByTheirRectangle) {
  auto M = PixelMovie();
  TFlashShape* Shapes[] = {
      M->AddRectangle(10, 20, 110, 70),
      M->AddRoundRect(10, 20, 110, 70, 10),
      M->AddEllipse(110, 70, 10, 20),  // corners in either order
      M->AddLine(30, 40, 5, 90),
      M->AddCubicBezier({0, 0}, {100, -50}, {-20, 80}, {60, 10}),
      M->AddRectangleRect({1, 2, 3, 4}),
      M->AddEllipseRect({0, 0, 30, 20}),
      // 20,000 pixels: curve deltas above 65,535 twips are split.
      M->AddEllipse(0, 0, 20000, 20000),
  };
  for (size_t I = 0; I < std::size(Shapes); ++I) {
    EXPECT_EQ(Shapes[I]->GetCharacterId(), I + 1);
    EXPECT_EQ(M->ShapeList().Get(I), Shapes[I]);
    EXPECT_EQ(Shapes[I]->Movie, M.get());
  }
  EXPECT_EQ(M->NextCharacterId, 9);
  std::vector<std::string> Lines = Parsed(*M);
  // Bounds are in twips and cover control points too. The curve's points run from x -20 to 100 and
  // y -50 to 80, so its bounds are -400,-1000,2000,1600. The ellipse given as 110,70,10,20 gets
  // the rectangle's bounds. AddRectangleRect reads its four numbers as two corners, so 1,2,3,4
  // gives 20,40,60,80.
  EXPECT_EQ(Joined(Lines, "shape"),
            "shape code=22 id=1 bounds=200,400,2200,1400\n"
            "shape code=22 id=2 bounds=200,400,2200,1400\n"
            "shape code=22 id=3 bounds=200,400,2200,1400\n"
            "shape code=22 id=4 bounds=100,800,600,1800\n"
            "shape code=22 id=5 bounds=-400,-1000,2000,1600\n"
            "shape code=22 id=6 bounds=20,40,60,80\n"
            "shape code=22 id=7 bounds=0,0,600,400\n"
            "shape code=22 id=8 bounds=0,0,400000,400000");
  // A line is left open; the other figures end their records.
  EXPECT_EQ(Dump(Shapes[3]->Records()), "M 600 800; L -500 1000");
  for (TFlashShape* S : {Shapes[0], Shapes[1], Shapes[2], Shapes[4]}) {
    EXPECT_EQ(S->Records().back()->ShapeRecType(), rtEndShape);
  }
  // After the move the edges are relative: 2000 across, 1000 down, then back. The deltas sum to
  // zero before the end record.
  EXPECT_EQ(Dump(Shapes[0]->Records()), "M 200 400; L 2000 0; L 0 1000; L -2000 0; L 0 -1000; E");
}

// The round rectangle and ellipse must end where they started. The curve from 10,20 to 10,70 is
// open, so only its bounds are checked.
TEST(FlashMovieShapes, FiguresCloseOnTheirStartAndStayInTheirBounds) {
  auto M = PixelMovie();
  TFlashShape* Figures[] = {M->AddRoundRect(10, 20, 110, 70, 10), M->AddEllipse(10, 20, 110, 70),
                            M->AddCubicBezier({10, 20}, {100, 20}, {100, 70}, {10, 70})};
  for (TFlashShape* S : Figures) {
    std::vector<TAbsEdge> Edges = AbsoluteEdges(S->Records());
    ASSERT_FALSE(Edges.empty());
    if (S != Figures[2]) {
      EXPECT_EQ(Edges.back().To.X, Edges.front().From.X);
      EXPECT_EQ(Edges.back().To.Y, Edges.front().From.Y);
    }
    // Control points may stand outside; the curves stray by no more than
    // their approximation (0.35 % of a 1000-twip radius) and a twip of rounding.
    const double Slack = 4.5;
    // Every sampled point of the path is held to the shape's twip bounds, widened on each side by
    // the slack.
    for (const TAbsPoint& P : SamplePath(S->Records())) {
      EXPECT_GE(P.X, S->Bounds().XMin - Slack);
      EXPECT_LE(P.X, S->Bounds().XMax + Slack);
      EXPECT_GE(P.Y, S->Bounds().YMin - Slack);
      EXPECT_LE(P.Y, S->Bounds().YMax + Slack);
    }
  }
}

TEST(FlashMovieShapes, CoordinatesBeyondTwipsAddNothing) {
  auto M = PixelMovie();
  // Big is 214,748,364 pixels. At 20 twips a pixel that is 4,294,967,280, past the int32 maximum
  // of 2,147,483,647, so the conversion must fail.
  const int32_t Big = std::numeric_limits<int32_t>::max() / 10;
  try {
    M->AddRectangle(0, 0, Big, 10);
    // ADD_FAILURE does not end the test, so the checks after the try still run when nothing is
    // raised.
    ADD_FAILURE() << "nothing was raised";
  } catch (const ELumivoxError& E) {
    // typeid demands exactly ELumivoxError, not a class derived from it.
    EXPECT_EQ(typeid(E), typeid(ELumivoxError));
    EXPECT_NE(std::string(E.what()).find("out of range"), std::string::npos) << E.what();
  }
  EXPECT_TRUE(M->Objects.empty());
  EXPECT_EQ(M->ShapeList().Count(), 0);
  // The failed call must not use up an id; the next character would still get 1.
  EXPECT_EQ(M->NextCharacterId, 1);
}

// The images take ids 1 and 2, and the shapes that show them take 3 and 4. The BMP is written as
// tag 20 and the JPEG as tag 21. Each shape's bounds are its image's pixel size times 20.
TEST(FlashMovieShapes, ImagesFromFilesFillTheirRectangle) {
  auto M = PixelMovie();
  TFlashImage* Bmp = M->AddImage(SourceFile("tests/movie/data/rgb24.bmp"));
  TFlashImage* Jpeg = M->AddImage(PixbufTests + "dpi.jpeg");
  EXPECT_EQ(M->ImageList().Count(), 2);
  EXPECT_EQ(M->ImageList().Get(1), Jpeg);
  TFlashShape* S1 = M->AddImageRectangle(*Bmp);
  TFlashShape* S2 = M->AddImageRectangle(*Jpeg);
  M->PlaceObject(S1, 1);
  M->PlaceObject(S2, 2);
  M->ShowFrame();
  std::vector<std::string> Lines = Parsed(*M);
  const std::string W1 = std::to_string(Bmp->GetWidth()), H1 = std::to_string(Bmp->GetHeight());
  const std::string W2 = std::to_string(Jpeg->GetWidth()), H2 = std::to_string(Jpeg->GetHeight());
  EXPECT_EQ(Joined(Lines, "bitmap"), "bitmap code=20 id=1 width=" + W1 + " height=" + H1 +
                                         " type=image/x-swf-lossless1\nbitmap code=21 id=2 width=" + W2 +
                                         " height=" + H2 + " type=image/jpeg");
  // Stretched 1:1 (20 twips a pixel) with the correction players before 8 need.
  EXPECT_EQ(Joined(Lines, "fill"),
            "fill 1 bitmap id=1 repeat=0 smooth=1 m=1310960,1310960,0,0,-5,-5\n"
            "fill 1 bitmap id=2 repeat=0 smooth=1 m=1310960,1310960,0,0,-5,-5");
  EXPECT_EQ(Joined(Lines, "shape"), "shape code=22 id=3 bounds=0,0," + std::to_string(20 * Bmp->GetWidth()) + "," +
                                        std::to_string(20 * Bmp->GetHeight()) + "\nshape code=22 id=4 bounds=0,0," +
                                        std::to_string(20 * Jpeg->GetWidth()) + "," +
                                        std::to_string(20 * Jpeg->GetHeight()));
  EXPECT_EQ(Bmp->MinVersion(), 2);
}

TEST(FlashMovieShapes, AnImageThatFailsToLoadAddsNothing) {
  auto M = PixelMovie();
  const std::string Missing = TempFile("missing.bmp");
  try {
    M->AddImage(Missing);
    ADD_FAILURE() << "nothing was raised";
  } catch (const ELumivoxError& E) {
    EXPECT_NE(std::string(E.what()).find("missing.bmp"), std::string::npos) << E.what();
  }
  // The failed load leaves no object, no image and no used id behind.
  EXPECT_TRUE(M->Objects.empty());
  EXPECT_EQ(M->ImageList().Count(), 0);
  EXPECT_EQ(M->NextCharacterId, 1);
}

TEST(FlashMovieShapes, ImagesCopyTheirDataAndMoveWithResources) {
  auto M = PixelMovie();
  M->AddRectangle(0, 0, 10, 10);
  M->ShowFrame();
  TFlashImage* Source = M->AddImage(SourceFile("tests/movie/data/pal8_alpha.bmp"));
  TFlashImage Copy;
  // Assign copies id, size and alpha. This palette image with alpha needs version 3, where the
  // 24-bit image of the test above needs 2.
  Copy.Assign(*Source);
  EXPECT_EQ(Copy.GetCharacterId(), Source->GetCharacterId());
  EXPECT_EQ(Copy.GetWidth(), Source->GetWidth());
  EXPECT_EQ(Copy.HasAlpha(), Source->HasAlpha());
  EXPECT_EQ(Copy.MinVersion(), 3);
  // Images count as resources that may move to an earlier frame.
  M->AddRectangle(0, 0, 10, 10);
  M->ShowFrame();
  // Resources from frame 1 on are moved into frame 0. The image was added after the first
  // ShowFrame, yet it ends up as the very first object.
  M->MoveResourcesToFrame(0, 1, -1);
  EXPECT_EQ(M->Objects[0].get(), Source);
}

}  // namespace
}  // namespace lumivox::test
