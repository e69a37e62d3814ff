/*
 * Reads, writes, copies and converts to XML the two tags whose body is an action list: code 12,
 * and code 59, which puts a sprite id before the same body. A tag either owns its list or writes
 * one that a caller supplied. ReadActions either parses the body into actions, when ParseActions
 * is set from the read context, or keeps it as one raw byte-code action. In both cases it records
 * whether a zero end byte closed the body, so writing reproduces it. RegisterActionTags binds both
 * codes to their classes in the tag factory.
 */
#include "swf/action_tags.h"

#include <algorithm>

#include "swf/errors.h"
#include "swf/tag_classes.h"
#include "swf/tag_factory.h"

namespace lumivox {

TSWFDoAction::TSWFDoAction() : OwnedActions(std::make_unique<TSWFActionList>()) {
  TagID = 12;
  Actions = OwnedActions.get();
}

TSWFDoAction::TSWFDoAction(TSWFActionList* List) : Actions(List) { TagID = 12; }

void TSWFDoAction::Assign(const TBasedSWFObject& Source) {
  TSWFObject::Assign(Source);
  auto* Src = dynamic_cast<const TSWFDoAction*>(&Source);
  if (!Src || Src == this) return;
  ParseActions = Src->ParseActions;
  HasEndByte = Src->HasEndByte;
  OnReadXMLActions = Src->OnReadXMLActions;
  // A tag made around a caller's list keeps copying into that list; only a tag left with no list
  // at all gets a list of its own here.
  if (!Actions) {
    OwnedActions = std::make_unique<TSWFActionList>();
    Actions = OwnedActions.get();
  }
  // The copy is deep (TSWFActionList::Assign), so the two tags never share actions.
  if (Src->Actions) Actions->Assign(*Src->Actions);
}

// Never below 3. The list can raise it: a list whose highest action needs 5 gives 5, and an empty
// list gives 3.
int TSWFDoAction::MinVersion() const { return std::max(3, Actions ? Actions->MinVersion() : 0); }

void TSWFDoAction::SetReadContext(const TSWFReadContext& Context) { ParseActions = Context.ParseActions; }

void TSWFDoAction::ReadActions(TBitsEngine& BE, uint64_t Size) {
  // Clearing first makes a second read replace the actions instead of appending to them.
  Actions->Clear();
  if (ParseActions) {
    HasEndByte = ReadActionList(BE, *Actions, Size);
    return;
  }
  // Unparsed: the body less its end byte is kept as one raw action. A body
  // without a zero end byte is kept whole.
  Size = std::min<uint64_t>(Size, BE.Remaining());
  std::vector<uint8_t> Bytes(static_cast<size_t>(Size));
  BE.ReadBytes(Bytes.data(), Bytes.size());
  // Example: body {0x07, 0x00} keeps {0x07} with HasEndByte true. Body {0x07} is kept whole with
  // HasEndByte false. An empty body gives HasEndByte false.
  HasEndByte = !Bytes.empty() && Bytes.back() == 0;
  if (HasEndByte) Bytes.pop_back();
  // A body that held only the end byte, or nothing, adds no action.
  if (Bytes.empty()) return;
  auto Raw = std::make_unique<TSWFActionByteCode>();
  Raw->Data = std::move(Bytes);
  Actions->Add(std::move(Raw));
}

void TSWFDoAction::ReadFromStream(TBitsEngine& BE) { ReadActions(BE, BE.Remaining()); }

void TSWFDoAction::WriteTagBody(TBitsEngine& BE) {
  if (Actions) WriteActionList(BE, *Actions, HasEndByte);
}

void TSWFDoAction::ReadActionsXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  // An absent attribute means true; WriteToXML writes it only when false, so both forms
  // round-trip.
  HasEndByte = GetBoolAttribute(Node, "EndByte", true);
  // A handler, when set, takes over the whole element and the list is neither cleared nor filled
  // here.
  if (OnReadXMLActions) {
    OnReadXMLActions(*this, Node);
    return;
  }
  Actions->Clear();
  ReadActionListFromXML(Node, *Actions, Settings);
}

void TSWFDoAction::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) { ReadActionsXML(Node, Settings); }

void TSWFDoAction::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  if (!HasEndByte) SetBoolAttribute(Node, "EndByte", false);
  if (Actions) WriteActionListToXML(Node, *Actions, Settings);
}

TSWFDoInitAction::TSWFDoInitAction() { TagID = 59; }
TSWFDoInitAction::TSWFDoInitAction(TSWFActionList* List) : TSWFDoAction(List) { TagID = 59; }

void TSWFDoInitAction::Assign(const TBasedSWFObject& Source) {
  TSWFDoAction::Assign(Source);
  // SpriteId is copied only from another tag of this class; a plain DoAction source leaves it as
  // it was.
  if (auto* Src = dynamic_cast<const TSWFDoInitAction*>(&Source)) SpriteId = Src->SpriteId;
}

void TSWFDoInitAction::ReadFromStream(TBitsEngine& BE) {
  // The sprite id precedes the action records, so it is read first and the rest of the body holds
  // the actions.
  SpriteId = BE.ReadWord();
  ReadActions(BE, BE.Remaining());
}

void TSWFDoInitAction::WriteTagBody(TBitsEngine& BE) {
  BE.WriteWord(SpriteId);
  TSWFDoAction::WriteTagBody(BE);
}

void TSWFDoInitAction::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  // ID is required; the value is truncated to 16 bits by the cast.
  SpriteId = static_cast<uint16_t>(GetRequiredIntAttribute(Node, "ID"));
  ReadActionsXML(Node, Settings);
}

void TSWFDoInitAction::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  SetIntAttribute(Node, "ID", SpriteId);
  TSWFDoAction::WriteToXML(Node, Settings);
}

// The sprite id is the one character id this tag refers to.
void TSWFDoInitAction::VisitReferencedIds(const TIdVisitor& Visit) { Visit(SpriteId); }

void RegisterActionTags() {
  RegisterTagClass(12, &MakeTag<TSWFDoAction>);
  RegisterTagClass(59, &MakeTag<TSWFDoInitAction>);
}

}  // namespace lumivox
