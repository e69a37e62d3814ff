// The sounds of the movie and of its sprites.
#include "movie/flash_movie.h"
#include "movie/flash_sound.h"
#include "movie/flash_sprite.h"

namespace lumivox {

TFlashSound* TFlashMovie::AddSound(const std::string& FileName) {
  auto* Sound = static_cast<TFlashSound*>(AddIDObject(std::make_unique<TFlashSound>(this, FileName), true));
  SoundList().Add(Sound);
  return Sound;
}

// The background sound loops and starts at the frame being built when it is made.
TFlashSound& TFlashMovie::BackgroundSound() {
  HasStreamSound = true;
  if (auto* Sound = dynamic_cast<TFlashSound*>(BackgroundSoundSource.get())) return *Sound;
  auto Sound = std::make_unique<TFlashSound>(this, std::string());
  Sound->Loop = true;
  Sound->StartFrame = FrameCount;
  TFlashSound& Made = *Sound;
  SetBackgroundSound(std::move(Sound));
  return Made;
}

TFlashSound& TFlashSprite::StreamSound() {
  HasStreamSound = true;
  if (auto* Sound = dynamic_cast<TFlashSound*>(StreamSoundSource.get())) return *Sound;
  auto Sound = std::make_unique<TFlashSound>(Movie, std::string());
  Sound->StartFrame = FrameCount();
  TFlashSound& Made = *Sound;
  SetStreamSound(std::move(Sound));
  return Made;
}

}  // namespace lumivox
