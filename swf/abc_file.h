#pragma once
// The decoded ActionScript 3 bytecode block (an ABC file): constant pool,
// method signatures, metadata, instances, classes, scripts and method bodies.
// Method code stays opaque bytes. Every reader is bounded by the bytes left in
// its stream: counts are checked against them before anything is allocated.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "swf/bits_engine.h"
#include "swf/xml_values.h"

namespace lumivox {

// A list of u30 values (namespace sets, parameter types, interfaces, metadata indexes).
class TSWFIntegerList : public std::vector<int32_t> {
public:
  using std::vector<int32_t>::vector;
  // The count and then each entry, as u30.
  void WriteToStream(TBitsEngine& BE) const;
  void ReadFromStream(TBitsEngine& BE);
};

struct TSWFNameSpaceObject {
  uint8_t Kind = 0;
  uint32_t Name = 0;  // string index
  bool operator==(const TSWFNameSpaceObject&) const = default;
};

// A multiname; the kind selects the class and so the fields.
class TSWFBasedMultiNameObject {
public:
  uint8_t Kind = 0;

  TSWFBasedMultiNameObject() = default;
  virtual ~TSWFBasedMultiNameObject() = default;
  virtual void ReadFromStream(TBitsEngine& BE);
  virtual void WriteToStream(TBitsEngine& BE) const;
  virtual void ReadFromXML(const TXMLNode& Node);
  virtual void WriteToXML(TXMLNode& Node) const;
  virtual std::unique_ptr<TSWFBasedMultiNameObject> Clone() const;

protected:
  TSWFBasedMultiNameObject(const TSWFBasedMultiNameObject&) = default;
  TSWFBasedMultiNameObject& operator=(const TSWFBasedMultiNameObject&) = default;
};

using TSWFMultiNamePtr = std::unique_ptr<TSWFBasedMultiNameObject>;

// QName, QNameA (0x07, 0x0D).
class TSWFmnQName : public TSWFBasedMultiNameObject {
public:
  uint32_t NameSpace = 0;
  uint32_t Name = 0;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteToStream(TBitsEngine& BE) const override;
  void ReadFromXML(const TXMLNode& Node) override;
  void WriteToXML(TXMLNode& Node) const override;
  TSWFMultiNamePtr Clone() const override;
};

// RTQName, RTQNameA (0x0F, 0x10).
class TSWFmnRTQName : public TSWFBasedMultiNameObject {
public:
  uint32_t Name = 0;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteToStream(TBitsEngine& BE) const override;
  void ReadFromXML(const TXMLNode& Node) override;
  void WriteToXML(TXMLNode& Node) const override;
  TSWFMultiNamePtr Clone() const override;
};

// Multiname, MultinameA (0x09, 0x0E).
class TSWFmnMultiname : public TSWFBasedMultiNameObject {
public:
  uint32_t NameSpaceSET = 0;
  uint32_t Name = 0;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteToStream(TBitsEngine& BE) const override;
  void ReadFromXML(const TXMLNode& Node) override;
  void WriteToXML(TXMLNode& Node) const override;
  TSWFMultiNamePtr Clone() const override;
};

// MultinameL, MultinameLA (0x1B, 0x1C).
class TSWFmnMultinameL : public TSWFBasedMultiNameObject {
public:
  uint32_t NameSpaceSET = 0;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteToStream(TBitsEngine& BE) const override;
  void ReadFromXML(const TXMLNode& Node) override;
  void WriteToXML(TXMLNode& Node) const override;
  TSWFMultiNamePtr Clone() const override;
};

// A parameterised type name such as Vector.<int> (0x1D): the generic type's
// multiname and the multinames of its parameters.
class TSWFmnTypeName : public TSWFBasedMultiNameObject {
public:
  uint32_t Name = 0;
  TSWFIntegerList Params;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteToStream(TBitsEngine& BE) const override;
  void ReadFromXML(const TXMLNode& Node) override;
  void WriteToXML(TXMLNode& Node) const override;
  TSWFMultiNamePtr Clone() const override;
};

// The multiname object for a kind; raises ESWFReadError for a kind that is no multiname.
TSWFMultiNamePtr CreateMultiName(uint8_t Kind);

class TSWFAS3ConstantPool {
public:
  TSWFIntegerList Integers;
  std::vector<uint32_t> UIntegers;
  std::vector<double> Doubles;
  std::vector<std::string> Strings;
  std::vector<TSWFNameSpaceObject> NameSpaces;
  std::vector<TSWFIntegerList> NameSpaceSets;
  std::vector<TSWFMultiNamePtr> MultiNames;

