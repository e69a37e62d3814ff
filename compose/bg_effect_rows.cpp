/*
 * Turns the selected background templates into rows and reorders rows by swapping neighbours,
 * leaving everything as it is when a move would leave the list.
 */
#include "compose/bg_effect_rows.h"

#include <utility>

namespace lumivox {

std::vector<TBgEffectRow> BgEffectRowsOf(const std::vector<const TEffectTemplate*>& Selected) {
  std::vector<TBgEffectRow> Rows;
  Rows.reserve(Selected.size());
  for (const TEffectTemplate* T : Selected) {
    if (T) Rows.push_back({T->Theme, T->Template});
  }
  return Rows;
}

int MoveBgEffectRow(std::vector<TBgEffectRow>& Rows, int Index, int Delta) {
  const int Count = static_cast<int>(Rows.size());
  const int Target = Index + Delta;
  // Both ends are checked: with 3 rows, Index 2 and Delta 1 give Target 3, so nothing moves and 2
  // comes back.
  if (Index < 0 || Index >= Count || Target < 0 || Target >= Count) return Index;
  std::swap(Rows[static_cast<size_t>(Index)], Rows[static_cast<size_t>(Target)]);
  return Target;
}

}  // namespace lumivox
