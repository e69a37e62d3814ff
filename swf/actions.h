#pragma once
// AS1/AS2 actions: one class per action code, each reading and writing its own
// record and its own XML element; the typed values of Push; the offset markers
// that stand for branch targets until a list is written.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "swf/bits_engine.h"
#include "swf/xml_values.h"

namespace lumivox {

class TSWFOffsetMarker;
class TSWFTryOffsetMarker;

class TSWFAction {
public:
  explicit TSWFAction(uint8_t Code) : ActionCode(Code) {}
  virtual ~TSWFAction() = default;
  TSWFAction(const TSWFAction&) = delete;
  TSWFAction& operator=(const TSWFAction&) = delete;

  const uint8_t ActionCode;
  // Set by the reader before the body is read; recomputed at every write.
  uint16_t BodyLength = 0;
  // Bytes of a record body after the part the action understands; written
  // back after the body so junk in files survives.
  std::vector<uint8_t> TrailingBytes;

  // Source is an action of the same class.
  virtual void Assign(const TSWFAction& Source);
  virtual int MinVersion() const { return 3; }
  // Reads the body from an engine bounded by the record's length.
  virtual void ReadFromStream(TBitsEngine& BE);
  virtual void WriteActionBody(TBitsEngine& BE);
  // The whole record: code, length word and body.
  virtual void WriteToStream(TBitsEngine& BE);
  virtual void ReadFromXML(const TXMLNode& Node);
  virtual void WriteToXML(TXMLNode& Node);

