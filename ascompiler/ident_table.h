#pragma once
// Scopes and the identifiers declared in them. The grammar's actions open and
// close scopes and declare names while parsing; code generation later gives
// the entries of function scopes their registers.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ascompiler/string_table.h"

namespace lumivox {

class TBaseIdentTable;
class TIdentTable;
class TCompileUnit;

enum TScopeKind : int { skFunction = 0, skClass = 1, skProgram = 2 };

// Flags of an identifier entry.
enum : std::uint8_t {
  ifVariable = 1,       // variable, parameter, special name, getter or setter
  ifNamedFunction = 2,
  ifStatic = 4,
  ifPublic = 8,
  ifPrivate = 16,
};

// Register values of an entry.
constexpr int NoRegisterYet = 0;
constexpr int NeverInRegister = -1;
// Declared type of a function whose type is not known yet.
constexpr TStrId UnknownFunctionType = -1;

class TIdentInfo {
public:
  TIdentInfo(TStrId AName, TStrId AType, TBaseIdentTable* ATable);
  virtual ~TIdentInfo() = default;

  TStrId Name;
  TStrId Type;
  int ScopeKind;
  int Register = NoRegisterYet;
  std::uint8_t Flags = 0;
  TBaseIdentTable* Table;
};

// Flags of a class entry.
enum : std::uint8_t { cfUsed = 1, cfGenerated = 2, cfIntrinsic = 4 };

class TClassInfo : public TIdentInfo {
public:
  using TIdentInfo::TIdentInfo;

  std::uint8_t ClassFlags = 0;
  TIdentTable* ClassScope = nullptr;
  std::vector<TStrId> Parts;       // the dotted name's parts; Name is their joined text
  std::string Path;                // the .as file of a class from the class path
  std::unique_ptr<TCompileUnit> Unit;  // its own compile unit when read from a file

  void MarkUsed() { ClassFlags |= cfUsed; }
};

// A name that stands for a class (made by imports).
class TAliasInfo : public TIdentInfo {
public:
  TAliasInfo(TStrId AName, TClassInfo* AClass, TBaseIdentTable* ATable);
  TClassInfo* Class;
};

// Lookup flags.
enum : int { lfParents = 1, lfSuperclass = 2 };

class TBaseIdentTable {
public:
  TBaseIdentTable(int AKind, TBaseIdentTable* AParent) : Kind(AKind), Parent(AParent) {}
  virtual ~TBaseIdentTable() = default;
  TBaseIdentTable(const TBaseIdentTable&) = delete;
  TBaseIdentTable& operator=(const TBaseIdentTable&) = delete;

  TIdentInfo* Declare(TStrId Name, TStrId Type);
  // Newest entry of the name (an alias yields its class); then, per flags, the
  // superclass scope and the parents.
  TIdentInfo* Lookup(TStrId Name, int LookupFlags);
  TClassInfo* FindClass(TStrId Name);
  TClassInfo* FindOrAddClass(TStrId Name);
  void AddAlias(TStrId Name, TClassInfo* Class);

  const std::vector<std::unique_ptr<TIdentInfo>>& Entries() const { return Items; }

  int Kind;
  TBaseIdentTable* Parent;
  TBaseIdentTable* SuperTable = nullptr;

protected:
  // The key under which a name is indexed; names match when keys are equal.
  virtual TStrId KeyOf(TStrId Name) { return Name; }

private:
  TIdentInfo* Add(std::unique_ptr<TIdentInfo> Info);
  TIdentInfo* FindOwn(TStrId Name);
  TClassInfo* FindOwnClass(TStrId Name);

  std::vector<std::unique_ptr<TIdentInfo>> Items;
  // Newest entry by key, and newest class or alias by key: lookups stay
  // constant-time however many names a script declares.
  std::unordered_map<TStrId, TIdentInfo*> Newest;
  std::unordered_map<TStrId, TIdentInfo*> NewestClass;
};

// Special names of a function scope.
enum TSpecialName : int { snThis = 0, snSuper = 1, snArguments = 2 };

class TIdentTable : public TBaseIdentTable {
public:
  using TBaseIdentTable::TBaseIdentTable;

  // Declares "this", "super" or "arguments" on first use and marks it used.
  void UseSpecial(TSpecialName Which);
  bool IsSpecialUsed(TSpecialName Which) const { return (UsedSpecials >> Which) & 1; }
  TIdentInfo* Special(TSpecialName Which) const { return Specials[Which]; }

  TIdentInfo* Specials[3] = {nullptr, nullptr, nullptr};
  std::uint8_t UsedSpecials = 0;
  int NextRegister = 1;
  int TempRegister = 0;
  bool AutoSuperCall = true;
  // The function's body reaches its variables by name (eval, with, delete of a
  // name, set): they live on the activation object, not in registers.
  bool ReachedByName = false;
  TClassInfo* OwnerClass = nullptr;  // the class of a class scope
};

// The context's table of classes; names match case-insensitively.
class TClassTable : public TBaseIdentTable {
public:
  explicit TClassTable(TStringTable& AStrings) : TBaseIdentTable(skProgram, nullptr), Strings(AStrings) {}

protected:
  TStrId KeyOf(TStrId Name) override;

private:
  // Keys of their own, so that matching never adds texts to the string table.
  TStringTable& Strings;
  std::unordered_map<TStrId, TStrId> KeyByName;
  std::unordered_map<std::string, TStrId> KeyByUpperText;
};

}  // namespace lumivox
