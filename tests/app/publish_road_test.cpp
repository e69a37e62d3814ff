// The publish road on real banners, through lumivox-publish, read by tools
// nobody here wrote: Pillow and giftext for GIFs, ffprobe and ffmpeg for
// AVIs, Qt WebEngine for the page.
#include "tests/app/publish_projects.h"

#include "external_tools.h"
#include "tests/child_stop_signals.h"
#include "tests/work_file_hold_pipe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace lumivox::test {
namespace {

QByteArray ReadAll(const QString& Path) {
  QFile File(Path);
  return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

QJsonObject Json(const QByteArray& Text) { return QJsonDocument::fromJson(Text).object(); }

// Every frame of a GIF as Pillow shows it (earlier frames below, the
// disposal of each applied): the least alpha of the frame and the alpha of
// the pixel X, Y, one frame a line.
QList<QByteArray> PillowShownAlpha(const QString& Gif, int X, int Y) {
  const QString Script = QStringLiteral(R"(
import sys
from PIL import Image
im = Image.open(sys.argv[1])
for i in range(im.n_frames):
    im.seek(i)
    alpha = im.convert("RGBA").getchannel("A")
    print(alpha.getextrema()[0], alpha.getpixel((int(sys.argv[2]), int(sys.argv[3]))))
)");
  const TToolResult Result = RunTool(QStringLiteral("/usr/bin/python3"),
                                     {QStringLiteral("-c"), Script, Gif, QString::number(X), QString::number(Y)});
  EXPECT_EQ(Result.ExitCode, 0) << Result.Errors.toStdString();
  return Result.Output.trimmed().split('\n');
}

// Frame Index of a GIF as Pillow shows it, RGB.
QImage PillowShownFrame(const QString& Gif, int Index, const QString& Png) {
  const QString Script = QStringLiteral(R"(
import sys
from PIL import Image
im = Image.open(sys.argv[1])
im.seek(int(sys.argv[2]))
im.convert("RGB").save(sys.argv[3])
)");
  const TToolResult Result =
      RunTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), Script, Gif, QString::number(Index), Png});
  EXPECT_EQ(Result.ExitCode, 0) << Result.Errors.toStdString();
  return QImage(Png).convertToFormat(QImage::Format_RGB888);
}

// Loads a page from its file in a browser engine without a Flash player and
// answers what Script evaluates to there, as text.
QString RunInPage(const QString& PageFile, const QString& Script) {
  QWebEngineProfile Profile;
  QWebEnginePage Page(&Profile);
  QEventLoop Loop;
  bool Loaded = false;
  QObject::connect(&Page, &QWebEnginePage::loadFinished, &Loop, [&](bool Ok) {
    Loaded = Ok;
    Loop.quit();
  });
  QTimer::singleShot(120000, &Loop, &QEventLoop::quit);
  Page.load(QUrl::fromLocalFile(PageFile));
  Loop.exec();
  EXPECT_TRUE(Loaded) << PageFile.toStdString();
  QString Answer;
  Page.runJavaScript(Script, [&](const QVariant& Value) {
    Answer = Value.toString();
    Loop.quit();
  });
  QTimer::singleShot(120000, &Loop, &QEventLoop::quit);
  Loop.exec();
  return Answer;
}

// The entries of Folder whose names match Pattern, sorted, one blank between.
std::string Entries(const QString& Folder, const QString& Pattern) {
  return QDir(Folder).entryList({Pattern}, QDir::AllEntries | QDir::NoDotAndDotDot).join(' ').toStdString();
}

// The lines of the tool's standard error that are its own.
std::string ToolMessages(const QByteArray& Errors) {
  std::string Lines;
  for (const QByteArray& Line : Errors.split('\n')) {
    if (Line.startsWith("lumivox-publish: ")) Lines += Line.toStdString() + "\n";
  }
  return Lines;
}

const char* StopName(int Signal) { return Signal == SIGINT ? "SIGINT" : Signal == SIGHUP ? "SIGHUP" : "SIGTERM"; }

void WriteFile(const QString& Path, const QByteArray& Bytes) {
  QFile File(Path);
  ASSERT_TRUE(File.open(QIODevice::WriteOnly)) << Path.toStdString();
  File.write(Bytes);
}

struct TRun {
  int Status = -1;
  QByteArray Output;
  QByteArray Errors;
};

class PublishRoad : public ::testing::Test {
protected:
  int PredictedFrames(const TPublishProject& Banner, int Rate) { return Folder.PredictedFrames(Banner, Rate); }

  TRun Run(const QString& Project, const QString& Out, const QStringList& Options) {
    QProcess Tool;
    Folder.StartPublish(Tool, Project, Out, Options);
    TRun Result;
    if (!Tool.waitForFinished(300000) || Tool.exitStatus() != QProcess::NormalExit) return Result;
    Result.Status = Tool.exitCode();
    Result.Output = Tool.readAllStandardOutput();
    Result.Errors = Tool.readAllStandardError();
    return Result;
  }

  TPublishFolder Folder;
};

// A 3-item timed banner at 24 frames per second: as many frames as the rule
// predicts, each starting at its movie frame's moment to the hundredth
// (delays of 4 hundredths with a 5 whenever the remainder adds up to one),
// the loop count less one, 201 x 100, no frame see-through anywhere, and a
// frame as Pillow shows it is the player's picture of that movie frame.
TEST_F(PublishRoad, TimedBannerGifHasTheFramesDelaysAndLoopOfTheProject) {
  TPublishProject Banner;
  Banner.LoopCount = 3;
  const int Expected = PredictedFrames(Banner, 24);
  ASSERT_GT(Expected, 20);
  const QString Gif = Folder.Path(QStringLiteral("timed.gif"));
  const QByteArray Output = Folder.Publish(Folder.WriteProject(QStringLiteral("timed.ini"), Banner), Gif, {"--rate", "24"});
  EXPECT_TRUE(Output.startsWith(QStringLiteral("frames %1\n").arg(Expected).toUtf8())) << Output.toStdString();

  const QJsonObject Info = Json(PillowGifInfo(Gif));
  EXPECT_EQ(Info["size"].toArray(), QJsonArray({201, 100}));
  EXPECT_EQ(Info["n_frames"].toInt(), Expected);
  EXPECT_EQ(Info["loop"].toInt(-1), 2);
  int Start = 0;
  const QJsonArray Frames = Info["frames"].toArray();
  for (int K = 0; K < Frames.size(); ++K) {
    EXPECT_EQ(Start, K * 100 / 24 * 10) << "frame " << K;
    Start += Frames[K].toObject()["duration"].toInt();
  }
  EXPECT_EQ(Start, Expected * 100 / 24 * 10);
  EXPECT_EQ(Info["frames"].toArray().first()["duration"].toInt(), 40);
  for (const QByteArray& Line : PillowShownAlpha(Gif, 0, 0)) EXPECT_EQ(Line, "255 255");

  const TToolResult Text = RunTool(QStringLiteral("giftext"), {Gif});
  EXPECT_EQ(Text.ExitCode, 0) << Text.Errors.toStdString();
  EXPECT_EQ(Text.Output.count("Image #"), Expected);
  EXPECT_EQ(Text.Output.count("GIF89 application block"), 1);
  EXPECT_EQ(Text.Output.count("DelayTime: 5\n"), Expected * 100 / 24 - 4 * Expected);
  EXPECT_EQ(Text.Output.count("DelayTime: 4\n") + Text.Output.count("DelayTime: 5\n"), Expected);

  const int Frame = Expected / 2;
  const QImage Played = Folder.PlayedPicture(Folder.Path(QStringLiteral("once.swf")), FirstBannerFrame + Frame)
                            .convertToFormat(QImage::Format_RGB888);
  ASSERT_FALSE(Played.isNull());
  EXPECT_EQ(PillowShownFrame(Gif, Frame, Folder.Path(QStringLiteral("shown.png"))), Played);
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
    TPublishProject Banner;
    Banner.Loop = C.Loop;
    Banner.LoopCount = C.Count;
    const QString Gif = Folder.Path(QStringLiteral("loop.gif"));
    Folder.Publish(Folder.WriteProject(QStringLiteral("loop.ini"), Banner), Gif, {"--rate", "6"});
    const QJsonObject Info = Json(PillowGifInfo(Gif));
    EXPECT_EQ(Info["loop"], C.Expected);
    EXPECT_EQ(Info["frames"].toArray().first()["duration"].toInt(), 160);  // 1000 div 6 = 166 ms: 16 hundredths
  }
}

