// The player host over Ruffle: trace output of real movies, exact frames in
// step mode, pixels, scale modes and bad input. One player (one page) serves
// every test, as it serves many movies in the program.
#include "player/flash_player_control.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

#include <signal.h>

#include "player/frame_reports.h"
#include "player/player_errors.h"
#include "swf/action_tags.h"
#include "swf/stream.h"
#include "tests/player/player_test_util.h"
#include "tests/player/test_movies.h"

namespace lumivox::test {
namespace {

// Beside the checkout, or beside the folder of work trees.
const QString TestData = [] {
  const QString Beside = QStringLiteral(LUMIVOX_SOURCE_DIR "/../shared/testdata");
  return QFileInfo::exists(Beside) ? Beside : QStringLiteral(LUMIVOX_SOURCE_DIR "/../../shared/testdata");
}();

// Ten movies of the trace suite whose output in Ruffle 0.6.0 equals the
// reference player's, picked for variety: timers, text fields, hit tests,
// depth swapping, Date, Number and String conversions, try/finally.
const char* const TraceMovies[] = {
    "math-constants-5",       "settarget-5",         "movieclip-swap-depths-5",   "rotation2-8",
    "number-tostring-radix-6", "date-set-multiple-6", "try-finally-7",            "settimeout-clear-self-8",
    "text-field-hscroll-5",   "movieclip-hittest-8",
};

void Wait(int Ms) {
  QElapsedTimer Clock;
  Clock.start();
  while (Clock.elapsed() < Ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

QStringList ReadTraceFile(const QString& Name) {
  QFile File(TestData + "/as/" + Name + ".swf.trace");
  if (!File.open(QIODevice::ReadOnly)) return {"<cannot read " + File.fileName() + ">"};
  QStringList Lines = QString::fromUtf8(File.readAll()).split('\n');
  while (!Lines.isEmpty() && Lines.last().isEmpty()) Lines.removeLast();
  return Lines;
}

TEST_F(PlayerTest, TraceOutputOfRealMoviesMatchesTheReferencePlayer) {
  for (const char* Name : TraceMovies) {
    SCOPED_TRACE(Name);
    const TRun Run = PlayFile(TestData + "/swf/trace__" + Name + ".swf", 10);
    EXPECT_EQ(Run.Traces, ReadTraceFile(Name));
  }
}

// Frame N shows a rectangle whose colour names N and traces "frame N".
TBytes CountingMovie(int FrameCount) {
  TTestMovie Movie(40, 30, 25);
  Movie.Background(0xFFFFFF);
  for (int Frame = 0; Frame < FrameCount; ++Frame) {
    const auto Id = static_cast<uint16_t>(Frame + 1);
    Movie.Rectangle(Id, 0, 0, 40, 30, SolidFill(0x000000FFu | (static_cast<uint32_t>(Frame * 40) << 24)));
    if (Frame > 0) Movie.Remove(1);
    Movie.Place(Id, 1);
    TScript Script;
    Script.Trace("frame " + std::to_string(Frame));
    Movie.Actions(Script);
    Movie.ShowFrame();
  }
  return Movie.Bytes();
}

TEST_F(PlayerTest, StepModeShowsEachFrameExactlyAndTheSamePixelsTwice) {
  const TBytes Bytes = CountingMovie(6);
  std::vector<QImage> First;
  for (int Round = 0; Round < 2; ++Round) {
    SCOPED_TRACE(Round);
    Load(Bytes);
    for (int Frame = 0; Frame < 6; ++Frame) {
      Player().Step();
      EXPECT_EQ(Player().CurrentFrame(), Frame);
      ASSERT_FALSE(Traces.isEmpty());
      EXPECT_EQ(Traces.last(), QString("frame %1").arg(Frame));
      const QImage Image = Player().PaintFrame();
      EXPECT_EQ(qRed(Image.pixel(20, 15)), Frame * 40);
      if (Round == 0) {
        First.push_back(Image);
      } else {
        EXPECT_TRUE(Image == First[static_cast<size_t>(Frame)]) << "frame " << Frame << " differs";
      }
    }
    EXPECT_EQ(Traces.size(), 6);
  }
}

TEST_F(PlayerTest, RedRectangleOnWhiteLandsOnItsPixels) {
  TTestMovie Movie(100, 80, 12);
  Movie.Background(0xFFFFFF);
  Movie.Rectangle(1, 20, 10, 30, 40, SolidFill(0xFF0000FF));
  Movie.Place(1, 1);
  Movie.ShowFrame();
  Load(Movie.Bytes());
  Player().Step();
  const QImage Image = Player().PaintFrame();
  ASSERT_EQ(Image.size(), QSize(100, 80));
  const QRgb Red = qRgb(255, 0, 0), White = qRgb(255, 255, 255);
  struct TProbe {
    int X, Y;
    QRgb Expected;
  };
  const TProbe Probes[] = {{20, 10, Red},   {49, 49, Red},   {35, 30, Red},   {19, 10, White},
                           {50, 30, White}, {35, 9, White},  {35, 50, White}, {0, 0, White},
                           {99, 79, White}};
  for (const TProbe& P : Probes) {
    EXPECT_EQ(Image.pixel(P.X, P.Y) & 0xFFFFFF, P.Expected & 0xFFFFFF) << "at " << P.X << "," << P.Y;
  }
}

TEST_F(PlayerTest, TotalFramesComeFromTheHeader) {
  Load(CountingMovie(3));
  EXPECT_EQ(Player().TotalFrames(), 3);
  EXPECT_EQ(Player().MovieSize(), QSize(40, 30));
  EXPECT_DOUBLE_EQ(Player().FrameRate(), 25.0);
}

TEST_F(PlayerTest, FSCommandsReachTheHostAndFrameReportsDoNot) {
  TTestMovie Movie(20, 20, 12);
  TScript Script;
  Script.FSCommand("hello", "world").FSCommand("quit", "");
  Movie.Actions(Script);
  Movie.ShowFrame();
  Movie.ShowFrame();
  Load(Movie.Bytes());
  Player().Step();
  const QStringList Expected = {"hello world", "quit "};
  EXPECT_EQ(Commands, Expected);
  EXPECT_TRUE(Player().QuitRequested());
}

TEST_F(PlayerTest, MouseIsPressedAndReleasedOnAClip) {
  TTestMovie Movie(100, 100, 12);
  Movie.Background(0xFFFFFF);
  Movie.Rectangle(1, 0, 0, 50, 50, SolidFill(0x00FF00FF));
  Movie.Sprite(2, 1);
  Movie.Place(2, 1, "box");
  TScript Script;
  Script.Set("box.onPress", [](TScript& S) { S.Function({}, [](TScript& Body) { Body.Trace("press"); }); });
  Script.Set("box.onRelease", [](TScript& S) { S.Function({}, [](TScript& Body) { Body.Trace("release"); }); });
  Script.Stop();
  Movie.Actions(Script);
  Movie.ShowFrame();
  Load(Movie.Bytes());
  Player().Step();
  Player().MousePress(QPoint(80, 80));  // outside the clip
  Player().MouseRelease(QPoint(80, 80));
  Player().Step();
  EXPECT_TRUE(Traces.isEmpty());
  Player().MousePress(QPoint(25, 25));
  Player().Step();
  Player().MouseRelease(QPoint(25, 25));
  Player().Step();
  const QStringList Expected = {"press", "release"};
  EXPECT_EQ(Traces, Expected);
}

TEST_F(PlayerTest, BackgroundColourReplacesTheMoviesOwn) {
  TTestMovie Movie(20, 20, 12);
  Movie.Background(0xFFFFFF);
  Movie.ShowFrame();
  Player().SetBackgroundColor(QColor(0, 0, 255));
  Load(Movie.Bytes());
  Player().SetBackgroundColor(QColor());
  Player().Step();
  EXPECT_EQ(Player().PaintFrame().pixel(10, 10) & 0xFFFFFF, 0x0000FFu);
  // The setting holds for the next movie only when set again.
  Load(Movie.Bytes());
  Player().Step();
  EXPECT_EQ(Player().PaintFrame().pixel(10, 10) & 0xFFFFFF, 0xFFFFFFu);
}

// A 100 x 100 movie whose left half is red, in a view of another size; the
// painted picture is the view scaled to the movie's size.
TEST_F(PlayerTest, ScaleModesPlaceTheMovieInTheView) {
  TTestMovie Movie(100, 100, 12);
  Movie.Background(0xFFFFFF);
  Movie.Rectangle(1, 0, 0, 50, 100, SolidFill(0xFF0000FF));
  Movie.Place(1, 1);
  Movie.ShowFrame();
  struct TCase {
    int Mode;
    QSize View;
    QPoint Probe;
    bool Red;
  };
  const TCase Cases[] = {
      {0, {300, 100}, {10, 50}, false},  // show all: the movie sits in the middle third
      {0, {300, 100}, {40, 50}, true},
      {2, {300, 100}, {10, 50}, true},   // exact fit: stretched across the view
      {2, {300, 100}, {60, 50}, false},
      {0, {200, 200}, {10, 10}, true},   // show all: doubled, fills the view
      {3, {200, 200}, {10, 10}, false},  // no scale: actual size in the middle
      {3, {200, 200}, {30, 30}, true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << "mode " << C.Mode << " view " << C.View.width() << "x" << C.View.height());
    Player().SetScaleMode(C.Mode);
    Player().SetSizeToMovie(false);
    Player().resize(C.View);
    Load(Movie.Bytes());
    Player().Step();
    const QImage Image = Player().PaintFrame();
    EXPECT_EQ(qRed(Image.pixel(C.Probe)) == 255 && qGreen(Image.pixel(C.Probe)) == 0, C.Red);
  }
}

TEST_F(PlayerTest, ANonSWFFileIsRefusedWithAClearMessage) {
  const std::string Text = "<html>not a movie</html>";
  try {
    Player().LoadMovieData(TBytes(Text.begin(), Text.end()));
    FAIL() << "no error";
  } catch (const EPlayerError& E) {
    EXPECT_STREQ(E.what(), "Not an SWF movie (no FWS or CWS signature)");
  }
  try {
    Player().LoadMovie(TestData + "/no-such-movie.swf");
    FAIL() << "no error";
  } catch (const EPlayerError& E) {
    EXPECT_NE(std::string(E.what()).find("Cannot read the movie"), std::string::npos) << E.what();
  }
}

TEST_F(PlayerTest, ATruncatedCompressedMovieIsRefusedWithAClearMessage) {
  TBytes Bytes = ReadWholeFile((TestData + "/swf/trace__math-constants-5.swf").toStdString());
  ASSERT_EQ(Bytes[0], 'C');
  Bytes.resize(Bytes.size() / 2);
  try {
    Player().LoadMovieData(Bytes);
    FAIL() << "no error";
  } catch (const ESWFReadError& E) {
    EXPECT_TRUE(std::string(E.what()).starts_with("Decompression error")) << E.what();
  }
}

// Loading and each step are bounded by the player itself: a movie that
// never became ready or a step that never ended would fail with an error.
TEST_F(PlayerTest, ATruncatedMoviePlaysWhatIsThereAndThePageServesTheNext) {
  TBytes Bytes = CountingMovie(6);
  Bytes.resize(Bytes.size() / 2);
  const TRun Run = PlayBytes(Bytes, 10);
  ASSERT_FALSE(Run.Traces.isEmpty());
  EXPECT_EQ(Run.Traces.first(), "frame 0");
  // The page still serves the next movie.
  Load(CountingMovie(2));
  Player().Step(2);
  EXPECT_EQ(Player().CurrentFrame(), 1);
}

TEST_F(PlayerTest, AScriptLoopIsStoppedByTheTimeLimit) {
  TTestMovie Movie(20, 20, 12);
  TScript Loop;
  Loop.Trace("before");
  auto* Back = Loop.List.AddNew<TSWFActionJump>();
  Back->SetBranchOffset(-5);  // jumps onto itself
  Movie.Actions(Loop);
  Movie.ShowFrame();
  TScript After;
  After.Trace("next frame");
  Movie.Actions(After);
  Movie.ShowFrame();
  // A step waits for the page as long as the limit plus its answer time; a
  // loop the limit of 1 s did not stop (the player's own 15 s) would outlast
  // that and fail the step with an error. The answer time is as long as that
  // allows, for a loaded machine.
  Player().SetAnswerTime(13000);
  Player().SetScriptTimeLimit(1);
  Load(Movie.Bytes());
  Player().Step(2);
  Player().SetScriptTimeLimit(15);
  ASSERT_FALSE(Traces.isEmpty());
  EXPECT_EQ(Traces.first(), "before");
  Load(CountingMovie(2));
  Player().Step(2);
  EXPECT_EQ(Player().CurrentFrame(), 1);
}

TEST(FrameReportsTest, EachShowFrameGetsAReportAndTheHeaderStaysTrue) {
  TBytes Bytes = CountingMovie(3);
  const size_t PlainSize = Bytes.size();
  TPlayableMovie Movie = InstrumentFrameReports(std::move(Bytes));
  EXPECT_EQ(Movie.TotalFrames, 3);
  EXPECT_EQ(Movie.Width, 40);
  EXPECT_EQ(Movie.Height, 30);
  const std::string Text(Movie.Bytes.begin(), Movie.Bytes.end());
  for (const char* Frame : {"0", "1", "2"}) {
    EXPECT_NE(Text.find(std::string("FSCommand:lumivox_frame") + '\0' + Frame + '\0'), std::string::npos) << Frame;
  }
  EXPECT_EQ(Text.find(std::string("FSCommand:lumivox_frame") + '\0' + "3" + '\0'), std::string::npos);
  const uint32_t Length = Movie.Bytes[4] | (Movie.Bytes[5] << 8) | (Movie.Bytes[6] << 16) | (Movie.Bytes[7] << 24);
  EXPECT_EQ(Length, Movie.Bytes.size());
  EXPECT_GT(Movie.Bytes.size(), PlainSize);
}

}  // namespace
}  // namespace lumivox::test

namespace lumivox::test {
namespace {

// A Ruffle panic poisons its module for the whole page; the host says so
// and gives the next movie a fresh page.
TEST_F(PlayerTest, APanicIsReportedAndTheNextMovieStillPlays) {
  const QString Panicking = TestData + "/swf/trace__netstream-load-loop-7.swf";
  std::string Failure;
  try {
    Player().LoadMovie(Panicking);
    if (!Player().WaitReady()) Failure = Player().LastError().toStdString();
    for (int Frame = 0; Failure.empty() && Frame < 10; ++Frame) Player().Step();
  } catch (const EPlayerError& E) {
    Failure = E.what();
  }
  EXPECT_TRUE(Failure.starts_with("The player stopped with an internal error: panicked at")) << Failure;
  const TRun Run = PlayFile(TestData + "/swf/trace__math-constants-5.swf", 10);
  EXPECT_EQ(Run.Traces, ReadTraceFile("math-constants-5"));
}

// The page's web process ends (a closed terminal takes it along, or it
// crashes): the call under way says so at once rather than after the long
// wait for an answer, and the next movie plays in a new page. The bound
// on the time is generous: only the full wait for an answer (a minute)
// exceeds it.
TEST_F(PlayerTest, AnEndedPageProcessEndsTheWaitAndTheNextMoviePlays) {
  Load(CountingMovie(50));
  Player().Step(2);
  const qint64 Pid = Player().PageProcessId();
  ASSERT_GT(Pid, 0);
  ASSERT_EQ(::kill(static_cast<pid_t>(Pid), SIGKILL), 0);
  QElapsedTimer Clock;
  Clock.start();
  std::string Failure;
  try {
    for (int Frame = 0; Failure.empty() && Frame < 40; ++Frame) Player().Step();
  } catch (const EPlayerError& E) {
    Failure = E.what();
  }
  EXPECT_EQ(Failure, "The player's process ended");
  EXPECT_LT(Clock.elapsed(), 20000) << "the call waited for an answer from a process that had ended";
  Load(CountingMovie(2));
  Player().Step(2);
  EXPECT_EQ(Player().CurrentFrame(), 1);
}

}  // namespace
}  // namespace lumivox::test

namespace lumivox::test {
namespace {

// The preview plays on the browser's clock; Stop holds the frame.
TEST_F(PlayerTest, RealTimeModePlaysAndStops) {
  Player().SetStepMode(false);
  Load(CountingMovie(50));
  Wait(600);
  const int Playing = Player().CurrentFrame();
  EXPECT_GE(Playing, 3);  // 25 frames/s
  Player().Stop();
  Wait(100);
  const int Stopped = Player().CurrentFrame();
  Wait(400);
  EXPECT_EQ(Player().CurrentFrame(), Stopped);
  Player().Play();
  Wait(400);
  EXPECT_GT(Player().CurrentFrame(), Stopped);
  Player().SetStepMode(true);
}

TEST_F(PlayerTest, ABlankPlayerHasNoMovieToStep) {
  Load(CountingMovie(2));
  Player().Blank();
  EXPECT_FALSE(Player().HasMovie());
  EXPECT_EQ(Player().TotalFrames(), 0);
  try {
    Player().Step();
    FAIL() << "no error";
  } catch (const EPlayerError& E) {
    EXPECT_STREQ(E.what(), "No movie is loaded in the player");
  }
}

}  // namespace
}  // namespace lumivox::test

namespace lumivox::test {
namespace {

// Movies are outside input and have script access (fscommand needs it):
// they must not read files beside the player's own or take the page away.
TEST_F(PlayerTest, AMovieCannotReadOtherLocalFiles) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  QFile Secret(Dir.filePath("secret.xml"));
  ASSERT_TRUE(Secret.open(QIODevice::WriteOnly));
  Secret.write("<secret>kept</secret>");
  Secret.close();
  TTestMovie Movie(20, 20, 12);
  TScript S;
  S.New("x", "XML");
  S.SetMember("x", "onLoad", [](TScript& V) {
    V.Function({"ok"}, [](TScript& Body) { Body.Push({"loaded "}).Get("ok").Op(0x47).Op(0x26); });
  });
  S.Push({QUrl::fromLocalFile(Secret.fileName()).toString().toStdString(), int64_t{1}}).Get("x").CallMethod("load").Op(0x17);
  S.Stop();
  Movie.Actions(S);
  Movie.ShowFrame();
  Load(Movie.Bytes());
  QElapsedTimer Clock;
  Clock.start();
  while (Traces.isEmpty() && Clock.elapsed() < 120000) {
    Wait(20);
    Player().Step();
  }
  EXPECT_EQ(Traces, QStringList{"loaded false"});
}

TEST_F(PlayerTest, AMovieCannotNavigateThePageAway) {
  TTestMovie Movie(20, 20, 12);
  TScript S;
  // A file the page may read, but not show.
  S.List.AddNew<TSWFActionGetUrl>("ruffle/LICENSE_MIT", "_self");
  S.Stop();
  Movie.Actions(S);
  Movie.ShowFrame();
  Load(Movie.Bytes());
  Player().Step(3);
  Wait(300);
  const TRun Run = PlayFile(TestData + "/swf/trace__math-constants-5.swf", 10);
  EXPECT_EQ(Run.Traces, ReadTraceFile("math-constants-5"));
}

}  // namespace
}  // namespace lumivox::test
