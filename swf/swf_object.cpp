/*
 * Implements the common tag machinery. Tags are written by building the body in memory and then
 * choosing a short or long header. Tags are read from a header and a byte range, and unread bytes
 * are kept. A body that fails to parse becomes a raw byte-code tag holding the original bytes. A
 * thread-local chain of TTagCountLimit objects counts tags for the file and for each nested sprite
 * timeline. XML reading and writing, cloning through the factory and Assign, and raw tag output
 * complete the path.
 */
#include "swf/swf_object.h"

#include <algorithm>

#include "swf/errors.h"
#include "swf/names.h"
#include "swf/tag_factory.h"

namespace lumivox {

// Reads nothing by default, so an object without an XML form ignores the element.
void TBasedSWFObject::ReadFromXML(const TXMLNode&, TXMLReadWriteSettings&) {}

std::unique_ptr<TBasedSWFObject> TBasedSWFObject::Clone() const {
  // TSWFObject overrides this through CloneTag, so only objects outside that branch raise here.
  throw ELumivoxError("This object cannot be copied");
}

std::unique_ptr<TBasedSWFObject> TSWFObject::Clone() const { return CloneTag(*this); }

// Copying HeaderForm and TrailingBytes lets a copy write back with the same header form and the
// same unparsed bytes.
void TSWFObject::AssignBase(const TSWFObject& Source) {
  BodySize = Source.BodySize;
  HeaderForm = Source.HeaderForm;
  TrailingBytes = Source.TrailingBytes;
}

void TSWFObject::Assign(const TBasedSWFObject& Source) {
  // A source that is not a tag leaves this object unchanged.
  if (auto* Tag = dynamic_cast<const TSWFObject*>(&Source)) AssignBase(*Tag);
}

void TSWFObject::ReadFromStream(TBitsEngine&) {}
void TSWFObject::WriteTagBody(TBitsEngine&) {}
void TSWFObject::WriteToXML(TXMLNode&, TXMLReadWriteSettings&) {}
void TSWFObject::SetReadContext(const TSWFReadContext&) {}
void TSWFObject::UpdateReadContext(TSWFReadContext&) const {}
void TSWFObject::VisitDefinedIds(const TIdVisitor&) {}
void TSWFObject::VisitReferencedIds(const TIdVisitor&) {}
void TSWFObject::CollectNamedCharacters(const std::string&, std::vector<uint16_t>&) const {}
TSWFObject* TSWFObject::ChildTag(size_t) const { return nullptr; }
std::string TSWFObject::XMLElementName() const { return TagIdToName(TagID); }

bool TSWFObject::DefinesCharacter(uint16_t Id) {
  bool Found = false;
  // The walk visits every lookup id even after a match, and Found stays true once set.
  VisitLookupIds([&](uint16_t& V) { Found = Found || V == Id; });
  return Found;
}

namespace {
// These tags are always written with the long header, whatever their size.
bool AlwaysLongHeader(uint16_t TagID) { return TagID == 19 || TagID == 20 || TagID == 36 || TagID == 60; }
}  // namespace

// The header word is id << 6 | size, stored little-endian: id 9 with body size 3 gives 579
// (0x0243), written as 43 02. A long header puts 63 in the low six bits, followed by the 32-bit
// size. A short form needs BodySize below 63.
void WriteTagHeader(TStream& Dest, uint16_t TagID, uint32_t BodySize, bool Long) {
  uint8_t H[6];
  uint16_t Word = static_cast<uint16_t>((TagID << 6) | (Long ? 63 : BodySize));
  H[0] = static_cast<uint8_t>(Word);
  H[1] = static_cast<uint8_t>(Word >> 8);
  if (!Long) {
    Dest.Write(H, 2);
    return;
  }
  for (int I = 0; I < 4; ++I) H[2 + I] = static_cast<uint8_t>(BodySize >> (8 * I));
  Dest.Write(H, 6);
}

// A size of 63 or more forces the long form. Below that, a stored form wins, and only Auto tags
// fall back to the id list, judged by FileTagID so raw tags use their original id.
bool TSWFObject::UsesLongHeader() const {
  if (BodySize >= 63) return true;
  if (HeaderForm != THeaderForm::Auto) return HeaderForm == THeaderForm::Long;
  return AlwaysLongHeader(FileTagID());
}

void TSWFObject::WriteToStream(TBitsEngine& BE) {
  BE.FlushBits(true);
  // End (0) and ShowFrame (1) are written as a bare two-byte header without building a body. A
  // stored long form takes the general path instead and keeps its six bytes.
  if ((TagID == 0 || TagID == 1) && TrailingBytes.empty() && HeaderForm != THeaderForm::Long) {
    BodySize = 0;
    WriteTagHeader(BE.BitsStream(), TagID, 0, false);
    return;
  }
  // The body is built first because the header must carry its size.
  TMemoryStream Body;
  TBitsEngine BodyEngine(Body);
  WriteTagBody(BodyEngine);
  BodyEngine.FlushBits(true);
  if (!TrailingBytes.empty()) Body.Write(TrailingBytes.data(), TrailingBytes.size());
  // The header's size field holds 32 bits.
  if (Body.GetSize() > 0xFFFFFFFFull) throw ELumivoxError("Tag body too large");
  BodySize = static_cast<uint32_t>(Body.GetSize());
  WriteTagHeader(BE.BitsStream(), TagID, BodySize, UsesLongHeader());
  BE.BitsStream().Write(Body.Memory(), BodySize);
}

void TSWFDataObject::Assign(const TBasedSWFObject& Source) {
  TSWFObject::Assign(Source);
  auto* Src = dynamic_cast<const TSWFDataObject*>(&Source);
  if (!Src) return;
  // A handler is copied instead of the bytes, so the copy produces its data through the same
  // handler.
  if (Src->OnDataWrite) {
    OnDataWrite = Src->OnDataWrite;
    return;
  }
  Data = Src->Data;
  OwnsData = Src->OwnsData;
}

void TSWFDataObject::WriteData(TBitsEngine& BE) {
  if (OnDataWrite) {
    OnDataWrite(*this, BE);
    return;
  }
  if (!Data.empty()) BE.WriteBuffer(Data.data(), static_cast<int64_t>(Data.size()));
}

// In memory a raw tag carries id 240, and FileTagID gives the id it is written under.
TSWFByteCodeTag::TSWFByteCodeTag() { TagID = ByteCodeTagID; }

void TSWFByteCodeTag::Assign(const TBasedSWFObject& Source) {
  TSWFDataObject::Assign(Source);
  if (auto* Src = dynamic_cast<const TSWFByteCodeTag*>(&Source)) {
    OriginalTagID = Src->OriginalTagID;
    ByteCodeLabel = Src->ByteCodeLabel;
  }
}

void TSWFByteCodeTag::WriteToStream(TBitsEngine& BE) {
  // The original id is used while writing so the header carries it. The id is set back to 240 even
  // when writing throws.
  TagID = OriginalTagID;
  try {
    TSWFDataObject::WriteToStream(BE);
  } catch (...) {
    TagID = ByteCodeTagID;
    throw;
  }
  TagID = ByteCodeTagID;
}

void TSWFByteCodeTag::ReadFromStream(TBitsEngine& BE) {
  // The whole body becomes Data, so ReadTagBody keeps no trailing bytes for a raw tag.
  Data.resize(BodySize);
  BE.ReadBytes(Data.data(), Data.size());
  OwnsData = true;
}

void TSWFByteCodeTag::WriteTagBody(TBitsEngine& BE) { WriteData(BE); }

std::string TSWFByteCodeTag::XMLElementName() const { return "tag" + std::to_string(OriginalTagID); }

void TSWFByteCodeTag::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  if (Data.empty()) return;
  std::string FileName;
  if (Settings.IsExternal(dkNotIdent)) {
    FileName = Settings.NextDataFileName(dkNotIdent);
    // "_<id>" goes before the last four characters: "data3.bin" with id 77 gives "data3_77.bin". A
    // name shorter than four characters gets it at the start.
    size_t Cut = FileName.size() >= 4 ? FileName.size() - 4 : 0;
    FileName.insert(Cut, "_" + std::to_string(OriginalTagID));
  }
  WriteXMLData(Node, Settings, dkNotIdent, Data.data(), Data.size(), "", FileName);
}

