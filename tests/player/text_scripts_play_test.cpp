// Text in other scripts played in the player host: a banner with one
// static line of each string, laid out by the text templates' engine, against
// the same string drawn by an independent shaper (Pillow with libraqm) at
// the same size. The ink of the pixel columns must follow the shaper's
// drawing (letters in its order, Arabic joined), not the characters in the
// order they were typed. The frames and the shaper's drawings go to the
// strip folder of the build for a person to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ascompiler/movie_compile_context.h"
#include "compose/banner_project.h"
#include "compose/compose_movie.h"
#include "compose/file_paths.h"
#include "compose/font_format.h"
#include "compose/formatted_text.h"
#include "compose/stage_item.h"
#include "movie/flash_movie.h"
#include "movie/media/font_faces.h"
#include "tests/player/player_test_util.h"

namespace lumivox::test {
namespace {

struct TScript {
  const char* Name;
  std::u16string Text;
  // Typed order differs from display order enough that the unshaped
  // drawing must match worse.
  bool Reordered;
};

const std::vector<TScript>& Scripts() {
  static const std::vector<TScript> List = {
      {"chinese", u"中文字体", false},
      {"hebrew", u"שלום עולם", true},
      {"arabic", u"سلام عليكم", true},
      {"mixed", u"abc שלום 123", true},
      {"emoji", u"a\U0001F600b", false},
      {"combining", u"q\u0303 e\u0301", false},
  };
  return List;
}

constexpr int FontSize = 32;

using TProfile = std::vector<double>;

// Ink per pixel column (255 less the darkest channel, summed) from the
// first inked column to the last.
TProfile ColumnInk(const QImage& Frame) {
  TProfile Columns(static_cast<size_t>(Frame.width()), 0);
  for (int X = 0; X < Frame.width(); ++X) {
    for (int Y = 0; Y < Frame.height(); ++Y) {
      const QRgb P = Frame.pixel(X, Y);
      const int Ink = 255 - std::min({qRed(P), qGreen(P), qBlue(P)});
      if (Ink > 24) Columns[static_cast<size_t>(X)] += Ink;
    }
  }
  const auto First = std::find_if(Columns.begin(), Columns.end(), [](double V) { return V > 0; });
  const auto Last = std::find_if(Columns.rbegin(), Columns.rend(), [](double V) { return V > 0; }).base();
  return First < Last ? TProfile(First, Last) : TProfile{};
}

// The profile stretched to Bins columns.
TProfile Resampled(const TProfile& P, size_t Bins) {
  TProfile Out(Bins, 0);
  if (P.empty()) return Out;
  for (size_t I = 0; I < Bins; ++I) {
    const double At = (static_cast<double>(I) + 0.5) * static_cast<double>(P.size()) / static_cast<double>(Bins) - 0.5;
    const double Clamped = std::clamp(At, 0.0, static_cast<double>(P.size() - 1));
    const auto Low = static_cast<size_t>(std::floor(Clamped));
    const size_t High = std::min(Low + 1, P.size() - 1);
    const double T = Clamped - static_cast<double>(Low);
    Out[I] = P[Low] * (1 - T) + P[High] * T;
  }
  return Out;
}

double Correlation(const TProfile& A, const TProfile& B) {
  const size_t Bins = 160;
  const TProfile X = Resampled(A, Bins), Y = Resampled(B, Bins);
  double MX = 0, MY = 0;
  for (size_t I = 0; I < Bins; ++I) {
    MX += X[I] / Bins;
    MY += Y[I] / Bins;
  }
  double XY = 0, XX = 0, YY = 0;
  for (size_t I = 0; I < Bins; ++I) {
    XY += (X[I] - MX) * (Y[I] - MY);
    XX += (X[I] - MX) * (X[I] - MX);
    YY += (Y[I] - MY) * (Y[I] - MY);
  }
  return XX > 0 && YY > 0 ? XY / std::sqrt(XX * YY) : 0;
}

struct TShaped {
  TProfile Raqm, Basic;
  double Picture = -1;  // the 2-D correlation with a frame, when one was given
};

// How Pillow draws: the font and size of the banner's style, and whether
// libraqm kerns (the banner never kerns between its units).
struct TReference {
  std::string FontName = "DejaVu Sans";
  int Size = FontSize;
  bool Italic = false;
  bool Kerning = true;
};

// Pillow's drawings of Text in the face the banner's font draws it with;
// with Frame, also how well the frame's picture matches the shaped drawing
// (both side by side into SideBySide).
TShaped ShapedProfiles(const std::u16string& Text, const std::string& Png, const TReference& Ref = {},
                       const QString& Frame = {}, const QString& SideBySide = {}) {
  TFontFaces Faces(Ref.FontName, false, Ref.Italic, FindFontFace(Ref.FontName, false, Ref.Italic));
  const QString Typed = QString::fromStdU16String(Text);
  QStringList Codes;
  TFontReader* Reader = nullptr;
  for (const uint C : Typed.toUcs4()) {
    Codes << QString::number(C, 16);
    if (!Reader && C != ' ') Reader = Faces.ReaderFor(C);
  }
  if (!Reader) return {};
  QProcess Python;
  QStringList Arguments{QString(LUMIVOX_SOURCE_DIR) + "/tests/player/shaped_profile.py"};
  if (!Ref.Kerning) Arguments << "--no-kerning";
  Arguments << QString::fromStdString(Reader->Face().FileName) << QString::number(Reader->Face().Index)
            << QString::number(Ref.Size) << Codes.join(',') << QString::fromStdString(Png);
  if (!Frame.isEmpty()) Arguments << Frame << SideBySide;
  Python.start(LUMIVOX_PYTHON3, Arguments);
  Python.waitForFinished(300000);
  TShaped Out;
  for (const QString& Line : QString::fromUtf8(Python.readAllStandardOutput()).split('\n')) {
    const QStringList Values = Line.split(' ', Qt::SkipEmptyParts);
    if (Values.isEmpty()) continue;
    if (Values.front() == "corr2d" && Values.size() == 2) {
      Out.Picture = Values[1].toDouble();
      continue;
    }
    TProfile& Into = Values.front() == "raqm" ? Out.Raqm : Out.Basic;
    for (qsizetype I = 1; I < Values.size(); ++I) Into.push_back(Values[I].toDouble());
  }
  EXPECT_EQ(Python.exitCode(), 0) << Python.readAllStandardError().toStdString();
  return Out;
}

const std::string StillEffect =
    "#include \"text_engine.as\"\n"
    "var FxUnit = \"char\";\nvar FxSpread = 0;\n"
    "function FxEnter(u, p) {}\nfunction FxLeave(u, p) {}\nTeStart();\n";

// A text template of the engine every text effect includes running Source;
// by default units that do not move: the text shows as laid out from the
// first frame.
void WriteEngineTemplate(const QString& File, const std::string& Source = StillEffect) {
  RegisterActionScriptCompiler();
  TFlashMovie M(0, 0, 400 * 20, 300 * 20, 12);
  M.SetVersion(8);
  M.CompileContext()->AddIncludePath(std::string(LUMIVOX_SOURCE_DIR) + "/data-src/templates/engine");
  ASSERT_TRUE(M.FrameScript().CompileString(Source));
  M.ShowFrame();
  M.BuildBodyStream();
  M.SaveToFile(File.toStdString());
}

// How a style draws its letters on white: black; a dark gradient; only a
// black border round white letters; only the shadow of white letters.
enum class TLook { Solid, Gradient, Border, Shadow };

void SetLook(TFontFormat& Style, TLook Look) {
  const TColor White = MakeColor(0xFF, 0xFF, 0xFF);
  Style.FillBegin = Look == TLook::Border || Look == TLook::Shadow ? White : 0;
  if (Look == TLook::Gradient) {
    Style.FillStyle = FillStyleLinear;
    Style.FillEnd = MakeColor(0x30, 0x30, 0x30);
  }
  if (Look == TLook::Border) {
    Style.BorderSize = 2;
    Style.BorderColor = 0;
  }
  Style.BorderShadow = Look == TLook::Shadow;
}

// The banner of an item of one style; without Formatted, Text is its one
// line in that style. Dynamic items enter with the effect (at 12 frames a
// second), lines an em apart.
struct TBannerLine {
  std::u16string Text;
  std::u16string FontName = u"DejaVu Sans";
  int Size = FontSize;
  bool Italic = false;
  bool Bold = false;
  int TextSpace = 0;
  int WidthScale = 100;
  TLook Look = TLook::Solid;
  std::u16string StyleName = u"default";
  std::u16string Formatted;
  bool Dynamic = false;
  std::u16string Template = u"engine.swf";  // in the theme folder "t"
};

std::vector<uint8_t> ComposeItem(const QTemporaryDir& Program, const TBannerLine& Line);

// A banner of 800 x (Size + 60) with one static line of Text on white, in
// FontName (italic or upright) at Size pixels, its top left corner at
// (20, 20).
std::vector<uint8_t> ComposeLine(const QTemporaryDir& Program, const std::u16string& Text,
                                 const std::u16string& FontName = u"DejaVu Sans", int Size = FontSize,
                                 bool Italic = false, TLook Look = TLook::Solid) {
  TBannerLine Line;
  Line.Text = Text;
  Line.FontName = FontName;
  Line.Size = Size;
  Line.Italic = Italic;
  Line.Look = Look;
  return ComposeItem(Program, Line);
}

std::vector<uint8_t> ComposeItem(const QTemporaryDir& Program, const TBannerLine& Line) {
  const int Size = Line.Size;
  auto Style = NewFontFormat(Line.StyleName);
  Style->FontName = Line.FontName;
  Style->Size = Size;
  Style->Italic = Line.Italic;
  Style->Bold = Line.Bold;
  Style->TextSpace = Line.TextSpace;
  Style->WidthScale = Line.WidthScale;
  SetLook(*Style, Line.Look);
  auto Default = NewFontFormat(u"default");
  Default->FontName = u"DejaVu Serif";
  auto Item = NewStageItem(0, false);
  Item->FormattedText = Line.Formatted.empty() ? PlainLinesToFormattedText({Line.Text}) : Line.Formatted;
  Item->LineSpace = Size;
  Item->Effect = std::make_unique<TEffectTemplate>();
  Item->Effect->Theme = u"t";
  Item->Effect->Template = Line.Template;
  Item->AlignRelative = false;
  Item->AlignLeft = 20;
  Item->AlignTop = 20;
  Item->StaticText = !Line.Dynamic;
  Item->StageDuration = 10;
  TProjectSnapshot S;
  S.Width = 800;
  S.Height = Line.Formatted.empty() ? Size + 60 : 6 * Size + 60;
  S.FrameRate = 12;
  S.JpegQuality = 90;
  S.BgColorType = BgColorSolid;
  S.SolidColor = MakeColor(0xFF, 0xFF, 0xFF);
  // A style of another name comes second, after a "default" in another face.
  if (Line.StyleName != u"default") S.FontStyles.push_back(Default.get());
  S.FontStyles.push_back(Style.get());
  S.FontXml = BuildFontXml(S.FontStyles, u"");
  S.Items.push_back(Item.get());
  S.ClickTagObject = u"_level0";
  S.ClickTagArgument = u"clickTAG";
  SetProgramFolder(Program.path().toStdU16String() + u"/");
  const QString File = Program.filePath("banner.swf");
  ComposeMovie(S, File.toStdU16String(), "");
  QFile In(File);
  if (!In.open(QIODevice::ReadOnly)) return {};
  const QByteArray Data = In.readAll();
  return std::vector<uint8_t>(Data.begin(), Data.end());
}

// Each test composes with the text engine alone under a program folder of
// its own, and keeps the frames it plays in the build's text-scripts folder.
class TextScriptsPlayTest : public PlayerTest {
protected:
  void SetUp() override {
    PlayerTest::SetUp();
    SavedFolder = GetProgramFolder();
    ASSERT_TRUE(QDir(Program.path()).mkpath("text/t"));
    WriteEngineTemplate(Program.filePath("text/t/engine.swf"));
    QDir().mkpath(Folder);
  }
  void TearDown() override {
    SetProgramFolder(SavedFolder);
    PlayerTest::TearDown();
  }

