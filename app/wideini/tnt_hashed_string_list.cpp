/*
 * Every call that changes the list marks both lookup tables stale through Changed. IndexOf and
 * IndexOfName rebuild the table they need on demand from the current entries, keyed by the whole
 * text or by the part before the first "=". Keys are upper-cased unless the list is
 * case-sensitive. Entries are hashed in index order and each bucket chain puts the newest first,
 * so among duplicates the highest index is found.
 */
#include "app/wideini/tnt_hashed_string_list.h"

#include <stdexcept>

namespace lumivox {
namespace {

constexpr int HashBucketCount = 256;

}  // namespace

// Each table is given 256 buckets, allocated only by its first Add.
TTntHashedStringList::TTntHashedStringList() : ValueHash(HashBucketCount), NameHash(HashBucketCount) {}

TTntHashedStringList::~TTntHashedStringList() = default;

void TTntHashedStringList::SetStrings(int Index, const QString& Text) {
  // at throws std::out_of_range for a bad index before anything changes.
  Items.at(Index).Text = Text;
  Changed();
}

int TTntHashedStringList::Add(const QString& Text) { return AddObject(Text, nullptr); }

int TTntHashedStringList::AddObject(const QString& Text, std::unique_ptr<TTntHashedStringList> Object) {
  Items.push_back({Text, std::move(Object)});
  Changed();
  // The index of the new entry, which is always the last one.
  return Count() - 1;
}

void TTntHashedStringList::Insert(int Index, const QString& Text) {
  // Index may equal Count, which appends.
  if (Index < 0 || Index > Count()) throw std::out_of_range("List index out of bounds");
  Items.insert(Items.begin() + Index, TItem{Text, nullptr});
  Changed();
}

void TTntHashedStringList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) throw std::out_of_range("List index out of bounds");
  // Erasing also destroys the entry's owned object and shifts every later index, so both tables
  // must be rebuilt.
  Items.erase(Items.begin() + Index);
  Changed();
}

void TTntHashedStringList::Clear() {
  Items.clear();
  Changed();
}

QString TTntHashedStringList::Names(int Index) const {
  const QString& Text = Strings(Index);
  qsizetype Equals = Text.indexOf(u'=');
  // For "a=b=c" the name is "a" and the value is "b=c".
  return Equals < 0 ? QString() : Text.left(Equals);
}

QString TTntHashedStringList::ValueFromIndex(int Index) const {
  const QString& Text = Strings(Index);
  qsizetype Equals = Text.indexOf(u'=');
  return Equals < 0 ? QString() : Text.mid(Equals + 1);
}

void TTntHashedStringList::SetCaseSensitive(bool Value) {
  // An unchanged flag keeps the built tables. A change forces a rebuild because keys are
  // upper-cased only when the list is case-insensitive.
  if (Value == FCaseSensitive) return;
  FCaseSensitive = Value;
  Changed();
}

QString TTntHashedStringList::HashKey(const QString& Text) const {
  // Case-insensitive, "Key" and "KEY" both become "KEY" and find the same entry.
  return FCaseSensitive ? Text : Text.toUpper();
}

void TTntHashedStringList::Changed() {
  ValueHashValid = false;
  NameHashValid = false;
}

void TTntHashedStringList::UpdateValueHash() const {
  if (ValueHashValid) return;
  ValueHash.Clear();
  for (int I = 0; I < Count(); ++I) ValueHash.Add(HashKey(Items[I].Text), I);
  ValueHashValid = true;
}

void TTntHashedStringList::UpdateNameHash() const {
  if (NameHashValid) return;
  NameHash.Clear();
  for (int I = 0; I < Count(); ++I) {
    qsizetype Equals = Items[I].Text.indexOf(u'=');
    // Entries without "=" get no name key, so IndexOfName never finds them.
    if (Equals >= 0) NameHash.Add(HashKey(Items[I].Text.left(Equals)), I);
  }
  NameHashValid = true;
}

int TTntHashedStringList::IndexOf(const QString& Text) const {
  UpdateValueHash();
  return ValueHash.ValueOf(HashKey(Text));
}

int TTntHashedStringList::IndexOfName(const QString& Name) const {
  UpdateNameHash();
  return NameHash.ValueOf(HashKey(Name));
}

}  // namespace lumivox
