#pragma once
// The small tags that carry no drawing: frame and file ends, background
// colour, frame labels, passwords, asset export and import, script limits,
// tab order, file attributes, metadata, product information, scaling grid.
#include <cstdint>
#include <string>
#include <vector>

#include "swf/records.h"
#include "swf/swf_object.h"

namespace lumivox {

// End (0): closes the file or a sprite.
class TSWFEnd : public TSWFObject {
public:
  TSWFEnd();
  void Assign(const TBasedSWFObject& Source) override;
};

// ShowFrame (1): closes a frame.
class TSWFShowFrame : public TSWFObject {
public:
  TSWFShowFrame();
  void Assign(const TBasedSWFObject& Source) override;
};

// SetBackgroundColor (9).
class TSWFSetBackgroundColor : public TSWFObject {
public:
  TSWFRGB Color;

  TSWFSetBackgroundColor();
  void Assign(const TBasedSWFObject& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
};

// FrameLabel (43): a frame name, optionally a named anchor.
class TSWFFrameLabel : public TSWFObject {
public:
  std::string Name;
  bool NamedAnchor = false;

  TSWFFrameLabel();
  explicit TSWFFrameLabel(const std::string& AName);
  int MinVersion() const override { return NamedAnchor ? 6 : 3; }
  void Assign(const TBasedSWFObject& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
};

// Protect (24): a plain Password is hashed with a fresh salt on every write
// (binary and XML), so only the hash ever leaves the object.
class TSWFProtect : public TSWFObject {
public:
  std::string Password;  // plain, never written
  std::string Hash;      // MD5-crypt text
  uint16_t Reserved = 0; // the word before the hash, kept as read

  TSWFProtect();
  int MinVersion() const override;
  void Assign(const TBasedSWFObject& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;

protected:
  // Replaces Hash by a freshly salted hash of Password, when there is one.
  void HashPassword();
};

// EnableDebugger (58).
class TSWFEnableDebugger : public TSWFProtect {
public:
  TSWFEnableDebugger();
  int MinVersion() const override { return 5; }
};

// EnableDebugger2 (64).
class TSWFEnableDebugger2 : public TSWFProtect {
public:
  TSWFEnableDebugger2();
  int MinVersion() const override { return 6; }
};

struct TSWFAsset {
  std::string Name;
  uint16_t Id = 0;
  bool operator==(const TSWFAsset&) const = default;
};

// ExportAssets (56): characters exported under names.
class TSWFExportAssets : public TSWFObject {
public:
  std::vector<TSWFAsset> Assets;

  TSWFExportAssets();
  int MinVersion() const override { return 5; }
  // Replaces the id of an existing Name, else appends (Name, Id).
  void AddAsset(const std::string& Name, uint16_t Id);
  void SetAssetId(const std::string& Name, int32_t Id);

  void Assign(const TBasedSWFObject& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void VisitReferencedIds(const TIdVisitor& Visit) override;
  void CollectNamedCharacters(const std::string& Name, std::vector<uint16_t>& Ids) const override;

protected:
  void ReadAssets(TBitsEngine& BE);
  void WriteAssets(TBitsEngine& BE) const;
  void WriteAssetsXML(TXMLNode& Node) const;
  void ReadAssetsXML(const TXMLNode& Node);
  void VisitAssetIds(const TIdVisitor& Visit);
};

// ImportAssets (57): characters imported from another movie; each imported
// id is a character this tag defines.
class TSWFImportAssets : public TSWFExportAssets {
public:
  std::string URL;

  TSWFImportAssets();
  void Assign(const TBasedSWFObject& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void VisitDefinedIds(const TIdVisitor& Visit) override;
  void VisitReferencedIds(const TIdVisitor& Visit) override;
  void CollectNamedCharacters(const std::string& Name, std::vector<uint16_t>& Ids) const override;
};

// ImportAssets2 (71): URL, two reserved bytes (1 and 0), then the assets.
class TSWFImportAssets2 : public TSWFImportAssets {
public:
  uint8_t Reserved1 = 1, Reserved2 = 0;  // kept as read

  TSWFImportAssets2();
  void Assign(const TBasedSWFObject& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
};

// SymbolClass (76): the assets are (class name, character id); the ids take
// part in renumbering as references, not in the lookup by name.
class TSWFSymbolClass : public TSWFExportAssets {
public:
  TSWFSymbolClass();
  int MinVersion() const override { return 9; }
  void CollectNamedCharacters(const std::string& Name, std::vector<uint16_t>& Ids) const override;
};

// ScriptLimits (65).
class TSWFScriptLimits : public TSWFObject {
public:
  uint16_t MaxRecursionDepth = 0;
  uint16_t ScriptTimeoutSeconds = 0;

  TSWFScriptLimits();
  int MinVersion() const override { return 7; }
  void Assign(const TBasedSWFObject& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
};

// SetTabIndex (66).
class TSWFSetTabIndex : public TSWFObject {
public:
  uint16_t Depth = 0;
  uint16_t TabIndex = 0;

  TSWFSetTabIndex();
  int MinVersion() const override { return 7; }
  void Assign(const TBasedSWFObject& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
};

// FileAttributes (69): one flag byte and three reserved bytes.
class TSWFFileAttributes : public TSWFObject {
public:
  bool HasMetadata = false;
  bool ActionScript3 = false;
  bool UseNetwork = false;
  // Bits of the flag word this class does not name (later player flags,
  // reserved bytes), kept as read so nothing is lost.
  uint32_t OtherFlags = 0;

  TSWFFileAttributes();
  int MinVersion() const override { return 8; }
  void Assign(const TBasedSWFObject& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
};

// Metadata (77): the metadata XML text, stored as UTF-8 in the file.
class TSWFMetadata : public TSWFObject {
public:
  std::string Metadata;

  TSWFMetadata();
  int MinVersion() const override { return 8; }
  void Assign(const TBasedSWFObject& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
};

// ProductInfo (41): the tool that made the file.
class TSWFProductInfo : public TSWFObject {
public:
  uint32_t ProductId = 0;
  uint32_t Edition = 0;
  uint8_t MajorVersion = 0;
  uint8_t MinorVersion = 0;
  uint32_t BuildHigh = 0;  // part1 * 65536 + part2 of the build number
  uint32_t BuildLow = 0;   // part3 * 65536 + part4
  uint8_t CompileDate[8] = {};

  TSWFProductInfo();
  int MinVersion() const override { return 9; }
  void Assign(const TBasedSWFObject& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
};

// DefineScalingGrid (78): the 9-slice grid of a sprite or button. The id is
// a reference and follows renumbering.
class TSWFDefineScalingGrid : public TSWFObject {
public:
  uint16_t CharacterId = 0;
  TSWFRect Splitter;
  // Field width of the rectangle as read; reused while the values fit, so a
  // file that used a wider field than needed is written back unchanged.
  uint8_t SplitterNBits = 0;

  TSWFDefineScalingGrid();
  int MinVersion() const override { return 8; }
  void Assign(const TBasedSWFObject& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void VisitReferencedIds(const TIdVisitor& Visit) override;
};

}  // namespace lumivox
