// The frame capture on movies built for it: which movie frame each captured
// frame shows, at the movie's rate and at others, with a stream sound, on a
// movie the player needs several ticks to read, and how a capture ends.
#include "app/publish/frame_capture.h"
#include "external_tools.h"
#include "player/flash_player_control.h"
#include "player/frame_reports.h"
#include "player/player_errors.h"
#include "swf/stream.h"
#include "swf/stream_reader.h"

#include "movie/flash_movie.h"
#include "movie/flash_shape.h"
#include "movie/flash_sound.h"
#include "movie/flash_sprite.h"
#include "tests/app/publish_projects.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>

namespace lumivox {
namespace {

// Frame N fills the stage with its own colour.
QRgb FrameColor(int N) { return qRgb((N * 37 + 20) % 256, (N * 91 + 50) % 256, (N * 13 + 100) % 256); }

// The movie frame a picture shows (by the colour at its middle), -1 for none.
int ShownFrame(const QImage& Picture, int Frames) {
  const QRgb Middle = Picture.pixel(Picture.width() / 2, Picture.height() / 2) & 0xFFFFFF;
  for (int N = 0; N < Frames; ++N) {
    if ((FrameColor(N) & 0xFFFFFF) == Middle) return N;
  }
  return -1;
}

struct TMovieSpec {
  int Width = 64;
  int Height = 48;
  float Rate = 24;
  int Frames = 24;
  int StopAt = -1;            // a stop() in this frame
  QString StreamWav;          // the movie's stream sound, as 4-bit ADPCM
  int ShapesInFirstFrame = 0; // unused shapes that make frame 0 long to read
  // A clip placed in frame StopAt, as an item: a square in the top left
  // corner that moves a pixel a frame (or stands), for ClipFrames frames;
  // then it plays the timeline on.
  int ClipFrames = 0;
  bool ClipMoves = false;
};

// The clip of TMovieSpec: its last frame plays its parent and stops.
TFlashSprite* AddClip(TFlashMovie& Movie, const TMovieSpec& Banner) {
  TFlashShape* Square = Movie.AddRectangle(0, 0, 8, 8);
  Square->SetSolidColor(TSWFRGBARec{255, 255, 255, 255});
  TFlashSprite* Clip = Movie.AddSprite();
  for (int N = 0; N < Banner.ClipFrames; ++N) {
    if (N == 0 || Banner.ClipMoves) {
      if (N > 0) Clip->RemoveObject(1);
      Clip->PlaceObject(Square, 1)->SetTranslate(Banner.ClipMoves ? N % 20 : 0, 0);
    }
    if (N == Banner.ClipFrames - 1) {
      TFlashActionScript& A = Clip->FrameScript();
      A.Push({int64_t{0}, std::string("_parent")});
      A.GetVariable();
      A.Push({std::string("play")});
      A.CallMethod();
      A.Pop();
      A.Stop();
    }
    Clip->ShowFrame();
  }
  return Clip;
}

void WriteMovie(const QString& Path, const TMovieSpec& Banner) {
  TFlashMovie Movie(0, 0, Banner.Width, Banner.Height, Banner.Rate, true);
  if (!Banner.StreamWav.isEmpty()) {
    TFlashSound& Sound = Movie.BackgroundSound();
    Sound.Loop = false;
    Sound.LoadFromFile(Banner.StreamWav.toStdString());
    Sound.SetWaveCompressBits(4);
  }
  for (int N = 0; N < Banner.Frames; ++N) {
    TFlashShape* Fill = Movie.AddRectangle(0, 0, Banner.Width, Banner.Height);
    const QRgb C = FrameColor(N);
    Fill->SetSolidColor(TSWFRGBARec{uint8_t(qRed(C)), uint8_t(qGreen(C)), uint8_t(qBlue(C)), 255});
    if (N > 0) Movie.RemoveObject(1);
    Movie.PlaceObject(Fill, 1);
    if (N == 0) {
      for (int I = 0; I < Banner.ShapesInFirstFrame; ++I) Movie.AddRectangle(0, 0, 1 + I % 7, 1 + I % 5);
    }
    if (N == Banner.StopAt) Movie.FrameScript().Stop();
    if (N == Banner.StopAt && Banner.ClipFrames > 0) Movie.PlaceObject(AddClip(Movie, Banner), 2);
    Movie.ShowFrame();
  }
  Movie.BuildBodyStream();
  Movie.SaveToFile(Path.toStdString());
}

QString WriteTone(const QTemporaryDir& Dir) {
  const QString Wav = Dir.filePath(QStringLiteral("tone.wav"));
  QProcess Ffmpeg;
  Ffmpeg.start(QStringLiteral("ffmpeg"), {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                          "sine=frequency=440:sample_rate=22050:duration=3", "-c:a", "pcm_s16le", Wav});
  if (!Ffmpeg.waitForFinished(300000) || Ffmpeg.exitCode() != 0) return QString();
  return Wav;
}

// Stream-sound tags (heads and blocks) at the top level and in sprites, and
// the frames of the sprites.
struct TStreamCount {
  int Tags = 0;
  std::vector<int> SpriteFrames;
};

TStreamCount CountStreamTags(std::vector<uint8_t> Bytes) {
  TSWFStreamReader Reader;
  Reader.LoadFromBytes(std::move(Bytes));
  Reader.ParseTags(true, false);
  TStreamCount Count;
  const auto IsStream = [](uint16_t Id) { return Id == 18 || Id == 19 || Id == 45; };
  for (const auto& Info : Reader.TagList) {
    Count.Tags += IsStream(Info->TagID);
    if (Info->TagID != 39) continue;
    int Frames = 0;
    for (const auto& Child : Info->Children) {
      Count.Tags += IsStream(Child->TagID);
      Frames += Child->TagID == 1;
    }
    Count.SpriteFrames.push_back(Frames);
  }
  return Count;
}

// What the player gets for a capture holds no stream sound, neither the
// movie's nor a sprite's, and keeps every frame.
TEST(CaptureMovie, StreamSoundsAreLeftOutOfTheMovieAndItsSprites) {
  QTemporaryDir Dir;
  const QString Wav = WriteTone(Dir);
  ASSERT_FALSE(Wav.isEmpty());
  TFlashMovie Movie(0, 0, 40, 30, 12, true);
  Movie.BackgroundSound().LoadFromFile(Wav.toStdString());
  TFlashSprite* Sprite = Movie.AddSprite();
  Sprite->StreamSound().LoadFromFile(Wav.toStdString());
  Sprite->ShowFrame(5);
  Movie.PlaceObject(Sprite, 1);
  Movie.ShowFrame(6);
  Movie.BuildBodyStream();
  TMemoryStream Out;
  Movie.SaveToStream(Out);
  const std::vector<uint8_t> Bytes = Out.TakeBytes();

  const TStreamCount With = CountStreamTags(InstrumentFrameReports(std::vector<uint8_t>(Bytes), false).Bytes);
  EXPECT_GE(With.Tags, 2 + 5 + 6);
  TPlayableMovie Silent = InstrumentFrameReports(std::vector<uint8_t>(Bytes), true);
  EXPECT_EQ(Silent.TotalFrames, 6);
  EXPECT_TRUE(Silent.ReportsFrames);
  const TStreamCount Without = CountStreamTags(std::move(Silent.Bytes));
  EXPECT_EQ(Without.Tags, 0);
  EXPECT_EQ(Without.SpriteFrames, std::vector<int>{5});
  EXPECT_EQ(With.SpriteFrames, std::vector<int>{5});
}

class FrameCapture : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    Player = std::make_unique<TFlashPlayerControl>();
    Player->show();
  }
  static void TearDownTestSuite() { Player.reset(); }

