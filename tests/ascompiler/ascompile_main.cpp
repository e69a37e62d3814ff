// lumivox-ascompile SOURCE -v VERSION -s WIDTHxHEIGHT -r RATE [-I DIR]... -o OUT.swf
// Compiles one frame script into a one-frame movie; the compile log goes to
// standard error when the source does not compile. OUT may not be the
// source or a file it includes (by identity, also through a link): that is
// refused before anything is written.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "compose/outputfiles/input_files.h"
#include "ascompiler/include_resolver.h"
#include "ascompiler/movie_compile_context.h"
#include "movie/flash_movie.h"

namespace {

int Usage() {
  std::cerr << "usage: lumivox-ascompile SOURCE -v VERSION -s WIDTHxHEIGHT -r RATE [-I INCLUDE_DIR]... [-C CLASS_DIR]... -o OUT.swf\n";
  return 2;
}

// The name an "#include" line names ("#include "a.as"" or with single
// quotes), or empty.
std::string IncludeName(const std::string& Line) {
  size_t At = Line.find_first_not_of(" \t");
  if (At == std::string::npos || Line[At] != '#') return {};
  At = Line.find_first_not_of(" \t", At + 1);
  if (At == std::string::npos || Line.compare(At, 7, "include") != 0) return {};
  At = Line.find_first_not_of(" \t", At + 7);
  if (At == std::string::npos || (Line[At] != '"' && Line[At] != '\'')) return {};
  const size_t End = Line.find(Line[At], At + 1);
  return End == std::string::npos ? std::string() : Line.substr(At + 1, End - At - 1);
}

// The files the "#include" lines of Text name, found as the compiler finds
// them; a name it would not find is passed over (the compile says so).
std::vector<std::string> IncludedFiles(const std::string& Text, const lumivox::TIncludeResolver& Resolver) {
  std::vector<std::string> Files;
  std::istringstream Lines(Text);
  for (std::string Line; std::getline(Lines, Line);) {
    const std::string Name = IncludeName(Line);
    if (Name.empty()) continue;
    try {
      Files.push_back(Resolver.Resolve(Name));
    } catch (const std::exception&) {
    }
  }
  return Files;
}

// The source and every file it includes, and those include in turn.
std::vector<lumivox::TInputFile> CompiledFiles(const std::string& Source, const std::string& Text,
                                               const std::vector<std::string>& Includes) {
  std::vector<lumivox::TInputFile> Files{{Source, "the source file"}};
  lumivox::TIncludeResolver Resolver;
  try {
    for (const auto& Dir : Includes) Resolver.AddIncludePath(Dir);
  } catch (const std::exception&) {
    return Files;  // the compile refuses the folder
  }
  std::set<std::string> Seen;
  std::vector<std::string> Pending = IncludedFiles(Text, Resolver);
  while (!Pending.empty()) {
    const std::string File = Pending.back();
    Pending.pop_back();
    if (!Seen.insert(File).second) continue;
    Files.push_back({File, "the included file"});
    std::string Included;
    try {
      Included = lumivox::TIncludeResolver::ReadFile(File, File);
    } catch (const std::exception&) {
      continue;  // the compile says why
    }
    for (std::string& Next : IncludedFiles(Included, Resolver)) Pending.push_back(std::move(Next));
  }
  return Files;
}

}  // namespace

int main(int argc, char** argv) {
  std::string Source, Out;
  int Version = 6, Width = 550, Height = 400;
  double Rate = 12;
  std::vector<std::string> Includes, ClassPaths;
  for (int I = 1; I < argc; ++I) {
    std::string A = argv[I];
    auto Next = [&]() -> std::string { return I + 1 < argc ? argv[++I] : std::string(); };
    if (A == "-v") Version = std::atoi(Next().c_str());
    else if (A == "-s") {
      std::string S = Next();
      if (std::sscanf(S.c_str(), "%dx%d", &Width, &Height) != 2) return Usage();
    } else if (A == "-r") Rate = std::atof(Next().c_str());
    else if (A == "-I") Includes.push_back(Next());
    else if (A == "-C") ClassPaths.push_back(Next());
    else if (A == "-o") Out = Next();
    else if (!A.empty() && A[0] != '-' && Source.empty()) Source = A;
    else return Usage();
  }
  if (Source.empty() || Out.empty() || Version < 1 || Version > 255 || Width <= 0 || Height <= 0) return Usage();
  std::ifstream In(Source, std::ios::binary);
  if (!In) {
    std::cerr << "Cannot open " << Source << "\n";
    return 1;
  }
  std::stringstream Text;
  Text << In.rdbuf();
  const std::string Overwritten = lumivox::InputReason(Out, CompiledFiles(Source, Text.str(), Includes));
  if (!Overwritten.empty()) {
    std::cerr << "Cannot write the movie " << Out << ": " << Overwritten << "\n";
    return 1;
  }
  try {
    lumivox::RegisterActionScriptCompiler();
    lumivox::TFlashMovie Movie(0, 0, Width * 20, Height * 20, static_cast<float>(Rate));
    Movie.SetVersion(static_cast<uint8_t>(Version));
    for (const auto& Dir : Includes) Movie.CompileContext()->AddIncludePath(Dir);
    for (const auto& Dir : ClassPaths) Movie.CompileContext()->AddClassPath(Dir);
    if (!Movie.FrameScript().CompileString(Text.str())) {
      const auto& Log = Movie.CompileLog();
      std::cerr.write(reinterpret_cast<const char*>(Log.Memory()), static_cast<std::streamsize>(Log.GetSize()));
      std::cerr << "\n";
      return 1;
    }
    Movie.ShowFrame();
    Movie.BuildBodyStream();
    Movie.SaveToFile(Out);
  } catch (const std::exception& E) {
    std::cerr << E.what() << "\n";
    return 1;
  }
  return 0;
}
