// lumivox-compose: composes a project file into a banner without a window.
//
//   lumivox-compose PROJECT.ini OUT.swf [--program-folder DIR] [--font-prefix P]
//
// The templates are those under the program folder: DIR, or the built
// program's folder, where the build lays the templates out; a folder without
// any template is refused. Exit status: 0 composed (what the banner left
// out, such as a missing sound file or a template that is not installed, on
// standard error), 1 failed (the reason on standard error), 2 wrong arguments,
// 128 + the signal's number when SIGINT, SIGTERM or SIGHUP stopped it (the
// old file kept). A signal ignored when the tool started stays ignored.
#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <unistd.h>
#include <vector>

#include "compose/banner_project.h"
#include "compose/compose_movie.h"
#include "compose/file_paths.h"
#include "compose/project_file.h"
#include "compose/template_catalogue.h"
#include "swf/codepage.h"
#include "swf/stream.h"

namespace {

int Usage(const char* Message) {
  std::fprintf(stderr, "lumivox-compose: %s\n", Message);
  std::fprintf(stderr, "usage: lumivox-compose PROJECT.ini OUT.swf [--program-folder DIR] [--font-prefix P]\n");
  return 2;
}

constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The banner is composed in memory: a stop leaves nothing behind.
extern "C" void OnStopSignal(int Signal) {
  const char* Line = Signal == SIGINT   ? "lumivox-compose: Stopped by signal SIGINT\n"
                     : Signal == SIGHUP ? "lumivox-compose: Stopped by signal SIGHUP\n"
                                        : "lumivox-compose: Stopped by signal SIGTERM\n";
  size_t Length = 0;
  while (Line[Length] != 0) ++Length;
  [[maybe_unused]] const ssize_t Written = ::write(STDERR_FILENO, Line, Length);
  ::_exit(128 + Signal);
}

void CatchStopSignals() {
  struct sigaction Action {};
  Action.sa_handler = OnStopSignal;
  sigemptyset(&Action.sa_mask);
  for (int Signal : StopSignals) sigaddset(&Action.sa_mask, Signal);
  for (int Signal : StopSignals) {
    struct sigaction Old {};
    sigaction(Signal, nullptr, &Old);
    if (Old.sa_handler != SIG_IGN) sigaction(Signal, &Action, nullptr);
  }
}

// From the file's write on, the tool finishes: the file is the old one or
// the whole new one, and a signal then comes too late.
void HoldStopSignals() {
  sigset_t Held;
  sigemptyset(&Held);
  for (int Signal : StopSignals) sigaddset(&Held, Signal);
  sigprocmask(SIG_BLOCK, &Held, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  CatchStopSignals();
  std::vector<std::string> Files;
  std::string ProgramFolder, FontPrefix;
  for (int I = 1; I < argc; ++I) {
    const std::string Arg = argv[I];
    if (Arg == "--program-folder" || Arg == "--font-prefix") {
      if (I + 1 >= argc) return Usage("the option needs a value");
      (Arg == "--program-folder" ? ProgramFolder : FontPrefix) = argv[++I];
    } else if (Arg.rfind("--", 0) == 0) {
      return Usage("unknown option");
    } else {
      Files.push_back(Arg);
    }
  }
  if (Files.size() != 2) return Usage("give one project file and one output file");
  try {
    using namespace lumivox;
    SetProgramFolder(Utf8ToUtf16(ProgramFolder.empty() ? std::string(LUMIVOX_PROGRAM_FOLDER) : ProgramFolder));
    TTemplateCatalogue Catalogue;
    Catalogue.Scan(ToFileSystemPath(GetProgramFolder()));
    // Without templates every effect would be left out: a banner of nothing.
    if (!Catalogue.HasTemplates()) {
      throw ELumivoxError("No templates under \"" + Utf16ToUtf8(GetProgramFolder()) +
                          "\": give the program folder with --program-folder.");
    }
    auto Project = LoadProject(Utf8ToUtf16(Files[0]), Catalogue);
    if (!Project) throw ELumivoxError("There is no project file \"" + Files[0] + "\"");
    const TProjectSnapshot Snapshot = BuildSnapshot(*Project, Catalogue, CodePageToUtf16(FontPrefix));
    TMemoryStream Movie;
    const TCompositionNotes Notes = ComposeMovie(Snapshot, Movie, FontPrefix);
    HoldStopSignals();
    WriteWholeFile(Files[1], Movie.Memory(), static_cast<size_t>(Movie.GetSize()));
    for (const std::string& Message : Notes) std::fprintf(stderr, "lumivox-compose: %s\n", Message.c_str());
  } catch (const std::exception& E) {
    std::fprintf(stderr, "lumivox-compose: %s\n", E.what());
    return 1;
  }
  return 0;
}