// A one-by-one banner on a transparent background: white (the empty stage)
// is see-through in every frame as Pillow shows it, also where an item was
// before (the frame before it is disposed of to the background).
TEST_F(PublishRoad, TransparentOneByOneBannerGifMarksTheEmptyStageTransparent) {
  TPublishProject Banner;
  Banner.OneByOne = true;
  Banner.Transparent = true;
  Banner.Width = 120;
  Banner.Height = 61;
  const int Expected = PredictedFrames(Banner, 24);
  ASSERT_GT(Expected, 20);
  const QString Gif = Folder.Path(QStringLiteral("onebyone.gif"));
  Folder.Publish(Folder.WriteProject(QStringLiteral("onebyone.ini"), Banner), Gif, {"--rate", "24"});
  const QJsonObject Info = Json(PillowGifInfo(Gif));
  EXPECT_EQ(Info["size"].toArray(), QJsonArray({120, 61}));
  EXPECT_EQ(Info["n_frames"].toInt(), Expected);
  EXPECT_EQ(Info["loop"].toString(), QStringLiteral("none"));
  // Pillow tells the first frame's transparent index.
  EXPECT_FALSE(Info["frames"].toArray().first()["transparency"].isNull());
  int Disposed = 0;
  for (const QJsonValue& Frame : Info["frames"].toArray()) Disposed += Frame["disposal"].toInt() == 2 ? 1 : 0;
  EXPECT_GT(Disposed, 0) << "items that leave are cleared by disposal";
  // The empty corner is see-through in every frame.
  const QList<QByteArray> Alpha = PillowShownAlpha(Gif, 119, 60);
  ASSERT_EQ(Alpha.size(), Expected);
  for (const QByteArray& Line : Alpha) EXPECT_TRUE(Line.startsWith("0 ") && Line.endsWith(" 0")) << Line.toStdString();
  // Where the first item stood, the stage is see-through again once it has gone.
  const QList<QByteArray> Corner = PillowShownAlpha(Gif, 5, 5);
  EXPECT_EQ(Corner.last(), "0 0");
  const QString Script = QStringLiteral(R"(
import sys
from PIL import Image
im = Image.open(sys.argv[1])
im.seek(im.n_frames // 2)
rgba = im.convert("RGBA")
print(rgba.getpixel((im.size[0] - 1, im.size[1] - 1))[3], rgba.getpixel((5, 5))[3])
)");
  const TToolResult Middle = RunTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), Script, Gif});
  EXPECT_TRUE(Middle.Output.startsWith("0 ")) << Middle.Output.toStdString() << Middle.Errors.toStdString();
}

// The AVI is captured at the video rate, not the GIF rate: rawvideo, 24-bit
// BGR, 12 frames per second, as many frames as the rule predicts at 12, the
// odd width kept, and the picture upright and exact: the player's own
// picture of the movie frame due.
TEST_F(PublishRoad, AviIsRawBgrAtTheVideoRateUprightAndExact) {
  TPublishProject Banner;
  const int Expected = PredictedFrames(Banner, 12);
  ASSERT_GT(Expected, 10);
  const QString Avi = Folder.Path(QStringLiteral("timed.avi"));
  const QByteArray Output =
      Folder.Publish(Folder.WriteProject(QStringLiteral("timed.ini"), Banner), Avi, {"--rate", "24", "--video-rate", "12"});
  EXPECT_TRUE(Output.contains("\nfiles timed.avi\n")) << Output.toStdString();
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
  TPublishProject Banner;
  Banner.OneByOne = true;
  Banner.Transparent = true;
  const QString Project = Folder.WriteProject(QStringLiteral("same.ini"), Banner);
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
  TPublishProject Banner;
  Banner.ClickLink = true;
  const QString Swf = Folder.Path(QStringLiteral("banner.swf"));
  const QByteArray Output =
      Folder.Publish(Folder.WriteProject(QStringLiteral("banner.ini"), Banner), Swf, {"--mobile", "--html", "--rate", "8"});
  EXPECT_TRUE(Output.contains("\nfiles banner.swf, banner.gif\npage banner.html\n")) << Output.toStdString();
  EXPECT_GT(SwfFrameCount(Swf), 10);
  EXPECT_GT(Json(PillowGifInfo(Folder.Path(QStringLiteral("banner.gif"))))["n_frames"].toInt(), 5);
  const QByteArray Page = ReadAll(Folder.Path(QStringLiteral("banner.html")));
  EXPECT_TRUE(Page.contains("<img src=\"banner.gif\" border=\"0\" />"));
  EXPECT_TRUE(Page.contains("href=\"https://example.com/?a=1&amp;b=&quot;2&quot;\" target=\"_blank\""));
  EXPECT_EQ(ReadAll(Preview), QByteArray("the preview"));
  EXPECT_EQ(QDir(Folder.WorkFolder()).entryList({QStringLiteral("capture-*")}, QDir::Files), QStringList());
}

