#pragma once
// Buttons: DefineButton (7) and DefineButton2 (34) with their button records
// and condition actions, DefineButtonSound (17) and DefineButtonCxform (23).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "swf/action_list.h"
#include "swf/filters.h"
#include "swf/media_tags.h"
#include "swf/shape_records.h"
#include "swf/swf_object.h"

namespace lumivox {

// Button states as held in memory. The flag byte of a record orders them
// HitTest, Down, Over, Up from bit 3 down, so Down and Over swap places there.
enum TSWFButtonState : uint8_t {
  bsUp = 1,
  bsDown = 2,
  bsOver = 4,
  bsHitTest = 8,
};

// Bit i of a condition set is entry i of ButtonTransitionNames.
enum TSWFButtonCondition : uint16_t {
  bcIdleToOverUp = 1 << 0,
  bcOverUpToIdle = 1 << 1,
  bcOverUpToOverDown = 1 << 2,
  bcOverDownToOverUp = 1 << 3,
  bcOutDownToOverDown = 1 << 4,
  bcOverDownToOutDown = 1 << 5,
  bcOutDownToIdle = 1 << 6,
  bcIdleToOverDown = 1 << 7,
  bcOverDownToIdle = 1 << 8,
};

// "Up, Over" and back; reading ignores spaces and letter case.
uint8_t ButtonStatesFromNames(const std::string& Names);
std::string ButtonStatesToNames(uint8_t States);
uint16_t ButtonCondNamesToFlags(const std::string& Names);
std::string ButtonCondFlagsToNames(uint16_t Flags);

// The state bits of a record's flag byte, and back.
uint8_t ButtonStatesFromFileBits(uint8_t Bits);
uint8_t ButtonStatesToFileBits(uint8_t States);
// The two condition bytes of a condition action (first in the low byte), and back.
uint16_t ButtonCondFlagsToBytes(uint16_t Flags, uint8_t KeyCode);
void ButtonCondFlagsFromBytes(uint16_t Bytes, uint16_t& Flags, uint8_t& KeyCode);

class TSWFButtonRecord {
public:
  uint8_t BlendMode = 0;
  bool ButtonHasBlendMode = false;
  bool ButtonHasFilterList = false;
  uint8_t ButtonStates = 0;
  uint16_t CharacterId = 0;
  uint16_t PlaceDepth = 0;
  bool HasColorTransform = false;

  explicit TSWFButtonRecord(uint16_t ACharacterId = 0) : CharacterId(ACharacterId) {}
  TSWFButtonRecord(const TSWFButtonRecord&) = delete;
  TSWFButtonRecord& operator=(const TSWFButtonRecord&) = delete;

  // Created on first request; the colour transform and filter list also set their flag.
  TSWFColorTransform& GetColorTransform();
  TSWFMatrix& GetMatrix();
  TSWFFilterList& GetFilterList();
  bool HasMatrix() const { return Matrix != nullptr; }

  void Assign(const TSWFButtonRecord& Source);
  // The DefineButton2 layout; Button2 false gives the DefineButton layout,
  // which has no colour transform, filters or blend mode.
  void WriteToStream(TBitsEngine& BE, bool Button2 = true);
  // The record after its (non-zero) flag byte.
  void ReadFromStream(TBitsEngine& BE, uint8_t Flags, bool Button2);
  void ReadFromXML(const TXMLNode& Node);
  void WriteToXML(TXMLNode& Node);

private:
  std::unique_ptr<TSWFColorTransform> ColorTransform;
  std::unique_ptr<TSWFMatrix> Matrix;
  std::unique_ptr<TSWFFilterList> FilterList;
  // Flag-byte bits the layout gives no meaning, kept as read.
  uint8_t ReservedFlags = 0;
  // Field widths as read, reused while the values fit.
  TSWFMatrixBits MatrixBits;
  uint8_t ColorTransformBits = 0;
};

using TSWFButtonRecordPtr = std::unique_ptr<TSWFButtonRecord>;

// One condition action of a DefineButton2: the list of its own actions and
// the transitions (and key) that run them.
class TSWFButtonCondAction : public TSWFActionList {
public:
  uint16_t CondFlags = 0;
  uint8_t KeyCode = 0;

