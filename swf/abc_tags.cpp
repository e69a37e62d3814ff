/*
 * Implements the DoABC tag (ID 82), which holds its ABC block in one of two forms: raw bytes in
 * RawData, or decoded into Block, with OwnsRawData telling which is current. When reading a
 * stream, ParseABC picks the form; when reading XML, the content picks it (hex text or a bytecode
 * file gives raw bytes, while child elements or an XML actions file give the decoded block).
 * Writing uses whichever form is held and goes through BlockBytes when bytes are needed. The
 * version is kept as two words whose lowest byte doubles as the name's terminator, so that byte
 * must stay 0.
 */
#include "swf/abc_tags.h"

#include <array>
#include <charconv>

#include "swf/errors.h"
#include "swf/names.h"
#include "swf/tag_classes.h"
#include "swf/tag_factory.h"

namespace lumivox {

namespace {
constexpr uint16_t DoABCTagID = 82;
constexpr uint16_t DefaultVersionHigh = 0x2E00;  // 46.0
constexpr uint16_t DefaultVersionLow = 0x1000;   // 16.0

// Four numbers 0..255 separated by "."; false when the text is not that.
bool ParseVersionText(const std::string& Text, std::array<uint8_t, 4>& Parts) {
  const char* P = Text.data();
  const char* End = P + Text.size();
  for (size_t I = 0; I < Parts.size(); ++I) {
    unsigned V = 0;
    auto [Next, Ec] = std::from_chars(P, End, V);
    if (Ec != std::errc() || V > 255) return false;
    Parts[I] = static_cast<uint8_t>(V);
    P = Next;
    if (I + 1 < Parts.size()) {
      if (P == End || *P != '.') return false;
      ++P;
    }
  }
  return P == End;
}

// True only for exactly one text or CDATA child, the hex form; a node with no children or with
// element children is read as the decoded form.
bool HasOnlyText(const TXMLNode& Node) {
  TXMLNode First = Node.first_child();
  return First && !First.next_sibling() &&
         (First.type() == pugi::node_pcdata || First.type() == pugi::node_cdata);
}

// Put in front of the serialised node when a hex or decoded block goes to an external XML actions
// file.
const char* const XMLDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
}  // namespace

TSWFDoABC::TSWFDoABC() { TagID = DoABCTagID; }

std::string TSWFDoABC::GetVersionText() const {
  return std::to_string(VersionHigh >> 8) + "." + std::to_string(VersionHigh & 0xFF) + "." +
         std::to_string(VersionLow >> 8) + "." + std::to_string(VersionLow & 0xFF);
}

// The last number is the zero byte that ends the name in the file, so a text
// whose last number is not 0 is refused like one that does not convert.
void TSWFDoABC::SetVersionText(const std::string& Text) {
  std::array<uint8_t, 4> V{};
  // A missing or empty Version attribute also arrives here and gets the default 46.0.16.0.
  if (!ParseVersionText(Text, V) || V[3] != 0) {
    VersionHigh = DefaultVersionHigh;
    VersionLow = DefaultVersionLow;
    return;
  }
  VersionHigh = static_cast<uint16_t>(V[0] << 8 | V[1]);
  VersionLow = static_cast<uint16_t>(V[2] << 8 | V[3]);
}

// A copy carries the whole block, raw or decoded.
void TSWFDoABC::Assign(const TBasedSWFObject& Source) {
  // When Source is not a DoABC, only the base part is copied and this tag's block stays as it was.
  TSWFObject::Assign(Source);
  auto* Src = dynamic_cast<const TSWFDoABC*>(&Source);
  if (!Src) return;
  RawData = Src->RawData;
  OwnsRawData = Src->OwnsRawData;
  LazyInitializeFlag = Src->LazyInitializeFlag;
  OtherFlags = Src->OtherFlags;
  VersionLow = Src->VersionLow;
  VersionHigh = Src->VersionHigh;
  Name = Src->Name;
  ParseABC = Src->ParseABC;
  Block = Src->Block;
}

// ParseABC decides which form ReadFromStream produces.
void TSWFDoABC::SetReadContext(const TSWFReadContext& Context) { ParseABC = Context.ParseActions; }

void TSWFDoABC::ReadFromStream(TBitsEngine& BE) {
  uint32_t Flags = BE.ReadDWord();
  LazyInitializeFlag = (Flags & 1) != 0;
  // Bits other than bit 0 are kept so they are written back unchanged.
  OtherFlags = Flags & ~1u;
  Name = BE.ReadNullTerminatedString();
  // The name's terminator is the low byte of VersionLow.
  TStream& S = BE.BitsStream();
  // Stepping back one byte makes the zero terminator the low byte of VersionLow: with
  // little-endian words, the bytes 00 10 00 2E after the name give VersionLow 0x1000 and
  // VersionHigh 0x2E00.
  S.SetPosition(S.GetPosition() - 1);
  VersionLow = BE.ReadWord();
  VersionHigh = BE.ReadWord();
  Block.Clear();
  if (ParseABC) {
    Block.ReadFromStream(BE);
    RawData.clear();
    OwnsRawData = false;
    return;
  }
  // Without parsing, every byte left in the stream is kept as the block.
  RawData.resize(static_cast<size_t>(BE.Remaining()));
  BE.ReadBytes(RawData.data(), RawData.size());
  OwnsRawData = true;
}

void TSWFDoABC::WriteTagBody(TBitsEngine& BE) {
  // The name is written with no terminator of its own; the low byte of VersionLow, written first,
  // ends it.
  if ((VersionLow & 0xFF) != 0) throw ELumivoxError("DoABC: the last number of the version must be 0");
  BE.WriteDWord((LazyInitializeFlag ? 1u : 0u) | OtherFlags);
  BE.WriteBuffer(Name.data(), static_cast<int64_t>(Name.size()));
  BE.WriteWord(VersionLow);
  BE.WriteWord(VersionHigh);
  if (OwnsRawData) {
    BE.WriteBuffer(RawData.data(), static_cast<int64_t>(RawData.size()));
    return;
  }
  Block.WriteToStream(BE);
}

std::vector<uint8_t> TSWFDoABC::BlockBytes() const {
  if (OwnsRawData) return RawData;
  TMemoryStream M;
  TBitsEngine BE(M);
  Block.WriteToStream(BE);
  // Pending bits are flushed before the bytes are taken.
  BE.FlushBits(true);
  return M.TakeBytes();
}

// The block is never dropped: where the chosen file type does not fit the
// form the tag holds, the other form is written (a raw block as hex text, a
// decoded block encoded to bytes).
void TSWFDoABC::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  SetAttribute(Node, "Name", Name);
  SetBoolAttribute(Node, "LazyInitializeFlag", LazyInitializeFlag);
  SetAttribute(Node, "Version", GetVersionText());
  if (OtherFlags != 0) SetIntAttribute(Node, "Flags", OtherFlags);
  const bool External = Settings.IsExternal(dkActions);
  const bool AsBytes = Settings.ActionsFileType == 1;
  // A binary actions file gets the block as bytes; a decoded block is encoded first.
  if (External && AsBytes) {
    std::vector<uint8_t> Bytes = BlockBytes();
    WriteXMLData(Node, Settings, dkActions, Bytes.data(), Bytes.size(), "bytecode");
    return;
  }
  // A raw block has no decoded form, so it goes out as hex even when ActionsFileType is not 1.
  if (AsBytes || OwnsRawData) {
    std::vector<uint8_t> Bytes = BlockBytes();
    SetNodeText(Node, BytesToHex(Bytes.data(), Bytes.size()));
  } else {
    Block.WriteToXML(Node);
  }
  if (!External) return;
  // The children are removed after serialising, so the content lives only in the "AC" file.
  std::string Text = XMLDeclaration + NodeToXMLText(Node);
  while (TXMLNode C = Node.first_child()) Node.remove_child(C);
  WriteXMLData(Node, Settings, dkActions, reinterpret_cast<const uint8_t*>(Text.data()), Text.size(), "AC");
}

