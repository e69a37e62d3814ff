#pragma once
// The compiler's state for one movie: string table, class table, include
// folders and the scope stack of the compilation in progress. Parsing fills a
// compile unit with its tree; code generation walks that tree through
// TParseTreeNode::Generate with this context.
#include <string>
#include <string_view>
#include <vector>

#include "ascompiler/compile_unit.h"
#include "ascompiler/ident_table.h"
#include "ascompiler/include_resolver.h"
#include "ascompiler/string_table.h"

namespace lumivox {

class TCompileContext {
public:
  TCompileContext();
  TCompileContext(const TCompileContext&) = delete;
  TCompileContext& operator=(const TCompileContext&) = delete;

  TStringTable& Strings() { return StringTable; }
  TClassTable& Classes() { return ClassTable; }
  void AddIncludePath(const std::string& Path) { Includes.AddIncludePath(Path); }
  const TIncludeResolver& IncludeResolver() const { return Includes; }

  // Parses the source into the unit: its root, nodes and scopes. Throws
  // EActionCompileError; the scope stack is empty afterwards either way.
  void Parse(TCompileUnit& Unit, std::string_view Source);

  TIdentTable* CurrentScope() const { return Scopes.empty() ? nullptr : Scopes.back(); }
  // A new scope of the kind under the current one (the class table when none).
  TIdentTable* PushScope(TCompileUnit& Unit, int Kind);
  void PopScope();
  std::size_t ScopeDepth() const { return Scopes.size(); }

private:
  TStringTable StringTable;
  TClassTable ClassTable{StringTable};
  TIncludeResolver Includes;
  std::vector<TIdentTable*> Scopes;
};

}  // namespace lumivox
