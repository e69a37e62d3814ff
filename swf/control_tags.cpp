/*
 * Implements the SWF control and metadata tag classes. Each class moves its fields between a
 * binary tag body (read from or written to a TBitsEngine), an XML node, and another object of its
 * class through Assign. Each constructor sets a TagID, and RegisterControlTags binds those same
 * ids to MakeTag factories. Some readers peek ahead and leave trailing bytes unread so that
 * unusual bodies come back unchanged. ExportAssets keeps an (id, name) list, which ImportAssets
 * and ImportAssets2 extend with a URL and reserved bytes. File-local helpers parse the decimal,
 * hex and date text used by the XML forms.
 */
#include "swf/control_tags.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "swf/codepage.h"
#include "swf/errors.h"
#include "swf/kept_widths.h"
#include "swf/md5_crypt.h"
#include "swf/tag_classes.h"
#include "swf/tag_factory.h"

namespace lumivox {
namespace {

// These are bit masks within the FileAttributes flags dword. NamedFileFlags groups the three bits
// kept as separate bools, so every other bit can live in OtherFlags.
constexpr uint8_t FlagHasMetadata = 0x10;
constexpr uint8_t FlagActionScript3 = 0x08;
constexpr uint8_t FlagUseNetwork = 0x01;
constexpr uint32_t NamedFileFlags = FlagHasMetadata | FlagActionScript3 | FlagUseNetwork;

// The byte Offset bytes ahead of the read position, without consuming it.
uint8_t PeekByte(TBitsEngine& BE, uint64_t Offset) {
  // The stream position is restored after the read, so the next real read sees the same byte
  // again.
  TStream& S = BE.BitsStream();
  uint64_t Pos = S.GetPosition();
  S.SetPosition(Pos + Offset);
  uint8_t B = BE.ReadByte();
  S.SetPosition(Pos);
  return B;
}

// Digits only, no sign or spaces; false for anything else or above Max.
bool ParseDecimal(const std::string& Text, uint32_t Max, uint32_t& Value) {
  // At most nine digits are allowed, so the largest accepted text, 999999999, fits in 32 bits and
  // the sum cannot overflow before the Max check.
  if (Text.empty() || Text.size() > 9) return false;
  uint32_t V = 0;
  for (char C : Text) {
    if (C < '0' || C > '9') return false;
    V = V * 10 + static_cast<uint32_t>(C - '0');
  }
  // Example: "256" with Max 255 fails and leaves Value untouched.
  if (V > Max) return false;
  Value = V;
  return true;
}

bool ParseHex32(const std::string& Text, uint32_t& Value) {
  // The text must be exactly eight hex digits of either case: "0000001a" gives 0x1A, while seven
  // or nine digits fail.
  if (Text.size() != 8) return false;
  uint32_t V = 0;
  for (char C : Text) {
    int D = C >= '0' && C <= '9' ? C - '0' : C >= 'A' && C <= 'F' ? C - 'A' + 10 : C >= 'a' && C <= 'f' ? C - 'a' + 10 : -1;
    if (D < 0) return false;
    V = (V << 4) | static_cast<uint32_t>(D);
  }
  Value = V;
  return true;
}

uint32_t ReadDWordAt(const uint8_t* P) {
  // The value is little-endian. The top byte is widened first because shifting a promoted int left
  // by 24 could reach its sign bit.
  return P[0] | (P[1] << 8) | (P[2] << 16) | (static_cast<uint32_t>(P[3]) << 24);
}

void WriteDWordAt(uint8_t* P, uint32_t V) {
  // This is the little-endian inverse of ReadDWordAt: 0x11223344 is stored as 44 33 22 11.
  for (int I = 0; I < 4; ++I) P[I] = static_cast<uint8_t>(V >> (8 * I));
}

// The current local date and time as days since 30 December 1899.
double LocalNowAsDays() {
  std::time_t Now = std::time(nullptr);
  std::tm Local{};
  // tm_gmtoff is the local offset from UTC in seconds, so Now plus the offset counts local seconds
  // since the Unix epoch.
  localtime_r(&Now, &Local);
  constexpr double DaysFrom1899To1970 = 25569.0;
  // Example: Now 0 with offset 3600 gives 25569 + 3600/86400, about 25569.0417.
  return DaysFrom1899To1970 + static_cast<double>(Now + Local.tm_gmtoff) / 86400.0;
}

}  // namespace

// ---------------------------------------------------------------- End, ShowFrame

TSWFEnd::TSWFEnd() { TagID = 0; }
// End and ShowFrame have no body fields, so Assign copies only the base object state.
void TSWFEnd::Assign(const TBasedSWFObject& Source) { TSWFObject::Assign(Source); }

TSWFShowFrame::TSWFShowFrame() { TagID = 1; }
void TSWFShowFrame::Assign(const TBasedSWFObject& Source) { TSWFObject::Assign(Source); }

// ---------------------------------------------------------------- SetBackgroundColor

TSWFSetBackgroundColor::TSWFSetBackgroundColor() { TagID = 9; }

void TSWFSetBackgroundColor::Assign(const TBasedSWFObject& Source) {
  TSWFObject::Assign(Source);
  // dynamic_cast yields null when Source is of another class, and then only the base fields are
  // copied; every Assign below follows this pattern.
  if (auto* Src = dynamic_cast<const TSWFSetBackgroundColor*>(&Source)) Color.Assign(Src->Color);
}

void TSWFSetBackgroundColor::ReadFromStream(TBitsEngine& BE) { Color.SetRGB(BE.ReadRGB()); }
void TSWFSetBackgroundColor::WriteTagBody(TBitsEngine& BE) { BE.WriteRGB(Color.GetRGB()); }

void TSWFSetBackgroundColor::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings&) {
  WriteXMLColor(Node, 2, "Color", Color.GetRGB());
}

