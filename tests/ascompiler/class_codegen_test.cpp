// Action shapes of AS2 classes, interfaces, imports and constructor calls.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "codegen_test_util.h"

namespace lumivox::astest {
namespace {

struct TShape {
  const char* Source;
  const char* Actions;
};

// A failing case is named by its source, not by the bytes of the struct.
void PrintTo(const TShape& Case, std::ostream* Out) { *Out << '"' << Case.Source << '"'; }

class ClassShapes : public ::testing::TestWithParam<TShape> {};

TEST_P(ClassShapes, GenerateTheseActions) {
  EXPECT_EQ(ListingOf(GetParam().Source), GetParam().Actions) << GetParam().Source;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ClassShapes,
    ::testing::Values(
        // Each package is made only when missing; an existing class is skipped whole; no constructor: an empty one.
        TShape{"class a.b.C {}",
               "pool '_global' 'a' 'Object' 'b' 'C' 'prototype'\npush c0\nGetVariable\nStoreRegister r1\npush c1\n"
               "GetMember\nNot\nNot\nIf L1\npush r1 c1 0 c2\nNewObject\nSetMember\nL1:\npush r1 c1\nGetMember\n"
               "StoreRegister r1\npush c3\nGetMember\nNot\nNot\nIf L2\npush r1 c3 0 c2\nNewObject\nSetMember\nL2:\n"
               "push r1 c3\nGetMember\nStoreRegister r1\npush c4\nGetMember\nNot\nNot\nIf L4\npush r1 c4\n"
               "DefineFunction2 () r3 end L3\nL3:\nStoreRegister r1\nSetMember\npush r1 c5\nGetMember\n"
               "StoreRegister r1\nPop\nL4:\n"},
        // Instance values are set in the constructor; a subclass constructor starts with the implicit super call;
        // inherited and later-declared members are read on this.
        TShape{"class A { var v = 3; function A(x) { } }\nclass B extends A { function m() { return v + n(); } function n() { return 1; } }",
               "pool '_global' 'A' 'v' 'prototype' 'B' 'm' 'n'\npush c0\nGetVariable\nStoreRegister r1\npush c1\n"
               "GetMember\nNot\nNot\nIf L2\npush r1 c1\nDefineFunction2 (x=r3) r4 end L1\npush r1 c2 3\nSetMember\n"
               "L1:\nStoreRegister r1\nSetMember\npush r1 c3\nGetMember\nStoreRegister r1\nPop\nL2:\npush c0\n"
               "GetVariable\nStoreRegister r1\npush c4\nGetMember\nNot\nNot\nIf L6\npush r1 c4\n"
               "DefineFunction2 () r3 end L3\npush 0 r2 undef\nCallMethod\nPop\nL3:\nStoreRegister r1\nSetMember\n"
               "push r1 c0\nGetVariable\npush c1\nGetMember\nExtends\npush r1 c3\nGetMember\nStoreRegister r1\nPop\n"
               "push r1 c5\nDefineFunction2 () r2 end L4\npush r1 c2\nGetMember\npush 0 r1 c6\nCallMethod\nAdd2\n"
               "Return\nL4:\nSetMember\npush r1 c6\nDefineFunction2 () r2 end L5\npush 1\nReturn\nL5:\nSetMember\n"
               "L6:\n"},
        // A constructor that calls super itself gets no implicit call.
        TShape{"class A {} class B extends A { function B(p) { super(p); } }",
               "pool '_global' 'A' 'prototype' 'B'\npush c0\nGetVariable\nStoreRegister r1\npush c1\nGetMember\n"
               "Not\nNot\nIf L2\npush r1 c1\nDefineFunction2 () r3 end L1\nL1:\nStoreRegister r1\nSetMember\n"
               "push r1 c2\nGetMember\nStoreRegister r1\nPop\nL2:\npush c0\nGetVariable\nStoreRegister r1\npush c3\n"
               "GetMember\nNot\nNot\nIf L4\npush r1 c3\nDefineFunction2 (p=r3) r4 end L3\npush r3 1 r2 undef\n"
               "CallMethod\nPop\nL3:\nStoreRegister r1\nSetMember\npush r1 c0\nGetVariable\npush c1\nGetMember\n"
               "Extends\npush r1 c2\nGetMember\nStoreRegister r1\nPop\nL4:\n"},
        // Statics live on the constructor and are read through the class.
        TShape{"class S { static var n = 1; static function f() { return n; } function g() { return f(); } }",
               "pool '_global' 'S' 'n' 'f' 'prototype' 'g'\npush c0\nGetVariable\nStoreRegister r1\npush c1\n"
               "GetMember\nNot\nNot\nIf L4\npush r1 c1\nDefineFunction2 () r3 end L1\nL1:\nStoreRegister r1\n"
               "SetMember\npush r1 c2 1\nSetMember\npush r1 c3\nDefineFunction2 () r2 end L2\npush c1\nGetVariable\n"
               "push c2\nGetMember\nReturn\nL2:\nSetMember\npush r1 c4\nGetMember\nStoreRegister r1\nPop\n"
               "push r1 c5\nDefineFunction2 () r2 end L3\npush 0 c1\nGetVariable\npush c3\nCallMethod\nReturn\nL3:\n"
               "SetMember\nL4:\n"},
        // Interfaces are empty functions; accessors become __get__/__set__ members and one addProperty each,
        // null for the missing setter.
        TShape{"interface I {} interface J extends I {} class C implements I, J { function get x() { return 1; } function set x(v) { } function get y() { return 2; } }",
               "pool '_global' 'I' 'J' 'C' 'prototype' '__get__x' '__set__x' '__get__y' 'x' 'addProperty' 'y'\n"
               "push c0\nGetVariable\nStoreRegister r1\npush c1\nGetMember\nNot\nNot\nIf L2\npush r1 c1\n"
               "DefineFunction () end L1\npush undef\nReturn\nL1:\nStoreRegister r1\nSetMember\nL2:\npush c0\nGetVariable\n"
               "StoreRegister r1\npush c2\nGetMember\nNot\nNot\nIf L4\npush r1 c2\nDefineFunction () end L3\npush undef\n"
               "Return\nL3:\nStoreRegister r1\nSetMember\npush c0\nGetVariable\npush c1\nGetMember\npush 1 r1\n"
               "ImplementsOp\nL4:\npush c0\nGetVariable\nStoreRegister r1\npush c3\nGetMember\nNot\nNot\nIf L9\n"
               "push r1 c3\nDefineFunction2 () r3 end L5\nL5:\nStoreRegister r1\nSetMember\npush c0\nGetVariable\n"
               "push c1\nGetMember\npush c0\nGetVariable\npush c2\nGetMember\npush 2 r1\nImplementsOp\npush r1 c4\n"
               "GetMember\nStoreRegister r1\nPop\npush r1 c5\nDefineFunction2 () r2 end L6\npush 1\nReturn\nL6:\n"
               "SetMember\npush r1 c6\nDefineFunction2 (v=r2) r3 end L7\nL7:\nSetMember\npush r1 c7\n"
               "DefineFunction2 () r2 end L8\npush 2\nReturn\nL8:\nSetMember\npush r1 c6\nGetMember\npush r1 c5\n"
               "GetMember\npush c8 3 r1 c9\nCallMethod\nPop\npush null r1 c7\nGetMember\npush c10 3 r1 c9\n"
               "CallMethod\nPop\nL9:\n"},
        // An imported class is read through its package; a cast goes through _global.
        TShape{"class a.b.C {} import a.b.C; x = new C(); t = x instanceof C; y = C(x);",
               "pool '_global' 'a' 'Object' 'b' 'C' 'prototype' 'x' 't' 'y'\npush c0\nGetVariable\n"
               "StoreRegister r1\npush c1\nGetMember\nNot\nNot\nIf L1\npush r1 c1 0 c2\nNewObject\nSetMember\nL1:\n"
               "push r1 c1\nGetMember\nStoreRegister r1\npush c3\nGetMember\nNot\nNot\nIf L2\npush r1 c3 0 c2\n"
               "NewObject\nSetMember\nL2:\npush r1 c3\nGetMember\nStoreRegister r1\npush c4\nGetMember\nNot\nNot\n"
               "If L4\npush r1 c4\nDefineFunction2 () r3 end L3\nL3:\nStoreRegister r1\nSetMember\npush r1 c5\n"
               "GetMember\nStoreRegister r1\nPop\nL4:\npush c6 0 c1\nGetVariable\npush c3\nGetMember\npush c4\n"
               "NewMethod\nSetVariable\npush c7 c6\nGetVariable\npush c1\nGetVariable\npush c3\nGetMember\npush c4\n"
               "GetMember\nInstanceOf\nSetVariable\npush c8 c0\nGetVariable\npush c1\nGetMember\npush c3\n"
               "GetMember\npush c4\nGetMember\npush c6\nGetVariable\nCastOp\nSetVariable\n"},
        // import a.b.* reads the class table only: no alias for a class of this script.
        TShape{"class a.b.C {} import a.b.*; x = new C();",
               "pool '_global' 'a' 'Object' 'b' 'C' 'prototype' 'x'\npush c0\nGetVariable\nStoreRegister r1\n"
               "push c1\nGetMember\nNot\nNot\nIf L1\npush r1 c1 0 c2\nNewObject\nSetMember\nL1:\npush r1 c1\n"
               "GetMember\nStoreRegister r1\npush c3\nGetMember\nNot\nNot\nIf L2\npush r1 c3 0 c2\nNewObject\n"
               "SetMember\nL2:\npush r1 c3\nGetMember\nStoreRegister r1\npush c4\nGetMember\nNot\nNot\nIf L4\n"
               "push r1 c4\nDefineFunction2 () r3 end L3\nL3:\nStoreRegister r1\nSetMember\npush r1 c5\nGetMember\n"
               "StoreRegister r1\nPop\nL4:\npush c6 0 c4\nNewObject\nSetVariable\n"}));

// The property names of the addProperty calls, in order, with the pool's texts.
std::vector<std::string> AccessorOrder(const std::string& Listing) {
  std::vector<std::string> Pool, Names;
  std::istringstream Lines(Listing);
  std::string Line, Previous;
  while (std::getline(Lines, Line)) {
    if (Line.rfind("pool ", 0) == 0) {
      for (std::size_t At = Line.find('\''); At != std::string::npos; At = Line.find('\'', Line.find('\'', At + 1) + 1))
        Pool.push_back(Line.substr(At + 1, Line.find('\'', At + 1) - At - 1));
    }
    // "push c<name> 3 r1 c<addProperty>"
    if (Line.rfind("push ", 0) == 0 && Line.find(" 3 r1 c") != std::string::npos) {
      const std::size_t Index = std::stoul(Line.substr(6));
      const std::size_t Method = std::stoul(Line.substr(Line.rfind(" c") + 2));
      if (Pool.at(Method) == "addProperty") Names.push_back(Pool.at(Index));
    }
  }
  return Names;
}

TEST(ClassAccessors, AreAddedInBucketOrderNotSourceOrder) {
  // p113 gets the id 113 above p0: the same of 113 buckets, where the one
  // added later comes first; "early" was named before the class, so its
  // smaller id puts it ahead of "late" although "late" is declared first.
  std::string Source = "p0; early;";
  for (int I = 1; I < 112; ++I) Source += " f" + std::to_string(I) + ";";
  Source += " p113;";
  Source +=
      " class P { function get late() { return 0; } function get p0() { return 0; } function get p113() { return 0; }"
      " function get early() { return 0; } }";
  EXPECT_EQ(AccessorOrder(ListingOf(Source)), (std::vector<std::string>{"p113", "p0", "early", "late"}));
}

TEST(Avm1Parser, ReadsTheClassPatternAsGenerated) {
  // Skips land on the next class and past the whole definition; the
  // constructor starts with the implicit super call.
  EXPECT_EQ(ActionsSeenByAvm1Parser("class A {} class p.B extends A { function get x() { return 1; } }"),
            "ConstantPool(\"_global\",\"A\",\"prototype\",\"p\",\"Object\",\"B\",\"__get__x\",\"x\",\"addProperty\") "
            "Push(constant:0) GetVariable StoreRegister(1) Push(constant:1) GetMember Not Not If(->17) Push(register:"
            "1,constant:1) DefineFunction2(\"\",,end->11,regs=3) StoreRegister(1) SetMember Push(register:1,constant:"
            "2) GetMember StoreRegister(1) Pop Push(constant:0) GetVariable StoreRegister(1) Push(constant:3) GetMemb"
            "er Not Not If(->28) Push(register:1,constant:3,sint32:0,constant:4) NewObject SetMember Push(register:1,"
            "constant:3) GetMember StoreRegister(1) Push(constant:5) GetMember Not Not If(->62) Push(register:1,const"
            "ant:5) DefineFunction2(\"\",,end->41,regs=3) Push(sint32:0,register:2,undefined) CallMethod Pop StoreReg"
            "ister(1) SetMember Push(register:1,constant:0) GetVariable Push(constant:1) GetMember Extends Push(regis"
            "ter:1,constant:2) GetMember StoreRegister(1) Pop Push(register:1,constant:6) DefineFunction2(\"\",,end->"
            "56,regs=2) Push(sint32:1) Return SetMember Push(null,register:1,constant:6) GetMember Push(constant:7,si"
            "nt32:3,register:1,constant:8) CallMethod Pop");
}

TEST(ClassErrors, NameTheMissingClass) {
  EXPECT_EQ(CompileErrorOf("class A extends Nope {}"), "Superclass Nope not found.");
  EXPECT_EQ(CompileErrorOf("class A implements I, Nope {}"), "Interface I not found.");
  EXPECT_EQ(CompileErrorOf("interface I {} class A implements I, Nope {}"), "Interface Nope not found.");
  EXPECT_EQ(CompileErrorOf("import a.b.Nope;"), "Class a.b.Nope not found.");
  // Without a class path the player's own classes are unknown too.
  EXPECT_EQ(CompileErrorOf("class Clip extends MovieClip {}"), "Superclass MovieClip not found.");
}

TEST(NewCall, TakesTheLeftmostCallOnly) {
  EXPECT_EQ(ListingOf("new Foo(1).bar();"), "pool 'Foo' 'bar'\npush 0 1 1 c0\nNewObject\npush c1\nCallMethod\nPop\n");
  EXPECT_EQ(ListingOf("x = new a.b.C(2).d;"),
            "pool 'x' 'a' 'b' 'C' 'd'\npush c0 2 1 c1\nGetVariable\npush c2\nGetMember\npush c3\nNewMethod\npush c4\n"
            "GetMember\nSetVariable\n");
}

}  // namespace
}  // namespace lumivox::astest
