#pragma once
// The root of every SWF object: tags read from files and objects of the movie
// builder. A tag writes its own header and body and reads its body back.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "swf/bits_engine.h"
#include "swf/xml_values.h"

namespace lumivox {

// What a tag may need to know about the file it is read from.
struct TSWFReadContext {
  uint8_t Version = 0;
  bool ParseActions = false;
  uint8_t StreamSoundCompression = 0;  // of the last SoundStreamHead(2) read before
};

// Calls back with a reference to each character-id field, so one walk serves
// lookup and renumbering.
using TIdVisitor = std::function<void(uint16_t& Id)>;

class TBasedSWFObject {
public:
  TBasedSWFObject() = default;
  virtual ~TBasedSWFObject() = default;
  TBasedSWFObject(const TBasedSWFObject&) = delete;
  TBasedSWFObject& operator=(const TBasedSWFObject&) = delete;

  virtual void Assign(const TBasedSWFObject& Source) = 0;
  virtual int ObjectKind() const = 0;  // 0 tag, 1 movie-builder object
  virtual int MinVersion() const { return 1; }
  virtual void WriteToStream(TBitsEngine& BE) = 0;
  virtual void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings);
  // A deep copy; raises for an object that cannot be copied.
  virtual std::unique_ptr<TBasedSWFObject> Clone() const;
};

class TSWFObject : public TBasedSWFObject {
public:
  // How the header was stored in the file a tag came from; Auto for new tags.
  enum class THeaderForm : uint8_t { Auto, Short, Long };

  uint32_t BodySize = 0;
  uint16_t TagID = 0;
  THeaderForm HeaderForm = THeaderForm::Auto;
  // Body bytes after the part the class understands, kept so nothing is lost.
  std::vector<uint8_t> TrailingBytes;

  void Assign(const TBasedSWFObject& Source) override;
  int ObjectKind() const override { return 0; }
  void WriteToStream(TBitsEngine& BE) override;
  std::unique_ptr<TBasedSWFObject> Clone() const override;

  virtual void ReadFromStream(TBitsEngine& BE);
  virtual void WriteTagBody(TBitsEngine& BE);
  virtual void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings);

  // Reading context: what the tag takes from the file, and what it hands on
  // to later tags (a sound stream head sets the block compression).
  virtual void SetReadContext(const TSWFReadContext& Context);
  virtual void UpdateReadContext(TSWFReadContext& Context) const;

  // Character ids this tag defines, and the ids it refers to.
  virtual void VisitDefinedIds(const TIdVisitor& Visit);
  virtual void VisitReferencedIds(const TIdVisitor& Visit);
  // Ids under which a character lookup finds this tag (the defined ids by default).
  virtual void VisitLookupIds(const TIdVisitor& Visit) { VisitDefinedIds(Visit); }
  // Character ids that carry the instance or export name Name, in order.
  virtual void CollectNamedCharacters(const std::string& Name, std::vector<uint16_t>& Ids) const;

  // Inner tags (sprites only).
  virtual size_t ChildTagCount() const { return 0; }
  virtual TSWFObject* ChildTag(size_t Index) const;

  // The XML element name of this tag.
  virtual std::string XMLElementName() const;

  // The id the tag is written under (a raw tag keeps its original id).
  virtual uint16_t FileTagID() const { return TagID; }
  // The size the tag takes when written as it stands: body and header.
  uint64_t GetFullSize() const { return uint64_t{BodySize} + 2 + (UsesLongHeader() ? 4 : 0); }
  bool UsesLongHeader() const;
  bool DefinesCharacter(uint16_t Id);

protected:
  // Copies the common tag state; each class's Assign calls it first.
  void AssignBase(const TSWFObject& Source);
};

using TSWFObjectPtr = std::unique_ptr<TSWFObject>;

// A tag that carries a block of bytes.
class TSWFDataObject : public TSWFObject {
public:
  using TDataWriteHandler = std::function<void(TSWFDataObject& Sender, TBitsEngine& BE)>;

  std::vector<uint8_t> Data;
  bool OwnsData = true;
  TDataWriteHandler OnDataWrite;

  int32_t DataSize() const { return static_cast<int32_t>(Data.size()); }
  void Assign(const TBasedSWFObject& Source) override;

protected:
  // Writes Data, or lets OnDataWrite write the data part.
  void WriteData(TBitsEngine& BE);
};

