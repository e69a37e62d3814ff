/*
 * Implements the action-list builder. Each emitter appends one action through Emit to the list the
 * builder points at, which is either borrowed or held in OwnedList. Push values are sized with
 * PushValueBytes, so consecutive pushes merge into the list's last Push until its body would pass
 * 65535 bytes. LastPush and LastPushBytes cache that size and are cleared whenever the list is
 * replaced or copied into. The compile entries hand the source to CompileThroughMovie, whose
 * context fills this same list.
 */
#include "movie/flash_action_script.h"

#include <algorithm>
#include <limits>

#include "movie/flash_movie.h"
#include "swf/action_tags.h"
#include "swf/errors.h"

namespace lumivox {

namespace {

// An action record's length field is 16 bits, so a Push body can hold at most this many bytes.
constexpr size_t MaxRecordBody = 0xFFFF;

// Bytes a value takes in a Push body: its type byte and its payload.
size_t PushValueBytes(const TPushValueInfo& V) {
  // A value that was never set adds nothing to the body size.
  if (!V.IsValid) return 0;
  switch (V.ValueType) {
    case pvString:
      // A string costs its type byte, its bytes and a terminating zero, so "abc" counts 5.
      if (auto* S = std::get_if<std::string>(&V.Value)) return 2 + S->size();
      break;  // text made from another kind of value: measured below
    case pvFloat: return 5;
    case pvNull:
    case pvUndefined: return 1;
    case pvRegister:
    case pvBoolean:
    case pvConstant8: return 2;
    case pvDouble: return 9;
    case pvInteger:
      if (auto* I = std::get_if<int64_t>(&V.Value)) {
        // An integer within 32 bits is a type byte plus four bytes; a larger one is counted at 9,
        // the same as pvDouble.
        bool Fits = *I >= std::numeric_limits<int32_t>::min() && *I <= std::numeric_limits<int32_t>::max();
        return Fits ? 5 : 9;
      }
      break;
    case pvConstant16: return 3;
    // An unknown type is counted as a lone type byte.
    default: return 1;
  }
  // This handles the cases left over, where a string or integer type holds a different kind of
  // value. The size is measured by writing a one-value Push to memory and taking the stream size.
  TSWFActionPush One;
  One.Values.push_back(V);
  TMemoryStream M;
  TBitsEngine BE(M);
  One.WriteActionBody(BE);
  BE.FlushBits(true);
  return static_cast<size_t>(M.GetSize());
}

size_t PushBodyBytes(const TSWFActionPush& Push) {
  size_t N = 0;
  for (const auto& V : Push.Values) N += PushValueBytes(V);
  return N;
}

}  // namespace

// After construction ActionList always points somewhere: either the caller's list or the one held
// in OwnedList.
TFlashActionScript::TFlashActionScript(TFlashMovie* AMovie, TSWFActionList* List) : TFlashObject(AMovie) {
  if (List) {
    ActionList = List;
  } else {
    OwnedList = std::make_unique<TSWFActionList>();
    ActionList = OwnedList.get();
  }
}

void TFlashActionScript::SetActionList(TSWFActionList* List) {
  if (!List) {
    // The own list is made here only when none exists yet. A builder that was built over a
    // borrowed list gets one on its first reset to null.
    if (!OwnedList) OwnedList = std::make_unique<TSWFActionList>();
    List = OwnedList.get();
  }
  ActionList = List;
  // The cached Push belongs to the previous list, so merging has to start afresh.
  LastPush = nullptr;
}

void TFlashActionScript::Assign(const TBasedSWFObject& Source) {
  TFlashObject::Assign(Source);
  auto* Src = dynamic_cast<const TFlashActionScript*>(&Source);
  // A source that is not a builder contributes only the base object's state. Self-assignment is
  // skipped so the list is not copied into itself while it is being read.
  if (!Src || Src == this) return;
  CopyActionList(*Src->ActionList, *ActionList);
  // The list's last action is now a copied one, so the cached Push no longer describes it.
  LastPush = nullptr;
}

std::unique_ptr<TBasedSWFObject> TFlashActionScript::Clone() const {
  // The clone is built without a list argument, so it always owns a fresh list, even when this
  // builder borrows one.
  auto C = std::make_unique<TFlashActionScript>(Movie);
  CopyActionList(*ActionList, C->GetActionList());
  return C;
}

// Taking the maximum with 1 keeps the result at 1 or above, whatever the list reports; a list
// answering 0 gives 1.
int TFlashActionScript::MinVersion() const { return std::max(1, ActionList->MinVersion()); }

void TFlashActionScript::WriteToStream(TBitsEngine& BE) {
  TSWFDoAction Tag(ActionList);
  Tag.WriteToStream(BE);
}

template <class T, class... TArgs>
T* TFlashActionScript::Emit(TArgs&&... Args) {
  // Every emitter goes through here, so each action lands at the list's end. Any non-Push action
  // appended after a Push makes the next Push start a new one, because PushTarget merges only into
  // the last action.
  return ActionList->AddNew<T>(std::forward<TArgs>(Args)...);
}

// clang-format off
void TFlashActionScript::Add() { Emit<TSWFActionAdd>(); }
void TFlashActionScript::Add2() { Emit<TSWFActionAdd2>(); }
void TFlashActionScript::And() { Emit<TSWFActionAnd>(); }
void TFlashActionScript::AsciiToChar() { Emit<TSWFActionAsciiToChar>(); }
void TFlashActionScript::BitAnd() { Emit<TSWFActionBitAnd>(); }
void TFlashActionScript::BitLShift() { Emit<TSWFActionBitLShift>(); }
void TFlashActionScript::BitOr() { Emit<TSWFActionBitOr>(); }
void TFlashActionScript::BitRShift() { Emit<TSWFActionBitRShift>(); }
void TFlashActionScript::BitURShift() { Emit<TSWFActionBitURShift>(); }
void TFlashActionScript::BitXor() { Emit<TSWFActionBitXor>(); }
void TFlashActionScript::Call() { Emit<TSWFActionCall>(); }
void TFlashActionScript::CallFunction() { Emit<TSWFActionCallFunction>(); }
void TFlashActionScript::CallMethod() { Emit<TSWFActionCallMethod>(); }
void TFlashActionScript::CastOp() { Emit<TSWFActionCastOp>(); }
void TFlashActionScript::CharToAscii() { Emit<TSWFActionCharToAscii>(); }
void TFlashActionScript::CloneSprite() { Emit<TSWFActionCloneSprite>(); }
void TFlashActionScript::Decrement() { Emit<TSWFActionDecrement>(); }
void TFlashActionScript::DefineLocal() { Emit<TSWFActionDefineLocal>(); }
void TFlashActionScript::DefineLocal2() { Emit<TSWFActionDefineLocal2>(); }
void TFlashActionScript::Delete() { Emit<TSWFActionDelete>(); }
void TFlashActionScript::Delete2() { Emit<TSWFActionDelete2>(); }
void TFlashActionScript::Divide() { Emit<TSWFActionDivide>(); }
void TFlashActionScript::EndDrag() { Emit<TSWFActionEndDrag>(); }
void TFlashActionScript::Enumerate2() { Emit<TSWFActionEnumerate2>(); }
void TFlashActionScript::Equals() { Emit<TSWFActionEquals>(); }
void TFlashActionScript::Equals2() { Emit<TSWFActionEquals2>(); }
void TFlashActionScript::Extends() { Emit<TSWFActionExtends>(); }
void TFlashActionScript::GetMember() { Emit<TSWFActionGetMember>(); }
void TFlashActionScript::GetProperty() { Emit<TSWFActionGetProperty>(); }
void TFlashActionScript::GetTime() { Emit<TSWFActionGetTime>(); }
void TFlashActionScript::GetVariable() { Emit<TSWFActionGetVariable>(); }
void TFlashActionScript::Greater() { Emit<TSWFActionGreater>(); }
void TFlashActionScript::ImplementsOp() { Emit<TSWFActionImplementsOp>(); }
void TFlashActionScript::Increment() { Emit<TSWFActionIncrement>(); }
void TFlashActionScript::InitArray() { Emit<TSWFActionInitArray>(); }
void TFlashActionScript::InitObject() { Emit<TSWFActionInitObject>(); }
void TFlashActionScript::InstanceOf() { Emit<TSWFActionInstanceOf>(); }
void TFlashActionScript::Less() { Emit<TSWFActionLess>(); }
void TFlashActionScript::Less2() { Emit<TSWFActionLess2>(); }
void TFlashActionScript::MBAsciiToChar() { Emit<TSWFActionMBAsciiToChar>(); }
void TFlashActionScript::MBCharToAscii() { Emit<TSWFActionMBCharToAscii>(); }
void TFlashActionScript::MBStringLength() { Emit<TSWFActionMBStringLength>(); }
void TFlashActionScript::Modulo() { Emit<TSWFActionModulo>(); }
void TFlashActionScript::Multiply() { Emit<TSWFActionMultiply>(); }
void TFlashActionScript::NewMethod() { Emit<TSWFActionNewMethod>(); }
void TFlashActionScript::NewObject() { Emit<TSWFActionNewObject>(); }
void TFlashActionScript::NextFrame() { Emit<TSWFActionNextFrame>(); }
void TFlashActionScript::Not() { Emit<TSWFActionNot>(); }
void TFlashActionScript::Or() { Emit<TSWFActionOr>(); }
void TFlashActionScript::Play() { Emit<TSWFActionPlay>(); }
void TFlashActionScript::Pop() { Emit<TSWFActionPop>(); }
void TFlashActionScript::PreviousFrame() { Emit<TSWFActionPreviousFrame>(); }
void TFlashActionScript::PushDuplicate() { Emit<TSWFActionPushDuplicate>(); }
void TFlashActionScript::RandomNumber() { Emit<TSWFActionRandomNumber>(); }
void TFlashActionScript::RemoveSprite() { Emit<TSWFActionRemoveSprite>(); }
void TFlashActionScript::Return() { Emit<TSWFActionReturn>(); }
void TFlashActionScript::SetMember() { Emit<TSWFActionSetMember>(); }
void TFlashActionScript::SetProperty() { Emit<TSWFActionSetProperty>(); }
void TFlashActionScript::SetTarget2() { Emit<TSWFActionSetTarget2>(); }
void TFlashActionScript::SetVariable() { Emit<TSWFActionSetVariable>(); }
void TFlashActionScript::StackSwap() { Emit<TSWFActionStackSwap>(); }
void TFlashActionScript::StartDrag() { Emit<TSWFActionStartDrag>(); }
void TFlashActionScript::Stop() { Emit<TSWFActionStop>(); }
void TFlashActionScript::StopSounds() { Emit<TSWFActionStopSounds>(); }
void TFlashActionScript::StrictEquals() { Emit<TSWFActionStrictEquals>(); }
void TFlashActionScript::StringAdd() { Emit<TSWFActionStringAdd>(); }
void TFlashActionScript::StringEquals() { Emit<TSWFActionStringEquals>(); }
void TFlashActionScript::StringExtract() { Emit<TSWFActionStringExtract>(); }
void TFlashActionScript::StringLength() { Emit<TSWFActionStringLength>(); }
void TFlashActionScript::StringLess() { Emit<TSWFActionStringLess>(); }
void TFlashActionScript::Subtract() { Emit<TSWFActionSubtract>(); }
void TFlashActionScript::Throw() { Emit<TSWFActionThrow>(); }
void TFlashActionScript::ToInteger() { Emit<TSWFActionToInteger>(); }
void TFlashActionScript::ToNumber() { Emit<TSWFActionToNumber>(); }
void TFlashActionScript::ToString() { Emit<TSWFActionToString>(); }
void TFlashActionScript::TypeOf() { Emit<TSWFActionTypeOf>(); }
// clang-format on

TSWFActionByteCode* TFlashActionScript::ByteCode(const std::string& Data) {
  auto* A = Emit<TSWFActionByteCode>();
  // The string's bytes are copied into the action as given, one char per byte.
  A->Data.assign(Data.begin(), Data.end());
  return A;
}

TSWFActionConstantPool* TFlashActionScript::ConstantPool(const std::vector<std::string>& Values) {
  auto* A = Emit<TSWFActionConstantPool>();
  // The given strings become the new action's whole pool; PushConstant and PushConstants take
  // indexes into such a pool.
  A->Constants = Values;
  return A;
}

TSWFActionDefineFunction* TFlashActionScript::DefineFunction(const std::string& Name,
                                                             const std::vector<std::string>& Params) {
  auto* A = Emit<TSWFActionDefineFunction>();
  A->FunctionName = Name;
  A->Params = Params;
  return A;
}

TSWFActionDefineFunction2* TFlashActionScript::DefineFunction2(const std::string& Name,
                                                               const std::vector<std::string>& Params,
                                                               uint8_t RegisterCount) {
  auto* A = Emit<TSWFActionDefineFunction2>();
  A->FunctionName = Name;
  // Every parameter is added with register 0, which in DefineFunction2 means it is passed by name
  // rather than in a register.
  for (const auto& P : Params) A->AddParam(P, 0);
  A->RegisterCount = RegisterCount;
  return A;
}

void TFlashActionScript::FSCommand(const std::string& Command, const std::string& Args) {
  // FSCommand("quit", "") becomes a GetURL with the URL "FSCommand:quit" and an empty target.
  Emit<TSWFActionGetUrl>("FSCommand:" + Command, Args);
}

void TFlashActionScript::GetURL(const std::string& URL, const std::string& Target) {
  Emit<TSWFActionGetUrl>(URL, Target);
}

void TFlashActionScript::GetURL2(bool LoadTargetFlag, bool LoadVariablesFlag, uint8_t SendVarsMethod) {
  // The method takes two bits; 3 is reserved and the player's reading of it undefined.
  if (SendVarsMethod > 2) {
    throw ELumivoxError("GetURL2: send-vars method " + std::to_string(SendVarsMethod) +
                        " is not one of 0 (none), 1 (GET), 2 (POST)");
  }
  auto* A = Emit<TSWFActionGetURL2>();
  A->LoadTargetFlag = LoadTargetFlag;
  A->LoadVariablesFlag = LoadVariablesFlag;
  A->SendVarsMethod = SendVarsMethod;
}

void TFlashActionScript::GotoFrame(uint16_t Frame) { Emit<TSWFActionGotoFrame>(Frame); }

void TFlashActionScript::GotoFrame2(bool Play, uint16_t SceneBias) {
  auto* A = Emit<TSWFActionGotoFrame2>();
  A->PlayFlag = Play;
  A->SceneBias = SceneBias;
  // SceneBiasFlag is set only for a non-zero bias, so 0 means no bias.
  A->SceneBiasFlag = SceneBias != 0;
}

void TFlashActionScript::GoToLabel(const std::string& Label) { Emit<TSWFActionGoToLabel>(Label); }
void TFlashActionScript::StoreRegister(uint8_t Register) { Emit<TSWFActionStoreRegister>(Register); }
void TFlashActionScript::WaitForFrame(uint16_t Frame, uint8_t SkipCount) {
  Emit<TSWFActionWaitForFrame>(Frame, SkipCount);
}

// Each branch is returned so the caller can reach it later and place its target with PlaceMarker.
TSWFActionJump* TFlashActionScript::Jump() { return Emit<TSWFActionJump>(); }
TSWFActionIf* TFlashActionScript::If() { return Emit<TSWFActionIf>(); }
TSWFActionTry* TFlashActionScript::Try() { return Emit<TSWFActionTry>(); }
TSWFActionWith* TFlashActionScript::With() { return Emit<TSWFActionWith>(); }

// The Push to append AddedBytes to: the one at the end of the list while the
// result still fits a record, else a new one.
TSWFActionPush* TFlashActionScript::PushTarget(size_t AddedBytes) {
  // Only the list's actual last action can be merged into; any action appended since, by Emit or
  // directly on the list, ends the merge.
  TSWFAction* Last = ActionList->Empty() ? nullptr : ActionList->Items.back().get();
  if (Last && Last->ActionCode == 0x96) {
    auto* Push = static_cast<TSWFActionPush*>(Last);
    // When the last Push is not the cached one (it belongs to another list, was added outside this
    // builder, or follows a reset), its body is measured once and then cached.
    if (Push != LastPush) {
      LastPush = Push;
      LastPushBytes = PushBodyBytes(*Push);
    }
    // Suppose the last Push body is 65530 bytes and a 7-byte string is added: that gives 65537,
    // past the limit, so a new Push starts holding only those 7 bytes.
    if (LastPushBytes + AddedBytes <= MaxRecordBody) {
      // The caller must then append exactly AddedBytes worth of values, or the cached size drifts
      // from the real body.
      LastPushBytes += AddedBytes;
      return Push;
    }
  }
  LastPush = Emit<TSWFActionPush>();
  LastPushBytes = AddedBytes;
  return LastPush;
}

TSWFActionPush* TFlashActionScript::PushValues(const TPushVariant* Values, size_t Count, const uint8_t* Types,
                                               size_t TypeCount) {
  // A few values at a time: typed on the stack, then moved into the Push.
  constexpr size_t Batch = 8;
  TSWFActionPush* Push = nullptr;
  // The `|| !Push` term runs one round even when Count is 0. An empty call therefore still returns
  // a Push: either the merged last one or a new empty one.
  for (size_t First = 0; First < Count || !Push; First += Batch) {
    // Count - First cannot wrap: rounds after the first run only while First < Count.
    const size_t N = std::min(Batch, Count - First);
    TPushValueInfo Infos[Batch];
    size_t Bytes = 0;
    for (size_t I = 0; I < N; ++I) {
      Infos[I].SetValue(Values[First + I]);
      // Only the first TypeCount values receive an explicit type; the rest keep the type SetValue
      // derived.
      if (First + I < TypeCount) Infos[I].SetValueType(Types[First + I]);
      Bytes += PushValueBytes(Infos[I]);
    }
    // Each batch goes to a single Push, so a long call may be split across Push actions only
    // between batches. For example, 20 values are placed in rounds of 8, 8 and 4.
    Push = PushTarget(Bytes);
    // Values are moved in only after sizing, so the body grows by exactly the bytes PushTarget
    // reserved.
    for (size_t I = 0; I < N; ++I) Push->Values.push_back(std::move(Infos[I]));
  }
  // The Push holding the last batch is returned; earlier batches may sit in a previous Push.
  return Push;
}

TSWFActionPush* TFlashActionScript::Push(std::initializer_list<TPushVariant> Values,
                                         std::initializer_list<uint8_t> Types) {
  return PushValues(Values.begin(), Values.size(), Types.begin(), Types.size());
}

TSWFActionPush* TFlashActionScript::Push(const std::vector<TPushVariant>& Values, const std::vector<uint8_t>& Types) {
  return PushValues(Values.data(), Values.size(), Types.data(), Types.size());
}

void TFlashActionScript::PushConstant(uint16_t Index) { PushConstants({Index}); }

void TFlashActionScript::PushConstants(const std::vector<uint16_t>& Indexes) {
  size_t Bytes = 0;
  // An index below 256 costs 2 bytes, any other 3, so {5, 300} reserves 5 bytes in one Push.
  for (uint16_t I : Indexes) Bytes += I < 256 ? 2 : 3;
  TSWFActionPush* Push = PushTarget(Bytes);
  for (uint16_t I : Indexes) {
    // The index is stored as an integer value and then retyped, so it is written as a
    // constant-pool index rather than a number.
    size_t N = Push->AddValue(int64_t{I});
    Push->GetValueInfo(N).ValueType = I < 256 ? pvConstant8 : pvConstant16;
  }
}

TSWFOffsetMarker* TFlashActionScript::PlaceMarker(TSWFOffsetMarker* Marker, bool JumpBack) {
  // Without a marker the JumpBack argument is not used; the new marker is placed as a target for a
  // later backward branch.
  if (!Marker) return ActionList->AddNewMarker(true);
  Marker->JumpBack = JumpBack;
  return ActionList->AddMarker(Marker);
}

bool TFlashActionScript::Compile(TStream& Source) {
  // A script without a movie has no compile context to reach, so this raises instead of answering
  // false.
  if (!Movie) throw ELumivoxError("A script without a movie cannot be compiled");
  // The context compiles into *this, appending to whichever list the builder points at when the
  // call is made.
  return CompileThroughMovie(*Movie, Source, [&](TBaseCompileContext& C) { C.CompileScript(Source, *this); });
}

bool TFlashActionScript::CompileString(const std::string& Source) {
  // Both the text and file forms wrap the source in a stream and go through Compile, so the movie
  // check and the logging apply alike.
  return CompileSourceText(Source, [this](TStream& S) { return Compile(S); });
}

bool TFlashActionScript::CompileFile(const std::string& FileName) {
  return CompileSourceFile(FileName, [this](TStream& S) { return Compile(S); });
}

}  // namespace lumivox
