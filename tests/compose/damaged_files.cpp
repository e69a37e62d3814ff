/*
 * Builds whole picture and movie files in memory for tests that cut them short. JPEGs come from
 * Qt's writer or the cjpeg tool, BMPs and a GIF are assembled byte by byte, an SWF clip comes from
 * the movie classes, and there is also a PNG header with no pixels and fixed pseudo-random bytes.
 * Each BMP is BmpHead plus pixel bytes drawn from BmpPatternPixel, so a test can predict every
 * pixel. WithInfoHeaderOf rewrites such a file to a longer info header. FirstHalf and CutInHeader
 * cut the results, and WriteBytes puts them on disk.
 */
#include "damaged_files.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <algorithm>
#include <stdexcept>

#include <zlib.h>

#include "movie/flash_movie.h"
#include "swf/stream.h"

namespace lumivox::test {

QByteArray JpegBytes(QSize Size, bool Progressive) {
  // A busy pattern: most of the file is picture data, not its header's tables.
  QImage Picture(Size, QImage::Format_RGB32);
  for (int Y = 0; Y < Size.height(); ++Y) {
    for (int X = 0; X < Size.width(); ++X) Picture.setPixel(X, Y, qRgb((X * 37 + Y * 11) % 256, (X * Y) % 256, (Y * 53) % 256));
  }
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::WriteOnly);
  QImageWriter Writer(&Buffer, "jpeg");
  // Progressive asks for several scans over the whole picture instead of one pass from top to
  // bottom.
  Writer.setProgressiveScanWrite(Progressive);
  Writer.setQuality(90);
  if (!Writer.write(Picture)) throw std::runtime_error("cannot write a JPEG");
  return Bytes;
}

QByteArray RestartJpegBytes(QSize Size) {
  // RGB888 holds three bytes a pixel in red, green, blue order, the layout of binary PPM pixel
  // data that cjpeg reads from standard input.
  QImage Picture(Size, QImage::Format_RGB888);
  for (int Y = 0; Y < Size.height(); ++Y) {
    for (int X = 0; X < Size.width(); ++X) Picture.setPixel(X, Y, qRgb((X * 37 + Y * 11) % 256, (X * Y) % 256, (Y * 53) % 256));
  }
  QByteArray Ppm = "P6\n" + QByteArray::number(Size.width()) + " " + QByteArray::number(Size.height()) + "\n255\n";
  // Rows are copied one at a time, width * 3 bytes each, because QImage pads each scan line to a
  // multiple of four bytes: 30 pixels fill 90 bytes of a 92-byte line.
  for (int Y = 0; Y < Size.height(); ++Y)
    Ppm.append(reinterpret_cast<const char*>(Picture.constScanLine(Y)), static_cast<qsizetype>(Size.width()) * 3);
  QProcess Cjpeg;
  Cjpeg.start(QStringLiteral("cjpeg"), {QStringLiteral("-quality"), QStringLiteral("90"), QStringLiteral("-restart"),
                                        QStringLiteral("1")});
  Cjpeg.write(Ppm);
  Cjpeg.closeWriteChannel();
  // A cjpeg that cannot start, or runs past 60 seconds, also fails waitForFinished, so both cases
  // throw here.
  if (!Cjpeg.waitForFinished(60000) || Cjpeg.exitCode() != 0) throw std::runtime_error("cjpeg made no JPEG");
  const QByteArray Jpeg = Cjpeg.readAllStandardOutput();
  // Tests that rely on restart markers then never run against a JPEG without them.
  if (!Jpeg.contains("\xFF\xD0")) throw std::runtime_error("cjpeg wrote no restart marker");
  return Jpeg;
}

// The % binds before the +, so the channels stay within 40..239, 30..229 and 90..189 and never
// reach black; (3, 2) gives qRgb(61, 52, 95).
QRgb BmpPatternPixel(int X, int Y) { return qRgb(40 + X * 7 % 200, 30 + Y * 11 % 200, 90 + (X + Y) % 100); }

