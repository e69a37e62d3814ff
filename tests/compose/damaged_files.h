#pragma once
// Whole files of the kinds a banner takes, made in the test, to be cut
// short: a JPEG (baseline or progressive), a GIF and an SWF clip; and
// pictures no decoder makes anything of.
#include <QByteArray>
#include <QSize>
#include <cstdint>
#include <string>

namespace lumivox::test {

// A picture of a busy pattern, so that most of the file is its picture data.
QByteArray JpegBytes(QSize Size, bool Progressive);
// A GIF of one image with a global colour table, its data coded in 8-bit codes.
QByteArray GifBytes(QSize Size);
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
