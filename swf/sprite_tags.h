#pragma once
// DefineSprite, a character with a control-tag list of its own, and
// DefineSceneAndFrameLabelData.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "swf/swf_object.h"

namespace lumivox {

class TSWFDefineSprite : public TSWFObject {
public:
  // Tags read from a file and objects of the movie builder alike.
  std::vector<std::unique_ptr<TBasedSWFObject>> ControlTags;
  uint16_t FrameCount = 0;
  bool ParseActions = false;
  uint16_t SpriteId = 0;
  uint8_t SWFVersion = 0;
  // Read from a file whose sprite body ended without an End tag; written back
  // the same way.
  bool EndTagMissing = false;

  TSWFDefineSprite();

  TBasedSWFObject* GetControlTag(size_t Index) const { return ControlTags.at(Index).get(); }

  void Assign(const TBasedSWFObject& Source) override;
  int MinVersion() const override { return 3; }
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void SetReadContext(const TSWFReadContext& Context) override;

  void VisitDefinedIds(const TIdVisitor& Visit) override { Visit(SpriteId); }
  void VisitReferencedIds(const TIdVisitor& Visit) override;
  void CollectNamedCharacters(const std::string& Name, std::vector<uint16_t>& Ids) const override;

  size_t ChildTagCount() const override { return ControlTags.size(); }
  // Null for a builder object.
  TSWFObject* ChildTag(size_t Index) const override { return dynamic_cast<TSWFObject*>(GetControlTag(Index)); }

private:
  TSWFReadContext InnerContext() const { return {SWFVersion, ParseActions, 0}; }
  void ReadControlTag(TBitsEngine& BE, const TTagHeader& Header, TSWFReadContext& Context);
  uint16_t CountShowFrames() const;
};

// A scene name or a frame label with its frame number.
struct TSWFFrameLabelItem {
  std::string Name;
  uint32_t Frame = 0;
  bool operator==(const TSWFFrameLabelItem&) const = default;
};

class TSWFDefineSceneAndFrameLabelData : public TSWFObject {
public:
  std::vector<TSWFFrameLabelItem> Scenes;       // Frame is the scene's frame offset
  std::vector<TSWFFrameLabelItem> FrameLabels;  // Frame is the labelled frame

  TSWFDefineSceneAndFrameLabelData();

  void Assign(const TBasedSWFObject& Source) override;
  int MinVersion() const override { return 9; }
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
};

}  // namespace lumivox
