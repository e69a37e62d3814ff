#pragma once
// DoABC (82): an ActionScript 3 bytecode block, kept raw or decoded into the
// model of abc_file.h depending on whether the reader parses actions.
#include <cstdint>
#include <string>
#include <vector>

#include "swf/abc_file.h"
#include "swf/swf_object.h"

namespace lumivox {

class TSWFDoABC : public TSWFObject {
public:
  // The undecoded block; written in place of the decoded parts while OwnsRawData.
  std::vector<uint8_t> RawData;
  bool OwnsRawData = false;
  bool LazyInitializeFlag = false;
  uint32_t OtherFlags = 0;  // flag bits besides bit 0, kept as read
  uint16_t VersionLow = 0x1000;
  uint16_t VersionHigh = 0x2E00;
  std::string Name;
  bool ParseABC = false;

  TSWFDoABC();
  int32_t RawDataSize() const { return static_cast<int32_t>(RawData.size()); }
  TSWFAS3ConstantPool& ConstantPool() { return Block.ConstantPool; }
  TSWFAS3Methods& Methods() { return Block.Methods; }
  TSWFAS3Metadata& Metadata() { return Block.Metadata; }
  TSWFAS3Instance& Instances() { return Block.Instances; }
  TSWFAS3Classes& Classes() { return Block.Classes; }
  TSWFAS3Scripts& Scripts() { return Block.Scripts; }
  TSWFAS3MethodBodies& MethodBodies() { return Block.MethodBodies; }
  const TSWFAS3Block& DecodedBlock() const { return Block; }

  // "V1.V2.V3.V4": the bytes of VersionHigh, then of VersionLow, high byte first.
  std::string GetVersionText() const;
  void SetVersionText(const std::string& Text);

  int MinVersion() const override { return 9; }
  void Assign(const TBasedSWFObject& Source) override;
  void SetReadContext(const TSWFReadContext& Context) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;

private:
  TSWFAS3Block Block;

  // The bytes after the version: the raw block, or the decoded one encoded.
  std::vector<uint8_t> BlockBytes() const;
  void ReadContentFromXML(const TXMLNode& Node);
};

}  // namespace lumivox