void TSWFDoABC::ReadContentFromXML(const TXMLNode& Node) {
  // Both forms are reset first so no stale block or bytes remain.
  Block.Clear();
  RawData.clear();
  OwnsRawData = false;
  if (HasOnlyText(Node)) {
    RawData = HexToBytes(GetNodeText(Node));
    OwnsRawData = true;
    return;
  }
  Block.ReadFromXML(Node);
}

void TSWFDoABC::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  Name = GetAttributeText(Node, "Name");
  LazyInitializeFlag = XMLTextToBool(GetAttributeText(Node, "LazyInitializeFlag"));
  SetVersionText(GetAttributeText(Node, "Version"));
  // Bit 0 is masked off because LazyInitializeFlag alone holds it.
  OtherFlags = static_cast<uint32_t>(GetIntAttribute(Node, "Flags", 0)) & ~1u;
  if (!HasAttribute(Node, "File")) {
    ReadContentFromXML(Node);
    return;
  }
  Block.Clear();
  RawData = ReadXMLData(Node, Settings);
  OwnsRawData = true;
  // A bytecode file is kept as the raw block as is.
  if (SameText(GetAttributeOrDefault(Node, "FileType", ""), "bytecode")) return;
  std::vector<uint8_t> Text = std::move(RawData);
  RawData.clear();
  OwnsRawData = false;
  if (Text.empty()) return;  // a missing file: nothing to decode
  pugi::xml_document Doc;
  if (!Doc.load_buffer(Text.data(), Text.size())) throw EConvertError("DoABC: the actions file is not an XML document");
  TXMLNode Element = Doc.child(TagIdToName(DoABCTagID).c_str());
  // A document without a root element named for tag 82 leaves the block empty, with no error.
  if (Element) ReadContentFromXML(Element);
}

void RegisterABCTags() { RegisterTagClass(DoABCTagID, &MakeTag<TSWFDoABC>); }

}  // namespace lumivox
