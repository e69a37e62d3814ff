// What the banner leaves out reaches the user: a template the project names
// that is not installed is said in the window's status line; the publish
// tool finds the templates where the build lays them out, and refuses a
// program folder without any.
#include "app/mainwindow/form_main.h"
#include "app/mainwindow/program_windows.h"
#include "tests/app/main_window_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace lumivox::test {
namespace {

QByteArray ReadAll(const QString& Path) {
  QFile File(Path);
  return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

void WriteAll(const QString& Path, const QByteArray& Bytes) {
  QFile File(Path);
  ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  File.write(Bytes);
}

TEST(MissingTemplate, TheWindowSaysWhichItemItLeavesOutAndKeepsItsTemplateOnSave) {
  TMainWindowFixture F;
  F.SetSetting("AutoPreview", false);
  TFormMain& Main = *F.Start().FormMain;
  const QByteArray Text = "<Txt.StrFormatedText><Line><Txt format=\"default\">Hi</Txt></Line></Txt.StrFormatedText>";
  WriteAll(F.Path("missing.ini"),
           "[OPTIONS]\r\nI_DYNAMICSTAGES=2\r\n"
           "DYNAMICTEXTS_STR_THEME0=Basic\r\nDYNAMICTEXTS_STR_TEMPLATE0=fade.swf\r\nDYNAMICTEXTS_STR_FORMATEDTEXT0=" +
               Text +
               "\r\n"
               "DYNAMICTEXTS_STR_THEME1=Basic\r\nDYNAMICTEXTS_STR_TEMPLATE1=Wave Rise.swf\r\nDYNAMICTEXTS_STR_FORMATEDTEXT1=" +
               Text + "\r\n");
  Main.LoadProject(F.Path("missing.ini"));
  ASSERT_TRUE(Main.ActionPreviewExecute()) << Main.LastPreviewError().toStdString();
  EXPECT_EQ(Main.LblStatus->text(), "The text effect \"Basic/Wave Rise.swf\" is not installed: text item 2 is left out.");

  F.SaveFileAnswer = F.Path("saved.ini");
  ASSERT_TRUE(Main.mnuSaveProjectClick());
  const QByteArray Saved = ReadAll(F.Path("saved.ini"));
  EXPECT_TRUE(Saved.contains("\r\nDYNAMICTEXTS_STR_TEMPLATE1=Wave Rise.swf\r\n")) << Saved.toStdString();
  EXPECT_TRUE(Saved.contains("\r\nDYNAMICTEXTS_STR_FORMATEDTEXT1=" + Text + "\r\n")) << Saved.toStdString();
}

#ifdef LUMIVOX_PUBLISH_TOOL

struct TToolRun {
  int Status = -1;
  QByteArray Out;
  QByteArray Errors;
};

TToolRun Publish(const QStringList& Arguments, const QString& Home) {
  QProcess Process;
  QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
  Environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  Environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
  // The work folder lies under the documents folder: keep it out of the user's.
  Environment.insert(QStringLiteral("HOME"), Home);
  Environment.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
  Process.setProcessEnvironment(Environment);
  Process.start(QStringLiteral(LUMIVOX_PUBLISH_TOOL), Arguments);
  TToolRun Run;
  if (!Process.waitForFinished(600000) || Process.exitStatus() != QProcess::NormalExit) return Run;
  Run.Status = Process.exitCode();
  Run.Out = Process.readAllStandardOutput();
  Run.Errors = Process.readAllStandardError();
  return Run;
}

TEST(MissingTemplate, ThePublishToolFindsTheBuiltTemplatesWithoutAProgramFolder) {
  QTemporaryDir Home, Work;
  const QString Project = QStringLiteral(LUMIVOX_SOURCE_DIR "/data/examples/Summer Sale.ini");
  const TToolRun Run = Publish({Project, Work.filePath("sale.gif")}, Home.path());
  ASSERT_EQ(Run.Status, 0) << Run.Errors.toStdString();
  // The sale's items run for seconds; without its templates the capture
  // found a still banner of two frames.
  EXPECT_TRUE(Run.Out.split('\n').contains("frames 358")) << Run.Out.toStdString();
  EXPECT_TRUE(QFile::exists(Work.filePath("sale.gif")));
}

TEST(MissingTemplate, ThePublishResultSaysWhichItemItLeavesOut) {
  QTemporaryDir Home, Work;
  WriteAll(Work.filePath("missing.ini"),
           "[OPTIONS]\r\nI_DYNAMICSTAGES=1\r\nDYNAMICTEXTS_STR_THEME0=Basic\r\n"
           "DYNAMICTEXTS_STR_TEMPLATE0=Wave Rise.swf\r\nDYNAMICTEXTS_STR_FORMATEDTEXT0=<Txt.StrFormatedText><Line>"
           "<Txt format=\"default\">Hi</Txt></Line></Txt.StrFormatedText>\r\n");
  const TToolRun Run = Publish({Work.filePath("missing.ini"), Work.filePath("banner.swf")}, Home.path());
  ASSERT_EQ(Run.Status, 0) << Run.Errors.toStdString();
  EXPECT_TRUE(Run.Out.split('\n').contains(
      "message The text effect \"Basic/Wave Rise.swf\" is not installed: text item 1 is left out."))
      << Run.Out.toStdString();
  EXPECT_TRUE(QFile::exists(Work.filePath("banner.swf")));
}

TEST(MissingTemplate, ThePublishToolRefusesAProgramFolderWithoutTemplates) {
  QTemporaryDir Home, Work, Empty;
  const QString Project = QStringLiteral(LUMIVOX_SOURCE_DIR "/data/examples/Summer Sale.ini");
  const TToolRun Run =
      Publish({Project, Work.filePath("sale.gif"), "--program-folder", Empty.path()}, Home.path());
  EXPECT_EQ(Run.Status, 1) << Run.Out.toStdString();
  EXPECT_TRUE(Run.Errors.contains("lumivox-publish: No templates under \"" + Empty.path().toUtf8() +
                                  "/\": give the program folder with --program-folder.\n"))
      << Run.Errors.toStdString();
  EXPECT_FALSE(QFile::exists(Work.filePath("sale.gif")));
}

#endif

}  // namespace
}  // namespace lumivox::test
