// The main window offscreen: start-up, navigation, handlers writing the
// model, the enabling rules, loading and saving, the exit question, the
// preview switches and the update prompt.
#include "app/controls/bm_spin_edit.h"
#include "app/controls/color_button.h"
#include "app/mainwindow/form_main.h"
#include "app/mainwindow/param_grid.h"
#include "app/mainwindow/program_windows.h"
#include "app/shell/program_settings.h"
#include "app/windows/info_windows.h"
#include "app/dialogs/form_add_image.h"
#include "app/dialogs/form_input_text.h"
#include "compose/project_file.h"
#include "tests/app/main_window_fixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QMap>
#include <QFile>
#include <QProcess>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QUrl>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <utility>

namespace lumivox {
namespace {

using test::TMainWindowFixture;

// A file that cannot be opened reads as an empty array. Tests that compare two files therefore
// first assert that the expected bytes are not empty.
QByteArray ReadBytes(const QString& File) {
  QFile In(File);
  return In.open(QIODevice::ReadOnly) ? In.readAll() : QByteArray();
}

TEST(MainWindow, StartsWithTheCatalogueScannedTheLanguageAppliedAndDefaultIniLoaded) {
  TMainWindowFixture F;
  // AutoPreview is read at start-up, so it is written before Start. Turning it off keeps the timer
  // from starting.
  F.SetSetting("AutoPreview", false);
  TFormMain& Main = F.Start().FormMain.operator*();
  EXPECT_EQ(Main.windowTitle(), "Zarn Lumivox");
  EXPECT_EQ(Main.CurrentPage(), 0);
  EXPECT_TRUE(Main.FirstActivate());
  EXPECT_FALSE(Main.PreviewDirty());
  // Trees: themes sorted, first template selected; counts in the captions.
  ASSERT_EQ(Main.TreeBg->topLevelItemCount(), 2);
  EXPECT_EQ(Main.TreeBg->topLevelItem(0)->text(0), "Nature");
  EXPECT_EQ(Main.TreeBg->currentItem()->text(0), "rain.swf");
  // Three background templates, two in Nature and one in Space, plus two text templates.
  EXPECT_EQ(Main.TemplateCounts()[BgTemplateSlot], 3);
  EXPECT_EQ(Main.TemplateCounts()[TextTemplateSlot], 2);
  EXPECT_TRUE(Main.ChkAddBgEffect->text().contains("(3)")) << Main.ChkAddBgEffect->text().toStdString();
  EXPECT_EQ(Main.CmbSoundController->currentText(), "speaker.swf");
  EXPECT_EQ(Main.CmbPreLoader->currentText(), "bar.swf");
  // The language menu lists the files of languages/.
  QStringList Languages;
  for (QAction* Entry : Main.mnuLanguages->actions()) Languages << Entry->text();
  // The menu lists the language files of languages/ by name, sorted: Deutsch before English.
  EXPECT_EQ(Languages, QStringList({"Deutsch", "English"}));
  // default.ini went into the model and the controls.
  EXPECT_EQ(Main.Project().Width, 400);
  // 400 comes from the shipped default.ini copied into the program folder.
  EXPECT_EQ(Main.EditMovieWidth->text(), "400");
  // default.ini names no background effect: the tree shows the first
  // template selected, the project holds none.
  EXPECT_TRUE(Main.TreeBg->currentItem()->isSelected());
  EXPECT_EQ(Main.Project().BgEffectRows.size(), 0u);
  // Settings: auto preview off stops the timer.
  EXPECT_FALSE(Main.ChkAutoPreview->isChecked());
  EXPECT_FALSE(Main.PreviewTimer->isActive());
  // No RememberPreview setting is stored, so the box shows its default.
  EXPECT_TRUE(Main.ChkRememberPreview->isChecked());
}

TEST(MainWindow, EachNavigationItemShowsItsPageAndOnlyThat) {
  TMainWindowFixture F;
  TFormMain& Main = *F.Start().FormMain;
  const char* Pages[] = {"TabAbout", "TabLayout", "TabBackground", "TabBgEffect", "TabText", "TabURL", "TabPublish"};
  // Walking from the last page down means every click leaves the current page. Page 0 is current
  // at start-up, so a first click on it would prove nothing.
  for (int Index = TFormMain::PageCount - 1; Index >= 0; --Index) {
    QTest::mouseClick(Main.NavGroup->button(Index), Qt::LeftButton);
    EXPECT_EQ(Main.CurrentPage(), Index);
    // A page counts as found if it holds a child of that name, or if its own name starts with it.
    EXPECT_EQ(Main.Pages->currentWidget()->findChild<QWidget*>(Pages[Index]) != nullptr ||
                  Main.Pages->currentWidget()->objectName().startsWith(Pages[Index]),
              true)
        << Pages[Index];
    EXPECT_TRUE(Main.NavGroup->button(Index)->isChecked());
  }
}

TEST(MainWindow, HandlersWriteTheModelAndMarkThePreviewDirty) {
  TMainWindowFixture F;
  TFormMain& Main = *F.Start().FormMain;
  // Every case acts on the same window in order, so a toggle such as ChkBorder->click depends on
  // the state default.ini and the earlier cases left. Border, click link and preloader must start
  // off for their checks to hold.
  struct Case {
    const char* What;
    std::function<void()> Act;
    std::function<bool(const TBannerProject&)> Holds;
  };
  const Case Cases[] = {
      {"width", [&] { Main.EditMovieWidth->SetValue(600); }, [](auto& P) { return P.Width == 600; }},
      {"height", [&] { Main.EditMovieHeight->SetValue(250); }, [](auto& P) { return P.Height == 250; }},
      {"frame rate", [&] { Main.EditFrameRate->SetValue(30); }, [](auto& P) { return P.FrameRate == 30; }},
      {"shape", [&] { Main.CmbShape->setCurrentIndex(2); }, [](auto& P) { return P.Shape == 2; }},
      {"border", [&] { Main.ChkBorder->click(); }, [](auto& P) { return P.Border; }},
      {"border colour", [&] { emit Main.ColorBorder->OnColorSelected(MakeColor(1, 2, 3)); },
       [](auto& P) { return P.BorderColor == MakeColor(1, 2, 3); }},
      {"solid", [&] { Main.RdoSolidColor->click(); }, [](auto& P) { return P.BgColorType == BgColorSolid; }},
      {"radial", [&] { Main.CmbBgGradientStyle->setCurrentIndex(1); },
       [](auto& P) { return P.GradientStyle == GradientRadial; }},
      {"click link", [&] { Main.ChkURLOnClick->click(); }, [](auto& P) { return P.UrlOnClick; }},
      {"clickTAG", [&] { Main.RdoClickTAGOnClick->click(); },
       [](auto& P) { return P.UrlOnClickKind == UrlKindClickTag; }},
      {"address", [&] { Main.EditURLOnClose->setText("http://x"); },
       [](auto& P) { return P.UrlOnCloseAddress == u"http://x"; }},
      {"preloader", [&] { Main.ChkPreloader->click(); }, [](auto& P) { return P.Preloader; }},
      {"quality", [&] { Main.SpinEditJPEGQuality->SetValue(70); }, [](auto& P) { return P.JpegQuality == 70; }},
  };
  for (const Case& C : Cases) {
    // Composing clears the dirty mark, so each case's own edit is what sets it again.
    Main.ActionPreviewExecute();  // clears the mark
    ASSERT_FALSE(Main.PreviewDirty());
    C.Act();
    EXPECT_TRUE(C.Holds(Main.Project())) << C.What;
    EXPECT_TRUE(Main.PreviewDirty()) << C.What;
  }
}

TEST(MainWindow, Width600GivesTheHorizontalGauges600To1200) {
  TMainWindowFixture F;
  TFormMain& Main = *F.Start().FormMain;
  // The horizontal gauges run from minus the width to twice the width: 600 gives -600 to 1200. The
  // vertical gauges use the height the same way; 300 from default.ini gives -300 to 600.
  Main.EditMovieWidth->SetValue(600);
  EXPECT_EQ(Main.SpinEditBgImageLeft->GaugeMinValue(), -600);
  EXPECT_EQ(Main.SpinEditBgImageLeft->GaugeMaxValue(), 1200);
  EXPECT_EQ(Main.SpinEditBgImageTop->GaugeMinValue(), -300);
  EXPECT_EQ(Main.SpinEditBgImageTop->GaugeMaxValue(), 600);
  // The spin edit's own limits stay.
  EXPECT_EQ(Main.SpinEditBgImageLeft->MinValue(), -1000);
}

TEST(MainWindow, EnablingRulesFollowEachHandler) {
  TMainWindowFixture F;
  TFormMain& Main = *F.Start().FormMain;
  struct Rule {
    const char* What;
    std::function<void()> Act;
    std::vector<std::pair<QWidget*, bool>> States;
  };
  // The rules build on each other in order. For example, sound loop on needs sound switched on by
  // the rule before it. Images on, no entry leaves position and offsets disabled, because no image
  // is in the list to edit.
  const std::vector<Rule> Rules = {
      {"border off", [&] { Main.ChkBorder->setChecked(false); },
       {{Main.ColorBorder, false}, {Main.EditBorder, false}, {Main.lblBorderSize, false}}},
      {"border on", [&] { Main.ChkBorder->setChecked(true); }, {{Main.ColorBorder, true}, {Main.EditBorder, true}}},
      {"rectangle", [&] { Main.CmbShape->setCurrentIndex(0); }, {{Main.EditShapeRadius, false}}},
      {"rounded", [&] { Main.CmbShape->setCurrentIndex(1); }, {{Main.EditShapeRadius, true}, {Main.LblShapeRadius, true}}},
      {"sound on, loop off", [&] { Main.ChkSound->setChecked(true); Main.ChkSoundLoop->setChecked(false); },
       {{Main.EditSoundFile, true}, {Main.BtnBrowseSound, true}, {Main.ChkSoundLoop, true}, {Main.EditSoundLoop, false}}},
      {"sound loop on", [&] { Main.ChkSoundLoop->setChecked(true); }, {{Main.EditSoundLoop, true}}},
      {"sound off", [&] { Main.ChkSound->setChecked(false); },
       {{Main.EditSoundFile, false}, {Main.ChkSoundLoop, false}, {Main.EditSoundLoop, false}}},
      // The movie's loop count follows its own box, whatever the sound-loop box says.
      {"movie loop on", [&] { Main.ChkSoundLoop->setChecked(false); Main.ChkLoop->setChecked(true); },
       {{Main.ChkLoop, true}, {Main.EditLoop, true}}},
      {"movie loop off", [&] { Main.ChkSoundLoop->setChecked(true); Main.ChkLoop->setChecked(false); },
       {{Main.ChkLoop, true}, {Main.EditLoop, false}, {Main.EditSoundLoop, false}}},
      {"controller on", [&] { Main.ChkSoundController->setChecked(true); },
       {{Main.CmbSoundController, true}, {Main.ColorSC, true}, {Main.SpinEditSCLeft, true}, {Main.ChkSoundAutoStart, true}}},
      {"controller off", [&] { Main.ChkSoundController->setChecked(false); },
       {{Main.CmbSoundController, false}, {Main.SpinEditSCTop, false}, {Main.LblSCColor, false}}},
      {"preloader on", [&] { Main.ChkPreloader->setChecked(true); }, {{Main.CmbPreLoader, true}, {Main.ColorPlBg, true}}},
      {"preloader off", [&] { Main.ChkPreloader->setChecked(false); }, {{Main.ColorPl, false}, {Main.LblPlBgColor, false}}},
      {"transparent", [&] { Main.RdoTransparent->setChecked(true); },
       {{Main.ColorBgColorSolid, false}, {Main.ColorBgGradientStart, false}, {Main.CmbBgGradientStyle, false},
        {Main.SpinEditBgLinearColorRotation, false}, {Main.SpinEditBgRadialColorRadius, false}}},
      {"solid", [&] { Main.RdoSolidColor->setChecked(true); },
       {{Main.ColorBgColorSolid, true}, {Main.LblColorSolid, true}, {Main.ColorBgGradientEnd, false}}},
      {"gradient linear", [&] { Main.RdoGradientColor->setChecked(true); Main.CmbBgGradientStyle->setCurrentIndex(0); },
       {{Main.ColorBgGradientStart, true}, {Main.SpinEditBgLinearColorRotation, true},
        {Main.SpinEditBgRadialColorRadius, false}, {Main.ColorBgColorSolid, false}}},
      {"gradient radial", [&] { Main.CmbBgGradientStyle->setCurrentIndex(1); },
       {{Main.SpinEditBgLinearColorRotation, false}, {Main.SpinEditBgRadialColorRadius, true}}},
      {"images off", [&] { Main.ChkBgImage->setChecked(false); },
       {{Main.lstBgImage, false}, {Main.BtnBgImageAdd, false}, {Main.SpinEditBgImageLeft, false}}},
      {"images on, no entry", [&] { Main.ChkBgImage->setChecked(true); },
       {{Main.lstBgImage, true}, {Main.BtnBgImageDel, true}, {Main.CmbBgImagePosition, false},
        {Main.SpinEditBgImageLeft, false}}},
      {"effects off", [&] { Main.ChkAddBgEffect->setChecked(false); },
       {{Main.TreeBg, false}, {Main.lstBgParams, false}, {Main.ChkBgEffectMultiple, false}, {Main.PnlTreeBgBtns, false}}},
      {"effects on", [&] { Main.ChkAddBgEffect->setChecked(true); }, {{Main.TreeBg, true}, {Main.lstBgParams, true}}},
      {"close link on", [&] { Main.ChkURLOnClose->setChecked(true); Main.RdoURLOnClose->setChecked(true); },
       {{Main.RdoURLOnClose, true}, {Main.CmbURLTargetOnClose, true}, {Main.EditURLOnClose, true}}},
      {"close link clickTAG", [&] { Main.RdoClickTagOnClose->setChecked(true); }, {{Main.EditURLOnClose, false}}},
      {"close link off", [&] { Main.ChkURLOnClose->setChecked(false); },
       {{Main.RdoURLOnClose, false}, {Main.LblURLOnCloseTarget, false}, {Main.EditURLOnClose, false}}},
      {"click link address", [&] { Main.ChkURLOnClick->setChecked(true); Main.RdoURLOnClick->setChecked(true); },
       {{Main.EditURLOnClick, true}, {Main.CmbClickTAGOnClickObject, false}, {Main.EditClickTAGOnClickArgument, false}}},
      {"click link clickTAG", [&] { Main.RdoClickTAGOnClick->setChecked(true); },
       {{Main.EditURLOnClick, false}, {Main.CmbClickTAGOnClickObject, true}, {Main.LblClickTAGOnClickArgument, true}}},
      {"click link off", [&] { Main.ChkURLOnClick->setChecked(false); },
       {{Main.RdoURLOnClick, false}, {Main.CmbURLTargetOnClick, false}, {Main.EditClickTAGOnClickArgument, false}}},
  };
  for (const Rule& R : Rules) {
    R.Act();
    for (const auto& [Control, Enabled] : R.States) {
      EXPECT_EQ(Control->isEnabled(), Enabled) << R.What << ": " << Control->objectName().toStdString();
    }
  }
}

TEST(MainWindow, BackgroundImagesAddMoveDeleteAndCustomPosition) {
  TMainWindowFixture F;
  TFormMain& Main = *F.Start().FormMain;
  Main.ChkBgImage->setChecked(true);
  // 800 by 600 is larger than the 400 by 300 movie of default.ini, so that image is stretched. The
  // 40 by 30 image is centred instead.
  QImage Big(800, 600, QImage::Format_RGB32);
  Big.fill(Qt::red);
  ASSERT_TRUE(Big.save(F.Path("big.png")));
  QImage Small(40, 30, QImage::Format_RGB32);
  Small.fill(Qt::blue);
  ASSERT_TRUE(Small.save(F.Path("small.png")));
  Main.AddBackgroundImage(F.Path("big.png"));
  Main.AddBackgroundImage(F.Path("small.png"));
  ASSERT_EQ(Main.Project().BgImages.size(), 2u);
  EXPECT_EQ(Main.Project().BgImages[0]->Position, BgPositionStretch);  // larger than the movie
  EXPECT_EQ(Main.Project().BgImages[1]->Position, BgPositionCentre);
  EXPECT_EQ(Main.lstBgImage->topLevelItem(1)->text(0), "small.png");
  EXPECT_FALSE(Main.SpinEditBgImageLeft->isEnabled());
  // The position box's index is used as the position value, so its entries must be in the order of
  // the position constants. Custom enables the offset boxes.
  Main.CmbBgImagePosition->setCurrentIndex(BgPositionCustom);
  EXPECT_TRUE(Main.SpinEditBgImageLeft->isEnabled());
  // The image added last is the current one, so the offset goes to the second entry.
  Main.SpinEditBgImageLeft->SetValue(-25);
  EXPECT_EQ(Main.Project().BgImages[1]->Position, BgPositionCustom);
  EXPECT_EQ(Main.Project().BgImages[1]->Left, -25);
  // Moving up swaps the entries in the model and the list. The current row follows the moved
  // image, which is why small.png is still current.
  Main.BgImageMove(-1);
  EXPECT_EQ(Main.Project().BgImages[0]->Left, -25);
  EXPECT_EQ(Main.lstBgImage->currentItem()->text(0), "small.png");
  Main.BgImageMove(-1);  // at the top already
  EXPECT_EQ(Main.Project().BgImages[0]->Left, -25);
  // Deleting the current small.png leaves big.png, which becomes current.
  Main.BtnBgImageDelClick();
  ASSERT_EQ(Main.Project().BgImages.size(), 1u);
  EXPECT_EQ(Main.lstBgImage->currentItem()->text(0), "big.png");
  Main.BtnBgImageDelClick();
  EXPECT_TRUE(Main.Project().BgImages.empty());
  EXPECT_FALSE(Main.CmbBgImagePosition->isEnabled());
}

TEST(MainWindow, ABackgroundFileTheBannerCannotUseIsRefusedWhenChosen) {
  TMainWindowFixture F;
  TFormMain& Main = *F.Start().FormMain;
  Main.ChkBgImage->setChecked(true);
  struct Case {
    QString Name;
    QString Reason;
    QByteArray Bytes = "plain text";
  };
  // The header of a compressed movie of 4 KB, and the first bytes of its
  // zlib stream: a clip cut short.
  const QByteArray Cut = QByteArray("CWS\x08\x00\x10\x00\x00", 8) + qCompress(QByteArray(4088, 'x')).mid(4, 12);
  for (const Case& C : {Case{"notes.swf", "is not an SWF movie"}, Case{"broken.png", "Cannot read the picture"},
                        Case{"cut.swf", "Decompression error: the file is shorter than its header says", Cut}}) {
    QFile File(F.Path(C.Name));
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(C.Bytes);
    File.close();
    // Cleared each round, so the count below belongs to this file alone.
    F.QuestionsAsked.clear();
    Main.AddBackgroundImage(F.Path(C.Name));
    EXPECT_TRUE(Main.Project().BgImages.empty()) << C.Name.toStdString();
    EXPECT_EQ(Main.lstBgImage->topLevelItemCount(), 0);
    // A refused file is reported once, as a question naming the quoted path and the reason, and
    // nothing is added to the model or the list.
    ASSERT_EQ(F.QuestionsAsked.size(), 1) << C.Name.toStdString();
    EXPECT_TRUE(F.QuestionsAsked[0].contains('"' + F.Path(C.Name) + '"')) << F.QuestionsAsked[0].toStdString();
    EXPECT_TRUE(F.QuestionsAsked[0].contains(C.Reason)) << F.QuestionsAsked[0].toStdString();
  }
}

// The window and the compose tool read default.ini alike: the movie of a
// blank project is the same, at start-up and after "New project".
TEST(MainWindow, ABlankProjectComposesWhatTheComposeToolMakesOfDefaultIni) {
  TMainWindowFixture F;
  F.SetSetting("AutoPreview", false);
  TFormMain& Main = *F.Start().FormMain;
  const QString Tool = F.Path("tool.swf");
  QProcess Compose;
  // The compose tool runs as its own process on the same default.ini and program folder. It has
  // ten minutes to finish, and its error output is shown if it fails.
  Compose.start(QStringLiteral(LUMIVOX_COMPOSE_TOOL),
                {QDir(F.ProgramFolder()).filePath("default.ini"), Tool, "--program-folder", F.ProgramFolder()});
  ASSERT_TRUE(Compose.waitForFinished(600000));
  ASSERT_EQ(Compose.exitCode(), 0) << Compose.readAllStandardError().toStdString();
  const QByteArray Expected = ReadBytes(Tool);
  ASSERT_FALSE(Expected.isEmpty());

  // The window's preview at start-up must be byte for byte the tool's movie.
  ASSERT_TRUE(Main.ActionPreviewExecute()) << Main.LastPreviewError().toStdString();
  EXPECT_EQ(ReadBytes(Main.PreviewFile()), Expected) << "start-up";
  // The example is loaded unchanged, so New asks nothing. Its preview must match the start-up one.
  Main.LoadProject(F.ExampleFile());
  Main.mnuNewBlankClick();
  EXPECT_EQ(ReadBytes(Main.PreviewFile()), Expected) << "new project";

  // The template the tree shows selected becomes an effect once clicked.
  QTreeWidgetItem* Shown = Main.TreeBg->currentItem();
  ASSERT_TRUE(Shown && Shown->isSelected());
  // The tree's selected template was not in the project (as at start-up); a click is what adds it
  // as the single effect row.
  emit Main.TreeBg->itemClicked(Shown, 0);
  ASSERT_EQ(Main.Project().BgEffectRows.size(), 1u);
  EXPECT_EQ(Main.Project().BgEffectRows[0].Template, u"rain.swf");
}

TEST(MainWindow, ThemesCannotBeSelectedAndSeveralEffectsKeepTheirOrder) {
  TMainWindowFixture F;
  TFormMain& Main = *F.Start().FormMain;
  QTreeWidgetItem* Theme = Main.TreeBg->topLevelItem(0);
  // Theme rows are not selectable, so clicking one leaves the current template where it was.
  EXPECT_FALSE(Theme->flags() & Qt::ItemIsSelectable);
  QTest::mouseClick(Main.TreeBg->viewport(), Qt::LeftButton, {}, Main.TreeBg->visualItemRect(Theme).center());
  EXPECT_EQ(Main.TreeBg->currentItem()->text(0), "rain.swf");

  Main.ChkBgEffectMultiple->setChecked(true);
  EXPECT_FALSE(Main.PnlBgEffectMultiple->isHidden());
  // The theme and file names are given in other letter cases here, and the node must still be
  // found. With true the template is added as another row, after rain.swf.
  Main.SelectBgTemplate(Main.FindTemplateNode(Main.TreeBg, "space", "STARS.SWF"), true);
  ASSERT_EQ(Main.Project().BgEffectRows.size(), 2u);
  EXPECT_EQ(Main.Project().BgEffectRows[1].Template, u"stars.swf");
  EXPECT_EQ(Main.ListViewBgEffectMultiple->topLevelItemCount(), 2);
  Main.ListViewBgEffectMultiple->setCurrentItem(Main.ListViewBgEffectMultiple->topLevelItem(1));
  // The preview is composed just before the move, so the dirty mark checked below comes from the
  // move itself.
  Main.ActionPreviewExecute();
  Main.BgEffectMove(-1);
  EXPECT_EQ(Main.Project().BgEffectRows[0].Template, u"stars.swf");
  EXPECT_EQ(Main.Project().BgEffectRows[1].Template, u"rain.swf");
  EXPECT_TRUE(Main.PreviewDirty());
  // A template's parameter row edits the catalogue entry (background effects keep their values there).
  Main.SelectBgTemplate(Main.FindTemplateNode(Main.TreeBg, "Nature", "rain.swf"), false);
  const int Rows = Main.lstBgParams->RowCount();
  ASSERT_GT(Rows, 0);
  // The last parameter row is edited. The check only needs some parameter of the catalogue's
  // rain.swf entry to hold 7 afterwards.
  Main.lstBgParams->EditValue(Rows - 1, "7");
  const TEffectTemplate* Rain = Main.Catalogue().FindTemplate(TTemplateKind::Background, u"Nature", u"rain.swf");
  bool Found = false;
  for (const TTemplateParam& Param : Rain->Params) Found = Found || Param.Value == u"7";
  EXPECT_TRUE(Found);
}

TEST(MainWindow, LoadingAnExampleFillsTheControlsWithoutMarkingThePreview) {
  TMainWindowFixture F;
  TFormMain& Main = *F.Start().FormMain;
  // Auto preview is on here (no setting stored), yet the load below must not mark the preview
  // dirty.
  ASSERT_TRUE(Main.ChkAutoPreview->isChecked());
  Main.LoadProject(F.ExampleFile());
  EXPECT_FALSE(Main.PreviewDirty());
  EXPECT_FALSE(Main.LoadingProject());
  EXPECT_EQ(Main.EditMovieWidth->text(), "300");
  // 600 is twice the example's width of 300, so the gauges follow the loaded width.
  EXPECT_EQ(Main.SpinEditBgImageLeft->GaugeMaxValue(), 600);
  EXPECT_TRUE(Main.RdoSolidColor->isChecked());
  EXPECT_EQ(Main.ColorBgColorSolid->SelectedColor(), MakeColor(0x20, 0x40, 0xC0));
  EXPECT_TRUE(Main.ChkBgEffectMultiple->isChecked());
  // The two effect rows of the example are both selected in the tree, and the list keeps their
  // saved order with stars first.
  EXPECT_EQ(Main.TreeBg->selectedItems().size(), 2);
  EXPECT_EQ(Main.ListViewBgEffectMultiple->topLevelItem(0)->text(0), "stars.swf");
  EXPECT_EQ(Main.LbxText->count(), 1);
  EXPECT_EQ(Main.LbxText->item(0)->text(), "Hello banner");
  // The enabling table after the load.
  EXPECT_TRUE(Main.ColorBgColorSolid->isEnabled());
  EXPECT_FALSE(Main.ColorBgGradientStart->isEnabled());
  EXPECT_FALSE(Main.EditURLOnClose->isEnabled());
}

TEST(MainWindow, AProjectLoadedThenSavedIsTheSameFile) {
  TMainWindowFixture F;
  TFormMain& Main = *F.Start().FormMain;
  // A project with every list filled, saved by the model.
  Main.LoadProject(F.ExampleFile());
  Main.ChkBgImage->setChecked(true);
  QImage Picture(40, 30, QImage::Format_RGB32);
  Picture.fill(Qt::green);
  ASSERT_TRUE(Picture.save(F.Path("pic.png")));
  Main.AddBackgroundImage(F.Path("pic.png"));
  Main.ChkSoundController->setChecked(true);
  Main.ChkPreloader->setChecked(true);
  Main.ChkURLOnClick->setChecked(true);
  Main.RdoClickTAGOnClick->setChecked(true);
  const QString First = F.Path("first.ini");
  // The first file is written by the model directly, so the check below compares the window's save
  // with the model's own save of the same project.
  SaveProject(Main.Project(), Main.Catalogue(), First.toStdU16String(), false);

  // The project has changes. The fixture's default answer No lets New discard them without a save
  // dialog.
  Main.mnuNewBlankClick();
  EXPECT_EQ(Main.Project().BgImages.size(), 0u);
  Main.LoadProject(First);
  F.SaveFileAnswer = F.Path("second.ini");
  // The save goes through the menu, with SaveFileAnswer standing in for the typed name.
  ASSERT_TRUE(Main.mnuSaveProjectClick());
  EXPECT_EQ(ReadBytes(F.Path("second.ini")), ReadBytes(First));
}

TEST(MainWindow, ASoundFileAwayForAMomentIsReportedByThePreviewAndKeptBySaving) {
  TMainWindowFixture F;
  TFormMain& Main = *F.Start().FormMain;
  Main.ChkSound->setChecked(true);
  Main.EditSoundFile->setText(F.Path("away.mp3"));  // not there now
  // A missing sound file does not fail the preview: it composes, and the status line names the
  // file.
  EXPECT_TRUE(Main.ActionPreviewExecute()) << Main.LastPreviewError().toStdString();
  EXPECT_EQ(Main.LblStatus->text(),
            "The sound file \"" + F.Path("away.mp3") + "\" is missing: the banner has no sound.");
  F.SaveFileAnswer = F.Path("with-sound.ini");
  ASSERT_TRUE(Main.mnuSaveProjectClick());
  Main.mnuNewBlankClick();
  EXPECT_FALSE(Main.ChkSound->isChecked());
  // The saved project keeps the sound switch and the missing file's path, so the file can come
  // back later.
  Main.LoadProject(F.Path("with-sound.ini"));
  EXPECT_TRUE(Main.ChkSound->isChecked());
  EXPECT_EQ(Main.EditSoundFile->text(), F.Path("away.mp3"));
}

TEST(MainWindow, ABrokenProjectFileLeavesTheProjectAsItWas) {
  TMainWindowFixture F;
  TFormMain& Main = *F.Start().FormMain;
  Main.LoadProject(F.ExampleFile());
  QFile Broken(F.Path("broken.ini"));
  ASSERT_TRUE(Broken.open(QIODevice::WriteOnly));
  // One bad value makes the whole load fail. Width 500 in the same file must not reach the model.
  Broken.write("[OPTIONS]\nI_WIDTH=500\nCOLOR_SOLID=0xZZ\n");
  Broken.close();
  Main.LoadProject(F.Path("broken.ini"));
  ASSERT_EQ(F.QuestionsAsked.size(), 1);
  EXPECT_TRUE(F.QuestionsAsked[0].contains("0xZZ")) << F.QuestionsAsked[0].toStdString();
  // The model and the controls keep the example loaded before, width 300.
  EXPECT_EQ(Main.Project().Width, 300);
  EXPECT_EQ(Main.EditMovieWidth->text(), "300");
  // The loading flag is cleared even when the load fails.
  EXPECT_FALSE(Main.LoadingProject());
}

TEST(MainWindow, ExitQuestionAnswers) {
  struct Case {
    QMessageBox::StandardButton Answer;
    QString SaveTo;  // empty: the save dialog is cancelled
    bool Closes;
    bool Saved;
  };
  const Case Cases[] = {
      {QMessageBox::No, "", true, false},
      {QMessageBox::Cancel, "", false, false},
      {QMessageBox::Yes, "saved.ini", true, true},
      // Cancelling the save keeps the program and the work.
      {QMessageBox::Yes, "", false, false},
  };
  // Each case uses a fresh fixture, so one case's saved file or answers cannot leak into the next.
  for (const Case& C : Cases) {
    TMainWindowFixture F;
    TFormMain& Main = *F.Start().FormMain;
    Main.show();
    F.QuestionAnswer = C.Answer;
    // An empty SaveTo leaves SaveFileAnswer empty, which the fixture's save-dialog handling turns
    // into a cancel.
    F.SaveFileAnswer = C.SaveTo.isEmpty() ? QString() : F.Path(C.SaveTo);
    // close returns whether the window really closed, which only No and a completed save allow.
    EXPECT_EQ(Main.close(), C.Closes) << C.Answer;
    EXPECT_EQ(Main.isVisible(), !C.Closes);
    // The exit question is asked once even without changes. A save then happens only when the
    // answer is Yes and the dialog gets a name.
    ASSERT_EQ(F.QuestionsAsked, QStringList({"Do you want to save the current project before exiting?"}));
    EXPECT_EQ(QFile::exists(F.Path("saved.ini")), C.Saved);
  }
}

// "New project", "New project from example" and "Open project" replace the
// project: a changed one is offered for saving first, with the exit
// question; an unchanged one goes at once.
TEST(MainWindow, ReplacingAChangedProjectAsksFirst) {
  const QString Question = "Do you want to save the changes to the current project before it is replaced?";
  struct Command {
    const char* Name;
    void (TFormMain::*Run)();
    int Width;  // of the project it opens
  };
  // Width holds the project each command opens: the example for open and example, default.ini's
  // 400 for new.
  const Command Commands[] = {
      {"open", &TFormMain::mnuOpenProjectClick, 300},
      {"new", &TFormMain::mnuNewBlankClick, 400},
      {"example", &TFormMain::mnuNewExampleClick, 300},
  };
  struct Case {
    bool Edit;       // the width changed
    bool SaveFirst;  // and saved before the command
    QMessageBox::StandardButton Answer;
    bool SaveDialogOk;
    bool Replaced;
  };
  const Case Cases[] = {
      {false, false, QMessageBox::Cancel, false, true},  // not asked: nothing to lose
      {true, true, QMessageBox::Cancel, false, true},    // nor when the change is saved
      {true, false, QMessageBox::Yes, true, true},
      {true, false, QMessageBox::Yes, false, false},  // the save cancelled: the work stays
      {true, false, QMessageBox::No, false, true},
      {true, false, QMessageBox::Cancel, false, false},
  };
  for (const Command& Cmd : Commands) {
    for (const Case& C : Cases) {
      TMainWindowFixture F;
      // With the update check off, no update prompt joins ModalsShown and the save-dialog check
      // below stays about saving.
      F.SetSetting("AutoUpdate", false);
      TFormMain& Main = *F.Start().FormMain;
      ASSERT_EQ(Main.Project().Width, 400);
      if (C.Edit) Main.EditMovieWidth->SetValue(555);
      if (C.SaveFirst) {
        F.SaveFileAnswer = F.Path("before.ini");
        // Saving first makes the edit no longer a change. ModalsShown is cleared so only the
        // command's own dialogs count.
        ASSERT_TRUE(Main.mnuSaveProjectClick());
        F.ModalsShown.clear();
      }
      // The question is asked only when an edit has not been saved.
      const bool Asked = C.Edit && !C.SaveFirst;
      const int Before = Main.Project().Width;
      F.OpenFileAnswer = F.ExampleFile();
      F.QuestionAnswer = C.Answer;
      // With SaveDialogOk false, the empty answer cancels the save dialog. The command then leaves
      // the project as it was.
      F.SaveFileAnswer = C.SaveDialogOk ? F.Path("saved.ini") : QString();
      const std::string What = std::string(Cmd.Name) + " " + std::to_string(C.Answer) + " save " +
                               std::to_string(C.SaveDialogOk) + " saved first " + std::to_string(C.SaveFirst);
      (Main.*Cmd.Run)();
      EXPECT_EQ(F.QuestionsAsked, Asked ? QStringList({Question}) : QStringList()) << What;
      const int Shown = C.Replaced ? Cmd.Width : Before;
      EXPECT_EQ(Main.Project().Width, Shown) << What;
      EXPECT_EQ(Main.EditMovieWidth->text(), QString::number(Shown)) << What;
      // The save dialog opens only when the question was asked and answered Yes.
      EXPECT_EQ(F.ModalsShown.contains("FormSaveProject"), Asked && C.Answer == QMessageBox::Yes) << What;
      EXPECT_EQ(QFile::exists(F.Path("saved.ini")), C.SaveDialogOk) << What;
      if (C.SaveDialogOk) {
        // The saved project holds the edited width. Its lines end in CRLF.
        EXPECT_TRUE(ReadBytes(F.Path("saved.ini")).contains("I_WIDTH=555\r\n")) << What;
      }
      // What was just opened is no change: the next command asks nothing.
      if (!C.Replaced) continue;
      F.QuestionsAsked.clear();
      (Main.*Cmd.Run)();
      EXPECT_EQ(F.QuestionsAsked, QStringList()) << What;
    }
  }
}

// The question before a project is replaced speaks of replacing, in the
// interface language; closing asks its own question, every time, in the
// interface language too.
TEST(MainWindow, TheQuestionBeforeReplacingIsInTheInterfaceLanguageAndClosingAsksItsOwn) {
  struct TCase {
    const char* Language;
    const char* Replacing;
    const char* Exiting;
  };
  const TCase Cases[] = {
      {"English", "Do you want to save the changes to the current project before it is replaced?",
       "Do you want to save the current project before exiting?"},
      {"Deutsch", "Möchten Sie die Änderungen am aktuellen Projekt speichern, bevor es ersetzt wird?",
       "Möchten Sie das aktuelle Projekt vor dem Beenden speichern?"},
  };
  for (const TCase& C : Cases) {
    TMainWindowFixture F;
    F.SetSetting("AutoUpdate", false);
    TFormMain& Main = *F.Start().FormMain;
    // The language is chosen before the edit, so every question below comes from the translation.
    Main.SelectLanguage(QString::fromUtf8(C.Language));
    Main.show();
    F.QuestionAnswer = QMessageBox::Cancel;
    Main.EditMovieWidth->SetValue(555);
    F.OpenFileAnswer = F.ExampleFile();
    // Each command is answered Cancel, so the edit survives and the next command asks again. That
    // gives three identical questions.
    Main.mnuOpenProjectClick();
    Main.mnuNewBlankClick();
    Main.mnuNewExampleClick();
    const QString Replacing = QString::fromUtf8(C.Replacing);
    EXPECT_EQ(F.QuestionsAsked, QStringList({Replacing, Replacing, Replacing})) << C.Language;
    // Closing, changed or not, asks whether to save before exiting.
    for (const bool Changed : {true, false}) {
      // No to New discards the edit, so the second round closes an unchanged project.
      if (!Changed) {
        F.QuestionAnswer = QMessageBox::No;
        Main.mnuNewBlankClick();
        F.QuestionAnswer = QMessageBox::Cancel;
      }
      F.QuestionsAsked.clear();
      // Cancel to the exit question keeps the window open, so close returns false both times.
      EXPECT_FALSE(Main.close()) << C.Language;
      EXPECT_EQ(F.QuestionsAsked, QStringList{QString::fromUtf8(C.Exiting)}) << C.Language << " " << Changed;
    }
  }
}

TEST(MainWindow, AutoPreviewOffComposesNothingButTheButtonDoes) {
  TMainWindowFixture F;
  TFormMain& Main = *F.Start().FormMain;
  // Auto preview starts on. A click turns it off, which stops the timer and stores false in the
  // settings at once.
  Main.ChkAutoPreview->click();
  EXPECT_FALSE(Main.PreviewTimer->isActive());
  EXPECT_FALSE(GetAutoPreview());
  // The preview file is removed so that its existence afterwards shows a composition took place.
  QFile::remove(Main.PreviewFile());
  Main.EditMovieWidth->SetValue(500);
  // With auto preview off, an edit does not mark the preview dirty.
  EXPECT_FALSE(Main.PreviewDirty());
  // The timer's slot is called directly; it composes nothing.
  Main.PreviewTimerTimer();
  EXPECT_FALSE(QFile::exists(Main.PreviewFile()));
  // The button composes regardless of auto preview, then shows the preview window.
  Main.BtnPreviewClick();
  EXPECT_TRUE(QFile::exists(Main.PreviewFile())) << Main.LastPreviewError().toStdString();
  EXPECT_TRUE(F.Windows().FormPreview->isVisible());
}

// An explicit preview (F9, the Preview button) that cannot be composed says
// why in a message box; the automatic preview and the first one at start-up
// keep to the status line.
TEST(MainWindow, AFailedPreviewIsShownInAMessageBoxOnlyWhenAskedFor) {
  TMainWindowFixture F;
  F.SetSetting("AutoUpdate", false);
  TFormMain& Main = *F.Start().FormMain;
  // A folder where the work file belongs: nothing can be written there.
  QFile::remove(Main.PreviewFile());
  // A folder at the preview file's path makes every composition fail to write its file.
  ASSERT_TRUE(QDir().mkpath(Main.PreviewFile()));
  struct TRemoveFolder {
    QString Path;
    // The folder is removed when the test's scope ends, also after a failed ASSERT.
    ~TRemoveFolder() { QDir(Path).removeRecursively(); }
  } Cleanup{Main.PreviewFile()};
  struct Case {
    const char* What;
    std::function<void()> Ask;
    bool Message;
  };
  const Case Cases[] = {
      {"first activation",
       [&] {
         Main.show();
         // The first activation composes the start-up preview. Its failure must stay in the status
         // line.
         Main.FormActivate();
         QApplication::setActiveWindow(&Main);
       },
       false},
      {"F9", [&] { QTest::keyClick(&Main, Qt::Key_F9); }, true},
      {"button", [&] { QTest::mouseClick(Main.BtnPreview, Qt::LeftButton); }, true},
      {"auto preview",
       [&] {
         // A width ten larger marks the preview dirty; the timer slot then composes as the
         // automatic preview does.
         Main.EditMovieWidth->SetValue(Main.EditMovieWidth->Value() + 10);
         Main.PreviewTimerTimer();
       },
       false},
  };
  for (const Case& C : Cases) {
    F.QuestionsAsked.clear();
    Main.LblStatus->clear();
    const int Before = Main.PreviewCount();
    C.Ask();
    // Every way composes once more and fails. The status line then holds the error text.
    EXPECT_EQ(Main.PreviewCount(), Before + 1) << C.What;
    EXPECT_FALSE(Main.LastPreviewError().isEmpty()) << C.What;
    EXPECT_TRUE(Main.LblStatus->text().contains(Main.LastPreviewError())) << C.What;
    if (!C.Message) {
      EXPECT_EQ(F.QuestionsAsked, QStringList()) << C.What;
      continue;
    }
    ASSERT_EQ(F.QuestionsAsked.size(), 1) << C.What;
    // An explicit preview asks exactly one message, and its text is the status line's.
    EXPECT_EQ(F.QuestionsAsked[0], Main.LblStatus->text()) << C.What;
  }
}

TEST(MainWindow, AStoredPreviewPlaceBelowOneMeansTheDefaultPlace) {
  struct Case {
    int X, Y;
    bool Stored;
  };
  // A stored place with either coordinate below 1 means the default place. Only 333,222 is used as
  // stored.
  for (const Case& C : {Case{0, 500, false}, Case{500, 0, false}, Case{-1, -1, false}, Case{333, 222, true}}) {
    TMainWindowFixture F;
    F.SetSetting("PreviewPosX", C.X);
    F.SetSetting("PreviewPosY", C.Y);
    F.SetSetting("AutoUpdate", false);
    TFormMain& Main = *F.Start().FormMain;
    // Where the default place holds the whole preview on the 800 by 600
    // test screen (the main window is wider than it), so it is not moved.
    Main.move(-300, 300);
    Main.show();
    Main.FormActivate();
    const QPoint Expected = C.Stored ? QPoint(C.X, C.Y) : Main.DefaultPreviewPlace();
    EXPECT_EQ(F.Windows().FormPreview->pos(), Expected) << C.X << "," << C.Y;
    EXPECT_TRUE(F.Windows().FormPreview->isVisible());
    const QRect Frame = Main.frameGeometry();
    // The default place is 240 left of the main frame's right edge and 80 above its top. For a
    // frame at -300,300 that is 900 wide, it is 360,220.
    EXPECT_EQ(Main.DefaultPreviewPlace(), QPoint(Frame.left() + Frame.width() - 240, Frame.top() - 80));
  }
}

// A stored place off the screen there is now (a larger screen before, a
// window grown since) brings the preview back, moved only as far as needed
// for its whole frame to show.
TEST(MainWindow, AStoredPreviewPlaceOffTheScreenBringsTheWholeFrameOnIt) {
  struct Case {
    int X, Y;
    bool MoveX, MoveY;  // whether the place must move in that direction
  };
  const Case Cases[] = {
      {5000, 5000, true, true},
      {5000, 100, true, false},
      {100, 5000, false, true},
      {1, 1, false, false},
  };
  for (const Case& C : Cases) {
    TMainWindowFixture F;
    F.SetSetting("PreviewPosX", C.X);
    F.SetSetting("PreviewPosY", C.Y);
    F.SetSetting("AutoUpdate", false);
    TFormMain& Main = *F.Start().FormMain;
    // Expected places are worked out from the available area, which leaves out panels the desktop
    // reserves.
    const QRect Area = QGuiApplication::primaryScreen()->availableGeometry();
    Main.move(100, 100);
    Main.show();
    Main.FormActivate();
    QTest::qWait(100);
    const TFormPreview& Preview = *F.Windows().FormPreview;
    ASSERT_TRUE(Preview.isVisible());
    const auto TitleBar = [&] {
      const QRect Frame = Preview.frameGeometry();
      return QRect(Frame.topLeft(), QSize(Frame.width(), Preview.geometry().top() - Frame.top()));
    };
    const auto Expected = [&] {
      const QRect Frame = Preview.frameGeometry();
      // Only an axis that must move is pulled in, so the frame's far edge lands on the area's last
      // pixel. With an area 0 to 799 and a frame 420 wide, x is 380. The other axis keeps the
      // stored value.
      return QPoint(C.MoveX ? Area.right() + 1 - Frame.width() : C.X,
                    C.MoveY ? Area.bottom() + 1 - Frame.height() : C.Y);
    };
    // The frame may come a little after the window (waited for generously).
    QElapsedTimer Clock;
    Clock.start();
    while (Preview.frameGeometry().topLeft() != Expected() && Clock.elapsed() < 20000) QTest::qWait(20);
    const QRect Frame = Preview.frameGeometry();
    const std::string What = std::to_string(C.X) + "," + std::to_string(C.Y);
    // The title bar's height is the gap between the frame top and the client top. Zero would mean
    // no frame, and the frame checks would prove nothing.
    ASSERT_GT(TitleBar().height(), 0) << "no title bar to tell apart";
    EXPECT_TRUE(Area.contains(Frame)) << What << ": " << Frame.x() << "," << Frame.y();
    EXPECT_EQ(Frame.topLeft(), Expected()) << What;
  }
}

// Beside a main window at the screen's right edge, the default place (right
// edge less 240) leaves most of the preview off the screen: it comes whole
// onto the screen, on the first activation and when "New project" shows the
// preview again.
TEST(MainWindow, TheDefaultPreviewPlaceBesideAMainWindowAtTheEdgeIsOnTheScreen) {
  for (const bool AfterNewProject : {false, true}) {
    TMainWindowFixture F;
    F.SetSetting("AutoUpdate", false);
    TFormMain& Main = *F.Start().FormMain;
    const QRect Area = QGuiApplication::primaryScreen()->availableGeometry();
    // Placed before it is shown: showing it activates it.
    Main.move(Area.right() + 1 - Main.width(), Area.top() + 150);
    Main.show();
    Main.FormActivate();
    QTest::qWait(50);
    TFormPreview& Preview = *F.Windows().FormPreview;
    // In the second round the preview is hidden and New must bring it back, placed by the same
    // rule.
    if (AfterNewProject) {
      Preview.hide();
      Main.mnuNewBlankClick();
    }
    ASSERT_TRUE(Preview.isVisible()) << AfterNewProject;
    // A guard: the default place, plus a 400-pixel preview, must overflow the right edge, or the
    // test would pass without moving anything.
    ASSERT_GT(Main.DefaultPreviewPlace().x() + 400, Area.right()) << "the default place would fit as it is";
    QElapsedTimer Clock;
    Clock.start();
    while (!Area.contains(Preview.frameGeometry()) && Clock.elapsed() < 20000) QTest::qWait(20);
    const QRect Frame = Preview.frameGeometry();
    EXPECT_TRUE(Area.contains(Frame)) << AfterNewProject << ": " << Frame.x() << "," << Frame.y() << " "
                                      << Frame.width() << "x" << Frame.height();
    // Moved left only as far as needed, at the height asked for.
    EXPECT_EQ(Frame.right(), Area.right()) << AfterNewProject;
    EXPECT_EQ(Frame.top(), Main.DefaultPreviewPlace().y()) << AfterNewProject;
  }
}

// A banner wider or taller than the screen: the frame cannot fit, and its
// top left corner, with the window's name and menu, stays on the screen
// rather than its far end.
TEST(MainWindow, APreviewLargerThanTheScreenKeepsItsTitleAndMenuOnIt) {
  struct Case {
    int Width, Height;  // of the banner
    int X, Y;           // stored place; below 1: the default place
  };
  const Case Cases[] = {
      {1200, 300, 300, 100}, {1200, 300, -1, -1}, {400, 1000, 100, 300}, {1200, 1000, 50, 50}, {1200, 1000, -1, -1},
  };
  for (const Case& C : Cases) {
    TMainWindowFixture F;
    F.SetSetting("AutoUpdate", false);
    F.SetSetting("PreviewPosX", C.X);
    F.SetSetting("PreviewPosY", C.Y);
    TFormMain& Main = *F.Start().FormMain;
    Main.EditMovieWidth->SetValue(C.Width);
    Main.EditMovieHeight->SetValue(C.Height);
    const QRect Area = QGuiApplication::primaryScreen()->availableGeometry();
    Main.move(100, 100);
    Main.show();
    Main.FormActivate();
    const TFormPreview& Preview = *F.Windows().FormPreview;
    ASSERT_TRUE(Preview.isVisible());
    const auto TitleBar = [&] {
      const QRect Frame = Preview.frameGeometry();
      return QRect(Frame.topLeft(), QSize(Frame.width(), Preview.geometry().top() - Frame.top()));
    };
    const std::string What = std::to_string(C.Width) + "x" + std::to_string(C.Height) + " at " +
                             std::to_string(C.X) + "," + std::to_string(C.Y);
    const auto Expected = [&] {
      // An axis on which the frame is larger than the area snaps to the area's left or top edge.
      // The other axis keeps the asked place. For a 1200-pixel banner stored at 300,100 on an
      // 800-pixel area, x becomes the area's left and y stays 100.
      const bool Wide = Preview.frameGeometry().width() > Area.width();
      const bool Tall = Preview.frameGeometry().height() > Area.height();
      const QPoint Asked = C.X < 1 ? Main.DefaultPreviewPlace() : QPoint(C.X, C.Y);
      return QPoint(Wide ? Area.left() : Asked.x(), Tall ? Area.top() : Asked.y());
    };
    QElapsedTimer Clock;
    Clock.start();
    while (Preview.frameGeometry().topLeft() != Expected() && Clock.elapsed() < 20000) QTest::qWait(20);
    ASSERT_GT(TitleBar().height(), 0) << "no title bar to tell apart";
    EXPECT_EQ(Preview.frameGeometry().topLeft(), Expected()) << What;
    // The title bar's left end, where the name and the window menu are.
    const QRect TitleStart(TitleBar().topLeft(), QSize(100, TitleBar().height()));
    EXPECT_TRUE(Area.contains(TitleStart)) << What << ": " << TitleBar().x() << "," << TitleBar().y();
  }
}

// "Remember position of preview window": the stored place is the frame's,
// and the next start puts the frame back there, also when the preview's
// window exists before it is placed (as a player may make it).
TEST(MainWindow, ThePreviewFrameComesBackWhereItWasLeft) {
  TMainWindowFixture F;
  F.SetSetting("AutoUpdate", false);
  F.SetSetting("AutoPreview", false);
  F.QuestionAnswer = QMessageBox::No;
  // The whole frame of the 400-pixel banner's preview on the 800-pixel-wide
  // test screen: a frame partly off the screen is brought back onto it.
  const QPoint Left(312, 45);
  // Start runs twice on one fixture. The second run reads the place the first run's close stored
  // in the shared settings folder.
  for (int Start = 0; Start < 2; ++Start) {
    TProgramWindows& Windows = F.Start();
    TFormPreview& Preview = *Windows.FormPreview;
    // On the second start the preview's native window is made before it is placed, as a player can
    // make it.
    if (Start > 0) Preview.winId();
    Windows.FormMain->move(200, 300);
    Windows.FormMain->show();
    Windows.FormMain->FormActivate();
    QTest::qWait(100);
    if (Start == 0) {
      // Only the first start moves the preview; the second must find its frame where the first
      // left it.
      Preview.move(Left);  // the user drags it
    } else {
      EXPECT_EQ(Preview.frameGeometry().topLeft(), Left) << Start;
    }
    EXPECT_NE(Preview.geometry().topLeft(), Preview.frameGeometry().topLeft()) << "no frame to tell apart";
    // Closing with the exit question answered No stores the preview's place.
    ASSERT_TRUE(Windows.FormMain->close());
    int X = 0;
    int Y = 0;
    GetPreviewPos(X, Y);
    // The stored place is the frame's top-left, not the client area's.
    EXPECT_EQ(QPoint(X, Y), Left) << Start;
  }
}

// Writing the settings may wait for the disk: the windows go first, so the
// program is gone from the screen at once, and the place is stored after.
TEST(MainWindow, ClosingHidesTheWindowsBeforeItWritesTheSettings) {
  using TPlace = std::pair<int, int>;
  class TStoredAtHide : public QObject {
  public:
    // At each top-level window's Hide, the stored preview place is recorded under the window's
    // name. Returning false lets the event through unchanged.
    bool eventFilter(QObject* Watched, QEvent* Event) override {
      if (Event->type() == QEvent::Hide && static_cast<QWidget*>(Watched)->isWindow()) {
        TPlace Stored;
        GetPreviewPos(Stored.first, Stored.second);
        Seen.insert(Watched->objectName(), Stored);
      }
      return false;
    }
    QMap<QString, TPlace> Seen;  // window: the stored place when it hid
  };
  TMainWindowFixture F;
  F.QuestionAnswer = QMessageBox::No;
  TProgramWindows& Windows = F.Start();
  TFormPreview& Preview = *Windows.FormPreview;
  Windows.FormMain->show();
  Preview.move(612, 45);
  Preview.show();
  QTest::qWait(100);
  TStoredAtHide Watch;
  Windows.FormMain->installEventFilter(&Watch);
  Preview.installEventFilter(&Watch);
  const QPoint Frame = Preview.frameGeometry().topLeft();
  ASSERT_TRUE(Windows.FormMain->close());
  const TPlace Unset(-1, -1);
  // At both hides the stored place still reads -1,-1, so nothing has been written yet. The fresh
  // settings folder holds no place before this close.
  EXPECT_EQ(Watch.Seen.value(Preview.objectName()), Unset);
  EXPECT_EQ(Watch.Seen.value(Windows.FormMain->objectName()), Unset);
  // Both windows hid, the main window and the preview.
  ASSERT_EQ(Watch.Seen.size(), 2);
  TPlace Stored;
  GetPreviewPos(Stored.first, Stored.second);
  // After close the stored place is the preview frame's top-left corner taken before closing.
  EXPECT_EQ(Stored, TPlace(Frame.x(), Frame.y()));
}

TEST(MainWindow, TheUpdatePromptComesAfter15DaysNotAfter14) {
  for (int Days : {15, 14, 16}) {
    TMainWindowFixture F;
    // The last update date is stored in ISO form, Days before today. With no UpdateDays stored, 15
    // days is due and 14 is not.
    F.SetSetting("UpdateDate", QDate::currentDate().addDays(-Days).toString(Qt::ISODate));
    TFormMain& Main = *F.Start().FormMain;
    Main.FormActivate();
    const bool Due = Days >= 15;
    EXPECT_EQ(F.ModalsShown.contains("FormUpdate"), Due) << Days;
    // A shown prompt resets the date to today; otherwise the stored date stays.
    EXPECT_EQ(GetUpdateDate(), Due ? QDate::currentDate() : QDate::currentDate().addDays(-Days)) << Days;
    // A second activation shows no second prompt.
    Main.FormActivate();  // only the first activation asks
    EXPECT_EQ(F.ModalsShown.count("FormUpdate"), Due ? 1 : 0);
  }
}

TEST(MainWindow, SettingsOfAnotherTypeAreReportedNotFatal) {
  TMainWindowFixture F;
  F.SetSetting("AutoPreview", "maybe");
  F.SetSetting("UpdateDays", "often");
  EXPECT_THROW(
      {
        try {
          GetUpdateDays();
        } catch (const ESettingsError& Error) {
          EXPECT_STREQ(Error.what(), "The setting \"UpdateDays\" is not a whole number.");
          throw;
        }
      },
      ESettingsError);
  TFormMain& Main = *F.Start().FormMain;
  // The unreadable AutoPreview falls back to checked, and start-up goes on. The status line names
  // the setting.
  EXPECT_TRUE(Main.ChkAutoPreview->isChecked());
  EXPECT_TRUE(Main.LblStatus->text().contains("AutoPreview")) << Main.LblStatus->text().toStdString();
  // The unreadable UpdateDays only surfaces in the update check on first activation, which reports
  // it and carries on.
  Main.FormActivate();  // the update check reports too, and the window carries on
  EXPECT_TRUE(Main.LblStatus->text().contains("UpdateDays")) << Main.LblStatus->text().toStdString();
}

// Each update setting that does not read: the program starts, the first
// activation names it, and the update windows use its default.
TEST(MainWindow, AnUpdateSettingThatDoesNotReadIsReportedAndItsDefaultUsed) {
  struct TCase {
    const char* Name;
    const char* Value;
  };
  for (const TCase& C : {TCase{"UpdateDate", "not-a-date"}, TCase{"AutoUpdate", "maybe"}, TCase{"UpdateDays", "often"}}) {
    TMainWindowFixture F;
    F.SetSetting(C.Name, C.Value);
    TProgramWindows& W = F.Start();
    W.FormMain->FormActivate();
    EXPECT_TRUE(W.FormMain->LblStatus->text().contains(C.Name)) << W.FormMain->LblStatus->text().toStdString();
    // A setting that does not read brings no update prompt at the first activation.
    EXPECT_FALSE(F.ModalsShown.contains("FormUpdate")) << C.Name;
    const QLabel* Info = W.FormUpdate->findChild<QLabel*>(QStringLiteral("LblUpdateInfo"));
    ASSERT_NE(Info, nullptr);
    // The update window's text shows 0 days for each of these settings.
    EXPECT_TRUE(Info->text().contains(QStringLiteral(" 0 "))) << C.Name << ": " << Info->text().toStdString();
    // The settings dialog runs through the fixture's modal runner, which records it and rejects
    // it. It must show the defaults: automatic checks every 15 days.
    W.FormUpdate->BtnSettingClick();
    EXPECT_TRUE(F.ModalsShown.contains("FormCheckUpdate")) << C.Name;
    EXPECT_TRUE(W.FormCheckUpdate->CheckAuto()->isChecked()) << C.Name;
    EXPECT_EQ(W.FormCheckUpdate->UpdateDays()->Value(), 15) << C.Name;
  }
}

TEST(MainWindow, AnEmptyCatalogueDisablesAddingItemsAndSaysWhy) {
  TMainWindowFixture F({.Templates = false});
  TFormMain& Main = *F.Start().FormMain;
  EXPECT_FALSE(Main.BtnAddText->isEnabled());
  EXPECT_FALSE(Main.BtnAddImage->isEnabled());
  EXPECT_FALSE(Main.BtnAddSWF->isEnabled());
  // The tooltip says why adding is disabled.
  EXPECT_TRUE(Main.BtnAddText->toolTip().contains("No text effect templates")) << Main.BtnAddText->toolTip().toStdString();
  EXPECT_EQ(Main.TreeBg->topLevelItemCount(), 0);
  // The window still starts and composes a plain banner.
  EXPECT_TRUE(Main.ActionPreviewExecute()) << Main.LastPreviewError().toStdString();
}

TEST(MainWindow, HelpAndAboutOpenThroughTheOpenerAndTheModalRunner) {
  TMainWindowFixture F;
  TFormMain& Main = *F.Start().FormMain;
  Main.findChild<QAction*>("mnuHelp")->trigger();
  Main.findChild<QAction*>("mnuContact")->trigger();
  ASSERT_EQ(F.UrlsOpened.size(), 2);
  // Help opens as a local file URL ending in help/index.html. Contact opens an https address, both
  // through the fixture's opener.
  EXPECT_TRUE(F.UrlsOpened[0].startsWith("file://")) << F.UrlsOpened[0].toStdString();
  EXPECT_TRUE(F.UrlsOpened[0].endsWith("/help/index.html"));
  EXPECT_TRUE(F.UrlsOpened[1].startsWith("https://"));
  Main.findChild<QAction*>("mnuAbout")->trigger();
  // About runs through the modal runner, so its name is the only one recorded.
  EXPECT_EQ(F.ModalsShown, QStringList({"FormAbout"}));
  // Switching the one-by-one display on by hand shows the notice.
  Main.ChkDisplayOneByOne->setChecked(false);
  Main.ChkDisplayOneByOne->click();
  EXPECT_EQ(F.ModalsShown.last(), "FormOneByOneAlert");
  EXPECT_TRUE(Main.Project().DisplayOneByOne);
}

// The timing and font-style help links open pages of the help shipped
// beside the program, as Help does, so they work offline.
TEST(MainWindow, TimingAndFontStyleHelpOpenTheShippedHelp) {
  TMainWindowFixture F;
  TProgramWindows& Windows = F.Start();
  auto ClickLabel = [](QWidget* Label) {
    // The help labels react to a left-button release, so one release at 2,2 is sent straight to
    // the label.
    QMouseEvent Release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(Label, &Release);
  };
  const std::pair<std::function<void()>, const char*> Links[] = {
      {[&] { ClickLabel(Windows.FormInputText->findChild<QLabel*>("LblHelp")); }, "timing.html"},
      {[&] { ClickLabel(Windows.FormAddImage->findChild<QLabel*>("LblHelp")); }, "timing.html"},
      {[&] { ClickLabel(Windows.FormOneByOneAlert->findChild<QLabel*>("LblHelp")); }, "timing.html"},
      {[&] { Windows.FormMain->findChild<QPushButton*>("LblFontFAQ")->click(); }, "font-styles.html"},
  };
  for (const auto& [Click, Page] : Links) {
    F.UrlsOpened.clear();
    Click();
    ASSERT_EQ(F.UrlsOpened.size(), 1) << Page;
    const QUrl Opened(F.UrlsOpened[0]);
    ASSERT_TRUE(Opened.isLocalFile()) << F.UrlsOpened[0].toStdString();
    // Both paths are made canonical before comparing, so links, relative parts and temporary
    // folder paths compare alike.
    EXPECT_EQ(QFileInfo(Opened.toLocalFile()).canonicalFilePath(),
              QFileInfo(QDir(F.ProgramFolder()).filePath(QStringLiteral("help/") + Page)).canonicalFilePath())
        << F.UrlsOpened[0].toStdString();
  }
}

// Every page of the shipped help links only to pages that are shipped.
TEST(MainWindow, ShippedHelpPagesLinkOnlyToShippedPages) {
  const QDir Help(QStringLiteral(LUMIVOX_SOURCE_DIR "/data/help"));
  const QStringList Pages = Help.entryList({"*.html"}, QDir::Files);
  for (const char* Needed : {"index.html", "timing.html", "font-styles.html"}) EXPECT_TRUE(Pages.contains(Needed));
  // The href value is captured up to a quote or a #. For example, page.html#part gives page.html,
  // and a bare #top gives nothing, which is skipped below.
  const QRegularExpression Link(QStringLiteral("href=\"([^\"#]*)"));
  int Checked = 0;
  for (const QString& Page : Pages) {
    const QString Html = QString::fromUtf8(ReadBytes(Help.filePath(Page)));
    for (auto Match = Link.globalMatch(Html); Match.hasNext();) {
      const QString Target = Match.next().captured(1);
      // Only relative links are checked against files in the help folder.
      if (Target.isEmpty() || !QUrl(Target).isRelative()) continue;  // web addresses are not shipped
      EXPECT_TRUE(QFileInfo(Help.filePath(Target)).isFile()) << Page.toStdString() << " -> " << Target.toStdString();
      ++Checked;
    }
  }
  // At least four relative links must have been checked.
  EXPECT_GE(Checked, 4);  // the index links both pages, both link back
}

TEST(MainWindow, UpdateWindowsStoreTheirSettingsOnlyOnOk) {
  TMainWindowFixture F;
  F.Start();
  TFormCheckUpdate& Settings = *F.Windows().FormCheckUpdate;
  // OK: "Manually" with 30 days.
  SetModalRunner([&](QDialog& Dialog) {
    Settings.CheckManually()->setChecked(true);
    Settings.UpdateDays()->SetValue(30);
    return Dialog.objectName() == "FormCheckUpdate" ? int(QDialog::Accepted) : int(QDialog::Rejected);
  });
  F.Windows().FormUpdate->BtnSettingClick();
  EXPECT_FALSE(GetAutoUpdate());
  EXPECT_EQ(GetUpdateDays(), 30);
  // Cancel stores nothing.
  SetModalRunner([&](QDialog&) {
    Settings.CheckAuto()->setChecked(true);
    Settings.UpdateDays()->SetValue(99);
    return int(QDialog::Rejected);
  });
  F.Windows().FormUpdate->BtnSettingClick();
  EXPECT_FALSE(GetAutoUpdate());
  EXPECT_EQ(GetUpdateDays(), 30);
  // Yes opens the update page with the version.
  F.Windows().FormUpdate->BtnYesClick();
  ASSERT_EQ(F.UrlsOpened.size(), 1);
  EXPECT_TRUE(F.UrlsOpened[0].endsWith("/update/update.php?productid=1&version=4.0")) << F.UrlsOpened[0].toStdString();
}

}  // namespace
}  // namespace lumivox
