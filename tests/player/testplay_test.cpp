// The test player as later tests call it: trace lines on standard output,
// frames as PNG files, a clear message and exit status for a bad movie.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <signal.h>
#include <sys/types.h>

#include <fstream>
#include <string>
#include <vector>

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

// The processes below Root (the web engine's, for the tool), from /proc.
std::vector<pid_t> Descendants(pid_t Root) {
  std::vector<std::pair<pid_t, pid_t>> Parents;  // (pid, parent)
  for (const QString& Name : QDir("/proc").entryList(QDir::Dirs)) {
    bool Ok = false;
    const pid_t Pid = Name.toInt(&Ok);
    if (!Ok) continue;
    std::ifstream Stat("/proc/" + Name.toStdString() + "/stat");
    std::string Line;
    std::getline(Stat, Line);
    // "pid (name) state ppid ...": the name may hold blanks and parentheses.
    const size_t Close = Line.rfind(')');
    if (Close == std::string::npos || Close + 4 >= Line.size()) continue;
    Parents.emplace_back(Pid, static_cast<pid_t>(std::atoi(Line.c_str() + Close + 4)));
  }
  std::vector<pid_t> Found = {Root};
  for (size_t I = 0; I < Found.size(); ++I) {
    for (const auto& [Pid, Parent] : Parents) {
      if (Parent == Found[I]) Found.push_back(Pid);
    }
  }
  Found.erase(Found.begin());
  return Found;
}

// A loaded machine may leave the player unscheduled for many seconds: the
// tool's own bounds are minutes unless --timeout says otherwise. Its web
// engine is held for 15 s while the movie plays, and the run still ends
// with every frame.
TEST(TestPlayTest, APlayerHeldForSecondsStillFinishes) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  const QString Movie = TestData + "/swf/image__blend-mode-add-8.swf";
  QProcess Process;
  Process.start(QStringLiteral(LUMIVOX_TESTPLAY), {Movie, "--frames", "30", "--png-dir", Dir.path()});
  ASSERT_TRUE(Process.waitForStarted(120000));
  // Playing: the first frame's picture is written.
  while (QDir(Dir.path()).isEmpty() && Process.state() == QProcess::Running) Process.waitForFinished(20);
  ASSERT_EQ(Process.state(), QProcess::Running) << "played through before it could be held";
  const std::vector<pid_t> Engine = Descendants(static_cast<pid_t>(Process.processId()));
  ASSERT_FALSE(Engine.empty());
  for (pid_t Pid : Engine) kill(Pid, SIGSTOP);
  QThread::sleep(15);
  for (pid_t Pid : Engine) kill(Pid, SIGCONT);
  ASSERT_TRUE(Process.waitForFinished(600000));
  EXPECT_EQ(Process.exitCode(), 0) << Process.readAllStandardError().toStdString();
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files).size(), 30);
}

}  // namespace
