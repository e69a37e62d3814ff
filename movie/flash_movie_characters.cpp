// The movie's members that add buttons, morph shapes and videos.
#include <algorithm>

#include "movie/flash_button.h"
#include "movie/flash_morph_shape.h"
#include "movie/flash_movie.h"
#include "movie/flash_video.h"

namespace lumivox {

// AddIDObject with AssignId true gives the button the movie's next character id and appends it to
// Objects, which owns it. ButtonList only receives the raw pointer.
TFlashButton* TFlashMovie::AddButton(bool TrackAsMenu, bool Advance) {
  auto* Button = static_cast<TFlashButton*>(
      AddIDObject(std::make_unique<TFlashButton>(this, TrackAsMenu, Advance), true));
  ButtonList().Add(Button);
  return Button;
}

TFlashMorphShape* TFlashMovie::AddMorphShape(std::unique_ptr<TFlashMorphShape> Shape) {
  // A null Shape is replaced by a fresh morph shape made for this movie.
  if (!Shape) Shape = std::make_unique<TFlashMorphShape>(this);
  auto* Morph = static_cast<TFlashMorphShape*>(AddIDObject(std::move(Shape), true));
  MorphShapeList().Add(Morph);
  return Morph;
}

TFlashVideo* TFlashMovie::AddVideo(const std::string& FileName) {
  auto* Video = static_cast<TFlashVideo*>(AddIDObject(std::make_unique<TFlashVideo>(this, FileName), true));
  VideoList().Add(Video);
  return Video;
}

TFlashPlaceVideo* TFlashMovie::PlaceVideo(TFlashVideo* Video, uint16_t Depth) {
  auto Place = std::make_unique<TFlashPlaceVideo>(this, Depth, Video);
  // The placement starts at the movie's current FrameCount.
  Place->StartFrame = FrameCount;
  // The placement goes to PlacedVideos, not Objects, because it writes something at each frame.
  return static_cast<TFlashPlaceVideo*>(AddPlacedVideo(std::move(Place)));
}

}  // namespace lumivox
