// The movie build tool: a description it cannot build is refused with the
// reason under the file's name, and no movie is written.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <string>

namespace lumivox::test {
namespace {

// Status is -1 unless the tool exits normally. Errors is its standard error. Written is whether
// the output file exists afterwards.
struct TMovieBuild {
  int Status = -1;
  std::string Errors;
  bool Written = false;
};

// Writes the description to clip.xml in Dir and runs the tool with -o clip.swf, waiting up to five
// minutes.
TMovieBuild BuildMovie(const QTemporaryDir& Dir, const std::string& Description) {
  const QString Source = Dir.filePath("clip.xml");
  QFile File(Source);
  EXPECT_TRUE(File.open(QIODevice::WriteOnly));
  File.write(Description.c_str());
  File.close();
  const QString Out = Dir.filePath("clip.swf");
  QProcess Tool;
  Tool.start(LUMIVOX_MOVIE_BUILD, {Source, "-o", Out});
  EXPECT_TRUE(Tool.waitForFinished(300000));
  TMovieBuild Build;
  // A crash gives -1, so a crashed tool can match neither the refusal code 1 nor success 0.
  Build.Status = Tool.exitStatus() == QProcess::NormalExit ? Tool.exitCode() : -1;
  Build.Errors = Tool.readAllStandardError().toStdString();
  Build.Written = QFile::exists(Out);
  return Build;
}

TEST(MovieBuildTest, ADescriptionOfAnotherElementIsRefusedNamingIt) {
  QTemporaryDir Dir;
  const TMovieBuild Build = BuildMovie(Dir, "<frame><bogus/></frame>\n");
  EXPECT_EQ(Build.Status, 1);
  // The whole error text must match, so even an extra line or a missing newline fails the test.
  EXPECT_EQ(Build.Errors, Dir.filePath("clip.xml").toStdString() +
                              ": the description does not build:\n"
                              "The document element is <frame>; a movie description is a <Flash> or <SWF> element\n");
  EXPECT_FALSE(Build.Written);
}

TEST(MovieBuildTest, AMovieDescriptionBuilds) {
  QTemporaryDir Dir;
  const TMovieBuild Build = BuildMovie(Dir, "<Flash Version=\"8\" FPS=\"12\" XMax=\"20\" YMax=\"20\"><Frame/></Flash>\n");
  EXPECT_EQ(Build.Status, 0) << Build.Errors;
  EXPECT_EQ(Build.Errors, "");
  EXPECT_TRUE(Build.Written);
}

}  // namespace
}  // namespace lumivox::test
