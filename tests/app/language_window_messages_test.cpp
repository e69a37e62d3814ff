// The window's refusals and notes in the chosen language, in the real
// windows: files the banner cannot use, a style name taken, a project that is
// none, a sound without its sound, pages and folders that nothing can open,
// and a close while a capture runs. The boxes are shown for real (offscreen)
// and painted into the build folder in German and English.
#include "app/dialogs/form_add_image.h"
#include "app/dialogs/form_input_text.h"
#include "app/dialogs/form_inputbox.h"
#include "app/dialogs/form_save_project.h"
#include "app/language/interface_texts.h"
#include "app/language/note_texts.h"
#include "app/mainwindow/form_main.h"
#include "app/mainwindow/program_windows.h"
#include "app/shell/url_opener.h"
#include "app/windows/info_windows.h"
#include "app/windows/publish_windows.h"
#include "tests/app/main_window_fixture.h"
#include "tests/app/publish_projects.h"
#include "tests/app/real_questions.h"
#include "tests/app/screenshots.h"
#include "tests/pipe_watchdog.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace lumivox::test {
namespace {

QString Str(const char* Text) { return QString::fromUtf8(Text); }

QString Native(const QString& Path) { return QDir::toNativeSeparators(Path); }

QString Write(const QString& Path, const QByteArray& Bytes) {
  QFile File(Path);
  EXPECT_TRUE(File.open(QIODevice::WriteOnly) && File.write(Bytes) == Bytes.size()) << Path.toStdString();
  return Path;
}

// A 22050 Hz 16-bit mono WAV whose header promises 22664 bytes of sound and
// that holds none of them.
QByteArray EmptyWave() {
  QByteArray B;
  const auto U16 = [&](uint16_t V) { B.append(char(V & 0xFF)).append(char(V >> 8)); };
  const auto U32 = [&](uint32_t V) {
    U16(uint16_t(V & 0xFFFF));
    U16(uint16_t(V >> 16));
  };
  B.append("RIFF", 4);
  U32(36 + 22664);
  B.append("WAVEfmt ", 8);
  U32(16);
  U16(1);
  U16(1);
  U32(22050);
  U32(44100);
  U16(2);
  U16(16);
  B.append("data", 4);
  U32(22664);
  return B;
}

class WindowMessages : public TShownMainWindowTest {
protected:
  void TearDown() override { Main->SelectLanguage("English"); }
};

struct TRefusal {
  const char* Picture;  // the screenshot's name, less the language
  std::function<void(WindowMessages&)> Ask;
  const char* German;  // %1: the file the refusal names
  const char* File;    // in the work folder; null when none is named
};

// Each refusal shown for real: in German as written out here, in English as
// the sentence the language table knows.
class Refusals : public WindowMessages {
protected:
  void Expect(const TRefusal& R, bool InGerman) {
    SCOPED_TRACE(R.Picture);
    TRealQuestions Real;
    TBoxSeen Seen;
    const QString Suffix = InGerman ? QStringLiteral("deutsch") : QStringLiteral("english");
    AnswerNextBox(Seen, QMessageBox::Ok, QStringLiteral("refusal-%1-%2").arg(Str(R.Picture), Suffix));
    R.Ask(*this);
    ASSERT_TRUE(Seen.Shown);
    const QString File = R.File ? Native(F.Path(Str(R.File))) : QString();
    if (InGerman) {
      const QString German = R.File ? Str(R.German).arg(File) : Str(R.German);
      EXPECT_EQ(Seen.Text.toStdString(), German.toStdString());
    } else {
      EXPECT_TRUE(Seen.Text.contains(File)) << Seen.Text.toStdString();
      EXPECT_EQ(UnwordedNoteParts(Seen.Text).join(u'|').toStdString(), "") << Seen.Text.toStdString();
    }
  }
};

void AddBackground(WindowMessages& W, const char* Name) { W.Main->AddBackgroundImage(W.F.Path(Str(Name))); }

const TRefusal RefusalCases[] = {
    {"swf-pipe",
     [](WindowMessages& W) {
       TPipeWatchdog Watchdog(W.F.Path("pipe.swf").toStdString());
       AddBackground(W, "pipe.swf");
       EXPECT_FALSE(Watchdog.Fired());
     },
     "„%1“ kann nicht geöffnet werden: es ist keine reguläre Datei", "pipe.swf"},
    {"swf-not-a-movie", [](WindowMessages& W) { AddBackground(W, "notes.swf"); }, "„%1“ ist kein SWF-Film",
     "notes.swf"},
    {"swf-empty", [](WindowMessages& W) { AddBackground(W, "empty.swf"); }, "„%1“ ist leer und kein SWF-Film",
     "empty.swf"},
    {"swf-lzma", [](WindowMessages& W) { AddBackground(W, "lzma.swf"); },
     "„%1“ ist ein mit LZMA komprimierter SWF-Film; das wird nicht unterstützt", "lzma.swf"},
    {"picture-bad-jpeg", [](WindowMessages& W) { AddBackground(W, "photo.jpg"); },
     "Das Bild „%1“ kann nicht gelesen werden: Die Bilddaten konnten nicht gelesen werden", "photo.jpg"},
    {"font-style-taken",
     [](WindowMessages& W) {
       // The box opens again with the refused name: Cancel there.
       int Opened = 0;
       const TModalRunner Old = SetModalRunner([&Opened](QDialog& Dialog) {
         auto* Box = qobject_cast<TFormInputbox*>(&Dialog);
         if (!Box || ++Opened > 1) return int(QDialog::Rejected);
         Box->EditInput->setText(QStringLiteral("Default"));
         return int(QDialog::Accepted);
       });
       W.Main->BtnAddFontFormatClick();
       SetModalRunner(Old);
     },
     "Ein Schriftstil namens „default“ ist bereits vorhanden.", nullptr},
    {"project-binary",
     [](WindowMessages& W) {
       W.F.OpenFileAnswer = W.F.Path("binary.ini");
       W.Main->mnuOpenProjectClick();
     },
     "Das Projekt „%1“ kann nicht geöffnet werden: es enthält Binärdaten, nicht den Text einer Projektdatei",
     "binary.ini"},
    {"sound-without-sound",
     [](WindowMessages& W) {
       W.Main->ChkSound->setChecked(true);
       W.Main->EditSoundFile->setText(W.F.Path("silent.wav"));
       W.Main->BtnPreviewClick();
       // Unchanged again: opening a project asks nothing.
       W.Main->LoadProject(W.F.ExampleFile());
     },
     "Die Vorschau konnte nicht erstellt werden: Die Tondatei „%1“ kann nicht verwendet werden: Die Datei endet vor "
     "den 22664 Byte Ton, die ihr Kopf verspricht",
     "silent.wav"},
    {"no-file-manager",
     [](WindowMessages& W) {
       W.F.UrlOpenerAnswer = false;
       W.Main->BrowseOutputFolder(W.F.Path("out"));
       W.F.UrlOpenerAnswer = true;
     },
     "Es konnte kein Dateimanager gestartet werden, um den Zielordner zu zeigen. Die veröffentlichten Dateien liegen "
     "in „%1“.",
     "out"},
};

TEST_F(Refusals, AreShownInTheChosenLanguage) {
  ASSERT_EQ(::mkfifo(F.Path("pipe.swf").toLocal8Bit().constData(), 0600), 0);
  Write(F.Path("notes.swf"), "no movie here");
  Write(F.Path("empty.swf"), "");
  Write(F.Path("lzma.swf"), QByteArray("ZWS\x0d", 4) + QByteArray(20, '\x5d'));
  Write(F.Path("photo.jpg"), QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11) + QByteArray(300, '\x07'));
  Write(F.Path("binary.ini"), QByteArray("PK\x03\x04\x14\x00\x00\x00", 8));
  Write(F.Path("silent.wav"), EmptyWave());
  ASSERT_TRUE(QDir().mkpath(F.Path("out")));
  Main->SelectLanguage("Deutsch");
  for (const TRefusal& R : RefusalCases) Expect(R, true);
  Main->SelectLanguage("English");
  for (const TRefusal& R : RefusalCases) Expect(R, false);
}