namespace {

// Appends the low Bytes bytes of Value, least significant first: 0x1234 with Bytes 2 appends 0x34
// then 0x12.
void Little(QByteArray& To, uint32_t Value, int Bytes) {
  for (int I = 0; I < Bytes; ++I) To.append(char((Value >> (8 * I)) & 0xFF));
}

// The file and info headers of a BMP: 14 + 40 bytes, then Table bytes of colours.
QByteArray BmpHead(QSize Size, bool TopDown, int Bits, uint32_t Compression, int Colours, uint32_t PixelBytes) {
  QByteArray B("BM");
  // Pixels start after both headers and four bytes per palette colour: offset 54 for 24-bit, 174
  // for a 30-colour palette.
  const uint32_t Offset = 14 + 40 + static_cast<uint32_t>(Colours) * 4;
  // The file size field is offset plus pixel bytes: 54 + 1840 = 1894 for a 30 x 20 24-bit picture.
  Little(B, Offset + PixelBytes, 4);
  Little(B, 0, 4);
  Little(B, Offset, 4);
  Little(B, 40, 4);
  Little(B, static_cast<uint32_t>(Size.width()), 4);
  // A negative height marks rows stored top first; the cast keeps its two's-complement bits, so
  // -20 is written as 0xFFFFFFEC.
  Little(B, static_cast<uint32_t>(TopDown ? -Size.height() : Size.height()), 4);
  Little(B, 1, 2);
  Little(B, static_cast<uint32_t>(Bits), 2);
  Little(B, Compression, 4);
  Little(B, PixelBytes, 4);
  Little(B, 2835, 4);
  Little(B, 2835, 4);
  Little(B, static_cast<uint32_t>(Colours), 4);
  Little(B, 0, 4);
  return B;
}

// The palette of the 8-bit pictures: the pattern's colours of one line
// (index X is the colour of column X of line 0; every line the same).
void AppendLinePalette(QByteArray& B, int Width) {
  for (int X = 0; X < Width; ++X) {
    const QRgb C = BmpPatternPixel(X, 0);
    B.append(char(qBlue(C))).append(char(qGreen(C))).append(char(qRed(C))).append(char(0));
  }
}

}  // namespace

QByteArray BmpBytes(QSize Size, TBmpKind Kind) {
  const int W = Size.width(), H = Size.height();
  if (Kind == TBmpKind::Palette8 || Kind == TBmpKind::Rle8) {
    // Each line the palette's colours in order: line Y shows BmpPatternPixel(X, 0).
    QByteArray Pixels;
    for (int Line = 0; Line < H; ++Line) {
      if (Kind == TBmpKind::Rle8) {
        // Each pixel is its own run of count 1 and colour X, and 0,0 ends the line: a 30-pixel
        // line takes 30 * 2 + 2 = 62 bytes.
        for (int X = 0; X < W; ++X) Pixels.append(char(1)).append(char(X));
        Pixels.append(char(0)).append(char(0));
      } else {
        // Uncompressed rows are padded to four bytes, so 30 indices become 32.
        for (int X = 0; X < W; ++X) Pixels.append(char(X));
        while (Pixels.size() % 4 != 0) Pixels.append(char(0));
      }
    }
    // 0,1 ends the bitmap after the last line.
    if (Kind == TBmpKind::Rle8) Pixels.append(char(0)).append(char(1));
    // Compression 1 marks 8-bit run-length data; the colour count is W, one palette entry per
    // column.
    QByteArray B = BmpHead(Size, false, 8, Kind == TBmpKind::Rle8 ? 1 : 0, W, static_cast<uint32_t>(Pixels.size()));
    AppendLinePalette(B, W);
    return B + Pixels;
  }
  const bool TopDown = Kind == TBmpKind::TopDown24;
  QByteArray Pixels;
  for (int Stored = 0; Stored < H; ++Stored) {
    // Bottom-up files store the last row first: for H = 20, stored row 0 is Y = 19, so cutting
    // such a file keeps the bottom rows.
    const int Y = TopDown ? Stored : H - 1 - Stored;
    for (int X = 0; X < W; ++X) {
      const QRgb C = BmpPatternPixel(X, Y);
      // Blue, green, red order; a 30-pixel row is 90 bytes, padded to 92.
      Pixels.append(char(qBlue(C))).append(char(qGreen(C))).append(char(qRed(C)));
    }
    while (Pixels.size() % 4 != 0) Pixels.append(char(0));
  }
  return BmpHead(Size, TopDown, 24, 0, 0, static_cast<uint32_t>(Pixels.size())) + Pixels;
}