void TSWFByteCodeTag::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  Data = ReadXMLData(Node, Settings);
  OwnsData = true;
}

TTagHeader ReadTagHeader(TBitsEngine& BE) {
  TTagHeader H;
  // For example, word 0x0243 gives id 9 and size 3. A size of 63 means the real size follows as a
  // 32-bit value.
  uint16_t Word = BE.ReadWord();
  H.TagID = Word >> 6;
  H.BodySize = Word & 63;
  if (H.BodySize == 63) {
    H.LongHeader = true;
    H.BodySize = BE.ReadDWord();
  }
  return H;
}

void ReadTagBody(TSWFObject& Obj, const uint8_t* Body, size_t Size) {
  // The reader's final position tells how much it used; the rest is kept so a rewrite reproduces
  // it.
  TMemoryStream View(Body, Size);
  TBitsEngine BE(View);
  Obj.ReadFromStream(BE);
  uint64_t Used = View.GetPosition();
  if (Used < Size) Obj.TrailingBytes.assign(Body + Used, Body + Size);
}

namespace {

TSWFObjectPtr RawTagAfterFailure(const TTagHeader& Header, TSWFObject::THeaderForm Form, const uint8_t* Body,
                                 size_t Size, const std::string& Message) {
  // The raw tag keeps the header form and all available bytes, and the error message becomes its
  // label.
  auto Raw = std::make_unique<TSWFByteCodeTag>();
  Raw->OriginalTagID = Header.TagID;
  Raw->ByteCodeLabel = Message;
  Raw->HeaderForm = Form;
  Raw->BodySize = static_cast<uint32_t>(Size);
  Raw->Data.assign(Body, Body + Size);
  return Raw;
}

// Points to the innermost live limit. Each constructor pushes itself onto this chain and each
// destructor pops it.
thread_local TTagCountLimit* ActiveTagCountLimit = nullptr;

}  // namespace

