// Shapes: styles, fills, the tag form, bounds, dashes and copies, as npm
// swf-parser reads them in the movies we write.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <typeinfo>

#include "movie/flash_movie.h"
#include "movie_test_util.h"
#include "path_test_util.h"
#include "shape_test_util.h"
#include "swf/errors.h"

namespace lumivox::test {
namespace {

// Opaque colours shared by the cases; with alpha 255 a shape keeps the plain tag form (code 22)
// unless a case sets a translucent colour.
constexpr TSWFRGBARec Red{255, 0, 0, 255};
constexpr TSWFRGBARec Blue{0, 0, 255, 255};
constexpr TSWFRGBARec Green{0, 255, 0, 255};

// A movie of 400 x 300 pixels.
std::unique_ptr<TFlashMovie> PixelMovie(uint8_t Version = 6) {
  // Coordinates given to this movie's shapes are written in twips, 20 to a unit: the rectangle at
  // x = 10 starts at 200 in the parsed records.
  auto M = std::make_unique<TFlashMovie>(0, 0, 400, 300, 12.0f, true);
  // Version 6 by default; the bitmap fill cases pass 8 to show how the written matrix changes with
  // the version.
  M->SetVersion(Version);
  return M;
}

// The message of the ELumivoxError (exactly that class) F raises.
template <class F>
std::string ErrorOf(F Call) {
  try {
    Call();
  } catch (const ELumivoxError& E) {
    // typeid compares the exact dynamic type, so a subclass of ELumivoxError still has its message
    // returned but also records a failure.
    EXPECT_EQ(typeid(E), typeid(ELumivoxError)) << E.what();
    return E.what();
  }
  // Reached only when Call returns normally; the empty result then also fails the caller's
  // comparison with the expected message.
  ADD_FAILURE() << "nothing was raised";
  return {};
}

// The parser's lines for each movie; none may report an error.
std::vector<std::vector<std::string>> ParsedAll(const std::vector<TBytes>& Files) {
  auto All = DescribeShapes(Files);
  // Joined with the prefix "error" gathers one movie's error lines; each movie must give none, and
  // the index in the message tells which one failed.
  for (size_t I = 0; I < All.size(); ++I) EXPECT_EQ(Joined(All[I], "error"), "") << "movie " << I;
  return All;
}

// One movie built and parsed; at(0) takes its only result.
std::vector<std::string> Parsed(TFlashMovie& M) { return ParsedAll({BuildMovie(M)}).at(0); }

// The lines of the shape with the id, from its "shape" line to the next tag.
std::string ShapeLines(const std::vector<std::string>& Lines, int Id) {
  std::string Out;
  bool In = false;
  for (const auto& L : Lines) {
    // A shape, bitmap or place line starts a new tag and resets In; fill, line and records lines
    // start with none of these prefixes, so they stay with the shape above them.
    if (L.starts_with("shape ") || L.starts_with("bitmap ") || L.starts_with("place ")) {
      // The spaces around " id=N " keep id=1 from matching a shape whose id is 12 or 21.
      In = L.starts_with("shape ") && L.find(" id=" + std::to_string(Id) + " ") != std::string::npos;
    }
    if (In) Out += (Out.empty() ? "" : "\n") + L;
  }
  return Out;
}

TEST(FlashShape, FilledOutlinedRectangleAsTheParserReadsIt) {
  auto M = PixelMovie();
  TFlashShape* S = M->AddRectangle(10, 20, 110, 70);
  S->SetSolidColor(Red);
  S->SetLineStyle(2, Blue);
  M->PlaceObject(S, 1);
  M->ShowFrame();
  // Bounds grow by half the 40-twip line on every side.
  std::vector<std::string> Lines = Parsed(*M);
  // Worked bounds: the rectangle spans 200..2200 by 400..1400 twips, and half of the 40-twip line
  // adds 20 on each side, giving 180,380,2220,1420. The records move to the corner, then draw four
  // relative edges.
  EXPECT_EQ(ShapeLines(Lines, 1),
            "shape code=22 id=1 bounds=180,380,2220,1420\n"
            "fill 1 solid 255,0,0,255\n"
            "line 1 width=40 color=0,0,255,255\n"
            "records M 200,400 f1=1 l=1; L 2000,0; L 0,1000; L -2000,0; L 0,-1000");
  EXPECT_EQ(Joined(Lines, "place"), "place depth=1 id=1");
  // The accessors answer in the movie's units by default; Width(true) gives twips, 100 units
  // becoming 2000.
  EXPECT_EQ(S->XMin(), 10);
  EXPECT_EQ(S->YMax(), 70);
  EXPECT_EQ(S->Width(), 100);
  EXPECT_EQ(S->Width(true), 2000);
  EXPECT_EQ(S->Height(), 50);
}

TEST(FlashShape, ColoursChooseTheTagFormAndLinesGrowTheBounds) {
  // Each case styles a 10 x 10 square (200 twips); a 1-unit line is 20 twips wide, and half of it
  // widens the bounds to -10..210.
  struct TCase {
    const char* Name;
    // The uint32_t overload reads a Windows colour value with red in its low byte: 0x00332211
    // gives 17,34,51, with alpha set to 255.
    std::function<void(TFlashShape&)> Style;
    int Version;
    const char* Expected;
  } Cases[] = {
      {"opaque", [](TFlashShape& S) { S.SetSolidColor(Red); S.SetLineStyle(1, Blue); }, 2,
       "shape code=22 id=1 bounds=-10,-10,210,210\nfill 1 solid 255,0,0,255\nline 1 width=20 color=0,0,255,255"},
      {"translucent fill", [](TFlashShape& S) { S.SetSolidColor({255, 0, 0, 128}); S.SetLineStyle(1, Blue); }, 3,
       "shape code=32 id=1 bounds=-10,-10,210,210\nfill 1 solid 255,0,0,128\nline 1 width=20 color=0,0,255,255"},
      {"translucent line", [](TFlashShape& S) { S.SetSolidColor(Red); S.SetLineStyle(1, {0, 0, 255, 64}); }, 3,
       "shape code=32 id=1 bounds=-10,-10,210,210\nfill 1 solid 255,0,0,255\nline 1 width=20 color=0,0,255,64"},
      {"windows colour values",
       [](TFlashShape& S) { S.SetSolidColor(uint32_t{0x00332211}); S.SetLineStyle(1, uint32_t{0x00CCBBAA}); }, 2,
       "shape code=22 id=1 bounds=-10,-10,210,210\nfill 1 solid 17,34,51,255\nline 1 width=20 color=170,187,204,255"},
      // Half the widest line (7 twips of 3, 15, 7), rounded down.
      {"widest line",
       [](TFlashShape& S) {
         // With OwnUnits set, the widths pass through as twips (width=3, not 60), so the halving
         // of the widest line can be seen exactly.
         S.OwnUnits = true;
         S.SetLineStyle(3, Red); S.SetLineStyle(15, Blue); S.SetLineStyle(7, Green);
       },
       2,
       "shape code=22 id=1 bounds=-7,-7,207,207\nline 1 width=3 color=255,0,0,255\n"
       "line 2 width=15 color=0,0,255,255\nline 3 width=7 color=0,255,0,255"},
  };
  std::vector<TBytes> Files;
  for (const auto& C : Cases) {
    auto M = PixelMovie();
    TFlashShape* S = M->AddRectangle(0, 0, 10, 10);
    C.Style(*S);
    // MinVersion is 3 as soon as either the fill or a line colour has alpha below 255, and 2
    // otherwise.
    EXPECT_EQ(S->MinVersion(), C.Version) << C.Name;
    Files.push_back(BuildMovie(*M));
  }
  // Parsed in one batch and compared by index, so Files must stay in the order of Cases.
  auto All = ParsedAll(Files);
  for (size_t I = 0; I < std::size(Cases); ++I) {
    std::string Lines = ShapeLines(All[I], 1);
    // Cut before the records so only the tag line and the style lines are compared.
    EXPECT_EQ(Lines.substr(0, Lines.find("\nrecords")), Cases[I].Expected) << Cases[I].Name;
  }
}

TEST(FlashShape, LineWidthsBeyondTheFieldRaiseInsteadOfWrapping) {
  auto M = PixelMovie();
  TFlashShape* S = M->AddRectangle(0, 0, 10, 10);
  // 3276 units are 65520 twips, which still fits the 16-bit width; one unit more is 65540 and
  // raises.
  EXPECT_EQ(S->SetLineStyle(3276, Red)->Width, 65520);
  EXPECT_EQ(ErrorOf([&] { S->SetLineStyle(3277, Red); }),
            "A line 65540 twips wide is wider than a line style holds (65535)");
  // The failed call adds no style and leaves LineId pointing at the first one.
  EXPECT_EQ(S->LineStyles.size(), 1u);
  EXPECT_EQ(S->LineId, 1);
}

TEST(FlashShape, GradientMatricesStopsAndRotation) {
  const TSWFRGBARec Three[] = {Red, Green, Blue};
  std::vector<TSWFRGBARec> Ten(10, Red);
  // In SetRadialGradient the last two numbers place the centre in percent of the width and the
  // height: 50 of 4000 twips gives 2000 and 25 of 2000 gives 500; 0,0 puts it at the corner.
  struct TCase {
    const char* Name;
    std::function<void(TFlashShape&)> Set;
    const char* Fill;
  } Cases[] = {
      // 4000 x 2000 twips: the 32768-twip square scaled by 4000/32768 = 8000/65536.
      {"linear", [](TFlashShape& S) { S.SetLinearGradient(Red, Blue, 0); },
       "fill 1 linear m=8000,4000,0,0,2000,1000 stops=0:255,0,0,255/255:0,0,255,255"},
      // A quarter turn counter-clockwise: from the bottom (red) to the top (blue).
      {"linear 90", [](TFlashShape& S) { S.SetLinearGradient(Red, Blue, 90); },
       "fill 1 linear m=0,0,-4000,8000,2000,1000 stops=0:255,0,0,255/255:0,0,255,255"},
      {"three colours", [&](TFlashShape& S) { S.SetLinearGradientColors(Three, 0); },
       "fill 1 linear m=8000,4000,0,0,2000,1000 stops=0:255,0,0,255/128:0,255,0,255/255:0,0,255,255"},
      {"one colour", [](TFlashShape& S) { S.SetLinearGradientColors(std::span(&Green, 1), 0); },
       "fill 1 linear m=8000,4000,0,0,2000,1000 stops=0:0,255,0,255/255:0,255,0,255"},
      {"radial", [](TFlashShape& S) { S.SetRadialGradient(Red, Blue, 50, 25); },
       "fill 1 radial m=8000,4000,0,0,2000,500 stops=0:255,0,0,255/255:0,0,255,255"},
      {"radial of ten", [&](TFlashShape& S) { S.SetRadialGradientColors(Ten, 0, 0); },
       "fill 1 radial m=8000,4000,0,0,0,0 stops=0:255,0,0,255/36:255,0,0,255/73:255,0,0,255/109:255,0,0,255/"
       "146:255,0,0,255/182:255,0,0,255/219:255,0,0,255/255:255,0,0,255"},
  };
  std::vector<TBytes> Files;
  for (const auto& C : Cases) {
    auto M = PixelMovie();
    C.Set(*M->AddRectangle(0, 0, 200, 100));
    Files.push_back(BuildMovie(*M));
  }
  auto All = ParsedAll(Files);
  for (size_t I = 0; I < std::size(Cases); ++I) EXPECT_EQ(Joined(All[I], "fill"), Cases[I].Fill) << Cases[I].Name;
  TFlashShape S;
  // A shape outside any movie keeps fifteen of twenty colours.
  EXPECT_EQ(S.SetLinearGradientColors(std::vector<TSWFRGBARec>(20, Blue), 0)->NumGradients, 15);
}

TEST(FlashShape, GradientsWithoutColoursOrAngleRaise) {
  auto M = PixelMovie();
  TFlashShape* S = M->AddRectangle(0, 0, 200, 100);
  EXPECT_EQ(ErrorOf([&] { S->SetLinearGradientColors({}, 0); }), "A gradient needs at least one colour");
  EXPECT_EQ(ErrorOf([&] { S->SetRadialGradientColors({}, 50, 50); }), "A gradient needs at least one colour");
  EXPECT_EQ(ErrorOf([&] { S->SetLinearGradient(Red, Blue, std::numeric_limits<float>::quiet_NaN()); }),
            "A gradient angle is not a finite number");
  // Each raising call leaves the shape without a fill style; the NaN angle is refused before
  // anything is added.
  EXPECT_TRUE(S->FillStyles.empty());
}

// A bitmap of the size, all one colour, added to the movie.
TFlashImage* AddPlainImage(TFlashMovie& M, int W, int H) {
  TBMPReader Bitmap;
  Bitmap.SetSize(W, H, 24);
  Bitmap.Fill(0x0000FF);  // red
  // The rectangle was added first and took id 1, so this image gets id 2.
  TFlashImage* Image = M.AddImage();
  Image->LoadFromBitmap(Bitmap);
  return Image;
}

// Worked matrices for version 8: 100 pixels over 4000 twips is 40 twips a pixel across and 50 over
// 1000 is 20 down, times 65536 giving 2621440 and 1310720; mode 0 keeps 20 twips a pixel both
// ways; mode 2 with 2 and 0.5 gives 40 and 10 and repeats; the translation is the shape's corner
// (200, 400). Version 6 writes 2621680 and 1310960 with the origin 5 twips up and left.
TEST(FlashShape, BitmapFillMatricesByModeAndVersion) {
  // 100 x 50 pixels over 200 x 50 at (10, 20): stretched twice across (40 twips a pixel).
  struct TCase {
    uint8_t Version, Mode;
    float SX, SY;
    const char* Fill;
  } Cases[] = {
      {6, 1, 1, 1, "bitmap id=2 repeat=0 smooth=1 m=2621680,1310960,0,0,195,395"},
      {8, 1, 1, 1, "bitmap id=2 repeat=0 smooth=1 m=2621440,1310720,0,0,200,400"},
      {8, 0, 1, 1, "bitmap id=2 repeat=0 smooth=1 m=1310720,1310720,0,0,200,400"},
      {8, 2, 2, 0.5, "bitmap id=2 repeat=1 smooth=1 m=2621440,655360,0,0,200,400"},
  };
  std::vector<TBytes> Files;
  for (const auto& C : Cases) {
    auto M = PixelMovie(C.Version);
    TFlashShape* S = M->AddRectangle(10, 20, 210, 70);
    TFlashImage* Image = AddPlainImage(*M, 100, 50);
    S->SetImageFill(*Image, C.Mode, C.SX, C.SY);
    // The image, added after the shape, now comes first.
    EXPECT_EQ(M->Objects[0].get(), Image);
    Files.push_back(BuildMovie(*M));
  }
  auto All = ParsedAll(Files);
  for (size_t I = 0; I < std::size(Cases); ++I) {
    SCOPED_TRACE(testing::Message() << "version " << int(Cases[I].Version) << " mode " << int(Cases[I].Mode));
    EXPECT_EQ(Joined(All[I], "fill"), std::string("fill 1 ") + Cases[I].Fill);
    // The first tag the parser reports is the image's bitmap tag (code 20), because the image now
    // stands before the shape.
    EXPECT_TRUE(All[I][0].starts_with("bitmap code=20 id=2 width=100 height=50")) << All[I][0];
  }
}

TEST(FlashShape, StretchingAnImageWithoutSizeRaises) {
  auto M = PixelMovie();
  TFlashShape* S = M->AddRectangle(0, 0, 200, 50);
  TFlashImage* Empty = M->AddImage();
  EXPECT_EQ(ErrorOf([&] { S->SetImageFill(*Empty, 1); }),
            "An image without width or height cannot be stretched over a shape");
  // The refused fill adds no style.
  EXPECT_TRUE(S->FillStyles.empty());
  const size_t Objects = M->Objects.size();
  EXPECT_EQ(ErrorOf([&] { M->AddImageRectangle(*Empty); }), "An image without width or height cannot fill a rectangle");
  // The refused rectangle adds no object and no shape: only the first rectangle is listed.
  EXPECT_EQ(M->Objects.size(), Objects);
  EXPECT_EQ(M->ShapeList().Count(), 1);
}

void SetPattern(TFlashShape& S, std::vector<uint8_t> Pattern) {
  // The count is set before the items; each length is in the shape's units, so 2 draws 40 twips.
  S.Dashes().SetCount(static_cast<uint8_t>(Pattern.size()));
  for (size_t I = 0; I < Pattern.size(); ++I) S.Dashes().SetItem(static_cast<int>(I), Pattern[I]);
}

TEST(FlashShape, DashesWithAndWithoutGapColour) {
  auto M = PixelMovie();
  TFlashShape* S = M->AddLine(0, 0, 10, 0);  // 200 twips
  S->SetLineStyle(1, Red);
  SetPattern(*S, {2, 3});  // 40 twips drawn, 60 skipped
  // First build without a gap colour: the skipped parts are plain moves, "M 100,0" being absolute
  // at 40 + 60.
  std::vector<TBytes> Files{BuildMovie(*M)};
  S->GapColor().SetRGBA(Blue);
  Files.push_back(BuildMovie(*M));
  // Built twice with the gap colour to show that building adds no line style to the shape itself.
  Files.push_back(BuildMovie(*M));
  // The gap style belongs to what is written, not to the shape.
  EXPECT_EQ(S->LineStyles.size(), 1u);
  EXPECT_EQ(S->MinVersion(), 2);
  S->GapColor().SetA(128);
  // The gap colour's alpha counts toward the version, as a line colour's does.
  EXPECT_EQ(S->MinVersion(), 3);
  Files.push_back(BuildMovie(*M));
  auto All = ParsedAll(Files);
  EXPECT_EQ(Joined(All[0], "records"), "records S l=1; L 40,0; M 100,0; L 40,0; M 200,0");
  for (int Build : {1, 2}) {
    EXPECT_EQ(Joined(All[Build], "line"), "line 1 width=20 color=255,0,0,255\nline 2 width=20 color=0,0,255,255");
    EXPECT_EQ(Joined(All[Build], "records"),
              "records S l=1; L 40,0; S l=2; L 60,0; S l=1; L 40,0; S l=2; L 60,0; S l=1");
  }
  // Code 32 follows from the translucent gap colour; the 200-twip horizontal line gets bounds
  // widened by half its 20-twip width.
  EXPECT_EQ(Joined(All[3], "shape"), "shape code=32 id=1 bounds=-10,-10,210,10");
  EXPECT_EQ(Joined(All[3], "line 2"), "line 2 width=20 color=0,0,255,128");
}

TEST(FlashShape, PatternsThatCutNothingDrawSolidLines) {
  struct TCase {
    const char* Name;
    std::vector<uint8_t> Pattern;
    bool LineStyle;
  } Cases[] = {{"empty pattern", {}, true}, {"all zero", {0, 0, 0}, true}, {"no line style", {2, 3}, false}};
  std::vector<TBytes> Files;
  for (const auto& C : Cases) {
    auto M = PixelMovie();
    TFlashShape* S = M->AddRectangle(0, 0, 10, 10);
    S->SetSolidColor(Red);
    if (C.LineStyle) S->SetLineStyle(1, Blue);
    SetPattern(*S, C.Pattern);
    S->GapColor();
    M->PlaceObject(S, 1);
    M->ShowFrame();
    Files.push_back(BuildMovie(*M));
  }
  auto All = ParsedAll(Files);
  for (size_t I = 0; I < std::size(Cases); ++I) {
    SCOPED_TRACE(Cases[I].Name);
    EXPECT_EQ(Joined(All[I], "records"), std::string("records S f1=1") + (Cases[I].LineStyle ? " l=1" : "") +
                                             "; L 200,0; L 0,200; L -200,0; L 0,-200");
    EXPECT_EQ(Joined(All[I], "line 2"), "");
    EXPECT_EQ(Joined(All[I], "place"), "place depth=1 id=1");
  }
}

TEST(FlashShape, ClosedDashedOutlinesKeepTheirFillUnderneath) {
  std::vector<TBytes> Files;
  for (bool Closed : {true, false}) {
    auto M = PixelMovie();
    TFlashShape* S = Closed ? M->AddRectangle(0, 0, 10, 10) : M->AddLine(0, 0, 10, 10);
    S->SetSolidColor(Red);
    S->SetLineStyle(1, Blue);
    SetPattern(*S, {4, 4});
    Files.push_back(BuildMovie(*M));
  }
  auto All = ParsedAll(Files);
  std::string Closed = Joined(All[0], "records"), Open = Joined(All[1], "records");
  // The closed rectangle is first written whole with its fill and no line (l=0), then dashed with
  // no fill; dash and gap of 80 twips give L 80, a move to 160, L 40 to the corner and L 0,40 to
  // finish the dash around it.
  EXPECT_TRUE(Closed.starts_with("records S f1=1 l=0; L 200,0; L 0,200; L -200,0; L 0,-200; M 0,0 f0=0 f1=0 l=1; "
                                 "L 80,0; M 160,0; L 40,0; L 0,40"))
      << Closed;
  // The open line has no fill; along its 282.8-twip diagonal an 80-twip dash is 56.6 on each axis,
  // rounded to 57, and the move to 160 along it lands at 113.
  EXPECT_TRUE(Open.starts_with("records S f0=0 f1=0 l=1; L 57,57; M 113,113")) << Open;
}

TEST(FlashShape, AssignCopiesRecordsStylesAndDashes) {
  auto M = PixelMovie();
  TFlashShape* A = M->AddRectangle(0, 0, 10, 10);
  A->SetSolidColor(Red);
  A->SetLineStyle(1, Blue);
  SetPattern(*A, {3, 2});
  A->GapColor().SetRGBA(Green);
  auto Copy = std::make_unique<TFlashShape>();
  // Assign runs before AddShape, so the copy enters the movie with the source's records, styles
  // and dashes and takes id 2.
  Copy->Assign(*A);
  TFlashShape* B = M->AddShape(std::move(Copy));
  // Later changes to the source stay with it.
  A->SetSolidColor(Blue);
  A->Dashes().SetItem(0, 9);
  std::string Second = ShapeLines(Parsed(*M), 2);
  // The copy keeps red and the 3,2 pattern (60 drawn in style 1, 40 in the green gap style 2),
  // though the source has changed both.
  EXPECT_TRUE(Second.starts_with("shape code=22 id=2 bounds=-10,-10,210,210\n"
                                 "fill 1 solid 255,0,0,255\n"
                                 "line 1 width=20 color=0,0,255,255\n"
                                 "line 2 width=20 color=0,255,0,255\n"
                                 "records S f1=1 l=0; L 200,0; L 0,200; L -200,0; L 0,-200; "
                                 "M 0,0 f0=0 f1=0 l=1; L 60,0; S l=2; L 40,0; S l=1; L 60,0;"))
      << Second;
  EXPECT_EQ(B->Fill1Id, 1);
  // The copy draws on from where the source's pen stood, in the movie's units.
  B->Edges().LineDelta(5, 0);
  // The rectangle ends where it began, x 0; five units on is 100 twips.
  EXPECT_EQ(B->Edges().CurrentX, 100);
}

TEST(FlashShape, StyleIndexesGoIntoTheFirstStyleChange) {
  TFlashShape S;
  S.SetFill0Id(3);
  S.SetLineId(2);
  // With no records yet, the chosen indexes go into one new style-change record, with f1 written
  // as 0.
  EXPECT_EQ(Dump(S.Records(), true), "S f0=3 f1=0 l=2");
  S.Records().clear();
  S.SetFill1Id(4);
  // With no fill styles yet, SetFill1Id(4) leaves Fill1Id at 0.
  EXPECT_EQ(S.Fill1Id, 0);
  TSWFFillStyle* Fill = S.AddFillStyle(std::make_unique<TSWFColorFill>());
  S.AddFillStyle(std::make_unique<TSWFColorFill>());
  // A style the shape already holds is returned as is and not added a second time.
  EXPECT_EQ(S.AddFillStyle(*Fill), Fill);
  EXPECT_EQ(S.FillStyles.size(), 2u);
  TSWFColorFill Foreign;
  // A style that no shape holds is refused with this message.
  EXPECT_EQ(ErrorOf([&] { S.AddFillStyle(Foreign); }), "The fill style belongs to another shape");

  // Choosing a style again sets its own index and leaves the other kind alone.
  TFlashShape T;
  TSWFFillStyle* FirstFill = T.AddFillStyle(std::make_unique<TSWFColorFill>());
  T.AddFillStyle(std::make_unique<TSWFColorFill>());
  TSWFLineStyle* FirstLine = T.AddLineStyle(nullptr);
  T.AddLineStyle(nullptr);
  T.AddFillStyle(*FirstFill);
  // Choosing the first fill again sets f1 to 1, while l stays at 2, the line style added last.
  EXPECT_EQ(Dump(T.Records(), true), "S f1=1 l=2");
  T.AddLineStyle(*FirstLine);
  EXPECT_EQ(Dump(T.Records(), true), "S f1=1 l=1");
  EXPECT_EQ(T.Fill1Id, 1);
  EXPECT_EQ(T.LineId, 1);
}

}  // namespace
}  // namespace lumivox::test
