// The frame capture on movies built for it: which movie frame each captured
// frame shows, at the movie's rate and at others, with a stream sound, on a
// movie the player needs several ticks to read, and how a capture ends.
#include "app/publish/frame_capture.h"
#include "player/flash_player_control.h"
#include "player/frame_reports.h"
#include "player/player_errors.h"
#include "swf/stream.h"
#include "swf/stream_reader.h"

#include "movie/flash_movie.h"
#include "movie/flash_shape.h"
#include "movie/flash_sound.h"
#include "movie/flash_sprite.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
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
};

void WriteMovie(const QString& Path, const TMovieSpec& Spec) {
  TFlashMovie Movie(0, 0, Spec.Width, Spec.Height, Spec.Rate, true);
  if (!Spec.StreamWav.isEmpty()) {
    TFlashSound& Sound = Movie.BackgroundSound();
    Sound.Loop = false;
    Sound.LoadFromFile(Spec.StreamWav.toStdString());
    Sound.SetWaveCompressBits(4);
  }
  for (int N = 0; N < Spec.Frames; ++N) {
    TFlashShape* Fill = Movie.AddRectangle(0, 0, Spec.Width, Spec.Height);
    const QRgb C = FrameColor(N);
    Fill->SetSolidColor(TSWFRGBARec{uint8_t(qRed(C)), uint8_t(qGreen(C)), uint8_t(qBlue(C)), 255});
    if (N > 0) Movie.RemoveObject(1);
    Movie.PlaceObject(Fill, 1);
    if (N == 0) {
      for (int I = 0; I < Spec.ShapesInFirstFrame; ++I) Movie.AddRectangle(0, 0, 1 + I % 7, 1 + I % 5);
    }
    if (N == Spec.StopAt) Movie.FrameScript().Stop();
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
  if (!Ffmpeg.waitForFinished(60000) || Ffmpeg.exitCode() != 0) return QString();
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

  QString MoviePath(const TMovieSpec& Spec) {
    const QString Path = Dir.filePath(QStringLiteral("movie%1.swf").arg(++Made));
    WriteMovie(Path, Spec);
    return Path;
  }

  TCaptureJob Job(const QString& File, const TMovieSpec& Spec, int Rate) {
    TCaptureJob J;
    J.MovieFile = File;
    J.Width = Spec.Width;
    J.Height = Spec.Height;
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
  TMovieSpec Spec;
  Spec.Frames = 24;
  Spec.StopAt = 23;
  const QString File = MoviePath(Spec);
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
    EXPECT_EQ(Shown(Job(File, Spec, C.Rate), Spec.Frames), C.Expected);
  }
}

// The player holds a timeline with a stream sound to its audio clock, which
// runs in real time; the capture must step such a movie frame by frame too.
TEST_F(FrameCapture, AStreamSoundDoesNotHoldTheTimeline) {
  const QString Wav = WriteTone(Dir);
  ASSERT_FALSE(Wav.isEmpty());
  TMovieSpec Spec;
  Spec.Frames = 48;
  Spec.StopAt = 47;
  Spec.StreamWav = Wav;
  const QString File = MoviePath(Spec);
  EXPECT_EQ(Shown(Job(File, Spec, 24), Spec.Frames), Range(0, 48));
}

// A large movie in a player just made: the view takes the movie's size after
// the first ticks, and until the player draws at that size its canvas is
// stale (the bare stage). Every run's first frames are the movie's own.
TEST_F(FrameCapture, AFreshPlayerDrawsTheFirstFramesOfALargeMovie) {
  TMovieSpec Spec;
  Spec.Width = 640;
  Spec.Height = 480;
  Spec.Frames = 3;
  Spec.StopAt = 2;
  Spec.ShapesInFirstFrame = 10000;  // about 300 KB
  const QString File = MoviePath(Spec);
  for (int Run = 0; Run < 4; ++Run) {
    SCOPED_TRACE(Run);
    TFlashPlayerControl Fresh;
    Fresh.show();
    TFrameCapture Capture(Fresh, Job(File, Spec, 24));
    Capture.Start();
    std::vector<int> Shown;
    QImage Frame;
    while (Capture.TakeFrame(Frame)) Shown.push_back(ShownFrame(Frame, Spec.Frames));
    EXPECT_EQ(Shown, Range(0, 3));
  }
}

// How a capture ends: the last frame of the timeline; 500 frames without
// items on the timeline; the longest capture; a timeline and picture that
// stand still for 5 s; Stop (after the frame being taken).
TEST_F(FrameCapture, EndsByTheRules) {
  TMovieSpec Playing;
  Playing.Frames = 10;
  Playing.StopAt = 9;
  const QString PlayingFile = MoviePath(Playing);
  TMovieSpec Stopping;
  Stopping.Frames = 10;
  Stopping.StopAt = 3;
  const QString StoppingFile = MoviePath(Stopping);

  struct TCase {
    const char* Name;
    QString File;
    bool DynamicItems;
    int MaxSeconds;
    int StopAfter;  // frames, or 0
    int Frames;
    TCaptureEnd End;
  } Cases[] = {
      {"last frame", PlayingFile, true, 600, 0, 10, TCaptureEnd::LastFrame},
      {"no items", PlayingFile, false, 600, 0, FramesWithoutItems, TCaptureEnd::FrameLimit},
      {"longest capture", StoppingFile, false, 2, 0, 48, TCaptureEnd::MaxFrames},
      {"standing still", StoppingFile, true, 600, 0, 4 + StillSeconds * 24, TCaptureEnd::StandingStill},
      {"stop", PlayingFile, true, 600, 3, 3, TCaptureEnd::Stopped},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TCaptureJob J = Job(C.File, Playing, 24);
    J.DynamicItems = C.DynamicItems;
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
    EXPECT_EQ(Taken, C.Frames);
    EXPECT_EQ(Capture.FrameCount(), C.Frames);
    ASSERT_TRUE(Capture.End().has_value());
    EXPECT_EQ(static_cast<int>(*Capture.End()), static_cast<int>(C.End));
  }
}

// Exactly the movie's width and height, odd ones included; a movie of
// another size than the job says is refused.
TEST_F(FrameCapture, FramesHaveTheMovieSize) {
  TMovieSpec Spec;
  Spec.Width = 101;
  Spec.Height = 37;
  Spec.Frames = 2;
  Spec.StopAt = 1;
  const QString File = MoviePath(Spec);
  EXPECT_EQ(Shown(Job(File, Spec, 24), Spec.Frames), Range(0, 2));
  TCaptureJob Wrong = Job(File, Spec, 24);
  Wrong.Width = 100;
  TFrameCapture Capture(*Player, Wrong);
  try {
    Capture.Start();
    FAIL() << "a movie of another size was captured";
  } catch (const EPlayerError& E) {
    EXPECT_STREQ(E.what(), "The movie to capture is 101 x 37 pixels, not 100 x 37");
  }
}

}  // namespace
}  // namespace lumivox