TSWFObjectPtr ReadTagObject(const TTagHeader& Header, const uint8_t* Body, size_t Size,
                            const TSWFReadContext& Context) {
  TSWFObjectPtr Obj = CreateTagObject(Header.TagID);
  Obj->HeaderForm = Header.LongHeader ? TSWFObject::THeaderForm::Long : TSWFObject::THeaderForm::Short;
  // The context is set before the body is read, because reading may depend on it.
  Obj->SetReadContext(Context);
  // BodySize is the number of bytes actually present, which may be fewer than the header claims.
  Obj->BodySize = static_cast<uint32_t>(Size);
  try {
    // A cut-off body still becomes a raw tag holding the bytes that are there.
    if (Header.BodySize > Size) throw ESWFReadError("Tag body runs past the end of the file");
    ReadTagBody(*Obj, Body, Size);
    return Obj;
  } catch (const ESWFReadError& E) {
    return RawTagAfterFailure(Header, Obj->HeaderForm, Body, Size, E.what());
  } catch (const EConvertError& E) {
    return RawTagAfterFailure(Header, Obj->HeaderForm, Body, Size, E.what());
  }
}

// File is the outermost limit, taken from Outer or this one. Only the outermost sets FileMax,
// because only it is checked for the total.
TTagCountLimit::TTagCountLimit(uint64_t TimelineBytes)
    : Max(MaxTagsFor(TimelineBytes)), Outer(ActiveTagCountLimit), File(Outer ? Outer->File : this) {
  if (File == this) FileMax = MaxFileTagsFor(TimelineBytes);
  ActiveTagCountLimit = this;
}

TTagCountLimit::~TTagCountLimit() { ActiveTagCountLimit = Outer; }

// A tag object takes a hundred bytes or more with its bookkeeping. Real
// timelines with more than 65,536 tags average far more than 16 bytes a tag
// (definitions, placements with matrices); a file as a whole far more than 4.
uint64_t TTagCountLimit::MaxTagsFor(uint64_t TimelineBytes) { return 65536 + TimelineBytes / 16; }

// A few kilobytes of compressed data inflate to hundreds of megabytes of
// two-byte tags, so the file's bytes alone allow gigabytes of objects; past
// the ceiling (some 150 MB of objects, far beyond any banner or converted
// metafile) no file is read.
uint64_t TTagCountLimit::MaxFileTagsFor(uint64_t FileBytes) {
  // A 1 MB file (1,048,576 bytes) allows 65,536 + 262,144 = 327,680 tags. The cap of 1,048,576
  // applies from 3,932,160 bytes up.
  return std::min<uint64_t>(65536 + FileBytes / 4, MaxFileTags);
}

void TTagCountLimit::CountTag() {
  // With no live limit, tags are not counted.
  TTagCountLimit* L = ActiveTagCountLimit;
  if (!L) return;
  TTagCountLimit& F = *L->File;
  // Both counters rise before the checks. Failure is stored on the file's limit, so the file
  // reader still sees Exceeded after a sprite turns the exception into a raw sprite.
  ++L->Count;
  ++F.FileCount;
  // The timeline's own limit is checked first. The message names the file or a sprite depending on
  // whether L is the outermost limit.
  if (L->Count > L->Max) {
    F.Failure = std::string(L == &F ? "The file" : "A sprite") + " holds more tags than its size allows (over " +
                std::to_string(L->Max) + ")";
  } else if (F.FileCount > F.FileMax) {
    // The message tells whether the fixed ceiling or the size-derived limit was passed.
    F.Failure = F.FileMax == MaxFileTags
                    ? "The file holds more tags than are read at all (over " + std::to_string(F.FileMax) + " in all)"
                    : "The file holds more tags than its size allows (over " + std::to_string(F.FileMax) + " in all)";
  } else {
    return;
  }
  throw ESWFReadError(F.Failure);
}

