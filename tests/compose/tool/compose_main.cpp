// lumivox-compose: composes a project file into a banner without a window.
//
//   lumivox-compose PROJECT.ini OUT.swf [--program-folder DIR] [--font-prefix P]
//
// The templates are those under the program folder: DIR, or the built
// program's folder, where the build lays the templates out; a folder without
// any template is refused. Exit status: 0 composed (what the banner left
// out, such as a missing sound file or a template that is not installed, on
// standard error), 1 failed (the reason on standard error), 2 wrong arguments.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "compose/banner_project.h"
#include "compose/compose_movie.h"
#include "compose/file_paths.h"
#include "compose/project_file.h"
#include "compose/template_catalogue.h"
#include "swf/codepage.h"

namespace {

int Usage(const char* Message) {
  std::fprintf(stderr, "lumivox-compose: %s\n", Message);
  std::fprintf(stderr, "usage: lumivox-compose PROJECT.ini OUT.swf [--program-folder DIR] [--font-prefix P]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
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
    for (const std::string& Message : ComposeMovie(Snapshot, Utf8ToUtf16(Files[1]), FontPrefix)) {
      std::fprintf(stderr, "lumivox-compose: %s\n", Message.c_str());
    }
  } catch (const std::exception& E) {
    std::fprintf(stderr, "lumivox-compose: %s\n", E.what());
    return 1;
  }
  return 0;
}
