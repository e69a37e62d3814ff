// The window tests need one QApplication for the whole run, made before the
// first test and kept until the end.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

namespace {

class QtApplicationEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    if (QCoreApplication::instance())
      return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    // The preview's web view shares its GL contexts; this must come first.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    App = std::make_unique<QApplication>(Argc, Argv);
  }
  void TearDown() override { App.reset(); }

private:
  int Argc = 1;
  char Name[10] = "app_tests";
  char* Argv[2] = {Name, nullptr};
  std::unique_ptr<QApplication> App;
};

const auto* const Environment = ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

}  // namespace
