#pragma once
// The compiler's state for one movie: string table, class table, include
// folders and the scope stack of the compilation in progress. Parsing fills a
// compile unit with its tree; code generation walks that tree through
// TParseTreeNode::Generate with this context.
#include <string>
#include <string_view>
#include <vector>

#include "ascompiler/compile_unit.h"
#include "ascompiler/ident_table.h"
#include "ascompiler/include_resolver.h"
#include "ascompiler/string_table.h"
#include "swf/actions.h"

namespace lumivox {

class TFlashActionScript;
class TSWFActionList;
struct THandlerTarget;

// Action commands of EmitAction; the numbers are the dispatcher's own.
enum class TEmit : int {
  Add = 0, Add2, And, AsciiToChar, BitAnd, BitLShift, BitOr, BitRShift, BitURShift, BitXor,
  Call = 10, CallFunction, CallMethod, CastOp, CharToAscii, CloneSprite,
  Decrement = 17, DefineLocal = 20, DefineLocal2, Delete, Delete2, Divide, EndDrag,
  Enumerate2 = 27, Equals, Equals2, Extends, FSCommand, FSCommand2, GetMember, GetProperty, GetTime,
  GetURL2 = 36, GetVariable, GotoFrame, GotoFrame2, If, ImplementsOp, Increment, InitArray, InitObject,
  InstanceOf = 45, Jump, Less, Less2, MBAsciiToChar = 50, MBCharToAscii, MBStringLength, Modulo,
  Multiply = 54, NextFrame, NewMethod, NewObject, Not, Or, Play, Pop, PreviousFrame,
  PushBoolean = 63, PushString, PushDouble, PushDuplicate, PushInteger, PushNull,
  PushLiteral = 70, PushUndefined, RandomNumber, RemoveSprite, Return, SetMember, SetProperty,
  SetTarget2 = 77, SetVariable, StackSwap, StartDrag, Stop, StopSounds, StrictEquals = 84,
  StringAdd = 85, StringEquals, StringExtract, StringLength, StringLess, Subtract, Throw, ToInteger,
  ToNumber = 93, ToString, Try, TypeOf, With,
};

// The value of an emitted action, where the command takes one.
struct TEmitValue {
  std::int64_t Int = 0;     // integer, boolean, TStrId, frame, flags
  double Number = 0;        // PushDouble
  std::string Text;         // PushLiteral, FSCommand's command
  std::string Text2;        // FSCommand's argument
  bool Flag1 = false, Flag2 = false;  // GetURL2: load target, load variables
};

// The loops and switches around the code being generated; a function body
// opens a boundary that break and continue do not cross.
struct TLoopFrame {
  enum TKind { Loop, Switch, Boundary };
  explicit TLoopFrame(TKind AKind) : Kind(AKind) {}
  TKind Kind;
  bool Enumerates = false;  // a for-in loop: its keys lie on the stack
  TSWFOffsetMarker* ContinueTarget = nullptr;
  std::vector<TSWFOffsetMarker*> Breaks;
};

class TCompileContext {
public:
  TCompileContext();
  TCompileContext(const TCompileContext&) = delete;
  TCompileContext& operator=(const TCompileContext&) = delete;

  TStringTable& Strings() { return StringTable; }
  TClassTable& Classes() { return ClassTable; }
  void AddIncludePath(const std::string& Path) { Includes.AddIncludePath(Path); }
  const TIncludeResolver& IncludeResolver() const { return Includes; }

  // Parses the source into the unit: its root, nodes and scopes. Throws
  // EActionCompileError; the scope stack is empty afterwards either way.
  void Parse(TCompileUnit& Unit, std::string_view Source);

  TIdentTable* CurrentScope() const { return Scopes.empty() ? nullptr : Scopes.back(); }
  // A new scope of the kind under the current one (the class table when none).
  TIdentTable* PushScope(TCompileUnit& Unit, int Kind);
  void PopScope();
  std::size_t ScopeDepth() const { return Scopes.size(); }

  // Code generation.
  TSWFAction* EmitAction(TEmit Code, const TEmitValue& Value = {});
  TSWFAction* EmitAction(TEmit Code, std::int64_t Int) {
    TEmitValue V;
    V.Int = Int;
    return EmitAction(Code, V);
  }
  // 'E' pushes the register, 'S' stores into it.
  void EmitRegister(char Kind, int Register);
  TSWFActionDefineFunction2* EmitFunction(TStrId Name, const std::vector<std::pair<TStrId, int>>& Params,
                                          int RegisterCount);
  void EmitConstantPool(TCompileUnit& Unit);
  // A number as an integer push when it is a whole 32-bit value, else a double.
  void EmitNumber(double Value);
  TSWFOffsetMarker* PlaceMarker(TSWFOffsetMarker* Marker = nullptr);
  TFlashActionScript& Script();
  bool HasScript() const { return CurrentScript != nullptr; }

  TLoopFrame* InnermostLoopFrame() { return Loops.empty() ? nullptr : &Loops.back(); }
  // The frame Depth places below the innermost; null past the outermost.
  TLoopFrame* LoopFrameAt(int Depth) {
    return Depth < static_cast<int>(Loops.size()) ? &Loops[Loops.size() - 1 - static_cast<std::size_t>(Depth)] : nullptr;
  }
  void PushLoopFrame(TLoopFrame Frame) { Loops.push_back(std::move(Frame)); }
  TLoopFrame PopLoopFrame() {
    TLoopFrame F = std::move(Loops.back());
    Loops.pop_back();
    return F;
  }

  // ifFrameLoaded statements whose skip count is known once the list is final:
  // the count is the actions between the wait and the marker after the statement.
  struct TFrameWait {
    TSWFActionWaitForFrame* Wait;
    TSWFOffsetMarker* End;
    int Line;
  };
  std::vector<TFrameWait> FrameWaits;

  TFlashActionScript* CurrentScript = nullptr;
  TCompileUnit* CurrentUnit = nullptr;
  // The button or placement of a handler script; none for a frame script.
  THandlerTarget* HandlerTarget = nullptr;
  int SwfVersion = 6;
  // Registers and DefineFunction2 came with SWF 7; before it functions are
  // the classic DefineFunction, with every name on the activation object.
  bool HasFunctionRegisters() const { return SwfVersion >= 7; }

private:
  std::vector<TLoopFrame> Loops;
  TStringTable StringTable;
  TClassTable ClassTable{StringTable};
  TIncludeResolver Includes;
  std::vector<TIdentTable*> Scopes;
};

}  // namespace lumivox
