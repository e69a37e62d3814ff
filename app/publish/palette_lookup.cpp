#include "app/publish/palette_lookup.h"

#include <algorithm>
#include <limits>

namespace lumivox {
namespace {

int Red(uint32_t Rgb) { return (Rgb >> 16) & 0xFF; }
int Green(uint32_t Rgb) { return (Rgb >> 8) & 0xFF; }
int Blue(uint32_t Rgb) { return Rgb & 0xFF; }

int Squared(int Value) { return Value * Value; }

int DistanceBetween(uint32_t A, uint32_t B) {
  return Squared(Red(A) - Red(B)) + Squared(Green(A) - Green(B)) + Squared(Blue(A) - Blue(B));
}

// The nearest and farthest a value can lie from the span Low..High of one axis.
int NearestOnAxis(int Value, int Low, int High) { return Value < Low ? Low - Value : Value > High ? Value - High : 0; }
int FarthestOnAxis(int Value, int Low, int High) { return std::max(Value - Low, High - Value); }

}  // namespace

TPaletteLookup::TPaletteLookup(const std::vector<uint32_t>& Palette, int Skip)
    : Entries(Palette), Cells(size_t(CellsPerAxis) * CellsPerAxis * CellsPerAxis), Cache(16384) {
  for (int I = 0; I < static_cast<int>(Palette.size()); ++I) {
    if (I == Skip) continue;
    Indices.push_back(I);
    Sorted.push_back((Palette[size_t(I)] & 0xFFFFFF) << 8 | uint32_t(I));
  }
  // A colour twice in the palette is found at its lower index.
  std::sort(Sorted.begin(), Sorted.end());
}

int TPaletteLookup::Exact(uint32_t Rgb) const {
  const auto Found = std::lower_bound(Sorted.begin(), Sorted.end(), (Rgb & 0xFFFFFF) << 8);
  return Found != Sorted.end() && (*Found >> 8) == (Rgb & 0xFFFFFF) ? static_cast<int>(*Found & 0xFF) : -1;
}

const TPaletteLookup::TCell& TPaletteLookup::Cell(uint32_t Rgb) {
  constexpr int Shift = 8 - CellBits;
  const int R = Red(Rgb) >> Shift, G = Green(Rgb) >> Shift, B = Blue(Rgb) >> Shift;
  TCell& Found = Cells[size_t((R << (2 * CellBits)) | (G << CellBits) | B)];
  if (Found.First >= 0) return Found;

  // An entry can be nearest somewhere in the cell only when its least
  // distance to the cell is within the farthest distance of the entry that
  // is farthest from no corner of the cell.
  constexpr int Size = 1 << Shift;
  const int Low[3] = {R * Size, G * Size, B * Size};
  int Bound = std::numeric_limits<int>::max();
  for (int Index : Indices) {
    const uint32_t E = Entries[size_t(Index)];
    const int Far = Squared(FarthestOnAxis(Red(E), Low[0], Low[0] + Size - 1)) +
                    Squared(FarthestOnAxis(Green(E), Low[1], Low[1] + Size - 1)) +
                    Squared(FarthestOnAxis(Blue(E), Low[2], Low[2] + Size - 1));
    Bound = std::min(Bound, Far);
  }
  Found.First = static_cast<int>(Candidates.size());
  for (int Index : Indices) {
    const uint32_t E = Entries[size_t(Index)];
    const int Near = Squared(NearestOnAxis(Red(E), Low[0], Low[0] + Size - 1)) +
                     Squared(NearestOnAxis(Green(E), Low[1], Low[1] + Size - 1)) +
                     Squared(NearestOnAxis(Blue(E), Low[2], Low[2] + Size - 1));
    if (Near <= Bound) Candidates.push_back({Near, Index});
  }
  // Nearest to the cell first, so a search can stop at the first candidate
  // that cannot come closer than the best found.
  std::sort(Candidates.begin() + Found.First, Candidates.end(),
            [](const TCandidate& X, const TCandidate& Y) { return X.Near != Y.Near ? X.Near < Y.Near : X.Index < Y.Index; });
  Found.Count = static_cast<int>(Candidates.size()) - Found.First;
  return Found;
}

int TPaletteLookup::Search(uint32_t Rgb) {
  const TCell& Found = Cell(Rgb);
  int Best = 0;
  int BestDistance = std::numeric_limits<int>::max();
  for (int I = Found.First; I < Found.First + Found.Count; ++I) {
    const TCandidate& Candidate = Candidates[size_t(I)];
    if (Candidate.Near > BestDistance) break;
    const int Distance = DistanceBetween(Rgb, Entries[size_t(Candidate.Index)]);
    if (Distance < BestDistance || (Distance == BestDistance && Candidate.Index < Best)) {
      BestDistance = Distance;
      Best = Candidate.Index;
    }
  }
  return Best;
}

int TPaletteLookup::Nearest(uint32_t Rgb) {
  Rgb &= 0xFFFFFF;
  TCached& Cached = Cache[(Rgb ^ (Rgb >> 10) ^ (Rgb >> 17)) & (Cache.size() - 1)];
  if (Cached.Key != Rgb) {
    Cached.Key = Rgb;
    Cached.Index = Search(Rgb);
  }
  return Cached.Index;
}

int TPaletteLookup::Distance(uint32_t Rgb) {
  if (Indices.empty()) return 0;
  return DistanceBetween(Rgb & 0xFFFFFF, Entries[size_t(Nearest(Rgb))]);
}

}  // namespace lumivox
