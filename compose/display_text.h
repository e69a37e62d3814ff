#pragma once
// A line of formatted text as the banner shows it. Templates lay a line's
// characters out one after the other from the left, so they receive it in
// display order: each run normalised (NFC), the line ordered by the
// bidirectional algorithm (FriBidi) with Arabic letters in their joined
// forms and brackets mirrored in right-to-left runs, and each base with the
// marks that follow it as one cluster. Projects keep the text as typed.
#include <cstddef>
#include <string>
#include <vector>

#include "compose/formatted_text.h"

namespace lumivox {

struct TDisplayRun {
  size_t TypedRun = 0;  // the run of the typed line the characters come from
  std::u16string Format;
  // In display order: one character, or a base followed by its marks.
  std::vector<std::u32string> Clusters;
};

// The runs of Line in display order; a run is split where the typed run
// changes. Invisible format characters (bidirectional marks, joiners,
// variation selectors) and control characters are left out.
std::vector<TDisplayRun> DisplayLine(const TTextLine& Line);

// The clusters of a plain line (one run), as DisplayLine orders them.
std::vector<std::u32string> DisplayClusters(std::u16string_view Text);

// "U+1F600" for the characters of a cluster, separated by spaces.
std::string CodePointNames(std::u32string_view Cluster);

}  // namespace lumivox
