#pragma once
// DoAction (12) and DoInitAction (59): tags that carry an action list.
#include <cstdint>
#include <functional>
#include <memory>

#include "swf/action_list.h"
#include "swf/swf_object.h"

namespace lumivox {

class TSWFDoAction : public TSWFObject {
public:
  using TReadXMLActionsHandler = std::function<void(TSWFDoAction& Sender, const TXMLNode& Node)>;

  // Owns a new list.
  TSWFDoAction();
  // Writes a caller's list, which it neither owns nor frees.
  explicit TSWFDoAction(TSWFActionList* List);

  TSWFActionList* Actions = nullptr;
  bool ParseActions = false;
  TReadXMLActionsHandler OnReadXMLActions;
  // False when the body held no end byte after its actions (kept so such a
  // file is written back as it was).
  bool HasEndByte = true;

  bool OwnsActions() const { return OwnedActions != nullptr; }

  void Assign(const TBasedSWFObject& Source) override;
  int MinVersion() const override;
  void SetReadContext(const TSWFReadContext& Context) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;

protected:
  void ReadActions(TBitsEngine& BE, uint64_t Size);
  void ReadActionsXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings);

private:
  std::unique_ptr<TSWFActionList> OwnedActions;
};

class TSWFDoInitAction : public TSWFDoAction {
public:
  TSWFDoInitAction();
  explicit TSWFDoInitAction(TSWFActionList* List);

  uint16_t SpriteId = 0;

  void Assign(const TBasedSWFObject& Source) override;
  int MinVersion() const override { return 6; }
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void VisitReferencedIds(const TIdVisitor& Visit) override;
};

}  // namespace lumivox
