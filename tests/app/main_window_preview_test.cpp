// The preview through the real player, and pictures of every page and
// window in English and German for a person to look at.
#include "app/controls/color_button.h"
#include "app/dialogs/form_save_project.h"
#include "app/mainwindow/form_main.h"
#include "app/mainwindow/program_windows.h"
#include "app/shell/modal_runner.h"
#include "app/windows/info_windows.h"
#include "player/flash_player_control.h"
#include "tests/app/main_window_fixture.h"
#include "tests/app/screenshots.h"
#include "tests/compose/fixtures/fixture_templates.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QTest>

namespace lumivox {
namespace {

using test::TMainWindowFixture;

// Counts every pixel whose red, green and blue each lie within 23 of Colour. For a red of 0x20
// (32), that is 9 to 55. Alpha is not compared. The cost is one pixel read per pixel of the frame.
int PixelsNear(const QImage& Frame, QRgb Colour) {
  int Count = 0;
  for (int Y = 0; Y < Frame.height(); ++Y) {
    for (int X = 0; X < Frame.width(); ++X) {
      const QRgb P = Frame.pixel(X, Y);
      if (std::abs(qRed(P) - qRed(Colour)) < 24 && std::abs(qGreen(P) - qGreen(Colour)) < 24 &&
          std::abs(qBlue(P) - qBlue(Colour)) < 24)
        ++Count;
    }
  }
  return Count;
}

TEST(MainWindowPreview, AnExamplePlaysInThePreviewAndAnEditRecomposesOnTheTwoSecondTimer) {
  TMainWindowFixture F;
  F.OpenFileAnswer = F.ExampleFile();
  TFormMain& Main = *F.Start().FormMain;
  Main.move(300, 300);
  Main.show();
  // The example is opened through the menu with OpenFileAnswer; the window has no changes, so no
  // question stands in the way.
  Main.mnuNewExampleClick();
  ASSERT_TRUE(Main.LastPreviewError().isEmpty()) << Main.LastPreviewError().toStdString();
  TFormPreview& Preview = *F.Windows().FormPreview;
  EXPECT_TRUE(Preview.isVisible());
  TFlashPlayerControl& Player = *Preview.Player();
  // WaitReady must succeed before size, scale mode or frames mean anything. Its error is printed
  // on failure.
  ASSERT_TRUE(Player.WaitReady()) << Player.LastError().toStdString();
  EXPECT_EQ(Player.MovieSize(), QSize(300, 200));
  EXPECT_EQ(Player.GetScaleMode(), 3);
  // The text item's square shows once its frame is reached (real-time play).
  QElapsedTimer Clock;
  Clock.start();
  int Item = 0;
  QImage Frame;
  // The movie plays in real time, so frames are painted every 100 ms until the item's colour
  // appears or two minutes pass.
  while (Clock.elapsed() < 120000 && Item == 0) {
    QTest::qWait(100);
    Frame = Player.PaintFrame();
    Item = PixelsNear(Frame, test::FixtureItemRGB | 0xFF000000);
  }
  EXPECT_GT(Item, 100) << "frame " << Player.CurrentFrame();
  // The example's solid colour must cover more than 1000 pixels of the 300 by 200 movie.
  EXPECT_GT(PixelsNear(Frame, qRgb(0x20, 0x40, 0xC0)), 1000);  // the solid background

  // A colour edit marks the preview; the running two-second timer
  // recomposes it (waited for generously: a loaded machine is slow).
  const int Before = Main.PreviewCount();
  // Emitting the colour button's signal stands in for the user choosing green in its dialog.
  emit Main.ColorBgColorSolid->OnColorSelected(MakeColor(0x00, 0xC0, 0x00));
  EXPECT_TRUE(Main.PreviewDirty());
  EXPECT_TRUE(Main.PreviewTimer->isActive());
  EXPECT_EQ(Main.PreviewTimer->interval(), 2000);
  // The preview is only marked dirty; composing waits for the timer, so the count has not moved
  // yet.
  EXPECT_EQ(Main.PreviewCount(), Before);  // not before the timer's turn
  Clock.restart();
  while (Main.PreviewCount() == Before && Clock.elapsed() < 120000) QTest::qWait(20);
  EXPECT_GT(Main.PreviewCount(), Before);
  EXPECT_FALSE(Main.PreviewDirty());
  // The recomposed movie must be loaded again before its frames show the new green background.
  ASSERT_TRUE(Player.WaitReady());
  Clock.restart();
  int Green = 0;
  // The new background is polled like the item's square, with the same two-minute limit and
  // 1000-pixel threshold.
  while (Clock.elapsed() < 120000 && Green < 1000) {
    QTest::qWait(100);
    Green = PixelsNear(Player.PaintFrame(), qRgb(0x00, 0xC0, 0x00));
  }
  EXPECT_GE(Green, 1000);
}

// Visible single-line controls narrower than their text.
QStringList ClippedTexts(QWidget* Root) {
  // Only named widgets visible under Root are looked at. Word-wrapping labels are skipped because
  // they grow in height instead. Anything that is neither a label nor a button is skipped too.
  QStringList Clipped;
  for (QWidget* Control : Root->findChildren<QWidget*>()) {
    if (!Control->isVisibleTo(Root) || Control->objectName().isEmpty()) continue;
    auto* Label = qobject_cast<QLabel*>(Control);
    if (Label && Label->wordWrap()) continue;
    if (!Label && !qobject_cast<QAbstractButton*>(Control)) continue;
    // One pixel of slack is allowed. A control 99 wide with a hint of 100 passes, but one with a
    // hint of 101 is reported.
    if (Control->width() + 1 < Control->sizeHint().width()) Clipped << Control->objectName();
  }
  return Clipped;
}

TEST(MainWindowPictures, EveryPageAndWindowInEnglishAndGerman) {
  TMainWindowFixture F;
  F.SetSetting("AutoPreview", false);
  TProgramWindows& Windows = F.Start();
  TFormMain& Main = *Windows.FormMain;
  // The example plus a background image gives the background page a filled list and an enabled
  // position box. Position index 1 is chosen so the entry is not at the first position.
  Main.LoadProject(F.ExampleFile());
  Main.ChkBgImage->setChecked(true);
  QImage Picture(40, 30, QImage::Format_RGB32);
  Picture.fill(Qt::green);
  ASSERT_TRUE(Picture.save(F.Path("sky.png")));
  Main.AddBackgroundImage(F.Path("sky.png"));
  Main.CmbBgImagePosition->setCurrentIndex(1);
  Main.LbxText->setCurrentRow(0);
  // The window's designed size: every page fits without scrolling.
  Main.resize(900, 640);
  Main.move(100, 100);
  Main.show();
  // The preview is composed, shown and given half a second so its screenshot shows the movie
  // rather than an empty player.
  Main.ActionPreviewExecute();
  Windows.FormPreview->show();
  Windows.FormPreview->Player()->WaitReady();
  QTest::qWait(500);
  // The page names are taken by page index, so this array must keep PageCount entries in the order
  // of NavGroup's buttons.
  const char* Pages[] = {"about", "size-and-sound", "background", "effect", "items", "web-links", "publish"};
  for (const QString& Language : {QStringLiteral("English"), QStringLiteral("Deutsch")}) {
    // Each language switch redraws every page and window before they are photographed.
    Main.SelectLanguage(Language);
    for (int Index = 0; Index < TFormMain::PageCount; ++Index) {
      Main.NavGroup->button(Index)->click();
      QTest::qWait(20);
      // For example, main-deutsch-background for German's third page.
      const QString Name = QStringLiteral("main-%1-%2").arg(Language.toLower(), QLatin1String(Pages[Index]));
      EXPECT_FALSE(test::SaveScreenshot(&Main, Name).isEmpty()) << Name.toStdString();
      EXPECT_EQ(ClippedTexts(Main.Pages->currentWidget()), QStringList()) << Name.toStdString();
      auto* Scroll = qobject_cast<QScrollArea*>(Main.Pages->currentWidget());
      ASSERT_NE(Scroll, nullptr);
      EXPECT_FALSE(Scroll->horizontalScrollBar()->isVisible()) << Name.toStdString();
      EXPECT_FALSE(Scroll->verticalScrollBar()->isVisible()) << Name.toStdString();
    }
    // These windows are shown one at a time, sized to their contents, photographed, checked for
    // clipped texts and hidden again.
    const std::pair<QWidget*, const char*> Dialogs[] = {
        {Windows.FormUpdate.get(), "update"},         {Windows.FormCheckUpdate.get(), "update-settings"},
        {Windows.FormAbout.get(), "about-window"},    {Windows.FormOneByOneAlert.get(), "one-by-one"},
        {Windows.FormFlashCheck.get(), "player-notice"},
    };
    for (const auto& [Window, Name] : Dialogs) {
      Window->adjustSize();
      Window->show();
      QTest::qWait(20);
      const QString File = QStringLiteral("%1-%2").arg(QLatin1String(Name), Language.toLower());
      EXPECT_FALSE(test::SaveScreenshot(Window, File).isEmpty());
      EXPECT_EQ(ClippedTexts(Window), QStringList()) << File.toStdString();
      Window->hide();
    }
    EXPECT_FALSE(test::SaveScreenshot(Windows.FormPreview.get(), "preview-" + Language.toLower()).isEmpty());
    // The question before a changed project is replaced, as "Open project" asks it.
    QString QuestionPicture;
    // SetQuestionRunner returns the runner it replaces, which is the fixture's. It is put back
    // right after the command, so later questions reach the fixture's answers again. This runner
    // builds a real question box to photograph it and answers Cancel, which keeps the current
    // project for the next language.
    const TQuestionRunner Fixture = SetQuestionRunner([&](const TQuestion& Question) {
      const std::unique_ptr<QMessageBox> Box = NewQuestionBox(&Main, Question);
      Box->show();
      QTest::qWait(20);
      QuestionPicture = test::SaveScreenshot(Box.get(), "question-open-project-" + Language.toLower());
      return QMessageBox::Cancel;
    });
    F.OpenFileAnswer = F.ExampleFile();
    Main.mnuOpenProjectClick();
    SetQuestionRunner(Fixture);
    EXPECT_FALSE(QuestionPicture.isEmpty()) << Language.toStdString();
    // The question before a typed name replaces another project's file, as
    // "Save project" asks it.
    QString ReplacePicture;
    const TQuestionRunner Answers = SetQuestionRunner([&](const TQuestion& Question) {
      const std::unique_ptr<QMessageBox> Box = NewQuestionBox(Windows.FormSaveProject.get(), Question);
      Box->show();
      QTest::qWait(20);
      ReplacePicture = test::SaveScreenshot(Box.get(), "question-replace-project-file-" + Language.toLower());
      return QMessageBox::No;
    });
    // The chosen name is the example's own file, so saving asks whether to replace it. Answering
    // No makes mnuSaveProjectClick return false.
    F.SaveFileAnswer = F.ExampleFile();
    EXPECT_FALSE(Main.mnuSaveProjectClick());
    SetQuestionRunner(Answers);
    EXPECT_FALSE(ReplacePicture.isEmpty()) << Language.toStdString();
  }
  // German was selected last, so the About window's title must no longer be the English one.
  EXPECT_NE(Windows.FormAbout->windowTitle(), "About");  // German reached the other windows
  EXPECT_EQ(Windows.FormFlashCheck->windowTitle(), "Error");  // but not the player notice
}

}  // namespace
}  // namespace lumivox
