#pragma once
// A file's bytes read and written whole, for the tests that check what a
// publish or a tool left in a file, and the bytes of a picture file.
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <gtest/gtest.h>

namespace lumivox::test {

// "(none)" when the file cannot be opened, so that no file differs from an
// empty one.
inline QByteArray Contents(const QString& Path) {
  QFile File(Path);
  return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("(none)");
}

inline void Write(const QString& Path, const QByteArray& Bytes) {
  QFile File(Path);
  ASSERT_TRUE(File.open(QIODevice::WriteOnly)) << Path.toStdString();
  File.write(Bytes);
}

// Picture saved in Format ("PNG", "JPEG"), as a file of that kind holds it.
inline QByteArray PictureBytes(const QImage& Picture, const char* Format) {
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::WriteOnly);
  Picture.save(&Buffer, Format);
  return Bytes;
}

}  // namespace lumivox::test
