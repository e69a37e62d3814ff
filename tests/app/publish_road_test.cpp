// The publish road on real banners, through lumivox-publish, read by tools
// nobody here wrote: Pillow and giftext for GIFs, ffprobe and ffmpeg for
// AVIs, Qt WebEngine for the page.
#include "tests/app/publish_projects.h"

#include "external_tools.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <gtest/gtest.h>

namespace lumivox::test {
namespace {

QByteArray ReadAll(const QString& Path) {
  QFile File(Path);
  return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

QJsonObject Json(const QByteArray& Text) { return QJsonDocument::fromJson(Text).object(); }

class PublishRoad : public ::testing::Test {
protected:
  int PredictedFrames(const TPublishProject& Spec, int Rate) { return Folder.PredictedFrames(Spec, Rate); }

  TPublishFolder Folder;
};

// A 3-item timed banner at 24 frames per second: as many frames as the rule
// predicts, every delay 4 hundredths, the loop count less one, 201 x 100.
TEST_F(PublishRoad, TimedBannerGifHasTheFramesDelaysAndLoopOfTheProject) {
  TPublishProject Spec;
  Spec.LoopCount = 3;
  const int Expected = PredictedFrames(Spec, 24);
  ASSERT_GT(Expected, 20);
  const QString Gif = Folder.Path(QStringLiteral("timed.gif"));
  const QByteArray Output = Folder.Publish(Folder.WriteProject(QStringLiteral("timed.ini"), Spec), Gif, {"--rate", "24"});
  EXPECT_TRUE(Output.startsWith(QStringLiteral("frames %1\n").arg(Expected).toUtf8())) << Output.toStdString();

  const QJsonObject Info = Json(PillowGifInfo(Gif));
  EXPECT_EQ(Info["size"].toArray(), QJsonArray({201, 100}));
  EXPECT_EQ(Info["n_frames"].toInt(), Expected);
  EXPECT_EQ(Info["loop"].toInt(-1), 2);
  for (const QJsonValue& Frame : Info["frames"].toArray()) {
    EXPECT_EQ(Frame["duration"].toInt(), 40);
    EXPECT_TRUE(Frame["transparency"].isNull());
  }
  if (ToolExists(QStringLiteral("giftext"))) {
    const TToolResult Text = RunTool(QStringLiteral("giftext"), {Gif});
    EXPECT_EQ(Text.ExitCode, 0) << Text.Errors.toStdString();
    EXPECT_EQ(Text.Output.count("Image #"), Expected);
    EXPECT_EQ(Text.Output.count("GIF89 application block"), 1);
    EXPECT_EQ(Text.Output.count("DelayTime: 4\n"), Expected);
    EXPECT_EQ(Text.Output.count("Transparency on: no"), Expected);
  }
}

// Loop count 1 plays once: no loop extension; without a limit: forever (0).
TEST_F(PublishRoad, LoopExtensionFollowsTheProjectLoop) {
  struct TCase {
    bool Loop;
    int Count;
    QJsonValue Expected;
  } Cases[] = {{true, 1, QStringLiteral("none")}, {false, 1, 0}, {true, 5, 4}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Count);
    TPublishProject Spec;
    Spec.Loop = C.Loop;
    Spec.LoopCount = C.Count;
    const QString Gif = Folder.Path(QStringLiteral("loop.gif"));
    Folder.Publish(Folder.WriteProject(QStringLiteral("loop.ini"), Spec), Gif, {"--rate", "6"});
    const QJsonObject Info = Json(PillowGifInfo(Gif));
    EXPECT_EQ(Info["loop"], C.Expected);
    EXPECT_EQ(Info["frames"].toArray().first()["duration"].toInt(), 160);  // 1000 div 6 = 166 ms: 16 hundredths
  }
}

// A one-by-one banner on a transparent background: white (the empty stage)
// is the transparent index of every frame, with disposal 2.
TEST_F(PublishRoad, TransparentOneByOneBannerGifMarksTheEmptyStageTransparent) {
  TPublishProject Spec;
  Spec.OneByOne = true;
  Spec.Transparent = true;
  Spec.Width = 120;
  Spec.Height = 61;
  const int Expected = PredictedFrames(Spec, 24);
  ASSERT_GT(Expected, 20);
  const QString Gif = Folder.Path(QStringLiteral("onebyone.gif"));
  Folder.Publish(Folder.WriteProject(QStringLiteral("onebyone.ini"), Spec), Gif, {"--rate", "24"});
  const QJsonObject Info = Json(PillowGifInfo(Gif));
  EXPECT_EQ(Info["size"].toArray(), QJsonArray({120, 61}));
  EXPECT_EQ(Info["n_frames"].toInt(), Expected);
  EXPECT_EQ(Info["loop"].toString(), QStringLiteral("none"));
  // Pillow tells the first frame's transparent index; giftext every frame's.
  EXPECT_FALSE(Info["frames"].toArray().first()["transparency"].isNull());
  for (const QJsonValue& Frame : Info["frames"].toArray()) EXPECT_EQ(Frame["disposal"].toInt(), 2);
  if (ToolExists(QStringLiteral("giftext"))) {
    const TToolResult Text = RunTool(QStringLiteral("giftext"), {Gif});
    EXPECT_EQ(Text.Output.count("Transparency on: yes"), Expected);
    EXPECT_EQ(Text.Output.count("Disposal Mode: 2"), Expected);
  }
  const QString Script = QStringLiteral(R"(
import sys
from PIL import Image
im = Image.open(sys.argv[1])
im.seek(im.n_frames // 2)
rgba = im.convert("RGBA")
print(rgba.getpixel((im.size[0] - 1, im.size[1] - 1))[3], rgba.getpixel((5, 5))[3])
)");
  const TToolResult Alpha = RunTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), Script, Gif});
  // The empty corner is see-through.
  EXPECT_TRUE(Alpha.Output.startsWith("0 ")) << Alpha.Output.toStdString() << Alpha.Errors.toStdString();
}

