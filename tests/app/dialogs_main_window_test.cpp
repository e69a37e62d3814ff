// The dialogs where the main window calls them: saving a project, the
// image of a background parameter, and the clip-art button.
#include "app/controls/bm_spin_edit.h"
#include "app/dialogs/form_add_image.h"
#include "app/dialogs/form_clipart.h"
#include "app/dialogs/form_font_option.h"
#include "app/dialogs/form_input_text.h"
#include "app/dialogs/form_inputbox.h"
#include "app/dialogs/form_save_project.h"
#include "app/dialogs/form_select_image.h"
#include "app/language/language_apply.h"
#include "app/language/language_settings.h"
#include "app/mainwindow/form_main.h"
#include "app/mainwindow/param_grid.h"
#include "app/mainwindow/program_windows.h"
#include "compose/file_paths.h"
#include "tests/app/main_window_fixture.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <optional>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <vector>

namespace lumivox {
namespace {

using test::TMainWindowFixture;

// Returns an empty string when the file cannot be opened, so a missing file and an empty file read
// the same.
QString ReadText(const QString& File) {
  QFile In(File);
  return In.open(QIODevice::ReadOnly) ? QString::fromUtf8(In.readAll()) : QString();
}

// Writes a 40 x 30 green picture, in the format its extension selects, into the fixture's folder;
// the path is returned even if saving failed, and that failure is only flagged.
QString SavePicture(TMainWindowFixture& F, const QString& Name) {
  QImage Picture(40, 30, QImage::Format_RGB32);
  Picture.fill(Qt::green);
  const QString File = F.Path(Name);
  EXPECT_TRUE(Picture.save(File));
  return File;
}

// SaveFileAnswer and SaveFilesAnswer are what the fixture answers for the save dialog's file name
// and "save files" box. With the box on, the picture is copied into "<name>_files" and stored with
// a relative, backslash-separated path.
TEST(DialogsInTheMainWindow, SaveProjectWritesTheNamedFileWithItsMediaFolderWhenAsked) {
  TMainWindowFixture F;
  TFormMain& Main = *F.Start().FormMain;
  Main.ChkBgImage->setChecked(true);
  Main.AddBackgroundImage(SavePicture(F, "pic.png"));
  F.SaveFileAnswer = F.Path("banner.ini");
  F.SaveFilesAnswer = true;
  ASSERT_TRUE(Main.mnuSaveProjectClick());
  EXPECT_EQ(F.ModalsShown, QStringList({"FormSaveProject"}));
  const QString Text = ReadText(F.Path("banner.ini"));
  EXPECT_TRUE(Text.contains("SAVEIMAGES=1")) << Text.toStdString();
  EXPECT_TRUE(Text.contains("STR_BGIMAGE0=banner_files\\pic.png")) << Text.toStdString();
  EXPECT_TRUE(QFile::exists(F.Path("banner_files/pic.png")));

  // With the box off, the project records SAVEIMAGES=0 and no "_files" folder is made.
  F.SaveFilesAnswer = false;
  F.SaveFileAnswer = F.Path("plain.ini");
  ASSERT_TRUE(Main.mnuSaveProjectClick());
  EXPECT_TRUE(ReadText(F.Path("plain.ini")).contains("SAVEIMAGES=0"));
  EXPECT_FALSE(QDir(F.Path("plain_files")).exists());
}

// A name of only blanks counts as no name: both saves return false after the dialog was shown, and
// no file appears in the folder.
TEST(DialogsInTheMainWindow, SaveProjectWritesNothingForBlanksOrCancel) {
  TMainWindowFixture F;
  TFormMain& Main = *F.Start().FormMain;
  F.SaveFileAnswer = "   ";
  EXPECT_FALSE(Main.mnuSaveProjectClick());
  F.SaveFileAnswer.clear();
  EXPECT_FALSE(Main.mnuSaveProjectClick());
  // Two modals show that the dialog opened on each attempt, even though nothing was saved.
  EXPECT_EQ(F.ModalsShown.size(), 2);
  EXPECT_TRUE(QDir(F.Path(".")).entryList(QDir::Files).isEmpty());
}

TEST(DialogsInTheMainWindow, SaveProjectDialogKeepsItsNameAndChoiceBetweenSaves) {
  TMainWindowFixture F;
  TFormMain& Main = *F.Start().FormMain;
  TFormSaveProject& Dialog = *F.Windows().FormSaveProject;
  EXPECT_TRUE(Dialog.ChkSaveFiles->isChecked()) << "checked at creation";
  F.SaveFileAnswer = F.Path("kept.ini");
  ASSERT_TRUE(Main.mnuSaveProjectClick());
  // The caller does not reset it: the next save starts with what it showed last.
  EXPECT_EQ(Dialog.EditFile->text(), F.Path("kept.ini"));
  // The save leaves the box unchecked and the dialog keeps that state for the next time it opens.
  EXPECT_FALSE(Dialog.ChkSaveFiles->isChecked());
}

// "Save project" with a name typed rather than chosen through "Browse"
// (whose dialog asks itself): another project's file is replaced only
// after a question, ".ini" is added, and a relative name lies in the
// folder of the project last opened or saved, not in the program's
// working folder.
TEST(DialogsInTheMainWindow, SaveProjectAsksBeforeATypedNameReplacesAnotherFile) {
  // The content the other project file starts with; every case that does not replace it checks
  // that it is unchanged byte for byte.
  const QString Other = "[OPTIONS]\r\nI_WIDTH=123\r\n";
  struct TCase {
    const char* What;
    const char* Typed;  // relative names lie in "projects/", where the project was opened
    bool Browsed;
    QMessageBox::StandardButton Answer;
    bool Asked;
    const char* Written;  // in "projects/"; empty: nothing
  };
  // Only a typed name that reaches an existing file other than the project's own file asks first;
  // "other" with no extension still reaches other.ini, and a browsed name is never asked about
  // here.
  const TCase Cases[] = {
      {"another file, kept", "other.ini", false, QMessageBox::No, true, ""},
      {"another file, replaced", "other.ini", false, QMessageBox::Yes, true, "other.ini"},
      {"another file, chosen with Browse", "other.ini", true, QMessageBox::No, false, "other.ini"},
      {"the project's own file", "own.ini", false, QMessageBox::No, false, "own.ini"},
      {"another file, without its extension", "other", false, QMessageBox::No, true, ""},
      {"a new name without an extension", "banner", false, QMessageBox::No, false, "banner.ini"},
      {"a new name in another case of the extension", "Banner.INI", false, QMessageBox::No, false, "Banner.INI"},
      {"a new name in a folder below", "old/banner.ini", false, QMessageBox::No, false, "old/banner.ini"},
  };
  // A fresh fixture per case, so questions, dialog text and the last project folder never carry
  // over from the case before.
  for (const TCase& C : Cases) {
    TMainWindowFixture F;
    TFormMain& Main = *F.Start().FormMain;
    const QDir Projects(F.Path("projects"));
    ASSERT_TRUE(QDir().mkpath(Projects.filePath("old")));
    // own.ini is copied from the example and opened, so it becomes the project's own file and
    // "projects/" becomes the folder for relative names.
    ASSERT_TRUE(QFile::copy(F.ExampleFile(), Projects.filePath("own.ini")));
    QFile OtherFile(Projects.filePath("other.ini"));
    ASSERT_TRUE(OtherFile.open(QIODevice::WriteOnly));
    OtherFile.write(Other.toUtf8());
    OtherFile.close();
    F.OpenFileAnswer = Projects.filePath("own.ini");
    Main.mnuOpenProjectClick();
    ASSERT_EQ(Main.Project().Width, 300) << C.What;
    // 555 marks the written file as coming from this session; the example holds 300.
    Main.EditMovieWidth->SetValue(555);
    F.QuestionsAsked.clear();

    const QString Typed = QString::fromUtf8(C.Typed);
    // Browsing hands back a full path, while a typed name stays relative and must be resolved
    // against "projects/".
    F.SaveFileAnswer = C.Browsed ? Projects.filePath(Typed) : Typed;
    F.SaveByBrowsing = C.Browsed;
    F.QuestionAnswer = C.Answer;
    const bool Saved = Main.mnuSaveProjectClick();
    const QString Written = QString::fromUtf8(C.Written);
    EXPECT_EQ(Saved, !Written.isEmpty()) << C.What;
    // The expected target gets ".ini" only when the name lacks it in any case, for example "other"
    // becomes projects/other.ini and "Banner.INI" stays as typed.
    const QString Target = Projects.filePath(Typed.endsWith(".ini", Qt::CaseInsensitive) ? Typed : Typed + ".ini");
    const QStringList Question = {"This file already exists. Do you want to replace it?\n\n" + Target};
    EXPECT_EQ(F.QuestionsAsked, C.Asked ? Question : QStringList()) << C.What;
    if (!Written.isEmpty()) {
      EXPECT_TRUE(ReadText(Projects.filePath(Written)).contains("I_WIDTH=555\r\n")) << C.What;
      // The whole name shows the next time, and saving there again asks nothing.
      EXPECT_EQ(F.Windows().FormSaveProject->EditFile->text(), Projects.filePath(Written)) << C.What;
      F.QuestionsAsked.clear();
      // A second save to the full path just written is the project's own file now, so no question
      // may follow.
      F.SaveByBrowsing = false;
      F.SaveFileAnswer = Projects.filePath(Written);
      EXPECT_TRUE(Main.mnuSaveProjectClick()) << C.What;
      EXPECT_EQ(F.QuestionsAsked, QStringList()) << C.What;
    }
    if (Written != "other.ini") {
      EXPECT_EQ(ReadText(Projects.filePath("other.ini")), Other) << C.What;
    }
    // Neither in the working folder nor without ".ini".
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(Typed))) << C.What;
    EXPECT_FALSE(QFile::exists(Projects.filePath("banner"))) << C.What;
  }
}

