// In the real window, every kind of question the program asks, Qt's file
// dialog and the notes of the status line speak the chosen language, and a
// switch of language reaches them. The question boxes and the file dialog
// are shown for real (offscreen) and answered by clicking, and painted into
// the build folder in German and in English.
#include "app/dialogs/form_save_project.h"
#include "app/mainwindow/form_main.h"
#include "app/mainwindow/program_windows.h"
#include "app/shell/modal_runner.h"
#include "tests/app/main_window_fixture.h"
#include "tests/app/real_questions.h"
#include "tests/app/screenshots.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>

namespace lumivox::test {
namespace {

// Filled in while the file dialog is open. Shown stays false if no file dialog appeared, which the
// caller's ASSERT_TRUE catches.
struct TFileDialogSeen {
  bool Shown = false;
  QString FileName, LookIn, FileType, Accept, Reject;
};

// Arranges that the next modal QFileDialog has its five label texts read, with mnemonic ampersands
// removed, and a screenshot saved; then it is rejected. Seen is captured by reference, so it must
// outlive the dialog. The call must come right before the action that opens the dialog.
void CancelNextFileDialog(TFileDialogSeen& Seen, const QString& Picture) {
  WhenModalOpens<QFileDialog>(
      [&Seen, Picture](QFileDialog& Dialog) {
        // Aggregate assignment in the struct's field order: Shown, then FileName, LookIn,
        // FileType, Accept, Reject; reordering either side swaps the checks.
        Seen = {true,
                WithoutMnemonic(Dialog.labelText(QFileDialog::FileName)),
                WithoutMnemonic(Dialog.labelText(QFileDialog::LookIn)),
                WithoutMnemonic(Dialog.labelText(QFileDialog::FileType)),
                WithoutMnemonic(Dialog.labelText(QFileDialog::Accept)),
                WithoutMnemonic(Dialog.labelText(QFileDialog::Reject))};
        // An empty path back from SaveScreenshot means no picture was written; the message names
        // the picture.
        EXPECT_FALSE(SaveScreenshot(&Dialog, Picture).isEmpty()) << Picture.toStdString();
      },
      [](QFileDialog& Dialog) { Dialog.reject(); });
}

// What each language shows, written out by hand.
struct TLanguageWords {
  const char* Name;  // the language menu's entry
  // Goes into screenshot names, e.g. "question-exit-de", so the German and English pictures don't
  // overwrite each other.
  const char* Suffix;
  const char* Yes;
  const char* No;
  const char* Cancel;
  const char* Ok;
  // Expected text of the box asked when the window is closed.
  const char* ExitQuestion;
  const char* ProjectRefusal;  // %1: the file
  // Qt's own file dialog (saving)
  const char* FileName;
  // These Qt file dialog labels are read after WithoutMnemonic, so they are written here without
  // ampersands.
  const char* LookIn;
  const char* FileType;
  const char* Save;
};

// German uses „“ around the file name, while English uses straight quotes; the %1 in
// ProjectRefusal is filled with the folder path by the test.
const TLanguageWords German = {"Deutsch",
                               "de",
                               "Ja",
                               "Nein",
                               "Abbrechen",
                               "OK",
                               "Möchten Sie das aktuelle Projekt vor dem Beenden speichern?",
                               "Das Projekt „%1“ kann nicht geöffnet werden: Es ist ein Ordner.",
                               "Dateiname:",
                               "Suchen in:",
                               "Dateien des Typs:",
                               "Speichern"};
const TLanguageWords English = {"English",
                                "en",
                                "Yes",
                                "No",
                                "Cancel",
                                "OK",
                                "Do you want to save the current project before exiting?",
                                "Cannot open the project \"%1\": it is a folder.",
                                "File name:",
                                "Look in:",
                                "Files of type:",
                                "Save"};

// Reads the literals as UTF-8, so umlauts and German quote marks compare equal to what the widgets
// show.
QString Str(const char* Text) { return QString::fromUtf8(Text); }

// Runs on the shown main window that TShownMainWindowTest provides as Main, Windows and F.
class LanguageQuestions : public TShownMainWindowTest {
protected:
  // Switches back to English, so a failing check midway does not leave later tests in German.
  void TearDown() override { Main->SelectLanguage("English"); }

