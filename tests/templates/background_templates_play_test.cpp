// Every built background template played in the player host frame by frame:
// it moves, draws only inside the stage size it is given, leaves a banner's
// background picture visible (or, with an "imagefile" parameter, shows the
// user's picture in place of its own), and a template that replays on every
// loop starts anew on every loop, and it shows the values it is given. Two
// strips per template (frames at 0, 25, 50, 75 and 100 % of four seconds,
// with its defaults and with other values) go to the strip folder of the
// build.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/player/player_test_util.h"
#include "tests/templates/background_banner.h"

namespace lumivox::test {
namespace {

struct TBgTemplateFile {
  std::string Path;
  std::string Theme;
  std::string Name;
};

std::vector<TBgTemplateFile> BackgroundTemplates() {
  std::vector<TBgTemplateFile> Files;
  QDirIterator It(QString(LUMIVOX_PROGRAM_DIR) + "/background", {"*.swf"}, QDir::Files, QDirIterator::Subdirectories);
  while (It.hasNext()) {
    const QFileInfo Info(It.next());
    Files.push_back({Info.filePath().toStdString(), Info.dir().dirName().toStdString(),
                     Info.completeBaseName().toStdString()});
  }
  std::sort(Files.begin(), Files.end(), [](const auto& A, const auto& B) { return A.Path < B.Path; });
  return Files;
}

void PrintTo(const TBgTemplateFile& File, std::ostream* Out) { *Out << File.Theme << "/" << File.Name; }

std::string TestName(const testing::TestParamInfo<TBgTemplateFile>& Info) {
  std::string Name = Info.param.Theme + "_" + Info.param.Name;
  for (char& C : Name) {
    if (!std::isalnum(static_cast<unsigned char>(C))) C = '_';
  }
  return Name;
}

bool Near(QRgb P, uint32_t Rgb, int Tolerance) {
  return std::abs(qRed(P) - int(Rgb >> 16 & 0xFF)) <= Tolerance &&
         std::abs(qGreen(P) - int(Rgb >> 8 & 0xFF)) <= Tolerance && std::abs(qBlue(P) - int(Rgb & 0xFF)) <= Tolerance;
}

// The share of the pixels in Box (the whole image when empty) near Rgb.
double ShareNear(const QImage& Image, uint32_t Rgb, int Tolerance, QRect Box = {}) {
  if (Box.isNull()) Box = Image.rect();
  Box = Box.intersected(Image.rect());
  int Count = 0;
  for (int Y = Box.top(); Y <= Box.bottom(); ++Y) {
    for (int X = Box.left(); X <= Box.right(); ++X) Count += Near(Image.pixel(X, Y), Rgb, Tolerance);
  }
  return Box.isEmpty() ? 0 : double(Count) / (Box.width() * Box.height());
}

// Pixels that differ between two frames, inside and outside Box.
struct TChange {
  int Inside = 0;
  int Outside = 0;
};

TChange Changed(const QImage& A, const QImage& B, const QRect& Box) {
  TChange C;
  for (int Y = 0; Y < std::min(A.height(), B.height()); ++Y) {
    for (int X = 0; X < std::min(A.width(), B.width()); ++X) {
      if (A.pixel(X, Y) == B.pixel(X, Y)) continue;
      (Box.contains(X, Y) ? C.Inside : C.Outside) += 1;
    }
  }
  return C;
}

class BackgroundTemplatePlayTest : public PlayerTest, public testing::WithParamInterface<TBgTemplateFile> {
protected:
  std::unique_ptr<TEffectTemplate> Effect() const { return ReadBackgroundEffect(GetParam().Path); }

  bool ReplaysOnLoop(const TEffectTemplate& E) const {
    for (const TTemplateParam& P : E.Params) {
      if (P.Name == u"Bg.ReplayOnLoop") return QString::fromStdU16String(P.Value).toLower() == "true";
    }
    return false;
  }

  // Frames of the loaded movie, one per step, with the main timeline's frame.
  std::vector<QImage> Frames;
  std::vector<int> TimelineFrames;

  void PlayLoaded(int Steps) {
    Frames.clear();
    TimelineFrames.clear();
    for (int Step = 0; Step < Steps; ++Step) {
      Player().Step();
      Frames.push_back(Player().PaintFrame());
      TimelineFrames.push_back(Player().CurrentFrame());
    }
  }

