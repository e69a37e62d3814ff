// GIF frames: colour reduction, transparency, changed rectangles, the shared
// colour table, the loop extension and the frames' times, read back by
// Pillow and giflib's giftext.
#include "app/publish/gif_frame.h"
#include "app/publish/gif_writer.h"
#include "external_tools.h"

#include "swf/errors.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSet>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace lumivox {
namespace {

constexpr QRgb White = 0xFFFFFFFF;

// 64 × 64 smooth colours: 4,096 distinct ones, more than a GIF frame holds.
QImage Gradient(int Shift = 0) {
  QImage Image(64, 48, QImage::Format_RGB32);
  for (int Y = 0; Y < Image.height(); ++Y) {
    for (int X = 0; X < Image.width(); ++X) Image.setPixel(X, Y, qRgb(X * 4, (Y * 5 + Shift) % 256, (X + Y) * 2));
  }
  return Image;
}

// A white background with a red square moving by Step pixels and a band of
// light greys (240 to 254) below it.
QImage Square(int Step) {
  QImage Image(61, 37, QImage::Format_RGB32);  // odd sizes on purpose
  Image.fill(White);
  QPainter Painter(&Image);
  Painter.fillRect(5 + Step, 9, 20, 15, QColor(200, 30, 40));
  for (int X = 0; X < 15; ++X) Painter.fillRect(30 + X, 28, 1, 6, QColor(240 + X, 240 + X, 240 + X));
  return Image;
}

// Four stripes of colour with a red square moving by Step pixels.
QImage Stripes(int Step) {
  QImage Image(64, 48, QImage::Format_RGB32);
  QPainter Painter(&Image);
  const QColor Colors[4] = {QColor(20, 40, 160), QColor(30, 140, 60), QColor(230, 200, 40), QColor(90, 20, 90)};
  for (int I = 0; I < 4; ++I) Painter.fillRect(0, I * 12, 64, 12, Colors[I]);
  Painter.fillRect(4 + Step, 10, 12, 12, QColor(200, 30, 40));
  return Image;
}

struct TPillowRead {
  QJsonObject Info;          // size, n_frames, loop, frames: duration, transparency, disposal
  std::vector<QImage> Shown; // every frame as a viewer shows it, RGBA
};

// Pillow's reading of a GIF, with every frame composed as Pillow shows it.
TPillowRead ReadWithPillow(const QString& Path) {
  const QString Script = QStringLiteral(R"(
import json, os, sys
from PIL import Image
im = Image.open(sys.argv[1])
frames = []
for i in range(im.n_frames):
    im.seek(i)
    frames.append({"duration": im.info.get("duration"), "transparency": im.info.get("transparency"),
                   "disposal": getattr(im, "disposal_method", None)})
    im.convert("RGBA").save(os.path.join(sys.argv[2], "shown-%d.png" % i))
im.seek(0)
print(json.dumps({"format": im.format, "size": list(im.size), "n_frames": im.n_frames,
                  "loop": im.info.get("loop"), "frames": frames}))
)");
  QTemporaryDir Folder;
  TToolResult Result = RunTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), Script, Path, Folder.path()});
  EXPECT_EQ(Result.ExitCode, 0) << Result.Errors.toStdString();
  TPillowRead Read;
  Read.Info = QJsonDocument::fromJson(Result.Output).object();
  for (int I = 0; I < Read.Info["n_frames"].toInt(); ++I) {
    Read.Shown.push_back(QImage(QDir(Folder.path()).filePath(QStringLiteral("shown-%1.png").arg(I)))
                             .convertToFormat(QImage::Format_ARGB32));
  }
  return Read;
}

QString Giftext(const QString& Path) {
  EXPECT_TRUE(ToolExists(QStringLiteral("giftext"))) << "giftext (giflib-tools) is not installed";
  TToolResult Text = RunTool(QStringLiteral("giftext"), {Path});
  EXPECT_EQ(Text.ExitCode, 0) << Text.Errors.toStdString();
  return QString::fromUtf8(Text.Output);
}

