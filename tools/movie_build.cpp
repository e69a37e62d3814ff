// lumivox-movie-build SOURCE.xml -o OUT.swf
//
// Builds one movie from its XML movie description, the way the clip art
// beside the program is made. Files that the description names are relative
// to its folder. The build fails when the description does not load or a
// script in it does not compile; the written file is read back with our SWF
// reader, which must find every tag it holds. OUT may not be the
// description or a file it names (by identity, also through a link): that
// is refused, and the file stays as it was.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "compose/outputfiles/input_files.h"
#include "ascompiler/movie_compile_context.h"
#include "movie/flash_movie.h"
#include "movie/xml/movie_xml_files.h"
#include "swf/stream.h"
#include "swf/stream_reader.h"
#include "swf/xml_values.h"

namespace {

namespace fs = std::filesystem;

int Usage() {
  std::cerr << "usage: lumivox-movie-build SOURCE.xml -o OUT.swf\n";
  return 2;
}

// The problem with a written file, or an empty text: tags our reader does
// not know, or no frame at all.
std::string CheckMovieFile(const std::string& FileName) {
  lumivox::TSWFStreamReader Reader(FileName);
  Reader.ParseTags(true, false);
  if (Reader.GetFrameCount() < 1) return "the movie has no frame";
  for (const auto& Info : Reader.TagList) {
    if (dynamic_cast<const lumivox::TSWFByteCodeTag*>(Info->Obj)) return "the movie holds a tag that does not read back";
  }
  return {};
}

// The description and every existing file a value of its attributes names
// (relative to its folder, as the builder finds them), and the same for
// the descriptions those name in turn.
std::vector<lumivox::TInputFile> DescriptionFiles(const std::string& Source) {
  std::vector<lumivox::TInputFile> Files{{Source, "the movie description"}};
  const fs::path Folder = fs::path(Source).parent_path();
  std::set<std::string> Seen{Source};
  std::vector<std::string> Descriptions{Source};
  while (!Descriptions.empty()) {
    const std::string Description = Descriptions.back();
    Descriptions.pop_back();
    pugi::xml_document Document;
    try {
      lumivox::ParseMovieXML(lumivox::ReadWholeFile(Description), Document, Description);
    } catch (const std::exception&) {
      continue;  // the build says why
    }
    std::vector<pugi::xml_node> Elements{Document.document_element()};
    while (!Elements.empty()) {
      const pugi::xml_node Element = Elements.back();
      Elements.pop_back();
      for (const pugi::xml_node& Child : Element.children()) Elements.push_back(Child);
      for (const pugi::xml_attribute& Attribute : Element.attributes()) {
        std::string Name = Attribute.value();
        std::replace(Name.begin(), Name.end(), '\\', '/');
        if (Name.empty()) continue;
        std::error_code Error;
        const fs::path File = Folder / Name;
        if (!fs::is_regular_file(File, Error) || !Seen.insert(File.string()).second) continue;
        Files.push_back({File.string(), "the description's file"});
        if (File.extension() == ".xml") Descriptions.push_back(File.string());
      }
    }
  }
  return Files;
}

}  // namespace

int main(int argc, char** argv) {
  std::string Source, Out;
  for (int I = 1; I < argc; ++I) {
    const std::string A = argv[I];
    if (A == "-o" && I + 1 < argc) Out = argv[++I];
    else if (!A.empty() && A[0] != '-' && Source.empty()) Source = A;
    else return Usage();
  }
  if (Source.empty() || Out.empty()) return Usage();
  Source = fs::absolute(Source).string();
  Out = fs::absolute(Out).string();
  const std::string Overwritten = lumivox::InputReason(Out, DescriptionFiles(Source));
  if (!Overwritten.empty()) {
    std::cerr << "Cannot write the movie " << Out << ": " << Overwritten << "\n";
    return 1;
  }
  bool Writing = false;  // a failure before leaves the file named OUT as it was
  // What the reader says about elements it cannot build follows the file's
  // name, so the reason stands under the refusal.
  std::string Reported;
  lumivox::SetXMLErrorReporter([&Reported](const std::string& Message) { Reported += Message + "\n"; });
  try {
    lumivox::RegisterActionScriptCompiler();
    lumivox::TFlashMovie Movie(0, 0, 20, 20, 12);
    fs::current_path(fs::path(Source).parent_path());
    const bool Loaded = Movie.LoadFromXMLFile(Source, true);
    const auto& Log = Movie.CompileLog();
    if (!Loaded || Log.GetSize() > 0) {
      std::cerr << Source << ": the description does not build:\n" << Reported;
      std::cerr.write(reinterpret_cast<const char*>(Log.Memory()), static_cast<std::streamsize>(Log.GetSize()));
      return 1;
    }
    std::cerr << Reported;  // warnings of a description that builds
    Movie.BuildBodyStream();
    fs::create_directories(fs::path(Out).parent_path());
    Writing = true;
    Movie.SaveToFile(Out);
    const std::string Problem = CheckMovieFile(Out);
    if (!Problem.empty()) {
      fs::remove(Out);
      std::cerr << Source << ": " << Problem << "\n";
      return 1;
    }
  } catch (const std::exception& E) {
    std::cerr << Source << ": " << E.what() << "\n" << Reported;
    if (Writing) fs::remove(Out);
    return 1;
  }
  return 0;
}
