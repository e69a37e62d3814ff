/*
 * Keeps one process-wide compiler factory and sends every compile through it. Registering swaps
 * the factory in and hands back the old one. CompileThroughMovie rewinds the source and asks the
 * movie for its context. It turns a thrown ELumivoxError into false and a log line. The text and
 * file helpers only wrap the source in a stream before calling the given compile.
 */
#include "movie/compile_context.h"

#include <utility>

#include "movie/flash_movie.h"
#include "swf/errors.h"

namespace lumivox {

namespace {
TCompileContextFactory& Registered() {
  // A function-local static is built on its first call, so a registration made during another
  // file's static initialisation still finds it constructed.
  static TCompileContextFactory Factory;
  return Factory;
}
}  // namespace

TMemoryStream& TBaseCompileContext::MessageStream() { return Movie.CompileLog(); }

TCompileContextFactory RegisterCompileContextFactory(TCompileContextFactory Factory) {
  return std::exchange(Registered(), std::move(Factory));
}

bool CompilerAvailable() { return static_cast<bool>(Registered()); }

std::unique_ptr<TBaseCompileContext> CreateRegisteredCompileContext(TFlashMovie& Movie) {
  if (!Registered()) return nullptr;
  return Registered()(Movie);
}

bool CompileThroughMovie(TFlashMovie& Movie, TStream& Source, const std::function<void(TBaseCompileContext&)>& Compile) {
  // Rewinds first, so a stream that was just written (as CompileSourceText does) or already read
  // is compiled from its start.
  Source.SetPosition(0);
  TBaseCompileContext* Context = Movie.CompileContext();
  if (!Context) {
    Movie.LogCompileMessage(CompilerNotAvailableMessage);
    return false;
  }
  try {
    Compile(*Context);
  } catch (const ELumivoxError& E) {
    Movie.LogCompileMessage(E.what());
    return false;
  }
  return true;
}

bool CompileSourceText(const std::string& Source, const std::function<bool(TStream&)>& Compile) {
  TMemoryStream M;
  M.Write(Source.data(), Source.size());
  return Compile(M);
}

bool CompileSourceFile(const std::string& FileName, const std::function<bool(TStream&)>& Compile) {
  TFileStream F(FileName, TFileStream::TMode::Read);
  return Compile(F);
}

}  // namespace lumivox
