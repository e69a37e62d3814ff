// The AVI video as ffprobe and ffmpeg read it: raw 24-bit frames, the rate,
// the count, odd widths, and pictures the right way up.
#include "app/publish/avi_writer.h"
#include "external_tools.h"

#include "swf/errors.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lumivox {
namespace {

// Red in the top left corner, blue in the bottom right, a shade of green
// that tells the frames apart.
QImage Frame(int Width, int Height, int Number) {
  QImage Image(Width, Height, QImage::Format_RGB32);
  Image.fill(QColor(0, Number * 20, 0));
  Image.setPixel(0, 0, qRgb(255, 0, 0));
  Image.setPixel(Width - 1, Height - 1, qRgb(0, 0, 255));
  return Image;
}

QString WriteAvi(const QTemporaryDir& Dir, const char* Name, int Width, int Height, int Rate, int Frames) {
  const QString Path = Dir.filePath(QString::fromLatin1(Name));
  TAviWriter Avi(Path, Width, Height, Rate);
  for (int I = 0; I < Frames; ++I) Avi.AddFrame(Frame(Width, Height, I));
  Avi.Close();
  return Path;
}

QJsonObject Probe(const QString& Path) {
  TToolResult Result = RunTool(QStringLiteral("ffprobe"),
                               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                                QStringLiteral("-show_streams"), QStringLiteral("-of"), QStringLiteral("json"), Path});
  EXPECT_EQ(Result.ExitCode, 0) << Result.Errors.toStdString();
  return QJsonDocument::fromJson(Result.Output).object()["streams"].toArray().first().toObject();
}

// Frame Number decoded by ffmpeg as RGB bytes, rows top down.
QByteArray Decoded(const QString& Path, int Number) {
  TToolResult Result = RunTool(
      QStringLiteral("ffmpeg"),
      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), Path, QStringLiteral("-vf"),
       QStringLiteral("select=eq(n\\,%1)").arg(Number), QStringLiteral("-frames:v"), QStringLiteral("1"),
       QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("rgb24"),
       QStringLiteral("-")});
  EXPECT_EQ(Result.ExitCode, 0) << Result.Errors.toStdString();
  return Result.Output;
}

class AviSizes : public testing::TestWithParam<std::pair<int, int>> {};

TEST_P(AviSizes, FfprobeAndFfmpegReadTheVideo) {
  if (!ToolExists(QStringLiteral("ffprobe"))) GTEST_SKIP() << "ffprobe is not installed";
  const int Width = GetParam().first;
  const int Height = GetParam().second;
  QTemporaryDir Dir;
  const QString Path = WriteAvi(Dir, "video.avi", Width, Height, 12, 5);
  QJsonObject Stream = Probe(Path);
  EXPECT_EQ(Stream["codec_name"].toString(), QStringLiteral("rawvideo"));
  EXPECT_EQ(Stream["pix_fmt"].toString(), QStringLiteral("bgr24"));
  EXPECT_EQ(Stream["width"].toInt(), Width);
  EXPECT_EQ(Stream["height"].toInt(), Height);
  EXPECT_EQ(Stream["r_frame_rate"].toString(), QStringLiteral("12/1"));
  EXPECT_EQ(Stream["nb_read_frames"].toString(), QStringLiteral("5"));
  EXPECT_EQ(Stream["codec_tag_string"].toString(), QStringLiteral("[0][0][0][0]"));  // BI_RGB

  const QByteArray Pixels = Decoded(Path, 3);
  ASSERT_EQ(Pixels.size(), Width * Height * 3);
  auto Pixel = [&](int X, int Y) {
    const char* P = Pixels.constData() + (Y * Width + X) * 3;
    return qRgb(uchar(P[0]), uchar(P[1]), uchar(P[2]));
  };
  EXPECT_EQ(Pixel(0, 0), qRgb(255, 0, 0)) << "top left";
  EXPECT_EQ(Pixel(Width - 1, Height - 1), qRgb(0, 0, 255)) << "bottom right";
  EXPECT_EQ(Pixel(Width / 2, Height / 2), qRgb(0, 60, 0)) << "frame 3";

}

INSTANTIATE_TEST_SUITE_P(Sizes, AviSizes, testing::Values(std::pair{8, 6}, std::pair{7, 5}, std::pair{61, 37}));

