// Every file a user chooses or a project names, given as a named pipe: the
// window refuses it, or passes it over, at once, instead of waiting for a
// writer that never comes. A watchdog writes to each pipe after a minute,
// so a fault fails the test rather than hanging the suite.
#include "app/controls/bm_spin_edit.h"
#include "app/dialogs/form_select_image.h"
#include "app/language/interface_texts.h"
#include "app/language/language_settings.h"
#include "app/mainwindow/form_main.h"
#include "app/mainwindow/program_windows.h"
#include "compose/file_paths.h"
#include "tests/app/main_window_fixture.h"
#include "tests/pipe_watchdog.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <functional>
#include <memory>
#include <vector>

namespace lumivox::test {
namespace {

void WriteAll(const QString& Path, const QByteArray& Bytes) {
  QFile File(Path);
  ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  File.write(Bytes);
}

QString NotRegular(const QString& Path) {
  return "Cannot read the picture \"" + Path + "\": it is not a regular file";
}

struct TPipeCase {
  const char* What;
  QStringList Pipes;  // names made named pipes, in the work folder
  bool InLanguages;   // or in the program's languages folder
  // Runs the command on the pipes' paths.
  std::function<void(TMainWindowFixture&, TFormMain&, const QStringList&)> Run;
  // What the window says or shows afterwards.
  std::function<void(TMainWindowFixture&, TFormMain&, const QStringList&)> Check;
};

// A project whose image item shows the picture Picture.
QByteArray ImageItemProject(const QString& Picture) {
  return "[OPTIONS]\r\nI_DYNAMICSTAGES=1\r\nDYNAMICTEXTS_B_IMAGE0=1\r\nDYNAMICTEXTS_STR_THEME0=Photo\r\n"
         "DYNAMICTEXTS_STR_TEMPLATE0=slide.swf\r\nDYNAMICTEXTS_STR_IMAGEFILE0=" +
         Picture.toUtf8() + "\r\n";
}

TEST(NamedPipeFiles, TheWindowNeverWaitsForAWriter) {
  const auto OpenImageItem = [](TMainWindowFixture& F, TFormMain& Main) {
    QImage Picture(40, 30, QImage::Format_RGB32);
    Picture.fill(Qt::green);
    ASSERT_TRUE(Picture.save(F.Path("sky.png")));
    WriteAll(F.Path("sky.ini"), ImageItemProject(F.Path("sky.png")));
    ASSERT_TRUE(Main.LoadProject(F.Path("sky.ini")));
    Main.LbxText->setCurrentRow(0);
  };
  const auto ChooseForImageItem = [OpenImageItem](TMainWindowFixture& F, TFormMain& Main, const QStringList& Pipes) {
    OpenImageItem(F, Main);
    F.OpenFileAnswer = Pipes[0];
    Main.BtnSelectClick();
  };
  const auto KeepsThePicture = [](const QString& Message) {
    return [Message](TMainWindowFixture& F, TFormMain& Main, const QStringList& Pipes) {
      EXPECT_EQ(F.QuestionsAsked, QStringList{QString(Message).arg(Pipes[0])});
      ASSERT_EQ(Main.Project().Items.size(), 1u);
      EXPECT_EQ(QString::fromStdU16String(ResolvePath(Main.Project().Items[0]->ImageFile, u"")), F.Path("sky.png"));
      EXPECT_EQ(Main.LblSelectedFile->text(), F.Path("sky.png"));
    };
  };
  const auto OpenProject = [](void (TFormMain::*Command)()) {
    return [Command](TMainWindowFixture& F, TFormMain& Main, const QStringList& Pipes) {
      Main.EditMovieWidth->SetValue(555);  // work the question would offer to save
      F.OpenFileAnswer = Pipes[0];
      (Main.*Command)();
    };
  };
  const auto KeepsTheProject = [](TMainWindowFixture& F, TFormMain& Main, const QStringList& Pipes) {
    // Refused before the question: nothing is offered for saving, nothing replaced.
    EXPECT_EQ(F.QuestionsAsked,
              QStringList{"Cannot open the project \"" + Pipes[0] + "\": it is not a regular file."});
    EXPECT_EQ(Main.Project().Width, 555);
  };
  const TPipeCase Cases[] = {
      {"a project's image item", {"pipe.png"}, false,
       [](TMainWindowFixture& F, TFormMain& Main, const QStringList& Pipes) {
         WriteAll(F.Path("pipe.ini"), ImageItemProject(Pipes[0]));
         ASSERT_TRUE(Main.LoadProject(F.Path("pipe.ini")));
         Main.LbxText->setCurrentRow(0);
       },
       [](TMainWindowFixture&, TFormMain& Main, const QStringList& Pipes) {
         // Shown as the item's file, with no picture and the reason why.
         EXPECT_EQ(Main.LblSelectedFile->text(), Pipes[0]);
         EXPECT_TRUE(Main.ImageEnPreview->pixmap().isNull());
         EXPECT_EQ(Main.ImageEnPreview->toolTip(), NotRegular(Pipes[0]));
       }},
      {"\"Select file\" of an image item", {"pipe.png"}, false, ChooseForImageItem,
       KeepsThePicture("Cannot read the picture \"%1\": it is not a regular file")},
      {"\"Select file\" of an image item, an SWF name", {"pipe.swf"}, false, ChooseForImageItem,
       KeepsThePicture("Cannot open \"%1\": it is not a regular file")},
      {"\"Open project\"", {"pipe.ini"}, false, OpenProject(&TFormMain::mnuOpenProjectClick), KeepsTheProject},
      {"\"New project from example\"", {"pipe.ini"}, false, OpenProject(&TFormMain::mnuNewExampleClick), KeepsTheProject},
      {"the background sound", {"pipe.mp3"}, false,
       [](TMainWindowFixture& F, TFormMain& Main, const QStringList& Pipes) {
         F.OpenFileAnswer = Pipes[0];
         Main.BtnBrowseSoundClick();
       },
       [](TMainWindowFixture& F, TFormMain& Main, const QStringList& Pipes) {
         // The true reason, not a format the file never showed.
         EXPECT_EQ(F.QuestionsAsked, QStringList{"Cannot open file \"" + Pipes[0] + "\": it is not a regular file"});
         EXPECT_TRUE(Main.EditSoundFile->text().isEmpty());
       }},
      {"a background picture", {"pipe.jpg"}, false,
       [](TMainWindowFixture&, TFormMain& Main, const QStringList& Pipes) { Main.AddBackgroundImage(Pipes[0]); },
       [](TMainWindowFixture& F, TFormMain& Main, const QStringList& Pipes) {
         EXPECT_EQ(F.QuestionsAsked, QStringList{NotRegular(Pipes[0])});
         EXPECT_TRUE(Main.Project().BgImages.empty());
       }},
      {"a template's picture", {"pipe.png"}, false,
       [](TMainWindowFixture& F, TFormMain&, const QStringList& Pipes) {
         TFormSelectImage& Dialog = *F.Windows().FormSelectImage;
         Dialog.OpenFile = [&Pipes](QWidget*, const QString&, const QString&) { return Pipes[0]; };
         Dialog.BtnSelectClick();
       },
       [](TMainWindowFixture& F, TFormMain&, const QStringList& Pipes) {
         EXPECT_EQ(F.QuestionsAsked, QStringList{NotRegular(Pipes[0])});
         EXPECT_TRUE(F.Windows().FormSelectImage->SelectedFile.isEmpty());
       }},
      {"a language file", {"Pipe.ini"}, true,
       [](TMainWindowFixture&, TFormMain& Main, const QStringList&) { Main.SelectLanguage("Pipe"); },
       [](TMainWindowFixture& F, TFormMain& Main, const QStringList&) {
         // Not offered in the menu, and read as no file when named: English.
         EXPECT_FALSE(ListLanguageNames(F.ProgramFolder()).contains("Pipe"));
         EXPECT_EQ(Main.BtnProject->text(), "Project");
       }},
      // The banner's own readers, which the preview runs on every change.
      {"a project's media in the preview", {"sound.mp3", "back.png", "back.swf", "item.swf"}, false,
       [](TMainWindowFixture& F, TFormMain& Main, const QStringList& Pipes) {
         WriteAll(F.Path("media.ini"),
                  "[OPTIONS]\r\nB_SOUND=1\r\nSTR_SOUNDFILE=" + Pipes[0].toUtf8() +
                      "\r\nB_BGIMAGE=1\r\nI_BGIMAGE=2\r\nSTR_BGIMAGE0=" + Pipes[1].toUtf8() +
                      "\r\nSTR_BGIMAGE1=" + Pipes[2].toUtf8() +
                      "\r\nI_DYNAMICSTAGES=1\r\nDYNAMICTEXTS_B_IMAGE0=1\r\nDYNAMICTEXTS_STR_IMAGEFILE0=" +
                      Pipes[3].toUtf8() + "\r\n");
         ASSERT_TRUE(Main.LoadProject(F.Path("media.ini")));
         Main.ActionPreviewExecute();
       },
       [](TMainWindowFixture&, TFormMain& Main, const QStringList&) {
         EXPECT_TRUE(Main.LastPreviewError().isEmpty()) << Main.LastPreviewError().toStdString();
       }},
  };
  for (const TPipeCase& C : Cases) {
    TMainWindowFixture F;
    F.SetSetting("AutoPreview", false);
    TFormMain& Main = *F.Start().FormMain;
    QStringList Pipes;
    std::vector<std::unique_ptr<TPipeWatchdog>> Watchdogs;
    for (const QString& Name : C.Pipes) {
      const QString Pipe = C.InLanguages ? LanguagesFolder(F.ProgramFolder()) + u'/' + Name : F.Path(Name);
      ASSERT_EQ(::mkfifo(QFile::encodeName(Pipe).constData(), 0600), 0) << Pipe.toStdString();
      Pipes << Pipe;
    }
    bool Released = false;
    {
      for (const QString& Pipe : Pipes) Watchdogs.push_back(std::make_unique<TPipeWatchdog>(QFile::encodeName(Pipe).toStdString()));
      C.Run(F, Main, Pipes);
      for (const auto& Watchdog : Watchdogs) Released = Released || Watchdog->Fired();
      Watchdogs.clear();
    }
    EXPECT_FALSE(Released) << C.What << " waited for a writer";
    C.Check(F, Main, Pipes);
  }
}

}  // namespace
}  // namespace lumivox::test
