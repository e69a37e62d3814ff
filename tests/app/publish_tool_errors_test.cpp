// lumivox-publish: what a GIF or AVI publish writes on standard error is
// the tool's own lines only, not the web engine's report of how it starts.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace lumivox {
namespace {

#ifdef LUMIVOX_PUBLISH_TOOL

TEST(PublishToolErrors, AGifOrAviPublishLeavesOnlyTheToolsLinesOnStandardError) {
  QTemporaryDir Home, Work, Runtime;
  QFile::setPermissions(Runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
  Environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  Environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
  // A session's own folder, as a desktop gives one (Qt warns of its lack).
  Environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), Runtime.path());
  Environment.insert(QStringLiteral("HOME"), Home.path());
  Environment.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
  // Under the leak checker of a test build: no list of the suppressions it used.
  const QString Leaks = Environment.value(QStringLiteral("LSAN_OPTIONS"));
  Environment.insert(QStringLiteral("LSAN_OPTIONS"), Leaks + (Leaks.isEmpty() ? "" : ":") + "print_suppressions=0");
  const QString Project = QStringLiteral(LUMIVOX_SOURCE_DIR "/data/examples/Valentine.ini");
  for (const char* Out : {"banner.gif", "banner.avi"}) {
    QProcess Process;
    Process.setProcessEnvironment(Environment);
    Process.start(QStringLiteral(LUMIVOX_PUBLISH_TOOL),
                  {Project, Work.filePath(QLatin1String(Out)), QStringLiteral("--max-seconds"), QStringLiteral("1")});
    ASSERT_TRUE(Process.waitForFinished(600000)) << Out;
    const QByteArray Errors = Process.readAllStandardError();
    EXPECT_EQ(Process.exitCode(), 0) << Out << ": " << Errors.toStdString();
    EXPECT_TRUE(QFile::exists(Work.filePath(QLatin1String(Out)))) << Out;
    for (const QByteArray& Line : Errors.split('\n')) {
      EXPECT_TRUE(Line.isEmpty() || Line.startsWith("lumivox-publish: ")) << Out << ": " << Line.toStdString();
    }
    EXPECT_TRUE(Errors.isEmpty() || Errors.endsWith('\n')) << Out;
  }
}

#endif

}  // namespace
}  // namespace lumivox
