/*
 * Maps texts to dense integer ids and back, reusing an existing id before appending a new entry.
 */
#include "ascompiler/string_table.h"

#include "ascompiler/compile_errors.h"

namespace lumivox {

TStringTable::TStringTable() {
  // Interned in this order so "" gets 0, "this" 1, and so on up to "Object" at 6, matching EmptyId
  // through ObjectId.
  for (const char* Preset : {"", "this", "prototype", "super", "arguments", "_global", "Object"}) Intern(Preset);
}

TStrId TStringTable::Intern(std::string_view Text) {
  auto Found = Ids.find(Text);
  if (Found != Ids.end()) return Found->second;
  // A new id is the count before appending, so ids run 0, 1, 2 in order of first use; the map
  // keeps its own key copy.
  auto Id = static_cast<TStrId>(Texts.size());
  Texts.emplace_back(Text);
  Ids.emplace(Texts.back(), Id);
  return Id;
}

const std::string& TStringTable::GetText(TStrId Id) const {
  if (Id < 0 || static_cast<std::size_t>(Id) >= Texts.size())
    throw EActionCompileError("TStringTable: bounds check error. Incorrect index = " + std::to_string(Id));
  return Texts[static_cast<std::size_t>(Id)];
}

}  // namespace lumivox