  QString MoviePath(const TMovieSpec& Banner) {
    const QString Path = Dir.filePath(QStringLiteral("movie%1.swf").arg(++Made));
    WriteMovie(Path, Banner);
    return Path;
  }

  TCaptureJob Job(const QString& File, const TMovieSpec& Banner, int Rate) {
    TCaptureJob J;
    J.MovieFile = File;
    J.Width = Banner.Width;
    J.Height = Banner.Height;
    J.FrameRate = Rate;
    J.DynamicItems = true;
    return J;
  }

  // The movie frame every captured frame shows.
  std::vector<int> Shown(const TCaptureJob& J, int Frames, int Limit = 1000) {
    TFrameCapture Capture(*Player, J);
    Capture.Start();
    std::vector<int> Result;
    QImage Frame;
    while (static_cast<int>(Result.size()) < Limit && Capture.TakeFrame(Frame)) {
      EXPECT_EQ(Frame.size(), QSize(J.Width, J.Height));
      Result.push_back(ShownFrame(Frame, Frames));
      if (Result.back() < 0 && Result.size() == 1) {
        ADD_FAILURE() << "the first frame shows " << std::hex << Frame.pixel(J.Width / 2, J.Height / 2);
      }
    }
    return Result;
  }

  static std::vector<int> Range(int From, int Count, int Every = 1) {
    std::vector<int> R;
    for (int I = 0; I < Count; ++I) R.push_back(From + I * Every);
    return R;
  }

