/*
 * Tests the work done while parsing: filling scope tables, setting entry flags and register
 * decisions, resolving classes, imports and superclasses, and evaluating event sets, all before
 * any code generation. The Declarations fixture keeps one context and unit per test, so ids
 * interned by Id compare equal to those the parser stored. Helpers read scope entry names in
 * declaration order and dump nodes as S-expressions. Parameterized tables cover event handlers and
 * error messages.
 */
#include <gtest/gtest.h>

#include "as_test_util.h"
#include "ascompiler/compile_errors.h"
#include "ascompiler/declaration_nodes.h"
#include "ascompiler/expression_nodes.h"
#include "ascompiler/statement_nodes.h"

namespace lumivox::astest {
namespace {

// Parse-time work of the grammar's actions: scopes, declarations, classes,
// imports and event handlers.
class Declarations : public testing::Test {
protected:
  // Context.Parse throws EActionCompileError on bad source, as FailedParseLeavesNoScopeOpen
  // expects, so no root is returned in that case.
  TProgramNode* Parse(std::string_view Source) {
    Context.Parse(Unit, Source);
    return static_cast<TProgramNode*>(Unit.Root);
  }
  // Interning into the context's own string table makes equal texts produce equal ids, so they
  // compare directly with ids held by entries.
  TStrId Id(const char* Text) { return Context.Strings().Intern(Text); }
  std::vector<std::string> Names(const TBaseIdentTable* Table) {
    std::vector<std::string> Out;
    for (auto& Entry : Table->Entries()) Out.push_back(Context.Strings().GetText(Entry->Name));
    return Out;
  }
  std::string DumpOf(const TParseTreeNode* Node) {
    std::string Out;
    Node->Dump(Out, Context.Strings());
    return Out;
  }