// The name of the last save is another project's once a different project
// is opened: saving that one there asks first. A folder is no project
// file, and the message says so.
TEST(DialogsInTheMainWindow, SaveProjectAsksBeforeTheKeptNameOfAnotherProject) {
  // first.ini becomes the project's file; opening the example afterwards makes first.ini belong to
  // another project.
  TMainWindowFixture F;
  TFormMain& Main = *F.Start().FormMain;
  TFormSaveProject& Dialog = *F.Windows().FormSaveProject;
  F.SaveFileAnswer = F.Path("first.ini");
  ASSERT_TRUE(Main.mnuSaveProjectClick());
  F.OpenFileAnswer = F.ExampleFile();
  Main.mnuOpenProjectClick();
  F.QuestionsAsked.clear();
  F.QuestionAnswer = QMessageBox::No;
  // The dialog still shows first.ini, and accepting that name with "No" to the question must not
  // save.
  F.SaveFileAnswer = Dialog.EditFile->text();  // OK on what the dialog shows
  EXPECT_FALSE(Main.mnuSaveProjectClick());
  EXPECT_EQ(F.QuestionsAsked, QStringList{"This file already exists. Do you want to replace it?\n\n" + F.Path("first.ini")});

  F.QuestionsAsked.clear();
  // A folder named like a project file is refused with a message, which the fixture records among
  // its questions.
  ASSERT_TRUE(QDir().mkpath(F.Path("folder.ini")));
  F.SaveFileAnswer = F.Path("folder.ini");
  EXPECT_FALSE(Main.mnuSaveProjectClick());
  EXPECT_EQ(F.QuestionsAsked, QStringList{"\"" + F.Path("folder.ini") + "\" is a folder, not a project file."});
}

