// A player being deleted takes its page with it before its own members go:
// nothing the page reports afterwards reaches the player, as when a window
// with a player is closed while its page still has work under way.
#include <gtest/gtest.h>

#include <QPointer>
#include <QUrl>

#include "player/flash_player_control.h"
#include "player/player_page.h"

namespace lumivox {
namespace {

TEST(PlayerEnd, ThePageOfAPlayerBeingDeletedHasGoneAndReachesNothingOfIt) {
  auto* Player = new TFlashPlayerControl;
  const QPointer<TPlayerPage> Page = Player->findChild<TPlayerPage*>();
  ASSERT_TRUE(Page);
  int HeardAfterEnd = 0;
  bool PageLeftAtEnd = true;
  // No context object: the counter lives in the test, and the player is the
  // one that ends.
  QObject::connect(Player, &TFlashPlayerControl::NavigationRequest, [&HeardAfterEnd] { ++HeardAfterEnd; });
  // Qt says "destroyed" after the player's destructor, before it deletes the
  // children: the moment a page still there would report into the player.
  QObject::connect(Player, &QObject::destroyed, [&Page, &PageLeftAtEnd] {
    PageLeftAtEnd = !Page.isNull();
    if (Page && Page->OnRefusedNavigation) Page->OnRefusedNavigation(QUrl(QStringLiteral("https://example.org/")));
  });
  delete Player;
  // Whatever the web engine still had for the page runs now.
  for (int I = 0; I < 20; ++I) LetPlayerPagesLoad();
  EXPECT_FALSE(PageLeftAtEnd);
  EXPECT_EQ(HeardAfterEnd, 0);
  EXPECT_TRUE(Page.isNull());
}

}  // namespace
}  // namespace lumivox
