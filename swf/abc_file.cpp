/*
 * Reads and writes an ActionScript 3 bytecode block in two forms, its binary encoding through
 * TBitsEngine and an XML tree, and can rebuild it from either. TSWFAS3Block::ReadFromStream walks
 * the encoding in a fixed order: constant pool, methods, metadata, one count shared by instances
 * and classes, scripts, then method bodies. WriteToStream emits the same order. Every count read
 * from the stream is checked against the bytes left before a list is sized, so an oversized count
 * throws ESWFReadError instead of allocating. Multinames are polymorphic objects built from their
 * kind byte through a lookup table and copied with Clone, which is why the constant pool has its
 * own copy operations.
 */
#include "swf/abc_file.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>

#include "swf/errors.h"
#include "swf/names.h"

namespace lumivox {

namespace {

// ---------------------------------------------------------------- ABC encoding helpers

uint32_t ReadU30(TBitsEngine& BE) { return BE.ReadEncodedU32(); }

void WriteU30(TBitsEngine& BE, uint32_t Value) { BE.WriteEncodedU32(Value); }

// Throws before any list is sized when Count entries of at least MinEntryBytes each cannot fit in
// what the engine has left. The product is taken in 64 bits, so a large u30 count times 8 cannot
// wrap. Example: a count of 1000 with 8-byte entries needs 8000 bytes, so it fails when only 100
// bytes remain.
void CheckRoom(TBitsEngine& BE, uint64_t Count, uint32_t MinEntryBytes, const char* What) {
  if (Count * MinEntryBytes > BE.Remaining()) {
    throw ESWFReadError(std::string("AS3 block: the count of ") + What + " runs past the end of the tag");
  }
}

// A plain count followed by entries of at least MinEntryBytes each.
uint32_t ReadCount(TBitsEngine& BE, uint32_t MinEntryBytes, const char* What) {
  uint32_t Count = ReadU30(BE);
  CheckRoom(BE, Count, MinEntryBytes, What);
  return Count;
}

// A constant-pool count: entries + 1, or 0 for an empty pool.
uint32_t ReadPoolCount(TBitsEngine& BE, uint32_t MinEntryBytes, const char* What) {
  uint32_t Count = ReadU30(BE);
  // A stored count of 0 or 1 both mean an empty pool; a stored 5 yields 4 entries.
  uint32_t Entries = Count > 1 ? Count - 1 : 0;
  CheckRoom(BE, Entries, MinEntryBytes, What);
  return Entries;
}

void WritePoolCount(TBitsEngine& BE, size_t Entries) {
  // An empty pool is always written as a single 0 byte, never as 1, so a pool read from a stored 1
  // is written back as 0.
  if (Entries == 0) {
    BE.WriteByte(0);
    return;
  }
  WriteU30(BE, static_cast<uint32_t>(Entries + 1));
}

void WriteCount(TBitsEngine& BE, size_t Count) { WriteU30(BE, static_cast<uint32_t>(Count)); }

// Strings carry a full u30 length and may hold zero bytes.
std::string ReadABCString(TBitsEngine& BE) {
  // Each string byte takes one byte in the tag, so the length is checked against the remaining
  // bytes before the string is allocated.
  uint32_t Len = ReadCount(BE, 1, "string bytes");
  std::string S(Len, '\0');
  BE.ReadBytes(S.data(), Len);
  return S;
}

void WriteABCString(TBitsEngine& BE, const std::string& S) {
  WriteCount(BE, S.size());
  BE.WriteBuffer(S.data(), static_cast<int64_t>(S.size()));
}

// ---------------------------------------------------------------- XML helpers

uint32_t U32Attr(const TXMLNode& Node, const char* Name) {
  return static_cast<uint32_t>(GetRequiredIntAttribute(Node, Name));
}

uint8_t ByteAttr(const TXMLNode& Node, const char* Name) {
  return static_cast<uint8_t>(GetRequiredIntAttribute(Node, Name));
}

bool BoolAttr(const TXMLNode& Node, const char* Name) { return XMLTextToBool(GetAttributeText(Node, Name)); }

int64_t TextInt(const TXMLNode& Node) { return XMLTextToInt(GetNodeText(Node)); }

TXMLNode AddTextChild(TXMLNode& Node, const char* Name, const std::string& Text) {
  TXMLNode C = Node.append_child(Name);
  SetNodeText(C, Text);
  return C;
}

bool IsElement(const TXMLNode& Node) { return Node.type() == pugi::node_element; }

// One "Item" child per entry.
void WriteItems(TXMLNode& Node, const TSWFIntegerList& List) {
  for (int32_t V : List) AddTextChild(Node, "Item", std::to_string(V));
}

// The texts of all child elements, whatever their names.
TSWFIntegerList ReadItems(const TXMLNode& Node) {
  TSWFIntegerList List;
  for (TXMLNode C : Node.children()) {
    if (IsElement(C)) List.push_back(static_cast<int32_t>(TextInt(C)));
  }
  return List;
}

// NaN is written as "NAN" so XMLTextToDouble can recognise it; every other value goes through
// FloatToXMLText.
std::string DoubleToXMLText(double Value) { return std::isnan(Value) ? "NAN" : FloatToXMLText(Value); }

double XMLTextToDouble(const std::string& Text) {
  // Matches the "NAN" spelling that DoubleToXMLText writes.
  if (SameText(Text, "NAN")) return std::numeric_limits<double>::quiet_NaN();
  return XMLTextToFloat(Text);
}

template <class T>
void SetPoolEntry(std::vector<T>& Pool, int Index, T Value) {
  // Index -1 appends; any other index must name an existing entry and replaces it, so a pool only
  // grows at its end. Example: in a pool of 3, index 2 replaces the last entry and index 3 throws.
  if (Index == -1) {
    Pool.push_back(std::move(Value));
    return;
  }
  if (Index < 0 || static_cast<size_t>(Index) >= Pool.size()) throw ELumivoxError("Constant pool index out of range");
  Pool[static_cast<size_t>(Index)] = std::move(Value);
}

}  // namespace

// ---------------------------------------------------------------- integer lists

void TSWFIntegerList::WriteToStream(TBitsEngine& BE) const {
  WriteCount(BE, size());
  for (int32_t V : *this) WriteU30(BE, static_cast<uint32_t>(V));
}

void TSWFIntegerList::ReadFromStream(TBitsEngine& BE) {
  // Each entry is at least one byte, so the count is checked before the list is resized.
  uint32_t Count = ReadCount(BE, 1, "list entries");
  resize(Count);
  for (int32_t& V : *this) V = static_cast<int32_t>(ReadU30(BE));
}

// ---------------------------------------------------------------- multinames

void TSWFBasedMultiNameObject::ReadFromStream(TBitsEngine&) {}
// The kinds in the table below that carry nothing after their kind byte use this base class, which
// reads and writes no payload; the kind byte itself is read and written by the constant pool.
void TSWFBasedMultiNameObject::WriteToStream(TBitsEngine&) const {}
// Every multiname XML node carries its Kind; the subclasses call this first and then add their own
// fields.
void TSWFBasedMultiNameObject::ReadFromXML(const TXMLNode& Node) { Kind = ByteAttr(Node, "Kind"); }
void TSWFBasedMultiNameObject::WriteToXML(TXMLNode& Node) const { SetIntAttribute(Node, "Kind", Kind); }
TSWFMultiNamePtr TSWFBasedMultiNameObject::Clone() const {
  return TSWFMultiNamePtr(new TSWFBasedMultiNameObject(*this));
}

void TSWFmnQName::ReadFromStream(TBitsEngine& BE) {
  NameSpace = ReadU30(BE);
  Name = ReadU30(BE);
}
void TSWFmnQName::WriteToStream(TBitsEngine& BE) const {
  WriteU30(BE, NameSpace);
  WriteU30(BE, Name);
}
void TSWFmnQName::ReadFromXML(const TXMLNode& Node) {
  TSWFBasedMultiNameObject::ReadFromXML(Node);
  NameSpace = U32Attr(Node, "NameSpace");
  Name = U32Attr(Node, "Name");
}
void TSWFmnQName::WriteToXML(TXMLNode& Node) const {
  TSWFBasedMultiNameObject::WriteToXML(Node);
  SetIntAttribute(Node, "NameSpace", NameSpace);
  SetIntAttribute(Node, "Name", Name);
}
TSWFMultiNamePtr TSWFmnQName::Clone() const { return std::make_unique<TSWFmnQName>(*this); }

void TSWFmnRTQName::ReadFromStream(TBitsEngine& BE) { Name = ReadU30(BE); }
void TSWFmnRTQName::WriteToStream(TBitsEngine& BE) const { WriteU30(BE, Name); }
void TSWFmnRTQName::ReadFromXML(const TXMLNode& Node) {
  TSWFBasedMultiNameObject::ReadFromXML(Node);
  Name = U32Attr(Node, "Name");
}
void TSWFmnRTQName::WriteToXML(TXMLNode& Node) const {
  TSWFBasedMultiNameObject::WriteToXML(Node);
  SetIntAttribute(Node, "Name", Name);
}
TSWFMultiNamePtr TSWFmnRTQName::Clone() const { return std::make_unique<TSWFmnRTQName>(*this); }

void TSWFmnMultiname::ReadFromStream(TBitsEngine& BE) {
  Name = ReadU30(BE);
  NameSpaceSET = ReadU30(BE);
}
void TSWFmnMultiname::WriteToStream(TBitsEngine& BE) const {
  WriteU30(BE, Name);
  WriteU30(BE, NameSpaceSET);
}
void TSWFmnMultiname::ReadFromXML(const TXMLNode& Node) {
  TSWFBasedMultiNameObject::ReadFromXML(Node);
  NameSpaceSET = U32Attr(Node, "NameSpaceSET");
  Name = U32Attr(Node, "Name");
}
void TSWFmnMultiname::WriteToXML(TXMLNode& Node) const {
  TSWFBasedMultiNameObject::WriteToXML(Node);
  SetIntAttribute(Node, "NameSpaceSET", NameSpaceSET);
  SetIntAttribute(Node, "Name", Name);
}
TSWFMultiNamePtr TSWFmnMultiname::Clone() const { return std::make_unique<TSWFmnMultiname>(*this); }

void TSWFmnMultinameL::ReadFromStream(TBitsEngine& BE) { NameSpaceSET = ReadU30(BE); }
void TSWFmnMultinameL::WriteToStream(TBitsEngine& BE) const { WriteU30(BE, NameSpaceSET); }
void TSWFmnMultinameL::ReadFromXML(const TXMLNode& Node) {
  TSWFBasedMultiNameObject::ReadFromXML(Node);
  NameSpaceSET = U32Attr(Node, "NameSpaceSET");
}
void TSWFmnMultinameL::WriteToXML(TXMLNode& Node) const {
  TSWFBasedMultiNameObject::WriteToXML(Node);
  SetIntAttribute(Node, "NameSpaceSET", NameSpaceSET);
}
TSWFMultiNamePtr TSWFmnMultinameL::Clone() const { return std::make_unique<TSWFmnMultinameL>(*this); }

// A type name is its base name index followed by a counted list of parameter type indices.
void TSWFmnTypeName::ReadFromStream(TBitsEngine& BE) {
  Name = ReadU30(BE);
  Params.ReadFromStream(BE);
}
void TSWFmnTypeName::WriteToStream(TBitsEngine& BE) const {
  WriteU30(BE, Name);
  Params.WriteToStream(BE);
}
void TSWFmnTypeName::ReadFromXML(const TXMLNode& Node) {
  TSWFBasedMultiNameObject::ReadFromXML(Node);
  Name = U32Attr(Node, "Name");
  // The parameters come from every child element of the node, whatever its name.
  Params = ReadItems(Node);
}
void TSWFmnTypeName::WriteToXML(TXMLNode& Node) const {
  TSWFBasedMultiNameObject::WriteToXML(Node);
  SetIntAttribute(Node, "Name", Name);
  WriteItems(Node, Params);
}
TSWFMultiNamePtr TSWFmnTypeName::Clone() const { return std::make_unique<TSWFmnTypeName>(*this); }

namespace {
template <class T>
TSWFMultiNamePtr MakeMultiName() {
  return std::make_unique<T>();
}

// Maps a kind byte to the factory for the class that holds that kind's fields. Several kinds share
// one class and differ only in the Kind stored on the object.
struct TMultiNameKind {
  uint8_t Kind;
  TSWFMultiNamePtr (*Create)();
};

// CreateMultiName searches this table linearly. A kind missing from it cannot be read from either
// the binary form or the XML form.
constexpr TMultiNameKind MultiNameKinds[] = {
    {0x07, &MakeMultiName<TSWFmnQName>},                // QName
    {0x0D, &MakeMultiName<TSWFmnQName>},                // QNameA
    {0x0F, &MakeMultiName<TSWFmnRTQName>},              // RTQName
    {0x10, &MakeMultiName<TSWFmnRTQName>},              // RTQNameA
    {0x11, &MakeMultiName<TSWFBasedMultiNameObject>},   // RTQNameL
    {0x12, &MakeMultiName<TSWFBasedMultiNameObject>},   // RTQNameLA
    {0x09, &MakeMultiName<TSWFmnMultiname>},            // Multiname
    {0x0E, &MakeMultiName<TSWFmnMultiname>},            // MultinameA
    {0x1B, &MakeMultiName<TSWFmnMultinameL>},           // MultinameL
    {0x1C, &MakeMultiName<TSWFmnMultinameL>},           // MultinameLA
    {0x1D, &MakeMultiName<TSWFmnTypeName>},             // TypeName
};
}  // namespace

// Finds Kind in the table, builds the matching object and stamps the kind on it, because the
// factories only default-construct. An unlisted kind throws ESWFReadError with the kind in hex;
// for example, 0x05 gives "unknown multiname kind 0x05".
TSWFMultiNamePtr CreateMultiName(uint8_t Kind) {
  for (const TMultiNameKind& Row : MultiNameKinds) {
    if (Row.Kind != Kind) continue;
    TSWFMultiNamePtr M = Row.Create();
    M->Kind = Kind;
    return M;
  }
  // Eight bytes hold "0x", two hex digits and the terminator for any uint8_t value.
  char Hex[8];
  std::snprintf(Hex, sizeof(Hex), "0x%02X", Kind);
  throw ESWFReadError(std::string("AS3 block: unknown multiname kind ") + Hex);
}

// ---------------------------------------------------------------- constant pool

TSWFAS3ConstantPool::TSWFAS3ConstantPool(const TSWFAS3ConstantPool& Source)
    : Integers(Source.Integers),
      UIntegers(Source.UIntegers),
      Doubles(Source.Doubles),
      Strings(Source.Strings),
      NameSpaces(Source.NameSpaces),
      NameSpaceSets(Source.NameSpaceSets) {
  // MultiNames holds owning pointers to polymorphic objects, so each entry is deep-copied through
  // Clone; the other pools copy as plain values.
  MultiNames.reserve(Source.MultiNames.size());
  for (const auto& M : Source.MultiNames) MultiNames.push_back(M->Clone());
}

TSWFAS3ConstantPool& TSWFAS3ConstantPool::operator=(const TSWFAS3ConstantPool& Source) {
  if (this != &Source) *this = TSWFAS3ConstantPool(Source);
  return *this;
}

void TSWFAS3ConstantPool::SetInteger(int Index, int32_t Value) { SetPoolEntry(Integers, Index, Value); }
void TSWFAS3ConstantPool::SetUInteger(int Index, uint32_t Value) { SetPoolEntry(UIntegers, Index, Value); }
void TSWFAS3ConstantPool::SetDouble(int Index, double Value) { SetPoolEntry(Doubles, Index, Value); }
void TSWFAS3ConstantPool::SetString(int Index, const std::string& Value) { SetPoolEntry(Strings, Index, Value); }
void TSWFAS3ConstantPool::SetNameSpace(int Index, const TSWFNameSpaceObject& Value) {
  SetPoolEntry(NameSpaces, Index, Value);
}
void TSWFAS3ConstantPool::SetNameSpaceSet(int Index, const TSWFIntegerList& Value) {
  SetPoolEntry(NameSpaceSets, Index, Value);
}
void TSWFAS3ConstantPool::SetMultiName(int Index, TSWFMultiNamePtr Value) {
  if (!Value) throw ELumivoxError("A multiname entry needs an object");
  SetPoolEntry(MultiNames, Index, std::move(Value));
}

void TSWFAS3ConstantPool::ReadFromStream(TBitsEngine& BE) {
  *this = TSWFAS3ConstantPool();
  // The leading byte is read and dropped; WriteToStream always writes 0 in its place.
  BE.ReadByte();
  // Each pool count is checked against the smallest size one entry can take. That is one byte for
  // a u30 or an empty string, eight for a double, and two for a namespace (kind byte plus name).
  Integers.resize(ReadPoolCount(BE, 1, "integers"));
  for (int32_t& V : Integers) V = static_cast<int32_t>(ReadU30(BE));
  UIntegers.resize(ReadPoolCount(BE, 1, "unsigned integers"));
  for (uint32_t& V : UIntegers) V = ReadU30(BE);
  Doubles.resize(ReadPoolCount(BE, 8, "doubles"));
  for (double& V : Doubles) V = BE.ReadDouble();
  Strings.resize(ReadPoolCount(BE, 1, "strings"));
  for (std::string& S : Strings) S = ReadABCString(BE);
  NameSpaces.resize(ReadPoolCount(BE, 2, "namespaces"));
  for (TSWFNameSpaceObject& N : NameSpaces) {
    N.Kind = BE.ReadByte();
    N.Name = ReadU30(BE);
  }
  NameSpaceSets.resize(ReadPoolCount(BE, 1, "namespace sets"));
  for (TSWFIntegerList& L : NameSpaceSets) L.ReadFromStream(BE);
  // Each multiname starts with its kind byte, which picks the object that reads the rest. An
  // unknown kind aborts the whole pool read with ESWFReadError.
  uint32_t Count = ReadPoolCount(BE, 1, "multinames");
  MultiNames.reserve(Count);
  for (uint32_t I = 0; I < Count; ++I) {
    TSWFMultiNamePtr M = CreateMultiName(BE.ReadByte());
    M->ReadFromStream(BE);
    MultiNames.push_back(std::move(M));
  }
}

void TSWFAS3ConstantPool::WriteToStream(TBitsEngine& BE) const {
  // Stands for the byte ReadFromStream skips.
  BE.WriteByte(0);
  WritePoolCount(BE, Integers.size());
  for (int32_t V : Integers) WriteU30(BE, static_cast<uint32_t>(V));
  WritePoolCount(BE, UIntegers.size());
  for (uint32_t V : UIntegers) WriteU30(BE, V);
  WritePoolCount(BE, Doubles.size());
  for (double V : Doubles) BE.WriteDouble(V);
  WritePoolCount(BE, Strings.size());
  for (const std::string& S : Strings) WriteABCString(BE, S);
  WritePoolCount(BE, NameSpaces.size());
  for (const TSWFNameSpaceObject& N : NameSpaces) {
    BE.WriteByte(N.Kind);
    WriteU30(BE, N.Name);
  }
  WritePoolCount(BE, NameSpaceSets.size());
  for (const TSWFIntegerList& L : NameSpaceSets) L.WriteToStream(BE);
  WritePoolCount(BE, MultiNames.size());
  for (const auto& M : MultiNames) {
    // The kind byte is taken from the object, so a multiname keeps the kind it was created with.
    BE.WriteByte(M->Kind);
    M->WriteToStream(BE);
  }
}

// Writes one element per entry, grouped pool by pool in pool order. ReadFromXML appends each
// element to the pool its name selects, so the order within each pool survives a round trip.
void TSWFAS3ConstantPool::WriteToXML(TXMLNode& Node) const {
  for (int32_t V : Integers) AddTextChild(Node, "Int", std::to_string(V));
  for (uint32_t V : UIntegers) AddTextChild(Node, "UInt", std::to_string(V));
  for (double V : Doubles) AddTextChild(Node, "Double", DoubleToXMLText(V));
  // Each single string gets an element named "Strings", the name ReadFromXML looks for. Its text
  // passes through EscapeControlChars here and UnescapeControlChars on reading.
  for (const std::string& S : Strings) AddTextChild(Node, "Strings", EscapeControlChars(S));
  for (const TSWFNameSpaceObject& N : NameSpaces) {
    // A namespace is written as its name index in the element text, with its kind as an attribute.
    TXMLNode C = AddTextChild(Node, "NameSpace", std::to_string(N.Name));
    SetIntAttribute(C, "Kind", N.Kind);
  }
  for (const TSWFIntegerList& L : NameSpaceSets) {
    TXMLNode C = Node.append_child("NameSpaceSET");
    WriteItems(C, L);
  }
  for (const auto& M : MultiNames) {
    TXMLNode C = Node.append_child("Multiname");
    M->WriteToXML(C);
  }
}

// Appends to the pools rather than replacing them and skips unknown element names.
// TSWFAS3Block::ReadFromXML calls Clear() before calling this.
void TSWFAS3ConstantPool::ReadFromXML(const TXMLNode& Node) {
  for (TXMLNode C : Node.children()) {
    if (!IsElement(C)) continue;
    std::string Name = C.name();
    if (Name == "Int") {
      Integers.push_back(static_cast<int32_t>(TextInt(C)));
    } else if (Name == "UInt") {
      // The text is read as a signed 64-bit integer and then cast, so values from 0 to 4294967295
      // keep their value.
      UIntegers.push_back(static_cast<uint32_t>(TextInt(C)));
    } else if (Name == "Double") {
      Doubles.push_back(XMLTextToDouble(GetNodeText(C)));
    } else if (Name == "Strings") {
      Strings.push_back(UnescapeControlChars(GetNodeText(C)));
    } else if (Name == "NameSpace") {
      NameSpaces.push_back({ByteAttr(C, "Kind"), static_cast<uint32_t>(TextInt(C))});
    } else if (Name == "NameSpaceSET") {
      NameSpaceSets.push_back(ReadItems(C));
    } else if (Name == "Multiname") {
      // The Kind attribute picks the object type just as the kind byte does in the binary path, so
      // an unknown kind throws ESWFReadError here as well.
      TSWFMultiNamePtr M = CreateMultiName(ByteAttr(C, "Kind"));
      M->ReadFromXML(C);
      MultiNames.push_back(std::move(M));
    }
  }
}

// ---------------------------------------------------------------- methods

namespace {
// Flag bits of the method's flags byte. Bits 0x10 and 0x20 have no field here, so they are dropped
// on reading and written as 0.
enum : uint8_t {
  mfNeedArguments = 0x01,
  mfNeedActivation = 0x02,
  mfNeedRest = 0x04,
  mfHasOptional = 0x08,
  mfSetDxns = 0x40,
  mfHasParamNames = 0x80,
};

// Reads in encoding order: parameter count, return type, the parameter types, name and flags. The
// optional values and the parameter names follow only when their flags are set.
void ReadMethod(TBitsEngine& BE, TSWFAS3Method& M) {
  uint32_t ParamCount = ReadCount(BE, 1, "parameters");
  M.ReturnType = ReadU30(BE);
  M.ParamTypes.resize(ParamCount);
  for (int32_t& T : M.ParamTypes) T = static_cast<int32_t>(ReadU30(BE));
  M.Name = ReadU30(BE);
  uint8_t Flags = BE.ReadByte();
  M.NeedArguments = Flags & mfNeedArguments;
  M.NeedActivation = Flags & mfNeedActivation;
  M.NeedRest = Flags & mfNeedRest;
  M.HasOptional = Flags & mfHasOptional;
  M.SetDxns = Flags & mfSetDxns;
  M.HasParamNames = Flags & mfHasParamNames;
  if (M.HasOptional) {
    // Each option is at least a u30 value plus a kind byte, hence the two-byte minimum per entry.
    M.Options.resize(ReadCount(BE, 2, "optional parameters"));
    for (TSWFAS3MethodOptions& O : M.Options) {
      O.Value = ReadU30(BE);
      O.Kind = BE.ReadByte();
    }
  }
  if (M.HasParamNames) {
    // Parameter names have no count of their own; they reuse the parameter count, which is checked
    // again against the bytes now left.
    CheckRoom(BE, ParamCount, 1, "parameter names");
    M.ParamNames.resize(ParamCount);
    for (int32_t& N : M.ParamNames) N = static_cast<int32_t>(ReadU30(BE));
  }
}

void WriteMethod(TBitsEngine& BE, const TSWFAS3Method& M) {
  // The parameter count comes first, but the return type sits between it and the types, matching
  // ReadMethod.
  WriteCount(BE, M.ParamTypes.size());
  WriteU30(BE, M.ReturnType);
  for (int32_t T : M.ParamTypes) WriteU30(BE, static_cast<uint32_t>(T));
  WriteU30(BE, M.Name);
  // The flags are rebuilt from the booleans. HasOptional and HasParamNames, not the list sizes,
  // decide whether the option and name sections are written, so options held while HasOptional is
  // false are not written.
  uint8_t Flags = (M.NeedArguments ? mfNeedArguments : 0) | (M.NeedActivation ? mfNeedActivation : 0) |
                  (M.NeedRest ? mfNeedRest : 0) | (M.HasOptional ? mfHasOptional : 0) |
                  (M.SetDxns ? mfSetDxns : 0) | (M.HasParamNames ? mfHasParamNames : 0);
  BE.WriteByte(Flags);
  if (M.HasOptional) {
    WriteCount(BE, M.Options.size());
    for (const TSWFAS3MethodOptions& O : M.Options) {
      WriteU30(BE, O.Value);
      BE.WriteByte(O.Kind);
    }
  }
  if (!M.HasParamNames) return;
  // One name per parameter; a missing name is 0 (no name).
  for (size_t I = 0; I < M.ParamTypes.size(); ++I) {
    WriteU30(BE, I < M.ParamNames.size() ? static_cast<uint32_t>(M.ParamNames[I]) : 0);
  }
}

// HasOptional and HasParamNames get no attribute of their own; ReadMethodFromXML derives them from
// the Option and Param elements it finds.
void WriteMethodToXML(TXMLNode& Node, const TSWFAS3Method& M) {
  SetIntAttribute(Node, "Name", M.Name);
  SetIntAttribute(Node, "ReturnType", M.ReturnType);
  SetBoolAttribute(Node, "NeedArguments", M.NeedArguments);
  SetBoolAttribute(Node, "NeedActivation", M.NeedActivation);
  SetBoolAttribute(Node, "NeedRest", M.NeedRest);
  SetBoolAttribute(Node, "SetDxns", M.SetDxns);
  for (size_t I = 0; I < M.ParamTypes.size(); ++I) {
    TXMLNode P = Node.append_child("Param");
    SetIntAttribute(P, "Type", M.ParamTypes[I]);
    // A Param gets a Name attribute only while names remain, so the names line up with the first
    // parameters.
    if (I < M.ParamNames.size()) SetIntAttribute(P, "Name", M.ParamNames[I]);
  }
  for (const TSWFAS3MethodOptions& O : M.Options) {
    TXMLNode P = Node.append_child("Option");
    SetIntAttribute(P, "Kind", O.Kind);
    SetIntAttribute(P, "Value", O.Value);
  }
}

// Parameter names read back switch HasParamNames on, so they reach the ABC
// encoding again.
void ReadMethodFromXML(const TXMLNode& Node, TSWFAS3Method& M) {
  M.Name = U32Attr(Node, "Name");
  M.ReturnType = U32Attr(Node, "ReturnType");
  M.NeedArguments = BoolAttr(Node, "NeedArguments");
  M.NeedActivation = BoolAttr(Node, "NeedActivation");
  M.NeedRest = BoolAttr(Node, "NeedRest");
  M.SetDxns = BoolAttr(Node, "SetDxns");
  // Param and Option children may be interleaved; each kind is appended in document order, and any
  // other element is ignored.
  for (TXMLNode C : Node.children()) {
    if (!IsElement(C)) continue;
    if (std::string_view(C.name()) == "Param") {
      M.ParamTypes.push_back(static_cast<int32_t>(GetRequiredIntAttribute(C, "Type")));
      if (HasAttribute(C, "Name")) M.ParamNames.push_back(static_cast<int32_t>(GetRequiredIntAttribute(C, "Name")));
    } else if (std::string_view(C.name()) == "Option") {
      // AddOption also sets HasOptional, so a single Option element is enough for the option
      // section to be written.
      TSWFAS3MethodOptions& O = M.AddOption();
      O.Kind = ByteAttr(C, "Kind");
      O.Value = U32Attr(C, "Value");
    }
  }
  M.HasParamNames = !M.ParamNames.empty();
}
}  // namespace

TSWFAS3MethodOptions& TSWFAS3Method::AddOption() {
  HasOptional = true;
  return Options.emplace_back();
}

// ---------------------------------------------------------------- traits

namespace {
// In the trait kind byte, the low nibble is the trait type and these are the attribute flags. Bit
// 0x80 is not kept.
enum : uint8_t { taFinal = 0x10, taOverride = 0x20, taMetadata = 0x40 };
}

// Clears the list whichever way the flag is set, so turning metadata on always starts from an
// empty list.
void TSWFAS3Trait::SetHasMetadata(bool Value) {
  FHasMetadata = Value;
  FMetadata.clear();
}

// Any call to this marks the trait as having metadata, even one that only reads the list, and
// WriteToStream then emits a metadata list.
TSWFIntegerList& TSWFAS3Trait::GetMetadata() {
  FHasMetadata = true;
  return FMetadata;
}

// Fields come in encoding order: name, kind byte, ID and SpecID. Slot value data follows only for
// slot kinds, and the metadata list only when flagged.
void TSWFAS3Trait::ReadFromStream(TBitsEngine& BE) {
  Name = ReadU30(BE);
  uint8_t Kind = BE.ReadByte();
  TraitType = Kind & 0x0F;
  IsFinal = Kind & taFinal;
  IsOverride = Kind & taOverride;
  SetHasMetadata((Kind & taMetadata) != 0);
  ID = ReadU30(BE);
  SpecID = ReadU30(BE);
  // Reset here so a non-slot trait does not keep the values from an earlier read.
  VIndex = 0;
  VKind = 0;
  if (IsSlot()) {
    VIndex = ReadU30(BE);
    // A VKind byte follows only a nonzero VIndex. With VIndex 0 it stays 0 and is not written
    // back.
    if (VIndex > 0) VKind = BE.ReadByte();
  }
  if (FHasMetadata) FMetadata.ReadFromStream(BE);
}

void TSWFAS3Trait::WriteToStream(TBitsEngine& BE) const {
  WriteU30(BE, Name);
  uint8_t Kind = (TraitType & 0x0F) | (IsFinal ? taFinal : 0) | (IsOverride ? taOverride : 0) |
                 (FHasMetadata ? taMetadata : 0);
  BE.WriteByte(Kind);
  WriteU30(BE, ID);
  WriteU30(BE, SpecID);
  if (IsSlot()) {
    WriteU30(BE, VIndex);
    if (VIndex > 0) BE.WriteByte(VKind);
  }
  if (FHasMetadata) FMetadata.WriteToStream(BE);
}

// Only true flags become attributes; ReadFromXML treats a missing attribute as false.
void TSWFAS3Trait::WriteToXML(TXMLNode& Node) const {
  SetIntAttribute(Node, "ID", ID);
  SetIntAttribute(Node, "SpecID", SpecID);
  SetIntAttribute(Node, "Name", Name);
  SetIntAttribute(Node, "TraitType", TraitType);
  if (IsFinal) SetBoolAttribute(Node, "IsFinal", true);
  if (IsOverride) SetBoolAttribute(Node, "IsOverride", true);
  if (IsSlot()) {
    SetIntAttribute(Node, "VIndex", VIndex);
    SetIntAttribute(Node, "VKind", VKind);
  }
  // An empty metadata list is not written, so a trait flagged with an empty list reads back from
  // XML unflagged.
  if (FHasMetadata && !FMetadata.empty()) {
    TXMLNode M = Node.append_child("Metadata");
    WriteItems(M, FMetadata);
  }
}

void TSWFAS3Trait::ReadFromXML(const TXMLNode& Node) {
  ID = U32Attr(Node, "ID");
  SpecID = U32Attr(Node, "SpecID");
  Name = U32Attr(Node, "Name");
  // Masked to four bits, as in the binary kind byte.
  TraitType = ByteAttr(Node, "TraitType") & 0x0F;
  IsFinal = GetBoolAttribute(Node, "IsFinal", false);
  IsOverride = GetBoolAttribute(Node, "IsOverride", false);
  // VIndex and VKind are required attributes for slot kinds and are ignored for all others.
  if (IsSlot()) {
    VIndex = U32Attr(Node, "VIndex");
    VKind = ByteAttr(Node, "VKind");
  }
  // Metadata is switched on only by a Metadata child element, which GetMetadata marks while the
  // list is filled.
  SetHasMetadata(false);
  if (TXMLNode M = Node.child("Metadata")) GetMetadata() = ReadItems(M);
}

void TSWFAS3Traits::ReadTraits(TBitsEngine& BE) {
  // Each trait takes at least four bytes (name, kind, ID and SpecID), which bounds the count.
  Traits.resize(ReadCount(BE, 4, "traits"));
  for (TSWFAS3Trait& T : Traits) T.ReadFromStream(BE);
}

void TSWFAS3Traits::WriteTraits(TBitsEngine& BE) const {
  WriteCount(BE, Traits.size());
  for (const TSWFAS3Trait& T : Traits) T.WriteToStream(BE);
}

void TSWFAS3Traits::WriteTraitsToXML(TXMLNode& Node) const {
  for (const TSWFAS3Trait& T : Traits) {
    TXMLNode C = Node.append_child("Trait");
    T.WriteToXML(C);
  }
}

// ---------------------------------------------------------------- instances, classes, scripts

namespace {
// Instance flag bits; any other bits in the byte are dropped on reading.
enum : uint8_t { ifSealed = 0x01, ifFinal = 0x02, ifInterface = 0x04, ifProtectedNs = 0x08 };
}

void TSWFAS3InstanceItem::ReadFromStream(TBitsEngine& BE) {
  Name = ReadU30(BE);
  SuperName = ReadU30(BE);
  uint8_t Flags = BE.ReadByte();
  ClassSealed = Flags & ifSealed;
  ClassFinal = Flags & ifFinal;
  ClassInterface = Flags & ifInterface;
  ClassProtectedNs = Flags & ifProtectedNs;
  // The protected namespace index is present in the encoding only when its flag is set; otherwise
  // it is set to 0.
  ProtectedNs = ClassProtectedNs ? ReadU30(BE) : 0;
  Interfaces.ReadFromStream(BE);
  Iinit = ReadU30(BE);
  ReadTraits(BE);
}

void TSWFAS3InstanceItem::WriteToStream(TBitsEngine& BE) const {
  WriteU30(BE, Name);
  WriteU30(BE, SuperName);
  uint8_t Flags = (ClassSealed ? ifSealed : 0) | (ClassFinal ? ifFinal : 0) | (ClassInterface ? ifInterface : 0) |
                  (ClassProtectedNs ? ifProtectedNs : 0);
  BE.WriteByte(Flags);
  if (ClassProtectedNs) WriteU30(BE, ProtectedNs);
  Interfaces.WriteToStream(BE);
  WriteU30(BE, Iinit);
  WriteTraits(BE);
}

// ProtectedNs is written whenever its flag is set, even when the index is 0, because ReadFromXML
// uses the attribute's presence as the flag.
void TSWFAS3InstanceItem::WriteToXML(TXMLNode& Node) const {
  SetIntAttribute(Node, "Name", Name);
  SetIntAttribute(Node, "SuperName", SuperName);
  SetIntAttribute(Node, "Iinit", Iinit);
  if (ClassFinal) SetBoolAttribute(Node, "ClassFinal", true);
  if (ClassInterface) SetBoolAttribute(Node, "ClassInterface", true);
  if (ClassProtectedNs) SetIntAttribute(Node, "ProtectedNs", ProtectedNs);
  if (ClassSealed) SetBoolAttribute(Node, "ClassSealed", true);
  if (!Interfaces.empty()) {
    TXMLNode I = Node.append_child("Interfaces");
    WriteItems(I, Interfaces);
  }
  WriteTraitsToXML(Node);
}

// "ProtectedNs" is present exactly when the flag is set; its value is the
// index, which may be 0.
void TSWFAS3InstanceItem::ReadFromXML(const TXMLNode& Node) {
  Name = U32Attr(Node, "Name");
  SuperName = U32Attr(Node, "SuperName");
  Iinit = U32Attr(Node, "Iinit");
  ClassFinal = GetBoolAttribute(Node, "ClassFinal", false);
  ClassInterface = GetBoolAttribute(Node, "ClassInterface", false);
  ClassSealed = GetBoolAttribute(Node, "ClassSealed", false);
  ClassProtectedNs = HasAttribute(Node, "ProtectedNs");
  ProtectedNs = ClassProtectedNs ? U32Attr(Node, "ProtectedNs") : 0;
  for (TXMLNode C : Node.children()) {
    if (!IsElement(C)) continue;
    if (std::string_view(C.name()) == "Trait") {
      AddTrait().ReadFromXML(C);
    } else {
      // Any element that is not a Trait adds its items to the interface list, so several such
      // elements are concatenated.
      TSWFIntegerList More = ReadItems(C);
      Interfaces.insert(Interfaces.end(), More.begin(), More.end());
    }
  }
}

// Used for both classes and scripts: an initializer method index followed by the traits.
void TSWFAS3ClassInfo::ReadFromStream(TBitsEngine& BE) {
  Init = ReadU30(BE);
  ReadTraits(BE);
}

void TSWFAS3ClassInfo::WriteToStream(TBitsEngine& BE) const {
  WriteU30(BE, Init);
  WriteTraits(BE);
}

void TSWFAS3ClassInfo::WriteToXML(TXMLNode& Node) const {
  SetIntAttribute(Node, "Init", Init);
  WriteTraitsToXML(Node);
}

// Every child element is read as a trait, whatever its name.
void TSWFAS3ClassInfo::ReadFromXML(const TXMLNode& Node) {
  Init = U32Attr(Node, "Init");
  for (TXMLNode C : Node.children()) {
    if (IsElement(C)) AddTrait().ReadFromXML(C);
  }
}

// ---------------------------------------------------------------- method bodies

std::string TSWFAS3MethodBodyInfo::GetCodeText() const { return BytesToHex(Code.data(), Code.size()); }

// The whole code is kept, however long.
void TSWFAS3MethodBodyInfo::SetCodeText(const std::string& Text) { Code = HexToBytes(Text); }

void TSWFAS3MethodBodyInfo::ReadFromStream(TBitsEngine& BE) {
  Method = ReadU30(BE);
  MaxStack = ReadU30(BE);
  LocalCount = ReadU30(BE);
  InitScopeDepth = ReadU30(BE);
  MaxScopeDepth = ReadU30(BE);
  // The code length and, below, the exception count are checked before sizing. An exception record
  // is five u30 values, so it takes at least five bytes.
  Code.resize(ReadCount(BE, 1, "code bytes"));
  BE.ReadBytes(Code.data(), Code.size());
  Exceptions.resize(ReadCount(BE, 5, "exceptions"));
  for (TSWFAS3Exception& E : Exceptions) {
    E.From = ReadU30(BE);
    E.To = ReadU30(BE);
    E.Target = ReadU30(BE);
    E.ExcType = ReadU30(BE);
    E.VarName = ReadU30(BE);
  }
  ReadTraits(BE);
}

void TSWFAS3MethodBodyInfo::WriteToStream(TBitsEngine& BE) const {
  WriteU30(BE, Method);
  WriteU30(BE, MaxStack);
  WriteU30(BE, LocalCount);
  WriteU30(BE, InitScopeDepth);
  WriteU30(BE, MaxScopeDepth);
  WriteCount(BE, Code.size());
  BE.WriteBuffer(Code.data(), static_cast<int64_t>(Code.size()));
  WriteCount(BE, Exceptions.size());
  for (const TSWFAS3Exception& E : Exceptions) {
    WriteU30(BE, E.From);
    WriteU30(BE, E.To);
    WriteU30(BE, E.Target);
    WriteU30(BE, E.ExcType);
    WriteU30(BE, E.VarName);
  }
  WriteTraits(BE);
}

// The code goes out as hex text in a Code element. Exceptions and traits follow as their own
// elements, under the names ReadFromXML looks for.
void TSWFAS3MethodBodyInfo::WriteToXML(TXMLNode& Node) const {
  SetIntAttribute(Node, "Method", Method);
  SetIntAttribute(Node, "MaxStack", MaxStack);
  SetIntAttribute(Node, "LocalCount", LocalCount);
  SetIntAttribute(Node, "InitScopeDepth", InitScopeDepth);
  SetIntAttribute(Node, "MaxScopeDepth", MaxScopeDepth);
  AddTextChild(Node, "Code", GetCodeText());
  for (const TSWFAS3Exception& E : Exceptions) {
    TXMLNode C = Node.append_child("Exception");
    SetIntAttribute(C, "From", E.From);
    SetIntAttribute(C, "To", E.To);
    SetIntAttribute(C, "Target", E.Target);
    SetIntAttribute(C, "ExcType", E.ExcType);
    SetIntAttribute(C, "VarName", E.VarName);
  }
  WriteTraitsToXML(Node);
}

// Each Code element replaces the code read from an earlier one, Exception and Trait elements
// append, and other names are skipped.
void TSWFAS3MethodBodyInfo::ReadFromXML(const TXMLNode& Node) {
  Method = U32Attr(Node, "Method");
  MaxStack = U32Attr(Node, "MaxStack");
  LocalCount = U32Attr(Node, "LocalCount");
  InitScopeDepth = U32Attr(Node, "InitScopeDepth");
  MaxScopeDepth = U32Attr(Node, "MaxScopeDepth");
  for (TXMLNode C : Node.children()) {
    if (!IsElement(C)) continue;
    std::string_view Name = C.name();
    if (Name == "Code") {
      SetCodeText(GetNodeText(C));
    } else if (Name == "Exception") {
      TSWFAS3Exception& E = AddException();
      E.From = U32Attr(C, "From");
      E.To = U32Attr(C, "To");
      E.Target = U32Attr(C, "Target");
      E.ExcType = U32Attr(C, "ExcType");
      E.VarName = U32Attr(C, "VarName");
    } else if (Name == "Trait") {
      AddTrait().ReadFromXML(C);
    }
  }
}

// ---------------------------------------------------------------- the whole block

void TSWFAS3Block::ReadFromStream(TBitsEngine& BE) {
  Clear();
  ConstantPool.ReadFromStream(BE);
  // A method takes at least four bytes (parameter count, return type, name and flags), and a
  // metadata entry at least two (name and item count).
  Methods.Items.resize(ReadCount(BE, 4, "methods"));
  for (TSWFAS3Method& M : Methods.Items) ReadMethod(BE, M);
  Metadata.Items.resize(ReadCount(BE, 2, "metadata entries"));
  for (TSWFAS3MetadataInfo& Info : Metadata.Items) {
    Info.Name = ReadU30(BE);
    Info.Items.resize(ReadCount(BE, 2, "metadata items"));
    for (TSWFAS3MetadataItem& Item : Info.Items) {
      Item.Key = ReadU30(BE);
      Item.Value = ReadU30(BE);
    }
  }
  // One count for both lists: an instance takes at least 6 bytes, a class 2.
  uint32_t ClassCount = ReadCount(BE, 8, "classes");
  // The encoding holds all instances before all classes, so the two loops stay separate and in
  // this order.
  Instances.Items.resize(ClassCount);
  for (TSWFAS3InstanceItem& I : Instances.Items) I.ReadFromStream(BE);
  Classes.Items.resize(ClassCount);
  for (TSWFAS3ClassInfo& C : Classes.Items) C.ReadFromStream(BE);
  // A script is an init index plus a trait count, so two bytes at least. A method body has five
  // u30 header values, a code length, an exception count and a trait count, so eight bytes at
  // least.
  Scripts.Items.resize(ReadCount(BE, 2, "scripts"));
  for (TSWFAS3ClassInfo& S : Scripts.Items) S.ReadFromStream(BE);
  MethodBodies.Items.resize(ReadCount(BE, 8, "method bodies"));
  for (TSWFAS3MethodBodyInfo& B : MethodBodies.Items) B.ReadFromStream(BE);
}

// Instances and classes share one count in the encoding, so they must pair up.
void TSWFAS3Block::WriteToStream(TBitsEngine& BE) const {
  // Checked before anything is written, so a mismatch throws with the stream untouched.
  if (Instances.Count() != Classes.Count()) {
    throw ELumivoxError("AS3 block: " + std::to_string(Instances.Count()) + " instances but " +
                        std::to_string(Classes.Count()) + " classes");
  }
  ConstantPool.WriteToStream(BE);
  WriteCount(BE, Methods.Count());
  for (const TSWFAS3Method& M : Methods.Items) WriteMethod(BE, M);
  WriteCount(BE, Metadata.Count());
  for (const TSWFAS3MetadataInfo& Info : Metadata.Items) {
    WriteU30(BE, Info.Name);
    WriteCount(BE, Info.Items.size());
    for (const TSWFAS3MetadataItem& Item : Info.Items) {
      WriteU30(BE, Item.Key);
      WriteU30(BE, Item.Value);
    }
  }
  // This is the shared count; it equals the instance count after the check above.
  WriteCount(BE, Classes.Count());
  for (const TSWFAS3InstanceItem& I : Instances.Items) I.WriteToStream(BE);
  for (const TSWFAS3ClassInfo& C : Classes.Items) C.WriteToStream(BE);
  WriteCount(BE, Scripts.Count());
  for (const TSWFAS3ClassInfo& S : Scripts.Items) S.WriteToStream(BE);
  WriteCount(BE, MethodBodies.Count());
  for (const TSWFAS3MethodBodyInfo& B : MethodBodies.Items) B.WriteToStream(BE);
}

// Each list gets its own container element, written even when it is empty. ReadFromXML picks the
// containers by name, in any order.
void TSWFAS3Block::WriteToXML(TXMLNode& Node) const {
  TXMLNode Pool = Node.append_child("ConstantPool");
  ConstantPool.WriteToXML(Pool);
  TXMLNode MethodsNode = Node.append_child("Methods");
  for (const TSWFAS3Method& M : Methods.Items) {
    TXMLNode C = MethodsNode.append_child("Method");
    WriteMethodToXML(C, M);
  }
  TXMLNode MetadataNode = Node.append_child("Metadata");
  for (const TSWFAS3MetadataInfo& Info : Metadata.Items) {
    TXMLNode C = MetadataNode.append_child("MetadataInfo");
    SetIntAttribute(C, "Name", Info.Name);
    for (const TSWFAS3MetadataItem& Item : Info.Items) {
      TXMLNode I = C.append_child("Item");
      SetIntAttribute(I, "Key", Item.Key);
      SetIntAttribute(I, "Value", Item.Value);
    }
  }
  TXMLNode InstancesNode = Node.append_child("Instances");
  for (const TSWFAS3InstanceItem& I : Instances.Items) {
    TXMLNode C = InstancesNode.append_child("Instance");
    I.WriteToXML(C);
  }
  TXMLNode ClassesNode = Node.append_child("Classes");
  for (const TSWFAS3ClassInfo& Cl : Classes.Items) {
    TXMLNode C = ClassesNode.append_child("Class");
    Cl.WriteToXML(C);
  }
  TXMLNode ScriptsNode = Node.append_child("Scripts");
  for (const TSWFAS3ClassInfo& S : Scripts.Items) {
    TXMLNode C = ScriptsNode.append_child("Script");
    S.WriteToXML(C);
  }
  TXMLNode BodiesNode = Node.append_child("MethodBodies");
  for (const TSWFAS3MethodBodyInfo& B : MethodBodies.Items) {
    TXMLNode C = BodiesNode.append_child("MethodBody");
    B.WriteToXML(C);
  }
}

namespace {
// Adds one list entry per child element and lets ReadOne fill it; non-element children are
// skipped.
template <class T, class F>
void ReadChildList(const TXMLNode& Parent, TSWFAS3List<T>& List, F ReadOne) {
  for (TXMLNode C : Parent.children()) {
    if (IsElement(C)) ReadOne(C, List.Add());
  }
}
}  // namespace

// Clears the block, then dispatches each top-level element by name. Elements with other names are
// ignored, and a repeated container appends to the same list. The instance and class counts are
// not compared here; WriteToStream does that.
void TSWFAS3Block::ReadFromXML(const TXMLNode& Node) {
  Clear();
  for (TXMLNode Part : Node.children()) {
    if (!IsElement(Part)) continue;
    std::string_view Name = Part.name();
    if (Name == "ConstantPool") {
      ConstantPool.ReadFromXML(Part);
    } else if (Name == "Methods") {
      ReadChildList(Part, Methods, [](const TXMLNode& C, TSWFAS3Method& M) { ReadMethodFromXML(C, M); });
    } else if (Name == "Metadata") {
      ReadChildList(Part, Metadata, [](const TXMLNode& C, TSWFAS3MetadataInfo& Info) {
        Info.Name = U32Attr(C, "Name");
        // Every child element of a MetadataInfo becomes an item, whatever its name.
        for (TXMLNode I : C.children()) {
          if (!IsElement(I)) continue;
          TSWFAS3MetadataItem& Item = Info.AddItem();
          Item.Key = U32Attr(I, "Key");
          Item.Value = U32Attr(I, "Value");
        }
      });
    } else if (Name == "Instances") {
      ReadChildList(Part, Instances, [](const TXMLNode& C, TSWFAS3InstanceItem& I) { I.ReadFromXML(C); });
    } else if (Name == "Classes") {
      ReadChildList(Part, Classes, [](const TXMLNode& C, TSWFAS3ClassInfo& I) { I.ReadFromXML(C); });
    } else if (Name == "Scripts") {
      ReadChildList(Part, Scripts, [](const TXMLNode& C, TSWFAS3ClassInfo& I) { I.ReadFromXML(C); });
    } else if (Name == "MethodBodies") {
      ReadChildList(Part, MethodBodies, [](const TXMLNode& C, TSWFAS3MethodBodyInfo& B) { B.ReadFromXML(C); });
    }
  }
}

}  // namespace lumivox