// A project made anew, or another one opened, owns no file yet: saving it
// over the file of the project before (typed or chosen with "Browse"), the
// example it was made from or the blank default.ini asks first, and "No"
// leaves that file as it was.
TEST(DialogsInTheMainWindow, SaveProjectAsksBeforeANewProjectReplacesAFileOfAnother) {
  // Each case saves a project, runs one step that leaves it without a file, then tries the listed
  // targets in turn.
  enum class TStep { New, NewFromExample, OpenAnother };
  enum class TTarget { Before, Example, Blank };
  struct TCase {
    const char* What;
    bool Browsed;  // how the project before was saved
    TStep Step;
    std::vector<TTarget> Asked;
  };
  const TCase Cases[] = {
      {"New project after a typed name", false, TStep::New, {TTarget::Before, TTarget::Blank}},
      {"New project after a name chosen with Browse", true, TStep::New, {TTarget::Before}},
      {"New project from example", false, TStep::NewFromExample, {TTarget::Before, TTarget::Example}},
      {"another project opened after a name chosen with Browse", true, TStep::OpenAnother, {TTarget::Before}},
  };
  for (const TCase& C : Cases) {
    TMainWindowFixture F;
    TFormMain& Main = *F.Start().FormMain;
    const QString Before = F.Path("before.ini");
    Main.EditMovieWidth->SetValue(555);
    F.SaveFileAnswer = Before;
    F.SaveByBrowsing = C.Browsed;
    ASSERT_TRUE(Main.mnuSaveProjectClick()) << C.What;
    const QString BeforeText = ReadText(Before);
    ASSERT_TRUE(BeforeText.contains("I_WIDTH=555\r\n")) << C.What;

    switch (C.Step) {
      case TStep::New:
        Main.mnuNewBlankClick();
        break;
      case TStep::NewFromExample:
        F.OpenFileAnswer = F.ExampleFile();
        Main.mnuNewExampleClick();
        break;
      case TStep::OpenAnother:
        ASSERT_TRUE(QFile::copy(F.ExampleFile(), F.Path("another.ini"))) << C.What;
        F.OpenFileAnswer = F.Path("another.ini");
        Main.mnuOpenProjectClick();
        break;
    }
    ASSERT_NE(Main.Project().Width, 555) << C.What << ": the step loaded no project";

    F.SaveByBrowsing = false;
    F.QuestionAnswer = QMessageBox::No;
    // For each target, the save must ask exactly one replace question, fail on "No" and leave the
    // file's text as it was.
    for (const TTarget Target : C.Asked) {
      QString File;
      switch (Target) {
        case TTarget::Before:
          // OK on the name the dialog still shows.
          File = F.Windows().FormSaveProject->EditFile->text();
          EXPECT_EQ(File, Before) << C.What;
          break;
        case TTarget::Example:
          File = F.ExampleFile();
          break;
        case TTarget::Blank:
          File = QDir(F.ProgramFolder()).filePath("default.ini");
          break;
      }
      const QString Text = ReadText(File);
      F.QuestionsAsked.clear();
      F.SaveFileAnswer = File;
      EXPECT_FALSE(Main.mnuSaveProjectClick()) << C.What << ": " << File.toStdString();
      EXPECT_EQ(F.QuestionsAsked.join(u'\n').toStdString(),
                ("This file already exists. Do you want to replace it?\n\n" + File).toStdString())
          << C.What;
      EXPECT_TRUE(ReadText(File) == Text) << C.What << ": " << File.toStdString() << " was replaced";
    }
    EXPECT_TRUE(ReadText(Before) == BeforeText) << C.What << ": the file before was replaced";
  }
}

