// "Save project" as a user meets it: the dialog offers the file of the
// project in the window, Enter never replaces another file, and a name
// typed gets the checks of one chosen with "Browse".
#include "app/controls/bm_spin_edit.h"
#include "app/dialogs/form_save_project.h"
#include "app/mainwindow/form_main.h"
#include "app/mainwindow/program_windows.h"
#include "app/windows/publish_windows.h"
#include "compose/file_paths.h"
#include "tests/app/main_window_fixture.h"
#include "tests/app/real_questions.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace lumivox {
namespace {

using test::TMainWindowFixture;

QByteArray ReadBytes(const QString& File) {
  QFile In(File);
  return In.open(QIODevice::ReadOnly) ? In.readAll() : QByteArray("missing");
}

// What the save dialog offers when it opens (the fixture's runner cancels
// a dialog given no name without touching it).
std::string Offered(TMainWindowFixture& F) {
  F.SaveFileAnswer.clear();
  EXPECT_FALSE(F.Main().mnuSaveProjectClick());
  return F.Windows().FormSaveProject->EditFile->text().toStdString();
}

TEST(SaveProjectInTheWindow, OffersTheFileOfTheProjectInTheWindow) {
  TMainWindowFixture F;
  TFormMain& Main = *F.Start().FormMain;
  TFormSaveProject& Dialog = *F.Windows().FormSaveProject;
  EXPECT_EQ(Offered(F), "") << "a new project has no file";
  F.SaveFileAnswer = F.Path("a.ini");
  F.SaveFilesAnswer = false;
  ASSERT_TRUE(Main.mnuSaveProjectClick());
  EXPECT_EQ(Offered(F), F.Path("a.ini").toStdString());
  EXPECT_FALSE(Dialog.ChkSaveFiles->isChecked()) << "the check box keeps its state";

  ASSERT_TRUE(QFile::copy(F.ExampleFile(), F.Path("b.ini")));
  F.OpenFileAnswer = F.Path("b.ini");
  Main.mnuOpenProjectClick();
  EXPECT_EQ(Offered(F), F.Path("b.ini").toStdString());
  Main.mnuNewBlankClick();
  EXPECT_EQ(Offered(F), "");
  F.OpenFileAnswer = F.ExampleFile();
  Main.mnuNewExampleClick();
  EXPECT_EQ(Offered(F), "");
}

// Presses keys in every modal window as it opens: Return in the save
// dialog the first time (after typing Typed when given), Escape after;
// Return in a question box, noting what it asked and whether No was the
// default.
class TKeyboardUser {
public:
  explicit TKeyboardUser(QString ATyped = QString()) : Typed(std::move(ATyped)) {
    Poll.setInterval(10);
    QObject::connect(&Poll, &QTimer::timeout, [this] { Press(); });
    Poll.start();
  }
  QStringList Questions;
  QList<bool> NoIsDefault;

private:
  void Press() {
    QWidget* Modal = QApplication::activeModalWidget();
    if (Pending || !Modal || !Modal->isVisible()) return;
    if (auto* Box = qobject_cast<QMessageBox*>(Modal)) {
      Questions << Box->text();
      NoIsDefault << (Box->button(QMessageBox::No) && Box->defaultButton() == Box->button(QMessageBox::No));
      PressLater(Box, Qt::Key_Return);
      return;
    }
    auto* Dialog = qobject_cast<TFormSaveProject*>(Modal);
    if (!Dialog) return;
    if (++Dialogs == 1 && !Typed.isEmpty()) Dialog->EditFile->setText(Typed);
    PressLater(Dialog, Dialogs == 1 ? Qt::Key_Return : Qt::Key_Escape);
  }
  // Outside the poll's own handler: a window the key opens runs a loop of
  // its own, in which the poll must go on.
  void PressLater(QWidget* Window, Qt::Key Key) {
    Pending = true;
    QTimer::singleShot(0, Window, [this, Window, Key] {
      Pending = false;
      QTest::keyClick(Window, Key);
    });
  }

