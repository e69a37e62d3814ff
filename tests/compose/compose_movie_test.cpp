// The banner's frames, depths and scripts as npm swf-parser and avm1-parser
// read them.
#include "compose/compose_movie.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "compose/file_paths.h"
#include "compose_test_util.h"
#include "swf/codepage.h"

namespace lumivox {
namespace {

using namespace test;

std::vector<std::string> Compose(TTestProject& P, const TTempFolder& Temp, const std::string& Prefix = "") {
  const std::string Out = Temp.Path("banner.swf");
  ComposeMovie(P.Snapshot, Utf8ToUtf16(Out), Prefix);
  return CheckSWFFile(Out);
}

// The main timeline's tags without their paths, sprites' inner tags left out.
std::vector<std::string> MainTags(const std::vector<std::string>& Report) {
  std::vector<std::string> Out;
  for (const auto& L : LinesStartingWith(Report, "tag /")) {
    const size_t Space = L.find(' ', 4);
    const std::string Path = L.substr(4, Space - 4);
    if (std::count(Path.begin(), Path.end(), '/') != 1) continue;
    Out.push_back(L.substr(Space + 1));
  }
  return Out;
}

// The main timeline's frame scripts, in order.
std::vector<std::string> MainScripts(const std::vector<std::string>& Report) {
  std::vector<std::string> Out;
  for (const auto& L : LinesStartingWith(Report, "actions /")) {
    const size_t Colon = L.find(": ");
    const std::string Path = L.substr(8, Colon - 8);
    if (std::count(Path.begin(), Path.end(), '/') != 1) continue;
    Out.push_back(L.substr(Colon + 2));
  }
  return Out;
}

int CountOf(const std::vector<std::string>& Lines, const std::string& Text) {
  return static_cast<int>(std::count(Lines.begin(), Lines.end(), Text));
}

TEST(ComposeMovie, MinimalProjectHasMaskStartLoopstartAndEndFrames) {
  TTestProject P;
  P.Snapshot.DisplayOneByOne = true;  // no timed-mode Stop frame
  TTempFolder Temp;
  const auto Report = Compose(P, Temp);
  ASSERT_EQ(ErrorLines(Report), std::vector<std::string>{});
  EXPECT_EQ(LinesStartingWith(Report, "header"), std::vector<std::string>{"header version=8 frames=4"});
  EXPECT_EQ(MainScripts(Report),
            (std::vector<std::string>{
                "Push(string:\"movieShapeMaskMC\") GetVariable Push(sint32:1,string:\"this\") GetVariable "
                "Push(string:\"setMask\") CallMethod Pop",
                "Play", "Play", "GotoLabel(\"loopstart\") Play"}));
  const auto Tags = MainTags(Report);
  EXPECT_EQ(CountOf(Tags, "ShowFrame"), 4);
  EXPECT_EQ(CountOf(Tags, "FrameLabel \"loopstart\""), 1);
}

}  // namespace
}  // namespace lumivox
