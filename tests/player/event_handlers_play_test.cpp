// Compiled on() and onClipEvent() handlers, played in the shared player: the
// events they wait for must run them, frame by frame and click by click.
#include <QPoint>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

#include "ascompiler/movie_compile_context.h"
#include "movie/flash_button.h"
#include "movie/flash_movie.h"
#include "movie/flash_place_object.h"
#include "movie/flash_shape.h"
#include "movie/flash_sprite.h"
#include "player_test_util.h"
#include "swf/button_tags.h"

namespace lumivox::test {
namespace {

std::string LogOf(TFlashMovie& Movie) {
  const auto& Log = Movie.CompileLog();
  return std::string(reinterpret_cast<const char*>(Log.Memory()), Log.GetSize());
}

std::vector<uint8_t> Saved(TFlashMovie& Movie) {
  Movie.BuildBodyStream();
  TMemoryStream Out;
  Movie.SaveToStream(Out);
  return std::vector<uint8_t>(Out.Memory(), Out.Memory() + Out.GetSize());
}

class EventHandlersPlayTest : public PlayerTest {
protected:
  std::string TracesText() const { return Traces.join("|").toStdString(); }
};

// A sprite placed in frame 1 of three, with a load and an enterFrame handler.
TEST_F(EventHandlersPlayTest, ClipEventsRunOnLoadAndOnEveryFrame) {
  RegisterActionScriptCompiler();
  TFlashMovie Movie(0, 0, 100, 100, 12.0f, true);
  Movie.SetVersion(6);
  TFlashSprite* Clip = Movie.AddSprite();
  Clip->ShowFrame();
  TFlashPlaceObject* Place = Movie.PlaceObject(Clip, 1);
  ASSERT_TRUE(Place->CompileEventString("onClipEvent (load) { n = 0; trace(\"load\"); }\n"
                                        "onClipEvent (enterFrame) { n++; trace(\"enterFrame \" + n); }"))
      << LogOf(Movie);
  Movie.ShowFrame(2);
  ASSERT_TRUE(Movie.FrameScript().CompileString("stop();")) << LogOf(Movie);
  Movie.ShowFrame();
  Load(Saved(Movie));

  // The load handler runs in the frame that places the clip, enterFrame from
  // the next frame on, also once the main timeline has stopped.
  const char* const Expected[] = {"load", "load|enterFrame 1", "load|enterFrame 1|enterFrame 2",
                                  "load|enterFrame 1|enterFrame 2|enterFrame 3",
                                  "load|enterFrame 1|enterFrame 2|enterFrame 3|enterFrame 4"};
  for (const char* Seen : Expected) {
    Player().Step();
    EXPECT_EQ(TracesText(), Seen);
  }
}

TEST_F(EventHandlersPlayTest, ButtonReleaseHandlerRunsOncePerClick) {
  RegisterActionScriptCompiler();
  TFlashMovie Movie(0, 0, 100, 100, 12.0f, true);
  Movie.SetVersion(6);
  TFlashShape* Face = Movie.AddRectangle(10, 10, 60, 60);
  Face->SetSolidColor(TSWFRGBARec{0, 0, 255, 255});
  TFlashButton* Button = Movie.AddButton(false, true);
  Button->AddRecord(Face, bsUp | bsOver | bsDown | bsHitTest, 1);
  ASSERT_TRUE(Button->CompileEventsString("on (release) { trace(\"released\"); }")) << LogOf(Movie);
  Movie.PlaceObject(Button, 1);
  ASSERT_TRUE(Movie.FrameScript().CompileString("stop();")) << LogOf(Movie);
  Movie.ShowFrame();
  Load(Saved(Movie));
  Player().Step();

  Player().MousePress(QPoint(80, 80));  // beside the button
  Player().Step();
  Player().MouseRelease(QPoint(80, 80));
  Player().Step();
  EXPECT_EQ(TracesText(), "");

  Player().MousePress(QPoint(35, 35));
  Player().Step();
  EXPECT_EQ(TracesText(), "") << "pressing is no release";
  Player().MouseRelease(QPoint(35, 35));
  Player().Step(2);
  EXPECT_EQ(TracesText(), "released");
}

}  // namespace
}  // namespace lumivox::test
