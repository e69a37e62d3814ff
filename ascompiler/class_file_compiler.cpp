#include "ascompiler/class_file_compiler.h"

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "ascompiler/class_member_resolution.h"
#include "ascompiler/compile_context.h"
#include "ascompiler/compile_errors.h"
#include "ascompiler/compile_unit.h"
#include "ascompiler/declaration_nodes.h"
#include "ascompiler/include_resolver.h"
#include "movie/flash_action_script.h"
#include "movie/flash_movie.h"
#include "movie/flash_sprite.h"

namespace lumivox {

namespace {

std::vector<TClassInfo*> ClassesOf(TCompileContext& C) {
  std::vector<TClassInfo*> Out;
  for (const auto& Entry : C.Classes().Entries())
    if (auto* Class = dynamic_cast<TClassInfo*>(Entry.get())) Out.push_back(Class);
  return Out;
}

bool NeedsLoading(const TClassInfo& Class) {
  return (Class.ClassFlags & cfUsed) && !(Class.ClassFlags & cfIntrinsic) && !Class.Unit && !Class.Path.empty();
}

// A class file that failed to parse keeps its unit (scopes may point into
// it) and is not generated; its error was reported when it was read.
constexpr std::uint8_t cfBroken = 8;

std::string ClassText(TCompileContext& C, const TClassInfo& Class) { return C.Strings().GetText(Class.Name); }

std::string ReadClassFile(const TClassInfo& Class) {
  std::string Text = TIncludeResolver::ReadFile(Class.Path, Class.Path, "the class file");
  if (Text.compare(0, 3, "\xEF\xBB\xBF") == 0) Text.erase(0, 3);
  return Text;
}

template <class TVisit>
void ForEachClassDef(const TCompileUnit& Unit, TVisit Visit) {
  Unit.ForEachNode([&](TParseTreeNode& Node) {
    if (auto* Def = dynamic_cast<TClassDefNode*>(&Node)) Visit(*Def);
  });
}

// A class file must define the class its name promises: another class there
// would leave the promised one undefined at run time.
void CheckDefinesItsClass(TCompileContext& C, TClassInfo& Class, const std::string& Name) {
  std::string Defined;
  bool Found = false;
  ForEachClassDef(*Class.Unit, [&](TClassDefNode& Def) {
    if (Def.Class == &Class) Found = true;
    if (Defined.empty()) Defined = C.Strings().GetText(Def.Name->FullName(C.Strings()));
  });
  if (Found) return;
  Class.ClassFlags |= cfBroken;
  throw EActionCompileError("Class file \"" + Class.Path + "\" of class " + Name +
                            (Defined.empty() ? " defines no class." : " defines class " + Defined + " instead."));
}

// Links each class scope of the unit to its superclass's scope where the
// superclass was parsed only later; a class that reaches itself this way
// would make every lookup in it loop.
void LinkSuperclasses(TCompileContext& C, const TCompileUnit& Unit) {
  ForEachClassDef(Unit, [&](TClassDefNode& Def) {
    if (!Def.Super || !Def.Scope || Def.Scope->SuperTable) return;
    TClassInfo* Super = Def.Scope->FindClass(Def.Super->FullName(C.Strings()));
    if (!Super || !Super->ClassScope) return;
    for (TBaseIdentTable* S = Super->ClassScope; S; S = S->SuperTable)
      if (S == Def.Scope)
        throw EActionCompileError("Class " + C.Strings().GetText(Def.Name->FullName(C.Strings())) +
                                  " extends itself through " + ClassText(C, *Super) + ".");
    Def.Scope->SuperTable = Super->ClassScope;
  });
}

}  // namespace

void TClassFileCompiler::Compile(TCompileUnit& Unit) {
  struct TReset {
    TCompileContext& C;
    ~TReset() {
      C.CurrentScript = nullptr;
      C.CurrentUnit = nullptr;
    }
  } Reset{Context};

  // Read every class file in use; a file read may use further classes.
  std::vector<TCompileUnit*> Parsed;
  for (bool Changed = true; Changed;) {
    Changed = false;
    for (TClassInfo* Class : ClassesOf(Context)) {
      if (!NeedsLoading(*Class)) continue;
      Class->Unit = std::make_unique<TCompileUnit>();
      Changed = true;
      const std::string Name = ClassText(Context, *Class);
      try {
        Context.Parse(*Class->Unit, ReadClassFile(*Class));
      } catch (const EActionCompileError& E) {
        Class->ClassFlags |= cfBroken;
        throw EActionCompileError(std::string(E.what()) + "\nIn class file \"" + Class->Path + "\" of class " +
                                  Name + ".");
      }
      CheckDefinesItsClass(Context, *Class, Name);
      Parsed.push_back(Class->Unit.get());
    }
  }
  for (TCompileUnit* ClassUnit : Parsed) LinkSuperclasses(Context, *ClassUnit);
  LinkSuperclasses(Context, Unit);
  for (TCompileUnit* ClassUnit : Parsed) {
    ResolveClassMembers(*ClassUnit, Context.Strings());
    Prepare(*ClassUnit);
  }
  ResolveClassMembers(Unit, Context.Strings());

  // Generate every class in use, the classes it depends on first.
  std::unordered_set<TClassInfo*> InProgress;
  std::function<void(TClassInfo&)> Generate = [&](TClassInfo& Class) {
    if (Class.ClassFlags != cfUsed || !Class.Unit) return;
    if (!InProgress.insert(&Class).second)
      throw EActionCompileError("Class " + ClassText(Context, Class) + " depends on itself (class file \"" +
                                Class.Path + "\").");
    ForEachClassDef(*Class.Unit, [&](TClassDefNode& Def) {
      for (TStrId Dependency : Def.Dependencies(Context.Strings()))
        if (TClassInfo* Needed = Context.Classes().FindClass(Dependency)) Generate(*Needed);
    });
    TFlashSprite* Sprite = Movie.AddSprite();
    TFlashActionScript& Script = Sprite->InitScript();
    Context.CurrentScript = &Script;
    Context.CurrentUnit = Class.Unit.get();
    if (Class.Unit->Root) Class.Unit->Root->Generate(Context);
    Context.EmitConstantPool(*Class.Unit);
    Context.CurrentScript = nullptr;
    Context.CurrentUnit = nullptr;
    Finish(Script.GetActionList());
    Class.ClassFlags |= cfGenerated;
    InProgress.erase(&Class);
  };
  for (bool Changed = true; Changed;) {
    Changed = false;
    for (TClassInfo* Class : ClassesOf(Context)) {
      if (Class->ClassFlags != cfUsed || !Class->Unit) continue;
      Generate(*Class);
      Changed = true;
    }
  }
}

}  // namespace lumivox