// The AVI is captured at the video rate, not the GIF rate: rawvideo, 24-bit
// BGR, 12 frames per second, as many frames as the rule predicts at 12, the
// odd width kept, and the picture upright and exact: the player's own
// picture of the movie frame due.
TEST_F(PublishRoad, AviIsRawBgrAtTheVideoRateUprightAndExact) {
  TPublishProject Spec;
  const int Expected = PredictedFrames(Spec, 12);
  ASSERT_GT(Expected, 10);
  const QString Avi = Folder.Path(QStringLiteral("timed.avi"));
  Folder.Publish(Folder.WriteProject(QStringLiteral("timed.ini"), Spec), Avi, {"--rate", "24", "--video-rate", "12"});
  const QJsonObject Stream = Json(FfprobeVideo(Avi))["streams"].toArray().first().toObject();
  EXPECT_EQ(Stream["codec_name"].toString(), QStringLiteral("rawvideo"));
  EXPECT_EQ(Stream["pix_fmt"].toString(), QStringLiteral("bgr24"));
  EXPECT_EQ(Stream["width"].toInt(), 201);
  EXPECT_EQ(Stream["height"].toInt(), 100);
  EXPECT_EQ(Stream["r_frame_rate"].toString(), QStringLiteral("12/1"));
  EXPECT_EQ(Stream["nb_read_frames"].toString().toInt(), Expected);

  // AVI frame 4 at 12 fps is movie frame 2 + 8 (the once-played movie of PredictedFrames).
  const QImage Played =
      Folder.PlayedPicture(Folder.Path(QStringLiteral("once.swf")), FirstBannerFrame + 8).convertToFormat(QImage::Format_RGB888);
  ASSERT_FALSE(Played.isNull());
  ASSERT_NE(Played.pixel(2, 2), Played.pixel(2, Played.height() - 3)) << "the probe needs a picture that is not symmetric";
  const QImage Decoded = FfmpegFrame(Avi, 4, 201, 100);
  EXPECT_EQ(Decoded.pixel(2, 2), Played.pixel(2, 2));
  EXPECT_EQ(Decoded.pixel(2, Played.height() - 3), Played.pixel(2, Played.height() - 3));
  EXPECT_EQ(Decoded, Played);
}

// The same project captured twice gives the same bytes.
TEST_F(PublishRoad, CapturesAreDeterministic) {
  TPublishProject Spec;
  Spec.OneByOne = true;
  Spec.Transparent = true;
  const QString Project = Folder.WriteProject(QStringLiteral("same.ini"), Spec);
  for (const char* Name : {"same.gif", "same.avi"}) {
    SCOPED_TRACE(Name);
    const QString First = Folder.Path(QStringLiteral("1-") + QLatin1String(Name));
    const QString Second = Folder.Path(QStringLiteral("2-") + QLatin1String(Name));
    Folder.Publish(Project, First, {"--rate", "12", "--video-rate", "10"});
    Folder.Publish(Project, Second, {"--rate", "12", "--video-rate", "10"});
    const QByteArray A = ReadAll(First);
    ASSERT_GT(A.size(), 1000);
    EXPECT_TRUE(A == ReadAll(Second));
  }
}

