#include "ascompiler/compile_context.h"

#include "ascompiler/parser.h"

namespace lumivox {

TCompileContext::TCompileContext() = default;

TIdentTable* TCompileContext::PushScope(TCompileUnit& Unit, int Kind) {
  TBaseIdentTable* Parent = Scopes.empty() ? static_cast<TBaseIdentTable*>(&ClassTable) : Scopes.back();
  Scopes.push_back(Unit.NewScope(Kind, Parent));
  return Scopes.back();
}

void TCompileContext::PopScope() {
  if (!Scopes.empty()) Scopes.pop_back();
}

void TCompileContext::Parse(TCompileUnit& Unit, std::string_view Source) {
  // A failed parse leaves scopes open; the next one must not see them.
  struct TScopeReset {
    std::vector<TIdentTable*>& Scopes;
    ~TScopeReset() { Scopes.clear(); }
  } Reset{Scopes};
  Scopes.clear();
  TParser Parser(*this, Unit);
  Parser.Run(Source);
}

}  // namespace lumivox