  // Plays Banner's first frames and keeps the last as Folder/Name.png.
  QImage PlayAndKeep(const std::vector<uint8_t>& Banner, const QString& Name) {
    Load(Banner);
    for (int Step = 0; Step < 3; ++Step) Player().Step();
    const QImage Frame = Player().PaintFrame().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(Frame.save(Folder + "/" + Name + ".png"));
    return Frame;
  }

  QTemporaryDir Program;
  const QString Folder = QString(LUMIVOX_BUILD_DIR) + "/text-scripts";

private:
  std::u16string SavedFolder;
};

TEST_F(TextScriptsPlayTest, LettersShowInTheOrderAnIndependentShaperDrawsThem) {
  for (const TScript& Script : Scripts()) {
    SCOPED_TRACE(Script.Name);
    const QImage Frame = PlayAndKeep(ComposeLine(Program, Script.Text), Script.Name);
    const QString Name = Folder + "/" + Script.Name;
    const TShaped Shaped = ShapedProfiles(Script.Text, (Name + "-pillow.png").toStdString());
    const TProfile Ours = ColumnInk(Frame);
    ASSERT_FALSE(Ours.empty()) << "the banner shows nothing";
    ASSERT_FALSE(Shaped.Raqm.empty());
    const double AsShaped = Correlation(Ours, Shaped.Raqm), AsTyped = Correlation(Ours, Shaped.Basic);
    EXPECT_GT(AsShaped, 0.8) << "typed order " << AsTyped;
    // Within a fifth of the shaper's width.
    EXPECT_NEAR(static_cast<double>(Ours.size()), static_cast<double>(Shaped.Raqm.size()), Shaped.Raqm.size() / 5.0);
    if (Script.Reordered) {
      EXPECT_GT(AsShaped, AsTyped + 0.1) << "typed order " << AsTyped;
    }
  }
}

struct TShapedRow {
  const char* Name;
  std::u16string Font;
  std::u16string Text;
};

// Marks where the font puts them, Indic and Thai clusters formed and
// reordered, Arabic joined by the font: each row as a whole picture.
const std::vector<TShapedRow>& ShapedRows() {
  static const std::vector<TShapedRow> Rows = {
      // No descenders: a dot below that the player cancels moves the bottom of the ink.
      {"vietnamese", u"DejaVu Sans", u"Vi\u1EC7t \u1ED9 \u1EC7"},
      {"hebrew-points", u"DejaVu Sans", u"\u05D1\u05B0\u05BC\u05E8\u05B5\u05D0\u05E9\u05C1\u05B4\u05D9\u05EA"},
      {"hebrew-dagesh", u"DejaVu Sans", u"\u05D1\u05BC\u05DB\u05BC\u05E4\u05BC\u05EA\u05BC \u05E9\u05C1\u05E9\u05C2\u05D5\u05BC"},
      {"arabic-harakat", u"DejaVu Sans",
       u"\u0628\u0650\u0633\u0652\u0645\u0650 \u0627\u0644\u0644\u0651\u064E\u0647\u0650"},
      {"arabic-tanwin", u"DejaVu Sans", u"\u0643\u062A\u0627\u0628\u064C \u0643\u062A\u0627\u0628\u064D"},
      {"devanagari", u"FreeSans", u"\u0939\u093F\u0928\u094D\u0926\u0940"},
      {"devanagari-fallback", u"DejaVu Sans", u"\u0939\u093F\u0928\u094D\u0926\u0940"},
      {"thai", u"FreeSerif", u"\u0E17\u0E35\u0E48\u0E19\u0E35\u0E48 \u0E1C\u0E39\u0E49\u0E43\u0E2B\u0E0D\u0E48"},
      {"mark-stack", u"DejaVu Sans", u"a\u0301\u0323\u0308 o\u0302\u0303\u0323"},
      // Each stroke ends at its letter's advance and reaches into the letter before.
      {"strikethrough", u"DejaVu Sans", u"s\u0336t\u0336r\u0336i\u0336k\u0336e\u0336"},
      {"latin", u"DejaVu Sans", u"Shaping keeps Latin"},
  };
  return Rows;
}

TEST_F(TextScriptsPlayTest, ShapedTextLooksAsAnIndependentShaperDrawsIt) {
  // Large enough that a pixel's rounding of an advance weighs little.
  const int Size = 64;
  for (const TShapedRow& Row : ShapedRows()) {
    SCOPED_TRACE(Row.Name);
    PlayAndKeep(ComposeLine(Program, Row.Text, Row.Font, Size), QString("shaped-") + Row.Name);
    const QString Name = Folder + "/shaped-" + Row.Name;
    const std::string Font = QString::fromStdU16String(Row.Font).toStdString();
    const TShaped Shaped = ShapedProfiles(Row.Text, (Name + "-pillow.png").toStdString(), {Font, Size}, Name + ".png",
                                          Name + "-side-by-side.png");
    EXPECT_GE(Shaped.Picture, 0.93) << "side by side: " << (Name + "-side-by-side.png").toStdString();
    std::printf("[ shaped ] %s %.4f\n", Row.Name, Shaped.Picture);
  }
}

// Where a line's glyphs put ink, read from the banner's own font tags by
// swf-parser (tests/player/font_ink.mjs): each glyph's ink box set at its
// pen position, the pens one after the other by the advances of the codes
// the item's template was given; in pixels from the line's left edge.
struct TInkSpan {
  double Left = 0, Right = 0;
  std::string Error;
};

TInkSpan FontTagInk(const std::vector<uint8_t>& Banner, int Size) {
  QTemporaryDir Dir;
  QFile Out(Dir.filePath("banner.swf"));
  if (!Out.open(QIODevice::WriteOnly)) return {0, 0, "cannot write the banner"};
  Out.write(reinterpret_cast<const char*>(Banner.data()), static_cast<qint64>(Banner.size()));
  Out.close();
  QProcess Node;
  Node.start("node", {QString(LUMIVOX_SOURCE_DIR) + "/tests/player/font_ink.mjs",
                      QString(LUMIVOX_SOURCE_DIR) + "/node_modules", Out.fileName()});
  if (!Node.waitForFinished(120000) || Node.exitCode() != 0) return {0, 0, "font_ink.mjs failed"};
  struct TGlyph {
    double Advance = 0;
    bool Inked = false;
    double Left = 0, Right = 0;
  };
  std::map<QString, std::map<int, TGlyph>> Fonts;
  std::map<QString, double> Em;
  QString Font;
  TInkSpan Span{1e9, -1e9, {}};
  double Pen = 0;
  for (const QString& Line : QString::fromUtf8(Node.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
    if (Line.startsWith("error")) return {0, 0, Line.toStdString()};
    // Names are JSON strings; ours have no spaces or escapes.
    std::map<QString, QString> Fields;
    for (const QString& Field : Line.split(' ')) Fields[Field.section('=', 0, 0)] = Field.section('=', 1).remove('"');
    if (Line.startsWith("font ")) {
      Font = Fields["name"];
      Em[Font] = Fields["em"].toDouble();
    } else if (Line.startsWith("glyph ")) {
      TGlyph& G = Fonts[Font][Fields["code"].toInt()];
      G.Advance = Fields["advance"].toDouble();
      const QStringList Ink = Fields["ink"].split(',');
      G.Inked = Ink.size() == 4;
      if (G.Inked) G.Left = Ink[0].toDouble(), G.Right = Ink[2].toDouble();
    } else if (Line.startsWith("run ")) {
      const QString Style = Fields["style"];
      if (!Fonts.count(Style) || Em[Style] <= 0) return {0, 0, "no font for the style " + Style.toStdString()};
      const double Scale = Size / Em[Style];
      for (const QString& Code : Fields["codes"].split(',', Qt::SkipEmptyParts)) {
        if (!Fonts[Style].count(Code.toInt())) return {0, 0, "no glyph for " + Code.toStdString()};
        const TGlyph& G = Fonts[Style][Code.toInt()];
        if (G.Inked) {
          Span.Left = std::min(Span.Left, Pen + G.Left * Scale);
          Span.Right = std::max(Span.Right, Pen + G.Right * Scale);
        }
        Pen += G.Advance * Scale;
      }
    }
  }
  if (Span.Right < Span.Left) return {0, 0, "the line has no ink"};
  return Span;
}

// The first and the one past the last pixel column with ink.
std::pair<int, int> InkColumns(const QImage& Frame) {
  int First = Frame.width(), Last = -1;
  for (int X = 0; X < Frame.width(); ++X) {
    for (int Y = 0; Y < Frame.height(); ++Y) {
      const QRgb P = Frame.pixel(X, Y);
      if (255 - std::min({qRed(P), qGreen(P), qBlue(P)}) <= 24) continue;
      First = std::min(First, X);
      Last = X;
      break;
    }
  }
  return {First, Last + 1};
}

struct TInkRow {
  const char* Name;
  std::u16string Font;
  bool Italic;
  std::u16string Text;
  TLook Look = TLook::Solid;
};

// Letters whose ink reaches past their advance (italic hooks and tails),
// marks a font sets after their base without anchors, and a control whose
// ink stays within the advances; then the hooks and tails drawn by each
// other part of a character's look.
const std::vector<TInkRow>& InkRows() {
  static const std::vector<TInkRow> Rows = {
      {"oblique-ffff", u"DejaVu Sans", true, u"ffff"},
      {"italic-fjf", u"FreeSerif", true, u"fjf"},
      {"italic-omega-marks", u"FreeSerif", true, u"x\u03C9\u0308"},
      {"italic-stacked-marks", u"FreeSerif", true, u"\u03C9\u0308\u0301 a\u0308\u0301 x\u0308\u0301"},
      {"upright-control", u"DejaVu Sans", false, u"Hamburg"},
      {"italic-fjf-gradient", u"FreeSerif", true, u"fjf", TLook::Gradient},
      {"italic-fjf-border", u"FreeSerif", true, u"fjf", TLook::Border},
      {"italic-fjf-shadow", u"FreeSerif", true, u"fjf", TLook::Shadow},
  };
  return Rows;
}

TEST_F(TextScriptsPlayTest, EveryGlyphShowsAllItsInk) {
  const int Size = 96, Left = 20;
  for (const TInkRow& Row : InkRows()) {
    SCOPED_TRACE(Row.Name);
    const std::vector<uint8_t> Banner = ComposeLine(Program, Row.Text, Row.Font, Size, Row.Italic, Row.Look);
    const TInkSpan Meant = FontTagInk(Banner, Size);
    ASSERT_EQ(Meant.Error, "");
    const QImage Frame = PlayAndKeep(Banner, QString("ink-") + Row.Name);
    const QString Name = Folder + "/ink-" + Row.Name;
    const auto [First, End] = InkColumns(Frame);
    const double Width = Meant.Right - Meant.Left;
    EXPECT_GE(End - First, 0.97 * Width) << "glyph ink from " << Meant.Left << " to " << Meant.Right;
    if (Row.Look == TLook::Border || Row.Look == TLook::Shadow) {
      std::printf("[ ink ] %s width %d of %.1f\n", Row.Name, End - First, Width);
      continue;
    }
    // The first glyph's ink starts where the font tags put it, give or
    // take the edge pixels (further on the player's rounded advances add up).
    EXPECT_NEAR(First, Left + Meant.Left, 2.5);
    const std::string Font = QString::fromStdU16String(Row.Font).toStdString();
    // FreeSerif Italic kerns "fj" and "jf": without kerning, as the banner
    // lays units out.
    const TShaped Shaped = ShapedProfiles(Row.Text, (Name + "-pillow.png").toStdString(),
                                          {Font, Size, Row.Italic, false}, Name + ".png", Name + "-side-by-side.png");
    EXPECT_GE(Shaped.Picture, 0.93) << "side by side: " << (Name + "-side-by-side.png").toStdString();
    std::printf("[ ink ] %s width %d of %.1f, picture %.4f\n", Row.Name, End - First, Width, Shaped.Picture);
  }
}

// The pixel columns with ink, of the rows [Top, Bottom).
std::vector<bool> InkedColumns(const QImage& Frame, int Top = 0, int Bottom = -1) {
  if (Bottom < 0) Bottom = Frame.height();
  std::vector<bool> Inked(static_cast<size_t>(Frame.width()), false);
  for (int X = 0; X < Frame.width(); ++X) {
    for (int Y = std::max(0, Top); Y < std::min(Bottom, Frame.height()) && !Inked[static_cast<size_t>(X)]; ++Y) {
      const QRgb P = Frame.pixel(X, Y);
      Inked[static_cast<size_t>(X)] = 255 - std::min({qRed(P), qGreen(P), qBlue(P)}) > 24;
    }
  }
  return Inked;
}

double TotalInk(const QImage& Frame) {
  double Sum = 0;
  for (double Column : ColumnInk(Frame)) Sum += Column;
  return Sum;
}

// "one<Tab>two": both words show all their ink, the second at the tab stop
// 80 pixels from the line's start (give or take a space and the player's
// rounding), as the editor shows a gap; not run together.
TEST_F(TextScriptsPlayTest, ATabShowsAGapUpToTheTabStop) {
  const QImage Tabbed = PlayAndKeep(ComposeLine(Program, u"one\ttwo"), "tab");
  const QImage One = PlayAndKeep(ComposeLine(Program, u"one"), "tab-one");
  const QImage Two = PlayAndKeep(ComposeLine(Program, u"two"), "tab-two");
  EXPECT_NEAR(TotalInk(Tabbed), TotalInk(One) + TotalInk(Two), 0.03 * TotalInk(Tabbed));
  // The widest blank between the first and the last inked column.
  const std::vector<bool> Inked = InkedColumns(Tabbed);
  const auto First = std::find(Inked.begin(), Inked.end(), true) - Inked.begin();
  const auto Last = Inked.rend() - std::find(Inked.rbegin(), Inked.rend(), true);
  int Widest = 0, After = -1;
  for (auto X = First, Blank = First; X < Last; ++X) {
    if (Inked[static_cast<size_t>(X)]) {
      if (X - Blank > Widest) Widest = static_cast<int>(X - Blank), After = static_cast<int>(X);
      Blank = X + 1;
    }
  }
  const std::vector<bool> TwoInked = InkedColumns(Two);
  const auto TwoBearing = (std::find(TwoInked.begin(), TwoInked.end(), true) - TwoInked.begin()) - 20;
  const int SpaceWidth = FontSize / 3;
  EXPECT_GE(After, 20 + 80 + TwoBearing - 5);
  EXPECT_LE(After, 20 + 80 + TwoBearing + SpaceWidth + 5);
  EXPECT_GT(Widest, SpaceWidth);
}

// The rows with ink, in bands of rows separated by blank ones: one band a line.
std::vector<std::pair<int, int>> InkBands(const QImage& Frame) {
  std::vector<std::pair<int, int>> Bands;
  bool InBand = false;
  for (int Y = 0; Y < Frame.height(); ++Y) {
    bool Inked = false;
    for (int X = 0; X < Frame.width() && !Inked; ++X) {
      const QRgb P = Frame.pixel(X, Y);
      Inked = 255 - std::min({qRed(P), qGreen(P), qBlue(P)}) > 24;
    }
    if (Inked && !InBand) Bands.push_back({Y, Y + 1});
    if (Inked) Bands.back().second = Y + 1;
    InBand = Inked;
  }
  return Bands;
}

// The pieces of ink of a row band, [first column, one past the last),
// separated by at least MinGap blank columns.
std::vector<std::pair<int, int>> InkPieces(const std::vector<bool>& Inked, int MinGap) {
  std::vector<std::pair<int, int>> Pieces;
  for (int X = 0; X < static_cast<int>(Inked.size()); ++X) {
    if (!Inked[static_cast<size_t>(X)]) continue;
    if (Pieces.empty() || X - Pieces.back().second >= MinGap) Pieces.push_back({X, X});
    Pieces.back().second = X + 1;
  }
  return Pieces;
}

// Tabs as columns, played: the text after each Tab starts on its stop, 80
// pixels apart from the line's left edge, within a pixel, as the editor
// shows it, for every look of a style and on later lines; each piece is
// checked against the same text alone at the line's start (its first ink
// there gives the glyph's own bearing). In a right-to-left line the stops
// count from the right edge: each piece ends on its stop, left of the
// line's right end. The pieces differ in length (a piece placed by another
// one's width or stop lands elsewhere) and their rightmost letter is the
// same, so their right ink edges are their ends.
TEST_F(TextScriptsPlayTest, TabbedColumnsStartOnTheirStops) {
  struct TRow {
    const char* Name;
    std::vector<std::u16string> Lines;
    int Size = 20;
    int TextSpace = 0;
    int WidthScale = 100;
    bool Bold = false;
    size_t Line = 0;                     // the line measured
    std::vector<std::u16string> Pieces;  // the text of each column (left to right as shown)
    std::vector<int> Stops;              // where each column after the first starts
    bool RightToLeft = false;
  };
  const std::u16string Hebrew = u"\u05D0\u05D1";
  const std::u16string Alef = u"\u05D0";
  const std::u16string Eight = u"\u05D0\u05D1\u05D1\u05D1\u05D1\u05D1\u05D1\u05D1";
  const std::u16string LongHebrew = u"\u05D0\u05D1\u05D2\u05D3\u05D4\u05D5\u05D6\u05D7\u05D8\u05D9";
  const TRow Rows[] = {
      {"columns", {u"Name\tPrice\tQty"}, 20, 0, 100, false, 0, {u"Name", u"Price", u"Qty"}, {80, 160}},
      {"a Tab first", {u"\tx\ty"}, 20, 0, 100, false, 0, {u"x", u"y"}, {80, 160}},
      {"past two stops", {u"wwwwwwwwww\ty"}, 20, 0, 100, false, 0, {u"wwwwwwwwww", u"y"}, {240}},
      {"a second line after a long first", {u"wwwwwwwwww\tx", u"Name\tPrice\tQty"}, 20, 0, 100, false, 1,
       {u"Name", u"Price", u"Qty"}, {80, 160}},
      {"letter spacing", {u"Name\tPrice\tQty"}, 20, 8, 100, false, 0, {u"Name", u"Price", u"Qty"}, {160, 320}},
      {"width scale", {u"Name\tPrice\tQty"}, 20, 0, 150, false, 0, {u"Name", u"Price", u"Qty"}, {160, 240}},
      {"bold", {u"Name\tPrice\tQty"}, 20, 0, 100, true, 0, {u"Name", u"Price", u"Qty"}, {80, 160}},
      {"large", {u"Name\tPrice\tQty"}, 36, 0, 100, false, 0, {u"Name", u"Price", u"Qty"}, {160, 320}},
      // 12, 103 and 25 pixels wide, as typed: the second piece ends on 80 and
      // reaches past 160.
      {"right to left", {Alef + u"\t" + Eight + u"\t" + Hebrew}, 20, 0, 100, false, 0, {Hebrew, Eight, Alef},
       {240, 80}, true},
      // With its spacing the second piece (91 pixels, 51 without) reaches
      // past 160; a piece measured without it ends off its stop.
      {"right to left, letter spacing", {Hebrew + u"\t" + Hebrew + u"\u05D1\u05D1\t" + Alef}, 20, 10, 100, false, 0,
       {Alef, Hebrew + u"\u05D1\u05D1", Hebrew}, {240, 80}, true},
      {"right to left, a long first piece", {LongHebrew + u"\t" + Hebrew}, 20, 0, 100, false, 0, {Hebrew, LongHebrew},
       {160}, true},
      // "|" ends a run: Tabs in later runs.
      {"runs of their own", {u"Na|me|\tPrice\t|Qty"}, 20, 0, 100, false, 0, {u"Name", u"Price", u"Qty"}, {80, 160}},
  };
  for (const TRow& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    TBannerLine Line;
    Line.Size = Row.Size;
    Line.TextSpace = Row.TextSpace;
    Line.WidthScale = Row.WidthScale;
    Line.Bold = Row.Bold;
    std::vector<TTextLine> Typed;
    for (const std::u16string& Text : Row.Lines) {
      TTextLine& Runs = Typed.emplace_back();
      for (size_t From = 0, To = 0; From <= Text.size(); From = To + 1) {
        To = std::min(Text.find(u'|', From), Text.size());
        Runs.Runs.push_back({u"default", Text.substr(From, To - From)});
      }
    }
    Line.Formatted = WriteFormattedText(Typed);
    const QImage Frame = PlayAndKeep(ComposeItem(Program, Line), QString("tabs-%1").arg(Row.Name).replace(' ', '-'));
    const auto Bands = InkBands(Frame);
    ASSERT_EQ(Bands.size(), Row.Lines.size());
    const auto [Top, Bottom] = Bands[Row.Line];
    // Wider than any blank inside a piece (letters a pixel or two apart,
    // and the letter spacing), narrower than the gaps before the stops.
    const int MinGap = std::max(6, Row.Size / 4) + Row.TextSpace;
    const auto Pieces = InkPieces(InkedColumns(Frame, Top, Bottom), MinGap);
    ASSERT_EQ(Pieces.size(), Row.Pieces.size());
    if (Row.RightToLeft) {
      // From the line's right end: each piece's rightmost letter is the same.
      for (size_t K = 0; K < Row.Stops.size(); ++K) {
        EXPECT_NEAR(Pieces.back().second - Pieces[K].second, Row.Stops[K], 1) << "piece " << K;
      }
      // Each piece is its own text, as wide as that text alone.
      for (size_t K = 0; K < Row.Pieces.size(); ++K) {
        TBannerLine Alone = Line;
        Alone.Formatted.clear();
        Alone.Text = Row.Pieces[K];
        const auto [First, End] = InkColumns(PlayAndKeep(ComposeItem(Program, Alone), "tabs-alone"));
        EXPECT_NEAR(Pieces[K].second - Pieces[K].first, End - First, 1) << "piece " << K;
      }
      continue;
    }
    // The pieces after the Tabs: the last Stops.size() ones.
    const size_t Skipped = Row.Pieces.size() - Row.Stops.size();
    for (size_t K = 0; K < Row.Stops.size(); ++K) {
      TBannerLine Alone = Line;
      Alone.Formatted.clear();
      Alone.Text = Row.Pieces[Skipped + K];
      const QImage AloneFrame = PlayAndKeep(ComposeItem(Program, Alone), "tabs-alone");
      const int Bearing = InkColumns(AloneFrame).first - 20;
      EXPECT_NEAR(Pieces[Skipped + K].first, 20 + Row.Stops[K] + Bearing, 1) << "piece " << Skipped + K;
    }
  }
}

// A run naming its style in other capitals ("STYLE" for the style
// "\u017Ftyle", which ActionScript's toLowerCase leaves apart) shows every
// letter, as the same text in its own style does.
TEST_F(TextScriptsPlayTest, ARunInOtherCapitalsShowsAllItsLetters) {
  TBannerLine Line;
  Line.StyleName = u"\u017Ftyle";
  Line.Formatted = u"<Txt.StrFormatedText><Txt.StrLine><StrText format=\"STYLE\">Hello world</StrText>"
                   u"</Txt.StrLine></Txt.StrFormatedText>";
  const QImage Named = PlayAndKeep(ComposeItem(Program, Line), "style-in-other-capitals");
  const QImage Own = PlayAndKeep(ComposeLine(Program, u"Hello world"), "style-own");
  EXPECT_NEAR(TotalInk(Named), TotalInk(Own), 0.03 * TotalInk(Own));
  EXPECT_NEAR(ColumnInk(Named).size(), ColumnInk(Own).size(), 2);
}

// The Random Letters effect as built: its own script beside the engine.
std::string RandomLettersSource() {
  QFile In(QString(LUMIVOX_SOURCE_DIR) + "/data-src/templates/text/Fancy/Random Letters.xml");
  if (!In.open(QIODevice::ReadOnly)) return {};
  const QString Xml = QString::fromUtf8(In.readAll());
  const qsizetype From = Xml.indexOf("<![CDATA[") + 9, To = Xml.indexOf("]]>");
  return From >= 9 && To > From ? Xml.mid(From, To - From).toStdString() : std::string();
}

// While letters shuffle, a narrow letter's place shows a wide one (per ten
// thousand, 1.7 em): its field must be wide enough (the player clips a
// field's text to its box) and a gradient must cover all of it, or the wide
// letter shows cut off where the narrow letter's box ends. The wide letters
// in their own places (left-aligned under each other), settled, give the
// whole width.
TEST_F(TextScriptsPlayTest, AWideLetterShuffledIntoANarrowPlaceShowsAllItsInk) {
  const std::string Source = RandomLettersSource();
  ASSERT_FALSE(Source.empty());
  WriteEngineTemplate(Program.filePath("text/t/random.swf"), Source);
  const int Size = 48;
  const int Split = 20 + Size * 17 / 10;
  const auto Width = [](const std::vector<bool>& Inked) {
    const auto First = std::find(Inked.begin(), Inked.end(), true);
    const auto Last = std::find(Inked.rbegin(), Inked.rend(), true).base();
    return First < Last ? static_cast<int>(Last - First) : 0;
  };
  for (const TLook Look : {TLook::Solid, TLook::Gradient}) {
    const QString Name = Look == TLook::Solid ? "random-wide-solid" : "random-wide-gradient";
    SCOPED_TRACE(Name.toStdString());
    TBannerLine Line;
    Line.Size = Size;
    Line.Look = Look;
    Line.Dynamic = true;
    Line.Template = u"random.swf";
    // Lines an em apart: the first line's rows hold the narrow letter's
    // place; two wide letters make a wide one likely in each shuffle.
    Line.Formatted = u"<Txt.StrFormatedText><Txt.StrLine><StrText format=\"default\">i</StrText></Txt.StrLine>"
                     u"<Txt.StrLine><StrText format=\"default\">\u2031</StrText></Txt.StrLine>"
                     u"<Txt.StrLine><StrText format=\"default\">\u2031</StrText></Txt.StrLine></Txt.StrFormatedText>";
    Load(ComposeItem(Program, Line));
    std::vector<QImage> Frames;
    for (int Step = 0; Step < 40; ++Step) {
      Player().Step();
      Frames.push_back(Player().PaintFrame().convertToFormat(QImage::Format_RGB32));
    }
    const int Whole = Width(InkedColumns(Frames.back(), Split));
    ASSERT_GT(Whole, Size) << "the wide letter does not show settled";
    EXPECT_LT(Width(InkedColumns(Frames.back(), 0, Split)), Size / 2) << "the narrow letter does not settle";
    int Shown = 0;
    for (size_t F = 0; F < Frames.size(); ++F) {
      const int Narrow = Width(InkedColumns(Frames[F], 0, Split));
      if (Narrow < Size) continue;  // the narrow place shows its own letter, or nothing
      ++Shown;
      EXPECT_GE(Narrow, 0.95 * Whole) << "frame " << F;
      Frames[F].save(Folder + "/" + Name + QString("-%1.png").arg(F));
    }
    EXPECT_GT(Shown, 0) << "the wide letter never showed in the narrow place";
    Frames.back().save(Folder + "/" + Name + "-settled.png");
  }
}

}  // namespace
}  // namespace lumivox::test
