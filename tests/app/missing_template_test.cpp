// What the banner leaves out reaches the user: a template the project names
// that is not installed is said in the window's status line; the publish
// tool finds the templates where the build lays them out, and refuses a
// program folder without any.
#include "app/mainwindow/form_main.h"
#include "app/mainwindow/program_windows.h"
#include "app/mainwindow/status_line.h"
#include "tests/app/main_window_fixture.h"
#include "tests/app/screenshots.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <functional>

namespace lumivox::test {
namespace {

QByteArray ReadAll(const QString& Path) {
  QFile File(Path);
  return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

void WriteAll(const QString& Path, const QByteArray& Bytes) {
  QFile File(Path);
  ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  File.write(Bytes);
}

TEST(MissingTemplate, TheWindowSaysWhichItemItLeavesOutAndKeepsItsTemplateOnSave) {
  TMainWindowFixture F;
  F.SetSetting("AutoPreview", false);
  TFormMain& Main = *F.Start().FormMain;
  const QByteArray Text = "<Txt.StrFormatedText><Line><Txt format=\"default\">Hi</Txt></Line></Txt.StrFormatedText>";
  WriteAll(F.Path("missing.ini"),
           "[OPTIONS]\r\nI_DYNAMICSTAGES=2\r\n"
           "DYNAMICTEXTS_STR_THEME0=Basic\r\nDYNAMICTEXTS_STR_TEMPLATE0=fade.swf\r\nDYNAMICTEXTS_STR_FORMATEDTEXT0=" +
               Text +
               "\r\n"
               "DYNAMICTEXTS_STR_THEME1=Basic\r\nDYNAMICTEXTS_STR_TEMPLATE1=Wave Rise.swf\r\nDYNAMICTEXTS_STR_FORMATEDTEXT1=" +
               Text + "\r\n");
  Main.LoadProject(F.Path("missing.ini"));
  ASSERT_TRUE(Main.ActionPreviewExecute()) << Main.LastPreviewError().toStdString();
  EXPECT_EQ(Main.LblStatus->text(), "The text effect \"Basic/Wave Rise.swf\" is not installed: text item 2 is left out.");

  F.SaveFileAnswer = F.Path("saved.ini");
  ASSERT_TRUE(Main.mnuSaveProjectClick());
  const QByteArray Saved = ReadAll(F.Path("saved.ini"));
  EXPECT_TRUE(Saved.contains("\r\nDYNAMICTEXTS_STR_TEMPLATE1=Wave Rise.swf\r\n")) << Saved.toStdString();
  EXPECT_TRUE(Saved.contains("\r\nDYNAMICTEXTS_STR_FORMATEDTEXT1=" + Text + "\r\n")) << Saved.toStdString();
}

// A project naming a template of each kind that is not installed, with a
// text item of an installed effect before the one whose effect is missing.
QByteArray ProjectMissingEveryKind(const QString& Picture) {
  const QByteArray Text = "<Txt.StrFormatedText><Line><Txt format=\"default\">Hi</Txt></Line></Txt.StrFormatedText>";
  return "[OPTIONS]\r\nB_SC=1\r\nSTR_SC=Equalizer Pro.swf\r\nB_REPLOADER=1\r\nSTR_PRELOADER=Ring.swf\r\n"
         "B_BGMOVIE=1\r\nI_BGMOVIE=1\r\nBGMOVIE_STR_THEME0=Nature\r\nBGMOVIE_STR_TEMPLATE0=Aurora.swf\r\n"
         "I_DYNAMICSTAGES=3\r\n"
         "DYNAMICTEXTS_STR_THEME0=Basic\r\nDYNAMICTEXTS_STR_TEMPLATE0=fade.swf\r\nDYNAMICTEXTS_STR_FORMATEDTEXT0=" +
         Text +
         "\r\n"
         "DYNAMICTEXTS_STR_THEME1=Basic\r\nDYNAMICTEXTS_STR_TEMPLATE1=Wave Rise.swf\r\nDYNAMICTEXTS_STR_FORMATEDTEXT1=" +
         Text +
         "\r\n"
         "DYNAMICTEXTS_B_IMAGE2=1\r\nDYNAMICTEXTS_STR_THEME2=Photo\r\nDYNAMICTEXTS_STR_TEMPLATE2=Pan.swf\r\n"
         "DYNAMICTEXTS_STR_IMAGEFILE2=" +
         Picture.toUtf8() + "\r\n";
}

const QStringList MissingNotes = {
    "The preloader \"Ring.swf\" is not installed: the banner has no preloader.",
    "The background effect \"Nature/Aurora.swf\" is not installed: background effect 1 is left out.",
    "The sound controller \"Equalizer Pro.swf\" is not installed: the banner has no sound controller.",
    "The text effect \"Basic/Wave Rise.swf\" is not installed: text item 2 is left out.",
    "The image effect \"Photo/Pan.swf\" is not installed: image item 3 is left out.",
};

// Notes of the status line that cannot be read: a line wider than an
// unwrapped label, or wrapped lines below the label's end.
QStringList UnreadableNotes(const QLabel& Label) {
  QStringList Unreadable;
  const int Width = Label.contentsRect().width();
  for (const QString& Note : Label.text().split(u'\n')) {
    if (!Label.wordWrap() && Label.fontMetrics().horizontalAdvance(Note) > Width) Unreadable << Note;
  }
  if (Label.wordWrap() && Label.height() < Label.heightForWidth(Label.width())) Unreadable << "(the last lines)";
  return Unreadable;
}

struct TMissingProject {
  TMainWindowFixture F;
  TFormMain* Main = nullptr;

  TMissingProject() {
    F.SetSetting("AutoPreview", false);
    F.SetSetting("AutoUpdate", false);
    Main = F.Start().FormMain.get();
    QImage Picture(40, 30, QImage::Format_RGB32);
    Picture.fill(Qt::green);
    Picture.save(F.Path("sky.png"));
    WriteAll(F.Path("missing.ini"), ProjectMissingEveryKind(F.Path("sky.png")));
    Main->resize(900, 640);
    Main->show();
    Main->LoadProject(F.Path("missing.ini"));
  }
  QStringList Notes() {
    Main->ActionPreviewExecute();
    return Main->LblStatus->text().split(u'\n', Qt::SkipEmptyParts);
  }
};

QString CurrentNodeText(const QTreeWidget* Tree) { return Tree->currentItem() ? Tree->currentItem()->text(0) : QString(); }

QStringList SelectedNodeTexts(const QTreeWidget* Tree) {
  QStringList Texts;
  for (const QTreeWidgetItem* Node : Tree->selectedItems()) Texts << Node->text(0);
  return Texts;
}

// Each control shows the template the project names, marked as not
// installed, never an installed one in its place; every note of the
// preview can be read in the status line.
TEST(MissingTemplate, EachControlShowsThatTheProjectsTemplateIsNotInstalled) {
  TMissingProject P;
  TFormMain& Main = *P.Main;
  EXPECT_EQ(Main.CmbSoundController->currentText(), "Equalizer Pro.swf (not installed)");
  EXPECT_EQ(Main.CmbPreLoader->currentText(), "Ring.swf (not installed)");
  EXPECT_EQ(Main.Project().SoundControllerName, u"Equalizer Pro.swf");
  EXPECT_EQ(Main.Project().PreloaderName, u"Ring.swf");
  EXPECT_EQ(SelectedNodeTexts(Main.TreeBg), QStringList{"Nature/Aurora.swf (not installed)"});
  EXPECT_EQ(Main.LblBgEffectParams->text(), "Nature/Aurora.swf (not installed) - Parameters:");
  ASSERT_EQ(Main.ListViewBgEffectMultiple->topLevelItemCount(), 1);
  EXPECT_EQ(Main.ListViewBgEffectMultiple->topLevelItem(0)->text(0), "Aurora.swf (not installed)");

  // The item of an installed effect first, then the one whose effect is missing.
  Main.LbxText->setCurrentRow(0);
  EXPECT_EQ(SelectedNodeTexts(Main.TreeTextEffect), QStringList{"fade.swf"});
  Main.LbxText->setCurrentRow(1);
  EXPECT_EQ(SelectedNodeTexts(Main.TreeTextEffect), QStringList{"Basic/Wave Rise.swf (not installed)"});
  EXPECT_EQ(CurrentNodeText(Main.TreeTextEffect), "Basic/Wave Rise.swf (not installed)");
  EXPECT_EQ(Main.LblTextEffectParams->text(), "Basic/Wave Rise.swf (not installed) - Parameters:");
  Main.LbxText->setCurrentRow(2);
  EXPECT_EQ(SelectedNodeTexts(Main.TreeImageEffect), QStringList{"Photo/Pan.swf (not installed)"});
  EXPECT_EQ(Main.LblImageEffectParams->text(), "Photo/Pan.swf (not installed) - Parameters:");
  // Back to the installed one: the mark goes with the item.
  Main.LbxText->setCurrentRow(0);
  EXPECT_EQ(SelectedNodeTexts(Main.TreeTextEffect), QStringList{"fade.swf"});
  EXPECT_EQ(Main.TreeTextEffect->topLevelItemCount(), 1);  // the theme "Basic" alone

  // Every note on a line of its own, none cut off, at the window's designed width.
  QStringList Notes = P.Notes();
  Notes.sort();
  QStringList Expected = MissingNotes;
  Expected.sort();
  EXPECT_EQ(Notes, Expected);
  QTest::qWait(50);
  EXPECT_EQ(UnreadableNotes(*Main.LblStatus), QStringList());
  // Several lines show at once; the rest is a scroll away.
  EXPECT_GE(Main.StatusLine->viewport()->height(), 4 * Main.LblStatus->fontMetrics().lineSpacing());
  EXPECT_LE(Main.StatusLine->height(), Main.height() / 4);

  // A change of language words the marks in it.
  Main.SelectLanguage("Deutsch");
  EXPECT_EQ(Main.CmbSoundController->currentText(), "Equalizer Pro.swf (nicht installiert)");
  EXPECT_EQ(CurrentNodeText(Main.TreeBg), "Nature/Aurora.swf (nicht installiert)");
  EXPECT_TRUE(Main.LblBgEffectParams->text().startsWith("Nature/Aurora.swf (nicht installiert)"))
      << Main.LblBgEffectParams->text().toStdString();
}

// Picking an installed template in a control makes it the project's, takes
// the mark away and clears that note; the other notes stay.
TEST(MissingTemplate, PickingAnInstalledTemplateClearsItsNote) {
  struct TCase {
    const char* What;
    const char* Note;  // the note that goes
    std::function<void(TFormMain&)> Pick;
    std::function<void(TFormMain&)> Check;
  };
  const TCase Cases[] = {
      {"sound controller", "\"Equalizer Pro.swf\"",
       [](TFormMain& Main) { Main.CmbSoundController->setCurrentIndex(Main.CmbSoundController->findText("speaker.swf")); },
       [](TFormMain& Main) {
         EXPECT_EQ(Main.Project().SoundControllerName, u"speaker.swf");
         EXPECT_EQ(Main.CmbSoundController->findText("Equalizer Pro.swf", Qt::MatchContains), -1);
         EXPECT_EQ(Main.CmbSoundController->count(), 1);
       }},
      {"preloader", "\"Ring.swf\"",
       [](TFormMain& Main) { Main.CmbPreLoader->setCurrentIndex(Main.CmbPreLoader->findText("bar.swf")); },
       [](TFormMain& Main) {
         EXPECT_EQ(Main.Project().PreloaderName, u"bar.swf");
         EXPECT_EQ(Main.CmbPreLoader->count(), 1);
       }},
      {"background effect", "\"Nature/Aurora.swf\"",
       [](TFormMain& Main) { Main.SelectBgTemplate(Main.FindTemplateNode(Main.TreeBg, "Nature", "snow.swf"), false); },
       [](TFormMain& Main) {
         EXPECT_EQ(Main.Project().BgEffectRows, (std::vector<TBgEffectRow>{{u"Nature", u"snow.swf"}}));
         EXPECT_EQ(SelectedNodeTexts(Main.TreeBg), QStringList{"snow.swf"});
         EXPECT_EQ(Main.TreeBg->topLevelItemCount(), 2);  // the themes alone
         EXPECT_EQ(Main.LblBgEffectParams->text(), "snow.swf - Parameters:");
       }},
      {"text effect", "\"Basic/Wave Rise.swf\"",
       [](TFormMain& Main) {
         Main.LbxText->setCurrentRow(1);
         Main.TreeTextEffect->setCurrentItem(Main.FindTemplateNode(Main.TreeTextEffect, "Basic", "zoom.swf"));
       },
       [](TFormMain& Main) {
         EXPECT_EQ(Main.Project().Items[1]->Effect->Template, u"zoom.swf");
         EXPECT_EQ(SelectedNodeTexts(Main.TreeTextEffect), QStringList{"zoom.swf"});
         EXPECT_EQ(Main.TreeTextEffect->topLevelItemCount(), 1);
         EXPECT_EQ(Main.LblTextEffectParams->text(), "zoom.swf - Parameters:");
       }},
      {"image effect", "\"Photo/Pan.swf\"",
       [](TFormMain& Main) {
         Main.LbxText->setCurrentRow(2);
         Main.TreeImageEffect->setCurrentItem(Main.FindTemplateNode(Main.TreeImageEffect, "Photo", "slide.swf"));
       },
       [](TFormMain& Main) {
         EXPECT_EQ(Main.Project().Items[2]->Effect->Template, u"slide.swf");
         EXPECT_EQ(Main.TreeImageEffect->topLevelItemCount(), 1);
       }},
  };
  for (const TCase& C : Cases) {
    TMissingProject P;
    ASSERT_EQ(P.Notes().size(), MissingNotes.size()) << C.What;
    C.Pick(*P.Main);
    C.Check(*P.Main);
    const QStringList Notes = P.Notes();
    EXPECT_EQ(Notes.size(), MissingNotes.size() - 1) << C.What << ": " << Notes.join(" | ").toStdString();
    EXPECT_FALSE(Notes.join(u'\n').contains(C.Note)) << C.What;
    EXPECT_TRUE(P.Main->ProjectChanged()) << C.What;
  }
}

// The KEY=VALUE lines of a project file that belong to template blocks.
QStringList TemplateBlockLines(const QByteArray& Text) {
  static const char* const Prefixes[] = {"STR_SC=",         "STR_PRELOADER=",         "SCMOVIE_",
                                         "PLMOVIE_",        "BGMOVIE_STR_",           "BGMOVIE_I_PARAMS",
                                         "BGMOVIE_PARAM_",  "DYNAMICTEXTS_STR_THEME", "DYNAMICTEXTS_STR_TEMPLATE",
                                         "DYNAMICTEXTS_I_PARAMS", "DYNAMICTEXTS_PARAM_"};
  QStringList Lines;
  for (const QByteArray& Line : Text.split('\n')) {
    const QByteArray Trimmed = Line.endsWith('\r') ? Line.chopped(1) : Line;
    for (const char* Prefix : Prefixes) {
      if (Trimmed.startsWith(Prefix)) {
        Lines << QString::fromUtf8(Trimmed);
        break;
      }
    }
  }
  return Lines;
}

// A project whose templates are missing, opened in the window and looked
// through page by page, item by item and row by row, is saved with every
// key those templates had in the file (two rows of one missing background
// effect each keep their own values, also when other effects come and go).
TEST(MissingTemplate, LookingThroughTheWindowLosesNoKeyOfATemplateThatIsNotInstalled) {
  TMainWindowFixture F;
  F.SetSetting("AutoPreview", false);
  F.SetSetting("AutoUpdate", false);
  TFormMain& Main = *F.Start().FormMain;
  const QByteArray Original = ReadAll(QStringLiteral(LUMIVOX_SOURCE_DIR "/tests/compose/fixtures/project/not_installed.ini"));
  const QStringList Given = TemplateBlockLines(Original);
  ASSERT_GT(Given.size(), 100);
  WriteAll(F.Path("not_installed.ini"), Original);
  Main.resize(900, 640);
  Main.show();
  Main.LoadProject(F.Path("not_installed.ini"));
  for (int Page = 0; Page < Main.NavGroup->buttons().size(); ++Page) Main.NavGroup->button(Page)->click();
  for (int Row = 0; Row < Main.LbxText->count(); ++Row) Main.LbxText->setCurrentRow(Row);
  // An installed background effect chosen beside the two missing ones, then
  // taken away again: the rows follow the tree's selection each time.
  QTreeWidgetItem* Snow = Main.FindTemplateNode(Main.TreeBg, "Nature", "snow.swf");
  ASSERT_NE(Snow, nullptr);
  Main.TreeBg->setCurrentItem(Snow, 0, QItemSelectionModel::Select);
  ASSERT_EQ(Main.Project().BgEffectRows.size(), 3u);
  Main.TreeBg->setCurrentItem(Snow, 0, QItemSelectionModel::Deselect);
  ASSERT_EQ(Main.Project().BgEffectRows.size(), 2u);

  F.SaveFileAnswer = F.Path("saved.ini");
  ASSERT_TRUE(Main.mnuSaveProjectClick());
  const QStringList Written = TemplateBlockLines(ReadAll(F.Path("saved.ini")));
  for (const QString& Line : Given) EXPECT_TRUE(Written.contains(Line)) << "lost: " << Line.toStdString();
  for (const QString& Line : Written) EXPECT_TRUE(Given.contains(Line)) << "not in the file: " << Line.toStdString();
}

// The entries of a list, one line each.
std::string ComboTexts(const QComboBox* Box) {
  QStringList Texts;
  for (int Index = 0; Index < Box->count(); ++Index) Texts << Box->itemText(Index);
  return Texts.join(u'\n').toStdString();
}

std::string TopLevelTexts(const QTreeWidget* Tree) {
  QStringList Texts;
  for (int Index = 0; Index < Tree->topLevelItemCount(); ++Index) Texts << Tree->topLevelItem(Index)->text(0);
  return Texts.join(u'\n').toStdString();
}

// The marks of a project go when the next project is opened: the lists hold
// the installed templates and at most the open project's own mark, however
// often projects are opened.
TEST(MissingTemplate, OpeningAnotherProjectTakesTheMarksOfTheOneBefore) {
  struct TCase {
    const char* What;
    QStringList Opened;  // in the work folder, in order
    QStringList SoundControllers;
    QStringList Preloaders;
    QStringList BgThemes;
  };
  const QStringList Themes = {"Nature", "Space"};
  const TCase Cases[] = {
      {"the same project again",
       {"not_installed.ini", "not_installed.ini", "not_installed.ini"},
       {"Trumpet Blast.swf (not installed)", "speaker.swf"},
       {"Hourglass.swf (not installed)", "bar.swf"},
       // Both of its rows name the missing effect, each with values of its own.
       QStringList{"Space/Stars Drift.swf (not installed)", "Space/Stars Drift.swf (not installed)"} + Themes},
      {"a project missing other templates",
       {"not_installed.ini", "missing.ini"},
       {"Equalizer Pro.swf (not installed)", "speaker.swf"},
       {"Ring.swf (not installed)", "bar.swf"},
       QStringList{"Nature/Aurora.swf (not installed)"} + Themes},
      {"a project with every template installed",
       {"not_installed.ini", "missing.ini", "example.ini"},
       {"speaker.swf"},
       {"bar.swf"},
       Themes},
  };
  for (const TCase& C : Cases) {
    TMainWindowFixture F;
    F.SetSetting("AutoPreview", false);
    F.SetSetting("AutoUpdate", false);
    TFormMain& Main = *F.Start().FormMain;
    WriteAll(F.Path("not_installed.ini"),
             ReadAll(QStringLiteral(LUMIVOX_SOURCE_DIR "/tests/compose/fixtures/project/not_installed.ini")));
    WriteAll(F.Path("missing.ini"), ProjectMissingEveryKind(F.Path("sky.png")));
    ASSERT_TRUE(QFile::copy(F.ExampleFile(), F.Path("example.ini")));
    for (const QString& File : C.Opened) {
      F.OpenFileAnswer = F.Path(File);
      Main.mnuOpenProjectClick();
    }
    EXPECT_EQ(ComboTexts(Main.CmbSoundController), C.SoundControllers.join(u'\n').toStdString()) << C.What;
    EXPECT_EQ(ComboTexts(Main.CmbPreLoader), C.Preloaders.join(u'\n').toStdString()) << C.What;
    EXPECT_EQ(TopLevelTexts(Main.TreeBg), C.BgThemes.join(u'\n').toStdString()) << C.What;
  }
}

// Pictures of the marks and the notes, in English and German.
TEST(MissingTemplate, PicturesOfTheMarksAndTheNotes) {
  TMissingProject P;
  TFormMain& Main = *P.Main;
  Main.LbxText->setCurrentRow(1);
  Main.ActionPreviewExecute();
  const std::pair<int, const char*> Pages[] = {{1, "size-and-sound"}, {3, "effect"}, {4, "items"}};
  for (const QString& Language : {QStringLiteral("English"), QStringLiteral("Deutsch")}) {
    Main.SelectLanguage(Language);
    for (const auto& [Page, Name] : Pages) {
      Main.NavGroup->button(Page)->click();
      if (Page == 4) Main.PageTextParams->setCurrentWidget(Main.TabTextEffect);
      QTest::qWait(50);
      const QString File = QStringLiteral("missing-templates-%1-%2").arg(Language.toLower(), QLatin1String(Name));
      EXPECT_FALSE(test::SaveScreenshot(&Main, File).isEmpty()) << File.toStdString();
    }
  }
}

#ifdef LUMIVOX_PUBLISH_TOOL

struct TToolRun {
  int Status = -1;
  QByteArray Out;
  QByteArray Errors;
};

TToolRun Publish(const QStringList& Arguments, const QString& Home) {
  QProcess Process;
  QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
  Environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  Environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
  // The work folder lies under the documents folder: keep it out of the user's.
  Environment.insert(QStringLiteral("HOME"), Home);
  Environment.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
  Process.setProcessEnvironment(Environment);
  Process.start(QStringLiteral(LUMIVOX_PUBLISH_TOOL), Arguments);
  TToolRun Run;
  if (!Process.waitForFinished(600000) || Process.exitStatus() != QProcess::NormalExit) return Run;
  Run.Status = Process.exitCode();
  Run.Out = Process.readAllStandardOutput();
  Run.Errors = Process.readAllStandardError();
  return Run;
}

TEST(MissingTemplate, ThePublishToolFindsTheBuiltTemplatesWithoutAProgramFolder) {
  QTemporaryDir Home, Work;
  const QString Project = QStringLiteral(LUMIVOX_SOURCE_DIR "/data/examples/Summer Sale.ini");
  const TToolRun Run = Publish({Project, Work.filePath("sale.gif")}, Home.path());
  ASSERT_EQ(Run.Status, 0) << Run.Errors.toStdString();
  // The sale's items run for seconds; without its templates the capture
  // found a still banner of two frames.
  EXPECT_TRUE(Run.Out.split('\n').contains("frames 358")) << Run.Out.toStdString();
  EXPECT_TRUE(QFile::exists(Work.filePath("sale.gif")));
}

TEST(MissingTemplate, ThePublishResultSaysWhichItemItLeavesOut) {
  QTemporaryDir Home, Work;
  WriteAll(Work.filePath("missing.ini"),
           "[OPTIONS]\r\nI_DYNAMICSTAGES=1\r\nDYNAMICTEXTS_STR_THEME0=Basic\r\n"
           "DYNAMICTEXTS_STR_TEMPLATE0=Wave Rise.swf\r\nDYNAMICTEXTS_STR_FORMATEDTEXT0=<Txt.StrFormatedText><Line>"
           "<Txt format=\"default\">Hi</Txt></Line></Txt.StrFormatedText>\r\n");
  const TToolRun Run = Publish({Work.filePath("missing.ini"), Work.filePath("banner.swf")}, Home.path());
  ASSERT_EQ(Run.Status, 0) << Run.Errors.toStdString();
  EXPECT_TRUE(Run.Out.split('\n').contains(
      "message The text effect \"Basic/Wave Rise.swf\" is not installed: text item 1 is left out."))
      << Run.Out.toStdString();
  EXPECT_TRUE(QFile::exists(Work.filePath("banner.swf")));
}

TEST(MissingTemplate, ThePublishToolRefusesAProgramFolderWithoutTemplates) {
  QTemporaryDir Home, Work, Empty;
  const QString Project = QStringLiteral(LUMIVOX_SOURCE_DIR "/data/examples/Summer Sale.ini");
  const TToolRun Run =
      Publish({Project, Work.filePath("sale.gif"), "--program-folder", Empty.path()}, Home.path());
  EXPECT_EQ(Run.Status, 1) << Run.Out.toStdString();
  EXPECT_TRUE(Run.Errors.contains("lumivox-publish: No templates under \"" + Empty.path().toUtf8() +
                                  "/\": give the program folder with --program-folder.\n"))
      << Run.Errors.toStdString();
  EXPECT_FALSE(QFile::exists(Work.filePath("sale.gif")));
}

#endif

}  // namespace
}  // namespace lumivox::test