  // Bytes the record takes in a file: 1 below 0x80, else 3 + BodyLength;
  // markers take none and raw actions their own bytes.
  virtual uint32_t GetFullSize() const { return ActionCode < 0x80 ? 1u : 3u + BodyLength; }
  // Adds a child element named after the action and writes the action into it.
  TXMLNode WriteXMLElement(TXMLNode& Parent);
  // Reads the action from its element (ReadFromXML and the kept trailing bytes).
  void ReadXMLElement(const TXMLNode& Node);
  std::string XMLElementName() const;
};

using TSWFActionPtr = std::unique_ptr<TSWFAction>;

class TSWFAction4 : public TSWFAction {
public:
  using TSWFAction::TSWFAction;
  int MinVersion() const override { return 4; }
};
class TSWFAction5 : public TSWFAction {
public:
  using TSWFAction::TSWFAction;
  int MinVersion() const override { return 5; }
};
class TSWFAction6 : public TSWFAction {
public:
  using TSWFAction::TSWFAction;
  int MinVersion() const override { return 6; }
};
class TSWFAction7 : public TSWFAction {
public:
  using TSWFAction::TSWFAction;
  int MinVersion() const override { return 7; }
};

// An action without a body (every code below 0x80).
template <uint8_t Code, class Base>
class TSWFSimpleAction : public Base {
public:
  TSWFSimpleAction() : Base(Code) {}
};

using TSWFActionNextFrame = TSWFSimpleAction<0x04, TSWFAction>;
using TSWFActionPreviousFrame = TSWFSimpleAction<0x05, TSWFAction>;
using TSWFActionPlay = TSWFSimpleAction<0x06, TSWFAction>;
using TSWFActionStop = TSWFSimpleAction<0x07, TSWFAction>;
using TSWFActionToggleQuality = TSWFSimpleAction<0x08, TSWFAction>;
using TSWFActionStopSounds = TSWFSimpleAction<0x09, TSWFAction>;
using TSWFActionAdd = TSWFSimpleAction<0x0A, TSWFAction4>;
using TSWFActionSubtract = TSWFSimpleAction<0x0B, TSWFAction4>;
using TSWFActionMultiply = TSWFSimpleAction<0x0C, TSWFAction4>;
using TSWFActionDivide = TSWFSimpleAction<0x0D, TSWFAction4>;
using TSWFActionEquals = TSWFSimpleAction<0x0E, TSWFAction4>;
using TSWFActionLess = TSWFSimpleAction<0x0F, TSWFAction4>;
using TSWFActionAnd = TSWFSimpleAction<0x10, TSWFAction4>;
using TSWFActionOr = TSWFSimpleAction<0x11, TSWFAction4>;
using TSWFActionNot = TSWFSimpleAction<0x12, TSWFAction4>;
using TSWFActionStringEquals = TSWFSimpleAction<0x13, TSWFAction4>;
using TSWFActionStringLength = TSWFSimpleAction<0x14, TSWFAction4>;
using TSWFActionStringExtract = TSWFSimpleAction<0x15, TSWFAction4>;
using TSWFActionPop = TSWFSimpleAction<0x17, TSWFAction4>;
using TSWFActionToInteger = TSWFSimpleAction<0x18, TSWFAction4>;
using TSWFActionGetVariable = TSWFSimpleAction<0x1C, TSWFAction4>;
using TSWFActionSetVariable = TSWFSimpleAction<0x1D, TSWFAction4>;
using TSWFActionSetTarget2 = TSWFSimpleAction<0x20, TSWFAction4>;
using TSWFActionStringAdd = TSWFSimpleAction<0x21, TSWFAction4>;
using TSWFActionGetProperty = TSWFSimpleAction<0x22, TSWFAction4>;
using TSWFActionSetProperty = TSWFSimpleAction<0x23, TSWFAction4>;
using TSWFActionCloneSprite = TSWFSimpleAction<0x24, TSWFAction4>;
using TSWFActionRemoveSprite = TSWFSimpleAction<0x25, TSWFAction4>;
using TSWFActionTrace = TSWFSimpleAction<0x26, TSWFAction4>;
using TSWFActionStartDrag = TSWFSimpleAction<0x27, TSWFAction4>;
using TSWFActionEndDrag = TSWFSimpleAction<0x28, TSWFAction4>;
using TSWFActionStringLess = TSWFSimpleAction<0x29, TSWFAction4>;
using TSWFActionThrow = TSWFSimpleAction<0x2A, TSWFAction7>;
using TSWFActionCastOp = TSWFSimpleAction<0x2B, TSWFAction7>;
using TSWFActionImplementsOp = TSWFSimpleAction<0x2C, TSWFAction7>;
using TSWFActionFSCommand2 = TSWFSimpleAction<0x2D, TSWFAction4>;
using TSWFActionRandomNumber = TSWFSimpleAction<0x30, TSWFAction4>;
using TSWFActionMBStringLength = TSWFSimpleAction<0x31, TSWFAction4>;
using TSWFActionCharToAscii = TSWFSimpleAction<0x32, TSWFAction4>;
using TSWFActionAsciiToChar = TSWFSimpleAction<0x33, TSWFAction4>;
using TSWFActionGetTime = TSWFSimpleAction<0x34, TSWFAction4>;
using TSWFActionMBStringExtract = TSWFSimpleAction<0x35, TSWFAction4>;
using TSWFActionMBCharToAscii = TSWFSimpleAction<0x36, TSWFAction4>;
using TSWFActionMBAsciiToChar = TSWFSimpleAction<0x37, TSWFAction4>;
using TSWFActionDelete = TSWFSimpleAction<0x3A, TSWFAction5>;
using TSWFActionDelete2 = TSWFSimpleAction<0x3B, TSWFAction5>;
using TSWFActionDefineLocal = TSWFSimpleAction<0x3C, TSWFAction5>;
using TSWFActionCallFunction = TSWFSimpleAction<0x3D, TSWFAction5>;
using TSWFActionReturn = TSWFSimpleAction<0x3E, TSWFAction5>;
using TSWFActionModulo = TSWFSimpleAction<0x3F, TSWFAction5>;
using TSWFActionNewObject = TSWFSimpleAction<0x40, TSWFAction5>;
using TSWFActionDefineLocal2 = TSWFSimpleAction<0x41, TSWFAction5>;
using TSWFActionInitArray = TSWFSimpleAction<0x42, TSWFAction5>;
using TSWFActionInitObject = TSWFSimpleAction<0x43, TSWFAction5>;
using TSWFActionTypeOf = TSWFSimpleAction<0x44, TSWFAction5>;
using TSWFActionTargetPath = TSWFSimpleAction<0x45, TSWFAction5>;
using TSWFActionEnumerate = TSWFSimpleAction<0x46, TSWFAction5>;
using TSWFActionAdd2 = TSWFSimpleAction<0x47, TSWFAction5>;
using TSWFActionLess2 = TSWFSimpleAction<0x48, TSWFAction5>;
using TSWFActionEquals2 = TSWFSimpleAction<0x49, TSWFAction5>;
using TSWFActionToNumber = TSWFSimpleAction<0x4A, TSWFAction5>;
using TSWFActionToString = TSWFSimpleAction<0x4B, TSWFAction5>;
using TSWFActionPushDuplicate = TSWFSimpleAction<0x4C, TSWFAction5>;
using TSWFActionStackSwap = TSWFSimpleAction<0x4D, TSWFAction5>;
using TSWFActionGetMember = TSWFSimpleAction<0x4E, TSWFAction5>;
using TSWFActionSetMember = TSWFSimpleAction<0x4F, TSWFAction5>;
using TSWFActionIncrement = TSWFSimpleAction<0x50, TSWFAction5>;
using TSWFActionDecrement = TSWFSimpleAction<0x51, TSWFAction5>;
using TSWFActionCallMethod = TSWFSimpleAction<0x52, TSWFAction5>;
using TSWFActionNewMethod = TSWFSimpleAction<0x53, TSWFAction5>;
using TSWFActionInstanceOf = TSWFSimpleAction<0x54, TSWFAction6>;
using TSWFActionEnumerate2 = TSWFSimpleAction<0x55, TSWFAction6>;
using TSWFActionBitAnd = TSWFSimpleAction<0x60, TSWFAction5>;
using TSWFActionBitOr = TSWFSimpleAction<0x61, TSWFAction5>;
using TSWFActionBitXor = TSWFSimpleAction<0x62, TSWFAction5>;
using TSWFActionBitLShift = TSWFSimpleAction<0x63, TSWFAction5>;
using TSWFActionBitRShift = TSWFSimpleAction<0x64, TSWFAction5>;
using TSWFActionBitURShift = TSWFSimpleAction<0x65, TSWFAction5>;
using TSWFActionStrictEquals = TSWFSimpleAction<0x66, TSWFAction6>;
using TSWFActionGreater = TSWFSimpleAction<0x67, TSWFAction6>;
using TSWFActionStringGreater = TSWFSimpleAction<0x68, TSWFAction6>;
using TSWFActionExtends = TSWFSimpleAction<0x69, TSWFAction7>;

// ---------------------------------------------------------------------------
// Offset markers

// A branch's reference to its marker. A branch that is not in a list yet
// owns the marker it made; an action list takes such markers over as soon as
// the branch enters it. The marker knows every slot that refers to it, so
// freeing a marker detaches its branches instead of leaving them dangling.
class TSWFMarkerSlot {
public:
  TSWFMarkerSlot() = default;
  ~TSWFMarkerSlot();
  TSWFMarkerSlot(const TSWFMarkerSlot&) = delete;
  TSWFMarkerSlot& operator=(const TSWFMarkerSlot&) = delete;

