#pragma once
// One compilation target: owns every node and scope made while it is parsed.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ascompiler/constant_pool.h"
#include "ascompiler/ident_table.h"
#include "ascompiler/parse_tree.h"

namespace lumivox {

class TCompileUnit {
public:
  TCompileUnit() = default;
  TCompileUnit(const TCompileUnit&) = delete;
  TCompileUnit& operator=(const TCompileUnit&) = delete;

  template <typename T, typename... TArgs>
  T* Make(TArgs&&... Args) {
    auto Node = std::make_unique<T>(std::forward<TArgs>(Args)...);
    T* Raw = Node.get();
    Nodes.push_back(std::move(Node));
    return Raw;
  }
  TIdentTable* NewScope(int Kind, TBaseIdentTable* Parent) {
    Scopes.push_back(std::make_unique<TIdentTable>(Kind, Parent));
    return Scopes.back().get();
  }
  void KeepFileNames(std::vector<std::unique_ptr<std::string>> Names) {
    for (auto& Name : Names) FileNames.push_back(std::move(Name));
  }
  std::size_t NodeCount() const { return Nodes.size(); }

  TParseTreeNode* Root = nullptr;
  TConstantPool Pool;

private:
  std::vector<std::unique_ptr<TParseTreeNode>> Nodes;
  std::vector<std::unique_ptr<TIdentTable>> Scopes;
  std::vector<std::unique_ptr<std::string>> FileNames;  // include names the positions point to
};

}  // namespace lumivox
