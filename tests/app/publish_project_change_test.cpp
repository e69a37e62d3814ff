// The publish and the project around it: a capture runs on the project as
// it was when Publish was pressed, whatever the main window does meanwhile
// (it stays usable); a minimised capture window takes the same frames; the
// publish page forgets a publish once another project is opened or started.
#include "app/controls/bm_spin_edit.h"
#include "app/mainwindow/form_main.h"
#include "app/mainwindow/program_windows.h"
#include "app/shell/modal_runner.h"
#include "app/windows/publish_windows.h"
#include "compose/banner_project.h"
#include "compose/project_file.h"
#include "tests/app/main_window_fixture.h"
#include "tests/app/publish_projects.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

namespace lumivox {
namespace {

using test::TMainWindowFixture;

QByteArray Contents(const QString& Path) {
  QFile File(Path);
  return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// The frame size in an uncompressed SWF file's header, in pixels.
QSize SwfFrameSize(const QString& File) {
  const QByteArray Bytes = Contents(File).left(32);
  if (Bytes.size() < 26 || Bytes[0] != 'F') return {};
  int Bit = 8 * 8;
  const auto Read = [&Bytes, &Bit](int Count) {
    int Value = 0;
    for (int I = 0; I < Count; ++I, ++Bit) {
      Value = (Value << 1) | ((static_cast<uint8_t>(Bytes[Bit / 8]) >> (7 - Bit % 8)) & 1);
    }
    return Value;
  };
  const int Bits = Read(5);
  const int XMin = Read(Bits), XMax = Read(Bits), YMin = Read(Bits), YMax = Read(Bits);
  return QSize((XMax - XMin) / 20, (YMax - YMin) / 20);
}

class PublishProjectChange : public ::testing::Test {
protected:
  void SetUp() override {
    F.SetSetting("AutoPreview", false);
    Windows = &F.Start();
    Main = Windows->FormMain.get();
    ASSERT_TRUE(Main->LoadProject(F.ExampleFile()));
    Main->show();
    Capture = Windows->FormPublishImage.get();
    OldModal = SetModalRunner([this](QDialog& Dialog) {
      auto* Options = qobject_cast<TFormPublish*>(&Dialog);
      if (!Options) return int(QDialog::Rejected);
      Options->ChkBrowseOutputFolder->setChecked(false);
      if (Prepare) Prepare(*Options);
      return int(QDialog::Accepted);
    });
    QObject::connect(Capture, &TFormPublishImage::FrameCaptured, Capture, [this](int Count) {
      if (OnFrame) OnFrame(Count);
    });
  }
  void TearDown() override { SetModalRunner(std::move(OldModal)); }

  void Publish(const QString& Name) {
    F.SaveFileAnswer = F.Path(Name);
    QTest::mouseClick(Main->BtnPublish, Qt::LeftButton);
  }

  TMainWindowFixture F;
  TProgramWindows* Windows = nullptr;
  TFormMain* Main = nullptr;
  TFormPublishImage* Capture = nullptr;
  TModalRunner OldModal;
  std::function<void(TFormPublish&)> Prepare;
  std::function<void(int)> OnFrame;
};

void ChooseSwfWithGifAndPage(TFormPublish& Window) {
  Window.RdoPublishSWF->click();
  Window.ChkMobileDevices->setChecked(true);
  Window.ChkHTMLFile->setChecked(true);
  Window.EditFrameRate->setValue(6);
}

// During the mobile GIF's capture the main window changes the banner's size
// and link, starts a new project and opens another one. The movie, its GIF,
// the page and the code shown are all of the banner as it was when Publish
// was pressed: 300 by 200, linked to the original address.
TEST_F(PublishProjectChange, TheCaptureRunsOnTheProjectAsItWasWhenPublishWasPressed) {
  Main->ChkURLOnClick->setChecked(true);
  Main->RdoURLOnClick->setChecked(true);
  Main->EditURLOnClick->setText(QStringLiteral("http://example.com/original"));
  ASSERT_TRUE(Main->Project().UrlOnClick);
  ASSERT_EQ(Main->Project().Width, 300);

  // Another project to open, of another size and link.
  TBannerProject Other;
  Other.Width = 500;
  Other.Height = 100;
  Other.UrlOnClick = true;
  Other.UrlOnClickAddress = u"http://example.com/other";
  const QString OtherFile = F.Path(QStringLiteral("other.ini"));
  SaveProject(Other, Main->Catalogue(), OtherFile.toStdU16String(), false);

  Prepare = ChooseSwfWithGifAndPage;
  QStringList Done;
  OnFrame = [&](int Count) {
    if (Count == 2) {
      Main->EditMovieWidth->SetValue(480);
      Main->EditMovieHeight->SetValue(320);
      Main->EditURLOnClick->setText(QStringLiteral("http://example.com/changed"));
      Done << QStringLiteral("edited");
    } else if (Count == 3) {
      F.QuestionAnswer = QMessageBox::No;  // not saved
      Main->mnuNewBlankClick();
      Done << QStringLiteral("new");
    } else if (Count == 4) {
      F.OpenFileAnswer = OtherFile;
      Main->mnuOpenProjectClick();
      Done << QStringLiteral("opened");
    }
  };
  Publish(QStringLiteral("banner"));

  ASSERT_EQ(Done, QStringList({"edited", "new", "opened"})) << "the capture ended before the project changed";
  EXPECT_EQ(Main->Project().Width, 500) << "the other project is the window's now";
  EXPECT_EQ(SwfFrameSize(F.Path(QStringLiteral("banner.swf"))), QSize(300, 200));
  const QJsonObject Gif = QJsonDocument::fromJson(test::PillowGifInfo(F.Path(QStringLiteral("banner.gif")))).object();
  EXPECT_EQ(Gif["size"].toArray(), QJsonArray({300, 200}));
  const QString Page = QString::fromUtf8(Contents(F.Path(QStringLiteral("banner.html"))));
  for (const QString& Code : {Page, Main->MemoPublishHTML->toPlainText()}) {
    EXPECT_TRUE(Code.contains(QStringLiteral(" width=\"300\" height=\"200\""))) << Code.toStdString();
    EXPECT_TRUE(Code.contains(QStringLiteral("<a href=\"http://example.com/original\""))) << Code.toStdString();
    EXPECT_FALSE(Code.contains(QStringLiteral("changed")) || Code.contains(QStringLiteral("other")))
        << Code.toStdString();
  }
  EXPECT_EQ(Main->LblPublishFileList->text(), QStringLiteral("banner.swf, banner.gif"));
}

// A capture takes the same frames when its window is minimised on the way
// and shown again: a GIF and a video of the banner, byte for byte as the
// capture that stayed in view.
TEST_F(PublishProjectChange, AMinimisedCaptureWindowTakesTheSameFrames) {
  struct TCase {
    const char* Kind;
    std::function<void(TFormPublish&)> Choose;
  } Cases[] = {
      {"gif",
       [](TFormPublish& Window) {
         Window.RdoPublishGIF->click();
         Window.ChkHTMLFile->setChecked(false);
         Window.EditFrameRate->setValue(8);
       }},
      {"avi",
       [](TFormPublish& Window) {
         Window.RdoPublishAVI->click();
         Window.EditVideoFrameRate->setValue(8);
       }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Kind);
    Prepare = C.Choose;
    int Frames = 0;
    OnFrame = [&Frames](int Count) { Frames = Count; };
    const QString Shown = QStringLiteral("shown.") + QLatin1String(C.Kind);
    Publish(Shown);
    const int ShownFrames = Frames;

    std::vector<bool> MinimisedAt;
    OnFrame = [&](int Count) {
      Frames = Count;
      QWindow* Window = Capture->windowHandle();
      ASSERT_NE(Window, nullptr);
      // As the window manager minimises it: through the platform window.
      if (Count == 2) Window->setWindowState(Qt::WindowMinimized);
      if (Count == 10) Window->setWindowState(Qt::WindowNoState);
      if (Count >= 3 && Count <= 9) MinimisedAt.push_back(Capture->isMinimized());
    };
    const QString Minimised = QStringLiteral("minimised.") + QLatin1String(C.Kind);
    Publish(Minimised);

    EXPECT_EQ(MinimisedAt, std::vector<bool>(7, true)) << "the window was not minimised";
    EXPECT_GT(ShownFrames, 12);
    EXPECT_EQ(Frames, ShownFrames);
    const QByteArray Expected = Contents(F.Path(Shown));
    ASSERT_FALSE(Expected.isEmpty());
    EXPECT_TRUE(Contents(F.Path(Minimised)) == Expected) << "the frames differ";
  }
}

// The file list and the code of a publish stay through a language switch;
// another project, opened or started (blank or from an example), clears
// both.
TEST_F(PublishProjectChange, AnotherProjectClearsThePublishPageAndALanguageKeepsIt) {
  Prepare = [](TFormPublish& Window) {
    Window.RdoPublishSWF->click();
    Window.ChkMobileDevices->setChecked(false);
    Window.ChkHTMLFile->setChecked(false);
  };
  Publish(QStringLiteral("kept.swf"));
  const QString Code = Main->MemoPublishHTML->toPlainText();
  ASSERT_EQ(Main->LblPublishFileList->text(), QStringLiteral("kept.swf"));
  ASSERT_TRUE(Code.contains(QStringLiteral("<embed src=\"kept.swf\"")));
  for (const char* Language : {"Deutsch", "English"}) {
    SCOPED_TRACE(Language);
    Main->SelectLanguage(QLatin1String(Language));
    EXPECT_EQ(Main->LblPublishFileList->text().toStdString(), "kept.swf");
    EXPECT_EQ(Main->MemoPublishHTML->toPlainText().toStdString(), Code.toStdString());
  }

  struct TCase {
    const char* Name;  // published before the change
    std::function<void()> Change;
  } Cases[] = {
      {"new.swf", [this] { Main->mnuNewBlankClick(); }},
      {"open.swf", [this] { Main->mnuOpenProjectClick(); }},
      {"example.swf", [this] { Main->mnuNewExampleClick(); }},
  };
  F.OpenFileAnswer = F.ExampleFile();
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Publish(QLatin1String(C.Name));
    ASSERT_EQ(Main->LblPublishFileList->text(), QLatin1String(C.Name));
    ASSERT_FALSE(Main->MemoPublishHTML->toPlainText().isEmpty());
    C.Change();
    EXPECT_EQ(Main->LblPublishFileList->text().toStdString(), "");
    EXPECT_EQ(Main->MemoPublishHTML->toPlainText().toStdString(), "");
  }
  EXPECT_EQ(F.QuestionsAsked, QStringList());
}

}  // namespace
}  // namespace lumivox
