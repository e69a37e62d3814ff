// Morph shapes and buttons built by the movie builder, looked at in the
// shared player: what their pixels show.
#include <QImage>

#include <cstdint>
#include <vector>

#include "movie/flash_button.h"
#include "movie/flash_morph_shape.h"
#include "movie/flash_movie.h"
#include "movie/flash_place_object.h"
#include "movie/flash_shape.h"
#include "player_test_util.h"
#include "swf/button_tags.h"

namespace lumivox::test {
namespace {

constexpr QRgb White = 0xFFFFFF, Red = 0xFF0000, Blue = 0x0000FF;

std::vector<uint8_t> Saved(TFlashMovie& Movie) {
  Movie.BuildBodyStream();
  TMemoryStream Out;
  Movie.SaveToStream(Out);
  return std::vector<uint8_t>(Out.Memory(), Out.Memory() + Out.GetSize());
}

TFlashMovie& WhiteMovie(TFlashMovie& Movie) {
  Movie.SetVersion(6);
  Movie.BackgroundColor().SetRGB({255, 255, 255});
  Movie.HasBackgroundColor = true;
  return Movie;
}

// A red square at the top left that becomes a blue one at the bottom right:
// frame 1 shows ratio 0, frame 2 ratio 65535.
std::vector<uint8_t> MorphMovie() {
  TFlashMovie Movie(0, 0, 160, 120, 12.0f, true);
  WhiteMovie(Movie);
  TFlashMorphShape* Morph = Movie.AddMorphShape();
  Morph->StartEdges().MoveTo(0, 0);
  Morph->StartEdges().MakeRectangle(50, 50);
  Morph->EndEdges().MoveTo(100, 60);
  Morph->EndEdges().MakeRectangle(50, 50);
  Morph->SetStartBounds(0, 0, 50, 50);
  Morph->SetEndBounds(100, 60, 150, 110);
  Morph->SetSolidColor({255, 0, 0, 255}, {0, 0, 255, 255});
  Movie.PlaceObject(Morph, 1)->SetRatio(0);
  Movie.ShowFrame();
  TFlashPlaceObject* Moved = Movie.PlaceObject(Morph, 1);
  Moved->SetMove(true);
  Moved->SetRatio(65535);
  Movie.ShowFrame();
  return Saved(Movie);
}

class MorphButtonPlayTest : public PlayerTest {};

TEST_F(MorphButtonPlayTest, MorphAtEitherEndLooksLikeItsShape) {
  Load(MorphMovie());
  Player().Step();
  const QImage Start = Player().PaintFrame();
  ASSERT_EQ(Start.size(), QSize(160, 120));
  EXPECT_EQ(Start.pixel(25, 25) & 0xFFFFFF, Red);
  EXPECT_EQ(Start.pixel(125, 85) & 0xFFFFFF, White);
  Player().Step();
  const QImage End = Player().PaintFrame();
  EXPECT_EQ(End.pixel(125, 85) & 0xFFFFFF, Blue);
  EXPECT_EQ(End.pixel(25, 25) & 0xFFFFFF, White);
}

// A button whose up state is a blue square and whose other states are red.
std::vector<uint8_t> ButtonMovie(bool Advance) {
  TFlashMovie Movie(0, 0, 100, 100, 12.0f, true);
  WhiteMovie(Movie);
  TFlashShape* Up = Movie.AddRectangle(10, 10, 60, 60);
  Up->SetSolidColor(TSWFRGBARec{0, 0, 255, 255});
  TFlashShape* Other = Movie.AddRectangle(10, 10, 60, 60);
  Other->SetSolidColor(TSWFRGBARec{255, 0, 0, 255});
  TFlashButton* Button = Movie.AddButton(false, Advance);
  Button->AddRecord(Up, bsUp, 1);
  Button->AddRecord(Other, bsOver | bsDown | bsHitTest, 2);
  Movie.PlaceObject(Button, 1);
  Movie.ShowFrame();
  return Saved(Movie);
}

TEST_F(MorphButtonPlayTest, ButtonUpStateShows) {
  for (const bool Advance : {false, true}) {
    SCOPED_TRACE(Advance ? "DefineButton2" : "DefineButton");
    Load(ButtonMovie(Advance));
    Player().Step();
    const QImage Image = Player().PaintFrame();
    EXPECT_EQ(Image.pixel(35, 35) & 0xFFFFFF, Blue);
    EXPECT_EQ(Image.pixel(80, 80) & 0xFFFFFF, White);
  }
}

}  // namespace
}  // namespace lumivox::test
