// Windows keep their native window when a player first comes into them
// (the main window's SWF item page, the add-image dialog's SWF view). A
// player's web view composes through OpenGL; Qt re-creates a shown top-level
// window whose surface does not suit such a view when the view arrives, and
// the window manager then places the new native window anew.
//
// Offscreen, Qt composes every window by raster and never re-creates one, so
// there the suite checks what Qt decides by: each window that gets a player
// later holds, before it is shown, a child that composes like the player's
// view. The fault itself shows only on an X server with OpenGL: the last
// test runs the steps in a child process on a private Xvfb display, where
// each window's id, place and surface must survive the player. It takes
// half a minute and the packages xvfb and xauth, so it runs on request:
// app_tests with --gtest_also_run_disabled_tests and the filter
// MainWindowSurface.DISABLED_WindowsKeepTheirNativeWindowWhenAPlayerArrivesOnAnXServer
#include "app/dialogs/form_add_image.h"
#include "app/mainwindow/form_main.h"
#include "app/mainwindow/program_windows.h"
#include "app/stageitems/item_dialogs.h"
#include "app/windows/info_windows.h"
#include "player/flash_player_control.h"
#include "tests/app/main_window_fixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QQuickWidget>
#include <QTest>
#include <QWindow>
#include <functional>

namespace lumivox {
namespace {

using test::TMainWindowFixture;

TEST(MainWindowSurface, WindowsThatGetAPlayerLaterComposeLikeItBeforeTheyAreShown) {
  TMainWindowFixture F;
  TProgramWindows& Windows = F.Start();
  // The premise: a player's view composes through a texture, as a
  // QQuickWidget does (the preview's player, loaded during start-up).
  TFlashPlayerControl* Preview = Windows.FormPreview->Player();
  ASSERT_NE(Preview, nullptr);
  Preview->WaitPageReady();
  EXPECT_FALSE(Preview->findChildren<QQuickWidget*>().isEmpty());

  const struct {
    const char* Name;
    QWidget* Window;
  } Cases[] = {{"main window", Windows.FormMain.get()}, {"add-image dialog", Windows.FormAddImage.get()}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_FALSE(Case.Window->isVisible());
    EXPECT_TRUE(Case.Window->findChildren<TFlashPlayerControl*>().isEmpty());
    EXPECT_EQ(Case.Window->findChildren<QQuickWidget*>().size(), 1);
  }
}

struct TNativeWindow {
  QWindow* Handle = nullptr;
  WId Id = 0;
  QSurface::SurfaceType Surface = QSurface::RasterSurface;
  QPoint Place;
};

TNativeWindow NativeWindowOf(QWidget& Window) {
  return {Window.windowHandle(), Window.winId(), Window.windowHandle()->surfaceType(), Window.pos()};
}

// A window shown, then a player brought into it by the user's steps.
struct TPlayerArrival {
  const char* Name;
  QWidget* Window;
  std::function<TFlashPlayerControl*()> BringPlayer;
};

// Run by the next test in a child process on an X server: the main window,
// shown and past its first activation, gets an SWF item through its button;
// the add-image dialog, shown, gets an SWF file chosen. The clip must play
// in the player that arrives, and the window keep its native window.
TEST(MainWindowSurface, DISABLED_WindowsKeepTheirNativeWindowOnAnXServer) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  TMainWindowFixture F;
  F.SetSetting("AutoPreview", false);
  TProgramWindows& Windows = F.Start();
  TFormMain& Main = *Windows.FormMain;
  TFormAddImage& AddImage = *Windows.FormAddImage;
  const QString Clip = QDir(F.ProgramFolder()).filePath("image/Photo/slide.swf");
  Main.ItemDialogs().AddImage = [Clip](QWidget*, bool, TNewImageAnswer& Answer) {
    Answer.File = Clip;
    Answer.Static = true;
    return true;
  };
  AddImage.OpenFile = [Clip](QWidget*, const QString&, const QString&) { return Clip; };
  AddImage.Prepare(true, true);
  const TPlayerArrival Cases[] = {
      {"main window", &Main,
       [&Main] {
         Main.BtnAddSWF->click();
         return Main.findChild<TFlashPlayerControl*>(QStringLiteral("ShockwaveFlashExPlayer"));
       }},
      {"add-image dialog", &AddImage,
       [&AddImage] {
         AddImage.BtnSelect->click();
         return AddImage.Player();
       }},
  };
  for (const TPlayerArrival& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Case.Window->move(120, 140);
    Case.Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Case.Window));
    QElapsedTimer Clock;
    Clock.start();
    while (Main.FirstActivate() && Clock.elapsed() < 120000) QTest::qWait(20);
    ASSERT_FALSE(Main.FirstActivate());
    QTest::qWait(200);
    const TNativeWindow Before = NativeWindowOf(*Case.Window);

    TFlashPlayerControl* Player = Case.BringPlayer();
    ASSERT_NE(Player, nullptr);
    ASSERT_TRUE(Player->WaitReady()) << Player->LastError().toStdString();
    QTest::qWait(300);
    const TNativeWindow After = NativeWindowOf(*Case.Window);
    // The player composes through OpenGL here, the case that re-creates.
    EXPECT_EQ(After.Surface, QSurface::OpenGLSurface);
    EXPECT_EQ(After.Handle, Before.Handle);
    EXPECT_EQ(After.Id, Before.Id);
    EXPECT_EQ(After.Surface, Before.Surface);
    EXPECT_EQ(After.Place, Before.Place);
    Case.Window->hide();
  }
}

TEST(MainWindowSurface, DISABLED_WindowsKeepTheirNativeWindowWhenAPlayerArrivesOnAnXServer) {
  QProcess Child;
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  Env.insert("QT_QPA_PLATFORM", "xcb");
  // The X server's OpenGL libraries keep caches the leak checker would report.
  Env.insert("ASAN_OPTIONS", Env.value("ASAN_OPTIONS") + (Env.contains("ASAN_OPTIONS") ? ":" : "") + "detect_leaks=0");
  Child.setProcessEnvironment(Env);
  Child.setProcessChannelMode(QProcess::MergedChannels);
  Child.start("xvfb-run", {"-a", "-s", "-screen 0 1280x1024x24 -nolisten tcp", QCoreApplication::applicationFilePath(),
                           "--gtest_also_run_disabled_tests",
                           "--gtest_filter=MainWindowSurface.DISABLED_WindowsKeepTheirNativeWindowOnAnXServer"});
  ASSERT_TRUE(Child.waitForStarted(60000)) << "xvfb-run (Debian package xvfb) is needed: "
                                           << Child.errorString().toStdString();
  ASSERT_TRUE(Child.waitForFinished(240000));
  const QString Output = QString::fromLocal8Bit(Child.readAll());
  EXPECT_EQ(Child.exitCode(), 0) << Output.toStdString();
  EXPECT_TRUE(Output.contains("[  PASSED  ] 1 test.")) << Output.toStdString();
}

}  // namespace
}  // namespace lumivox