  TSWFOffsetMarker* Get() const { return Ptr; }
  // Refers to a marker that stands (or will stand) in a list; an unplaced
  // marker this slot owned is freed.
  void Set(TSWFOffsetMarker* Marker);
  // Takes ownership of a marker that is not in a list yet.
  void Own(std::unique_ptr<TSWFOffsetMarker> Marker);
  // Hands the owned marker over (to a list); the slot keeps referring to it.
  std::unique_ptr<TSWFOffsetMarker> Release();
  bool Owns() const { return Owned != nullptr; }
  // The marker this slot referred to was freed while the branch still used it.
  bool Detached() const { return WasDetached; }

private:
  friend class TSWFOffsetMarker;
  void Refer(TSWFOffsetMarker* Marker);
  void Unrefer();

  std::unique_ptr<TSWFOffsetMarker> Owned;
  TSWFOffsetMarker* Ptr = nullptr;
  bool WasDetached = false;
};

// A pseudo action (code 255) that marks a place in a list and writes no bytes.
class TSWFOffsetMarker : public TSWFAction {
public:
  TSWFOffsetMarker();
  ~TSWFOffsetMarker() override;

  bool Placed = false;
  bool JumpBack = true;
  bool ComputeOffset = true;
  std::string Label;
  int64_t FieldPosition = 0;
  uint8_t OffsetSize = 2;
  int64_t Position = 0;

