// Action shapes of statements, functions and the post-pass.
#include <gtest/gtest.h>

#include "codegen_test_util.h"

namespace lumivox::astest {
namespace {

struct TShape {
  const char* Source;
  const char* Actions;
};

// A failing case is named by its source, not by the bytes of the struct.
void PrintTo(const TShape& Case, std::ostream* Out) { *Out << '"' << Case.Source << '"'; }

class StatementShapes : public ::testing::TestWithParam<TShape> {};

TEST_P(StatementShapes, GenerateTheseActions) {
  EXPECT_EQ(ListingOf(GetParam().Source), GetParam().Actions) << GetParam().Source;
}

INSTANTIATE_TEST_SUITE_P(
    Table, StatementShapes,
    ::testing::Values(
        TShape{"if (a) b();", "pool 'a' 'b'\npush c0\nGetVariable\nIf L1\nJump L2\nL1:\npush 0 c1\nCallFunction\nPop\nL2:\n"},
        TShape{"for (;;) {}", "Jump L2\nL1:\nL2:\nJump L1\n"},
        TShape{"while (a) { break; }",
               "pool 'a'\nL1:\npush c0\nGetVariable\nNot\nIf L2\nJump L3\nJump L1\nL2:\nL3:\n"},
        // default in the middle: bodies in source order, default tested last.
        TShape{"switch (x) { case 1: a(); default: b(); case 2: c(); }",
               "pool 'a' 'b' 'c' 'x'\nJump L4\nL1:\npush 0 c0\nCallFunction\nPop\nL2:\npush 0 c1\nCallFunction\nPop\n"
               "L3:\npush 0 c2\nCallFunction\nPop\nJump L5\nL4:\npush c3\nGetVariable\nPushDuplicate\npush 1\nEquals2\n"
               "If L1\nPushDuplicate\npush 2\nEquals2\nIf L3\nJump L2\nL5:\nPop\n"},
        // continue in a switch in a loop drops the switch value and goes on with the loop.
        TShape{"while (a) { switch (x) { case 1: continue; } }",
               "pool 'a' 'x'\nL1:\npush c0\nGetVariable\nNot\nIf L5\nJump L3\nL2:\nPop\nJump L1\nJump L4\nL3:\npush c1\n"
               "GetVariable\nPushDuplicate\npush 1\nEquals2\nIf L2\nL4:\nPop\nJump L1\nL5:\n"},
        // break in a function inside a loop does not leave the function.
        TShape{"while (a) { f = function () { break; }; }",
               "pool 'a' 'f'\nL1:\npush c0\nGetVariable\nNot\nIf L3\npush c1\nDefineFunction2 () r1 end L2\nL2:\n"
               "SetVariable\nJump L1\nL3:\n"},
        TShape{"for (k in o) {}",
               "pool 'k' 'o'\npush c0\nDefineLocal2\npush c1\nGetVariable\nEnumerate2\nL1:\nPushDuplicate\npush null\n"
               "Equals2\nIf L2\npush c0\nStackSwap\nSetVariable\nJump L1\nL2:\nL3:\npush null\nEquals2\nNot\nIf L3\n"},
        TShape{"ifFrameLoaded (5) { if (a) b(); }",
               "pool 'a' 'b'\nWaitForFrame 5 skip 7\npush c0\nGetVariable\nIf L1\nJump L2\nL1:\npush 0 c1\nCallFunction\n"
               "Pop\nL2:\nL3:\n"},
        TShape{"ifFrameLoaded (5) play();", "WaitForFrame 5 skip 1\nPlay\nL1:\n"},
        TShape{"tellTarget (a) play();", "pool 'a' ''\npush c0\nGetVariable\nSetTarget2\nPlay\npush c1\nSetTarget2\n"},
        TShape{"try { throw 1; } catch (e) { } finally { }", "Try\npush 1\nThrow\nL1:\nL2:\nL3:\n"},
        TShape{"with (a) { b = 1; }", "pool 'a' 'b'\npush c0\nGetVariable\nWith\npush c1 1\nSetVariable\nL1:\n"},
        // Named functions move to the front behind the pool; register order this, arguments, then declarations.
        TShape{"x = 1; function f(p) { var a = this; return arguments; }",
               "pool 'x'\nDefineFunction2 f(p=r3) r5 end L1\npush r1\nStoreRegister r4\nPop\npush r2\nReturn\nL1:\n"
               "push c0 1\nSetVariable\n"},
        TShape{"function f() { var i; var i = 2; }", "DefineFunction2 f() r2 end L1\npush 2\nStoreRegister r1\nPop\nL1:\n"},
        // The closure reads "later" by name, so the outer function keeps it named too.
        TShape{"function f() { var g = function () { return later; }; var later = 5; }",
               "pool 'g' 'later'\nDefineFunction2 f() r1 end L2\npush c0\nDefineFunction2 () r1 end L1\npush c1\n"
               "GetVariable\nReturn\nL1:\nDefineLocal\npush c1 5\nDefineLocal\nL2:\n"},
        // return inside a switch and a for-in drops what they keep on the stack.
        TShape{"function f(x) { switch (x) { case 1: return 2; } }",
               "DefineFunction2 f(x=r1) r2 end L4\nJump L2\nL1:\nPop\npush 2\nReturn\nJump L3\nL2:\npush r1\n"
               "PushDuplicate\npush 1\nEquals2\nIf L1\nL3:\nPop\nL4:\n"},
        TShape{"function f(o) { for (var k in o) { return k; } }",
               "DefineFunction2 f(o=r1) r3 end L5\npush r1\nEnumerate2\nL1:\nPushDuplicate\npush null\nEquals2\nIf L3\n"
               "StoreRegister r2\nPop\nL2:\npush null\nEquals2\nNot\nIf L2\npush r2\nReturn\nJump L1\nL3:\nL4:\n"
               "push null\nEquals2\nNot\nIf L4\nL5:\n"},
        // A body that reaches its scope by name keeps every variable named.
        TShape{"function f(p) { var a = 1; return eval(\"a\"); }",
               "pool 'a'\nDefineFunction2 f(p=r0) r1 end L1\npush c0 1\nDefineLocal\npush c0\nGetVariable\nReturn\nL1:\n"},
        TShape{"function f(x) { return delete x; }",
               "pool 'x'\nDefineFunction2 f(x=r0) r1 end L1\npush c0\nDelete2\nReturn\nL1:\n"},
        TShape{"function f(o) { var x = 1; with (o) { return x; } }",
               "pool 'x' 'o'\nDefineFunction2 f(o=r0) r1 end L2\npush c0 1\nDefineLocal\npush c1\nGetVariable\nWith\npush c0\nGetVariable\nReturn\nL1:\nL2:\n"},
        TShape{"function f() { var a; function g() { return eval(\"a\"); } }",
               "pool 'a'\nDefineFunction2 f() r1 end L2\npush c0\nDefineLocal2\nDefineFunction2 g() r1 end L1\npush c0\nGetVariable\nReturn\nL1:\nL2:\n"},
        TShape{"function f(v) { set(\"v\", 2); return v; }",
               "pool 'v'\nDefineFunction2 f(v=r0) r1 end L1\npush c0 2\nSetVariable\npush c0\nGetVariable\nReturn\nL1:\n"},
        // An inner function called by name gets the activation as "this":
        // this.v must find v there, so the outer function keeps it named.
        TShape{"function f() { var v = 1; var g = function () { return this.v; }; }",
               "pool 'v' 'g'\nDefineFunction2 f() r1 end L2\npush c0 1\nDefineLocal\npush c1\n"
               "DefineFunction2 () r2 end L1\npush r1 c0\nGetMember\nReturn\nL1:\nDefineLocal\nL2:\n"},
        // Deleting a member keeps registers.
        TShape{"function f(o) { return delete o.x; }",
               "pool 'x'\nDefineFunction2 f(o=r1) r2 end L1\npush r1 c0\nDelete\nReturn\nL1:\n"},
        TShape{"function f() { i++; var i; }",
               "pool 'i'\nDefineFunction2 f() r2 end L1\npush c0 c0\nGetVariable\nIncrement\nSetVariable\nL1:\n"}));

TEST(Switch, TwoDefaultsAreAnError) {
  EXPECT_EQ(CompileErrorOf("switch (x) {\n default: a();\n default: b(); }"),
            "Duplicate \"default\" in \"switch\" in line 3");
}

TEST(IfFrameLoaded, MoreThan255ActionsFail) {
  std::string Source = "ifFrameLoaded (1) {";
  for (int I = 0; I < 256; ++I) Source += "play();";
  EXPECT_EQ(CompileErrorOf(Source + "}"), "ActionWaitForFrame: invalid SkipCount parameter.");
}

TEST(SizeLimits, BranchesFitUpTo32KiBAndFailBeyondAtCompileTime) {
  // "x=1;" is 11 bytes: a Push of a pool index and an integer, and SetVariable.
  auto Body = [](int Statements) {
    std::string S = "if (a) {";
    for (int I = 0; I < Statements; ++I) S += "x=1;";
    return S + "}";
  };
  TCompiled Small = CompileFrameScript(Body(2900));
  EXPECT_TRUE(Small.Ok) << Small.Log;
  const std::string Log = CompileErrorOf(Body(3000));
  EXPECT_EQ(Log.rfind("The compiled script is too large: Branch offset ", 0), 0u) << Log;
}

class BelowVersion7 : public ::testing::TestWithParam<TShape> {};

TEST_P(BelowVersion7, FunctionsAreClassicAndStrictEqualityNeedsVersion6) {
  EXPECT_EQ(ListingOf(GetParam().Source, 6), GetParam().Actions) << GetParam().Source;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BelowVersion7,
    ::testing::Values(
        // Every name by name: parameters, locals, this, arguments.
        TShape{"x = 1; function f(p, q) { var a = this; return arguments[p]; }",
               "pool 'x' 'a' 'this' 'arguments' 'p'\nDefineFunction f(p,q) end L1\npush c1 c2\nGetVariable\nDefineLocal\npush c3\nGetVariable\npush c4\nGetVariable\nGetMember\nReturn\nL1:\npush c0 1\nSetVariable\n"},
        TShape{"f = function (a) { var b = a; return b; };",
               "pool 'f' 'b' 'a'\npush c0\nDefineFunction (a) end L1\npush c1 c2\nGetVariable\nDefineLocal\npush c1\nGetVariable\nReturn\nL1:\nSetVariable\n"},
        TShape{"x = a === b;",
               "pool 'x' 'a' 'b'\npush c0 c1\nGetVariable\npush c2\nGetVariable\nStrictEquals\nSetVariable\n"},
        // In a class the pattern needs registers: SWF 7 whatever the version.
        TShape{"class A { function m() { return 1; } }",
               "pool '_global' 'A' 'prototype' 'm'\npush c0\nGetVariable\nStoreRegister r1\npush c1\nGetMember\nNot\nNot\nIf L3\npush r1 c1\nDefineFunction2 () r3 end L1\nL1:\nStoreRegister r1\nSetMember\npush r1 c2\nGetMember\nStoreRegister r1\nPop\npush r1 c3\nDefineFunction2 () r2 end L2\npush 1\nReturn\nL2:\nSetMember\nL3:\n"}));

TEST(Function, StrictEqualityOfVersion5IsEquality) {
  EXPECT_EQ(ListingOf("x = a !== b;", 5),
            "pool 'x' 'a' 'b'\npush c0 c1\nGetVariable\npush c2\nGetVariable\nEquals2\nNot\nSetVariable\n");
}

TEST(Function, ScriptsNeedNoLaterVersionThanTheMovies) {
  const char* Source = "function f(a) { var b = function () { return a; }; return b() !== a; }";
  for (int Version : {5, 6}) {
    TCompiled C = CompileFrameScript(Source, Version);
    ASSERT_TRUE(C.Ok) << C.Log;
    EXPECT_EQ(C.Script->GetActionList().MinVersion(), Version);
  }
  TCompiled C = CompileFrameScript(Source, 7);
  ASSERT_TRUE(C.Ok) << C.Log;
  EXPECT_EQ(C.Script->GetActionList().MinVersion(), 7);
}

TEST(Function, PreloadAndSuppressFlags) {
  TCompiled C = CompileFrameScript("function f() { return this; }");
  ASSERT_TRUE(C.Ok) << C.Log;
  auto* F = dynamic_cast<TSWFActionDefineFunction2*>(C.Script->GetAction(0));
  ASSERT_NE(F, nullptr);
  EXPECT_TRUE(F->PreloadThis);
  EXPECT_FALSE(F->SuppressThis);
  EXPECT_TRUE(F->SuppressArguments);
  EXPECT_TRUE(F->SuppressSuper);
  EXPECT_FALSE(F->PreloadArguments);
}

}  // namespace
}  // namespace lumivox::astest