  TSWFAS3ConstantPool() = default;
  TSWFAS3ConstantPool(const TSWFAS3ConstantPool& Source);
  TSWFAS3ConstantPool& operator=(const TSWFAS3ConstantPool& Source);
  TSWFAS3ConstantPool(TSWFAS3ConstantPool&&) = default;
  TSWFAS3ConstantPool& operator=(TSWFAS3ConstantPool&&) = default;

  // Index -1 appends; any other index replaces that entry.
  void SetInteger(int Index, int32_t Value);
  void SetUInteger(int Index, uint32_t Value);
  void SetDouble(int Index, double Value);
  void SetString(int Index, const std::string& Value);
  void SetNameSpace(int Index, const TSWFNameSpaceObject& Value);
  void SetNameSpaceSet(int Index, const TSWFIntegerList& Value);
  void SetMultiName(int Index, TSWFMultiNamePtr Value);

  // The leading byte is skipped when read and written as 0.
  void ReadFromStream(TBitsEngine& BE);
  void WriteToStream(TBitsEngine& BE) const;
  void ReadFromXML(const TXMLNode& Node);
  void WriteToXML(TXMLNode& Node) const;
};

struct TSWFAS3MethodOptions {
  uint32_t Value = 0;
  uint8_t Kind = 0;
};

struct TSWFAS3Method {
  bool HasOptional = false;
  bool HasParamNames = false;
  uint32_t Name = 0;
  bool NeedActivation = false;
  bool NeedArguments = false;
  bool NeedRest = false;
  std::vector<TSWFAS3MethodOptions> Options;
  TSWFIntegerList ParamNames;
  TSWFIntegerList ParamTypes;
  uint32_t ReturnType = 0;
  bool SetDxns = false;

  TSWFAS3MethodOptions& AddOption();
};

struct TSWFAS3MetadataItem {
  uint32_t Key = 0;
  uint32_t Value = 0;
};

struct TSWFAS3MetadataInfo {
  std::vector<TSWFAS3MetadataItem> Items;
  uint32_t Name = 0;
  TSWFAS3MetadataItem& AddItem() { return Items.emplace_back(); }
};

class TSWFAS3Trait {
public:
  uint32_t ID = 0;
  bool IsFinal = false;
  bool IsOverride = false;
  uint32_t Name = 0;
  uint8_t TraitType = 0;  // 0 slot, 1 method, 2 getter, 3 setter, 4 class, 5 function, 6 const
  uint32_t SpecID = 0;
  uint32_t VIndex = 0;
  uint8_t VKind = 0;

  bool HasMetadata() const { return FHasMetadata; }
  void SetHasMetadata(bool Value);
  // Creates the list on first use.
  TSWFIntegerList& GetMetadata();
  const TSWFIntegerList& Metadata() const { return FMetadata; }
  bool IsSlot() const { return TraitType == 0 || TraitType == 6; }

  void ReadFromStream(TBitsEngine& BE);
  void WriteToStream(TBitsEngine& BE) const;
  void ReadFromXML(const TXMLNode& Node);
  void WriteToXML(TXMLNode& Node) const;

private:
  bool FHasMetadata = false;
  TSWFIntegerList FMetadata;
};

class TSWFAS3Traits {
public:
  std::vector<TSWFAS3Trait> Traits;

