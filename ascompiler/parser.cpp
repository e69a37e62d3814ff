/*
 * Carries out the grammar's actions for one source. The generated parser as_yyparse pulls tokens
 * through Lex, gets its stack blocks from StackAlloc and StackFree, and calls the builder methods
 * here as rules reduce. Every node is made through Make, which stamps the scanner's current place
 * and applies the MaxTreeDepth bound through Check. Scopes are opened by the Begin methods and
 * PushProgramScope and closed by the End methods, EventHandler and SetRoot, so the grammar must
 * pair them; the Start value of a Begin call carries the new scope, class or entry to its End.
 * Name lookups here also decide which function variables must stay reachable by name instead of
 * living in registers.
 */
#include "ascompiler/parser.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <limits>

#include "as_grammar.h"
#include "ascompiler/compile_errors.h"
#include "ascompiler/event_names.h"

namespace lumivox {

// Compares byte by byte in ASCII upper case; the size check comes first, so texts of different
// lengths never match.
static bool SameTextIgnoringCase(const std::string& A, const std::string& B) {
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](unsigned char X, unsigned char Y) {
           return std::toupper(X) == std::toupper(Y);
         });
}

TParser::TParser(TCompileContext& AContext, TCompileUnit& AUnit)
    : Context(AContext), Unit(AUnit), Scanner(AContext.Strings(), &AContext.IncludeResolver()) {}

// Parses the whole source into Unit.Root; nothing is returned, and every failure surfaces as an
// exception.
void TParser::Run(std::string_view Source) {
  struct TKeepNames {
    TCompileUnit& Unit;
    TScanner& Scanner;
    // Runs even when parsing throws: the include-file names that recorded positions point at are
    // handed to the unit, so they outlive the scanner.
    ~TKeepNames() { Unit.KeepFileNames(Scanner.TakeFileNames()); }
  } Keep{Unit, Scanner};
  // From version 6 on, string literals must be valid UTF-8; below that they are taken as bytes.
  Scanner.RequireUtf8Strings(Context.SwfVersion >= 6);
  Scanner.Start(Source);
  int Result = as_yyparse(*this);
  // A result of 1 is a syntax error; any other nonzero result is reported as nesting too deep.
  if (Result == 1) Fail("Parse Error");
  if (Result != 0) Fail("Nesting too deep");
}

// Each block the generated parser asks for is owned here, so blocks it never frees are released
// with the parser.
void* TParser::StackAlloc(std::size_t Size) {
  StackBlocks.push_back(std::make_unique<char[]>(Size));
  return StackBlocks.back().get();
}

// Searches linearly for the block; a pointer not handed out here is ignored.
void TParser::StackFree(void* Block) {
  auto It = std::find_if(StackBlocks.begin(), StackBlocks.end(), [&](auto& Owned) { return Owned.get() == Block; });
  if (It != StackBlocks.end()) StackBlocks.erase(It);
}

// The message ends with the scanner's current place, so it points at where reading stopped, not at
// the start of the construct.
void TParser::Fail(const std::string& What) { throw EActionCompileError(What + PlaceText(Scanner.Position())); }

void TParser::Check(const TParseTreeNode* Node) {
  if (Node->Depth > MaxTreeDepth) Fail("Nesting too deep");
}

// Copies the scanner place into the semantic value, so an action can use it after later tokens
// have moved the scanner on.
void TParser::RecordPos(TSemValue& Value) {
  TSourcePos Pos = Scanner.Position();
  Value.PosFile = Pos.File;
  Value.PosLine = Pos.Line;
  Value.PosColumn = Pos.Column;
}

// Closes the program scope that PushProgramScope opened for this tree.
void TParser::SetRoot(TParseTreeNode* Root) {
  Unit.Root = Root;
  Context.PopScope();
}

// Relies on the program scope being the current one, pushed by the grammar through
// PushProgramScope.
TParseTreeNode* TParser::NewProgram(TParseTreeNode* First) { return Make<TProgramNode>(First, Scope()); }

// Opens the program scope itself, so SetRoot pops it as for a non-empty program.
TParseTreeNode* TParser::EmptyProgram() {
  PushProgramScope();
  auto* Program = Make<TProgramNode>(Scope());
  return Program;
}

// --- event handlers ---

