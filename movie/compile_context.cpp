#include "movie/compile_context.h"

#include <utility>

#include "movie/flash_movie.h"

namespace lumivox {

namespace {
TCompileContextFactory& Registered() {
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

}  // namespace lumivox
