// A JPEG, GIF or BMP cut short decodes without a word (the decoder makes up
// the rest): the file's own structure tells, and never of a whole file.
#include <gtest/gtest.h>

#include <QSize>
#include <sys/mman.h>
#include <unistd.h>

#include "compose/picture_bmp.h"
#include "compose/picture_byte_reader.h"
#include "compose/picture_cut_short.h"
#include "compose_test_util.h"
#include "damaged_files.h"

namespace lumivox {
namespace {

using namespace test;

// One file to test: a label printed on failure, the file's bytes, and whether PictureFileCutShort
// should report them cut short.
struct TCutCase {
  const char* What;
  QByteArray Bytes;
  bool CutShort;
};

// A file counts as cut short only when its bytes end before its picture does. Extra bytes after a
// JPEG, a GIF missing only its trailer, and a run-length BMP that ends early by its own codes are
// all whole. A JPEG missing just its end marker, or a BMP missing its last row's padding, is cut.
// A PNG is not examined.
TEST(PictureCutShort, OnlyAFileThatEndsBeforeItsPictureIsCutShort) {
  const QByteArray Baseline = JpegBytes({120, 90}, false);
  const QByteArray Progressive = JpegBytes({120, 90}, true);
  const QByteArray Gif = GifBytes({64, 48});
  const QByteArray Restart = RestartJpegBytes({120, 90});
  const QByteArray Bmp = BmpBytes({30, 20}, TBmpKind::Rgb24);
  const QByteArray Palette = BmpBytes({30, 20}, TBmpKind::Palette8);
  const QByteArray TopDown = BmpBytes({30, 20}, TBmpKind::TopDown24);
  const QByteArray Rle = BmpBytes({30, 20}, TBmpKind::Rle8);
  const TCutCase Cases[] = {
      {"a whole JPEG", Baseline, false},
      {"a whole progressive JPEG", Progressive, false},
      {"a JPEG with data after its end (a camera's appended video)", Baseline + QByteArray(5000, '\x42'), false},
      {"a whole GIF", Gif, false},
      {"a GIF whose image is whole but whose trailer is gone", Gif.left(Gif.size() - 1), false},
      {"a PNG cut in half (not looked at)", QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(100, '\0'), false},
      {"a JPEG cut in half", FirstHalf(Baseline), true},
      {"a progressive JPEG cut in half", FirstHalf(Progressive), true},
      {"a JPEG without only its end marker", Baseline.left(Baseline.size() - 2), true},
      {"a JPEG cut inside its header", Baseline.left(30), true},
      {"a GIF cut in half", FirstHalf(Gif), true},
      {"a GIF cut inside its colour table", Gif.left(40), true},
      {"a GIF cut after its colour table", Gif.left(6 + 7 + 128 * 3), true},
      {"a whole JPEG with restart markers", Restart, false},
      {"a JPEG with restart markers cut in half", FirstHalf(Restart), true},
      {"a whole BMP", Bmp, false},
      {"a whole BMP with a palette", Palette, false},
      {"a whole top-down BMP", TopDown, false},
      {"a whole run-length BMP", Rle, false},
      {"a run-length BMP that ends its picture early", SkippingRle8Bytes({30, 20}), false},
      {"a run-length BMP without its end code after its last line", Rle.left(Rle.size() - 2), false},
      {"a BMP cut in half", FirstHalf(Bmp), true},
      {"a BMP without the padding of its last row", Bmp.left(Bmp.size() - 2), true},
      {"a BMP with a palette cut in half", FirstHalf(Palette), true},
      {"a top-down BMP cut in half", FirstHalf(TopDown), true},
      {"a run-length BMP cut in half", FirstHalf(Rle), true},
      {"a BMP cut inside its colour table", Palette.left(14 + 40 + 20), true},
      {"a BMP cut inside its header", Bmp.left(30), true},
      {"a whole BMP with a 52-byte info header", WithInfoHeaderOf(Bmp, 52), false},
      {"a whole BMP with a palette and a 56-byte info header", WithInfoHeaderOf(Palette, 56), false},
      {"a whole run-length BMP with a 52-byte info header", WithInfoHeaderOf(Rle, 52), false},
      {"a BMP with a 52-byte info header without its last byte", WithInfoHeaderOf(Bmp, 52).chopped(1), true},
      {"a BMP with a palette and a 56-byte info header cut in half", FirstHalf(WithInfoHeaderOf(Palette, 56)), true},
      {"a run-length BMP with a 56-byte info header cut in half", FirstHalf(WithInfoHeaderOf(Rle, 56)), true},
      {"a whole BMP with a 64-byte OS/2 header", WithInfoHeaderOf(Bmp, 64), false},
      {"a BMP with a 64-byte OS/2 header cut in half", FirstHalf(WithInfoHeaderOf(Bmp, 64)), true},
  };
  // Every case overwrites the same path before it is checked.
  TTempFolder Temp;
  for (const TCutCase& Case : Cases) {
    WriteBytes(Temp.Path("picture"), Case.Bytes);
    EXPECT_EQ(PictureFileCutShort(Temp.Path("picture")), Case.CutShort) << Case.What;
  }
  // A file that does not exist is not reported as cut short.
  EXPECT_FALSE(PictureFileCutShort(Temp.Path("gone.jpg")));
}

// Runs that never end their line, more pixels than an int counts (17 MB of
// them): the walk draws inside the line only, and never counts past it.
TEST(PictureCutShort, RunsLongerThanAnIntCountsStayInsideTheLine) {
  // memfd_create gives an anonymous file in memory, so the 17 MB never goes to disk.
  const int Fd = ::memfd_create("runs", MFD_CLOEXEC);
  ASSERT_GE(Fd, 0);
  // 65536 pairs a block over 130 blocks is 8,519,680 runs, or 2,172,518,400 pixels, past INT_MAX
  // (2,147,483,647), in 17,039,360 bytes.
  const QByteArray Runs = QByteArray("\xFF\x00", 2).repeated(1 << 16);  // 255 pixels of colour 0
  for (int Block = 0; Block < 130; ++Block) {
    ASSERT_EQ(::write(Fd, Runs.constData(), static_cast<size_t>(Runs.size())), Runs.size());
  }
  // Writing left the offset at the end, so rewinding lets the reader see the runs from their first
  // byte.
  ASSERT_EQ(::lseek(Fd, 0, SEEK_SET), 0);
  // A 4 x 2 eight-bit run-length layout: the first run alone overflows its 4-pixel line.
  TBmpLayout Layout;
  Layout.Width = 4;
  Layout.Rows = 2;
  Layout.BitCount = 8;
  Layout.RunLength = true;
  Layout.Colours = 256;
  TPictureByteReader In(Fd);
  int Outside = 0, Drawn = 0;
  WalkBmpRuns(In, Layout, [&](int X, int Line, uint8_t) {
    ++Drawn;
    if (X < 0 || X >= Layout.Width || Line < 0 || Line >= Layout.Rows) ++Outside;
  });
  // Exactly the 4 pixels of one line are drawn: the run is clipped at the line's end, and without
  // an end-of-line code no later line gets any.
  EXPECT_EQ(Outside, 0);
  EXPECT_EQ(Drawn, Layout.Width);
}

}  // namespace
}  // namespace lumivox