QByteArray SkippingRle8Bytes(QSize Size) {
  const int W = Size.width();
  QByteArray Pixels;
  // Stored first, this line is the picture's bottom row, Y = H - 1.
  for (int X = 0; X < W; ++X) Pixels.append(char(1)).append(char(X));
  Pixels.append(char(0)).append(char(0));                  // the first line whole
  Pixels.append(char(0)).append(char(2)).append(char(3)).append(char(0));  // three pixels right
  Pixels.append(char(2)).append(char(5));                  // two pixels of colour 5
  Pixels.append(char(0)).append(char(1));                  // the end, long before the last line
  // The size field counts only these run bytes; the delta leaves the rest of line H - 2 and every
  // line above it unwritten.
  QByteArray B = BmpHead(Size, false, 8, 1, W, static_cast<uint32_t>(Pixels.size()));
  AppendLinePalette(B, W);
  return B + Pixels;
}

QByteArray WithInfoHeaderOf(const QByteArray& Bmp, uint32_t HeaderSize) {
  QByteArray Masks;
  for (const uint32_t Mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0u}) Little(Masks, Mask, 4);
  // Header bytes beyond the 40 of the original: 12 for 52, 16 for 56, 24 for 64.
  const uint32_t Extra = HeaderSize - 40;
  const auto Field = [&](int At) {
    return static_cast<uint32_t>(static_cast<uint8_t>(Bmp[At]) | static_cast<uint8_t>(Bmp[At + 1]) << 8 |
                                 static_cast<uint8_t>(Bmp[At + 2]) << 16 | static_cast<uint8_t>(Bmp[At + 3]) << 24);
  };
  QByteArray B("BM");
  // File size and pixel offset both grow by Extra, since the longer header pushes the palette and
  // pixels along.
  Little(B, Field(2) + Extra, 4);
  Little(B, 0, 4);
  Little(B, Field(10) + Extra, 4);
  Little(B, HeaderSize, 4);
  // Masks is cut to Extra bytes or padded with zeros: 52 keeps the three colour masks, 56 all
  // four, 64 adds 8 zero bytes.
  Masks = Masks.left(static_cast<qsizetype>(Extra)).leftJustified(static_cast<qsizetype>(Extra), '\0');
  // Bytes 18 to 53 are the original info header after its size field; the palette and pixels
  // follow unchanged from byte 54.
  return B + Bmp.mid(18, 36) + Masks + Bmp.mid(54);
}

QByteArray GifBytes(QSize Size) {
  QByteArray B("GIF89a");
  const auto U16 = [&](int Value) { B.append(char(Value & 0xFF)).append(char(Value >> 8)); };
  U16(Size.width());
  U16(Size.height());
  B.append(char(0xF6)).append(char(0)).append(char(0));  // a table of 128 colours
  for (int I = 0; I < 128; ++I) B.append(char(I * 2)).append(char(255 - I * 2)).append(char(I));
  B.append(char(0x2C));
  U16(0);
  U16(0);
  U16(Size.width());
  U16(Size.height());
  // Packed byte 0: no local colour table, not interlaced.
  B.append(char(0));
  // Minimum code size 7: codes of 8 bits, one a pixel, as long as a clear
  // code comes before the table would need a ninth bit.
  B.append(char(7));
  const char Clear = char(128), End = char(129);
  QByteArray Codes(1, Clear);
  int Run = 0;
  for (int Y = 0; Y < Size.height(); ++Y) {
    for (int X = 0; X < Size.width(); ++X) {
      // After a clear, the first code adds no table entry and each later one adds one, from 130. A
      // clear every 100 pixel codes keeps the next free entry at 229 or below, under the 256 that
      // would need nine-bit codes.
      if (Run++ == 100) {
        Codes.append(Clear);
        Run = 1;
      }
      Codes.append(char(Y < Size.height() / 2 ? 10 : 100));
    }
  }
  Codes.append(End);
  // Codes go out in sub-blocks of at most 255 bytes, each after its length: 602 bytes become 255,
  // 255 and 92.
  for (qsizetype At = 0; At < Codes.size(); At += 255) {
    const qsizetype Count = std::min<qsizetype>(255, Codes.size() - At);
    B.append(char(Count)).append(Codes.mid(At, Count));
  }
  // A zero-length block ends the image data; 0x3B ends the file.
  B.append(char(0)).append(char(0x3B));
  return B;
}

