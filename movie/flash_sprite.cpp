/*
 * Builds a sprite's timeline. AddObject stores tags and built objects in SpriteTag->ControlTags at
 * InsertPosition, and the placement helpers go through it while raising MaxDepth. ShowFrame closes
 * a frame with the pending script, the label and ShowFrame tags. WriteToStream puts the body into
 * a memory stream and emits it as a raw DefineSprite, followed by a DoInitAction when there is an
 * init script. Before each ShowFrame it writes the placed videos' frame data and the stream
 * sound's block. PlaceObject also reorders the movie's object list so that a placed definition
 * comes before the sprite.
 */
#include "movie/flash_sprite.h"

#include <algorithm>

#include "movie/flash_movie.h"
#include "swf/action_tags.h"
#include "swf/control_tags.h"
#include "swf/display_list_tags.h"
#include "swf/errors.h"
#include "swf/media_tags.h"

namespace lumivox {

namespace {

// Tag code written by WriteRawTag for the sprite body.
constexpr uint16_t DefineSpriteId = 39;

// Built objects that are not TSWFObject give -1, so the checks for ShowFrame (1) and End (0) pass
// over them.
int FileTagId(const TBasedSWFObject& Obj) {
  auto* Tag = dynamic_cast<const TSWFObject*>(&Obj);
  return Tag ? Tag->FileTagID() : -1;
}

}  // namespace

TFlashSprite::TFlashSprite(TFlashMovie* AMovie)
    : TFlashVisualObject(AMovie), SpriteTag(std::make_unique<TSWFDefineSprite>()) {}

void TFlashSprite::SetCharacterId(uint16_t Id) {
  TFlashVisualObject::SetCharacterId(Id);
  SpriteTag->SpriteId = Id;
}

// Steps of the movie's AddObject without the search for a frame start; an
// insert position of -1 means "before the last object", as on the movie.
TBasedSWFObject* TFlashSprite::AddObject(std::unique_ptr<TBasedSWFObject> Obj) {
  auto& Tags = SpriteTag->ControlTags;
  const int32_t Count = static_cast<int32_t>(Tags.size());
  // With 5 tags, -1 becomes 4, the last tag.
  if (InsertPosition == -1) InsertPosition = Count - 1;
  const uint8_t Mode = Movie ? Movie->InsertMode : 0;
  TBasedSWFObject* Raw = Obj.get();
  // Inserts only when the movie's InsertMode is nonzero and the position lies before the last tag;
  // without a movie the object is always appended. For example, with 5 tags and position 2 the
  // object goes in at 2, and the position moves to 3 so the next one follows it.
  if (Mode != 0 && InsertPosition >= 0 && InsertPosition < Count - 1) {
    Tags.insert(Tags.begin() + InsertPosition, std::move(Obj));
    ++InsertPosition;
    return Raw;
  }
  Tags.push_back(std::move(Obj));
  // After an append, the position points at the new last tag.
  InsertPosition = static_cast<int32_t>(Tags.size()) - 1;
  return Raw;
}

TFlashPlaceObject* TFlashSprite::PlaceObject(TFlashVisualObject* AVisual, uint16_t Depth) {
  auto* Place = static_cast<TFlashPlaceObject*>(AddObject(std::make_unique<TFlashPlaceObject>(Movie, Depth, AVisual)));
  // A definition placed here must come before the sprite in the movie. Both
  // are usually near the end, so the search runs from there.
  if (Movie && AVisual) {
    auto& Objects = Movie->Objects;
    // Finds the sprite, then looks for the visual after it. rotate moves the visual just ahead of
    // the sprite, so [A, S, B, V] becomes [A, V, S, B]. A visual already before the sprite, or not
    // in the list, stays where it is.
    auto Self = std::find_if(Objects.rbegin(), Objects.rend(), [&](const auto& P) { return P.get() == this; });
    if (Self != Objects.rend()) {
      auto SelfAt = std::prev(Self.base());
      auto Used = std::find_if(std::next(SelfAt), Objects.end(), [&](const auto& P) { return P.get() == AVisual; });
      if (Used != Objects.end()) std::rotate(SelfAt, Used, std::next(Used));
    }
  }
  // MaxDepth only grows and never shrinks on removal.
  MaxDepth = std::max(MaxDepth, Depth);
  return Place;
}

TFlashPlaceObject* TFlashSprite::PlaceMasked(TFlashVisualObject* AVisual, TFlashVisualObject* Mask, uint16_t Depth) {
  if (!Movie) throw ELumivoxError("A sprite without a movie cannot place a masked object");
  // If the inner sprite lands after this one in the movie's list, the final PlaceObject moves it
  // ahead.
  TFlashSprite* Inner = Movie->AddSprite(nullptr);
  // The mask at depth 1 clips everything up to depth 2, which holds the visual.
  Inner->PlaceObject(Mask, 1)->SetClipDepth(2);
  Inner->PlaceObject(AVisual, 2);
  return PlaceObject(Inner, Depth);
}

TFlashPlaceObject* TFlashSprite::ModifyObject(uint16_t Depth) {
  // A null visual makes a placement that changes what already stands at Depth.
  auto* Place = static_cast<TFlashPlaceObject*>(AddObject(std::make_unique<TFlashPlaceObject>(Movie, Depth, nullptr)));
  MaxDepth = std::max(MaxDepth, Depth);
  return Place;
}

TFlashPlaceObject* TFlashSprite::AddPlacedVideo(std::unique_ptr<TFlashPlaceObject> Place) {
  // Placed videos bypass AddObject; WriteToStream has them write their data at each frame.
  MaxDepth = std::max(MaxDepth, Place->Depth());
  PlacedVideos.push_back(std::move(Place));
  return PlacedVideos.back().get();
}

TFlashPlaceObject* TFlashSprite::PlacedVideo(size_t Index) const {
  return Index < PlacedVideos.size() ? PlacedVideos[Index].get() : nullptr;
}

TSWFObject* TFlashSprite::RemoveObject(uint16_t Depth, TFlashVisualObject* AVisual) {
  // With a visual, RemoveObject carries its character id; otherwise RemoveObject2 removes by depth
  // alone.
  if (AVisual) {
    auto Tag = std::make_unique<TSWFRemoveObject>();
    Tag->CharacterId = AVisual->GetCharacterId();
    Tag->Depth = Depth;
    return static_cast<TSWFObject*>(AddObject(std::move(Tag)));
  }
  auto Tag = std::make_unique<TSWFRemoveObject2>();
  Tag->Depth = Depth;
  return static_cast<TSWFObject*>(AddObject(std::move(Tag)));
}

TSWFObject* TFlashSprite::StartSound(uint16_t SoundId) {
  auto Tag = std::make_unique<TSWFStartSound>();
  Tag->SoundId = SoundId;
  return static_cast<TSWFObject*>(AddObject(std::move(Tag)));
}

// The script comes before the label here (the main timeline does it the other way).
void TFlashSprite::ShowFrame(uint16_t Count) {
  // A count of 0 still adds one frame.
  if (Count == 0) Count = 1;
  SpriteTag->FrameCount = static_cast<uint16_t>(SpriteTag->FrameCount + Count);
  auto& Tags = SpriteTag->ControlTags;
  // The pending script is moved into the tags once, so the next FrameScript call starts a fresh
  // one for the following frame.
  if (PendingScript) Tags.push_back(std::move(PendingScript));
  if (!FrameLabel.empty()) {
    Tags.push_back(std::make_unique<TSWFFrameLabel>(FrameLabel));
    FrameLabel.clear();
  }
  for (uint16_t I = 0; I < Count; ++I) Tags.push_back(std::make_unique<TSWFShowFrame>());
  // Zero-based index of the last frame: 3 frames give 2.
  CurrentFrame = SpriteTag->FrameCount - 1;
  InsertPosition = static_cast<int32_t>(Tags.size()) - 1;
}

TFlashActionScript& TFlashSprite::FrameScript() {
  if (!PendingScript) PendingScript = std::make_unique<TFlashActionScript>(Movie);
  return *PendingScript;
}

TFlashActionScript& TFlashSprite::InitScript() {
  if (!InitScriptBuilder) InitScriptBuilder = std::make_unique<TFlashActionScript>(Movie);
  return *InitScriptBuilder;
}

void TFlashSprite::SetStreamSound(std::unique_ptr<TFlashStreamSound> Sound) {
  StreamSoundSource = std::move(Sound);
  // A null sound switches the stream off.
  HasStreamSound = StreamSoundSource != nullptr;
}

void TFlashSprite::Assign(const TBasedSWFObject& Source) {
  TFlashVisualObject::Assign(Source);
  auto* Src = dynamic_cast<const TFlashSprite*>(&Source);
  if (!Src || Src == this) return;
  // Only the tag and the placed videos are copied. Clones are appended after any videos this
  // sprite already holds.
  SpriteTag->Assign(*Src->SpriteTag);
  for (const auto& V : Src->PlacedVideos) {
    auto Copy = V->Clone();
    PlacedVideos.emplace_back(static_cast<TFlashPlaceObject*>(Copy.release()));
  }
}

int TFlashSprite::MinVersion() const {
  int V = 3;
  for (const auto& Obj : SpriteTag->ControlTags) V = std::max(V, Obj->MinVersion());
  // The init script is written as a DoInitAction tag, so that tag's own minimum counts too.
  if (InitScriptBuilder) V = std::max({V, InitScriptBuilder->MinVersion(), TSWFDoInitAction().MinVersion()});
  if (HasStreamSound && StreamSoundSource) V = std::max(V, StreamSoundSource->MinVersion());
  for (const auto& P : PlacedVideos) V = std::max(V, P->MinVersion());
  return V;
}

void TFlashSprite::VisitReferencedIds(const TIdVisitor& Visit) {
  for (const auto& Obj : SpriteTag->ControlTags) {
    // Objects that are neither tags nor built objects are skipped.
    if (auto* Tag = dynamic_cast<TSWFObject*>(Obj.get())) {
      Tag->VisitReferencedIds(Visit);
    } else if (auto* Built = dynamic_cast<TFlashObject*>(Obj.get())) {
      Built->VisitReferencedIds(Visit);
    }
  }
  for (const auto& P : PlacedVideos) P->VisitReferencedIds(Visit);
}

void TFlashSprite::WriteToStream(TBitsEngine& BE) {
  // A sprite with no frames gets one, so it is written with at least one ShowFrame.
  if (SpriteTag->FrameCount == 0) ShowFrame(1);
  // Version 0 (no movie) leaves the placements' versions as they are.
  const uint8_t Version = Movie ? Movie->GetVersion() : 0;
  TMemoryStream Body;
  TBitsEngine Out(Body);
  Out.WriteWord(SpriteTag->SpriteId);
  Out.WriteWord(SpriteTag->FrameCount);
  // The head goes right after the id and frame count. Without a movie, 12 frames per second is
  // used.
  if (HasStreamSound && StreamSoundSource) StreamSoundSource->WriteStreamHead(Out, Movie ? Movie->GetFrameRate() : 12);
  uint32_t Frame = 0;
  auto& Tags = SpriteTag->ControlTags;
  for (auto& Obj : Tags) {
    // Placements copied from files are written for this movie's version too.
    if (Version != 0) SetPlacementsVersion(*Obj, Version);
    // Before each ShowFrame, the placed videos write that frame and the stream sound writes a
    // block once Frame reaches its start. With StartFrame 2, blocks appear in frames 2, 3 and so
    // on.
    if (FileTagId(*Obj) == 1) {
      for (auto& V : PlacedVideos) V->WriteFrame(Out, Frame);
      if (HasStreamSound && StreamSoundSource && Frame >= StreamSoundSource->StreamStartFrame()) {
        StreamSoundSource->WriteStreamBlock(Out);
      }
      ++Frame;
    }
    Obj->WriteToStream(Out);
  }
  // An End tag (code 0) is added unless the last object already is one.
  if (Tags.empty() || FileTagId(*Tags.back()) != 0) Out.WriteWord(0);
  Out.FlushBits(true);
  Body.SetPosition(0);
  // Pending bits of the outer engine are flushed before raw bytes go to its underlying stream.
  BE.FlushBits(true);
  WriteRawTag(BE.BitsStream(), DefineSpriteId, Body, static_cast<uint32_t>(Body.GetSize()));
  if (!InitScriptBuilder) return;
  // Bound to the sprite's id and written after the DefineSprite.
  TSWFDoInitAction Init(&InitScriptBuilder->GetActionList());
  Init.SpriteId = SpriteTag->SpriteId;
  Init.WriteToStream(BE);
}

}  // namespace lumivox