QString WriteGif(const QTemporaryDir& Dir, const char* Name, const std::vector<QImage>& Frames,
                 std::optional<QRgb> Transparent, int Loops, int Rate) {
  const QString Path = Dir.filePath(QString::fromLatin1(Name));
  TGifOptions Options;
  Options.FrameRate = Rate;
  Options.Loops = Loops;
  Options.TransparentColor = Transparent;
  TGifWriter Gif(Path, Frames.front().width(), Frames.front().height(), Options);
  for (const QImage& Frame : Frames) Gif.AddGifFrame(Frame);
  Gif.Close();
  return Path;
}

// The picture as a viewer of a GIF with TransparentColor should see it.
QImage Expected(const QImage& Picture, std::optional<QRgb> TransparentColor) {
  QImage Image = Picture.convertToFormat(QImage::Format_ARGB32);
  for (int Y = 0; Y < Image.height(); ++Y) {
    for (int X = 0; X < Image.width(); ++X) {
      if (TransparentColor && (Image.pixel(X, Y) & 0xFFFFFF) == (*TransparentColor & 0xFFFFFF)) Image.setPixel(X, Y, 0);
    }
  }
  return Image;
}

// Pixels that differ, see-through ones compared by their alpha alone.
int Differences(const QImage& Shown, const QImage& Want) {
  int Count = 0;
  for (int Y = 0; Y < Want.height(); ++Y) {
    for (int X = 0; X < Want.width(); ++X) {
      const QRgb A = Shown.pixel(X, Y), B = Want.pixel(X, Y);
      Count += qAlpha(A) != qAlpha(B) || (qAlpha(B) != 0 && A != B) ? 1 : 0;
    }
  }
  return Count;
}

TEST(GifFrame, FewColoursStayExactAndManyAreReducedToATable) {
  QImage Few(20, 10, QImage::Format_RGB32);
  for (int Y = 0; Y < 10; ++Y) {
    for (int X = 0; X < 20; ++X) Few.setPixel(X, Y, qRgb(X * 13, Y * 25, (X + Y) * 7));
  }
  TGifFrame Exact = QuantizeFrame(Few, std::nullopt);
  ASSERT_LE(Exact.Palette.size(), 256u);
  for (int Y = 0; Y < 10; ++Y) {
    for (int X = 0; X < 20; ++X) {
      EXPECT_EQ(Exact.Palette[Exact.Indices[size_t(Y * 20 + X)]], Few.pixel(X, Y) & 0xFFFFFF) << X << "," << Y;
    }
  }

  QImage Many = Gradient();
  TGifFrame Reduced = QuantizeFrame(Many, std::nullopt);
  EXPECT_LE(Reduced.Palette.size(), 256u);
  EXPECT_GT(Reduced.Palette.size(), 128u);
  // Dithering keeps the mean colour of every 8 × 8 block close to the picture's.
  for (int BY = 0; BY < Many.height(); BY += 8) {
    for (int BX = 0; BX < Many.width(); BX += 8) {
      double Sum[3] = {0, 0, 0}, Want[3] = {0, 0, 0};
      for (int Y = BY; Y < BY + 8; ++Y) {
        for (int X = BX; X < BX + 8; ++X) {
          uint32_t Got = Reduced.Palette[Reduced.Indices[size_t(Y * Many.width() + X)]];
          QRgb Pixel = Many.pixel(X, Y);
          Sum[0] += (Got >> 16) & 0xFF, Sum[1] += (Got >> 8) & 0xFF, Sum[2] += Got & 0xFF;
          Want[0] += qRed(Pixel), Want[1] += qGreen(Pixel), Want[2] += qBlue(Pixel);
        }
      }
      for (int C = 0; C < 3; ++C) EXPECT_NEAR(Sum[C] / 64, Want[C] / 64, 6.0) << BX << "," << BY << " channel " << C;
    }
  }
}