void TSWFSetBackgroundColor::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings&) {
  Color.SetRGB(ReadXMLColor(Node, "Color"));
}

// ---------------------------------------------------------------- FrameLabel

TSWFFrameLabel::TSWFFrameLabel() { TagID = 43; }
TSWFFrameLabel::TSWFFrameLabel(const std::string& AName) : Name(AName) { TagID = 43; }

void TSWFFrameLabel::Assign(const TBasedSWFObject& Source) {
  TSWFObject::Assign(Source);
  auto* Src = dynamic_cast<const TSWFFrameLabel*>(&Source);
  if (!Src) return;
  Name = Src->Name;
  NamedAnchor = Src->NamedAnchor;
}

void TSWFFrameLabel::ReadFromStream(TBitsEngine& BE) {
  Name = BE.ReadNullTerminatedString();
  // A zero anchor byte is left unread, so it is kept and written back as it was.
  if (BE.Remaining() == 1 && PeekByte(BE, 0) != 0) {
    // Exactly one nonzero byte after the name marks a named anchor. With two or more trailing
    // bytes nothing more is read and NamedAnchor stays false.
    BE.ReadByte();
    NamedAnchor = true;
  }
}

void TSWFFrameLabel::WriteTagBody(TBitsEngine& BE) {
  BE.WriteString(Name, true, false);
  // The anchor is always written as 1, so any nonzero anchor byte that was read comes out as 1.
  if (NamedAnchor) BE.WriteByte(1);
}

void TSWFFrameLabel::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings&) {
  SetAttribute(Node, "Name", Name);
  SetBoolAttribute(Node, "isAnchor", NamedAnchor);
}

void TSWFFrameLabel::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings&) {
  Name = GetAttributeText(Node, "Name");
  // isAnchor defaults to false, matching a label read without an anchor byte.
  NamedAnchor = GetBoolAttribute(Node, "isAnchor", false);
}

// ---------------------------------------------------------------- Protect and debugger tags

TSWFProtect::TSWFProtect() { TagID = 24; }
TSWFEnableDebugger::TSWFEnableDebugger() { TagID = 58; }
TSWFEnableDebugger2::TSWFEnableDebugger2() { TagID = 64; }

int TSWFProtect::MinVersion() const { return Password.empty() && Hash.empty() ? 2 : 5; }

void TSWFProtect::Assign(const TBasedSWFObject& Source) {
  TSWFObject::Assign(Source);
  auto* Src = dynamic_cast<const TSWFProtect*>(&Source);
  if (!Src) return;
  Password = Src->Password;
  Hash = Src->Hash;
  Reserved = Src->Reserved;
}

void TSWFProtect::HashPassword() {
  // When a password is set, its hash replaces any hash read earlier; with no password, Hash is
  // kept as it is.
  if (!Password.empty()) Hash = Md5Crypt(Password);
}