TParseTreeNode* TParser::Event(TStrId Name, TStrId Argument) {
  // A negative Argument means the event has none, so the pair gets a null second half.
  TParseTreeNode* Arg = Argument >= 0 ? Make<TStrNode>(Argument) : nullptr;
  return Make<TPairNode>(Make<TStrNode>(Name, true), Arg);
}

// Turns event names into bit masks: each name's bit is its index in the name table, so the third
// button name sets bit 2. An unknown name throws with the line of the handler.
void TParser::EvaluateEvents(TEventListNode* Events) {
  const bool Button = Events->Kind == ekButton;
  for (TPairNode* Event : Events->Events) {
    const std::string& Name = Strings().GetText(static_cast<TStrNode*>(Event->First)->Value);
    if (Button) {
      auto It = std::find(ButtonHandlerEventNames.begin(), ButtonHandlerEventNames.end(), Name);
      if (It == ButtonHandlerEventNames.end())
        throw EActionCompileError("Unknown button event: " + Name + LineText(Events->Pos));
      // Button events fit a 16-bit mask; clip events use the wider ClipEvents field.
      Events->ButtonEvents |= static_cast<std::uint16_t>(1u << (It - ButtonHandlerEventNames.begin()));
    } else {
      auto It = std::find(ClipHandlerEventNames.begin(), ClipHandlerEventNames.end(), Name);
      if (It == ClipHandlerEventNames.end())
        throw EActionCompileError("Unknown clip event: " + Name + LineText(Events->Pos));
      Events->ClipEvents |= 1u << (It - ClipHandlerEventNames.begin());
    }
    if (Event->Second) {
      // An event with a key argument makes a key-press handler; the rest is not read.
      Events->Kind = ekKeyPress;
      Events->KeyText = static_cast<TStrNode*>(Event->Second)->Value;
      break;
    }
  }
}

// Kind and Pos are set before EvaluateEvents, since its errors and its switch to a key-press
// handler read them. The scope closed at the end is the one opened for the handler's body.
TParseTreeNode* TParser::EventHandler(const TSemValue& Pos, TParseTreeNode* EventsNode, TParseTreeNode* ProgramNode,
                                      int Kind) {
  auto* Events = static_cast<TEventListNode*>(EventsNode);
  auto* Program = static_cast<TProgramNode*>(ProgramNode);
  Events->Kind = Kind;
  Events->Pos = PosOf(Pos);
  Program->SetEvents(Events);
  Check(Program);
  EvaluateEvents(Events);
  Context.PopScope();
  return Program;
}

// A key-press handler is built as an event list holding one "keyPress" event with the key as its
// argument.
TParseTreeNode* TParser::KeyPressHandler(const TSemValue& Pos, TStrId Key, TParseTreeNode* Program) {
  auto* Events = Make<TEventListNode>(static_cast<TPairNode*>(Event(Strings().Intern("keyPress"), Key)));
  return EventHandler(Pos, Events, Program, ekKeyPress);
}

// --- functions ---

void TParser::BeginNamedFunction(TSemValue& Start, TStrId Name) {
  // The name is declared in the enclosing scope before the function's own scope is pushed; its
  // type stays a placeholder until EndFunction sets the declared one.
  Start.Entry = Scope()->Declare(Name, UnknownFunctionType);
  Start.Entry->Register = NeverInRegister;
  Start.Scope = Context.PushScope(Unit, skFunction);
}

void TParser::BeginWordFunction(TSemValue& Start, TStrId Name) {
  BeginNamedFunction(Start, Name);
  Start.Id = Name;
}

void TParser::BeginLambda(TSemValue& Start) {
  Start.Entry = nullptr;
  Start.Scope = Context.PushScope(Unit, skFunction);
}

// Builds the function node while Start.Scope is still its scope, then pops it, so the current
// scope is again the one that declared the name. Start.Entry must come from BeginNamedFunction or
// BeginWordFunction.
TParseTreeNode* TParser::EndFunction(TStrId Name, const TSemValue& Start, TParseTreeNode* Params, TStrId Type,
                                     TParseTreeNode* Body, int AccessorFlag) {
  // A function without parameters still gets an empty list node.
  if (!Params) Params = Make<TArgDeclListNode>();
  auto* Function =
      Make<TFuncDefNode>(Name, static_cast<TArgDeclListNode*>(Params), Type, Body, Start.Scope, Start.Entry);
  Context.PopScope();
  Start.Entry->Type = Type;
  // A getter or setter marks its entry as a variable instead of a named function.
  if (AccessorFlag) {
    Function->SetFlag(static_cast<TNodeFlag>(AccessorFlag));
    Start.Entry->Flags |= ifVariable;
  } else {
    Start.Entry->Flags |= ifNamedFunction;
  }
  return Function;
}

