// A movie's requests to open web pages reach the host as signals; the page
// opens nothing and keeps playing. Clicks reach the movie's handlers, and
// FlashVars reach its main timeline.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <string>
#include <vector>

#include "tests/player/player_test_util.h"

namespace lumivox::test {
namespace {

class NavigationTest : public PlayerTest {
protected:
  void SetUp() override {
    PlayerTest::SetUp();
    Connection = QObject::connect(&Player(), &TFlashPlayerControl::NavigationRequest,
                                  [this](const QString& Url, const QString& Target) { Requests << Url + " (" + Target + ")"; });
  }
  void TearDown() override {
    QObject::disconnect(Connection);
    Player().SetFlashVars(QString());
    PlayerTest::TearDown();
  }

  void LoadScript(const std::string& Source) {
    std::string Log;
    const auto Bytes = CompileFrameScriptMovie(Source, Log);
    ASSERT_FALSE(Bytes.empty()) << Log;
    Load(Bytes);
  }

  // A refused navigation is reported by the browser side, a little later.
  void WaitForRequests(int Count) {
    QElapsedTimer Clock;
    Clock.start();
    while (Requests.size() < Count && Clock.elapsed() < 120000) {
      QEventLoop Loop;
      QTimer::singleShot(10, &Loop, &QEventLoop::quit);
      Loop.exec();
    }
  }

  QStringList Requests;

private:
  QMetaObject::Connection Connection;
};

TEST_F(NavigationTest, RequestsAreReportedWithTheirTargetsAndThePageStays) {
  // The player page's own address would reload the page and lose the player.
  // (One same-window request a frame: a second one in the same frame would
  // replace the first before the browser hears of it.)
  LoadScript(R"(
    getURL("http://example.com/new", "_blank");
    getURL("http://example.com/here", "_self");
    getURL("player.html");
    n = 0;
    this.onEnterFrame = function () {
      n++;
      if (n == 1) getURL("http://example.com/same");
      trace("still " + n);
    };
  )");
  Player().Step(3);
  WaitForRequests(4);
  // Same-window requests go through the page's refusal, which the browser
  // reports on its own schedule: the order is not the movie's.
  std::vector<std::string> Seen;
  for (const QString& R : Requests) Seen.push_back(R.toStdString());
  std::sort(Seen.begin(), Seen.end());
  ASSERT_EQ(Seen.size(), 4u) << Requests.join(", ").toStdString();
  EXPECT_EQ(Seen[0].rfind("file://", 0), 0u) << Seen[0];
  EXPECT_NE(Seen[0].find("/player/player.html ()"), std::string::npos) << Seen[0];
  EXPECT_EQ(std::vector<std::string>(Seen.begin() + 1, Seen.end()),
            (std::vector<std::string>{"http://example.com/here (_self)", "http://example.com/new (_blank)",
                                      "http://example.com/same ()"}));
  // Still the same movie, still playing.
  Traces.clear();
  Player().Step(2);
  EXPECT_EQ(Traces.join('|').toStdString(), "still 3|still 4");
}

TEST_F(NavigationTest, AClickRunsTheReleaseHandlerWithTheFlashVars) {
  Player().SetFlashVars("clickTAG=http%3A%2F%2Fclick.example%2Fland%3Fa%3D1%26b%3D2&other=x");
  LoadScript(R"(
    stop();
    createEmptyMovieClip("box", 1);
    box.beginFill(0x00FF00);
    box.moveTo(10, 10); box.lineTo(60, 10); box.lineTo(60, 60); box.lineTo(10, 60); box.lineTo(10, 10);
    box.endFill();
    box.onRelease = function () { trace("release"); getURL(_level0.clickTAG, "_top"); };
    trace(_level0.other);
  )");
  Player().Step();
  Player().Click(QPoint(100, 100));  // beside the box
  Player().Step();
  EXPECT_TRUE(Requests.isEmpty());
  Player().Click(QPoint(30, 30));
  EXPECT_EQ(Requests.join('|').toStdString(), "http://click.example/land?a=1&b=2 (_top)");
  EXPECT_EQ(Traces.join('|').toStdString(), "x|release");
}

}  // namespace
}  // namespace lumivox::test
