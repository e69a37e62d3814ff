// lumivox-ascompile SOURCE -v VERSION -s WIDTHxHEIGHT -r RATE [-I DIR]... -o OUT.swf
// Compiles one frame script into a one-frame movie; the compile log goes to
// standard error when the source does not compile.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "ascompiler/movie_compile_context.h"
#include "movie/flash_movie.h"

namespace {

int Usage() {
  std::cerr << "usage: lumivox-ascompile SOURCE -v VERSION -s WIDTHxHEIGHT -r RATE [-I INCLUDE_DIR]... [-C CLASS_DIR]... -o OUT.swf\n";
  return 2;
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