TEST(GifFrame, AFlatColourMissingFromThePaletteIsDitheredToItsMean) {
  // A neighbour one level up in every channel shares the flat colour's
  // deepest octree node, so the reduction merges them into one entry that is
  // neither; only dithering gives the flat area its own mean back.
  QImage Image(64, 144, QImage::Format_RGB32);
  const QColor Flat(100, 56, 180);
  {
    QPainter Painter(&Image);
    Painter.drawImage(0, 0, Gradient());
    Painter.fillRect(0, 48, 64, 48, Flat);
    Painter.fillRect(0, 96, 64, 48, QColor(101, 57, 181));
  }
  TGifFrame Frame = QuantizeFrame(Image, std::nullopt);
  ASSERT_EQ(std::count(Frame.Palette.begin(), Frame.Palette.end(), Flat.rgb() & 0xFFFFFF), 0)
      << "the fixture needs a colour the palette lacks";
  QSet<int> Used;
  double Sum[3] = {0, 0, 0};
  for (int Y = 48; Y < 96; ++Y) {
    for (int X = 0; X < 64; ++X) {
      int Index = Frame.Indices[size_t(Y * 64 + X)];
      Used.insert(Index);
      Sum[0] += (Frame.Palette[size_t(Index)] >> 16) & 0xFF;
      Sum[1] += (Frame.Palette[size_t(Index)] >> 8) & 0xFF;
      Sum[2] += Frame.Palette[size_t(Index)] & 0xFF;
    }
  }
  EXPECT_GE(Used.size(), 2) << "no dithering";
  EXPECT_NEAR(Sum[0] / 3072, 100, 0.95);
  EXPECT_NEAR(Sum[1] / 3072, 56, 0.95);
  EXPECT_NEAR(Sum[2] / 3072, 180, 0.95);
}

TEST(GifFrame, TheTransparentColourKeepsItsOwnEntryAndItsArea) {
  // Light pixels beside pure white must not turn into the transparent one,
  // not even where the error carried to them reaches white: a band of every
  // grey from 240 to 254, among more colours than a frame holds, so the
  // greys share entries and are dithered.
  QImage Image = Gradient();
  {
    QPainter Painter(&Image);
    Painter.fillRect(0, 0, 30, 20, Qt::white);
    for (int X = 0; X < 30; ++X) Painter.fillRect(30 + X, 0, 1, 20, QColor(240 + X / 2, 240 + X / 2, 240 + X / 2));
  }
  TGifFrame Frame = QuantizeFrame(Image, White);
  ASSERT_GT(Frame.Palette.size(), 200u) << "the fixture needs a reduced palette";
  int Index = FindTransparentIndex(Frame, White);
  ASSERT_GE(Index, 0);
  int Holes = 0, Filled = 0;
  for (int Y = 0; Y < Image.height(); ++Y) {
    for (int X = 0; X < Image.width(); ++X) {
      const bool IsWhite = (Image.pixel(X, Y) & 0xFFFFFF) == 0xFFFFFF;
      const bool Transparent = Frame.Indices[size_t(Y * Image.width() + X)] == Index;
      Holes += !IsWhite && Transparent ? 1 : 0;
      Filled += IsWhite && !Transparent ? 1 : 0;
    }
  }
  EXPECT_EQ(Holes, 0);
  EXPECT_EQ(Filled, 0);
}

TEST(GifFrame, FindTransparentIndexNeedsAUsedEntryOfThatColour) {
  TGifFrame Frame;
  Frame.Width = 2;
  Frame.Height = 1;
  Frame.Palette = {0xFFFFFF, 0x000000, 0xFFFFFF};
  Frame.Indices = {1, 2};
  EXPECT_EQ(FindTransparentIndex(Frame, White), 2);  // entry 0 is white but unused
  EXPECT_EQ(FindTransparentIndex(Frame, qRgb(0, 0, 0)), 1);
  EXPECT_EQ(FindTransparentIndex(Frame, qRgb(1, 2, 3)), -1);
}

struct TLoopCase {
  const char* Name;
  int Loops;
  int PillowLoop;  // -1: no loop extension
};

class GifLoops : public testing::TestWithParam<TLoopCase> {};

TEST_P(GifLoops, PillowReadsTheLoopExtensionAndDelays) {
  QTemporaryDir Dir;
  const QString Path =
      WriteGif(Dir, "loops.gif", {Gradient(0), Gradient(40), Gradient(80)}, std::nullopt, GetParam().Loops, 24);
  QJsonObject Read = ReadWithPillow(Path).Info;
  EXPECT_EQ(Read["format"].toString(), QStringLiteral("GIF"));
  EXPECT_EQ(Read["n_frames"].toInt(), 3);
  EXPECT_EQ(Read["size"].toArray(), (QJsonArray{64, 48}));
  if (GetParam().PillowLoop < 0) {
    EXPECT_TRUE(Read["loop"].isNull()) << "no loop extension expected";
  } else {
    EXPECT_EQ(Read["loop"].toInt(-1), GetParam().PillowLoop);
  }
  for (const QJsonValue& Frame : Read["frames"].toArray()) EXPECT_EQ(Frame["duration"].toInt(), 40);  // 41 ms div 10
}

