// A glyph whose two contours overlap, embedded in a movie as static text and
// played in the shared player: the player must ink what the font's non-zero
// fill inks, the square where the contours overlap included.
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "movie/flash_font.h"
#include "movie/flash_movie.h"
#include "movie/flash_text.h"
#include "movie/media/font_reader.h"
#include "player_test_util.h"

namespace lumivox::test {
namespace {

// The squares of the font's "A" (tests/movie/make_overlap_font.py), in em
// units, Y up.
struct TSquare {
  double Left, Bottom, Right, Top;
};
constexpr TSquare Squares[] = {{100, 100, 500, 500}, {300, 300, 700, 700}};

constexpr int MovieSize = 240;
constexpr int EmPixels = 200;  // the text's height
constexpr int TextLeft = 20;   // the baseline sits at EmPixels: the font's ascent is the em

std::vector<uint8_t> OverlapFont(const QTemporaryDir& Dir) {
  const QString File = Dir.filePath("overlap.ttf");
  QProcess Python;
  Python.start(LUMIVOX_PYTHON3, {QString(LUMIVOX_SOURCE_DIR) + "/tests/movie/make_overlap_font.py", File});
  EXPECT_TRUE(Python.waitForFinished(120000));
  EXPECT_EQ(Python.exitCode(), 0) << Python.readAllStandardError().toStdString();
  QFile In(File);
  if (!In.open(QIODevice::ReadOnly)) return {};
  const QByteArray Data = In.readAll();
  return std::vector<uint8_t>(Data.begin(), Data.end());
}

// A white movie with a black "A" of the font, its outline read from the
// font file as any installed face's would be.
std::vector<uint8_t> OverlapMovie(TFontReader& Reader) {
  TFlashMovie Movie(0, 0, MovieSize, MovieSize, 12.0f, true);
  Movie.SetVersion(8);
  Movie.BackgroundColor().SetRGB({255, 255, 255});
  Movie.HasBackgroundColor = true;
  TFlashFont* Font = Movie.AddFont("Overlap Squares", false, false, EmPixels);
  TFlashText* Text = Movie.AddText(u"A", {0, 0, 0, 255}, Font, {TextLeft, 0});
  TFlashChar* A = Font->FindChar(u'A');
  if (!A) return {};
  A->Advance = Reader.LoadGlyph(U'A', A->Edges);
  A->Loaded = true;
  Font->Ascent = TFontReader::EmUnits;
  Font->Descent = 200;
  Movie.PlaceObject(Text, 1);
  Movie.ShowFrame();
  Movie.BuildBodyStream();
  TMemoryStream Out;
  Movie.SaveToStream(Out);
  return std::vector<uint8_t>(Out.Memory(), Out.Memory() + Out.GetSize());
}

class GlyphOverlapPlayTest : public PlayerTest {};

TEST_F(GlyphOverlapPlayTest, OverlappingContoursAreInkedAsTheNonZeroRuleInksThem) {
  QTemporaryDir Dir;
  const std::vector<uint8_t> FontFile = OverlapFont(Dir);
  ASSERT_FALSE(FontFile.empty());
  TFontReader Reader(FontFile, 0);
  Load(OverlapMovie(Reader));
  Player().Step();
  const QImage Frame = Player().PaintFrame().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(Frame.size(), QSize(MovieSize, MovieSize));
  const double UnitsPerPixel = double(TFontReader::EmUnits) / EmPixels;
  int Compared = 0, Inked = 0, Wrong = 0;
  for (int Y = 0; Y < MovieSize; ++Y) {
    for (int X = 0; X < MovieSize; ++X) {
      // The pixel's centre in em units; pixels within two of an edge are
      // left to anti-aliasing.
      const double U = (X + 0.5 - TextLeft) * UnitsPerPixel, V = (EmPixels - Y - 0.5) * UnitsPerPixel;
      const double Margin = 2 * UnitsPerPixel;
      bool NearEdge = false, Meant = false;
      for (const TSquare& S : Squares) {
        const bool Inside = U > S.Left && U < S.Right && V > S.Bottom && V < S.Top;
        const double ToEdge = std::min({std::abs(U - S.Left), std::abs(U - S.Right), std::abs(V - S.Bottom),
                                        std::abs(V - S.Top)});
        const bool Beside = U > S.Left - Margin && U < S.Right + Margin && V > S.Bottom - Margin && V < S.Top + Margin;
        NearEdge = NearEdge || (Beside && ToEdge < Margin);
        Meant = Meant || Inside;
      }
      if (NearEdge) continue;
      const QRgb P = Frame.pixel(X, Y);
      const int Darkest = std::min({qRed(P), qGreen(P), qBlue(P)}), Lightest = std::max({qRed(P), qGreen(P), qBlue(P)});
      const bool Drawn = Lightest < 64, Blank = Darkest > 192;
      ++Compared;
      Inked += Meant;
      if (Meant ? Drawn : Blank) continue;
      if (Wrong++ < 5) ADD_FAILURE() << "pixel " << X << ", " << Y << " (" << U << ", " << V << " in the em) is "
                                     << std::hex << (P & 0xFFFFFF) << (Meant ? ", meant inked" : ", meant blank");
    }
  }
  EXPECT_EQ(Wrong, 0) << "of " << Compared;
  EXPECT_GT(Inked, 3000);  // both squares, about 78 x 78 pixels each
}

}  // namespace
}  // namespace lumivox::test
