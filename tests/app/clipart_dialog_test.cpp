// The clip-art browser on a folder of clips made with our builder: the
// categories, the grid, the red frame that follows a click, the swallowed
// right press, and the empty cases that select nothing.
#include "app/dialogs/clipart_browser.h"
#include "app/dialogs/form_clipart.h"
#include "tests/app/clipart_fixture.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

namespace lumivox {
namespace {

// The page's clipart.describe() returns JSON text with one object per frame, giving its position,
// size, players, padding and background. If the text is not an array, the result is an empty
// array.
QJsonArray PagePanels(TClipartBrowser& Browser) {
  return QJsonDocument::fromJson(Browser.Evaluate("clipart.describe()").toString().toUtf8()).array();
}

// The frames the page draws red, by index.
std::vector<int> RedFrames(TClipartBrowser& Browser) {
  // A frame counts as red only when the page reports both the padding "4px" and the background
  // "rgb(255, 0, 0)".
  std::vector<int> Red;
  const QJsonArray Panels = PagePanels(Browser);
  for (int I = 0; I < Panels.size(); ++I) {
    const QJsonObject Panel = Panels[I].toObject();
    if (Panel["padding"].toString() == "4px" && Panel["background"].toString() == "rgb(255, 0, 0)") Red.push_back(I);
  }
  return Red;
}

// Each test gets a new temporary program folder with nine clips in Animals. The folder is removed
// when the test ends.
class ClipartDialog : public testing::Test {
protected:
  void SetUp() override { test::LayOutClipart(Program.path(), 9); }
  QTemporaryDir Program;
};

// The categories are every entry of resources, sorted and including the plain file readme.txt, and
// the first, Animals, is shown. The first clip is selected and framed from the start.
TEST_F(ClipartDialog, CategoriesAreEveryEntryOfResourcesSortedAndTheFirstIsShown) {
  TFormClipart Dialog(QString(), Program.path());
  EXPECT_EQ(Dialog.CategoryList, QStringList({"Animals", "Empty", "readme.txt"}));
  ASSERT_EQ(Dialog.CmbFolder->count(), 3);
  EXPECT_EQ(Dialog.CmbFolder->currentText(), "Animals");
  EXPECT_EQ(Dialog.ColumnCount, 4);
  EXPECT_EQ(Dialog.ScrollClipart->size(), QSize(525, 283));
  ASSERT_EQ(Dialog.FileList.size(), 9);
  EXPECT_EQ(Dialog.FileList[0], QDir(Program.path()).filePath("resources/Animals/clip1.swf"));
  EXPECT_EQ(Dialog.SelectedIndex, 0);
  EXPECT_EQ(Dialog.SelectedFile(), Dialog.FileList[0]);
  EXPECT_TRUE(Dialog.Framed(0));
  EXPECT_EQ(Dialog.windowTitle(), "Cliparts");
}

TEST_F(ClipartDialog, NineClipsFormRowsOfFourFourAndOneWithTheNinthAt20And260) {
  TFormClipart Dialog(QString(), Program.path());
  ASSERT_EQ(Dialog.ThumbPanels.size(), 9u);
  const QPoint Expected[] = {{20, 20},  {140, 20},  {260, 20},  {380, 20}, {20, 140},
                             {140, 140}, {260, 140}, {380, 140}, {20, 260}};
  for (int I = 0; I < 9; ++I) {
    EXPECT_EQ(Dialog.ThumbPanels[I].Panel, QRect(Expected[I], QSize(100, 100))) << I;
    EXPECT_EQ(Dialog.ThumbPanels[I].ThumbIndex, I);
  }
  // The page puts every frame where the dialog says, each with its player.
  TClipartBrowser* Browser = Dialog.Browser();
  ASSERT_TRUE(Browser->WaitPageReady());
  const QJsonArray Panels = PagePanels(*Browser);
  ASSERT_EQ(Panels.size(), 9);
  for (int I = 0; I < 9; ++I) {
    const QJsonObject Panel = Panels[I].toObject();
    EXPECT_EQ(QPoint(Panel["left"].toInt(), Panel["top"].toInt()), Expected[I]) << I;
    EXPECT_EQ(QSize(Panel["width"].toInt(), Panel["height"].toInt()), QSize(100, 100)) << I;
    EXPECT_EQ(Panel["players"].toInt(), 1) << I;
  }
  EXPECT_EQ(RedFrames(*Browser), std::vector<int>({0}));
  // Clips load in the page one by one. The wait, of up to two minutes, ends once each has either
  // loaded or failed, and then all nine must have loaded.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Browser->ClipsLoaded() + Browser->ClipsFailed() == 9; }, 120000));
  EXPECT_EQ(Browser->ClipsLoaded(), 9);
  // Three rows of 120 and the margin: taller than the box, so it scrolls.
  EXPECT_EQ(Browser->height(), 3 * 120 + 20);
}

TEST_F(ClipartDialog, ALeftPressMovesTheRedFrameAndARightPressIsSwallowed) {
  TFormClipart Dialog(QString(), Program.path());
  TClipartBrowser* Browser = Dialog.Browser();
  ASSERT_TRUE(Browser->WaitPageReady());
  // press(index, button) uses 0 for the left button and 2 for the right. It returns whether the
  // press reached the clip.
  EXPECT_TRUE(Browser->Evaluate("clipart.press(1, 0)").toBool()) << "a left press goes on to the clip";
  // The selection reaches the dialog later, so the test waits for it instead of checking at once.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Dialog.SelectedIndex == 1; }, 60000));
  EXPECT_EQ(RedFrames(*Browser), std::vector<int>({1}));
  EXPECT_TRUE(Dialog.Framed(1));
  EXPECT_FALSE(Dialog.Framed(0));
  EXPECT_EQ(Dialog.SelectedFile(), Dialog.FileList[1]);

  EXPECT_FALSE(Browser->Evaluate("clipart.press(5, 2)").toBool()) << "a right press never reaches the clip";
  // A right press sends nothing to wait for, so a short fixed wait gives any stray selection time
  // to show up.
  QTest::qWait(200);
  EXPECT_EQ(Dialog.SelectedIndex, 1);
  EXPECT_EQ(RedFrames(*Browser), std::vector<int>({1}));

  EXPECT_TRUE(Browser->Evaluate("clipart.press(8, 0)").toBool());
  ASSERT_TRUE(QTest::qWaitFor([&] { return Dialog.SelectedIndex == 8; }, 60000));
  EXPECT_EQ(RedFrames(*Browser), std::vector<int>({8}));
}

TEST_F(ClipartDialog, APlainFileOrAnEmptyFolderAsCategoryShowsNoThumbnailsAndSelectsNothing) {
  TFormClipart Dialog(QString(), Program.path());
  TClipartBrowser* Browser = Dialog.Browser();
  // Changing the combo box updates the file list, the panels, the selection and the page before
  // the checks that follow. A plain file and an empty folder both leave nothing selected.
  for (const char* Category : {"readme.txt", "Empty"}) {
    Dialog.CmbFolder->setCurrentText(Category);
    EXPECT_TRUE(Dialog.FileList.isEmpty()) << Category;
    EXPECT_TRUE(Dialog.ThumbPanels.empty()) << Category;
    EXPECT_EQ(Dialog.SelectedIndex, -1) << Category;
    EXPECT_TRUE(Dialog.SelectedFile().isEmpty()) << Category;
    EXPECT_EQ(PagePanels(*Browser).size(), 0) << Category;
  }
  // Going back to Animals selects the first clip again and frames it.
  Dialog.CmbFolder->setCurrentText("Animals");
  EXPECT_EQ(Dialog.SelectedIndex, 0);
  EXPECT_EQ(PagePanels(*Browser).size(), 9);
  EXPECT_EQ(RedFrames(*Browser), std::vector<int>({0}));
}

TEST(ClipartDialogWithoutClips, NoResourcesFolderGivesNoCategoryAndSelectsNothing) {
  // A program folder without resources yields no category and no selection, and the page stays
  // empty.
  QTemporaryDir Program;
  TFormClipart Dialog(QString(), Program.path());
  EXPECT_TRUE(Dialog.CategoryList.isEmpty());
  EXPECT_EQ(Dialog.CmbFolder->count(), 0);
  EXPECT_EQ(Dialog.SelectedIndex, -1);
  EXPECT_TRUE(Dialog.SelectedFile().isEmpty());
  TClipartBrowser* Browser = Dialog.Browser();
  ASSERT_TRUE(Browser->WaitPageReady());
  EXPECT_EQ(PagePanels(*Browser).size(), 0);
}

TEST(ClipartDialogWithoutClips, AFolderInsideACategoryIsNoClip) {
  // The subfolder "nested" in Shapes is skipped, so only the one .swf file is listed.
  QTemporaryDir Program;
  const QDir Resources(QDir(Program.path()).filePath("resources"));
  QDir().mkpath(Resources.filePath("Shapes/nested"));
  test::WriteClip(Resources.filePath("Shapes/one.swf"), Qt::red);
  TFormClipart Dialog(QString(), Program.path());
  EXPECT_EQ(Dialog.FileList, QStringList({Resources.filePath("Shapes/one.swf")}));
}

}  // namespace
}  // namespace lumivox
