// The window's publish and the names it writes: each file its own name, the
// names it asks about the names it writes, Enter on the replace question
// replacing nothing, and the project file never an output.
#include "app/mainwindow/form_main.h"
#include "app/mainwindow/program_windows.h"
#include "app/windows/publish_windows.h"
#include "tests/app/file_bytes.h"
#include "tests/app/main_window_fixture.h"
#include "tests/app/real_questions.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

namespace lumivox::test {
namespace {

class PublishWindowNames : public TShownMainWindowTest {
protected:
  void SetUp() override {
    TShownMainWindowTest::SetUp();
    if (HasFatalFailure()) return;
    Main->LoadProject(F.ExampleFile());
  }
  void TearDown() override { SetModalRunner(std::move(OldModal)); }

  // The options window answers OK with an SWF publish, the GIF for mobile
  // devices and the page as given.
  void ChooseSwf(bool Mobile, bool Page) {
    OldModal = SetModalRunner([this, Mobile, Page](QDialog&) {
      TFormPublish& Options = *Windows->FormPublish;
      Options.RdoPublishSWF->click();
      Options.ChkMobileDevices->setChecked(Mobile);
      Options.ChkHTMLFile->setChecked(Page);
      Options.ChkBrowseOutputFolder->setChecked(false);
      Options.EditFrameRate->setValue(24);
      return int(QDialog::Accepted);
    });
  }

  QString Listing() const {
    return QDir(F.Path(QString())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).join(u' ');
  }

  TModalRunner OldModal;
};

// An SWF with its GIF and page, the name typed as a GIF's: the movie, the
// GIF and the page each get a name of their own; the question named the
// three old files the publish then replaced, and nothing else was written.
TEST_F(PublishWindowNames, AnSwfNamedAsAGifWritesTheMovieTheGifAndThePageEachUnderItsOwnName) {
  ChooseSwf(true, true);
  const QString Swf = F.Path(QStringLiteral("koll.swf"));
  const QString Gif = F.Path(QStringLiteral("koll.gif"));
  const QString Page = F.Path(QStringLiteral("koll.html"));
  for (const QString& Old : {Swf, Gif, Page}) Write(Old, "old");
  F.SaveFileAnswer = Gif;
  F.QuestionAnswer = QMessageBox::Yes;
  QTest::mouseClick(Main->BtnPublish, Qt::LeftButton);

  ASSERT_EQ(F.QuestionsAsked.size(), 1) << F.QuestionsAsked.join(u'|').toStdString();
  EXPECT_TRUE(F.QuestionsAsked[0].endsWith(QStringLiteral("\n\n") + QStringList{Swf, Gif, Page}.join(u'\n')))
      << F.QuestionsAsked[0].toStdString();
  EXPECT_TRUE(Contents(Swf).startsWith("FWS") || Contents(Swf).startsWith("CWS")) << Contents(Swf).left(8).toStdString();
  EXPECT_TRUE(Contents(Gif).startsWith("GIF89a")) << Contents(Gif).left(8).toStdString();
  EXPECT_TRUE(Contents(Page).contains("<embed src=\"koll.swf\"")) << Contents(Page).toStdString();
  EXPECT_TRUE(Contents(Page).contains("<img src=\"koll.gif\"")) << Contents(Page).toStdString();
  EXPECT_EQ(Listing().toStdString(), "koll.gif koll.html koll.swf");
  EXPECT_EQ(Main->LblPublishFileList->text().toStdString(), "koll.swf, koll.gif");
}

// The question that replaces a file has No as its default: an Enter meant
// for something else replaces nothing.
TEST_F(PublishWindowNames, EnterOnTheReplaceQuestionAnswersNo) {
  ChooseSwf(false, false);
  const QString Old = F.Path(QStringLiteral("keep.swf"));
  Write(Old, "old banner");
  F.SaveFileAnswer = Old;
  TRealQuestions Real;
  bool Shown = false;
  bool NoIsDefault = false;
  WhenModalOpens<QMessageBox>(
      [&](QMessageBox& Box) {
        Shown = true;
        NoIsDefault = Box.defaultButton() == Box.button(QMessageBox::No);
      },
      [](QMessageBox& Box) { QTest::keyClick(&Box, Qt::Key_Return); });
  QTest::mouseClick(Main->BtnPublish, Qt::LeftButton);
  EXPECT_TRUE(Shown);
  EXPECT_TRUE(NoIsDefault);
  EXPECT_EQ(Contents(Old), QByteArray("old banner"));
  EXPECT_EQ(Listing().toStdString(), "keep.swf");
}

// The project opened from a file is never an output, whatever name stands
// for it: the window says which file it is and leaves it as it was.
TEST_F(PublishWindowNames, TheProjectFileIsRefusedAsAnOutputEvenThroughALink) {
  const QString Project = F.Path(QStringLiteral("proj.ini"));
  ASSERT_TRUE(QFile::copy(F.ExampleFile(), Project));
  F.OpenFileAnswer = Project;
  Main->mnuOpenProjectClick();
  const QByteArray Before = Contents(Project);
  const QString Link = F.Path(QStringLiteral("proj.swf"));
  ASSERT_EQ(::symlink("proj.ini", QFile::encodeName(Link).constData()), 0);
  ChooseSwf(false, false);
  F.SaveFileAnswer = Link;
  F.QuestionsAsked.clear();
  F.QuestionAnswer = QMessageBox::Yes;
  QTest::mouseClick(Main->BtnPublish, Qt::LeftButton);
  EXPECT_EQ(F.QuestionsAsked.join(u'|').toStdString(),
            "Cannot write the SWF file " + Link.toStdString() + ": it is the project file " + Project.toStdString());
  EXPECT_TRUE(Contents(Project) == Before);
  EXPECT_EQ(Listing().toStdString(), "proj.ini proj.swf");
}

}  // namespace
}  // namespace lumivox::test
