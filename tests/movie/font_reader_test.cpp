// The font reader against fontTools (outlines, advances, metrics) and, for a
// CFF face, against FreeType's own rasterisation of the original outline.
#include "movie/media/font_reader.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "movie/flash_edges.h"
#include "path_test_util.h"
#include "swf/errors.h"
#include "tests/thrown_message.h"

namespace lumivox::test {
namespace {

// What fontTools reads of a font (font units, Y upward).
struct TReferenceGlyph {
  // The advance is in font units. OnCurve holds the on-curve outline points fontTools lists for
  // the glyph, in font units with Y upward.
  int Advance = 0;
  std::vector<std::pair<int, int>> OnCurve;
};
struct TReference {
  int UnitsPerEm = 0;
  // These stay -1 when the script prints no "win" line.
  int WinAscent = -1, WinDescent = -1;
  std::map<char32_t, TReferenceGlyph> Glyphs;

  // Scales font units to 1024 per em and rounds to nearest, ties to even. For example, DejaVu's
  // ascent 1901 of 2048 gives 950.5, which becomes 950. Its descent 483 gives 241.5, which becomes
  // 242.
  int ToEm(double V) const { return static_cast<int>(std::nearbyint(V * 1024 / UnitsPerEm)); }
};

TReference ReadReference(const TFontFace& Face, const std::vector<char32_t>& Codes) {
  std::ostringstream Cmd;
  Cmd << LUMIVOX_PYTHON3 << " " << LUMIVOX_SOURCE_DIR << "/tests/movie/font_reference.py '" << Face.FileName << "' "
      << Face.Index;
  // std::hex stays set on the stream, so every code is written in hex, the base the parser reads
  // them back in.
  for (char32_t C : Codes) Cmd << " " << std::hex << static_cast<unsigned>(C);
  std::unique_ptr<FILE, int (*)(FILE*)> Pipe(popen(Cmd.str().c_str(), "r"), pclose);
  if (!Pipe) throw std::runtime_error("cannot run " + Cmd.str());
  std::string Text;
  char Buf[4096];
  size_t N;
  while ((N = fread(Buf, 1, sizeof Buf, Pipe.get())) > 0) Text.append(Buf, N);
  TReference R;
  std::istringstream In(Text);
  std::string Line;
  while (std::getline(In, Line)) {
    std::istringstream L(Line);
    std::string Kind;
    L >> Kind;
    // Lines are "upem N", "win ascent descent" or "glyph code advance x y x y ...". Lines of any
    // other kind are ignored.
    if (Kind == "upem") L >> R.UnitsPerEm;
    if (Kind == "win") L >> R.WinAscent >> R.WinDescent;
    if (Kind != "glyph") continue;
    unsigned Code = 0;
    TReferenceGlyph G;
    // The code is read in hex, then the stream switches back to decimal for the advance and the
    // points.
    L >> std::hex >> Code >> std::dec >> G.Advance;
    int X, Y;
    while (L >> X >> Y) G.OnCurve.push_back({X, Y});
    // A code listed twice keeps its last line.
    R.Glyphs[Code] = G;
  }
  // No "upem" line means the script gave nothing usable. This check also keeps ToEm from dividing
  // by zero.
  if (R.UnitsPerEm == 0) throw std::runtime_error("fontTools gave nothing for " + Cmd.str());
  return R;
}

// Every point our records reach: moves (also a contour of a single point),
// edge ends.
std::vector<TAbsPoint> PathPoints(const TSWFShapeRecordList& Records) {
  std::vector<TAbsPoint> Out;
  for (const auto& R : Records) {
    // A style change that moves carries the absolute pen position in DeltaX and DeltaY. A contour
    // of a single point has no edges, so it only shows up here.
    auto* SC = dynamic_cast<const TSWFStyleChangeRecord*>(R.get());
    if (SC && SC->StateMoveTo) Out.push_back({double(SC->DeltaX), double(SC->DeltaY)});
  }
  for (const auto& E : AbsoluteEdges(Records)) {
    Out.push_back(E.From);
    Out.push_back(E.To);
  }
  return Out;
}

// Allows one unit on each axis, enough for the rounding of the scaled reference point.
bool HasPointNear(const std::vector<TAbsPoint>& Points, double X, double Y) {
  for (const auto& P : Points) {
    if (std::abs(P.X - X) <= 1 && std::abs(P.Y - Y) <= 1) return true;
  }
  return false;
}

// The point lies well inside the ink of the records (even-odd, as players
// fill): where a glyph's contours overlap, their points under the other
// contour's ink are no longer on the joined outline.
bool UnderInk(const TSWFShapeRecordList& Records, double X, double Y) {
  std::vector<TAbsPoint> Chords;
  int Crossings = 0;
  for (const auto& E : AbsoluteEdges(Records)) {
    // A quadratic edge is cut into 16 chords along its Bezier curve; a straight edge is a single
    // chord.
    const int Steps = E.Curved ? 16 : 1;
    TAbsPoint From = E.From;
    for (int I = 1; I <= Steps; ++I) {
      const double T = double(I) / Steps, U = 1 - T;
      const TAbsPoint To = E.Curved ? TAbsPoint{U * U * E.From.X + 2 * U * T * E.Control.X + T * T * E.To.X,
                                                U * U * E.From.Y + 2 * U * T * E.Control.Y + T * T * E.To.Y}
                                    : E.To;
      const double DX = To.X - From.X, DY = To.Y - From.Y, Length = DX * DX + DY * DY;
      // K is where the point projects onto the chord, clamped to the chord's ends. A chord of zero
      // length uses its start.
      const double K = Length == 0 ? 0 : std::clamp(((X - From.X) * DX + (Y - From.Y) * DY) / Length, 0.0, 1.0);
      // A point within 4 units of any chord counts as lying on the outline, not well inside the
      // ink.
      if (std::hypot(From.X + K * DX - X, From.Y + K * DY - Y) < 4) return false;
      // This casts a ray to the right and counts the chords that straddle the horizontal line
      // through Y and cross it right of X. The half-open test counts a vertex on that line once.
      // DY cannot be zero here, because the two Y tests differ.
      if ((From.Y <= Y) != (To.Y <= Y) && From.X + (Y - From.Y) * DX / DY > X) ++Crossings;
      From = To;
    }
  }
  // An odd count means inside by the even-odd rule.
  return Crossings % 2 == 1;
}

// Printable ASCII, some Latin-1 and Cyrillic, the euro sign, and characters
// the fonts lack (.notdef).
std::vector<char32_t> SampleCodes() {
  std::vector<char32_t> Codes;
  // 0x21 to 0x7E: printable ASCII without the space.
  for (char32_t C = 0x21; C < 0x7F; ++C) Codes.push_back(C);
  for (char32_t C : {0xA9, 0xC5, 0xD8, 0xDF, 0xE9, 0xF1, 0xFC, 0x401, 0x416, 0x429, 0x42F, 0x436, 0x44F, 0x451, 0x20AC,
                     0xFFFF, 0x10FFFF}) {
    Codes.push_back(C);
  }
  return Codes;
}

void ExpectGlyphsMatchFontTools(const TFontFace& Face) {
  auto Codes = SampleCodes();
  TReference Ref = ReadReference(Face, Codes);
  TFontReader Reader(Face);
  for (char32_t Code : Codes) {
    SCOPED_TRACE(Face.FileName + " U+" + std::to_string(static_cast<unsigned>(Code)));
    // at() throws when fontTools printed no line for the code.
    const TReferenceGlyph& G = Ref.Glyphs.at(Code);
    TSWFShapeRecordList Records;
    TFlashEdges Edges(Records);
    // LoadGlyph appends the glyph's records through Edges and returns its advance in 1024ths of
    // the em.
    int32_t Advance = Reader.LoadGlyph(Code, Edges);
    // Allows one unit of rounding difference against the scaled fontTools advance.
    EXPECT_NEAR(Advance, Ref.ToEm(G.Advance), 1);
    EXPECT_EQ(Reader.Advance(Code), Advance);
    auto Points = PathPoints(Records);
    for (auto [X, Y] : G.OnCurve) {
      // Scales to 1024 units per em and negates Y, because the records run Y downward. At 2048
      // units, (100, 700) becomes (50, -350).
      const double EX = X * 1024.0 / Ref.UnitsPerEm, EY = -Y * 1024.0 / Ref.UnitsPerEm;
      // Joining overlapping contours can drop a point that lies under another contour's ink. Such
      // a point passes if it is still inside the fill.
      EXPECT_TRUE(HasPointNear(Points, EX, EY) || UnderInk(Records, EX, EY))
          << "on-curve point " << X << "," << Y << " missing";
    }
    // The records have no points exactly when fontTools lists no on-curve points, as for a blank
    // glyph.
    EXPECT_EQ(G.OnCurve.empty(), Points.empty());
    // Every contour ends where it began.
    EXPECT_EQ(Edges.CurrentX, Edges.StartX);
    EXPECT_EQ(Edges.CurrentY, Edges.StartY);
  }
  TFontMetrics M = Reader.Metrics();
  EXPECT_EQ(M.Ascent, Ref.ToEm(Ref.WinAscent));
  EXPECT_EQ(M.Descent, Ref.ToEm(Ref.WinDescent));
  // Leading is the part of ascent plus descent that exceeds the em, and never less than 0.
  EXPECT_EQ(M.Leading, std::max(0, M.Ascent + M.Descent - 1024));
}

TEST(FontReader, DejaVuSansAgainstFontTools) {
  TFontFace Face = FindFontFace("DejaVu Sans", false, false);
  EXPECT_EQ(Face.Family, "DejaVu Sans");
  ExpectGlyphsMatchFontTools(Face);
}

TEST(FontReader, LiberationSansAgainstFontTools) { ExpectGlyphsMatchFontTools(FindFontFace("Liberation Sans", false, false)); }

TEST(FontReader, CffFaceAgainstFontTools) {
  TFontFace Face = FindFontFace("FreeSans", false, false);
  // The face must be an OpenType .otf file, the CFF case.
  ASSERT_EQ(Face.FileName.substr(Face.FileName.size() - 4), ".otf");
  ExpectGlyphsMatchFontTools(Face);
}

TEST(FontReader, KnownMetrics) {
  // DejaVu Sans: Windows ascent 1901 and descent 483 of 2048 units.
  TFontReader Reader("DejaVu Sans", false, false);
  // 1901 and 483 of 2048 units give 950 and 242 (see ToEm). The leading is 950 + 242 - 1024 = 168.
  EXPECT_EQ(Reader.Metrics(), (TFontMetrics{950, 242, 168}));
  // The u"" literal is UTF-16, so U+F0000 is a surrogate pair; the expected width counts it as one
  // character. The height is ascent plus descent.
  TPoint Extent = Reader.MeasureText(u"Hi\U000F0000");  // a private character the face lacks
  EXPECT_EQ(Extent.X, Reader.Advance(U'H') + Reader.Advance(U'i') + Reader.Advance(0x10FFFF))
      << "the pair counts once, as .notdef";
  EXPECT_EQ(Extent.Y, 950 + 242);
}

TEST(FontReader, FacesNotInstalledGetTheirSubstitute) {
  struct Case {
    const char* Name;
    bool Bold, Italic;
    const char* File;
  };
  const Case Cases[] = {
      {"Arial", false, false, "LiberationSans-Regular.ttf"},
      {"Arial", true, true, "LiberationSans-BoldItalic.ttf"},
      {"Times New Roman", false, true, "LiberationSerif-Italic.ttf"},
      {"Courier New", true, false, "LiberationMono-Bold.ttf"},
      {"DejaVu Sans", true, false, "DejaVuSans-Bold.ttf"},
  };
  for (const auto& C : Cases) {
    TFontFace Face = FindFontFace(C.Name, C.Bold, C.Italic);
    // With no slash, rfind gives npos, and npos + 1 is 0, so the whole name is kept.
    std::string File = Face.FileName.substr(Face.FileName.rfind('/') + 1);
    EXPECT_EQ(File, C.File) << C.Name;
    EXPECT_FALSE(Face.SyntheticBold);
    EXPECT_FALSE(Face.SyntheticItalic);
    // A second lookup with the same request must give an equal face.
    EXPECT_EQ(FindFontFace(C.Name, C.Bold, C.Italic), Face);
  }
  // Whatever the default face is, an unknown name still gives one.
  EXPECT_FALSE(FindFontFace("No Such Face 1234", false, false).FileName.empty());
}

// The face's own style as FreeType reads it from the file.
bool FileStyleFlag(const TFontFace& Face, FT_Long Flag) {
  // Opens the file with its own FreeType library and reads the style flags the file itself
  // declares, independent of the reader.
  FT_Library Lib;
  FT_Init_FreeType(&Lib);
  FT_Face F;
  EXPECT_EQ(FT_New_Face(Lib, Face.FileName.c_str(), Face.Index, &F), 0);
  bool Set = (F->style_flags & Flag) != 0;
  FT_Done_Face(F);
  FT_Done_FreeType(Lib);
  return Set;
}

TEST(FontReader, MissingStylesAreSynthesised) {
  // Which DejaVu faces are installed varies; the flags follow the chosen file.
  for (const char* Name : {"DejaVu Sans Mono", "DejaVu Serif", "DejaVu Sans"}) {
    TFontFace Face = FindFontFace(Name, true, true);
    // A style is synthesised exactly when the chosen file lacks it.
    EXPECT_EQ(Face.SyntheticBold, !FileStyleFlag(Face, FT_STYLE_FLAG_BOLD)) << Face.FileName;
    EXPECT_EQ(Face.SyntheticItalic, !FileStyleFlag(Face, FT_STYLE_FLAG_ITALIC)) << Face.FileName;
  }
  // A family of one upright regular face: fontconfig's match claims the bold
  // and italic it will synthesise; the flags must come from the file itself.
  TFontFace Only = FindFontFace("DejaVu Math TeX Gyre", true, true);
  ASSERT_NE(Only.FileName.find("DejaVuMathTeXGyre"), std::string::npos) << Only.FileName;
  EXPECT_FALSE(FileStyleFlag(Only, FT_STYLE_FLAG_BOLD));
  EXPECT_TRUE(Only.SyntheticBold);
  EXPECT_TRUE(Only.SyntheticItalic);
  TFontFace Plain = FindFontFace("DejaVu Sans", false, false);
  TFontFace Styled = Plain;
  Styled.SyntheticBold = Styled.SyntheticItalic = true;
  TFontReader A(Plain), B(Styled);
  // Emboldening widens the glyph by 1/24 of the em; the slant leans its top right.
  EXPECT_NEAR(B.Advance(U'l'), A.Advance(U'l') + 1024.0 / 24, 1);
  TSWFShapeRecordList RA, RB;
  TFlashEdges EA(RA), EB(RB);
  A.LoadGlyph(U'l', EA);
  B.LoadGlyph(U'l', EB);
  TSWFRect BA, BB;
  EA.GetBounds(BA);
  EB.GetBounds(BB);
  EXPECT_GT(BB.GetWidth(), BA.GetWidth() + 150);  // 'l' is 760 units tall: about 160 units of slant
  EXPECT_LT(BB.YMin, BA.YMin);
}

TEST(FontReader, GlyphsWithoutOutline) {
  TFontReader Reader("Liberation Sans", false, false);
  TSWFShapeRecordList Records;
  TFlashEdges Edges(Records);
  EXPECT_EQ(Reader.LoadGlyph(U' ', Edges), 284);  // 569 of 2048: 284.5, halves to even
  // The space has no outline, so only a single record is produced.
  EXPECT_EQ(Records.size(), 1u);
}

TEST(FontReader, UnreadableFileRaises) {
  TFontFace Face;
  Face.FileName = "/nonexistent/font.ttf";
  try {
    TFontReader Reader(Face);
    FAIL() << "no error";
  } catch (const ELumivoxError& E) {
    // rfind(prefix, 0) == 0 tests that the message starts with the prefix.
    EXPECT_EQ(std::string(E.what()).rfind("Cannot read the font file \"/nonexistent/font.ttf\": ", 0), 0u) << E.what();
  }
}

// ---------------------------------------------------------------------------
// Small fonts drawn for the fuzzer's seeds (fuzz/make_font_reader_seeds.py).

std::vector<uint8_t> SeedFont(const char* Name) {
  std::string Path = std::string(LUMIVOX_SOURCE_DIR) + "/fuzz/seeds/font_reader/" + Name;
  std::unique_ptr<FILE, int (*)(FILE*)> F(fopen(Path.c_str(), "rb"), fclose);
  if (!F) throw std::runtime_error("cannot open " + Path);
  std::vector<uint8_t> Bytes;
  uint8_t Buf[4096];
  size_t N;
  while ((N = fread(Buf, 1, sizeof Buf, F.get())) > 0) Bytes.insert(Bytes.end(), Buf, Buf + N);
  return Bytes;
}

TEST(FontReader, FontWithoutOS2TakesTheHorizontalHeader) {
  // Reads the face from bytes in memory, taking face index 0.
  TFontReader Reader(SeedFont("tiny.ttf"), 0);
  EXPECT_EQ(Reader.Face().Family, "Tiny Quadratic");
  // 1000 units per em; ascent 800, descent 300.
  EXPECT_EQ(Reader.Metrics(), (TFontMetrics{819, 307, 102}));
  TSWFShapeRecordList Records;
  TFlashEdges Edges(Records);
  // 600 of 1000 units gives 614.4, rounded to 614.
  EXPECT_EQ(Reader.LoadGlyph(U'A', Edges), 614);
  // (0, 0), (300, 700), a quadratic through (600, 350) to (600, 0), closed; Y mirrored.
  EXPECT_EQ(Dump(Records), "S; L 307 -717; C 307 359 0 358; L -614 0");
  // 'B' is not in the face, so it takes the .notdef advance; 512 matches 500 font units.
  EXPECT_EQ(Reader.Advance(U'B'), 512) << ".notdef";
}

TEST(FontReader, CffFontTakesTheWindowsMetrics) {
  TFontReader Reader(SeedFont("tiny.otf"), 0);
  // The leading again is the excess: 922 + 256 - 1024 = 154.
  EXPECT_EQ(Reader.Metrics(), (TFontMetrics{922, 256, 154}));
  TSWFShapeRecordList Records;
  TFlashEdges Edges(Records);
  EXPECT_EQ(Reader.LoadGlyph(U'O', Edges), 717);
  // Two contours: a ring from (350, 0), a diamond from (350, 100), each closed.
  std::string D = Dump(Records);
  // The dump starts with the move to the first contour's start. The second contour's move follows
  // a record separator.
  EXPECT_EQ(D.rfind("M 358 0; ", 0), 0u) << D;
  EXPECT_NE(D.find("; M 358 -102; "), std::string::npos) << D;
  // Each contour closes, so the pen ends at the start of the last contour.
  EXPECT_EQ(Edges.CurrentX, 358);
  EXPECT_EQ(Edges.CurrentY, -102);
}

TEST(FontReader, SymbolFontsMapCharactersAboveF000) {
  TFontReader Symbol(SeedFont("tiny-symbol.ttf"), 0), Plain(SeedFont("tiny.ttf"), 0);
  EXPECT_TRUE(Symbol.IsSymbolFont());
  EXPECT_FALSE(Plain.IsSymbolFont());
  TSWFShapeRecordList A, B;
  TFlashEdges EA(A), EB(B);
  EXPECT_EQ(Symbol.LoadGlyph(U'A', EA), 614);
  Plain.LoadGlyph(U'A', EB);
  // Plain 'A' reaches the same outline in the symbol face as in the plain one.
  EXPECT_EQ(Dump(A), Dump(B));
  EXPECT_EQ(Symbol.Advance(0xF04F), 717) << "also by its own code";
}

TEST(FontReader, BytesThatAreNoFontRaise) {
  try {
    TFontReader Reader(std::vector<uint8_t>{1, 2, 3, 4}, 0);
    FAIL() << "no error";
  } catch (const ELumivoxError& E) {
    EXPECT_EQ(std::string(E.what()).rfind("Cannot read the font file in memory: ", 0), 0u) << E.what();
  }
  // An empty buffer has its own message, apart from bytes that are not a font.
  EXPECT_TRUE(test::MessageHas(test::ThrownMessage<ELumivoxError>([&] { TFontReader(std::vector<uint8_t>{}, 0); }), "The font file is empty"));
}

// ---------------------------------------------------------------------------
// A CFF outline rebuilt from our records against FreeType's rendering of the
// original, both at 256 pixels per em.

constexpr int Canvas = 448;
constexpr int OriginX = 64, Baseline = 96;  // pixels from the left and from the bottom

// Translating moves the outline itself, in 26.6 units (64 per pixel). Each caller passes an
// outline it then discards or reloads.
std::vector<uint8_t> Render(FT_Library Lib, FT_Outline& Outline) {
  std::vector<uint8_t> Pixels(Canvas * Canvas, 0);
  FT_Bitmap B{};
  B.rows = Canvas;
  B.width = Canvas;
  // A positive pitch makes the first row of the buffer the top row of the image.
  B.pitch = Canvas;
  B.buffer = Pixels.data();
  B.num_grays = 256;
  B.pixel_mode = FT_PIXEL_MODE_GRAY;
  FT_Outline_Translate(&Outline, OriginX * 64, Baseline * 64);
  EXPECT_EQ(FT_Outline_Get_Bitmap(Lib, &Outline, &B), 0);
  return Pixels;
}

// Our records (1024 units, Y down) as a FreeType outline at 256 px (26.6, Y up).
std::vector<uint8_t> RenderRecords(FT_Library Lib, const TSWFShapeRecordList& Records) {
  std::vector<FT_Vector> Points;
  std::vector<char> Tags;
  std::vector<short> Contours;
  auto Add = [&](const TAbsPoint& P, char Tag) {
    // 1024 units at 256 pixels per em is 1/4 pixel per unit, which is 16 in 26.6. Y is negated to
    // point up, so X = 100 becomes 1600 (25 px).
    Points.push_back({static_cast<FT_Pos>(std::lround(P.X * 16)), static_cast<FT_Pos>(std::lround(-P.Y * 16))});
    Tags.push_back(Tag);
  };
  TAbsPoint Pen{};
  bool Open = false;
  for (const auto& E : AbsoluteEdges(Records)) {
    // A new contour starts at the first edge, or wherever an edge does not begin at the pen.
    bool Starts = !Open || E.From.X != Pen.X || E.From.Y != Pen.Y;
    if (Starts) {
      // FreeType's contour array holds the index of each contour's last point.
      if (Open) Contours.push_back(static_cast<short>(Points.size() - 1));
      Add(E.From, FT_CURVE_TAG_ON);
      Open = true;
    }
    if (E.Curved) Add(E.Control, FT_CURVE_TAG_CONIC);
    Add(E.To, FT_CURVE_TAG_ON);
    Pen = E.To;
  }
  if (Open) Contours.push_back(static_cast<short>(Points.size() - 1));
  // The outline borrows the vectors' storage, so they must outlive the rendering.
  FT_Outline O{};
  O.n_points = static_cast<short>(Points.size());
  O.n_contours = static_cast<short>(Contours.size());
  O.points = Points.data();
  O.tags = Tags.data();
  O.contours = Contours.data();
  return Render(Lib, O);
}

double IntersectionOverUnion(const std::vector<uint8_t>& A, const std::vector<uint8_t>& B) {
  size_t Both = 0, Either = 0;
  for (size_t I = 0; I < A.size(); ++I) {
    // A pixel counts as ink at half coverage or more.
    bool InA = A[I] >= 128, InB = B[I] >= 128;
    Both += InA && InB;
    Either += InA || InB;
  }
  // Two empty images count as identical.
  return Either == 0 ? 1.0 : double(Both) / double(Either);
}

TEST(FontReader, CffOutlinesRasteriseLikeTheOriginal) {
  TFontFace Face = FindFontFace("FreeSans", false, false);
  TFontReader Reader(Face);
  FT_Library Lib;
  ASSERT_EQ(FT_Init_FreeType(&Lib), 0);
  FT_Face F;
  ASSERT_EQ(FT_New_Face(Lib, Face.FileName.c_str(), Face.Index, &F), 0);
  // 256 * 64 in 26.6 units at 72 dpi is 256 pixels per em, the same scale RenderRecords uses.
  FT_Set_Char_Size(F, 0, 256 * 64, 72, 72);
  for (char32_t Code : std::u32string(U"aBgQ&@8%sW\u0416\u042F\u20AC")) {
    SCOPED_TRACE(static_cast<unsigned>(Code));
    TSWFShapeRecordList Records;
    TFlashEdges Edges(Records);
    Reader.LoadGlyph(Code, Edges);
    // The glyph is loaded unhinted and without bitmaps, so FreeType gives the font's own outline.
    ASSERT_EQ(FT_Load_Char(F, Code, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP), 0);
    auto Original = Render(Lib, F->glyph->outline);
    auto Ours = RenderRecords(Lib, Records);
    EXPECT_GE(IntersectionOverUnion(Original, Ours), 0.98);
  }
  FT_Done_Face(F);
  FT_Done_FreeType(Lib);
}

TEST(FontReader, ContoursTurnTheSameWayInTrueTypeAndCff) {
  bool Turns[2];
  int I = 0;
  for (const char* Name : {"DejaVu Sans", "FreeSans"}) {
    TFontReader Reader(Name, false, false);
    TSWFShapeRecordList Records;
    TFlashEdges Edges(Records);
    // 'l' has one contour, so comparing the turn of the whole glyph compares that contour.
    Reader.LoadGlyph(U'l', Edges);  // one contour
    Turns[I++] = Edges.IsClockwise();
  }
  EXPECT_EQ(Turns[0], Turns[1]);
}

}  // namespace
}  // namespace lumivox::test