// The image row of a background template opens the select-image dialog.
class BackgroundImageParam : public testing::Test {
protected:
  // Selecting the rain template fills lstBgParams; the row whose cell widget holds a browse button
  // is taken as the image row, and if several rows do, the last one wins.
  void SetUp() override {
    Main = &*F.Start().FormMain;
    Main->SelectBgTemplate(Main->FindTemplateNode(Main->TreeBg, "Nature", "rain.swf"), false);
    for (int Row = 0; Row < Main->lstBgParams->RowCount(); ++Row) {
      if (auto* Holder = Main->lstBgParams->cellWidget(Row, 1)) {
        if (auto* Browse = Holder->findChild<QToolButton*>()) {
          ImageRow = Row;
          Button = Browse;
        }
      }
    }
    ASSERT_NE(Button, nullptr) << "the fixture template has an image parameter";
    // Replaces the modal loop: any other dialog is rejected, while the select-image dialog records
    // the file it was prepared with and then either cancels, when Answer is empty, or accepts with
    // Answer as its choice.
    SetModalRunner([this](QDialog& Dialog) {
      auto* Select = qobject_cast<TFormSelectImage*>(&Dialog);
      if (!Select) return int(QDialog::Rejected);
      Prepared.append(Select->SelectedFile);
      if (!Answer) return int(QDialog::Rejected);
      Select->SelectedFile = *Answer;
      return int(QDialog::Accepted);
    });
  }

  // Reads the stored value straight from the catalogue's template, so the checks see what was kept
  // and not only what the grid shows.
  QString ParamValue() {
    const TEffectTemplate* Rain = Main->Catalogue().FindTemplate(TTemplateKind::Background, u"Nature", u"rain.swf");
    for (const TTemplateParam& Param : Rain->Params) {
      if (Param.ParamType == u"imagefile") return QString::fromStdU16String(Param.Value);
    }
    return "no image parameter";
  }

  TMainWindowFixture F;
  TFormMain* Main = nullptr;
  int ImageRow = -1;
  QToolButton* Button = nullptr;
  // Unset means Cancel; an empty string means the selection was removed before OK.
  std::optional<QString> Answer;
  QStringList Prepared;
};

TEST_F(BackgroundImageParam, OkStoresTheChosenFileCancelKeepsItAndRemoveClearsIt) {
  // Inside the program folder the value is relative to it.
  const QString Inside = QDir(F.ProgramFolder()).filePath("pictures/sky.png");
  QDir().mkpath(QFileInfo(Inside).path());
  QImage(8, 8, QImage::Format_RGB32).save(Inside);
  Answer = Inside;
  Button->click();
  // A file inside the program folder is stored relative to it, with a backslash separator.
  EXPECT_EQ(Main->lstBgParams->ValueAt(ImageRow), "pictures\\sky.png");
  EXPECT_EQ(ParamValue(), "pictures\\sky.png");
  EXPECT_EQ(Prepared.value(0), QString()) << "an empty value opens the dialog without a file";

  // The next choice starts from the current value resolved against the program folder.
  Answer.reset();
  Button->click();
  // The dialog opens on the stored value resolved against the program folder; cleanPath evens out
  // separators before the comparison.
  EXPECT_EQ(QDir::cleanPath(Prepared.value(1)), QDir::cleanPath(Inside));
  EXPECT_EQ(ParamValue(), "pictures\\sky.png") << "cancel changes nothing";

  const QString Outside = SavePicture(F, "outside.png");
  Answer = Outside;
  Button->click();
  // A file outside the program folder is stored in whatever form ToStoredPath gives its full path.
  EXPECT_EQ(ParamValue(), QString::fromStdU16String(ToStoredPath(Outside.toStdU16String())));

  Answer = QString();
  Button->click();
  EXPECT_EQ(ParamValue(), "") << "removing the selection clears the parameter";
  EXPECT_EQ(Main->lstBgParams->ValueAt(ImageRow), "");
}