  TSWFAS3Trait& AddTrait() { return Traits.emplace_back(); }
  void ReadTraits(TBitsEngine& BE);
  void WriteTraits(TBitsEngine& BE) const;
  void WriteTraitsToXML(TXMLNode& Node) const;
};

class TSWFAS3InstanceItem : public TSWFAS3Traits {
public:
  bool ClassFinal = false;
  bool ClassInterface = false;
  bool ClassProtectedNs = false;
  bool ClassSealed = false;
  uint32_t Iinit = 0;
  TSWFIntegerList Interfaces;
  uint32_t Name = 0;
  uint32_t ProtectedNs = 0;
  uint32_t SuperName = 0;

  void ReadFromStream(TBitsEngine& BE);
  void WriteToStream(TBitsEngine& BE) const;
  void ReadFromXML(const TXMLNode& Node);
  void WriteToXML(TXMLNode& Node) const;
};

// A class, or a script (an init method and its traits).
class TSWFAS3ClassInfo : public TSWFAS3Traits {
public:
  uint32_t Init = 0;

  void ReadFromStream(TBitsEngine& BE);
  void WriteToStream(TBitsEngine& BE) const;
  void ReadFromXML(const TXMLNode& Node);
  void WriteToXML(TXMLNode& Node) const;
};

struct TSWFAS3Exception {
  uint32_t ExcType = 0;
  uint32_t From = 0;
  uint32_t Target = 0;
  uint32_t VarName = 0;
  uint32_t To = 0;
};

class TSWFAS3MethodBodyInfo : public TSWFAS3Traits {
public:
  std::vector<uint8_t> Code;
  std::vector<TSWFAS3Exception> Exceptions;
  uint32_t InitScopeDepth = 0;
  uint32_t LocalCount = 0;
  uint32_t MaxScopeDepth = 0;
  uint32_t MaxStack = 0;
  uint32_t Method = 0;

  TSWFAS3Exception& AddException() { return Exceptions.emplace_back(); }
  std::string GetCodeText() const;
  void SetCodeText(const std::string& Text);

  void ReadFromStream(TBitsEngine& BE);
  void WriteToStream(TBitsEngine& BE) const;
  void ReadFromXML(const TXMLNode& Node);
  void WriteToXML(TXMLNode& Node) const;
};

// An owning list with the add operation of the block's lists.
template <class T>
class TSWFAS3List {
public:
  std::vector<T> Items;

  T& Add() { return Items.emplace_back(); }
  size_t Count() const { return Items.size(); }
  T& operator[](size_t Index) { return Items.at(Index); }
  const T& operator[](size_t Index) const { return Items.at(Index); }
};

using TSWFAS3Methods = TSWFAS3List<TSWFAS3Method>;
using TSWFAS3Metadata = TSWFAS3List<TSWFAS3MetadataInfo>;
using TSWFAS3Instance = TSWFAS3List<TSWFAS3InstanceItem>;
using TSWFAS3Classes = TSWFAS3List<TSWFAS3ClassInfo>;
using TSWFAS3Scripts = TSWFAS3List<TSWFAS3ClassInfo>;
using TSWFAS3MethodBodies = TSWFAS3List<TSWFAS3MethodBodyInfo>;

// The seven parts of a decoded block, in ABC order.
class TSWFAS3Block {
public:
  TSWFAS3ConstantPool ConstantPool;
  TSWFAS3Methods Methods;
  TSWFAS3Metadata Metadata;
  TSWFAS3Instance Instances;
  TSWFAS3Classes Classes;
  TSWFAS3Scripts Scripts;
  TSWFAS3MethodBodies MethodBodies;

  void Clear() { *this = TSWFAS3Block(); }
  // From the constant pool's leading byte to the end of the method bodies.
  void ReadFromStream(TBitsEngine& BE);
  void WriteToStream(TBitsEngine& BE) const;
  // The seven child elements "ConstantPool" .. "MethodBodies".
  void ReadFromXML(const TXMLNode& Node);
  void WriteToXML(TXMLNode& Node) const;
};

}  // namespace lumivox