INSTANTIATE_TEST_SUITE_P(Cases, GifLoops,
                         testing::Values(TLoopCase{"RepeatTwice", 2, 2}, TLoopCase{"PlayOnce", 0, -1},
                                         TLoopCase{"Forever", -1, 0}),
                         [](const testing::TestParamInfo<TLoopCase>& Info) { return std::string(Info.param.Name); });

struct TTimingCase {
  const char* Name;
  int Rate;
  int Pictures;
  int Step;     // every Step-th picture is a frame
  int FirstMs;  // the first frame's time
};

class GifTimes : public testing::TestWithParam<TTimingCase> {};

// Picture I of a capture is a grey of its own, so the frames tell which
// picture each shows. The GIF lasts as long as the movie (to a hundredth),
// its first frame has the delay 1000 div rate div 10, no frame is shorter
// than 2 hundredths (browsers show shorter ones for 10), and each frame
// shows the picture due at its moment; the last picture taken is the last
// one shown.
TEST_P(GifTimes, TheGifLastsAsLongAsTheMovieAtAPaceBrowsersKeep) {
  const TTimingCase& Case = GetParam();
  std::vector<QImage> Pictures;
  for (int I = 0; I < Case.Pictures; ++I) {
    QImage Picture(8, 6, QImage::Format_RGB32);
    Picture.fill(qRgb(I, 255 - I, 40));
    Pictures.push_back(Picture);
  }
  QTemporaryDir Dir;
  const TPillowRead Read = ReadWithPillow(WriteGif(Dir, "times.gif", Pictures, std::nullopt, -1, Case.Rate));
  const QJsonArray Frames = Read.Info["frames"].toArray();
  const int Expected = (Case.Pictures + Case.Step - 1) / Case.Step;
  ASSERT_EQ(Frames.size(), Expected);

  int Total = 0;
  for (int K = 0; K < Frames.size(); ++K) {
    const int Duration = Frames[K]["duration"].toInt();
    EXPECT_EQ(Total, (int64_t{K} * Case.Step * 100 / Case.Rate) * 10) << "frame " << K << " starts late or early";
    EXPECT_GE(Duration, 20) << "frame " << K;
    const int Shown = K + 1 == Frames.size() ? Case.Pictures - 1 : K * Case.Step;
    EXPECT_EQ(Read.Shown[size_t(K)].pixel(3, 3), qRgb(Shown, 255 - Shown, 40)) << "frame " << K;
    Total += Duration;
  }
  EXPECT_EQ(Frames[0]["duration"].toInt(), Case.FirstMs);
  const double MovieMs = 1000.0 * Case.Pictures / Case.Rate;
  EXPECT_LE(std::abs(Total - MovieMs), 10.0) << Total << " ms against the movie's " << MovieMs;
}

INSTANTIATE_TEST_SUITE_P(
    Rates, GifTimes,
    // Up to 50 per second the first delay is 1000 div rate div 10 hundredths.
    testing::Values(TTimingCase{"Rate24", 24, 48, 1, 40}, TTimingCase{"Rate30", 30, 30, 1, 30},
                    TTimingCase{"Rate50", 50, 25, 1, 20}, TTimingCase{"Rate7", 7, 5, 1, 140},
                    TTimingCase{"Rate60", 60, 61, 2, 30}, TTimingCase{"Rate60EndsOnASkippedPicture", 60, 60, 2, 30},
                    TTimingCase{"Rate100", 100, 9, 2, 20}),
    [](const testing::TestParamInfo<TTimingCase>& Info) { return std::string(Info.param.Name); });