TEST(AviWriter, TheSameFramesGiveTheSameBytes) {
  QTemporaryDir Dir;
  auto Bytes = [&](const char* Name) {
    QFile File(WriteAvi(Dir, Name, 13, 9, 24, 4));
    File.open(QIODevice::ReadOnly);
    return File.readAll();
  };
  QByteArray First = Bytes("a.avi");
  EXPECT_GT(First.size(), 13 * 9 * 3 * 4);
  EXPECT_EQ(First, Bytes("b.avi"));
}

TEST(AviWriter, RefusesWrongSizesAndRatesAndLeavesNoHalfFile) {
  QTemporaryDir Dir;
  const QString Path = Dir.filePath(QStringLiteral("c.avi"));
  try {
    TAviWriter Zero(Path, 10, 10, 0);
    FAIL() << "no error";
  } catch (const ELumivoxError& Error) {
    EXPECT_STREQ(Error.what(), "The video frame rate must be 1 to 1000");
  }
  {
    TAviWriter Avi(Path, 10, 10, 24);
    try {
      Avi.AddFrame(Frame(11, 10, 0));
      FAIL() << "no error";
    } catch (const ELumivoxError& Error) {
      EXPECT_STREQ(Error.what(), "An AVI frame must have the size of the video");
    }
  }  // not closed
  EXPECT_FALSE(QFile::exists(Path));
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files).join(' ').toStdString(), "");
}

// A name that cannot be written is refused when the writer is made, before
// any frame is taken, naming the file (tests run as root: each case fails
// for root too).
TEST(AviWriter, RefusesNamesThatCannotBeWrittenNamingTheFile) {
  QTemporaryDir Dir;
  ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("folder.avi")));
  QFile Plain(Dir.filePath(QStringLiteral("plain")));
  ASSERT_TRUE(Plain.open(QIODevice::WriteOnly));
  Plain.close();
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
    const QString Path = Dir.filePath(QLatin1String(C.Name));
    try {
      TAviWriter Avi(Path, 10, 10, 24);
      FAIL() << "no error";
    } catch (const ELumivoxError& Error) {
      EXPECT_EQ(std::string(Error.what()), "Cannot write the AVI file " + Path.toStdString() + ": " + C.Reason);
    }
  }
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' ').toStdString(),
            "folder.avi plain");
}

// Two writers of one name at once (two publishes to one file): each writes
// a file of its own, both close without an error, the last one closed is
// the file, whole, and nothing else is left.
TEST(AviWriter, TwoWritersOfOneNameEachFinishTheirOwnFile) {
  if (!ToolExists(QStringLiteral("ffprobe"))) GTEST_SKIP() << "ffprobe is not installed";
  QTemporaryDir Dir;
  const QString Path = Dir.filePath(QStringLiteral("same.avi"));
  {
    TAviWriter First(Path, 9, 7, 10);
    TAviWriter Second(Path, 9, 7, 10);
    for (int I = 0; I < 3; ++I) {
      First.AddFrame(Frame(9, 7, I));
      Second.AddFrame(Frame(9, 7, I));
    }
    Second.AddFrame(Frame(9, 7, 3));
    First.Close();
    Second.Close();
  }
  EXPECT_EQ(Probe(Path)["nb_read_frames"].toString(), QStringLiteral("4"));
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files).join(' ').toStdString(), "same.avi");
}

// The stream header names the codec of uncompressed bitmaps, "DIB ", as
// video tools expect of such a file; the bitmap header keeps BI_RGB.
TEST(AviWriter, TheStreamHeaderNamesTheDibCodec) {
  QTemporaryDir Dir;
  QFile File(WriteAvi(Dir, "dib.avi", 8, 6, 12, 2));
  ASSERT_TRUE(File.open(QIODevice::ReadOnly));
  const QByteArray Bytes = File.readAll();
  const qsizetype Header = Bytes.indexOf("strh");
  ASSERT_GE(Header, 0);
  // "strh", its size, the stream type, then the handler.
  EXPECT_EQ(Bytes.mid(Header + 8, 4), QByteArray("vids"));
  EXPECT_EQ(Bytes.mid(Header + 12, 4), QByteArray("DIB "));
  const qsizetype Format = Bytes.indexOf("strf");
  ASSERT_GE(Format, 0);
  // "strf", its size, then BITMAPINFOHEADER: size, width, height, planes, bit count, compression.
  EXPECT_EQ(Bytes.mid(Format + 8 + 16, 4), QByteArray(4, '\0'));
}

}  // namespace
}  // namespace lumivox
