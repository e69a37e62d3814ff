// lumivox-compose: a project file composed into a banner from the command line.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <grp.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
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
#include "damaged_files.h"
#include "swf/codepage.h"
#include "tests/child_stop_signals.h"
#include "tests/compose/fixtures/fixture_templates.h"
#include "tests/work_file_hold_pipe.h"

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
  Project.Items.push_back(HelloTextItem(Catalogue));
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

// A project whose background picture is Picture (noise of Size x Size
// pixels, which takes the composition a while to pack), saved as p.ini in
// Folder, with the folder out/ beside it.
void WriteNoiseProject(const TProgramFolder& Folder, const std::string& Picture, int Size) {
  WriteFixtureTemplate(Folder.Path("background/t/fx.swf"), TFixtureTemplate{});
  QImage Noise(Size, Size, QImage::Format_RGB32);
  uint32_t Seed = 12345;
  for (int Y = 0; Y < Noise.height(); ++Y) {
    auto* Line = reinterpret_cast<uint32_t*>(Noise.scanLine(Y));
    for (int X = 0; X < Noise.width(); ++X) Line[X] = Seed = Seed * 1664525u + 1013904223u;
  }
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
}

// The tool started with its output (both streams) to a pipe.
struct TStartedTool {
  pid_t Pid = -1;
  int Output = -1;
};

TStartedTool StartTool(std::vector<std::string> Words, const std::vector<std::string>& Environment,
                       bool IgnoreHangUp) {
  Words.insert(Words.begin(), LUMIVOX_COMPOSE_TOOL);
  std::vector<char*> Argv;
  for (std::string& Word : Words) Argv.push_back(Word.data());
  Argv.push_back(nullptr);
  // Made before the fork: the child only calls what is safe there.
  std::vector<char*> Envp;
  for (char** Entry = environ; *Entry; ++Entry) Envp.push_back(*Entry);
  for (const std::string& Entry : Environment) Envp.push_back(const_cast<char*>(Entry.c_str()));
  Envp.push_back(nullptr);
  int Pipe[2];
  if (::pipe(Pipe) != 0) return {};
  const pid_t Child = ::fork();
  if (Child == 0) {
    ::dup2(Pipe[1], 1);
    ::dup2(Pipe[1], 2);
    // The stop signals' default actions whatever the test program
    // inherited, or SIGHUP ignored as under nohup; in a job of its own.
    SetChildStopSignals(IgnoreHangUp ? SIGHUP : 0);
    ::setpgid(0, 0);
    ::execve(Argv[0], Argv.data(), Envp.data());
    _exit(127);
  }
  ::setpgid(Child, Child);
  ::close(Pipe[1]);
  return {Child, Pipe[0]};
}

// Reads the tool's output to its end, sending Signal to its job every 20 ms
// meanwhile when Signal is not 0, and answers its exit status (-1 when a
// signal ended it) and output.
std::pair<int, std::string> FinishTool(const TStartedTool& Tool, int Signal = 0) {
  std::string Out;
  char Buf[512];
  for (;;) {
    pollfd Ready{Tool.Output, POLLIN, 0};
    if (::poll(&Ready, 1, 20) == 0) {
      if (Signal != 0) ::kill(-Tool.Pid, Signal);
      continue;
    }
    const ssize_t Got = ::read(Tool.Output, Buf, sizeof Buf);
    if (Got < 0 && errno == EINTR) continue;
    if (Got <= 0) break;
    Out.append(Buf, static_cast<size_t>(Got));
  }
  ::close(Tool.Output);
  int Status = 0;
  ::waitpid(Tool.Pid, &Status, 0);
  return {WIFEXITED(Status) ? WEXITSTATUS(Status) : -1, Out};
}