void TSWFProtect::ReadFromStream(TBitsEngine& BE) {
  // Without a hash the body is left unread: a bare reserved word (or a lone
  // terminator) then comes back exactly as it was.
  if (BE.Remaining() < 3 || PeekByte(BE, 2) == 0) return;
  Reserved = BE.ReadWord();
  Hash = BE.ReadNullTerminatedString();
}

void TSWFProtect::WriteTagBody(TBitsEngine& BE) {
  // Hashing here lets a password taken from XML reach the binary form without a separate call.
  HashPassword();
  // With no hash the body is written empty, so Reserved is dropped as well.
  if (Hash.empty()) return;
  BE.WriteWord(Reserved);
  BE.WriteString(Hash, true, false);
}

void TSWFProtect::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings&) {
  HashPassword();
  if (!Hash.empty()) SetAttribute(Node, "Hash", EscapeControlChars(Hash));
  // Reserved is written only when nonzero, and ReadFromXML defaults it to 0.
  if (Reserved != 0) SetIntAttribute(Node, "Reserved", Reserved);
}

void TSWFProtect::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings&) {
  // A stored hash wins. A Password attribute is used only when Hash is absent, and HashPassword
  // turns it into a hash on the next write.
  if (HasAttribute(Node, "Hash")) {
    Hash = UnescapeControlChars(GetAttributeText(Node, "Hash"));
  } else if (HasAttribute(Node, "Password")) {
    Password = GetAttributeText(Node, "Password");
  }
  // An out-of-range value keeps only its low 16 bits through the cast.
  Reserved = static_cast<uint16_t>(GetIntAttribute(Node, "Reserved", 0));
}

// ---------------------------------------------------------------- ExportAssets

TSWFExportAssets::TSWFExportAssets() { TagID = 56; }

// Names act as unique keys: adding ("a",1) and then ("a",2) leaves one entry with id 2.
void TSWFExportAssets::AddAsset(const std::string& Name, uint16_t Id) {
  for (auto& A : Assets) {
    if (A.Name == Name) {
      A.Id = Id;
      return;
    }
  }
  Assets.push_back({Name, Id});
}

// The cast reduces the id modulo 65536, so 65537 becomes 1.
void TSWFExportAssets::SetAssetId(const std::string& Name, int32_t Id) { AddAsset(Name, static_cast<uint16_t>(Id)); }

void TSWFExportAssets::Assign(const TBasedSWFObject& Source) {
  TSWFObject::Assign(Source);
  if (auto* Src = dynamic_cast<const TSWFExportAssets*>(&Source)) Assets = Src->Assets;
}

void TSWFExportAssets::ReadAssets(TBitsEngine& BE) {
  // An impossible count is rejected before reserve, so a corrupt count cannot force a large
  // allocation; e.g. Count 10 needs at least 30 remaining bytes.
  uint16_t Count = BE.ReadWord();
  // Each asset takes at least its id and a terminator.
  if (uint64_t(Count) * 3 > BE.Remaining()) throw ESWFReadError("Asset count exceeds the tag body");
  Assets.reserve(Assets.size() + Count);
  for (uint16_t I = 0; I < Count; ++I) {
    TSWFAsset A;
    A.Id = BE.ReadWord();
    A.Name = BE.ReadNullTerminatedString();
    // Stream entries are appended without AddAsset's name check, so duplicate names in a tag are
    // kept as read.
    Assets.push_back(std::move(A));
  }
}

void TSWFExportAssets::WriteAssets(TBitsEngine& BE) const {
  // The count is written as a 16-bit word, so more than 65535 entries throw instead of wrapping.
  if (Assets.size() > 0xFFFF) throw ELumivoxError("Too many assets in one tag");
  BE.WriteWord(static_cast<uint16_t>(Assets.size()));
  for (const auto& A : Assets) {
    BE.WriteWord(A.Id);
    BE.WriteString(A.Name, true, false);
  }
}

void TSWFExportAssets::WriteAssetsXML(TXMLNode& Node) const {
  for (const auto& A : Assets) {
    TXMLNode E = Node.append_child("Object");
    SetIntAttribute(E, "ID", A.Id);
    SetAttribute(E, "Name", A.Name);
  }
}

