/*
 * Compiles calls to the built-in global functions into emitted actions. One table maps each
 * lower-cased name to a required argument count and the code that generates the call;
 * GenerateBuiltinCall finds the name regardless of case, checks the count unless the entry checks
 * it itself, and runs the entry, while IsBuiltinFunctionName consults the same table. TBuiltinCall
 * bundles the call and its context with helpers that generate arguments, push literals, read
 * literal arguments and throw an EActionCompileError naming the function and line. GenerateCast is
 * separate: it walks a class path from a global object and emits a cast of its single argument.
 */
#include "ascompiler/builtin_functions.h"

#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "ascompiler/compile_context.h"
#include "ascompiler/compile_errors.h"
#include "ascompiler/expression_nodes.h"
#include "ascompiler/ident_table.h"

namespace lumivox {

namespace {

// A name's index here is the property number pushed by getProperty and setProperty: _x is 0,
// _alpha 6, _ymouse 21. Names are compared after lower-casing, so the entries must stay
// lower-case.
constexpr std::array<std::string_view, 22> PropertyNames = {
    "_x",       "_y",          "_xscale",       "_yscale", "_currentframe", "_totalframes",
    "_alpha",   "_visible",    "_width",        "_height", "_rotation",     "_target",
    "_framesloaded", "_name",  "_droptarget",   "_url",    "_highquality",  "_focusrect",
    "_soundbuftime", "_quality", "_xmouse",     "_ymouse"};

// Converts through unsigned char so that bytes above 127 reach tolower without undefined
// behaviour.
std::string Lower(std::string_view Text) {
  std::string Out(Text);
  for (char& Ch : Out) Ch = static_cast<char>(std::tolower(static_cast<unsigned char>(Ch)));
  return Out;
}

// What a built-in's code needs: the call, its arguments and the context.
struct TBuiltinCall {
  TCompileContext& C;
  TFuncCallNode& Call;
  const std::string& Written;  // the name as written
  int Line() const { return Call.Pos.Line; }
  std::size_t Count() const { return Call.Args->Items.size(); }
  // at() throws std::out_of_range for an index past the arguments instead of reading beyond them.
  TParseTreeNode* Arg(std::size_t I) const { return Call.Args->Items.at(I); }
  void Gen(std::size_t I) const { Arg(I)->Generate(C); }
  void Emit(TEmit Code) const { C.EmitAction(Code); }
  void Undefined() const { C.EmitAction(TEmit::PushUndefined); }
  void Literal(std::string Text) const {
    TEmitValue V;
    V.Text = std::move(Text);
    C.EmitAction(TEmit::PushLiteral, V);
  }
  [[noreturn]] void Fail(const std::string& Message) const { throw EActionCompileError(Message); }
  std::string In(std::string_view Name) const {
    return "\"" + std::string(Name) + "\" in line " + std::to_string(Line());
  }
  // Gives text only for a real string literal; a node marked as a name, or one with a negative
  // string id, gives null, and the callers then fail.
  const std::string* StringLiteral(std::size_t I) const {
    auto* S = dynamic_cast<TStrNode*>(Arg(I));
    if (!S || S->IsName || S->Value < 0) return nullptr;
    return &C.Strings().GetText(S->Value);
  }
  const TNumberNode* NumberLiteral(std::size_t I) const { return dynamic_cast<TNumberNode*>(Arg(I)); }
  // The property number of a plain-name argument; -1 when the argument is not a plain name.
  int Property(std::size_t I, std::string_view Function) const {
    // An object-qualified or non-plain argument fails, as does any name missing from
    // PropertyNames; because of lowering, _X and _x both give 0.
    auto* L = dynamic_cast<TLvalueNode*>(Arg(I));
    if (!L || L->Kind != TLvalueKind::Name || L->Object) Fail("Invalid parameters list in " + In(Function));
    std::string Name = Lower(C.Strings().GetText(L->Name()));
    for (std::size_t P = 0; P < PropertyNames.size(); ++P)
      if (PropertyNames[P] == Name) return static_cast<int>(P);
    Fail("Invalid property name in " + In(Function));
  }
  // The send method of a third argument: 1 for "get", else 2.
  uint8_t Method(std::string_view Function) const {
    // The third argument must be a string literal; any other text than get, in any case, gives 2
    // (POST, for example).
    const std::string* Text = StringLiteral(2);
    if (!Text) Fail("Invalid parameters 3 in " + In(Function));
    return Lower(*Text) == "get" ? 1 : 2;
  }
  void GetURL2(bool LoadTarget, bool LoadVariables, uint8_t SendMethod) const {
    TEmitValue V;
    V.Flag1 = LoadTarget;
    V.Flag2 = LoadVariables;
    V.Int = SendMethod;
    C.EmitAction(TEmit::GetURL2, V);
  }
  // Truncates a number literal toward zero: 2.7 gives _level2 and -1.5 gives _level-1. A
  // non-finite value or a magnitude above 2147483647 fails, with ParamNumber in the message.
  std::string Level(std::size_t I, std::string_view Function, int ParamNumber) const {
    const TNumberNode* N = NumberLiteral(I);
    if (!N || !std::isfinite(N->Value) || std::fabs(N->Value) > 2147483647.0)
      Fail("Invalid parameters " + std::to_string(ParamNumber) + " in " + In(Function));
    return "_level" + std::to_string(static_cast<long long>(std::trunc(N->Value)));
  }
};

using TBuiltinCode = std::function<void(const TBuiltinCall&)>;
struct TBuiltin {
  int Count;  // required argument count; -1 when the code tests it
  TBuiltinCode Code;
};

// Generates the arguments in order, then the given actions; for calls that produce nothing,
// undefined is pushed so that the call still yields a value as an expression.
TBuiltinCode Simple(std::initializer_list<TEmit> After, bool ThenUndefined = false) {
  std::vector<TEmit> Codes(After);
  return [Codes, ThenUndefined](const TBuiltinCall& B) {
    for (std::size_t I = 0; I < B.Count(); ++I) B.Gen(I);
    for (TEmit E : Codes) B.Emit(E);
    if (ThenUndefined) B.Undefined();
  };
}

// Example: loadMovieNum(url, 3) generates url, pushes the literal _level3, emits GetURL2 with
// target loading on, then undefined. Without Num the second argument is generated as written. The
// send method and level are read before anything is emitted, so a bad argument fails with no
// partial output.
void LoadCall(const TBuiltinCall& B, std::string_view Family, bool Num, bool Variables) {
  const std::string Function = std::string(Family) + (Num ? "Num" : "");
  if (B.Count() != 2 && B.Count() != 3)
    B.Fail("Invalid parameters list in " + B.In(Family) + "\n\"" + std::string(Family) + "\" requires 2 or 3 parameters");
  // 0 when there is no third argument.
  const uint8_t SendMethod = B.Count() == 3 ? B.Method(Function) : 0;
  const std::string Level = Num ? B.Level(1, Function, 2) : std::string();
  B.Gen(0);
  if (Num)
    B.Literal(Level);
  else
    B.Gen(1);
  B.GetURL2(true, Variables, SendMethod);
  B.Undefined();
}

void GotoCall(const TBuiltinCall& B, bool Play) {
  const std::string Function = Play ? "gotoAndPlay" : "gotoAndStop";
  if (B.C.SwfVersion >= 5) {
    // Only the first argument counts; none at all is an error.
    if (B.Count() == 0)
      B.Fail("Invalid parameters count in " + B.In(B.Written) + "\nRequires 1 parameters, actual - " +
             std::to_string(B.Count()) + ".");
    B.Gen(0);
    // GotoFrame2 gets a play flag of 1 or 0, so no separate Play action follows.
    B.C.EmitAction(TEmit::GotoFrame2, Play ? 1 : 0);
    B.Undefined();
    return;
  }
  if (B.Count() != 1 && B.Count() != 2)
    B.Fail("Invalid parameters count in " + B.In(B.Written) + "\nRequires 1 or 2 parameters, actual - " +
           std::to_string(B.Count()) + ".");
  // Before version 5 the frame is the last argument and only a number literal gives a fixed frame;
  // with two arguments, the first is never generated.
  const TNumberNode* Frame = B.NumberLiteral(B.Count() - 1);
  // Frames are written 1-based and stored 0-based, clamped to 0..65535: 1 gives 0, 0 also gives 0,
  // and 70000 gives 65535.
  auto FrameOf = [](const TNumberNode* N) -> std::int64_t {
    double F = std::trunc(N->Value) - 1;
    return F < 0 ? 0 : (F > 65535 ? 65535 : static_cast<std::int64_t>(F));
  };
  // Two arguments with a non-literal frame go to frame 0; a single non-literal argument emits
  // neither a goto nor Play.
  if (Frame)
    B.C.EmitAction(TEmit::GotoFrame, FrameOf(Frame));
  else if (B.Count() == 2)
    B.C.EmitAction(TEmit::GotoFrame, 0);
  if (Play && (Frame || B.Count() == 2)) B.Emit(TEmit::Play);
  B.Undefined();
}

const std::unordered_map<std::string, TBuiltin>& Builtins() {
  // Built once, on the first call of this function.
  static const std::unordered_map<std::string, TBuiltin> Table = {
      {"length", {1, Simple({TEmit::StringLength})}},
      {"int", {1, Simple({TEmit::ToInteger})}},
      {"random", {1, Simple({TEmit::RandomNumber})}},
      {"call", {1, Simple({TEmit::Call}, true)}},
      {"chr", {1, Simple({TEmit::AsciiToChar})}},
      {"ord", {1, Simple({TEmit::CharToAscii})}},
      {"substring", {3, Simple({TEmit::StringExtract})}},
      {"mbord", {1, Simple({TEmit::MBCharToAscii})}},
      {"mbchr", {1, Simple({TEmit::MBAsciiToChar})}},
      {"mblength", {1, Simple({TEmit::MBStringLength})}},
      {"number", {1, Simple({TEmit::ToNumber})}},
      {"string", {1, Simple({TEmit::ToString})}},
      {"gettimer", {0, Simple({TEmit::GetTime})}},
      {"stopdrag", {0, Simple({TEmit::EndDrag}, true)}},
      {"removemovieclip", {1, Simple({TEmit::RemoveSprite}, true)}},
      {"play", {0, Simple({TEmit::Play}, true)}},
      {"stop", {0, Simple({TEmit::Stop}, true)}},
      {"nextframe", {0, Simple({TEmit::NextFrame}, true)}},
      {"prevframe", {0, Simple({TEmit::PreviousFrame}, true)}},
      {"stopallsounds", {0, Simple({TEmit::StopSounds}, true)}},
      {"set", {2, Simple({TEmit::SetVariable}, true)}},
      {"duplicatemovieclip", {3, [](const TBuiltinCall& B) {
         // The depth gets the offset the method form applies.
         B.Gen(0);
         B.Gen(1);
         B.Gen(2);
         // Add2 adds the offset to the third argument, the last value pushed, before CloneSprite.
         B.C.EmitAction(TEmit::PushInteger, 16384);
         B.Emit(TEmit::Add2);
         B.Emit(TEmit::CloneSprite);
         B.Undefined();
       }}},
      {"startdrag", {-1, [](const TBuiltinCall& B) {
         const std::size_t N = B.Count();
         if (N != 1 && N != 2 && N != 6)
           B.Fail("Invalid parameters list in " + B.In("startDrag") +
                  "\n\"startDrag\" requires 1 (target), 2 (target+lock) or 6 (target+lock+constraint) parameters");
         // Stack order, first pushed first: for six arguments, the four constraint values, the
         // constraint flag 1, the lock, then the target. With one argument, the flag and lock are
         // both 0; with two, the flag is 0 and the lock is generated.
         if (N == 1) {
           B.C.EmitAction(TEmit::PushInteger, 0);
           B.C.EmitAction(TEmit::PushInteger, 0);
         } else if (N == 2) {
           B.C.EmitAction(TEmit::PushInteger, 0);
           B.Gen(1);
         } else {
           for (std::size_t I = 2; I < 6; ++I) B.Gen(I);
           B.C.EmitAction(TEmit::PushInteger, 1);
           B.Gen(1);
         }
         B.Gen(0);
         B.Emit(TEmit::StartDrag);
         B.Undefined();
       }}},
      {"getproperty", {2, [](const TBuiltinCall& B) {
         // The property is checked before anything is generated; GetProperty's result is the
         // call's value, so no undefined follows.
         int P = B.Property(1, "getProperty");
         B.Gen(0);
         B.C.EmitAction(TEmit::PushInteger, P);
         B.Emit(TEmit::GetProperty);
       }}},
      {"setproperty", {3, [](const TBuiltinCall& B) {
         int P = B.Property(1, "setProperty");
         // Order on the stack: target, property number, then the new value.
         B.Gen(0);
         B.C.EmitAction(TEmit::PushInteger, P);
         B.Gen(2);
         B.Emit(TEmit::SetProperty);
         B.Undefined();
       }}},
      {"geturl", {-1, [](const TBuiltinCall& B) {
         const std::size_t N = B.Count();
         if (N < 1 || N > 3)
           B.Fail("Invalid parameters list in " + B.In("getUrl") + "\n\"getUrl\" requires 1, 2 or 3 parameters");
         const uint8_t SendMethod = N == 3 ? B.Method("getUrl") : 0;
         B.Gen(0);
         // A missing window argument becomes an empty string.
         if (N == 1)
           B.Literal("");
         else
           B.Gen(1);
         B.GetURL2(false, false, SendMethod);
         B.Undefined();
       }}},
      {"loadmovie", {-1, [](const TBuiltinCall& B) { LoadCall(B, "loadMovie", false, false); }}},
      {"loadmovienum", {-1, [](const TBuiltinCall& B) { LoadCall(B, "loadMovie", true, false); }}},
      {"loadvariables", {-1, [](const TBuiltinCall& B) { LoadCall(B, "loadVariables", false, true); }}},
      {"loadvariablesnum", {-1, [](const TBuiltinCall& B) { LoadCall(B, "loadVariables", true, true); }}},
      {"unloadmovie", {1, [](const TBuiltinCall& B) {
         // An empty URL is loaded into the target given as the argument.
         B.Literal("");
         B.Gen(0);
         B.GetURL2(true, false, 0);
         B.Undefined();
       }}},
      {"unloadmovienum", {1, [](const TBuiltinCall& B) {
         // The level must be a number literal; it becomes the target, loaded with an empty URL.
         const std::string Level = B.Level(0, "unloadMovieNum", 1);
         B.Literal("");
         B.Literal(Level);
         B.GetURL2(true, false, 0);
         B.Undefined();
       }}},
      {"fscommand", {2, [](const TBuiltinCall& B) {
         // Both arguments must be string literals; they travel in the emitted action's value and
         // are not generated as code.
         const std::string* Command = B.StringLiteral(0);
         if (!Command) B.Fail("Invalid parameters 1 in " + B.In("fscommand"));
         const std::string* Argument = B.StringLiteral(1);
         if (!Argument) B.Fail("Invalid parameters 2 in " + B.In("fscommand"));
         TEmitValue V;
         V.Text = *Command;
         V.Text2 = *Argument;
         B.C.EmitAction(TEmit::FSCommand, V);
         B.Undefined();
       }}},
      {"fscommand2", {-1, [](const TBuiltinCall& B) {
         if (B.Count() == 0) B.Fail("Invalid parameters list in " + B.In("fscommand2") + "\n");
         // The arguments are generated last to first and then their count, so the first argument
         // lies just below the count on top.
         for (std::size_t I = B.Count(); I-- > 0;) B.Gen(I);
         B.C.EmitAction(TEmit::PushInteger, static_cast<std::int64_t>(B.Count()));
         B.Emit(TEmit::FSCommand2);
       }}},
      {"gotoandplay", {-1, [](const TBuiltinCall& B) { GotoCall(B, true); }}},
      {"gotoandstop", {-1, [](const TBuiltinCall& B) { GotoCall(B, false); }}},
  };
  return Table;
}

}  // namespace

// The lookup ignores case, as the table's keys are lower-case.
bool IsBuiltinFunctionName(const std::string& Name) { return Builtins().count(Lower(Name)) != 0; }

bool GenerateBuiltinCall(TCompileContext& Context, TFuncCallNode& Call) {
  const std::string& Written = Context.Strings().GetText(Call.Name);
  auto It = Builtins().find(Lower(Written));
  // false lets the caller compile the call as an ordinary function.
  if (It == Builtins().end()) return false;
  TBuiltinCall B{Context, Call, Written};
  const int Required = It->second.Count;
  // A required count of -1 skips this check; the entry tests the count itself.
  if (Required >= 0 && B.Count() != static_cast<std::size_t>(Required))
    B.Fail("Invalid parameters count in " + B.In(Written) + "\nRequires " + std::to_string(Required) +
           " parameters, actual - " + std::to_string(B.Count()) + ".");
  It->second.Code(B);
  return true;
}

void GenerateCast(TCompileContext& Context, TFuncCallNode& Call) {
  if (Call.Args->Items.size() != 1)
    throw EActionCompileError("Invalid cast operation in line " + std::to_string(Call.Pos.Line) +
                              "\nRequires 1 parameter.");
  // The class path starts at the variable named by GlobalId and takes one GetMember per part; a
  // class without parts uses its own name.
  Context.EmitAction(TEmit::PushString, TStringTable::GlobalId);
  Context.EmitAction(TEmit::GetVariable);
  std::vector<TStrId> Parts = Call.Class->Parts;
  if (Parts.empty()) Parts.push_back(Call.Class->Name);
  for (TStrId Part : Parts) {
    Context.EmitAction(TEmit::PushString, Part);
    Context.EmitAction(TEmit::GetMember);
  }
  // The single argument is generated after the class, so CastOp finds it on top.
  Call.Args->Items[0]->Generate(Context);
  Context.EmitAction(TEmit::CastOp);
}

}  // namespace lumivox