  static inline std::unique_ptr<TFlashPlayerControl> Player;
  QTemporaryDir Dir;
  int Made = 0;
};

// The step clock moves 1000 / rate ms per captured frame: at the movie's rate
// every frame once, at half of it every other frame, at twice it each frame
// twice, and at a rate that divides neither the frame due at each moment
// (frame k of a 10 fps capture of a 24 fps movie: frame floor(2.4 k)). The
// movie stops on its last frame, which ends the capture.
TEST_F(FrameCapture, EachFrameShowsTheMovieFrameDueAtItsMoment) {
  TMovieSpec Banner;
  Banner.Frames = 24;
  Banner.StopAt = 23;
  const QString File = MoviePath(Banner);
  std::vector<int> Twice;
  for (int N = 0; N < 23; ++N) Twice.insert(Twice.end(), {N, N});
  Twice.push_back(23);
  std::vector<int> Half = Range(0, 12, 2);
  Half.push_back(23);
  struct TCase {
    int Rate;
    std::vector<int> Expected;
  } Cases[] = {
      {24, Range(0, 24)},
      {12, Half},
      {48, Twice},
      {10, {0, 2, 4, 7, 9, 12, 14, 16, 19, 21, 23}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Rate);
    EXPECT_EQ(Shown(Job(File, Banner, C.Rate), Banner.Frames), C.Expected);
  }
}

// The player holds a timeline with a stream sound to its audio clock, which
// runs in real time; the capture must step such a movie frame by frame too.
TEST_F(FrameCapture, AStreamSoundDoesNotHoldTheTimeline) {
  const QString Wav = WriteTone(Dir);
  ASSERT_FALSE(Wav.isEmpty());
  TMovieSpec Banner;
  Banner.Frames = 48;
  Banner.StopAt = 47;
  Banner.StreamWav = Wav;
  const QString File = MoviePath(Banner);
  EXPECT_EQ(Shown(Job(File, Banner, 24), Banner.Frames), Range(0, 48));
}