// A sound file that is not there leaves the published banner silent, and says so.
TEST_F(PublishRoad, SwfWithAMissingSoundFileSaysItIsLeftOut) {
  TPublishProject Banner;
  Banner.SoundFile = Folder.Path(QStringLiteral("away.mp3"));
  const QString Swf = Folder.Path(QStringLiteral("silent.swf"));
  const QByteArray Output = Folder.Publish(Folder.WriteProject(QStringLiteral("silent.ini"), Banner), Swf, {});
  EXPECT_TRUE(Output.contains("message The sound file \"" + Banner.SoundFile.toUtf8() + "\" is missing: the banner has no sound.\n"))
      << Output.toStdString();
  EXPECT_GT(SwfFrameCount(Swf), 1);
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

// Each option is checked where a capture uses it: the GIF rate for a GIF
// and for the GIF beside an SWF, the video rate for a video, the longest
// capture for any capture. Refused values name the option and write
// nothing; options a request does not use pass whatever they hold.
TEST_F(PublishRoad, OptionsAreCheckedWhereTheyApply) {
  struct TCase {
    const char* Out;
    QStringList Options;
    const char* Refusal;  // nullptr: published
  } Cases[] = {
      {"refused.gif", {"--max-seconds", "0"}, "The longest capture must be from 1 to 3600 seconds, not 0"},
      {"refused.gif", {"--max-seconds", "-5"}, "The longest capture must be from 1 to 3600 seconds, not -5"},
      {"refused.gif", {"--rate", "101"}, "The GIF frame rate must be from 1 to 100 frames per second, not 101"},
      {"refused.swf", {"--mobile", "--rate", "-1"}, "The GIF frame rate must be from 1 to 100 frames per second, not -1"},
      {"refused.swf", {"--mobile", "--max-seconds", "3601"}, "The longest capture must be from 1 to 3600 seconds, not 3601"},
      {"refused.avi", {"--video-rate", "0"}, "The video frame rate must be from 1 to 100 frames per second, not 0"},
      {"refused.avi", {"--video-rate", "5", "--max-seconds", "0"}, "The longest capture must be from 1 to 3600 seconds, not 0"},
      {"alone.swf", {"--rate", "0", "--video-rate", "0", "--max-seconds", "0"}, nullptr},
      {"video.avi", {"--rate", "0", "--video-rate", "4"}, nullptr},
      {"image.gif", {"--rate", "4", "--video-rate", "0"}, nullptr},
  };
  const QString Project = Folder.WriteProject(QStringLiteral("options.ini"), {});
  for (const TCase& C : Cases) {
    SCOPED_TRACE(QString(C.Out + QStringLiteral(" ") + C.Options.join(' ')).toStdString());
    const QString Out = Folder.Path(QString::fromLatin1(C.Out));
    QFile::remove(Out);
    QByteArray Errors;
    const int Status = Folder.PublishStatus(Project, Out, C.Options, Errors);
    if (C.Refusal) {
      EXPECT_EQ(Status, 1);
      EXPECT_TRUE(Errors.contains(QByteArray("lumivox-publish: ") + C.Refusal + "\n")) << Errors.toStdString();
      EXPECT_FALSE(QFile::exists(Out));
    } else {
      EXPECT_EQ(Status, 0) << Errors.toStdString();
      EXPECT_TRUE(QFile::exists(Out));
    }
  }
  QByteArray Errors;
  EXPECT_EQ(Folder.PublishStatus(Project, Folder.Path(QStringLiteral("x.gif")), {"--rate", "fast"}, Errors), 2);
  EXPECT_TRUE(Errors.contains("lumivox-publish: --rate needs a whole number\n")) << Errors.toStdString();
}

// Two publishes of one project to one name at once: both succeed, the file
// is whole (the last one finished), and no work file is left.
TEST_F(PublishRoad, TwoPublishesToOneNameAtOnceBothSucceed) {
  const QString Project = Folder.WriteProject(QStringLiteral("twice.ini"), {});
  for (const char* Name : {"twice.avi", "twice.gif"}) {
    SCOPED_TRACE(Name);
    const QString Out = Folder.Path(QLatin1String(Name));
    QProcess First, Second;
    Folder.StartPublish(First, Project, Out, {"--rate", "8", "--video-rate", "8"});
    Folder.StartPublish(Second, Project, Out, {"--rate", "8", "--video-rate", "8"});
    for (QProcess* Tool : {&First, &Second}) {
      ASSERT_TRUE(Tool->waitForFinished(300000));
      EXPECT_EQ(Tool->exitStatus(), QProcess::NormalExit);
      EXPECT_EQ(Tool->exitCode(), 0) << Tool->readAllStandardError().toStdString();
    }
    // Both captures take the same frames; the file holds all of them.
    const QByteArray Said = First.readAllStandardOutput();
    ASSERT_TRUE(Said.startsWith("frames ")) << Said.toStdString();
    const int Frames = Said.mid(7, Said.indexOf('\n') - 7).toInt();
    ASSERT_GT(Frames, 5);
    EXPECT_TRUE(Second.readAllStandardOutput().startsWith(Said.left(Said.indexOf('\n') + 1)));
    if (QLatin1String(Name).endsWith(QLatin1String(".avi"))) {
      const QJsonObject Stream = Json(FfprobeVideo(Out))["streams"].toArray().first().toObject();
      EXPECT_EQ(Stream["nb_read_frames"].toString().toInt(), Frames);
    } else {
      EXPECT_EQ(Json(PillowGifInfo(Out))["n_frames"].toInt(), Frames);
    }
    EXPECT_EQ(Entries(Folder.Path(QString()), QLatin1String(Name) + u'*'), Name);
  }
}

// An AVI name that cannot be written is refused before the capture (no
// frames are taken, no work movie is made), naming the file.
TEST_F(PublishRoad, AnAviNameThatCannotBeWrittenIsRefusedBeforeTheCapture) {
  const QString Project = Folder.WriteProject(QStringLiteral("refused.ini"), {});
  ASSERT_TRUE(QDir().mkdir(Folder.Path(QStringLiteral("folder.avi"))));
  WriteFile(Folder.Path(QStringLiteral("plain")), "a file");
  const struct {
    const char* Name;
    const char* Reason;
  } Cases[] = {
      {"missing/x.avi", "No such file or directory"},
      {"folder.avi", "it is a folder"},
      {"plain/x.avi", "Not a directory"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const QString Out = Folder.Path(QLatin1String(C.Name));
    const TRun Result = Run(Project, Out, {"--video-rate", "8"});
    EXPECT_EQ(Result.Status, 1);
    EXPECT_EQ(ToolMessages(Result.Errors),
              "lumivox-publish: Cannot write the AVI file " + Out.toStdString() + ": " + C.Reason + "\n");
    EXPECT_EQ(Result.Output.toStdString(), "");  // no "frames" line: no capture
    EXPECT_EQ(Entries(Folder.WorkFolder(), QStringLiteral("capture-*")), "");
  }
  EXPECT_TRUE(QDir(Folder.Path(QStringLiteral("folder.avi"))).isEmpty());
}

// An SWF with the GIF beside it and the page is published whole or not at
// all: when the page or the GIF cannot be written, or the run is stopped
// during the GIF's capture, the files are as they were before (the old ones
// kept, no new ones), and the run fails saying why.
TEST_F(PublishRoad, AnSwfPublishThatDoesNotFinishLeavesTheFilesAsTheyWere) {
  TPublishProject Long;
  Long.OneByOne = true;
  Long.FirstItemSeconds = 8;
  const QString Project = Folder.WriteProject(QStringLiteral("whole.ini"), Long);
  enum class TBlock { Page, Gif, Stop };
  const struct {
    TBlock Block;
    bool OldFiles;
  } Cases[] = {{TBlock::Page, true}, {TBlock::Page, false}, {TBlock::Gif, true},
               {TBlock::Gif, false}, {TBlock::Stop, true},  {TBlock::Stop, false}};
  int Number = 0;
  for (const auto& C : Cases) {
    const QString Base = QStringLiteral("banner%1").arg(++Number);
    SCOPED_TRACE(Base.toStdString());
    const QString Swf = Folder.Path(Base + QStringLiteral(".swf"));
    const QString Blocked = C.Block == TBlock::Page ? Folder.Path(Base + QStringLiteral(".html"))
                            : C.Block == TBlock::Gif ? Folder.Path(Base + QStringLiteral(".gif"))
                                                     : QString();
    if (!Blocked.isEmpty()) {
      ASSERT_TRUE(QDir().mkdir(Blocked));
    }
    for (const char* Suffix : {".swf", ".gif", ".html"}) {
      const QString Path = Folder.Path(Base + QLatin1String(Suffix));
      if (C.OldFiles && Path != Blocked) WriteFile(Path, "old " + QByteArray(Suffix));
    }
    const std::string Listed = Entries(Folder.Path(QString()), Base + u'*');

    QProcess Tool;
    Folder.StartPublish(Tool, Project, Swf, {"--mobile", "--html", "--rate", "24"});
    ASSERT_TRUE(Tool.waitForStarted(60000));
    if (C.Block == TBlock::Stop) {
      // The movie is written (to its work file) and the GIF is being captured.
      QElapsedTimer Clock;
      Clock.start();
      const QDir Work(Folder.WorkFolder());
      while (Clock.elapsed() < 120000 && Tool.state() == QProcess::Running &&
             Work.entryList({QStringLiteral("capture-*")}, QDir::Files).isEmpty()) {
        QThread::msleep(20);
      }
      QThread::msleep(500);
      ASSERT_EQ(Tool.state(), QProcess::Running) << Tool.readAllStandardError().toStdString();
      ::kill(static_cast<pid_t>(Tool.processId()), SIGTERM);
    }
    ASSERT_TRUE(Tool.waitForFinished(300000));
    const QByteArray Errors = Tool.readAllStandardError();
    EXPECT_NE(Tool.exitCode(), 0);
    switch (C.Block) {
      case TBlock::Page:
        EXPECT_EQ(ToolMessages(Errors),
                  "lumivox-publish: Cannot write the page " + Blocked.toStdString() + ": it is a folder\n");
        break;
      case TBlock::Gif:
        EXPECT_EQ(ToolMessages(Errors),
                  "lumivox-publish: Cannot write the GIF file " + Blocked.toStdString() + ": it is a folder\n");
        break;
      case TBlock::Stop:
        EXPECT_EQ(Tool.exitCode(), 128 + SIGTERM);
        EXPECT_TRUE(Errors.contains("lumivox-publish: Stopped by signal SIGTERM")) << Errors.toStdString();
        break;
    }
    EXPECT_EQ(Entries(Folder.Path(QString()), Base + u'*'), Listed);
    for (const char* Suffix : {".swf", ".gif", ".html"}) {
      const QString Path = Folder.Path(Base + QLatin1String(Suffix));
      if (C.OldFiles && Path != Blocked) {
        EXPECT_EQ(ReadAll(Path), "old " + QByteArray(Suffix)) << Suffix;
      }
    }
  }
}

// The published page in a browser engine without a Flash player: the GIF
// block shows, the movie and the credit line hide.
TEST_F(PublishRoad, PageWithoutFlashShowsTheGifAndHidesTheMovie) {
  const QString Swf = Folder.Path(QStringLiteral("page.swf"));
  Folder.Publish(Folder.WriteProject(QStringLiteral("page.ini"), {}), Swf, {"--mobile", "--html", "--rate", "4"});
  const QString Styles = RunInPage(Folder.Path(QStringLiteral("page.html")),
                                   QStringLiteral("['zarnflash-gif', 'zarnflash-swf', 'zarnflash'].map(c => "
                                                  "getComputedStyle(document.getElementsByClassName(c)[0]).display).join(' ')"));
  EXPECT_EQ(Styles, QStringLiteral("block none none"));
}

// A movie named with "#", "?", "%" and blanks: its page shows the GIF
// beside it (the image loads, at the banner's size) and its embed element
// names the movie's file.
TEST_F(PublishRoad, APageOfAFileNamedWithHashQuestionMarkAndPercentLoadsItsGifAndMovie) {
  const QString Name = QStringLiteral("a #1? 50% off");
  const QString Swf = Folder.Path(Name + QStringLiteral(".swf"));
  Folder.Publish(Folder.WriteProject(QStringLiteral("named.ini"), {}), Swf, {"--mobile", "--html", "--rate", "4"});
  const QString Found = RunInPage(Folder.Path(Name + QStringLiteral(".html")),
                                  QStringLiteral("const img = document.images[0];"
                                                 "[img.complete ? img.naturalWidth : -1,"
                                                 " decodeURIComponent(new URL(img.src).pathname),"
                                                 " decodeURIComponent(new URL(document.querySelector('embed').src).pathname)"
                                                 "].join('|')"));
  EXPECT_EQ(Found, QStringLiteral("201|") + Folder.Path(Name + QStringLiteral(".gif")) + u'|' + Swf);
}


// The lines of Output that are Line, counted.
int LinesEqual(const QByteArray& Output, const QByteArray& Line) {
  int Count = 0;
  for (const QByteArray& Each : Output.split('\n')) Count += Each == Line ? 1 : 0;
  return Count;
}

// A GIF and an AVI say what the banner leaves out (a missing sound file,
// an empty picture, a template that is not installed) as an SWF does; the
// SWF with the GIF beside it says each once, though both compositions find
// it.
TEST_F(PublishRoad, GifAndAviSayWhatTheBannerLeavesOutAsAnSwfDoes) {
  TPublishProject Banner;
  Banner.SoundFile = Folder.Path(QStringLiteral("away.mp3"));
  // A failed copy: as good as missing, never a reason to stop.
  Banner.BackgroundPicture = Folder.Path(QStringLiteral("empty.png"));
  WriteFile(Banner.BackgroundPicture, {});
  const QString Project = Folder.WriteProject(QStringLiteral("notes.ini"), Banner);
  QByteArray Text = ReadAll(Project);
  ASSERT_TRUE(Text.contains("DYNAMICTEXTS_STR_TEMPLATE1=fade.swf\r\n")) << Text.toStdString();
  Text.replace("DYNAMICTEXTS_STR_TEMPLATE1=fade.swf\r\n", "DYNAMICTEXTS_STR_TEMPLATE1=Wave Rise.swf\r\n");
  WriteFile(Project, Text);
  const QByteArray Notes[] = {
      "message The sound file \"" + Banner.SoundFile.toUtf8() + "\" is missing: the banner has no sound.",
      "message The text effect \"Basic/Wave Rise.swf\" is not installed: text item 2 is left out.",
      "message The picture file \"" + Banner.BackgroundPicture.toUtf8() + "\" is empty: background image 1 is left out."};
  for (const char* Name : {"notes.gif", "notes.avi", "notes.swf"}) {
    SCOPED_TRACE(Name);
    const QString Out = Folder.Path(QLatin1String(Name));
    const TRun Result = Run(Project, Out, {"--mobile", "--rate", "4", "--video-rate", "4"});
    ASSERT_EQ(Result.Status, 0) << Result.Errors.toStdString();
    for (const QByteArray& Note : Notes) EXPECT_EQ(LinesEqual(Result.Output, Note), 1) << Result.Output.toStdString();
    EXPECT_TRUE(QFile::exists(Out));
  }
}

// Waits until the tool's capture has started (a work movie other than
// those left before is there).
void WaitForTheCapture(const TPublishFolder& Folder, QProcess& Tool, const QStringList& LeftBefore = {}) {
  QElapsedTimer Clock;
  Clock.start();
  const QDir Work(Folder.WorkFolder());
  const auto Started = [&] {
    const QStringList Movies = Work.entryList({QStringLiteral("capture-*")}, QDir::Files);
    return std::any_of(Movies.begin(), Movies.end(), [&](const QString& Movie) { return !LeftBefore.contains(Movie); });
  };
  while (Clock.elapsed() < 120000 && Tool.state() == QProcess::Running && !Started()) QThread::msleep(5);
}

// Work files of the publish folder and the work folder: "NAME.XXXXXX.part" and "capture-*".
std::string WorkFiles(const TPublishFolder& Folder) {
  const std::string Parts = Entries(Folder.Path(QString()), QStringLiteral("*.part"));
  const std::string Captures = Entries(Folder.WorkFolder(), QStringLiteral("capture-*"));
  return Parts + (Parts.empty() || Captures.empty() ? "" : " ") + Captures;
}

// Waits until the tool says it was stopped (reading its standard error
// into Errors); answers whether it is still running then.
bool WaitForStopSaid(QProcess& Tool, QByteArray& Errors) {
  Tool.setReadChannel(QProcess::StandardError);
  QElapsedTimer Clock;
  Clock.start();
  while (Clock.elapsed() < 120000 && !Errors.contains("Stopped by signal")) {
    if (!Tool.waitForReadyRead(100) && Tool.state() != QProcess::Running) return false;
    Errors += Tool.readAllStandardError();
  }
  return Tool.state() == QProcess::Running;
}

// A closed terminal (SIGHUP) stops a publish as SIGTERM does, and a second
// signal soon after the first ends it at once: either way no work file is
// left (no GIF, AVI, movie or page part, no work movie) and the old files
// stay as they were. Run after run, each signal at another moment.
TEST_F(PublishRoad, SighupAndASecondSignalLeaveNoWorkFiles) {
  TPublishProject Long;
  Long.OneByOne = true;
  Long.FirstItemSeconds = 8;
  const QString Project = Folder.WriteProject(QStringLiteral("signals.ini"), Long);
  const struct {
    const char* Out;
    int First;
    int Second;  // 0: none
    int DelayMs;  // from the first signal to the same signal again
    int AfterStartMs;  // from the capture's start to the first signal
    bool Group = false;  // to the tool's whole process group, the player's processes too, as a closed terminal does
  } Runs[] = {
      {"hup.avi", SIGHUP, 0, 0, 0},       {"hup.swf", SIGHUP, 0, 0, 300},     {"hup.gif", SIGHUP, 0, 0, 600},
      {"twice.avi", SIGINT, SIGINT, 1, 200}, {"twice.swf", SIGINT, SIGINT, 5, 200}, {"twice.gif", SIGINT, SIGINT, 12, 100},
      // Another signal comes once the first is heard (two at once may be taken in either order).
      {"twice.avi", SIGHUP, SIGTERM, 0, 300},
      {"group.avi", SIGHUP, 0, 0, 300, true},   {"group.gif", SIGHUP, 0, 0, 100, true},
  };
  for (const auto& R : Runs) {
    SCOPED_TRACE(std::string(R.Out) + " " + std::to_string(R.First) + "/" + std::to_string(R.Second) + " after " +
                 std::to_string(R.DelayMs) + " ms");
    const QString Out = Folder.Path(QLatin1String(R.Out));
    WriteFile(Out, "old");
    const QStringList Before = QDir(Folder.WorkFolder()).entryList({QStringLiteral("capture-*")}, QDir::Files);
    QProcess Tool;
    if (R.Group) {
      Tool.setChildProcessModifier([] {
        SetChildStopSignals();
        ::setpgid(0, 0);
      });
    }
    Folder.StartPublish(Tool, Project, Out, {"--mobile", "--html", "--rate", "24", "--video-rate", "24"});
    ASSERT_TRUE(Tool.waitForStarted(60000));
    WaitForTheCapture(Folder, Tool, Before);
    QThread::msleep(static_cast<unsigned long>(R.AfterStartMs));
    ASSERT_EQ(Tool.state(), QProcess::Running) << Tool.readAllStandardError().toStdString();
    const auto Pid = static_cast<pid_t>(Tool.processId());
    ::kill(R.Group ? -Pid : Pid, R.First);
    QByteArray Errors;
    if (R.Second != 0 && R.Second != R.First) {
      if (WaitForStopSaid(Tool, Errors)) ::kill(Pid, R.Second);
    } else if (R.Second != 0) {
      QThread::usleep(static_cast<unsigned long>(R.DelayMs) * 1000);
      ::kill(Pid, R.Second);
    }
    ASSERT_TRUE(Tool.waitForFinished(300000));
    Errors += Tool.readAllStandardError();
    EXPECT_EQ(Tool.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Tool.exitCode(), 128 + R.First) << Errors.toStdString();
    // Said once, a second signal or not, naming the first.
    const QByteArray Stopped = "lumivox-publish: Stopped by signal " + QByteArray(R.First == SIGHUP ? "SIGHUP" : "SIGINT");
    EXPECT_EQ(ToolMessages(Errors), Stopped.toStdString() + "\n");
    EXPECT_EQ(WorkFiles(Folder), "");
    EXPECT_EQ(ReadAll(Out), "old");
  }
}

// A picture of Size x Size pixels of noise, which takes a composition
// seconds to pack; written fast (a PNG without compression).
QString WriteBigPicture(const TPublishFolder& Folder, int Size) {
  QImage Picture(Size, Size, QImage::Format_RGB32);
  uint32_t Seed = 12345;
  for (int Y = 0; Y < Size; ++Y) {
    auto* Line = reinterpret_cast<uint32_t*>(Picture.scanLine(Y));
    for (int X = 0; X < Size; ++X) Line[X] = Seed = Seed * 1664525u + 1013904223u;
  }
  const QString Path = Folder.Path(QStringLiteral("big.png"));
  EXPECT_TRUE(Picture.save(Path, "PNG", 100));
  return Path;
}

// Waits until an entry named by Pattern is in Where, or the tool has ended.
void WaitForEntry(const QString& Where, const QString& Pattern, const QProcess& Tool) {
  QElapsedTimer Clock;
  Clock.start();
  while (Clock.elapsed() < 120000 && Tool.state() == QProcess::Running &&
         QDir(Where).entryList({Pattern}, QDir::Files).isEmpty()) {
    QThread::msleep(5);
  }
}

// A stop signal while a publish composes a banner with a big picture ends
// it at once: while the SWF is composed, the work movie of a GIF, or the
// work movie of the GIF beside an SWF (after the SWF's composition). It
// says so, exits with 128 + the signal's number, keeps the old files and
// leaves no work file. The bound on the time is generous: only a publish
// that runs on to the end of the composition exceeds it.
TEST_F(PublishRoad, AStopSignalEndsAPublishAtOnceWhileItComposes) {
  TPublishProject Big;
  Big.BackgroundPicture = WriteBigPicture(Folder, 6000);
  const QString Project = Folder.WriteProject(QStringLiteral("big.ini"), Big);
  const struct {
    const char* Out;
    QStringList Options;
    int Signal;
    bool InWorkFolder;  // composing the capture's work movie: wait for it there
  } Runs[] = {
      {"big.swf", {"--html"}, SIGINT, false},
      {"big.gif", {"--html", "--rate", "4"}, SIGTERM, true},
      {"big.swf", {"--html", "--mobile", "--rate", "4"}, SIGHUP, true},
  };
  for (const auto& R : Runs) {
    SCOPED_TRACE(std::string(R.Out) + " " + R.Options.join(' ').toStdString());
    const QString Out = Folder.Path(QLatin1String(R.Out));
    const QStringList Olds = {Out, Folder.Path(QStringLiteral("big.gif")), Folder.Path(QStringLiteral("big.html"))};
    for (const QString& Old : Olds) WriteFile(Old, "old " + Old.toUtf8());
    QProcess Tool;
    Folder.StartPublish(Tool, Project, Out, R.Options);
    ASSERT_TRUE(Tool.waitForStarted(60000));
    if (R.InWorkFolder) {
      WaitForEntry(Folder.WorkFolder(), QStringLiteral("capture-*"), Tool);
    } else {
      WaitForEntry(Folder.Path(QString()), QLatin1String(R.Out) + QStringLiteral(".*.part"), Tool);
    }
    QThread::msleep(200);
    ASSERT_EQ(Tool.state(), QProcess::Running) << Tool.readAllStandardError().toStdString();
    QElapsedTimer Clock;
    Clock.start();
    ::kill(static_cast<pid_t>(Tool.processId()), R.Signal);
    ASSERT_TRUE(Tool.waitForFinished(300000));
    EXPECT_LT(Clock.elapsed(), 5000) << "the publish ran on after the signal";
    EXPECT_EQ(Tool.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Tool.exitCode(), 128 + R.Signal);
    const std::string Name = R.Signal == SIGINT ? "SIGINT" : R.Signal == SIGTERM ? "SIGTERM" : "SIGHUP";
    EXPECT_EQ(ToolMessages(Tool.readAllStandardError()), "lumivox-publish: Stopped by signal " + Name + "\n");
    for (const QString& Old : Olds) EXPECT_EQ(ReadAll(Old), "old " + Old.toUtf8()) << Old.toStdString();
    EXPECT_EQ(WorkFiles(Folder), "");
  }
}

// A signal as soon as the tool has begun its work (it opens the program
// folder, before it reads the project) stops it as any later one does.
TEST_F(PublishRoad, AStopSignalAtTheStartSaysSoAndEndsTheTool) {
  const QString Project = Folder.WriteProject(QStringLiteral("early.ini"), {});
  const QString Gif = Folder.Path(QStringLiteral("early.gif"));
  const int Watch = ::inotify_init1(IN_CLOEXEC);
  ASSERT_GE(Watch, 0);
  ASSERT_GE(::inotify_add_watch(Watch, QFile::encodeName(Folder.ProgramFolder()).constData(), IN_OPEN), 0);
  QProcess Tool;
  Folder.StartPublish(Tool, Project, Gif, {"--rate", "4"});
  ASSERT_TRUE(Tool.waitForStarted(60000));
  pollfd Opened{Watch, POLLIN, 0};
  const int Ready = ::poll(&Opened, 1, 120000);
  ::close(Watch);
  ASSERT_EQ(Ready, 1) << "the tool never opened its program folder";
  ::kill(static_cast<pid_t>(Tool.processId()), SIGTERM);
  ASSERT_TRUE(Tool.waitForFinished(300000));
  EXPECT_EQ(Tool.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(Tool.exitCode(), 128 + SIGTERM);
  EXPECT_EQ(ToolMessages(Tool.readAllStandardError()), "lumivox-publish: Stopped by signal SIGTERM\n");
  EXPECT_FALSE(QFile::exists(Gif));
  EXPECT_EQ(WorkFiles(Folder), "");
}

// A stop signal at the very moment a work file has been created (the tool
// is held there: the file exists, and the tool has not yet put it where a
// stop finds it) ends the publish as at any other moment: it says so once,
// exits with 128 + the signal's number, and leaves neither that file nor
// any other work file; the old files stay.
TEST_F(PublishRoad, AStopSignalAsAWorkFileIsCreatedLeavesNoFile) {
  const QString Project = Folder.WriteProject(QStringLiteral("moment.ini"), {});
  const struct {
    const char* Out;
    QStringList Options;
    const char* HeldAt;  // the start of the work file's name
    int Signal;
  } Runs[] = {
      {"moment.swf", {"--html"}, "moment.swf.", SIGTERM},
      {"moment.swf", {"--html"}, "moment.html.", SIGINT},
      {"moment.gif", {"--rate", "4"}, "moment.gif.", SIGHUP},
      {"moment.gif", {"--rate", "4"}, "capture-", SIGTERM},
  };
  for (const auto& R : Runs) {
    SCOPED_TRACE(std::string(R.Out) + " held at " + R.HeldAt);
    const QStringList Olds = {Folder.Path(QStringLiteral("moment.swf")), Folder.Path(QStringLiteral("moment.gif")),
                              Folder.Path(QStringLiteral("moment.html"))};
    for (const QString& Old : Olds) WriteFile(Old, "old " + Old.toUtf8());
    const QTemporaryDir PipeFolder;
    THoldPipe Hold(PipeFolder.path().toStdString(), R.HeldAt);
    ASSERT_TRUE(Hold.Ready());
    QProcess Tool;
    Folder.StartPublish(Tool, Project, Folder.Path(QLatin1String(R.Out)), R.Options,
                        {QString::fromStdString(Hold.PipeVariable()), QString::fromStdString(Hold.NamedVariable())});
    ASSERT_TRUE(Tool.waitForStarted(60000));
    const std::string Held = Hold.WaitForHold([&Tool] { return !Tool.waitForFinished(0); });
    ASSERT_FALSE(Held.empty()) << "the tool never held: " << Tool.readAllStandardError().toStdString();
    EXPECT_TRUE(QFile::exists(QString::fromStdString(Held))) << Held;
    ::kill(static_cast<pid_t>(Tool.processId()), R.Signal);
    ASSERT_TRUE(Tool.waitForFinished(300000));
    EXPECT_EQ(Tool.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Tool.exitCode(), 128 + R.Signal);
    EXPECT_EQ(ToolMessages(Tool.readAllStandardError()),
              std::string("lumivox-publish: Stopped by signal ") + StopName(R.Signal) + "\n");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Held))) << Held;
    EXPECT_EQ(WorkFiles(Folder), "");
    for (const QString& Old : Olds) EXPECT_EQ(ReadAll(Old), "old " + Old.toUtf8()) << Old.toStdString();
  }
}