TParseTreeNode* TParser::EndLambda(const TSemValue& Start, TParseTreeNode* Params, TStrId Type,
                                   TParseTreeNode* Body) {
  auto* Function =
      Make<TFuncDefNode>(0, static_cast<TArgDeclListNode*>(Params), Type, Body, Start.Scope, nullptr);
  Context.PopScope();
  return Function;
}

// Declared in the current scope, which is the function scope pushed by the Begin call.
TParseTreeNode* TParser::Param(TStrId Name, TStrId Type) {
  TIdentInfo* Entry = Scope()->Declare(Name, Type);
  Entry->Flags |= ifVariable;
  return Make<TArgDeclNode>(Entry);
}

// A null First gives an empty list.
TParseTreeNode* TParser::ParamList(TParseTreeNode* First) {
  auto* List = Make<TArgDeclListNode>();
  if (First) Append<TArgDeclListNode>(List, static_cast<TArgDeclNode*>(First));
  return List;
}

// --- expressions ---

TParseTreeNode* TParser::PackageChain(const TClassInfo* Class, TIdentTable* At) {
  // For parts a, b, C this builds the name a, then the member a.b; a class with one part gives
  // null.
  TParseTreeNode* Chain = nullptr;
  for (std::size_t I = 0; I + 1 < Class->Parts.size(); ++I) {
    auto* Name = Make<TStrNode>(Class->Parts[I], true);
    auto* Part = Make<TLvalueNode>(Chain ? TLvalueKind::Member : TLvalueKind::Name, Chain, Name, At);
    // Only the head of the chain is a plain name resolved here; the later parts are member reads.
    Part->Resolved = !Chain;
    Chain = Part;
  }
  return Chain;
}

// Makes the lvalue for a bare name and binds it to what it names. "this", "super" and "arguments"
// are recorded as used by the scope and need no lookup.
TParseTreeNode* TParser::NameLvalue(TStrId Name) {
  TIdentTable* At = Scope();
  auto* Node = Make<TLvalueNode>(TLvalueKind::Name, nullptr, Make<TStrNode>(Name, true), At);
  if (Name == TStringTable::ThisId || Name == TStringTable::SuperId || Name == TStringTable::ArgumentsId) {
    At->UseSpecial(Name == TStringTable::ThisId ? snThis : Name == TStringTable::SuperId ? snSuper : snArguments);
    Node->Resolved = true;
    // Reading "this" inside a nested function makes the variables of the functions around it
    // reachable by name.
    if (Name == TStringTable::ThisId) KeepEnclosingVariablesByName(At);
    return Node;
  }
  // The current scope is tried alone first, so only a name found in an enclosing scope is pinned
  // out of registers.
  TIdentInfo* Entry = At->Lookup(Name, 0);
  if (!Entry) {
    Entry = At->Lookup(Name, lfParents | lfSuperclass);
    // A variable of an enclosing function is shared with this one: it cannot live in a register.
    if (Entry && Entry->ScopeKind == skFunction && !dynamic_cast<TClassInfo*>(Entry))
      Entry->Register = NeverInRegister;
  }
  // A class known here by a short name (an import alias or its last part) is rewritten as a member
  // read through its package, so C of a.b.C becomes a.b.C; the depth is checked again because the
  // object chain was added.
  Node->Entry = Entry;
  if (auto* Class = dynamic_cast<TClassInfo*>(Entry)) {
    Class->MarkUsed();
    if (Class->Name != Name && Class->Parts.size() > 1) {
      Node->Kind = TLvalueKind::Member;
      Node->SetObject(PackageChain(Class, At));
      Check(Node);
    }
  }
  return Node;
}

TParseTreeNode* TParser::MemberLvalue(TParseTreeNode* Object, TStrId Name) {
  return Make<TLvalueNode>(TLvalueKind::Member, Object, Make<TStrNode>(Name, true), Scope());
}

