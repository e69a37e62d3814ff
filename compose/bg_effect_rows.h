#pragma once
// The background-effect rows of a project: one per selected template of the
// background tree, in the order the banner composes them.
#include <vector>

#include "compose/banner_project.h"

namespace lumivox {

// One row per selected template (template file and theme), in the order
// given; nulls are passed over.
std::vector<TBgEffectRow> BgEffectRowsOf(const std::vector<const TEffectTemplate*>& Selected);

// Moves row Index one place up (Delta -1) or down (Delta 1); returns the
// row's new index, Index itself when it is at the top or bottom already (or
// not a row), so the caller keeps it selected.
int MoveBgEffectRow(std::vector<TBgEffectRow>& Rows, int Index, int Delta);

}  // namespace lumivox