// A tag held as raw bytes: an id without a class, or a tag that failed to parse.
class TSWFByteCodeTag : public TSWFDataObject {
public:
  uint16_t OriginalTagID = 0;
  std::string ByteCodeLabel;

  TSWFByteCodeTag();
  void Assign(const TBasedSWFObject& Source) override;
  void WriteToStream(TBitsEngine& BE) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  std::string XMLElementName() const override;
  uint16_t FileTagID() const override { return OriginalTagID; }
};

inline constexpr uint16_t ByteCodeTagID = 240;
inline constexpr char UnknownTagLabel[] = "Uniknow tag";

// One tag header as found in a body.
struct TTagHeader {
  uint16_t TagID = 0;
  uint32_t BodySize = 0;
  bool LongHeader = false;
};

// Reads a tag header; raises ESWFReadError when the header itself is cut off.
TTagHeader ReadTagHeader(TBitsEngine& BE);
void WriteTagHeader(TStream& Dest, uint16_t TagID, uint32_t BodySize, bool Long);

// Bounds how many tags one read of a file creates (sprites' tags included),
// so a small file of tiny tags cannot take memory out of all proportion to
// its size. Each timeline, the file's and every sprite's, holds at most
// MaxTagsFor(its bytes) tags of its own, and the file at most
// MaxFileTagsFor(its bytes) in all (never more than MaxFileTags): a file's
// sprites may each hold tens of thousands of tags, as long movies and
// converted metafiles do. Active on
// this thread while it lives; one made while another is active is a
// sprite's timeline within that file.
class TTagCountLimit {
public:
  explicit TTagCountLimit(uint64_t TimelineBytes);
  ~TTagCountLimit();
  TTagCountLimit(const TTagCountLimit&) = delete;
  TTagCountLimit& operator=(const TTagCountLimit&) = delete;

  static uint64_t MaxTagsFor(uint64_t TimelineBytes);
  static uint64_t MaxFileTagsFor(uint64_t FileBytes);
  // The most tags a file holds in all, whatever its size.
  static constexpr uint64_t MaxFileTags = uint64_t{1} << 20;
  // Counts one tag of the innermost timeline against both limits;
  // ESWFReadError past either.
  static void CountTag();
  // Inside a sprite that error becomes a raw sprite; the file's reader
  // checks this after each tag and stops.
  bool Exceeded() const { return !File->Failure.empty(); }
  const std::string& Message() const { return File->Failure; }

private:
  uint64_t Max;
  uint64_t Count = 0;
  TTagCountLimit* Outer;
  TTagCountLimit* File;  // the outermost, which keeps the file's total
  uint64_t FileMax = 0;
  uint64_t FileCount = 0;
  std::string Failure;
};

// Creates the tag's object and reads its body from Body[0..Size). A tag whose
// reader fails with a read or conversion error becomes a raw tag carrying the
// message and the body bytes; any other exception passes.
TSWFObjectPtr ReadTagObject(const TTagHeader& Header, const uint8_t* Body, size_t Size,
                            const TSWFReadContext& Context);
// Reads the body into an existing object; bytes it leaves unread are kept.
void ReadTagBody(TSWFObject& Obj, const uint8_t* Body, size_t Size);

// XML: one element per tag, named by the tag-name table ("tag" + id for raw tags).
TXMLNode WriteTagToXML(TXMLNode& Parent, TSWFObject& Obj, TXMLReadWriteSettings& Settings);
// Null when the element's name names no tag. Prepare, when given, sees the new
// tag before it reads the element (to hook its action readers).
TSWFObjectPtr ReadTagFromXML(const TXMLNode& Element, TXMLReadWriteSettings& Settings,
                             const TSWFReadContext& Context,
                             const std::function<void(TSWFObject& Tag)>& Prepare = {});

// The attributes every tag element may carry about how the tag was stored
// ("TrailingData", "HeaderForm").
void ReadTagFormFromXML(const TXMLNode& Element, TSWFObject& Obj);

// A deep copy made through the factory and Assign.
TSWFObjectPtr CloneTag(const TSWFObject& Source);

// Writes a tag header and Len bytes from Data (all of Data when Len is 0).
void WriteRawTag(TStream& Dest, uint16_t TagID, TStream& Data, uint32_t Len);

}  // namespace lumivox