// A stop signal ends the tool at once, saying so, with 128 + the signal's
// number, the old file kept and nothing left beside it: while it composes
// (the banner going into its work file) and at the very moment its work
// file has been created (the tool held there). A signal ignored when the
// tool started (SIGHUP under nohup), sent to its job again and again, stays
// ignored: the banner is made. The bound on the time is generous: only a
// tool that composes on to the end exceeds it.
TEST(ComposeTool, AStopSignalEndsItAtOnceAndAnIgnoredOneStaysIgnored) {
  enum class TMoment { Composing, WorkFileCreated, IgnoredAtStart };
  const struct {
    TMoment Moment;
    int Signal;
    const char* Name;
  } Runs[] = {
      {TMoment::Composing, SIGTERM, "while it composes"},
      {TMoment::WorkFileCreated, SIGINT, "as its work file is created"},
      {TMoment::IgnoredAtStart, SIGHUP, "ignored at the start"},
  };
  for (const auto& R : Runs) {
    SCOPED_TRACE(R.Name);
    TProgramFolder Folder;
    const std::string Picture = Folder.Path("big.png");
    WriteNoiseProject(Folder, Picture, 3000);
    const std::string Banner = Folder.Path("out/banner.swf");
    WriteText(Banner, "old");
    const TTempFolder PipeFolder;
    THoldPipe Hold(PipeFolder.Root(), "banner.swf.");
    ASSERT_TRUE(Hold.Ready());
    std::vector<std::string> Environment;
    if (R.Moment == TMoment::WorkFileCreated) Environment = {Hold.PipeVariable(), Hold.NamedVariable()};
    const int Watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(Watch, 0);
    ASSERT_GE(::inotify_add_watch(Watch, Picture.c_str(), IN_CLOSE_NOWRITE), 0);

    const TStartedTool Tool = StartTool({Folder.Path("p.ini"), Banner, "--program-folder", Folder.Path("")},
                                        Environment, R.Moment == TMoment::IgnoredAtStart);
    ASSERT_GE(Tool.Pid, 0);
    if (R.Moment == TMoment::IgnoredAtStart) {
      const auto [Status, Out] = FinishTool(Tool, SIGHUP);
      ::close(Watch);
      EXPECT_EQ(Status, 0) << Out;
      EXPECT_EQ(Out, "");
      EXPECT_EQ(ReadText(Banner).substr(0, 3), "FWS");
      EXPECT_EQ(Entries(Folder.Path("out")), std::vector<std::string>{"banner.swf"});
      continue;
    }
    if (R.Moment == TMoment::Composing) {
      // The tool has read the picture: it composes into its work file.
      pollfd Read{Watch, POLLIN, 0};
      EXPECT_EQ(::poll(&Read, 1, 120000), 1) << "the tool never read the picture";
      const std::vector<std::string> Now = Entries(Folder.Path("out"));
      EXPECT_EQ(Now.size(), 2u) << "no work file beside the banner";
    } else {
      const std::string Held = Hold.WaitForHold([&Tool] { return ::kill(Tool.Pid, 0) == 0; });
      ASSERT_FALSE(Held.empty()) << "the tool never held";
      EXPECT_TRUE(std::filesystem::exists(Held)) << Held;
    }
    ::close(Watch);
    QElapsedTimer Clock;
    Clock.start();
    ::kill(Tool.Pid, R.Signal);
    const auto [Status, Out] = FinishTool(Tool);
    EXPECT_LT(Clock.elapsed(), 5000) << "the tool composed on after the signal";
    EXPECT_EQ(Status, 128 + R.Signal) << "ended by the signal's default action, or not stopped: " << Out;
    EXPECT_EQ(Out, std::string("lumivox-compose: Stopped by signal ") + (R.Signal == SIGINT ? "SIGINT" : "SIGTERM") + "\n");
    EXPECT_EQ(ReadText(Banner), "old");
    EXPECT_EQ(Entries(Folder.Path("out")), std::vector<std::string>{"banner.swf"});
  }
}

