#pragma once
// One compilation target: owns every node and scope made while it is parsed.
#include <deque>
#include <memory>
#include <memory_resource>
#include <new>
#include <type_traits>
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
  ~TCompileUnit() {
    for (auto It = Nodes.rbegin(); It != Nodes.rend(); ++It) (*It)->~TParseTreeNode();
  }
  TCompileUnit(const TCompileUnit&) = delete;
  TCompileUnit& operator=(const TCompileUnit&) = delete;

  // Nodes live in the unit's arena: a big tree is made and freed in few steps.
  // List nodes get the arena for their lists as the first constructor argument.
  template <typename T, typename... TArgs>
  T* Make(TArgs&&... Args) {
    void* Memory = Arena.allocate(sizeof(T), alignof(T));
    T* Node;
    if constexpr (std::is_constructible_v<T, TArena*, TArgs...>)
      Node = new (Memory) T(&Arena, std::forward<TArgs>(Args)...);
    else
      Node = new (Memory) T(std::forward<TArgs>(Args)...);
    Nodes.push_back(Node);
    return Node;
  }
  TIdentTable* NewScope(int Kind, TBaseIdentTable* Parent) {
    Scopes.push_back(std::make_unique<TIdentTable>(Kind, Parent));
    return Scopes.back().get();
  }
  void KeepFileNames(std::vector<std::unique_ptr<std::string>> Names) {
    for (auto& Name : Names) FileNames.push_back(std::move(Name));
  }
  std::size_t NodeCount() const { return Nodes.size(); }
  const std::vector<std::unique_ptr<TIdentTable>>& AllScopes() const { return Scopes; }
  template <class TVisit>
  void ForEachNode(TVisit Visit) const {
    for (TParseTreeNode* Node : Nodes) Visit(*Node);
  }

  TParseTreeNode* Root = nullptr;
  TConstantPool Pool;

private:
  std::pmr::monotonic_buffer_resource Arena{64 * 1024};
  // For their destructors; a deque grows without moving what it holds.
  std::deque<TParseTreeNode*> Nodes;
  std::vector<std::unique_ptr<TIdentTable>> Scopes;
  std::vector<std::unique_ptr<std::string>> FileNames;  // include names the positions point to
};

}  // namespace lumivox