// The save dialog's refusal of no name, in the language.
TEST_F(WindowMessages, TheSaveDialogAsksForAFileInTheLanguage) {
  Main->SelectLanguage("Deutsch");
  TFormSaveProject& Save = *Windows->FormSaveProject;
  Save.EditFile->setText(QStringLiteral("   "));
  Save.BtnOkClick();
  EXPECT_EQ(F.QuestionsAsked, QStringList{Str("Bitte wählen Sie eine Projektdatei")});
}

// The template files left out, and why, in the status line's tooltip; worded
// anew at a switch of language.
TEST(WindowMessagesOfTemplates, TheTemplatesLeftOutAreListedInTheLanguage) {
  TMainWindowFixture F;
  F.SetSetting("AutoPreview", false);
  F.SetSetting("AutoUpdate", false);
  Write(QDir(F.ProgramFolder()).filePath("background/Nature/broken.swf"), "not a template");
  TFormMain& Main = *F.Start().FormMain;
  Main.SelectLanguage("Deutsch");
  QCoreApplication::processEvents();  // the status line hears of the switch
  EXPECT_EQ(Main.LblStatus->text().toStdString(),
            "Einige Vorlagendateien konnten nicht gelesen werden und wurden weggelassen.");
  EXPECT_EQ(Main.LblStatus->toolTip().toStdString(),
            "Eine Vorlagendatei konnte nicht gelesen werden und wurde weggelassen:\nbackground/Nature/broken.swf: "
            "Keine SWF-Datei (sie beginnt nicht mit „FWS“ oder „CWS“)");
  Main.SelectLanguage("English");
  EXPECT_EQ(Main.LblStatus->toolTip().toStdString(),
            "One template file could not be read and was left out:\nbackground/Nature/broken.swf: Not an SWF file (it "
            "does not start with \"FWS\" or \"CWS\")");
}

