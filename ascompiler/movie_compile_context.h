#pragma once
// The compiler as the movie builder sees it: one per movie, made through the
// factory that RegisterActionScriptCompiler installs.
#include <string>

#include "ascompiler/compile_context.h"
#include "movie/compile_context.h"

namespace lumivox {

class TMovieCompileContext : public TBaseCompileContext {
public:
  explicit TMovieCompileContext(TFlashMovie& AMovie) : TBaseCompileContext(AMovie) {}

  void AddClassPath(const std::string& Path) override;
  void AddIncludePath(const std::string& Path) override { Compiler.AddIncludePath(Path); }
  void CompileScript(TStream& Source, TFlashActionScript& Script) override;
  void CompileButtonScript(TStream& Source, TFlashButton& Button) override;
  void CompileClipEventScript(TStream& Source, TFlashPlaceObject& Place) override;

  TCompileContext& Context() { return Compiler; }

private:
  // After a parse: the class files the unit needs, and class members resolved.
  void CompileClasses(TCompileUnit& Unit);
  void CompileHandlers(TStream& Source, THandlerTarget& Target);

  TCompileContext Compiler;
};

// Installs the compiler's factory in the movie builder.
void RegisterActionScriptCompiler();

}  // namespace lumivox
