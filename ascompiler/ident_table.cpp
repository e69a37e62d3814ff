/*
 * Keeps the identifiers of each scope and finds them by key. Add keeps every entry in Items and
 * points Newest at it, and a class or alias entry also in NewestClass, so a later declaration of a
 * name shadows the earlier one while both stay owned. Lookups walk from a table outward through
 * Parent, and optionally through each SuperTable chain, and an alias yields the class it names.
 * TClassTable overrides KeyOf so that names differing only in letter case share one key.
 */
#include "ascompiler/ident_table.h"

#include <algorithm>
#include <cctype>

#include "ascompiler/compile_unit.h"

namespace lumivox {

TIdentInfo::TIdentInfo(TStrId AName, TStrId AType, TBaseIdentTable* ATable)
    : Name(AName), Type(AType), ScopeKind(ATable ? ATable->Kind : skProgram), Table(ATable) {}

TAliasInfo::TAliasInfo(TStrId AName, TClassInfo* AClass, TBaseIdentTable* ATable)
    : TIdentInfo(AName, 0, ATable), Class(AClass) {}

TIdentInfo* TBaseIdentTable::Add(std::unique_ptr<TIdentInfo> Info) {
  TIdentInfo* Raw = Info.get();
  Items.push_back(std::move(Info));
  TStrId Key = KeyOf(Raw->Name);
  Newest[Key] = Raw;
  // NewestClass holds only classes and aliases, so FindClass still finds a class after a plain
  // variable of the same name is declared later.
  if (dynamic_cast<TClassInfo*>(Raw) || dynamic_cast<TAliasInfo*>(Raw)) NewestClass[Key] = Raw;
  return Raw;
}

TIdentInfo* TBaseIdentTable::Declare(TStrId Name, TStrId Type) {
  return Add(std::make_unique<TIdentInfo>(Name, Type, this));
}

static TIdentInfo* ResolveAlias(TIdentInfo* Info) {
  if (auto* Alias = dynamic_cast<TAliasInfo*>(Info)) return Alias->Class;
  return Info;
}

TIdentInfo* TBaseIdentTable::FindOwn(TStrId Name) {
  auto It = Newest.find(KeyOf(Name));
  return It == Newest.end() ? nullptr : ResolveAlias(It->second);
}

TClassInfo* TBaseIdentTable::FindOwnClass(TStrId Name) {
  auto It = NewestClass.find(KeyOf(Name));
  return It == NewestClass.end() ? nullptr : static_cast<TClassInfo*>(ResolveAlias(It->second));
}

TIdentInfo* TBaseIdentTable::Lookup(TStrId Name, int LookupFlags) {
  // Walks the chain without recursion: scopes can nest as deep as the source.
  for (TBaseIdentTable* Table = this; Table; Table = Table->Parent) {
    if (TIdentInfo* Found = Table->FindOwn(Name)) return Found;
    // A scope's superclass chain is searched before its Parent, so an inherited member shadows a
    // name of an enclosing scope.
    if (LookupFlags & lfSuperclass) {
      for (TBaseIdentTable* Super = Table->SuperTable; Super; Super = Super->SuperTable)
        if (TIdentInfo* Found = Super->FindOwn(Name)) return Found;
    }
    // Without lfParents only the starting scope and its superclasses are searched.
    if (!(LookupFlags & lfParents)) return nullptr;
  }
  return nullptr;
}

TClassInfo* TBaseIdentTable::FindClass(TStrId Name) {
  for (TBaseIdentTable* Table = this; Table; Table = Table->Parent)
    if (TClassInfo* Found = Table->FindOwnClass(Name)) return Found;
  return nullptr;
}

TClassInfo* TBaseIdentTable::FindOrAddClass(TStrId Name) {
  if (TClassInfo* Found = FindClass(Name)) return Found;
  // A class found nowhere up the chain is added to this table, not to the outermost one.
  return static_cast<TClassInfo*>(Add(std::make_unique<TClassInfo>(Name, UnknownFunctionType, this)));
}

void TBaseIdentTable::AddAlias(TStrId Name, TClassInfo* Class) {
  Add(std::make_unique<TAliasInfo>(Name, Class, this));
}

void TIdentTable::UseSpecial(TSpecialName Which) {
  static constexpr TStrId Names[3] = {TStringTable::ThisId, TStringTable::SuperId, TStringTable::ArgumentsId};
  // The entry is declared once per scope; later calls only set the used bit, for example
  // snArguments sets bit 2 (value 4).
  if (!Specials[Which]) {
    Specials[Which] = Declare(Names[Which], 0);
    Specials[Which]->Flags |= ifVariable;
  }
  UsedSpecials |= static_cast<std::uint8_t>(1u << Which);
}

TStrId TClassTable::KeyOf(TStrId Name) {
  auto It = KeyByName.find(Name);
  if (It != KeyByName.end()) return It->second;
  // The upper-cased text picks the key, so "Foo" and "FOO" match. Keys count up from 0 in order of
  // first distinct text, and are unrelated to string ids.
  std::string Upper = Strings.GetText(Name);
  std::transform(Upper.begin(), Upper.end(), Upper.begin(),
                 [](unsigned char C) { return static_cast<char>(std::toupper(C)); });
  // try_emplace keeps an existing key, and KeyByName caches it per id, so each id's text is
  // upper-cased once.
  auto Key = KeyByUpperText.try_emplace(std::move(Upper), static_cast<TStrId>(KeyByUpperText.size())).first;
  KeyByName.emplace(Name, Key->second);
  return Key->second;
}

}  // namespace lumivox
