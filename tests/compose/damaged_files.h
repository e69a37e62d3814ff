#pragma once
// Whole files of the kinds a banner takes, made in the test, to be cut
// short: a JPEG (baseline, progressive or with restart markers), a GIF, a
// BMP (plain, with a palette, top-down or run-length) and an SWF clip; and
// pictures no decoder makes anything of.
#include <QByteArray>
#include <QColor>
#include <QSize>
#include <cstdint>
#include <string>

namespace lumivox::test {

// A picture of a busy pattern, so that most of the file is its picture data.
QByteArray JpegBytes(QSize Size, bool Progressive);
// A GIF of one image with a global colour table, its data coded in 8-bit codes.
QByteArray GifBytes(QSize Size);
// A JPEG whose coded data is split by restart markers, one every block row
// (made by cjpeg).
QByteArray RestartJpegBytes(QSize Size);

// A BMP of a pattern in which no pixel is black, stored as Kind says.
enum class TBmpKind { Rgb24, Palette8, TopDown24, Rle8 };
QByteArray BmpBytes(QSize Size, TBmpKind Kind);
// The pattern's pixel at (X, Y) (opaque).
QRgb BmpPatternPixel(int X, int Y);
// A run-length BMP of Size whose runs draw only the pattern's first line,
// then move past the second line's start and end the picture early: the
// pixels they skip are black in what is composed.
QByteArray SkippingRle8Bytes(QSize Size);
// Bmp (of BmpBytes, with its 40-byte info header) with an info header of
// HeaderSize bytes instead: 52 adds the colour masks, 56 the alpha mask too
// (none), more (an OS/2 header of 64) zeros. Its colours and pixels follow
// that much later.
QByteArray WithInfoHeaderOf(const QByteArray& Bmp, uint32_t HeaderSize);

// A movie of 100 x 100 pixels showing a few coloured squares.
QByteArray ClipBytes(bool Compressed);

// A PNG whose header says Side x Side pixels of 8-bit RGBA, with no picture data.
QByteArray HugePngHeader(uint32_t Side);
// Bytes of no picture format (and no text), the same on every call.
QByteArray GarbageBytes();

QByteArray FirstHalf(const QByteArray& Bytes);
// A JPEG's first 100 bytes: inside its tables, before its frame header.
QByteArray CutInHeader(const QByteArray& Jpeg);
void WriteBytes(const std::string& File, const QByteArray& Bytes);

}  // namespace lumivox::test
