// lumivox-compose: composes a project file into a banner without a window.
//
//   lumivox-compose PROJECT.ini OUT.swf [--program-folder DIR] [--font-prefix P]
//
// The templates are those under the program folder: DIR, or the built
// program's folder, where the build lays the templates out; a folder without
// any template is refused. OUT is checked and written as a publish writes
// its files: refused before anything is composed when it is a folder, a
// named pipe, a device or a socket (or a link to one), too long for its
// folder or an old file that may not be replaced; written to a work file
// beside it that takes its name once whole. Refused as well: OUT when it is
// the project file or a file the project uses, a media file or an effect
// template (by identity, so also through a link or another spelling of the
// path). Exit status: 0 composed (what
// the banner left out, such as a missing sound file or a template that is
// not installed, on standard error), 1 failed (the reason on standard
// error), 2 wrong arguments, 128 + the signal's number when SIGINT, SIGTERM
// or SIGHUP stopped it (the old file kept, no work file left). A signal
// ignored when the tool started stays ignored. Tests may hold it where its
// work file has just been created (work_file_hold.h).
#include <QFile>
#include <QLoggingCategory>
#include <QFileInfo>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "compose/outputfiles/file_name_bytes.h"
#include "compose/outputfiles/publish_files.h"
#include "compose/outputfiles/stop_signals.h"
#include "compose/banner_project.h"
#include "compose/compose_movie.h"
#include "compose/file_paths.h"
#include "compose/project_file.h"
#include "compose/template_catalogue.h"
#include "compose/used_files.h"
#include "swf/codepage.h"
#include "swf/stream.h"
#include "tests/work_file_hold.h"

namespace {

using namespace lumivox;

constexpr const char* UsageText = "usage: lumivox-compose PROJECT.ini OUT.swf [--program-folder DIR] [--font-prefix P]\n";

int Usage(const char* Message) {
  std::fprintf(stderr, "lumivox-compose: %s\n", Message);
  std::fputs(UsageText, stderr);
  return 2;
}

// The project file and the media files and templates it uses, which OUT may not be.
std::vector<TInputFile> ProjectInputs(const std::string& ProjectFile, const TProjectSnapshot& Snapshot) {
  std::vector<TInputFile> Inputs{{ProjectFile, "the project file"}};
  for (const TUsedFile& File : FilesTheProjectUses(Snapshot)) {
    Inputs.push_back({ToFileSystemPath(File.Path).string(), "the project's " + File.What});
  }
  return Inputs;
}

// The banner straight into its work file, which takes OUT's name once whole.
TCompositionNotes ComposeInto(const TProjectSnapshot& Snapshot, const QString& Out, const std::string& FontPrefix,
                              std::vector<TInputFile> Inputs) {
  TPublishFiles Files;
  Files.KeepInputs(std::move(Inputs));
  const QString Work = Files.Add(Out, QStringLiteral("SWF file"));
  TCompositionNotes Notes;
  try {
    TFileStream Movie(QFile::encodeName(Work).toStdString(), TFileStream::TMode::Create);
    Notes = ComposeMovie(Snapshot, Movie, FontPrefix);
    Movie.Close(false);
  } catch (const std::exception& Error) {
    // A message about the work file names the file the user chose.
    throw ELumivoxError(Files.Shown(Error.what()));
  }
  Files.Commit();
  return Notes;
}

}  // namespace

int main(int argc, char** argv) {
  CatchStopSignals("lumivox-compose");
  // A damaged picture is said once, in the tool's own note: the decoders'
  // own complaints would add lines of their own wording (libpng's: see
  // tool_png_errors.cpp).
  QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio*=false"));
  test::HoldAtWorkFilesWhenAsked();
  std::vector<std::string> Files;
  std::string ProgramFolder, FontPrefix;
  for (int I = 1; I < argc; ++I) {
    const std::string Arg = argv[I];
    if (Arg == "--help") {
      std::fputs(UsageText, stdout);
      return 0;
    }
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
  const QByteArray OutBytes = QByteArray::fromStdString(Files[1]);
  if (!IsUtf8Name(OutBytes)) {
    std::fprintf(stderr, "lumivox-compose: Cannot write the SWF file %s: its name is not UTF-8; give it a name in UTF-8\n",
                 ShownNameBytes(OutBytes).c_str());
    return 1;
  }
  try {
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
    const QString Out = QFileInfo(QFile::decodeName(OutBytes)).absoluteFilePath();
    for (const std::string& Message : ComposeInto(Snapshot, Out, FontPrefix, ProjectInputs(Files[0], Snapshot))) {
      std::fprintf(stderr, "lumivox-compose: %s\n", Message.c_str());
    }
  } catch (const std::exception& E) {
    std::fprintf(stderr, "lumivox-compose: %s\n", E.what());
    return 1;
  }
  return 0;
}
