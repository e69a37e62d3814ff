/*
 * Tests TFlashMorphShape, which pairs start and end edge lists with morph fill and line styles and
 * is written as a DefineMorphShape tag of a TFlashMovie. Each test draws matching edges into both
 * lists, sets styles, places the morph, shows a frame, builds the movie and runs the checker.
 * MorphLines and MorphFills pull the morph lines out of the checker's report so they can be
 * compared as text. The remaining tests check the messages raised for differing edge counts, empty
 * gradients and images without size, and that such failures add no fill style.
 */
#include "movie/flash_morph_shape.h"

#include <gtest/gtest.h>

#include <functional>

#include "movie/media/bmp_reader.h"
#include "movie/flash_image.h"
#include "movie/flash_movie.h"
#include "movie_test_util.h"
#include "swf/errors.h"

namespace lumivox {
namespace {

// Keeps report lines that begin with "tag /" and contain " DefineMorphShape ", and returns the
// text after that 18-character marker.
std::vector<std::string> MorphLines(const std::vector<std::string>& Report) {
  std::vector<std::string> Out;
  for (const auto& L : Report) {
    const auto At = L.find(" DefineMorphShape ");
    if (L.rfind("tag /", 0) == 0 && At != std::string::npos) Out.push_back(L.substr(At + 18));
  }
  return Out;
}

const TSWFRGBARec Red{255, 0, 0, 255}, Blue{0, 0, 255, 255};

// A square that grows from its centre point: the start edges have length 0.
TEST(FlashMorphShape, MorphFromAPointKeepsItsEdges) {
  TFlashMovie M(0, 0, 200, 200, 12.0f, true);
  M.SetVersion(6);
  TFlashMorphShape* Morph = M.AddMorphShape();
  EXPECT_EQ(M.MorphShapeList().Get(0), Morph);
  EXPECT_EQ(Morph->MinVersion(), 3);
  Morph->StartEdges().MoveTo(50, 50);
  // Four zero-length edges give the start shape the same edge count as the end square.
  for (int I = 0; I < 4; ++I) Morph->StartEdges().LineTo(50, 50);
  Morph->EndEdges().MoveTo(0, 0);
  Morph->EndEdges().MakeRectangle(100, 100);
  Morph->SetStartBounds(50, 50, 50, 50);
  Morph->SetEndBounds(0, 0, 100, 100);
  // Widths are in twips and the bounds are widened by 10 twips on each side: zero width gives 20,
  // and 100 pixels give 2000 + 20.
  EXPECT_EQ(Morph->StartWidth(), 20);
  EXPECT_EQ(Morph->EndWidth(), 2020);
  Morph->SetSolidColor(Red, Blue);
  Morph->SetLineStyle(1, 3, Red, Blue);
  // Ratio 0 shows the start shape; the morph is already complete and valid at this point.
  M.PlaceObject(Morph, 1)->SetRatio(0);
  M.ShowFrame();
  auto Report = test::CheckSWF(test::BuildMovie(M));
  EXPECT_EQ(test::ErrorLines(Report), std::vector<std::string>{});
  EXPECT_EQ(MorphLines(Report), std::vector<std::string>{"id=1 edges=4 fills=1 lines=1 styles=1/1"});
}

TEST(FlashMorphShape, SecondFillGoesOnTheLastStyleChange) {
  TFlashMovie M(0, 0, 200, 200, 12.0f, true);
  M.SetVersion(6);
  TFlashMorphShape* Morph = M.AddMorphShape();
  for (TFlashEdges* E : {&Morph->StartEdges(), &Morph->EndEdges()}) {
    E->MoveTo(0, 0);
    E->MakeRectangle(10, 10);
  }
  Morph->SetSolidColor(Red, Blue);
  for (TFlashEdges* E : {&Morph->StartEdges(), &Morph->EndEdges()}) {
    E->MoveTo(20, 0);
    E->MakeRectangle(10, 10);
  }
  Morph->SetSolidColor(Blue, Red);
  // Each SetSolidColor after new edges adds a fill and sets it on the latest style-change record,
  // so the second square gets fill 2.
  EXPECT_EQ(Morph->FillId, 2);
  M.PlaceObject(Morph, 1);
  M.ShowFrame();
  auto Report = test::CheckSWF(test::BuildMovie(M));
  EXPECT_EQ(test::ErrorLines(Report), std::vector<std::string>{});
  EXPECT_EQ(MorphLines(Report), std::vector<std::string>{"id=1 edges=8 fills=2 lines=0 styles=1/-,2/-"});
}

TEST(FlashMorphShape, EdgeCountsThatDifferRaise) {
  TFlashMovie M(0, 0, 200, 200, 12.0f, true);
  TFlashMorphShape* Morph = M.AddMorphShape();
  Morph->StartEdges().MoveTo(0, 0);
  Morph->StartEdges().LineTo(10, 0);
  // In a morph the two collinear edges are kept apart, so the start list has 2 edges against 1 at
  // the end.
  Morph->StartEdges().LineTo(20, 0);  // would merge with the first in a plain shape
  Morph->EndEdges().MoveTo(0, 0);
  Morph->EndEdges().LineTo(20, 0);
  TMemoryStream S;
  TBitsEngine BE(S);
  try {
    Morph->WriteToStream(BE);
    FAIL() << "no error";
  } catch (const ELumivoxError& E) {
    EXPECT_STREQ(E.what(), "Morph shape 1 has 2 start edges and 1 end edges");
  }
  // The count check raises at write time and leaves the start edges as they were drawn.
  EXPECT_EQ(CountEdges(Morph->MorphTag->StartEdges), 2u);
}

// A 100 x 100 square in both shapes; the end bounds twice as wide.
TFlashMorphShape* AddSquareMorph(TFlashMovie& M) {
  TFlashMorphShape* Morph = M.AddMorphShape();
  for (TFlashEdges* E : {&Morph->StartEdges(), &Morph->EndEdges()}) {
    E->MoveTo(0, 0);
    E->MakeRectangle(100, 100);
  }
  Morph->SetStartBounds(0, 0, 100, 100);
  // The same square in both lists keeps the edge counts equal; only the end bounds differ.
  Morph->SetEndBounds(0, 0, 200, 100);
  return Morph;
}

std::vector<std::string> MorphFills(TFlashMovie& M) {
  auto Report = test::CheckSWF(test::BuildMovie(M));
  // Every build must pass the checker without errors before its fills are read.
  EXPECT_EQ(test::ErrorLines(Report), std::vector<std::string>{});
  // Without the tag's place: "morphfill /0/1 linear ..." gives "linear ...".
  std::vector<std::string> Out;
  // The search starts at 10, past "morphfill ", so it finds the space after the tag's place.
  for (const auto& L : test::LinesStartingWith(Report, "morphfill ")) Out.push_back(L.substr(L.find(' ', 10) + 1));
  return Out;
}

// Returns the message of an ELumivoxError, or "no error" so a missing throw fails the string
// comparison with a clear value.
std::string ErrorOf(const std::function<void()>& F) {
  try {
    F();
  } catch (const ELumivoxError& E) {
    return E.what();
  }
  return "no error";
}

const TSWFRGBARec Green{0, 255, 0, 255};

TEST(FlashMorphShape, GradientStopsAndMatrices) {
  // Bounds in twips: start -10..2010 square, end -10..4010 by -10..2010.
  std::vector<TSWFRGBARec> Ten;
  // Ten start colours with red 0, 10, ..., 90, more than the 8 stops a gradient can hold.
  for (uint8_t I = 0; I < 10; ++I) Ten.push_back({uint8_t(I * 10), 0, 0, 255});
  const std::vector<TSWFRGBARec> One{Red}, Two{Red, Blue}, Three{Blue, Red, Green};
  struct TCase {
    bool Radial;
    std::vector<TSWFRGBARec> Starts, Ends;
    const char* Fill;
  } Cases[] = {
      // One start colour: spread over two stops at ratios 0 and 255.
      {false, One, Two,
       "linear m=4040,4040,0,0,1000,1000>8040,4040,0,0,2000,1000 "
       "stops=0:255,0,0,255>0:255,0,0,255/255:255,0,0,255>255:0,0,255,255"},
      // Ten start colours keep 8 stops; the 3 end colours repeat the last.
      {true, Ten, Three,
       "radial m=4040,4040,0,0,1000,1000>8040,4040,0,0,-10,2010 "
       "stops=0:0,0,0,255>0:0,0,255,255/36:10,0,0,255>36:255,0,0,255/73:20,0,0,255>73:0,255,0,255/"
       "109:30,0,0,255>109:0,255,0,255/146:40,0,0,255>146:0,255,0,255/182:50,0,0,255>182:0,255,0,255/"
       "219:60,0,0,255>219:0,255,0,255/255:70,0,0,255>255:0,255,0,255"},
      // One colour at each end still spans the gradient.
      {true, One, One,
       "radial m=4040,4040,0,0,1000,1000>8040,4040,0,0,-10,2010 "
       "stops=0:255,0,0,255>0:255,0,0,255/255:255,0,0,255>255:255,0,0,255"},
      // Linear gradients are limited to 8 stops too.
      {false, Three, Ten,
       "linear m=4040,4040,0,0,1000,1000>8040,4040,0,0,2000,1000 "
       "stops=0:0,0,255,255>0:0,0,0,255/36:255,0,0,255>36:10,0,0,255/73:0,255,0,255>73:20,0,0,255/"
       "109:0,255,0,255>109:30,0,0,255/146:0,255,0,255>146:40,0,0,255/182:0,255,0,255>182:50,0,0,255/"
       "219:0,255,0,255>219:60,0,0,255/255:0,255,0,255>255:70,0,0,255"},
  };
  for (const auto& C : Cases) {
    TFlashMovie M(0, 0, 200, 200, 12.0f, true);
    M.SetVersion(6);
    TFlashMorphShape* Morph = AddSquareMorph(M);
    auto* Fill = C.Radial ? Morph->SetRadialGradientColors(C.Starts, C.Ends, 50, 50, 0, 100)
                          : Morph->SetLinearGradientColors(C.Starts, C.Ends, 0, 0);
    // Stops sit at round(i * 255 / 7) for 8 stops (0, 36, 73, ..., 255); a shorter list repeats
    // its last colour, and a single colour is put at both 0 and 255.
    EXPECT_LE(Fill->NumGradients, 8);
    M.PlaceObject(Morph, 1);
    M.ShowFrame();
    EXPECT_EQ(MorphFills(M), std::vector<std::string>{C.Fill});
  }
}

TEST(FlashMorphShape, GradientWithoutColoursRaises) {
  TFlashMovie M(0, 0, 200, 200, 12.0f, true);
  TFlashMorphShape* Morph = AddSquareMorph(M);
  const std::vector<TSWFRGBARec> None, Two{Red, Blue};
  EXPECT_EQ(ErrorOf([&] { Morph->SetLinearGradientColors(Two, None, 0, 0); }),
            "A morph gradient needs at least one start colour and one end colour");
  EXPECT_EQ(ErrorOf([&] { Morph->SetRadialGradientColors(None, Two, 50, 50, 50, 50); }),
            "A morph gradient needs at least one start colour and one end colour");
  // Each failed call leaves no fill style behind.
  EXPECT_TRUE(Morph->MorphTag->MorphFillStyles.empty());
}

// A solid single-colour W x H 24-bit image added to the movie.
TFlashImage* AddPlainImage(TFlashMovie& M, int W, int H) {
  TBMPReader Bitmap;
  Bitmap.SetSize(W, H, 24);
  Bitmap.Fill(0x0000FF);
  TFlashImage* Image = M.AddImage();
  Image->LoadFromBitmap(Bitmap);
  return Image;
}

TEST(FlashMorphShape, BitmapFillMatricesByMode) {
  // A 100 x 50 image; the offset and stretch correction apply at every version.
  struct TCase {
    uint8_t Mode;
    float SSX, SSY, ESX, ESY;
    const char* Fill;
  } Cases[] = {
      // Mode 1: 2020 twips over 100 pixels is 20.2 + 15/4096, 40.4 + 15/4096 down.
      {0, 1, 1, 2, 2, "bitmap id=2 repeat=0 m=1310720,1310720,0,0,-15,-15>2621440,2621440,0,0,-15,-15"},
      {2, 1, 0.5, 1, 1, "bitmap id=2 repeat=1 m=1310720,655360,0,0,-15,-15>1310720,1310720,0,0,-15,-15"},
      {1, 1, 1, 1, 1, "bitmap id=2 repeat=0 m=1324067,2647894,0,0,-15,-15>2634787,2647894,0,0,-15,-15"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << "mode " << int(C.Mode));
    TFlashMovie M(0, 0, 200, 200, 12.0f, true);
    M.SetVersion(8);
    TFlashMorphShape* Morph = AddSquareMorph(M);
    TFlashImage* Image = AddPlainImage(M, 100, 50);
    Morph->SetImageFill(*Image, C.Mode, C.SSX, C.SSY, C.ESX, C.ESY);
    // SetImageFill moves the image to the front of the objects so it is defined before the morph
    // that uses it.
    EXPECT_EQ(M.Objects[0].get(), Image);  // defined before the morph that uses it
    M.PlaceObject(Morph, 1);
    M.ShowFrame();
    // Values are 16.16 fixed point: scale 1 is 20 twips per pixel, 20 * 65536 = 1310720; modes 0
    // and 2 use the scales as given.
    EXPECT_EQ(MorphFills(M), std::vector<std::string>{C.Fill});
  }
}

TEST(FlashMorphShape, StretchingAnImageWithoutSizeRaises) {
  TFlashMovie M(0, 0, 200, 200, 12.0f, true);
  TFlashMorphShape* Morph = AddSquareMorph(M);
  TFlashImage* Empty = M.AddImage();
  // Mode 1 stretches the image to the bounds, which needs its size, so an empty image raises and
  // adds no fill style.
  EXPECT_EQ(ErrorOf([&] { Morph->SetImageFill(*Empty, 1); }),
            "An image without width or height cannot be stretched over a morph shape");
  EXPECT_TRUE(Morph->MorphTag->MorphFillStyles.empty());
}

}  // namespace
}  // namespace lumivox
