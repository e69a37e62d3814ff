#pragma once
// Classes read from class files: parsed when a compiled script (or another
// class file) uses them, generated once per movie into the init actions of a
// sprite of their own, superclasses and interfaces first.
#include <functional>
#include <utility>

namespace lumivox {

class TCompileContext;
class TCompileUnit;
class TFlashMovie;
class TSWFActionList;

class TClassFileCompiler {
public:
  // Finish runs over each finished list of a class (post-pass, size checks).
  using TFinish = std::function<void(TSWFActionList&)>;
  // Prepare runs over each class unit once it is parsed and resolved.
  using TPrepare = std::function<void(TCompileUnit&)>;
  TClassFileCompiler(TCompileContext& AContext, TFlashMovie& AMovie, TPrepare APrepare, TFinish AFinish)
      : Context(AContext), Movie(AMovie), Prepare(std::move(APrepare)), Finish(std::move(AFinish)) {}

  // After the unit is parsed: reads the class files it needs (and those
  // they need), links class scopes to their superclasses, resolves class
  // members in the unit and the new class units, and generates the classes.
  // The context's current unit and action list are cleared afterwards.
  void Compile(TCompileUnit& Unit);

private:
  TCompileContext& Context;
  TFlashMovie& Movie;
  TPrepare Prepare;
  TFinish Finish;
};

}  // namespace lumivox
