#pragma once
// Builds an action list one SWF action at a time: one emitter per action, a
// Push that gathers consecutive values into one Push action, branch markers,
// and the entry into the ActionScript compiler.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "movie/flash_object.h"
#include "swf/action_list.h"
#include "swf/stream.h"

namespace lumivox {

class TFlashActionScript : public TFlashObject {
public:
  // With a list, the builder appends to it without owning it; without one
  // it makes and owns a new list.
  explicit TFlashActionScript(TFlashMovie* AMovie, TSWFActionList* List = nullptr);

  TSWFActionList& GetActionList() const { return *ActionList; }
  // Re-points the builder at another list (not owned); null returns to the own list.
  void SetActionList(TSWFActionList* List);
  bool OwnsList() const { return ActionList == OwnedList.get(); }
  TSWFAction* GetAction(size_t Index) const { return ActionList->GetAction(Index); }

  // Appends copies of the source builder's actions, branches re-linked.
  void Assign(const TBasedSWFObject& Source) override;
  // A builder of the same movie over a copy of the actions.
  std::unique_ptr<TBasedSWFObject> Clone() const override;
  // The highest of the actions, at least 1.
  int MinVersion() const override;
  // The list as one DoAction tag.
  void WriteToStream(TBitsEngine& BE) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;

  // Emitters without arguments.
  void Add();
  void Add2();
  void And();
  void AsciiToChar();
  void BitAnd();
  void BitLShift();
  void BitOr();
  void BitRShift();
  void BitURShift();
  void BitXor();
  void Call();
  void CallFunction();
  void CallMethod();
  void CastOp();
  void CharToAscii();
  void CloneSprite();
  void Decrement();
  void DefineLocal();
  void DefineLocal2();
  void Delete();
  void Delete2();
  void Divide();
  void EndDrag();
  void Enumerate2();
  void Equals();
  void Equals2();
  void Extends();
  void GetMember();
  void GetProperty();
  void GetTime();
  void GetVariable();
  void Greater();
  void ImplementsOp();
  void Increment();
  void InitArray();
  void InitObject();
  void InstanceOf();
  void Less();
  void Less2();
  void MBAsciiToChar();
  void MBCharToAscii();
  void MBStringLength();
  void Modulo();
  void Multiply();
  void NewMethod();
  void NewObject();
  void NextFrame();
  void Not();
  void Or();
  void Play();
  void Pop();
  void PreviousFrame();
  void PushDuplicate();
  void RandomNumber();
  void RemoveSprite();
  void Return();
  void SetMember();
  void SetProperty();
  void SetTarget2();
  void SetVariable();
  void StackSwap();
  void StartDrag();
  void Stop();
  void StopSounds();
  void StrictEquals();
  void StringAdd();
  void StringEquals();
  void StringExtract();
  void StringLength();
  void StringLess();
  void Subtract();
  void Throw();
  void ToInteger();
  void ToNumber();
  void ToString();
  void TypeOf();

  // Emitters with arguments or a result.
  TSWFActionByteCode* ByteCode(const std::string& Data);
  TSWFActionConstantPool* ConstantPool(const std::vector<std::string>& Values);
  TSWFActionDefineFunction* DefineFunction(const std::string& Name, const std::vector<std::string>& Params);
  TSWFActionDefineFunction2* DefineFunction2(const std::string& Name, const std::vector<std::string>& Params,
                                             uint8_t RegisterCount);
  // A GetURL to "FSCommand:" + Command with Args as its target.
  void FSCommand(const std::string& Command, const std::string& Args);
  void GetURL(const std::string& URL, const std::string& Target);
  // SendVarsMethod 0 none, 1 GET, 2 POST; other values raise ELumivoxError.
  void GetURL2(bool LoadTargetFlag, bool LoadVariablesFlag, uint8_t SendVarsMethod);
  void GotoFrame(uint16_t Frame);
  void GotoFrame2(bool Play, uint16_t SceneBias);
  void GoToLabel(const std::string& Label);
  void StoreRegister(uint8_t Register);
  void WaitForFrame(uint16_t Frame, uint8_t SkipCount);
  // Branches; their target markers are placed later with PlaceMarker.
  TSWFActionJump* Jump();
  TSWFActionIf* If();
  TSWFActionTry* Try();
  TSWFActionWith* With();

  // Appends the values to the Push at the end of the list, or to a new Push
  // when the list ends with another action or the values would make the
  // Push longer than a record can be. Types[i] replaces the type derived
  // from Values[i] unless it is 10; missing entries keep the derived type.
  TSWFActionPush* Push(std::initializer_list<TPushVariant> Values, std::initializer_list<uint8_t> Types = {});
  TSWFActionPush* Push(const std::vector<TPushVariant>& Values, const std::vector<uint8_t>& Types = {});
  void PushConstant(uint16_t Index);
  // Each index as a one-byte (below 256) or two-byte constant index.
  void PushConstants(const std::vector<uint16_t>& Indexes);
  // Places a branch's marker (JumpBack as given) or, with null, a new
  // backward target; returns the marker.
  TSWFOffsetMarker* PlaceMarker(TSWFOffsetMarker* Marker = nullptr, bool JumpBack = false);

  // Compiles ActionScript source into this list through the movie's compile
  // context. A compile error is appended to the movie's CompileLog and
  // answers false; actions emitted before it stay.
  bool Compile(TStream& Source);
  bool CompileString(const std::string& Source);
  // Raises the file error when the file cannot be opened.
  bool CompileFile(const std::string& FileName);

private:
  template <class T, class... TArgs>
  T* Emit(TArgs&&... Args);
  TSWFActionPush* PushTarget(size_t AddedBytes);
  TSWFActionPush* PushValues(const TPushVariant* Values, size_t Count, const uint8_t* Types, size_t TypeCount);

  TSWFActionList* ActionList = nullptr;
  std::unique_ptr<TSWFActionList> OwnedList;
  // The Push last appended by Push/PushConstants and its body size, so
  // merging stays cheap; trusted only while it is the list's last action.
  TSWFActionPush* LastPush = nullptr;
  size_t LastPushBytes = 0;
};

}  // namespace lumivox