// Waits until the work file of Out ("NAME.XXXXXX.part") holds more than
// Bytes bytes, or the tool has ended.
void WaitForWorkFileBytes(const TPublishFolder& Folder, const QString& Out, qint64 Bytes, QProcess& Tool) {
  QElapsedTimer Clock;
  Clock.start();
  const QString Pattern = QFileInfo(Out).fileName() + QStringLiteral(".*.part");
  const auto Holds = [&] {
    const QFileInfoList Parts = QDir(Folder.Path(QString())).entryInfoList({Pattern}, QDir::Files);
    return std::any_of(Parts.begin(), Parts.end(), [&](const QFileInfo& Part) { return Part.size() > Bytes; });
  };
  while (Clock.elapsed() < 300000 && !Tool.waitForFinished(0) && !Holds()) QThread::msleep(5);
}

// A stop signal once the capture has taken frames (the AVI's work file
// holds several) stops the capture at its next frame: the tool says so
// once, naming the first signal, and exits with 128 + its number (a
// second signal changes neither), long before the capture of the ten-minute
// banner would end; it tells no frame count, and leaves no work file and the
// old file as it was. Under nohup, Ctrl-C to the job reaches the tool: the
// tool is back in the job's process group once the player has started. So
// it does under setsid and nohup, where the tool works in a child process,
// and a signal to the tool's own process reaches that child too.
TEST_F(PublishRoad, AStopSignalAfterTheFirstFramesEndsTheCaptureAtItsNextFrame) {
  TPublishProject Long;
  Long.OneByOne = true;
  Long.FirstItemSeconds = 600;
  const QString Project = Folder.WriteProject(QStringLiteral("frames.ini"), Long);
  // A frame of the 201 x 100 banner is 100 rows of 604 bytes in the AVI.
  constexpr qint64 ThreeFrames = 3 * 100 * 604;
  const struct {
    const char* Out;
    int First;
    int Second;  // 0: none
    bool Nohup;  // SIGHUP ignored and the tool a job of its own; the signal goes to the job
    bool Setsid = false;  // SIGHUP ignored and the tool leading a session of its own
  } Runs[] = {
      {"frames.avi", SIGTERM, 0, false},
      // Were both pending at once, the lower number would come first: SIGINT either way.
      {"frames.avi", SIGINT, SIGTERM, false},
      {"frames.avi", SIGINT, 0, true},
      {"frames.avi", SIGINT, 0, true, true},
      {"frames.avi", SIGTERM, 0, false, true},
  };
  for (const auto& R : Runs) {
    SCOPED_TRACE(std::string(StopName(R.First)) + (R.Second ? std::string(" then ") + StopName(R.Second) : "") +
                 (R.Nohup ? " under nohup" : "") + (R.Setsid ? " and setsid" : ""));
    const QString Out = Folder.Path(QLatin1String(R.Out));
    WriteFile(Out, "old");
    QProcess Tool;
    if (R.Setsid) {
      Tool.setChildProcessModifier([] {
        ::setsid();
        SetChildStopSignals(SIGHUP);
      });
    } else if (R.Nohup) {
      Tool.setChildProcessModifier([] {
        SetChildStopSignals(SIGHUP);
        ::setpgid(0, 0);
      });
    }
    Folder.StartPublish(Tool, Project, Out, {"--video-rate", "24", "--max-seconds", "600"});
    ASSERT_TRUE(Tool.waitForStarted(60000));
    WaitForWorkFileBytes(Folder, Out, ThreeFrames, Tool);
    ASSERT_EQ(Tool.state(), QProcess::Running) << Tool.readAllStandardError().toStdString();
    const auto Pid = static_cast<pid_t>(Tool.processId());
    ::kill(R.Nohup ? -Pid : Pid, R.First);
    QByteArray Errors;
    // The second once the first is heard: two at once may be taken by two threads in either order.
    if (R.Second != 0) {
      const bool Running = WaitForStopSaid(Tool, Errors);
      EXPECT_TRUE(Running) << "the capture ended before a second signal could come";
      if (Running) ::kill(Pid, R.Second);
    }
    const bool Ended = Tool.waitForFinished(60000);
    if (!Ended) ::kill(Pid, SIGKILL);
    ASSERT_TRUE(Ended) << "the capture ran on after the signal";
    Errors += Tool.readAllStandardError();
    EXPECT_EQ(Tool.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Tool.exitCode(), 128 + R.First) << Errors.toStdString();
    EXPECT_EQ(ToolMessages(Errors), std::string("lumivox-publish: Stopped by signal ") + StopName(R.First) + "\n");
    EXPECT_FALSE(Tool.readAllStandardOutput().contains("frames")) << "a stopped capture told its frames";
    EXPECT_EQ(WorkFiles(Folder), "");
    EXPECT_EQ(ReadAll(Out), "old");
  }
}