  QString Typed;
  int Dialogs = 0;
  bool Pending = false;
  QTimer Poll;
};

// Save A, open B, save with Enter (and Enter again if asked): B's own file
// is saved and A stays as it was.
TEST(SaveProjectInTheWindow, EnterSavesTheOpenedProjectToItsOwnFile) {
  TMainWindowFixture F;
  TFormMain& Main = *F.Start().FormMain;
  F.SaveFileAnswer = F.Path("a.ini");
  ASSERT_TRUE(Main.mnuSaveProjectClick());
  const QByteArray A = ReadBytes(F.Path("a.ini"));
  ASSERT_TRUE(QFile::copy(F.ExampleFile(), F.Path("b.ini")));
  F.OpenFileAnswer = F.Path("b.ini");
  Main.mnuOpenProjectClick();
  Main.EditMovieWidth->SetValue(321);

  const TModalRunner Fixture = SetModalRunner({});
  {
    test::TRealQuestions Real;
    TKeyboardUser User;
    EXPECT_TRUE(Main.mnuSaveProjectClick());
    EXPECT_EQ(User.Questions.join(u'|').toStdString(), "");
  }
  SetModalRunner(Fixture);
  EXPECT_EQ(ReadBytes(F.Path("a.ini")), A);
  EXPECT_TRUE(ReadBytes(F.Path("b.ini")).contains("\r\nI_WIDTH=321\r\n"));
}

// Typing another project's name and pressing Enter twice keeps that file:
// the question that would replace it has No as its default.
TEST(SaveProjectInTheWindow, TheQuestionBeforeReplacingAFileHasNoAsItsDefault) {
  TMainWindowFixture F;
  TFormMain& Main = *F.Start().FormMain;
  ASSERT_TRUE(QFile::copy(F.ExampleFile(), F.Path("other.ini")));
  const QByteArray Other = ReadBytes(F.Path("other.ini"));
  const TModalRunner Fixture = SetModalRunner({});
  {
    test::TRealQuestions Real;
    TKeyboardUser User(F.Path("other.ini"));
    EXPECT_FALSE(Main.mnuSaveProjectClick());
    EXPECT_EQ(User.Questions.size(), 1);
    EXPECT_EQ(User.NoIsDefault, QList<bool>{true});
  }
  SetModalRunner(Fixture);
  EXPECT_EQ(ReadBytes(F.Path("other.ini")), Other);
}

// The publish's question before it replaces a file has No as its default
// as well.
TEST(SaveProjectInTheWindow, ThePublishQuestionBeforeReplacingAFileHasNoAsItsDefault) {
  TMainWindowFixture F;
  F.SetSetting("AutoPreview", false);
  TProgramWindows& Windows = F.Start();
  TFormMain& Main = *Windows.FormMain;
  Main.LoadProject(F.ExampleFile());
  Main.show();
  TFormPublish& Options = *Windows.FormPublish;
  const TModalRunner Fixture = SetModalRunner([&Options](QDialog&) {
    Options.RdoPublishSWF->click();
    Options.ChkHTMLFile->setChecked(false);
    Options.ChkMobileDevices->setChecked(false);
    Options.ChkBrowseOutputFolder->setChecked(false);
    return int(QDialog::Accepted);
  });
  QFile Old(F.Path("old.swf"));
  ASSERT_TRUE(Old.open(QIODevice::WriteOnly));
  Old.write("old");
  Old.close();
  QList<QMessageBox::StandardButton> Defaults;
  const TQuestionRunner Questions = SetQuestionRunner([&Defaults](const TQuestion& Question) {
    Defaults << Question.Default;
    return QMessageBox::No;
  });
  F.SaveFileAnswer = F.Path("old");
  QTest::mouseClick(Main.BtnPublish, Qt::LeftButton);
  SetQuestionRunner(Questions);
  SetModalRunner(Fixture);
  EXPECT_EQ(Defaults, QList<QMessageBox::StandardButton>{QMessageBox::No});
  EXPECT_EQ(ReadBytes(F.Path("old.swf")), QByteArray("old"));
}

// A typed name is refused as a browsed one would be, and nothing is
// written: the dialog stays open for another name.
TEST(SaveProjectInTheWindow, ATypedNameGetsTheChecksOfABrowsedOne) {
  TMainWindowFixture F;
  TFormMain& Main = *F.Start().FormMain;
  ASSERT_TRUE(QDir().mkpath(F.Path("folder.ini")));
  ASSERT_EQ(::mkfifo(F.Path("pipe.ini").toLocal8Bit().constData(), 0644), 0);
  ASSERT_TRUE(QFile::copy(F.ExampleFile(), F.Path("locked.ini")));
  ASSERT_TRUE(QFile::setPermissions(F.Path("locked.ini"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
  struct TCase {
    const char* Typed;
    QString Message;
  };
  const TCase Cases[] = {
      {"folder.ini", "\"" + F.Path("folder.ini") + "\" is a folder, not a project file."},
      {"newfolder/", "\"" + F.Path("newfolder") + "\" is a folder, not a project file."},
      {"pipe.ini",
       "Cannot write the project file " + F.Path("pipe.ini") + ": it is a named pipe (FIFO), not a regular file"},
      {"locked.ini", "Cannot write the project file " + F.Path("locked.ini") + ": it is write-protected"},
  };
  // The project's own file too: opened, then made read-only.
  F.OpenFileAnswer = F.Path("locked.ini");
  Main.mnuOpenProjectClick();
  const QByteArray Locked = ReadBytes(F.Path("locked.ini"));
  Main.EditMovieWidth->SetValue(321);
  for (const TCase& C : Cases) {
    F.QuestionsAsked.clear();
    F.QuestionAnswer = QMessageBox::Yes;
    F.SaveFileAnswer = F.Path(C.Typed);
    EXPECT_FALSE(Main.mnuSaveProjectClick()) << C.Typed;
    EXPECT_EQ(F.QuestionsAsked.join(u'|').toStdString(), C.Message.toStdString()) << C.Typed;
  }
  EXPECT_EQ(ReadBytes(F.Path("locked.ini")), Locked);
  EXPECT_FALSE(QFile::exists(F.Path("newfolder")));
  EXPECT_FALSE(QFile::exists(F.Path("newfolder.ini")));
  EXPECT_EQ(QDir(F.Path(".")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size(), 3);
}

// After a save with its media the project in the window uses the copies.
TEST(SaveProjectInTheWindow, AfterASaveWithMediaTheWindowUsesTheCopies) {
  TMainWindowFixture F;
  TFormMain& Main = *F.Start().FormMain;
  QImage Picture(40, 30, QImage::Format_RGB32);
  Picture.fill(Qt::green);
  ASSERT_TRUE(Picture.save(F.Path("pic.png")));
  Main.ChkBgImage->setChecked(true);
  Main.AddBackgroundImage(F.Path("pic.png"));
  F.SaveFileAnswer = F.Path("banner.ini");
  F.SaveFilesAnswer = true;
  ASSERT_TRUE(Main.mnuSaveProjectClick());
  ASSERT_EQ(Main.Project().BgImages.size(), 1u);
  EXPECT_EQ(Main.Project().BgImages[0]->FileName, ToStoredPath(F.Path("banner_files/pic.png").toStdU16String()));
  EXPECT_FALSE(Main.ProjectChanged()) << "saved as it is";
}

// A media folder that cannot take the copies (here a plain file of that
// name) is refused with its reason at once: the window never freezes, and
// nothing is written.
TEST(SaveProjectInTheWindow, AMediaFolderThatIsAFileIsRefusedAtOnce) {
  TMainWindowFixture F;
  TFormMain& Main = *F.Start().FormMain;
  QImage Picture(40, 30, QImage::Format_RGB32);
  Picture.fill(Qt::green);
  ASSERT_TRUE(Picture.save(F.Path("pic.png")));
  Main.ChkBgImage->setChecked(true);
  Main.AddBackgroundImage(F.Path("pic.png"));
  QFile Plain(F.Path("banner_files"));
  ASSERT_TRUE(Plain.open(QIODevice::WriteOnly));
  Plain.write("not a folder");
  Plain.close();
  F.SaveFileAnswer = F.Path("banner.ini");
  F.SaveFilesAnswer = true;
  F.QuestionsAsked.clear();
  // A save that never ends ends the test program instead of the suite's
  // time.
  ::alarm(120);
  EXPECT_FALSE(Main.mnuSaveProjectClick());
  ::alarm(0);
  EXPECT_EQ(F.QuestionsAsked.join(u'|').toStdString(),
            "Cannot write the media folder " + F.Path("banner_files").toStdString() + ": it is not a folder");
  EXPECT_FALSE(QFile::exists(F.Path("banner.ini")));
  EXPECT_EQ(ReadBytes(F.Path("banner_files")), QByteArray("not a folder"));
}

}  // namespace
}  // namespace lumivox
