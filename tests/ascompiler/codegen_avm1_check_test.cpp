// Compiled scripts read back by npm avm1-parser (through node): action codes,
// push values and branch targets as a parser nobody here wrote sees them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "codegen_test_util.h"

namespace lumivox::astest {
namespace {

// The "actions" line swf_check.mjs prints for the frame script.
std::string ActionsSeenByAvm1Parser(std::string_view Source) {
  TCompiled C = CompileFrameScript(Source, 7);
  EXPECT_TRUE(C.Ok) << C.Log;
  // Branch targets are action indexes: for (;;) jumps to its test at 4, break past the end.
  C.Movie->FrameScript().GetActionList().Assign(C.Script->GetActionList());
  C.Movie->ShowFrame();
  C.Movie->BuildBodyStream();
  const auto File = std::filesystem::temp_directory_path() / ("lumivox_avm1_" + std::to_string(::getpid()) + ".swf");
  C.Movie->SaveToFile(File.string());
  const std::string Root = LUMIVOX_SOURCE_DIR;
  const std::string Command = "node '" + Root + "/tests/movie/swf_check.mjs' '" + Root + "/node_modules' '" +
                              File.string() + "' 2>&1";
  std::string Out;
  if (FILE* P = popen(Command.c_str(), "r")) {
    char Buf[4096];
    while (std::fgets(Buf, sizeof Buf, P)) Out += Buf;
    pclose(P);
  }
  std::filesystem::remove(File);
  const auto At = Out.find("actions /0: ");
  if (At == std::string::npos) return "no actions line in: " + Out;
  return Out.substr(At + 12, Out.find('\n', At) - At - 12);
}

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
