/*
 * Checks the two-way mapping between numeric SWF tag ids, action codes, fill types and filter
 * types and their display names. It covers how unknown values print and which spellings the
 * reverse lookups accept or reject, where -1 or 0 means no match.
 */
#include "swf/names.h"

#include <gtest/gtest.h>

namespace lumivox {
namespace {

TEST(Names, TagNames) {
  EXPECT_EQ(TagIdToName(99), "Unknown 99");
  EXPECT_EQ(TagIdToName(39), "DefineSprite");
  struct Case {
    const char* Name;
    int Id;
  };
  // Lowercase "defineshape" still finds id 2, but "Tag99" with a capital T fails. "tag240" also
  // fails, which is why the round trip below skips id 240.
  const Case Cases[] = {{"tag99", 99}, {"Tag99", -1}, {"Error Tag", -1}, {"tag240", -1},
                        {"defineshape", 2}, {"tag", -1}, {"tagx", -1}};
  for (const auto& C : Cases) EXPECT_EQ(NameToTagId(C.Name), C.Id) << C.Name;
  // Every row reads back to its own id (240 aside).
  for (const auto& Row : TagNameTable()) {
    if (Row.Id == 240) continue;
    EXPECT_EQ(NameToTagId(Row.Name), Row.Id) << Row.Name;
  }
}

TEST(Names, ActionNames) {
  EXPECT_EQ(ActionCodeToName(0x96, true), "ActionPush");
  EXPECT_EQ(ActionCodeToName(0xFF, true), "Offset marker (only for work)");
  // The reverse action lookup takes the short form "offset" for 0xFF, while the full display name
  // "ActionPush" gives -1.
  EXPECT_EQ(NameToActionCode("offset"), 0xFF);
  EXPECT_EQ(NameToActionCode("ActionPush"), -1);
  EXPECT_EQ(ActionCodeToName(0x01, false), "Unknown 1");
  EXPECT_EQ(ActionNameTable().size(), 102u);
}

TEST(Names, FillAndFilterNames) {
  EXPECT_EQ(FillTypeToName(0x92, false), "RadialGradient");
  EXPECT_EQ(FillTypeToName(0x40, true), "SWFFillTileBitmap");
  EXPECT_EQ(NameToFillType("nonsmoothclipbitmap"), 0x43);
  EXPECT_EQ(NameToFillType("nonsense"), 0);
  EXPECT_EQ(NameToFilterType("GradientBevel"), 7);
  EXPECT_EQ(NameToFilterType("nonsense"), 0);
}

}  // namespace
}  // namespace lumivox
