/*
 * Builds a temporary program folder for the main-window tests and stands in for the user at every
 * dialog, question and link. The constructor copies the language files, default.ini and the help
 * pages from the source tree's data folder. When asked, it also lays out fixture templates, writes
 * an example project through the model, and adds clip art. It then points per-user settings at a
 * folder of their own and installs modal, question and URL runners that record what they were
 * given and return the fixture's answer fields. Start builds the windows on that folder and
 * replaces the main window's file choices. The destructor destroys the windows before it restores
 * the runners that were installed before the fixture.
 */
#include "tests/app/main_window_fixture.h"

#include "app/dialogs/form_save_project.h"
#include "app/mainwindow/form_main.h"
#include "app/mainwindow/program_windows.h"
#include "ascompiler/movie_compile_context.h"
#include "compose/file_paths.h"
#include "compose/formatted_text.h"
#include "compose/project_file.h"
#include "compose/template_catalogue.h"
#include "tests/app/clipart_fixture.h"
#include "tests/compose/fixtures/fixture_templates.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <stdexcept>

namespace lumivox::test {
namespace {

// The target's folders are made first, and an existing target is removed because QFile::copy will
// not overwrite a file. A failed copy throws, so a missing source file stops the fixture at once
// rather than leaving a half-built program folder.
void Copy(const QString& From, const QString& To) {
  QDir().mkpath(QFileInfo(To).path());
  QFile::remove(To);
  if (!QFile::copy(From, To)) throw std::runtime_error("cannot copy " + From.toStdString());
}

// Makes Folder if needed and writes one fixture template file of the given kind into it. An empty
// Label is passed through as it is.
void Template(const QString& Folder, const QString& File, TFixtureKind Kind, const std::string& Label = {}) {
  QDir().mkpath(Folder);
  TFixtureTemplate Fixture;
  Fixture.Kind = Kind;
  Fixture.Label = Label;
  WriteFixtureTemplate(QDir(Folder).filePath(File).toStdString(), Fixture);
}

// The folder names are the theme names the catalogue scans. Background gets two themes: Nature
// with two files and Space with one. That makes three background templates, two text templates,
// and Nature sorted before Space. The start-up test checks exactly these counts and that order.
// Audio and preloader files sit directly in their kind's folder, with no theme folder.
void LayOutTemplates(const QDir& Program) {
  Template(Program.filePath("background/Nature"), "rain.swf", TFixtureKind::Background, "rain");
  Template(Program.filePath("background/Nature"), "snow.swf", TFixtureKind::Background, "snow");
  Template(Program.filePath("background/Space"), "stars.swf", TFixtureKind::Background, "stars");
  Template(Program.filePath("text/Basic"), "fade.swf", TFixtureKind::Text, "fade");
  Template(Program.filePath("text/Basic"), "zoom.swf", TFixtureKind::Text, "zoom");
  Template(Program.filePath("image/Photo"), "slide.swf", TFixtureKind::Image, "slide");
  Template(Program.filePath("audio"), "speaker.swf", TFixtureKind::SoundController, "speaker");
  Template(Program.filePath("preloader"), "bar.swf", TFixtureKind::Preloader, "bar");
}

// The example: made through the model and saved as the program would.
void WriteExample(const QDir& Program) {
  // The catalogue is scanned from the templates LayOutTemplates has just written. FindTemplate
  // below can therefore find Basic/fade.swf, so this has to run after the layout.
  TTemplateCatalogue Catalogue;
  Catalogue.Scan(Program.absolutePath().toStdString());
  TBannerProject Project;
  Project.Width = 300;
  Project.Height = 200;
  Project.BgColorType = BgColorSolid;
  Project.SolidColor = MakeColor(0x20, 0x40, 0xC0);
  Project.BgEffectMultiple = true;
  // The rows go stars first, then rain. The loading test expects stars.swf as the first entry of
  // the multiple-effects list.
  Project.BgEffectRows = {{u"Space", u"stars.swf"}, {u"Nature", u"rain.swf"}};
  Project.DisplayOneByOne = false;
  auto Item = NewStageItem(0, false);
  // The item gets its own copy of the catalogue's text template, not the catalogue's entry itself.
  Item->Effect = CloneTemplate(Catalogue.FindTemplate(TTemplateKind::Text, u"Basic", u"fade.swf"));
  Item->FormattedText = PlainLinesToFormattedText({u"Hello banner"});
  Item->StageDuration = 3;
  Project.Items.push_back(std::move(Item));
  QDir().mkpath(Program.filePath("examples"));
  // examples/ is created first. The file is saved under ExampleName relative to the program
  // folder, which is the same path ExampleFile returns.
  SaveProject(Project, Catalogue, Program.filePath(ExampleName).toStdU16String(), false);
}

}  // namespace

TMainWindowFixture::TMainWindowFixture(TProgramFolderOptions Options) {
  // Test mode moves Qt's standard writable locations away from the user's own folders.
  RegisterActionScriptCompiler();
  QStandardPaths::setTestModeEnabled(true);
  // Both the native and the INI user-scope paths go to the fixture's Settings folder. Settings
  // written by SetSetting and read by the program therefore start empty for each fixture and never
  // touch the real user's settings.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Settings.path());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, Settings.path());
  const QDir Folder(Program.path());
  const QString Source = QStringLiteral(LUMIVOX_SOURCE_DIR) + QStringLiteral("/data/");
  // These three files are what start-up needs. The tests rely on default.ini for a 400-pixel width
  // and on the two language files for the language menu.
  for (const char* File : {"languages/English.ini", "languages/Deutsch.ini", "default.ini"}) {
    Copy(Source + QLatin1String(File), Folder.filePath(QLatin1String(File)));
  }
  // The help as shipped, which the help links open.
  for (const QString& Page : QDir(Source + QStringLiteral("help")).entryList(QDir::Files)) {
    // Only the files directly in data/help are copied, each into help/ of the program folder.
    // Subfolders are not copied.
    Copy(Source + QStringLiteral("help/") + Page, Folder.filePath(QStringLiteral("help/") + Page));
  }
  // Without templates there is no example project either, so ExampleFile names a file that is not
  // there.
  if (Options.Templates) {
    LayOutTemplates(Folder);
    WriteExample(Folder);
  }
  // Clip art is laid out only for a positive count; zero or less leaves resources/ alone.
  if (Options.ClipartClips > 0) LayOutClipart(Program.path(), Options.ClipartClips);
  // Every modal dialog's object name is recorded in order, so tests can check which windows
  // appeared. The previous runner is kept for the destructor.
  OldModal = SetModalRunner([this](QDialog& Dialog) {
    ModalsShown.append(Dialog.objectName());
    // The save-project dialog answers as a user who typed a name (or chose
    // one with "Browse") and pressed OK, or who cancelled; the dialog may
    // stay open, which ends as cancelled.
    if (auto* Save = qobject_cast<TFormSaveProject*>(&Dialog)) {
      // An empty SaveFileAnswer cancels the dialog without touching its controls.
      if (SaveFileAnswer.isEmpty()) return int(QDialog::Rejected);
      if (SaveByBrowsing) {
        // The dialog's chooser is swapped for one that returns SaveFileAnswer only while Browse
        // runs, then put back. The dialog sees the name arrive as a browsed file.
        const TFileChooser Chooser = Save->SaveFile;
        Save->SaveFile = [this](QWidget*, const QString&, const QString&) { return SaveFileAnswer; };
        Save->BtnBrowseClick();
        Save->SaveFile = Chooser;
      } else {
        Save->EditFile->setText(SaveFileAnswer);
      }
      Save->ChkSaveFiles->setChecked(SaveFilesAnswer);
      // The result is reset before OK, so the returned result is Rejected unless BtnOkClick itself
      // accepts.
      Save->setResult(QDialog::Rejected);
      Save->BtnOkClick();
      return Save->result();
    }
    // Any other dialog returns ModalAnswer, which defaults to Rejected.
    return ModalAnswer;
  });
  // Each question's text is recorded and answered with QuestionAnswer, which is No unless a test
  // changes it.
  OldQuestion = SetQuestionRunner([this](const TQuestion& Question) {
    QuestionsAsked.append(Question.Text);
    return QuestionAnswer;
  });
  // Each URL is recorded as a string. The return value tells the program whether opening worked.
  OldOpener = SetUrlOpener([this](const QUrl& Url) {
    UrlsOpened.append(Url.toString());
    return UrlOpenerAnswer;
  });
}

TMainWindowFixture::~TMainWindowFixture() {
  // The windows go first, so anything they do while being destroyed still reaches the fixture's
  // runners, whose lambdas hold this. Only then are the earlier runners restored.
  ProgramWindows.reset();
  SetModalRunner(std::move(OldModal));
  SetQuestionRunner(std::move(OldQuestion));
  SetUrlOpener(std::move(OldOpener));
}

TProgramWindows& TMainWindowFixture::Start() {
  // Calling Start again replaces the windows. The new ones are built before the old ones are
  // destroyed, and both read the same settings folder.
  ProgramWindows = std::make_unique<TProgramWindows>(Program.path());
  TFileChoices& Choices = ProgramWindows->FormMain->FileChoices();
  // The main window's open and save dialogs return the fixture's answer fields as they stand when
  // the dialog is asked. Colour picking always reports a cancel.
  Choices.OpenFile = [this](QWidget*, const QString&, const QString&) { return OpenFileAnswer; };
  Choices.SaveFile = [this](QWidget*, const QString&, const QString&) { return SaveFileAnswer; };
  Choices.PickColor = [](QWidget*, TColor&) { return false; };
  return *ProgramWindows;
}

// Main and Windows dereference the windows without a check, so Start must have run.
TFormMain& TMainWindowFixture::Main() { return *ProgramWindows->FormMain; }

QString TMainWindowFixture::ExampleFile() const { return QDir(Program.path()).filePath(ExampleName); }

void TMainWindowFixture::SetSetting(const QString& Name, const QVariant& Value) {
  // This writes through the same organisation and application names the program uses, into the
  // redirected settings folder. Settings read at start-up take effect only when written before
  // Start.
  QSettings(QStringLiteral("ZarnSoft"), QStringLiteral("Lumivox")).setValue(Name, Value);
}

void TShownMainWindowTest::SetUp() {
  // Both switches are written before Start because the window reads them while it is created.
  F.SetSetting("AutoPreview", false);
  F.SetSetting("AutoUpdate", false);
  Windows = &F.Start();
  Main = Windows->FormMain.get();
  Main->show();
  // The test stops here if the shown window is never exposed, since nothing after it could be
  // trusted.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Main));
}

}  // namespace lumivox::test