// A transparent banner: white is see-through in every frame as Pillow shows
// it, the light greys beside it stay opaque, and the square moving right
// leaves no trail (its old place is cleared by disposing of the frame
// before).
TEST(GifWriter, TransparentBannerFramesAsPillowAndGiftextSeeThem) {
  QTemporaryDir Dir;
  const std::vector<QImage> Pictures = {Square(0), Square(3), Square(6)};
  const QString Path = WriteGif(Dir, "transparent.gif", Pictures, White, -1, 12);
  const TPillowRead Read = ReadWithPillow(Path);
  EXPECT_EQ(Read.Info["size"].toArray(), (QJsonArray{61, 37}));
  ASSERT_EQ(Read.Info["n_frames"].toInt(), 3);
  for (size_t I = 0; I < Pictures.size(); ++I) {
    EXPECT_EQ(Differences(Read.Shown[I], Expected(Pictures[I], White)), 0) << "frame " << I;
  }
  EXPECT_FALSE(Read.Info["frames"].toArray().first().toObject()["transparency"].isNull());

  const QString Out = Giftext(Path);
  EXPECT_TRUE(Out.contains(QStringLiteral("Screen Size - Width = 61, Height = 37"))) << Out.toStdString();
  EXPECT_EQ(Out.count(QStringLiteral("Image #")), 3) << Out.toStdString();
  // Each frame holds the square and the greys, which the disposal of the
  // frame before cleared with the square's old place; the last one stays.
  EXPECT_TRUE(Out.contains(QStringLiteral("Image Size - Left = 5, Top = 9, Width = 40, Height = 25"))) << Out.toStdString();
  EXPECT_TRUE(Out.contains(QStringLiteral("Image Size - Left = 8, Top = 9, Width = 37, Height = 25"))) << Out.toStdString();
  EXPECT_TRUE(Out.contains(QStringLiteral("Image Size - Left = 11, Top = 9, Width = 34, Height = 25"))) << Out.toStdString();
  EXPECT_EQ(Out.count(QStringLiteral("Disposal Mode: 2")), 2) << Out.toStdString();
  EXPECT_EQ(Out.count(QStringLiteral("Disposal Mode: 1")), 1) << Out.toStdString();
  EXPECT_EQ(Out.count(QStringLiteral("GIF89 application block")), 1) << Out.toStdString();
  EXPECT_EQ(Out.count(QStringLiteral("Transparency on: yes")), 3) << Out.toStdString();
  // 100 / 12 hundredths a picture: 8, then 8 and 9 as the remainder adds up.
  EXPECT_EQ(Out.count(QStringLiteral("DelayTime: 8\n")), 2) << Out.toStdString();
  EXPECT_EQ(Out.count(QStringLiteral("DelayTime: 9\n")), 1) << Out.toStdString();
}

// Pixels whose see-through state as a viewer shows them is not the one
// wanted: see-through exactly where the picture has the transparent colour.
int TransparencyErrors(const QImage& Shown, const QImage& Picture, QRgb TransparentColor) {
  int Count = 0;
  for (int Y = 0; Y < Picture.height(); ++Y) {
    for (int X = 0; X < Picture.width(); ++X) {
      const bool Wanted = (Picture.pixel(X, Y) & 0xFFFFFF) == (TransparentColor & 0xFFFFFF);
      Count += (qAlpha(Shown.pixel(X, Y)) == 0) != Wanted ? 1 : 0;
    }
  }
  return Count;
}

// A transparent banner of more colours than a frame holds, as the publish
// road writes it: the frames share the file's colour table and are
// dithered. White is see-through; the near-white pixels beside it (greys
// 240 to 254, and hundreds of colours a few levels from white, more than
// the table can hold exactly) stay opaque in every frame as Pillow shows it.
TEST(GifWriter, NearWhiteStaysOpaqueWithTheSharedTable) {
  std::vector<QImage> Pictures;
  for (int Shift = 0; Shift < 3; ++Shift) {
    QImage Image = Gradient(Shift * 3);
    QPainter Painter(&Image);
    Painter.fillRect(0, 0, 16, 24, Qt::white);
    for (int X = 0; X < 15; ++X) Painter.fillRect(16 + X, 0, 1, 24, QColor(240 + X, 240 + X, 240 + X));
    Painter.end();
    for (int Y = 0; Y < 24; ++Y) {
      for (int X = 31; X < 64; ++X) {
        const int Red = 255 - (X * 7 + Y * 3 + Shift) % 12, Green = 255 - (X * 5 + Y * 11) % 9;
        const int Blue = 255 - (X * 3 + Y * 7) % 10;
        Image.setPixel(X, Y, Red + Green + Blue == 765 ? qRgb(254, 255, 255) : qRgb(Red, Green, Blue));
      }
    }
    Pictures.push_back(Image);
  }
  QTemporaryDir Dir;
  const QString Path = WriteGif(Dir, "nearwhite.gif", Pictures, White, -1, 12);
  const TPillowRead Read = ReadWithPillow(Path);
  ASSERT_EQ(Read.Info["n_frames"].toInt(), 3);
  for (size_t I = 0; I < Pictures.size(); ++I) {
    EXPECT_EQ(TransparencyErrors(Read.Shown[I], Pictures[I], White), 0) << "frame " << I;
  }
  // The shared table serves the first frames (the last, whose colours it
  // serves less well, carries its own).
  const QString Out = Giftext(Path);
  EXPECT_TRUE(Out.contains(QStringLiteral("Has Global Color Map"))) << Out.toStdString();
  EXPECT_GE(Out.count(QStringLiteral("No Image Color Map")), 2) << Out.toStdString();
}

