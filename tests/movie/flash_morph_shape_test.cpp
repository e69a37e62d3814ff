#include "movie/flash_morph_shape.h"

#include <gtest/gtest.h>

#include "movie/flash_movie.h"
#include "movie_test_util.h"
#include "swf/errors.h"

namespace lumivox {
namespace {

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
  for (int I = 0; I < 4; ++I) Morph->StartEdges().LineTo(50, 50);
  Morph->EndEdges().MoveTo(0, 0);
  Morph->EndEdges().MakeRectangle(100, 100);
  Morph->SetStartBounds(50, 50, 50, 50);
  Morph->SetEndBounds(0, 0, 100, 100);
  EXPECT_EQ(Morph->StartWidth(), 20);
  EXPECT_EQ(Morph->EndWidth(), 2020);
  Morph->SetSolidColor(Red, Blue);
  Morph->SetLineStyle(1, 3, Red, Blue);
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
  EXPECT_EQ(CountEdges(Morph->MorphTag->StartEdges), 2u);
}

}  // namespace
}  // namespace lumivox
