// EmitAction and its relatives: the one way the parse tree reaches the action
// list being built.
#include <cmath>

#include "ascompiler/compile_context.h"
#include "ascompiler/compile_errors.h"
#include "movie/flash_action_script.h"

namespace lumivox {

// Every emit method goes through here, so emitting without a current action list throws instead of
// dereferencing null.
TFlashActionScript& TCompileContext::Script() {
  if (!CurrentScript) throw EActionCompileError("No action list to compile into.");
  return *CurrentScript;
}

TSWFOffsetMarker* TCompileContext::PlaceMarker(TSWFOffsetMarker* Marker) {
  // A marker that is passed in is placed at the current end of the list. With none passed, the
  // script creates and places a new one.
  return Marker ? Script().PlaceMarker(Marker, false) : Script().PlaceMarker();
}

void TCompileContext::EmitNumber(double Value) {
  // Whole values outside 32 bits would wrap in an integer push.
  if (Value == std::trunc(Value) && Value >= -2147483648.0 && Value <= 2147483647.0) {
    EmitAction(TEmit::PushInteger, static_cast<std::int64_t>(Value));
    return;
  }
  TEmitValue V;
  V.Number = Value;
  EmitAction(TEmit::PushDouble, V);
}

void TCompileContext::EmitRegister(char Kind, int Register) {
  auto& S = Script();
  if (Kind == 'E') {
    // 'E' pushes the register's value. 'S' uses StoreRegister, which leaves the value on the
    // stack, so callers that only store must Pop afterwards.
    S.Push({static_cast<int64_t>(Register)}, {pvRegister});
    return;
  }
  if (Kind == 'S') {
    S.StoreRegister(static_cast<uint8_t>(Register));
    return;
  }
  throw EActionCompileError("Unknown action command.");
}

TSWFActionDefineFunction2* TCompileContext::EmitFunction(TStrId Name,
                                                         const std::vector<std::pair<TStrId, int>>& Params,
                                                         int RegisterCount) {
  std::vector<std::string> Names;
  Names.reserve(Params.size());
  for (const auto& P : Params) Names.push_back(Strings().GetText(P.first));
  // A name id of 0 or less gives an anonymous function with an empty name. RegisterCount must fit
  // in a byte, and AllocateRegisters keeps it at most 255.
  auto* F = Script().DefineFunction2(Name > 0 ? Strings().GetText(Name) : std::string(), Names,
                                     static_cast<uint8_t>(RegisterCount));
  for (std::size_t I = 0; I < Params.size(); ++I)
    F->SetParamRegister(I, static_cast<uint8_t>(Params[I].second > 0 ? Params[I].second : 0));
  return F;
}

void TCompileContext::EmitConstantPool(TCompileUnit& Unit) {
  // Nothing is emitted for an empty pool. Otherwise this must run after the unit's code is
  // generated, because PushString fills the pool while generating.
  if (Unit.Pool.IsEmpty()) return;
  std::vector<std::string> Texts;
  Texts.reserve(Unit.Pool.Ids().size());
  for (TStrId Id : Unit.Pool.Ids()) Texts.push_back(Strings().GetText(Id));
  auto& List = Script().GetActionList();
  Script().ConstantPool(Texts);
  // The pool goes first: rotate the new last action to the front.
  std::rotate(List.Items.begin(), List.Items.end() - 1, List.Items.end());
}

// Each command appends one action to the current list.
TSWFAction* TCompileContext::EmitAction(TEmit Code, const TEmitValue& Value) {
  auto& S = Script();
  auto& L = S.GetActionList();
  auto Last = [&L]() { return L.Items.back().get(); };
  // If, Jump, Try and With return their own action, which callers need in order to set its
  // targets. Every other command returns the last action in the list, or null if the list is
  // empty.
  switch (Code) {
    case TEmit::Add: S.Add(); break;
    case TEmit::Add2: S.Add2(); break;
    case TEmit::And: S.And(); break;
    case TEmit::AsciiToChar: S.AsciiToChar(); break;
    case TEmit::BitAnd: S.BitAnd(); break;
    case TEmit::BitLShift: S.BitLShift(); break;
    case TEmit::BitOr: S.BitOr(); break;
    case TEmit::BitRShift: S.BitRShift(); break;
    case TEmit::BitURShift: S.BitURShift(); break;
    case TEmit::BitXor: S.BitXor(); break;
    case TEmit::Call: S.Call(); break;
    case TEmit::CallFunction: S.CallFunction(); break;
    case TEmit::CallMethod: S.CallMethod(); break;
    case TEmit::CastOp: S.CastOp(); break;
    case TEmit::CharToAscii: S.CharToAscii(); break;
    case TEmit::CloneSprite: S.CloneSprite(); break;
    case TEmit::Decrement: S.Decrement(); break;
    case TEmit::DefineLocal: S.DefineLocal(); break;
    case TEmit::DefineLocal2: S.DefineLocal2(); break;
    case TEmit::Delete: S.Delete(); break;
    case TEmit::Delete2: S.Delete2(); break;
    case TEmit::Divide: S.Divide(); break;
    case TEmit::EndDrag: S.EndDrag(); break;
    case TEmit::Enumerate2: S.Enumerate2(); break;
    case TEmit::Equals: S.Equals(); break;
    case TEmit::Equals2: S.Equals2(); break;
    case TEmit::Extends: S.Extends(); break;
    case TEmit::FSCommand: S.FSCommand(Value.Text, Value.Text2); break;
    // FSCommand2 has no script helper, so it is added as a bare action with its code.
    case TEmit::FSCommand2: L.AddNew<TSWFAction>(0x2D); break;
    case TEmit::GetMember: S.GetMember(); break;
    case TEmit::GetProperty: S.GetProperty(); break;
    case TEmit::GetTime: S.GetTime(); break;
    // Flag1 and Flag2 are the load-target and load-variables bits; Int gives the send method as a
    // byte.
    case TEmit::GetURL2: S.GetURL2(Value.Flag1, Value.Flag2, static_cast<uint8_t>(Value.Int)); break;
    case TEmit::GetVariable: S.GetVariable(); break;
    case TEmit::GotoFrame: S.GotoFrame(static_cast<uint16_t>(Value.Int)); break;
    case TEmit::GotoFrame2: S.GotoFrame2(Value.Int != 0, 0); break;
    case TEmit::If: return S.If();
    case TEmit::ImplementsOp: S.ImplementsOp(); break;
    case TEmit::Increment: S.Increment(); break;
    case TEmit::InitArray: S.InitArray(); break;
    case TEmit::InitObject: S.InitObject(); break;
    case TEmit::InstanceOf: S.InstanceOf(); break;
    case TEmit::Jump: return S.Jump();
    case TEmit::Less: S.Less(); break;
    case TEmit::Less2: S.Less2(); break;
    case TEmit::MBAsciiToChar: S.MBAsciiToChar(); break;
    case TEmit::MBCharToAscii: S.MBCharToAscii(); break;
    case TEmit::MBStringLength: S.MBStringLength(); break;
    case TEmit::Modulo: S.Modulo(); break;
    case TEmit::Multiply: S.Multiply(); break;
    case TEmit::NextFrame: S.NextFrame(); break;
    case TEmit::NewMethod: S.NewMethod(); break;
    case TEmit::NewObject: S.NewObject(); break;
    case TEmit::Not: S.Not(); break;
    case TEmit::Or: S.Or(); break;
    case TEmit::Play: S.Play(); break;
    case TEmit::Pop: S.Pop(); break;
    case TEmit::PreviousFrame: S.PreviousFrame(); break;
    case TEmit::PushBoolean: S.Push({Value.Int != 0}); break;
    case TEmit::PushString: {
      const std::string& Text = Strings().GetText(static_cast<TStrId>(Value.Int));
      // A string goes through the current unit's constant pool while the pool's record has room
      // for it. When the pool is full, or there is no current unit, the text is pushed directly.
      int Index = CurrentUnit ? CurrentUnit->Pool.IndexWithin(static_cast<TStrId>(Value.Int), Text.size()) : -1;
      if (Index >= 0)
        S.PushConstant(static_cast<uint16_t>(Index));
      else
        S.Push({Text});
      break;
    }
    case TEmit::PushDouble: S.Push({Value.Number}); break;
    case TEmit::PushDuplicate: S.PushDuplicate(); break;
    case TEmit::PushInteger: S.Push({static_cast<int64_t>(Value.Int)}, {pvInteger}); break;
    case TEmit::PushNull: S.Push({TPushNull{}}); break;
    // PushLiteral pushes Value.Text as it stands, without going through the string table or the
    // pool.
    case TEmit::PushLiteral: S.Push({Value.Text}); break;
    case TEmit::PushUndefined: S.Push({std::monostate{}}); break;
    case TEmit::RandomNumber: S.RandomNumber(); break;
    case TEmit::RemoveSprite: S.RemoveSprite(); break;
    case TEmit::Return: S.Return(); break;
    case TEmit::SetMember: S.SetMember(); break;
    case TEmit::SetProperty: S.SetProperty(); break;
    case TEmit::SetTarget2: S.SetTarget2(); break;
    case TEmit::SetVariable: S.SetVariable(); break;
    case TEmit::StackSwap: S.StackSwap(); break;
    case TEmit::StartDrag: S.StartDrag(); break;
    case TEmit::Stop: S.Stop(); break;
    case TEmit::StopSounds: S.StopSounds(); break;
    case TEmit::StrictEquals: S.StrictEquals(); break;
    case TEmit::StringAdd: S.StringAdd(); break;
    case TEmit::StringEquals: S.StringEquals(); break;
    case TEmit::StringExtract: S.StringExtract(); break;
    case TEmit::StringLength: S.StringLength(); break;
    case TEmit::StringLess: S.StringLess(); break;
    case TEmit::Subtract: S.Subtract(); break;
    case TEmit::Throw: S.Throw(); break;
    case TEmit::ToInteger: S.ToInteger(); break;
    case TEmit::ToNumber: S.ToNumber(); break;
    case TEmit::ToString: S.ToString(); break;
    case TEmit::Try: return S.Try();
    case TEmit::TypeOf: S.TypeOf(); break;
    case TEmit::With: return S.With();
    default: throw EActionCompileError("Unknown action command.");
  }
  // The If, Jump, Try and With cases have already returned, so this covers only the commands that
  // just append.
  return L.Empty() ? nullptr : Last();
}

}  // namespace lumivox
