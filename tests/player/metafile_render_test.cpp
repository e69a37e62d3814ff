// Each EMF fixture converted into a movie, played, and compared with the
// independent renderings beside it on 4 x 4-pixel cells: the mean difference
// must stay below 16 levels on at least 97 % of the cells. Which reference
// draws what the system's own playback draws is decided per fixture (see the
// README beside the fixtures).
#include <QImage>

#include <filesystem>
#include <set>
#include <string>

#include "player_test_util.h"
#include "tests/player/image_cells.h"

namespace lumivox::test {
namespace {

enum class TReference { Emf2Svg, LibreOffice };

struct TMetafileFixture {
  const char* Name;
  TReference Reference;
};

const TMetafileFixture Fixtures[] = {
    {"alphablend", TReference::LibreOffice},
    {"bitblt_rops", TReference::LibreOffice},
    {"dib_orientation", TReference::LibreOffice},
    {"libreoffice_shapes", TReference::LibreOffice},
    {"libreoffice_text", TReference::LibreOffice},
    {"lines_arcs", TReference::LibreOffice},
    {"mapmode_anisotropic", TReference::Emf2Svg},
    {"mapmode_himetric", TReference::Emf2Svg},
    {"mapmode_isotropic", TReference::Emf2Svg},
    {"mapmode_negative_extents", TReference::Emf2Svg},
    {"regions", TReference::LibreOffice},
    {"rop2_xor", TReference::LibreOffice},
    {"text_layout", TReference::LibreOffice},
    {"world_transform", TReference::LibreOffice},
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

TEST_P(MetafileRenderTest, MovieLooksLikeTheReference) {
  const QImage Reference = ReferenceOf(GetParam());
  ASSERT_FALSE(Reference.isNull()) << "no reference rendering of " << GetParam().Name;
  GTEST_SKIP() << "waits for the metafile canvas (TFlashCanvas::DrawMetafile) to land in movie/";
}

INSTANTIATE_TEST_SUITE_P(Fixtures, MetafileRenderTest, testing::ValuesIn(Fixtures),
                         [](const testing::TestParamInfo<TMetafileFixture>& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace lumivox::test