// A large movie in a player just made: the view takes the movie's size after
// the first ticks, and until the player draws at that size its canvas is
// stale (the bare stage). Every run's first frames are the movie's own.
TEST_F(FrameCapture, AFreshPlayerDrawsTheFirstFramesOfALargeMovie) {
  TMovieSpec Banner;
  Banner.Width = 640;
  Banner.Height = 480;
  Banner.Frames = 3;
  Banner.StopAt = 2;
  Banner.ShapesInFirstFrame = 10000;  // about 300 KB
  const QString File = MoviePath(Banner);
  for (int Run = 0; Run < 4; ++Run) {
    SCOPED_TRACE(Run);
    TFlashPlayerControl Fresh;
    Fresh.show();
    TFrameCapture Capture(Fresh, Job(File, Banner, 24));
    Capture.Start();
    std::vector<int> Shown;
    QImage Frame;
    while (Capture.TakeFrame(Frame)) Shown.push_back(ShownFrame(Frame, Banner.Frames));
    EXPECT_EQ(Shown, Range(0, 3));
  }
}

// How a capture ends: the last frame of the timeline; 500 frames without
// items on the timeline; the longest capture; Stop (after the frame being
// taken); a timeline and picture that stand still for 5 s, and for longer
// than the longest item shows. A clip that moves, or holds still no longer
// than the longest item, while the timeline stands is no end; Stop ends
// such a capture at once.
TEST_F(FrameCapture, EndsByTheRules) {
  TMovieSpec Playing;
  Playing.Frames = 10;
  Playing.StopAt = 9;
  const QString PlayingFile = MoviePath(Playing);
  TMovieSpec Stopping;
  Stopping.Frames = 10;
  Stopping.StopAt = 3;
  const QString StoppingFile = MoviePath(Stopping);
  TMovieSpec Moving = Stopping;
  Moving.StopAt = 1;
  Moving.ClipFrames = 7 * 24;
  Moving.ClipMoves = true;
  const QString MovingFile = MoviePath(Moving);
  TMovieSpec Holding = Moving;
  Holding.ClipFrames = 8 * 24;
  Holding.ClipMoves = false;
  const QString HoldingFile = MoviePath(Holding);

  struct TCase {
    const char* Name;
    QString File;
    bool DynamicItems;
    double LongestItemSeconds;
    int MaxSeconds;
    int StopAfter;  // frames, or 0
    int Frames;
    bool AtLeast;  // the frames a clip's end takes to reach the timeline are the player's
    TCaptureEnd End;
  } Cases[] = {
      {"last frame", PlayingFile, true, 0, 600, 0, 10, false, TCaptureEnd::LastFrame},
      {"no items", PlayingFile, false, 0, 600, 0, FramesWithoutItems, false, TCaptureEnd::FrameLimit},
      {"longest capture", StoppingFile, false, 0, 2, 0, 48, false, TCaptureEnd::MaxFrames},
      {"stop", PlayingFile, true, 0, 600, 3, 3, false, TCaptureEnd::Stopped},
      {"standing still", StoppingFile, true, 0, 600, 0, 4 + StillSeconds * 24, false, TCaptureEnd::StandingStill},
      {"standing still past the longest item", StoppingFile, true, 8, 600, 0, 4 + 9 * 24, false,
       TCaptureEnd::StandingStill},
      {"no stop mid-item while a clip still moves and the timeline stands", MovingFile, true, 0, 600, 0,
       2 + 7 * 24, true, TCaptureEnd::LastFrame},
      {"stop mid-item while a clip still moves and the timeline stands", MovingFile, true, 8, 600, 30, 30, false,
       TCaptureEnd::Stopped},
      {"a clip holds as long as the longest item", HoldingFile, true, 8, 600, 0, 2 + 8 * 24, true,
       TCaptureEnd::LastFrame},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TCaptureJob J = Job(C.File, Playing, 24);
    J.DynamicItems = C.DynamicItems;
    J.LongestItemSeconds = C.LongestItemSeconds;
    J.MaxSeconds = C.MaxSeconds;
    TFrameCapture Capture(*Player, J);
    Capture.Start();
    QImage Frame;
    int Taken = 0;
    while (Capture.TakeFrame(Frame)) {
      ++Taken;
      if (Taken == C.StopAfter) Capture.RequestStop();
      ASSERT_LE(Taken, 2000);
    }
    if (C.AtLeast) {
      EXPECT_GE(Taken, C.Frames);
    } else {
      EXPECT_EQ(Taken, C.Frames);
    }
    EXPECT_EQ(Capture.FrameCount(), Taken);
    ASSERT_TRUE(Capture.End().has_value());
    EXPECT_EQ(static_cast<int>(*Capture.End()), static_cast<int>(C.End));
  }
}

