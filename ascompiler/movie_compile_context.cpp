#include "ascompiler/movie_compile_context.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "ascompiler/action_post_pass.h"
#include "ascompiler/class_file_compiler.h"
#include "ascompiler/class_path_resolver.h"
#include "ascompiler/compile_errors.h"
#include "ascompiler/declaration_nodes.h"
#include "ascompiler/event_handler_generation.h"
#include "ascompiler/expression_nodes.h"
#include "ascompiler/include_resolver.h"
#include "movie/flash_action_script.h"
#include "swf/action_list.h"
#include "swf/bits_engine.h"
#include "movie/flash_movie.h"

namespace lumivox {

namespace {

std::string ReadAll(TStream& Source) {
  std::string Text;
  const uint64_t Size = Source.GetSize() - Source.GetPosition();
  // Refused before it is copied.
  TIncludeResolver::CheckSourceSize(0, static_cast<std::size_t>(std::min<uint64_t>(Size, SIZE_MAX)), "");
  Text.resize(static_cast<std::size_t>(Size));
  Text.resize(Source.Read(Text.data(), Text.size()));
  return Text;
}

// Clears what a compile operation set up, also when it fails.
struct TGenerationScope {
  TCompileContext& C;
  ~TGenerationScope() {
    C.CurrentScript = nullptr;
    C.CurrentUnit = nullptr;
    C.HandlerTarget = nullptr;
    C.FrameWaits.clear();
    while (C.InnermostLoopFrame()) C.PopLoopFrame();
  }
};

// The skip count of each ifFrameLoaded: the actions of its statement as they
// stand in the finished list.
void SetSkipCounts(TCompileContext& C, const TSWFActionList& List) {
  if (C.FrameWaits.empty()) return;
  std::unordered_map<const TSWFAction*, std::size_t> Position;
  std::vector<std::size_t> ActionsBefore(List.Items.size() + 1, 0);
  for (std::size_t I = 0; I < List.Items.size(); ++I) {
    Position.emplace(List.Items[I].get(), I);
    ActionsBefore[I + 1] = ActionsBefore[I] + (List.Items[I]->ActionCode == 0xFF ? 0 : 1);
  }
  for (const auto& W : C.FrameWaits) {
    auto From = Position.find(W.Wait), To = Position.find(W.End);
    if (From == Position.end() || To == Position.end()) continue;
    const std::size_t Count = ActionsBefore[To->second] - ActionsBefore[From->second + 1];
    if (Count > 255) throw ELumivoxError("ActionWaitForFrame: invalid SkipCount parameter.");
    W.Wait->SkipCount = static_cast<uint8_t>(Count);
  }
}

// A closure may name a variable that its outer function declares only later:
// the closure found nothing then, so that variable must stay named.
void KeepCapturedNamesOutOfRegisters(const TCompileUnit& Unit) {
  // Only a function inside a function can capture: most scripts have none.
  const auto& Scopes = Unit.AllScopes();
  if (std::none_of(Scopes.begin(), Scopes.end(), [](const auto& Scope) {
        return Scope->Kind == skFunction && Scope->Parent && Scope->Parent->Kind == skFunction;
      }))
    return;
  Unit.ForEachNode([](TParseTreeNode& Node) {
    auto* Lvalue = dynamic_cast<TLvalueNode*>(&Node);
    if (!Lvalue || Lvalue->Kind != TLvalueKind::Name || Lvalue->Object || !Lvalue->Scope) return;
    if (Lvalue->Scope->Kind != skFunction) return;
    if (Lvalue->Entry && Lvalue->Entry->Table == Lvalue->Scope) return;
    const TStrId Name = Lvalue->Name();
    for (TBaseIdentTable* Outer = Lvalue->Scope->Parent; Outer && Outer->Kind == skFunction; Outer = Outer->Parent) {
      for (const auto& Entry : Outer->Entries()) {
        if (Entry->Name == Name && Entry->Register <= 0) Entry->Register = NeverInRegister;
      }
    }
  });
}

// Sizes show only when the list is written: a branch past 32 KiB, a body
// past 64 KiB or a record too long would fail when the movie is saved, after
// the compile had reported success. A trial write turns them into compile errors.
void CheckWritable(TSWFActionList& List) {
  TMemoryStream Scratch;
  TBitsEngine BE(Scratch);
  try {
    WriteActionList(BE, List);
  } catch (const EActionCompileError&) {
    throw;
  } catch (const ELumivoxError& E) {
    throw EActionCompileError(std::string("The compiled script is too large: ") + E.what());
  }
}

// The steps every finished list goes through.
void FinishList(TCompileContext& C, TSWFActionList& List) {
  RunPostPass(List);
  SetSkipCounts(C, List);
  CheckWritable(List);
}

}  // namespace

void TMovieCompileContext::AddClassPath(const std::string& Path) {
  ScanClassPath(Compiler, Path, Movie.GetVersion());
}

void TMovieCompileContext::CompileClasses(TCompileUnit& Unit) {
  // A class the unit defined itself but that also has a class file keeps no
  // scope of this unit once the unit is freed.
  struct TForgetUnitScopes {
    TCompileContext& C;
    ~TForgetUnitScopes() {
      for (const auto& Entry : C.Classes().Entries())
        if (auto* Class = dynamic_cast<TClassInfo*>(Entry.get()); Class && !Class->Unit) Class->ClassScope = nullptr;
    }
  } Forget{Compiler};
  Compiler.SwfVersion = Movie.GetVersion();
  TClassFileCompiler Classes(Compiler, Movie, KeepCapturedNamesOutOfRegisters, [this](TSWFActionList& List) {
    Compiler.FrameWaits.clear();
    RunPostPass(List);
    SetSkipCounts(Compiler, List);
    CheckWritable(List);
    Compiler.FrameWaits.clear();
  });
  Classes.Compile(Unit);
}

void TMovieCompileContext::CompileScript(TStream& Source, TFlashActionScript& Script) {
  TCompileUnit Unit;
  Compiler.SwfVersion = Movie.GetVersion();
  Compiler.Parse(Unit, ReadAll(Source));
  CompileClasses(Unit);
  KeepCapturedNamesOutOfRegisters(Unit);
  // A fresh list: the pool goes to its front, and the finished list is
  // appended to what the script holds already.
  TSWFActionList Fresh;
  TFlashActionScript Builder(&Movie, &Fresh);
  TGenerationScope Scope{Compiler};
  Compiler.CurrentScript = &Builder;
  Compiler.CurrentUnit = &Unit;
  Compiler.SwfVersion = Movie.GetVersion();
  if (Unit.Root) Unit.Root->Generate(Compiler);
  Compiler.EmitConstantPool(Unit);
  FinishList(Compiler, Fresh);
  auto& Target = Script.GetActionList();
  // Grown once for the whole list, and geometrically over many compiles.
  const std::size_t Needed = Target.Items.size() + Fresh.Items.size();
  if (Needed > Target.Items.capacity()) Target.Items.reserve(std::max(Needed, 2 * Target.Items.capacity()));
  for (auto& Action : Fresh.Items) Target.Items.push_back(std::move(Action));
  Fresh.Items.clear();
}

void TMovieCompileContext::CompileButtonScript(TStream& Source, TFlashButton& Button) {
  THandlerTarget Target{Movie, &Button, nullptr, {}};
  CompileHandlers(Source, Target);
}

void TMovieCompileContext::CompileClipEventScript(TStream& Source, TFlashPlaceObject& Place) {
  THandlerTarget Target{Movie, nullptr, &Place, {}};
  CompileHandlers(Source, Target);
}

// Each handler's list is finished on its own, also a key-press handler's and
// one whose events an earlier handler already holds: their functions must be
// hoisted and their frame waits counted like any other's.
void TMovieCompileContext::CompileHandlers(TStream& Source, THandlerTarget& Target) {
  TCompileUnit Unit;
  Compiler.SwfVersion = Movie.GetVersion();
  Compiler.Parse(Unit, ReadAll(Source));
  // Handlers may use classes from the class path as frame scripts do.
  CompileClasses(Unit);
  KeepCapturedNamesOutOfRegisters(Unit);
  TGenerationScope Scope{Compiler};
  Compiler.CurrentUnit = &Unit;
  Compiler.HandlerTarget = &Target;
  Compiler.SwfVersion = Movie.GetVersion();
  if (auto* Root = dynamic_cast<TProgramNode*>(Unit.Root)) {
    CheckOnlyHandlers(*Root);
    Root->Generate(Compiler);
  }
  for (auto& Handler : Target.Handlers) FinishList(Compiler, *Handler.Actions);
  Target.Attach();
}

void RegisterActionScriptCompiler() {
  RegisterCompileContextFactory(
      [](TFlashMovie& Movie) -> std::unique_ptr<TBaseCompileContext> {
        return std::make_unique<TMovieCompileContext>(Movie);
      });
}

}  // namespace lumivox
