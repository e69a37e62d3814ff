#pragma once
// Display-list tags: PlaceObject (4), PlaceObject2 (26), PlaceObject3 (70),
// RemoveObject (5), RemoveObject2 (28), and the clip actions of a placement.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "swf/action_list.h"
#include "swf/filters.h"
#include "swf/swf_object.h"

namespace lumivox {

// Clip events: bit i is entry i of ClipEventNames.
enum TSWFClipEvent : uint32_t {
  ceKeyUp = 1u << 0,
  ceKeyDown = 1u << 1,
  ceMouseUp = 1u << 2,
  ceMouseDown = 1u << 3,
  ceMouseMove = 1u << 4,
  ceUnload = 1u << 5,
  ceEnterFrame = 1u << 6,
  ceLoad = 1u << 7,
  ceDragOver = 1u << 8,
  ceRollOut = 1u << 9,
  ceRollOver = 1u << 10,
  ceReleaseOutside = 1u << 11,
  ceRelease = 1u << 12,
  cePress = 1u << 13,
  ceInitialize = 1u << 14,
  ceData = 1u << 15,
  ceConstruct = 1u << 16,
  ceKeyPress = 1u << 17,
  ceDragOut = 1u << 18,
};

// Event sets in the file: 16 bits before SWF 6, 32 bits from 6 on.
uint32_t ReadClipEventFlags(TBitsEngine& BE, uint8_t SWFVersion);
void WriteClipEventFlags(TBitsEngine& BE, uint32_t Flags, uint8_t SWFVersion);
// The event set in the form the version writes (events 16 to 18 need SWF 6).
uint32_t ClipEventFlagsForVersion(uint32_t Flags, uint8_t SWFVersion);
// Names joined with ", "; events 16 to 18 only when SWFVersion is above 5.
std::string ClipEventFlagsToNames(uint32_t Flags, uint8_t SWFVersion);
// Spaces removed, split at commas, names compared without case; other words ignored.
uint32_t ClipEventNamesToFlags(const std::string& Text);

// One event handler: the record is itself the list of its actions.
class TSWFClipActionRecord : public TSWFActionList {
public:
  uint32_t EventFlags = 0;
  uint8_t KeyCode = 0;

  TSWFActionList& GetActions() { return *this; }
  // Sets or clears the KeyPress event with it.
  void SetKeyCode(uint8_t Value);
};

class TSWFClipActions {
public:
  uint32_t AllEventFlags = 0;
  std::vector<std::unique_ptr<TSWFClipActionRecord>> ActionRecords;
  // How a block read from a file looked, so it is written back the same:
  // without any event record (real files hold such blocks), and without the
  // end marker.
  bool KeptWithoutRecords = false;
  bool EndMarkerMissing = false;

  TSWFClipActions() = default;
  TSWFClipActions(const TSWFClipActions&) = delete;
  TSWFClipActions& operator=(const TSWFClipActions&) = delete;

  TSWFClipActionRecord* AddActionRecord(uint32_t EventFlags, uint8_t KeyCode);
  size_t Count() const { return ActionRecords.size(); }
  TSWFClipActionRecord* GetActionRecord(size_t Index) const;
  void Assign(const TSWFClipActions& Source);
};

class TSWFBasedPlaceObject : public TSWFObject {
public:
  uint16_t CharacterId = 0;
  uint16_t Depth = 0;

  void Assign(const TBasedSWFObject& Source) override;
  virtual void SetCharacterId(uint16_t Id);
};

// PlaceObject (4).
class TSWFPlaceObject : public TSWFBasedPlaceObject {
public:
  TSWFColorTransform ColorTransform;  // without alpha
  bool HasColorTransform = false;
  TSWFMatrix Matrix;

  TSWFPlaceObject();
  void Assign(const TBasedSWFObject& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void VisitReferencedIds(const TIdVisitor& Visit) override;

  // Set, or the transform has add or multiply terms.
  bool ColorTransformPresent() const;
};

// PlaceObject2 (26).
class TSWFPlaceObject2 : public TSWFBasedPlaceObject {
public:
  using TReadXMLActionsHandler = std::function<void(TSWFPlaceObject2& Sender, const TXMLNode& Node)>;