// An opaque banner: after the first frame each frame draws the rectangle
// covering the square's old and new place, and the few colours stay in the
// file's global table (no frame carries one of its own); every frame shows
// the picture exactly, with no see-through pixel.
TEST(GifWriter, OpaqueFramesDrawWhatChangedWithTheSharedColours) {
  QTemporaryDir Dir;
  std::vector<QImage> Pictures;
  for (int Step = 0; Step < 5; ++Step) Pictures.push_back(Stripes(Step * 2));
  Pictures.push_back(Stripes(8));  // unchanged
  const QString Path = WriteGif(Dir, "opaque.gif", Pictures, std::nullopt, -1, 10);
  const TPillowRead Read = ReadWithPillow(Path);
  ASSERT_EQ(Read.Info["n_frames"].toInt(), 6);
  for (size_t I = 0; I < Pictures.size(); ++I) {
    EXPECT_EQ(Differences(Read.Shown[I], Expected(Pictures[I], std::nullopt)), 0) << "frame " << I;
  }
  const QString Out = Giftext(Path);
  EXPECT_TRUE(Out.contains(QStringLiteral("Has Global Color Map"))) << Out.toStdString();
  EXPECT_EQ(Out.count(QStringLiteral("No Image Color Map")), 6) << Out.toStdString();
  EXPECT_TRUE(Out.contains(QStringLiteral("Image Size - Left = 0, Top = 0, Width = 64, Height = 48"))) << Out.toStdString();
  for (int Step = 0; Step < 4; ++Step) {
    const QString Rect = QStringLiteral("Image Size - Left = %1, Top = 10, Width = 14, Height = 12").arg(4 + Step * 2);
    EXPECT_TRUE(Out.contains(Rect)) << Rect.toStdString() << "\n" << Out.toStdString();
  }
  EXPECT_TRUE(Out.contains(QStringLiteral("Image Size - Left = 0, Top = 0, Width = 1, Height = 1"))) << Out.toStdString();
}

// Colours beyond the global table's room: the frames that bring them carry
// a table of their own and still show their pictures as closely as a
// reduced palette can.
TEST(GifWriter, FramesWhoseColoursTheSharedTableCannotServeCarryTheirOwn) {
  QTemporaryDir Dir;
  std::vector<QImage> Pictures = {Stripes(0)};
  for (int Shift = 0; Shift < 3; ++Shift) Pictures.push_back(Gradient(Shift * 90));
  const QString Path = WriteGif(Dir, "colours.gif", Pictures, std::nullopt, -1, 10);
  const TPillowRead Read = ReadWithPillow(Path);
  ASSERT_EQ(Read.Info["n_frames"].toInt(), 4);
  EXPECT_EQ(Differences(Read.Shown[0], Expected(Pictures[0], std::nullopt)), 0);
  for (size_t I = 1; I < Pictures.size(); ++I) {
    double Error = 0;
    for (int Y = 0; Y < 48; ++Y) {
      for (int X = 0; X < 64; ++X) {
        const QRgb A = Read.Shown[I].pixel(X, Y), B = Pictures[I].pixel(X, Y);
        EXPECT_EQ(qAlpha(A), 255);
        Error += std::pow(qRed(A) - qRed(B), 2) + std::pow(qGreen(A) - qGreen(B), 2) + std::pow(qBlue(A) - qBlue(B), 2);
      }
    }
    const double Psnr = 10 * std::log10(255.0 * 255.0 / (Error / (64 * 48 * 3)));
    EXPECT_GT(Psnr, 30) << "frame " << I;
  }
  const QString Out = Giftext(Path);
  EXPECT_GE(Out.count(QStringLiteral("Image Has Color Map")), 2) << Out.toStdString();
}

