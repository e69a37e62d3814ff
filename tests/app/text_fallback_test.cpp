// The face a banner's font draws a character its own face lacks from is the
// face the rich-text editor shows that character in: both follow
// fontconfig's fall-back order.
#include <gtest/gtest.h>

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include "movie/media/font_faces.h"

namespace lumivox {
namespace {

QString EditorFamily(const QString& Family, char32_t Code) {
  QTextLayout Layout(QString::fromUcs4(&Code, 1), QFont(Family, 20));
  Layout.beginLayout();
  Layout.createLine();
  Layout.endLayout();
  const QList<QGlyphRun> Runs = Layout.glyphRuns();
  return Runs.isEmpty() ? QString() : Runs.front().rawFont().familyName();
}

TEST(TextFallback, BannerFontsFallBackToTheFaceTheEditorShows) {
  for (const char* Family : {"DejaVu Sans", "Liberation Serif"}) {
    TFontFaces Faces(Family, false, false, FindFontFace(Family, false, false));
    for (char32_t Code : {U'中', U'か', U'\u05D0', U'\u0915'}) {
      SCOPED_TRACE(std::string(Family) + " U+" + QString::number(Code, 16).toStdString());
      TFontReader* Reader = Faces.ReaderFor(Code);
      ASSERT_NE(Reader, nullptr);
      EXPECT_EQ(QString::fromStdString(Reader->Face().Family), EditorFamily(Family, Code));
    }
  }
}

}  // namespace
}  // namespace lumivox
