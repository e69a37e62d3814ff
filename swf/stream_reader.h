#pragma once
// A whole SWF file read back as a list of tags, with character lookup,
// renumbering, moving of resources and rebuilding of the body.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "swf/swf_object.h"
#include "swf/swf_stream.h"

namespace lumivox {

class TSWFTagInfo {
public:
  uint16_t TagID = 0;  // 240 after a failed parse
  uint32_t BodySize = 0;
  bool LongHeader = false;
  uint64_t Position = 0;  // of the tag header in the body
  uint16_t Frame = 0;     // 1-based
  // The tag object or null; a sprite's child entries borrow theirs from the sprite.
  TSWFObject* Obj = nullptr;
  std::vector<std::unique_ptr<TSWFTagInfo>> Children;  // sprites only

  TSWFTagInfo(uint16_t ATagID, bool CreateObject);
  ~TSWFTagInfo();
  TSWFTagInfo(const TSWFTagInfo&) = delete;
  TSWFTagInfo& operator=(const TSWFTagInfo&) = delete;

  void SetObject(TSWFObjectPtr Object);  // owned
  // A child entry of a sprite: Object belongs to the sprite.
  void BorrowObject(TSWFObject* Object);
  bool OwnsObject() const { return Owned != nullptr; }
  // Hands the parsed object over to the caller; the entry is left without one
  // (a rebuild of the body then copies the tag's original bytes). Raises for
  // an entry that borrows its object.
  TSWFObjectPtr TakeObject();
  // 64-bit: a body may claim nearly 4 GB.
  uint64_t GetFullSize() const { return uint64_t{BodySize} + 2 + (LongHeader ? 4 : 0); }

private:
  TSWFObjectPtr Owned;
};

class TSWFStreamReader : public TBasedSWFStream {
public:
  using TTagReadHandler = std::function<void(TSWFTagInfo& Info, bool& CreateObject)>;
  using TRenumberFilter = std::function<void(TSWFObject& Obj, bool& Renumber)>;

  std::vector<std::unique_ptr<TSWFTagInfo>> TagList;
  bool SignatureValid = false;
  TTagReadHandler OnTagRead;
  TRenumberFilter OnRenumberFilter;

  TSWFStreamReader() = default;
  explicit TSWFStreamReader(const std::string& FileName);
  static std::unique_ptr<TSWFStreamReader> CreateFromStream(TStream& Stream);

  void LoadFromFile(const std::string& FileName);
  void LoadFromStream(TStream& Stream);
  // Loads from bytes already in memory without another copy of an uncompressed body.
  void LoadFromBytes(std::vector<uint8_t>&& Bytes);
  // A compressed file whose header gives a longer uncompressed length is
  // refused before anything is inflated, and inflating never goes past it.
  static constexpr uint32_t MaxInflatedLength = uint32_t{512} << 20;
  // False for anything but an "FWS" or "CWS" file; LoadFrom... raise
  // ESWFReadError for an LZMA ("ZWS") file, whose compression is not supported.
  bool CheckSignature(TStream& Stream);
  uint32_t ReadHeader(TStream& Stream, int Part);
  // Reads the tags up to the End tag; ESWFReadError also when memory runs out.
  void ParseTags(bool CreateObjects, bool ParseActions);

  TSWFTagInfo* GetTagInfo(size_t Index) const { return TagList.at(Index).get(); }
  int IndexOfCharacter(uint16_t CharacterId) const;
  TSWFObject* FindObjectById(uint16_t CharacterId) const;
  TSWFObject* FindObjectByName(const std::string& Name) const;
  int RenumberCharacterIds(int FirstId);

  size_t ShowFrameIndex(uint16_t FrameNo) override;
  void BuildBodyStream() override;
  void MoveResourcesToFrame(int DestFrame, int FirstFrame, int LastFrame) override;
  bool LoadFromXML(const pugi::xml_document& Document, bool ReadHeader) override;
  // The whole movie as an XML document (root "SWF"), coordinates in twips.
  void SaveToXML(pugi::xml_document& Document);

private:
  void AddChildEntries(TSWFTagInfo& Info);
  void LoadBody(std::vector<uint8_t>&& Bytes);
  void ParseTagList(bool CreateObjects, bool ParseActions);
  // Bytes after the End tag or the last complete tag header, kept so a
  // rebuild loses nothing.
  std::vector<uint8_t> BodyTail;
};

}  // namespace lumivox