// A signal ignored when the publish started (SIGHUP under nohup, also with
// the tool leading a session of its own under setsid, SIGINT in a
// background job) stays ignored, also once the player has started: sent
// again and again to the tool's whole process group, as a closed terminal
// sends it to a job, while the capture is held after its first frame (the
// player and its helper processes running) and then on to the end, it
// changes nothing (the player's helpers hear none of it), and the GIF is
// published with all its frames.
TEST_F(PublishRoad, ASignalIgnoredAtTheStartStaysIgnored) {
  const QString Project = Folder.WriteProject(QStringLiteral("nohup.ini"), {});
  const int Frames = PredictedFrames({}, 4);
  ASSERT_GT(Frames, 2);
  enum class TStart { Nohup, SetsidNohup, Background };
  const struct {
    int Signal;
    TStart Start;
    const char* Name;
  } Runs[] = {
      {SIGHUP, TStart::Nohup, "nohup"},
      {SIGHUP, TStart::SetsidNohup, "setsid nohup"},
      {SIGINT, TStart::Background, "a background job"},
  };
  for (const auto& R : Runs) {
    SCOPED_TRACE(R.Name);
    const QString Gif = Folder.Path(QStringLiteral("nohup%1.gif").arg(static_cast<int>(R.Start)));
    const QTemporaryDir PipeFolder;
    THoldPipe Hold(PipeFolder.path().toStdString(), "");
    ASSERT_TRUE(Hold.Ready());
    QProcess Tool;
    // A job of its own, as a shell with job control starts it, or a session.
    switch (R.Start) {
      case TStart::Nohup:
        Tool.setChildProcessModifier([] {
          SetChildStopSignals(SIGHUP);
          ::setpgid(0, 0);
        });
        break;
      case TStart::SetsidNohup:
        Tool.setChildProcessModifier([] {
          ::setsid();
          SetChildStopSignals(SIGHUP);
        });
        break;
      case TStart::Background:
        Tool.setChildProcessModifier([] {
          SetChildStopSignals(SIGINT);
          ::setpgid(0, 0);
        });
        break;
    }
    Folder.StartPublish(Tool, Project, Gif, {"--rate", "4"},
                        {QString::fromStdString(Hold.PipeVariable()), QStringLiteral("LUMIVOX_HOLD_AFTER_FRAME=1")});
    ASSERT_TRUE(Tool.waitForStarted(60000));
    const auto Group = -static_cast<pid_t>(Tool.processId());
    ASSERT_EQ(Hold.WaitForHold([&Tool] { return !Tool.waitForFinished(0); }), "frame 1")
        << Tool.readAllStandardError().toStdString();
    for (int Sent = 0; Sent < 20; ++Sent) ASSERT_EQ(::kill(Group, R.Signal), 0);
    Hold.Release();
    QElapsedTimer Clock;
    Clock.start();
    while (Clock.elapsed() < 300000 && !Tool.waitForFinished(50)) ::kill(Group, R.Signal);
    ASSERT_EQ(Tool.state(), QProcess::NotRunning);
    EXPECT_EQ(Tool.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Tool.exitCode(), 0) << Tool.readAllStandardError().toStdString();
    EXPECT_TRUE(Tool.readAllStandardOutput().startsWith(QStringLiteral("frames %1\n").arg(Frames).toUtf8()));
    EXPECT_EQ(Json(PillowGifInfo(Gif))["n_frames"].toInt(), Frames);
  }
}