  void Assign(const TSWFButtonCondAction& Source);
  // The size field is patched unless this is the last condition action.
  void WriteToStream(TBitsEngine& BE, bool IsLast);
};

using TSWFButtonCondActionPtr = std::unique_ptr<TSWFButtonCondAction>;

class TSWFBasedButton : public TSWFObject {
public:
  // Reads action XML in place of the built-in reader (the movie builder's
  // compiler): for DefineButton the "EventActions" element; for DefineButton2
  // each "Actions" child, after its condition action has been appended, or
  // the whole "EventActions" element when it names a code type or file.
  using TReadXMLActionsHandler = std::function<void(TSWFBasedButton& Sender, const TXMLNode& Node)>;

  uint16_t ButtonId = 0;
  std::vector<TSWFButtonRecordPtr> ButtonRecords;
  bool ParseActions = false;
  TReadXMLActionsHandler OnReadXMLActions;

  TSWFButtonRecord* GetButtonRecord(size_t Index) const { return ButtonRecords.at(Index).get(); }
  TSWFButtonRecord* AddButtonRecord(uint16_t CharacterId);

  void Assign(const TBasedSWFObject& Source) override;
  void SetReadContext(const TSWFReadContext& Context) override { ParseActions = Context.ParseActions; }
  void VisitDefinedIds(const TIdVisitor& Visit) override { Visit(ButtonId); }
  void VisitReferencedIds(const TIdVisitor& Visit) override;

protected:
  void ReadButtonRecords(TBitsEngine& BE, bool Button2);
  void WriteButtonRecords(TBitsEngine& BE, bool Button2);
  void WriteButtonRecordsXML(TXMLNode& Node);
  // Reads the actions of one list, ended by its end byte within MaxBytes.
  void ReadButtonActions(TBitsEngine& BE, TSWFActionList& List, uint64_t MaxBytes);
};

class TSWFDefineButton : public TSWFBasedButton {
public:
  TSWFActionList Actions;

  TSWFDefineButton();
  TSWFAction* GetAction(size_t Index) const { return Actions.GetAction(Index); }

  void Assign(const TBasedSWFObject& Source) override;
  int MinVersion() const override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
};

class TSWFDefineButton2 : public TSWFBasedButton {
public:
  bool TrackAsMenu = false;
  std::vector<TSWFButtonCondActionPtr> Actions;

  TSWFDefineButton2();
  TSWFButtonCondAction* GetCondAction(size_t Index) const { return Actions.at(Index).get(); }
  TSWFButtonCondAction* AddCondAction();

  void Assign(const TBasedSWFObject& Source) override;
  int MinVersion() const override { return 3; }
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  // The condition actions of an "EventActions" element.
  void ReadCondActionsFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings);

private:
  void ReadCondActions(TBitsEngine& BE);
  void ReadCondAction(TBitsEngine& BE, uint16_t Size, uint64_t Start);
  // The flag byte's bits above TrackAsMenu, kept as read.
  uint8_t ReservedFlags = 0;
};

class TSWFDefineButtonSound : public TSWFObject {
public:
  uint16_t ButtonId = 0;
  bool HasIdleToOverUp = false;
  bool HasOverDownToOverUp = false;
  bool HasOverUpToIdle = false;
  bool HasOverUpToOverDown = false;

  TSWFDefineButtonSound();
  // Created on first request; each also sets its Has-flag.
  TSWFStartSound& GetOverUpToIdle() { return GetSound(0); }
  TSWFStartSound& GetIdleToOverUp() { return GetSound(1); }
  TSWFStartSound& GetOverUpToOverDown() { return GetSound(2); }
  TSWFStartSound& GetOverDownToOverUp() { return GetSound(3); }

  void Assign(const TBasedSWFObject& Source) override;
  int MinVersion() const override { return 2; }
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void VisitReferencedIds(const TIdVisitor& Visit) override;

private:
  static constexpr size_t SoundCount = 4;
  // By the order of the body: OverUpToIdle, IdleToOverUp, OverUpToOverDown, OverDownToOverUp.
  TSWFStartSound& GetSound(size_t Index);
  // The sound of a transition whose flag is set and whose id is not 0.
  TSWFStartSound* ActiveSound(size_t Index) const;
  std::unique_ptr<TSWFStartSound> Sounds[SoundCount];
};

class TSWFDefineButtonCxform : public TSWFObject {
public:
  TSWFColorTransform ButtonColorTransform;
  uint16_t ButtonId = 0;
  uint8_t ColorTransformBits = 0;  // the field width as read, reused while the values fit

  TSWFDefineButtonCxform();

  void Assign(const TBasedSWFObject& Source) override;
  int MinVersion() const override { return 2; }
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void VisitReferencedIds(const TIdVisitor& Visit) override { Visit(ButtonId); }
};

}  // namespace lumivox