void TSWFExportAssets::ReadAssetsXML(const TXMLNode& Node) {
  for (TXMLNode E = Node.first_child(); E; E = E.next_sibling()) {
    // Only element children become assets; text and comments between them are skipped. Entries go
    // through AddAsset, so a repeated Name keeps the last ID.
    if (E.type() != pugi::node_element) continue;
    auto Id = static_cast<uint16_t>(GetRequiredIntAttribute(E, "ID"));
    AddAsset(GetAttributeText(E, "Name"), Id);
  }
}

void TSWFExportAssets::VisitAssetIds(const TIdVisitor& Visit) {
  for (auto& A : Assets) Visit(A.Id);
}

void TSWFExportAssets::ReadFromStream(TBitsEngine& BE) { ReadAssets(BE); }
void TSWFExportAssets::WriteTagBody(TBitsEngine& BE) { WriteAssets(BE); }
void TSWFExportAssets::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings&) { WriteAssetsXML(Node); }
void TSWFExportAssets::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings&) { ReadAssetsXML(Node); }
void TSWFExportAssets::VisitReferencedIds(const TIdVisitor& Visit) { VisitAssetIds(Visit); }

// Appends every id exported under Name without clearing Ids first, so one call may add several
// ids.
void TSWFExportAssets::CollectNamedCharacters(const std::string& Name, std::vector<uint16_t>& Ids) const {
  for (const auto& A : Assets) {
    if (A.Name == Name) Ids.push_back(A.Id);
  }
}

// ---------------------------------------------------------------- ImportAssets, ImportAssets2

TSWFImportAssets::TSWFImportAssets() { TagID = 57; }

void TSWFImportAssets::Assign(const TBasedSWFObject& Source) {
  // The ExportAssets Assign copies the asset list, and URL is copied only when Source is also an
  // import tag.
  TSWFExportAssets::Assign(Source);
  if (auto* Src = dynamic_cast<const TSWFImportAssets*>(&Source)) URL = Src->URL;
}

void TSWFImportAssets::ReadFromStream(TBitsEngine& BE) {
  // The URL comes before the asset list in the body, so it must be read first.
  URL = BE.ReadNullTerminatedString();
  ReadAssets(BE);
}

void TSWFImportAssets::WriteTagBody(TBitsEngine& BE) {
  BE.WriteString(URL, true, false);
  WriteAssets(BE);
}

void TSWFImportAssets::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings&) {
  SetAttribute(Node, "URL", URL);
  WriteAssetsXML(Node);
}

void TSWFImportAssets::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings&) {
  URL = GetAttributeText(Node, "URL");
  ReadAssetsXML(Node);
}

// Imported assets are reported as defined ids. Unlike ExportAssets, the next two overrides report
// no referenced ids and match no names.
void TSWFImportAssets::VisitDefinedIds(const TIdVisitor& Visit) { VisitAssetIds(Visit); }
void TSWFImportAssets::VisitReferencedIds(const TIdVisitor&) {}
void TSWFImportAssets::CollectNamedCharacters(const std::string&, std::vector<uint16_t>&) const {}

TSWFImportAssets2::TSWFImportAssets2() { TagID = 71; }

void TSWFImportAssets2::Assign(const TBasedSWFObject& Source) {
  TSWFImportAssets::Assign(Source);
  auto* Src = dynamic_cast<const TSWFImportAssets2*>(&Source);
  if (!Src) return;
  Reserved1 = Src->Reserved1;
  Reserved2 = Src->Reserved2;
}

// Two reserved bytes sit between the URL and the asset list.
void TSWFImportAssets2::ReadFromStream(TBitsEngine& BE) {
  URL = BE.ReadNullTerminatedString();
  Reserved1 = BE.ReadByte();
  Reserved2 = BE.ReadByte();
  ReadAssets(BE);
}

void TSWFImportAssets2::WriteTagBody(TBitsEngine& BE) {
  BE.WriteString(URL, true, false);
  BE.WriteByte(Reserved1);
  BE.WriteByte(Reserved2);
  WriteAssets(BE);
}

