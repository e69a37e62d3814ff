#pragma once
// The movie's way into the ActionScript compiler without linking it: the
// compiler registers a factory, and each movie makes its context on first
// use. Without a registered factory a compile answers false and the movie's
// compile log says so.
#include <functional>
#include <memory>
#include <string>

#include "swf/stream.h"

namespace lumivox {

class TFlashMovie;
class TFlashActionScript;
class TFlashButton;
class TFlashPlaceObject;

class TBaseCompileContext {
public:
  explicit TBaseCompileContext(TFlashMovie& AMovie) : Movie(AMovie) {}
  virtual ~TBaseCompileContext() = default;
  TBaseCompileContext(const TBaseCompileContext&) = delete;
  TBaseCompileContext& operator=(const TBaseCompileContext&) = delete;

  TFlashMovie& Movie;

  virtual void AddClassPath(const std::string& Path) = 0;
  virtual void AddIncludePath(const std::string& Path) = 0;
  // Each raises an ELumivoxError whose message is the whole report when the
  // source does not compile.
  virtual void CompileScript(TStream& Source, TFlashActionScript& Script) = 0;
  virtual void CompileButtonScript(TStream& Source, TFlashButton& Button) = 0;
  virtual void CompileClipEventScript(TStream& Source, TFlashPlaceObject& Place) = 0;

  // The movie's compile log.
  TMemoryStream& MessageStream();
};

using TCompileContextFactory = std::function<std::unique_ptr<TBaseCompileContext>(TFlashMovie& Movie)>;

// Process-wide; an empty factory removes the registration. Returns the factory
// registered before, so a caller can put it back.
TCompileContextFactory RegisterCompileContextFactory(TCompileContextFactory Factory);
bool CompilerAvailable();
// A context from the registered factory; null when none is registered.
std::unique_ptr<TBaseCompileContext> CreateRegisteredCompileContext(TFlashMovie& Movie);

// One compile through the movie's context, shared by scripts, buttons and
// placements: false, with the reason in the movie's compile log, when no
// compiler is registered or the source does not compile.
bool CompileThroughMovie(TFlashMovie& Movie, TStream& Source, const std::function<void(TBaseCompileContext&)>& Compile);
// The text and file forms of a compile entry: the source as a stream.
bool CompileSourceText(const std::string& Source, const std::function<bool(TStream&)>& Compile);
bool CompileSourceFile(const std::string& FileName, const std::function<bool(TStream&)>& Compile);

// What the log holds after a compile without a registered compiler.
inline constexpr char CompilerNotAvailableMessage[] = "The ActionScript compiler is not available";

}  // namespace lumivox
