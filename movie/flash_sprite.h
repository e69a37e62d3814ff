#pragma once
// A sprite under construction: a DefineSprite whose control tags hold tags
// and built objects (placements, frame scripts), with an optional init script
// and the media hooks of its frames.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "movie/flash_action_script.h"
#include "movie/flash_object.h"
#include "movie/flash_place_object.h"
#include "movie/timeline_media.h"
#include "swf/sprite_tags.h"

namespace lumivox {

class TFlashPlaceVideo;

class TFlashSprite : public TFlashVisualObject {
public:
  explicit TFlashSprite(TFlashMovie* AMovie);

  std::unique_ptr<TSWFDefineSprite> SpriteTag;
  std::string FrameLabel;  // pending label of the frame being built
  uint16_t MaxDepth = 0;
  int32_t CurrentFrame = -1;
  int32_t InsertPosition = 0;

  void SetCharacterId(uint16_t Id) override;

  TFlashPlaceObject* PlaceObject(TFlashVisualObject* AVisual, uint16_t Depth);
  // Mask at depth 1 clipping depth 2, Visual at depth 2, in a new sprite of the
  // movie placed here at Depth; returns the outer placement.
  TFlashPlaceObject* PlaceMasked(TFlashVisualObject* AVisual, TFlashVisualObject* Mask, uint16_t Depth);
  TFlashPlaceObject* ModifyObject(uint16_t Depth);
  // A placement that writes something at each frame (a placed video), kept
  // apart from the control tags; its start frame is the sprite's frame count.
  TFlashPlaceObject* AddPlacedVideo(std::unique_ptr<TFlashPlaceObject> Place);
  // A placed video of this sprite (flash_video.cpp).
  TFlashPlaceVideo* PlaceVideo(TFlashVideo* Video, uint16_t Depth);
  TSWFObject* RemoveObject(uint16_t Depth, TFlashVisualObject* AVisual = nullptr);
  TSWFObject* StartSound(uint16_t SoundId);
  void ShowFrame(uint16_t Count = 1);

  TFlashActionScript& FrameScript();
  TFlashActionScript& InitScript();
  bool HasInitScript() const { return InitScriptBuilder != nullptr; }

  // The stream sound slot (the sound classes fill it).
  void SetStreamSound(std::unique_ptr<TFlashStreamSound> Sound);
  // The sprite's stream sound, made on first use; using it switches the stream on.
  TFlashSound& StreamSound();
  bool HasStreamSound = false;

  uint16_t FrameCount() const { return SpriteTag->FrameCount; }
  void SetFrameCount(uint16_t Value) { SpriteTag->FrameCount = Value; }
  std::vector<std::unique_ptr<TBasedSWFObject>>& ControlTags() { return SpriteTag->ControlTags; }
  size_t PlacedVideoCount() const { return PlacedVideos.size(); }
  TFlashPlaceObject* PlacedVideo(size_t Index) const;
  TBasedSWFObject* AddObject(std::unique_ptr<TBasedSWFObject> Obj);

  void Assign(const TBasedSWFObject& Source) override;
  // The highest of the control objects and the init script, at least 3.
  int MinVersion() const override;
  void WriteToStream(TBitsEngine& BE) override;
  void VisitReferencedIds(const TIdVisitor& Visit) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;

private:
  std::unique_ptr<TFlashActionScript> PendingScript;
  std::unique_ptr<TFlashActionScript> InitScriptBuilder;
  std::unique_ptr<TFlashStreamSound> StreamSoundSource;
  std::vector<std::unique_ptr<TFlashPlaceObject>> PlacedVideos;
};

}  // namespace lumivox