void TSWFImportAssets2::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  TSWFImportAssets::WriteToXML(Node, Settings);
  // Reserved1 is written only when it is not 1, and Reserved2 only when nonzero. ReadFromXML uses
  // the same defaults, so omitted attributes restore these values.
  if (Reserved1 != 1) SetIntAttribute(Node, "Reserved1", Reserved1);
  if (Reserved2 != 0) SetIntAttribute(Node, "Reserved2", Reserved2);
}

void TSWFImportAssets2::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  TSWFImportAssets::ReadFromXML(Node, Settings);
  Reserved1 = static_cast<uint8_t>(GetIntAttribute(Node, "Reserved1", 1));
  Reserved2 = static_cast<uint8_t>(GetIntAttribute(Node, "Reserved2", 0));
}

// ---------------------------------------------------------------- SymbolClass

TSWFSymbolClass::TSWFSymbolClass() { TagID = 76; }
// SymbolClass matches no names in CollectNamedCharacters.
void TSWFSymbolClass::CollectNamedCharacters(const std::string&, std::vector<uint16_t>&) const {}

// ---------------------------------------------------------------- ScriptLimits, SetTabIndex

TSWFScriptLimits::TSWFScriptLimits() { TagID = 65; }

void TSWFScriptLimits::Assign(const TBasedSWFObject& Source) {
  TSWFObject::Assign(Source);
  auto* Src = dynamic_cast<const TSWFScriptLimits*>(&Source);
  if (!Src) return;
  MaxRecursionDepth = Src->MaxRecursionDepth;
  ScriptTimeoutSeconds = Src->ScriptTimeoutSeconds;
}

void TSWFScriptLimits::ReadFromStream(TBitsEngine& BE) {
  MaxRecursionDepth = BE.ReadWord();
  ScriptTimeoutSeconds = BE.ReadWord();
}

void TSWFScriptLimits::WriteTagBody(TBitsEngine& BE) {
  BE.WriteWord(MaxRecursionDepth);
  BE.WriteWord(ScriptTimeoutSeconds);
}

void TSWFScriptLimits::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings&) {
  SetIntAttribute(Node, "MaxRecursionDepth", MaxRecursionDepth);
  SetIntAttribute(Node, "ScriptTimeoutSeconds", ScriptTimeoutSeconds);
}

void TSWFScriptLimits::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings&) {
  // Both values are cast to 16 bits, so out-of-range numbers keep only their low bits.
  MaxRecursionDepth = static_cast<uint16_t>(GetRequiredIntAttribute(Node, "MaxRecursionDepth"));
  ScriptTimeoutSeconds = static_cast<uint16_t>(GetRequiredIntAttribute(Node, "ScriptTimeoutSeconds"));
}

TSWFSetTabIndex::TSWFSetTabIndex() { TagID = 66; }

void TSWFSetTabIndex::Assign(const TBasedSWFObject& Source) {
  TSWFObject::Assign(Source);
  auto* Src = dynamic_cast<const TSWFSetTabIndex*>(&Source);
  if (!Src) return;
  Depth = Src->Depth;
  TabIndex = Src->TabIndex;
}

void TSWFSetTabIndex::ReadFromStream(TBitsEngine& BE) {
  Depth = BE.ReadWord();
  TabIndex = BE.ReadWord();
}

void TSWFSetTabIndex::WriteTagBody(TBitsEngine& BE) {
  BE.WriteWord(Depth);
  BE.WriteWord(TabIndex);
}

void TSWFSetTabIndex::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings&) {
  SetIntAttribute(Node, "Depth", Depth);
  SetIntAttribute(Node, "TabIndex", TabIndex);
}

void TSWFSetTabIndex::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings&) {
  Depth = static_cast<uint16_t>(GetRequiredIntAttribute(Node, "Depth"));
  TabIndex = static_cast<uint16_t>(GetRequiredIntAttribute(Node, "TabIndex"));
}

// ---------------------------------------------------------------- FileAttributes

TSWFFileAttributes::TSWFFileAttributes() { TagID = 69; }

void TSWFFileAttributes::Assign(const TBasedSWFObject& Source) {
  TSWFObject::Assign(Source);
  auto* Src = dynamic_cast<const TSWFFileAttributes*>(&Source);
  if (!Src) return;
  HasMetadata = Src->HasMetadata;
  ActionScript3 = Src->ActionScript3;
  UseNetwork = Src->UseNetwork;
  OtherFlags = Src->OtherFlags;
}

