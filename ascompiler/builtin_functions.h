#pragma once
// The global functions compiled straight to actions, and casts to a class.
namespace lumivox {

class TCompileContext;
class TFuncCallNode;

// Generates a plain call whose name is a built-in function; false when it is not one.
bool GenerateBuiltinCall(TCompileContext& Context, TFuncCallNode& Call);
// Class(value): the value cast to the class.
void GenerateCast(TCompileContext& Context, TFuncCallNode& Call);

}  // namespace lumivox