  // Five frames from the one that first shows the effect (the frame after
  // "loopstart") to the last one played.
  void WriteStrip(const std::string& Suffix) const {
    const size_t From = static_cast<size_t>(
        std::find_if(TimelineFrames.begin(), TimelineFrames.end(), [](int F) { return F >= 3; }) -
        TimelineFrames.begin());
    const QImage& First = Frames.front();
    const int Gap = 4;
    QImage Strip(5 * First.width() + 4 * Gap, First.height(), QImage::Format_RGB32);
    Strip.fill(QColor(90, 90, 90));
    QPainter Painter(&Strip);
    const size_t Last = Frames.size() - 1;
    for (size_t I = 0; I < 5; ++I) {
      Painter.drawImage(int(I) * (First.width() + Gap), 0, Frames.at(From + (Last - From) * I / 4));
    }
    Painter.end();
    const QString Folder = QString(LUMIVOX_STRIP_DIR) + "/background";
    QDir().mkpath(Folder);
    Strip.save(Folder + "/" + QString::fromStdString(GetParam().Theme + " - " + GetParam().Name + Suffix) + ".png");
  }
};

TEST_P(BackgroundTemplatePlayTest, MovesInsideTheStageItIsGiven) {
  const auto E = Effect();
  TBgBanner Banner;
  Banner.Width = 200;
  Banner.Height = 120;
  Banner.FrameRate = 15;
  // The template sits at (40, 30) of a larger grey movie: what it draws
  // beyond 200 x 120 from there would show on the grey.
  Load(BuildHostedBackground(Banner, *E, 300, 200, 40, 30));
  PlayLoaded(2 * Banner.FrameRate);
  const QRect Stage(40, 30, Banner.Width, Banner.Height);
  const QImage Grey = [&] {
    QImage I(Frames.front().size(), QImage::Format_RGB32);
    I.fill(QColor(0x77, 0x77, 0x77));
    return I;
  }();
  for (size_t I : {size_t(0), Frames.size() / 2, Frames.size() - 1}) {
    SCOPED_TRACE("step " + std::to_string(I));
    const TChange Drawn = Changed(Grey, Frames[I], Stage);
    EXPECT_GT(Drawn.Inside, Stage.width() * Stage.height() / 100);
    EXPECT_EQ(Drawn.Outside, 0);
  }
  const TChange Moved = Changed(Frames[Frames.size() / 2], Frames.back(), Stage);
  EXPECT_GT(Moved.Inside, 50);
}

TEST_P(BackgroundTemplatePlayTest, ShowsTheUsersPicture) {
  QTemporaryDir Folder;
  const uint32_t Magenta = 0xE020C0;
  const uint32_t Ground = 0x10C020;  // the banner's colour under everything
  auto E = Effect();
  TBgBanner Banner;
  Banner.BgRgb = Ground;
  const auto ImageParams = ImageFileParams(*E);
  const std::string Picture = WriteTestPicture(Folder.path().toStdString(), "user.jpg", Magenta, 500, 260);
  if (ImageParams.empty()) {
    // The picture lies under the effect, as the banner's background picture.
    Banner.BgPicture = Picture;
    SetTemplateValue(*E, u"Bg.Sky", u"false");  // a template that paints its own backdrop has a switch for it
  } else {
    for (const auto& Name : ImageParams) SetTemplateValue(*E, Name, QString::fromStdString(Picture).toStdU16String());
  }
  Load(ComposeBackgroundBanner(Banner, *E));
  PlayLoaded(12);
  const QImage& Shown = Frames.back();
  EXPECT_GT(ShareNear(Shown, Magenta, 40), ImageParams.empty() ? 0.3 : 0.6);
  EXPECT_LT(ShareNear(Shown, Ground, 30), 0.01);
  if (ImageParams.empty()) return;
  // Without the user's picture the template's own covers the stage.
  Load(ComposeBackgroundBanner(Banner, *Effect()));
  PlayLoaded(12);
  EXPECT_LT(ShareNear(Frames.back(), Magenta, 40), 0.01);
  EXPECT_LT(ShareNear(Frames.back(), Ground, 30), 0.01);
}

TEST_P(BackgroundTemplatePlayTest, ReplaysOnEveryLoopWhenItSaysSo) {
  const auto E = Effect();
  TBgBanner Banner;
  Banner.HoldFrames = 10;
  Load(ComposeBackgroundBanner(Banner, *E));
  PlayLoaded(3 * (Banner.HoldFrames + 8));
  // The steps on which the timeline stands on the first frame after
  // "loopstart" (frame 3: mask, start, "loopstart", effects): one per loop.
  std::vector<size_t> Starts;
  for (size_t I = 0; I < TimelineFrames.size(); ++I) {
    if (TimelineFrames[I] == 3 && (I == 0 || TimelineFrames[I - 1] != 3)) Starts.push_back(I);
  }
  ASSERT_GE(Starts.size(), 2u) << "the banner did not loop";
  // Whether the effect's clip is made anew on the second loop, as the hold
  // item counts the main timeline's clips.
  const QStringList Fresh = Traces.filter("lumivox:fresh ");
  ASSERT_GE(Fresh.size(), 2) << Traces.join("\n").toStdString();
  EXPECT_EQ(Fresh[1].toStdString(), ReplaysOnLoop(*E) ? "lumivox:fresh 1" : "lumivox:fresh 0");
  const size_t Later = 4;  // a few frames into each loop
  ASSERT_LT(Starts[1] + Later, Frames.size());
  const TChange Difference = Changed(Frames[Starts[0] + Later], Frames[Starts[1] + Later], Frames[0].rect());
  if (ReplaysOnLoop(*E)) {
    EXPECT_EQ(Difference.Inside, 0) << "the effect does not start anew on the second loop";
  } else {
    EXPECT_GT(Difference.Inside, 0) << "the effect starts anew on every loop though it does not say so";
  }
}

// Pixels of Image in the hue of Rgb (within 8 degrees), strongly coloured
// and not dark: the colour drawn at any strength over the black stage, or
// over another colour that is not too strong.
int PixelsOfColour(const QImage& Image, uint32_t Rgb) {
  const int Hue = QColor::fromRgb(Rgb).hsvHue();
  int Count = 0;
  for (int Y = 0; Y < Image.height(); ++Y) {
    for (int X = 0; X < Image.width(); ++X) {
      const QColor P = QColor::fromRgb(Image.pixel(X, Y));
      if (P.hsvSaturation() < 180 || P.value() < 85) continue;
      const int Apart = std::abs(P.hsvHue() - Hue);
      Count += std::min(Apart, 360 - Apart) <= 8;
    }
  }
  return Count;
}

int MostPixelsOfColour(const std::vector<QImage>& Frames, uint32_t Rgb) {
  int Most = 0;
  for (const QImage& F : Frames) Most = std::max(Most, PixelsOfColour(F, Rgb));
  return Most;
}

// Every colour, number and choice changed: colours to strong ones in hues
// no template uses by default, numbers half way to their maximum, choices
// to the next one. The switches stay (they have cases of their own). The
// colours given, in order.
std::vector<uint32_t> ChangeValues(TEffectTemplate& E) {
  const uint32_t Pure[] = {0xFF00FF, 0x00FF00, 0xFFFF00, 0xAA00FF, 0xFF5500, 0x80FF00};
  std::vector<uint32_t> Colours;
  for (TTemplateParam& P : E.Params) {
    const QString Type = QString::fromStdU16String(P.ParamType).toLower();
    if (Type == "color") {
      const uint32_t Rgb = Pure[Colours.size() % std::size(Pure)];
      Colours.push_back(Rgb);
      P.Value = (QString("0x") + QString("%1").arg(Rgb, 6, 16, QChar('0')).toUpper()).toStdU16String();
    } else if (Type == "integer") {
      const int Default = QString::fromStdU16String(P.DefaultValue).toInt();
      const int Max = QString::fromStdU16String(P.MaxValue).toInt();
      P.Value = QString::number(Default + std::max(1, (Max - Default) / 2)).toStdU16String();
    } else if (Type == "selection") {
      const QStringList Choices = QString::fromStdU16String(P.Selection).split(';');
      const int At = int(Choices.indexOf(QString::fromStdU16String(P.Value)));
      P.Value = Choices[(At + 1) % Choices.size()].toStdU16String();
    }
  }
  return Colours;
}

TEST_P(BackgroundTemplatePlayTest, PlaysItsDefaultsAndShowsTheValuesItIsGiven) {
  TBgBanner Banner;
  Banner.Width = 240;
  Banner.Height = 150;
  Banner.BgRgb = 0x000000;
  const int Steps = 4 * Banner.FrameRate + 3;
  Load(ComposeBackgroundBanner(Banner, *Effect()));
  PlayLoaded(Steps);
  WriteStrip("");
  EXPECT_GT(Changed(Frames.front(), Frames.back(), Frames.front().rect()).Inside, 0);
  const std::vector<QImage> Defaults = Frames;

  auto E = Effect();
  const std::vector<uint32_t> Colours = ChangeValues(*E);
  Load(ComposeBackgroundBanner(Banner, *E));
  PlayLoaded(Steps);
  WriteStrip(" - values changed");
  for (size_t I = 0; I < Colours.size(); ++I) {
    SCOPED_TRACE("colour " + std::to_string(I + 1));
    EXPECT_LT(MostPixelsOfColour(Defaults, Colours[I]), 20);  // what the check tells from
    EXPECT_GE(MostPixelsOfColour(Frames, Colours[I]), 40);
  }
  if (Colours.empty()) {
    // Without colours to see, the picture itself moves otherwise (such a
    // template plays the same way every time).
    int Differing = 0;
    for (size_t I = 0; I < Frames.size(); ++I) Differing += Changed(Defaults[I], Frames[I], Frames[I].rect()).Inside > 0;
    EXPECT_GT(Differing, Steps / 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Built, BackgroundTemplatePlayTest, testing::ValuesIn(BackgroundTemplates()), TestName);

}  // namespace
}  // namespace lumivox::test