void TSWFFileAttributes::ReadFromStream(TBitsEngine& BE) {
  // Example: 0x19 sets all three bools with OtherFlags 0, while 0x48 sets only ActionScript3 and
  // keeps 0x40 in OtherFlags.
  uint32_t Flags = BE.ReadDWord();
  HasMetadata = Flags & FlagHasMetadata;
  ActionScript3 = Flags & FlagActionScript3;
  UseNetwork = Flags & FlagUseNetwork;
  OtherFlags = Flags & ~NamedFileFlags;
}

void TSWFFileAttributes::WriteTagBody(TBitsEngine& BE) {
  // Masking again means the bools alone decide the three named bits, even if OtherFlags was given
  // some of them.
  uint32_t Flags = OtherFlags & ~NamedFileFlags;
  if (HasMetadata) Flags |= FlagHasMetadata;
  if (ActionScript3) Flags |= FlagActionScript3;
  if (UseNetwork) Flags |= FlagUseNetwork;
  BE.WriteDWord(Flags);
}

void TSWFFileAttributes::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings&) {
  // These two attributes are always written; ActionScript3 and OtherFlags appear only when set.
  SetBoolAttribute(Node, "HasMetadata", HasMetadata);
  SetBoolAttribute(Node, "UseNetwork", UseNetwork);
  // Without these an AS3 movie (or later player flags) would not survive the XML form.
  if (ActionScript3) SetBoolAttribute(Node, "ActionScript3", true);
  if (OtherFlags != 0) SetIntAttribute(Node, "OtherFlags", OtherFlags);
}

void TSWFFileAttributes::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings&) {
  HasMetadata = XMLTextToBool(GetAttributeText(Node, "HasMetadata"));
  UseNetwork = XMLTextToBool(GetAttributeText(Node, "UseNetwork"));
  ActionScript3 = GetBoolAttribute(Node, "ActionScript3", false);
  // The mask drops named bits, so an OtherFlags value in XML cannot override the separate
  // attributes.
  OtherFlags = static_cast<uint32_t>(GetIntAttribute(Node, "OtherFlags", 0)) & ~NamedFileFlags;
}

// ---------------------------------------------------------------- Metadata

TSWFMetadata::TSWFMetadata() { TagID = 77; }

void TSWFMetadata::Assign(const TBasedSWFObject& Source) {
  TSWFObject::Assign(Source);
  if (auto* Src = dynamic_cast<const TSWFMetadata*>(&Source)) Metadata = Src->Metadata;
}

// Tag text is read as UTF-8 and held in the user's code page; with Windows-1252 chosen, characters
// it lacks become '?'.
void TSWFMetadata::ReadFromStream(TBitsEngine& BE) { Metadata = Utf8ToCodePage(BE.ReadNullTerminatedString()); }
void TSWFMetadata::WriteTagBody(TBitsEngine& BE) { BE.WriteString(Metadata, true, true); }

void TSWFMetadata::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings&) {
  // Wrapping the text in CDATA keeps markup inside the metadata from being parsed as XML
  // structure.
  Node.append_child("Value").append_child(pugi::node_cdata).set_value(Metadata.c_str());
}

void TSWFMetadata::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings&) {
  Metadata.clear();
  // The first element child is taken whatever its name; with none, Metadata stays empty.
  TXMLNode Value = Node.find_child([](const TXMLNode& N) { return N.type() == pugi::node_element; });
  if (!Value) return;
  TXMLNode Only = Value.first_child();
  // A lone CDATA child is taken verbatim; any other content goes through GetNodeText.
  if (Only && !Only.next_sibling() && Only.type() == pugi::node_cdata) {
    Metadata = Only.value();
    return;
  }
  Metadata = GetNodeText(Value);
}

// ---------------------------------------------------------------- ProductInfo

TSWFProductInfo::TSWFProductInfo() { TagID = 41; }

void TSWFProductInfo::Assign(const TBasedSWFObject& Source) {
  TSWFObject::Assign(Source);
  auto* Src = dynamic_cast<const TSWFProductInfo*>(&Source);
  if (!Src) return;
  ProductId = Src->ProductId;
  Edition = Src->Edition;
  MajorVersion = Src->MajorVersion;
  MinorVersion = Src->MinorVersion;
  BuildHigh = Src->BuildHigh;
  BuildLow = Src->BuildLow;
  std::memcpy(CompileDate, Src->CompileDate, sizeof(CompileDate));
}

