// Start-up: the preview's player page is the slowest part to be ready, so it
// starts before the windows are built and loads while they are, getting the
// event loop between the steps of building them (the template scans most of
// all). The order the program relies on stays: the main window first, its
// first activation composing the first preview.
#include "app/mainwindow/form_main.h"
#include "app/mainwindow/program_windows.h"
#include "app/windows/info_windows.h"
#include "player/flash_player_control.h"
#include "tests/app/main_window_fixture.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QTimer>

namespace lumivox {
namespace {

using test::TMainWindowFixture;

TEST(ProgramStartUp, ThePreviewPageIsLoadingBeforeTheFirstActivation) {
  TMainWindowFixture F;
  F.SetSetting("AutoPreview", false);
  TProgramWindows& Windows = F.Start();
  // No event loop has run here: only the turns taken while the windows were
  // built can have asked for the page.
  EXPECT_TRUE(Windows.FormPreview->Player()->PageRequested());
  EXPECT_TRUE(Windows.FormMain->FirstActivate());
}

TEST(ProgramStartUp, TheTemplateScansLetTheEventLoopRun) {
  TMainWindowFixture F;
  F.SetSetting("AutoPreview", false);
  bool Ran = false;
  QObject Context;  // takes the call away with it if it never ran
  QTimer::singleShot(0, &Context, [&Ran] { Ran = true; });
  TFormMain Main(F.ProgramFolder());
  EXPECT_TRUE(Ran);
  EXPECT_EQ(Main.TemplateCounts()[BgTemplateSlot], 3);
}

}  // namespace
}  // namespace lumivox