// Without effect templates the add buttons say why they are off.
TEST(WindowMessagesOfTemplates, TheAddButtonsSayInTheLanguageThatTemplatesAreMissing) {
  TMainWindowFixture F({.Templates = false});
  F.SetSetting("AutoPreview", false);
  F.SetSetting("AutoUpdate", false);
  TFormMain& Main = *F.Start().FormMain;
  Main.SelectLanguage("Deutsch");
  EXPECT_FALSE(Main.BtnAddText->isEnabled());
  EXPECT_EQ(Main.BtnAddText->toolTip().toStdString(), "Neben dem Programm wurden keine Vorlagen für Texteffekte gefunden.");
  EXPECT_EQ(Main.BtnAddSWF->toolTip().toStdString(), "Neben dem Programm wurden keine Vorlagen für Bildeffekte gefunden.");
  Main.SelectLanguage("English");
  EXPECT_EQ(Main.BtnAddImage->toolTip().toStdString(), "No image effect templates were found beside the program.");
}

// Where no browser can be started, every link says so and names its page.
TEST_F(WindowMessages, WithoutABrowserEveryLinkSaysSoInTheLanguage) {
  struct TLink {
    const char* Name;
    std::function<void()> Click;
    QUrl Page;
  };
  auto ClickLabel = [](QWidget& Window, const char* Name) {
    auto* Label = Window.findChild<QLabel*>(QLatin1String(Name));
    ASSERT_NE(Label, nullptr) << Name;
    QMouseEvent Release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(Label, &Release);
  };
  auto MainLink = [this](const char* Name, const QUrl& Page) {
    auto* Label = Main->findChild<QLabel*>(QLatin1String(Name));
    ASSERT_NE(Label, nullptr) << Name;
    emit Label->linkActivated(Page.toString());
  };
  auto Action = [this](const char* Name) {
    auto* Entry = Main->findChild<QAction*>(QLatin1String(Name));
    ASSERT_NE(Entry, nullptr) << Name;
    Entry->trigger();
  };
  const TLink Links[] = {
      {"Help menu", [&] { Action("mnuHelp"); }, LocalHelpUrl(F.ProgramFolder())},
      {"Contact menu", [&] { Action("mnuContact"); }, ContactUrl()},
      {"web site on the About page", [&] { MainLink("LblWebsiteURL", WebSiteUrl()); }, WebSiteUrl()},
      {"contact on the About page", [&] { MainLink("LblContactUsURL", ContactUrl()); }, ContactUrl()},
      {"help on font styles", [&] { emit Main->findChild<QPushButton*>("LblFontFAQ")->clicked(); }, FontHelpUrl()},
      {"update prompt's Yes", [&] { Windows->FormUpdate->BtnYesClick(); }, UpdateUrl(StrProgramVersion)},
      {"About window's web site", [&] { ClickLabel(*Windows->FormAbout, "LblWebsiteURL"); }, WebSiteUrl()},
      {"About window's contact", [&] { ClickLabel(*Windows->FormAbout, "LblContactUsURL"); }, ContactUrl()},
      {"input text dialog's help", [&] { Windows->FormInputText->LblHelpClick(); }, TimingHelpUrl()},
      {"add image dialog's help", [&] { Windows->FormAddImage->LblHelpClick(); }, TimingHelpUrl()},
      {"one-by-one notice's help", [&] { ClickLabel(*Windows->FormOneByOneAlert, "LblHelp"); }, TimingHelpUrl()},
      {"player notice's download page", [&] { ClickLabel(*Windows->FormFlashCheck, "LblAdobe"); },
       FlashPlayerDownloadUrl()},
  };
  Main->SelectLanguage("Deutsch");
  F.UrlOpenerAnswer = false;
  for (const TLink& Link : Links) {
    SCOPED_TRACE(Link.Name);
    F.UrlsOpened.clear();
    F.QuestionsAsked.clear();
    Link.Click();
    ASSERT_EQ(F.UrlsOpened, QStringList{Link.Page.toString()});
    const QString Address = Link.Page.isLocalFile() ? Native(Link.Page.toLocalFile()) : Link.Page.toString();
    EXPECT_EQ(F.QuestionsAsked,
              QStringList{Str("Es konnte kein Webbrowser gestartet werden, um die Seite „%1“ zu öffnen.").arg(Address)});
  }
  // Where a browser starts, nothing more is said.
  F.UrlOpenerAnswer = true;
  F.QuestionsAsked.clear();
  Links[0].Click();
  EXPECT_EQ(F.QuestionsAsked, QStringList());

  // The box itself, for a person to look at.
  F.UrlOpenerAnswer = false;
  for (const char* Language : {"Deutsch", "English"}) {
    Main->SelectLanguage(Str(Language));
    TRealQuestions Real;
    TBoxSeen Seen;
    AnswerNextBox(Seen, QMessageBox::Ok, QStringLiteral("no-browser-%1").arg(Str(Language).toLower()));
    Links[1].Click();
    EXPECT_TRUE(Seen.Shown) << Language;
  }
}