void TSWFProductInfo::ReadFromStream(TBitsEngine& BE) {
  ProductId = BE.ReadDWord();
  Edition = BE.ReadDWord();
  MajorVersion = BE.ReadByte();
  MinorVersion = BE.ReadByte();
  BuildHigh = BE.ReadDWord();
  BuildLow = BE.ReadDWord();
  // The date is kept as raw bytes, so it is written back unchanged.
  BE.ReadBytes(CompileDate, sizeof(CompileDate));
}

void TSWFProductInfo::WriteTagBody(TBitsEngine& BE) {
  BE.WriteDWord(ProductId);
  BE.WriteDWord(Edition);
  BE.WriteByte(MajorVersion);
  BE.WriteByte(MinorVersion);
  BE.WriteDWord(BuildHigh);
  BE.WriteDWord(BuildLow);
  BE.WriteBuffer(CompileDate, sizeof(CompileDate));
}

void TSWFProductInfo::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings&) {
  SetIntAttribute(Node, "ProductId", ProductId);
  SetIntAttribute(Node, "Edition", Edition);
  char Buf[64];
  std::snprintf(Buf, sizeof(Buf), "%d.%d", MajorVersion, MinorVersion);
  SetAttribute(Node, "Version", Buf);
  std::snprintf(Buf, sizeof(Buf), "%u.%u.%u.%u", BuildHigh >> 16, BuildHigh & 0xFFFF, BuildLow >> 16,
                BuildLow & 0xFFFF);
  SetAttribute(Node, "BuildNumber", Buf);
  // The upper four date bytes print first, so the text reads as one 64-bit hex value split by a
  // colon.
  std::snprintf(Buf, sizeof(Buf), "%08X:%08X", ReadDWordAt(CompileDate + 4), ReadDWordAt(CompileDate));
  SetAttribute(Node, "Date", Buf);
}

namespace {

// "Major.Minor", the minor part being at most three characters.
bool ParseProductVersion(const std::string& Text, uint8_t& Major, uint8_t& Minor) {
  // Example: "9.1234" gives 9 and 123 because only three minor characters are read; "9.256" and
  // "9" fail.
  size_t Dot = Text.find('.');
  if (Dot == std::string::npos) return false;
  uint32_t A = 0, B = 0;
  if (!ParseDecimal(Text.substr(0, Dot), 255, A) || !ParseDecimal(Text.substr(Dot + 1, 3), 255, B)) return false;
  Major = static_cast<uint8_t>(A);
  Minor = static_cast<uint8_t>(B);
  return true;
}

// Four numbers separated by "."; each must fit its 16-bit half.
bool ParseBuildNumber(const std::string& Text, uint32_t& High, uint32_t& Low) {
  uint32_t Parts[4];
  size_t From = 0;
  for (int I = 0; I < 4; ++I) {
    // The fourth part runs to the end of the text, so extra text after it, such as ".5", makes
    // ParseDecimal fail.
    size_t Dot = I < 3 ? Text.find('.', From) : Text.size();
    if (Dot == std::string::npos || !ParseDecimal(Text.substr(From, Dot - From), 0xFFFF, Parts[I])) return false;
    From = Dot + 1;
  }
  // Each part is at most 0xFFFF, so every pair packs into one 32-bit word without overlap.
  High = (Parts[0] << 16) | Parts[1];
  Low = (Parts[2] << 16) | Parts[3];
  return true;
}

bool ParseCompileDate(const std::string& Text, uint8_t* Date) {
  uint32_t High = 0, Low = 0;
  // The text must have 17 characters: eight hex digits for the upper half, a separator, then eight
  // for the lower half.
  if (Text.size() != 17 || !ParseHex32(Text.substr(0, 8), High) || !ParseHex32(Text.substr(9), Low)) return false;
  // Storing the low half at offset 0 and the high half at offset 4 restores the bytes WriteToXML
  // printed.
  WriteDWordAt(Date, Low);
  WriteDWordAt(Date + 4, High);
  return true;
}

}  // namespace

