// The chosen language is the program's own, not a window's: the notes, the
// shared texts, the question words and Qt's translations stay as the last
// test that switched them left them. Every window test starts in English,
// whichever tests ran before it in the same process.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QString>
#include <QWidget>

#include "app/language/main_window_language.h"

namespace {

class TEnglishBetweenTests : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override {
    if (!QCoreApplication::instance()) return;
    QWidget Nowhere;
    lumivox::LoadMainWindowLanguage(Nowhere, QString(), {});
  }
};

const bool Added = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new TEnglishBetweenTests);
  return true;
}();

}  // namespace
