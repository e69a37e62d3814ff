#pragma once
// The owning list of actions in execution order. Branch targets are markers
// standing in the list; byte offsets exist only in the written form.
#include <cstdint>
#include <memory>
#include <vector>

#include "swf/actions.h"

namespace lumivox {

class TSWFActionList {
public:
  TSWFActionList() = default;
  virtual ~TSWFActionList() = default;
  TSWFActionList(const TSWFActionList&) = delete;
  TSWFActionList& operator=(const TSWFActionList&) = delete;

  std::vector<TSWFActionPtr> Items;

  size_t Count() const { return Items.size(); }
  bool Empty() const { return Items.empty(); }
  TSWFAction* GetAction(size_t Index) const { return Items.at(Index).get(); }
  // Frees the action it replaces.
  void SetAction(size_t Index, TSWFActionPtr Action);
  TSWFAction* Add(TSWFActionPtr Action);
  template <class T>
  T* AddNew() {
    auto P = std::make_unique<T>();
    T* Raw = P.get();
    Add(std::move(P));
    return Raw;
  }
  TSWFAction* Insert(size_t Index, TSWFActionPtr Action);
  // Appends a branch's marker (taking it over from the branch that owns it)
  // or a marker owned elsewhere; Placed := true.
  TSWFOffsetMarker* AddMarker(TSWFOffsetMarker* Marker);
  // Appends a new marker.
  TSWFOffsetMarker* AddNewMarker(bool JumpBack, const std::string& Label = "");
  void Delete(size_t Index);
  void Clear() { Items.clear(); }

  // The highest MinVersion of the actions; 0 for an empty list.
  int MinVersion() const;
  // Replaces the actions by deep copies of Source's.
  void Assign(const TSWFActionList& Source);
};

// Appends the actions of the records starting at the stream position, for at
// most Size bytes or up to the end byte, and turns branch offsets into
// markers. Returns whether the end byte was met. Raises ESWFReadError for a
// record that runs past Size or a forward offset past the last action.
bool ReadActionList(TBitsEngine& BE, TSWFActionList& List, uint64_t Size);

// Writes every action, then the end byte when EndByte is set. The stream must
// allow seeking back (forward offsets are patched).
void WriteActionList(TBitsEngine& BE, TSWFActionList& List, bool EndByte = true);

// Appends deep copies of Source's actions to Dest, re-linking branches to the
// copied markers.
void CopyActionList(const TSWFActionList& Source, TSWFActionList& Dest);

// The position just after the end byte of the list starting at the stream
// position, or that starting position when the stream ends first. The stream
// position is left unchanged.
uint64_t FindActionListEnd(TBitsEngine& BE);
// Steps taken so far on this thread placing the markers of read lists
// (offsets compared, actions and markers moved): tests bound its growth.
uint64_t MarkerPlacementWork();

// XML: one child element per action (or a data file the element names), with
// branches linked to "Offset" elements by label.
void ReadActionListFromXML(const TXMLNode& Node, TSWFActionList& List, TXMLReadWriteSettings& Settings);
void WriteActionListToXML(TXMLNode& Node, TSWFActionList& List, TXMLReadWriteSettings& Settings);

}  // namespace lumivox
