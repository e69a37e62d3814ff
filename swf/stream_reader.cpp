/*
 * Loads an SWF file and holds its tags as a list of TSWFTagInfo entries over an in-memory body
 * that starts after the file header. Loading rejects LZMA, checks the signature and reads the
 * header. For zlib files it inflates the frame fields, then the body, within limits drawn from the
 * header's length and the input size. ParseTags walks the tag headers and may build an object per
 * tag, with borrowed entries for child tags. BuildBodyStream writes the entries back to bytes.
 * Other methods reorder tags, find characters, renumber ids and convert to and from XML.
 */
#include "swf/stream_reader.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "swf/errors.h"
#include "swf/names.h"
#include "swf/tag_factory.h"

namespace lumivox {
namespace {

bool HasLZMASignature(const std::vector<uint8_t>& Bytes) {
  return Bytes.size() >= 3 && Bytes[0] == 'Z' && Bytes[1] == 'W' && Bytes[2] == 'S';
}

// Allocation failures while reading outside data become the layer's read
// error, so callers that catch it also catch a file too big for memory.
template <class F>
void WithAllocationFailureAsReadError(const char* What, F&& Work) {
  try {
    Work();
  } catch (const std::bad_alloc&) {
    throw ESWFReadError(std::string("Not enough memory to ") + What);
  } catch (const std::length_error&) {
    throw ESWFReadError(std::string("Not enough memory to ") + What);
  }
}

}  // namespace

TSWFTagInfo::TSWFTagInfo(uint16_t ATagID, bool CreateObject) : TagID(ATagID) {
  // With CreateObject the entry gets a fresh object from CreateTagObject; otherwise it starts
  // without one.
  if (CreateObject) SetObject(CreateTagObject(ATagID));
}

TSWFTagInfo::~TSWFTagInfo() = default;

void TSWFTagInfo::SetObject(TSWFObjectPtr Object) {
  // Children point into the object being replaced, so they are cleared first.
  Children.clear();
  Owned = std::move(Object);
  Obj = Owned.get();
}

// The object is owned elsewhere; AddChildEntries uses this for a parent's child tags, and Owned
// stays empty.
void TSWFTagInfo::BorrowObject(TSWFObject* Object) {
  Children.clear();
  Owned.reset();
  Obj = Object;
}

TSWFObjectPtr TSWFTagInfo::TakeObject() {
  if (Obj && !Owned) throw ELumivoxError("A tag inside a sprite belongs to its sprite and cannot be taken out");
  // The child entries point into the object that leaves.
  Children.clear();
  Obj = nullptr;
  return std::move(Owned);
}

TSWFStreamReader::TSWFStreamReader(const std::string& FileName) {
  if (!FileName.empty()) LoadFromFile(FileName);
}

std::unique_ptr<TSWFStreamReader> TSWFStreamReader::CreateFromStream(TStream& Stream) {
  auto Reader = std::make_unique<TSWFStreamReader>();
  Reader->LoadFromStream(Stream);
  return Reader;
}

void TSWFStreamReader::LoadFromFile(const std::string& FileName) {
  std::vector<uint8_t> Bytes;
  WithAllocationFailureAsReadError("load the file", [&] { Bytes = ReadWholeFile(FileName); });
  LoadFromBytes(std::move(Bytes));
}

void TSWFStreamReader::LoadFromStream(TStream& Stream) {
  // Reads from the start, whatever the stream's position was.
  Stream.SetPosition(0);
  std::vector<uint8_t> Bytes;
  WithAllocationFailureAsReadError("load the file", [&] {
    Bytes.resize(static_cast<size_t>(Stream.GetSize()));
    if (!Bytes.empty()) Stream.ReadExact(Bytes.data(), Bytes.size());
  });
  LoadFromBytes(std::move(Bytes));
}

bool TSWFStreamReader::CheckSignature(TStream& Stream) {
  SignatureValid = false;
  // Four bytes are needed: the three signature bytes and the version. F marks a plain file and C a
  // zlib-compressed one.
  if (Stream.GetSize() < 4) return false;
  Stream.SetPosition(0);
  char Sig[3];
  Stream.ReadExact(Sig, 3);
  if (Sig[1] == 'W' && Sig[2] == 'S' && (Sig[0] == 'F' || Sig[0] == 'C')) {
    Compressed = Sig[0] == 'C';
    SignatureValid = true;
  }
  return SignatureValid;
}

// Part 1 reads the eight fixed bytes, part 2 the frame rectangle, rate and count, and part 0 both.
// Any short read becomes a cut-off header error. The result is the number of bytes consumed: for a
// plain file whose rectangle uses 15-bit fields, 8 + 13 = 21.
uint32_t TSWFStreamReader::ReadHeader(TStream& Stream, int Part) {
  uint64_t Start = Stream.GetPosition();
  try {
    if (Part == 0 || Part == 1) {
      uint8_t Sig[8];
      Stream.ReadExact(Sig, 8);
      Version = Sig[3];
      // Little-endian. The top byte is widened to uint32_t before the shift, so a value of 0x80 or
      // more does not overflow int.
      FileLength = Sig[4] | (Sig[5] << 8) | (Sig[6] << 16) | (static_cast<uint32_t>(Sig[7]) << 24);
    }
    if (Part == 0 || Part == 2) {
      TBitsEngine BE(Stream);
      FrameRect = BE.ReadRect();
      FrameRate = BE.ReadWord();
      FrameCount = BE.ReadWord();
    }
  } catch (const ESWFReadError&) {
    throw ESWFReadError("The SWF header is cut off");
  }
  return static_cast<uint32_t>(Stream.GetPosition() - Start);
}

namespace {

// Inflates the zlib data after the 8 signature bytes, straight into the
// buffer it returns. The size claimed in the header only guides the first
// allocation: it is never trusted beyond what the compressed data can hold
// (zlib cannot exceed about 1032:1).
class TInflater {
public:
  TInflater(const uint8_t* In, size_t InSize) {
    if (inflateInit(&Z) != Z_OK) throw ESWFReadError("Cannot start decompression");
    Z.next_in = const_cast<Bytef*>(In);
    Z.avail_in = static_cast<uInt>(InSize);
  }
  ~TInflater() { inflateEnd(&Z); }
  TInflater(const TInflater&) = delete;
  TInflater& operator=(const TInflater&) = delete;