TParseTreeNode* TParser::IndexLvalue(TParseTreeNode* Object, TParseTreeNode* Index) {
  return Make<TLvalueNode>(TLvalueKind::Index, Object, Index, Scope());
}

// Walks outward from the current scope past non-function scopes; without Enclosing it stops after
// marking the innermost function.
void TParser::KeepVariablesByName(bool Enclosing) {
  for (TBaseIdentTable* At = Scope(); At; At = At->Parent) {
    if (At->Kind != skFunction) continue;
    static_cast<TIdentTable*>(At)->ReachedByName = true;
    if (!Enclosing) return;
  }
}

// A function called by its plain name from another function's activation
// gets that activation as "this", so this.x reads the variable x there.
void TParser::KeepEnclosingVariablesByName(TIdentTable* At) {
  if (!At || At->Kind != skFunction) return;
  for (TBaseIdentTable* Outer = At->Parent; Outer && Outer->Kind == skFunction; Outer = Outer->Parent)
    static_cast<TIdentTable*>(Outer)->ReachedByName = true;
}

// Only the innermost function is marked, as with(o) reaches no further than the current
// activation.
TParseTreeNode* TParser::With(TParseTreeNode* Object, TParseTreeNode* Statement) {
  // Names inside with(o) are looked up on o first, then on the activation.
  KeepVariablesByName(false);
  return Make<TWithStmtNode>(Object, Statement);
}

// Only deleting a bare name (no object) can remove an activation variable, so only that case marks
// the function.
TParseTreeNode* TParser::Delete(TParseTreeNode* Operand) {
  auto* Target = dynamic_cast<TLvalueNode*>(Operand);
  if (Target && Target->Kind == TLvalueKind::Name && !Target->Object) KeepVariablesByName(false);
  return Make<TUnOpNode>(TOK_DELETE, Operand);
}

TParseTreeNode* TParser::EvalLvalue(TParseTreeNode* Expression) {
  // eval("a") may name a variable of this function or of any enclosing one.
  KeepVariablesByName(true);
  return Make<TLvalueNode>(TLvalueKind::Eval, nullptr, Expression, Scope());
}

// The dotted text of a chain of plain names (a.b.c), or nothing.
static bool DottedText(const TParseTreeNode* Node, const TStringTable& Strings, std::string& Out) {
  // Accumulates into Out from the head of the chain down, so a.b gives "a.b"; an index, eval or
  // other node makes the whole result false.
  auto* Lvalue = dynamic_cast<const TLvalueNode*>(Node);
  if (!Lvalue || (Lvalue->Kind != TLvalueKind::Name && Lvalue->Kind != TLvalueKind::Member)) return false;
  if (Lvalue->Object && !DottedText(Lvalue->Object, Strings, Out)) return false;
  if (Lvalue->Object) Out += '.';
  Out += Strings.GetText(Lvalue->Name());
  return true;
}

// Without an object the call is by plain name: set(...) in any letter case marks every enclosing
// function, super(...) turns off the automatic super call, and a class name makes the call a
// construction of that class.
TParseTreeNode* TParser::Call(TParseTreeNode* Object, TStrId Name, TParseTreeNode* Args, const TSemValue& Pos) {
  TIdentTable* At = Scope();
  auto* Node = Make<TFuncCallNode>(Object, Name, static_cast<TExprListNode*>(Args), At);
  Node->Pos = PosOf(Pos);
  if (!Object) {
    // set("a", v) names its variable at run time, as eval does.
    if (Strings().GetText(Name).size() == 3 && SameTextIgnoringCase(Strings().GetText(Name), "set"))
      KeepVariablesByName(true);
    if (Name == TStringTable::SuperId) {
      At->UseSpecial(snSuper);
      At->AutoSuperCall = false;
    }
    // Looks through parent scopes and superclasses at once, unlike NameLvalue's two-step lookup.
    Node->Entry = At->Lookup(Name, lfParents | lfSuperclass);
    if (auto* Class = dynamic_cast<TClassInfo*>(Node->Entry)) {
      Class->MarkUsed();
      Node->Class = Class;
      // As in NameLvalue, a class reached by a short name gets its package chain as the call's
      // object.
      if (Class->Name != Name && Class->Parts.size() > 1) {
        Node->Object = PackageChain(Class, At);
        Check(Node->Object);
      }
    }
    return Node;
  }
  // Object chains are short in practice; the tree depth bound keeps this walk bounded.
  std::string Dotted;
  // With an object of plain names, the dotted text plus the called name is looked up as a class,
  // so new a.b.C() binds to class a.b.C.
  if (DottedText(Object, Strings(), Dotted)) {
    Dotted += '.';
    Dotted += Strings().GetText(Name);
    if (TClassInfo* Class = At->FindClass(Strings().Intern(Dotted))) {
      Class->MarkUsed();
      Node->Class = Class;
    }
  }
  return Node;
}

