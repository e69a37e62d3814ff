// What the effect templates need of the player, each as a small movie:
// embedded fonts found by their export name, rotated text, masks, gradient
// and bitmap fills, JPEG with alpha, the XML class, sounds that report
// their end, and clips attached from the library.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <cstdlib>
#include <QCoreApplication>
#include <QElapsedTimer>

#include "tests/player/player_test_util.h"
#include "tests/player/test_movies.h"

namespace lumivox::test {
namespace {

// Gives integer literals the int64_t type, so each number in a Push list has one known type.
constexpr int64_t I(int64_t V) { return V; }

// Loose limits absorb antialiasing: a pixel of (230, 20, 20) counts as red.
bool IsRed(QRgb P) { return qRed(P) > 200 && qGreen(P) < 60 && qBlue(P) < 60; }
bool IsWhite(QRgb P) { return qRed(P) > 240 && qGreen(P) > 240 && qBlue(P) > 240; }

// Area is inclusive, as QRect's bottom and right are: QRect(10, 10, 280, 100) scans x 10..289 and
// y 10..109.
int CountRed(const QImage& Image, const QRect& Area) {
  int N = 0;
  for (int Y = Area.top(); Y <= Area.bottom(); ++Y) {
    for (int X = Area.left(); X <= Area.right(); ++X) N += IsRed(Image.pixel(X, Y)) ? 1 : 0;
  }
  return N;
}

// A text field t at (10, 10), 280 x 100, showing "AAA" in red at 40 pt
// in the font exported as FontName.
TTestMovie TextMovie(bool Embedded, const std::string& FontName, int Rotation) {
  // Font 1 holds glyph A only, drawn as a square, so "AAA" in that font shows three squares.
  TTestMovie Movie(300, 200, 12);
  Movie.Background(0xFFFFFF);
  Movie.SquareFont(1, "Lumivox Squares", "A");
  Movie.Export(1, "SquareFont");
  TScript S;
  // Arguments are pushed last to first with their count on top: height 100, width 280, y 10, x 10,
  // depth 1, name t, then 6 arguments.
  S.Push({I(100), I(280), I(10), I(10), I(1), "t", I(6)}).Get("_root").CallMethod("createTextField").Op(0x17);
  S.New("f", "TextFormat");
  S.SetMember("f", "font", [&](TScript& V) { V.Push({FontName}); });
  S.SetMember("f", "size", [](TScript& V) { V.Push({I(40)}); });
  S.SetMember("f", "color", [](TScript& V) { V.Push({I(0xFF0000)}); });
  S.SetMember("t", "embedFonts", [&](TScript& V) { V.Push({Embedded}); });
  // setNewTextFormat takes f as its one argument; it shapes text set afterwards, which is why text
  // comes later.
  S.Get("f").Push({I(1)}).Get("t").CallMethod("setNewTextFormat").Op(0x17);
  S.SetMember("t", "text", [](TScript& V) { V.Push({"AAA"}); });
  // With Rotation 0 the property is never set.
  if (Rotation != 0) S.SetMember("t", "_rotation", [&](TScript& V) { V.Push({I(Rotation)}); });
  S.Stop();
  Movie.Actions(S);
  Movie.ShowFrame();
  return Movie;
}

class TemplateFeatureTest : public PlayerTest {
protected:
  // One step runs the first frame's script before the frame is painted.
  QImage FirstFrame(const TTestMovie& Movie) {
    Load(Movie.Bytes());
    Player().Step();
    return Player().PaintFrame();
  }
};

TEST_F(TemplateFeatureTest, EmbeddedFontIsFoundByItsExportName) {
  const QImage Image = FirstFrame(TextMovie(true, "SquareFont", 0));
  // Three 40-pixel squares (800/1024 of the em wide) on the first line.
  EXPECT_GT(CountRed(Image, QRect(10, 10, 280, 100)), 3 * 25 * 25);
  // Under a name the movie does not export, Ruffle falls back to its own
  // device font (the Flash Player shows nothing): thin letters, not squares.
  const QImage Missing = FirstFrame(TextMovie(true, "NoSuchFont", 0));
  // 1000 stays well under the at least 3 * 25 * 25 = 1875 red pixels the squares give.
  EXPECT_LT(CountRed(Missing, QRect(0, 0, 300, 200)), 1000);
}

TEST_F(TemplateFeatureTest, RotatedFieldWithEmbeddedFontStillShowsItsText) {
  const QImage Straight = FirstFrame(TextMovie(true, "SquareFont", 0));
  const QImage Turned = FirstFrame(TextMovie(true, "SquareFont", 30));
  const int Before = CountRed(Straight, QRect(0, 0, 300, 200));
  const int After = CountRed(Turned, QRect(0, 0, 300, 200));
  // Rotation resamples the glyphs, so about as much red is expected, with 20% slack: 2000 red
  // pixels before needs more than 1600 after.
  EXPECT_GT(After, Before * 8 / 10);
  // Identical images would mean the rotation was ignored.
  EXPECT_FALSE(Straight == Turned);
  // Turned 30 degrees about its top left corner, the text reaches below its
  // unrotated box's first line.
  EXPECT_GT(CountRed(Turned, QRect(60, 70, 80, 60)), 100);
}

TEST_F(TemplateFeatureTest, SetMaskShowsTheClipOnlyInsideTheMask) {
  TTestMovie Movie(100, 100, 12);
  Movie.Background(0xFFFFFF);
  // Fills are RGBA with red in the top byte: 0xFF0000FF is opaque red, 0x0000FFFF opaque blue.
  Movie.Rectangle(1, 0, 0, 100, 100, SolidFill(0xFF0000FF));
  Movie.Rectangle(2, 0, 0, 50, 100, SolidFill(0x0000FFFF));
  Movie.Sprite(3, 1);
  Movie.Sprite(4, 2);
  Movie.Place(3, 1, "content");
  // The mask covers only the left half, x 0..49, so content shows at x 25 and the white background
  // at x 75.
  Movie.Place(4, 2, "maskclip");
  TScript S;
  // setMask on content with maskclip as its one argument.
  S.Get("maskclip").Push({I(1)}).Get("content").CallMethod("setMask").Op(0x17);
  S.Stop();
  Movie.Actions(S);
  Movie.ShowFrame();
  const QImage Image = FirstFrame(Movie);
  EXPECT_TRUE(IsRed(Image.pixel(25, 50)));
  EXPECT_TRUE(IsWhite(Image.pixel(75, 50)));
}

TEST_F(TemplateFeatureTest, LinearAndRadialGradientsBlendTheirColours) {
  TTestMovie Movie(200, 200, 12);
  Movie.Background(0xFFFFFF);
  Movie.Rectangle(1, 0, 0, 200, 100, LinearGradientFill(0xFF0000FF, 0x0000FFFF, 0, 0, 200, 100));
  // The radial gradient fills x 50..150, y 100..200: its centre (100, 150) takes the inner green
  // and (100, 103), near the top edge, mostly the outer black.
  Movie.Rectangle(2, 50, 100, 100, 100, RadialGradientFill(0x00FF00FF, 0x000000FF, 50, 100, 100, 100));
  Movie.Place(1, 1);
  Movie.Place(2, 2);
  Movie.ShowFrame();
  const QImage Image = FirstFrame(Movie);
  // Across the linear gradient, x 2 is almost pure red, x 197 almost pure blue, and x 100 about
  // half of each, near 128.
  const QRgb Left = Image.pixel(2, 50), Middle = Image.pixel(100, 50), Right = Image.pixel(197, 50);
  EXPECT_GT(qRed(Left), 240);
  EXPECT_LT(qBlue(Left), 15);
  EXPECT_GT(qBlue(Right), 240);
  EXPECT_LT(qRed(Right), 15);
  EXPECT_NEAR(qRed(Middle), 128, 20);
  EXPECT_NEAR(qBlue(Middle), 128, 20);
  const QRgb Centre = Image.pixel(100, 150), Edge = Image.pixel(100, 103);
  EXPECT_GT(qGreen(Centre), 230);
  EXPECT_LT(qGreen(Edge), 40);
}

TEST_F(TemplateFeatureTest, BitmapFillShowsTheBitmapsPixels) {
  // 20 x 20: red top half, blue bottom half.
  std::vector<uint32_t> Pixels;
  for (int Y = 0; Y < 20; ++Y) {
    // Colours are ARGB; LosslessBitmap premultiplies them before storing.
    for (int X = 0; X < 20; ++X) Pixels.push_back(Y < 10 ? 0xFFFF0000u : 0xFF0000FFu);
  }
  TTestMovie Movie(60, 60, 12);
  Movie.Background(0xFFFFFF);
  Movie.LosslessBitmap(1, 20, 20, Pixels);
  // The fill maps bitmap pixels one to one onto the rectangle at (20, 20): y 24 is row 4 (red
  // half), y 35 is row 15 (blue half).
  Movie.Rectangle(2, 20, 20, 20, 20, ClippedBitmapFill(1, 20, 20));
  Movie.Place(2, 1);
  Movie.ShowFrame();
  const QImage Image = FirstFrame(Movie);
  // Masking off the top byte compares the colour and ignores alpha.
  EXPECT_EQ(Image.pixel(30, 24) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(Image.pixel(30, 35) & 0xFFFFFF, 0x0000FFu);
  EXPECT_TRUE(IsWhite(Image.pixel(10, 10)));
}

TEST_F(TemplateFeatureTest, JpegAlphaPlaneMakesPartsTransparent) {
  // The JPEG holds colour only; transparency comes from the separate alpha plane.
  QImage Source(20, 20, QImage::Format_RGB32);
  Source.fill(qRgb(255, 0, 0));
  QByteArray Jpeg;
  QBuffer Buffer(&Jpeg);
  Buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(Source.save(&Buffer, "JPG", 95));
  TBytes Alpha;
  // Alpha 255 in columns 0..9 and 0 in 10..19: pixel x 24 is column 4, opaque red; x 35 is column
  // 15, so the white background shows.
  for (int Y = 0; Y < 20; ++Y) {
    for (int X = 0; X < 20; ++X) Alpha.push_back(X < 10 ? 255 : 0);
  }
  TTestMovie Movie(60, 60, 12);
  Movie.Background(0xFFFFFF);
  Movie.JpegWithAlpha(1, TBytes(Jpeg.begin(), Jpeg.end()), Alpha);
  Movie.Rectangle(2, 20, 20, 20, 20, ClippedBitmapFill(1, 20, 20));
  Movie.Place(2, 1);
  Movie.ShowFrame();
  const QImage Image = FirstFrame(Movie);
  EXPECT_TRUE(IsRed(Image.pixel(24, 30)));
  EXPECT_TRUE(IsWhite(Image.pixel(35, 30)));
}

TEST_F(TemplateFeatureTest, XmlClassParsesAString) {
  TTestMovie Movie(20, 20, 12);
  TScript S;
  // Pushes the string, argument count 1 and class name XML, the order the constructor call reads
  // them in, and stores the result as x.
  S.Set("x", [](TScript& V) { V.Push({"<p name=\"Lumivox\"><c>hello</c><c>world</c></p>", I(1), "XML"}).Op(0x40); });
  // Each line ends in Op(0x26) and traces one value: the attribute, the first text node, the child
  // count and the last text node, in the order of Expected.
  S.Get("x").Member("firstChild").Member("attributes").Member("name").Op(0x26);
  S.Get("x").Member("firstChild").Member("firstChild").Member("firstChild").Member("nodeValue").Op(0x26);
  S.Get("x").Member("firstChild").Member("childNodes").Member("length").Op(0x26);
  S.Get("x").Member("firstChild").Member("lastChild").Member("firstChild").Member("nodeValue").Op(0x26);
  Movie.Actions(S);
  Movie.ShowFrame();
  Load(Movie.Bytes());
  Player().Step();
  const QStringList Expected = {"Lumivox", "hello", "2", "world"};
  EXPECT_EQ(Traces, Expected);
}

TEST_F(TemplateFeatureTest, AttachMovieCreatesAnExportedClip) {
  TTestMovie Movie(100, 100, 12);
  Movie.Background(0xFFFFFF);
  Movie.Rectangle(1, 0, 0, 30, 30, SolidFill(0xFF0000FF));
  Movie.Sprite(2, 1);
  Movie.Export(2, "box");
  TScript S;
  // attachMovie with arguments pushed last to first and count 3: library name box, instance b,
  // depth 5.
  S.Push({I(5), "b", "box", I(3)}).Get("_root").CallMethod("attachMovie").Op(0x17);
  S.SetMember("b", "_x", [](TScript& V) { V.Push({I(40)}); });
  // Traces 30, the exported sprite's 30-pixel rectangle at its own scale.
  S.Get("b").Member("_width").Op(0x26);
  S.Stop();
  Movie.Actions(S);
  Movie.ShowFrame();
  const QImage Image = FirstFrame(Movie);
  EXPECT_EQ(Traces, QStringList{"30"});
  // _x 40 puts the 30-pixel square at x 40..69: x 55 is inside, x 20 left of it.
  EXPECT_TRUE(IsRed(Image.pixel(55, 15)));
  EXPECT_TRUE(IsWhite(Image.pixel(20, 15)));
}

}  // namespace
}  // namespace lumivox::test

namespace lumivox::test {
namespace {

TTestMovie SoundMovie() {
  // 0.2 s of a 440 Hz tone.
  std::vector<int16_t> Samples;
  // A square wave with 12 samples high and 12 low; 2205 samples at the 11 kHz rate Sound writes
  // last 0.2 s.
  for (int N = 0; N < 2205; ++N) Samples.push_back(static_cast<int16_t>(8000 * ((N / 12) % 2 ? 1 : -1)));
  TTestMovie Movie(20, 20, 12);
  Movie.Sound(1, Samples);
  Movie.Export(1, "tone");
  TScript S;
  S.New("s", "Sound");
  // attachSound with one argument, the name Export gave sound 1.
  S.Push({"tone", I(1)}).Get("s").CallMethod("attachSound").Op(0x17);
  S.SetMember("s", "onSoundComplete", [](TScript& V) { V.Function({}, [](TScript& Body) { Body.Trace("complete"); }); });
  S.Push({I(0)}).Get("s").CallMethod("start").Op(0x17);
  // duration is in milliseconds, so 0.2 s traces as 200.
  S.Get("s").Member("duration").Op(0x26);
  S.Stop();
  Movie.Actions(S);
  Movie.ShowFrame();
  return Movie;
}

// In step mode a sound ends by the steps' clock, whatever the time it takes
// to step: 0.2 s after it starts, at the first step past it.
TEST_F(PlayerTest, AttachedSoundReportsItsEndOnTheStepsClock) {
  Load(SoundMovie().Bytes());
  Player().Step();
  EXPECT_EQ(Traces, QStringList{"200"});
  int Steps = 1;
  // Capped at 12 steps, so a sound that never reports its end fails the test instead of looping
  // forever.
  while (!Traces.contains("complete") && Steps < 12) {
    Player().Step();
    ++Steps;
  }
  const QStringList Expected = {"200", "complete"};
  EXPECT_EQ(Traces, Expected);
  // At 12 frames a second, steps 1 to 4 fall at about 0, 83, 167 and 250 ms after the sound
  // starts; step 4 is the first past 200 ms.
  EXPECT_EQ(Steps, 4);
}

}  // namespace
}  // namespace lumivox::test
