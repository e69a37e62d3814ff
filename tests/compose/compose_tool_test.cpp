// lumivox-compose: a project file composed into a banner from the command line.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <grp.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "compose/banner_project.h"
#include "compose/file_paths.h"
#include "compose/project_file.h"
#include "compose/template_catalogue.h"
#include "compose_test_util.h"
#include "swf/codepage.h"
#include "tests/compose/fixtures/fixture_templates.h"

namespace lumivox {
namespace {

using namespace test;

#ifdef LUMIVOX_COMPOSE_TOOL

// Runs the tool; its exit status and what it printed.
std::pair<int, std::string> RunTool(const std::string& Args, const std::string& RunIn = "") {
  const std::string Folder = RunIn.empty() ? std::string() : "cd '" + RunIn + "' && ";
  FILE* P = popen((Folder + "'" + LUMIVOX_COMPOSE_TOOL + "' " + Args + " 2>&1").c_str(), "r");
  std::string Out;
  char Buf[512];
  while (fgets(Buf, sizeof(Buf), P)) Out += Buf;
  const int Status = pclose(P);
  return {WIFEXITED(Status) ? WEXITSTATUS(Status) : -1, Out};
}

TEST(ComposeTool, ComposesASavedProjectWithItsTemplates) {
  TProgramFolder Folder;
  TFixtureTemplate Text;
  Text.Kind = TFixtureKind::Text;
  WriteFixtureTemplate(Folder.Path("text/t/fx.swf"), Text);
  TFixtureTemplate Image;
  Image.Kind = TFixtureKind::Image;
  WriteFixtureTemplate(Folder.Path("image/t/fx.swf"), Image);
  TFixtureTemplate Bg;
  WriteFixtureTemplate(Folder.Path("background/t/fx.swf"), Bg);
  TTemplateCatalogue Catalogue;
  Catalogue.Scan(Folder.Path(""));
  TBannerProject Project;
  Project.BgEffectRows = {{u"t", u"fx.swf"}};
  auto Item = NewStageItem(0, false);
  Item->FormattedText = FormattedText({u"Hello"});
  Item->Effect = CloneTemplate(Catalogue.FirstTemplate(TTemplateKind::Text));
  Project.Items.push_back(std::move(Item));
  SaveProject(Project, Catalogue, Utf8ToUtf16(Folder.Path("p.ini")), false);
  const auto [Status, Out] = RunTool("'" + Folder.Path("p.ini") + "' '" + Folder.Path("out.swf") +
                                     "' --program-folder '" + Folder.Path("") + "'");
  ASSERT_EQ(Status, 0) << Out;
  const auto Report = CheckSWFFile(Folder.Path("out.swf"));
  EXPECT_EQ(ErrorLines(Report), std::vector<std::string>{});
  EXPECT_EQ(LinesStartingWith(Report, "header"), std::vector<std::string>{"header version=8 frames=5"});
}

// A project saved with its media, opened by a path relative to the folder
// the tool runs in, still finds its pictures beside it.
TEST(ComposeTool, ARelativeProjectPathFindsTheMediaSavedBesideIt) {
  TProgramFolder Folder;
  WriteFixtureTemplate(Folder.Path("background/t/fx.swf"), TFixtureTemplate{});  // a folder with templates
  TTemplateCatalogue Catalogue;
  ASSERT_TRUE(Filled(40, 30, Qt::red).save(QString::fromStdString(Folder.Path("red.png"))));
  std::filesystem::create_directories(Folder.Path("proj/inner"));
  TBannerProject Project;
  Project.AddBgEffect = false;  // the picture is the banner's one bitmap
  Project.BgImage = true;
  auto Picture = std::make_unique<TBackgroundImage>();
  Picture->FileName = ToStoredPath(Utf8ToUtf16(Folder.Path("red.png")));
  Project.BgImages.push_back(std::move(Picture));
  SaveProject(Project, Catalogue, Utf8ToUtf16(Folder.Path("proj/a.ini")), true);
  std::filesystem::remove(Folder.Path("red.png"));  // only the copy beside the project is left
  struct Case {
    std::string RunIn, Project;
  };
  for (const Case& C : {Case{Folder.Path(""), "proj/a.ini"}, Case{Folder.Path("proj"), "a.ini"},
                        Case{Folder.Path("proj/inner"), "../a.ini"}}) {
    const auto [Status, Out] = RunTool("'" + C.Project + "' '" + Folder.Path("out.swf") + "' --program-folder '" +
                                           Folder.Path("") + "'",
                                       C.RunIn);
    ASSERT_EQ(Status, 0) << Out;
    const auto Report = CheckSWFFile(Folder.Path("out.swf"));
    EXPECT_EQ(ErrorLines(Report), std::vector<std::string>{});
    const auto Tags = LinesStartingWith(Report, "tag ");
    EXPECT_EQ(std::count_if(Tags.begin(), Tags.end(), [](const std::string& L) { return L.find("DefineBitmap") != std::string::npos; }), 1)
        << C.Project << " run in " << C.RunIn;
  }
}

// A template that is not installed leaves its item out; the tool says so
// and still makes the banner.
TEST(ComposeTool, ATemplateThatIsNotInstalledIsReportedAndTheBannerMade) {
  TProgramFolder Folder;
  TFixtureTemplate Text;
  Text.Kind = TFixtureKind::Text;
  std::filesystem::create_directories(Folder.Path("text/Basic"));
  WriteFixtureTemplate(Folder.Path("text/Basic/fx.swf"), Text);
  TTemplateCatalogue Catalogue;
  Catalogue.Scan(Folder.Path(""));
  TBannerProject Project;
  Project.AddBgEffect = false;
  for (const char16_t* Template : {u"fx.swf", u"Wave Rise.swf"}) {
    auto Item = NewStageItem(0, false);
    Item->FormattedText = FormattedText({u"Hello"});
    Item->Effect = std::make_unique<TEffectTemplate>();
    Item->Effect->Theme = u"Basic";
    Item->Effect->Template = Template;
    Project.Items.push_back(std::move(Item));
  }
  SaveProject(Project, Catalogue, Utf8ToUtf16(Folder.Path("p.ini")), false);
  const auto [Status, Out] = RunTool("'" + Folder.Path("p.ini") + "' '" + Folder.Path("out.swf") +
                                     "' --program-folder '" + Folder.Path("") + "'");
  EXPECT_EQ(Status, 0) << Out;
  EXPECT_EQ(Out, "lumivox-compose: The text effect \"Basic/Wave Rise.swf\" is not installed: text item 2 is left out.\n");
  const auto Report = CheckSWFFile(Folder.Path("out.swf"));
  EXPECT_EQ(ErrorLines(Report), std::vector<std::string>{});
}

// Without --program-folder the tool takes the built program's folder, where
// the templates are laid out; a folder without templates is refused.
TEST(ComposeTool, TheProgramFolderIsTheBuiltProgramsUnlessGivenAndMustHoldTemplates) {
  TTempFolder Temp;
  const std::string Project = SourceRoot() + "/data/examples/Summer Sale.ini";
  auto [Status, Out] = RunTool("'" + Project + "' '" + Temp.Path("default.swf") + "'");
  ASSERT_EQ(Status, 0) << Out;
  std::tie(Status, Out) =
      RunTool("'" + Project + "' '" + Temp.Path("given.swf") + "' --program-folder '" LUMIVOX_PROGRAM_FOLDER "'");
  ASSERT_EQ(Status, 0) << Out;
  EXPECT_TRUE(ReadText(Temp.Path("default.swf")) == ReadText(Temp.Path("given.swf")))
      << "the banner differs from the one composed with --program-folder " LUMIVOX_PROGRAM_FOLDER;
  // The sale's effects are in it: one imported template sprite per effect.
  const auto Tags = LinesStartingWith(CheckSWFFile(Temp.Path("default.swf")), "tag /");
  EXPECT_GE(std::count_if(Tags.begin(), Tags.end(), [](const std::string& L) { return L.find("DefineSprite") != std::string::npos; }), 3);

  std::filesystem::create_directories(Temp.Path("empty"));
  std::tie(Status, Out) =
      RunTool("'" + Project + "' '" + Temp.Path("none.swf") + "' --program-folder '" + Temp.Path("empty") + "'");
  EXPECT_EQ(Status, 1);
  EXPECT_EQ(Out, "lumivox-compose: No templates under \"" + Temp.Path("empty") +
                     "/\": give the program folder with --program-folder.\n");
  EXPECT_FALSE(std::filesystem::exists(Temp.Path("none.swf")));
}

// Runs the tool as a user who may not read what only its owner may read.
// Root reads every file whatever its mode, so as root the child takes the
// ids of "nobody" (65534) before it starts the tool.
// Home is the user's home folder there (one that user may write).
std::pair<int, std::string> RunToolAsAnotherUser(const std::vector<std::string>& Args, const std::string& Home) {
  int Pipe[2];
  if (::pipe(Pipe) != 0) return {-1, "no pipe"};
  std::vector<std::string> Words{LUMIVOX_COMPOSE_TOOL};
  Words.insert(Words.end(), Args.begin(), Args.end());
  std::vector<char*> Argv;
  for (std::string& Word : Words) Argv.push_back(Word.data());
  Argv.push_back(nullptr);
  std::vector<std::string> Variables{"HOME=" + Home};
  for (char** Variable = environ; *Variable; ++Variable) {
    if (std::string_view(*Variable).rfind("HOME=", 0) != 0 && std::string_view(*Variable).rfind("XDG_", 0) != 0)
      Variables.emplace_back(*Variable);
  }
  std::vector<char*> Envp;
  for (std::string& Variable : Variables) Envp.push_back(Variable.data());
  Envp.push_back(nullptr);
  const pid_t Child = ::fork();
  if (Child == 0) {
    ::dup2(Pipe[1], 1);
    ::dup2(Pipe[1], 2);
    ::close(Pipe[0]);
    ::close(Pipe[1]);
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      static const char Message[] = "the test cannot take the ids of nobody\n";
      [[maybe_unused]] const ssize_t Written = ::write(2, Message, sizeof Message - 1);
      _exit(126);
    }
    ::execve(Argv[0], Argv.data(), Envp.data());
    _exit(127);
  }
  ::close(Pipe[1]);
  std::string Out;
  char Buf[512];
  for (ssize_t Got; (Got = ::read(Pipe[0], Buf, sizeof Buf)) > 0;) Out.append(Buf, static_cast<size_t>(Got));
  ::close(Pipe[0]);
  int Status = 0;
  ::waitpid(Child, &Status, 0);
  return {WIFEXITED(Status) ? WEXITSTATUS(Status) : -1, Out};
}

// A picture, an SWF file and a sound the tool may not read are left out and
// named with the reason the system gives, and the banner is made.
TEST(ComposeTool, FilesItMayNotReadAreNamedWithTheTrueReason) {
  TProgramFolder Folder;
  namespace fs = std::filesystem;
  WriteFixtureTemplate(Folder.Path("background/t/fx.swf"), TFixtureTemplate{});
  ASSERT_TRUE(Filled(40, 30, Qt::red).save(QString::fromStdString(Folder.Path("media/secret.png"))));
  WriteFixtureTemplate(Folder.Path("media/secret.swf"), TFixtureTemplate{});
  WriteToneWav(Folder.Path("media/secret.wav"), 0.5);
  TTemplateCatalogue Catalogue;
  TBannerProject Project;
  Project.AddBgEffect = false;
  Project.BgImage = true;
  for (const char16_t* File : {u"media\\secret.png", u"media\\secret.swf"}) {
    auto Image = std::make_unique<TBackgroundImage>();
    Image->FileName = File;
    Project.BgImages.push_back(std::move(Image));
  }
  Project.Sound = true;
  Project.SoundFile = u"media\\secret.wav";
  SaveProject(Project, Catalogue, Utf8ToUtf16(Folder.Path("p.ini")), false);
  // Everyone may read the folder, the templates and the project, and write
  // the output; only the media files are their owner's alone.
  fs::permissions(Folder.Path(""), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(Folder.Path("p.ini"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                           fs::perms::others_read);
  fs::create_directories(Folder.Path("out"));
  fs::permissions(Folder.Path("out"), fs::perms::all);
  for (const char* File : {"media/secret.png", "media/secret.swf", "media/secret.wav"})
    fs::permissions(Folder.Path(File), fs::perms::owner_read | fs::perms::owner_write);
  const auto [Status, Out] = RunToolAsAnotherUser(
      {Folder.Path("p.ini"), Folder.Path("out/banner.swf"), "--program-folder", Folder.Path("")}, Folder.Path("out"));
  EXPECT_EQ(Status, 0) << Out;
  // The tool's own lines (a library may warn of a cache it cannot write).
  std::string ToolLines;
  for (size_t Start = 0, End; Start < Out.size(); Start = End + 1) {
    End = Out.find('\n', Start);
    if (End == std::string::npos) End = Out.size();
    if (Out.compare(Start, 17, "lumivox-compose: ") == 0) ToolLines += Out.substr(Start, End - Start) + "\n";
  }
  const std::string Root = Folder.Path("media/");
  EXPECT_EQ(ToolLines, "lumivox-compose: The sound file \"" + Root + "secret.wav\" cannot be read (Permission denied): the banner has no sound.\n"
                 "lumivox-compose: The picture file \"" + Root + "secret.png\" cannot be read (Permission denied): background image 1 is left out.\n"
                 "lumivox-compose: The SWF file \"" + Root + "secret.swf\" cannot be read (Permission denied): background image 2 is left out.\n");
  const auto Report = CheckSWFFile(Folder.Path("out/banner.swf"));
  EXPECT_EQ(ErrorLines(Report), std::vector<std::string>{});
  EXPECT_EQ(LinesStartingWith(Report, "header"), std::vector<std::string>{"header version=8 frames=5"});
}

// A stop signal while the tool composes ends it at once, saying so, with
// 128 + the signal's number: the old file stays and no other file is left
// beside it. The bound on the time is generous: only a tool that composes
// on to the end exceeds it.
TEST(ComposeTool, AStopSignalWhileItComposesKeepsTheOldFileAndLeavesNothing) {
  TProgramFolder Folder;
  WriteFixtureTemplate(Folder.Path("background/t/fx.swf"), TFixtureTemplate{});
  // Noise, which takes the composition seconds to pack; written fast.
  QImage Noise(3000, 3000, QImage::Format_RGB32);
  uint32_t Seed = 12345;
  for (int Y = 0; Y < Noise.height(); ++Y) {
    auto* Line = reinterpret_cast<uint32_t*>(Noise.scanLine(Y));
    for (int X = 0; X < Noise.width(); ++X) Line[X] = Seed = Seed * 1664525u + 1013904223u;
  }
  const std::string Picture = Folder.Path("big.png");
  ASSERT_TRUE(Noise.save(QString::fromStdString(Picture), "PNG", 100));
  TTemplateCatalogue Catalogue;
  TBannerProject Project;
  Project.AddBgEffect = false;
  Project.BgImage = true;
  auto Image = std::make_unique<TBackgroundImage>();
  Image->FileName = Utf8ToUtf16(Picture);
  Project.BgImages.push_back(std::move(Image));
  SaveProject(Project, Catalogue, Utf8ToUtf16(Folder.Path("p.ini")), false);
  std::filesystem::create_directories(Folder.Path("out"));
  WriteText(Folder.Path("out/banner.swf"), "old");

  const int Watch = ::inotify_init1(IN_CLOEXEC);
  ASSERT_GE(Watch, 0);
  ASSERT_GE(::inotify_add_watch(Watch, Picture.c_str(), IN_CLOSE_NOWRITE), 0);
  int Pipe[2];
  ASSERT_EQ(::pipe(Pipe), 0);
  std::vector<std::string> Words{LUMIVOX_COMPOSE_TOOL, Folder.Path("p.ini"), Folder.Path("out/banner.swf"),
                                 "--program-folder", Folder.Path("")};
  std::vector<char*> Argv;
  for (std::string& Word : Words) Argv.push_back(Word.data());
  Argv.push_back(nullptr);
  const pid_t Child = ::fork();
  ASSERT_GE(Child, 0);
  if (Child == 0) {
    ::dup2(Pipe[1], 1);
    ::dup2(Pipe[1], 2);
    ::execv(Argv[0], Argv.data());
    _exit(127);
  }
  ::close(Pipe[1]);
  // The tool has read the picture: it composes.
  pollfd Read{Watch, POLLIN, 0};
  const int Ready = ::poll(&Read, 1, 120000);
  ::close(Watch);
  EXPECT_EQ(Ready, 1) << "the tool never read the picture";
  QElapsedTimer Clock;
  Clock.start();
  ::kill(Child, SIGTERM);
  std::string Out;
  char Buf[512];
  for (ssize_t Got; (Got = ::read(Pipe[0], Buf, sizeof Buf)) > 0;) Out.append(Buf, static_cast<size_t>(Got));
  ::close(Pipe[0]);
  int Status = 0;
  ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
  EXPECT_LT(Clock.elapsed(), 5000) << "the tool composed on after the signal";
  ASSERT_TRUE(WIFEXITED(Status)) << "ended by the signal's default action: " << Out;
  EXPECT_EQ(WEXITSTATUS(Status), 128 + SIGTERM);
  EXPECT_EQ(Out, "lumivox-compose: Stopped by signal SIGTERM\n");
  EXPECT_EQ(ReadText(Folder.Path("out/banner.swf")), "old");
  std::vector<std::string> Left;
  for (const auto& Entry : std::filesystem::directory_iterator(Folder.Path("out"))) Left.push_back(Entry.path().filename());
  EXPECT_EQ(Left, std::vector<std::string>{"banner.swf"});
}

TEST(ComposeTool, FailuresAreReportedWithTheirReason) {
  TTempFolder Temp;
  auto [Status, Out] = RunTool("'" + Temp.Path("none.ini") + "' '" + Temp.Path("out.swf") + "'");
  EXPECT_EQ(Status, 1);
  EXPECT_NE(Out.find("There is no project file \"" + Temp.Path("none.ini") + "\""), std::string::npos) << Out;
  std::tie(Status, Out) = RunTool("only-one.ini");
  EXPECT_EQ(Status, 2);
  EXPECT_NE(Out.find("usage: lumivox-compose"), std::string::npos) << Out;
}

// A picture file of 0 bytes (a failed copy or download) is as good as
// missing: the tool names it, leaves its item out and makes the banner that
// has no such item.
TEST(ComposeTool, AnEmptyPictureLeavesItsItemOutAndSaysSo) {
  TProgramFolder Folder;
  TFixtureTemplate Text;
  Text.Kind = TFixtureKind::Text;
  WriteFixtureTemplate(Folder.Path("text/t/fx.swf"), Text);
  TFixtureTemplate Image;
  Image.Kind = TFixtureKind::Image;
  WriteFixtureTemplate(Folder.Path("image/t/fx.swf"), Image);
  WriteText(Folder.Path("media/sunset.jpg"), "");
  TTemplateCatalogue Catalogue;
  Catalogue.Scan(Folder.Path(""));
  const auto Save = [&](bool WithPicture, const std::string& Name) {
    TBannerProject Project;
    Project.AddBgEffect = false;
    auto Item = NewStageItem(0, false);
    Item->FormattedText = FormattedText({u"Hello"});
    Item->Effect = CloneTemplate(Catalogue.FirstTemplate(TTemplateKind::Text));
    Project.Items.push_back(std::move(Item));
    if (WithPicture) {
      auto Picture = NewStageItem(0, true);
      Picture->ImageFile = u"media\\sunset.jpg";
      Picture->Effect = CloneTemplate(Catalogue.FirstTemplate(TTemplateKind::Image));
      Project.Items.push_back(std::move(Picture));
    }
    SaveProject(Project, Catalogue, Utf8ToUtf16(Folder.Path(Name)), false);
  };
  Save(true, "picture.ini");
  Save(false, "without.ini");
  const std::string Options = "' --program-folder '" + Folder.Path("") + "'";
  auto [Status, Out] = RunTool("'" + Folder.Path("without.ini") + "' '" + Folder.Path("without.swf") + Options);
  ASSERT_EQ(Status, 0) << Out;
  std::tie(Status, Out) = RunTool("'" + Folder.Path("picture.ini") + "' '" + Folder.Path("picture.swf") + Options);
  EXPECT_EQ(Status, 0) << Out;
  EXPECT_EQ(Out, "lumivox-compose: The picture file \"" + Folder.Path("media/sunset.jpg") +
                     "\" is empty: image item 2 is left out.\n");
  EXPECT_TRUE(ReadText(Folder.Path("picture.swf")) == ReadText(Folder.Path("without.swf")))
      << "the banner is not the one without the image item";
  EXPECT_EQ(ErrorLines(CheckSWFFile(Folder.Path("picture.swf"))), std::vector<std::string>{});
}

#endif

}  // namespace
}  // namespace lumivox
