#pragma once
// Dash patterns of a shape's outline and the cutting of an outline into the
// dashes such a pattern describes.
#include <cstdint>
#include <vector>

#include "swf/shape_records.h"

namespace lumivox {

// A dash pattern: lengths in pixels, taken in turn as drawn and skipped
// lengths, starting with a drawn one, and repeated.
class TFlashLineStyle {
 public:
  uint8_t Count() const { return static_cast<uint8_t>(Items.size()); }
  // An index outside 0..Count-1 raises ELumivoxError.
  uint8_t Item(int Index) const;
  void SetItem(int Index, uint8_t Value);
  // Appends zeros or drops entries from the end.
  void SetCount(uint8_t N);
  // Whether the pattern cuts anything: without a non-zero entry the line is solid.
  bool IsDashed() const;
  const std::vector<uint8_t>& Entries() const { return Items; }

 private:
  std::vector<uint8_t> Items;
};

struct TDashOptions {
  // The line style the gaps are drawn with (1-based); 0 leaves them empty.
  uint16_t GapLineId = 0;
  // First a copy of the records without any line: the fill of a closed path,
  // drawn under the dashes.
  bool FillFirst = false;
};

// Appends to Dest the records of Source with every outlined edge cut into the
// dashes of Pattern (pixels, 20 twips each). Parts of the path without a line
// are copied as they are; so is everything when the pattern is solid.
void CutDashes(const TSWFShapeRecordList& Source, const TFlashLineStyle& Pattern, const TDashOptions& Options,
               TSWFShapeRecordList& Dest);

}  // namespace lumivox
