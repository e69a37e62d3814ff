#pragma once
// The nearest entry of a palette to a colour (least squared RGB distance,
// the lower index on a tie), found among the few entries that can be
// nearest anywhere in the colour's cell of a 32 × 32 × 32 grid.
#include <cstdint>
#include <vector>

namespace lumivox {

class TPaletteLookup {
public:
  // Entries are 0x00RRGGBB; the entry Skip (the see-through one), when not
  // -1, is never answered.
  TPaletteLookup(const std::vector<uint32_t>& Palette, int Skip);

  int Nearest(uint32_t Rgb);
  // The squared distance from Rgb to its nearest entry.
  int Distance(uint32_t Rgb);
  // The entry of exactly Rgb, -1 when there is none.
  int Exact(uint32_t Rgb) const;

private:
  static constexpr int CellBits = 4;
  static constexpr int CellsPerAxis = 1 << CellBits;

  struct TCell {
    int First = -1;  // into Candidates; -1 until the cell is first used
    int Count = 0;
  };
  struct TCandidate {
    int Near;  // the least squared distance from the cell to the entry
    int Index;
  };
  struct TCached {
    uint32_t Key = 0xFFFFFFFF;  // never a colour
    int Index = 0;
  };

  const TCell& Cell(uint32_t Rgb);
  int Search(uint32_t Rgb);

  std::vector<uint32_t> Entries;  // colours by palette index
  std::vector<int> Indices;       // palette indices that may be answered
  std::vector<uint32_t> Sorted;   // the answerable colours << 8 | index, ascending
  std::vector<TCell> Cells;
  std::vector<TCandidate> Candidates;
  std::vector<TCached> Cache;  // a power of two long
};

}  // namespace lumivox
