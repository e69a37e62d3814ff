// GIF frames: colour reduction, transparency, the loop extension and delays,
// read back by Pillow and giflib's giftext.
#include "app/publish/gif_frame.h"
#include "app/publish/gif_writer.h"
#include "external_tools.h"

#include "swf/errors.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

// A white background with a red square moving by Step pixels.
QImage Square(int Step) {
  QImage Image(61, 37, QImage::Format_RGB32);  // odd sizes on purpose
  Image.fill(White);
  QPainter(&Image).fillRect(5 + Step, 9, 20, 15, QColor(200, 30, 40));
  return Image;
}

QJsonObject ReadWithPillow(const QString& Path) {
  const QString Script = QStringLiteral(R"(
import json, sys
from PIL import Image
im = Image.open(sys.argv[1])
frames = []
for i in range(im.n_frames):
    im.seek(i)
    frames.append({"duration": im.info.get("duration"), "transparency": im.info.get("transparency"),
                   "disposal": getattr(im, "disposal_method", None)})
im.seek(0)
print(json.dumps({"format": im.format, "size": list(im.size), "n_frames": im.n_frames,
                  "loop": im.info.get("loop"), "frames": frames,
                  "first": list(im.convert("RGB").getpixel((0, 0)))}))
)");
  TToolResult Result = RunTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), Script, Path});
  EXPECT_EQ(Result.ExitCode, 0) << Result.Errors.toStdString();
  return QJsonDocument::fromJson(Result.Output).object();
}

QString WriteGif(const QTemporaryDir& Dir, const char* Name, const std::vector<QImage>& Frames,
                 std::optional<QRgb> Transparent, int Loops, int DelayMs) {
  const QString Path = Dir.filePath(QString::fromLatin1(Name));
  TGifWriter Gif(Path, Frames.front().width(), Frames.front().height());
  for (const QImage& Frame : Frames) AddGifFrame(Gif, Frame, Transparent, Loops, DelayMs);
  Gif.Close();
  return Path;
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
  // Near-white pixels beside pure white must not turn into the transparent one.
  QImage Image = Gradient();
  QPainter(&Image).fillRect(0, 0, 30, 20, Qt::white);
  QPainter(&Image).fillRect(30, 0, 10, 20, QColor(254, 254, 254));
  TGifFrame Frame = QuantizeFrame(Image, White);
  int Index = FindTransparentIndex(Frame, White);
  ASSERT_GE(Index, 0);
  for (int Y = 0; Y < Image.height(); ++Y) {
    for (int X = 0; X < Image.width(); ++X) {
      bool IsWhite = (Image.pixel(X, Y) & 0xFFFFFF) == 0xFFFFFF;
      EXPECT_EQ(Frame.Indices[size_t(Y * Image.width() + X)] == Index, IsWhite) << X << "," << Y;
    }
  }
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
  const QString Path = WriteGif(Dir, "loops.gif", {Gradient(0), Gradient(40), Gradient(80)}, std::nullopt,
                                GetParam().Loops, 1000 / 24);
  QJsonObject Read = ReadWithPillow(Path);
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

TEST(GifWriter, TransparentBannerFramesAsPillowAndGiftextSeeThem) {
  QTemporaryDir Dir;
  const QString Path = WriteGif(Dir, "transparent.gif", {Square(0), Square(3), Square(6)}, White, -1, 1000 / 12);
  QJsonObject Read = ReadWithPillow(Path);
  EXPECT_EQ(Read["size"].toArray(), (QJsonArray{61, 37}));
  EXPECT_EQ(Read["n_frames"].toInt(), 3);
  // Pillow reports the transparency of the first frame only; giftext shows
  // every frame's graphic control extension.
  EXPECT_FALSE(Read["frames"].toArray().first().toObject()["transparency"].isNull());
  for (const QJsonValue& Frame : Read["frames"].toArray()) EXPECT_EQ(Frame["duration"].toInt(), 80);
  if (!ToolExists(QStringLiteral("giftext"))) GTEST_SKIP() << "giftext (giflib-tools) is not installed";
  TToolResult Text = RunTool(QStringLiteral("giftext"), {Path});
  ASSERT_EQ(Text.ExitCode, 0) << Text.Errors.toStdString();
  const QString Out = QString::fromUtf8(Text.Output);
  EXPECT_TRUE(Out.contains(QStringLiteral("Screen Size - Width = 61, Height = 37"))) << Out.toStdString();
  EXPECT_EQ(Out.count(QStringLiteral("Image #")), 3) << Out.toStdString();
  EXPECT_EQ(Out.count(QStringLiteral("Image Size - Left = 0, Top = 0, Width = 61, Height = 37")), 3);
  EXPECT_EQ(Out.count(QStringLiteral("GIF89 application block")), 1) << Out.toStdString();
  EXPECT_EQ(Out.count(QStringLiteral("Disposal Mode: 2")), 3) << Out.toStdString();
  EXPECT_EQ(Out.count(QStringLiteral("Transparency on: yes")), 3) << Out.toStdString();
  EXPECT_EQ(Out.count(QStringLiteral("DelayTime: 8")), 3) << Out.toStdString();
}

TEST(GifWriter, TheSameFramesGiveTheSameBytes) {
  QTemporaryDir Dir;
  auto Bytes = [&](const char* Name) {
    QFile File(WriteGif(Dir, Name, {Gradient(0), Square(2).scaled(64, 48), Gradient(7)}, White, 3, 50));
    File.open(QIODevice::ReadOnly);
    return File.readAll();
  };
  QByteArray First = Bytes("first.gif");
  EXPECT_FALSE(First.isEmpty());
  EXPECT_EQ(First, Bytes("second.gif"));
}

TEST(GifWriter, WrongSizesAndUnwritableFilesAreReported) {
  QTemporaryDir Dir;
  TGifWriter Gif(Dir.filePath(QStringLiteral("a.gif")), 10, 10);
  try {
    AddGifFrame(Gif, Gradient(), std::nullopt, 0, 40);
    FAIL() << "no error";
  } catch (const ELumivoxError& Error) {
    EXPECT_STREQ(Error.what(), "A GIF frame must have the size of the picture");
  }
  try {
    TGifWriter Missing(Dir.filePath(QStringLiteral("no/such/b.gif")), 10, 10);
    FAIL() << "no error";
  } catch (const ELumivoxError& Error) {
    EXPECT_NE(std::string(Error.what()).find("Cannot write the GIF file"), std::string::npos) << Error.what();
  }
}

TEST(GifWriter, AnUnfinishedCaptureLeavesTheOldFile) {
  QTemporaryDir Dir;
  const QString Path = Dir.filePath(QStringLiteral("old.gif"));
  {
    QFile Old(Path);
    ASSERT_TRUE(Old.open(QIODevice::WriteOnly));
    Old.write("old");
  }
  {
    TGifWriter Gif(Path, 64, 48);
    AddGifFrame(Gif, Gradient(), std::nullopt, 0, 40);
  }  // never closed
  QFile Old(Path);
  ASSERT_TRUE(Old.open(QIODevice::ReadOnly));
  EXPECT_EQ(Old.readAll(), QByteArray("old"));
}

}  // namespace
}  // namespace lumivox