TEST(GifWriter, TheSameFramesGiveTheSameBytes) {
  QTemporaryDir Dir;
  auto Bytes = [&](const char* Name) {
    QFile File(WriteGif(Dir, Name, {Gradient(0), Square(2).scaled(64, 48), Gradient(7)}, White, 3, 20));
    File.open(QIODevice::ReadOnly);
    return File.readAll();
  };
  QByteArray First = Bytes("first.gif");
  EXPECT_FALSE(First.isEmpty());
  EXPECT_EQ(First, Bytes("second.gif"));
}

TEST(GifWriter, WrongSizesRatesAndUnwritableFilesAreReported) {
  QTemporaryDir Dir;
  TGifWriter Gif(Dir.filePath(QStringLiteral("a.gif")), 10, 10, TGifOptions{});
  try {
    Gif.AddGifFrame(Gradient());
    FAIL() << "no error";
  } catch (const ELumivoxError& Error) {
    EXPECT_STREQ(Error.what(), "A GIF frame must have the size of the picture");
  }
  try {
    TGifWriter Missing(Dir.filePath(QStringLiteral("no/such/b.gif")), 10, 10, TGifOptions{});
    FAIL() << "no error";
  } catch (const ELumivoxError& Error) {
    EXPECT_NE(std::string(Error.what()).find("Cannot write the GIF file"), std::string::npos) << Error.what();
  }
  try {
    TGifWriter Fast(Dir.filePath(QStringLiteral("c.gif")), 10, 10, TGifOptions{101});
    FAIL() << "no error";
  } catch (const ELumivoxError& Error) {
    EXPECT_STREQ(Error.what(), "A GIF is made from 1 to 100 pictures per second, not 101");
  }
}

// A file Name in Dir holding "old".
QString OldFile(const QTemporaryDir& Dir, const char* Name) {
  const QString Path = Dir.filePath(QString::fromLatin1(Name));
  QFile Old(Path);
  EXPECT_TRUE(Old.open(QIODevice::WriteOnly));
  Old.write("old");
  return Path;
}

QByteArray Contents(const QString& Path) {
  QFile File(Path);
  return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

TEST(GifWriter, AnUnfinishedCaptureLeavesTheOldFile) {
  QTemporaryDir Dir;
  const QString Path = OldFile(Dir, "old.gif");
  {
    TGifWriter Gif(Path, 64, 48, TGifOptions{});
    Gif.AddGifFrame(Gradient());
  }  // never closed
  EXPECT_EQ(Contents(Path), QByteArray("old"));
}

// Files of this process may not grow past Bytes while it lives (as on a
// full disk, writes fail with EFBIG instead of a signal).
class TFileSizeLimit {
public:
  explicit TFileSizeLimit(rlim_t Bytes) {
    getrlimit(RLIMIT_FSIZE, &Saved);
    OldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit Limit = Saved;
    Limit.rlim_cur = Bytes;
    setrlimit(RLIMIT_FSIZE, &Limit);
  }
  ~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &Saved);
    std::signal(SIGXFSZ, OldHandler);
  }
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
  rlimit Saved{};
  void (*OldHandler)(int) = nullptr;
};

TEST(GifWriter, AFullDiskIsReportedAndLeavesTheOldFile) {
  QTemporaryDir Dir;
  const QString Path = OldFile(Dir, "full.gif");
  std::string Message;
  {
    TFileSizeLimit Limit(4096);
    try {
      TGifOptions Options;
      Options.FrameRate = 10;
      TGifWriter Gif(Path, 64, 48, Options);
      for (int Shift = 0; Shift < 20; ++Shift) Gif.AddGifFrame(Gradient(Shift * 13));
      Gif.Close();
    } catch (const ELumivoxError& Error) {
      Message = Error.what();
    }
  }
  EXPECT_NE(Message.find("Cannot write the GIF"), std::string::npos) << Message;
  EXPECT_NE(Message.find("too large"), std::string::npos) << Message;  // EFBIG's reason
  EXPECT_EQ(Contents(Path), QByteArray("old"));
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList({QStringLiteral("full.gif")}));
}

}  // namespace
}  // namespace lumivox
