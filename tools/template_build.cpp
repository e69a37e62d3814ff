// lumivox-template-build SOURCE.xml -o OUT.swf [-I INCLUDE_DIR]...
//
// Builds one effect template from its movie description. The description's
// "ParamsDefine" element (a child of the root, before the first frame) is the
// template's parameter list written as XML; it becomes the assignment
// ParamsDefine = "<ParamsDefine>...</ParamsDefine>" in a frame script of its
// own, ahead of every other script, which is where the catalogue looks for
// it. A "Placeholder" element adds a one-colour picture placeholder
// (tools/template_placeholder.h); <Export IDStr="NAME" Name="EXPORT"/>
// exports a character of the description under a name, so a placeholder can
// show a real picture (an "Image" of the description). Files that the
// description names are relative to its folder. The built template is read
// back the way the catalogue reads it, and the build fails when the block is
// missing or its parameters do not read. The template is built whole in
// memory before OUT is touched, and OUT is written as the other build tools
// write theirs (tools/build_output.h): refused naming the file when it is
// any file the build read (the description, a script it includes, a
// picture), a folder, a named pipe, a device or a socket; a link is written
// through; missing folders above OUT are made. A failed build leaves OUT as
// it was. --help prints the usage. Exit status: 0 built, 1 failed (the
// reason on standard error), 2 wrong arguments.
#include <exception>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "ascompiler/movie_compile_context.h"
#include "compose/outputfiles/stop_signals.h"
#include "movie/flash_movie.h"
#include "swf/opened_files.h"
#include "swf/stream.h"
#include "tools/build_output.h"
#include "tools/template_check.h"
#include "tools/template_placeholder.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* UsageText = "usage: lumivox-template-build SOURCE.xml -o OUT.swf [-I INCLUDE_DIR]...\n";

int Usage() {
  std::cerr << UsageText;
  return 2;
}

// The element as one line of XML, quoted as an ActionScript string literal.
std::string ParamsDefineStatement(const pugi::xml_node& Node) {
  std::ostringstream Xml;
  Node.print(Xml, "", pugi::format_raw | pugi::format_no_declaration);
  std::string Statement = "ParamsDefine = \"";
  for (char C : Xml.str()) {
    if (C == '"' || C == '\\') Statement += '\\';
    if (C == '\n' || C == '\r') C = ' ';
    Statement += C;
  }
  Statement += "\";\n";
  return Statement;
}

// <Export IDStr="NAME" Name="EXPORT"/>: the character named NAME earlier in
// the description is exported as EXPORT.
void ExportCharacter(lumivox::TFlashMovie& Movie, const lumivox::TXMLNode& Node) {
  const std::string IdName = Node.attribute("IDStr").value();
  const std::string ExportName = Node.attribute("Name").value();
  const int Id = Movie.FindCharacterId(IdName);
  if (Id < 0 || ExportName.empty()) {
    throw std::runtime_error("<Export> needs the IDStr of a character defined before it and a Name (\"" + IdName +
                             "\")");
  }
  Movie.ExportAsset(ExportName, static_cast<uint16_t>(Id));
}

std::string CompileLogText(lumivox::TFlashMovie& Movie) {
  const auto& Log = Movie.CompileLog();
  return std::string(reinterpret_cast<const char*>(Log.Memory()), Log.GetSize());
}

// The built template, whole, or why it failed.
struct TBuilt {
  lumivox::TMemoryStream Movie;
  std::string Failure;
};

void Build(const std::string& Source, const std::vector<std::string>& Includes, TBuilt& Result) {
  try {
    lumivox::TFlashMovie Movie(0, 0, 20, 20, 12);
    // Includes resolve against the description's own folder first, then the
    // shared engines.
    auto* Context = Movie.CompileContext();
    Context->AddIncludePath(fs::path(Source).parent_path().string());
    for (const auto& Dir : Includes) Context->AddIncludePath(fs::absolute(Dir).string());
    // Pictures and other files of the description sit beside it.
    fs::current_path(fs::path(Source).parent_path());

    int ParamsDefineCount = 0;
    bool FramesSeen = false;
    Movie.OnReadXMLNode = [&](lumivox::TFlashMovie& M, const lumivox::TXMLNode& Node, bool& Process) {
      const std::string Name = Node.name();
      if (Name == "Frame") FramesSeen = true;
      if (Name == "Placeholder") {
        Process = false;
        lumivox::AddPicturePlaceholder(M, Node);
        return;
      }
      if (Name == "Export") {
        Process = false;
        ExportCharacter(M, Node);
        return;
      }
      if (Name != "ParamsDefine") return;
      Process = false;
      ++ParamsDefineCount;
      if (FramesSeen || M.HasFrameScript()) {
        throw std::runtime_error("ParamsDefine must come before every frame and script of the description");
      }
      if (!M.FrameScript().CompileString(ParamsDefineStatement(Node))) return;
      M.CommitFrameScript();
    };
    const bool Loaded = Movie.LoadFromXMLFile(Source, true);
    const std::string Log = CompileLogText(Movie);
    if (!Loaded || !Log.empty()) {
      Result.Failure = Source + ": the description does not build" + (Log.empty() ? "" : ":\n" + Log) + "\n";
      return;
    }
    if (ParamsDefineCount != 1) {
      Result.Failure = Source + ": the description needs exactly one ParamsDefine element\n";
      return;
    }
    Movie.BuildBodyStream();
    Movie.SaveToStream(Result.Movie);
    const uint8_t* Bytes = Result.Movie.Memory();
    const std::string Problem =
        lumivox::CheckTemplateBytes(std::vector<uint8_t>(Bytes, Bytes + Result.Movie.GetSize()));
    if (!Problem.empty()) Result.Failure = Source + ": " + Problem + "\n";
  } catch (const std::exception& E) {
    Result.Failure = Source + ": " + E.what() + "\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  lumivox::CatchStopSignals("lumivox-template-build");
  std::string Source, Out;
  std::vector<std::string> Includes;
  for (int I = 1; I < argc; ++I) {
    const std::string A = argv[I];
    auto Next = [&]() -> std::string { return I + 1 < argc ? argv[++I] : std::string(); };
    if (A == "--help") {
      std::cout << UsageText;
      return 0;
    }
    if (A == "-o") Out = Next();
    else if (A == "-I") Includes.push_back(Next());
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
      Build(Source, Includes, Built);
      Inputs = lumivox::OpenedInputs(Opened.Files(), Source, "the template description", "the description's file");
    }
    // The template folders are made as they are built.
    return lumivox::FinishBuild(Out, std::move(Inputs), Built.Failure, {}, Built.Movie, true);
  } catch (const std::exception& E) {
    std::cerr << E.what() << "\n";
    return 1;
  }
}
