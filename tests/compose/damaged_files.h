#pragma once
// Whole files of the kinds a banner takes, made in the test, to be cut
// short: a JPEG (baseline or progressive), a GIF and an SWF clip.
#include <QByteArray>
#include <QSize>
#include <string>

namespace lumivox::test {

// A picture of a busy pattern, so that most of the file is its picture data.
QByteArray JpegBytes(QSize Size, bool Progressive);
// A GIF of one image with a global colour table, its data coded in 8-bit codes.
QByteArray GifBytes(QSize Size);
// A movie of 100 x 100 pixels showing a few coloured squares.
QByteArray ClipBytes(bool Compressed);

QByteArray FirstHalf(const QByteArray& Bytes);
void WriteBytes(const std::string& File, const QByteArray& Bytes);

}  // namespace lumivox::test
