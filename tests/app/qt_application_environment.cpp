// The window tests need one QApplication for the whole run, made before the
// first test and kept until the end.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "tests/remove_tree.h"

namespace {

class QtApplicationEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    if (QCoreApplication::instance())
      return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    UseOwnHome();
    // The preview's web view shares its GL contexts; this must come first.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    App = std::make_unique<QApplication>(Argc, Argv);
  }
  void TearDown() override {
    App.reset();
    if (!Home.empty())
      lumivox::test::RemoveTree(QString::fromStdString(Home));
  }

private:
  // Settings, the preview file and the documents folder go into a home of
  // this run's own, so tests never touch the user's files nor each other's,
  // and nothing is left in the temporary folder.
  void UseOwnHome() {
    std::string Pattern = QDir::tempPath().toStdString() + "/app_tests-home-XXXXXX";
    if (!mkdtemp(Pattern.data()))
      return;
    Home = Pattern;
    qputenv("HOME", Home.c_str());
    qputenv("XDG_CONFIG_HOME", (Home + "/.config").c_str());
    qputenv("XDG_DATA_HOME", (Home + "/.local/share").c_str());
    qputenv("XDG_CACHE_HOME", (Home + "/.cache").c_str());
    // Qt and the sound library put their runtime folders here too, rather
    // than beside it in the temporary folder.
    const std::string Runtime = Home + "/runtime";
    if (::mkdir(Runtime.c_str(), 0700) == 0)
      qputenv("XDG_RUNTIME_DIR", Runtime.c_str());
  }

  std::string Home;
  int Argc = 1;
  char Name[10] = "app_tests";
  char* Argv[2] = {Name, nullptr};
  std::unique_ptr<QApplication> App;
};

const auto* const Environment = ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

}  // namespace
