// The publish options window, the capture window and the Publish button,
// driven as a person would, offscreen; pictures of both windows in English
// and German go to the build folder.
#include "app/language/language_apply.h"
#include "app/mainwindow/form_main.h"
#include "app/mainwindow/program_windows.h"
#include "app/windows/info_windows.h"
#include "app/shell/modal_runner.h"
#include "app/windows/publish_windows.h"
#include "compose/file_paths.h"
#include "player/flash_player_control.h"
#include "tests/app/file_bytes.h"
#include "tests/app/main_window_fixture.h"
#include "tests/app/publish_projects.h"
#include "tests/app/screenshots.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace lumivox {
namespace {

using test::Contents;
using test::TMainWindowFixture;

const QString English = QStringLiteral(LUMIVOX_SOURCE_DIR "/data/languages/English.ini");
const QString German = QStringLiteral(LUMIVOX_SOURCE_DIR "/data/languages/Deutsch.ini");

std::string Describe(const std::vector<TLanguageMismatch>& Mismatches) {
  std::string Text;
  for (const TLanguageMismatch& M : Mismatches) {
    Text += M.Control.toStdString() + " shows \"" + M.Shown.toStdString() + "\" for \"" + M.Expected.toStdString() +
            "\"" + (M.Missing ? " (missing)" : "") + "\n";
  }
  return Text;
}

// The kind enables its options: the page and GIF rate with SWF or GIF, the
// mobile GIF with SWF, the video rate with AVI.
TEST(PublishWindow, TheKindEnablesItsOptions) {
  TFormPublish Window(English);
  EXPECT_TRUE(Window.RdoPublishSWF->isChecked());
  EXPECT_TRUE(Window.ChkHTMLFile->isChecked());
  EXPECT_TRUE(Window.ChkMobileDevices->isChecked());
  EXPECT_TRUE(Window.ChkBrowseOutputFolder->isChecked());
  EXPECT_EQ(Window.EditFrameRate->value(), 24);
  EXPECT_EQ(Window.EditVideoFrameRate->value(), 24);
  struct TCase {
    QRadioButton* Radio;
    TPublishKind Kind;
    bool Html, GifRate, Mobile, VideoRate;
  } Cases[] = {
      {Window.RdoPublishGIF, TPublishKind::Gif, true, true, false, false},
      {Window.RdoPublishAVI, TPublishKind::Avi, false, false, false, true},
      {Window.RdoPublishSWF, TPublishKind::Swf, true, true, true, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Radio->objectName().toStdString());
    QTest::mouseClick(C.Radio, Qt::LeftButton);
    EXPECT_EQ(Window.Kind(), C.Kind);
    EXPECT_EQ(Window.ChkHTMLFile->isEnabled(), C.Html);
    EXPECT_EQ(Window.EditFrameRate->isEnabled(), C.GifRate);
    EXPECT_EQ(Window.LblFrameRate->isEnabled(), C.GifRate);
    EXPECT_EQ(Window.ChkMobileDevices->isEnabled(), C.Mobile);
    EXPECT_EQ(Window.EditVideoFrameRate->isEnabled(), C.VideoRate);
    EXPECT_EQ(Window.LblVideoFrameRate->isEnabled(), C.VideoRate);
  }
  // A rate of 0 would divide by zero in the capture.
  for (QSpinBox* Edit : {Window.EditFrameRate, Window.EditVideoFrameRate}) {
    Edit->setValue(0);
    EXPECT_EQ(Edit->value(), 1);
    Edit->setValue(500);
    EXPECT_EQ(Edit->value(), 100);
  }
}

TEST(PublishWindow, BothWindowsShowTheirTextsInEnglishAndGerman) {
  for (const QString& File : {English, German}) {
    SCOPED_TRACE(File.toStdString());
    const auto Language = OpenLanguageFile(File);
    TFormPublish Options(File);
    TFormPublishImage Capture(File);
    EXPECT_EQ(Describe(CheckLanguageTexts(Options, TLanguageWindow::Publish, *Language)), "");
    EXPECT_EQ(Describe(CheckLanguageTexts(Capture, TLanguageWindow::PublishImage, *Language)), "");
    const QString Suffix = File == English ? QStringLiteral("english") : QStringLiteral("deutsch");
    Options.adjustSize();
    Options.show();
    QTest::qWait(20);
    EXPECT_FALSE(test::SaveScreenshot(&Options, QStringLiteral("publish-") + Suffix).isEmpty());
  }
  const auto Language = OpenLanguageFile(German);
  TFormPublish Options(English);
  Options.ApplyLanguage(*Language);
  EXPECT_EQ(Options.windowTitle(), Language->ReadString(LanguageSection, QStringLiteral("Publish"), QString()));
  EXPECT_EQ(Options.RdoPublishGIF->text(), QStringLiteral("Als GIF-Bild veröffentlichen (.gif)"));
}

class PublishButton : public ::testing::Test {
protected:
  void SetUp() override {
    F.SetSetting("AutoPreview", false);
    Windows = &F.Start();
    Main = Windows->FormMain.get();
    Main->LoadProject(F.ExampleFile());
    Main->show();
    Options = Windows->FormPublish.get();
    Capture = Windows->FormPublishImage.get();
    OldModal = SetModalRunner([this](QDialog& Dialog) {
      ModalsShown << Dialog.objectName();
      if (Prepare) Prepare(*Options);
      return int(QDialog::Accepted);
    });
    QObject::connect(Capture, &TFormPublishImage::FrameCaptured, Capture, [this](int Count) {
      Captions << Capture->windowTitle();
      if (OnFrame) OnFrame(Count);
    });
  }
  void TearDown() override { SetModalRunner(std::move(OldModal)); }