TParseTreeNode* TParser::ValueCall(TParseTreeNode* Callee, TParseTreeNode* Args, const TSemValue& Pos) {
  auto* Node = Make<TValueCallNode>(Callee, static_cast<TExprListNode*>(Args));
  Node->Pos = PosOf(Pos);
  return Node;
}

// Whole numbers below 1e18 in size go through long long, which holds them exactly: 1.0 gives "1",
// 1.5 gives "1.5", and 1e20 uses the shortest double form.
TStrId TParser::NumberName(double Number) {
  char Buffer[40];
  // Whole numbers read as integers ({1: x} names the member "1").
  auto Result = Number == std::trunc(Number) && std::fabs(Number) < 1e18
                    ? std::to_chars(Buffer, Buffer + sizeof Buffer, static_cast<long long>(Number))
                    : std::to_chars(Buffer, Buffer + sizeof Buffer, Number);
  return Strings().Intern(std::string(Buffer, Result.ptr));
}

TParseTreeNode* TParser::NewCall(TParseTreeNode* CallNode) {
  CallNode->SetFlag(nfNew);
  return CallNode;
}

// The grammar only passes lvalue nodes here; the cast is unchecked.
TParseTreeNode* TParser::Assign(TParseTreeNode* Target, int Op, TParseTreeNode* Value) {
  return Make<TAssignNode>(static_cast<TLvalueNode*>(Target), Op, Value, Scope());
}

TParseTreeNode* TParser::CommaList(TParseTreeNode* First) {
  auto* List = Make<TExprListNode>(First);
  List->SetFlag(nfCommaList);
  return List;
}

// The pair holds the value first and the name second, the order AddField appends them in.
TParseTreeNode* TParser::Field(TStrId Name, TParseTreeNode* Value) {
  return Make<TPairNode>(Value, Make<TStrNode>(Name, true));
}

// Object literal fields go into one flat list alternating value and name, so {a: 1, b: 2} gives 1,
// "a", 2, "b". A null List starts a new one.
TParseTreeNode* TParser::AddField(TParseTreeNode* List, TParseTreeNode* FieldNode) {
  auto* Pair = static_cast<TPairNode*>(FieldNode);
  auto* Typed = List ? static_cast<TExprListNode*>(List) : Make<TExprListNode>();
  Append<TExprListNode>(Typed, Pair->First);
  Append<TExprListNode>(Typed, Pair->Second);
  return Typed;
}

TParseTreeNode* TParser::Listing(int Index) {
  const std::string& Text = Scanner.ListingText(Index);
  // Drops the three characters of the listing marker; a shorter text gives an empty listing.
  return Make<TListingStmtNode>(Scanner.Position().Line, Text.size() > 3 ? Text.substr(3) : std::string());
}

// --- statements and declarations ---

TParseTreeNode* TParser::VarDecl(TStrId Name, TStrId Type, TParseTreeNode* Value) {
  // A function stored in a variable keeps the variable out of registers.
  TIdentInfo* Entry = Scope()->Declare(Name, Type);
  Entry->Flags |= ifVariable;
  // A function kept in a variable must stay reachable by name.
  if (dynamic_cast<TFuncDefNode*>(Value)) Entry->Register = NeverInRegister;
  return Make<TVarDeclNode>(Entry, Value);
}

// The loop variable is declared in the current scope as a plain variable.
TParseTreeNode* TParser::ForIn(TStrId Name, TParseTreeNode* Object) {
  TIdentInfo* Entry = Scope()->Declare(Name, UnknownFunctionType);
  Entry->Flags |= ifVariable;
  return Make<TForInStmtNode>(Name, Entry, Object);
}

