#pragma once
// Declarations: variables, parameters, functions, programs and event handlers,
// classes, interfaces and imports. Their scope work is done while parsing.
#include <cstdint>
#include <functional>
#include <vector>

#include "ascompiler/parse_tree.h"

namespace lumivox {

class TIdentInfo;
class TIdentTable;
class TClassInfo;

class TVarDeclNode : public TParseTreeNode {
public:
  TVarDeclNode(TIdentInfo* AEntry, TParseTreeNode* AValue) : Entry(AEntry), Value(AValue) { Adopt(Value); }
  void Dump(std::string& Out, const TStringTable& Strings) const override;
  void Generate(TCompileContext& Context) override;
  TIdentInfo* Entry;
  TParseTreeNode* Value;  // may be none
};

class TVarDeclListNode : public TParseTreeNode {
public:
  TVarDeclListNode(TArena* Arena, TVarDeclNode* First) : Items(Arena) { Add(First); }
  void Add(TVarDeclNode* Decl) {
    Items.push_back(Decl);
    Adopt(Decl);
  }
  void Dump(std::string& Out, const TStringTable& Strings) const override;
  void Generate(TCompileContext& Context) override;
  TNodeVector<TVarDeclNode*> Items;
  bool Static = false;
};

class TArgDeclNode : public TParseTreeNode {
public:
  explicit TArgDeclNode(TIdentInfo* AEntry) : Entry(AEntry) {}
  void Dump(std::string& Out, const TStringTable& Strings) const override;
  TIdentInfo* Entry;
};

class TArgDeclListNode : public TParseTreeNode {
public:
  explicit TArgDeclListNode(TArena* Arena) : Items(Arena) {}
  void Add(TArgDeclNode* Arg) {
    Items.push_back(Arg);
    Adopt(Arg);
  }
  void Dump(std::string& Out, const TStringTable& Strings) const override;
  TNodeVector<TArgDeclNode*> Items;
};

// Function statement, function expression (Name 0), method, getter
// (nfGetter), setter (nfSetter) or constructor.
class TFuncDefNode : public TParseTreeNode {
public:
  TFuncDefNode(TStrId AName, TArgDeclListNode* AParams, TStrId AReturnType, TParseTreeNode* ABody,
               TIdentTable* AScope, TIdentInfo* AEntry);
  void Dump(std::string& Out, const TStringTable& Strings) const override;
  void Generate(TCompileContext& Context) override;
  // DefineFunction2 under the name (0: anonymous) with the scope's registers
  // and preload flags, then the prologue, the body and the end marker.
  void GenerateDefinition(TCompileContext& Context, TStrId EmittedName, const std::function<void()>& Prologue);
  void GenerateBody(TCompileContext& Context, const std::function<void()>& Prologue);
  // The member name on the prototype or the constructor: __get__x, __set__x or the name.
  TStrId MemberName(TStringTable& Strings) const;

  TStrId Name;
  TArgDeclListNode* Params;
  TStrId ReturnType;      // 0 when none
  TParseTreeNode* Body;   // may be none
  TIdentTable* Scope;     // the function's own scope
  TIdentInfo* Entry;      // the name's entry (statements, methods)
};

// Kinds of an event handler.
enum TEventKind : int { ekButton = 0, ekClip = 1, ekKeyPress = 2 };

class TEventListNode : public TParseTreeNode {
public:
  TEventListNode(TArena* Arena, TPairNode* First) : Events(Arena) { Add(First); }
  void Add(TPairNode* Event) {
    Events.push_back(Event);
    Adopt(Event);
  }
  void Dump(std::string& Out, const TStringTable& Strings) const override;

  TNodeVector<TPairNode*> Events;  // (name, optional string argument)
  int Kind = ekButton;
  std::uint16_t ButtonEvents = 0;  // bit i: entry i of the button-event table
  std::uint32_t ClipEvents = 0;    // bit i: entry i of the clip-event table
  TStrId KeyText = -1;             // key-press handlers
};

// A script, or the body of an event handler (with its event list).
class TProgramNode : public TParseTreeNode {
public:
  TProgramNode(TArena* Arena, TParseTreeNode* First, TIdentTable* AScope) : Items(Arena), Scope(AScope) { Add(First); }
  TProgramNode(TArena* Arena, TIdentTable* AScope) : Items(Arena), Scope(AScope) {}
  void Add(TParseTreeNode* Item) {
    Items.push_back(Item);
    Adopt(Item);
  }
  void SetEvents(TEventListNode* AEvents) {
    Events = AEvents;
    Adopt(Events);
  }
  void Dump(std::string& Out, const TStringTable& Strings) const override;
  void Generate(TCompileContext& Context) override;

  TNodeVector<TParseTreeNode*> Items;
  TEventListNode* Events = nullptr;
  TIdentTable* Scope;
};

class TClassBodyNode : public TParseTreeNode {
public:
  explicit TClassBodyNode(TArena* Arena) : Vars(Arena), Methods(Arena) {}
  void AddMember(TParseTreeNode* Member);
  void Dump(std::string& Out, const TStringTable& Strings) const override;
  TNodeVector<TVarDeclListNode*> Vars;
  TNodeVector<TFuncDefNode*> Methods;
};

class TClassImplListNode : public TParseTreeNode {
public:
  TClassImplListNode(TArena* Arena, TCompoundName* First) : Names(Arena) { Add(First); }
  void Add(TCompoundName* Name) {
    Names.push_back(Name);
    Adopt(Name);
  }
  void Dump(std::string& Out, const TStringTable& Strings) const override;
  TNodeVector<TCompoundName*> Names;
};

class TClassDefNode : public TParseTreeNode {
public:
  TClassDefNode(TCompoundName* AName, TCompoundName* ASuper, TIdentTable* AScope, TClassInfo* AClass);
  // Full names of the classes this one needs first: its superclass, then (for
  // a class) its interfaces.
  virtual std::vector<TStrId> Dependencies(TStringTable& Strings);

  TCompoundName* Name;
  TCompoundName* Super;  // superclass or super-interface, may be none
  TIdentTable* Scope;    // the class scope
  TClassInfo* Class;
};

class TClassImplNode : public TClassDefNode {
public:
  using TClassDefNode::TClassDefNode;
  std::vector<TStrId> Dependencies(TStringTable& Strings) override;
  void Dump(std::string& Out, const TStringTable& Strings) const override;
  void Generate(TCompileContext& Context) override;

  TClassBodyNode* Body = nullptr;
  TClassImplListNode* Implements = nullptr;  // may be none
  TFuncDefNode* Constructor = nullptr;
};

class TClassIntfNode : public TClassDefNode {
public:
  using TClassDefNode::TClassDefNode;
  void Dump(std::string& Out, const TStringTable& Strings) const override;
  void Generate(TCompileContext& Context) override;
};

class TImportNode : public TParseTreeNode {
public:
  TImportNode(TCompoundName* AName, bool APackage) : Name(AName), Package(APackage) { Adopt(Name); }
  void Dump(std::string& Out, const TStringTable& Strings) const override;
  TCompoundName* Name;
  bool Package;  // import a.b.*
};

}  // namespace lumivox
