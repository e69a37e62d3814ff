// The test player as later tests call it: trace lines on standard output,
// frames as PNG files, a clear message and exit status for a bad movie.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace {

const QString TestData = [] {
  const QString Beside = QStringLiteral(LUMIVOX_SOURCE_DIR "/../shared/testdata");
  return QFileInfo::exists(Beside) ? Beside : QStringLiteral(LUMIVOX_SOURCE_DIR "/../../shared/testdata");
}();

struct TResult {
  int Status = -1;
  QString Out, Err;
};

TResult TestPlay(const QStringList& Arguments) {
  QProcess Process;
  Process.start(QStringLiteral(LUMIVOX_TESTPLAY), Arguments);
  TResult R;
  // Above the tool's own bound of 120 s a movie, for the two movies a test plays.
  if (!Process.waitForFinished(600000)) {
    Process.kill();
    Process.waitForFinished();
    return R;
  }
  R.Status = Process.exitStatus() == QProcess::NormalExit ? Process.exitCode() : -1;
  R.Out = QString::fromUtf8(Process.readAllStandardOutput());
  R.Err = QString::fromUtf8(Process.readAllStandardError());
  return R;
}

QString TraceFile(const QString& Name) {
  QFile File(TestData + "/as/" + Name + ".swf.trace");
  return File.open(QIODevice::ReadOnly) ? QString::fromUtf8(File.readAll()) : QString();
}

TEST(TestPlayTest, PrintsTheTraceLinesOfEachMovie) {
  const QString A = TestData + "/swf/trace__math-constants-5.swf";
  const QString B = TestData + "/swf/trace__settarget-5.swf";
  const TResult One = TestPlay({A});
  EXPECT_EQ(One.Status, 0) << One.Err.toStdString();
  EXPECT_EQ(One.Out, TraceFile("math-constants-5"));
  const TResult Two = TestPlay({A, B, "--frames", "10"});
  EXPECT_EQ(Two.Status, 0) << Two.Err.toStdString();
  EXPECT_EQ(Two.Out, "== " + A + "\n" + TraceFile("math-constants-5") + "== " + B + "\n" + TraceFile("settarget-5"));
}

TEST(TestPlayTest, WritesChosenFramesAsPictures) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  const QString Movie = TestData + "/swf/image__blend-mode-add-8.swf";
  const TResult R = TestPlay({Movie, "--frames", "3", "--png-dir", Dir.path(), "--png-frames", "0,2"});
  EXPECT_EQ(R.Status, 0) << R.Err.toStdString();
  const QStringList Expected = {"image__blend-mode-add-8-0.png", "image__blend-mode-add-8-2.png"};
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files, QDir::Name), Expected);
  const QImage Frame(Dir.filePath("image__blend-mode-add-8-2.png"));
  EXPECT_EQ(Frame.size(), QSize(240, 240));
}

TEST(TestPlayTest, ABadMovieGivesStatusOneAndSaysWhy) {
  const QString Good = TestData + "/swf/trace__math-constants-5.swf";
  const QString Bad = QStringLiteral(LUMIVOX_SOURCE_DIR "/README.md");
  const TResult R = TestPlay({Bad, Good});
  EXPECT_EQ(R.Status, 1);
  EXPECT_TRUE(R.Err.contains(Bad + ": Not an SWF movie (no FWS or CWS signature)\n")) << R.Err.toStdString();
  // The movies after it still play.
  EXPECT_TRUE(R.Out.endsWith(TraceFile("math-constants-5")));
  EXPECT_EQ(TestPlay({"--frames", "0", Good}).Status, 2);
  EXPECT_EQ(TestPlay({}).Status, 2);
}

}  // namespace
