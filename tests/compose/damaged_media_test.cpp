// Media that end early as the banner takes them: a BMP shows the rows it
// holds and black for the rest, never memory of the process, so that one
// project composes to the same bytes every time; the composer's standard
// error holds its own lines only; an uncompressed clip that holds less than
// its header says is refused.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <QBuffer>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "compose/banner_project.h"
#include "compose/compose_movie.h"
#include "compose/file_paths.h"
#include "compose/media_files.h"
#include "compose/picture.h"
#include "compose/project_file.h"
#include "compose/template_catalogue.h"
#include "compose_test_util.h"
#include "movie/media/wav_reader.h"
#include "damaged_files.h"
#include "swf/codepage.h"
#include "tests/compose/fixtures/fixture_templates.h"

namespace lumivox {
namespace {

using namespace test;

constexpr QRgb Black = 0xFF000000;

// Blocks handed out again hold a pattern, not zeros: a pixel taken from
// memory the decoder never wrote shows (the address sanitizer fills new
// blocks of its own accord as well).
void DirtyTheHeap(size_t Bytes) {
  for (int I = 0; I < 16; ++I) {
    void* Block = std::malloc(Bytes);
    std::memset(Block, 0x5A + I, Bytes);
    std::free(Block);
  }
}

struct TBmpCase {
  const char* What;
  QByteArray Bytes;
  // The pixel expected at (X, Y): the pattern where the file gives it, else black.
  std::function<QRgb(int X, int Y)> Expected;
};

TEST(DamagedMedia, ABmpShowsWhatItHoldsAndBlackForTheRest) {
  const QSize Size(30, 20);
  const QByteArray Rle = BmpBytes(Size, TBmpKind::Rle8);
  // Bottom-up stored rows: 54 bytes of headers, rows of 92 bytes; a palette
  // picture has 120 bytes of colours and rows of 32 bytes; a run-length line
  // is 62 bytes.
  const TBmpCase Cases[] = {
      {"a BMP cut in half", FirstHalf(BmpBytes(Size, TBmpKind::Rgb24)),
       [](int X, int Y) { return Y >= 11 ? BmpPatternPixel(X, Y) : Black; }},
      {"a BMP without its last byte", BmpBytes(Size, TBmpKind::Rgb24).chopped(1),
       [](int X, int Y) { return Y >= 1 ? BmpPatternPixel(X, Y) : Black; }},
      {"a top-down BMP cut in half", FirstHalf(BmpBytes(Size, TBmpKind::TopDown24)),
       [](int X, int Y) { return Y < 9 ? BmpPatternPixel(X, Y) : Black; }},
      {"a BMP with a palette cut in half", FirstHalf(BmpBytes(Size, TBmpKind::Palette8)),
       [](int X, int Y) { return Y >= 13 ? BmpPatternPixel(X, 0) : Black; }},
      {"a run-length BMP cut in half", FirstHalf(Rle),
       [](int X, int Y) { return Y >= 12 || (Y == 11 && X < 19) ? BmpPatternPixel(X, 0) : Black; }},
      // The longer info headers hold the colour masks: 12, 16 or 24 bytes
      // more before the colours and pixels (with 24 a row less of the first half).
      {"a BMP with a 52-byte info header cut in half", FirstHalf(WithInfoHeaderOf(BmpBytes(Size, TBmpKind::Rgb24), 52)),
       [](int X, int Y) { return Y >= 11 ? BmpPatternPixel(X, Y) : Black; }},
      {"a top-down BMP with a 56-byte info header cut in half",
       FirstHalf(WithInfoHeaderOf(BmpBytes(Size, TBmpKind::TopDown24), 56)),
       [](int X, int Y) { return Y < 9 ? BmpPatternPixel(X, Y) : Black; }},
      {"a BMP with a palette and a 56-byte info header cut in half",
       FirstHalf(WithInfoHeaderOf(BmpBytes(Size, TBmpKind::Palette8), 56)),
       [](int X, int Y) { return Y >= 13 ? BmpPatternPixel(X, 0) : Black; }},
      {"a BMP with a palette and a 64-byte OS/2 header cut in half",
       FirstHalf(WithInfoHeaderOf(BmpBytes(Size, TBmpKind::Palette8), 64)),
       [](int X, int Y) { return Y >= 14 ? BmpPatternPixel(X, 0) : Black; }},
      {"a run-length BMP with a 52-byte info header cut in half", FirstHalf(WithInfoHeaderOf(Rle, 52)),
       [](int X, int Y) { return Y >= 12 || (Y == 11 && X < 16) ? BmpPatternPixel(X, 0) : Black; }},
      {"a whole run-length BMP", Rle, [](int X, int) { return BmpPatternPixel(X, 0); }},
      {"a run-length BMP whose runs skip pixels", SkippingRle8Bytes(Size),
       [](int X, int Y) {
         if (Y == 19) return BmpPatternPixel(X, 0);
         return Y == 18 && (X == 3 || X == 4) ? BmpPatternPixel(5, 0) : Black;
       }},
      {"a run-length BMP with a 56-byte info header whose runs skip pixels",
       WithInfoHeaderOf(SkippingRle8Bytes(Size), 56),
       [](int X, int Y) {
         if (Y == 19) return BmpPatternPixel(X, 0);
         return Y == 18 && (X == 3 || X == 4) ? BmpPatternPixel(5, 0) : Black;
       }},
  };
  TTempFolder Temp;
  for (const TBmpCase& Case : Cases) {
    WriteBytes(Temp.Path("picture.bmp"), Case.Bytes);
    DirtyTheHeap(static_cast<size_t>(Size.width() * Size.height() * 4));
    const QImage Picture = LoadPicture(Temp.Path("picture.bmp")).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(Picture.size(), Size) << Case.What;
    int Wrong = 0;
    for (int Y = 0; Y < Size.height(); ++Y) {
      for (int X = 0; X < Size.width(); ++X) Wrong += Picture.pixel(X, Y) != Case.Expected(X, Y);
    }
    EXPECT_EQ(Wrong, 0) << Case.What;
    EXPECT_FALSE(PictureHasAlpha(Picture)) << Case.What << ": the picture gained transparency";
  }
}

// The decoder reads an info header of a size it does not know (52 and 56
// included) as the old 12-byte one: fields that read so as a picture, cut
// short, would be drawn from memory. Such a file is refused.
TEST(DamagedMedia, ABmpWhoseHeaderTheDecoderWouldMisreadIsRefused) {
  TTempFolder Temp;
  for (const uint32_t HeaderSize : {44u, 52u, 56u}) {
    QByteArray Bytes = WithInfoHeaderOf(BmpBytes({30, 20}, TBmpKind::Rgb24), HeaderSize);
    // As 16-bit fields: 30 x 20 pixels, one plane, 24 bits.
    Bytes.replace(18, 8, QByteArray("\x1e\x00\x14\x00\x01\x00\x18\x00", 8));
    WriteBytes(Temp.Path("picture.bmp"), FirstHalf(Bytes));
    DirtyTheHeap(30 * 20 * 4);
    std::string Error = "no error";
    try {
      LoadPicture(Temp.Path("picture.bmp"));
    } catch (const EPictureError& E) {
      Error = E.what();
    }
    EXPECT_EQ(Error, "Cannot read the picture \"" + Temp.Path("picture.bmp") + "\": its header of " +
                         std::to_string(HeaderSize) + " bytes is none the picture reader takes");
  }
}

// An uncompressed clip one byte shorter than its header says is refused
// with its reason; a compressed one is found out by its decompression.
TEST(DamagedMedia, AnUncompressedClipOneByteShortIsRefused) {
  TTempFolder Temp;
  const QByteArray Whole = ClipBytes(false);
  WriteBytes(Temp.Path("whole.swf"), Whole);
  WriteBytes(Temp.Path("short.swf"), Whole.chopped(1));
  EXPECT_EQ(SwfFileProblem(Utf8ToUtf16(Temp.Path("whole.swf"))), "");
  EXPECT_EQ(SwfFileProblem(Utf8ToUtf16(Temp.Path("short.swf"))),
            "Cannot read the SWF movie \"" + Temp.Path("short.swf") + "\": the file is cut short (" +
                std::to_string(Whole.size() - 1) + " of " + std::to_string(Whole.size()) + " bytes)");
}

// An MP3 cut inside a frame is named as a WAV cut short is, and plays
// without the broken frame.
TEST(DamagedMedia, AnMp3CutInsideAFrameIsNamedAsAWavIs) {
  TProgramFolder Folder;
  const std::string Source = SourceRoot() + "/tests/movie/data/cbr-44k-stereo.mp3";
  const TMP3FrameInfo Middle = [&] {
    TWaveReader Whole(Source);
    return Whole.MPEG->Frames.at(Whole.MPEG->Frames.size() / 2);
  }();
  WriteText(Folder.Path("media/cut.mp3"), ReadText(Source).substr(0, Middle.Position + Middle.Size / 2));
  TTestProject Cut;
  Cut.Snapshot.Sound = true;
  Cut.Snapshot.SoundFile = u"media\\cut.mp3";
  TTempFolder Temp;
  const TCompositionNotes Notes = ComposeMovie(Cut.Snapshot, Utf8ToUtf16(Temp.Path("cut.swf")), "");
  ASSERT_EQ(Notes.size(), 1u);
  EXPECT_EQ(Notes[0], "The sound file \"" + Folder.Path("media/cut.mp3") + "\" is cut short (its last frame promises " +
                          std::to_string(Middle.Size) + " bytes of sound, the file holds " +
                          std::to_string(Middle.Size / 2) + "): the banner plays what there is.");
}

#ifdef LUMIVOX_COMPOSE_TOOL

struct TToolRun {
  int Status = -1;
  std::string Errors;  // its standard error; standard output is dropped
};

TToolRun RunTool(const std::string& Environment, const std::string& Args) {
  FILE* P = popen((Environment + " '" + LUMIVOX_COMPOSE_TOOL + "' " + Args + " 2>&1 >/dev/null").c_str(), "r");
  TToolRun Run;
  char Buffer[512];
  while (fgets(Buffer, sizeof Buffer, P)) Run.Errors += Buffer;
  const int Status = pclose(P);
  Run.Status = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  return Run;
}

// A project of one image item showing media/Name, saved as picture.ini.
void SavePictureProject(const TProgramFolder& Folder, const std::string& Name) {
  TFixtureTemplate Image;
  Image.Kind = TFixtureKind::Image;
  WriteFixtureTemplate(Folder.Path("image/t/fx.swf"), Image);
  TTemplateCatalogue Catalogue;
  Catalogue.Scan(Folder.Path(""));
  TBannerProject Project;
  Project.AddBgEffect = false;
  auto Picture = NewStageItem(0, true);
  Picture->ImageFile = u"media\\" + Utf8ToUtf16(Name);
  Picture->Effect = CloneTemplate(Catalogue.FirstTemplate(TTemplateKind::Image));
  Project.Items.push_back(std::move(Picture));
  SaveProject(Project, Catalogue, Utf8ToUtf16(Folder.Path("picture.ini")), false);
}

std::string ComposeArgs(const TProgramFolder& Folder, const std::string& Out) {
  return "'" + Folder.Path("picture.ini") + "' '" + Folder.Path(Out) + "' --program-folder '" + Folder.Path("") + "'";
}

// The same project composes to the same bytes in two runs whose memory
// holds different bytes before it is handed out (glibc's and the address
// sanitizer's fill), and the picture cut short is said once.
TEST(DamagedMedia, ABmpCutShortComposesToTheSameBytesEveryTime) {
  TProgramFolder Folder;
  WriteBytes(Folder.Path("media/cut.bmp"), FirstHalf(BmpBytes({60, 40}, TBmpKind::Rgb24)));
  SavePictureProject(Folder, "cut.bmp");
  const std::string Asan = std::getenv("ASAN_OPTIONS") ? std::string(std::getenv("ASAN_OPTIONS")) + ":" : "";
  std::string Banners[2];
  int Run = 0;
  for (const char* Fill : {"17", "221"}) {
    const std::string Environment = "MALLOC_PERTURB_=" + std::string(Fill) + " ASAN_OPTIONS='" + Asan +
                                    "max_malloc_fill_size=16777216:malloc_fill_byte=" + Fill + "'";
    const TToolRun Made = RunTool(Environment, ComposeArgs(Folder, "banner.swf"));
    ASSERT_EQ(Made.Status, 0) << Made.Errors;
    EXPECT_EQ(Made.Errors, "lumivox-compose: The picture file \"" + Folder.Path("media/cut.bmp") +
                               "\" is cut short: the banner shows what there is of it.\n");
    Banners[Run++] = ReadText(Folder.Path("banner.swf"));
  }
  EXPECT_FALSE(Banners[0].empty());
  EXPECT_TRUE(Banners[0] == Banners[1]) << "two composes of one project differ";
}

// A PNG cut short: libpng's own "libpng error: Read Error" stays off the
// tool's standard error, which holds the tool's note alone.
TEST(DamagedMedia, APngCutShortIsSaidInTheToolsLineAlone) {
  TProgramFolder Folder;
  QByteArray Png;
  {
    QBuffer Buffer(&Png);
    Buffer.open(QIODevice::WriteOnly);
    QImage Picture(80, 60, QImage::Format_RGB32);
    for (int Y = 0; Y < 60; ++Y) {
      for (int X = 0; X < 80; ++X) Picture.setPixel(X, Y, BmpPatternPixel(X * 3, Y * 5));
    }
    ASSERT_TRUE(Picture.save(&Buffer, "PNG"));
  }
  WriteBytes(Folder.Path("media/cut.png"), FirstHalf(Png));
  SavePictureProject(Folder, "cut.png");
  const TToolRun Made = RunTool("", ComposeArgs(Folder, "banner.swf"));
  ASSERT_EQ(Made.Status, 0) << Made.Errors;
  EXPECT_EQ(Made.Errors, "lumivox-compose: The picture file \"" + Folder.Path("media/cut.png") +
                             "\" cannot be read (Unable to read image data): image item 1 is left out.\n");
}

#endif

}  // namespace
}  // namespace lumivox