  void Assign(const TSWFAction& Source) override;
  void WriteActionBody(TBitsEngine& BE) override;
  void WriteToStream(TBitsEngine& BE) override { WriteActionBody(BE); }
  void ReadFromXML(const TXMLNode& Node) override;
  void WriteToXML(TXMLNode& Node) override;
  uint32_t GetFullSize() const override { return 0; }

  // The branch side of offset resolution: writes the offset when the marker
  // was already written in this pass, else a placeholder the marker patches.
  // Signed: the field may hold a backward (negative) offset.
  void WriteOffsetField(TBitsEngine& BE, bool Signed = true);
  // Forgets the positions of the previous write (called before each write of a list).
  virtual void ResetWriteState();
  bool WrittenInThisPass() const { return Written; }

  TSWFMarkerSlot* OwnerSlot = nullptr;  // the branch slot owning an unplaced marker
  // Whether a branch still refers to this marker.
  bool IsReferenced() const { return !Referrers.empty(); }

protected:
  struct TPendingField {
    int64_t FieldPosition;
    uint8_t OffsetSize;
    bool Signed;
  };
  // Where the count of a pending field starts: the end of the field.
  virtual int64_t CountBase(const TPendingField& Field) const { return Field.FieldPosition + Field.OffsetSize; }
  // Writes the values of the waiting fields over their placeholders.
  void PatchPendingFields(TBitsEngine& BE);
  bool HasPendingFields() const { return !Pending.empty(); }
  void MarkWritten() { Written = true; }

private:
  friend class TSWFMarkerSlot;
  std::vector<TPendingField> Pending;
  bool Written = false;
  std::vector<TSWFMarkerSlot*> Referrers;
};

// Marks the end of one block of a Try; sizes count from the end of the
// preceding block (or of the Try record for the try block).
class TSWFTryOffsetMarker : public TSWFOffsetMarker {
public:
  TSWFTryOffsetMarker* PrevMarker = nullptr;
  int64_t BlockStart = 0;  // end of the Try record, set when the Try is written

