#pragma once
// A placement of a visual object on a timeline, written as PlaceObject2 or,
// when it needs the later fields, PlaceObject3; with clip events and their
// scripts when the placed object is a sprite.
#include <cstdint>
#include <memory>
#include <string>

#include "movie/flash_action_script.h"
#include "movie/flash_object.h"
#include "swf/display_list_tags.h"

namespace lumivox {

class TFlashPlaceObject : public TFlashObject {
public:
  // With a visual, the tag places its character; a sprite gets a script over
  // an action list of the placement's own.
  TFlashPlaceObject(TFlashMovie* AMovie, uint16_t ADepth, TFlashVisualObject* AVisual);

  std::unique_ptr<TSWFPlaceObject3> PlaceTag;
  TFlashVisualObject* Visual = nullptr;  // borrowed; may be null

  // Present only when the visual is a sprite (made on first use).
  TFlashActionScript* Script();

  virtual uint16_t GetCharacterId() const { return PlaceTag->CharacterId; }
  void SetCharacterId(uint16_t Id) { PlaceTag->SetCharacterId(Id); }
  uint16_t Depth() const { return PlaceTag->Depth; }
  std::string GetName() const { return PlaceTag->Name; }
  void SetName(const std::string& Name) { PlaceTag->SetName(Name); }
  void SetClipDepth(uint16_t Value) { PlaceTag->SetClipDepth(Value); }
  void SetRatio(uint16_t Value) { PlaceTag->SetRatio(Value); }
  bool GetMove() const { return PlaceTag->PlaceFlagMove; }
  void SetMove(bool Value) { PlaceTag->PlaceFlagMove = Value; }
  TSWFColorTransform& ColorTransform() { return PlaceTag->GetColorTransform(); }
  // A mode above 1 is written; 0 and 1 mean normal.
  void SetBlendMode(uint8_t Mode);
  bool GetCacheAsBitmap() const { return PlaceTag->PlaceFlagHasCacheAsBitmap; }
  void SetCacheAsBitmap(bool Value) { PlaceTag->PlaceFlagHasCacheAsBitmap = Value; }

  // Coordinates in movie units. SetPosition adds the visual's origin.
  void SetPosition(int32_t X, int32_t Y);
  void SetTranslate(int32_t X, int32_t Y);
  void SetTranslateX(int32_t X);
  void SetTranslateY(int32_t Y);
  void SetScale(float ScaleX, float ScaleY);
  // Degrees, combined with the scale already set.
  void SetRotate(float Angle);

  // A clip-action record for the event set, key code 0.
  TSWFClipActionRecord* AddClipEvent(uint32_t Events);
  // The first record holding event number Event (bit Event of the set); null
  // when the visual is not a sprite. Events above 31 do not exist: null, or an
  // error when one should be created.
  TSWFClipActionRecord* FindClipEvent(uint8_t Event, bool CreateIfMissing);
  // Points Script at the Release record's actions (made when missing).
  TFlashActionScript* ReleaseScript();
  bool CompileEvent(TStream& Source);
  bool CompileEventString(const std::string& Source);
  bool CompileEventFile(const std::string& FileName);

  void Assign(const TBasedSWFObject& Source) override;
  std::unique_ptr<TBasedSWFObject> Clone() const override;
  // 8 with a blend mode above 1, else with clip actions 6 when an event
  // needs more than 16 bits and 5 otherwise, else 3.
  int MinVersion() const override;
  // Written for the owner's header version.
  void WriteToStream(TBitsEngine& BE) override;
  void VisitReferencedIds(const TIdVisitor& Visit) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;

  // Called by the owning timeline at each of its ShowFrame tags with the
  // number of frames written before; placed videos write their frame here.
  virtual void WriteFrame(TBitsEngine& BE, uint32_t FrameNo);

protected:
  int MovieUnits() const;

private:
  bool NeedsLongClipEvents() const;
  bool MatrixUntouched() const { return !PlaceTag->Matrix && !PlaceTag->PlaceFlagMove; }
  std::unique_ptr<TSWFActionList> ScriptList;
  std::unique_ptr<TFlashActionScript> ScriptBuilder;
};

// Tells every PlaceObject2/3 tag in Obj (a placement tag, or a sprite tag with
// placements inside, at any depth) to write for Version: tags copied from
// files keep the clip-action layout of the file they came from otherwise.
void SetPlacementsVersion(TBasedSWFObject& Obj, uint8_t Version);

}  // namespace lumivox
