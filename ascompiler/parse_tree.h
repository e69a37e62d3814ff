#pragma once
// The base of the parse tree. Nodes are made by the grammar's actions, owned by
// their compile unit and linked by plain pointers. Code generation adds a
// Generate override per node class; the tree itself carries no code.
#include <cstdint>
#include <memory_resource>
#include <string>
#include <vector>

#include "ascompiler/source_pos.h"
#include "ascompiler/string_table.h"

namespace lumivox {

class TCompileContext;

// Lists inside nodes take their memory from the compile unit's arena.
using TArena = std::pmr::memory_resource;
template <typename T>
using TNodeVector = std::pmr::vector<T>;

// Flag bits of a node.
enum TNodeFlag : int {
  nfDiscarded = 0,      // the value is not used (expression statement, for clauses)
  nfReference = 1,      // an l-value yields its object and name only (assignment targets, delete)
  nfNew = 2,            // constructor call
  nfObjectLiteral = 3,
  nfArrayLiteral = 4,
  nfDoWhile = 5,
  nfPostfix = 6,        // postfix increment or decrement
  nfCommaList = 7,
  nfClassMember = 8,
  nfGetter = 9,
  nfSetter = 10,
};

class TParseTreeNode {
public:
  virtual ~TParseTreeNode() = default;
  TParseTreeNode() = default;
  TParseTreeNode(const TParseTreeNode&) = delete;
  TParseTreeNode& operator=(const TParseTreeNode&) = delete;

  // Emits the node's actions; filled in by code generation.
  virtual void Generate(TCompileContext& Context);
  // A compact one-line text of the subtree, for tests and diagnostics.
  virtual void Dump(std::string& Out, const TStringTable& Strings) const = 0;

  void SetFlag(TNodeFlag Bit) { Flags = static_cast<std::uint16_t>(Flags | (1u << Bit)); }
  void ClearFlag(TNodeFlag Bit) { Flags = static_cast<std::uint16_t>(Flags & ~(1u << Bit)); }
  bool HasFlag(TNodeFlag Bit) const { return (Flags >> Bit) & 1u; }

  std::uint16_t Flags = 0;
  TSourcePos Pos;
  // Height of the subtree; the parser refuses trees too deep to walk safely.
  int Depth = 1;

protected:
  void Adopt(const TParseTreeNode* Child) {
    if (Child && Child->Depth >= Depth) Depth = Child->Depth + 1;
  }
};

// Text of an optional child: "-" when absent.
void DumpNode(std::string& Out, const TStringTable& Strings, const TParseTreeNode* Node);

// Two nodes: an event name and its argument, or an object-literal value and its name.
class TPairNode : public TParseTreeNode {
public:
  TPairNode(TParseTreeNode* AFirst, TParseTreeNode* ASecond) : First(AFirst), Second(ASecond) {
    Adopt(First);
    Adopt(Second);
  }
  void Dump(std::string& Out, const TStringTable& Strings) const override;

  TParseTreeNode* First;
  TParseTreeNode* Second;
};

// A dotted name (package.Class).
class TCompoundName : public TParseTreeNode {
public:
  TCompoundName(TArena* Arena, TStrId Part) : Parts(Arena) { Parts.push_back(Part); }
  // Split at "."; empty parts are skipped; a text without parts is its own single part.
  TCompoundName(TArena* Arena, TStringTable& Strings, TStrId Dotted);
  void Add(TStrId Part) {
    Parts.push_back(Part);
    FullId = -1;
  }
  TStrId FullName(TStringTable& Strings);
  TStrId Last() const { return Parts.back(); }
  std::size_t Count() const { return Parts.size(); }
  TStrId Part(std::size_t Index) const { return Parts.at(Index); }
  void Dump(std::string& Out, const TStringTable& Strings) const override;

  TNodeVector<TStrId> Parts;

private:
  TStrId FullId = -1;
};

}  // namespace lumivox
