// Compiled scripts read back by npm avm1-parser (through node): action codes,
// push values and branch targets as a parser nobody here wrote sees them.
#include <gtest/gtest.h>

#include "codegen_test_util.h"

namespace lumivox::astest {
namespace {

TEST(Avm1Parser, ReadsLoopsSwitchAndFunctionsAsGenerated) {
  EXPECT_EQ(ActionsSeenByAvm1Parser("function f(a) { return a; } for (;;) { break; }"),
            "DefineFunction2(\"f\",a,end->3,regs=2) Push(register:1) Return Jump(->4) Jump(->6) Jump(->4)");
  EXPECT_EQ(ActionsSeenByAvm1Parser("switch (x) { case 1: a = 1; default: b = 2; }"),
            "ConstantPool(\"a\",\"b\",\"x\") Jump(->7) Push(constant:0,sint32:1) SetVariable Push(constant:1,sint32:2) "
            "SetVariable Jump(->14) Push(constant:2) GetVariable PushDuplicate Push(sint32:1) Equals2 If(->2) Jump(->4) "
            "Pop");
}

}  // namespace
}  // namespace lumivox::astest
