#pragma once
// A UTF-16 string list whose whole texts and "name=value" names are found
// through hash tables. The tables are built on the first lookup that needs
// them and rebuilt after any change, so a list that is filled once and then
// searched many times hashes each entry once.
#include "app/wideini/tnt_string_hash.h"

#include <QString>
#include <memory>
#include <vector>

namespace lumivox {

class TTntHashedStringList {
public:
  TTntHashedStringList();
  ~TTntHashedStringList();
  TTntHashedStringList(const TTntHashedStringList&) = delete;
  TTntHashedStringList& operator=(const TTntHashedStringList&) = delete;

  int Count() const { return static_cast<int>(Items.size()); }
  const QString& Strings(int Index) const { return Items.at(Index).Text; }
  void SetStrings(int Index, const QString& Text);
  // The list owns the object of each entry (the document keeps a section's
  // lines here); null when none was given.
  TTntHashedStringList* Objects(int Index) const { return Items.at(Index).Object.get(); }
  void SetObject(int Index, std::unique_ptr<TTntHashedStringList> Object) { Items.at(Index).Object = std::move(Object); }

  int Add(const QString& Text);
  int AddObject(const QString& Text, std::unique_ptr<TTntHashedStringList> Object);
  void Insert(int Index, const QString& Text);
  void Delete(int Index);
  void Clear();

  // The text before the first "=", empty when the entry has none.
  QString Names(int Index) const;
  // The text after the first "=", empty when the entry has none.
  QString ValueFromIndex(int Index) const;

  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool Value);

  // Index of the last entry with this whole text or name; -1 when absent.
  int IndexOf(const QString& Text) const;
  int IndexOfName(const QString& Name) const;

private:
  struct TItem {
    QString Text;
    std::unique_ptr<TTntHashedStringList> Object;
  };

  QString HashKey(const QString& Text) const;
  void Changed();
  void UpdateValueHash() const;
  void UpdateNameHash() const;

  std::vector<TItem> Items;
  bool FCaseSensitive = false;
  mutable TTntStringHash ValueHash;
  mutable TTntStringHash NameHash;
  mutable bool ValueHashValid = false;
  mutable bool NameHashValid = false;
};

}  // namespace lumivox