void TSWFProductInfo::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings&) {
  ProductId = static_cast<uint32_t>(GetRequiredIntAttribute(Node, "ProductId"));
  Edition = static_cast<uint32_t>(GetRequiredIntAttribute(Node, "Edition"));
  // A missing or malformed Version falls back to 1.0 instead of failing the read.
  if (!ParseProductVersion(GetAttributeOrDefault(Node, "Version", ""), MajorVersion, MinorVersion)) {
    MajorVersion = 1;
    MinorVersion = 0;
  }
  // An unparsable BuildNumber gives 0.0.0.0.
  if (!ParseBuildNumber(GetAttributeOrDefault(Node, "BuildNumber", ""), BuildHigh, BuildLow)) {
    BuildHigh = 0;
    BuildLow = 0;
  }
  if (!ParseCompileDate(GetAttributeOrDefault(Node, "Date", ""), CompileDate)) {
    // Without a valid Date, the current local time in days is copied bytewise into CompileDate as
    // a double.
    double Now = LocalNowAsDays();
    std::memcpy(CompileDate, &Now, sizeof(CompileDate));
  }
}

// ---------------------------------------------------------------- DefineScalingGrid

TSWFDefineScalingGrid::TSWFDefineScalingGrid() { TagID = 78; }

void TSWFDefineScalingGrid::Assign(const TBasedSWFObject& Source) {
  TSWFObject::Assign(Source);
  auto* Src = dynamic_cast<const TSWFDefineScalingGrid*>(&Source);
  if (!Src) return;
  CharacterId = Src->CharacterId;
  Splitter.Assign(Src->Splitter);
  SplitterNBits = Src->SplitterNBits;
}

void TSWFDefineScalingGrid::ReadFromStream(TBitsEngine& BE) {
  CharacterId = BE.ReadWord();
  // The rectangle's bit width is kept in SplitterNBits and passed back on write and in XML, so the
  // same width can be reproduced.
  ReadRectKeepingBits(BE, Splitter, SplitterNBits);
}

void TSWFDefineScalingGrid::WriteTagBody(TBitsEngine& BE) {
  BE.WriteWord(CharacterId);
  WriteRectKeepingBits(BE, Splitter, SplitterNBits);
}

void TSWFDefineScalingGrid::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings&) {
  SetIntAttribute(Node, "ID", CharacterId);
  WriteXMLRectKeepingBits(Node, Splitter, SplitterNBits, "", "SplitterBits");
}

void TSWFDefineScalingGrid::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings&) {
  CharacterId = static_cast<uint16_t>(GetRequiredIntAttribute(Node, "ID"));
  ReadXMLRectKeepingBits(Node, Splitter, SplitterNBits, "", "SplitterBits");
}

// The grid refers to an existing character, so its id is reported as referenced.
void TSWFDefineScalingGrid::VisitReferencedIds(const TIdVisitor& Visit) { Visit(CharacterId); }

// ---------------------------------------------------------------- registration

void RegisterControlTags() {
  // Binds each tag id to a factory for its class; each id here equals the TagID that class's
  // constructor sets.
  RegisterTagClass(0, &MakeTag<TSWFEnd>);
  RegisterTagClass(1, &MakeTag<TSWFShowFrame>);
  RegisterTagClass(9, &MakeTag<TSWFSetBackgroundColor>);
  RegisterTagClass(24, &MakeTag<TSWFProtect>);
  RegisterTagClass(41, &MakeTag<TSWFProductInfo>);
  RegisterTagClass(43, &MakeTag<TSWFFrameLabel>);
  RegisterTagClass(56, &MakeTag<TSWFExportAssets>);
  RegisterTagClass(57, &MakeTag<TSWFImportAssets>);
  RegisterTagClass(58, &MakeTag<TSWFEnableDebugger>);
  RegisterTagClass(64, &MakeTag<TSWFEnableDebugger2>);
  RegisterTagClass(65, &MakeTag<TSWFScriptLimits>);
  RegisterTagClass(66, &MakeTag<TSWFSetTabIndex>);
  RegisterTagClass(69, &MakeTag<TSWFFileAttributes>);
  RegisterTagClass(71, &MakeTag<TSWFImportAssets2>);
  RegisterTagClass(76, &MakeTag<TSWFSymbolClass>);
  RegisterTagClass(77, &MakeTag<TSWFMetadata>);
  RegisterTagClass(78, &MakeTag<TSWFDefineScalingGrid>);
}

}  // namespace lumivox
