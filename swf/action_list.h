#pragma once
// The owning list of actions in execution order. Branch targets are markers
// standing in the list; byte offsets exist only in the written form.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "swf/actions.h"

namespace lumivox {

// The list owns every marker of its branches from the moment a branch enters
// it: markers not placed yet wait in the list until AddMarker puts them in
// their place. Removing a marker that a branch still targets is refused.
class TSWFActionList {
public:
  TSWFActionList() = default;
  virtual ~TSWFActionList();
  TSWFActionList(const TSWFActionList&) = delete;
  TSWFActionList& operator=(const TSWFActionList&) = delete;
  TSWFActionList(TSWFActionList&&) noexcept = default;
  TSWFActionList& operator=(TSWFActionList&&) noexcept = default;

  // In execution order. Read freely; change through the operations below so
  // the ownership rules hold.
  std::vector<TSWFActionPtr> Items;

  size_t Count() const { return Items.size(); }
  bool Empty() const { return Items.empty(); }
  TSWFAction* GetAction(size_t Index) const { return Items.at(Index).get(); }
  // Frees the action it replaces; raises when that is a marker a branch targets.
  void SetAction(size_t Index, TSWFActionPtr Action);
  // A branch added without a marker gets its target marker now (unplaced, owned
  // by the list).
  TSWFAction* Add(TSWFActionPtr Action);
  template <class T, class... TArgs>
  T* AddNew(TArgs&&... Args) {
    auto P = std::make_unique<T>(std::forward<TArgs>(Args)...);
    T* Raw = P.get();
    Add(std::move(P));
    return Raw;
  }
  TSWFAction* Insert(size_t Index, TSWFActionPtr Action);
  // Puts a branch's marker in its place at the end (taking it from the
  // markers waiting in this list or from a branch outside any list); Placed := true.
  TSWFOffsetMarker* AddMarker(TSWFOffsetMarker* Marker);
  // Appends a new marker.
  TSWFOffsetMarker* AddNewMarker(bool JumpBack, const std::string& Label = "");
  // Raises when the action is a marker a branch targets.
  void Delete(size_t Index);
  void Clear();
  // Markers of branches in this list that are not placed yet.
  size_t UnplacedMarkerCount() const { return Unplaced.size(); }

  // The highest MinVersion of the actions; 0 for an empty list.
  int MinVersion() const;
  // Replaces the actions by deep copies of Source's.
  void Assign(const TSWFActionList& Source);

private:
  void TakeBranchMarkers(TSWFAction& Action);
  void CheckRemovable(size_t Index) const;

  std::vector<std::unique_ptr<TSWFOffsetMarker>> Unplaced;
};

// Appends the actions of the records starting at the stream position, for at
// most Size bytes or up to the end byte, and turns branch offsets into
// markers. Returns whether the end byte was met. Raises ESWFReadError for a
// record that runs past Size or a forward offset past the last action.
bool ReadActionList(TBitsEngine& BE, TSWFActionList& List, uint64_t Size);

// Writes every action, then the end byte when EndByte is set. The stream must
// allow seeking back (forward offsets are patched). Raises when a branch whose
// offset comes from its marker finds the marker missing or not written in
// this list.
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
