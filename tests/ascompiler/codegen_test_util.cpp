/*
 * Helpers shared by the code generation tests. CompileFrameScript registers the compiler, makes a
 * movie of the requested version and compiles the source into a frame script, copying the movie's
 * compile log out as text. ListingOf and CompileErrorOf wrap it with an expectation of success or
 * of failure. Listing turns an action list into readable text, numbering labels by their position
 * in the list. ActionsSeenByAvm1Parser saves the compiled script into a real movie file and reads
 * back an external node script's view of it.
 */
#include "codegen_test_util.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>
#include <unordered_map>

#include "ascompiler/movie_compile_context.h"
#include "swf/names.h"

namespace lumivox::astest {

namespace {

// The action name table is searched linearly. A code not in the table prints as hex, so code 200
// gives "0xC8", which fits the 8-byte buffer.
std::string NameOf(uint8_t Code) {
  for (const auto& Row : ActionNameTable())
    if (Row.Code == Code) return std::string(Row.Name);
  char Buf[8];
  std::snprintf(Buf, sizeof Buf, "0x%02X", Code);
  return Buf;
}

// Strings are quoted, registers print as r<N>, 8-bit pool indexes as c<N> and 16-bit ones as C<N>.
// Doubles use %g plus "d": 1.5 gives "1.5d" and infinity gives "infd". Any other value type prints
// "?".
std::string PushText(const TPushValueInfo& V) {
  char Buf[64];
  switch (V.ValueType) {
    case pvString: return "'" + std::get<std::string>(V.Value) + "'";
    case pvNull: return "null";
    case pvUndefined: return "undef";
    case pvBoolean: return std::get<bool>(V.Value) ? "true" : "false";
    case pvRegister: return "r" + std::to_string(std::get<int64_t>(V.Value));
    case pvInteger: return std::to_string(std::get<int64_t>(V.Value));
    case pvDouble:
      std::snprintf(Buf, sizeof Buf, "%gd", std::get<double>(V.Value));
      return Buf;
    case pvConstant8: return "c" + std::to_string(std::get<int64_t>(V.Value));
    case pvConstant16: return "C" + std::to_string(std::get<int64_t>(V.Value));
    default: return "?";
  }
}

}  // namespace

// In the first pass, each marker (action code 0xFF) is numbered from 1 in list order, so a label's
// number does not depend on which branch targets it. In the second pass, each action becomes one
// line. A branch whose marker is null or not in this list prints "L?".
std::string Listing(const TSWFActionList& List) {
  std::unordered_map<const TSWFAction*, int> Labels;
  int Next = 1;
  for (const auto& A : List.Items)
    if (A->ActionCode == 0xFF) Labels.emplace(A.get(), Next++);
  auto L = [&](TSWFOffsetMarker* M) { return M && Labels.count(M) ? "L" + std::to_string(Labels[M]) : "L?"; };
  std::string Out;
  for (const auto& A : List.Items) {
    std::string Line;
    if (A->ActionCode == 0xFF) {
      Line = L(static_cast<TSWFOffsetMarker*>(A.get())) + ":";
    } else if (auto* P = dynamic_cast<TSWFActionPush*>(A.get())) {
      Line = "push";
      for (const auto& V : P->Values) Line += " " + PushText(V);
    } else if (auto* Pool = dynamic_cast<TSWFActionConstantPool*>(A.get())) {
      Line = "pool";
      for (const auto& S : Pool->Constants) Line += " '" + S + "'";
    } else if (auto* J = dynamic_cast<TSWFActionJump*>(A.get())) {
      // Jumps and conditional branches both print here, since the name comes from the action code;
      // listings show both "Jump L1" and "If L1".
      Line = NameOf(J->ActionCode) + " " + L(J->TargetMarker.Get());
    } else if (auto* F = dynamic_cast<TSWFActionDefineFunction2*>(A.get())) {
      Line = "DefineFunction2 " + F->FunctionName + "(";
      for (std::size_t I = 0; I < F->Params.size(); ++I)
        Line += (I ? "," : "") + F->Params[I].Name + "=r" + std::to_string(F->Params[I].Register);
      // RegisterCount is printed as r<N>, after the parameters and their registers.
      Line += ") r" + std::to_string(F->RegisterCount) + " end " + L(F->BodyEndMarker.Get());
    } else if (auto* F1 = dynamic_cast<TSWFActionDefineFunction*>(A.get())) {
      Line = "DefineFunction " + F1->FunctionName + "(";
      for (std::size_t I = 0; I < F1->Params.size(); ++I) Line += (I ? "," : "") + F1->Params[I];
      Line += ") end " + L(F1->BodyEndMarker.Get());
    } else if (auto* S = dynamic_cast<TSWFActionStoreRegister*>(A.get())) {
      Line = "StoreRegister r" + std::to_string(S->RegisterNumber);
    } else if (auto* W = dynamic_cast<TSWFActionWaitForFrame*>(A.get())) {
      // SkipCount is the number of following actions the wait skips when the frame is not loaded.
      Line = "WaitForFrame " + std::to_string(W->Frame) + " skip " + std::to_string(W->SkipCount);
    } else {
      Line = NameOf(A->ActionCode);
    }
    Out += Line + "\n";
  }
  return Out;
}

// The version is set before compiling because code generation depends on it; version 6 produces
// DefineFunction instead of DefineFunction2. The log is copied byte for byte out of the movie's
// memory stream.
TCompiled CompileFrameScript(std::string_view Source, int Version) {
  RegisterActionScriptCompiler();
  TCompiled C;
  C.Movie = std::make_unique<TFlashMovie>(0, 0, 100, 100, 12);
  C.Movie->SetVersion(static_cast<uint8_t>(Version));
  C.Script = std::make_unique<TFlashActionScript>(C.Movie.get());
  C.Ok = C.Script->CompileString(std::string(Source));
  const auto& Log = C.Movie->CompileLog();
  C.Log.assign(reinterpret_cast<const char*>(Log.Memory()), Log.GetSize());
  return C;
}

std::string ListingOf(std::string_view Source, int Version) {
  TCompiled C = CompileFrameScript(Source, Version);
  EXPECT_TRUE(C.Ok) << C.Log;
  return Listing(C.Script->GetActionList());
}

std::string CompileErrorOf(std::string_view Source, int Version) {
  TCompiled C = CompileFrameScript(Source, Version);
  EXPECT_FALSE(C.Ok) << "compiled: " << Source;
  return C.Log;
}

// The compiled actions are copied into the movie's frame script before ShowFrame and
// BuildBodyStream, so the saved file contains them. The file name carries the process id so that
// concurrent test processes do not overwrite each other's file. Node's stderr is merged and read
// to the end. The result is the text after "actions /0: " (12 characters) up to the line end. With
// no such line, the whole output is returned so that the failed comparison shows it.
std::string ActionsSeenByAvm1Parser(std::string_view Source) {
  TCompiled C = CompileFrameScript(Source, 7);
  EXPECT_TRUE(C.Ok) << C.Log;
  // Branch targets are action indexes: for (;;) jumps to its test at 4, break past the end.
  C.Movie->FrameScript().GetActionList().Assign(C.Script->GetActionList());
  C.Movie->ShowFrame();
  C.Movie->BuildBodyStream();
  const auto File = std::filesystem::temp_directory_path() / ("lumivox_avm1_" + std::to_string(::getpid()) + ".swf");
  C.Movie->SaveToFile(File.string());
  // LUMIVOX_SOURCE_DIR locates both the checking script and the node_modules folder it is given.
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

}  // namespace lumivox::astest
