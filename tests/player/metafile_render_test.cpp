// Each EMF fixture converted into a movie, played, and compared with the
// independent rendering beside it on 4 x 4-pixel cells: a cell agrees when
// the mean difference is below 16 levels. Which reference draws what the
// system's own playback draws is decided per fixture, and so is the share of
// cells that must agree: both references sample pixel centres where the
// system lights the pixel right of and below a coordinate, and antialias
// differently from the player, so cells along edges differ (see the README
// beside the fixtures for the figures).
#include <QImage>

#include <filesystem>
#include <set>
#include <string>

#include "movie/metafile/emf_reader.h"
#include "movie/metafile/flash_canvas.h"
#include "movie/flash_movie.h"
#include "player_test_util.h"
#include "swf/stream.h"
#include "tests/player/image_cells.h"

namespace lumivox::test {
namespace {

enum class TReference { Emf2Svg, LibreOffice };

struct TMetafileFixture {
  const char* Name;
  TReference Reference;
  double MinAgreeing;
};

const TMetafileFixture Fixtures[] = {
    {"alphablend", TReference::LibreOffice, 0.82},
    {"bitblt_rops", TReference::LibreOffice, 0.63},
    {"dib_orientation", TReference::LibreOffice, 0.79},
    {"libreoffice_shapes", TReference::LibreOffice, 0.82},
    {"libreoffice_text", TReference::LibreOffice, 0.80},
    {"lines_arcs", TReference::LibreOffice, 0.81},
    {"mapmode_anisotropic", TReference::Emf2Svg, 0.91},
    {"mapmode_himetric", TReference::Emf2Svg, 0.89},
    {"mapmode_isotropic", TReference::Emf2Svg, 0.90},
    {"mapmode_negative_extents", TReference::Emf2Svg, 0.91},
    {"regions", TReference::LibreOffice, 0.72},
    {"rop2_xor", TReference::LibreOffice, 0.82},
    {"text_layout", TReference::LibreOffice, 0.84},
    {"world_transform", TReference::LibreOffice, 0.89},
    {"raster_lines", TReference::LibreOffice, 0.87},
    {"raster_mapped_shapes", TReference::LibreOffice, 0.87},
    {"text_opaque_empty", TReference::LibreOffice, 0.95},
};

// Fixtures neither reference draws correctly.
const std::set<std::string> Dropped = {"brushes", "fill_modes", "inkscape_shapes", "maskblt", "nested_clip",
                                       "smalltextout"};

const std::string FixtureFolder = std::string(LUMIVOX_SOURCE_DIR) + "/tests/movie/data/emf/";

QImage ReferenceOf(const TMetafileFixture& Fixture) {
  const char* Suffix = Fixture.Reference == TReference::Emf2Svg ? ".emf2svg.png" : ".libreoffice.png";
  return QImage(QString::fromStdString(FixtureFolder + Fixture.Name + Suffix));
}

TEST(MetafileFixtures, EveryFixtureIsComparedOrDropped) {
  std::set<std::string> Listed(Dropped);
  for (const TMetafileFixture& F : Fixtures) Listed.insert(F.Name);
  for (const auto& Entry : std::filesystem::directory_iterator(FixtureFolder)) {
    if (Entry.path().extension() != ".emf") continue;
    EXPECT_TRUE(Listed.count(Entry.path().stem().string())) << Entry.path().filename() << " is in no list";
  }
  for (const std::string& Name : Listed) EXPECT_TRUE(std::filesystem::exists(FixtureFolder + Name + ".emf")) << Name;
}

class MetafileRenderTest : public PlayerTest, public testing::WithParamInterface<TMetafileFixture> {};

// The fixture converted into a movie of its own size on white.
std::vector<uint8_t> MovieOf(const std::string& Name, int Width, int Height) {
  const TEMFFile File = TEMFFile::FromFile(FixtureFolder + Name + ".emf");
  TFlashMovie Movie(0, 0, Width, Height, 12, true);
  Movie.SetVersion(8);  // blend modes
  Movie.BackgroundColor().SetRGB({255, 255, 255});
  Movie.HasBackgroundColor = true;
  TFlashCanvas Canvas(&Movie);
  Canvas.DrawMetafile({0, 0, Width, Height}, File, false);
  Canvas.Place(1);
  Movie.ShowFrame();
  Movie.BuildBodyStream();
  TMemoryStream Out;
  Movie.SaveToStream(Out);
  return std::vector<uint8_t>(Out.Memory(), Out.Memory() + Out.GetSize());
}

TEST_P(MetafileRenderTest, MovieLooksLikeTheReference) {
  const QImage Reference = ReferenceOf(GetParam());
  ASSERT_FALSE(Reference.isNull()) << "no reference rendering of " << GetParam().Name;
  Load(MovieOf(GetParam().Name, Reference.width(), Reference.height()));
  Player().Step();
  const QImage Frame = Player().PaintFrame();
  ASSERT_EQ(Frame.size(), Reference.size());
  const TCellComparison C = CompareCells(Frame, Reference);
  RecordProperty("AgreeingCells", C.Agreeing);
  EXPECT_GE(C.AgreeingFraction(), GetParam().MinAgreeing) << C.Agreeing << " of " << C.Cells << " cells agree";
}

INSTANTIATE_TEST_SUITE_P(Fixtures, MetafileRenderTest, testing::ValuesIn(Fixtures),
                         [](const testing::TestParamInfo<TMetafileFixture>& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace lumivox::test
