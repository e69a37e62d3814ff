// lumivox-movie-build SOURCE.xml -o OUT.swf
//
// Builds one movie from its XML movie description, the way the clip art
// beside the program is made. Files that the description names are relative
// to its folder. The build fails when the description does not load, a
// script in it does not compile, or the movie does not read back with our
// SWF reader (a tag it does not know, no frame). The movie is built whole
// in memory before OUT is touched, and OUT is written as lumivox-compose
// writes its banner (tools/build_output.h): refused naming the file when it
// is the description or any file the build read (a description or script
// named by File=, a file a script includes, a picture, a sound; by
// identity, also through a link), a folder, a named pipe, a device or a
// socket; a link is written through; missing folders above OUT are made.
// A failed build leaves OUT as it was. --help prints the usage. Exit
// status: 0 built, 1 failed (the reason on standard error), 2 wrong
// arguments.
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "ascompiler/movie_compile_context.h"
#include "compose/outputfiles/stop_signals.h"
#include "movie/flash_movie.h"
#include "swf/opened_files.h"
#include "swf/stream.h"
#include "swf/stream_reader.h"
#include "swf/xml_values.h"
#include "tools/build_output.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* UsageText = "usage: lumivox-movie-build SOURCE.xml -o OUT.swf\n";

int Usage() {
  std::cerr << UsageText;
  return 2;
}

// The problem with a built movie, or an empty text: tags our reader does
// not know, or no frame at all.
std::string CheckMovie(lumivox::TMemoryStream& Movie) {
  const auto Reader = lumivox::TSWFStreamReader::CreateFromStream(Movie);
  Reader->ParseTags(true, false);
  if (Reader->GetFrameCount() < 1) return "the movie has no frame";
  for (const auto& Info : Reader->TagList) {
    if (dynamic_cast<const lumivox::TSWFByteCodeTag*>(Info->Obj)) return "the movie holds a tag that does not read back";
  }
  return {};
}

// The built movie, whole, or why it failed; Warnings of a description that
// builds.
struct TBuilt {
  lumivox::TMemoryStream Movie;
  std::string Failure;
  std::string Warnings;
  std::string Reported;  // by the XML reader, as it reports
};

void Build(const std::string& Source, TBuilt& Result) {
  // What the reader says about elements it cannot build follows the file's
  // name, so the reason stands under the refusal.
  std::string& Reported = Result.Reported;
  lumivox::SetXMLErrorReporter([&Reported](const std::string& Message) { Reported += Message + "\n"; });
  try {
    lumivox::TFlashMovie Movie(0, 0, 20, 20, 12);
    fs::current_path(fs::path(Source).parent_path());
    const bool Loaded = Movie.LoadFromXMLFile(Source, true);
    const auto& Log = Movie.CompileLog();
    if (!Loaded || Log.GetSize() > 0) {
      Result.Failure = Source + ": the description does not build:\n" + Reported +
                       std::string(reinterpret_cast<const char*>(Log.Memory()), Log.GetSize());
      return;
    }
    Result.Warnings = Reported;
    Reported.clear();
    Movie.BuildBodyStream();
    Movie.SaveToStream(Result.Movie);
    const std::string Problem = CheckMovie(Result.Movie);
    if (!Problem.empty()) Result.Failure = Result.Warnings + Source + ": " + Problem + "\n";
  } catch (const std::exception& E) {
    Result.Failure = Result.Warnings + Source + ": " + E.what() + "\n" + Reported;
  }
}

}  // namespace

int main(int argc, char** argv) {
  lumivox::CatchStopSignals("lumivox-movie-build");
  std::string Source, Out;
  for (int I = 1; I < argc; ++I) {
    const std::string A = argv[I];
    if (A == "--help") {
      std::cout << UsageText;
      return 0;
    }
    if (A == "-o" && I + 1 < argc) Out = argv[++I];
    else if (!A.empty() && A[0] != '-' && Source.empty()) Source = A;
    else return Usage();
  }
  if (Source.empty() || Out.empty()) return Usage();
  Source = fs::absolute(Source).string();
  Out = fs::absolute(Out).string();
  try {
    lumivox::RegisterActionScriptCompiler();
    TBuilt Built;
    std::vector<lumivox::TInputFile> Inputs;
    {
      // Every file the build opens, as it opens it.
      const lumivox::TOpenedFilesRecord Opened;
      Build(Source, Built);
      Inputs = lumivox::OpenedInputs(Opened.Files(), Source, "the movie description", "the description's file");
    }
    // The clip art's folders are made as it is built.
    return lumivox::FinishBuild(Out, std::move(Inputs), Built.Failure, Built.Warnings, Built.Movie, true);
  } catch (const std::exception& E) {
    std::cerr << E.what() << "\n";
    return 1;
  }
}
