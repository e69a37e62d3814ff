// Feeds arbitrary text through the ActionScript scanner and parser (no include
// folders). Compile errors are fine; crashes, hangs and deep recursion are not.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ascompiler/compile_context.h"
#include "ascompiler/compile_errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace lumivox;
  TCompileContext Context;
  TCompileUnit Unit;
  try {
    Context.Parse(Unit, std::string_view(reinterpret_cast<const char*>(Data), Size));
    std::string Tree;
    // An empty or comment-only script parses to no tree at all.
    if (Unit.Root) Unit.Root->Dump(Tree, Context.Strings());
  } catch (const EActionCompileError&) {
  }
  return 0;
}