  std::unique_ptr<TSWFClipActions> ClipActions;
  uint16_t ClipDepth = 0;
  std::unique_ptr<TSWFColorTransform> ColorTransform;
  std::unique_ptr<TSWFMatrix> Matrix;
  std::string Name;
  bool ParseActions = false;
  bool PlaceFlagHasCharacter = false;
  bool PlaceFlagHasClipActions = false;
  bool PlaceFlagHasClipDepth = false;
  bool PlaceFlagHasColorTransform = false;
  bool PlaceFlagHasMatrix = false;
  bool PlaceFlagHasName = false;
  bool PlaceFlagHasRatio = false;
  bool PlaceFlagMove = false;
  uint16_t Ratio = 0;
  uint8_t SWFVersion = 3;
  TReadXMLActionsHandler OnReadXMLActions;

  TSWFPlaceObject2();

  void Assign(const TBasedSWFObject& Source) override;
  int MinVersion() const override;
  void SetReadContext(const TSWFReadContext& Context) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void VisitReferencedIds(const TIdVisitor& Visit) override;
  void CollectNamedCharacters(const std::string& AName, std::vector<uint16_t>& Ids) const override;
  void SetCharacterId(uint16_t Id) override;

  // Created on first request; each sets its Has-flag.
  TSWFClipActions& GetClipActions();
  TSWFColorTransform& GetColorTransform();
  TSWFMatrix& GetMatrix();
  void SetRatio(uint16_t Value);
  void SetClipDepth(uint16_t Value);
  void SetName(const std::string& Value);

  // Reads the records of an "EventActions" element.
  void ReadClipActionsFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings);
  void ReadStoredBlockFormXML(const TXMLNode& Node);
  // The flag is set and at least one record can be written.
  bool WritesClipActions() const;

protected:
  virtual void ReadExtraFields(TBitsEngine& BE);
  virtual void ReadExtraFlags(TBitsEngine& BE);
  virtual void WriteExtraFlags(TBitsEngine& BE);
  virtual void WriteExtraFields(TBitsEngine& BE);
  // The class name that PlaceObject3 keeps right after Depth.
  virtual void ReadAfterDepth(TBitsEngine& BE);
  virtual void WriteAfterDepth(TBitsEngine& BE);
  // The version the clip actions are written for is raised to this.
  virtual int ClipActionsMinVersion() const;
  uint8_t ClipActionsVersion() const;

private:
  void ReadClipActions(TBitsEngine& BE);
  void ReadClipActionRecord(TBitsEngine& BE, uint32_t Flags);
  void WriteClipActions(TBitsEngine& BE);
  void WriteClipActionRecord(TBitsEngine& BE, TSWFClipActionRecord& Record);
  void ReadPlacementXML(const TXMLNode& Node);
  void ReadEventActionsXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings);
};

// PlaceObject3 (70).
class TSWFPlaceObject3 : public TSWFPlaceObject2 {
public:
  uint8_t BlendMode = 0;
  bool PlaceFlagHasCacheAsBitmap = false;
  bool PlaceFlagHasBlendMode = false;
  bool PlaceFlagHasFilterList = false;
  // Write the PlaceObject2 layout (the caller sets tag id 26 with it).
  bool SaveAsPlaceObject2 = false;
  std::unique_ptr<TSWFFilterList> FilterList;
  bool PlaceFlagHasImage = false;
  bool PlaceFlagHasClassName = false;
  std::string ClassName;

  TSWFPlaceObject3();

  void Assign(const TBasedSWFObject& Source) override;
  int MinVersion() const override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;

  void SetClassName(const std::string& Value);
  TSWFFilterList& GetFilterList();
  // Whether ClassName stands after Depth in the file.
  bool ClassNamePresent() const;

protected:
  void ReadExtraFields(TBitsEngine& BE) override;
  void ReadExtraFlags(TBitsEngine& BE) override;
  void WriteExtraFlags(TBitsEngine& BE) override;
  void WriteExtraFields(TBitsEngine& BE) override;
  void ReadAfterDepth(TBitsEngine& BE) override;
  void WriteAfterDepth(TBitsEngine& BE) override;
  int ClipActionsMinVersion() const override;

private:
  bool FilterListWritten() const;
};

// RemoveObject (5).
class TSWFRemoveObject : public TSWFObject {
public:
  uint16_t CharacterId = 0;
  uint16_t Depth = 0;

  TSWFRemoveObject();
  void Assign(const TBasedSWFObject& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void VisitReferencedIds(const TIdVisitor& Visit) override;
};

// RemoveObject2 (28).
class TSWFRemoveObject2 : public TSWFObject {
public:
  uint16_t Depth = 0;

  TSWFRemoveObject2();
  void Assign(const TBasedSWFObject& Source) override;
  int MinVersion() const override { return 3; }
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
};

}  // namespace lumivox