// The frame is truncated and clamped to the int range: 3.7 gives 3, 1e12 gives the largest int.
TParseTreeNode* TParser::WaitForFrame(double Frame, TParseTreeNode* Statement) {
  double Whole = std::trunc(Frame);
  int Number = Whole > std::numeric_limits<int>::max()   ? std::numeric_limits<int>::max()
               : Whole < std::numeric_limits<int>::min() ? std::numeric_limits<int>::min()
                                                         : static_cast<int>(Whole);
  return Make<TWaitForFrameNode>(Statement, Number);
}

// The separate flag tells a missing finally block from one whose node is null.
TParseTreeNode* TParser::Try(TParseTreeNode* Body, TParseTreeNode* Catch, const TSemValue* Finally) {
  return Make<TTryStmtNode>(Body, static_cast<TCatchNode*>(Catch), Finally ? Finally->Node : nullptr,
                            Finally != nullptr);
}

// --- classes, interfaces, imports ---

static std::string NameText(const TCompoundName* Name, const TStringTable& Strings) {
  std::string Out;
  Name->Dump(Out, Strings);
  return Out;
}

// Resolves a class named in a header; a missing class throws Error followed by the name and " not
// found.".
TClassInfo* TParser::FindHeaderClass(TCompoundName* Name, const char* Error) {
  TClassInfo* Class = Scope()->FindClass(Name->FullName(Strings()));
  if (!Class) throw EActionCompileError(Error + NameText(Name, Strings()) + " not found.");
  // Found through an import alias: the clause names the class in full.
  if (Class->Name != Name->FullName(Strings()) && !Class->Parts.empty()) {
    // Rewrites the compound name in place to the class's full parts, so later stages see a.b.C
    // rather than the alias.
    Name->Parts.clear();
    for (TStrId Part : Class->Parts) Name->Add(Part);
  }
  Class->MarkUsed();
  return Class;
}

void TParser::BeginClass(TSemValue& Start, TParseTreeNode* NameNode, TParseTreeNode* Super,
                         TParseTreeNode* Implements) {
  auto* Name = static_cast<TCompoundName*>(NameNode);
  // The superclass and every interface must already be known before the class itself is added.
  TClassInfo* SuperClass = Super ? FindHeaderClass(static_cast<TCompoundName*>(Super), "Superclass ") : nullptr;
  if (Implements)
    for (TCompoundName* Interface : static_cast<TClassImplListNode*>(Implements)->Names)
      FindHeaderClass(Interface, "Interface ");
  // The class may already have an entry; its parts are set only the first time.
  TClassInfo* Class = Scope()->FindOrAddClass(Name->FullName(Strings()));
  if (Class->Parts.empty()) Class->Parts.assign(Name->Parts.begin(), Name->Parts.end());
  TIdentTable* ClassScope = Context.PushScope(Unit, skClass);
  Class->ClassScope = ClassScope;
  ClassScope->OwnerClass = Class;
  // Links lookups in the class scope on to the superclass scope, which is what superclass lookups
  // follow.
  ClassScope->SuperTable = SuperClass ? SuperClass->ClassScope : nullptr;
  Start.Class = Class;
  Start.Scope = ClassScope;
}

TParseTreeNode* TParser::EndClass(const TSemValue& Start, TParseTreeNode* NameNode, TParseTreeNode* Super,
                                  TParseTreeNode* Implements, TParseTreeNode* BodyNode) {
  auto* Name = static_cast<TCompoundName*>(NameNode);
  auto* Node = Make<TClassImplNode>(Name, static_cast<TCompoundName*>(Super), Start.Scope, Start.Class);
  auto* Body = static_cast<TClassBodyNode*>(BodyNode);
  Node->Body = Body;
  Node->Implements = static_cast<TClassImplListNode*>(Implements);
  // The constructor is the method named like the class's last part; it leaves the method list and
  // is kept apart.
  auto Constructor = std::find_if(Body->Methods.begin(), Body->Methods.end(),
                                  [&](const TFuncDefNode* Method) { return Method->Name == Name->Last(); });
  if (Constructor != Body->Methods.end()) {
    Node->Constructor = *Constructor;
    Body->Methods.erase(Constructor);
  } else {
    // Without one, an empty constructor is made in its own function scope under the class scope.
    TIdentTable* Own = Unit.NewScope(skFunction, Start.Scope);
    Node->Constructor = Make<TFuncDefNode>(Name->Last(), Make<TArgDeclListNode>(), 0, nullptr, Own, nullptr);
    Node->Constructor->SetFlag(nfClassMember);
  }
  // The depth is recomputed because the constructor was moved out of the body and now hangs off
  // the class node directly.
  Node->Depth = std::max({Node->Depth, Body->Depth + 1, Node->Constructor->Depth + 1});
  Check(Node);
  Context.PopScope();
  return Node;
}