// Exactly the movie's width and height, odd ones included; a movie of
// another size than the job says is refused.
TEST_F(FrameCapture, FramesHaveTheMovieSize) {
  TMovieSpec Banner;
  Banner.Width = 101;
  Banner.Height = 37;
  Banner.Frames = 2;
  Banner.StopAt = 1;
  const QString File = MoviePath(Banner);
  EXPECT_EQ(Shown(Job(File, Banner, 24), Banner.Frames), Range(0, 2));
  TCaptureJob Wrong = Job(File, Banner, 24);
  Wrong.Width = 100;
  TFrameCapture Capture(*Player, Wrong);
  try {
    Capture.Start();
    FAIL() << "a movie of another size was captured";
  } catch (const EPlayerError& E) {
    EXPECT_STREQ(E.what(), "The movie to capture is 101 x 37 pixels, not 100 x 37");
  }
}

// Captures of whole banners through lumivox-publish, read back by Pillow and
// FFmpeg.
class CaptureRoad : public ::testing::Test {
protected:
  // The colour of frame Index of a GIF at (X, Y), as 0xRRGGBB (Pillow).
  static QRgb GifPixel(const QString& Gif, int Index, int X, int Y) {
    const QString Script = QStringLiteral(R"(
import sys
from PIL import Image
im = Image.open(sys.argv[1])
im.seek(int(sys.argv[2]))
r, g, b = im.convert("RGB").getpixel((int(sys.argv[3]), int(sys.argv[4])))
print(r * 65536 + g * 256 + b)
)");
    const TToolResult Result = RunTool(QStringLiteral("/usr/bin/python3"),
                                       {QStringLiteral("-c"), Script, Gif, QString::number(Index), QString::number(X),
                                        QString::number(Y)});
    EXPECT_EQ(Result.ExitCode, 0) << Result.Errors.toStdString();
    return static_cast<QRgb>(Result.Output.trimmed().toUInt());
  }

  test::TPublishFolder Folder;
};

// The frames before "loopstart" draw nothing; a GIF or AVI starting with
// them would flash white (on every loop of a GIF). Both start at the first
// frame that shows the banner, the AVI exactly the player's picture of it;
// its frame k is then the movie frame due k intervals later.
TEST_F(CaptureRoad, TheFirstFrameShowsTheBanner) {
  constexpr QRgb Background = 0x2040C0;  // the projects' solid blue
  const test::TPublishProject Banner;
  const QString Project = Folder.WriteProject(QStringLiteral("first.ini"), Banner);
  const QString Gif = Folder.Path(QStringLiteral("first.gif"));
  const QString Avi = Folder.Path(QStringLiteral("first.avi"));
  Folder.Publish(Project, Gif, {"--rate", "12"});
  Folder.Publish(Project, Avi, {"--video-rate", "12"});
  // A corner no item reaches.
  EXPECT_EQ(GifPixel(Gif, 0, Banner.Width - 1, Banner.Height - 1), Background);

  Folder.PredictedFrames(Banner, 12);  // composes once.swf, the work movie played once
  const QString Once = Folder.Path(QStringLiteral("once.swf"));
  for (const int K : {0, 3}) {
    SCOPED_TRACE(K);
    const QImage Played =
        Folder.PlayedPicture(Once, test::FirstBannerFrame + 2 * K).convertToFormat(QImage::Format_RGB888);
    ASSERT_FALSE(Played.isNull());
    const QImage Decoded = test::FfmpegFrame(Avi, K, Banner.Width, Banner.Height);
    EXPECT_EQ(Decoded.pixel(Banner.Width - 1, Banner.Height - 1) & 0xFFFFFF, Background);
    EXPECT_EQ(Decoded, Played);
  }
}