  TMainWindowFixture F;
  TProgramWindows* Windows = nullptr;
  TFormMain* Main = nullptr;
  TFormPublish* Options = nullptr;
  TFormPublishImage* Capture = nullptr;
  TModalRunner OldModal;
  QStringList ModalsShown;
  QStringList Captions;
  std::function<void(TFormPublish&)> Prepare;
  std::function<void(int)> OnFrame;
};

// SWF with the mobile GIF and the page: three files, the file list, the
// embedding code shown and copied, the output folder opened; the capture
// window counts frames in its caption while the main window stays
// responsive, and a picture of it is taken mid-capture.
TEST_F(PublishButton, PublishesAnSwfWithItsGifAndPage) {
  Prepare = [](TFormPublish& Window) {
    Window.RdoPublishSWF->click();
    Window.EditFrameRate->setValue(6);
  };
  bool TimerDuringCapture = false;
  QTimer::singleShot(0, Main, [&] { TimerDuringCapture = Capture->Capturing(); });
  OnFrame = [&](int Count) {
    if (Count == 2) {
      EXPECT_FALSE(test::SaveScreenshot(std::vector<QWidget*>{Capture}, QStringLiteral("capture-english")).isEmpty());
    }
  };
  F.SaveFileAnswer = F.Path(QStringLiteral("banner"));
  QTest::mouseClick(Main->BtnPublish, Qt::LeftButton);

  EXPECT_EQ(ModalsShown, QStringList({"FormPublish"}));
  EXPECT_EQ(F.QuestionsAsked, QStringList());
  for (const char* Name : {"banner.swf", "banner.gif", "banner.html"}) {
    EXPECT_TRUE(QFile::exists(F.Path(QLatin1String(Name)))) << Name;
  }
  EXPECT_EQ(Main->LblPublishFileList->text(), QStringLiteral("banner.swf, banner.gif"));
  EXPECT_TRUE(Main->MemoPublishHTML->toPlainText().contains("<embed src=\"banner.swf\""));
  ASSERT_GE(Captions.size(), 3);
  EXPECT_EQ(Captions[0], QStringLiteral("Publish to GIF for Mobile Devices (Frame:1)"));
  EXPECT_EQ(Captions[2], QStringLiteral("Publish to GIF for Mobile Devices (Frame:3)"));
  EXPECT_TRUE(TimerDuringCapture);
  EXPECT_FALSE(Capture->isVisible());
  EXPECT_TRUE(Main->BtnPublish->isEnabled());
  EXPECT_EQ(F.UrlsOpened.last(), QUrl::fromLocalFile(QDir(F.Path(QString())).absolutePath()).toString());

  QApplication::clipboard()->clear();
  QTest::mouseClick(Main->BtnCopyHTML, Qt::LeftButton);
  EXPECT_EQ(QApplication::clipboard()->text(), Main->MemoPublishHTML->toPlainText());
}

// Stop ends a GIF capture at the frame it is pressed on; the GIF keeps the
// frames taken. In German the caption is German.
TEST_F(PublishButton, StopEndsTheCaptureAtOnce) {
  Main->SelectLanguage(QStringLiteral("Deutsch"));
  Prepare = [](TFormPublish& Window) {
    Window.RdoPublishGIF->click();
    Window.EditFrameRate->setValue(24);
    Window.ChkBrowseOutputFolder->setChecked(false);
  };
  OnFrame = [&](int Count) {
    if (Count == 2) {
      EXPECT_FALSE(test::SaveScreenshot(std::vector<QWidget*>{Capture}, QStringLiteral("capture-deutsch")).isEmpty());
    }
    if (Count == 3) QTest::mouseClick(Capture->BtnStop, Qt::LeftButton);
  };
  F.UrlsOpened.clear();
  F.SaveFileAnswer = F.Path(QStringLiteral("stopped.gif"));
  QTest::mouseClick(Main->BtnPublish, Qt::LeftButton);
  EXPECT_EQ(Captions, QStringList({"GIF-Bild wird erstellt (Bild:1)", "GIF-Bild wird erstellt (Bild:2)",
                                   "GIF-Bild wird erstellt (Bild:3)"}));
  EXPECT_EQ(Main->LblPublishFileList->text(), QStringLiteral("stopped.gif"));
  EXPECT_TRUE(Main->MemoPublishHTML->toPlainText().startsWith("<img src=\"stopped.gif\""));
  EXPECT_TRUE(QFile::exists(F.Path(QStringLiteral("stopped.html"))));
  EXPECT_EQ(F.UrlsOpened, QStringList());
  const QJsonObject Info = QJsonDocument::fromJson(test::PillowGifInfo(F.Path(QStringLiteral("stopped.gif")))).object();
  EXPECT_EQ(Info["n_frames"].toInt(), 3);
}

// The window manager's close of the capture window (its close button, or
// Alt+F4) acts as Stop does: the capture ends at that frame and the GIF
// keeps the frames taken; the window closes once the capture has ended.
TEST_F(PublishButton, AWindowManagersCloseStopsTheCaptureAsStopDoes) {
  Prepare = [](TFormPublish& Window) {
    Window.RdoPublishGIF->click();
    Window.EditFrameRate->setValue(24);
    Window.ChkBrowseOutputFolder->setChecked(false);
  };
  bool Closed = true;
  OnFrame = [&](int Count) {
    if (Count != 3) return;
    ASSERT_NE(Capture->windowHandle(), nullptr);
    // As the window manager asks: through the platform window.
    Closed = Capture->windowHandle()->close();
  };
  F.SaveFileAnswer = F.Path(QStringLiteral("closed.gif"));
  QTest::mouseClick(Main->BtnPublish, Qt::LeftButton);
  EXPECT_FALSE(Closed) << "the window went while the capture ran";
  EXPECT_EQ(Captions.size(), 3);
  EXPECT_FALSE(Capture->isVisible());
  EXPECT_EQ(Main->LblPublishFileList->text(), QStringLiteral("closed.gif"));
  const QJsonObject Info = QJsonDocument::fromJson(test::PillowGifInfo(F.Path(QStringLiteral("closed.gif")))).object();
  EXPECT_EQ(Info["n_frames"].toInt(), 3);
  EXPECT_TRUE(Main->BtnPublish->isEnabled());
}

// Without a file manager "Browse output folder" says where the files are.
TEST_F(PublishButton, WithoutAFileManagerTheOutputFolderIsNamed) {
  Prepare = [](TFormPublish& Window) {
    Window.RdoPublishSWF->click();
    Window.ChkHTMLFile->setChecked(false);
    Window.ChkMobileDevices->setChecked(false);
    Window.ChkBrowseOutputFolder->setChecked(true);
  };
  F.UrlOpenerAnswer = false;
  F.SaveFileAnswer = F.Path(QStringLiteral("banner.swf"));
  QTest::mouseClick(Main->BtnPublish, Qt::LeftButton);
  ASSERT_TRUE(QFile::exists(F.Path(QStringLiteral("banner.swf"))));
  ASSERT_EQ(F.UrlsOpened.size(), 1);
  ASSERT_EQ(F.QuestionsAsked.size(), 1);
  const QString Folder = QDir::toNativeSeparators(QDir(F.Path(QString())).absolutePath());
  EXPECT_TRUE(F.QuestionsAsked[0].contains(Folder)) << F.QuestionsAsked[0].toStdString();
}

// An AVI empties the file list and the code; a cancelled file choice
// publishes nothing.
TEST_F(PublishButton, AviEmptiesTheCodeAndCancelDoesNothing) {
  Main->MemoPublishHTML->setPlainText(QStringLiteral("old"));
  Prepare = [](TFormPublish& Window) {
    Window.RdoPublishAVI->click();
    Window.EditVideoFrameRate->setValue(5);
  };
  F.SaveFileAnswer.clear();
  QTest::mouseClick(Main->BtnPublish, Qt::LeftButton);
  EXPECT_EQ(Main->MemoPublishHTML->toPlainText(), QStringLiteral("old"));
  EXPECT_TRUE(Captions.isEmpty());

  F.SaveFileAnswer = F.Path(QStringLiteral("movie"));
  QTest::mouseClick(Main->BtnPublish, Qt::LeftButton);
  EXPECT_TRUE(QFile::exists(F.Path(QStringLiteral("movie.avi"))));
  EXPECT_EQ(Main->LblPublishFileList->text(), QString());
  EXPECT_EQ(Main->MemoPublishHTML->toPlainText(), QString());
  ASSERT_FALSE(Captions.isEmpty());
  EXPECT_EQ(Captions[0], QStringLiteral("Publish to AVI Video (Frame:1)"));
}

// A capture that fails on the way (here the player loses its movie) says
// why and leaves neither the half-made file nor its work movie; the capture
// window closes and the Publish button works again.
TEST_F(PublishButton, AFailedCaptureLeavesNoFiles) {
  struct TCase {
    const char* Name;
    bool Video;
  } Cases[] = {{"broken.avi", true}, {"broken.gif", false}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Prepare = [&C](TFormPublish& Window) {
      (C.Video ? Window.RdoPublishAVI : Window.RdoPublishGIF)->click();
      Window.ChkBrowseOutputFolder->setChecked(false);
    };
    OnFrame = [this](int Count) {
      if (Count == 2) Capture->Player().Blank();
    };
    F.QuestionsAsked.clear();
    F.SaveFileAnswer = F.Path(QLatin1String(C.Name));
    QTest::mouseClick(Main->BtnPublish, Qt::LeftButton);
    EXPECT_EQ(F.QuestionsAsked, QStringList({"No movie is loaded in the player"}));
    EXPECT_EQ(QDir(F.Path(QString())).entryList({QStringLiteral("broken*")}, QDir::Files).join(' ').toStdString(), "");
    const QDir Work(QString::fromStdU16String(GetDataFolder()));
    EXPECT_EQ(Work.entryList({QStringLiteral("capture-*")}, QDir::Files).join(' ').toStdString(), "");
    EXPECT_FALSE(Capture->isVisible());
    EXPECT_FALSE(Capture->Capturing());
    EXPECT_TRUE(Main->BtnPublish->isEnabled());
  }
}

// A preview playing in real time would take its share of the machine from
// the capture: it is held while the capture runs and plays on after it.
TEST_F(PublishButton, ThePreviewIsHeldWhileTheCaptureRuns) {
  ASSERT_TRUE(Main->ActionPreviewExecute());
  TFlashPlayerControl* Preview = Windows->FormPreview->Player();
  Preview->WaitReady();
  ASSERT_FALSE(Preview->Stopped());
  Prepare = [](TFormPublish& Window) {
    Window.RdoPublishGIF->click();
    Window.ChkBrowseOutputFolder->setChecked(false);
  };
  std::vector<bool> HeldDuring;
  OnFrame = [&](int Count) {
    HeldDuring.push_back(Preview->Stopped());
    if (Count == 2) QTest::mouseClick(Capture->BtnStop, Qt::LeftButton);
  };
  F.SaveFileAnswer = F.Path(QStringLiteral("held.gif"));
  QTest::mouseClick(Main->BtnPublish, Qt::LeftButton);
  EXPECT_EQ(HeldDuring, std::vector<bool>({true, true}));
  EXPECT_FALSE(Preview->Stopped());
  EXPECT_TRUE(QFile::exists(F.Path(QStringLiteral("held.gif"))));
}

// Before anything is made, one question names every file the publish
// replaces: the movie, the GIF beside it and the page; no other file is
// asked about (a video makes no page). No publishes nothing and keeps the
// old files.
TEST_F(PublishButton, OneQuestionNamesEveryFileThePublishReplaces) {
  const QString Single = QStringLiteral("This file already exists. Do you want to replace it?\n\n");
  const QString Several = QStringLiteral("These files already exist. Do you want to replace them?\n\n");
  struct TCase {
    const char* Name;  // typed without its extension, which the publish adds
    TPublishKind Kind;
    bool Page;
    QStringList Old;  // files there before, with the bytes "old"
    QString Asked;    // the question; empty: none
    QMessageBox::StandardButton Answer;
    QStringList Replaced;  // of the old files
    const char* After;     // the files NAME.* after
  };
  const auto Path = [this](const char* Name) { return F.Path(QLatin1String(Name)); };
  const TCase Cases[] = {
      // The GIF beside the movie and the page, kept.
      {"a", TPublishKind::Swf, true, {Path("a.gif"), Path("a.html")}, Several + Path("a.gif") + u'\n' + Path("a.html"),
       QMessageBox::No, {}, "a.gif a.html"},
      // All three, replaced.
      {"b", TPublishKind::Swf, true, {Path("b.swf"), Path("b.gif"), Path("b.html")},
       Several + Path("b.swf") + u'\n' + Path("b.gif") + u'\n' + Path("b.html"), QMessageBox::Yes,
       {Path("b.swf"), Path("b.gif"), Path("b.html")}, "b.gif b.html b.swf"},
      // A GIF without its page: the page is no concern.
      {"c", TPublishKind::Gif, false, {Path("c.gif"), Path("c.html")}, Single + Path("c.gif"), QMessageBox::No, {},
       "c.gif c.html"},
      // A video makes no page: nothing to ask.
      {"d", TPublishKind::Avi, true, {Path("d.html")}, QString(), QMessageBox::No, {}, "d.avi d.html"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Prepare = [&C](TFormPublish& Window) {
      (C.Kind == TPublishKind::Swf ? Window.RdoPublishSWF : C.Kind == TPublishKind::Gif ? Window.RdoPublishGIF
                                                                                         : Window.RdoPublishAVI)
          ->click();
      Window.ChkHTMLFile->setChecked(C.Page);
      Window.ChkMobileDevices->setChecked(true);
      Window.ChkBrowseOutputFolder->setChecked(false);
      Window.EditFrameRate->setValue(6);
      Window.EditVideoFrameRate->setValue(6);
    };
    for (const QString& Old : C.Old) {
      QFile File(Old);
      ASSERT_TRUE(File.open(QIODevice::WriteOnly));
      File.write("old");
    }
    F.QuestionsAsked.clear();
    F.QuestionAnswer = C.Answer;
    Captions.clear();
    F.SaveFileAnswer = Path(C.Name);
    QTest::mouseClick(Main->BtnPublish, Qt::LeftButton);
    EXPECT_EQ(F.QuestionsAsked.join(u'|').toStdString(), C.Asked.toStdString());
    const bool Published = C.Asked.isEmpty() || C.Answer == QMessageBox::Yes;
    EXPECT_EQ(!Captions.isEmpty(), Published);
    for (const QString& Old : C.Old) EXPECT_EQ(Contents(Old) != "old", C.Replaced.contains(Old)) << Old.toStdString();
    EXPECT_EQ(QDir(F.Path(QString())).entryList({QLatin1String(C.Name) + QStringLiteral(".*")}, QDir::Files).join(u' '),
              QString::fromLatin1(C.After));
  }
}

// A name that stands for no file (here a named pipe) is refused before the
// question and the capture, saying what it is; the pipe stays. The replace
// question in English and in German, as pictures in the build folder.
TEST_F(PublishButton, ANamedPipeIsRefusedAndTheQuestionSpeaksTheLanguage) {
  Prepare = [](TFormPublish& Window) {
    Window.RdoPublishSWF->click();
    Window.ChkBrowseOutputFolder->setChecked(false);
  };
  const QString Pipe = F.Path(QStringLiteral("pipe.swf"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(Pipe).constData(), 0644), 0);
  F.SaveFileAnswer = Pipe;
  QTest::mouseClick(Main->BtnPublish, Qt::LeftButton);
  EXPECT_EQ(F.QuestionsAsked.join(u'|').toStdString(),
            "Cannot write the SWF file " + Pipe.toStdString() + ": it is a named pipe (FIFO), not a regular file");
  EXPECT_TRUE(Captions.isEmpty());
  struct stat Info {};
  ASSERT_EQ(::lstat(QFile::encodeName(Pipe).constData(), &Info), 0);
  EXPECT_TRUE(S_ISFIFO(Info.st_mode));

  for (const char* Name : {"old.swf", "old.gif", "old.html"}) {
    QFile File(F.Path(QLatin1String(Name)));
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  }
  F.SaveFileAnswer = F.Path(QStringLiteral("old.swf"));
  const struct {
    const char* Language;
    const char* Picture;
    QString Starts;
  } Languages[] = {{"English", "question-publish-replace-english",
                    QStringLiteral("These files already exist. Do you want to replace them?")},
                   {"Deutsch", "question-publish-replace-deutsch",
                    QStringLiteral("Diese Dateien sind bereits vorhanden. Möchten Sie sie ersetzen?")}};
  for (const auto& L : Languages) {
    SCOPED_TRACE(L.Language);
    Main->SelectLanguage(QLatin1String(L.Language));
    QString Asked, Picture;
    const TQuestionRunner Fixture = SetQuestionRunner([&](const TQuestion& Question) {
      Asked = Question.Text;
      const std::unique_ptr<QMessageBox> Box = NewQuestionBox(Main, Question);
      Box->show();
      QTest::qWait(20);
      Picture = test::SaveScreenshot(Box.get(), QLatin1String(L.Picture));
      return QMessageBox::No;
    });
    QTest::mouseClick(Main->BtnPublish, Qt::LeftButton);
    SetQuestionRunner(Fixture);
    EXPECT_EQ(Asked.toStdString(), (L.Starts + QStringLiteral("\n\n") + F.Path(QStringLiteral("old.swf")) + u'\n' +
                         F.Path(QStringLiteral("old.gif")) + u'\n' + F.Path(QStringLiteral("old.html")))
                                      .toStdString());
    EXPECT_FALSE(Picture.isEmpty());
  }
  EXPECT_TRUE(Captions.isEmpty());
}

}  // namespace
}  // namespace lumivox