// A stop signal that comes after the capture's last frame (the tool held
// there), while the capture winds up, still stops the publish: it says so
// once, exits with 128 + the signal's number, tells no frame count, and
// leaves the old files as they were and no work file.
TEST_F(PublishRoad, AStopSignalAfterTheCapturesLastFrameStillStops) {
  const QString Project = Folder.WriteProject(QStringLiteral("last.ini"), {});
  const struct {
    const char* Out;
    QStringList Options;
    int Signal;
  } Runs[] = {
      {"last.gif", {"--rate", "4"}, SIGTERM},
      {"last.avi", {"--video-rate", "4"}, SIGINT},
      {"last.swf", {"--mobile", "--html", "--rate", "4"}, SIGHUP},
  };
  for (const auto& R : Runs) {
    SCOPED_TRACE(std::string(R.Out) + " " + StopName(R.Signal));
    const QStringList Olds = {Folder.Path(QLatin1String(R.Out)), Folder.Path(QStringLiteral("last.gif")),
                              Folder.Path(QStringLiteral("last.html"))};
    for (const QString& Old : Olds) WriteFile(Old, "old " + Old.toUtf8());
    const QTemporaryDir PipeFolder;
    THoldPipe Hold(PipeFolder.path().toStdString(), "");
    ASSERT_TRUE(Hold.Ready());
    QProcess Tool;
    Folder.StartPublish(Tool, Project, Folder.Path(QLatin1String(R.Out)), R.Options,
                        {QString::fromStdString(Hold.PipeVariable()), QStringLiteral("LUMIVOX_HOLD_AFTER_FRAME=2")});
    ASSERT_TRUE(Tool.waitForStarted(60000));
    ASSERT_EQ(Hold.WaitForHold([&Tool] { return !Tool.waitForFinished(0); }), "frame 2")
        << Tool.readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(Tool.processId()), R.Signal);
    ASSERT_TRUE(Tool.waitForFinished(300000));
    EXPECT_EQ(Tool.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Tool.exitCode(), 128 + R.Signal);
    EXPECT_EQ(ToolMessages(Tool.readAllStandardError()),
              std::string("lumivox-publish: Stopped by signal ") + StopName(R.Signal) + "\n");
    EXPECT_FALSE(Tool.readAllStandardOutput().contains("frames")) << "a stopped capture told its frames";
    EXPECT_EQ(WorkFiles(Folder), "");
    for (const QString& Old : Olds) EXPECT_EQ(ReadAll(Old).left(64).toStdString(), "old " + Old.toStdString());
  }
}

