// lumivox-compose and the file it writes: a name that is not UTF-8, and a
// disk that fills on the last bytes of the banner.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "compose/banner_project.h"
#include "compose/project_file.h"
#include "compose/template_catalogue.h"
#include "compose_test_util.h"
#include "swf/codepage.h"
#include "tests/compose/fixtures/fixture_templates.h"

namespace lumivox {
namespace {

using namespace test;

#ifdef LUMIVOX_COMPOSE_TOOL

// Runs the tool with Words (bytes as they are) and, when FileSizeLimit is
// not 0, a limit on the size of the files it writes, past which a write
// fails with EFBIG (SIGXFSZ ignored, as a disk that is full fails it).
// Answers its exit status (-1 when a signal ended it) and both streams.
std::pair<int, std::string> RunTool(std::vector<std::string> Words, rlim_t FileSizeLimit = 0) {
  Words.insert(Words.begin(), LUMIVOX_COMPOSE_TOOL);
  std::vector<char*> Argv;
  for (std::string& Word : Words) Argv.push_back(Word.data());
  Argv.push_back(nullptr);
  int Pipe[2];
  if (::pipe(Pipe) != 0) return {-2, "no pipe"};
  const pid_t Child = ::fork();
  if (Child == 0) {
    ::dup2(Pipe[1], 1);
    ::dup2(Pipe[1], 2);
    ::close(Pipe[0]);
    ::close(Pipe[1]);
    if (FileSizeLimit != 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit Limit{FileSizeLimit, FileSizeLimit};
      ::setrlimit(RLIMIT_FSIZE, &Limit);
    }
    ::execv(Argv[0], Argv.data());
    _exit(127);
  }
  ::close(Pipe[1]);
  std::string Out;
  char Buf[512];
  for (ssize_t Got; (Got = ::read(Pipe[0], Buf, sizeof Buf)) != 0;) {
    if (Got < 0 && errno == EINTR) continue;
    if (Got < 0) break;
    Out.append(Buf, static_cast<size_t>(Got));
  }
  ::close(Pipe[0]);
  int Status = 0;
  ::waitpid(Child, &Status, 0);
  return {WIFEXITED(Status) ? WEXITSTATUS(Status) : -1, Out};
}

// A banner with a text item, saved as p.ini in Folder.
void WriteProject(const TProgramFolder& Folder) {
  TFixtureTemplate Text;
  Text.Kind = TFixtureKind::Text;
  WriteFixtureTemplate(Folder.Path("text/t/fx.swf"), Text);
  TTemplateCatalogue Catalogue;
  Catalogue.Scan(Folder.Path(""));
  TBannerProject Project;
  Project.AddBgEffect = false;
  Project.Items.push_back(HelloTextItem(Catalogue));
  SaveProject(Project, Catalogue, Utf8ToUtf16(Folder.Path("p.ini")), false);
  std::filesystem::create_directories(Folder.Path("out"));
}

// A name whose bytes are not UTF-8 would pass through the tool as text and
// come out as another name: it is refused, showing its bytes, and nothing
// is written.
TEST(ComposeToolFiles, AnOutputNameThatIsNotUtf8IsRefusedAndNothingWritten) {
  TProgramFolder Folder;
  WriteProject(Folder);
  const std::string Latin1 = Folder.Path("out/caf\xE9.swf");
  const auto [Status, Out] = RunTool({Folder.Path("p.ini"), Latin1, "--program-folder", Folder.Path("")});
  EXPECT_EQ(Status, 1) << Out;
  EXPECT_EQ(Out, "lumivox-compose: Cannot write the SWF file " + Folder.Path("out/caf\\xE9.swf") +
                     ": its name is not UTF-8; give it a name in UTF-8\n");
  EXPECT_EQ(Entries(Folder.Path("out")), std::vector<std::string>{});
}

// The disk fills on the banner's last bytes (a file-size limit one byte
// short of the banner): the tool fails naming the file the user chose, the
// old file stays as it was and no work file is left.
TEST(ComposeToolFiles, ADiskThatFillsOnTheLastBytesFailsNamingTheFile) {
  TProgramFolder Folder;
  WriteProject(Folder);
  const std::vector<std::string> Options{"--program-folder", Folder.Path(""), "--font-prefix", "F"};
  std::vector<std::string> Whole{Folder.Path("p.ini"), Folder.Path("whole.swf")};
  Whole.insert(Whole.end(), Options.begin(), Options.end());
  const auto [WholeStatus, WholeOut] = RunTool(Whole);
  ASSERT_EQ(WholeStatus, 0) << WholeOut;
  const auto Size = std::filesystem::file_size(Folder.Path("whole.swf"));
  ASSERT_GT(Size, 100u);

  const std::string Banner = Folder.Path("out/banner.swf");
  WriteText(Banner, "old");
  std::vector<std::string> Short{Folder.Path("p.ini"), Banner};
  Short.insert(Short.end(), Options.begin(), Options.end());
  const auto [Status, Out] = RunTool(Short, Size - 1);
  EXPECT_EQ(Status, 1) << Out;
  EXPECT_EQ(Out, "lumivox-compose: Cannot write to file \"" + Banner + "\": File too large\n");
  EXPECT_TRUE(ReadText(Banner) == "old") << "the old file was replaced";
  EXPECT_EQ(Entries(Folder.Path("out")), std::vector<std::string>{"banner.swf"});

  // A limit of the banner's size writes it whole.
  const auto [Fits, FitsOut] = RunTool(Short, Size);
  EXPECT_EQ(Fits, 0) << FitsOut;
  EXPECT_TRUE(ReadText(Banner) == ReadText(Folder.Path("whole.swf")));
}

#endif

}  // namespace
}  // namespace lumivox
