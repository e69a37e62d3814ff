// Joining a glyph's overlapping contours: the joined outline filled by the
// even-odd rule (as players fill glyphs) must cover what the original covers
// by the non-zero rule (as fonts mean it), and glyphs without overlaps must
// keep their steps exactly.
#include "movie/media/glyph_union.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H


#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "movie/media/font_faces.h"
#include "movie/media/font_reader.h"

namespace lumivox::test {
namespace {

// ---------------------------------------------------------------------------
// Outlines drawn by hand, Y up, outer contours clockwise.

using TContourPoints = std::vector<TPoint>;

// Each contour a closed polygon, stepped as FreeType steps it: a move, a line
// to each further point and a line back to the start.
TGlyphOutline Polygons(const std::vector<TContourPoints>& Contours) {
  TGlyphOutline G;
  for (const auto& C : Contours) {
    G.Steps.push_back({TOutlineStep::Move, {C.front(), {}, {}}});
    for (size_t I = 1; I < C.size(); ++I) G.Steps.push_back({TOutlineStep::Line, {C[I], {}, {}}});
    G.Steps.push_back({TOutlineStep::Line, {C.front(), {}, {}}});
  }
  return G;
}

// Clockwise (Y up) from the bottom left corner; Reversed runs the other way.
TContourPoints Square(int32_t L, int32_t B, int32_t R, int32_t T, bool Reversed = false) {
  TContourPoints P{{L, B}, {L, T}, {R, T}, {R, B}};
  if (Reversed) std::reverse(P.begin() + 1, P.end());
  return P;
}

// A circle of eight quadratic arcs, clockwise (Y up), starting at its right.
void AddCircle(TGlyphOutline& G, double CX, double CY, double Radius) {
  const double Pi = std::acos(-1.0), Control = Radius / std::cos(Pi / 8);
  auto At = [&](double Angle, double R) {
    return TPoint{static_cast<int32_t>(std::lround(CX + R * std::cos(Angle))),
                  static_cast<int32_t>(std::lround(CY + R * std::sin(Angle)))};
  };
  G.Steps.push_back({TOutlineStep::Move, {At(0, Radius), {}, {}}});
  for (int I = 1; I <= 8; ++I) {
    const double Angle = -I * Pi / 4;
    G.Steps.push_back({TOutlineStep::Conic, {At(Angle + Pi / 8, Control), At(Angle, Radius), {}}});
  }
}

bool SameStep(const TOutlineStep& A, const TOutlineStep& B) {
  const int N = A.Kind == TOutlineStep::Cubic ? 3 : A.Kind == TOutlineStep::Conic ? 2 : 1;
  if (A.Kind != B.Kind) return false;
  for (int I = 0; I < N; ++I) {
    if (A.P[I].X != B.P[I].X || A.P[I].Y != B.P[I].Y) return false;
  }
  return true;
}

bool SameSteps(const std::vector<TOutlineStep>& A, const std::vector<TOutlineStep>& B) {
  return std::equal(A.begin(), A.end(), B.begin(), B.end(), SameStep);
}

// The steps of Part appear in Whole one after the other.
bool HasRun(const std::vector<TOutlineStep>& Whole, const std::vector<TOutlineStep>& Part) {
  return std::search(Whole.begin(), Whole.end(), Part.begin(), Part.end(), SameStep) != Whole.end();
}

struct TSegment {
  double X0, Y0, X1, Y1;
};

// The outline's edges, curves cut into many chords.
std::vector<TSegment> Segments(const TGlyphOutline& G) {
  std::vector<TSegment> Out;
  double PX = 0, PY = 0, SX = 0, SY = 0;
  auto To = [&](double X, double Y) {
    Out.push_back({PX, PY, X, Y});
    PX = X;
    PY = Y;
  };
  for (const auto& S : G.Steps) {
    const double X0 = PX, Y0 = PY;
    switch (S.Kind) {
      case TOutlineStep::Move:
        if (PX != SX || PY != SY) To(SX, SY);
        PX = SX = S.P[0].X;
        PY = SY = S.P[0].Y;
        break;
      case TOutlineStep::Line:
        To(S.P[0].X, S.P[0].Y);
        break;
      case TOutlineStep::Conic:
        for (int I = 1; I <= 64; ++I) {
          const double T = I / 64.0, U = 1 - T;
          To(U * U * X0 + 2 * U * T * S.P[0].X + T * T * S.P[1].X, U * U * Y0 + 2 * U * T * S.P[0].Y + T * T * S.P[1].Y);
        }
        break;
      case TOutlineStep::Cubic:
        for (int I = 1; I <= 64; ++I) {
          const double T = I / 64.0, U = 1 - T;
          const double A = U * U * U, B = 3 * U * U * T, C = 3 * U * T * T, E = T * T * T;
          To(A * X0 + B * S.P[0].X + C * S.P[1].X + E * S.P[2].X, A * Y0 + B * S.P[0].Y + C * S.P[1].Y + E * S.P[2].Y);
        }
        break;
    }
  }
  if (PX != SX || PY != SY) To(SX, SY);
  return Out;
}

int Winding(const std::vector<TSegment>& Edges, double X, double Y) {
  int W = 0;
  for (const auto& E : Edges) {
    if ((E.Y0 <= Y) == (E.Y1 <= Y)) continue;
    const double CrossX = E.X0 + (Y - E.Y0) * (E.X1 - E.X0) / (E.Y1 - E.Y0);
    if (CrossX > X) W += E.Y1 > E.Y0 ? 1 : -1;
  }
  return W;
}

double Distance(const TSegment& E, double X, double Y) {
  const double DX = E.X1 - E.X0, DY = E.Y1 - E.Y0, Length = DX * DX + DY * DY;
  const double T = Length == 0 ? 0 : std::clamp(((X - E.X0) * DX + (Y - E.Y0) * DY) / Length, 0.0, 1.0);
  return std::hypot(E.X0 + T * DX - X, E.Y0 + T * DY - Y);
}

bool NearAny(const std::vector<TSegment>& Edges, double X, double Y, double Margin) {
  return std::any_of(Edges.begin(), Edges.end(), [&](const TSegment& E) { return Distance(E, X, Y) < Margin; });
}

// Samples a grid over the original's extent: away from either outline's
// edges, the joined outline by the even-odd rule must fill where the
// original fills by the non-zero rule. Answers the samples compared.
int ExpectFillsAlike(const TGlyphOutline& Original, const TGlyphOutline& Joined) {
  const auto A = Segments(Original), B = Segments(Joined);
  int Compared = 0, Wrong = 0;
  for (double Y = Original.YMin - 20.5; Y <= Original.YMax + 20; Y += 9) {
    for (double X = Original.XMin - 20.5; X <= Original.XMax + 20; X += 9) {
      if (NearAny(A, X, Y, 2) || NearAny(B, X, Y, 2)) continue;
      ++Compared;
      const bool Meant = Winding(A, X, Y) != 0, Drawn = Winding(B, X, Y) % 2 != 0;
      if (Meant != Drawn && Wrong++ < 5) ADD_FAILURE() << "at " << X << ", " << Y << ": meant " << Meant;
    }
  }
  EXPECT_EQ(Wrong, 0);
  return Compared;
}

void ExpectBoundsOfPoints(const TGlyphOutline& G) {
  int32_t XMin = INT32_MAX, YMin = INT32_MAX, XMax = INT32_MIN, YMax = INT32_MIN;
  for (const auto& S : G.Steps) {
    for (int I = 0; I < (S.Kind == TOutlineStep::Cubic ? 3 : S.Kind == TOutlineStep::Conic ? 2 : 1); ++I) {
      XMin = std::min(XMin, S.P[I].X);
      XMax = std::max(XMax, S.P[I].X);
      YMin = std::min(YMin, S.P[I].Y);
      YMax = std::max(YMax, S.P[I].Y);
    }
  }
  EXPECT_EQ(G.XMin, XMin);
  EXPECT_EQ(G.YMin, YMin);
  EXPECT_EQ(G.XMax, XMax);
  EXPECT_EQ(G.YMax, YMax);
}

// Twice the signed area (positive counter-clockwise, Y up) of each contour.
std::vector<double> ContourAreas(const TGlyphOutline& G) {
  std::vector<double> Areas;
  const auto Edges = Segments(G);
  double Sum = 0, SX = NAN, SY = NAN;
  for (const auto& E : Edges) {
    if (std::isnan(SX)) {
      SX = E.X0;
      SY = E.Y0;
    }
    Sum += E.X0 * E.Y1 - E.X1 * E.Y0;
    if (E.X1 == SX && E.Y1 == SY) {
      Areas.push_back(Sum);
      Sum = 0;
      SX = NAN;
    }
  }
  return Areas;
}

void SetBounds(TGlyphOutline& G) {
  G.XMin = G.YMin = INT32_MAX;
  G.XMax = G.YMax = INT32_MIN;
  for (const auto& S : G.Steps) {
    for (int I = 0; I < (S.Kind == TOutlineStep::Cubic ? 3 : S.Kind == TOutlineStep::Conic ? 2 : 1); ++I) {
      G.XMin = std::min(G.XMin, S.P[I].X);
      G.XMax = std::max(G.XMax, S.P[I].X);
      G.YMin = std::min(G.YMin, S.P[I].Y);
      G.YMax = std::max(G.YMax, S.P[I].Y);
    }
  }
}

TEST(GlyphUnion, OverlapsAreJoinedAndHolesKept) {
  struct Case {
    const char* Name;
    std::vector<TContourPoints> Contours;
    bool Overlaps;
  };
  const Case Cases[] = {
      {"two squares overlapping", {Square(100, 100, 500, 500), Square(300, 300, 700, 700)}, true},
      {"a square inside one turning the same way", {Square(0, 0, 600, 600), Square(100, 100, 500, 500)}, true},
      {"a contour crossing itself in a loop",
       {{{0, 0}, {0, 400}, {400, 400}, {400, 100}, {100, 100}, {100, 300}, {300, 300}, {300, 0}}},
       true},
      {"a ring: a hole turning the other way", {Square(0, 0, 600, 600), Square(100, 100, 500, 500, true)}, false},
      {"an island in a hole",
       {Square(0, 0, 600, 600), Square(100, 100, 500, 500, true), Square(200, 200, 400, 400)},
       false},
      {"apart, turning opposite ways", {Square(0, 0, 200, 200), Square(300, 0, 500, 200, true)}, false},
      {"sharing an edge", {Square(0, 0, 200, 200), Square(200, 0, 400, 200)}, false},
      {"a figure eight", {{{0, 0}, {0, 200}, {200, 0}, {200, 200}}}, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TGlyphOutline Original = Polygons(C.Contours);
    SetBounds(Original);
    TGlyphOutline Joined = Original;
    JoinOverlappingContours(Joined);
    EXPECT_GT(ExpectFillsAlike(Original, Joined), 100);
    if (!C.Overlaps) {
      EXPECT_TRUE(SameSteps(Joined.Steps, Original.Steps));
      continue;
    }
    EXPECT_FALSE(SameSteps(Joined.Steps, Original.Steps));
    ExpectBoundsOfPoints(Joined);
    // The largest contour is an outer one and runs clockwise.
    const auto Areas = ContourAreas(Joined);
    ASSERT_FALSE(Areas.empty());
    EXPECT_LT(*std::max_element(Areas.begin(), Areas.end(),
                                [](double A, double B) { return std::abs(A) < std::abs(B); }),
              0);
  }
}

TEST(GlyphUnion, TwoSquaresBecomeOneOutline) {
  TGlyphOutline G = Polygons({Square(100, 100, 500, 500), Square(300, 300, 700, 700)});
  JoinOverlappingContours(G);
  // One contour of eight corners, clockwise from the first square's start.
  const TContourPoints Corners{{100, 100}, {100, 500}, {300, 500}, {300, 700},
                               {700, 700}, {700, 300}, {500, 300}, {500, 100}};
  const TGlyphOutline Expected = Polygons({Corners});
  EXPECT_TRUE(SameSteps(G.Steps, Expected.Steps));
  EXPECT_EQ(G.XMin, 100);
  EXPECT_EQ(G.YMin, 100);
  EXPECT_EQ(G.XMax, 700);
  EXPECT_EQ(G.YMax, 700);
}

// Curves that the union does not cut come back as the same curves: a
// circle apart keeps every step, a circle a square bites into keeps the arcs
// away from the bite.
TEST(GlyphUnion, CurvesAwayFromTheOverlapAreKept) {
  TGlyphOutline Bitten;
  AddCircle(Bitten, 300, 300, 200);
  const std::vector<TOutlineStep> Arcs(Bitten.Steps.begin() + 1, Bitten.Steps.end());
  TGlyphOutline G = Bitten;
  const TGlyphOutline Bite = Polygons({Square(420, 200, 700, 400)});
  G.Steps.insert(G.Steps.end(), Bite.Steps.begin(), Bite.Steps.end());
  TGlyphOutline Apart;
  AddCircle(Apart, 1000, 300, 150);
  G.Steps.insert(G.Steps.end(), Apart.Steps.begin(), Apart.Steps.end());
  SetBounds(G);
  const TGlyphOutline Original = G;
  JoinOverlappingContours(G);
  ExpectFillsAlike(Original, G);
  EXPECT_TRUE(HasRun(G.Steps, Apart.Steps)) << "the circle apart is unchanged, from its own start";
  // The square spans X from 420 and Y 200 to 400: arcs 2 to 5 (from the
  // bottom round to the top, on the left) stay clear of it.
  for (size_t I = 1; I <= 4; ++I) {
    SCOPED_TRACE(I);
    EXPECT_TRUE(HasRun(G.Steps, {Arcs[I]}));
  }
  EXPECT_FALSE(HasRun(G.Steps, {Arcs[0]})) << "an arc the square cuts";
  ExpectBoundsOfPoints(G);
}

// Cubic arcs (CFF faces) are kept as well, also where the union runs them
// the other way: a contour apart that turns counter-clockwise comes out
// clockwise, its arcs reversed.
TEST(GlyphUnion, CubicArcsComeOutReversedOnAContourTurnedRound) {
  TGlyphOutline G = Polygons({Square(100, 100, 500, 500), Square(300, 300, 700, 700)});
  G.Steps.push_back({TOutlineStep::Move, {{1000, 300}, {}, {}}});
  G.Steps.push_back({TOutlineStep::Cubic, {{1100, 0}, {1500, 0}, {1600, 300}}});
  G.Steps.push_back({TOutlineStep::Cubic, {{1500, 600}, {1100, 600}, {1000, 300}}});
  SetBounds(G);
  const TGlyphOutline Original = G;
  JoinOverlappingContours(G);
  ExpectFillsAlike(Original, G);
  const std::vector<TOutlineStep> Clockwise{{TOutlineStep::Move, {{1000, 300}, {}, {}}},
                                            {TOutlineStep::Cubic, {{1100, 600}, {1500, 600}, {1600, 300}}},
                                            {TOutlineStep::Cubic, {{1500, 0}, {1100, 0}, {1000, 300}}}};
  EXPECT_TRUE(HasRun(G.Steps, Clockwise));
}

// Quadratic arcs (TrueType faces) as well: a circle apart that turns
// counter-clockwise comes out clockwise, each arc reversed.
TEST(GlyphUnion, QuadraticArcsComeOutReversedOnAContourTurnedRound) {
  TGlyphOutline Clockwise;
  AddCircle(Clockwise, 1200, 300, 200);
  TGlyphOutline G = Polygons({Square(100, 100, 500, 500), Square(300, 300, 700, 700)});
  // The same circle drawn the other way round from the same start.
  G.Steps.push_back(Clockwise.Steps.front());
  for (size_t I = Clockwise.Steps.size() - 1; I >= 1; --I) {
    const TPoint From = I > 1 ? Clockwise.Steps[I - 1].P[1] : Clockwise.Steps[0].P[0];
    G.Steps.push_back({TOutlineStep::Conic, {Clockwise.Steps[I].P[0], From, {}}});
  }
  SetBounds(G);
  const TGlyphOutline Original = G;
  JoinOverlappingContours(G);
  ExpectFillsAlike(Original, G);
  EXPECT_TRUE(HasRun(G.Steps, Clockwise.Steps));
}

// ---------------------------------------------------------------------------
// Glyphs of installed faces against FreeType, which fills by the non-zero
// rule as the fonts mean it.

class TFreeType {
 public:
  TFreeType() { EXPECT_EQ(FT_Init_FreeType(&Lib), 0); }
  ~TFreeType() {
    if (Face) FT_Done_Face(Face);
    FT_Done_FreeType(Lib);
  }
  TFreeType(const TFreeType&) = delete;
  TFreeType& operator=(const TFreeType&) = delete;

  // Loads the character's outline, unhinted, at PixelsPerEm.
  FT_Outline& Load(const TFontFace& F, char32_t Code, int PixelsPerEm) {
    if (Face) FT_Done_Face(Face);
    Face = nullptr;
    EXPECT_EQ(FT_New_Face(Lib, F.FileName.c_str(), F.Index, &Face), 0);
    EXPECT_EQ(FT_Set_Char_Size(Face, 0, PixelsPerEm * 64, 72, 72), 0);
    EXPECT_EQ(FT_Load_Char(Face, Code, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP), 0);
    return Face->glyph->outline;
  }

  FT_Library Lib = nullptr;
  FT_Face Face = nullptr;
};

constexpr int Canvas = 256, PixelsPerEm = 128;
constexpr int OriginX = 64, Baseline = 96;  // pixels from the left and from the bottom

std::vector<uint8_t> Render(FT_Library Lib, FT_Outline& Outline) {
  std::vector<uint8_t> Pixels(Canvas * Canvas, 0);
  FT_Bitmap B{};
  B.rows = Canvas;
  B.width = Canvas;
  B.pitch = Canvas;
  B.buffer = Pixels.data();
  B.num_grays = 256;
  B.pixel_mode = FT_PIXEL_MODE_GRAY;
  FT_Outline_Translate(&Outline, OriginX * 64, Baseline * 64);
  EXPECT_EQ(FT_Outline_Get_Bitmap(Lib, &Outline, &B), 0);
  FT_Outline_Translate(&Outline, -OriginX * 64, -Baseline * 64);
  return Pixels;
}

// Our outline filled by the even-odd rule, as a player fills it.
std::vector<uint8_t> RenderEvenOdd(FT_Library Lib, const TGlyphOutline& G) {
  std::vector<FT_Vector> Points;
  std::vector<char> Tags;
  std::vector<short> Contours;
  auto Add = [&](const TPoint& P, char Tag) {
    const FT_Pos Scale = 64 * PixelsPerEm / TFontReader::EmUnits;
    Points.push_back({P.X * Scale, P.Y * Scale});
    Tags.push_back(Tag);
  };
  for (const auto& S : G.Steps) {
    switch (S.Kind) {
      case TOutlineStep::Move:
        if (!Points.empty()) Contours.push_back(static_cast<short>(Points.size() - 1));
        Add(S.P[0], FT_CURVE_TAG_ON);
        break;
      case TOutlineStep::Line:
        Add(S.P[0], FT_CURVE_TAG_ON);
        break;
      case TOutlineStep::Conic:
        Add(S.P[0], FT_CURVE_TAG_CONIC);
        Add(S.P[1], FT_CURVE_TAG_ON);
        break;
      case TOutlineStep::Cubic:
        Add(S.P[0], FT_CURVE_TAG_CUBIC);
        Add(S.P[1], FT_CURVE_TAG_CUBIC);
        Add(S.P[2], FT_CURVE_TAG_ON);
        break;
    }
  }
  if (!Points.empty()) Contours.push_back(static_cast<short>(Points.size() - 1));
  FT_Outline O{};
  O.n_points = static_cast<short>(Points.size());
  O.n_contours = static_cast<short>(Contours.size());
  O.points = Points.data();
  O.tags = Tags.data();
  O.contours = Contours.data();
  O.flags = FT_OUTLINE_EVEN_ODD_FILL;
  return Render(Lib, O);
}

// Pixels whose coverage differs by more than 40 %: FreeType adds up the
// partial coverage of contours that lie on one another (DejaVu's "ệ" has its
// dot twice), so edge pixels of such parts are darker in its rendering.
int Differing(const std::vector<uint8_t>& A, const std::vector<uint8_t>& B) {
  int N = 0;
  for (size_t I = 0; I < A.size(); ++I) N += std::abs(int(A[I]) - int(B[I])) > 102;
  return N;
}

TEST(GlyphUnion, OverlappingGlyphsFillAsTheFontMeansThem) {
  struct Case {
    const char* Family;
    char32_t Code;
  };
  // Liberation Sans lacks the Vietnamese letters: they come from the face
  // fontconfig falls back to, as in a banner. DejaVu's "ệ" and "ộ" carry
  // their dot twice, one on the other; the horns overlap their letters,
  // Liberation's ring overlaps the A.
  const Case Cases[] = {
      {"DejaVu Sans", U'\u1EC7'},     {"DejaVu Sans", U'\u1ED9'},     {"DejaVu Sans", U'\u1EE3'},
      {"DejaVu Sans", U'\u1EEB'},     {"DejaVu Serif", U'\u1EE3'},    {"Liberation Sans", U'\u1EC7'},
      {"Liberation Sans", U'\u1ED9'}, {"Liberation Sans", U'\u00C5'},
  };
  TFreeType FT;
  for (const auto& C : Cases) {
    TFontFace Face = FindFontFace(C.Family, false, false);
    if (!TFontReader(Face).HasChar(C.Code)) {
      const std::optional<TFontFace> Other = FindFallbackFace(C.Family, false, false, C.Code, Face);
      ASSERT_TRUE(Other);
      Face = *Other;
    }
    SCOPED_TRACE(Face.FileName + " U+" + std::to_string(static_cast<unsigned>(C.Code)));
    TFontReader Reader(Face);
    const std::optional<TGlyphOutline> Glyph = Reader.ReadGlyph(C.Code);
    ASSERT_TRUE(Glyph);
    // Read at the reader's em and scaled down, as ours: FreeType rounds the
    // parts of a composite glyph to whole pixels of the size it loads at.
    FT_Outline& Original = FT.Load(Face, C.Code, TFontReader::EmUnits);
    FT_Matrix Down{0x10000 * PixelsPerEm / TFontReader::EmUnits, 0, 0, 0x10000 * PixelsPerEm / TFontReader::EmUnits};
    FT_Outline_Transform(&Original, &Down);
    const std::vector<uint8_t> Meant = Render(FT.Lib, Original);
    // The case shows the fault: the font's own outline, filled even-odd,
    // loses ink.
    Original.flags |= FT_OUTLINE_EVEN_ODD_FILL;
    ASSERT_GT(Differing(Render(FT.Lib, Original), Meant), 30);
    EXPECT_LE(Differing(RenderEvenOdd(FT.Lib, *Glyph), Meant), 4);
  }
}

// FreeType's own steps of the glyph, in whole 1024ths of the em.
std::vector<TOutlineStep> FreeTypeSteps(FT_Outline& Outline) {
  struct TSink {
    std::vector<TOutlineStep> Steps;
    static TPoint At(const FT_Vector* V) {
      return {static_cast<int32_t>(std::nearbyint(V->x / 64.0)), static_cast<int32_t>(std::nearbyint(V->y / 64.0))};
    }
    static int Move(const FT_Vector* To, void* U) {
      static_cast<TSink*>(U)->Steps.push_back({TOutlineStep::Move, {At(To), {}, {}}});
      return 0;
    }
    static int Line(const FT_Vector* To, void* U) {
      static_cast<TSink*>(U)->Steps.push_back({TOutlineStep::Line, {At(To), {}, {}}});
      return 0;
    }
    static int Conic(const FT_Vector* C, const FT_Vector* To, void* U) {
      static_cast<TSink*>(U)->Steps.push_back({TOutlineStep::Conic, {At(C), At(To), {}}});
      return 0;
    }
    static int Cubic(const FT_Vector* C1, const FT_Vector* C2, const FT_Vector* To, void* U) {
      static_cast<TSink*>(U)->Steps.push_back({TOutlineStep::Cubic, {At(C1), At(C2), At(To)}});
      return 0;
    }
  } Sink;
  FT_Outline_Funcs Funcs{};
  Funcs.move_to = &TSink::Move;
  Funcs.line_to = &TSink::Line;
  Funcs.conic_to = &TSink::Conic;
  Funcs.cubic_to = &TSink::Cubic;
  EXPECT_EQ(FT_Outline_Decompose(&Outline, &Funcs, &Sink), 0);
  return Sink.Steps;
}

TEST(GlyphUnion, GlyphsWithoutOverlapKeepTheirSteps) {
  TFreeType FT;
  for (const char* Family : {"DejaVu Sans", "Liberation Sans", "Liberation Serif"}) {
    const TFontFace Face = FindFontFace(Family, false, false);
    TFontReader Reader(Face);
    for (char32_t Code : std::u32string(U"oB8A@%\u00E9")) {
      SCOPED_TRACE(Face.FileName + " U+" + std::to_string(static_cast<unsigned>(Code)));
      const std::optional<TGlyphOutline> Glyph = Reader.ReadGlyph(Code);
      ASSERT_TRUE(Glyph);
      const std::vector<TOutlineStep> Steps = FreeTypeSteps(FT.Load(Face, Code, TFontReader::EmUnits));
      ASSERT_GT(Steps.size(), 4u);
      EXPECT_TRUE(SameSteps(Glyph->Steps, Steps));
    }
  }
}

// An overlay mark (long stroke, long solidus) crosses its letter's stems:
// the glyphs of the shaped cluster are joined, so where they overlap the
// player fills, as the font means them, instead of cancelling.
TEST(GlyphUnion, AnOverlayMarkAndItsLetterFillAsOne) {
  TFontFaces Faces("DejaVu Sans", false, false, FindFontFace("DejaVu Sans", false, false));
  TFontReader& Reader = Faces.Own();
  for (const std::u32string Text : {U"l\u0336", U"H\u0338"}) {
    SCOPED_TRACE(std::to_string(static_cast<unsigned>(Text[1])));
    const std::vector<TRunGlyph> Glyphs = Faces.ShapeRun(Reader, Text, 0, Text.size(), false, 0);
    ASSERT_EQ(Glyphs.size(), 2u);
    TShapedCluster Shape;
    Shape.Chars = Text;
    Shape.Face = Reader.Face();
    TGlyphOutline Parts;
    int32_t Pen = 0;
    for (const TRunGlyph& R : Glyphs) {
      Shape.Glyphs.push_back({R.Index, Pen + R.XOffset, R.YOffset});
      std::optional<TGlyphOutline> Part = Reader.ReadGlyphByIndex(R.Index);
      ASSERT_TRUE(Part);
      Part->Offset(Pen + R.XOffset, R.YOffset);
      Parts.Steps.insert(Parts.Steps.end(), Part->Steps.begin(), Part->Steps.end());
      Pen += R.Advance;
    }
    Shape.Advance = Pen;
    SetBounds(Parts);
    const TGlyphOutline Drawn = Faces.ShapedOutline(Shape);
    EXPECT_GT(ExpectFillsAlike(Parts, Drawn), 100);
  }
}

}  // namespace
}  // namespace lumivox::test