// banner.swf with the mobile and page options: the movie, the GIF beside it
// and the page; the file list names the movie and the GIF. The capture's
// work movie is a file of its own: a "preview.swf" in the work folder stays
// as it was, and no work file is left behind.
TEST_F(PublishRoad, SwfWithMobileAndPageWritesThreeFilesAndLeavesThePreview) {
  QDir().mkpath(Folder.WorkFolder());
  const QString Preview = QDir(Folder.WorkFolder()).filePath(QStringLiteral("preview.swf"));
  {
    QFile File(Preview);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write("the preview");
  }
  TPublishProject Spec;
  Spec.ClickLink = true;
  const QString Swf = Folder.Path(QStringLiteral("banner.swf"));
  const QByteArray Output =
      Folder.Publish(Folder.WriteProject(QStringLiteral("banner.ini"), Spec), Swf, {"--mobile", "--html", "--rate", "8"});
  EXPECT_TRUE(Output.contains("\nfiles banner.swf, banner.gif\npage banner.html\n")) << Output.toStdString();
  EXPECT_GT(SwfFrameCount(Swf), 10);
  EXPECT_GT(Json(PillowGifInfo(Folder.Path(QStringLiteral("banner.gif"))))["n_frames"].toInt(), 5);
  const QByteArray Page = ReadAll(Folder.Path(QStringLiteral("banner.html")));
  EXPECT_TRUE(Page.contains("<img src=\"banner.gif\" border=\"0\" />"));
  EXPECT_TRUE(Page.contains("href=\"https://example.com/?a=1&amp;b=&quot;2&quot;\" target=\"_blank\""));
  EXPECT_EQ(ReadAll(Preview), QByteArray("the preview"));
  EXPECT_EQ(QDir(Folder.WorkFolder()).entryList({QStringLiteral("capture-*")}, QDir::Files), QStringList());
}

// A rate of 0 is refused before anything is written.
TEST_F(PublishRoad, RateZeroIsRefused) {
  const QString Gif = Folder.Path(QStringLiteral("zero.gif"));
  QByteArray Errors;
  EXPECT_EQ(Folder.PublishStatus(Folder.WriteProject(QStringLiteral("zero.ini"), {}), Gif, {"--rate", "0"}, Errors), 1);
  EXPECT_TRUE(Errors.contains("lumivox-publish: The GIF frame rate must be from 1 to 100 frames per second, not 0\n"))
      << Errors.toStdString();
  EXPECT_FALSE(QFile::exists(Gif));
}

// The published page in a browser engine without a Flash player: the GIF
// block shows, the movie and the credit line hide.
TEST_F(PublishRoad, PageWithoutFlashShowsTheGifAndHidesTheMovie) {
  const QString Swf = Folder.Path(QStringLiteral("page.swf"));
  Folder.Publish(Folder.WriteProject(QStringLiteral("page.ini"), {}), Swf, {"--mobile", "--html", "--rate", "4"});
  QWebEngineProfile Profile;
  QWebEnginePage Page(&Profile);
  QEventLoop Loop;
  bool Loaded = false;
  QObject::connect(&Page, &QWebEnginePage::loadFinished, &Loop, [&](bool Ok) {
    Loaded = Ok;
    Loop.quit();
  });
  QTimer::singleShot(60000, &Loop, &QEventLoop::quit);
  Page.load(QUrl::fromLocalFile(Folder.Path(QStringLiteral("page.html"))));
  Loop.exec();
  ASSERT_TRUE(Loaded);
  QString Styles;
  Page.runJavaScript(
      QStringLiteral("['zarnflash-gif', 'zarnflash-swf', 'zarnflash'].map(c => "
                     "getComputedStyle(document.getElementsByClassName(c)[0]).display).join(' ')"),
      [&](const QVariant& Value) {
        Styles = Value.toString();
        Loop.quit();
      });
  QTimer::singleShot(60000, &Loop, &QEventLoop::quit);
  Loop.exec();
  EXPECT_EQ(Styles, QStringLiteral("block none none"));
}

}  // namespace
}  // namespace lumivox::test