TXMLNode WriteTagToXML(TXMLNode& Parent, TSWFObject& Obj, TXMLReadWriteSettings& Settings) {
  TXMLNode E = Parent.append_child(Obj.XMLElementName().c_str());
  Obj.WriteToXML(E, Settings);
  if (!Obj.TrailingBytes.empty()) {
    SetAttribute(E, "TrailingData", BytesToHex(Obj.TrailingBytes.data(), Obj.TrailingBytes.size()));
  }
  // Auto is not written, so a tag read back from XML chooses its header form when written.
  if (Obj.HeaderForm != TSWFObject::THeaderForm::Auto) {
    SetAttribute(E, "HeaderForm", Obj.HeaderForm == TSWFObject::THeaderForm::Long ? "long" : "short");
  }
  return E;
}

namespace {
// "tag" followed by digits names a raw tag of that id.
int RawTagIdFromName(const std::string& Name) {
  // At least one digit must follow "tag". Checking V > 0xFFFF before multiplying keeps V from
  // overflowing. Ids stop at 1023, the most ten bits hold: "tag77" gives 77 and "tag2048" gives
  // -1.
  if (Name.size() <= 3 || Name.compare(0, 3, "tag") != 0) return -1;
  int V = 0;
  for (size_t I = 3; I < Name.size(); ++I) {
    if (Name[I] < '0' || Name[I] > '9' || V > 0xFFFF) return -1;
    V = V * 10 + (Name[I] - '0');
  }
  return V <= 1023 ? V : -1;
}
}  // namespace

TSWFObjectPtr ReadTagFromXML(const TXMLNode& Element, TXMLReadWriteSettings& Settings,
                             const TSWFReadContext& Context, const std::function<void(TSWFObject& Tag)>& Prepare) {
  std::string Name = Element.name();
  TSWFObjectPtr Obj;
  int RawId = RawTagIdFromName(Name);
  // A "tag<digits>" name always makes a raw tag, even if the name table knows that id.
  if (RawId >= 0) {
    auto Raw = std::make_unique<TSWFByteCodeTag>();
    Raw->OriginalTagID = static_cast<uint16_t>(RawId);
    Raw->ByteCodeLabel = UnknownTagLabel;
    Obj = std::move(Raw);
  } else {
    int Id = NameToTagId(Name);
    if (Id < 0) return nullptr;
    Obj = CreateTagObject(static_cast<uint16_t>(Id));
  }
  Obj->SetReadContext(Context);
  if (Prepare) Prepare(*Obj);
  // ReadTagFormFromXML runs last, so the TrailingData and HeaderForm attributes override whatever
  // ReadFromXML set.
  Obj->ReadFromXML(Element, Settings);
  ReadTagFormFromXML(Element, *Obj);
  return Obj;
}

void ReadTagFormFromXML(const TXMLNode& Element, TSWFObject& Obj) {
  if (auto T = Element.attribute("TrailingData")) Obj.TrailingBytes = HexToBytes(T.value());
  if (auto F = Element.attribute("HeaderForm")) {
    Obj.HeaderForm = SameText(F.value(), "long") ? TSWFObject::THeaderForm::Long : TSWFObject::THeaderForm::Short;
  }
}

TSWFObjectPtr CloneTag(const TSWFObject& Source) {
  TSWFObjectPtr Copy;
  // A raw tag is copied as a raw tag. Any other tag is created by the factory from its TagID and
  // then filled by Assign.
  if (auto* Raw = dynamic_cast<const TSWFByteCodeTag*>(&Source)) {
    Copy = std::make_unique<TSWFByteCodeTag>();
    static_cast<void>(Raw);
  } else {
    Copy = CreateTagObject(Source.TagID);
  }
  Copy->Assign(Source);
  return Copy;
}

void WriteRawTag(TStream& Dest, uint16_t TagID, TStream& Data, uint32_t Len) {
  // With Len 0, all of Data is copied from its start. Otherwise Len bytes are copied from Data's
  // current position.
  if (Len == 0) {
    Data.SetPosition(0);
    Len = static_cast<uint32_t>(Data.GetSize());
  }
  // The long form is used for a size of 63 or more, or for ids 20, 36 and 60.
  bool Long = Len >= 63 || TagID == 20 || TagID == 36 || TagID == 60;
  WriteTagHeader(Dest, TagID, Len, Long);
  Dest.CopyFrom(Data, Len);
}

}  // namespace lumivox