// Closing the main window while a capture runs: a note in the language says
// why, without a modal loop, so the capture goes on to Stop; once the publish
// is over the note is gone and the window closes as ever.
class CloseDuringCapture : public WindowMessages {
protected:
  void SetUp() override {
    WindowMessages::SetUp();
    Main->LoadProject(F.ExampleFile());
    Capture = Windows->FormPublishImage.get();
    OldModal = SetModalRunner([this](QDialog&) {
      Windows->FormPublish->RdoPublishGIF->click();
      Windows->FormPublish->EditFrameRate->setValue(24);
      Windows->FormPublish->ChkBrowseOutputFolder->setChecked(false);
      return int(QDialog::Accepted);
    });
  }
  void TearDown() override {
    SetModalRunner(std::move(OldModal));
    WindowMessages::TearDown();
  }

  TFormPublishImage* Capture = nullptr;
  TModalRunner OldModal;
};

TEST_F(CloseDuringCapture, SaysWhyAndTheCaptureGoesOn) {
  for (const char* Language : {"Deutsch", "English"}) {
    SCOPED_TRACE(Language);
    Main->SelectLanguage(Str(Language));
    const QString Gif = F.Path(Str(Language) + QStringLiteral(".gif"));
    F.SaveFileAnswer = Gif;
    bool WaitedInClose = false;
    bool InClose = false;
    bool VisibleAfterClose = false;
    QString Note;
    int LastFrame = 0;
    const QMetaObject::Connection Frames =
        QObject::connect(Capture, &TFormPublishImage::FrameCaptured, Capture, [&](int Count) {
          LastFrame = Count;
          if (Count == 2) {
            // Runs only in a loop nested in the close: a modal box would hold
            // the capture there. It is closed again, so the test goes on.
            QTimer::singleShot(0, Main, [&] {
              if (!InClose) return;
              WaitedInClose = true;
              if (QWidget* Modal = QApplication::activeModalWidget()) Modal->close();
            });
            InClose = true;
            Main->close();
            InClose = false;
            VisibleAfterClose = Main->isVisible();
            QMessageBox* Box = Main->PublishRunningNote();
            ASSERT_NE(Box, nullptr);
            EXPECT_TRUE(Box->isVisible());
            Note = Box->text();
            EXPECT_FALSE(SaveScreenshot(std::vector<QWidget*>{Main, Capture, Box},
                                        QStringLiteral("close-during-capture-%1").arg(Str(Language).toLower()))
                             .isEmpty());
          }
          if (Count == 4) QTest::mouseClick(Capture->BtnStop, Qt::LeftButton);
        });
    F.QuestionsAsked.clear();
    QTest::mouseClick(Main->BtnPublish, Qt::LeftButton);
    QObject::disconnect(Frames);

    EXPECT_FALSE(WaitedInClose) << "the note held the capture in a modal loop";
    EXPECT_TRUE(VisibleAfterClose);
    EXPECT_EQ(F.QuestionsAsked, QStringList()) << "nothing was asked while the capture ran";
    const QString Expected =
        Str(Language) == QStringLiteral("Deutsch")
            ? Str("Die Veröffentlichung läuft noch: Beenden Sie sie zuerst mit „Stopp“ im Veröffentlichungsfenster "
                  "und schließen Sie dann das Programm.")
            : Str("The publish is still running: stop it first with \"Stop\" in the publish window, then close the "
                  "program.");
    EXPECT_EQ(Note.toStdString(), Expected.toStdString());
    EXPECT_EQ(LastFrame, 4);
    const QJsonObject Info = QJsonDocument::fromJson(PillowGifInfo(Gif)).object();
    EXPECT_EQ(Info["n_frames"].toInt(), 4);
    // The publish is over: its note with it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Main->PublishRunningNote(), nullptr);
    EXPECT_TRUE(Main->isVisible());
  }
  // Now a close asks, as ever, and closes.
  F.QuestionAnswer = QMessageBox::No;
  Main->close();
  EXPECT_EQ(F.QuestionsAsked.size(), 1);
  EXPECT_FALSE(Main->isVisible());
}

