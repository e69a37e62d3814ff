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
// description names are relative to its folder. The built file is read back
// the way the catalogue reads it, and the build fails when the block is
// missing or its parameters do not read.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "ascompiler/movie_compile_context.h"
#include "movie/flash_movie.h"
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

}  // namespace

int main(int argc, char** argv) {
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
      std::cerr << Source << ": the description does not build" << (Log.empty() ? "" : ":\n" + Log) << "\n";
      return 1;
    }
    if (ParamsDefineCount != 1) {
      std::cerr << Source << ": the description needs exactly one ParamsDefine element\n";
      return 1;
    }
    Movie.BuildBodyStream();
    fs::create_directories(fs::absolute(Out).parent_path());
    Movie.SaveToFile(Out);
    const std::string Problem = lumivox::CheckTemplateFile(Out);
    if (!Problem.empty()) {
      fs::remove(Out);
      std::cerr << Source << ": " << Problem << "\n";
      return 1;
    }
  } catch (const std::exception& E) {
    std::cerr << Source << ": " << E.what() << "\n";
    if (!Out.empty()) fs::remove(Out);
    return 1;
  }
  return 0;
}