  void WriteActionBody(TBitsEngine& BE) override;
  void ResetWriteState() override;

protected:
  int64_t CountBase(const TPendingField& Field) const override;

private:
  // A later block's end marker that stands before this one (an empty block):
  // its size is patched once this marker's place is known.
  TSWFTryOffsetMarker* Waiting = nullptr;
};

// ---------------------------------------------------------------------------
// Actions with bodies

class TSWFActionGotoFrame : public TSWFAction {
public:
  explicit TSWFActionGotoFrame(uint16_t AFrame) : TSWFAction(0x81), Frame(AFrame) {}
  uint16_t Frame = 0;
  void Assign(const TSWFAction& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteActionBody(TBitsEngine& BE) override;
  void ReadFromXML(const TXMLNode& Node) override;
  void WriteToXML(TXMLNode& Node) override;
};

class TSWFActionGetUrl : public TSWFAction {
public:
  TSWFActionGetUrl(std::string AURL, std::string ATarget)
      : TSWFAction(0x83), Target(std::move(ATarget)), URL(std::move(AURL)) {}
  std::string Target, URL;
  void Assign(const TSWFAction& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteActionBody(TBitsEngine& BE) override;
  void ReadFromXML(const TXMLNode& Node) override;
  void WriteToXML(TXMLNode& Node) override;
};

class TSWFActionStoreRegister : public TSWFAction5 {
public:
  explicit TSWFActionStoreRegister(uint8_t Register) : TSWFAction5(0x87), RegisterNumber(Register) {}
  uint8_t RegisterNumber = 0;
  void Assign(const TSWFAction& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteActionBody(TBitsEngine& BE) override;
  void ReadFromXML(const TXMLNode& Node) override;
  void WriteToXML(TXMLNode& Node) override;
};

class TSWFActionConstantPool : public TSWFAction5 {
public:
  TSWFActionConstantPool() : TSWFAction5(0x88) {}
  std::vector<std::string> Constants;
  void Assign(const TSWFAction& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteActionBody(TBitsEngine& BE) override;
  void ReadFromXML(const TXMLNode& Node) override;
  void WriteToXML(TXMLNode& Node) override;
};

class TSWFActionWaitForFrame : public TSWFAction {
public:
  TSWFActionWaitForFrame(uint16_t AFrame, uint8_t ASkipCount)
      : TSWFAction(0x8A), Frame(AFrame), SkipCount(ASkipCount) {}
  uint16_t Frame = 0;
  uint8_t SkipCount = 0;
  void Assign(const TSWFAction& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteActionBody(TBitsEngine& BE) override;
  void ReadFromXML(const TXMLNode& Node) override;
  void WriteToXML(TXMLNode& Node) override;
};

class TSWFActionSetTarget : public TSWFAction {
public:
  explicit TSWFActionSetTarget(std::string ATargetName) : TSWFAction(0x8B), TargetName(std::move(ATargetName)) {}
  std::string TargetName;
  void Assign(const TSWFAction& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteActionBody(TBitsEngine& BE) override;
  void ReadFromXML(const TXMLNode& Node) override;
  void WriteToXML(TXMLNode& Node) override;
};

class TSWFActionGoToLabel : public TSWFAction {
public:
  explicit TSWFActionGoToLabel(std::string ALabel) : TSWFAction(0x8C), Label(std::move(ALabel)) {}
  std::string Label;
  void Assign(const TSWFAction& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteActionBody(TBitsEngine& BE) override;
  void ReadFromXML(const TXMLNode& Node) override;
  void WriteToXML(TXMLNode& Node) override;
};

// New actions have an empty body; the skip-count byte a file carries is kept.
class TSWFActionWaitForFrame2 : public TSWFAction4 {
public:
  TSWFActionWaitForFrame2() : TSWFAction4(0x8D) {}
  bool HasSkipCount = false;
  uint8_t SkipCount = 0;
  void Assign(const TSWFAction& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteActionBody(TBitsEngine& BE) override;
  void ReadFromXML(const TXMLNode& Node) override;
  void WriteToXML(TXMLNode& Node) override;
};

class TSWFActionDefineFunction : public TSWFAction5 {
public:
  TSWFActionDefineFunction() : TSWFAction5(0x9B) {}
  uint16_t CodeSize = 0;
  TSWFMarkerSlot BodyEndMarker;
  std::string FunctionName;
  std::vector<std::string> Params;
  bool StaticCodeSize = false;
  int64_t WritePosition = 0;

  TSWFOffsetMarker* GetBodyEndMarker();
  void SetCodeSize(uint16_t Value) {
    CodeSize = Value;
    StaticCodeSize = true;
  }
  void Assign(const TSWFAction& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteActionBody(TBitsEngine& BE) override;
  void WriteToStream(TBitsEngine& BE) override;
  void ReadFromXML(const TXMLNode& Node) override;
  void WriteToXML(TXMLNode& Node) override;
};

struct TSWFFunctionParam {
  std::string Name;
  uint8_t Register = 0;  // 0: no register
};

class TSWFActionDefineFunction2 : public TSWFAction7 {
public:
  TSWFActionDefineFunction2() : TSWFAction7(0x8E) {}
  uint16_t CodeSize = 0;
  TSWFMarkerSlot BodyEndMarker;
  std::string FunctionName;
  std::vector<TSWFFunctionParam> Params;
  bool PreloadArguments = false, PreloadGlobal = false, PreloadParent = false, PreloadRoot = false;
  bool PreloadSuper = false, PreloadThis = false;
  uint8_t RegisterCount = 0;
  bool StaticCodeSize = false;
  bool SuppressArguments = false, SuppressSuper = false, SuppressThis = false;
  int64_t WritePosition = 0;

