#pragma once
// A hash table from UTF-16 texts to integers with a fixed number of buckets,
// each a chain with the newest entry first, so that of two equal keys the one
// added last is found.
#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

namespace lumivox {

class TTntStringHash {
public:
  explicit TTntStringHash(int BucketCount = 256);

  // Rotate left by 2, then exclusive-or each UTF-16 code unit.
  static uint32_t HashOf(QStringView Key);

  void Add(const QString& Key, int Value);
  void Clear();
  // The value of the key added last, -1 when absent.
  int ValueOf(QStringView Key) const;

private:
  struct TEntry {
    int Next;
    QString Key;
    int Value;
  };
  size_t BucketCount;
  // Index of a chain's first entry, -1 for none; made by the first Add, so a
  // table never filled (a section without lines) costs no buckets.
  std::vector<int> Buckets;
  std::vector<TEntry> Entries;
};

}  // namespace lumivox