  // Inflates up to Count bytes to Dest; returns how many came out.
  size_t Inflate(uint8_t* Dest, size_t Count) {
    Z.next_out = Dest;
    Z.avail_out = static_cast<uInt>(Count);
    while (Z.avail_out > 0 && !Ended) {
      int Rc = inflate(&Z, Z_NO_FLUSH);
      if (Rc == Z_STREAM_END) Ended = true;
      // Z_BUF_ERROR means zlib could make no progress, here because the input ran out. It ends the
      // stream without marking it broken, so a cut-off file is reported as short rather than
      // corrupt.
      if (Rc == Z_BUF_ERROR || (Rc != Z_OK && Rc != Z_STREAM_END)) {
        Ended = true;
        Broken = Rc != Z_BUF_ERROR;
      }
    }
    return Count - Z.avail_out;
  }
  bool AtEnd() const { return Ended; }
  bool IsBroken() const { return Broken; }

private:
  z_stream Z{};
  bool Ended = false;
  bool Broken = false;
};

void CheckInflatedLength(size_t Got, uint32_t Expected, bool Broken) {
  // Enough output counts as success, even when zlib reported an error afterwards.
  if (Got >= Expected) return;
  if (Broken) throw ESWFReadError("Decompression error: the compressed data is corrupt");
  throw ESWFReadError("Decompression error: the file is shorter than its header says (" + std::to_string(Got) +
                      " of " + std::to_string(Expected) + " bytes)");
}

// The first allocation follows the header's length up to this; the buffer is
// reserved, not filled, and filled only as far as data arrives, so a length
// that lies costs little.
constexpr size_t MaxFirstReserve = size_t{64} << 20;
constexpr size_t MinInflateStep = size_t{64} << 10;
constexpr size_t MaxInflateStep = size_t{1} << 20;

// Inflates the rest of the stream into Out, growing it as data arrives; more
// than Limit bytes is an error (a zlib bomb behind a small header).
void InflateRest(TInflater& Z, std::vector<uint8_t>& Out, size_t Hint, size_t Limit) {
  Out.clear();
  Out.reserve(std::min(Hint, MaxFirstReserve));
  size_t Used = 0;
  while (!Z.AtEnd()) {
    // At the limit one more byte is requested. If none comes, the data ended exactly there;
    // otherwise the output is too large.
    if (Used >= Limit) {
      uint8_t Probe;
      if (Z.Inflate(&Probe, 1) == 0) break;
      throw ESWFReadError("Decompression error: the compressed data holds far more than the header says (over " +
                          std::to_string(Limit) + " bytes)");
    }
    // Steps grow with the output from 64 KiB up to 1 MiB and never pass Limit. At 0 bytes the step
    // is 64 KiB, at 300 KiB it is 300 KiB, and at 5 MiB it is 1 MiB.
    size_t Step = std::min({std::clamp(Used, MinInflateStep, MaxInflateStep), Limit - Used});
    Out.resize(Used + Step);
    // Inflate may return less than Step. Only what came out is counted, and the final resize drops
    // the unused rest.
    Used += Z.Inflate(Out.data() + Used, Step);
  }
  Out.resize(Used);
}

}  // namespace

void TSWFStreamReader::LoadFromBytes(std::vector<uint8_t>&& Bytes) {
  if (HasLZMASignature(Bytes)) {
    throw ESWFReadError("This SWF file is compressed with LZMA (signature \"ZWS\"), which is not supported");
  }
  WithAllocationFailureAsReadError("load the file", [&] { LoadBody(std::move(Bytes)); });
}

void TSWFStreamReader::LoadBody(std::vector<uint8_t>&& Bytes) {
  TMemoryStream Source(Bytes.data(), Bytes.size());
  // A bad signature returns quietly, with SignatureValid false and nothing loaded.
  if (!CheckSignature(Source)) return;
  Source.SetPosition(0);
  std::vector<uint8_t> Plain;
  size_t HeaderEnd = 0;
  if (Compressed) {
    ReadHeader(Source, 1);
    if (FileLength > MaxInflatedLength) {
      throw ESWFReadError("The SWF file is too large: its header gives " + std::to_string(FileLength) +
                          " bytes uncompressed, and at most " + std::to_string(MaxInflatedLength) + " are read");
    }
    // FileLength counts the whole file, including the 8 signature bytes.
    const uint32_t Expected = FileLength >= 8 ? FileLength - 8 : 0;
    TInflater Z(Bytes.data() + 8, Bytes.size() - 8);
    // The frame fields first (their size follows from the rectangle's first
    // byte), so the body can be inflated straight into place.
    uint8_t Frame[32] = {};
    size_t Got = Z.Inflate(Frame, 1);
    // The rectangle has a 5-bit field width followed by four fields of that width, then 4 bytes of
    // rate and count. Width 15 gives 65 bits, or 9 bytes, for 13 in all. The largest width, 31,
    // gives 21, which fits in Frame.
    const size_t FrameSize = (5 + 4 * (Frame[0] >> 3) + 7) / 8 + 4;
    Got += Z.Inflate(Frame + Got, FrameSize - Got);
    // Expected is raised to FrameSize + 1 when needed, so short frame fields always throw.
    if (Got < FrameSize) CheckInflatedLength(Got, Expected > FrameSize ? Expected : FrameSize + 1, Z.IsBroken());
    TMemoryStream FrameView(Frame, FrameSize);
    ReadHeader(FrameView, 2);
    // zlib cannot exceed about 1032:1, and nothing is inflated past the
    // longest file read; within that, a header may understate the length a
    // little, but not by more than its own size again (at least 1 MB).
    const uint64_t BodyExpected = Expected > Got ? Expected - Got : 0;
    // Cap bounds the output by the zlib ratio with slack, and by the overall maximum.
    const uint64_t Cap = std::min<uint64_t>(static_cast<uint64_t>(Bytes.size()) * 1040 + 4096,
                                            MaxInflatedLength - 8 - Got);
    // A body the header gives as 10 MB may reach 20 MB, and one given as 100 KB may reach 100 KB
    // plus 1 MB.
    const uint64_t Limit = BodyExpected + std::max<uint64_t>(BodyExpected, uint64_t{1} << 20);
    InflateRest(Z, Plain, static_cast<size_t>(std::min(BodyExpected, Cap)), static_cast<size_t>(std::min(Limit, Cap)));
    CheckInflatedLength(Got + Plain.size(), Expected, Z.IsBroken());
  } else {
    HeaderEnd = ReadHeader(Source, 0);
    Plain = std::move(Bytes);
  }
  // If the body stream is empty, the bytes become the body; otherwise they are appended after it.
  // For a compressed file HeaderEnd is 0, because the header fields went into Frame and Plain
  // starts at the first tag.
  TMemoryStream& Body = GetBodyStream();
  if (Body.GetSize() == 0) {
    if (HeaderEnd > 0) Plain.erase(Plain.begin(), Plain.begin() + static_cast<ptrdiff_t>(HeaderEnd));
    TMemoryStream Fresh(std::move(Plain));
    Body = std::move(Fresh);
    return;
  }
  Body.SetPosition(Body.GetSize());
  Body.Write(Plain.data() + HeaderEnd, Plain.size() - HeaderEnd);
}

// Gives each direct child an entry that borrows its object. Grandchildren get no entries, and null
// children are skipped.
void TSWFStreamReader::AddChildEntries(TSWFTagInfo& Info) {
  TSWFObject* Obj = Info.Obj;
  if (!Obj) return;
  for (size_t I = 0; I < Obj->ChildTagCount(); ++I) {
    TSWFObject* Child = Obj->ChildTag(I);
    if (!Child) continue;
    auto Entry = std::make_unique<TSWFTagInfo>(Child->TagID, false);
    Entry->BodySize = Child->BodySize;
    Entry->BorrowObject(Child);
    Info.Children.push_back(std::move(Entry));
  }
}

void TSWFStreamReader::ParseTags(bool CreateObjects, bool ParseActions) {
  try {
    WithAllocationFailureAsReadError("read the tags of the file", [&] { ParseTagList(CreateObjects, ParseActions); });
  } catch (const ESWFReadError&) {
    // Only a read error drops the partial list and tail; other exceptions leave them as they are.
    TagList.clear();  // give the memory back at once
    BodyTail.clear();
    throw;
  }
}

void TSWFStreamReader::ParseTagList(bool CreateObjects, bool ParseActions) {
  TagList.clear();
  BodyTail.clear();
  TMemoryStream& Body = GetBodyStream();
  const uint8_t* Base = Body.Memory();
  const uint64_t Size = Body.GetSize();
  TSWFReadContext Context{Version, ParseActions, 0};
  TTagCountLimit Limit(Size);
  // Frames count from 1. A ShowFrame tag is recorded in the frame it ends, and the count rises
  // after it.
  uint16_t Frame = 1;
  uint64_t Pos = 0;
  while (Pos < Size) {
    if (OnProgress) ReportProgress(static_cast<int>(Pos * 100 / Size), 0);
    // The view ends at the body's end, so a header near the end fails rather than reading beyond
    // it.
    TMemoryStream HeaderView(Base + Pos, static_cast<size_t>(Size - Pos));
    TBitsEngine BE(HeaderView);
    TTagHeader Header;
    try {
      Header = ReadTagHeader(BE);
    } catch (const ESWFReadError&) {
      BodyTail.assign(Base + Pos, Base + Size);  // a cut-off header: keep the bytes
      break;
    }
    TTagCountLimit::CountTag();
    auto Info = std::make_unique<TSWFTagInfo>(Header.TagID, false);
    Info->Position = Pos;
    Info->BodySize = Header.BodySize;
    Info->LongHeader = Header.LongHeader;
    Info->Frame = Frame;
    if (Header.TagID == 1) ++Frame;
    const uint64_t BodyStart = Pos + HeaderView.GetPosition();
    // A body cut short by the end of the data is handed over shorter than its header says.
    const size_t Available = static_cast<size_t>(std::min<uint64_t>(Header.BodySize, Size - BodyStart));
    bool Create = CreateObjects;
    // OnTagRead may clear Create to leave this tag unparsed.
    if (Create && OnTagRead) OnTagRead(*Info, Create);
    if (Create) {
      Info->SetObject(ReadTagObject(Header, Base + BodyStart, Available, Context));
      if (Limit.Exceeded()) throw ESWFReadError(Limit.Message());
      auto* Raw = dynamic_cast<TSWFByteCodeTag*>(Info->Obj);
      // A raw tag with a label other than UnknownTagLabel is listed as ByteCodeTagID. Raw tags do
      // not update the read context.
      if (Raw && Raw->ByteCodeLabel != UnknownTagLabel) Info->TagID = ByteCodeTagID;
      if (!Raw) Info->Obj->UpdateReadContext(Context);
      AddChildEntries(*Info);
    }
    TagList.push_back(std::move(Info));
    // For a cut-off last body this may pass Size, which ends the loop.
    Pos = BodyStart + Header.BodySize;
    // A player stops at the End tag; what follows is kept as it is.
    if (Header.TagID == 0) {
      if (Pos < Size) BodyTail.assign(Base + Pos, Base + Size);
      break;
    }
  }
}

// Parsed entries are written from their objects. Unparsed ones are copied from the old body,
// header included and clamped to its size. Each Position is moved to the new body and the tail
// goes last. Old is used until the loop ends, and only then is OwnedBody replaced, which may free
// it.
void TSWFStreamReader::BuildBodyStream() {
  auto NewBody = std::make_unique<TMemoryStream>();
  TMemoryStream& Old = GetBodyStream();
  NewBody->Reserve(static_cast<size_t>(Old.GetSize()));
  TBitsEngine BE(*NewBody);
  const size_t Count = TagList.size();
  for (size_t I = 0; I < Count; ++I) {
    if (OnProgress) ReportProgress(static_cast<int>((I + 1) * 100 / Count), 1);
    TSWFTagInfo& Info = *TagList[I];
    uint64_t NewPos = NewBody->GetPosition();
    if (Info.Obj) {
      Info.Obj->WriteToStream(BE);
    } else {
      uint64_t From = std::min<uint64_t>(Info.Position, Old.GetSize());
      uint64_t Len = std::min<uint64_t>(Info.GetFullSize(), Old.GetSize() - From);
      NewBody->Write(Old.Memory() + From, static_cast<size_t>(Len));
    }
    Info.Position = NewPos;
  }
  if (!BodyTail.empty()) NewBody->Write(BodyTail.data(), BodyTail.size());
  OwnedBody = std::move(NewBody);
  BodyStream = OwnedBody.get();
}

// For tags A, ShowFrame, B, ShowFrame, frame 2 gives 3, and so does frame 5, since fewer
// ShowFrames give the last index.
size_t TSWFStreamReader::ShowFrameIndex(uint16_t FrameNo) {
  if (FrameNo == 0 || TagList.empty()) return 0;
  uint16_t Seen = 0;
  for (size_t I = 0; I < TagList.size(); ++I) {
    if (TagList[I]->TagID == 1 && ++Seen == FrameNo) return I;
  }
  return TagList.size() - 1;
}

namespace {
bool IsResourceTag(uint16_t Id) {
  switch (Id) {
    case 6: case 8: case 10: case 14: case 20: case 21: case 35: case 36: case 48: case 75:
      return true;
    default:
      return false;
  }
}
}  // namespace

void TSWFStreamReader::MoveResourcesToFrame(int DestFrame, int FirstFrame, int LastFrame) {
  if (TagList.empty()) return;
  // Tags are moved only backward, so a DestFrame after FirstFrame is pulled back to it. A
  // LastFrame of -1 means FrameCount, and one at 0 or below, or before FirstFrame, becomes
  // FirstFrame.
  if (FirstFrame < DestFrame) DestFrame = FirstFrame;
  if (LastFrame == -1) LastFrame = FrameCount;
  if (LastFrame <= 0 || LastFrame < FirstFrame) LastFrame = FirstFrame;
  // Keeps frame numbers within 16 bits: -3 becomes 0 and 70000 becomes 65535.
  auto Clamp16 = [](int V) { return static_cast<uint16_t>(std::clamp(V, 0, 0xFFFF)); };
  size_t Insert = ShowFrameIndex(Clamp16(DestFrame));
  // Moved tags go right after DestFrame's ShowFrame.
  if (TagList[Insert]->TagID == 1) ++Insert;
  size_t Start = FirstFrame == DestFrame ? Insert + 1 : ShowFrameIndex(Clamp16(FirstFrame)) + 1;
  size_t Stop = ShowFrameIndex(Clamp16(LastFrame + 1));
  // If Stop lands on a ShowFrame it steps back one tag; at index 0 there is nothing to move.
  if (TagList[Stop]->TagID == 1) {
    if (Stop == 0) return;
    --Stop;
  }
  if (Stop <= Start || Stop >= TagList.size()) return;
  size_t Moved = 0;
  for (size_t I = Start; I <= Stop; ++I) {
    if (!IsResourceTag(TagList[I]->TagID)) continue;
    size_t To = Insert + Moved;
    if (To < I) std::rotate(TagList.begin() + static_cast<ptrdiff_t>(To), TagList.begin() + static_cast<ptrdiff_t>(I),
                            TagList.begin() + static_cast<ptrdiff_t>(I) + 1);
    ++Moved;
  }
}

int TSWFStreamReader::IndexOfCharacter(uint16_t CharacterId) const {
  for (size_t I = 0; I < TagList.size(); ++I) {
    TSWFObject* Obj = TagList[I]->Obj;
    // The first tag whose object defines the id wins; unparsed entries are skipped.
    if (Obj && Obj->DefinesCharacter(CharacterId)) return static_cast<int>(I);
  }
  return -1;
}

TSWFObject* TSWFStreamReader::FindObjectById(uint16_t CharacterId) const {
  int I = IndexOfCharacter(CharacterId);
  return I < 0 ? nullptr : TagList[static_cast<size_t>(I)]->Obj;
}

TSWFObject* TSWFStreamReader::FindObjectByName(const std::string& Name) const {
  std::vector<uint16_t> Ids;
  for (const auto& Info : TagList) {
    if (!Info->Obj) continue;
    Ids.clear();
    // Each tag reports the ids it gives Name to, and the first of these that some tag defines is
    // returned.
    Info->Obj->CollectNamedCharacters(Name, Ids);
    for (uint16_t Id : Ids) {
      if (TSWFObject* Found = FindObjectById(Id)) return Found;
    }
  }
  return nullptr;
}

int TSWFStreamReader::RenumberCharacterIds(int FirstId) {
  // Count first: ids past 65535 would wrap around onto other characters.
  std::vector<TSWFObject*> ToRenumber;
  int64_t Count = 0;
  for (const auto& Info : TagList) {
    if (!Info->Obj) continue;
    bool Renumber = true;
    if (OnRenumberFilter) OnRenumberFilter(*Info->Obj, Renumber);
    if (!Renumber) continue;
    ToRenumber.push_back(Info->Obj);
    Info->Obj->VisitDefinedIds([&](uint16_t&) { ++Count; });
  }
  // Counting first lets the range be checked before any change: from id 65500, 40 ids would end at
  // 65539 and throw.
  if (FirstId < 0 || FirstId + Count - 1 > 0xFFFF) {
    throw ELumivoxError("Cannot renumber " + std::to_string(Count) + " characters from id " + std::to_string(FirstId) +
                        ": character ids end at 65535");
  }
  std::unordered_map<uint16_t, int> FirstIndex;
  int Next = 0;
  for (TSWFObject* Obj : ToRenumber) {
    Obj->VisitDefinedIds([&](uint16_t& Id) {
      // A duplicate old id keeps the first new index, which references then take.
      FirstIndex.try_emplace(Id, Next);
      Id = static_cast<uint16_t>(FirstId + Next);
      ++Next;
    });
  }
  // References are rewritten in every object, including those the filter left out.
  for (const auto& Info : TagList) {
    if (!Info->Obj) continue;
    Info->Obj->VisitReferencedIds([&](uint16_t& Id) {
      auto It = FirstIndex.find(Id);
      if (It != FirstIndex.end()) Id = static_cast<uint16_t>(FirstId + It->second);
    });
  }
  return FirstId + Next;
}

bool TSWFStreamReader::LoadFromXML(const pugi::xml_document& Document, bool ReadHeaderValues) {
  TXMLNode Root = Document.child("SWF");
  if (!Root) return false;
  std::string Coord = GetAttributeOrDefault(Root, "SystemCoord", "");
  // A SystemCoord other than Twips, or none at all, means pixels. The scope then applies
  // UnitFactor to the coordinates read in this call.
  SetUsePixels(!SameText(Coord, "Twips"));
  TXMLCoordMultiplierScope Multiplier(UnitFactor);
  // Without ReadHeaderValues the header is kept and tags are appended to the current list.
  if (ReadHeaderValues) {
    SetFrameRectTwips(ReadXMLRect(Root, ""));
    SetFrameRate(static_cast<float>(XMLTextToFloat(GetAttributeText(Root, "FPS"))));
    SetVersion(static_cast<uint8_t>(GetRequiredIntAttribute(Root, "Version")));
    SetCompressed(GetBoolAttribute(Root, "Compressed", false));
    FrameCount = 0;
    TagList.clear();
    BodyTail = HexToBytes(GetAttributeOrDefault(Root, "BodyTail", ""));
  }
  bool Ok = true;
  TSWFReadContext Context{Version, true, 0};
  // Elements are gathered first so that progress can be given as a share of their count.
  std::vector<TXMLNode> Elements;
  for (TXMLNode E : Root.children()) {
    if (E.type() == pugi::node_element) Elements.push_back(E);
  }
  for (size_t I = 0; I < Elements.size(); ++I) {
    if (OnProgress) ReportProgress(static_cast<int>((I + 1) * 100 / Elements.size()), 4);
    try {
      TSWFObjectPtr Obj = ReadTagFromXML(Elements[I], XMLSettings, Context);
      if (!Obj) continue;
      auto Info = std::make_unique<TSWFTagInfo>(Obj->TagID, false);
      // A raw tag is listed under the tag id it was read with.
      if (auto* Raw = dynamic_cast<TSWFByteCodeTag*>(Obj.get())) Info->TagID = Raw->OriginalTagID;
      if (Info->TagID == 1) ++FrameCount;
      Info->SetObject(std::move(Obj));
      AddChildEntries(*Info);
      TagList.push_back(std::move(Info));
    } catch (const std::exception& E) {
      // A failing element is reported and skipped, and the result becomes false.
      ReportXMLNodeError(static_cast<int>(I), Elements[I], E.what());
      Ok = false;
    }
  }
  return Ok;
}

void TSWFStreamReader::SaveToXML(pugi::xml_document& Document) {
  // Output always uses twips with a factor of 1, whatever was read.
  TXMLCoordMultiplierScope Twips(1);
  TXMLNode Root = Document.append_child("SWF");
  SetAttribute(Root, "SystemCoord", "Twips");
  WriteXMLRect(Root, FrameRect, "");
  SetFloatAttribute(Root, "FPS", GetFrameRate());
  SetIntAttribute(Root, "Version", Version);
  SetBoolAttribute(Root, "Compressed", Compressed);
  // What follows the End tag (or a cut-off last header), as it was.
  if (!BodyTail.empty()) SetAttribute(Root, "BodyTail", BytesToHex(BodyTail.data(), BodyTail.size()));
  TMemoryStream& Body = GetBodyStream();
  for (const auto& Info : TagList) {
    if (Info->Obj) {
      WriteTagToXML(Root, *Info->Obj, XMLSettings);
      continue;
    }
    // An entry that was never parsed goes out as a raw tag.
    TSWFByteCodeTag Raw;
    Raw.OriginalTagID = Info->TagID;
    // Position points at the tag header, so adding the header size (full size minus body size)
    // gives the body, clamped to the stream.
    uint64_t From = std::min<uint64_t>(Info->Position + Info->GetFullSize() - Info->BodySize, Body.GetSize());
    uint64_t Len = std::min<uint64_t>(Info->BodySize, Body.GetSize() - From);
    Raw.Data.assign(Body.Memory() + From, Body.Memory() + From + Len);
    WriteTagToXML(Root, Raw, XMLSettings);
  }
}

}  // namespace lumivox
