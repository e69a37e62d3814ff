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

namespace lumivox {
namespace {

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

}  // namespace
}  // namespace lumivox