// Closed twice while a capture runs: the one note is said again, no second
// box opens, and once the publish is over no note is left.
TEST_F(CloseDuringCapture, ClosedTwiceShowsOneNoteAndLeavesNone) {
  F.SaveFileAnswer = F.Path(QStringLiteral("twice.gif"));
  const auto ShownNotes = [this] {
    const QList<QMessageBox*> Boxes = Main->findChildren<QMessageBox*>();
    return std::count_if(Boxes.begin(), Boxes.end(), [](const QMessageBox* Box) { return Box->isVisible(); });
  };
  qsizetype NotesAfterSecondClose = -1;
  const QMetaObject::Connection Frames =
      QObject::connect(Capture, &TFormPublishImage::FrameCaptured, Capture, [&](int Count) {
        if (Count == 2 || Count == 3) Main->close();
        if (Count == 3) NotesAfterSecondClose = ShownNotes();
        if (Count == 4) QTest::mouseClick(Capture->BtnStop, Qt::LeftButton);
      });
  QTest::mouseClick(Main->BtnPublish, Qt::LeftButton);
  QObject::disconnect(Frames);
  EXPECT_EQ(NotesAfterSecondClose, 1);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(ShownNotes(), 0) << "a note is left after the publish";
  EXPECT_EQ(Main->PublishRunningNote(), nullptr);
  EXPECT_TRUE(Main->isVisible());
}

}  // namespace
}  // namespace lumivox::test