  TSWFOffsetMarker* GetBodyEndMarker();
  void SetCodeSize(uint16_t Value) {
    CodeSize = Value;
    StaticCodeSize = true;
  }
  size_t AddParam(const std::string& Name, uint8_t Register);
  uint8_t GetParamRegister(size_t Index) const { return Params.at(Index).Register; }
  void SetParamRegister(size_t Index, uint8_t Register) { Params.at(Index).Register = Register; }
  void Assign(const TSWFAction& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteActionBody(TBitsEngine& BE) override;
  void WriteToStream(TBitsEngine& BE) override;
  void ReadFromXML(const TXMLNode& Node) override;
  void WriteToXML(TXMLNode& Node) override;
};

class TSWFActionTry : public TSWFAction7 {
public:
  TSWFActionTry() : TSWFAction7(0x8F) {}
  bool CatchBlockFlag = false;
  bool CatchInRegisterFlag = false;
  std::string CatchName;
  uint8_t CatchRegister = 0;
  uint16_t CatchSize = 0;
  TSWFMarkerSlot CatchEndMarker;
  bool FinallyBlockFlag = false;
  uint16_t FinallySize = 0;
  TSWFMarkerSlot FinallyEndMarker;
  bool StaticSizes = false;
  uint16_t TrySize = 0;
  TSWFMarkerSlot TryEndMarker;
  int64_t WritePosition = 0;

  TSWFTryOffsetMarker* GetTryEndMarker();
  TSWFTryOffsetMarker* GetCatchEndMarker();
  TSWFTryOffsetMarker* GetFinallyEndMarker();
  void SetTrySize(uint16_t Value) {
    TrySize = Value;
    StaticSizes = true;
  }
  void SetCatchSize(uint16_t Value) {
    CatchSize = Value;
    StaticSizes = true;
  }
  void SetFinallySize(uint16_t Value) {
    FinallySize = Value;
    StaticSizes = true;
  }
  void Assign(const TSWFAction& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteActionBody(TBitsEngine& BE) override;
  void WriteToStream(TBitsEngine& BE) override;
  void ReadFromXML(const TXMLNode& Node) override;
  void WriteToXML(TXMLNode& Node) override;
};

class TSWFActionWith : public TSWFAction5 {
public:
  TSWFActionWith() : TSWFAction5(0x94) {}
  uint16_t Size = 0;
  TSWFMarkerSlot BlockEndMarker;
  bool StaticSize = false;
  int64_t WritePosition = 0;

  TSWFOffsetMarker* GetBlockEndMarker();
  void SetSize(uint16_t Value) {
    Size = Value;
    StaticSize = true;
  }
  void Assign(const TSWFAction& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteActionBody(TBitsEngine& BE) override;
  void WriteToStream(TBitsEngine& BE) override;
  void ReadFromXML(const TXMLNode& Node) override;
  void WriteToXML(TXMLNode& Node) override;
};

// A value handed to a push before its SWF type is chosen: nothing (undefined),
// null, a Boolean, an integer, a single- or double-precision number, or text
// in the user's code page.
struct TPushNull {
  bool operator==(const TPushNull&) const = default;
};
using TPushVariant = std::variant<std::monostate, TPushNull, bool, int64_t, float, double, std::string>;

enum TPushValueType : uint8_t {
  pvString = 0,
  pvFloat = 1,
  pvNull = 2,
  pvUndefined = 3,
  pvRegister = 4,
  pvBoolean = 5,
  pvDouble = 6,
  pvInteger = 7,
  pvConstant8 = 8,
  pvConstant16 = 9,
  pvDefault = 10,  // keep the type derived from the value
};

struct TPushValueInfo {
  TPushVariant Value;
  uint8_t ValueType = pvUndefined;
  bool IsValid = true;

  // Stores a value and derives its type.
  void SetValue(const TPushVariant& V);
  // Sets the type unless Code is 10.
  void SetValueType(uint8_t Code) {
    if (Code != pvDefault) ValueType = Code;
  }
};

class TSWFActionPush : public TSWFAction4 {
public:
  TSWFActionPush() : TSWFAction4(0x96) {}
  // A Push of these values, each with the type derived from it.
  TSWFActionPush(std::initializer_list<TPushVariant> AValues);
  std::vector<TPushValueInfo> Values;