TEST(DialogsInTheMainWindow, TheClipartButtonShowsWithBackgroundImagesAndAddsTheSelectedClip) {
  // The fixture creates three clips in the clip-art folder; SelectThumbnail(2) picks the third,
  // clip3.swf.
  TMainWindowFixture F({.ClipartClips = 3});
  TFormMain& Main = *F.Start().FormMain;
  Main.ChkBgImage->setChecked(true);
  EXPECT_FALSE(Main.BtnBgImageAddClipart->isHidden());
  EXPECT_TRUE(Main.BtnBgImageAddClipart->isEnabled());
  F.ModalAnswer = QDialog::Accepted;
  F.Windows().FormClipart->SelectThumbnail(2);
  Main.BtnBgImageAddClipart->click();
  EXPECT_EQ(F.ModalsShown, QStringList({"FormClipart"}));
  ASSERT_EQ(Main.Project().BgImages.size(), 1u);
  EXPECT_EQ(Main.Project().BgImages[0]->FileName, u"resources\\Animals\\clip3.swf");
  EXPECT_EQ(Main.lstBgImage->topLevelItemCount(), 1);

  // Cancel adds nothing.
  F.ModalAnswer = QDialog::Rejected;
  Main.BtnBgImageAddClipart->click();
  EXPECT_EQ(Main.Project().BgImages.size(), 1u);
}

TEST(DialogsInTheMainWindow, OkInTheClipartDialogWithNothingSelectedAddsNothing) {
  // An empty category, and no category at all.
  for (int Clips : {3, 0}) {
    TMainWindowFixture F({.ClipartClips = Clips});
    TFormMain& Main = *F.Start().FormMain;
    Main.ChkBgImage->setChecked(true);
    TFormClipart& Clipart = *F.Windows().FormClipart;
    if (Clips > 0) Clipart.CmbFolder->setCurrentText("Empty");
    ASSERT_EQ(Clipart.SelectedIndex, -1);
    F.ModalAnswer = QDialog::Accepted;
    Main.BtnBgImageAddClipart->click();
    EXPECT_EQ(F.ModalsShown, QStringList({"FormClipart"}));
    EXPECT_TRUE(Main.Project().BgImages.empty()) << Clips;
    EXPECT_EQ(Main.lstBgImage->topLevelItemCount(), 0) << Clips;
  }
}

TEST(DialogsInTheMainWindow, AChangeOfLanguageReachesEveryDialog) {
  TMainWindowFixture F;
  TProgramWindows& Windows = F.Start();
  Windows.FormMain->SelectLanguage("Deutsch");
  // CheckLanguageTexts lists each text of a dialog that differs from the German file, so an empty
  // list means that dialog follows the switch in full.
  const auto German = OpenLanguageFile(QDir(F.ProgramFolder()).filePath("languages/Deutsch.ini"));
  const std::pair<QWidget*, TLanguageWindow> Dialogs[] = {
      {Windows.FormInputText.get(), TLanguageWindow::InputText},
      {Windows.FormInputbox.get(), TLanguageWindow::Inputbox},
      {Windows.FormFontOption.get(), TLanguageWindow::FontOption},
      {Windows.FormClipart.get(), TLanguageWindow::Clipart},
      {Windows.FormSelectImage.get(), TLanguageWindow::SelectImage},
      {Windows.FormAddImage.get(), TLanguageWindow::AddImage},
      {Windows.FormSaveProject.get(), TLanguageWindow::SaveProject},
  };
  for (const auto& [Dialog, Which] : Dialogs) {
    EXPECT_TRUE(CheckLanguageTexts(*Dialog, Which, *German).empty()) << Dialog->objectName().toStdString();
  }
  EXPECT_EQ(Windows.FormSaveProject->BtnBrowse->text(), "Durchsuchen");
}

}  // namespace
}  // namespace lumivox