QByteArray ClipBytes(bool Compressed) {
  TFlashMovie Movie(0, 0, 100 * 20, 100 * 20, 12.0f, false);
  Movie.SetUsePixels(true);
  Movie.SetCompressed(Compressed);
  for (int I = 0; I < 8; ++I) {
    TFlashShape* Square = Movie.AddRectangle(I * 10, I * 10, I * 10 + 20, I * 10 + 20);
    Square->SetSolidColor(TSWFRGBARec{static_cast<uint8_t>(I * 30), 40, static_cast<uint8_t>(200 - I * 20), 255});
    // Each square gets its own depth, and one frame after each gives eight frames.
    Movie.PlaceObject(Square, static_cast<uint16_t>(I + 1));
    Movie.ShowFrame();
  }
  Movie.BuildBodyStream();
  TMemoryStream Out;
  Movie.SaveToStream(Out);
  return QByteArray(reinterpret_cast<const char*>(Out.Memory()), static_cast<qsizetype>(Out.GetSize()));
}

QByteArray HugePngHeader(uint32_t Side) {
  QByteArray Png("\x89PNG\r\n\x1a\n");
  const auto BigEndian = [](QByteArray& To, uint32_t V) {
    for (int S = 24; S >= 0; S -= 8) To.append(char((V >> S) & 0xFF));
  };
  const auto Chunk = [&](const char* Type, const QByteArray& Data) {
    // Each chunk is its data length (big-endian), then type and data, then zlib's CRC-32 of type
    // and data.
    BigEndian(Png, static_cast<uint32_t>(Data.size()));
    const QByteArray Typed = QByteArray(Type, 4) + Data;
    Png.append(Typed);
    BigEndian(Png, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(Typed.constData()),
                                                static_cast<uInt>(Typed.size()))));
  };
  QByteArray Header;
  // Width and height are both Side, so the header alone claims Side * Side * 4 bytes of pixels:
  // about 6.4 GB for 40000.
  BigEndian(Header, Side);
  BigEndian(Header, Side);
  Header.append("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA
  Chunk("IHDR", Header);
  Chunk("IDAT", QByteArray("\x78\x9C\x03\x00\x00\x00\x00\x01", 8));  // an empty zlib stream
  Chunk("IEND", {});
  return Png;
}

QByteArray GarbageBytes() {
  QByteArray Bytes;
  uint32_t State = 12345;
  for (int I = 0; I < 4096; ++I) {
    // A linear congruential step from a fixed seed gives the same 4096 bytes on every call; the
    // top byte is kept because the low bits of such a generator repeat in short cycles.
    State = State * 1103515245u + 12345u;
    Bytes.append(char(State >> 24));
  }
  return Bytes;
}

// Odd sizes round down: 1893 bytes keep 946.
QByteArray FirstHalf(const QByteArray& Bytes) { return Bytes.left(Bytes.size() / 2); }

QByteArray CutInHeader(const QByteArray& Jpeg) { return Jpeg.left(100); }

void WriteBytes(const std::string& File, const QByteArray& Bytes) {
  QFile Out(QString::fromStdString(File));
  // Throws on a failed open or a short write, so no test goes on with a file that lacks bytes.
  if (!Out.open(QIODevice::WriteOnly) || Out.write(Bytes) != Bytes.size()) throw std::runtime_error("cannot write " + File);
}

}  // namespace lumivox::test