// Same scope setup as BeginClass, without an implements clause.
void TParser::BeginInterface(TSemValue& Start, TParseTreeNode* NameNode, TParseTreeNode* Super) {
  auto* Name = static_cast<TCompoundName*>(NameNode);
  TClassInfo* SuperClass = Super ? FindHeaderClass(static_cast<TCompoundName*>(Super), "Superclass ") : nullptr;
  TClassInfo* Class = Scope()->FindOrAddClass(Name->FullName(Strings()));
  if (Class->Parts.empty()) Class->Parts.assign(Name->Parts.begin(), Name->Parts.end());
  TIdentTable* ClassScope = Context.PushScope(Unit, skClass);
  Class->ClassScope = ClassScope;
  ClassScope->OwnerClass = Class;
  ClassScope->SuperTable = SuperClass ? SuperClass->ClassScope : nullptr;
  Start.Class = Class;
  Start.Scope = ClassScope;
}

TParseTreeNode* TParser::EndInterface(const TSemValue& Start, TParseTreeNode* Name, TParseTreeNode* Super) {
  auto* Node =
      Make<TClassIntfNode>(static_cast<TCompoundName*>(Name), static_cast<TCompoundName*>(Super), Start.Scope,
                           Start.Class);
  Context.PopScope();
  return Node;
}

// Starts the body with its first member and checks the depth bound on it.
TParseTreeNode* TParser::ClassBody(TParseTreeNode* First) {
  auto* Body = Make<TClassBodyNode>();
  Body->AddMember(First);
  Check(Body);
  return Body;
}

// Modifier bits go onto each declared variable's entry or the function's entry, cut to 8 bits; a
// function without an entry is left unchanged.
TParseTreeNode* TParser::WithModifiers(int Bits, TParseTreeNode* Member) {
  if (auto* Vars = dynamic_cast<TVarDeclListNode*>(Member)) {
    for (TVarDeclNode* Decl : Vars->Items) Decl->Entry->Flags |= static_cast<std::uint8_t>(Bits);
    // Static variable lists are also marked on the list node itself.
    if (Bits & ifStatic) Vars->Static = true;
  } else if (auto* Function = dynamic_cast<TFuncDefNode*>(Member); Function && Function->Entry) {
    Function->Entry->Flags |= static_cast<std::uint8_t>(Bits);
  }
  return Member;
}

// A class import adds an alias for its last name; a package import aliases every class directly
// inside the package.
TParseTreeNode* TParser::Import(TParseTreeNode* NameNode, bool Package) {
  auto* Name = static_cast<TCompoundName*>(NameNode);
  if (!Package) {
    TClassInfo* Class = Scope()->FindClass(Name->FullName(Strings()));
    if (!Class) throw EActionCompileError("Class " + NameText(Name, Strings()) + " not found.");
    Scope()->AddAlias(Name->Last(), Class);
    return Make<TImportNode>(Name, false);
  }
  // Every class of the class table directly inside the package.
  std::vector<TClassInfo*> Found;
  for (const auto& Entry : Context.Classes().Entries()) {
    auto* Class = dynamic_cast<TClassInfo*>(Entry.get());
    // A class matches only with exactly one part more than the package name and every package part
    // equal ignoring case, so import a.b.* takes a.b.C but not a.b.c.D.
    if (!Class || Class->Parts.size() != Name->Count() + 1) continue;
    bool Matches = true;
    for (std::size_t I = 0; Matches && I < Name->Count(); ++I)
      Matches = SameTextIgnoringCase(Strings().GetText(Class->Parts[I]), Strings().GetText(Name->Part(I)));
    if (Matches) Found.push_back(Class);
  }
  // Aliases are added only after the class table has been walked.
  for (TClassInfo* Class : Found) Scope()->AddAlias(Class->Parts.back(), Class);
  return Make<TImportNode>(Name, true);
}

}  // namespace lumivox
