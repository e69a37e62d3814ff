/*
 * Builds the clip-art folders for the dialog's tests with the project's own movie builder, so the
 * dialog reads real movie files. WriteClip turns one colour into a single-frame movie holding one
 * square. LayOutClipart calls it once per clip, naming the files from clip1.swf upward, and adds
 * an empty category and a plain file.
 */
#include "tests/app/clipart_fixture.h"

#include "movie/flash_movie.h"
#include "swf/stream.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace lumivox::test {

void WriteClip(const QString& FileName, QColor Color) {
  TFlashMovie Movie(0, 0, 100, 100, 12.0f, true);
  TFlashShape* Square = Movie.AddRectangle(0, 0, 100, 100);
  Square->SetSolidColor(TSWFRGBARec{static_cast<uint8_t>(Color.red()), static_cast<uint8_t>(Color.green()),
                                    static_cast<uint8_t>(Color.blue()), 255});
  Movie.PlaceObject(Square, 1);
  Movie.ShowFrame();
  // The body stream is built before the movie is saved. The whole memory stream is then written
  // out, and a file that cannot be opened throws.
  Movie.BuildBodyStream();
  TMemoryStream Out;
  Movie.SaveToStream(Out);
  QFile File(FileName);
  if (!File.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write " + FileName.toStdString());
  File.write(reinterpret_cast<const char*>(Out.Memory()), static_cast<qint64>(Out.GetSize()));
}

// The hue moves 40 degrees per clip and wraps at 360. So clips 0 to 8 get hues 0, 40, ..., 320,
// nine different colours.
QColor ClipColor(int I) { return QColor::fromHsv((I * 40) % 360, 220, 230); }

void LayOutClipart(const QString& ProgramFolder, int Clips) {
  const QDir Resources(QDir(ProgramFolder).filePath(QStringLiteral("resources")));
  QDir().mkpath(Resources.filePath(QStringLiteral("Animals")));
  QDir().mkpath(Resources.filePath(QStringLiteral("Empty")));
  for (int I = 0; I < Clips; ++I) {
    WriteClip(Resources.filePath(QStringLiteral("Animals/clip%1.swf").arg(I + 1)), ClipColor(I));
  }
  QFile Plain(Resources.filePath(QStringLiteral("readme.txt")));
  if (!Plain.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write readme.txt");
  Plain.write("not a category\n");
}

}  // namespace lumivox::test