// A publish killed outright leaves its work files; the next publish to the
// name removes them, while the work file of a publish to the name that is
// still running stays, and that publish finishes.
TEST_F(PublishRoad, TheNextPublishRemovesTheWorkFilesOfAKilledOne) {
  TPublishProject Long;
  Long.OneByOne = true;
  Long.FirstItemSeconds = 8;
  const QString LongProject = Folder.WriteProject(QStringLiteral("long.ini"), Long);
  const QString ShortProject = Folder.WriteProject(QStringLiteral("short.ini"), {});
  const QString Avi = Folder.Path(QStringLiteral("kept.avi"));

  QProcess Killed;
  Folder.StartPublish(Killed, LongProject, Avi, {"--video-rate", "24"});
  ASSERT_TRUE(Killed.waitForStarted(60000));
  WaitForTheCapture(Folder, Killed);
  QThread::msleep(300);
  ::kill(static_cast<pid_t>(Killed.processId()), SIGKILL);
  ASSERT_TRUE(Killed.waitForFinished(60000));
  const QStringList Left = QDir(Folder.Path(QString())).entryList({QStringLiteral("kept.avi.*.part")}, QDir::Files);
  ASSERT_EQ(Left.size(), 1) << "the killed run leaves its work file";
  const QStringList LeftMovies = QDir(Folder.WorkFolder()).entryList({QStringLiteral("capture-*")}, QDir::Files);
  ASSERT_EQ(LeftMovies.size(), 1) << "and its work movie";

  // A publish that is still running, held still while the next one runs.
  QProcess Running;
  Folder.StartPublish(Running, LongProject, Avi, {"--video-rate", "4"});
  ASSERT_TRUE(Running.waitForStarted(60000));
  WaitForTheCapture(Folder, Running, LeftMovies);
  ASSERT_EQ(Running.state(), QProcess::Running);
  ::kill(static_cast<pid_t>(Running.processId()), SIGSTOP);
  const TRun Next = Run(ShortProject, Avi, {"--video-rate", "4"});
  ::kill(static_cast<pid_t>(Running.processId()), SIGCONT);
  ASSERT_EQ(Next.Status, 0) << Next.Errors.toStdString();
  const QStringList Now = QDir(Folder.Path(QString())).entryList({QStringLiteral("kept.avi.*.part")}, QDir::Files);
  EXPECT_EQ(Now.size(), 1) << Now.join(' ').toStdString();
  EXPECT_FALSE(Now.contains(Left.first())) << "the killed run's work file is gone";
  const QStringList Movies = QDir(Folder.WorkFolder()).entryList({QStringLiteral("capture-*")}, QDir::Files);
  EXPECT_EQ(Movies.size(), 1) << "the running publish's, not the killed one's: " << Movies.join(' ').toStdString();
  EXPECT_FALSE(Movies.contains(LeftMovies.first()));

  ASSERT_TRUE(Running.waitForFinished(300000));
  EXPECT_EQ(Running.exitCode(), 0) << Running.readAllStandardError().toStdString();
  EXPECT_EQ(WorkFiles(Folder), "");
  EXPECT_EQ(Entries(Folder.Path(QString()), QStringLiteral("kept.avi*")), "kept.avi");
}

// While publishes replace an SWF and its page, a reader opening them in a
// loop (as a web server serving the folder does) always finds them.
TEST_F(PublishRoad, AReaderAlwaysFindsTheFilesWhilePublishesReplaceThem) {
  const QString Project = Folder.WriteProject(QStringLiteral("served.ini"), {});
  const QString Swf = Folder.Path(QStringLiteral("served.swf"));
  Folder.Publish(Project, Swf, {"--html"});
  TOpenWatcher Watcher({Swf, Folder.Path(QStringLiteral("served.html"))});
  for (int Round = 0; Round < 8; ++Round) Folder.Publish(Project, Swf, {"--html"});
  Watcher.Stop();
  EXPECT_GT(Watcher.Opens(), 0);
  EXPECT_EQ(Watcher.Missing(), 0) << "of " << Watcher.Opens() << " opens";
}

// The width in an uncompressed SWF file's header, in pixels; -1 for another file.
int SwfWidth(const QString& File) {
  const QByteArray Bytes = ReadAll(File).left(32);
  if (Bytes.size() < 17 || Bytes[0] != 'F') return -1;
  // The frame rectangle: 5 bits giving the field size, then Xmin and Xmax in twips.
  const auto Bit = [&](int Index) { return (static_cast<uint8_t>(Bytes[8 + Index / 8]) >> (7 - Index % 8)) & 1; };
  const auto Field = [&](int From, int Bits) {
    int Value = 0;
    for (int I = 0; I < Bits; ++I) Value = Value << 1 | Bit(From + I);
    return Value;
  };
  const int Bits = Field(0, 5);
  return (Field(5 + Bits, Bits) - Field(5, Bits)) / 20;
}

// Five publishes of an SWF with the GIF beside it and the page, to one
// name at once, each of a banner of its own width: all succeed, and the
// SWF, the GIF and the page that remain are one publish's.
TEST_F(PublishRoad, FivePublishesToOneNameAtOnceLeaveOnePublishsWholeSet) {
  const QString Swf = Folder.Path(QStringLiteral("five.swf"));
  std::vector<std::unique_ptr<QProcess>> Tools;
  for (int Width = 201; Width <= 205; ++Width) {
    TPublishProject Banner;
    Banner.Width = Width;
    const QString Project = Folder.WriteProject(QStringLiteral("five%1.ini").arg(Width), Banner);
    Tools.push_back(std::make_unique<QProcess>());
    Folder.StartPublish(*Tools.back(), Project, Swf, {"--mobile", "--html", "--rate", "4"});
  }
  for (const auto& Tool : Tools) {
    ASSERT_TRUE(Tool->waitForFinished(300000));
    EXPECT_EQ(Tool->exitCode(), 0) << Tool->readAllStandardError().toStdString();
  }
  const int Width = SwfWidth(Swf);
  EXPECT_GE(Width, 201);
  EXPECT_LE(Width, 205);
  EXPECT_EQ(Json(PillowGifInfo(Folder.Path(QStringLiteral("five.gif"))))["size"].toArray().first().toInt(), Width);
  EXPECT_TRUE(ReadAll(Folder.Path(QStringLiteral("five.html"))).contains(" width=\"" + QByteArray::number(Width) + "\""));
  EXPECT_EQ(WorkFiles(Folder), "");
}