  // Each kind of question in turn, shown for real: the exit question (yes,
  // no, cancel), the save dialog's replace question (yes, no), a refusal
  // (OK); then the save dialog's "Browse" file dialog.
  void ExpectQuestionsAndFileDialogIn(const TLanguageWords& L) {
    // The same checks run three times, so each failure is tagged with the language it happened in.
    SCOPED_TRACE(L.Name);
    Main->SelectLanguage(Str(L.Name));
    // Handles pending events, so whatever the language switch posted is done before the first
    // question is shown.
    QCoreApplication::processEvents();
    TRealQuestions Real;

    TBoxSeen Exit;
    // Cancel is the answer that keeps the window open; the screenshot is taken in the chosen
    // language.
    AnswerNextBox(Exit, QMessageBox::Cancel, QStringLiteral("question-exit-%1").arg(Str(L.Suffix)));
    // Closing the window is what asks the exit question.
    Main->close();
    ASSERT_TRUE(Exit.Shown);
    EXPECT_TRUE(Main->isVisible()) << "cancelled: the window stays";
    EXPECT_EQ(Exit.Text.toStdString(), L.ExitQuestion);
    const TButtonTexts YesNoCancel = {
        {QMessageBox::Yes, Str(L.Yes)}, {QMessageBox::No, Str(L.No)}, {QMessageBox::Cancel, Str(L.Cancel)}};
    EXPECT_EQ(Described(Exit.Buttons), Described(YesNoCancel));

    TFormSaveProject& Save = *Windows->FormSaveProject;
    // Creates an empty existing.ini, so the save form's OK finds a file to replace and asks the
    // yes/no replace question.
    QFile Existing(F.Path("existing.ini"));
    ASSERT_TRUE(Existing.open(QIODevice::WriteOnly));
    Existing.close();
    Save.EditFile->setText(Existing.fileName());
    TBoxSeen Replace;
    // Answered No, so nothing is written over.
    AnswerNextBox(Replace, QMessageBox::No);
    Save.BtnOkClick();
    ASSERT_TRUE(Replace.Shown);
    const TButtonTexts YesNo = {{QMessageBox::Yes, Str(L.Yes)}, {QMessageBox::No, Str(L.No)}};
    EXPECT_EQ(Described(Replace.Buttons), Described(YesNo));

    TBoxSeen Refusal;
    AnswerNextBox(Refusal, QMessageBox::Ok);
    // The answer to the open dialog is a folder whose name ends in ".ini", which the program
    // refuses with the "it is a folder" message.
    F.OpenFileAnswer = F.Path("folder.ini");
    ASSERT_TRUE(QDir().mkpath(F.OpenFileAnswer));
    Main->mnuOpenProjectClick();
    ASSERT_TRUE(Refusal.Shown);
    // The expected text gets the same folder path in place of %1.
    EXPECT_EQ(Refusal.Text.toStdString(), Str(L.ProjectRefusal).arg(F.OpenFileAnswer).toStdString());
    EXPECT_EQ(Described(Refusal.Buttons), Described({{QMessageBox::Ok, Str(L.Ok)}}));

    TFileDialogSeen Dialog;
    // Browse on the save form opens Qt's own file dialog, whose labels come from Qt's translations
    // rather than the language file.
    CancelNextFileDialog(Dialog, QStringLiteral("file-dialog-save-%1").arg(Str(L.Suffix)));
    Save.BtnBrowseClick();
    ASSERT_TRUE(Dialog.Shown);
    EXPECT_EQ(Dialog.FileName.toStdString(), L.FileName);
    EXPECT_EQ(Dialog.LookIn.toStdString(), L.LookIn);
    EXPECT_EQ(Dialog.FileType.toStdString(), L.FileType);
    // A save dialog's accept button reads "Save" and its reject button reads "Cancel" in the
    // chosen language.
    EXPECT_EQ(Dialog.Accept.toStdString(), L.Save);
    EXPECT_EQ(Dialog.Reject.toStdString(), L.Cancel);
  }
};

// German, then English, then German again checks that a switch reaches every question in both
// directions, not only on first choice.
TEST_F(LanguageQuestions, EveryQuestionAndTheFileDialogFollowTheLanguageBackAndForth) {
  ExpectQuestionsAndFileDialogIn(German);
  ExpectQuestionsAndFileDialogIn(English);
  ExpectQuestionsAndFileDialogIn(German);
}

// Where the language file's word differs from Qt's, the file's word shows;
// a button it has no word for keeps Qt's translation.
TEST(LanguageQuestionWords, TheLanguageFilesWordComesBeforeQts) {
  // Builds its own window through TMainWindowFixture instead of the shown-window fixture, so the
  // language file can be changed before Start.
  TMainWindowFixture F;
  F.SetSetting("AutoPreview", false);
  F.SetSetting("AutoUpdate", false);
  QFile Language(QDir(F.ProgramFolder()).filePath("languages/Deutsch.ini"));
  ASSERT_TRUE(Language.open(QIODevice::WriteOnly | QIODevice::Append));
  // The leading line break puts the appended keys on their own lines even if the file does not end
  // with one.
  Language.write("\r\nYes=Gewiss\r\nCancel=Lieber nicht\r\n");  // the last of two keys counts
  Language.close();
  TFormMain& Main = *F.Start().FormMain;
  Main.SelectLanguage("Deutsch");
  TRealQuestions Real;
  TBoxSeen Seen;
  AnswerNextBox(Seen, QMessageBox::Cancel);
  // Four buttons: Yes and Cancel take the appended words, No a word already present, and Discard
  // has no key here, so it shows Qt's German "Verwerfen".
  const QMessageBox::StandardButton Answer = AskQuestion(
      &Main, {QMessageBox::Question, QString(), "?", QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel |
                                                         QMessageBox::Discard});
  // The returned button is the one AnswerNextBox clicked.
  EXPECT_EQ(Answer, QMessageBox::Cancel);
  const TButtonTexts Expected = {{QMessageBox::Yes, "Gewiss"},
                                 {QMessageBox::No, "Nein"},
                                 {QMessageBox::Cancel, "Lieber nicht"},
                                 {QMessageBox::Discard, "Verwerfen"}};
  EXPECT_EQ(Described(Seen.Buttons), Described(Expected));
  // Switches back to English, since the language choice otherwise carries into later tests.
  Main.SelectLanguage("English");
}

// What the preview leaves out is said in the language, and worded anew at a
// switch, without a new preview.
TEST(LanguageStatusLine, TheNotesFollowTheLanguage) {
  TMainWindowFixture F;
  F.SetSetting("AutoPreview", false);
  F.SetSetting("AutoUpdate", false);
  TFormMain& Main = *F.Start().FormMain;
  const QString Folder = F.Path("tunes");
  ASSERT_TRUE(QDir().mkpath(Folder));
  QFile Project(F.Path("notes.ini"));
  ASSERT_TRUE(Project.open(QIODevice::WriteOnly));
  // The project turns sound on with the sound file pointing at a folder, and holds one text item
  // whose template "Basic/Wave Rise.swf" is not installed. The preview therefore leaves out two
  // things, giving two notes joined by a line break.
  Project.write("[OPTIONS]\r\nB_SOUND=1\r\nSTR_SOUNDFILE=" + Folder.toUtf8() +
                "\r\nI_DYNAMICSTAGES=1\r\nDYNAMICTEXTS_STR_THEME0=Basic\r\nDYNAMICTEXTS_STR_TEMPLATE0=Wave Rise.swf\r\n"
                "DYNAMICTEXTS_STR_FORMATEDTEXT0=<Txt.StrFormatedText><Line><Txt format=\"default\">Hi</Txt></Line>"
                "</Txt.StrFormatedText>\r\n");
  Project.close();
  ASSERT_TRUE(Main.LoadProject(Project.fileName()));
  Main.SelectLanguage("Deutsch");
  // The preview runs in German, so the notes reach the status line already worded.
  Main.ActionPreviewExecute();
  const QString InGerman =
      QStringLiteral("Die Tondatei „%1“ kann nicht gelesen werden (es ist keine reguläre Datei): das Banner bleibt "
                     "ohne Ton.\nDer Texteffekt „Basic/Wave Rise.swf“ ist nicht installiert: Textelement 1 wird "
                     "weggelassen.")
          .arg(Folder);
  const QString InEnglish =
      QStringLiteral("The sound file \"%1\" cannot be read (it is not a regular file): the banner has no sound.\nThe "
                     "text effect \"Basic/Wave Rise.swf\" is not installed: text item 1 is left out.")
          .arg(Folder);
  EXPECT_EQ(Main.LblStatus->text().toStdString(), InGerman.toStdString());

  // Counts previews, so the later check can show a language switch rewords the notes without
  // making a new preview.
  const int Previews = Main.PreviewCount();
  Main.SelectLanguage("English");
  // Handles pending events, so the status line has been reworded before it is read.
  QCoreApplication::processEvents();
  EXPECT_EQ(Main.LblStatus->text().toStdString(), InEnglish.toStdString());
  Main.SelectLanguage("Deutsch");
  QCoreApplication::processEvents();
  EXPECT_EQ(Main.LblStatus->text().toStdString(), InGerman.toStdString());
  EXPECT_EQ(Main.PreviewCount(), Previews);
  Main.SelectLanguage("English");
}

}  // namespace
}  // namespace lumivox::test