  size_t AddValue(const TPushVariant& Value);
  TPushVariant GetValue(size_t Index) const { return Values.at(Index).Value; }
  TPushValueInfo& GetValueInfo(size_t Index) { return Values.at(Index); }
  size_t GetValueCount() const { return Values.size(); }

  int MinVersion() const override;
  void Assign(const TSWFAction& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteActionBody(TBitsEngine& BE) override;
  void ReadFromXML(const TXMLNode& Node) override;
  void WriteToXML(TXMLNode& Node) override;
};

class TSWFActionJump : public TSWFAction4 {
public:
  TSWFActionJump() : TSWFAction4(0x99) {}
  int16_t BranchOffset = 0;
  TSWFMarkerSlot TargetMarker;
  bool StaticOffset = false;
  int64_t WritePosition = 0;

  TSWFOffsetMarker* GetTargetMarker();
  void SetBranchOffset(int16_t Value) {
    BranchOffset = Value;
    StaticOffset = true;
  }
  void Assign(const TSWFAction& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteActionBody(TBitsEngine& BE) override;
  void WriteToStream(TBitsEngine& BE) override;
  void ReadFromXML(const TXMLNode& Node) override;
  void WriteToXML(TXMLNode& Node) override;

protected:
  explicit TSWFActionJump(uint8_t Code) : TSWFAction4(Code) {}
};

class TSWFActionIf : public TSWFActionJump {
public:
  TSWFActionIf() : TSWFActionJump(0x9D) {}
};

class TSWFActionGetURL2 : public TSWFAction4 {
public:
  TSWFActionGetURL2() : TSWFAction4(0x9A) {}
  bool LoadTargetFlag = false;
  bool LoadVariablesFlag = false;
  uint8_t SendVarsMethod = 0;  // 0 none, 1 GET, 2 POST
  void Assign(const TSWFAction& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteActionBody(TBitsEngine& BE) override;
  void ReadFromXML(const TXMLNode& Node) override;
  void WriteToXML(TXMLNode& Node) override;
};

class TSWFActionCall : public TSWFAction4 {
public:
  TSWFActionCall() : TSWFAction4(0x9E) {}
};

class TSWFActionGotoFrame2 : public TSWFAction4 {
public:
  TSWFActionGotoFrame2() : TSWFAction4(0x9F) {}
  bool PlayFlag = false;
  uint16_t SceneBias = 0;
  bool SceneBiasFlag = false;
  void Assign(const TSWFAction& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteActionBody(TBitsEngine& BE) override;
  void ReadFromXML(const TXMLNode& Node) override;
  void WriteToXML(TXMLNode& Node) override;
};

// Raw action bytes written as they stand (no code byte, no length of its own):
// an unparsed script, an unknown action record, or bytes a caller supplies.
class TSWFActionByteCode : public TSWFAction4 {
public:
  TSWFActionByteCode() : TSWFAction4(0xFE) {}
  std::vector<uint8_t> Data;
  bool OwnsData = true;

  int32_t DataSize() const { return static_cast<int32_t>(Data.size()); }
  void SetDataSize(uint16_t Size);
  uint8_t GetByte(uint16_t Index) const { return Data.at(Index); }
  void SetByte(uint16_t Index, uint8_t Value) { Data.at(Index) = Value; }
  std::string GetHexText() const;
  // Raises EConvertError for a pair that is not a hexadecimal number.
  void SetHexText(const std::string& Text);

  void Assign(const TSWFAction& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteActionBody(TBitsEngine& BE) override;
  void WriteToStream(TBitsEngine& BE) override { WriteActionBody(BE); }
  void ReadFromXML(const TXMLNode& Node) override;
  void WriteToXML(TXMLNode& Node) override;
  uint32_t GetFullSize() const override { return static_cast<uint32_t>(Data.size()); }
};

}  // namespace lumivox