  TCompileContext Context;
  TCompileUnit Unit;
};

// The function's name goes into the program scope, never into a register. Parameters a and b and
// local c go into the function's own scope, in that order, and the parent chain is function,
// program, then the class table. The scope depth returns to 0 after parsing.
TEST_F(Declarations, NamedFunctionDeclaresItsNameAndOpensItsScope) {
  auto* Program = Parse("function f(a, b:Number):String { var c = a; }");
  auto* F = dynamic_cast<TFuncDefNode*>(Program->Items.at(0));
  ASSERT_NE(F, nullptr);
  EXPECT_EQ(F->Entry->Table, Program->Scope);
  EXPECT_EQ(F->Entry->Register, NeverInRegister);
  EXPECT_EQ(F->Entry->Flags, ifNamedFunction);
  EXPECT_EQ(F->Entry->Type, Id("String"));
  EXPECT_EQ(F->Scope->Kind, skFunction);
  EXPECT_EQ(F->Scope->Parent, Program->Scope);
  EXPECT_EQ(Names(F->Scope), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(F->Scope->Entries()[1]->Type, Id("Number"));
  for (auto& Entry : F->Scope->Entries()) EXPECT_EQ(Entry->Flags, ifVariable);
  EXPECT_EQ(Program->Scope->Parent, &Context.Classes());
  EXPECT_EQ(Context.ScopeDepth(), 0u);
}

// shared is read by an inner function and g holds a function, so both are NeverInRegister. own is
// only used locally, so it stays NoRegisterYet for a later decision.
TEST_F(Declarations, VariablesSharedWithInnerFunctionsStayOutOfRegisters) {
  auto* Program = Parse(
      "function outer() { var shared = 1; var own = 2; own = 3; var g = function () { return shared; }; }");
  auto* Outer = static_cast<TFuncDefNode*>(Program->Items.at(0));
  const auto& Entries = Outer->Scope->Entries();
  ASSERT_EQ(Names(Outer->Scope), (std::vector<std::string>{"shared", "own", "g"}));
  EXPECT_EQ(Entries[0]->Register, NeverInRegister);
  EXPECT_EQ(Entries[1]->Register, NoRegisterYet);
  EXPECT_EQ(Entries[2]->Register, NeverInRegister);  // holds a function
}

// m uses this, arguments and super, which gives 0b111. n only calls super(1), which sets 0b010, so
// that bit marks super. An explicit super(...) call turns AutoSuperCall off.
TEST_F(Declarations, SpecialNamesAndSuperCall) {
  auto* Program = Parse("function m() { this.x = arguments; super.f(); } function n() { super(1); }");
  auto* M = static_cast<TFuncDefNode*>(Program->Items.at(0));
  auto* N = static_cast<TFuncDefNode*>(Program->Items.at(1));
  EXPECT_EQ(M->Scope->UsedSpecials, 0b111);
  EXPECT_TRUE(M->Scope->AutoSuperCall);
  EXPECT_EQ(N->Scope->UsedSpecials, 0b010);
  EXPECT_FALSE(N->Scope->AutoSuperCall);
}

// k is not declared with var, yet the for-in still adds it to the function scope as a variable of
// UnknownFunctionType.
TEST_F(Declarations, ForInDeclaresItsVariable) {
  auto* Program = Parse("function f(o) { for (k in o) {} for (var j in o) {} }");
  auto* F = static_cast<TFuncDefNode*>(Program->Items.at(0));
  ASSERT_EQ(Names(F->Scope), (std::vector<std::string>{"o", "k", "j"}));
  EXPECT_EQ(F->Scope->Entries()[1]->Type, UnknownFunctionType);
  EXPECT_EQ(F->Scope->Entries()[1]->Flags, ifVariable);
}

// The constructor P is moved out of Methods into Constructor, leaving three methods. The getter's
// entry is flagged ifVariable rather than ifNamedFunction. Modifiers combine into the entry flags.
TEST_F(Declarations, ClassMembersConstructorAndModifiers) {
  auto* Program = Parse(
      "class a.P { static public var n = 1; var w; private function f() {} "
      "function get w2() { return w; } function set w2(v) {} function P(x) { w = x; } }");
  auto* Class = dynamic_cast<TClassImplNode*>(Program->Items.at(0));
  ASSERT_NE(Class, nullptr);
  EXPECT_EQ(Class->Class->Name, Id("a.P"));
  EXPECT_EQ(Class->Scope->Kind, skClass);
  EXPECT_EQ(Class->Class->ClassScope, Class->Scope);
  ASSERT_EQ(Class->Body->Vars.size(), 2u);
  EXPECT_TRUE(Class->Body->Vars[0]->Static);
  EXPECT_EQ(Class->Body->Vars[0]->Items[0]->Entry->Flags, ifVariable | ifStatic | ifPublic);
  EXPECT_TRUE(Class->Body->Vars[0]->Items[0]->HasFlag(nfClassMember));
  ASSERT_EQ(Class->Body->Methods.size(), 3u);  // the constructor is taken out
  EXPECT_EQ(Class->Body->Methods[0]->Entry->Flags, ifNamedFunction | ifPrivate);
  EXPECT_TRUE(Class->Body->Methods[1]->HasFlag(nfGetter));
  EXPECT_EQ(Class->Body->Methods[1]->Entry->Flags, ifVariable);
  EXPECT_TRUE(Class->Body->Methods[2]->HasFlag(nfSetter));
  EXPECT_EQ(Class->Constructor->Name, Id("P"));
  EXPECT_EQ(Class->Constructor->Params->Items.size(), 1u);
  EXPECT_TRUE(Class->Constructor->HasFlag(nfClassMember));
}

// Without a constructor, an empty one is added: no parameters, a null body, its scope parented to
// the class scope, and still marked as a class member.
TEST_F(Declarations, ClassWithoutConstructorGetsAnEmptyOne) {
  auto* Program = Parse("class Q { var x; }");
  auto* Class = static_cast<TClassImplNode*>(Program->Items.at(0));
  ASSERT_NE(Class->Constructor, nullptr);
  EXPECT_TRUE(Class->Constructor->Params->Items.empty());
  EXPECT_EQ(Class->Constructor->Body, nullptr);
  EXPECT_TRUE(Class->Constructor->HasFlag(nfClassMember));
  EXPECT_EQ(Class->Constructor->Scope->Parent, Class->Scope);
}

// B's scope reaches A's through SuperTable, so x inside B's method resolves to A's entry.
// Extending A marks A used and makes it B's only dependency.
TEST_F(Declarations, SubclassSeesSuperclassMembers) {
  auto* Program = Parse("class A { var x; } class B extends A { function f() { return x; } }");
  auto* A = static_cast<TClassImplNode*>(Program->Items.at(0));
  auto* B = static_cast<TClassImplNode*>(Program->Items.at(1));
  EXPECT_EQ(B->Scope->SuperTable, A->Scope);
  EXPECT_TRUE(A->Class->ClassFlags & cfUsed);
  auto* Return = static_cast<TReturnStmtNode*>(static_cast<TStmtListNode*>(B->Body->Methods[0]->Body)->Items[0]);
  auto* X = static_cast<TLvalueNode*>(static_cast<TExprListNode*>(Return->Value)->Items[0]);
  ASSERT_NE(X->Entry, nullptr);
  EXPECT_EQ(X->Entry->Table, A->Scope);
  EXPECT_EQ(B->Dependencies(Context.Strings()), std::vector<TStrId>{Id("A")});
}

// After import a.b.C, the short name C is rewritten to the dotted chain (. (. a b) C) in new,
// plain reads and calls. new C is tied to the class info, which marks it used.
TEST_F(Declarations, ImportedClassIsReadThroughItsPackage) {
  auto* Program = Parse("class a.b.C { var x; }\nimport a.b.C\nclass D extends C implements a.b.C { var y; }\n"
                        "x = new C(); y = C; z = C(w); v = new a.b.C();");
  EXPECT_EQ(DumpOf(Program->Items.at(2)).substr(0, 31), "(class D a.b.C (implements a.b.");
  EXPECT_EQ(DumpOf(Program->Items.at(3)), "(= x (new (. (. a b) C)))");
  EXPECT_EQ(DumpOf(Program->Items.at(4)), "(= y (. (. a b) C))");
  EXPECT_EQ(DumpOf(Program->Items.at(5)), "(= z (call (. (. a b) C) w))");
  auto* Class = static_cast<TClassImplNode*>(Program->Items.at(0))->Class;
  auto* NewCall = static_cast<TFuncCallNode*>(static_cast<TAssignNode*>(
      static_cast<TExprListNode*>(Program->Items.at(6))->Items[0])->Value);
  EXPECT_EQ(NewCall->Class, Class);
  EXPECT_TRUE(Class->ClassFlags & cfUsed);
}

// D was put into the class table with its parts before parsing. The dump shows new D reaching
// q.r.D although the import is written Q.R.*, and neither import raises an error.
TEST_F(Declarations, PackageImportReadsOnlyTheClassTable) {
  TClassInfo* Listed = Context.Classes().FindOrAddClass(Id("q.r.D"));
  Listed->Parts = {Id("q"), Id("r"), Id("D")};
  auto* Program = Parse("class a.b.C { var x; }\nimport a.b.*;\nimport Q.R.*;\nx = new C(), new D();");
  EXPECT_EQ(DumpOf(Program->Items.at(3)), "(, (= x (new C)) (new (. (. q r) D)))");
}

// Expected event set for one handler: its kind, the button and clip bit sets, and the key text, or
// "" when there is none.
struct TEventCase {
  const char* Source;
  int Kind;
  unsigned Button;
  unsigned Clip;
  const char* Key;
};

// A failing case is named by its source, not by the bytes of the struct.
void PrintTo(const TEventCase& Case, std::ostream* Out) { *Out << '"' << Case.Source << '"'; }

// Each case runs with a fresh Declarations context.
class EventHandlers : public Declarations, public testing::WithParamInterface<TEventCase> {};

// The handler parses into a nested program node whose scope parent is the outer program scope. A
// negative KeyText means no key was given.
TEST_P(EventHandlers, EventSetsAreEvaluatedWhileParsing) {
  auto* Program = Parse(GetParam().Source);
  auto* Handler = dynamic_cast<TProgramNode*>(Program->Items.at(0));
  ASSERT_NE(Handler, nullptr);
  ASSERT_NE(Handler->Events, nullptr);
  EXPECT_EQ(Handler->Events->Kind, GetParam().Kind);
  EXPECT_EQ(Handler->Events->ButtonEvents, GetParam().Button);
  EXPECT_EQ(Handler->Events->ClipEvents, GetParam().Clip);
  EXPECT_EQ(Handler->Events->KeyText < 0 ? "" : Context.Strings().GetText(Handler->Events->KeyText),
            GetParam().Key);
  EXPECT_EQ(Handler->Scope->Kind, skProgram);
  EXPECT_EQ(Handler->Scope->Parent, Program->Scope);
}

// Worked sets: press with release gives 0b1100, rollOver with menuDragOut gives 0x101, keyDown
// gives bit 1, load with dragOut gives bits 7 and 18. keyPress is its own kind with clip bit 17.
const TEventCase EventCases[] = {
    {"on (press, release) { x(); }", ekButton, 0b1100, 0, ""},
    {"on (rollOver, menuDragOut) { x(); }", ekButton, 0x101, 0, ""},
    {"onClipEvent (keyDown) { x(); }", ekClip, 0, 0b10, ""},
    {"onClipEvent (load, dragOut) { x(); }", ekClip, 0, (1u << 7) | (1u << 18), ""},
    {"on (keyPress \"<Left>\") { x(); }", ekKeyPress, 0, 1u << 17, "<Left>"},
    // An event with a key argument ends the list: what follows is not read.
    {"on (release(\"a\"), bogus) { x(); }", ekKeyPress, 0b1000, 0, "a"},
};

INSTANTIATE_TEST_SUITE_P(Table, EventHandlers, testing::ValuesIn(EventCases));

// One table row: a source and the exact error message it must produce.
struct TMessageCase {
  const char* Source;
  const char* Error;
};

// A failing case is named by its source, not by the bytes of the struct.
void PrintTo(const TMessageCase& Case, std::ostream* Out) { *Out << '"' << Case.Source << '"'; }

class DeclarationErrors : public testing::TestWithParam<TMessageCase> {};

// Messages are matched whole. Lines count from 1, and event names are matched with their case, so
// "Press" is rejected.
TEST_P(DeclarationErrors, HaveTheirMessages) { EXPECT_EQ(ErrorOf(GetParam().Source), GetParam().Error); }

const TMessageCase ErrorCases[] = {
    {"on (foo) { x(); }", "Unknown button event: foo in line 1"},
    {"on (Press) { x(); }", "Unknown button event: Press in line 1"},
    {"x();\n\nonClipEvent (press2) { x(); }", "Unknown clip event: press2 in line 3"},
    {"class A extends B { var x; }", "Superclass B not found."},
    {"class A extends p.Q { var x; }", "Superclass p.Q not found."},
    {"class A implements I, J { var x; }", "Interface I not found."},
    {"interface J extends I { }", "Superclass I not found."},
    {"import a.b.C", "Class a.b.C not found."},
    {"class a.b.C { var x; }\nimport a.b.D;", "Class a.b.D not found."},
};

INSTANTIATE_TEST_SUITE_P(Table, DeclarationErrors, testing::ValuesIn(ErrorCases));

// After a throwing parse, no scope stays open. A second unit parsed with the same context gets a
// program scope parented directly to the class table, not to the failed function's scope.
TEST_F(Declarations, FailedParseLeavesNoScopeOpen) {
  EXPECT_THROW(Parse("function f() { class_var = ; }"), EActionCompileError);
  EXPECT_EQ(Context.ScopeDepth(), 0u);
  TCompileUnit Next;
  Context.Parse(Next, "y = 1;");
  EXPECT_EQ(static_cast<TProgramNode*>(Next.Root)->Scope->Parent, &Context.Classes());
}

}  // namespace
}  // namespace lumivox::astest