// Names: one as long as the folder takes is written (the work names are
// cut to fit), a longer one is refused before the capture saying how long
// it may be, a link is followed and kept, and a name whose bytes are not
// UTF-8 is refused saying so (it would be written under another name).
TEST_F(PublishRoad, NamesAreWrittenAsChosenOrRefusedBeforeTheCapture) {
  const QString Project = Folder.WriteProject(QStringLiteral("names.ini"), {});
  const long Max = ::pathconf(QFile::encodeName(Folder.Path(QString())).constData(), _PC_NAME_MAX);
  ASSERT_GE(Max, 245);
  const QString Fits = Folder.Path(QString(240 - 4, u'g') + QStringLiteral(".gif"));
  const TRun Written = Run(Project, Fits, {"--rate", "4", "--html"});
  ASSERT_EQ(Written.Status, 0) << Written.Errors.toStdString();
  EXPECT_GT(Json(PillowGifInfo(Fits))["n_frames"].toInt(), 1);
  EXPECT_TRUE(QFile::exists(Folder.Path(QString(240 - 4, u'g') + QStringLiteral(".html"))));

  const QString TooLong = Folder.Path(QString(Max - 3, u'g') + QStringLiteral(".gif"));
  const TRun Refused = Run(Project, TooLong, {"--rate", "4"});
  EXPECT_EQ(Refused.Status, 1);
  EXPECT_EQ(ToolMessages(Refused.Errors), "lumivox-publish: Cannot write the GIF file " + TooLong.toStdString() +
                                              ": its name is " + std::to_string(Max + 1) +
                                              " bytes long, and a name in its folder may be at most " + std::to_string(Max) +
                                              " bytes long\n");
  EXPECT_EQ(Refused.Output.toStdString(), "");  // no "frames" line: no capture

  ASSERT_TRUE(QDir().mkdir(Folder.Path(QStringLiteral("real"))));
  const QString Link = Folder.Path(QStringLiteral("linked.gif"));
  ASSERT_EQ(::symlink("real/banner.gif", QFile::encodeName(Link).constData()), 0);
  const TRun Linked = Run(Project, Link, {"--rate", "4"});
  ASSERT_EQ(Linked.Status, 0) << Linked.Errors.toStdString();
  EXPECT_TRUE(QFileInfo(Link).isSymLink());
  EXPECT_GT(Json(PillowGifInfo(Folder.Path(QStringLiteral("real/banner.gif"))))["n_frames"].toInt(), 1);

  const std::string Before = Entries(Folder.Path(QString()), QStringLiteral("*"));
  QByteArray Errors;
  const QByteArray Latin1 = QFile::encodeName(Folder.Path(QString())) + "caf\xE9.gif";
  EXPECT_EQ(Folder.PublishBytes({QFile::encodeName(Project), Latin1, "--rate", "4"}, Errors), 1);
  EXPECT_EQ(ToolMessages(Errors), "lumivox-publish: Cannot write the GIF file " + Folder.Path(QString()).toStdString() +
                                      "caf\\xE9.gif: its name is not UTF-8; give it a name in UTF-8\n");
  EXPECT_EQ(Entries(Folder.Path(QString()), QStringLiteral("*")), Before);

  // A project file so named is there, and refused all the same.
  const QByteArray Latin1Project = QFile::encodeName(Folder.Path(QString())) + "/caf\xE9.ini";
  ASSERT_EQ(::link(QFile::encodeName(Project).constData(), Latin1Project.constData()), 0);
  const QString Gif = Folder.Path(QStringLiteral("cafe.gif"));
  QByteArray ProjectErrors;
  EXPECT_EQ(Folder.PublishBytes({Latin1Project, QFile::encodeName(Gif), "--rate", "4"}, ProjectErrors), 1);
  EXPECT_EQ(ToolMessages(ProjectErrors), "lumivox-publish: Cannot read the project file " + Folder.Path(QString()).toStdString() +
                                             "/caf\\xE9.ini: its name is not UTF-8; give it a name in UTF-8\n");
  EXPECT_FALSE(QFile::exists(Gif));
}

// A folder where only a file's owner may replace it (sticky, as /tmp):
// publishing over another user's file there is refused before the capture,
// naming the file, and the file stays. The publish runs as another user
// (nobody) for real.
TEST_F(PublishRoad, AnotherUsersFileInAStickyFolderIsRefusedBeforeTheCapture) {
  ASSERT_EQ(::geteuid(), 0u) << "the test makes another user's file; it runs as root";
  const QString Project = Folder.WriteProject(QStringLiteral("sticky.ini"), {});
  const QString Sticky = Folder.Path(QStringLiteral("shared"));
  ASSERT_TRUE(QDir().mkdir(Sticky));
  ASSERT_EQ(::chmod(QFile::encodeName(Sticky).constData(), 01777), 0);
  const QString Gif = Folder.Path(QStringLiteral("shared/roots.gif"));
  WriteFile(Gif, "root's");
  // Nobody reads the project and the templates, and passes through to the folder.
  for (const QString& Path : {Folder.Path(QString()), Folder.ProgramFolder(), Project}) {
    ASSERT_EQ(::chmod(QFile::encodeName(Path).constData(), QFileInfo(Path).isDir() ? 0755 : 0644), 0);
  }
  QProcess Tool;
  Tool.setChildProcessModifier([] {
    SetChildStopSignals();
    const gid_t Group = 65534;
    if (::setgroups(1, &Group) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
  });
  Folder.StartPublish(Tool, Project, Gif, {"--rate", "4"});
  ASSERT_TRUE(Tool.waitForFinished(300000));
  EXPECT_EQ(Tool.exitCode(), 1);
  EXPECT_EQ(ToolMessages(Tool.readAllStandardError()),
            "lumivox-publish: Cannot write the GIF file " + Gif.toStdString() +
                ": it belongs to another user, and in its folder only a file's owner may replace it\n");
  EXPECT_EQ(Tool.readAllStandardOutput().toStdString(), "");
  EXPECT_EQ(ReadAll(Gif), "root's");
  EXPECT_EQ(Entries(Sticky, QStringLiteral("*")), "roots.gif");
}

// ---- Names that are no files; a sound that is none ----

bool IsFifo(const QString& Path) {
  struct stat Info {};
  return ::lstat(QFile::encodeName(Path).constData(), &Info) == 0 && S_ISFIFO(Info.st_mode);
}

// A name that stands for a named pipe, directly or through a link (here
// the GIF beside an SWF), is refused before anything is composed or
// captured, naming the file and saying what it is; the pipe and the link
// stay, and no file of the publish is made.
TEST_F(PublishRoad, ANameThatIsANamedPipeIsRefusedBeforeTheCapture) {
  const QString Project = Folder.WriteProject(QStringLiteral("pipes.ini"), {});
  const QString Pipe = Folder.Path(QStringLiteral("pipe.gif"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(Pipe).constData(), 0644), 0);
  const QString Linked = Folder.Path(QStringLiteral("banner.gif"));
  ASSERT_EQ(::symlink("pipe.gif", QFile::encodeName(Linked).constData()), 0);
  const struct {
    const char* Out;
    QString Refused;
    std::string Reason;
  } Cases[] = {
      {"pipe.gif", Pipe, "it is a named pipe (FIFO), not a regular file"},
      {"banner.swf", Linked, "it is a link to " + Pipe.toStdString() + ", a named pipe (FIFO), not a regular file"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Out);
    const TRun Result = Run(Project, Folder.Path(QLatin1String(C.Out)), {"--mobile", "--html", "--rate", "4"});
    EXPECT_EQ(Result.Status, 1);
    EXPECT_EQ(ToolMessages(Result.Errors),
              "lumivox-publish: Cannot write the GIF file " + C.Refused.toStdString() + ": " + C.Reason + "\n");
    EXPECT_EQ(Result.Output.toStdString(), "");  // no "frames" line: no capture
    EXPECT_EQ(WorkFiles(Folder), "");
    EXPECT_TRUE(IsFifo(Pipe));
    EXPECT_TRUE(QFileInfo(Linked).isSymLink());
    EXPECT_EQ(Entries(Folder.Path(QString()), QStringLiteral("*.swf")), "");
    EXPECT_EQ(Entries(Folder.Path(QString()), QStringLiteral("*.html")), "");
  }
}

// A GIF or an AVI carries no sound, so a sound file that is there but no
// sound does not stop it; the SWF, which carries it, fails with the sound's
// error and leaves no file.
TEST_F(PublishRoad, ASoundFileThatIsNoSoundStopsOnlyTheSwf) {
  TPublishProject Banner;
  Banner.SoundFile = Folder.Path(QStringLiteral("noise.mp3"));
  WriteFile(Banner.SoundFile, QByteArray("this is no sound at all\n").repeated(40));
  const QString Project = Folder.WriteProject(QStringLiteral("noise.ini"), Banner);
  for (const char* Name : {"noise.gif", "noise.avi"}) {
    SCOPED_TRACE(Name);
    const TRun Result = Run(Project, Folder.Path(QLatin1String(Name)), {"--rate", "4", "--video-rate", "4"});
    EXPECT_EQ(Result.Status, 0) << Result.Errors.toStdString();
    EXPECT_TRUE(Result.Output.contains("\nfiles " + QByteArray(Name) + "\n")) << Result.Output.toStdString();
    EXPECT_TRUE(QFile::exists(Folder.Path(QLatin1String(Name))));
  }
  const QString Swf = Folder.Path(QStringLiteral("noise.swf"));
  const TRun Refused = Run(Project, Swf, {"--mobile", "--rate", "4"});
  EXPECT_EQ(Refused.Status, 1);
  EXPECT_EQ(ToolMessages(Refused.Errors), "lumivox-publish: The sound file \"" + Banner.SoundFile.toStdString() +
                                             "\" cannot be used: No MPEG audio frame was found\n");
  EXPECT_FALSE(QFile::exists(Swf));
  EXPECT_EQ(WorkFiles(Folder), "");
}

}  // namespace
}  // namespace lumivox::test
