// lumivox-ascompile SOURCE -v VERSION -s WIDTHxHEIGHT -r RATE [-I DIR]... [-C DIR]... -o OUT.swf
// Compiles one frame script into a one-frame movie; the compile log goes to
// standard error when the source does not compile. The movie is compiled
// whole before OUT is touched, and OUT is written as lumivox-compose writes
// its banner (tools/build_output.h): refused naming the file when it is the
// source or any file the compile read (an include, a class file; by
// identity, also through a link), a folder, a named pipe, a device or a
// socket; a link is written through; a failure leaves OUT as it was.
// --help prints the usage. Exit status: 0 compiled, 1 failed (the reason
// on standard error), 2 wrong arguments.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "ascompiler/movie_compile_context.h"
#include "compose/outputfiles/stop_signals.h"
#include "movie/flash_movie.h"
#include "swf/opened_files.h"
#include "tools/build_output.h"

namespace {

constexpr const char* UsageText =
    "usage: lumivox-ascompile SOURCE -v VERSION -s WIDTHxHEIGHT -r RATE [-I INCLUDE_DIR]... [-C CLASS_DIR]... -o OUT.swf\n";

int Usage() {
  std::cerr << UsageText;
  return 2;
}

struct TArguments {
  std::string Source, Out;
  int Version = 6, Width = 550, Height = 400;
  double Rate = 12;
  std::vector<std::string> Includes, ClassPaths;
};

// The movie of the source, whole, or the reason it failed (the compile log).
struct TCompiled {
  lumivox::TMemoryStream Movie;
  std::string Failure;
};

void Compile(const TArguments& Args, TCompiled& Result) {
  std::string Text;
  try {
    const std::vector<uint8_t> Bytes = lumivox::ReadWholeFile(Args.Source);
    Text.assign(Bytes.begin(), Bytes.end());
  } catch (const std::exception&) {
    Result.Failure = "Cannot open " + Args.Source + "\n";
    return;
  }
  lumivox::TFlashMovie Movie(0, 0, Args.Width * 20, Args.Height * 20, static_cast<float>(Args.Rate));
  Movie.SetVersion(static_cast<uint8_t>(Args.Version));
  for (const auto& Dir : Args.Includes) Movie.CompileContext()->AddIncludePath(Dir);
  for (const auto& Dir : Args.ClassPaths) Movie.CompileContext()->AddClassPath(Dir);
  if (!Movie.FrameScript().CompileString(Text)) {
    const auto& Log = Movie.CompileLog();
    Result.Failure.assign(reinterpret_cast<const char*>(Log.Memory()), Log.GetSize());
    Result.Failure += "\n";
    return;
  }
  Movie.ShowFrame();
  Movie.BuildBodyStream();
  Movie.SaveToStream(Result.Movie);
}

}  // namespace

int main(int argc, char** argv) {
  lumivox::CatchStopSignals("lumivox-ascompile");
  TArguments Args;
  for (int I = 1; I < argc; ++I) {
    std::string A = argv[I];
    auto Next = [&]() -> std::string { return I + 1 < argc ? argv[++I] : std::string(); };
    if (A == "--help") {
      std::cout << UsageText;
      return 0;
    }
    if (A == "-v") Args.Version = std::atoi(Next().c_str());
    else if (A == "-s") {
      std::string S = Next();
      if (std::sscanf(S.c_str(), "%dx%d", &Args.Width, &Args.Height) != 2) return Usage();
    } else if (A == "-r") Args.Rate = std::atof(Next().c_str());
    else if (A == "-I") Args.Includes.push_back(Next());
    else if (A == "-C") Args.ClassPaths.push_back(Next());
    else if (A == "-o") Args.Out = Next();
    else if (!A.empty() && A[0] != '-' && Args.Source.empty()) Args.Source = A;
    else return Usage();
  }
  if (Args.Source.empty() || Args.Out.empty() || Args.Version < 1 || Args.Version > 255 || Args.Width <= 0 ||
      Args.Height <= 0)
    return Usage();
  std::error_code Error;
  const std::string Out = std::filesystem::absolute(Args.Out, Error).string();
  const std::string Source = std::filesystem::absolute(Args.Source, Error).string();
  try {
    lumivox::RegisterActionScriptCompiler();
    TCompiled Compiled;
    std::vector<lumivox::TInputFile> Inputs;
    {
      // Every file the compile opens, as it opens it.
      const lumivox::TOpenedFilesRecord Opened;
      try {
        Compile(Args, Compiled);
      } catch (const std::exception& E) {
        Compiled.Failure = std::string(E.what()) + "\n";
      }
      Inputs = lumivox::OpenedInputs(Opened.Files(), Source, "the source file", "a file the source reads");
    }
    return lumivox::FinishBuild(Out, std::move(Inputs), Compiled.Failure, {}, Compiled.Movie, false);
  } catch (const std::exception& E) {
    std::cerr << E.what() << "\n";
    return 1;
  }
}