// The name to write is checked as a publish checks it, before anything is
// composed (the picture is never opened): a named pipe, a link to a device
// and a folder are refused saying what they are, and stay as they were; a
// name longer than its folder takes is refused saying how long it may be,
// while the longest name it takes is written.
TEST(ComposeTool, TheNameIsCheckedBeforeItComposesAndAnyNameTheFolderTakesIsWritten) {
  TProgramFolder Folder;
  const std::string Picture = Folder.Path("small.png");
  WriteNoiseProject(Folder, Picture, 20);
  const std::string Out = Folder.Path("out/");
  ASSERT_EQ(::mkfifo((Out + "pipe.swf").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("/dev/null", (Out + "null.swf").c_str()), 0);
  std::filesystem::create_directories(Out + "folder.swf");
  const std::string Longest = std::string(251, 'n') + ".swf";
  const std::string TooLong = "n" + Longest;
  const struct {
    std::string Name;
    std::string Reason;  // empty: written
  } Cases[] = {
      {"pipe.swf", "it is a named pipe (FIFO), not a regular file"},
      {"null.swf", "it is a link to /dev/null, a device, not a regular file"},
      {"folder.swf", "it is a folder"},
      {TooLong, "its name is 256 bytes long, and a name in its folder may be at most 255 bytes long"},
      {Longest, ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name.substr(0, 12));
    const int Watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(Watch, 0);
    ASSERT_GE(::inotify_add_watch(Watch, Picture.c_str(), IN_OPEN), 0);
    const auto [Status, Output] = FinishTool(StartTool({Folder.Path("p.ini"), Out + C.Name, "--program-folder",
                                                        Folder.Path("")}, {}, false));
    char Event[4096];
    const bool Opened = ::read(Watch, Event, sizeof Event) > 0;
    ::close(Watch);
    if (C.Reason.empty()) {
      EXPECT_EQ(Status, 0) << Output;
      EXPECT_EQ(ReadText(Out + C.Name).substr(0, 3), "FWS");
      continue;
    }
    EXPECT_EQ(Status, 1);
    EXPECT_EQ(Output, "lumivox-compose: Cannot write the SWF file " + Out + C.Name + ": " + C.Reason + "\n");
    EXPECT_FALSE(Opened) << "the picture was read before the name was checked";
  }
  struct stat Info {};
  EXPECT_EQ(::lstat((Out + "pipe.swf").c_str(), &Info), 0);
  EXPECT_TRUE(S_ISFIFO(Info.st_mode));
  ASSERT_EQ(::stat("/dev/null", &Info), 0);
  EXPECT_TRUE(S_ISCHR(Info.st_mode));
  EXPECT_EQ(std::filesystem::read_symlink(Out + "null.swf"), "/dev/null");
  EXPECT_EQ(Entries(Out), (std::vector<std::string>{"folder.swf", Longest, "null.swf", "pipe.swf"}));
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

// Saves in Folder the banner of a text item as "without.ini" and, as Name,
// the same banner with Media as item 2: what a tool that leaves Media out
// must make again.
void SaveWithAndWithout(const TProgramFolder& Folder, const TTemplateCatalogue& Catalogue,
                        std::unique_ptr<TStageItem> Media, const std::string& Name) {
  for (const bool WithMedia : {true, false}) {
    TBannerProject Project;
    Project.AddBgEffect = false;
    Project.Items.push_back(HelloTextItem(Catalogue));
    if (WithMedia) Project.Items.push_back(std::move(Media));
    SaveProject(Project, Catalogue, Utf8ToUtf16(WithMedia ? Folder.Path(Name) : Folder.Path("without.ini")), false);
  }
}

// An SWF clip cut short costs its item: the tool names it and why, and
// makes the banner that has no such item.
TEST(ComposeTool, AClipCutShortLeavesItsItemOutAndSaysSo) {
  TProgramFolder Folder;
  TFixtureTemplate Text;
  Text.Kind = TFixtureKind::Text;
  WriteFixtureTemplate(Folder.Path("text/t/fx.swf"), Text);
  WriteBytes(Folder.Path("media/clip.swf"), FirstHalf(ClipBytes(true)));
  TTemplateCatalogue Catalogue;
  Catalogue.Scan(Folder.Path(""));
  auto Clip = NewStageItem(0, true);
  Clip->ImageFile = u"media\\clip.swf";
  SaveWithAndWithout(Folder, Catalogue, std::move(Clip), "clip.ini");
  const std::string Options = "' --program-folder '" + Folder.Path("") + "'";
  auto [Status, Out] = RunTool("'" + Folder.Path("without.ini") + "' '" + Folder.Path("without.swf") + Options);
  ASSERT_EQ(Status, 0) << Out;
  std::tie(Status, Out) = RunTool("'" + Folder.Path("clip.ini") + "' '" + Folder.Path("clip.swf") + Options);
  EXPECT_EQ(Status, 0) << Out;
  const std::string Said = "lumivox-compose: The SWF file \"" + Folder.Path("media/clip.swf") +
                           "\" cannot be read (Decompression error: the file is shorter than its header says (";
  EXPECT_EQ(Out.substr(0, Said.size()), Said);
  EXPECT_TRUE(Out.ends_with(" bytes)): SWF item 2 is left out.\n")) << Out;
  EXPECT_TRUE(ReadText(Folder.Path("clip.swf")) == ReadText(Folder.Path("without.swf")))
      << "the banner is not the one without the SWF item";
}

// A picture file of 0 bytes (a failed copy or download) is as good as
// missing, and so is one no decoder reads: the tool names it and why,
// leaves its item out and makes the banner that has no such item.
TEST(ComposeTool, AnEmptyOrUndecodablePictureLeavesItsItemOutAndSaysSo) {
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
  auto Picture = NewStageItem(0, true);
  Picture->ImageFile = u"media\\sunset.jpg";
  Picture->Effect = CloneTemplate(Catalogue.FirstTemplate(TTemplateKind::Image));
  SaveWithAndWithout(Folder, Catalogue, std::move(Picture), "picture.ini");
  const std::string Options = "' --program-folder '" + Folder.Path("") + "'";
  auto [Status, Out] = RunTool("'" + Folder.Path("without.ini") + "' '" + Folder.Path("without.swf") + Options);
  ASSERT_EQ(Status, 0) << Out;
  const struct {
    const char* What;
    QByteArray Bytes;
    const char* Why;
  } Cases[] = {
      {"an empty picture", QByteArray(), "is empty"},
      {"garbage named .jpg", GarbageBytes(), "cannot be read (Unsupported image format)"},
      {"a JPEG cut in its header", CutInHeader(JpegBytes({120, 90}, false)), "cannot be read (Unable to read image data)"},
  };
  for (const auto& Case : Cases) {
    WriteBytes(Folder.Path("media/sunset.jpg"), Case.Bytes);
    std::tie(Status, Out) = RunTool("'" + Folder.Path("picture.ini") + "' '" + Folder.Path("picture.swf") + Options);
    EXPECT_EQ(Status, 0) << Case.What << ": " << Out;
    EXPECT_EQ(Out, "lumivox-compose: The picture file \"" + Folder.Path("media/sunset.jpg") + "\" " + Case.Why +
                       ": image item 2 is left out.\n")
        << Case.What;
    EXPECT_TRUE(ReadText(Folder.Path("picture.swf")) == ReadText(Folder.Path("without.swf")))
        << Case.What << ": the banner is not the one without the image item";
    EXPECT_EQ(ErrorLines(CheckSWFFile(Folder.Path("picture.swf"))), std::vector<std::string>{}) << Case.What;
  }
}

#endif

}  // namespace
}  // namespace lumivox