// An item that holds a still picture for 8 s and then a second item: the
// capture waits out the hold (longer than 5 s) and ends with the banner, as
// many frames as the movie's timeline gives.
TEST_F(CaptureRoad, AStillHoldDoesNotEndTheCapture) {
  test::TPublishProject Banner;
  Banner.OneByOne = true;
  Banner.FirstItemSeconds = 8;
  const int Expected = Folder.PredictedFrames(Banner, 6);
  ASSERT_GT(Expected, 8 * 6);
  const QString Gif = Folder.Path(QStringLiteral("hold.gif"));
  const QByteArray Output = Folder.Publish(Folder.WriteProject(QStringLiteral("hold.ini"), Banner), Gif, {"--rate", "6"});
  EXPECT_TRUE(Output.startsWith(QStringLiteral("frames %1\n").arg(Expected).toUtf8())) << Output.toStdString();
  const QJsonObject Info = QJsonDocument::fromJson(test::PillowGifInfo(Gif)).object();
  EXPECT_EQ(Info["n_frames"].toInt(), Expected);
}

// SIGTERM or SIGINT during a capture: lumivox-publish stops, says so, leaves
// neither the half-made file nor its work movie, and its exit status is
// 128 + the signal's number.
TEST_F(CaptureRoad, ASignalEndsTheCaptureWithoutLeavingFiles) {
  test::TPublishProject Banner;
  Banner.OneByOne = true;
  Banner.FirstItemSeconds = 8;
  const QString Project = Folder.WriteProject(QStringLiteral("long.ini"), Banner);
  struct TCase {
    int Signal;
    const char* Name;
  } Cases[] = {{SIGTERM, "term.gif"}, {SIGINT, "int.avi"}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const QString Out = QString::fromLatin1(C.Name);
    const QDir Output(Folder.Path(QString()));
    const QDir Work(Folder.WorkFolder());
    QProcess Tool;
    Folder.StartPublish(Tool, Project, Folder.Path(Out), {"--rate", "24", "--video-rate", "24"});
    ASSERT_TRUE(Tool.waitForStarted(60000));
    // Capturing: the work movie is there, and the output's work file (an
    // AVI's own beside it).
    const QStringList Parts = {Out + QStringLiteral(".*.part")};
    QElapsedTimer Clock;
    Clock.start();
    while (Clock.elapsed() < 120000 && Tool.state() == QProcess::Running &&
           (Work.entryList({QStringLiteral("capture-*")}, QDir::Files).isEmpty() ||
            Output.entryList(Parts, QDir::Files).isEmpty())) {
      QThread::msleep(20);
    }
    QThread::msleep(500);
    ASSERT_EQ(Tool.state(), QProcess::Running) << Tool.readAllStandardError().toStdString();
    ASSERT_FALSE(Work.entryList({QStringLiteral("capture-*")}, QDir::Files).isEmpty());
    ::kill(static_cast<pid_t>(Tool.processId()), C.Signal);
    ASSERT_TRUE(Tool.waitForFinished(600000));
    EXPECT_EQ(Tool.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Tool.exitCode(), 128 + C.Signal);
    EXPECT_TRUE(Tool.readAllStandardError().contains("lumivox-publish: Stopped by signal"));
    EXPECT_EQ(Output.entryList({Out + QStringLiteral("*")}, QDir::Files).join(' ').toStdString(), "");
    EXPECT_EQ(Work.entryList({QStringLiteral("capture-*")}, QDir::Files).join(' ').toStdString(), "");
  }
}

}  // namespace
}  // namespace lumivox
