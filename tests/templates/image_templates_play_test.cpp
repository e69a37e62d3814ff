// Every built image effect, played in the player host. In a banner the
// program composes, a photograph and a PNG with alpha, each an item with
// the effect, must stand where the items say while they stay (the photo's
// pixels, the PNG's transparent corners showing the stage), end in time and
// leave nothing behind. In a hand-made banner that watches the end
// protocol, the item ends exactly once, a static item stays, and
// "Img.Alpha" fades the picture. One strip per effect (the start, two
// frames of the entrance, the stay, two of the exit, the end) goes to the
// strip folder of the build.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "compose/params_value.h"
#include "compose/picture.h"
#include "compose/stage_item.h"
#include "compose/text_helpers.h"
#include "tests/player/player_test_util.h"
#include "tests/templates/template_harness.h"

namespace lumivox::test {
namespace {

// Pictures of Debian's gdk-pixbuf-tests: a photograph (640 x 428, turned
// upright by its EXIF orientation) and the GTK logo with transparent
// corners (89 x 96).
const std::string Photo = "/usr/libexec/installed-tests/gdk-pixbuf/bug143608-comment.jpg";
const std::string AlphaPng = "/usr/libexec/installed-tests/gdk-pixbuf/test-image.png";

constexpr uint32_t StageRgb = 0xE8F0FF;
constexpr int FrameRate = 12;
constexpr int StayFrames = 16;

struct TPictureItem {
  std::string File;
  int Left;
  int Top;
  int Scale;  // percent
};
const TPictureItem PhotoItem{Photo, 30, 36, 30};
const TPictureItem PngItem{AlphaPng, 300, 28, 150};

int Scaled(int Size, int Percent) { return static_cast<int>(std::nearbyint(Size * Percent / 100.0)); }

// The picture as the item shows it: turned by its EXIF orientation (the
// picture reader's own, checked against Pillow by the picture tests) and
// scaled, with its alpha.
QImage Reference(const TPictureItem& Item) {
  const QImage Source = LoadPicture(Item.File).convertToFormat(QImage::Format_ARGB32);
  return Source.scaled(Scaled(Source.width(), Item.Scale), Scaled(Source.height(), Item.Scale), Qt::IgnoreAspectRatio,
                       Qt::SmoothTransformation);
}

QRect Box(const TPictureItem& Item) {
  const QImage R = Reference(Item);
  return QRect(Item.Left, Item.Top, R.width(), R.height());
}

struct TImageProject {
  std::vector<std::unique_ptr<TStageItem>> Items;
  TProjectSnapshot Snapshot;
};

std::unique_ptr<TImageProject> MakeProject(const TTemplateFile& File, const std::vector<TPictureItem>& Pictures,
                                           bool Static, int Alpha = 100) {
  auto P = std::make_unique<TImageProject>();
  for (const TPictureItem& Picture : Pictures) {
    auto Item = NewStageItem(0, true);
    Item->ImageFile = QString::fromStdString(Picture.File).toStdU16String();
    Item->ImagePosSize = ImagePosCustom;
    Item->ImageLeft = Picture.Left;
    Item->ImageTop = Picture.Top;
    Item->ImageScale = Picture.Scale;
    Item->StaticText = Static;
    Item->ImageAlpha = Alpha;
    Item->StageDuration = static_cast<float>(StayFrames) / FrameRate;
    Item->Effect = ReadDefaultEffect(File);
    P->Snapshot.Items.push_back(Item.get());
    P->Items.push_back(std::move(Item));
  }
  TProjectSnapshot& S = P->Snapshot;
  S.Width = 480;
  S.Height = 200;
  S.FrameRate = FrameRate;
  S.JpegQuality = 90;
  S.BgColorType = BgColorSolid;
  S.SolidColor = MakeColor(StageRgb >> 16 & 0xFF, StageRgb >> 8 & 0xFF, StageRgb & 0xFF);
  S.Loop = true;
  S.LoopCount = 1;
  S.ClickTagObject = u"_level0";
  S.ClickTagArgument = u"clickTAG";
  return P;
}

int DefaultInteger(const TTemplateFile& File, const char16_t* Name, int Fallback) {
  const auto Effect = ReadDefaultEffect(File);
  for (const TTemplateParam& P : Effect->Params) {
    if (P.Name == Name) return std::stoi(QString::fromStdU16String(P.DefaultValue).toStdString());
  }
  return Fallback;
}

// Mean difference per channel between the frame inside Box and the picture.
double MeanDifference(const QImage& Frame, const QRect& Box, const QImage& Picture) {
  double Sum = 0;
  for (int Y = 0; Y < Box.height(); ++Y) {
    for (int X = 0; X < Box.width(); ++X) {
      const QRgb A = Frame.pixel(Box.left() + X, Box.top() + Y);
      const QRgb B = Picture.pixel(X, Y);
      Sum += std::abs(qRed(A) - qRed(B)) + std::abs(qGreen(A) - qGreen(B)) + std::abs(qBlue(A) - qBlue(B));
    }
  }
  return Sum / (3.0 * Box.width() * Box.height());
}

// Pixels deep inside the picture's transparent and opaque parts (the whole
// 5 x 5 neighbourhood alike), and how many of them the frame shows wrong:
// the stage through the transparent ones, the picture's colour in the
// opaque ones.
struct TAlphaCheck {
  int Transparent = 0;
  int Opaque = 0;
  int Wrong = 0;
};

TAlphaCheck CheckAlpha(const QImage& Frame, const QRect& Box, const QImage& Picture) {
  TAlphaCheck C;
  for (int Y = 2; Y < Picture.height() - 2; ++Y) {
    for (int X = 2; X < Picture.width() - 2; ++X) {
      int Min = 255, Max = 0;
      for (int Dy = -2; Dy <= 2; ++Dy) {
        for (int Dx = -2; Dx <= 2; ++Dx) {
          const int A = qAlpha(Picture.pixel(X + Dx, Y + Dy));
          Min = std::min(Min, A);
          Max = std::max(Max, A);
        }
      }
      const QRgb Shown = Frame.pixel(Box.left() + X, Box.top() + Y);
      if (Max == 0) {
        ++C.Transparent;
        if (PixelsUnlike(Frame, QRect(Box.left() + X, Box.top() + Y, 1, 1), StageRgb, 16) > 0) ++C.Wrong;
      } else if (Min == 255) {
        ++C.Opaque;
        const QRgb Want = Picture.pixel(X, Y);
        if (std::abs(qRed(Shown) - qRed(Want)) > 40 || std::abs(qGreen(Shown) - qGreen(Want)) > 40 ||
            std::abs(qBlue(Shown) - qBlue(Want)) > 40) {
          ++C.Wrong;
        }
      }
    }
  }
  return C;
}

// Pixels of two frames of one size that differ in some channel by more
// than a little.
int PixelsUnlikeImage(const QImage& A, const QImage& B) {
  int Count = 0;
  for (int Y = 0; Y < A.height(); ++Y) {
    for (int X = 0; X < A.width(); ++X) {
      const QRgb P = A.pixel(X, Y), Q = B.pixel(X, Y);
      if (std::abs(qRed(P) - qRed(Q)) > 8 || std::abs(qGreen(P) - qGreen(Q)) > 8 || std::abs(qBlue(P) - qBlue(Q)) > 8) {
        ++Count;
      }
    }
  }
  return Count;
}

class ImageTemplatePlayTest : public PlayerTest, public testing::WithParamInterface<TTemplateFile> {
protected:
  int EnterFrames() const { return DefaultInteger(GetParam(), u"Img.EnterTime", 0); }
  int LeaveFrames() const { return DefaultInteger(GetParam(), u"Img.LeaveTime", 0); }
};

struct TBannerRun {
  std::vector<QImage> Frames;  // one per step, the first showing frame 0
  int PlaceStep = -1;          // the step that showed the frame placing the items
  int EndStep = -1;            // the step that showed the banner's last frame
};

TEST_P(ImageTemplatePlayTest, PhotoAndAlphaPictureEnterStayAndLeave) {
  const auto Project = MakeProject(GetParam(), {PhotoItem, PngItem}, false);
  Load(ComposeBanner(Project->Snapshot));
  const int Run = EnterFrames() + StayFrames + LeaveFrames();
  TBannerRun B;
  for (int Step = 0; Step < Run + 20 && B.EndStep < 0; ++Step) {
    Player().Step();
    B.Frames.push_back(Player().PaintFrame());
    // Timed mode: the items stand in the last frame but one, which stops.
    if (B.PlaceStep < 0 && Player().CurrentFrame() == Player().TotalFrames() - 2) B.PlaceStep = Step;
    if (Player().CurrentFrame() == Player().TotalFrames() - 1) B.EndStep = Step;
  }
  ASSERT_GE(B.PlaceStep, 0);
  ASSERT_GE(B.EndStep, 0) << "the items did not end";
  // Ends after its whole run, and not much later.
  EXPECT_GE(B.EndStep - B.PlaceStep, Run);
  EXPECT_LE(B.EndStep - B.PlaceStep, Run + 3);
  // The start, a third and two thirds into the entrance, the stay, a third
  // and two thirds into the exit, the end.
  const int StayStep = B.PlaceStep + 1 + EnterFrames() + StayFrames / 2;
  const int LeaveStep = B.PlaceStep + 1 + EnterFrames() + StayFrames;
  std::vector<QImage> Strip;
  for (int Step : {B.PlaceStep, B.PlaceStep + 1 + EnterFrames() / 3, B.PlaceStep + 1 + EnterFrames() * 2 / 3, StayStep,
                   LeaveStep + LeaveFrames() / 3, LeaveStep + LeaveFrames() * 2 / 3, B.EndStep}) {
    Strip.push_back(B.Frames.at(static_cast<size_t>(Step)));
  }
  WriteStrip(Strip, "image", GetParam().Theme + " - " + GetParam().Name);

  const QImage& Stay = B.Frames.at(static_cast<size_t>(StayStep));
  const QRect PhotoBox = Box(PhotoItem), PngBox = Box(PngItem);
  EXPECT_LT(MeanDifference(Stay, PhotoBox, Reference(PhotoItem)), 14.0);
  const TAlphaCheck Alpha = CheckAlpha(Stay, PngBox, Reference(PngItem));
  EXPECT_GT(Alpha.Transparent, 100);
  EXPECT_GT(Alpha.Opaque, 3000);
  EXPECT_LT(Alpha.Wrong, (Alpha.Transparent + Alpha.Opaque) / 50);
  // Nothing outside the pictures.
  const int Off = PixelsUnlike(Stay, Stay.rect(), StageRgb, 16) - PixelsUnlike(Stay, PhotoBox.adjusted(-2, -2, 2, 2), StageRgb, 16) -
                  PixelsUnlike(Stay, PngBox.adjusted(-2, -2, 2, 2), StageRgb, 16);
  EXPECT_LT(Off, 20);
  // Nothing is left once they have left.
  const QImage& End = B.Frames.at(static_cast<size_t>(B.EndStep));
  EXPECT_EQ(PixelsUnlike(End, End.rect(), StageRgb, 16), 0);
}

// The hand-made banner: the item's picture is a red rectangle exported
// under the name the composition would give it.
struct TProtocolRun {
  std::vector<QImage> Frames;
  std::vector<int> Counts;  // g_effectcount on each frame the banner waited
  int EndStep = -1;
};

constexpr uint32_t PictureRgb = 0xD02020;
const QRect PictureBox(20, 30, 60, 40);

class ImageProtocolTest : public ImageTemplatePlayTest {
protected:
  // Choice: a parameter's name and the value it gets instead of its default.
  TProtocolRun PlayProtocol(bool Static, int Alpha, int Steps, const std::pair<std::u16string, std::u16string>& Choice = {}) {
    const auto Project = MakeProject(GetParam(), {PhotoItem}, Static, Alpha);
    for (TTemplateParam& P : Project->Items[0]->Effect->Params) {
      if (P.Name == Choice.first) P.Value = Choice.second;
    }
    const std::u16string Params = ImageEffectParamsValue(Project->Snapshot, 0, PictureBox.left(), PictureBox.top());
    THarnessMovie H;
    H.TemplatePath = GetParam().Path;
    H.PictureExport = QString::fromStdU16String(ImageEffectName(Project->Items[0]->Effect.get()) + u"_ImageMovie_0").toStdString();
    H.PictureWidth = PictureBox.width();
    H.PictureHeight = PictureBox.height();
    H.PictureRgb = PictureRgb;
    H.Script = "g_effectcount = 1;\n"
               "this.attachMovie(\"lumivoxTrial\", \"item\", 1, {ParamsValue: " +
               ActionScriptString(QString::fromStdU16String(Params).toStdString()) +
               "});\n"
               "this.onEnterFrame = function () { trace(\"lumivox:count \" + g_effectcount); };\n"
               "stop();\n";
    H.SecondScript = "this.onEnterFrame = undefined; trace(\"lumivox:end\"); stop();";
    Load(BuildHarnessMovie(H));
    TProtocolRun Run;
    for (int Step = 0; Step < Steps && Run.EndStep < 0; ++Step) {
      Player().Step();
      Run.Frames.push_back(Player().PaintFrame());
      for (const QString& T : Traces) {
        if (T == "lumivox:end") Run.EndStep = Step;
        if (T.startsWith("lumivox:count ")) Run.Counts.push_back(T.mid(14).toInt());
      }
      Traces.clear();
    }
    return Run;
  }
};

TEST_P(ImageProtocolTest, EndsOnceAndPlaysItsParent) {
  const TProtocolRun Run = PlayProtocol(false, 100, EnterFrames() + StayFrames + LeaveFrames() + 20);
  ASSERT_GE(Run.EndStep, 1);
  ASSERT_FALSE(Run.Counts.empty());
  std::string Counts;
  for (int C : Run.Counts) Counts += std::to_string(C) + " ";
  const auto FirstZero = std::find(Run.Counts.begin(), Run.Counts.end(), 0);
  EXPECT_TRUE(std::all_of(Run.Counts.begin(), FirstZero, [](int C) { return C == 1; })) << Counts;
  EXPECT_TRUE(std::all_of(FirstZero, Run.Counts.end(), [](int C) { return C == 0; })) << Counts;
  EXPECT_LE(Run.Counts.end() - FirstZero, 2) << Counts;
  // The picture stands at Img.PosX, Img.PosY while it stays.
  const QImage& Stay = Run.Frames.at(static_cast<size_t>(1 + EnterFrames() + StayFrames / 2));
  EXPECT_GT(PixelsLike(Stay, PictureBox.adjusted(2, 2, -2, -2), PictureRgb), 56 * 36 * 95 / 100);
  EXPECT_LT(PixelsUnlike(Stay, Stay.rect(), 0xFFFFFF) - PixelsUnlike(Stay, PictureBox.adjusted(-1, -1, 1, 1), 0xFFFFFF), 10);
}

TEST_P(ImageProtocolTest, StaticItemEntersAndStaysHalfTransparent) {
  const TProtocolRun Run = PlayProtocol(true, 50, EnterFrames() + 30);
  EXPECT_LT(Run.EndStep, 0);
  ASSERT_FALSE(Run.Counts.empty());
  EXPECT_TRUE(std::all_of(Run.Counts.begin(), Run.Counts.end(), [](int C) { return C == 1; }));
  // Half of 0xD02020 over white.
  const QImage& Last = Run.Frames.back();
  EXPECT_GT(PixelsLike(Last, PictureBox.adjusted(2, 2, -2, -2), 0xE88F8F, 10), 56 * 36 * 95 / 100);
}

// Every choice of every pick-list parameter animates its own way and ends
// with the picture at home: a choice whose text the effect misspells falls
// back to the default's motion, and two entrances then look the same.
TEST_P(ImageProtocolTest, EveryChoiceEntersItsOwnWayAndEndsAtHome) {
  const auto Effect = ReadDefaultEffect(GetParam());
  int Lists = 0;
  for (const TTemplateParam& P : Effect->Params) {
    if (P.ParamType != u"selection") continue;
    ++Lists;
    const QStringList Choices = QString::fromStdU16String(P.Selection).split(';', Qt::SkipEmptyParts);
    EXPECT_GE(Choices.size(), 2);
    std::vector<QImage> Entrances;
    for (const QString& Choice : Choices) {
      SCOPED_TRACE(Choice.toStdString());
      const TProtocolRun Run = PlayProtocol(false, 100, EnterFrames() + StayFrames + LeaveFrames() + 20,
                                            {P.Name, Choice.toStdU16String()});
      EXPECT_GE(Run.EndStep, 1);
      const QImage& Entering = Run.Frames.at(static_cast<size_t>(1 + EnterFrames() / 2));
      const QImage& Stay = Run.Frames.at(static_cast<size_t>(1 + EnterFrames() + StayFrames / 2));
      EXPECT_GT(PixelsLike(Stay, PictureBox.adjusted(2, 2, -2, -2), PictureRgb), 56 * 36 * 95 / 100);
      EXPECT_LT(PixelsLike(Entering, PictureBox.adjusted(2, 2, -2, -2), PictureRgb), 56 * 36 * 95 / 100)
          << "no entrance";
      for (const QImage& Other : Entrances) {
        EXPECT_GT(PixelsUnlikeImage(Other, Entering), 100) << "the same entrance as an earlier choice";
      }
      Entrances.push_back(Entering);
    }
  }
  if (Lists == 0) GTEST_SKIP() << "no pick list";
}

std::string Name(const testing::TestParamInfo<TTemplateFile>& Info) { return TemplateTestName(Info.param); }

INSTANTIATE_TEST_SUITE_P(Built, ImageTemplatePlayTest, testing::ValuesIn(BuiltTemplates("image")), Name);
INSTANTIATE_TEST_SUITE_P(Built, ImageProtocolTest, testing::ValuesIn(BuiltTemplates("image")), Name);

TEST(ImageTemplateLibraryTest, HoldsSixEffectsInTwoThemes) {
  std::set<std::string> Themes;
  for (const TTemplateFile& F : BuiltTemplates("image")) Themes.insert(F.Theme);
  EXPECT_GE(BuiltTemplates("image").size(), 6u);
  EXPECT_GE(Themes.size(), 2u);
}

}  // namespace
}  // namespace lumivox::test
