#pragma once
// The global functions compiled straight to actions, and casts to a class.
#include <string>

namespace lumivox {

class TCompileContext;
class TFuncCallNode;

// Generates a plain call whose name is a built-in function; false when it is not one.
bool GenerateBuiltinCall(TCompileContext& Context, TFuncCallNode& Call);
// Whether a plain call of the name is compiled by the built-in table.
bool IsBuiltinFunctionName(const std::string& Name);
// Class(value): the value cast to the class.
void GenerateCast(TCompileContext& Context, TFuncCallNode& Call);

}  // namespace lumivox
